#pragma once

// The program's dialog templates and menus. Each template is a table in its
// own file (res/Dlg<Name>.cpp) defining an extern DIALOG_RESOURCE, declared in
// res/Resource.h and listed in ResourceTables.cpp; start-up registers them all
// with the window layer before the first dialog opens. The list is explicit,
// as self-registering objects in a static library may never be linked.

#include <vector>

#include "platform/afx/DialogTemplate.h"
#include "platform/afx/MenuTemplate.h"

namespace vantor::res
{
// Registers every table of this folder; safe to call more than once.
void RegisterResourceTables();

const std::vector<const DIALOG_RESOURCE*>& DialogTables();
const std::vector<const MENU_RESOURCE*>& MenuTables();
} // namespace vantor::res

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
// A cursor resource: a system cursor that fits (IDC_*), or else an image of
// the program folder with its hot spot.
struct CURSOR_RESOURCE
{
    UINT id;
    LPCTSTR systemCursor;
    const wchar_t* imageFile; // relative to the program folder
    int hotX;
    int hotY;
};

// An icon, bitmap or sound resource: a file of the program folder (an image,
// or a WAV for sounds).
struct FILE_RESOURCE
{
    UINT id;
    const wchar_t* file; // relative to the program folder
};

// Registers every table of this folder; cursor, icon, bitmap and sound files
// are looked up under programFolder (ending with '/'). Safe to call more than once.
void RegisterResourceTables(const wchar_t* programFolder = L"");

const std::vector<const DIALOG_RESOURCE*>& DialogTables();
const std::vector<const MENU_RESOURCE*>& MenuTables();
const std::vector<CURSOR_RESOURCE>& CursorTable();
const std::vector<FILE_RESOURCE>& IconTable();
const std::vector<FILE_RESOURCE>& BitmapTable();
const std::vector<FILE_RESOURCE>& SoundTable();
} // namespace vantor::res

#include "res/ResourceTables.h"

namespace vantor::res
{
const std::vector<const DIALOG_RESOURCE*>& DialogTables()
{
    // One entry per dialog template of the program.
    static const std::vector<const DIALOG_RESOURCE*> tables = {};
    return tables;
}

const std::vector<const MENU_RESOURCE*>& MenuTables()
{
    static const std::vector<const MENU_RESOURCE*> tables = {};
    return tables;
}

void RegisterResourceTables()
{
    for (const DIALOG_RESOURCE* d : DialogTables())
        AfxRegisterDialogTemplate(d);
    for (const MENU_RESOURCE* m : MenuTables())
        AfxRegisterMenuTemplate(m);
}
} // namespace vantor::res

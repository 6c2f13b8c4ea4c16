#include "res/ResourceTables.h"

#include <string>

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

const std::vector<CURSOR_RESOURCE>& CursorTable()
{
    static const std::vector<CURSOR_RESOURCE> table = {};
    return table;
}

void RegisterResourceTables(const wchar_t* programFolder)
{
    for (const DIALOG_RESOURCE* d : DialogTables())
        AfxRegisterDialogTemplate(d);
    for (const MENU_RESOURCE* m : MenuTables())
    {
        // The class layer's CMenu and the window layer's LoadMenu both find it.
        AfxRegisterMenuTemplate(m);
        RegisterMenuResource(m);
    }
    for (const CURSOR_RESOURCE& c : CursorTable())
    {
        // An image that cannot be read falls back to the system cursor given with it.
        const std::wstring file = std::wstring(programFolder ? programFolder : L"") + (c.imageFile ? c.imageFile : L"");
        if (!c.imageFile || !RegisterCursorImage(c.id, file.c_str(), c.hotX, c.hotY))
            if (c.systemCursor)
                RegisterCursorResource(c.id, c.systemCursor);
    }
}
} // namespace vantor::res

#include "res/ResourceTables.h"

#include "res/Resource.h"

#include <string>

#include "platform/win/WinIcon.h"
#include "platform/win/WinSound.h"

namespace vantor::res
{
const std::vector<const DIALOG_RESOURCE*>& DialogTables()
{
    // One line a template, so that templates added side by side merge cleanly.
    // clang-format off
    static const std::vector<const DIALOG_RESOURCE*> tables = {
        &kDlgPassword,
        &kDlgGPSExport,
        &kDlgCtrlBar,
        &kDlgTop,
        &kDlgCurve,
        &kDlgConfig,
        &kDlgRelation,
        &kDlgMsg,
        &kDlgFileRelation,
        &kDlgLogin,
        &kDlgAbout,
        &kDlgUserMgr,
        &kDlgUserInfo,
        &kDlgGetPicture,
        &kDlgPrintNotes,
        &kDlgVideo,
        &kDlgPanelVideo,
        &kDlgConvert,
        &kDlgConvertBatch,
        &kDlgPanelFile,
        &kDlgFileList,
        &kDlgPreview,
        &kDlgVantor,
        &kDlgLoading,
        &kDlgCapture,
        &kDlgStautsWndSetup,
        &kDlgFileType,
        &kDlgAlarmType,
        &kDlgSearchFile,
    };
    // clang-format on
    return tables;
}

const std::vector<const MENU_RESOURCE*>& MenuTables()
{
    static const std::vector<const MENU_RESOURCE*> tables = {
        &kMenuPopups,
    };
    return tables;
}

const std::vector<CURSOR_RESOURCE>& CursorTable()
{
    static const std::vector<CURSOR_RESOURCE> table = {
        // The seek and volume bars' pointing hand.
        {164, IDC_HAND, L"res/cursor_164.cur", 5, 0},
    };
    return table;
}

const std::vector<FILE_RESOURCE>& IconTable()
{
    static const std::vector<FILE_RESOURCE> table = {
        // The program's icon, drawn with the skins.
        {IDI_APP, L"Theme/logo/app_icon.png"},
    };
    return table;
}

const std::vector<FILE_RESOURCE>& BitmapTable()
{
    static const std::vector<FILE_RESOURCE> table = {
        // The check tree's state images: blank, empty box, partly checked, checked.
        {186, L"res/bitmap_186.bmp"},
    };
    return table;
}

const std::vector<FILE_RESOURCE>& SoundTable()
{
    static const std::vector<FILE_RESOURCE> table = {};
    return table;
}

void RegisterResourceTables(const wchar_t* programFolder)
{
    for (const DIALOG_RESOURCE* d : DialogTables())
        AfxRegisterDialogTemplate(d);
    for (const MENU_RESOURCE* m : MenuTables())
        AfxRegisterMenuTemplate(m); // CMenu and LoadMenu both find it
    for (const CURSOR_RESOURCE& c : CursorTable()) {
        // An image that cannot be read falls back to the system cursor given with it.
        const std::wstring file =
            std::wstring(programFolder ? programFolder : L"") + (c.imageFile ? c.imageFile : L"");
        if (!c.imageFile || !RegisterCursorImage(c.id, file.c_str(), c.hotX, c.hotY))
            if (c.systemCursor)
                RegisterCursorResource(c.id, c.systemCursor);
    }
    // A file that cannot be read leaves its id unknown: the load then fails cleanly.
    auto inFolder = [programFolder](const FILE_RESOURCE& r) {
        return std::wstring(programFolder ? programFolder : L"") + (r.file ? r.file : L"");
    };
    for (const FILE_RESOURCE& r : IconTable())
        RegisterIconImage(r.id, inFolder(r).c_str());
    for (const FILE_RESOURCE& r : BitmapTable())
        RegisterBitmapImage(r.id, inFolder(r).c_str());
    for (const FILE_RESOURCE& r : SoundTable())
        RegisterSoundResource(r.id, inFolder(r).c_str());
}
} // namespace vantor::res

#include "res/Resource.h"

#include <iterator>

#include "platform/win/WinListView.h"

namespace vantor::res
{
namespace
{
// Tab captions and list columns come from the language file; the two plain buttons
// keep these captions.
const DIALOG_ITEM kItems[] = {
    {L"BUTTON", IDC_FILELIST_FILES_TAB, L"", 2, 2, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0},
    {L"BUTTON", IDC_FILELIST_ALARMS_TAB, L"", 54, 2, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0},
    {L"BUTTON", IDC_FILELIST_OPEN, L"Open...", 120, 2, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"BUTTON", IDC_FILELIST_FIND, L"Find...", 172, 2, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {WC_LISTVIEW, IDC_FILELIST_FILES, L"", 2, 18, 396, 280,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL, 0},
    {WC_LISTVIEW, IDC_FILELIST_ALARMS, L"", 2, 18, 396, 280,
     WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL, 0},
};
} // namespace

// Created hidden: the file page shows it only on the filter bar's view button.
const DIALOG_RESOURCE kDlgFileList = {IDD_FILE_LIST, 0,         0, 400,     300,    WS_CHILD | DS_SETFONT, 0,
                                      L"",           L"Tahoma", 8, nullptr, kItems, std::size(kItems)};
} // namespace vantor::res

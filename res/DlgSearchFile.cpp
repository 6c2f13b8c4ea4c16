/*
 * Builds the modal find-files dialog with labels at x 10 facing controls at x 72. The controls are
 * a drive box and a day box, both typeable and sorted, start and end time pickers, and a
 * single-select IO list without sortable headers. Rows fall 18 units apart down to the end picker,
 * then the IO list starts 20 lower.
 */
#include "res/Resource.h"

#include <iterator>

#include "platform/win/WinDateTime.h"

namespace vantor::res
{
namespace
{
// Texts are set from the language file when the dialog initialises.
const DIALOG_ITEM kItems[] = {
    {L"STATIC", IDC_SEARCHFILE_DRIVE_LABEL, L"", 10, 12, 60, 10, WS_VISIBLE | SS_LEFT, 0},
    {L"COMBOBOX", IDC_SEARCHFILE_DRIVE, L"", 72, 10, 140, 100,
     WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL, 0},
    {L"STATIC", IDC_SEARCHFILE_DAY_LABEL, L"", 10, 30, 60, 10, WS_VISIBLE | SS_LEFT, 0},
    {L"COMBOBOX", IDC_SEARCHFILE_DAY, L"", 72, 28, 140, 100,
     WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL, 0},
    {L"STATIC", IDC_SEARCHFILE_START_LABEL, L"", 10, 48, 60, 10, WS_VISIBLE | SS_LEFT, 0},
    {DATETIMEPICK_CLASSW, IDC_SEARCHFILE_START, L"", 72, 46, 70, 14, WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT,
     0},
    {L"STATIC", IDC_SEARCHFILE_END_LABEL, L"", 10, 66, 60, 10, WS_VISIBLE | SS_LEFT, 0},
    {DATETIMEPICK_CLASSW, IDC_SEARCHFILE_END, L"", 72, 64, 70, 14, WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT,
     0},
    {L"STATIC", IDC_SEARCHFILE_IO_LABEL, L"", 10, 84, 60, 10, WS_VISIBLE | SS_LEFT, 0},
    {WC_LISTVIEW, IDC_SEARCHFILE_IO, L"", 72, 84, 140, 110,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER, 0},
    {L"BUTTON", IDOK, L"", 92, 202, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {L"BUTTON", IDCANCEL, L"", 162, 202, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
};
} // namespace

// Unlike the frameless popups, it carries a caption, system menu and modal frame, with an empty
// caption text. The 224 x 224 size holds the IO list's end at 84 + 110 = 194 and the OK and Cancel
// row at 202..216.
const DIALOG_RESOURCE kDlgSearchFile = {IDD_SEARCH_FILE,
                                        0,
                                        0,
                                        224,
                                        224,
                                        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                        0,
                                        L"",
                                        L"Tahoma",
                                        8,
                                        nullptr,
                                        kItems,
                                        std::size(kItems)};
} // namespace vantor::res

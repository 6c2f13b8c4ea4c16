/*
 * Lays out the GPS data export window as a popup with its own taskbar button. Inside one group
 * frame, a column of labels at x 10 faces the controls at x 74. These are a channel list, a
 * read-only span field, start and end time pickers, an export-type drop list and a one-file check
 * box. Below them come read-only folder and file fields with their buttons, and a progress bar
 * beside the start/stop button. Each id here has the same number as a conversion-dialog id.
 */
#include "res/Resource.h"

#include <iterator>

#include "platform/win/WinComboBox.h"
#include "platform/win/WinDateTime.h"
#include "platform/win/WinListView.h"
#include "platform/win/WinProgress.h"

namespace vantor::res
{
namespace
{
// Texts are set from the language file when the dialog initialises.
const DIALOG_ITEM kItems[] = {
    {L"BUTTON", -1, L"", 6, 18, 314, 287, WS_VISIBLE | BS_GROUPBOX, 0},
    {L"STATIC", IDC_GPS_CHANNEL_LABEL, L"", 10, 33, 58, 8, WS_VISIBLE | SS_LEFT, 0},
    {WC_LISTVIEW, IDC_GPS_CHANNELS, L"", 74, 31, 238, 110,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 0},
    {L"STATIC", IDC_GPS_SPAN_LABEL, L"", 10, 151, 58, 8, WS_VISIBLE | SS_LEFT, 0},
    {L"EDIT", IDC_GPS_SPAN, L"", 74, 148, 238, 14, WS_VISIBLE | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 0},
    {L"STATIC", IDC_GPS_RANGE_LABEL, L"", 10, 172, 58, 8, WS_VISIBLE | SS_LEFT, 0},
    {DATETIMEPICK_CLASSW, IDC_GPS_START, L"", 74, 169, 62, 15, WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT, 0},
    {L"STATIC", IDC_GPS_TO_LABEL, L"", 142, 172, 13, 8, WS_VISIBLE | SS_LEFT, 0},
    {DATETIMEPICK_CLASSW, IDC_GPS_END, L"", 158, 169, 62, 15, WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT, 0},
    {L"STATIC", IDC_GPS_TYPE_LABEL, L"", 10, 193, 58, 8, WS_VISIBLE | SS_LEFT, 0},
    {WC_COMBOBOX, IDC_GPS_TYPE, L"", 74, 191, 238, 161,
     WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0},
    {L"BUTTON", IDC_GPS_ONE_FILE, L"", 74, 210, 9, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    {L"STATIC", IDC_GPS_ONE_FILE_LABEL, L"", 88, 211, 221, 12, WS_VISIBLE | SS_LEFT, 0},
    {L"STATIC", IDC_GPS_FOLDER_LABEL, L"", 10, 235, 58, 8, WS_VISIBLE | SS_LEFT, 0},
    {L"EDIT", IDC_GPS_FOLDER, L"", 74, 233, 131, 14, WS_VISIBLE | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL,
     0},
    {L"BUTTON", IDC_GPS_BROWSE, L"", 210, 233, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"BUTTON", IDC_GPS_OPEN_FOLDER, L"", 262, 233, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"STATIC", IDC_GPS_FILE_LABEL, L"", 10, 257, 58, 8, WS_VISIBLE | SS_LEFT, 0},
    {L"EDIT", IDC_GPS_FILE, L"", 74, 255, 185, 14, WS_VISIBLE | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 0},
    {L"BUTTON", IDC_GPS_OPEN_FILE, L"", 262, 255, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"STATIC", IDC_GPS_PROGRESS_LABEL, L"", 10, 279, 58, 8, WS_VISIBLE | SS_LEFT, 0},
    {PROGRESS_CLASS, IDC_GPS_PROGRESS, L"", 74, 277, 185, 14, WS_VISIBLE, 0},
    {L"BUTTON", IDC_GPS_START_STOP, L"", 262, 277, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
};
} // namespace

// The 326 x 314 popup holds the group frame, which spans 6..320 across and 18..305 down. The last
// row, at 277 and 14 high, ends at 291, inside the frame. The type box's 161 height sets how far
// its drop list opens, not the closed box's height.
const DIALOG_RESOURCE kDlgGPSExport = {IDD_GPS_EXPORT,   0,   0,         326, 314,     WS_POPUP | DS_SETFONT,
                                       WS_EX_APPWINDOW,  L"", L"Tahoma", 9,   nullptr, kItems,
                                       std::size(kItems)};
} // namespace vantor::res

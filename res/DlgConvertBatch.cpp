/*
 * Describes the batch clip converter as a popup with its own taskbar button: a group frame around
 * a report list of clips that keeps its selection visible, and a start/stop button near the
 * bottom.
 */
#include "res/Resource.h"

#include <iterator>

#include "platform/win/WinListView.h"

namespace vantor::res
{
namespace
{
// The list fits inside the frame: 9..312 across and 32..238 down, within the frame's 5..319 and
// 19..283.
const DIALOG_ITEM kItems[] = {
    {L"BUTTON", IDC_BATCH_FRAME, L"", 5, 19, 314, 264, WS_VISIBLE | BS_GROUPBOX, 0},
    {WC_LISTVIEW, IDC_BATCH_CLIPS, L"", 9, 32, 303, 206,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 0},
    // Never shown.
    {L"BUTTON", IDC_BATCH_SHOW_CONVERT, L"", 51, 258, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"BUTTON", IDC_BATCH_START_STOP, L"", 217, 259, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
};
} // namespace

// The item count comes from std::size, so it follows the table as rows are added.
const DIALOG_RESOURCE kDlgConvertBatch = {
    IDD_CONVERT_BATCH, 0,   0,         326, 322,     WS_POPUP | DS_SETFONT,
    WS_EX_APPWINDOW,   L"", L"Tahoma", 9,   nullptr, kItems,
    std::size(kItems)};
} // namespace vantor::res

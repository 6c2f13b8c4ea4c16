/*
 * Describes the user manager popup as a single-select report list at the left and three buttons
 * stacked 32 units apart at x 174 to its right.
 */
#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
// The user list with its add, delete and modify buttons.
const DIALOG_ITEM kItems[] = {
    {L"BUTTON", IDOK, L"", 174, 26, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"BUTTON", IDC_USERMGR_DELETE, L"", 174, 58, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"BUTTON", IDC_USERMGR_MODIFY, L"", 174, 90, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {WC_LISTVIEW, IDC_USERMGR_LIST, L"", 12, 21, 140, 162,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0},
};
} // namespace

// A 241 x 218 popup; the list ends at 21 + 162 = 183.
const DIALOG_RESOURCE kDlgUserMgr = {IDD_USER_MGR, 0,         0, 241,     218,    WS_POPUP | DS_SETFONT, 0,
                                     L"",          L"Tahoma", 8, nullptr, kItems, std::size(kItems)};
} // namespace vantor::res

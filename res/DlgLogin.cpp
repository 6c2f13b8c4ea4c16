/*
 * Describes the login popup: right-aligned labels at x 35 face a user-name combo box and a masked
 * password edit at x 95, with OK and Cancel below them.
 */
#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
// The login: a remembered user name and a password over the style's background picture.
const DIALOG_ITEM kItems[] = {
    {L"STATIC", IDC_LOGIN_USER_LABEL, L"", 35, 101, 54, 8, WS_VISIBLE | SS_RIGHT, 0},
    {WC_COMBOBOX, IDC_LOGIN_USER, L"", 95, 97, 98, 138,
     WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL, 0},
    {L"STATIC", IDC_LOGIN_PWD_LABEL, L"", 35, 117, 54, 8, WS_VISIBLE | SS_RIGHT, 0},
    {L"EDIT", IDC_LOGIN_PWD, L"", 95, 115, 98, 14,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 0},
    {L"BUTTON", IDOK, L"", 76, 145, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {L"BUTTON", IDCANCEL, L"", 140, 145, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
};
} // namespace

// A 239 x 168 popup; the user box's 138 height sets how far its sorted, typeable list drops open.
const DIALOG_RESOURCE kDlgLogin = {IDD_LOGIN, 0,         0, 239,     168,    WS_POPUP | DS_SETFONT, 0,
                                   L"",       L"Tahoma", 8, nullptr, kItems, std::size(kItems)};
} // namespace vantor::res

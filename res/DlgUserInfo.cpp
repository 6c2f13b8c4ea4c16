/*
 * Describes the user form popup: three left-aligned labels at x 7, each beside an edit at x 65.
 * The edits hold the name, the masked password and its masked repeat, with Cancel left of OK below
 * them.
 */
#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
// The user form: a name and the password twice.
const DIALOG_ITEM kItems[] = {
    {L"STATIC", IDC_USERINFO_NAME_LABEL, L"", 7, 27, 54, 8, WS_VISIBLE | SS_LEFT, 0},
    {L"EDIT", IDC_USERINFO_NAME, L"", 65, 24, 78, 14, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
     0},
    {L"STATIC", IDC_USERINFO_PWD_LABEL, L"", 7, 44, 54, 8, WS_VISIBLE | SS_LEFT, 0},
    {L"EDIT", IDC_USERINFO_PWD, L"", 65, 41, 78, 14,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 0},
    {L"STATIC", IDC_USERINFO_CONFIRM_LABEL, L"", 7, 61, 54, 8, WS_VISIBLE | SS_LEFT, 0},
    {L"EDIT", IDC_USERINFO_CONFIRM, L"", 65, 58, 78, 14,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 0},
    {L"BUTTON", IDCANCEL, L"", 22, 82, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"BUTTON", IDOK, L"", 88, 82, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
};
} // namespace

// A 166 x 108 popup; the edits step 17 units down from 24, and the buttons at 82 end at 96. OK is
// the default button although it is listed last.
const DIALOG_RESOURCE kDlgUserInfo = {IDD_USER_INFO, 0,         0, 166,     108,    WS_POPUP | DS_SETFONT, 0,
                                      L"",           L"Tahoma", 8, nullptr, kItems, std::size(kItems)};
} // namespace vantor::res

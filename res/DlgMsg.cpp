#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
// The countdown message box; its buttons show by the message-box type.
const DIALOG_ITEM kItems[] = {
    {L"BUTTON", IDOK, L"", 23, 60, 50, 14, WS_TABSTOP | BS_OWNERDRAW, 0},
    {L"BUTTON", IDCANCEL, L"", 75, 59, 50, 14, WS_TABSTOP | BS_OWNERDRAW, 0},
    {L"STATIC", IDC_MSG_ICON, L"", 26, 20, 20, 20, WS_VISIBLE | SS_BITMAP, 0},
    {L"STATIC", IDC_MSG_TEXT, L"", 51, 18, 83, 23, WS_VISIBLE | SS_CENTER, 0},
};
} // namespace

const DIALOG_RESOURCE kDlgMsg = {IDD_MSG, 0,         0, 187,     94,     WS_POPUP | DS_SETFONT, 0,
                                 L"",     L"Tahoma", 8, nullptr, kItems, std::size(kItems)};
} // namespace vantor::res

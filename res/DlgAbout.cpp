#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
// The about box: the program's icon, its version and one line of text.
const DIALOG_ITEM kItems[] = {
    {L"STATIC", IDC_ABOUT_ICON, L"", 10, 35, 21, 20, WS_VISIBLE | SS_ICON, 0},
    {L"STATIC", IDC_ABOUT_VERSION, L"", 69, 33, 74, 8, WS_VISIBLE | SS_LEFT, 0},
    {L"STATIC", IDC_ABOUT_TEXT, L"", 69, 51, 74, 8, WS_VISIBLE | SS_LEFT, 0},
    {L"BUTTON", IDOK, L"", 146, 67, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0},
};
} // namespace

const DIALOG_RESOURCE kDlgAbout = {IDD_ABOUT, 0,         0, 203,     94,     WS_POPUP | DS_SETFONT, 0,
                                   L"",       L"Tahoma", 8, nullptr, kItems, std::size(kItems)};
} // namespace vantor::res

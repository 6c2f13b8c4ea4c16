#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
// The text under the busy picture; the picture control draws the animation.
const DIALOG_ITEM kItems[] = {
    {L"STATIC", IDC_LOADING_TIP, L"Static", 10, 32, 113, 14, WS_VISIBLE | WS_GROUP | SS_CENTER, 0},
    {L"STATIC", IDC_LOADING_GIF, L"", 55, 10, 23, 20, WS_VISIBLE | SS_BLACKRECT, 0},
};
} // namespace

const DIALOG_RESOURCE kDlgLoading = {IDD_LOADING, 0,         0, 131,     50,     WS_CHILD | DS_SETFONT, 0,
                                     L"",         L"Tahoma", 8, nullptr, kItems, std::size(kItems)};
} // namespace vantor::res

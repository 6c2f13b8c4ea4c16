#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
// The chart buttons stay hidden: the chooser tree picks the chart.
const DIALOG_ITEM kItems[] = {
    {L"BUTTON", IDC_CURVE_SPEED, L"Speed", 4, 4, 40, 14, WS_TABSTOP | BS_OWNERDRAW, 0},
    {L"BUTTON", IDC_CURVE_IO, L"IO", 48, 4, 40, 14, WS_TABSTOP | BS_OWNERDRAW, 0},
    {L"BUTTON", IDC_CURVE_ACCELERATION, L"Acceleration", 92, 4, 40, 14, WS_TABSTOP | BS_OWNERDRAW, 0},
};
} // namespace

const DIALOG_RESOURCE kDlgCurve = {IDD_CURVE, 0,         0, 500,     120,    WS_CHILD | DS_SETFONT, 0,
                                   L"",       L"Tahoma", 9, nullptr, kItems, std::size(kItems)};
} // namespace vantor::res

#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
constexpr DWORD kButton = WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kShown = WS_VISIBLE | kButton;

// The bar lays its buttons out itself; the template only makes them. The record,
// frame-step and config buttons stay hidden.
const DIALOG_ITEM kItems[] = {
    {L"BUTTON", 1115, L"Play", 4, 30, 20, 20, kShown, 0},
    {L"BUTTON", 1116, L"Stop", 26, 30, 20, 20, kShown, 0},
    {L"BUTTON", 1145, L"Slow", 48, 30, 20, 20, kShown, 0},
    {L"BUTTON", 1144, L"Fast", 70, 30, 20, 20, kShown, 0},
    {L"BUTTON", 1149, L"PriorSection", 92, 30, 20, 20, kShown, 0},
    {L"BUTTON", 1148, L"NextSection", 114, 30, 20, 20, kShown, 0},
    {L"BUTTON", 1119, L"Capture", 136, 30, 20, 20, kShown, 0},
    {L"BUTTON", 1118, L"AVI", 158, 30, 20, 20, kShown, 0},
    {L"BUTTON", 1126, L"GPS", 180, 30, 20, 20, kShown, 0},
    {L"BUTTON", 1120, L"Report", 202, 30, 20, 20, kShown, 0},
    {L"BUTTON", 1122, L"1 win", 224, 30, 20, 20, kShown, 0},
    {L"BUTTON", 1123, L"4 win", 246, 30, 20, 20, kShown, 0},
    {L"BUTTON", 1124, L"9 win", 268, 30, 20, 20, kShown, 0},
    {L"BUTTON", 1117, L"全屏", 290, 30, 20, 20, kShown, 0},
    {L"BUTTON", 1192, L"+", 312, 30, 20, 20, kShown, 0},
    {L"BUTTON", 1193, L"-", 334, 30, 20, 20, kShown, 0},
    {L"BUTTON", 1194, L"A", 356, 30, 16, 20, kShown, 0},
    {L"BUTTON", 1125, L"Sound", 300, 8, 10, 10, kShown, 0},
    {L"BUTTON", 1121, L"Config", 0, 0, 4, 4, kButton, 0},
    {L"BUTTON", 1146, L"NextFrame", 0, 0, 4, 4, kButton, 0},
    {L"BUTTON", 1147, L"PriorFrame", 0, 0, 4, 4, kButton, 0},
    {L"BUTTON", 1150, L"Start Record", 0, 0, 4, 4, kButton, 0},
    {L"BUTTON", 1151, L"Stop Record", 0, 0, 4, 4, kButton, 0},
};
} // namespace

const DIALOG_RESOURCE kDlgCtrlBar = {IDD_CTRLBAR, 0,         0, 374,     55,     WS_CHILD | DS_SETFONT, 0,
                                     L"",         L"Tahoma", 9, nullptr, kItems, std::size(kItems)};
} // namespace vantor::res

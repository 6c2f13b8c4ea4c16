/*
 * Describes the video dialog's control bar as a child window of owner-drawn buttons. Seventeen
 * buttons sit in one row at y 30, each 22 units right of the last. A small sound button sits above
 * the row. Five more are made without WS_VISIBLE at the origin, four units square, so their ids
 * exist without taking room.
 */
#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
// Owner-drawn, so the owner paints each button; a button with only this style is created hidden.
constexpr DWORD kButton = WS_TABSTOP | BS_OWNERDRAW;
// Adds WS_VISIBLE for the buttons shown when the bar is created.
constexpr DWORD kShown = WS_VISIBLE | kButton;

// The bar lays its buttons out itself; the template only makes them. The record,
// frame-step and config buttons stay hidden.
const DIALOG_ITEM kItems[] = {
    {L"BUTTON", IDC_CTRL_PLAY, L"Play", 4, 30, 20, 20, kShown, 0},
    {L"BUTTON", IDC_CTRL_STOP, L"Stop", 26, 30, 20, 20, kShown, 0},
    {L"BUTTON", IDC_CTRL_SLOWER, L"Slow", 48, 30, 20, 20, kShown, 0},
    {L"BUTTON", IDC_CTRL_FASTER, L"Fast", 70, 30, 20, 20, kShown, 0},
    {L"BUTTON", IDC_CTRL_PRIOR_SECTION, L"PriorSection", 92, 30, 20, 20, kShown, 0},
    {L"BUTTON", IDC_CTRL_NEXT_SECTION, L"NextSection", 114, 30, 20, 20, kShown, 0},
    {L"BUTTON", IDC_CTRL_CAPTURE, L"Capture", 136, 30, 20, 20, kShown, 0},
    {L"BUTTON", IDC_CTRL_CONVERT, L"AVI", 158, 30, 20, 20, kShown, 0},
    {L"BUTTON", IDC_CTRL_GPS, L"GPS", 180, 30, 20, 20, kShown, 0},
    {L"BUTTON", IDC_CTRL_REPORT, L"Report", 202, 30, 20, 20, kShown, 0},
    {L"BUTTON", IDC_CTRL_WND1, L"1 win", 224, 30, 20, 20, kShown, 0},
    {L"BUTTON", IDC_CTRL_WND4, L"4 win", 246, 30, 20, 20, kShown, 0},
    {L"BUTTON", IDC_CTRL_WND9, L"9 win", 268, 30, 20, 20, kShown, 0},
    {L"BUTTON", IDC_CTRL_FULLSCREEN, L"全屏", 290, 30, 20, 20, kShown, 0},
    {L"BUTTON", IDC_CTRL_ZOOM_IN, L"+", 312, 30, 20, 20, kShown, 0},
    {L"BUTTON", IDC_CTRL_ZOOM_OUT, L"-", 334, 30, 20, 20, kShown, 0},
    {L"BUTTON", IDC_CTRL_CLIP, L"A", 356, 30, 16, 20, kShown, 0},
    {L"BUTTON", IDC_CTRL_SOUND, L"Sound", 300, 8, 10, 10, kShown, 0},
    {L"BUTTON", IDC_CTRL_CONFIG, L"Config", 0, 0, 4, 4, kButton, 0},
    {L"BUTTON", IDC_CTRL_NEXT_FRAME, L"NextFrame", 0, 0, 4, 4, kButton, 0},
    {L"BUTTON", IDC_CTRL_PRIOR_FRAME, L"PriorFrame", 0, 0, 4, 4, kButton, 0},
    {L"BUTTON", IDC_CTRL_RECORD_START, L"Start Record", 0, 0, 4, 4, kButton, 0},
    {L"BUTTON", IDC_CTRL_RECORD_STOP, L"Stop Record", 0, 0, 4, 4, kButton, 0},
};
} // namespace

// A 374 x 55 child with no caption. The row's last button ends at 356 + 16 = 372, so it fits
// inside the 374 width; a button added at the end of the row needs a wider template.
const DIALOG_RESOURCE kDlgCtrlBar = {IDD_CTRLBAR, 0,         0, 374,     55,     WS_CHILD | DS_SETFONT, 0,
                                     L"",         L"Tahoma", 9, nullptr, kItems, std::size(kItems)};
} // namespace vantor::res

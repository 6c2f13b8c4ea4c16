/*
 * Dialog template data for the options page: a DIALOG_ITEM table under a DIALOG_RESOURCE header.
 * Positions and sizes are dialog units of the 8-point Tahoma font the header names. The items sit
 * in system, map and video group boxes. Each of the four text overlays has a check box, left and
 * top offset edits with unit labels, and a position list. Etched statics one unit high separate
 * the overlay rows; they all use id -1, so they cannot be told apart by id. Most items carry no
 * text of their own.
 */
#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
// Labels sit to the left of their fields and are right-aligned, so each text ends next to its
// field.
constexpr DWORD kLabel = WS_VISIBLE | SS_RIGHT;
// Unit labels follow the offset edits and are left-aligned against them.
constexpr DWORD kUnit = WS_VISIBLE | SS_LEFT;
// A group box is a BUTTON with BS_GROUPBOX. It only frames its rows, and without WS_TABSTOP it is
// skipped by Tab.
constexpr DWORD kGroup = WS_VISIBLE | BS_GROUPBOX;
// BS_AUTOCHECKBOX toggles its own check on each click, so the page only has to read the state.
constexpr DWORD kCheck = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
// CBS_DROPDOWNLIST allows picking from the list only, with no typing. In a template a combo box's
// height includes its dropped list, which is why these items are 90 to 110 units tall while the
// edits are 14.
constexpr DWORD kList = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
// ES_NUMBER lets the offset edits take digits only, so no sign can be typed. ES_AUTOHSCROLL
// scrolls text that is longer than the 40-unit box.
constexpr DWORD kOffset = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL;
// Plain push buttons. OK uses BS_DEFPUSHBUTTON instead, so Enter presses it.
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// SS_ETCHEDHORZ draws a sunken line across the item's width; the separators here are one unit
// high.
constexpr DWORD kLine = WS_VISIBLE | SS_ETCHEDHORZ;

// The options page: system, map and video options, and the four texts over the video.
const DIALOG_ITEM kItems[] = {
    // System options.
    {L"BUTTON", IDC_CONFIG_SYSTEM_GROUP, L"", 8, 17, 368, 53, kGroup, 0},
    {L"STATIC", IDC_CONFIG_LANGUAGE_LABEL, L"", 15, 32, 53, 8, kLabel, 0},
    {WC_COMBOBOX, IDC_CONFIG_LANGUAGE, L"", 73, 30, 76, 110, kList, 0},
    {L"STATIC", IDC_CONFIG_WNDNUM_LABEL, L"", 163, 32, 67, 8, kLabel, 0},
    {WC_COMBOBOX, IDC_CONFIG_WNDNUM, L"", 235, 30, 76, 104, kList, 0},
    {L"BUTTON", IDC_CONFIG_CLEAR_PASSWORD, L"", 72, 49, 115, 14, kButton, 0},
    {L"BUTTON", IDC_CONFIG_FILE_RELATION, L"", 204, 49, 115, 14, kButton, 0},
    {L"BUTTON", IDC_CONFIG_MULTI, L"Multi", 328, 52, 40, 10, WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    // Map options.
    {L"BUTTON", IDC_CONFIG_MAP_GROUP, L"", 11, 70, 368, 47, kGroup, 0},
    {L"BUTTON", IDC_CONFIG_FIXGPS, L"", 232, 76, 102, 12, kCheck, 0},
    {L"STATIC", IDC_CONFIG_SPEEDUNIT_LABEL, L"", 16, 87, 53, 8, kLabel, 0},
    {WC_COMBOBOX, IDC_CONFIG_SPEEDUNIT, L"", 72, 83, 76, 90, kList, 0},
    {L"BUTTON", IDC_CONFIG_TRACKGPS, L"", 232, 89, 105, 12, kCheck, 0},
    {L"STATIC", IDC_CONFIG_MAPTYPE_LABEL, L"", 15, 102, 53, 8, kLabel, 0},
    {WC_COMBOBOX, IDC_CONFIG_MAPTYPE, L"", 72, 100, 76, 90, kList, 0},
    {L"BUTTON", IDC_CONFIG_HIDEMAP, L"", 232, 102, 105, 12, kCheck, 0},
    // Video options.
    {L"BUTTON", IDC_CONFIG_VIDEO_GROUP, L"", 8, 122, 368, 237, kGroup, 0},
    {L"BUTTON", IDC_CONFIG_WATERMARK, L"", 73, 134, 105, 12, kCheck, 0},
    {L"BUTTON", IDC_CONFIG_SHOWBAR, L"", 235, 134, 105, 12, kCheck, 0},
    {L"BUTTON", IDC_CONFIG_HIDECURVE, L"", 73, 150, 105, 12, kCheck, 0},
    {L"BUTTON", IDC_CONFIG_LOOP, L"", 235, 150, 105, 10, kCheck, 0},
    {L"STATIC", -1, L"", 20, 165, 343, 1, kLine, 0},
    // I/O alarm text.
    {L"BUTTON", IDC_CONFIG_IOALARM, L"", 73, 172, 131, 12, kCheck, 0},
    {L"STATIC", IDC_CONFIG_IOALARM_LEFT_LABEL, L"", 215, 175, 50, 8, kLabel, 0},
    {L"EDIT", IDC_CONFIG_IOALARM_LEFT, L"", 271, 173, 40, 14, kOffset, 0},
    {L"STATIC", IDC_CONFIG_IOALARM_LEFT_UNIT, L"", 317, 175, 26, 8, kUnit, 0},
    {L"STATIC", IDC_CONFIG_IOALARM_POS_LABEL, L"", 15, 190, 53, 8, kLabel, 0},
    {WC_COMBOBOX, IDC_CONFIG_IOALARM_POS, L"", 73, 188, 76, 90, kList, 0},
    {L"STATIC", IDC_CONFIG_IOALARM_TOP_LABEL, L"", 215, 190, 50, 8, kLabel, 0},
    {L"EDIT", IDC_CONFIG_IOALARM_TOP, L"", 271, 188, 40, 14, kOffset, 0},
    {L"STATIC", IDC_CONFIG_IOALARM_TOP_UNIT, L"", 317, 188, 29, 8, kUnit, 0},
    {L"STATIC", -1, L"", 20, 207, 343, 1, kLine, 0},
    // Ignition text.
    {L"BUTTON", IDC_CONFIG_ACC, L"", 73, 214, 131, 12, kCheck, 0},
    {L"STATIC", IDC_CONFIG_ACC_LEFT_LABEL, L"", 218, 217, 47, 8, kLabel, 0},
    {L"EDIT", IDC_CONFIG_ACC_LEFT, L"", 271, 214, 40, 14, kOffset, 0},
    {L"STATIC", IDC_CONFIG_ACC_LEFT_UNIT, L"", 317, 217, 25, 8, kUnit, 0},
    {L"STATIC", IDC_CONFIG_ACC_POS_LABEL, L"", 15, 232, 53, 8, kLabel, 0},
    {WC_COMBOBOX, IDC_CONFIG_ACC_POS, L"", 73, 230, 76, 90, kList, 0},
    {L"STATIC", IDC_CONFIG_ACC_TOP_LABEL, L"", 223, 232, 42, 8, kLabel, 0},
    {L"EDIT", IDC_CONFIG_ACC_TOP, L"", 271, 230, 40, 14, kOffset, 0},
    {L"STATIC", IDC_CONFIG_ACC_TOP_UNIT, L"", 317, 232, 29, 8, kUnit, 0},
    {L"STATIC", -1, L"", 20, 250, 343, 1, kLine, 0},
    // Driver text.
    {L"BUTTON", IDC_CONFIG_DRIVER, L"", 72, 257, 131, 12, kCheck, 0},
    {L"STATIC", IDC_CONFIG_DRIVER_LEFT_LABEL, L"", 218, 259, 47, 8, kLabel, 0},
    {L"EDIT", IDC_CONFIG_DRIVER_LEFT, L"", 271, 257, 40, 14, kOffset, 0},
    {L"STATIC", IDC_CONFIG_DRIVER_LEFT_UNIT, L"", 317, 259, 25, 8, kUnit, 0},
    {L"STATIC", IDC_CONFIG_DRIVER_POS_LABEL, L"", 14, 275, 53, 8, kLabel, 0},
    {WC_COMBOBOX, IDC_CONFIG_DRIVER_POS, L"", 72, 273, 76, 90, kList, 0},
    {L"STATIC", IDC_CONFIG_DRIVER_TOP_LABEL, L"", 223, 275, 42, 8, kLabel, 0},
    {L"EDIT", IDC_CONFIG_DRIVER_TOP, L"", 271, 273, 40, 14, kOffset, 0},
    {L"STATIC", IDC_CONFIG_DRIVER_TOP_UNIT, L"", 317, 275, 29, 8, kUnit, 0},
    {L"STATIC", -1, L"", 20, 294, 342, 1, kLine, 0},
    // Licence-plate text.
    {L"BUTTON", IDC_CONFIG_LICENSE, L"", 72, 300, 131, 12, kCheck, 0},
    {L"STATIC", IDC_CONFIG_LICENSE_LEFT_LABEL, L"", 218, 302, 47, 8, kLabel, 0},
    {L"EDIT", IDC_CONFIG_LICENSE_LEFT, L"", 271, 300, 40, 14, kOffset, 0},
    {L"STATIC", IDC_CONFIG_LICENSE_LEFT_UNIT, L"", 317, 302, 25, 8, kUnit, 0},
    {L"STATIC", IDC_CONFIG_LICENSE_POS_LABEL, L"", 14, 319, 53, 8, kLabel, 0},
    {WC_COMBOBOX, IDC_CONFIG_LICENSE_POS, L"", 72, 317, 76, 90, kList, 0},
    {L"STATIC", IDC_CONFIG_LICENSE_TOP_LABEL, L"", 223, 319, 42, 8, kLabel, 0},
    {L"EDIT", IDC_CONFIG_LICENSE_TOP, L"", 271, 317, 40, 14, kOffset, 0},
    {L"STATIC", IDC_CONFIG_LICENSE_TOP_UNIT, L"", 317, 319, 29, 8, kUnit, 0},
    {L"STATIC", -1, L"", 20, 338, 341, 1, kLine, 0},
    // The partner watermark, shown only where the program folder enables it.
    {L"BUTTON", IDC_CONFIG_CORVESSA, L"", 72, 343, 159, 10, WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    {L"BUTTON", IDOK, L"", 231, 371, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {L"BUTTON", IDCANCEL, L"", 292, 371, 50, 14, kButton, 0},
};
} // namespace

// A 381 by 391 unit popup with an empty caption. DS_SETFONT makes the font fields take effect, and
// the item count is taken from the table with std::size, so it follows any added or removed row.
// The Multi and watermark check boxes leave out WS_VISIBLE and start hidden.
const DIALOG_RESOURCE kDlgConfig = {IDD_CONFIG, 0,         0, 381,     391,    WS_POPUP | DS_SETFONT, 0,
                                    L"",        L"Tahoma", 8, nullptr, kItems, std::size(kItems)};
} // namespace vantor::res

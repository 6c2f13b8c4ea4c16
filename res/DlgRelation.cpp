/*
 * Builds the start-up association prompt: a group frame holding the question text and an auto
 * check box, with OK and Cancel stacked inside its right edge.
 */
#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
// The start-up question whether the player opens the recording types.
const DIALOG_ITEM kItems[] = {
    {L"BUTTON", -1, L"", 7, 20, 244, 70, WS_VISIBLE | BS_GROUPBOX, 0},
    {L"STATIC", IDC_RELATION_TEXT, L"", 17, 27, 158, 41, WS_VISIBLE | SS_LEFT, 0},
    {L"BUTTON", IDOK, L"", 183, 30, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {L"BUTTON", IDCANCEL, L"", 183, 50, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"BUTTON", IDC_RELATION_AUTOCHECK, L"", 17, 71, 103, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
};
} // namespace

// The frame runs 7..251 across within the 258 width, and 20..90 down. The check box at 71..81 sits
// inside the frame's bottom edge, under the text, which ends at 27 + 41 = 68.
const DIALOG_RESOURCE kDlgRelation = {IDD_RELATION,
                                      0,
                                      0,
                                      258,
                                      101,
                                      WS_POPUP | WS_SYSMENU | DS_SETFONT,
                                      0,
                                      L"",
                                      L"Tahoma",
                                      8,
                                      nullptr,
                                      kItems,
                                      std::size(kItems)};
} // namespace vantor::res

/*
 * Describes the password prompt as a message line over a group frame. The frame holds a masked
 * password edit and a save check box, and OK and Cancel sit under the frame.
 */
#include "res/Resource.h"

#include <iterator>

namespace vantor::res
{
namespace
{
// Texts are set from the language file when the prompt initialises.
const DIALOG_ITEM kItems[] = {
    {L"STATIC", IDC_PASSWORD_MESSAGE, L"", 14, 32, 174, 10, WS_VISIBLE | SS_LEFT, 0},
    {L"BUTTON", -1, L"", 10, 44, 182, 42, WS_VISIBLE | BS_GROUPBOX, 0},
    {L"STATIC", IDC_PASSWORD_LABEL, L"", 20, 51, 44, 10, WS_VISIBLE | SS_LEFT, 0},
    {L"EDIT", IDC_PASSWORD_EDIT, L"", 67, 48, 88, 14,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 0},
    {L"BUTTON", IDC_PASSWORD_SAVE, L"", 67, 70, 120, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    {L"BUTTON", IDOK, L"", 60, 92, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {L"BUTTON", IDCANCEL, L"", 125, 92, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
};
} // namespace

// A 202 x 113 popup; the frame ends at 44 + 42 = 86, so the buttons at 92 sit just below it.
const DIALOG_RESOURCE kDlgPassword = {IDD_PASSWORD, 0,         0, 202,     113,    WS_POPUP | DS_SETFONT, 0,
                                      L"",          L"Tahoma", 9, nullptr, kItems, std::size(kItems)};
} // namespace vantor::res

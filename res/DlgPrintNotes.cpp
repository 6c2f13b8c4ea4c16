/*
 * Describes the notes window as a multi-line rich edit where Enter starts a new line, with Save As
 * and Print buttons under it.
 */
#include "res/Resource.h"

#include <iterator>

#include "platform/win/WinEditLines.h"

namespace vantor::res
{
namespace
{
// Save As sits left of Print, at 307 against 361.
const DIALOG_ITEM kItems[] = {
    {RICHEDIT_CLASS, IDC_NOTES_EDIT, L"", 43, 183, 368, 186,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 0},
    {L"BUTTON", IDC_NOTES_PRINT, L"", 361, 418, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"BUTTON", IDC_NOTES_SAVE_AS, L"", 307, 418, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
};
} // namespace

const DIALOG_RESOURCE kDlgPrintNotes = {
    IDD_PRINT_NOTES,  0, 0, 445, 456, WS_POPUP | DS_SETFONT, 0, L"", L"Tahoma", 9, nullptr, kItems,
    std::size(kItems)};
} // namespace vantor::res

#pragma once

// The line messages of the multi-line edit and the rich edit classes. Lines
// are the lines the control shows: a paragraph the control wraps counts as
// several lines, each ending where the control breaks it. Character indices
// count a line break as the two characters CR LF, as WM_GETTEXT returns it.

#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"

#define EM_GETRECT 0x00B2
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_LINEINDEX 0x00BB  // wParam line (-1: the caret's); -1 past the last line
#define EM_LINELENGTH 0x00C1 // wParam a character index; the length of its line
#define EM_GETLINE 0x00C4    // wParam line; lParam buffer whose first WORD holds its size; no NUL added
#define EM_LINEFROMCHAR 0x00C9
#define EM_GETFIRSTVISIBLELINE 0x00CE

#define MSFTEDIT_CLASS L"RICHEDIT50W"
#define RICHEDIT_CLASSW L"RichEdit20W"
#define RICHEDIT_CLASS RICHEDIT_CLASSW

namespace vantor::win
{
// Registers the rich edit classes; a rich edit is always the multi-line edit.
void RegisterRichEditClasses();
} // namespace vantor::win

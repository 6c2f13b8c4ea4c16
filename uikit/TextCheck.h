#pragma once

// Measuring a window's text and testing typed numbers.

#include "platform/win/WinTypes.h"

class CWnd;

// The extent of the window's text in its own font; (0, 0) without a window.
void GetWindowTextExtent(SIZE* out, CWnd* pWnd);
// Digits with an optional sign and at most one '.', white space around allowed.
BOOL IsNumberText(const wchar_t* text);
// As IsNumberText without the '.'.
BOOL IsIntegerText(const wchar_t* text);

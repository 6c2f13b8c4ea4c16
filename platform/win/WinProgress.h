#pragma once

// The progress bar class: a position within a range, drawn as a filled bar,
// in blocks unless PBS_SMOOTH. The position always lies within the range.

#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"

#define PROGRESS_CLASSW L"msctls_progress32"
#define PROGRESS_CLASS PROGRESS_CLASSW

#define PBS_SMOOTH 0x01
#define PBS_VERTICAL 0x04

#define PBM_SETRANGE (WM_USER + 1)   // lParam MAKELPARAM(low, high); returns the old range the same way
#define PBM_SETPOS (WM_USER + 2)     // returns the old position
#define PBM_DELTAPOS (WM_USER + 3)   // returns the old position
#define PBM_SETSTEP (WM_USER + 4)    // returns the old step
#define PBM_STEPIT (WM_USER + 5)     // past the upper end it starts again at the lower
#define PBM_SETRANGE32 (WM_USER + 6) // wParam low, lParam high
#define PBM_GETRANGE (WM_USER + 7)   // wParam TRUE: the low end, else the high; lParam PBRANGE* or 0
#define PBM_GETPOS (WM_USER + 8)
#define PBM_SETBARCOLOR (WM_USER + 9) // CLR_DEFAULT goes back to the system colour
#define PBM_GETSTEP (WM_USER + 13)
#define PBM_GETBKCOLOR (WM_USER + 14)
#define PBM_GETBARCOLOR (WM_USER + 15)
#define PBM_SETBKCOLOR 0x2001

#ifndef CLR_DEFAULT
#define CLR_DEFAULT 0xFF000000u
#endif

struct PBRANGE
{
    int iLow;
    int iHigh;
};
using PPBRANGE = PBRANGE*;

namespace vantor::win
{
void RegisterProgressClass();
} // namespace vantor::win

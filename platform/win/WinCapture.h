#pragma once

// Pictures of windows. A window's DC taken outside its paint (GetDC,
// GetWindowDC, or BeginPaint when no paint is under way) reads, as the source
// of BitBlt or StretchBlt, what the window shows: its own painting, its child
// windows and whatever child widgets a library draws in it (a video picture, a
// map). PrintWindow draws the same picture into any DC. Read the pixels of
// the bitmap copied into with GetDIBits: a DIB section's bits hold 32-bit
// rows top-down whatever its header asked for.

#include "platform/win/WinDib.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinUser.h"

#define PW_CLIENTONLY 0x00000001
#define PW_RENDERFULLCONTENT 0x00000002

// Draws the window with its children at (0, 0) of dc. FALSE for a stale window
// or DC, or when called off the UI thread.
BOOL PrintWindow(HWND hwnd, HDC dc, UINT flags);

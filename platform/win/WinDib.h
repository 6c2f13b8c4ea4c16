#pragma once

// Reading a bitmap's pixels in a device-independent layout.

#include "platform/win/WinGdi.h"

// Copies rows [start, start + lines) of bitmap into bits as 24- or 32-bit
// BI_RGB pixels (blue, green, red[, unused]), rows padded to 4 bytes, bottom
// row first when info's biHeight is positive. With bits null, fills in info's
// size fields instead. Returns the rows copied, 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);

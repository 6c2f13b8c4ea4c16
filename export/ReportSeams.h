#pragma once

// What the snapshot report needs from the window platform that it does not offer yet: the
// printer chosen in the print dialog and what a window shows on the screen. Each is a hook
// that the program (or a test) sets; without one the page goes on without that piece
// (nothing printed, an empty map area on the page).

#include <vector>

#include "platform/afx/Afx.h"

namespace report
{
// The printer DC of the print dialog with these PD_* flags, or null when it was cancelled. The
// caller deletes the DC with DeleteDC.
using PrinterChooser = HDC (*)(HWND hOwner, DWORD dwFlags);
// What the window's client area shows, `width` x `height` pixels from its top left, as 24-bit
// blue-green-red rows, bottom row first; FALSE when it cannot be read.
using WindowCapturer = BOOL (*)(HWND hWnd, int width, int height, std::vector<BYTE>& pixels);

void SetPrinterChooser(PrinterChooser chooser);
void SetWindowCapturer(WindowCapturer capturer);

HDC ChoosePrinter(HWND hOwner, DWORD dwFlags);
BOOL CaptureWindow(HWND hWnd, int width, int height, std::vector<BYTE>& pixels);
} // namespace report

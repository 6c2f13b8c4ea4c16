/*
 * Keeps each hook in a file-local pointer and forwards every call to it, answering null or FALSE
 * while none is set. Setting a hook again replaces the previous one, and neither pointer is
 * guarded by a lock.
 */
#include "export/ReportSeams.h"

namespace report
{
namespace
{
PrinterChooser g_printer = nullptr;
WindowCapturer g_capture = nullptr;
} // namespace

void SetPrinterChooser(PrinterChooser chooser)
{
    g_printer = chooser;
}

void SetWindowCapturer(WindowCapturer capturer)
{
    g_capture = capturer;
}

HDC ChoosePrinter(HWND hOwner, DWORD dwFlags)
{
    return g_printer ? g_printer(hOwner, dwFlags) : nullptr;
}

BOOL CaptureWindow(HWND hWnd, int width, int height, std::vector<BYTE>& pixels)
{
    return g_capture ? g_capture(hWnd, width, height, pixels) : FALSE;
}
} // namespace report

#include "export/ReportSeams.h"

namespace report
{
namespace
{
MapFactory g_map = nullptr;
PrinterChooser g_printer = nullptr;
WindowCapturer g_capture = nullptr;
SavePathChooser g_save = nullptr;
} // namespace

void SetMapFactory(MapFactory factory)
{
    g_map = factory;
}

void SetPrinterChooser(PrinterChooser chooser)
{
    g_printer = chooser;
}

void SetWindowCapturer(WindowCapturer capturer)
{
    g_capture = capturer;
}

void SetSavePathChooser(SavePathChooser chooser)
{
    g_save = chooser;
}

std::unique_ptr<IReportMap> CreateMap()
{
    return g_map ? g_map() : nullptr;
}

HDC ChoosePrinter(HWND hOwner, DWORD dwFlags)
{
    return g_printer ? g_printer(hOwner, dwFlags) : nullptr;
}

BOOL CaptureWindow(HWND hWnd, int width, int height, std::vector<BYTE>& pixels)
{
    return g_capture ? g_capture(hWnd, width, height, pixels) : FALSE;
}

CString ChooseSavePath(HWND hOwner, const CString& defaultName, const wchar_t* filter)
{
    return g_save ? g_save(hOwner, defaultName, filter) : CString();
}
} // namespace report

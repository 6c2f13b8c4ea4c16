#include "export/PrintWnd.h"

#include <cstring>

#include "platform/afx/PrintDialog.h"
#include "platform/win/Win32.h"
#include "platform/win/WinCapture.h"
#include "platform/win/WinCommDlg.h"
#include "platform/win/WinDesktop.h"
#include "platform/win/WinFile.h"

#include "export/DlgGetPicture.h"

namespace
{
// The print dialog's options: all pages, no page numbers, no printing to a file, no selection.
constexpr DWORD kPrintFlags =
    PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION;
constexpr int kBmpHeaderBytes = 54;

void Put16(BYTE* p, unsigned v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

void Put32(BYTE* p, unsigned v)
{
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}
} // namespace

BOOL CPrintWnd::Print()
{
    CPrintDialog dialog(FALSE, kPrintFlags, m_pOwner);
    if (dialog.DoModal() != IDOK)
        return FALSE; // cancelled: nothing to say
    HDC hdc = dialog.GetPrinterDC();
    if (!hdc)
        return FALSE;
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = L"Print";
    BOOL ok = ::StartDocW(hdc, &doc) > 0;
    if (!ok) {
        ::AbortDoc(hdc);
        ::DeleteDC(hdc);
        return FALSE;
    }
    OnBeginPrinting(hdc);
    for (int page = 1; page <= kPageCount && ok; ++page) {
        if (::StartPage(hdc) <= 0) {
            ok = FALSE;
            break;
        }
        OnPrint(hdc, page);
        ok = ::EndPage(hdc) > 0;
    }
    OnEndPrinting(hdc);
    if (ok)
        ::EndDoc(hdc);
    else
        ::AbortDoc(hdc);
    ::DeleteDC(hdc);
    return ok;
}

void CPrintWnd::OnBeginPrinting(HDC hdc)
{
    m_nPrinterDpiX = ::GetDeviceCaps(hdc, LOGPIXELSX);
    m_nPrinterDpiY = ::GetDeviceCaps(hdc, LOGPIXELSY);
    HDC screen = ::GetDC(m_hWnd);
    m_nScreenDpiX = ::GetDeviceCaps(screen, LOGPIXELSX);
    m_nScreenDpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(m_hWnd, screen);
}

void CPrintWnd::OnPrint(HDC hdc, int nPage)
{
    // A screen that reports no resolution prints at the scale of a 96 dpi screen.
    const double scaleX = static_cast<double>(m_nPrinterDpiX) / (m_nScreenDpiX > 0 ? m_nScreenDpiX : 96);
    const double scaleY = static_cast<double>(m_nPrinterDpiY) / (m_nScreenDpiY > 0 ? m_nScreenDpiY : 96);
    const RECT page{0, 0, ::GetDeviceCaps(hdc, HORZRES), ::GetDeviceCaps(hdc, VERTRES)};
    DrawPage(nPage, hdc, page, scaleX, scaleY);
}

void CPrintWnd::OnEndPrinting(HDC)
{
}

void CPrintWnd::DrawPage(int nPage, HDC hdc, const RECT& page, double scaleX, double scaleY)
{
    if (m_pOwner)
        m_pOwner->DrawPrintPage(nPage, hdc, page, scaleX, scaleY);
}

BOOL CPrintWnd::CaptureWindowToBmp(HWND hWnd, const wchar_t* path)
{
    RECT rc{};
    if (!::IsWindow(hWnd) || !::GetClientRect(hWnd, &rc))
        return FALSE;
    // Rows of 3-byte pixels need no padding when the width is a multiple of 4.
    const RECT area{0, 0, (rc.right - rc.left) & ~3, rc.bottom - rc.top};
    // The window's paint DC reads what the screen shows there, the map included.
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hWnd, &ps);
    const BOOL ok = dc && CaptureRectToBmp(path, dc, area);
    ::EndPaint(hWnd, &ps);
    return ok;
}

BOOL CPrintWnd::CaptureRectToBmp(const wchar_t* path, HDC hdc, const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0 || width % 4)
        return FALSE;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC memory = ::CreateCompatibleDC(hdc);
    void* bits = nullptr;
    HBITMAP bitmap = memory ? ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    BOOL ok = bitmap != nullptr;
    std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * 3);
    if (ok) {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        // One pixel of the window for one of the file: the copy is not stretched.
        ok = ::BitBlt(memory, 0, 0, width, height, hdc, rect.left, rect.top, SRCCOPY);
        ::SelectObject(memory, old);
        ok = ok && ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info,
                               DIB_RGB_COLORS) == height;
    }
    if (bitmap)
        ::DeleteObject(bitmap);
    if (memory)
        ::DeleteDC(memory);
    return ok && WriteBmpFile(path, pixels, width, height);
}

BOOL CPrintWnd::WriteBmpFile(const wchar_t* path, const std::vector<BYTE>& pixels, int width, int height)
{
    if (!path || !*path || width <= 0 || height <= 0)
        return FALSE;
    // A new file only: a name that exists already (planted in the shared temporary folder, or
    // anything else) is never written through. It is readable by its owner alone.
    HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    vantor::win::SetFileMode(path, 0600);
    const unsigned imageBytes = static_cast<unsigned>(pixels.size());
    BYTE header[kBmpHeaderBytes] = {};
    Put16(header, 0x4D42);
    Put32(header + 2, imageBytes + kBmpHeaderBytes);
    Put32(header + 10, kBmpHeaderBytes);
    Put32(header + 14, 40);
    Put32(header + 18, static_cast<unsigned>(width));
    Put32(header + 22, static_cast<unsigned>(height));
    Put16(header + 26, 1);
    Put16(header + 28, 24);
    DWORD written = 0;
    BOOL ok = ::WriteFile(file, header, sizeof header, &written, nullptr) && written == sizeof header;
    ok = ok && ::WriteFile(file, pixels.data(), imageBytes, &written, nullptr) && written == imageBytes;
    ::CloseHandle(file);
    if (!ok)
        ::DeleteFileW(path);
    return ok;
}

#pragma once

// The report's print window: an invisible child of the report page that runs the print
// dialog and the page loop, works out the scale from screen to printer, and captures a
// window into a 24-bit BMP file.

#include <vector>

#include "platform/afx/Afx.h"

class CDlgGetPicture;

class CPrintWnd : public CWnd
{
public:
    static constexpr int kPageCount = 2;

    void SetOwner(CDlgGetPicture* pOwner) { m_pOwner = pOwner; }
    // The print dialog, then pages 1 and 2 drawn by the owner. FALSE when nothing was printed.
    BOOL Print();
    // The window's client area (its width rounded down to a multiple of 4) into a new file
    // at `path`, created private and never over an existing file. FALSE when not written.
    static BOOL CaptureWindowToBmp(HWND hWnd, const wchar_t* path);
    // The rectangle of the DC (its width a multiple of 4) into a new 24-bit BMP file.
    static BOOL CaptureRectToBmp(const wchar_t* path, HDC hdc, const RECT& rect);
    static BOOL WriteBmpFile(const wchar_t* path, const std::vector<BYTE>& pixels, int width, int height);

    int m_nPrinterDpiX = 0;
    int m_nPrinterDpiY = 0;
    int m_nScreenDpiX = 0;
    int m_nScreenDpiY = 0;

protected:
    void OnBeginPrinting(HDC hdc);
    void OnPrint(HDC hdc, int nPage);
    void OnEndPrinting(HDC hdc);
    void DrawPage(int nPage, HDC hdc, const RECT& page, double scaleX, double scaleY);

    CDlgGetPicture* m_pOwner = nullptr;
};

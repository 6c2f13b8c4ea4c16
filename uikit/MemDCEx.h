#pragma once

// An off-screen drawing surface over a device context: everything is drawn into
// a memory bitmap in the target's coordinates and copied back in one block when
// the surface goes. On a printer it draws straight onto the page.

#include <functional>

#include "platform/afx/Dc.h"

class CWnd;

class CMemDCEx : public CDC
{
public:
    // An all-zero rectangle stands for the target's clip box. With bCopyBk the
    // target's pixels under the rectangle are the surface's starting picture.
    CMemDCEx(CDC* pDC, RECT rect, BOOL bCopyBk = FALSE);
    ~CMemDCEx() override;

    const CRect& GetRect() const { return m_rect; }
    BOOL IsMemDC() const { return m_bMemDC; }

private:
    CBitmap m_bitmap;
    HGDIOBJ m_hOldBitmap = nullptr;
    CDC* m_pDC = nullptr;
    CRect m_rect;
    BOOL m_bMemDC = FALSE;
};

// The body of a window's WM_PAINT drawn through an off-screen surface: paint draws the
// whole client area into it, and the window gets the picture in one copy, so it never
// flickers. The surface covers only the part of the client area that needs painting; what
// paint draws beyond it is clipped. An empty client area paints nothing.
void PaintBuffered(CWnd* pWnd, const std::function<void(HDC hdc, const RECT& client)>& paint);

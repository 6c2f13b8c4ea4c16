#include "uikit/MemDCEx.h"

#include "platform/afx/Wnd.h"

CMemDCEx::CMemDCEx(CDC* pDC, RECT rect, BOOL bCopyBk) : m_pDC(pDC), m_rect(0, 0, 0, 0)
{
    if (!pDC || !pDC->GetSafeHdc())
        return;
    m_bMemDC = !pDC->IsPrinting();
    if (!m_bMemDC) {
        // Borrowed: the destructor lets go of these without deleting them.
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
        m_bPrinting = pDC->m_bPrinting;
        return;
    }
    if (!CreateCompatibleDC(pDC)) {
        m_bMemDC = FALSE;
        return;
    }
    m_rect = rect;
    if (m_rect.IsRectNull())
        pDC->GetClipBox(&m_rect);
    m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
    m_hOldBitmap = ::SelectObject(m_hDC, m_bitmap.GetSafeHandle());
    SetWindowOrg(m_rect.left, m_rect.top);
    if (bCopyBk)
        BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), pDC, m_rect.left, m_rect.top,
               SRCCOPY);
}

CMemDCEx::~CMemDCEx()
{
    if (m_bMemDC) {
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                      SRCCOPY);
        if (m_hOldBitmap)
            ::SelectObject(m_hDC, m_hOldBitmap);
        DeleteDC();
        m_bitmap.DeleteObject();
    } else {
        m_hDC = m_hAttribDC = nullptr;
        m_bPrinting = FALSE;
    }
}

void PaintBuffered(CWnd* pWnd, const std::function<void(HDC hdc, const RECT& client)>& paint)
{
    CPaintDC paintDC(pWnd);
    RECT client{};
    pWnd->GetClientRect(&client);
    if (client.right <= client.left || client.bottom <= client.top)
        return;
    // Only the part that needs painting is drawn off-screen and copied: a small button redrawn
    // over a large window would otherwise cost a surface the size of the window.
    RECT area = client;
    const RECT& dirty = paintDC.m_ps.rcPaint;
    if (dirty.right > dirty.left && dirty.bottom > dirty.top && !::IntersectRect(&area, &client, &dirty))
        return;
    CMemDCEx surface(&paintDC, area);
    paint(surface.GetSafeHdc(), client);
}

/*
 * Hosts one plain child window inside a light panel with a rounded grey outline. The child is made
 * during WM_CREATE and, on each resize, fills the client less one pixel per side while the frame
 * is clipped to a rounded region. Painting draws only the background and the outline left around
 * the child.
 */
#include "uikit/WndFrame.h"

#include "platform/afx/Dc.h"
#include "uikit/MemDCEx.h"

BEGIN_MESSAGE_MAP(CWndFrame, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CWndFrame::CWndFrame() = default;

CWndFrame::~CWndFrame()
{
    if (m_wndChild.GetSafeHwnd())
        m_wndChild.DestroyWindow();
}

HWND CWndFrame::GetChildHwnd() const
{
    if (!GetSafeHwnd())
        return nullptr;
    return m_wndChild.GetSafeHwnd();
}

// A client of (0, 0, 200, 100) gives the child (1, 1, 199, 99).
CRect CWndFrame::ChildRect(const RECT& client)
{
    // Inside the 1-pixel border on every side, so the border stays visible.
    return CRect(client.left + 1, client.top + 1, client.right - 1, client.bottom - 1);
}

BOOL CWndFrame::CreateChild()
{
    return m_wndChild.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kChildId);
}

int CWndFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Returning -1 makes the frame's creation fail when its child cannot be made.
    return CreateChild() ? 0 : -1;
}

void CWndFrame::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (!GetSafeHwnd() || !m_wndChild.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    m_wndChild.MoveWindow(ChildRect(client), TRUE);
    // When SetWindowRgn fails the region is still this code's, so it is deleted here.
    HRGN region = ::CreateRoundRectRgn(client.left, client.top, client.right, client.bottom, 5, 5);
    // The window owns the region from here on.
    if (!SetWindowRgn(region, TRUE))
        ::DeleteObject(region);
}

void CWndFrame::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDCEx memDC(&dc, client);
    memDC.SetBkMode(TRANSPARENT);
    memDC.FillSolidRect(&client, kBkColor);
    CPen pen(PS_SOLID, 1, kBorderColor);
    CPen* oldPen = memDC.SelectObject(&pen);
    // The hollow brush makes RoundRect draw only the outline over the filled background.
    CGdiObject* oldBrush = memDC.SelectStockObject(HOLLOW_BRUSH);
    // The outline takes the client's outermost pixels, the ones the child leaves free.
    memDC.RoundRect(client.left, client.top, client.right, client.bottom, 8, 8);
    memDC.SelectObject(oldPen);
    if (oldBrush)
        memDC.SelectObject(oldBrush->GetSafeHandle());
}

void CWndFrame::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDown(nFlags, point);
}

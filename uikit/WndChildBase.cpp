#include "uikit/WndChildBase.h"

#include <cstdlib>
#include <cstring>

BEGIN_MESSAGE_MAP(CWndChildBase, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CAPTURECHANGED()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

CWndChildBase::CWndChildBase() = default;

CWndChildBase::~CWndChildBase() = default;

BOOL CWndChildBase::CanPlaceTopLevel()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return std::strncmp(platform, "wayland", 7) != 0;
    const char* session = std::getenv("XDG_SESSION_TYPE");
    if (session && std::strcmp(session, "wayland") == 0)
        return FALSE;
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    return !(display && *display && !(x11 && *x11));
}

void CWndChildBase::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        CWnd* parent = GetParent();
        POINT cursor{};
        ::GetCursorPos(&cursor);
        if (parent && !CanPlaceTopLevel()) {
            // The desktop moves the window itself; it owns the drag from here.
            parent->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(cursor.x, cursor.y));
            CWnd::OnLButtonDown(nFlags, point);
            return;
        }
        // The cursor is not confined: the desktop decides where a window may go.
        SetCapture();
        m_bDragging = TRUE;
        m_ptLast = cursor;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CWndChildBase::OnMouseMove(UINT nFlags, CPoint point)
{
    // Only a move with the left button alone held drags; a stray move after a
    // lost release never moves the dialog.
    if (m_bDragging && nFlags == MK_LBUTTON) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        MoveParentBy(cursor);
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CWndChildBase::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        MoveParentBy(cursor);
        EndDrag();
        SetFocus();
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void CWndChildBase::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the mouse: the drag ends where it is.
    if (m_bDragging && (!pWnd || pWnd->GetSafeHwnd() != m_hWnd))
        m_bDragging = FALSE;
    CWnd::OnCaptureChanged(pWnd);
}

void CWndChildBase::OnCancelMode()
{
    EndDrag();
    CWnd::OnCancelMode();
}

void CWndChildBase::EndDrag()
{
    if (!m_bDragging)
        return;
    m_bDragging = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CWndChildBase::MoveParentBy(POINT cursor)
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CRect rect;
    parent->GetWindowRect(&rect);
    rect.OffsetRect(cursor.x - m_ptLast.x, cursor.y - m_ptLast.y);
    // The parent is a top-level window: its window rectangle is in screen coordinates.
    parent->MoveWindow(&rect, TRUE);
    m_ptLast = cursor;
}

#pragma once

// A child window that moves its top-level parent while it is dragged with the
// left mouse button: the popup title bar moves its dialog this way.

#include "platform/afx/Wnd.h"

class CWndChildBase : public CWnd
{
public:
    CWndChildBase();
    ~CWndChildBase() override;

    BOOL IsDragging() const { return m_bDragging; }
    // Whether the desktop lets a program place its own top-level windows; where
    // it does not (Wayland), a drag is handed to the desktop's own window move.
    static BOOL CanPlaceTopLevel();

protected:
    DECLARE_MESSAGE_MAP()
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnCaptureChanged(CWnd* pWnd);
    void OnCancelMode();

    void MoveParentBy(POINT cursor);

private:
    void EndDrag();

    BOOL m_bDragging = FALSE;
    POINT m_ptLast{0, 0};
};

#pragma once

// A container with a light background and a thin rounded border that hosts one
// plain child window (the map's host on the video page).

#include "platform/afx/Wnd.h"

class CWndFrame : public CWnd
{
public:
    static constexpr UINT kChildId = 401;
    static constexpr COLORREF kBkColor = RGB(242, 242, 242);
    static constexpr COLORREF kBorderColor = RGB(127, 127, 127);

    CWndFrame();
    ~CWndFrame() override;

    // The hosted child's window; none when the frame has no window.
    HWND GetChildHwnd() const;
    // Where the child sits in a client rectangle: one pixel inside the border.
    static CRect ChildRect(const RECT& client);

protected:
    // Makes the hosted child; a frame whose child cannot be made fails its creation.
    virtual BOOL CreateChild();

    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);

    CWnd m_wndChild;
};

#pragma once

// The render surface of a video pane: the playback library lays its pictures over it.
// Under them, or when the pane shows no channel, it paints black or the skin's no-video
// picture; its mouse input goes to the pane. Its corners are rounded like the pane's.

#include "platform/afx/Afx.h"

class CWndVideo;

class CWndView : public CWnd
{
public:
    CWndView();
    ~CWndView() override;

    void SetOwner(CWndVideo* pOwner) { m_pOwner = pOwner; }
    // Region selection stays off unless something turns it on.
    void EnableRegionSelect(BOOL bEnable) { m_bRegionSelect = bEnable; }
    void SetDrawSelection(BOOL bDraw) { m_bDrawSelection = bDraw; }
    BOOL HasSelection() const { return m_bHasSelection; }
    const CRect& GetSelection() const { return m_rcSelect; }

    // From the display callback on the library's drawing thread: the selection frame into
    // the picture (width x height video pixels), mirrored when the picture is.
    void DrawSelection(HDC dc, int width, int height, int mirror);
    // A selection in client pixels of a client rectangle, in video pixels.
    static CRect MapRectToVideo(const RECT& client, const RECT& select, int width, int height);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);

    BOOL ShowsChannel() const;
    void TrackSelection(CPoint point);

    CWndVideo* m_pOwner;
    int m_bRegionSelect;
    int m_bTracking;
    CPoint m_ptStart;
    CRect m_rcSelect;
    CRect m_rcClient;
    int m_bHasSelection;
    int m_bDrawSelection;
    CRect m_rcPress;
};

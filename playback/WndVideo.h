#pragma once

// One video pane: draws its frame and selection mark, holds the render surface the
// playback library draws the channel into, and places that surface by the film mode,
// the video's size and the configured edge crop. Mouse actions become pane selection,
// maximising, dragging of a zoomed picture and the pane menu. UI thread only.

#include "platform/afx/Afx.h"

#include "playback/WndView.h"

class CMainServices;
class CStrovaPlayer;
class CVideoPaneOwner;

class CWndVideo : public CWnd
{
public:
    static constexpr UINT kViewId = 100;
    static constexpr int kMaxZoom = 8;
    // The picture size until the library reports the channel's own.
    static constexpr int kDefaultVideoWidth = 352;
    static constexpr int kDefaultVideoHeight = 288;

    CWndVideo();
    ~CWndVideo() override;

    void SetOwner(CVideoPaneOwner* pOwner) { m_pOwner = pOwner; }
    CVideoPaneOwner* GetOwner() const { return m_pOwner; }
    // The main window's services; the mirror commands act only while they are set.
    void SetMainDlg(CMainServices* pMain) { m_pMainDlg = pMain; }
    void SetIndex(int index) { m_nIndex = index; }
    int GetIndex() const { return m_nIndex; }
    void SetSelected(BOOL bSelected);
    BOOL IsSelected() const { return m_bSelected; }
    void SetVideoSize(int width, int height);
    int GetVideoWidth() const { return m_nVideoWidth; }
    int GetVideoHeight() const { return m_nVideoHeight; }
    CWndView* GetView() { return &m_wndView; }

    void FitView();
    // Percent of the picture shown at a zoom level.
    static int ZoomFactor(int level);
    void SetZoomLevel(int level);
    int GetZoomLevel() const { return m_nZoom; }
    BOOL IsDragging() const { return m_bDragging; }

    // A press at that screen point: selects the pane, and on a zoomed one starts a drag.
    void MouseDown(CPoint screen);
    void MouseMove(CPoint screen);
    void EndDrag();
    void ShowContextMenu(CPoint screen);
    // The pane menu as it would show now.
    BOOL BuildContextMenu(CMenu* pMenu);
    void OnRegionSelected(const RECT& select, const RECT& client);

    // The owner's player when it has a group open, else null.
    CStrovaPlayer* OpenPlayer() const;
    // The pane's index is one of the current record's channels while a group is open.
    BOOL ShowsChannel() const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMenuCommand(UINT nID);

    void DrawFrame(HDC dc, const CRect& client);
    CRect CropArea(CRect area);
    // Per mille of the pane's window rectangle.
    CPoint PerMille(CPoint screen) const;
    void AppendChannelEntries(CMenu* pMenu, const void* group);

    CWndView m_wndView;
    int m_bSelected;
    int m_nIndex;
    CMainServices* m_pMainDlg;
    CVideoPaneOwner* m_pOwner;
    int m_nVideoWidth;
    int m_nVideoHeight;
    int m_nZoom;
    int m_bDragging;
};

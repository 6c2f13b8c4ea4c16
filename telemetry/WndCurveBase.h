#pragma once

// CWndCurveBase: the base of every chart along the 24-hour axis. It owns the time
// scale and two skinned sliders, lays out a label column, the cursor-text line, the
// time band, the plot and the slider band, paints everything off-screen in one block,
// moves a cursor line with the mouse, zooms with the wheel and scrolls with the
// horizontal slider. Derived charts draw their data through DrawData and react to the
// visible window through OnTimeRangeChanged. UI thread only.

#include "platform/afx/Wnd.h"
#include "uikit/WndPickerSlider.h"
#include "uikit/WndSliderEx.h"
#include "telemetry/DrawTimeScale.h"

class CImgBase;

class CWndCurveBase : public CWnd
{
    DECLARE_DYNAMIC(CWndCurveBase)
public:
    enum
    {
        ID_SLIDER_TIME = 2012,
        ID_SLIDER_ROWS = 2013,
        TIMER_LEVEL_BOX = 1234,
        TIMER_SCROLL_ARROW = 1235,
    };
    static constexpr UINT kLevelBoxMs = 500;
    static constexpr UINT kArrowRepeatMs = 80;

    CWndCurveBase();
    ~CWndCurveBase() override;

    void SetTimeRange(double start, double end);
    void SetCursorTime(int second);
    void UpdateCursorText();
    void InvalidatePlot();
    void InvalidateMargins();
    void ShowVSlider(BOOL bShow);
    void ShowHSlider(BOOL bShow);
    void ShowArrows(BOOL bShow);
    void SetLabelWidth(int pixels);

    // What a chart and its tests read.
    CDrawTimeScale& GetTimeScale() { return m_timeScale; }
    const CDrawTimeScale& GetTimeScale() const { return m_timeScale; }
    CWndSliderEx& GetTimeSlider() { return m_sliderTime; }
    CWndPickerSlider& GetRowSlider() { return m_sliderRows; }
    RECT GetChartRect() const { return m_rcChart; }
    RECT GetTimeBandRect() const { return m_rcTimeBand; }
    RECT GetPlotRect() const { return m_rcPlot; }
    RECT GetLevelBoxRect() const { return m_rcLevelBox; }
    RECT GetSliderBandRect() const { return m_rcSliderBand; }
    RECT GetCursorRect() const { return m_rcCursor; }
    RECT GetCursorTextRect() const { return m_rcCursorText; }
    // The white tag the cursor text was last drawn on.
    RECT GetCursorTagRect() const { return m_rcCursorTag; }
    int GetCursorX() const { return m_nCursorX; }
    CString GetCursorText() const { return m_strCursorText; }
    BOOL IsLevelBoxShown() const { return m_bLevelBox; }
    BOOL IsVSliderShown() const { return m_bVSlider; }
    int GetLabelWidth() const { return m_nLabelWidth; }

    // Paints the whole client as WM_PAINT does, into any device context.
    void PaintTo(HDC hdc);

protected:
    virtual void DrawData(HDC hdc, const RECT* plot, double start, double end);
    virtual void OnTimeRangeChanged(double start, double end);
    virtual CString GetTimeText(double cursorSecond, const POINT* mouse);
    virtual void DrawBackground(HDC hdc, const RECT* client);
    virtual void OnDblClickTime(double cursorSecond, const POINT* mouse);
    virtual void OnScrollRows(int position);

    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnTimer(UINT_PTR nIDEvent);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    LRESULT OnSliderClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnSliderDrag(WPARAM wParam, LPARAM lParam);

    void Layout();
    void MoveCursorX(int x);
    void SetCursorFromPoint(CPoint point);
    void SyncCursor();
    void UpdateSliderThumb();
    void UpdateSliderPos();
    void NotifyRangeChanged();
    void ShowLevelBox();
    void HideLevelBox();

    CDrawTimeScale m_timeScale;
    CWndSliderEx m_sliderTime;
    CWndPickerSlider m_sliderRows;
    int m_nCursorX = 0;
    BOOL m_bMouseDown = FALSE;
    RECT m_rcChart{};
    RECT m_rcTimeBand{};
    RECT m_rcCursor{};
    RECT m_rcCursorText{};
    RECT m_rcCursorTag{};
    RECT m_rcPlot{};
    RECT m_rcLevelBox{};
    RECT m_rcSliderBand{};
    RECT m_rcArrowLeft{};
    RECT m_rcArrowRight{};
    BOOL m_bLevelBox = FALSE;
    int m_nScrollDir = 0;
    CImgBase* m_pThumbImage = nullptr;
    CString m_strCursorText;
    BOOL m_bArrows = FALSE;
    BOOL m_bHSlider = TRUE;
    BOOL m_bVSlider = FALSE;
    RECT m_rcData{};
    RECT m_rcRightMargin{};
    int m_nLabelWidth = 50;

private:
    void CreateSliders();
    void LoadImages();
    void ScrollStep();
    void FollowCursorSecond();
    void DrawCursorText(HDC hdc, const RECT& client);
    void FitTagAmongLabels(RECT* tag);
    void DrawLevelBox(HDC hdc);
    void DrawArrows(HDC hdc);
};

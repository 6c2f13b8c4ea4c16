/*
 * Base window for the telemetry charts. It lays out a cursor-text line, the time band, the plot
 * and optional sliders and arrows, and paints them off-screen through virtual hooks that derived
 * charts override. It keeps the CDrawTimeScale window, the cursor line and the time slider in
 * step. Every change of the visible range (wheel zoom, arrow repeat, slider drag, SetTimeRange)
 * changes the scale, then runs SyncCursor, updates the slider, calls NotifyRangeChanged so the
 * derived chart follows, and invalidates. Presses place the cursor and ask the derived chart for
 * its text; a double click in the plot hands it the cursor second.
 */
#include "telemetry/WndCurveBase.h"

#include <algorithm>

#include "platform/afx/Dc.h"
#include "common/ImgBase.h"
#include "uikit/SkinDraw.h"
#include "shell/DrawUtil.h"
#include "shell/Setting.h"
#include "uikit/MemDCEx.h"

IMPLEMENT_DYNAMIC(CWndCurveBase, CWnd)

BEGIN_MESSAGE_MAP(CWndCurveBase, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_TIMER()
    ON_WM_MOUSEWHEEL()
    ON_MESSAGE(WM_SLIDEREX_CLICK, OnSliderClick)
    ON_MESSAGE(WM_SLIDEREX_DRAG, OnSliderDrag)
END_MESSAGE_MAP()

namespace
{
// Width of the right margin that holds the end label of the time scale.
constexpr int kRightMargin = 40;
// The thickness of either slider, reserved only while that slider is shown.
constexpr int kSliderThickness = 12;
constexpr int kArrowWidth = 18;
constexpr int kTimeBandHeight = 20;

// Right and bottom edges are excluded, as in the Win32 rectangle convention.
bool Contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
} // namespace

// The image may be null; every use checks it.
CWndCurveBase::CWndCurveBase() : m_pThumbImage(CImgBase::Create())
{
}

CWndCurveBase::~CWndCurveBase()
{
    delete m_pThumbImage;
}

// ---- virtual operations of the derived charts

void CWndCurveBase::DrawData(HDC hdc, const RECT* plot, double, double)
{
    // Default chart: just a frame around the plot.
    DrawRoundRectFrame(hdc, plot->left, plot->top, plot->right, plot->bottom, 7, 7, RGB(0, 0, 0));
}

void CWndCurveBase::OnTimeRangeChanged(double, double)
{
}

CString CWndCurveBase::GetTimeText(double, const POINT*)
{
    return m_timeScale.GetCursorText();
}

void CWndCurveBase::DrawBackground(HDC hdc, const RECT* client)
{
    // The top 40% is white and the rest a gradient to light grey: a 100-pixel client splits at 40.
    const int split = client->top + static_cast<int>((client->bottom - client->top) * 0.4);
    const RECT upper{client->left, client->top, client->right, split};
    const RECT lower{client->left, split, client->right, client->bottom};
    FillSolidRect(hdc, &upper, RGB(255, 255, 255));
    FillGradientV(hdc, &lower, RGB(255, 255, 255), 0xE8E8E8);
}

void CWndCurveBase::OnDblClickTime(double, const POINT*)
{
}

void CWndCurveBase::OnScrollRows(int)
{
}

// ---- operations for owners

void CWndCurveBase::SetTimeRange(double start, double end)
{
    m_timeScale.SetRange(start, end);
    // The cursor pixel depends on the new window, so it is synced before the slider and the
    // derived chart hear of the change.
    SyncCursor();
    UpdateSliderThumb();
    UpdateSliderPos();
    NotifyRangeChanged();
    InvalidateMargins();
}

void CWndCurveBase::SetCursorTime(int second)
{
    m_timeScale.SetCursor(second);
    MoveCursorX(m_timeScale.TimeToPixel());
}

void CWndCurveBase::UpdateCursorText()
{
    // The point is only a placeholder for the mouse position.
    const POINT origin{0, 0};
    m_strCursorText = GetTimeText(m_timeScale.GetCursor(), &origin);
    if (GetSafeHwnd())
        InvalidateRect(&m_rcCursorText, TRUE);
}

void CWndCurveBase::InvalidatePlot()
{
    if (!GetSafeHwnd())
        return;
    RECT r = m_rcPlot;
    // Also covers the 10-pixel gap Layout leaves below the chart.
    r.bottom += 10;
    InvalidateRect(&r, TRUE);
}

void CWndCurveBase::InvalidateMargins()
{
    if (!GetSafeHwnd())
        return;
    InvalidateRect(&m_rcData, TRUE);
    InvalidateRect(&m_rcRightMargin, TRUE);
    // Also the left 50 pixels, from the top down to the time band's bottom.
    const RECT strip{0, 0, 50, m_rcRightMargin.bottom};
    InvalidateRect(&strip, TRUE);
}

void CWndCurveBase::ShowVSlider(BOOL bShow)
{
    // Compares truth values, so any nonzero flag matches TRUE.
    if ((bShow != FALSE) == (m_bVSlider != FALSE))
        return;
    m_bVSlider = bShow;
    if (m_sliderRows.GetSafeHwnd())
        m_sliderRows.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    // Layout does nothing without a window; the flag alone still decides what CreateSliders shows.
    Layout();
    InvalidateMargins();
}

void CWndCurveBase::ShowHSlider(BOOL bShow)
{
    if ((bShow != FALSE) == (m_bHSlider != FALSE))
        return;
    m_bHSlider = bShow;
    if (m_sliderTime.GetSafeHwnd())
        m_sliderTime.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    Layout();
    InvalidateMargins();
}

void CWndCurveBase::ShowArrows(BOOL bShow)
{
    if ((bShow != FALSE) == (m_bArrows != FALSE))
        return;
    m_bArrows = bShow;
    if (GetSafeHwnd()) {
        Layout();
        InvalidateMargins();
    }
}

void CWndCurveBase::SetLabelWidth(int pixels)
{
    if (pixels == m_nLabelWidth)
        return;
    m_nLabelWidth = pixels;
    // The whole window repaints because the label width moves the chart's left edge.
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

// ---- internal steps

void CWndCurveBase::SyncCursor()
{
    const int x = m_timeScale.TimeToPixel();
    // An unchanged pixel costs no invalidation.
    if (x != m_nCursorX)
        MoveCursorX(x);
}

void CWndCurveBase::UpdateSliderThumb()
{
    if (m_sliderTime.GetSafeHwnd())
        m_sliderTime.SetThumbRatio(m_timeScale.GetSpanFraction());
}

void CWndCurveBase::UpdateSliderPos()
{
    // The slider tracks the window's end second on its 0 to 86400 range.
    if (m_sliderTime.GetSafeHwnd())
        m_sliderTime.SetPos(static_cast<int>(m_timeScale.GetEnd()));
}

void CWndCurveBase::NotifyRangeChanged()
{
    OnTimeRangeChanged(m_timeScale.GetStart(), m_timeScale.GetEnd());
}

void CWndCurveBase::MoveCursorX(int x)
{
    // The old rectangles are kept so that both the old and the new places repaint.
    const RECT oldCursor = m_rcCursor;
    const RECT oldText = m_rcCursorText;
    m_nCursorX = x;
    // The cursor rectangle is 14 pixels wide, running from the time band's top to the chart's
    // bottom; its text box is 160 pixels wide.
    m_rcCursor = RECT{x - 7, m_rcTimeBand.top, x + 7, m_rcChart.bottom};
    m_rcCursorText.left = x - 80;
    m_rcCursorText.right = x + 80;
    // Without a window the rectangles are still updated, so the first paint uses them.
    if (!GetSafeHwnd())
        return;
    InvalidateRect(&oldCursor, TRUE);
    InvalidateRect(&m_rcCursor, TRUE);
    InvalidateRect(&oldText, TRUE);
    InvalidateRect(&m_rcCursorText, TRUE);
}

void CWndCurveBase::SetCursorFromPoint(CPoint point)
{
    // A press outside the chart leaves the cursor where it is.
    if (!Contains(m_rcChart, point))
        return;
    MoveCursorX(point.x);
    // The pixel moves first; the scale then turns the point into the cursor second.
    m_timeScale.SetCursorFromX(&point);
}

void CWndCurveBase::ShowLevelBox()
{
    // Restarting the timer keeps the box up for kLevelBoxMs counted from the latest wheel step.
    HideLevelBox();
    m_bLevelBox = TRUE;
    if (GetSafeHwnd()) {
        SetTimer(TIMER_LEVEL_BOX, kLevelBoxMs);
        InvalidateRect(&m_rcLevelBox, TRUE);
    }
}

void CWndCurveBase::HideLevelBox()
{
    if (GetSafeHwnd()) {
        KillTimer(TIMER_LEVEL_BOX);
        InvalidateRect(&m_rcLevelBox, TRUE);
    }
    // Cleared even without a window, so the box is hidden on the next paint.
    m_bLevelBox = FALSE;
}

// ---- creation and layout

int CWndCurveBase::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The sliders must exist before Layout positions them.
    CreateSliders();
    LoadImages();
    Layout();
    return 0;
}

void CWndCurveBase::CreateSliders()
{
    const CRect empty(0, 0, 0, 0);
    if (m_sliderTime.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, empty, this, ID_SLIDER_TIME)) {
        m_sliderTime.SetNotify(m_hWnd, WM_SLIDEREX_CLICK, WM_SLIDEREX_DRAG);
        m_sliderTime.SetThumbRatio(1.0);
        m_sliderTime.SetVertical(FALSE);
        // The whole day in seconds, matching the end second that UpdateSliderPos sets.
        m_sliderTime.SetRange(0, CDrawTimeScale::kDaySeconds);
        if (!m_bHSlider)
            m_sliderTime.ShowWindow(SW_HIDE);
    }
    if (m_sliderRows.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, empty, this, ID_SLIDER_ROWS)) {
        m_sliderRows.ShowWindow(m_bVSlider ? SW_SHOW : SW_HIDE);
        m_sliderRows.SetNotify(m_hWnd, WM_SLIDEREX_CLICK, WM_SLIDEREX_DRAG);
        m_sliderRows.SetThumbRatio(1.0);
        m_sliderRows.SetVertical(TRUE);
        // A placeholder range; SetChannelCount sets the real one.
        m_sliderRows.SetRange(0, 4);
    }
}

void CWndCurveBase::LoadImages()
{
    const CString root = CSetting::GetInstance()->GetThemeRoot();
    if (m_pThumbImage)
        m_pThumbImage->Load(root + L"curve/time_scale_thumb.png");
    const CString slider = root + L"slider/";
    m_sliderTime.SetTrackImages(slider + L"slider_bk_left.jpg", slider + L"slider_bk_mid.jpg",
                                slider + L"slider_bk_right.jpg");
    m_sliderTime.SetThumbImages(slider + L"slider_thumb_left.png", slider + L"slider_thumb_mid.png",
                                slider + L"slider_thumb_right.png");
}

void CWndCurveBase::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    Layout();
}

void CWndCurveBase::Layout()
{
    if (!GetSafeHwnd())
        return;
    RECT client{};
    GetClientRect(&client);
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    // A client with no area, such as a minimised window, keeps the previous rectangles.
    if (R <= L || B <= T)
        return;

    // Measured on a memory DC: the window's own DC outside a paint costs a picture of the
    // whole window, and the chart is laid out at every size change.
    int h = 0;
    if (HDC measure = ::CreateCompatibleDC(nullptr)) {
        GetTextWidthForSize(measure, 12, L"ABC中文", -1, &h);
        ::DeleteDC(measure);
    }
    // Never less than 14 pixels, whatever the measurement gives.
    h = std::max(14, h);
    const int hs = m_bHSlider ? kSliderThickness : 0;
    const int vs = m_bVSlider ? kSliderThickness : 0;

    // Example: a 600 by 120 client with no sliders, an 80-pixel label column and h = 14 gives the
    // chart 80,4 to 560,110, the cursor text from 4 to 18, the time band from 18 to 38 and the
    // plot from 42 to 110.
    m_rcData = RECT{L, T, R - vs - kRightMargin, B - hs};
    m_rcChart = RECT{L + m_nLabelWidth, T + 4, R - vs - kRightMargin, B - hs - 10};
    m_rcCursorText = RECT{m_rcChart.left, m_rcChart.top, m_rcChart.right, m_rcChart.top + h};
    m_rcTimeBand =
        RECT{m_rcChart.left, m_rcChart.top + h, m_rcChart.right, m_rcChart.top + h + kTimeBandHeight};
    m_rcRightMargin = RECT{R - vs - kRightMargin, T, R, m_rcTimeBand.bottom};
    m_rcPlot = RECT{m_rcChart.left, m_rcTimeBand.bottom + 4, m_rcChart.right, m_rcChart.bottom};
    const int m = (m_rcChart.left + m_rcChart.right) / 2;
    // The level box is 60 pixels wide, centred on the chart and inset 10 pixels into the plot.
    m_rcLevelBox = RECT{m - 30, m_rcPlot.top + 10, m + 30, m_rcPlot.bottom - 10};
    m_rcSliderBand = RECT{L, B - hs, R, B};
    if (m_bHSlider && m_sliderTime.GetSafeHwnd()) {
        const int inset = m_bArrows ? kArrowWidth : 1;
        // The time slider leaves room for an arrow box on each side, or a single pixel without
        // arrows, and is 2 pixels shorter than its band.
        m_sliderTime.MoveWindow(L + inset, B - hs, (R - inset) - (L + inset), hs - 2);
    }
    if (m_bVSlider && m_sliderRows.GetSafeHwnd()) {
        // The row slider is 8 pixels wide (R - 48 to R - 40) and runs from the time band's bottom
        // to the chart's bottom.
        const int x = R - kRightMargin - vs + 4;
        m_sliderRows.MoveWindow(x, m_rcTimeBand.bottom, (R - kRightMargin) - x,
                                m_rcChart.bottom - m_rcTimeBand.bottom);
    }
    if (m_bArrows) {
        m_rcArrowLeft = RECT{L, m_rcSliderBand.top, L + kArrowWidth, B};
        m_rcArrowRight = RECT{R - kArrowWidth, m_rcSliderBand.top, R, B};
    }
    // The cursor rectangles depend on the band's top and the chart's bottom, which may have moved.
    MoveCursorX(m_nCursorX);
    Invalidate(TRUE);
}

void CWndCurveBase::OnDestroy()
{
    CWnd::OnDestroy();
    HideLevelBox();
    KillTimer(TIMER_SCROLL_ARROW);
}

// ---- painting

BOOL CWndCurveBase::OnEraseBkgnd(CDC*)
{
    // The paint covers every pixel off-screen.
    return TRUE;
}

void CWndCurveBase::OnPaint()
{
    // PaintTo covers the whole client, so no background erase is needed.
    PaintBuffered(this, [this](HDC hdc, const RECT&) { PaintTo(hdc); });
}

void CWndCurveBase::PaintTo(HDC hdc)
{
    RECT client{};
    GetClientRect(&client);
    DrawBackground(hdc, &client);
    const RECT leftEdge{m_rcPlot.left, m_rcPlot.top, m_rcPlot.left + 1, m_rcPlot.bottom};
    const RECT rightEdge{m_rcPlot.right - 1, m_rcPlot.top, m_rcPlot.right, m_rcPlot.bottom};
    FillSolidRect(hdc, &leftEdge, 0x7F7F7F);
    FillSolidRect(hdc, &rightEdge, 0x7F7F7F);
    // The time scale maps pixels through the rectangle it was last drawn into, so it draws before
    // FollowCursorSecond asks it for the cursor's pixel; it also records the label rectangles that
    // DrawCursorText avoids.
    m_timeScale.Draw(hdc, &m_rcTimeBand);
    FollowCursorSecond();
    DrawData(hdc, &m_rcPlot, m_timeScale.GetStart(), m_timeScale.GetEnd());
    // The thumb is drawn only while the cursor lies horizontally within the chart.
    if (m_nCursorX >= m_rcChart.left && m_nCursorX <= m_rcChart.right && m_pThumbImage)
        m_pThumbImage->DrawToRect(hdc, &m_rcCursor);
    DrawCursorText(hdc, client);
    DrawLevelBox(hdc);
    DrawArrows(hdc);
}

void CWndCurveBase::FollowCursorSecond()
{
    // The band may have moved since the cursor was placed (first paint, resize): the line
    // stays on its second. The whole client is being painted, so nothing is invalidated.
    const int x = m_timeScale.TimeToPixel();
    // Before the first layout the band is empty and the cursor keeps its pixel.
    if (x == m_nCursorX || m_rcTimeBand.right <= m_rcTimeBand.left)
        return;
    m_nCursorX = x;
    m_rcCursor = RECT{x - 7, m_rcTimeBand.top, x + 7, m_rcChart.bottom};
    m_rcCursorText.left = x - 80;
    m_rcCursorText.right = x + 80;
}

void CWndCurveBase::DrawCursorText(HDC hdc, const RECT& client)
{
    // Cleared first, so nothing is left of a tag when no text is drawn.
    m_rcCursorTag = RECT{};
    // A cursor out of view has no text: it would name a time the axis does not show.
    if (m_strCursorText.IsEmpty() || m_nCursorX < m_rcChart.left || m_nCursorX > m_rcChart.right)
        return;
    const int width = m_rcCursorText.right - m_rcCursorText.left;
    // The box slides back inside the client with its width kept: a cursor at x = 30 has its box at
    // -50 to 110, which moves to 1 to 161.
    if (m_rcCursorText.left < client.left) {
        m_rcCursorText.left = client.left + 1;
        m_rcCursorText.right = m_rcCursorText.left + width;
    } else if (m_rcCursorText.right > client.right) {
        m_rcCursorText.right = client.right - 1;
        m_rcCursorText.left = m_rcCursorText.right - width;
    }
    HFONT font = CreateUiFont(12, 400);
    HGDIOBJ oldFont = ::SelectObject(hdc, font);
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(hdc, RGB(0, 0, 0));
    // A white tag behind the text keeps its line clear; it ends above the time labels, which
    // stand on the line below and stay whole.
    int height = 0;
    const int textWidth = GetTextWidthStr(hdc, m_strCursorText, &height);
    const int centre = (m_rcCursorText.left + m_rcCursorText.right) / 2;
    // The tag is the text's width plus 3 pixels on the left and 4 on the right, as tall as the
    // text and ending at the box's bottom.
    RECT tag{centre - textWidth / 2 - 3, m_rcCursorText.bottom - height, centre + textWidth / 2 + 4,
             m_rcCursorText.bottom};
    FitTagAmongLabels(&tag);
    m_rcCursorTag = tag;
    FillSolidRect(hdc, &tag, RGB(255, 255, 255));
    RECT box = m_rcCursorText;
    ::DrawText(hdc, m_strCursorText, -1, &box, DT_CENTER | DT_SINGLELINE | DT_BOTTOM);
    ::SetTextColor(hdc, oldColor);
    ::SetBkMode(hdc, oldMode);
    ::SelectObject(hdc, oldFont);
    ::DeleteObject(font);
}

void CWndCurveBase::FitTagAmongLabels(RECT* tag)
{
    const std::vector<RECT>& labels = m_timeScale.GetLabelRects();
    // Overlap is horizontal only, with a 2-pixel gap kept to the right of a label.
    auto meets = [tag](const RECT& label) { return tag->left < label.right + 2 && tag->right > label.left; };
    // The first label says where the axis starts: the text moves right of it rather than
    // hide it (the moved box is stored, so the next move repaints where it was).
    if (!labels.empty() && meets(labels.front())) {
        // Example: a label ending at 40 and a tag starting at 20 give a shift of 22, so the tag
        // starts at 42.
        const int shift = labels.front().right + 2 - tag->left;
        ::OffsetRect(tag, shift, 0);
        ::OffsetRect(&m_rcCursorText, shift, 0);
    }
    // Over any label, the tag stops where the label's line begins.
    for (const RECT& label : labels) {
        if (meets(label) && label.top < tag->bottom)
            tag->bottom = std::max<LONG>(tag->top, label.top);
    }
}

void CWndCurveBase::DrawLevelBox(HDC hdc)
{
    if (!m_bLevelBox)
        return;
    const RECT& r = m_rcLevelBox;
    FillRoundRect(hdc, r.left, r.top, r.right, r.bottom, 8, 8, 0xFAFAFA);
    DrawRoundRectFrame(hdc, r.left, r.top, r.right, r.bottom, 8, 8, 0xCACACA);
    HFONT font = CreateUiFont(12, 400);
    HGDIOBJ oldFont = ::SelectObject(hdc, font);
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(hdc, RGB(0, 0, 0));
    RECT box = r;
    ::DrawText(hdc, m_timeScale.GetLevelName(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SetTextColor(hdc, oldColor);
    ::SetBkMode(hdc, oldMode);
    ::SelectObject(hdc, oldFont);
    ::DeleteObject(font);
}

void CWndCurveBase::DrawArrows(HDC hdc)
{
    if (!m_bArrows)
        return;
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(hdc, RGB(0, 0, 0));
    RECT left = m_rcArrowLeft;
    RECT right = m_rcArrowRight;
    ::DrawText(hdc, L"<", -1, &left, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::DrawText(hdc, L">", -1, &right, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SetTextColor(hdc, oldColor);
    ::SetBkMode(hdc, oldMode);
}

// ---- mouse, wheel, timers and sliders

void CWndCurveBase::OnLButtonDown(UINT, CPoint point)
{
    // Capture held by another window is released before this one takes it.
    if (CWnd* capture = GetCapture(); capture && capture->GetSafeHwnd() != m_hWnd)
        ::ReleaseCapture();
    SetCapture();
    m_bMouseDown = TRUE;
    SetFocus();
    if (m_bArrows) {
        if (Contains(m_rcArrowLeft, point) || Contains(m_rcArrowRight, point)) {
            // 0 means left and 1 right; ScrollStep reads it on each tick.
            m_nScrollDir = Contains(m_rcArrowLeft, point) ? 0 : 1;
            SetTimer(TIMER_SCROLL_ARROW, kArrowRepeatMs);
        }
        // While arrows are shown, a press never moves the cursor, wherever it lands.
        return;
    }
    SetCursorFromPoint(point);
    m_strCursorText = GetTimeText(m_timeScale.GetCursor(), &point);
    InvalidateRect(&m_rcCursorText, TRUE);
}

void CWndCurveBase::OnMouseMove(UINT, CPoint point)
{
    // The cursor follows the mouse only while the button is held.
    if (!m_bMouseDown)
        return;
    SetCursorFromPoint(point);
    m_strCursorText = GetTimeText(m_timeScale.GetCursor(), &point);
    InvalidateRect(&m_rcCursorText, TRUE);
}

void CWndCurveBase::OnLButtonUp(UINT, CPoint)
{
    if (CWnd* capture = GetCapture(); capture && capture->GetSafeHwnd() == m_hWnd)
        ::ReleaseCapture();
    m_bMouseDown = FALSE;
    // Releasing the button also ends any arrow repeat.
    KillTimer(TIMER_SCROLL_ARROW);
}

void CWndCurveBase::OnLButtonDblClk(UINT, CPoint point)
{
    // The chart gets the cursor's current second, not one computed from the double-click point.
    if (Contains(m_rcPlot, point))
        OnDblClickTime(m_timeScale.GetCursor(), &point);
}

BOOL CWndCurveBase::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // While the row slider has focus the wheel is left to default handling and does not zoom.
    if (m_bVSlider && m_sliderRows.GetSafeHwnd() && GetFocus() &&
        GetFocus()->GetSafeHwnd() == m_sliderRows.GetSafeHwnd())
        return CWnd::OnMouseWheel(nFlags, zDelta, pt);
    // A positive delta zooms in; zero or negative zooms out.
    if (zDelta > 0)
        m_timeScale.ZoomIn();
    else
        m_timeScale.ZoomOut();
    SyncCursor();
    ShowLevelBox();
    UpdateSliderThumb();
    UpdateSliderPos();
    NotifyRangeChanged();
    InvalidateMargins();
    return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}

void CWndCurveBase::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_LEVEL_BOX) {
        HideLevelBox();
        return;
    }
    if (nIDEvent == TIMER_SCROLL_ARROW) {
        ScrollStep();
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

void CWndCurveBase::ScrollStep()
{
    // The edge is tested before the step: at the edge the step still runs and the repeat stops.
    if (m_timeScale.IsAtEdge(m_nScrollDir == 0))
        KillTimer(TIMER_SCROLL_ARROW);
    if (m_nScrollDir == 0)
        m_timeScale.ScrollLeft();
    else
        m_timeScale.ScrollRight();
    SyncCursor();
    UpdateSliderPos();
    NotifyRangeChanged();
    InvalidateMargins();
}

LRESULT CWndCurveBase::OnSliderClick(WPARAM wParam, LPARAM lParam)
{
    // Any other identifier is the row slider, whose position arrives as the row.
    if (wParam != ID_SLIDER_TIME) {
        OnScrollRows(static_cast<int>(lParam));
        return 0;
    }
    // A click on the time slider acts as a drag to that position.
    return OnSliderDrag(wParam, lParam);
}

LRESULT CWndCurveBase::OnSliderDrag(WPARAM wParam, LPARAM lParam)
{
    if (wParam != ID_SLIDER_TIME)
        return 0;
    int pos = static_cast<int>(lParam);
    // The thumb is never quite at the right end: the last percent means the day's end.
    if (pos / static_cast<double>(CDrawTimeScale::kDaySeconds) >= 0.99)
        pos = CDrawTimeScale::kDaySeconds;
    // The window keeps its span and ends at pos; the thumb size is left unchanged.
    m_timeScale.ScrollEndTo(pos);
    SyncCursor();
    NotifyRangeChanged();
    InvalidateMargins();
    return 0;
}

/*
 * Draws a scrollable row or column of captioned thumbnails and turns mouse input into selection,
 * hover and scrolling. RecalcLayout, run from OnSize, places the arrows and the item area, sizes
 * the cells and calls LoadItems, which renders every item once into an off-screen strip bitmap.
 * OnPaint then copies the visible slice of that strip, adding hover and selection frames on a
 * scratch copy. m_nOffset is the scroll position in strip pixels and changes only through
 * SetOffset, which clamps it. Selection, double-click and scroll changes are posted to the window
 * given to SetNotify.
 */
#include "playback/WndPicker.h"

#include <algorithm>
#include <memory>

#include "common/DebugTrace.h"
#include "common/ImgBase.h"
#include "platform/afx/Dc.h"
#include "shell/DrawUtil.h"
#include "uikit/MemDCEx.h"
#include "shell/MainServices.h"
#include "shell/Messages.h"

BEGIN_MESSAGE_MAP(CWndPicker, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace
{
// True only when the rectangles share area; rectangles that merely touch, e.g. a right edge of 100
// against a left edge of 100, do not overlap.
bool Overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Returns a shifted copy, so layout rectangles such as m_rcImage passed by value stay untouched.
RECT Moved(RECT rc, int dx, int dy)
{
    ::OffsetRect(&rc, dx, dy);
    return rc;
}
} // namespace

CWndPicker::CWndPicker() = default;

CWndPicker::~CWndPicker()
{
    // FreeStrip nulls its handles, so running it here after OnDestroy has already freed the strip
    // releases nothing twice.
    FreeStrip();
}

void CWndPicker::AddItem(const PICKER_ITEM& item)
{
    // Only stores the item; it is not drawn until LoadItems rebuilds the strip.
    m_items.push_back(item);
}

void CWndPicker::ClearItems()
{
    m_items.clear();
    // Marks the strip stale so DrawItems paints no cells until LoadItems has run again with items.
    m_bItemsReady = 0;
}

void CWndPicker::ResetItems(int n)
{
    ClearItems();
    FreeStrip();
    // Offset, selection and hover are kept while the selection is n or lower; only a selection
    // past n sends all three back to the first item.
    if (m_nSelected > n) {
        m_nOffset = 0;
        m_nSelected = 0;
        m_nHover = 0;
    }
}

PICKER_ITEM CWndPicker::GetItem(int i) const
{
    // An index outside the list yields a default item: empty strings and both values 0.
    if (i < 0 || i >= GetItemCount())
        return PICKER_ITEM{};
    return m_items[static_cast<size_t>(i)];
}

void CWndPicker::FreeStrip()
{
    // The DC's original bitmap is selected back before the DC is deleted, so the strip bitmap is
    // no longer selected into a DC when it is deleted below.
    if (m_hStripDC) {
        ::SelectObject(m_hStripDC, m_hStripOld);
        ::DeleteDC(m_hStripDC);
    }
    if (m_hStripBitmap)
        ::DeleteObject(m_hStripBitmap);
    m_hStripDC = nullptr;
    m_hStripBitmap = nullptr;
    m_hStripOld = nullptr;
}

void CWndPicker::SetShowArrows(BOOL bShow)
{
    // Compares truthiness, so two different nonzero BOOLs count as the same state and cause no
    // repaint.
    if ((bShow != FALSE) == (m_bShowArrows != FALSE))
        return;
    m_bShowArrows = bShow;
    // Before the window exists only the flag changes; the next paint uses it.
    if (GetSafeHwnd()) {
        ::InvalidateRect(m_hWnd, &m_rcUp, TRUE);
        ::InvalidateRect(m_hWnd, &m_rcDown, TRUE);
    }
}

void CWndPicker::SetNotify(HWND hWnd, UINT nDblClkMsg, UINT nSelectMsg, UINT nScrollMsg)
{
    m_hWndNotify = hWnd;
    m_nMsgDblClk = nDblClkMsg;
    m_nMsgSelect = nSelectMsg;
    m_nMsgScroll = nScrollMsg;
}

void CWndPicker::SetUpArrowImages(const wchar_t* normal, const wchar_t* active)
{
    // A null in either argument leaves both images as they were; with either string empty,
    // DrawArrow falls back to a drawn box.
    if (!normal || !active)
        return;
    m_strUpNormal = normal;
    m_strUpActive = active;
}

void CWndPicker::SetDownArrowImages(const wchar_t* normal, const wchar_t* active)
{
    if (!normal || !active)
        return;
    m_strDownNormal = normal;
    m_strDownActive = active;
}

int CWndPicker::Step() const
{
    // Distance from one cell's start to the next: a 2 pixel gap between rows when vertical, 1
    // pixel between columns when horizontal.
    return m_bVertical ? m_nCellHeight + 2 : m_nCellWidth + 1;
}

int CWndPicker::CellExtent() const
{
    return m_bVertical ? m_nCellHeight : m_nCellWidth;
}

int CWndPicker::ContentExtent() const
{
    return m_bVertical ? m_nContentHeight : m_nContentWidth;
}

int CWndPicker::AreaExtent() const
{
    return m_bVertical ? m_rcItems.bottom - m_rcItems.top : m_rcItems.right - m_rcItems.left;
}

RECT CWndPicker::CellRect(int i) const
{
    // Cell position in strip coordinates, e.g. horizontal cells 179 wide: item 2 spans 360 to 539.
    const int p = i * Step();
    if (m_bVertical)
        return RECT{0, p, m_nCellWidth, p + m_nCellHeight};
    return RECT{p, 0, p + m_nCellWidth, m_nCellHeight};
}

void CWndPicker::RecalcLayout(const RECT& r)
{
    if (m_bVertical) {
        // Arrows take 20 pixels at each end of the scroll axis and the item area is inset 24,
        // leaving a 4 pixel gap; the item area is inset even when the arrows are hidden.
        m_rcUp = RECT{r.left, r.top, r.right, r.top + kArrowSize};
        m_rcDown = RECT{r.left, r.bottom - kArrowSize, r.right, r.bottom};
        m_rcItems = RECT{r.left, r.top + kArrowMargin, r.right, r.bottom - kArrowMargin};
    } else {
        m_rcUp = RECT{r.left, r.top, r.left + kArrowSize, r.bottom};
        m_rcDown = RECT{r.right - kArrowSize, r.top, r.right, r.bottom};
        m_rcItems = RECT{r.left + kArrowMargin, r.top, r.right - kArrowMargin, r.bottom};
    }
    // Cell sizes must be known before LoadItems computes the strip size and renders it.
    CalcCellGeometry();
    LoadItems();
}

void CWndPicker::CalcCellGeometry()
{
    // With an empty item area the previous cell sizes, initially 80 by 80, are kept.
    if (::IsRectEmpty(&m_rcItems))
        return;
    // The cross-axis extent fixes the cell and kAspect gives the picture's other side:
    // horizontally, an area 116 high leaves 100 above the 16 pixel caption, so the picture is 177
    // wide (truncated) and the cell 179 with a 1 pixel margin each side.
    if (m_bVertical) {
        const int w = m_rcItems.right - m_rcItems.left;
        const int a = static_cast<int>((w - 2) / kAspect);
        m_nCellWidth = w;
        m_nCellHeight = a + kCaptionHeight;
        m_rcImage = RECT{1, 0, w - 1, a};
        m_rcCaption = RECT{1, a, w - 1, a + kCaptionHeight};
    } else {
        const int h = m_rcItems.bottom - m_rcItems.top;
        const int a = static_cast<int>((h - kCaptionHeight) * kAspect);
        m_nCellWidth = a + 2;
        m_nCellHeight = h;
        m_rcImage = RECT{1, 0, a + 1, h - kCaptionHeight};
        m_rcCaption = RECT{1, h - kCaptionHeight, a + 1, h};
    }
}

void CWndPicker::LoadItems()
{
    // A window is needed for a compatible DC; with no items no strip is built and m_bItemsReady
    // keeps its value.
    if (!GetSafeHwnd() || m_items.empty())
        return;
    const int n = GetItemCount();
    // Strip length is n cells plus the gaps between them and none after the last, e.g. 3
    // horizontal cells of 179: 180 * 3 - 1 = 539.
    if (m_bVertical) {
        m_nContentWidth = m_nCellWidth;
        m_nContentHeight = (m_nCellHeight + 2) * n - 2;
    } else {
        m_nContentWidth = (m_nCellWidth + 1) * n - 1;
        m_nContentHeight = m_nCellHeight;
    }
    // The previous strip is released first, so each call rebuilds the whole strip from the items
    // and current cell sizes.
    FreeStrip();
    HDC windowDC = ::GetDC(m_hWnd);
    m_hStripDC = ::CreateCompatibleDC(windowDC);
    // At least 1 by 1, so a zero extent still gives a bitmap to select.
    m_hStripBitmap =
        ::CreateCompatibleBitmap(windowDC, std::max(1, m_nContentWidth), std::max(1, m_nContentHeight));
    m_hStripOld = ::SelectObject(m_hStripDC, m_hStripBitmap);
    const RECT all{0, 0, m_nContentWidth, m_nContentHeight};
    FillSolidRect(m_hStripDC, &all, kBackground);
    HFONT font = CreateUiFont(10, 400);
    HGDIOBJ oldFont = ::SelectObject(m_hStripDC, font);
    ::SetTextColor(m_hStripDC, RGB(40, 40, 40));
    ::SetBkMode(m_hStripDC, TRANSPARENT);
    // Pictures and captions shift 1 pixel right in a vertical strip and 2 down in a horizontal
    // one.
    const int dx = m_bVertical ? 1 : 0;
    const int dy = m_bVertical ? 0 : 2;
    std::unique_ptr<CImgBase> picture(CImgBase::Create());
    for (int i = 0; i < n; ++i) {
        const RECT cell = CellRect(i);
        const PICKER_ITEM& item = m_items[static_cast<size_t>(i)];
        // A file that does not load leaves the picture of the item before it behind:
        // a fresh holder per item keeps a missing file an empty cell.
        picture.reset(CImgBase::Create());
        // An empty path, failed load or invalid image leaves the picture area in the background
        // colour; the caption is still drawn.
        if (!item.image.empty() && picture->Load(item.image.c_str()) && picture->IsValid()) {
            const RECT image = Moved(m_rcImage, cell.left + dx, cell.top + dy);
            picture->DrawToRect(m_hStripDC, &image);
        }
        RECT caption = Moved(m_rcCaption, cell.left + dx, cell.top + dy);
        ::DrawText(m_hStripDC, item.caption.c_str(), -1, &caption, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        // The outline goes on after the content so a picture reaching the cell edge does not cover
        // it.
        DrawRectFrame(m_hStripDC, cell.left, cell.top, cell.right, cell.bottom, kCellOutline);
    }
    ::SelectObject(m_hStripDC, oldFont);
    ::DeleteObject(font);
    ::ReleaseDC(m_hWnd, windowDC);
    // DrawItems paints cells only once this is set and a strip exists.
    m_bItemsReady = 1;
    Invalidate(TRUE);
    DebugTrace(L"CWndPicker::LoadItems()");
}

// Index along the scroll axis, counting the offset and not clamped, so a point past the last cell
// gives an index at or beyond the count. Example: step 180, area left 24, offset 100, x 300 gives
// (300 + 100 - 24) / 180 = 2.
int CWndPicker::HitTest(CPoint point) const
{
    if (m_bVertical)
        return (point.y + m_nOffset - m_rcItems.top) / (m_nCellHeight + 2);
    return (point.x + m_nOffset - m_rcItems.left) / (m_nCellWidth + 1);
}

void CWndPicker::InvalidateItems()
{
    // Repaints only the item area; the arrows are left alone.
    if (GetSafeHwnd())
        ::InvalidateRect(m_hWnd, &m_rcItems, TRUE);
}

void CWndPicker::SetOffset(int p)
{
    const int content = ContentExtent();
    const int area = AreaExtent();
    // When every cell fits, the offset is left as it is.
    if (content <= area)
        return;
    // Keeps the view inside the strip, e.g. content 539 and area 500 allow offsets 0 to 39.
    p = std::clamp(p, 0, content - area);
    if (p == m_nOffset)
        return;
    m_nOffset = p;
    InvalidateItems();
}

void CWndPicker::ScrollToItem(int i)
{
    if (m_items.empty())
        return;
    i = std::clamp(i, 0, GetItemCount() - 1);
    const int start = i * Step();
    const int end = start + CellExtent();
    int offset = m_nOffset;
    // Scrolls just enough to show the whole cell: cell 2 spans 360 to 539, so with offset 0 and
    // area 500 the new offset is 539 - 500 = 39; a cell already fully in view leaves it alone.
    if (start < m_nOffset)
        offset = start;
    else if (end > m_nOffset + AreaExtent())
        offset = end - AreaExtent();
    SetOffset(offset);
}

void CWndPicker::Select(int i)
{
    // Reselecting the current item or an out-of-range index posts nothing.
    if (i == m_nSelected || i < 0 || i >= GetItemCount())
        return;
    m_nSelected = i;
    InvalidateItems();
    if (m_hWndNotify && m_nMsgSelect)
        ::PostMessage(m_hWndNotify, m_nMsgSelect, static_cast<WPARAM>(i), 0);
}

double CWndPicker::GetVisibleFraction() const
{
    // 1.0 with no items, no cell width, or a strip that fits the area.
    if (m_items.empty() || m_nCellWidth < 1 || ContentExtent() <= AreaExtent())
        return 1.0;
    // Cells in view over item count, by cell size without gaps: area 500, cells 179, 5 items gives
    // 500 / 179 / 5, about 0.56.
    return (static_cast<double>(AreaExtent()) / CellExtent()) / GetItemCount();
}

void CWndPicker::PostScroll() const
{
    const int c = CellExtent();
    if (!m_hWndNotify || !m_nMsgScroll || c < 1)
        return;
    // One-based index of the first cell starting in view and the last one ending in view: cells
    // 179, offset 200, area 500 give first 1 + 1 + 1 = 3 and last 700 / 179 = 3.
    const int first = m_nOffset / c + 1 + (m_nOffset % c != 0 ? 1 : 0);
    const int last = (AreaExtent() + m_nOffset) / c;
    ::PostMessage(m_hWndNotify, m_nMsgScroll, static_cast<WPARAM>(first), last);
}

BOOL CWndPicker::OnEraseBkgnd(CDC*)
{
    // The paint covers every pixel.
    return TRUE;
}

void CWndPicker::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // Every resize re-lays out and re-renders the strip for the new cell size.
    RecalcLayout(client);
}

void CWndPicker::DrawArrow(HDC dc, const RECT& rc, BOOL hot, const std::wstring& normal,
                           const std::wstring& active) const
{
    // Both images must be named; otherwise a flat box is drawn, lighter while hot.
    if (!normal.empty() && !active.empty()) {
        // HALFTONE smooths the image stretched to the arrow rectangle; the previous mode is
        // restored for later drawing in the same DC.
        const int oldMode = ::SetStretchBltMode(dc, HALFTONE);
        DrawImageFile(dc, (hot ? active : normal).c_str(), &rc);
        ::SetStretchBltMode(dc, oldMode);
        return;
    }
    FillSolidRect(dc, &rc, hot ? RGB(124, 124, 124) : RGB(73, 73, 73));
    DrawRoundRectFrame(dc, rc.left, rc.top, rc.right, rc.bottom, 2, 2,
                       hot ? RGB(166, 166, 166) : RGB(99, 99, 99));
}

void CWndPicker::DrawItems(HDC dc)
{
    // Before a strip is built only the background and arrows appear.
    if (!m_bItemsReady || !m_hStripDC)
        return;
    // The frames go on a copy so the rendered strip stays clean for the next paint.
    HDC copyDC = ::CreateCompatibleDC(dc);
    HBITMAP copy = ::CreateCompatibleBitmap(dc, std::max(1, m_nContentWidth), std::max(1, m_nContentHeight));
    HGDIOBJ old = ::SelectObject(copyDC, copy);
    ::BitBlt(copyDC, 0, 0, m_nContentWidth, m_nContentHeight, m_hStripDC, 0, 0, SRCCOPY);
    const RECT window = m_bVertical ? RECT{0, m_nOffset, m_nContentWidth, m_nOffset + AreaExtent()}
                                    : RECT{m_nOffset, 0, m_nOffset + AreaExtent(), m_nContentHeight};
    // Hover is framed first and selection second, so on the same cell the selection colour shows;
    // an index off the list, such as a hover past the last cell, draws nothing.
    for (auto [index, colour] : {std::pair{m_nHover, kHoverFrame}, std::pair{m_nSelected, kSelectFrame}}) {
        if (index < 0 || index >= GetItemCount())
            continue;
        const RECT cell = CellRect(index);
        if (Overlaps(cell, window))
            DrawRectFrame(copyDC, cell.left, cell.top, cell.right, cell.bottom, colour);
    }
    // Capped by what remains of the strip past the offset, so a short strip leaves the rest of the
    // item area in the background colour.
    const int w =
        std::min<int>(m_rcItems.right - m_rcItems.left, m_nContentWidth - (m_bVertical ? 0 : m_nOffset));
    const int h =
        std::min<int>(m_rcItems.bottom - m_rcItems.top, m_nContentHeight - (m_bVertical ? m_nOffset : 0));
    ::BitBlt(dc, m_rcItems.left, m_rcItems.top, w, h, copyDC, m_bVertical ? 0 : m_nOffset,
             m_bVertical ? m_nOffset : 0, SRCCOPY);
    ::SelectObject(copyDC, old);
    ::DeleteObject(copy);
    ::DeleteDC(copyDC);
}

void CWndPicker::OnPaint()
{
    // Background first, then arrows and items on top, all in the buffer PaintBuffered supplies.
    PaintBuffered(this, [this](HDC mem, const RECT& client) {
        FillSolidRect(mem, &client, kBackground);
        if (m_bShowArrows) {
            DrawArrow(mem, m_rcUp, m_bUpHot, m_strUpNormal, m_strUpActive);
            DrawArrow(mem, m_rcDown, m_bDownHot, m_strDownNormal, m_strDownActive);
        }
        DrawItems(mem);
    });
}

void CWndPicker::PickAt(CPoint point)
{
    // Scrolls first so the cell is fully visible, then selects, which posts the select message
    // when the index changes.
    const int index = HitTest(point);
    ScrollToItem(index);
    Select(index);
}

void CWndPicker::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    // Capture makes the button-up arrive even outside the window, so auto-scroll stops.
    SetCapture();
    // While arrows are shown a press only starts arrow scrolling and a press in the item area
    // selects nothing; items are picked by mouse only with arrows hidden.
    if (m_bShowArrows) {
        const BOOL up = ::PtInRect(&m_rcUp, point);
        const BOOL down = !up && ::PtInRect(&m_rcDown, point);
        if (up || down) {
            m_bUpHot = up;
            m_bDownHot = down;
            // 1 means toward the start: OnTimer then subtracts kScrollStep.
            m_nAutoDirection = up ? 1 : 0;
            m_bAutoScroll = 1;
            // Every 15 ms the offset moves 20 pixels until the button is released or an end is
            // reached.
            SetTimer(kAutoScrollTimer, 15);
            ::InvalidateRect(m_hWnd, up ? &m_rcUp : &m_rcDown, TRUE);
        }
    } else if (::PtInRect(&m_rcItems, point)) {
        PickAt(point);
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CWndPicker::StopAutoScroll()
{
    // The visible range is posted once scrolling ends, not on each timer step.
    if (!m_bAutoScroll)
        return;
    m_bAutoScroll = 0;
    KillTimer(kAutoScrollTimer);
    PostScroll();
}

void CWndPicker::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (GetCapture() == this)
        ::ReleaseCapture();
    if (m_bUpHot || m_bDownHot) {
        m_bUpHot = 0;
        m_bDownHot = 0;
        ::InvalidateRect(m_hWnd, &m_rcUp, TRUE);
        ::InvalidateRect(m_hWnd, &m_rcDown, TRUE);
    }
    StopAutoScroll();
    CWnd::OnLButtonUp(nFlags, point);
}

void CWndPicker::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // Posts the selected index, not a hit test; the button-down of the same click has already
    // picked the cell when arrows are hidden.
    if (::PtInRect(&m_rcItems, point) && m_hWndNotify && m_nMsgDblClk)
        ::PostMessage(m_hWndNotify, m_nMsgDblClk, static_cast<WPARAM>(m_nSelected), 0);
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CWndPicker::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (::PtInRect(&m_rcItems, point)) {
        // Taken before PickAt; the record menu is posted only when this index is the selection
        // afterwards, so a click past the last cell posts none.
        const int index = HitTest(point);
        PickAt(point);
        CMainServices* main = GetMainServices();
        if (index == m_nSelected && main && main->GetMainHwnd())
            ::PostMessage(main->GetMainHwnd(), WM_RECORD_MENU, static_cast<WPARAM>(m_nSelected), 0);
    }
    CWnd::OnRButtonDown(nFlags, point);
}

void CWndPicker::OnMouseMove(UINT nFlags, CPoint point)
{
    // Leaving an arrow only clears its hot look; the timer keeps scrolling until button-up.
    if (m_bUpHot && !::PtInRect(&m_rcUp, point)) {
        m_bUpHot = 0;
        ::InvalidateRect(m_hWnd, &m_rcUp, TRUE);
    }
    if (m_bDownHot && !::PtInRect(&m_rcDown, point)) {
        m_bDownHot = 0;
        ::InvalidateRect(m_hWnd, &m_rcDown, TRUE);
    }
    // Hover changes only inside the item area; leaving it keeps the last hover.
    if (::PtInRect(&m_rcItems, point)) {
        const int hover = HitTest(point);
        if (hover != m_nHover) {
            m_nHover = hover;
            InvalidateItems();
        }
    }
    CWnd::OnMouseMove(nFlags, point);
}

BOOL CWndPicker::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (zDelta == 0)
        return TRUE;
    // Each wheel event moves 40 pixels whatever its size; a negative delta scrolls toward the end.
    SetOffset(m_nOffset + (zDelta < 0 ? 2 : -2) * kScrollStep);
    PostScroll();
    return TRUE;
}

void CWndPicker::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kAutoScrollTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    const int before = m_nOffset;
    SetOffset(m_nOffset + (m_nAutoDirection ? -kScrollStep : kScrollStep));
    // An unchanged offset means an end was reached or all cells fit, so the timer stops itself.
    if (m_nOffset == before)
        StopAutoScroll();
}

void CWndPicker::OnDestroy()
{
    // Timer and strip are released while the window handle is still valid.
    KillTimer(kAutoScrollTimer);
    FreeStrip();
    CWnd::OnDestroy();
}

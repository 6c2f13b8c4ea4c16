/*
 * Implements a slider that maps a client-area point to an integer position in [m_nMin, m_nMax] and
 * paints a track with a thumb placed by that position's fraction of the range. A press captures
 * the mouse, moves the position to the point and posts the click message; later moves while the
 * button is held post the drag message; wheel steps move by one and post the click message. Each
 * setter repaints only when a window exists. Painting stores the fraction in m_dFraction before
 * the thumb rectangle is computed, because both thumb-placement helpers read that field. DrawTrack
 * and DrawThumb are virtual so a skinned subclass can replace the look.
 */
#include "uikit/WndPickerSlider.h"

#include <algorithm>

#include "platform/afx/Dc.h"
#include "platform/afx/WinApp.h"
#include "uikit/MemDCEx.h"

IMPLEMENT_DYNAMIC(CWndPickerSlider, CWnd)

BEGIN_MESSAGE_MAP(CWndPickerSlider, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_CAPTURECHANGED()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

CWndPickerSlider::CWndPickerSlider() = default;
CWndPickerSlider::~CWndPickerSlider() = default;

void CWndPickerSlider::SetVertical(BOOL bVertical)
{
    // Truth values are compared, so changing one nonzero BOOL to another counts as no change and
    // does not repaint.
    const BOOL changed = (bVertical != FALSE) != (m_bVertical != FALSE);
    m_bVertical = bVertical;
    if (changed && GetSafeHwnd())
        Invalidate(TRUE);
}

void CWndPickerSlider::SetRange(int nMin, int nMax)
{
    // An empty or reversed range is ignored; the current position is not re-clamped, so GetPos may
    // lie outside the new range until the next SetPos.
    if (nMin >= nMax)
        return;
    m_nMin = nMin;
    m_nMax = nMax;
}

void CWndPickerSlider::SetPos(int nPos)
{
    // The equality test runs before clamping, so a repeated out-of-range value returns without
    // re-clamping.
    if (nPos == m_nPos)
        return;
    m_nPos = std::clamp(nPos, m_nMin, m_nMax);
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CWndPickerSlider::SetThumbRatio(double ratio)
{
    // Ratios are kept below one so a thumb never fills the whole track; a ratio of zero or less
    // becomes 0.01.
    if (ratio > 0.99)
        ratio = 0.99;
    else if (ratio <= 0.00001)
        ratio = 0.01;
    if (ratio == m_dThumbRatio)
        return;
    m_dThumbRatio = ratio;
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CWndPickerSlider::SetNotify(HWND hWnd, UINT nClickMsg, UINT nDragMsg)
{
    m_hWndNotify = hWnd;
    m_nMsgClick = nClickMsg;
    m_nMsgDrag = nDragMsg;
}

SIZE CWndPickerSlider::GetThumbSize() const
{
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    // The thumb spans the cross axis and a share of the long axis, less 2 pixels, with a floor of
    // 50 pixels vertically and 20 horizontally; for example, width 300 with ratio 0.25 gives 73.
    if (m_bVertical)
        return SIZE{width, std::max(50, static_cast<int>(height * m_dThumbRatio - 2.0))};
    return SIZE{std::max(20, static_cast<int>(width * m_dThumbRatio - 2.0)), height};
}

int CWndPickerSlider::PosFromPoint(CPoint point) const
{
    return m_bVertical ? PosFromY(point.y) : PosFromX(point.x);
}

int CWndPickerSlider::PosFromX(int x) const
{
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    const int width = rc.right - rc.left;
    // A zero-width client area maps every point to 0.
    if (width < 1)
        return 0;
    // Once the point plus half a thumb reaches the right edge, the maximum is returned, so the far
    // end is reachable without dragging to the last pixel.
    if (x > rc.right || x + GetThumbSize().cx / 2 >= rc.right)
        return m_nMax;
    // Linear map of the offset; for example, range 0..100, width 200 and x 50 give 25.
    const double pos = (static_cast<double>(m_nMax) - m_nMin) * (x - rc.left) / width + m_nMin;
    return static_cast<int>(std::clamp(pos, static_cast<double>(m_nMin), static_cast<double>(m_nMax)));
}

int CWndPickerSlider::PosFromY(int y) const
{
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    const int height = rc.bottom - rc.top;
    if (height < 1)
        return 0;
    if (y > rc.bottom || y + GetThumbSize().cy / 2 >= rc.bottom)
        return m_nMax;
    const double pos = (static_cast<double>(m_nMax) - m_nMin) * (y - rc.top) / height + m_nMin;
    return static_cast<int>(std::clamp(pos, static_cast<double>(m_nMin), static_cast<double>(m_nMax)));
}

double CWndPickerSlider::Fraction() const
{
    // A position stored before a narrower range was set still paints inside the track.
    const double f = (static_cast<double>(m_nPos) - m_nMin) / (static_cast<double>(m_nMax) - m_nMin);
    return std::clamp(f, 0.0, 1.0);
}

RECT CWndPickerSlider::DrawThumbHorz(const RECT& client) const
{
    const int width = GetThumbSize().cx;
    // The centre is scaled over the whole width and the rectangle is shifted back inside at either
    // end; for example, width 200, thumb 40 and fraction 0 give 0..40, and fraction 1 gives
    // 160..200.
    const int centre = static_cast<int>(client.left + (client.right - client.left) * m_dFraction);
    RECT thumb{centre - width / 2, 0, centre + width / 2, client.bottom - client.top};
    if (thumb.left < 0) {
        thumb.left = 0;
        thumb.right = width;
    }
    if (thumb.right > client.right) {
        thumb.right = client.right;
        thumb.left = client.right - width;
    }
    return thumb;
}

RECT CWndPickerSlider::DrawThumbVert(const RECT& client) const
{
    const int height = GetThumbSize().cy;
    // Only the track length minus the thumb length is scaled, so fraction 1 puts the thumb's
    // bottom on the client bottom.
    int top = static_cast<int>(client.top + (client.bottom - client.top - height) * m_dFraction);
    if (top + height > client.bottom)
        top = client.bottom - height;
    return RECT{client.left, top, client.right, top + height};
}

RECT CWndPickerSlider::GetThumbRect(const RECT& client) const
{
    return m_bVertical ? DrawThumbVert(client) : DrawThumbHorz(client);
}

BOOL CWndPickerSlider::OnEraseBkgnd(CDC*)
{
    // The paint covers every pixel.
    return TRUE;
}

void CWndPickerSlider::OnPaint()
{
    PaintBuffered(this, [this](HDC mem, const RECT& client) {
        // Must run before GetThumbRect, which reads m_dFraction through the thumb-placement
        // helpers.
        m_dFraction = Fraction();
        DrawTrack(mem, client, m_bVertical);
        const RECT thumb = GetThumbRect(client);
        DrawThumb(mem, &thumb, m_bVertical);
    });
}

void CWndPickerSlider::DrawTrack(HDC hdc, RECT rcTrack, BOOL)
{
    CDC* dc = CDC::FromHandle(hdc);
    dc->FillSolidRect(&rcTrack, kTrackColor);
}

void CWndPickerSlider::DrawThumb(HDC hdc, const RECT* pThumb, BOOL bVertical)
{
    const int corner = bVertical ? 6 : 8;
    // The first RoundRect fills with the brush; the second swaps in the outline pen and a null
    // brush so only the border is drawn over the fill.
    HBRUSH fill = ::CreateSolidBrush(kThumbFill);
    HGDIOBJ oldBrush = ::SelectObject(hdc, fill);
    ::RoundRect(hdc, pThumb->left, pThumb->top, pThumb->right, pThumb->bottom, corner, corner);
    HPEN line = ::CreatePen(PS_SOLID, 1, kThumbLine);
    HGDIOBJ oldPen = ::SelectObject(hdc, line);
    ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
    ::RoundRect(hdc, pThumb->left, pThumb->top, pThumb->right, pThumb->bottom, corner, corner);
    ::SelectObject(hdc, oldPen);
    ::SelectObject(hdc, oldBrush);
    ::DeleteObject(line);
    ::DeleteObject(fill);
}

void CWndPickerSlider::Post(UINT nMsg) const
{
    if (m_hWndNotify && nMsg)
        ::PostMessage(m_hWndNotify, nMsg, static_cast<WPARAM>(GetDlgCtrlID()), m_nPos);
}

void CWndPickerSlider::ShowCursor() const
{
    if (!m_nCursorId)
        return;
    HCURSOR cursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(m_nCursorId));
    ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, IDC_HAND));
}

void CWndPickerSlider::SetPosFromPoint(CPoint point)
{
    SetPos(PosFromPoint(point));
}

void CWndPickerSlider::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    // Capture is taken from any other holder so moves and the release outside the window still
    // reach this slider.
    CWnd* holder = GetCapture();
    if (holder != this) {
        if (holder)
            ::ReleaseCapture();
        SetCapture();
    }
    ShowCursor();
    m_bPressed = TRUE;
    SetPosFromPoint(point);
    Post(m_nMsgClick);
    CWnd::OnLButtonDown(nFlags, point);
}

void CWndPickerSlider::OnMouseMove(UINT nFlags, CPoint point)
{
    ShowCursor();
    // A button released where the slider could not see it ends the press.
    if (m_bPressed && !(nFlags & MK_LBUTTON))
        m_bPressed = FALSE;
    if (m_bPressed) {
        SetPosFromPoint(point);
        Post(m_nMsgDrag);
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CWndPickerSlider::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_bPressed = FALSE;
    if (GetCapture() == this)
        ::ReleaseCapture();
    // The arrow is restored only when a custom cursor was in use.
    if (m_nCursorId)
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    CWnd::OnLButtonUp(nFlags, point);
}

BOOL CWndPickerSlider::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // The sum is computed in long long so a step at INT_MAX or INT_MIN cannot overflow; a positive
    // delta (wheel up) lowers the position.
    const long long candidate = static_cast<long long>(m_nPos) + (zDelta > 0 ? -1 : 1);
    if (zDelta != 0 && candidate >= m_nMin && candidate <= m_nMax) {
        SetPos(static_cast<int>(candidate));
        Post(m_nMsgClick);
        // The step was used here; the parent must not scroll as well.
        return TRUE;
    }
    // At either end of the range the step is passed on to the base handler.
    return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}

void CWndPickerSlider::OnCaptureChanged(CWnd* pWnd)
{
    // Losing capture to any other window ends the press, so later moves no longer drag.
    if (pWnd != this)
        m_bPressed = FALSE;
    CWnd::OnCaptureChanged(pWnd);
}

void CWndPickerSlider::OnCancelMode()
{
    m_bPressed = FALSE;
    CWnd::OnCancelMode();
}

/*
 * Paints the export's progress as a grey frame, a light track and a blue part filled in proportion
 * to the position. SetRange and SetPos keep the position inside the range and ask for a repaint,
 * and OnPaint draws from those three values.
 */
#include "export/GpsProgressBar.h"

#include <algorithm>

#include "platform/win/Win32.h"

namespace
{
constexpr COLORREF kFrame = RGB(160, 160, 160);
constexpr COLORREF kTrack = RGB(240, 240, 240);
constexpr COLORREF kDone = RGB(64, 152, 224);
} // namespace

BEGIN_MESSAGE_MAP(CGpsProgressBar, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CGpsProgressBar::SetRange(int nLower, int nUpper)
{
    m_nLower = nLower;
    // An upper bound below the lower one collapses the range to a single value, and the current
    // position is clamped again into the new range.
    m_nUpper = std::max(nLower, nUpper);
    SetPos(m_nPos);
}

void CGpsProgressBar::SetPos(int nPos)
{
    m_nPos = std::clamp(nPos, m_nLower, m_nUpper);
    // Invalidate(FALSE) repaints without erasing, since OnPaint fills every pixel itself.
    if (m_hWnd)
        Invalidate(FALSE);
}

void CGpsProgressBar::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    HBRUSH frame = ::CreateSolidBrush(kFrame);
    HBRUSH track = ::CreateSolidBrush(kTrack);
    HBRUSH done = ::CreateSolidBrush(kDone);
    ::FillRect(hdc, &rc, frame);
    RECT inner{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    ::FillRect(hdc, &inner, track);
    const int span = m_nUpper - m_nLower;
    if (span > 0 && inner.right > inner.left) {
        RECT bar = inner;
        // For example, range 0 to 100, position 25 and an inner width of 200 give a bar 50 pixels
        // wide. A zero span leaves only the empty track and divides by nothing.
        bar.right = inner.left + (inner.right - inner.left) * (m_nPos - m_nLower) / span;
        if (bar.right > bar.left)
            ::FillRect(hdc, &bar, done);
    }
    ::DeleteObject(frame);
    ::DeleteObject(track);
    ::DeleteObject(done);
    ::EndPaint(m_hWnd, &ps);
}

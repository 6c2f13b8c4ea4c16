/*
 * Keeps one row of coloured time spans under a mutex and paints them as filled columns across a
 * rectangle, mapping seconds in the range given to SetRange onto pixels. Writers either insert in
 * start order or append. Draw relies on start order when it stops at the first span past the
 * window. The label is painted left of the row before the lock is taken.
 */
#include "telemetry/DrawColorCell.h"

#include <algorithm>

#include "common/AutoLock.h"
#include "shell/DrawUtil.h"

CDrawColorCell::CDrawColorCell() = default;
CDrawColorCell::~CDrawColorCell() = default;

// An empty or reversed range is ignored and the previous one is kept, so the per-pixel divisor in
// Draw stays positive.
void CDrawColorCell::SetRange(double start, double end)
{
    if (start < end) {
        m_dRangeStart = start;
        m_dRangeEnd = end;
    }
}

// The segment is copied into the row; the pointer is not kept.
void CDrawColorCell::InsertSegment(const COLOR_SEGMENT* segment)
{
    if (!segment)
        return;
    CAutoLock lock(&m_lock);
    // Before the first later start, so equal starts keep their arrival order.
    auto at = std::upper_bound(m_segments.begin(), m_segments.end(), segment->nStart,
                               [](int start, const COLOR_SEGMENT& s) { return start < s.nStart; });
    m_segments.insert(at, *segment);
}

// Appends without sorting, so the caller must add spans in start order for the early stop in Draw
// to hold.
void CDrawColorCell::AddSegment(const COLOR_SEGMENT* segment)
{
    if (!segment)
        return;
    CAutoLock lock(&m_lock);
    m_segments.push_back(*segment);
}

void CDrawColorCell::Clear()
{
    CAutoLock lock(&m_lock);
    m_segments.clear();
}

// Drops every span that ends after the given second, including one that starts before it.
// RemoveBefore drops spans by their start instead.
void CDrawColorCell::RemoveAfter(int second)
{
    CAutoLock lock(&m_lock);
    std::erase_if(m_segments, [second](const COLOR_SEGMENT& s) { return s.nEnd > second; });
}

void CDrawColorCell::RemoveBefore(int second)
{
    CAutoLock lock(&m_lock);
    std::erase_if(m_segments, [second](const COLOR_SEGMENT& s) { return s.nStart < second; });
}

void CDrawColorCell::SetLabel(const wchar_t* text)
{
    if (text)
        m_strLabel = text;
}

// Returns a copy taken under the lock, so the caller can read it while the worker goes on changing
// the row.
std::vector<COLOR_SEGMENT> CDrawColorCell::GetSegments()
{
    CAutoLock lock(&m_lock);
    return m_segments;
}

void CDrawColorCell::Draw(HDC hdc, int left, int top, int right, int bottom, int from, int to)
{
    if (!hdc)
        return;
    if (!m_strLabel.IsEmpty()) {
        HFONT font = CreateUiFont(14, 700);
        HGDIOBJ oldFont = ::SelectObject(hdc, font);
        const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
        // The label is right-aligned in a 100-pixel box that ends two pixels left of the row and
        // is slightly taller than the row.
        RECT box{left - 102, top - 3, left - 2, bottom + 3};
        ::DrawText(hdc, m_strLabel, -1, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        ::SetBkMode(hdc, oldMode);
        ::SelectObject(hdc, oldFont);
        ::DeleteObject(font);
    }
    CAutoLock lock(&m_lock);
    const int width = right - left;
    if (m_segments.empty() || m_dRangeStart >= m_dRangeEnd || width <= 0 || bottom <= top)
        return;
    // For example, a range of 0 to 3600 over 360 pixels gives 10 seconds per pixel. A span from
    // 1800 to 1805 then maps to x1 = left + 180, and because it is narrower than a pixel, x2 = x1
    // + 1.
    const double perPixel = (m_dRangeEnd - m_dRangeStart) / width;
    // A value of -1 for from or to stands for that end of the whole range.
    if (from == -1)
        from = static_cast<int>(m_dRangeStart);
    if (to == -1)
        to = static_cast<int>(m_dRangeEnd);
    for (const COLOR_SEGMENT& s : m_segments) {
        if (s.nEnd < from)
            continue;
        if (s.nStart > to)
            break;
        const int start = std::max(s.nStart, from);
        const int end = std::min(s.nEnd, to);
        const int x1 = std::max(left, static_cast<int>(left + (start - m_dRangeStart) / perPixel));
        // A span shorter than a pixel at this zoom still shows as one pixel column.
        const int x2 =
            std::min(right, std::max(x1 + 1, static_cast<int>(left + (end - m_dRangeStart) / perPixel)));
        // A span that starts at or beyond the right edge paints nothing.
        if (x1 >= right)
            continue;
        const RECT box{x1, top, x2, bottom};
        FillSolidRect(hdc, &box, s.crColor);
    }
}

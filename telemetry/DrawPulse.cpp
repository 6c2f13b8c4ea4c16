/*
 * Keeps the sampled on/off states of one input and draws them as a square wave about a dotted mid
 * line, with the input's name right-aligned in a box left of the row. Points are drawn in stored
 * order. On a state change, the old level is drawn up to the last sample that held it, followed by
 * a vertical step. No lock guards the points.
 */
#include "telemetry/DrawPulse.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/CharsetConv.h"
#include "shell/DrawUtil.h"

CDrawPulse::CDrawPulse() = default;
CDrawPulse::~CDrawPulse() = default;

// An empty or reversed range is ignored and the previous one is kept.
void CDrawPulse::SetRange(unsigned start, unsigned end)
{
    if (start < end) {
        m_nRangeStart = start;
        m_nRangeEnd = end;
    }
}

void CDrawPulse::AddPoint(const PULSE_POINT* point)
{
    if (point)
        m_points.push_back(*point);
}

void CDrawPulse::RemoveAfter(unsigned second)
{
    std::erase_if(m_points, [second](const PULSE_POINT& p) { return p.nSecond > second; });
}

void CDrawPulse::SetName(const wchar_t* text)
{
    if (text)
        m_strName = text;
}

// For example, a 20-byte name field filled with letters has no terminating zero. maxBytes 20
// limits the copy to those 20 bytes before conversion into the 260-character buffer.
void CDrawPulse::SetNameA(const char* text, int maxBytes)
{
    if (!text)
        return;
    // A full name field has no terminating zero: read no further than the field.
    const size_t length = maxBytes < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(maxBytes));
    const std::string bounded(text, length);
    wchar_t name[260] = {};
    Acsii2Unicode(bounded.c_str(), name, 260);
    m_strName = name;
}

void CDrawPulse::Draw(HDC hdc, RECT rc, int from, int to)
{
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    // When the range is empty or the row has no area, nothing is drawn, not even the mid line or
    // the name.
    if (!hdc || m_nRangeStart >= m_nRangeEnd || w <= 0 || h <= 0)
        return;
    HPEN solid = ::CreatePen(PS_SOLID, 1, kLineColor);
    HPEN dotted = ::CreatePen(PS_DOT, 1, kLineColor);
    HPEN track = ::CreatePen(PS_SOLID, 1, kTrackColor);
    HFONT font = CreateUiFont(14, 700);
    HGDIOBJ oldPen = ::SelectObject(hdc, dotted);
    HGDIOBJ oldFont = ::SelectObject(hdc, font);

    const int mid = (rc.top + rc.bottom) / 2;
    ::MoveToEx(hdc, rc.left, mid, nullptr);
    ::LineTo(hdc, rc.right, mid);
    ::SelectObject(hdc, solid);
    if (!m_strName.IsEmpty()) {
        const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
        RECT box{rc.left - 2 - m_nNameWidth, rc.top, rc.left - 2, rc.bottom};
        ::DrawText(hdc, m_strName, -1, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        ::SetBkMode(hdc, oldMode);
    }

    // A value of -1 stands for that end of the range set by SetRange.
    const unsigned first = from == -1 ? m_nRangeStart : static_cast<unsigned>(from);
    const unsigned last = to == -1 ? m_nRangeEnd : static_cast<unsigned>(to);
    if (!m_points.empty() && last > first) {
        // The two levels sit a third of the row height from the mid line, state 1 above and state
        // 0 below. For example, a 30-pixel row gives 30 × 0.33 = 9.9, truncated to 9 pixels.
        const int a = static_cast<int>(h * 0.33);
        // For example, seconds 0 to 600 over 300 pixels give 2 seconds per pixel, so second 100
        // lands at rc.left + 50.
        const double perPixel = static_cast<double>(last - first) / w;
        ::SelectObject(hdc, track);
        const int saved = ::SaveDC(hdc);
        ::IntersectClipRect(hdc, rc.left, rc.top, rc.right + 5, rc.bottom);
        bool started = false;
        int prevX = 0, prevY = 0;
        BYTE prevState = 0;
        for (const PULSE_POINT& p : m_points) {
            if (p.nSecond < first)
                continue;
            if (p.nSecond > last)
                break;
            const int x = rc.left + static_cast<int>((p.nSecond - first) / perPixel);
            const int y = p.byState ? mid - a : mid + a;
            if (!started) {
                ::MoveToEx(hdc, x, y, nullptr);
                started = true;
            } else if (p.byState != prevState) {
                // The level held up to the last sample of the old state, then the step.
                ::LineTo(hdc, prevX, prevY);
                ::LineTo(hdc, prevX, y);
            }
            prevX = x;
            prevY = y;
            prevState = p.byState;
        }
        // The track is carried to the last sample's x and marked there. A window with no samples
        // in it draws no track.
        if (started) {
            ::LineTo(hdc, prevX, prevY);
            FillRoundRect(hdc, prevX - 4, prevY - 4, prevX + 4, prevY + 4, 6, 6, kMarkerColor);
        }
        ::RestoreDC(hdc, saved);
    }

    ::SelectObject(hdc, oldPen);
    ::SelectObject(hdc, oldFont);
    ::DeleteObject(solid);
    ::DeleteObject(dotted);
    ::DeleteObject(track);
    ::DeleteObject(font);
}

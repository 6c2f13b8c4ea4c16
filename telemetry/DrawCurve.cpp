/*
 * Holds value points over seconds and draws them as a clipped polyline over a Y grid with tick
 * labels and a unit. AddPoint tracks whether points still arrive in second order. While they do,
 * DrawPoints finds the visible window by bisection and reduces each pixel column to its entry,
 * lowest, highest and exit values, so a full day of samples becomes a few points per column.
 * Out-of-order data falls back to a linear scan that adds every visible point. Draw selects the
 * pen and font, draws the grid and unit, then the points, and restores the DC objects.
 */
#include "telemetry/DrawCurve.h"

#include <algorithm>

#include "common/AutoLock.h"
#include "shell/DrawUtil.h"
#include "shell/ShellText.h"
#include "telemetry/PolylineColumns.h"

namespace
{
// Values far outside the plot are held here before the cast, so a wild value cannot
// overflow the pixel arithmetic; the clip keeps them off the labels.
constexpr double kFarOutside = 100000.0;

// For example, a value that maps to y = 3e9 becomes 100000, which fits an int and lies outside any
// clip rectangle.
int ClampPixel(double v)
{
    return static_cast<int>(std::clamp(v, -kFarOutside, kFarOutside));
}
} // namespace

CDrawCurve::CDrawCurve() = default;
CDrawCurve::~CDrawCurve() = default;

// A range whose max is not above its min is ignored, so the pixel divisors in DrawPoints and
// PointToValue stay positive.
void CDrawCurve::SetXRange(double min, double max)
{
    if (max > min) {
        m_dXMin = min;
        m_dXMax = max;
    }
}

void CDrawCurve::SetYRange(double min, double max)
{
    if (max > min) {
        m_dYMin = min;
        m_dYMax = max;
    }
}

void CDrawCurve::SetXLabel(int key, const wchar_t* text)
{
    if (text)
        m_mapXLabels[key] = text;
}

void CDrawCurve::SetYLabel(int key, const wchar_t* text)
{
    if (text)
        m_mapYLabels[key] = text;
}

CString CDrawCurve::FindXLabel(int key) const
{
    auto it = m_mapXLabels.find(key);
    return it == m_mapXLabels.end() ? CString() : CString(it->second.c_str());
}

CString CDrawCurve::FindYLabel(int key) const
{
    auto it = m_mapYLabels.find(key);
    return it == m_mapYLabels.end() ? CString() : CString(it->second.c_str());
}

void CDrawCurve::SetTitle(const wchar_t* text)
{
    if (text)
        m_strTitle = text;
}

void CDrawCurve::SetUnit(const wchar_t* text)
{
    if (text)
        m_strUnit = text;
}

void CDrawCurve::AddPoint(const CURVE_POINT* point)
{
    if (!point)
        return;
    CAutoLock lock(&m_lock);
    // A single point earlier than the last one switches the curve to the linear draw until Clear.
    // Later points in order do not switch it back.
    if (!m_points.empty() && point->nSecond < m_points.back().nSecond)
        m_bSorted = false;
    m_points.push_back(*point);
}

// Inserts before the first point with a later second, so equal seconds keep their order and a
// sorted list stays sorted. m_bSorted is left unchanged.
void CDrawCurve::InsertPoint(int second, unsigned value)
{
    auto at = std::find_if(m_points.begin(), m_points.end(),
                           [second](const CURVE_POINT& p) { return p.nSecond > second; });
    m_points.insert(at, CURVE_POINT{second, value});
}

void CDrawCurve::Clear()
{
    CAutoLock lock(&m_lock);
    m_points.clear();
    // An empty list is trivially in order, so bisection is allowed again.
    m_bSorted = true;
}

void CDrawCurve::RemoveAfter(int second)
{
    CAutoLock lock(&m_lock);
    std::erase_if(m_points, [second](const CURVE_POINT& p) { return p.nSecond > second; });
}

std::vector<CURVE_POINT> CDrawCurve::GetPoints()
{
    CAutoLock lock(&m_lock);
    return m_points;
}

// Maps a pixel inside m_rcHit linearly to a second and a value, with y growing downwards. Outside
// the box, or on an empty box, both results are 0. For example, a box 100 pixels wide with an X
// range of 0 to 86400 gives second 43200 at x = 50.
void CDrawCurve::PointToValue(POINT pt, double* second, double* value) const
{
    const int w = m_rcHit.right - m_rcHit.left;
    const int h = m_rcHit.bottom - m_rcHit.top;
    const bool inside = w > 0 && h > 0 && pt.x >= m_rcHit.left && pt.x < m_rcHit.right &&
                        pt.y >= m_rcHit.top && pt.y < m_rcHit.bottom;
    if (second)
        *second = inside ? m_dXMin + (pt.x - m_rcHit.left) * (m_dXMax - m_dXMin) / w : 0;
    if (value)
        *value = inside ? m_dYMin + (m_rcHit.bottom - pt.y) * (m_dYMax - m_dYMin) / h : 0;
}

void CDrawCurve::SetHoverText(const wchar_t* text)
{
    if (text)
        m_strHover = text;
}

// The new box is 90 by 16 pixels, centred on x and ending at y. The box it replaces is returned.
RECT CDrawCurve::MoveHoverBox(int x, int y)
{
    const RECT old = m_rcHover;
    m_rcHover = RECT{x - 45, y - 16, x + 45, y};
    return old;
}

void CDrawCurve::Draw(HDC hdc, RECT rc, int from, int to)
{
    if (!hdc)
        return;
    HPEN axisPen = ::CreatePen(PS_SOLID, 1, kGridColor);
    HFONT font = CreateUiFont(14, 700);
    HGDIOBJ oldPen = ::SelectObject(hdc, axisPen);
    HGDIOBJ oldFont = ::SelectObject(hdc, font);

    const int h = rc.bottom - rc.top;
    // With no ticks the step is the full height. For example, a height of 200 with 5 ticks gives
    // 40 pixels per grid line.
    const double yStep = m_nYTicks > 0 ? static_cast<double>(h) / m_nYTicks : h;
    DrawGrid(hdc, rc, yStep);
    if (!m_strUnit.IsEmpty()) {
        // The unit's box is stored in m_rcUnit, which GetUnitRect returns.
        m_rcUnit = RECT{rc.left - 40, rc.top - 8, rc.left, rc.top + static_cast<int>(yStep)};
        RECT box = m_rcUnit;
        const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
        ::DrawText(hdc, m_strUnit, -1, &box, DT_RIGHT | DT_TOP | DT_SINGLELINE);
        ::SetBkMode(hdc, oldMode);
    }
    // A value of -1 for from or to stands for that end of the X range.
    DrawPoints(hdc, rc, from == -1 ? static_cast<int>(m_dXMin) : from,
               to == -1 ? static_cast<int>(m_dXMax) : to);

    ::SelectObject(hdc, oldPen);
    ::SelectObject(hdc, oldFont);
    ::DeleteObject(axisPen);
    ::DeleteObject(font);
}

void CDrawCurve::DrawGrid(HDC hdc, const RECT& rc, double yStep)
{
    ::MoveToEx(hdc, rc.left, rc.bottom, nullptr);
    ::LineTo(hdc, rc.left, rc.top);
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(hdc, RGB(0, 0, 0));
    for (int i = 0; i < m_nYTicks; ++i) {
        const int y = static_cast<int>(rc.bottom - i * yStep);
        ::MoveToEx(hdc, rc.left, y, nullptr);
        ::LineTo(hdc, rc.right, y);
        RECT box{rc.left - 42, static_cast<int>(y - yStep), rc.left - 2, y};
        ::DrawText(hdc, FindYLabel(i), -1, &box, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    }
    ::SetTextColor(hdc, oldColor);
    ::SetBkMode(hdc, oldMode);
}

// Unsorted points cannot be bisected, so the scan starts at the first point.
size_t CDrawCurve::FirstIndexFrom(int from) const
{
    if (!m_bSorted)
        return 0;
    auto it = std::lower_bound(m_points.begin(), m_points.end(), from,
                               [](const CURVE_POINT& p, int s) { return p.nSecond < s; });
    return static_cast<size_t>(it - m_points.begin());
}

void CDrawCurve::DrawPoints(HDC hdc, const RECT& rc, int from, int to)
{
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0 || m_points.empty())
        return;
    const double secondsPerPixel = (m_dXMax - m_dXMin) / w;
    const double unitsPerPixel = (m_dYMax - m_dYMin) / h;
    // The conversion is linear, so one factor serves every point of the draw.
    const double factor = m_bSpeedValues ? SpeedFromKmh(1.0) : 1.0;

    // A day at 25 samples a second is two million points for some hundred pixel columns.
    auto xOf = [&](int second) { return ClampPixel(rc.left + (second - m_dXMin) / secondsPerPixel); };
    // For example, a Y range of 0 to 100 over 200 pixels is 0.5 units per pixel. A value of 40
    // with factor 1 lands 80 pixels above rc.bottom.
    auto yOf = [&](unsigned value) {
        return ClampPixel(rc.bottom - (value * factor - m_dYMin) / unitsPerPixel);
    };
    CPolylineColumns columns;
    if (m_bSorted) {
        // Points in time order fill whole columns in runs: each run is found by bisection and
        // only its values are compared. y falls as the value rises, so the run's highest
        // value is its highest point.
        const auto begin = m_points.begin() + static_cast<std::ptrdiff_t>(FirstIndexFrom(from));
        // end is the first point past to, also found by bisection.
        const auto end = std::upper_bound(begin, m_points.end(), to,
                                          [](int s, const CURVE_POINT& p) { return s < p.nSecond; });
        for (auto run = begin; run != end;) {
            const int x = xOf(run->nSecond);
            // partition_point is valid here because x never falls as the second grows along sorted
            // points.
            const auto next =
                std::partition_point(run, end, [&](const CURVE_POINT& p) { return xOf(p.nSecond) <= x; });
            unsigned low = run->nValue, high = run->nValue;
            for (auto it = run; it != next; ++it) {
                low = std::min(low, it->nValue);
                high = std::max(high, it->nValue);
            }
            // Each column gets four points: entry, lowest, highest and exit. The stroke therefore
            // covers the column's whole vertical span and meets its neighbours at the right
            // heights.
            columns.Add(x, yOf(run->nValue));
            columns.Add(x, yOf(low));
            columns.Add(x, yOf(high));
            columns.Add(x, yOf((next - 1)->nValue));
            run = next;
        }
    } else {
        // For unsorted points, every point from from to to is handed over in stored order.
        for (const CURVE_POINT& p : m_points) {
            if (p.nSecond < from)
                continue;
            if (p.nSecond > to)
                break;
            columns.Add(xOf(p.nSecond), yOf(p.nValue));
        }
    }
    if (columns.IsEmpty())
        return;
    // The last point is read before Finish, and the end marker is drawn there.
    const POINT last = columns.Last();
    const std::vector<POINT> line = columns.Finish();

    // SaveDC and RestoreDC undo the clip after the draw, leaving the caller's clip region as it
    // was.
    const int saved = ::SaveDC(hdc);
    // Values beyond the axis stay out of the labels and the slider band.
    ::IntersectClipRect(hdc, rc.left, rc.top - 5, rc.right + 5, rc.bottom + 5);
    HPEN curvePen = ::CreatePen(PS_SOLID, 2, kCurveColor);
    HGDIOBJ axisPen = ::SelectObject(hdc, curvePen);
    // A single point cannot form a Polyline, so it is set as one pixel instead.
    if (line.size() == 1)
        ::SetPixel(hdc, line[0].x, line[0].y, kCurveColor);
    else
        ::Polyline(hdc, line.data(), static_cast<int>(line.size()));
    ::SelectObject(hdc, axisPen);
    ::DeleteObject(curvePen);
    FillRoundRect(hdc, last.x - 4, last.y - 4, last.x + 4, last.y + 4, 6, 6, kMarkerColor);
    ::RestoreDC(hdc, saved);
}

/*
 * Plots the three G-sensor axes against seconds of the day. SetFileInfo must come first: it sets
 * the start date, the start's second of day and the start stamp that AddSample uses to turn each
 * stamp into seconds since the midnight before the start. AddSample splits that count into a day
 * key and a second of day, appends each axis to the matching SENSOR_DAY through AppendCompressed
 * and moves the markers. On paint, DrawData goes to DrawGrid, which draws the legend, the g labels
 * and the dotted lines, then the series of the records keyed 0 and 86400 through DrawSeries, which
 * maps seconds by the time scale's current window.
 */
#include "telemetry/WndSensor.h"

#include <algorithm>
#include <cstdlib>

#include "common/DebugTrace.h"
#include "uikit/SkinDraw.h"
#include "shell/DrawUtil.h"
#include "shell/Setting.h"
#include "shell/ShellText.h"
#include "telemetry/ChartTime.h"
#include "telemetry/PolylineColumns.h"

IMPLEMENT_DYNAMIC(CWndSensor, CWndCurveBase)

namespace
{
constexpr int kDay = CDrawTimeScale::kDaySeconds;
// Full scale of the plot: ±2 g in 1/1024 g.
constexpr double kFullScale = 4096.0;

// Clamps before the int conversion, so a far-off coordinate from a narrow time window stays a
// representable pixel instead of overflowing the cast.
int ClampPixel(double v)
{
    return static_cast<int>(std::clamp(v, -100000.0, 100000.0));
}
} // namespace

// Bold (weight 700) font for the legend and the g labels; the destructor frees it only if creation
// gave a handle.
CWndSensor::CWndSensor() : m_fontLegend(CreateUiFont(12, 700))
{
}

CWndSensor::~CWndSensor()
{
    if (m_fontLegend)
        ::DeleteObject(m_fontLegend);
}

void CWndSensor::SetShowDate(const SYSTEMTIME* pDate)
{
    if (pDate)
        SetShowDay(pDate->wYear, pDate->wMonth, pDate->wDay);
}

void CWndSensor::SetShowDay(int year, int month, int day)
{
    // A new date drops every stored sample; the same date keeps them.
    if (year != m_stDay.wYear || month != m_stDay.wMonth || day != m_stDay.wDay)
        Clear();
    // Zeroed first so the hour, minute and second are midnight when the date is converted.
    m_stDay = SYSTEMTIME{};
    m_stDay.wYear = static_cast<WORD>(year);
    m_stDay.wMonth = static_cast<WORD>(month);
    m_stDay.wDay = static_cast<WORD>(day);
    m_llShownDay = SystemTimeToTime64(&m_stDay, FALSE);
    UpdateCursorText();
}

void CWndSensor::SetFileInfo(const FILE_INFO* pInfo, int)
{
    if (!pInfo)
        return;
    m_stDay = pInfo->stStart;
    m_nBaseSecond = SecondOfDay(pInfo->stStart);
    m_ullBaseStamp = pInfo->ullStartStamp;
    // With seek-graphs on, the window is fitted to the recording: a start at 10:00 (36000) lasting
    // 600000 ms gives 36000 to 36600; a start at 23:00 (82800) lasting two hours would end at
    // 90000, past the day, so the whole day 0 to 86400 is shown instead.
    if (CSetting::GetInstance()->IsSeekGraphs()) {
        const int end = m_nBaseSecond + pInfo->nDurationMs / 1000;
        if (end <= kDay)
            SetTimeRange(m_nBaseSecond, end);
        else
            SetTimeRange(0, kDay);
    }
    UpdateCursorText();
}

void CWndSensor::Clear()
{
    // Only the data and the stored duration go; the markers are left as they are.
    m_nDurationMs = 0;
    m_days.clear();
    InvalidatePlot();
}

// A point not later than the last stored one is dropped, so seconds stay strictly rising, which
// DrawSeries's bisection needs. The first two points are always kept; after that, a value within 1
// of both the last and the one before it only moves the last point's second forward. Example:
// (0,10),(1,10) then (2,11) gives (0,10),(2,10); a following (3,13) differs by 3 and is appended.
void CWndSensor::AppendCompressed(std::vector<CURVE_POINT>& series, const CURVE_POINT& point)
{
    if (series.empty()) {
        series.push_back(point);
        return;
    }
    if (series.back().nSecond >= point.nSecond)
        return;
    if (series.size() == 1) {
        series.push_back(point);
        return;
    }
    // Compared as signed ints, so the bit patterns of negative samples compare as numbers: -1 next
    // to 0 is a step of 1.
    const int v = static_cast<int>(point.nValue);
    const int last = static_cast<int>(series.back().nValue);
    const int before = static_cast<int>(series[series.size() - 2].nValue);
    if (std::abs(v - last) < 2 && std::abs(v - before) < 2)
        series.back().nSecond = point.nSecond; // the flat run is stretched
    else
        series.push_back(point);
}

void CWndSensor::AddSample(ULONGLONG stamp, int x, int y, int z)
{
    long long total = 0;
    // A sample before the start day's midnight would wrap into a bogus day record.
    if (!SampleSecond(m_nBaseSecond, m_ullBaseStamp, stamp, &total))
        return;
    // Example: a total of 90061 gives second 3661 and key 86400, the second day's record.
    const int second = static_cast<int>(total % kDay);
    const int key = static_cast<int>(total - second);
    // The markers follow the newest sample, whatever its day.
    m_ptMarkerX = POINT{second, x};
    m_ptMarkerY = POINT{second, y};
    m_ptMarkerZ = POINT{second, z};
    // Values are signed 1/1024 g kept in the unsigned point field as their bit pattern.
    const CURVE_POINT px{second, static_cast<unsigned>(x)};
    const CURVE_POINT py{second, static_cast<unsigned>(y)};
    const CURVE_POINT pz{second, static_cast<unsigned>(z)};
    // Records are searched by key one by one; each append to an existing record repaints the plot.
    for (SENSOR_DAY& day : m_days) {
        if (day.nDayKey == key) {
            AppendCompressed(day.vecX, px);
            AppendCompressed(day.vecY, py);
            AppendCompressed(day.vecZ, pz);
            InvalidatePlot();
            return;
        }
    }
    // An unseen key starts a new record with one point per axis and hides the markers by setting
    // their x to -1, which lies before any window starting at 0 or later.
    m_days.push_back(SENSOR_DAY{key, {px}, {py}, {pz}});
    m_ptMarkerX.x = m_ptMarkerY.x = m_ptMarkerZ.x = -1;
    InvalidatePlot();
}

void CWndSensor::SetMarkers(const SENSOR_DAY& day, int second, int x, int y, int z)
{
    // The markers show only when the record's key equals the stored shown-day value; otherwise
    // their x becomes -1.
    if (day.nDayKey == m_llShownDay) {
        m_ptMarkerX = POINT{second, x};
        m_ptMarkerY = POINT{second, y};
        m_ptMarkerZ = POINT{second, z};
    } else {
        m_ptMarkerX.x = m_ptMarkerY.x = m_ptMarkerZ.x = -1;
    }
    InvalidatePlot();
}

void CWndSensor::SetMarkersFromRecord(const GSENSOR_DATA* record, int second)
{
    // A zero divisor returns before any division.
    if (!record || record->nDivisor == 0)
        return;
    // Raw values are scaled to 1/1024 g: nX 512 with divisor 256 gives 2048, +2 g, the plot's top
    // edge; the division truncates toward zero.
    m_ptMarkerX = POINT{second, record->nX * 1024 / record->nDivisor};
    m_ptMarkerY = POINT{second, record->nY * 1024 / record->nDivisor};
    m_ptMarkerZ = POINT{second, record->nZ * 1024 / record->nDivisor};
    InvalidatePlot();
}

void CWndSensor::SetCursorFromTime(LONGLONG time)
{
    SYSTEMTIME at{};
    Time64ToSystemTime(&at, time, FALSE);
    // A time on any date other than m_stDay's leaves the cursor where it is.
    if (at.wYear != m_stDay.wYear || at.wMonth != m_stDay.wMonth || at.wDay != m_stDay.wDay)
        return;
    SetCursorTime(SecondOfDay(at));
}

int CWndSensor::ValueToY(const RECT& plot, int value)
{
    // Example with top 0 and bottom 200: 2048 gives 100 - 200 * 0.5 = 0, 0 gives the middle 100,
    // and -2048 gives 200; values past ±2048 land outside the plot and are limited only by
    // ClampPixel's range.
    return ClampPixel((plot.top + plot.bottom) / 2 - (plot.bottom - plot.top) * (value / kFullScale));
}

// ---- chart-base operations

void CWndSensor::DrawData(HDC hdc, const RECT* plot, double, double)
{
    // The start and end are ignored: DrawSeries reads the window from the time scale itself.
    DrawGrid(hdc, plot->left, plot->top, plot->right, plot->bottom);
}

// Nothing is cached per window, so a range change needs no work here.
void CWndSensor::OnTimeRangeChanged(double, double)
{
}

CString CWndSensor::GetTimeText(double cursorSecond, const POINT*)
{
    const CString text = CursorDateText(m_stDay, cursorSecond);
    DebugTrace(L"%ls", static_cast<const wchar_t*>(text));
    return text;
}

void CWndSensor::DrawBackground(HDC hdc, const RECT* client)
{
    FillRectColor(hdc, client, kBackground);
}

void CWndSensor::OnDblClickTime(double, const POINT*)
{
}

// ---- drawing

void CWndSensor::DrawLegend(HDC hdc, const RECT& plot)
{
    const int mid = (plot.top + plot.bottom) / 2;
    // q is a quarter of the plot's height, so the legend box spans the middle half; with plot.left
    // 50 the nominal edges are 20 and 10, giving a box from 10 to 20.
    const int q = (plot.bottom - plot.top) / 4;
    // The legend stands in the label column's left part; with the narrow column its
    // nominal box (20 to left - 40) is reversed, so it is put the right way round.
    RECT box{std::min(20, static_cast<int>(plot.left) - 40), mid - q,
             std::max(20, static_cast<int>(plot.left) - 40), mid + q};
    // Each letter is drawn on an opaque white background; the old mode and colour are put back at
    // the end.
    const int oldMode = ::SetBkMode(hdc, OPAQUE);
    const COLORREF oldBk = ::SetBkColor(hdc, RGB(255, 255, 255));
    // X sits at the box's top, Y in its middle and Z at its bottom, each in its axis colour;
    // DT_NOCLIP lets the letters spill past the narrow box.
    const struct
    {
        const wchar_t* text;
        COLORREF color;
        UINT align;
    } items[] = {{L"X", kColorX, DT_TOP}, {L"Y", kColorY, DT_VCENTER}, {L"Z", kColorZ, DT_BOTTOM}};
    for (const auto& item : items) {
        ::SetTextColor(hdc, item.color);
        RECT r = box;
        ::DrawText(hdc, item.text, -1, &r, DT_CENTER | DT_SINGLELINE | DT_NOCLIP | item.align);
    }
    ::SetBkColor(hdc, oldBk);
    ::SetBkMode(hdc, oldMode);
}

void CWndSensor::DrawGrid(HDC hdc, int left, int top, int right, int bottom)
{
    // The dotted pen stays selected through the series drawing; DrawSeries selects its own pen and
    // gives this one back, and it is deleted only after being deselected.
    HPEN dotted = ::CreatePen(PS_DOT, 1, kGridColor);
    HGDIOBJ oldPen = ::SelectObject(hdc, dotted);
    HGDIOBJ oldFont = ::SelectObject(hdc, m_fontLegend);
    const COLORREF oldColor = ::SetTextColor(hdc, RGB(0, 0, 0));
    const RECT plot{left, top, right, bottom};

    DrawLegend(hdc, plot);
    ::SetTextColor(hdc, RGB(0, 0, 0));
    const int q = (bottom - top) / 4;
    // With the range -2 to 2, step is 1, and the labels read +2G, +1G, 0G, -1G, -2G from top to
    // bottom at quarter heights.
    const int step = (m_nYMax - m_nYMin) / 4;
    int c = 0;
    // c, as measured for "+2G", sets the height of each label box, centred on its grid line.
    GetTextWidthStr(hdc, L"+2G", &c);
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    for (int i = 0; i <= 4; ++i) {
        const int g = m_nYMax - i * step;
        CString label;
        label.Format(g > 0 ? L"+%dG" : L"%dG", g);
        const int y = top + i * q;
        RECT box{left - 42, y - c / 2, left - 2, y - c / 2 + c};
        ::DrawText(hdc, label, -1, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        // The bottom edge, i = 4, gets a label but no dotted line.
        if (i < 4) {
            ::MoveToEx(hdc, left - 2, y, nullptr);
            ::LineTo(hdc, right, y);
        }
    }
    ::SetBkMode(hdc, oldMode);
    ::SetTextColor(hdc, oldColor);
    ::SelectObject(hdc, oldFont);

    for (const SENSOR_DAY& day : m_days) {
        // Only the records keyed 0 and 86400 are drawn, both by their seconds of day on the same
        // axis.
        if (day.nDayKey != 0 && day.nDayKey != kDay)
            continue;
        DrawSeries(hdc, plot, day.vecX, kColorX, m_ptMarkerX);
        DrawSeries(hdc, plot, day.vecY, kColorY, m_ptMarkerY);
        DrawSeries(hdc, plot, day.vecZ, kColorZ, m_ptMarkerZ);
    }
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(dotted);
}

void CWndSensor::DrawSeries(HDC hdc, const RECT& plot, const std::vector<CURVE_POINT>& series, COLORREF color,
                            POINT marker)
{
    // Example: a window of 0 to 86400 and an 864-pixel-wide plot put second 3600 at plot.left +
    // 36.
    const double s = m_timeScale.GetStart();
    const double e = m_timeScale.GetEnd();
    const int w = plot.right - plot.left;
    // An empty series, a zero-width or zero-height plot or an empty window returns before any GDI
    // object is made.
    if (series.empty() || w <= 0 || e <= s || plot.bottom <= plot.top)
        return;
    auto xOf = [&](int second) { return ClampPixel(plot.left + (second - s) * w / (e - s)); };
    auto yOf = [&](const CURVE_POINT& p) { return ValueToY(plot, static_cast<int>(p.nValue)); };

    HPEN pen = ::CreatePen(PS_SOLID, 2, color);
    HGDIOBJ oldPen = ::SelectObject(hdc, pen);
    // SaveDC keeps the clip region, which RestoreDC puts back after drawing.
    const int saved = ::SaveDC(hdc);
    // Values beyond ±2 g stay inside the plot's band.
    ::IntersectClipRect(hdc, plot.left, plot.top - 5, plot.right + 5, plot.bottom + 5);

    int x = 0;
    // The marker is drawn only inside the window and at least 10 pixels left of the right edge;
    // its pixel x is kept as the end of the held level when no point is in view.
    if (marker.x >= s && marker.x <= e) {
        const int xm = xOf(marker.x);
        const int ym = ValueToY(plot, marker.y);
        if (xm + 10 < plot.right)
            FillRoundRect(hdc, xm - 4, ym - 4, xm + 4, ym + 4, 6, 6, kMarkerColor);
        x = xm;
    }
    // The series is in time order: the points in view are found by bisection and drawn
    // in runs per pixel column (the same pixels as a walk through every point).
    auto second = [](const CURVE_POINT& p, double t) { return p.nSecond < t; };
    // lo is the first point at or after the window's start and hi the first point after its end;
    // both need the strictly rising seconds that AppendCompressed keeps.
    const auto lo = std::lower_bound(series.begin(), series.end(), s, second);
    const auto hi = std::upper_bound(series.begin(), series.end(), e,
                                     [](double t, const CURVE_POINT& p) { return t < p.nSecond; });
    const bool beganAfter = series.back().nSecond > e; // the level is held to the right edge
    CPolylineColumns line;
    if (lo == hi) {
        // Nothing in view: the level before the window crosses the plot, or runs from the
        // marker to the left edge.
        if (lo != series.begin()) {
            const int y = yOf(*(lo - 1));
            if (beganAfter) {
                line.Add(plot.left, y);
                line.Add(plot.right, y);
            } else if (x > plot.left) {
                line.Add(plot.left, y);
                line.Add(x, y);
            }
        }
    } else {
        // When the first visible point is not at the left edge, the level of the point before it
        // is carried in from the left edge.
        if (lo != series.begin() && xOf(lo->nSecond) > plot.left)
            line.Add(plot.left, yOf(*(lo - 1)));
        for (auto run = lo; run != hi;) {
            const int column = xOf(run->nSecond);
            // xOf rises with the second, so the points of one pixel column are contiguous and
            // partition_point finds the end of the run.
            const auto next =
                std::partition_point(run, hi, [&](const CURVE_POINT& p) { return xOf(p.nSecond) <= column; });
            // Four vertices per column: first value, lowest, highest, last. Example: values 100,
            // 300, -50, 200 in one column add 100, -50, 300, 200, a stroke covering -50 to 300
            // that leaves the column at 200 for the next one.
            int low = static_cast<int>(run->nValue), high = low;
            for (auto it = run; it != next; ++it) {
                low = std::min(low, static_cast<int>(it->nValue));
                high = std::max(high, static_cast<int>(it->nValue));
            }
            line.Add(column, yOf(*run));
            line.Add(column, ValueToY(plot, low));
            line.Add(column, ValueToY(plot, high));
            line.Add(column, yOf(*(next - 1)));
            run = next;
        }
        // With data past the window, the last visible value is held to the right edge.
        if (beganAfter)
            line.Add(plot.right, yOf(*(hi - 1)));
    }
    const std::vector<POINT> points = line.Finish();
    // Polyline needs at least two points; a single vertex draws nothing.
    if (points.size() > 1)
        ::Polyline(hdc, points.data(), static_cast<int>(points.size()));
    ::RestoreDC(hdc, saved);
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(pen);
}

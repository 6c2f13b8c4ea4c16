/*
 * Draws recorded GPS speeds against seconds of the day through one CDrawCurve. SetFileInfo sets
 * the start stamp and the base second that AddPoint uses to place each km/h sample. The y range
 * starts at 0 to 150 and grows in steps of 50 with the fastest speed since Clear. DrawData hands
 * the curve the plot and window, and OnTimeRangeChanged keeps the curve's x range equal to the
 * time scale's.
 */
#include "telemetry/WndSpeedCurve.h"

#include <algorithm>

#include "common/DebugTrace.h"
#include "shell/Setting.h"
#include "shell/ShellText.h"
#include "telemetry/ChartTime.h"

IMPLEMENT_DYNAMIC(CWndSpeedCurve, CWndCurveBase)

namespace
{
constexpr int kGridLines = 5;
} // namespace

CWndSpeedCurve::CWndSpeedCurve()
{
    m_curve.SetSpeedValues(TRUE);
    m_curve.SetYTickCount(kGridLines);
    m_curve.SetXTickCount(10);
    SetYAxis(0, kDefaultMaxKmh);
    SetSpeedUnit(CSetting::GetInstance()->GetSpeedUnit());
    ::GetLocalTime(&m_stStart);
}

CWndSpeedCurve::~CWndSpeedCurve() = default;

void CWndSpeedCurve::SetFileInfo(const FILE_INFO* pInfo)
{
    if (!pInfo)
        return;
    // The base second comes from the start's time of day; with seek-graphs on, RecordingAxis
    // replaces it and gives the window, and it may be negative.
    m_stStart = pInfo->stStart;
    m_ullBaseStamp = pInfo->ullStartStamp;
    m_nBaseSecond = SecondOfDay(pInfo->stStart);
    if (CSetting::GetInstance()->IsSeekGraphs()) {
        int start = 0;
        int end = 0;
        m_nBaseSecond = RecordingAxis(*pInfo, &start, &end);
        SetTimeRange(start, end);
    }
    UpdateCursorText();
}

void CWndSpeedCurve::Clear()
{
    m_curve.Clear();
    // The peak resets with the axis, so the next recording again starts at 150.
    m_nPeakKmh = 0;
    SetYAxis(0, kDefaultMaxKmh);
    InvalidateMargins();
}

void CWndSpeedCurve::UpdateTimeLabels()
{
    // The curve's window follows OnTimeRangeChanged and the time scale draws the labels.
}

void CWndSpeedCurve::AddPoint(ULONGLONG stamp, unsigned speedKmh)
{
    long long second = 0;
    if (!SampleSecond(m_nBaseSecond, m_ullBaseStamp, stamp, &second))
        return;
    // Only a speed above both 150 and the peak widens the axis, so it never shrinks before Clear.
    // Examples: 151 gives 50 / 50 * 50 + 150 = 200, 200 gives 200 and 201 gives 250; the
    // subtraction cannot wrap since the speed exceeds 150.
    if (speedKmh > static_cast<unsigned>(kDefaultMaxKmh) && speedKmh > m_nPeakKmh) {
        // The smallest multiple of 50 not below the highest speed seen.
        m_nPeakKmh = speedKmh;
        const unsigned max = (speedKmh - 101) / 50 * 50 + 150;
        SetYAxis(0, max);
        InvalidateMargins();
    }
    const CURVE_POINT point{static_cast<int>(second), speedKmh};
    m_curve.AddPoint(&point);
    InvalidatePlot();
}

void CWndSpeedCurve::RemoveAfter(int second)
{
    m_curve.RemoveAfter(second);
    InvalidatePlot();
}

void CWndSpeedCurve::SetSpeedUnit(int unit)
{
    // Unit 2 gives mp/h, 3 gives kn and any other value km/h; only the unit box is repainted, and
    // only once the window exists.
    m_curve.SetUnit(unit == 2 ? L"mp/h" : unit == 3 ? L"kn" : L"km/h");
    if (GetSafeHwnd()) {
        const RECT box = m_curve.GetUnitRect();
        InvalidateRect(&box, TRUE);
    }
}

void CWndSpeedCurve::SetYAxis(double min, double max)
{
    m_curve.SetYRange(min, max);
    // The range is passed on even when it is not rising; labels are written only for a rising
    // range.
    if (!(min < max))
        return;
    const double step = (max - min) / kGridLines;
    for (int i = 0; i < kGridLines; ++i) {
        CString label;
        // Labels count from 0, not from min, one per grid line: 0 to 200 gives step 40 and labels
        // 0, 40, 80, 120, 160, so the top value has no label.
        label.Format(L"%d", static_cast<int>(i * step));
        m_curve.SetYLabel(i, label);
    }
}

void CWndSpeedCurve::HoverAt(POINT point, unsigned value, unsigned offsetSeconds)
{
    CString text;
    text.Format(L"%d%ls,%ls", static_cast<int>(value), m_curve.GetUnit().GetString(),
                FormatDuration(offsetSeconds).GetString());
    m_curve.SetHoverText(text);
    // Both the old and the new box are invalidated, so the old box is erased.
    const RECT old = m_curve.MoveHoverBox(point.x, point.y);
    if (GetSafeHwnd()) {
        const RECT box = m_curve.GetHoverBox();
        InvalidateRect(&old, TRUE);
        InvalidateRect(&box, TRUE);
    }
}

void CWndSpeedCurve::DrawData(HDC hdc, const RECT* plot, double start, double end)
{
    // The window reaches the curve truncated to whole seconds.
    m_curve.Draw(hdc, *plot, static_cast<int>(start), static_cast<int>(end));
}

void CWndSpeedCurve::OnTimeRangeChanged(double start, double end)
{
    m_curve.SetXRange(start, end);
    InvalidatePlot();
}

CString CWndSpeedCurve::GetTimeText(double cursorSecond, const POINT*)
{
    // After a midnight shift the axis shows the day after the start: the date follows it.
    const double second = m_nBaseSecond < 0 ? cursorSecond + CDrawTimeScale::kDaySeconds : cursorSecond;
    const CString text = CursorDateText(m_stStart, second);
    DebugTrace(L"%ls", static_cast<const wchar_t*>(text));
    return text;
}

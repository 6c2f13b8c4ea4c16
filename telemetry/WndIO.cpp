/*
 * Shows a stack of on/off pulse rows under the inherited time axis, with the row slider choosing
 * which rows are visible. SetFileInfo fixes the base stamp and base second. AddSample uses these
 * to turn each stamp into an axis second before writing one bit into each sampled row. Range
 * changes from the base class are forwarded to every row. Rows at or beyond m_nRowCount keep their
 * data but are never drawn.
 */
#include "telemetry/WndIO.h"

#include <algorithm>

#include "shell/Setting.h"
#include "telemetry/ChartTime.h"

IMPLEMENT_DYNAMIC(CWndIO, CWndCurveBase)

BEGIN_MESSAGE_MAP(CWndIO, CWndCurveBase)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CWndIO::CWndIO()
{
    ::GetLocalTime(&m_stStart);
    // Set before creation so the base layout uses this label column width. Names get 6 px less
    // than the column.
    m_nLabelWidth = kLabelWidth;
    for (CDrawPulse& row : m_rows)
        row.SetNameWidth(kLabelWidth - 6);
}

CWndIO::~CWndIO() = default;

int CWndIO::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWndCurveBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Default names are applied after the base creation; SetIoNames replaces them later.
    SetDefaultNames();
    return 0;
}

void CWndIO::SetDefaultNames()
{
    for (int i = 0; i < kRows; ++i) {
        CString name;
        name.Format(L"I/O_%d", i + 1);
        m_rows[i].SetName(name);
    }
}

void CWndIO::InvalidateChart()
{
    // Repaints only the chart area, and does nothing before the window exists.
    if (GetSafeHwnd())
        InvalidateRect(&m_rcChart, TRUE);
}

void CWndIO::SetIoNames(const IO_INFO* pInfo)
{
    // A null pointer or zero count leaves the names and the slider unchanged.
    if (!pInfo || pInfo->nCount < 1)
        return;
    const int n = pInfo->nCount;
    // Counts above kRows are ignored by SetRowCount, and names are copied for at most kRows rows.
    SetRowCount(static_cast<unsigned>(n));
    for (int i = 0; i < std::min(n, kRows); ++i)
        m_rows[i].SetNameA(pInfo->szName[i], CDrawPulse::kNameBytes);
    // With 10 rows the slider spans 0 to 15 and the thumb is m_nVisibleRows/10 of the track.
    m_sliderRows.SetRange(0, static_cast<int>(n * 1.5));
    m_sliderRows.SetThumbRatio(static_cast<double>(m_nVisibleRows) / n);
    ShowVSlider(n > kVisibleRows);
    InvalidateMargins();
}

void CWndIO::SetFileInfo(const FILE_INFO* pInfo)
{
    if (!pInfo)
        return;
    m_stStart = pInfo->stStart;
    m_ullBaseStamp = pInfo->ullStartStamp;
    m_nBaseSecond = SecondOfDay(pInfo->stStart);
    if (CSetting::GetInstance()->IsSeekGraphs()) {
        int start = 0;
        int end = 0;
        // With seek-graphs on, RecordingAxis replaces the base second and supplies the visible
        // range. Otherwise the range is left as it was.
        m_nBaseSecond = RecordingAxis(*pInfo, &start, &end);
        SetTimeRange(start, end);
    }
    UpdateCursorText();
}

void CWndIO::Clear()
{
    for (CDrawPulse& row : m_rows)
        row.Clear();
    InvalidateChart();
}

void CWndIO::ResetTimeRange()
{
    SetRowsRange(0, CDrawTimeScale::kDaySeconds);
}

void CWndIO::AddSample(ULONGLONG stamp, BYTE bits, int value)
{
    long long second = 0;
    // Before midnight of the shown day a second is negative; as an unsigned row second it
    // would land at the end of time and stop every later sample from drawing.
    if (!SampleSecond(m_nBaseSecond, m_ullBaseStamp, stamp, &second))
        return;
    // Bit i of bits goes to row i, and every sampled row gets the same value. For example, bits
    // 0x05 raises rows 0 and 2.
    for (int i = 0; i < kSampledRows; ++i) {
        const PULSE_POINT point{static_cast<BYTE>((bits >> i) & 1), static_cast<unsigned>(second), value};
        m_rows[i].AddPoint(&point);
    }
    InvalidateChart();
}

void CWndIO::RemoveAfter(int second)
{
    // A second before the axis's midnight keeps no point at all.
    for (CDrawPulse& row : m_rows) {
        // A negative second clears every row.
        if (second < 0)
            row.Clear();
        else
            row.RemoveAfter(static_cast<unsigned>(second));
    }
    InvalidateChart();
}

void CWndIO::SetRowCount(unsigned count)
{
    // A count of 0 is allowed, and it makes DrawData draw nothing.
    if (count <= kRows)
        m_nRowCount = count;
}

void CWndIO::SetRowsRange(unsigned start, unsigned end)
{
    for (CDrawPulse& row : m_rows)
        row.SetRange(start, end);
}

void CWndIO::ScrollRows(unsigned first)
{
    const unsigned visible = static_cast<unsigned>(m_nVisibleRows);
    // Keeps the last page full: with 20 rows and 8 visible, a request for 15 becomes 12. With
    // fewer rows than visible the subtraction wraps, and the check below then returns.
    if (first + visible > m_nRowCount)
        first = m_nRowCount - visible;
    if (static_cast<int>(first) < 0 || first >= m_nRowCount)
        return;
    // An unchanged first row triggers no repaint.
    if (static_cast<int>(first) == m_nFirstRow)
        return;
    m_nFirstRow = static_cast<int>(first);
    InvalidateMargins();
}

void CWndIO::AddRowPoint(int row, const PULSE_POINT* point)
{
    if (row < 0 || row >= kRows)
        return;
    m_rows[row].AddPoint(point);
    InvalidateChart();
}

void CWndIO::AddPointAll(const PULSE_POINT* point)
{
    for (CDrawPulse& row : m_rows)
        row.AddPoint(point);
    InvalidateChart();
}

void CWndIO::ClearRow(int row)
{
    if (row < 0 || row >= kRows)
        return;
    m_rows[row].Clear();
    InvalidateChart();
}

void CWndIO::RemoveAfterRow(int row, unsigned second)
{
    if (row < 0 || row >= kRows)
        return;
    m_rows[row].RemoveAfter(second);
    InvalidateChart();
}

void CWndIO::DrawData(HDC hdc, const RECT* plot, double start, double end)
{
    if (m_nRowCount == 0)
        return;
    // With a 200 px plot and 8 visible rows, each row is 25 px tall, starting from m_nFirstRow.
    const double h = static_cast<double>(plot->bottom - plot->top) / m_nVisibleRows;
    const int last = std::min(m_nFirstRow + m_nVisibleRows, static_cast<int>(m_nRowCount));
    for (int j = 0, i = m_nFirstRow; j < m_nVisibleRows && i < last; ++j, ++i) {
        const int top = static_cast<int>(plot->top + j * h);
        const int bottom = static_cast<int>(top + h);
        m_rows[i].Draw(hdc, RECT{plot->left, top, plot->right, bottom}, static_cast<int>(start),
                       static_cast<int>(end));
    }
}

void CWndIO::OnTimeRangeChanged(double start, double end)
{
    // The range is truncated to whole seconds for the rows.
    SetRowsRange(static_cast<unsigned>(start), static_cast<unsigned>(end));
}

CString CWndIO::GetTimeText(double cursorSecond, const POINT*)
{
    // A negative base second adds one day to the cursor second before it is formatted against
    // m_stStart.
    const double second = m_nBaseSecond < 0 ? cursorSecond + CDrawTimeScale::kDaySeconds : cursorSecond;
    return CursorDateText(m_stStart, second);
}

void CWndIO::OnScrollRows(int position)
{
    // The slider position is taken as the first visible row.
    ScrollRows(static_cast<unsigned>(position));
}

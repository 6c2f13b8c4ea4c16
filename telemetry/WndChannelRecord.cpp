/*
 * Fills the day timeline's rows from the file list and paints them. LoadRecords, on any thread,
 * notes the generation, has BuildSpans turn each record into a summary span plus one span per
 * named channel, parks the result in the locked pending slot and posts a private message.
 * OnSpansLoaded then takes it on the UI thread, and ApplySpans inserts the spans, grows the
 * channel count and repaints. ResetData drops the pending result and moves the generation on, so a
 * load already running does not store what it built. The rest lays out the summary band above the
 * channel bands in view and turns cursor seconds into local times for playback.
 */
#include "telemetry/WndChannelRecord.h"

#include <algorithm>

#include "common/AutoLock.h"
#include "common/Language.h"
#include "shell/DrawUtil.h"
#include "shell/MainServices.h"
#include "shell/Setting.h"
#include "shell/ShellText.h"
#include "telemetry/ChartTime.h"

namespace
{
// Private to the timeline: a load is waiting in the pending slot.
constexpr UINT WM_CHANNEL_SPANS_LOADED = WM_APP + 0x108;
// Text identifiers passed to CLanguage::GetText: the summary row's label and the prefix of every
// channel label.
constexpr int kSummaryText = 11160;
constexpr int kChannelText = 10004;
constexpr int kDaySeconds = 86400;
} // namespace

// What one load found: the day it shows and the spans of every row.
struct CWndChannelRecord::LOADED_SPANS
{
    // The start of the list's last record; ApplySpans makes it the window's day.
    SYSTEMTIME stDay{};
    std::vector<COLOR_SEGMENT> summary;
    std::vector<COLOR_SEGMENT> channels[kChannelRows];
};

// Set by the most recently constructed timeline and cleared only by that same object's destructor.
CWndChannelRecord* CWndChannelRecord::s_pInstance = nullptr;

IMPLEMENT_DYNAMIC(CWndChannelRecord, CWndCurveBase)

BEGIN_MESSAGE_MAP(CWndChannelRecord, CWndCurveBase)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_CHANNEL_SPANS_LOADED, OnSpansLoaded)
END_MESSAGE_MAP()

CWndChannelRecord::CWndChannelRecord()
{
    ::GetLocalTime(&m_stDay);
    // Runs before any window exists; SetRowsRange skips invalidation without one.
    SetRowsRange(0, kDaySeconds);
    s_pInstance = this;
}

CWndChannelRecord::~CWndChannelRecord()
{
    // A later instance may already have taken the pointer; only clear it if it is still this one.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CWndChannelRecord* CWndChannelRecord::GetInstance()
{
    return s_pInstance;
}

int CWndChannelRecord::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWndCurveBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Bare numbers at first; SetChannelCount replaces them through SetRowLabels with the prefixed
    // labels.
    for (int i = 0; i < kVisibleRows; ++i)
        m_cellChannel[i].SetLabel(std::to_wstring(i + 1).c_str());
    m_cellAll.SetLabel(CLanguage::GetInstance()->GetText(kSummaryText).c_str());
    if (CSetting::GetInstance()->GetLanguageIndex() == kWideLabelLanguage)
        SetLabelWidth(kWideLabelWidth);
    return 0;
}

void CWndChannelRecord::OnDestroy()
{
    // Moving the generation on here keeps a load still running on the worker from storing spans
    // for a window that is going away.
    ResetData();
    CWndCurveBase::OnDestroy();
}

// ---- the list and its load

void CWndChannelRecord::SetFileList(const std::vector<SEARCH_FILE_RECORD>* pFiles)
{
    // Only the pointer is stored; LoadRecords dereferences it later.
    m_pFileList = pFiles;
}

void CWndChannelRecord::Reset()
{
    // Dropping the pending load comes first, so spans built from the old list cannot reach the
    // rows after they are emptied.
    ResetData();
    ClearRows();
}

void CWndChannelRecord::ResetData()
{
    CAutoLock lock(&m_lockPending);
    m_pPending.reset();
    // Only compared for equality, so wrapping past the unsigned maximum is harmless.
    ++m_nGeneration;
}

int CWndChannelRecord::LoadRecords()
{
    unsigned generation = 0;
    {
        CAutoLock lock(&m_lockPending);
        // Read before the list: any ResetData after this point makes the comparison at the end
        // fail.
        generation = m_nGeneration;
    }
    const std::vector<SEARCH_FILE_RECORD>* files = m_pFileList;
    // No list or an empty one: nothing is built, and the rows keep what they show.
    if (!files || files->empty())
        return 0;
    // Built outside the lock, so a ResetData on the UI thread does not wait for the build.
    std::unique_ptr<LOADED_SPANS> spans = BuildSpans(*files);

    const HWND hwnd = GetSafeHwnd();
    if (!hwnd) {
        // Without a window the spans are applied on the calling thread at once, with no generation
        // check.
        ApplySpans(*spans);
        return 0;
    }
    {
        CAutoLock lock(&m_lockPending);
        // A reset since this load began: the list it read is no longer the shown one.
        if (generation != m_nGeneration)
            return 0;
        // Replaces any earlier result not yet taken, so only the newest load reaches the rows; the
        // message is posted after the lock is released.
        m_pPending = std::move(spans);
    }
    ::PostMessage(hwnd, WM_CHANNEL_SPANS_LOADED, 0, 0);
    return 0;
}

std::unique_ptr<CWndChannelRecord::LOADED_SPANS>
CWndChannelRecord::BuildSpans(const std::vector<SEARCH_FILE_RECORD>& files)
{
    auto spans = std::make_unique<LOADED_SPANS>();
    // The list is sorted by start: its last record is of the chosen day, the ones before
    // may have begun the evening before.
    spans->stDay = files.back().group.stStart;
    for (const SEARCH_FILE_RECORD& record : files) {
        const FILE_GROUP& g = record.group;
        const BOOL noAlarm = g.nAlarmFlags == 0;
        // Whole seconds, truncated: 1999 ms gives 1 second.
        const COLOR_SEGMENT span = MakeSpan(spans->stDay, g.stStart, g.nDurationMs / 1000, noAlarm, FALSE);
        spans->summary.push_back(span);
        // Keeps the index inside the 16 channel entries; a negative count adds the span to no
        // channel row.
        const int count = std::clamp(g.nCount, 0, kChannelRows);
        for (int j = 0; j < count; ++j) {
            // Channel numbers outside 1 to 16 give -1 and add nothing.
            const int row = RowOfChannel(g.nChannel[j]);
            if (row >= 0)
                spans->channels[row].push_back(span);
        }
    }
    return spans;
}

LRESULT CWndChannelRecord::OnSpansLoaded(WPARAM, LPARAM)
{
    std::unique_ptr<LOADED_SPANS> spans;
    {
        CAutoLock lock(&m_lockPending);
        // Ownership moves out under the lock; a second message finds the slot empty and does
        // nothing.
        spans = std::move(m_pPending);
    }
    if (spans)
        ApplySpans(*spans);
    return 0;
}

void CWndChannelRecord::ApplySpans(const LOADED_SPANS& spans)
{
    m_stDay = spans.stDay;
    // Spans are added to what the rows already hold; emptying them is left to Reset and ClearRows.
    for (const COLOR_SEGMENT& s : spans.summary)
        m_cellAll.InsertSegment(&s);
    // As many rows as the highest channel that recorded needs, never fewer than fit in view.
    int count = kMinChannelCount;
    for (int row = 0; row < kChannelRows; ++row) {
        for (const COLOR_SEGMENT& s : spans.channels[row])
            m_cellChannel[row].InsertSegment(&s);
        if (!spans.channels[row].empty())
            count = std::max(count, row + 1);
    }
    if (count != m_nChannelCount)
        SetChannelCount(count);
    // The cursor text names the day, which may have just changed.
    UpdateCursorText();
    InvalidatePlot();
}

// ---- rows

void CWndChannelRecord::ClearRows()
{
    for (CDrawColorCell& row : m_cellChannel)
        row.Clear();
    m_cellAll.Clear();
    InvalidateMargins();
}

void CWndChannelRecord::SetRowsRange(double start, double end)
{
    for (CDrawColorCell& row : m_cellChannel)
        row.SetRange(start, end);
    m_cellAll.SetRange(start, end);
    if (GetSafeHwnd())
        InvalidatePlot();
}

void CWndChannelRecord::SetRowLabels(int count)
{
    // Every label is the prefix followed by the channel number, so row 2 reads as the prefix plus
    // "3".
    const CString channel = CLanguage::GetInstance()->GetText(kChannelText).c_str();
    for (int i = 0; i < count; ++i) {
        CString label;
        label.Format(L"%s%d", channel.GetString(), i + 1);
        m_cellChannel[i].SetLabel(label);
    }
}

void CWndChannelRecord::SetChannelCount(int n)
{
    // Zero or negative counts leave everything unchanged.
    if (n < 1)
        return;
    n = std::min(n, kChannelRows);
    m_nChannelCount = n;
    SetRowLabels(n);
    // A view scrolled down for more channels stays on rows that still exist.
    m_nFirstRow = std::clamp(m_nFirstRow, 0, std::max(0, n - m_nVisibleRows));
    if (m_sliderRows.GetSafeHwnd()) {
        // With 4 of 6 rows in view the thumb covers two thirds of the track.
        m_sliderRows.SetThumbRatio(static_cast<double>(m_nVisibleRows) / n);
        m_sliderRows.SetRange(0, n);
        m_sliderRows.SetPos(m_nFirstRow);
    }
    // The slider only shows when there are more channels than fit.
    ShowVSlider(n > m_nVisibleRows);
    InvalidateMargins();
}

void CWndChannelRecord::ScrollToRow(int row)
{
    // Keeps a full page in view: with 6 channels and 4 visible rows, row 5 becomes 2.
    if (row + m_nVisibleRows > m_nChannelCount)
        row = m_nChannelCount - m_nVisibleRows;
    // With fewer channels than visible rows the pulled-back row is negative and nothing moves.
    if (row < 0 || row >= m_nChannelCount)
        return;
    m_nFirstRow = row;
    InvalidateMargins();
}

COLOR_SEGMENT CWndChannelRecord::MakeSpan(const SYSTEMTIME& day, const SYSTEMTIME& start, int seconds,
                                          BOOL bNoAlarm, BOOL bTimeStamp)
{
    // A corrupt length must not turn a span inside out.
    seconds = std::max(seconds, 0);
    COLOR_SEGMENT span{};
    if (bTimeStamp) {
        // The 64-bit local time is narrowed to int.
        span.nStart = static_cast<int>(SystemTimeToTime64(&start, TRUE));
        span.nEnd = span.nStart + seconds;
    } else {
        span.nStart = SecondOfDay(start);
        span.nEnd = span.nStart + seconds;
        // Only the day of the month is compared. A record from another day shows from midnight,
        // its end taken modulo a day: 23:00 (82800) plus 7200 seconds gives 90000 % 86400 = 3600,
        // the span 0 to 3600.
        if (start.wDay != day.wDay) {
            span.nEnd = static_cast<int>((static_cast<long long>(span.nStart) + seconds) % kDaySeconds);
            span.nStart = 0;
        }
    }
    span.crColor = bNoAlarm ? kNormalColor : kAlarmColor;
    return span;
}

void CWndChannelRecord::AddSpan(CDrawColorCell& row, const SYSTEMTIME& start, int seconds, BOOL bNoAlarm,
                                BOOL bTimeStamp)
{
    const COLOR_SEGMENT span = MakeSpan(m_stDay, start, seconds, bNoAlarm, bTimeStamp);
    row.InsertSegment(&span);
}

void CWndChannelRecord::AddSummarySpan(const SYSTEMTIME& start, int seconds, BOOL bNoAlarm, BOOL bTimeStamp)
{
    AddSpan(m_cellAll, start, seconds, bNoAlarm, bTimeStamp);
}

void CWndChannelRecord::AddChannelSpan(int channel, const SYSTEMTIME& start, int seconds, BOOL bNoAlarm,
                                       BOOL bTimeStamp)
{
    const int row = RowOfChannel(channel);
    if (row >= 0)
        AddSpan(m_cellChannel[row], start, seconds, bNoAlarm, bTimeStamp);
}

int CWndChannelRecord::RowOfChannel(int channel)
{
    // Channel 1 maps to row 0 and channel 16 to row 15; 0 and 17 map to -1.
    return channel >= 1 && channel <= kChannelRows ? channel - 1 : -1;
}

// ---- drawing

void CWndChannelRecord::GetRowBands(const RECT& plot, std::vector<RECT>* bands, std::vector<int>* rows) const
{
    bands->clear();
    rows->clear();
    // The plot splits into the visible rows plus one summary band, each cut to whole pixels: a
    // 100-pixel plot with 4 visible rows gives 20-pixel bands.
    const double h = static_cast<double>(plot.bottom - plot.top) / (m_nVisibleRows + 1);
    int top = plot.top;
    int bottom = static_cast<int>(plot.top + h);
    bands->push_back(RECT{plot.left, top, plot.right, bottom});
    // Stops at the last channel and after the visible rows: first row 2 of 6 channels shows rows 2
    // to 5.
    int last = m_nFirstRow + m_nVisibleRows;
    if (last >= m_nChannelCount)
        last = m_nChannelCount - 1;
    for (int j = m_nFirstRow, n = 0; j <= last && n < m_nVisibleRows; ++j, ++n) {
        top = bottom;
        bottom = static_cast<int>(top + h);
        bands->push_back(RECT{plot.left, top, plot.right, bottom});
        rows->push_back(j);
    }
}

void CWndChannelRecord::DrawData(HDC hdc, const RECT* plot, double start, double end)
{
    std::vector<RECT> bands;
    std::vector<int> rows;
    GetRowBands(*plot, &bands, &rows);
    // The cells take whole seconds, truncated.
    const int from = static_cast<int>(start);
    const int to = static_cast<int>(end);
    const COLORREF oldText = ::SetTextColor(hdc, RGB(0, 0, 0));
    // The summary band always exists; it is pushed before the loop.
    FillSolidRect(hdc, &bands[0], kSummaryBand);
    m_cellAll.Draw(hdc, bands[0].left, bands[0].top, bands[0].right, bands[0].bottom, from, to);
    for (size_t i = 0; i < rows.size(); ++i) {
        const RECT& band = bands[i + 1];
        // Shading follows the channel row's own index, so a row keeps its shade as the view
        // scrolls.
        FillSolidRect(hdc, &band, rows[i] % 2 ? kOddBand : kEvenBand);
        m_cellChannel[rows[i]].Draw(hdc, band.left, band.top, band.right, band.bottom, from, to);
    }
    ::SetTextColor(hdc, oldText);
}

void CWndChannelRecord::DrawBackground(HDC hdc, const RECT* client)
{
    CWndCurveBase::DrawBackground(hdc, client);
    DrawRoundRectFrame(hdc, client->left, client->top, client->right, client->bottom, 7, 7, kFrameColor);
}

// ---- chart base reactions

void CWndChannelRecord::OnTimeRangeChanged(double start, double end)
{
    SetRowsRange(start, end);
}

CString CWndChannelRecord::GetTimeText(double cursorSecond, const POINT*)
{
    // Rounded to the nearest second: 3599.6 gives 3600.
    return CursorDateText(m_stDay, static_cast<int>(cursorSecond + 0.5));
}

LONGLONG CWndChannelRecord::TimeAtSecond(double cursorSecond) const
{
    // The axis counts wall-clock seconds: on a day the clocks change, midnight's time plus
    // the seconds would land an hour away from the time under the cursor.
    SYSTEMTIME midnight{};
    midnight.wYear = m_stDay.wYear;
    midnight.wMonth = m_stDay.wMonth;
    midnight.wDay = m_stDay.wDay;
    SYSTEMTIME at{};
    // The hour, minute and second fields are zero from the initialiser.
    OffsetSystemTime(&at, &midnight, static_cast<int>(cursorSecond));
    return SystemTimeToTime64(&at, TRUE);
}

void CWndChannelRecord::OnDblClickTime(double cursorSecond, const POINT*)
{
    // An empty summary row means there is nothing to play.
    if (m_cellAll.IsEmpty())
        return;
    // With no main services available the double click does nothing.
    if (CMainServices* services = GetMainServices())
        services->PlayVideoFromTime(TimeAtSecond(cursorSecond));
}

void CWndChannelRecord::OnScrollRows(int row)
{
    const int top = m_sliderRows.GetMax();
    // A position within 3 of the slider's maximum jumps to the maximum, which ScrollToRow pulls
    // back to the last full page: maximum 6 with 4 visible rows makes row 3 into 6, then into 2.
    if (row + 3 >= top)
        row = top;
    ScrollToRow(row);
}

// The channel-record timeline: where its rows lie and which rows are in view, scrolling
// them with the row slider, the spans a day's records make, the hand-over of a load from
// the list-fill worker to the window, and the time under the cursor.

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "ChartTestEnv.h"
#include "shell/ShellText.h"
#include "telemetry/WndChannelRecord.h"
#include "tests/support/TestPump.h"
#include "tests/support/TestTime.h"

using namespace charttest;
using vantor::test::PumpUntil;

namespace
{
// The expected spans take their colours from the chart's own constants: a record with no alarm
// flags is drawn in the normal colour and one with flags in the alarm colour.
constexpr COLORREF kGreen = CWndChannelRecord::kNormalColor;
constexpr COLORREF kRed = CWndChannelRecord::kAlarmColor;

// Parses "YYYY-MM-DD hh:mm:ss" into a SYSTEMTIME. Any field sscanf cannot read stays 0, so a
// shorter text still yields a time, built from the fields it did read.
SYSTEMTIME Time(const char* text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    return vantor::test::MakeTime(y, mo, d, h, mi, s);
}

// A record as the search reports it; channel numbers as the playback library gives them.
SEARCH_FILE_RECORD Record(const char* start, int durationMs, int alarm, std::initializer_list<int> channels)
{
    // Value-initialised, so nCount starts at 0 and every path and channel slot the list does not
    // reach stays zero.
    SEARCH_FILE_RECORD r{};
    r.group.stStart = Time(start);
    r.group.nDurationMs = durationMs;
    r.group.nAlarmFlags = alarm;
    for (int c : channels) {
        // Each channel takes the next slot: its path is written there, then its number, and nCount
        // moves on. For {1, 3} this gives szPath[0] "/disk/CH01.mdv", nChannel[0] 1, szPath[1]
        // "/disk/CH03.mdv", nChannel[1] 3 and nCount 2.
        std::snprintf(r.group.szPath[r.group.nCount], sizeof(r.group.szPath[0]), "/disk/CH%02d.mdv", c);
        r.group.nChannel[r.group.nCount++] = c;
    }
    return r;
}

class ChannelRecordTest : public testing::Test
{
protected:
    void Make(int width, int height = 200)
    {
        // The window starts with an empty rect and is sized on the next line, so the layout is
        // computed once for the requested size.
        ASSERT_TRUE(m_chart.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_env.Host(),
                                   CWndChannelRecord::kChannelRows));
        m_chart.MoveWindow(0, 0, width, height);
        Grab(m_chart.m_hWnd); // one paint: the time scale knows its band
    }
    void TearDown() override
    {
        if (m_chart.GetSafeHwnd())
            m_chart.DestroyWindow();
    }
    // The list-fill worker's part, then the UI thread takes what it handed over.
    void LoadOnWorker(const std::vector<SEARCH_FILE_RECORD>& list)
    {
        // Reset clears the rows before the worker runs. The pump waits up to 5 s for the summary
        // row to fill, so a list whose load gives no summary span fails here.
        m_chart.SetFileList(&list);
        m_chart.Reset();
        std::thread worker([this] { m_chart.LoadRecords(); });
        worker.join();
        ASSERT_TRUE(PumpUntil([&] { return !m_chart.GetSummaryRow().IsEmpty(); }, 5000));
    }
    std::vector<int> RowsInView()
    {
        std::vector<RECT> bands;
        std::vector<int> rows;
        // Uses a fixed 800×100 plot and keeps only the row indices; the band rectangles are
        // dropped.
        m_chart.GetRowBands(RECT{50, 40, 850, 140}, &bands, &rows);
        return rows;
    }

    ChartEnv m_env;
    CWndChannelRecord m_chart;
};

TEST_F(ChannelRecordTest, TheOneTimelineIsReachableWhileItLives)
{
    // The last chart constructed is the one reported. Once `other` is destroyed the instance is
    // null, even though m_chart still lives; it does not fall back to m_chart.
    EXPECT_EQ(CWndChannelRecord::GetInstance(), &m_chart);
    {
        CWndChannelRecord other;
        EXPECT_EQ(CWndChannelRecord::GetInstance(), &other);
    }
    EXPECT_EQ(CWndChannelRecord::GetInstance(), nullptr);
}

TEST_F(ChannelRecordTest, TheSummaryBandAndFourChannelBandsShareThePlot)
{
    Make(900);
    std::vector<RECT> bands;
    std::vector<int> rows;
    // 101 pixels: five bands of 20.2, each starting where the one above ended.
    m_chart.GetRowBands(RECT{50, 40, 850, 141}, &bands, &rows);
    // The 101st pixel row stays outside the last band, so the five bands end at 140. The first
    // band is the summary, which is why only four channel rows are listed.
    ASSERT_EQ(bands.size(), 5u);
    const int tops[] = {40, 60, 80, 100, 120};
    const int bottoms[] = {60, 80, 100, 120, 140};
    for (size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i].top, tops[i]) << i;
        EXPECT_EQ(bands[i].bottom, bottoms[i]) << i;
        EXPECT_EQ(bands[i].left, 50);
        EXPECT_EQ(bands[i].right, 850);
    }
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ChannelRecordTest, RowsInViewFollowTheChannelCountAndTheFirstRow)
{
    Make(900);
    const struct
    {
        int count;
        int scrollTo;
        // The first row is clamped to between 0 and the count minus four, and fewer than four
        // channels show them all. For example, 8 channels scrolled to 6 show 4 to 7, scrolled to
        // -1 they show 0 to 3, and 4 channels scrolled to 1 show 0 to 3.
        std::vector<int> rows;
    } cases[] = {
        {8, 0, {0, 1, 2, 3}},
        {8, 4, {4, 5, 6, 7}},
        {8, 6, {4, 5, 6, 7}},
        {8, 2, {2, 3, 4, 5}},
        {8, -1, {0, 1, 2, 3}},
        {16, 13, {12, 13, 14, 15}},
        {16, 15, {12, 13, 14, 15}},
        {4, 1, {0, 1, 2, 3}},
        {2, 0, {0, 1}},
        {1, 0, {0}},
    };
    for (const auto& c : cases) {
        // Scrolling back to the top before changing the count stops the previous case's first row
        // from affecting this one.
        m_chart.ScrollToRow(0);
        m_chart.SetChannelCount(c.count);
        m_chart.ScrollToRow(c.scrollTo);
        EXPECT_EQ(RowsInView(), c.rows) << c.count << " channels, scrolled to " << c.scrollTo;
    }
}

TEST_F(ChannelRecordTest, AClickOnTheRowSliderScrollsTheRowsAndADragDoesNot)
{
    Make(900);
    const struct
    {
        int count;
        int position;
        // The click position becomes the first row, clamped to the count minus four: 8 at 6 gives
        // 4, 16 at 13 gives 12, and 5 at 2 gives 1.
        int firstRow;
    } cases[] = {
        {8, 6, 4}, {8, 2, 2}, {8, 0, 0}, {16, 12, 12}, {16, 10, 10}, {16, 13, 12}, {5, 1, 1}, {5, 2, 1},
    };
    for (const auto& c : cases) {
        m_chart.SetChannelCount(c.count);
        // Each click starts from row 0, so the expected first row depends on the click alone.
        m_chart.ScrollToRow(0);
        m_chart.SendMessage(WM_SLIDEREX_CLICK, CWndCurveBase::ID_SLIDER_ROWS, c.position);
        EXPECT_EQ(m_chart.GetFirstRow(), c.firstRow) << c.count << " channels, click at " << c.position;
        // A drag to position 0 would move the rows to the top if drags scrolled, so the unchanged
        // first row shows that drags are ignored.
        m_chart.SendMessage(WM_SLIDEREX_DRAG, CWndCurveBase::ID_SLIDER_ROWS, 0);
        EXPECT_EQ(m_chart.GetFirstRow(), c.firstRow) << "a drag leaves the rows";
    }
}

TEST_F(ChannelRecordTest, TheChannelCountLabelsTheRowsAndShowsTheSliderWhenTheyDoNotFit)
{
    Make(900);
    const struct
    {
        int asked;
        int count; // after the call
        // The slider appears only when the count is more than four. A count above 16, zero or
        // negative becomes 16, and the slider's maximum follows the count. The last case goes back
        // from 16 down to 6.
        bool slider;
    } cases[] = {
        {1, 1, false},
        {4, 4, false},
        {5, 5, true},
        {16, 16, true},
        // A group never names more than 16 channels: more rows than that do not exist.
        {40, 16, true},
        {0, 16, true},
        {-3, 16, true},
        {6, 6, true},
    };
    for (const auto& c : cases) {
        m_chart.SetChannelCount(c.asked);
        EXPECT_EQ(m_chart.GetChannelCount(), c.count) << c.asked;
        EXPECT_EQ(m_chart.IsVSliderShown() != FALSE, c.slider) << c.asked;
        EXPECT_EQ(m_chart.GetRowSlider().GetMax(), c.count) << c.asked;
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(Utf8(m_chart.GetChannelRow(i).GetLabel()), "CH" + std::to_string(i + 1));
    }
}

TEST_F(ChannelRecordTest, FewerChannelsAfterScrollingDownKeepRowsInView)
{
    Make(900);
    m_chart.SetChannelCount(16);
    m_chart.ScrollToRow(12);
    // With 4 rows the first row must come back to 0; leaving it at 12 would point past the last
    // channel.
    m_chart.SetChannelCount(4);
    EXPECT_EQ(m_chart.GetFirstRow(), 0);
    EXPECT_EQ(RowsInView(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ChannelRecordTest, BeforeALoadTheFirstFourRowsAreNumberedAndTheSummaryNamed)
{
    Make(900);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Utf8(m_chart.GetChannelRow(i).GetLabel()), std::to_string(i + 1));
    EXPECT_EQ(Utf8(m_chart.GetSummaryRow().GetLabel()), "All");
    // Before a load the rows carry plain numbers rather than "CHn" labels. The count is already 8,
    // yet the slider stays hidden, whereas the table above shows SetChannelCount(8) showing it.
    EXPECT_EQ(m_chart.GetChannelCount(), 8);
    EXPECT_FALSE(m_chart.IsVSliderShown());
}

TEST_F(ChannelRecordTest, TheSecondLanguageWidensTheLabelColumn)
{
    for (const auto& [language, width] : {std::pair{1, 50}, std::pair{2, 80}}) {
        // Language 1 gives a 50-pixel label column and language 2 an 80-pixel one, and the plot
        // starts right after the column.
        CSetting::GetInstance()->SetLanguageIndex(language);
        CWndChannelRecord chart;
        ASSERT_TRUE(chart.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_env.Host(), 7));
        chart.MoveWindow(0, 0, 600, 150);
        EXPECT_EQ(chart.GetLabelWidth(), width) << language;
        EXPECT_EQ(chart.GetPlotRect().left, width) << language;
        chart.DestroyWindow();
    }
    // The settings object is a shared instance, so the first language is put back for the tests
    // that follow.
    CSetting::GetInstance()->SetLanguageIndex(1);
}

// ---- the spans of a day's records

struct LoadCase
{
    // Spans are {start second, end second, colour} counted from the day's midnight. Rows pair a
    // zero-based row with its spans. channelCount and day are what the chart must report after the
    // load.
    const char* name;
    std::vector<SEARCH_FILE_RECORD> records;
    std::vector<Span> summary;
    std::vector<std::pair<int, std::vector<Span>>> rows; // every other row stays empty
    int channelCount;
    const char* day;
};

TEST_F(ChannelRecordTest, ARecordListBecomesSpansOnTheRowsOfItsChannels)
{
    Make(900);
    // Worked values: 10:00:00 is second 36000, and 90500 ms ends at 36090, so part seconds are
    // dropped. Channel n lands on row n-1, and the count is at least 4 or the highest valid
    // channel (12 gives 12). A record from 23:30 the evening before that lasts an hour is clipped
    // to 0–1800. In both cases that cross midnight the day is that of the later record.
    const LoadCase cases[] = {
        {"a 90.5 s record of channels 1 and 3 covers 90 s on its rows",
         {Record("2015-03-05 10:00:00", 90500, 0, {1, 3})},
         {{36000, 36090, kGreen}},
         {{0, {{36000, 36090, kGreen}}}, {2, {{36000, 36090, kGreen}}}},
         4,
         "2015-03-05"},
        {"an alarm record is red on the summary and on each of its channels",
         {Record("2015-03-05 10:00:00", 60000, 0, {1}), Record("2015-03-05 11:00:00", 30000, 1 << 5, {1, 2})},
         {{36000, 36060, kGreen}, {39600, 39630, kRed}},
         {{0, {{36000, 36060, kGreen}, {39600, 39630, kRed}}}, {1, {{39600, 39630, kRed}}}},
         4,
         "2015-03-05"},
        {"a record of the evening before shows from midnight to its end",
         {Record("2015-03-04 23:30:00", 3600000, 0, {2}), Record("2015-03-05 08:00:00", 60000, 0, {2})},
         {{0, 1800, kGreen}, {28800, 28860, kGreen}},
         {{1, {{0, 1800, kGreen}, {28800, 28860, kGreen}}}},
         4,
         "2015-03-05"},
        {"a day across a month's end keeps the records of the day at their time",
         {Record("2015-03-31 23:59:00", 120000, 0, {1}), Record("2015-04-01 00:30:00", 1000, 0, {1})},
         {{0, 60, kGreen}, {1800, 1801, kGreen}},
         {{0, {{0, 60, kGreen}, {1800, 1801, kGreen}}}},
         4,
         "2015-04-01"},
        {"channels outside 1 to 16 add only the summary span",
         {Record("2015-03-05 09:00:00", 10000, 0, {0, 17, -1})},
         {{32400, 32410, kGreen}},
         {},
         4,
         "2015-03-05"},
        {"twelve channels give twelve rows",
         {Record("2015-03-05 12:00:00", 5000, 0, {1, 12})},
         {{43200, 43205, kGreen}},
         {{0, {{43200, 43205, kGreen}}}, {11, {{43200, 43205, kGreen}}}},
         12,
         "2015-03-05"},
        {"a length below zero makes an empty span, not an inverted one",
         {Record("2015-03-05 12:00:00", -5000, 0, {1})},
         {{43200, 43200, kGreen}},
         {{0, {{43200, 43200, kGreen}}}},
         4,
         "2015-03-05"},
        {"spans keep the order of their starts",
         {Record("2015-03-05 12:00:00", 1000, 0, {1}), Record("2015-03-05 08:00:00", 1000, 0, {1})},
         {{28800, 28801, kGreen}, {43200, 43201, kGreen}},
         {{0, {{28800, 28801, kGreen}, {43200, 43201, kGreen}}}},
         4,
         "2015-03-05"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Putting the count back to 8 before each load means the expected count comes from the
        // records alone, not from the previous case.
        m_chart.SetChannelCount(8);
        LoadOnWorker(c.records);
        EXPECT_EQ(SpanText(Spans(m_chart.GetSummaryRow())), SpanText(c.summary));
        // Every row is checked, so any row the case does not list must stay empty.
        for (int row = 0; row < CWndChannelRecord::kChannelRows; ++row) {
            std::vector<Span> expected;
            for (const auto& [r, spans] : c.rows)
                if (r == row)
                    expected = spans;
            EXPECT_EQ(SpanText(Spans(m_chart.GetChannelRow(row))), SpanText(expected)) << "row " << row;
        }
        EXPECT_EQ(m_chart.GetChannelCount(), c.channelCount);
        const SYSTEMTIME day = m_chart.GetDay();
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.wYear, day.wMonth, day.wDay);
        EXPECT_STREQ(text, c.day);
    }
}

TEST_F(ChannelRecordTest, AGroupClaimingMoreThanSixteenChannelsReadsOnlyItsSixteen)
{
    Make(900);
    SEARCH_FILE_RECORD r =
        Record("2015-03-05 10:00:00", 1000, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // The group claims 40 channels but only 16 slots are filled. Each of the 16 rows still gets
    // exactly one span and the count stops at 16.
    r.group.nCount = 40;
    LoadOnWorker({r});
    for (int row = 0; row < CWndChannelRecord::kChannelRows; ++row)
        EXPECT_EQ(Spans(m_chart.GetChannelRow(row)).size(), 1u) << row;
    EXPECT_EQ(m_chart.GetChannelCount(), 16);
}

TEST_F(ChannelRecordTest, NoListOrAnEmptyListChangesNothing)
{
    Make(900);
    const std::vector<SEARCH_FILE_RECORD> day = {Record("2015-03-05 10:00:00", 60000, 0, {1})};
    LoadOnWorker(day);
    const std::vector<SEARCH_FILE_RECORD> empty;
    for (const std::vector<SEARCH_FILE_RECORD>* list : {&empty, static_cast<decltype(&empty)>(nullptr)}) {
        m_chart.SetFileList(list);
        // An empty list and a null list both return 0. The short pump gives any posted hand-over
        // time to arrive, and the single span from the earlier load must survive.
        EXPECT_EQ(m_chart.LoadRecords(), 0);
        vantor::test::PumpFor(50);
        EXPECT_EQ(Spans(m_chart.GetSummaryRow()).size(), 1u);
        EXPECT_EQ(Spans(m_chart.GetChannelRow(0)).size(), 1u);
    }
}

TEST_F(ChannelRecordTest, ALoadStillOnItsWayWhenTheListIsReplacedIsDropped)
{
    Make(900);
    const std::vector<SEARCH_FILE_RECORD> old = {Record("2015-03-05 10:00:00", 60000, 1, {1, 2, 3, 4, 5, 6})};
    m_chart.SetFileList(&old);
    m_chart.Reset();
    std::thread worker([this] { m_chart.LoadRecords(); });
    // The worker has finished and handed its result over, but the UI thread has not yet taken it.
    worker.join();
    // The next fill: the worker is stopped, a new list handed over, the rows reset, before
    // the UI thread got to the old load.
    const std::vector<SEARCH_FILE_RECORD> now = {Record("2015-03-06 08:00:00", 30000, 0, {1})};
    m_chart.SetFileList(&now);
    m_chart.Reset();
    // When the pending old result is pumped it must be discarded. Row 5 (channel 6) would hold a
    // span if the old load had been applied.
    vantor::test::PumpFor(100);
    EXPECT_TRUE(m_chart.GetSummaryRow().IsEmpty());
    EXPECT_TRUE(m_chart.GetChannelRow(5).IsEmpty());
    LoadOnWorker(now);
    // 08:00 is second 28800; 30 s later it ends at 28830. Channel 1 alone leaves the count at its
    // minimum of 4.
    EXPECT_EQ(SpanText(Spans(m_chart.GetSummaryRow())), SpanText({{28800, 28830, kGreen}}));
    EXPECT_EQ(m_chart.GetChannelCount(), 4);
}

TEST_F(ChannelRecordTest, WithoutAWindowTheLoadFillsTheRowsAtOnce)
{
    const std::vector<SEARCH_FILE_RECORD> day = {Record("2015-03-05 10:00:00", 60000, 0, {5})};
    m_chart.SetFileList(&day);
    m_chart.Reset();
    // No window was created, so the rows fill during the call itself. Channel 5 fills row 4 and
    // sets the count to 5.
    EXPECT_EQ(m_chart.LoadRecords(), 0);
    EXPECT_EQ(SpanText(Spans(m_chart.GetChannelRow(4))), SpanText({{36000, 36060, kGreen}}));
    EXPECT_EQ(m_chart.GetChannelCount(), 5);
}

// ---- the time under the cursor

TEST_F(ChannelRecordTest, TheCursorTextCarriesTheDateOfTheLoadedDay)
{
    Make(900);
    LoadOnWorker({Record("2015-03-05 10:00:00", 60000, 0, {1})});
    const struct
    {
        int second;
        const char* text;
    } cases[] = {
        {3600, "2015-03-05 01:00:00"},  {0, "2015-03-05 00:00:00"},     {45296, "2015-03-05 12:34:56"},
        {86399, "2015-03-05 23:59:59"}, {86400, "2015-03-06 00:00:00"},
    };
    for (const auto& c : cases) {
        m_chart.SetCursorTime(c.second);
        m_chart.UpdateCursorText();
        EXPECT_EQ(Utf8(m_chart.GetCursorText()), c.text) << c.second;
    }
}

TEST_F(ChannelRecordTest, APressOnThePlotShowsTheTimeUnderThePointer)
{
    // An axis of 864 pixels: 100 seconds a pixel over the whole day.
    const int labels = 50;
    // The width is the 50-pixel label column plus 41 pixels plus 864, which gives the axis 864
    // pixel steps. Pixel 123 is then 12300 s, or 03:25:00, and pixel 864 is the next midnight.
    Make(864 + 41 + labels);
    LoadOnWorker({Record("2026-03-29 10:00:00", 60000, 0, {1})});
    const int y = (m_chart.GetPlotRect().top + m_chart.GetPlotRect().bottom) / 2;
    const struct
    {
        int pixel; // from the plot's left edge
        const char* text;
    } cases[] = {
        {0, "2026-03-29 00:00:00"},   {360, "2026-03-29 10:00:00"}, {123, "2026-03-29 03:25:00"},
        {432, "2026-03-29 12:00:00"}, {36, "2026-03-29 01:00:00"},  {864, "2026-03-30 00:00:00"},
    };
    for (const auto& c : cases) {
        ClickAt(m_chart.m_hWnd, labels + c.pixel, y);
        EXPECT_EQ(Utf8(m_chart.GetCursorText()), c.text) << c.pixel;
    }
    // A press in the label column keeps the cursor where it was.
    ClickAt(m_chart.m_hWnd, 20, y);
    // The label-column press is checked after the 864 case, so the text must still read the next
    // day's midnight.
    EXPECT_EQ(Utf8(m_chart.GetCursorText()), "2026-03-30 00:00:00");
}

TEST_F(ChannelRecordTest, ADoubleClickTimeIsTheWallClockTimeUnderTheCursor)
{
    const struct
    {
        const char* day;
        double second;
        const char* wall;
    } cases[] = {
        {"2015-03-05 00:00:00", 3600.7, "2015-03-05 01:00:00"},
        // The clocks go forward at 02:00 and back at 03:00 on these days in Berlin.
        {"2026-03-29 00:00:00", 36000.0, "2026-03-29 10:00:00"},
        {"2026-10-25 00:00:00", 36000.0, "2026-10-25 10:00:00"},
        {"2026-03-29 00:00:00", 3600.0, "2026-03-29 01:00:00"},
        {"2026-12-31 00:00:00", 86399.9, "2026-12-31 23:59:59"},
    };
    for (const auto& c : cases) {
        const std::vector<SEARCH_FILE_RECORD> day = {Record(c.day, 1000, 0, {1})};
        m_chart.SetFileList(&day);
        m_chart.Reset();
        m_chart.LoadRecords();
        const SYSTEMTIME wall = Time(c.wall);
        EXPECT_EQ(m_chart.TimeAtSecond(c.second), SystemTimeToTime64(&wall, TRUE))
            << c.day << " " << c.second;
    }
}
} // namespace

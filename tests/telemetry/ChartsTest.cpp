/*
 * Tests the speed-curve, I/O and G-sensor charts by driving each one through its public calls.
 * Each fixture builds a ChartEnv, creates the chart as control 201 inside the host window, and
 * sizes it to 800x240. The tests then build a FILE_INFO with FileInfo and place samples at
 * StampAfter offsets. They check the time scale, the stored seconds, the row states and the
 * labels, and they read grabbed pixels for what is drawn. Times are seconds of the day, shifted by
 * the chart's base second when a recording crosses midnight.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ChartTestEnv.h"
#include "telemetry/WndIO.h"
#include "telemetry/WndSensor.h"
#include "telemetry/WndSpeedCurve.h"

using namespace charttest;

namespace
{
// One fixture serves all three chart types. It relies only on the Create, MoveWindow and
// DestroyWindow calls they share.
template <class Chart> class ChartTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Creation is asserted, so a failed Create stops the test before any chart call. The
        // rectangle starts empty and is set by the move below.
        ASSERT_TRUE(
            m_chart.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_env.Host(), 201));
        m_chart.MoveWindow(0, 0, 800, 240);
        // The window is grabbed once before each test body, and the picture is discarded.
        Grab(m_chart.m_hWnd);
    }
    void TearDown() override
    {
        if (m_chart.GetSafeHwnd())
            m_chart.DestroyWindow();
    }
    // Declared before m_chart, so the host window's owner is built before the chart and destroyed
    // after it.
    ChartEnv m_env;
    Chart m_chart;
};

using SpeedChartTest = ChartTest<CWndSpeedCurve>;
using IoChartTest = ChartTest<CWndIO>;
using SensorChartTest = ChartTest<CWndSensor>;

// Collects the points' seconds in stored order, so one vector comparison checks both the values
// and their order.
std::vector<int> Seconds(const std::vector<CURVE_POINT>& points)
{
    std::vector<int> s;
    for (const CURVE_POINT& p : points)
        s.push_back(p.nSecond);
    return s;
}
} // namespace

// ---- speed

TEST_F(SpeedChartTest, FileInfoSetsTheWindowAndTheBaseSecond)
{
    struct Case
    {
        int hour, minute, durationMs;
        int level;
        double start, end;
        int base;
    };
    // The base second is the start of the day in axis seconds. At 10:00 it is 36000. At 23:50 the
    // axis moves to the next day, so the base is 85800 - 86400 = -600.
    const Case cases[] = {
        {10, 0, 600000, 1, 36000, 36600, 36000},  // 10M from 10:00:00
        {23, 50, 1200000, 7, 0, 86400, -600},     // across midnight: the whole next day
        {10, 0, 5400000, 4, 36000, 46800, 36000}, // 90 minutes need the 3H level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        const FILE_INFO info = FileInfo(2015, 3, 5, c.hour, c.minute, 0, c.durationMs);
        // Clear runs first in each case, so one case's window and base cannot carry into the next.
        m_chart.Clear();
        m_chart.SetFileInfo(&info);
        EXPECT_EQ(c.level, m_chart.GetTimeScale().GetLevel());
        EXPECT_DOUBLE_EQ(c.start, m_chart.GetTimeScale().GetStart());
        EXPECT_DOUBLE_EQ(c.end, m_chart.GetTimeScale().GetEnd());
        EXPECT_EQ(c.base, m_chart.GetBaseSecond());
        EXPECT_DOUBLE_EQ(c.start, m_chart.GetCurve().GetXMin()); // the curve follows the window
    }
}

TEST_F(SpeedChartTest, SamplesLandOnSignedSecondsAndEarlyOnesAreDropped)
{
    const FILE_INFO info = FileInfo(2015, 3, 5, 23, 50, 0, 1200000);
    m_chart.SetFileInfo(&info);
    // 23:50:00 plus 900 s is 86700 s of the start day; minus 86400 that is second 300 on the
    // shifted axis.
    m_chart.AddPoint(StampAfter(info, 900), 50);   // 00:05:00 of the next day
    // 85800 + 300 - 86400 = -300, which falls before the axis's midnight and is not stored.
    m_chart.AddPoint(StampAfter(info, 300), 60);   // 23:55:00, before the axis's midnight
    m_chart.AddPoint(StampAfter(info, 600.9), 70); // midnight itself
    // The points stay in insertion order, 300 then 0; they are not sorted.
    EXPECT_EQ((std::vector<int>{300, 0}), Seconds(m_chart.GetCurve().GetPoints()));

    const FILE_INFO morning = FileInfo(2015, 3, 5, 10, 0, 0, 600000);
    m_chart.Clear();
    m_chart.SetFileInfo(&morning);
    m_chart.AddPoint(StampAfter(morning, 90.5), 80); // 10:01:30, the fraction truncated
    m_chart.AddPoint(StampAfter(morning, -0.5), 80); // before the start: still 09:59:59.5
    // 36090.5 and 35999.5 are stored as whole seconds, 36090 and 35999. A point just before the
    // start is kept because it still falls on the same day.
    EXPECT_EQ((std::vector<int>{36090, 35999}), Seconds(m_chart.GetCurve().GetPoints()));
    // A stamp far before the start of the day is dropped, not wrapped onto the axis.
    m_chart.AddPoint(morning.ullStartStamp - 40000ull * 1000000, 80);
    m_chart.AddPoint(0, 80);
    EXPECT_EQ(2u, m_chart.GetCurve().GetPointCount());
    // 36090 lies after 36000 and is removed, while 35999 stays.
    m_chart.RemoveAfter(36000);
    EXPECT_EQ((std::vector<int>{35999}), Seconds(m_chart.GetCurve().GetPoints()));
}

TEST_F(SpeedChartTest, TheAxisGrowsWithThePeakAndNeverShrinksBelowIt)
{
    const FILE_INFO info = FileInfo(2015, 3, 5, 10, 0, 0, 600000);
    m_chart.SetFileInfo(&info);
    struct Step
    {
        unsigned speed;
        double max;
        const char* label4;
    };
    // The fourth label is four fifths of the maximum. With 150 that is 120, with 200 it is 160 and
    // with 300 it is 240. Later lower speeds leave the maximum at 300.
    const Step steps[] = {
        {100, 150, "120"}, {151, 200, "160"}, {260, 300, "240"}, {170, 300, "240"}, {150, 300, "240"},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].speed);
        // Samples are one second apart, so each step adds a new point.
        m_chart.AddPoint(StampAfter(info, static_cast<double>(i)), steps[i].speed);
        EXPECT_DOUBLE_EQ(steps[i].max, m_chart.GetCurve().GetYMax());
        EXPECT_EQ(steps[i].label4, Utf8(m_chart.GetCurve().FindYLabel(4)));
    }
    // Clear restores the initial maximum of 150, whose first label is 30, and empties the curve.
    m_chart.Clear();
    EXPECT_DOUBLE_EQ(150, m_chart.GetCurve().GetYMax());
    EXPECT_EQ("30", Utf8(m_chart.GetCurve().FindYLabel(1)));
    EXPECT_EQ(0u, m_chart.GetCurve().GetPointCount());
}

TEST_F(SpeedChartTest, UnitTextsAndCursorDates)
{
    // Unit 0 also reads "km/h", the same text as unit 1.
    for (auto [unit, text] :
         {std::pair{2, "mp/h"}, std::pair{3, "kn"}, std::pair{1, "km/h"}, std::pair{0, "km/h"}}) {
        m_chart.SetSpeedUnit(unit);
        EXPECT_EQ(text, Utf8(m_chart.GetCurve().GetUnit()));
    }
    const FILE_INFO info = FileInfo(2015, 3, 5, 10, 0, 0, 600000);
    m_chart.SetFileInfo(&info);
    const RECT plot = m_chart.GetPlotRect();
    // A click at the plot's left edge puts the cursor at the window start.
    ClickAt(m_chart.m_hWnd, plot.left, plot.top + 10); // the window's start: 10:00:00
    EXPECT_EQ("2015-03-05 10:00:00", Utf8(m_chart.GetCursorText()));
    // After a midnight shift the axis shows the next day and so does the date.
    const FILE_INFO late = FileInfo(2015, 3, 5, 23, 50, 0, 1200000);
    m_chart.SetFileInfo(&late);
    // On the shifted axis, second 3600 is 01:00 of the next day, so the date advances too.
    m_chart.GetTimeScale().SetCursor(3600);
    m_chart.UpdateCursorText();
    EXPECT_EQ("2015-03-06 01:00:00", Utf8(m_chart.GetCursorText()));
}

TEST_F(SpeedChartTest, WithoutSeekGraphsTheUsersWindowStays)
{
    // With SeekGraphs at 0, SetFileInfo keeps the window set by hand, but it still moves the base
    // second to 36000.
    m_env.SetSeekGraphs(0);
    m_chart.SetTimeRange(3600, 7200);
    const FILE_INFO info = FileInfo(2015, 3, 5, 10, 0, 0, 600000);
    m_chart.SetFileInfo(&info);
    EXPECT_DOUBLE_EQ(3600, m_chart.GetTimeScale().GetStart());
    EXPECT_DOUBLE_EQ(7200, m_chart.GetTimeScale().GetEnd());
    EXPECT_EQ(36000, m_chart.GetBaseSecond());
    // The ini file keeps the value, so it is set back for the tests that follow.
    m_env.SetSeekGraphs(1);
}

// ---- I/O

TEST_F(IoChartTest, FolderNamesRowsAndTheRowSlider)
{
    // Before any names arrive, the rows are named I/O_1 to I/O_16 and the slider is hidden.
    EXPECT_EQ("I/O_1", Utf8(m_chart.GetRow(0).GetName()));
    EXPECT_EQ("I/O_16", Utf8(m_chart.GetRow(15).GetName()));
    EXPECT_FALSE(m_chart.GetRowSlider().IsWindowVisible());
    struct Case
    {
        int count;
        unsigned rows;
        int sliderMax;
        bool slider;
    };
    // The slider maximum is one and a half times the count, truncated: 6 gives 9, 16 gives 24, 3
    // gives 4 and 20 gives 30. Counts 0 and 20 expect the three rows left by the previous case.
    for (const Case& c : {Case{6, 6, 9, true}, Case{16, 16, 24, true}, Case{3, 3, 4, false},
                          Case{0, 3, 4, false}, Case{20, 3, 30, true}}) {
        SCOPED_TRACE(c.count);
        IO_INFO io{};
        io.nCount = c.count;
        // All 16 name slots are filled whatever the count. snprintf stops at the 20-byte slot
        // size.
        for (int i = 0; i < 16; ++i)
            std::snprintf(io.szName[i], 20, "Input %c", 'A' + i);
        m_chart.SetIoNames(&io);
        EXPECT_EQ(c.rows, m_chart.GetRowCount());
        // With a count of 0, only the row count is checked.
        if (c.count > 0) {
            EXPECT_EQ(c.sliderMax, m_chart.GetRowSlider().GetMax());
            EXPECT_EQ(c.slider, m_chart.GetRowSlider().IsWindowVisible() != FALSE);
            EXPECT_EQ("Input A", Utf8(m_chart.GetRow(0).GetName()));
        }
    }
}

TEST_F(IoChartTest, RowScrollingShowsPagesOfFour)
{
    IO_INFO io{};
    io.nCount = 6;
    m_chart.SetIoNames(&io);
    // A page of 4 rows out of 6 gives a thumb ratio of 4/6.
    EXPECT_NEAR(4.0 / 6, m_chart.GetRowSlider().GetThumbRatio(), 1e-9);
    struct Case
    {
        int position;
        int first;
    };
    // Past the last page the last page shows; the upper part of the range maps onto it.
    for (const Case& c : {Case{5, 2}, Case{1, 1}, Case{9, 2}, Case{0, 0}}) {
        // The click is delivered as the row slider's message, with the position as its last
        // argument. With 6 rows the first row shown never passes 2.
        m_chart.SendMessage(WM_SLIDEREX_CLICK, CWndCurveBase::ID_SLIDER_ROWS, c.position);
        EXPECT_EQ(c.first, m_chart.GetFirstRow()) << c.position;
    }
    io.nCount = 3;
    m_chart.SetIoNames(&io);
    m_chart.ScrollRows(1); // fewer rows than a page: stays on the first
    EXPECT_EQ(0, m_chart.GetFirstRow());
}

TEST_F(IoChartTest, StatusBitsBecomeRowStatesOnTheirSecond)
{
    const FILE_INFO info = FileInfo(2015, 3, 5, 10, 0, 0, 600000);
    m_chart.Clear();
    m_chart.SetFileInfo(&info);
    // After the reset, each row spans the whole day, ending at 86400.
    m_chart.ResetTimeRange();
    EXPECT_EQ(86400u, m_chart.GetRow(0).GetRangeEnd());
    // 0x05 has bits 0 and 2 set, so rows 0 and 2 get state 1 and the other six get 0, all at
    // second 36000.
    m_chart.AddSample(StampAfter(info, 0), 0x05, 0);
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(1u, m_chart.GetRow(i).GetPoints().size()) << i;
        EXPECT_EQ(36000u, m_chart.GetRow(i).GetPoints()[0].nSecond);
        EXPECT_EQ(i == 0 || i == 2 ? 1 : 0, m_chart.GetRow(i).GetPoints()[0].byState) << i;
    }
    EXPECT_TRUE(m_chart.GetRow(8).GetPoints().empty()); // one byte of inputs
    // The only points are at 36000, so cutting after 35999 empties row 0.
    m_chart.RemoveAfter(35999);
    EXPECT_TRUE(m_chart.GetRow(0).GetPoints().empty());
    // The date of the cursor text is the recording's.
    m_chart.GetTimeScale().SetCursor(3600);
    m_chart.UpdateCursorText();
    EXPECT_EQ("2015-03-05 01:00:00", Utf8(m_chart.GetCursorText()));
}

TEST_F(IoChartTest, AcrossMidnightEarlySamplesAreDroppedNotWrapped)
{
    const FILE_INFO info = FileInfo(2015, 3, 5, 23, 50, 0, 1200000);
    m_chart.SetFileInfo(&info);
    m_chart.ResetTimeRange();
    EXPECT_DOUBLE_EQ(0, m_chart.GetTimeScale().GetStart());
    EXPECT_DOUBLE_EQ(86400, m_chart.GetTimeScale().GetEnd());
    // 23:55 is -300 on the next-day axis and is not stored. The next two land at 300 and 360.
    m_chart.AddSample(StampAfter(info, 300), 0x01, 0); // 23:55: would wrap to the end of time
    m_chart.AddSample(StampAfter(info, 900), 0x01, 0); // 00:05:00
    m_chart.AddSample(StampAfter(info, 960), 0x00, 0); // 00:06:00
    ASSERT_EQ(2u, m_chart.GetRow(0).GetPoints().size());
    EXPECT_EQ(300u, m_chart.GetRow(0).GetPoints()[0].nSecond);
    // The track after midnight is drawn: the plot holds its colour.
    const QImage image = Grab(m_chart.m_hWnd);
    const RECT plot = m_chart.GetPlotRect();
    // The stored run from 300 to 360 sits at the very start of a 0 to 86400 axis, so its colour
    // must appear within the plot's first 20 columns.
    int track = 0;
    for (int y = plot.top; y < plot.bottom; ++y)
        for (int x = plot.left; x < plot.left + 20; ++x)
            track += PixelOf(image, x, y) == RGB(0x05, 0x57, 0xFF);
    EXPECT_GT(track, 0);
}

// ---- G-sensor

TEST_F(SensorChartTest, SamplesLandInDayRecordsOnTheirSecond)
{
    struct Case
    {
        int hour, minute;
        double after;
        int key, second;
        bool markers;
    };
    // 10:00 plus 3 s lands in the day keyed 0 at 36003. 23:59 plus 120 s crosses into a record
    // keyed 86400, at second 60.
    const Case cases[] = {
        {10, 0, 3, 0, 36003, false},     // the first sample after Clear shows no markers yet
        {23, 59, 120, 86400, 60, false}, // a new record for the next day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        const FILE_INFO info = FileInfo(2015, 3, 5, c.hour, c.minute, 0, 600000);
        m_chart.SetFileInfo(&info, 0);
        m_chart.Clear();
        m_chart.AddSample(StampAfter(info, 0), 1, 2, 3);
        m_chart.AddSample(StampAfter(info, c.after), 100, 200, 300);
        const auto& days = m_chart.GetDays();
        ASSERT_FALSE(days.empty());
        const SENSOR_DAY& last = days.back();
        EXPECT_EQ(c.key, last.nDayKey);
        EXPECT_EQ(c.second, last.vecX.back().nSecond);
        EXPECT_EQ(300, static_cast<int>(last.vecZ.back().nValue));
        // Marker 0 sits at the sample's second while the last record is the start day. It is -1
        // once the last record is the next day.
        EXPECT_EQ(c.key == 0 ? c.second : -1, m_chart.GetMarker(0).x);
    }
    // A sample before the start day's midnight is dropped.
    const FILE_INFO info = FileInfo(2015, 3, 5, 0, 0, 10, 600000);
    m_chart.SetFileInfo(&info, 0);
    m_chart.Clear();
    // 00:00:10 minus 20 s falls on the previous day, so no day record is created.
    m_chart.AddSample(StampAfter(info, -20), 1, 1, 1);
    EXPECT_TRUE(m_chart.GetDays().empty());
}

TEST(SensorCompression, FlatRunsKeepTheirEnds)
{
    struct Case
    {
        std::vector<int> values; // at seconds 1, 2, 3, ...
        std::vector<std::pair<int, int>> kept;
    };
    // A change of 1 from the run's value counts as flat, and only the run's first and last seconds
    // are kept, both with the run's value. A change of 2 or 5 ends the run.
    const Case cases[] = {
        {{100, 100, 101, 100}, {{1, 100}, {4, 100}}},
        {{100, 100, 105}, {{1, 100}, {2, 100}, {3, 105}}},
        {{-5, -5, -4, -6}, {{1, -5}, {4, -5}}}, // negative values, stored as their bit pattern
        {{-5, -5, -3}, {{1, -5}, {2, -5}, {3, -3}}},
    };
    for (const Case& c : cases) {
        std::vector<CURVE_POINT> series;
        for (size_t i = 0; i < c.values.size(); ++i)
            CWndSensor::AppendCompressed(
                series, CURVE_POINT{static_cast<int>(i + 1), static_cast<unsigned>(c.values[i])});
        CWndSensor::AppendCompressed(series, CURVE_POINT{2, 999}); // not after the last: dropped
        ASSERT_EQ(c.kept.size(), series.size());
        for (size_t i = 0; i < series.size(); ++i) {
            EXPECT_EQ(c.kept[i].first, series[i].nSecond);
            EXPECT_EQ(c.kept[i].second, static_cast<int>(series[i].nValue));
        }
    }
}

TEST_F(SensorChartTest, ScaleLabelsAndShownDay)
{
    const RECT plot{50, 0, 700, 400};
    // Y is linear from +2048 at the top to -2048 at the bottom. On a 400-pixel plot, 1024 lands at
    // (2048 - 1024) * 400 / 4096 = 100.
    EXPECT_EQ(100, CWndSensor::ValueToY(plot, 1024));
    EXPECT_EQ(0, CWndSensor::ValueToY(plot, 2048));
    EXPECT_EQ(400, CWndSensor::ValueToY(plot, -2048));
    SYSTEMTIME day{};
    day.wYear = 2015;
    day.wMonth = 3;
    day.wDay = 5;
    day.wHour = 13;
    // The shown day drops the time of day, so the 13:00 input reads back as hour 0.
    m_chart.SetShowDate(&day);
    EXPECT_EQ(0, m_chart.GetDay().wHour);
    const FILE_INFO info = FileInfo(2015, 3, 5, 10, 0, 0, 600000);
    m_chart.SetFileInfo(&info, 0);
    m_chart.AddSample(StampAfter(info, 1), 1, 1, 1);
    m_chart.SetShowDay(2015, 3, 6); // another day clears
    EXPECT_TRUE(m_chart.GetDays().empty());
    m_chart.GetTimeScale().SetCursor(3600);
    m_chart.UpdateCursorText();
    // The cursor date now follows the shown day, 2015-03-06, not the recording.
    EXPECT_EQ("2015-03-06 01:00:00", Utf8(m_chart.GetCursorText()));
    // The grid: labels left of dotted lines at +2G to -1G.
    const QImage image = Grab(m_chart.m_hWnd);
    const RECT p = m_chart.GetPlotRect();
    // The grid lines sit at quarter heights from the top. Requiring more than a quarter of the
    // width in grid grey still allows for dotted lines.
    const int q = (p.bottom - p.top) / 4;
    for (int i = 0; i < 4; ++i) {
        int grid = 0;
        for (int x = p.left; x < p.right; ++x)
            grid += PixelOf(image, x, p.top + i * q) == RGB(0xAE, 0xAE, 0xAE);
        EXPECT_GT(grid, (p.right - p.left) / 4) << i;
    }
    int labels = 0;
    // The label band is 40 pixels left of the plot, extended 8 pixels above and below it. Any
    // pixel other than RGB(0xFE,0xFE,0xFE) there counts as label ink.
    for (int y = p.top - 8; y < p.bottom + 8; ++y)
        for (int x = p.left - 42; x < p.left - 2; ++x)
            labels += PixelOf(image, x, y) != RGB(0xFE, 0xFE, 0xFE);
    EXPECT_GT(labels, 60);
}

TEST_F(SensorChartTest, SeriesHoldTheirLevelAcrossTheWindow)
{
    // A duration of 86399000 ms covers almost the whole day, so both samples fall inside the
    // recording.
    const FILE_INFO info = FileInfo(2015, 3, 5, 0, 0, 0, 86399000);
    m_chart.SetFileInfo(&info, 0);
    m_chart.Clear();
    m_chart.AddSample(StampAfter(info, 100), 1024, 0, 0);   // +1 g
    m_chart.AddSample(StampAfter(info, 5000), -1024, 0, 0); // -1 g
    const COLORREF xColor = RGB(0x14, 0x14, 0xE6);
    struct Case
    {
        double start, end;
        bool left, right; // X ink near the plot's left and right edge on the +1 g row
    };
    const Case cases[] = {
        {1000, 1300, true, true},   // between the samples: the earlier level crosses the plot
        {0, 300, false, true},      // from the sample at 100 held to the right edge
        {6000, 6300, false, false}, // after the last sample: nothing is held
        {36000, 36300, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        m_chart.SetTimeRange(c.start, c.end);
        const QImage image = Grab(m_chart.m_hWnd);
        const RECT p = m_chart.GetPlotRect();
        // The probes look at the +1 g row, plus or minus 2 pixels, in 6-column strips: one just
        // inside the left edge and one 12 pixels inside the right edge.
        const int row = CWndSensor::ValueToY(p, 1024);
        auto inkNear = [&](int x0) {
            int n = 0;
            for (int y = row - 2; y <= row + 2; ++y)
                for (int x = x0; x < x0 + 6; ++x)
                    n += PixelOf(image, x, y) == xColor;
            return n > 0;
        };
        EXPECT_EQ(c.left, inkNear(p.left + 2));
        EXPECT_EQ(c.right, inkNear(p.right - 12));
    }
}

/*
 * Tests the shared chart base through ProbeChart, a subclass whose overridden hooks only record
 * what the base reports: range changes, double-click seconds, row scrolls and how often the cursor
 * text is requested. Each test builds the chart as a child of the test host, sizes it, paints it
 * once, and then drives it with mouse, wheel and slider messages. It then checks the layout
 * rectangles, the time scale's window, level and cursor, and which hooks fired. Tests clear the
 * recorded lists before acting, so counts reflect only the step under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartTestEnv.h"
#include "telemetry/WndCurveBase.h"
#include "tests/support/RectText.h"
#include "tests/support/TestPump.h"

using namespace charttest;

namespace
{
// A chart that only records what the base hands it.
class ProbeChart : public CWndCurveBase
{
public:
    // One (start, end) pair per OnTimeRangeChanged call, in call order.
    std::vector<std::pair<double, double>> ranges;
    std::vector<double> doubleClicks;
    std::vector<int> rowScrolls;
    int timeTexts = 0;

protected:
    void OnTimeRangeChanged(double start, double end) override { ranges.emplace_back(start, end); }
    void OnDblClickTime(double second, const POINT*) override { doubleClicks.push_back(second); }
    void OnScrollRows(int position) override { rowScrolls.push_back(position); }
    // Counts each request and then returns the base's text, so the cursor text under test is the
    // base's own.
    CString GetTimeText(double second, const POINT* mouse) override
    {
        ++timeTexts;
        return CWndCurveBase::GetTimeText(second, mouse);
    }
};

class ChartBaseTest : public testing::Test
{
protected:
    void Make(int width, int height)
    {
        ASSERT_TRUE(
            m_chart.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_env.Host(), 201));
        m_chart.MoveWindow(0, 0, width, height);
        Grab(m_chart.m_hWnd); // one paint: the time scale knows its band
    }
    void TearDown() override
    {
        if (m_chart.GetSafeHwnd())
            m_chart.DestroyWindow();
    }

    ChartEnv m_env;
    ProbeChart m_chart;
};

using vantor::test::RectText;
using vantor::test::SameRect;

} // namespace

TEST_F(ChartBaseTest, LayoutTable)
{
    Make(800, 200);
    const RECT band = m_chart.GetTimeBandRect();
    // The first paint fixes h, and every row of the table below relies on it.
    const int h = band.top - 4; // the cursor-text line: at least 14 pixels
    EXPECT_GE(h, 14);
    struct Row
    {
        int width, height;
        BOOL vSlider;
        RECT chart, level, sliderBand, slider, rowSlider;
    };
    // Worked layout at 800×200: the chart spans 50–760. Showing the row slider takes 12 pixels, so
    // the chart ends at 748 and the slider fills 752–760 below the band. The 60-pixel level box is
    // centred on the chart: (50+760)/2 = 405 gives 375–435, and (50+748)/2 = 399 gives 369–429.
    // The slider band is the client's bottom 12 rows, and the time slider sits 1 pixel inside it,
    // 10 pixels tall.
    const Row rows[] = {
        {800, 200, FALSE, {50, 4, 760, 178}, {375, 0, 435, 0}, {0, 188, 800, 200}, {1, 188, 799, 198}, {}},
        {800,
         200,
         TRUE,
         {50, 4, 748, 178},
         {369, 0, 429, 0},
         {0, 188, 800, 200},
         {1, 188, 799, 198},
         {752, 4 + h + 20, 760, 178}},
        {500, 150, FALSE, {50, 4, 460, 128}, {225, 0, 285, 0}, {0, 138, 500, 150}, {1, 138, 499, 148}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height) + (r.vSlider ? " rows" : ""));
        m_chart.ShowVSlider(r.vSlider);
        m_chart.MoveWindow(0, 0, r.width, r.height);
        EXPECT_PRED2(SameRect, r.chart, m_chart.GetChartRect()) << RectText(m_chart.GetChartRect());
        const RECT band = m_chart.GetTimeBandRect();
        EXPECT_EQ(r.chart.top + h, band.top);
        EXPECT_EQ(band.top + 20, band.bottom);
        const RECT plot = m_chart.GetPlotRect();
        EXPECT_PRED2(SameRect, (RECT{r.chart.left, band.bottom + 4, r.chart.right, r.chart.bottom}), plot);
        const RECT level = m_chart.GetLevelBoxRect();
        EXPECT_EQ(r.level.left, level.left);
        EXPECT_EQ(r.level.right, level.right);
        EXPECT_EQ(plot.top + 10, level.top);
        EXPECT_EQ(plot.bottom - 10, level.bottom);
        EXPECT_PRED2(SameRect, r.sliderBand, m_chart.GetSliderBandRect());
        RECT slider{};
        ::GetWindowRect(m_chart.GetTimeSlider().m_hWnd, &slider);
        m_chart.ScreenToClient(&slider);
        EXPECT_PRED2(SameRect, r.slider, slider) << RectText(slider);
        EXPECT_EQ(r.vSlider != FALSE, m_chart.GetRowSlider().IsWindowVisible() != FALSE);
        if (r.vSlider) {
            RECT rows{};
            ::GetWindowRect(m_chart.GetRowSlider().m_hWnd, &rows);
            m_chart.ScreenToClient(&rows);
            EXPECT_PRED2(SameRect, r.rowSlider, rows) << RectText(rows);
        }
    }
}

TEST_F(ChartBaseTest, WheelZoomsAroundTheCursorAndShowsTheLevelForHalfASecond)
{
    Make(800, 200);
    const RECT plot = m_chart.GetPlotRect();
    MouseDown(m_chart.m_hWnd, 405, plot.top + 20); // the cursor near 12:00 of the whole day
    MouseUp(m_chart.m_hWnd, 405, plot.top + 20);
    const int cursor = m_chart.GetTimeScale().GetCursor();
    // 405 is the middle of 50–760, which puts the cursor near 43200 s.
    EXPECT_NEAR(43200, cursor, 125);
    m_chart.ranges.clear();
    m_chart.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    // One notch zooms to level 6, a 12-hour window centred on the cursor. The time slider sits at
    // the window's end, and its thumb covers half the day.
    EXPECT_EQ(6, m_chart.GetTimeScale().GetLevel());
    EXPECT_DOUBLE_EQ(cursor - 21600, m_chart.GetTimeScale().GetStart());
    ASSERT_EQ(1u, m_chart.ranges.size());
    EXPECT_DOUBLE_EQ(cursor + 21600, m_chart.ranges[0].second);
    EXPECT_TRUE(m_chart.IsLevelBoxShown());
    EXPECT_EQ("12H", Utf8(m_chart.GetTimeScale().GetLevelName()));
    EXPECT_EQ(static_cast<int>(cursor + 21600), m_chart.GetTimeSlider().GetPos());
    EXPECT_NEAR(0.5, m_chart.GetTimeSlider().GetThumbRatio(), 1e-9);
    // The cursor line stays on its second.
    EXPECT_NEAR(405, m_chart.GetCursorX(), 1);
    const QImage withBox = Grab(m_chart.m_hWnd);
    const RECT box = m_chart.GetLevelBoxRect();
    EXPECT_EQ(RGB(0xFA, 0xFA, 0xFA), PixelOf(withBox, box.left + 5, box.top + 5));
    // The level box is drawn in the fill checked above and hides again on its own.
    EXPECT_TRUE(vantor::test::PumpUntil([&] { return !m_chart.IsLevelBoxShown(); }, 3000));

    // Out twice: back to the whole day and no further, still notified.
    m_chart.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    m_chart.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(7, m_chart.GetTimeScale().GetLevel());
    // The second step out is already at the whole day, yet it still notifies: one range for the
    // zoom and two for the steps out.
    EXPECT_EQ(3u, m_chart.ranges.size());
}

TEST_F(ChartBaseTest, TimeSliderMovesTheWindowEnd)
{
    Make(800, 200);
    struct Case
    {
        double t0, t1;
        int pos;
        double start, end;
    };
    // The slider position is the new window end, and the window keeps its length. A start below 0
    // is pushed to 0; a position of 0.99 × 86400 = 85536 or more snaps to the day's end. Every
    // drag notifies once, even when nothing moves.
    const Case cases[] = {
        {0, 3600, 600, 0, 3600},        // clamped to the day's start
        {0, 3600, 85600, 82800, 86400}, // 0.99 of the day or more means its end
        {0, 3600, 40000, 36400, 40000},
        {0, 86400, 40000, 0, 86400}, // the whole day does not move
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        m_chart.SetTimeRange(c.t0, c.t1);
        m_chart.ranges.clear();
        m_chart.SendMessage(WM_SLIDEREX_DRAG, CWndCurveBase::ID_SLIDER_TIME, c.pos);
        EXPECT_DOUBLE_EQ(c.start, m_chart.GetTimeScale().GetStart());
        EXPECT_DOUBLE_EQ(c.end, m_chart.GetTimeScale().GetEnd());
        EXPECT_EQ(1u, m_chart.ranges.size());
    }
    // The row slider's click scrolls rows; its drag does not.
    m_chart.SendMessage(WM_SLIDEREX_CLICK, CWndCurveBase::ID_SLIDER_ROWS, 5);
    m_chart.SendMessage(WM_SLIDEREX_DRAG, CWndCurveBase::ID_SLIDER_ROWS, 7);
    // Only the click reached OnScrollRows; the drag's 7 is missing.
    EXPECT_EQ(std::vector<int>{5}, m_chart.rowScrolls);
}

TEST_F(ChartBaseTest, MouseMovesTheCursorOnlyInsideTheChart)
{
    Make(800, 200);
    const RECT plot = m_chart.GetPlotRect();
    const HWND hwnd = m_chart.m_hWnd;
    MouseDown(hwnd, 230, plot.top + 10);
    EXPECT_EQ(230, m_chart.GetCursorX());
    // The band is 710 pixels wide for the day: 180 pixels past the left is 21 900 s.
    EXPECT_NEAR(180 * 86400.0 / 709, m_chart.GetTimeScale().GetCursor(), 1);
    MouseMoveHeld(hwnd, 300, plot.top + 10);
    EXPECT_EQ(300, m_chart.GetCursorX());
    MouseUp(hwnd, 300, plot.top + 10);
    const int cursor = m_chart.GetTimeScale().GetCursor();
    // A press in the label column leaves the cursor but refreshes the text.
    const int texts = m_chart.timeTexts;
    MouseDown(hwnd, 30, plot.top + 10);
    MouseUp(hwnd, 30, plot.top + 10);
    EXPECT_EQ(300, m_chart.GetCursorX());
    EXPECT_EQ(cursor, m_chart.GetTimeScale().GetCursor());
    // The press outside the plot leaves the cursor alone but asks for the text once more.
    EXPECT_EQ(texts + 1, m_chart.timeTexts);
    // Moves without the button do nothing.
    MouseMoveHeld(hwnd, 500, plot.top + 10);
    EXPECT_EQ(300, m_chart.GetCursorX());
    // A double click in the plot reports the cursor's second; outside it nothing.
    m_chart.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(300, plot.top + 10));
    m_chart.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(300, plot.bottom + 5));
    ASSERT_EQ(1u, m_chart.doubleClicks.size());
    // Only the double click inside the plot was reported, with the cursor's second.
    EXPECT_DOUBLE_EQ(cursor, m_chart.doubleClicks[0]);
}

TEST_F(ChartBaseTest, CursorTextStaysInsideTheClient)
{
    Make(800, 200);
    const RECT plot = m_chart.GetPlotRect();
    // The box is 160 wide around the cursor line, moved inside when it would leave, and on
    // past the first time label, which the text never hides.
    struct Case
    {
        int x;
        int left, right; // 0: around the line; -1: right of the first label
    };
    // At 755 the box would end at 835, past the last client pixel 799, so it is shifted to
    // 639–799. At 400 it stays 320–480. The base text carries no date, so it is 8 characters long.
    for (const Case& c : {Case{400, 0, 0}, Case{755, 639, 799}, Case{60, -1, -1}}) {
        SCOPED_TRACE(c.x);
        ClickAt(m_chart.m_hWnd, c.x, plot.top + 10);
        const QImage image = Grab(m_chart.m_hWnd);
        const RECT box = m_chart.GetCursorTextRect();
        const int x = m_chart.GetCursorX();
        EXPECT_NEAR(c.x, x, 1);
        EXPECT_EQ(8, Utf8(m_chart.GetCursorText()).size()); // hh:mm:ss
        if (c.left >= 0) {
            EXPECT_EQ(c.left ? c.left : x - 80, box.left);
            EXPECT_EQ(c.right ? c.right : x + 80, box.right);
            continue;
        }
        const RECT first = m_chart.GetTimeScale().GetLabelRects().front();
        EXPECT_GE(box.left, 1);
        EXPECT_EQ(box.right - box.left, 160);
        EXPECT_GT(m_chart.GetCursorTagRect().left, first.right);
    }
}

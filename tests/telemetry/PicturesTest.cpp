/*
 * Builds a curve panel, fills its speed, sensor and I/O charts with a generated day of frames, and
 * saves screenshots that are checked for each chart's ink colour. GeneratedDay drives a telemetry
 * model with timed input spans and samples it every two seconds. SetUp creates the panel, names
 * six inputs, clears each chart, gives it the day's file info and feeds every frame to all three
 * charts through FeedFrame. Shoot then shows one chart, sets a whole-day and a one-hour window
 * with a cursor, grabs the window and counts ink pixels inside the plot. The panel test also
 * clicks through the chooser tree to the template preview and checks its event grid.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ChartTestEnv.h"
#include "libs/strova/RecordingName.h"
#include "telemetry/DlgCurve.h"
#include "tools/mkrecorder/TelemetryModel.h"

using namespace charttest;

namespace
{
// A day of the generator's vehicle, one frame every two seconds, with the inputs it
// switched during the day.
std::vector<std::pair<ULONGLONG, FRAME_DATA>> GeneratedDay(const FILE_INFO& info)
{
    mkrecorder::CTelemetryModel model(5);
    // Spans are given in seconds of the day and turned into absolute milliseconds from this local
    // midnight; for example, the first span, 6:00 to 6:15, becomes dayMs + 21600000 to dayMs +
    // 22500000.
    const long long dayMs = strova::LocalEpochSeconds(info.stStart) * 1000;
    const struct
    {
        int from, to, input;
    } spans[] = {{6 * 3600, 6 * 3600 + 900, 1},         {7 * 3600, 9 * 3600, 2},
                 {10 * 3600 + 120, 10 * 3600 + 600, 1}, {10 * 3600 + 1200, 10 * 3600 + 2400, 3},
                 {12 * 3600, 12 * 3600 + 60, 4},        {15 * 3600, 18 * 3600, 2},
                 {19 * 3600, 19 * 3600 + 1800, 5},      {21 * 3600, 23 * 3600, 6}};
    for (const auto& s : spans)
        model.AddInputSpan({dayMs + s.from * 1000ll, dayMs + s.to * 1000ll, s.input});
    std::vector<std::pair<ULONGLONG, FRAME_DATA>> frames;
    for (int s = 0; s < 86400; s += 2) {
        // Stamps are in microseconds from the file's start stamp, two seconds apart (2000000), so
        // the loop yields 43200 frames for 86400 seconds.
        const ULONGLONG stamp = info.ullStartStamp + static_cast<ULONGLONG>(s) * 1000000;
        frames.emplace_back(stamp, model.At(stamp));
    }
    return frames;
}

class PicturesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so the tests never run against a panel
        // that was not created.
        ASSERT_TRUE(m_panel.Create(CDlgCurve::IDD, &m_env.Host()));
        m_panel.MoveWindow(0, 0, 960, 240);
        m_panel.ShowWindow(SW_SHOW);
        IO_INFO io{};
        io.nCount = 6;
        const char* names[] = {"Door", "Brake", "Left turn", "Right turn", "Horn", "Lights"};
        for (int i = 0; i < 6; ++i)
            std::strncpy(io.szName[i], names[i], 19);
        m_panel.GetIoChart().SetIoNames(&io);

        const FILE_INFO info = FileInfo(2026, 3, 5, 0, 0, 0, 86399000);
        m_panel.GetSensorChart().SetFileInfo(&info, 0);
        // Each chart is cleared before it takes the file info, so the frames fed below are the
        // only data it holds.
        m_panel.GetSpeedChart().Clear();
        m_panel.GetSpeedChart().SetFileInfo(&info);
        m_panel.GetIoChart().Clear();
        m_panel.GetIoChart().SetFileInfo(&info);
        m_panel.GetIoChart().ResetTimeRange();
        m_panel.GetSensorChart().Clear();
        // Every frame goes to all three charts; its length comes from FrameDataLength of the
        // frame's flags, not from sizeof the struct.
        for (const auto& [stamp, frame] : GeneratedDay(info))
            FeedFrame(reinterpret_cast<const BYTE*>(&frame), FrameDataLength(frame.wFlags), stamp,
                      &m_panel.GetSpeedChart(), &m_panel.GetSensorChart(), &m_panel.GetIoChart());
        m_panel.GetTemplateChart().SetEventList({});
    }
    void TearDown() override
    {
        if (m_panel.GetSafeHwnd())
            m_panel.DestroyWindow();
    }
    // Pictures of one chart at the whole day and zoomed to an hour from 10:00.
    void Shoot(int index, CWndCurveBase& chart, const std::string& name, COLORREF ink)
    {
        // The chart is shown before its window is grabbed.
        m_panel.ShowChart(index);
        for (const auto& [level, start, end] :
             {std::tuple{"day", 0.0, 86400.0}, std::tuple{"hour", 36000.0, 39600.0}}) {
            chart.SetTimeRange(start, end);
            // The cursor is put 42% into the window: at 36288 for the day and at 37512 for the
            // hour from 36000.
            chart.GetTimeScale().SetCursor(static_cast<int>(start + (end - start) * 0.42));
            // The cursor time is read back from the time scale, so the text shows the value the
            // scale actually stored.
            chart.SetCursorTime(chart.GetTimeScale().GetCursor());
            chart.UpdateCursorText();
            const QImage image = Grab(chart.m_hWnd, "telemetry/" + name + "_" + level + ".png");
            const RECT p = chart.GetPlotRect();
            int count = 0;
            for (int y = p.top; y < p.bottom; ++y)
                for (int x = p.left; x < p.right; ++x)
                    count += PixelOf(image, x, y) == ink;
            // Passes only when the plot holds more ink pixels than half its width.
            EXPECT_GT(count, (p.right - p.left) / 2) << name << " " << level;
        }
    }
    ChartEnv m_env;
    CDlgCurve m_panel;
};
} // namespace

TEST_F(PicturesTest, EachChartWithADayAtTwoZoomLevels)
{
    Shoot(CDlgCurve::CHART_SPEED, m_panel.GetSpeedChart(), "speed", RGB(255, 0, 0));
    Shoot(CDlgCurve::CHART_IO, m_panel.GetIoChart(), "io", RGB(0x05, 0x57, 0xFF));
    Shoot(CDlgCurve::CHART_SENSOR, m_panel.GetSensorChart(), "sensor", RGB(0x1C, 0x7C, 0x32));
}

TEST_F(PicturesTest, PanelWithTheChooserAndTheTemplatePreview)
{
    m_panel.ShowChart(CDlgCurve::CHART_SPEED);
    m_panel.GetSpeedChart().SetTimeRange(0, 86400);
    const QImage panel = Grab(m_panel.m_hWnd, "telemetry/panel_speed.png");
    // The chooser's selected row is drawn from the selection images.
    EXPECT_NE(PixelOf(panel, 100, 10 + 30), RGB(255, 255, 255));

    CWndTree& tree = m_panel.GetTree();
    Grab(tree.m_hWnd);
    // Group 2's first item is its header. The click on it comes before the click on the entry at
    // index 4 of the same group, and the assert below shows that picking that entry switches the
    // panel to the template chart.
    const RECT header = tree.GetGroups()[2][0].rcItem;
    ClickAt(tree.m_hWnd, 60, (header.top + header.bottom) / 2);
    Grab(tree.m_hWnd);
    const RECT entry = tree.GetGroups()[2][4].rcItem; // fuel level
    ClickAt(tree.m_hWnd, 60, (entry.top + entry.bottom) / 2);
    ASSERT_EQ(CDlgCurve::CHART_TEMPLATE, m_panel.GetShownChart());
    Grab(m_panel.m_hWnd, "telemetry/panel_template.png");
    Grab(m_panel.GetTemplateChart().m_hWnd, "telemetry/template_preview.png");
    EXPECT_GT(m_panel.GetTemplateChart().GetCaptionRect().right, 0);

    // The event grid marks the events of the playing recording's day.
    CWndCurveTemplate& preview = m_panel.GetTemplateChart();
    // Same day as the file info that SetUp gave the charts.
    SYSTEMTIME day{};
    day.wYear = 2026;
    day.wMonth = 3;
    day.wDay = 5;
    preview.SetStartTime(&day);
    std::vector<EVENT_RECORD> events;
    for (int hour : {3, 7, 8, 12, 16, 21}) {
        EVENT_RECORD e{};
        e.stTime = day;
        e.stTime.wHour = static_cast<WORD>(hour);
        e.nType = STROVA_EVENT_IO_BASE + 1;
        events.push_back(e);
    }
    // A copy of the first event, moved to the next day, so the list holds one event outside the
    // start day.
    EVENT_RECORD otherDay = events[0];
    otherDay.stTime.wDay = 6;
    events.push_back(otherDay);
    preview.SetEventList(events);
    // 2001 is the id that the status setup lists as Events.
    preview.SetCurveType(2001);
    const QImage grid = Grab(preview.m_hWnd, "telemetry/template_events.png");
    const RECT p = preview.GetPlotRect();
    int marks = 0;
    for (int y = p.top; y < p.bottom; ++y)
        for (int x = p.left; x < p.right; ++x)
            marks += PixelOf(grid, x, y) == RGB(0xD9, 0x3A, 0x3A);
    // More than 120 pixels, that is, on average over 20 per same-day event.
    EXPECT_GT(marks, 6 * 20);
}

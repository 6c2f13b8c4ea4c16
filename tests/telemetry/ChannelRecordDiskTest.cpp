// The channel-record timeline on recordings of a generated recorder disk: the spans of a
// searched day in the file page's timeline (and its picture), and a double click on it
// that asks the main window to play from the time under the cursor.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChartTestEnv.h"
#include "libs/strova/VideoSurface.h"
#include "libs/strova/strova_search.h"
#include "platform/win/WinProfile.h"
#include "common/ImgBase.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"
#include "shell/ShellText.h"
#include "search/DlgPanelFile.h"
#include "telemetry/WndChannelRecord.h"
#include "tests/support/FakeMainServices.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPump.h"
#include "tools/mkrecorder/Mkrecorder.h"

using namespace charttest;
using vantor::test::PumpFor;
using vantor::test::PumpUntil;

namespace
{
int OnGroup(const FILE_GROUP* group, void* user)
{
    static_cast<std::vector<FILE_GROUP>*>(user)->push_back(*group);
    return 0;
}

// The records of one day as the search road keeps them: every group that covers the day,
// in the order the search reports them.
std::vector<SEARCH_FILE_RECORD> DayRecords(const std::string& root, int year, int month, int day)
{
    PLUGIN_NAME plugin{};
    FOLDER_INFO folder{};
    IO_INFO io{};
    std::vector<SEARCH_FILE_RECORD> records;
    if (STROVA_CheckFolder(root.c_str(), 0, 0, 0, &plugin, &folder, &io) != 0)
        return records;
    std::vector<FILE_GROUP> groups;
    STROVA_SearchFile(root.c_str(), &plugin, &groups, OnGroup);
    for (const FILE_GROUP& g : groups) {
        SEARCH_FILE_RECORD r{};
        r.group = g;
        if (RecordCoversDate(&r, year, month, day))
            records.push_back(r);
    }
    return records;
}

void SetVideoKey(const wchar_t* key, int value)
{
    const std::wstring path = CSetting::GetUserIniPath().GetString();
    ::WritePrivateProfileString(L"VIDEO", key, std::to_wstring(value).c_str(), path.c_str());
}

RECT ChildRect(CWnd& parent, CWnd& child)
{
    RECT rc{};
    child.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    return rc;
}

// A disk of two days whose last span of each day runs a minute past midnight: eight spans
// of a minute, twenty minutes apart, on six channels; every third span an alarm.
mkrecorder::DiskOptions TwoEvenings(const std::string& root)
{
    mkrecorder::DiskOptions o;
    o.root = root;
    o.year = 2026;
    o.month = 3;
    o.day = 4;
    o.days = 2;
    o.channels = 6;
    o.spansPerDay = 8;
    o.spanSeconds = 60;
    o.spanStepSeconds = 1200;
    o.firstSpanSecond = 86400 - 30 - 7 * 1200;
    o.width = 128;
    o.height = 64;
    o.fps = 1;
    o.gop = 60;
    o.alarmEvery = 3;
    return o;
}

class FilePageTimelineTest : public testing::Test
{
protected:
    void SetUp() override { m_main.hwnd = m_env.Host().m_hWnd; }
    void TearDown() override
    {
        if (m_page.GetSafeHwnd())
            m_page.DestroyWindow();
    }
    void Open(int width, int height)
    {
        ASSERT_TRUE(m_page.Create(CDlgPanelFile::IDD, &m_env.Host()));
        m_page.MoveWindow(0, 0, width, height);
        m_page.ShowWindow(SW_SHOW);
    }

    ChartEnv m_env;
    vantor::test::FakeMainServices m_main;
    CDlgPanelFile m_page;
    vantor::test::TempDir m_dir;
};

TEST_F(FilePageTimelineTest, TheTimelineRunsAlongTheBottomUnlessSwitchedOff)
{
    for (const int shown : {1, 0}) {
        SetVideoKey(L"ShowTimeChannel", shown);
        Open(1000, 500);
        CWndChannelRecord& timeline = m_page.GetChannelRecord();
        ASSERT_TRUE(timeline.GetSafeHwnd());
        EXPECT_EQ(timeline.GetDlgCtrlID(), CDlgPanelFile::ID_CHANNEL_RECORD);
        EXPECT_EQ(CWndChannelRecord::GetInstance(), &timeline);
        const RECT rc = ChildRect(m_page, timeline);
        const RECT& place = m_page.GetTimelineRect();
        EXPECT_EQ(rc.left, place.left);
        EXPECT_EQ(rc.right, place.right);
        EXPECT_EQ(rc.top, place.top);
        EXPECT_EQ(rc.bottom, place.bottom);
        EXPECT_EQ(rc.bottom - rc.top, 100);
        EXPECT_EQ(timeline.IsWindowVisible() != FALSE, shown == 1) << shown;
        m_page.DestroyWindow();
        EXPECT_FALSE(timeline.GetSafeHwnd());
    }
}

TEST_F(FilePageTimelineTest, TheSecondDayOfAGeneratedDiskShowsItsSpans)
{
    const mkrecorder::DiskOptions disk = TwoEvenings(m_dir.Child("disk"));
    mkrecorder::DiskSummary summary;
    std::string error;
    ASSERT_TRUE(mkrecorder::WriteDisk(disk, &summary, &error)) << error;
    const std::vector<SEARCH_FILE_RECORD> day = DayRecords(disk.root, 2026, 3, 5);
    // The eight spans of the 5th and the last of the 4th, which runs into the 5th.
    ASSERT_EQ(day.size(), 9u);

    Open(1200, 900);
    CWndChannelRecord* timeline = CWndChannelRecord::GetInstance();
    ASSERT_EQ(timeline, &m_page.GetChannelRecord());
    // As the main window hands the list over and its list-fill worker loads it.
    timeline->SetFileList(&day);
    timeline->Reset();
    std::thread worker([timeline] { timeline->LoadRecords(); });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return !timeline->GetSummaryRow().IsEmpty(); }, 5000));

    std::vector<Span> expected;
    const int last = disk.firstSpanSecond + (disk.spansPerDay - 1) * disk.spanStepSeconds;
    const bool lastIsAlarm = disk.spansPerDay % disk.alarmEvery == 0;
    expected.push_back({0, (last + disk.spanSeconds) % 86400,
                        lastIsAlarm ? CWndChannelRecord::kAlarmColor : CWndChannelRecord::kNormalColor});
    for (int s = 0; s < disk.spansPerDay; ++s) {
        const int start = disk.firstSpanSecond + s * disk.spanStepSeconds;
        const bool alarm = (s + 1) % disk.alarmEvery == 0;
        expected.push_back({start, start + disk.spanSeconds,
                            alarm ? CWndChannelRecord::kAlarmColor : CWndChannelRecord::kNormalColor});
    }
    EXPECT_EQ(SpanText(Spans(timeline->GetSummaryRow())), SpanText(expected));
    for (int row = 0; row < CWndChannelRecord::kChannelRows; ++row)
        EXPECT_EQ(SpanText(Spans(timeline->GetChannelRow(row))),
                  row < disk.channels ? SpanText(expected) : "")
            << row;
    EXPECT_EQ(timeline->GetChannelCount(), disk.channels);
    EXPECT_TRUE(timeline->IsVSliderShown());
    const SYSTEMTIME shown = timeline->GetDay();
    EXPECT_EQ(shown.wDay, 5);

    // The evening as a person sees it: the last three hours, the cursor on an alarm span.
    timeline->SetTimeRange(75600, 86400);
    const int cursor = disk.firstSpanSecond + 2 * disk.spanStepSeconds + 30;
    timeline->SetCursorTime(cursor);
    timeline->UpdateCursorText();
    EXPECT_EQ(Utf8(timeline->GetCursorText()), "2026-03-05 22:20:00");
    const QImage picture = Grab(timeline->m_hWnd, "channel-timeline.png");
    // The other alarm span is red in the summary band and in each channel band in view.
    const int alarmSpan = disk.firstSpanSecond + 5 * disk.spanStepSeconds;
    const RECT plot = timeline->GetPlotRect();
    std::vector<RECT> bands;
    std::vector<int> rows;
    timeline->GetRowBands(plot, &bands, &rows);
    const double perSecond = (plot.right - 1 - plot.left) / 10800.0;
    const int x = plot.left + static_cast<int>((alarmSpan + 30 - 75600) * perSecond);
    for (const RECT& band : bands)
        EXPECT_EQ(PixelOf(picture, x, band.top + 3), CWndChannelRecord::kAlarmColor) << band.top;
    const int between = plot.left + static_cast<int>((alarmSpan + 600 - 75600) * perSecond);
    EXPECT_EQ(PixelOf(picture, between, bands[0].top + 3), CWndChannelRecord::kSummaryBand);
}

// ---- a double click plays from the time under the cursor

class TimelinePlayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        strova::RegisterVideoSurfaces();
        m_theme = std::make_unique<CPathManager>(apptest::W(m_env.Tree().AppDir()).c_str());
        SetSkinTheme(m_theme.get());
        m_main.hwnd = m_env.Host().m_hWnd;
        ASSERT_TRUE(m_timeline.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_env.Host(),
                                      CDlgPanelFile::ID_CHANNEL_RECORD));
        // An axis of 864 pixels.
        m_timeline.MoveWindow(0, 0, 864 + 41 + m_timeline.GetLabelWidth(), 200);
    }
    void TearDown() override
    {
        if (m_timeline.GetSafeHwnd())
            m_timeline.DestroyWindow();
        SetSkinTheme(nullptr);
    }
    void DoubleClickAt(double second)
    {
        Grab(m_timeline.m_hWnd); // the time scale knows where its band is
        const RECT plot = m_timeline.GetPlotRect();
        const CDrawTimeScale& scale = m_timeline.GetTimeScale();
        const double perPixel = (scale.GetEnd() - scale.GetStart()) / (plot.right - 1 - plot.left);
        const int x = plot.left + static_cast<int>((second - scale.GetStart()) / perPixel + 0.5);
        const int y = (plot.top + plot.bottom) / 2;
        ClickAt(m_timeline.m_hWnd, x, y);
        ::SendMessage(m_timeline.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
        MouseUp(m_timeline.m_hWnd, x, y);
    }

    ChartEnv m_env;
    std::unique_ptr<CPathManager> m_theme;
    vantor::test::FakeMainServices m_main;
    CWndChannelRecord m_timeline;
    vantor::test::TempDir m_dir;
};

TEST_F(TimelinePlayTest, ADoubleClickAsksToPlayFromTheTimeUnderTheCursor)
{
    mkrecorder::DiskOptions disk;
    disk.root = m_dir.Child("disk");
    disk.year = 2026;
    disk.month = 3;
    disk.day = 29; // the clocks go forward at 02:00
    disk.channels = 2;
    disk.spansPerDay = 2;
    disk.spanSeconds = 8;
    disk.firstSpanSecond = 10 * 3600;
    disk.spanStepSeconds = 600;
    disk.width = 160;
    disk.height = 96;
    disk.fps = 5;
    disk.gop = 5;
    disk.alarmEvery = 0;
    mkrecorder::DiskSummary summary;
    std::string error;
    ASSERT_TRUE(mkrecorder::WriteDisk(disk, &summary, &error)) << error;
    const std::vector<SEARCH_FILE_RECORD> day = DayRecords(disk.root, 2026, 3, 29);
    ASSERT_EQ(day.size(), 2u);

    m_timeline.SetFileList(&day);
    m_timeline.Reset();
    // Nothing loaded: a double click asks for nothing.
    m_timeline.SetTimeRange(36450, 36750);
    DoubleClickAt(36605);
    PumpFor(100);
    EXPECT_EQ(m_main.Count("PlayVideoFromTime"), 0);

    m_timeline.LoadRecords();
    ASSERT_TRUE(PumpUntil([&] { return !m_timeline.GetSummaryRow().IsEmpty(); }, 5000));
    // 10:10:05 local time, five seconds into the second record, on the day the clocks go
    // forward: the axis counts wall-clock seconds.
    DoubleClickAt(36605);
    SYSTEMTIME at{};
    at.wYear = 2026;
    at.wMonth = 3;
    at.wDay = 29;
    at.wHour = 10;
    at.wMinute = 10;
    at.wSecond = 5;
    // A pixel spans a third of a second.
    ASSERT_EQ(m_main.playTimes.size(), 1u);
    EXPECT_NEAR(static_cast<double>(m_main.playTimes[0] - SystemTimeToTime64(&at, TRUE)), 0.0, 1.0);
    EXPECT_NEAR(static_cast<double>(m_main.playTimes[0] - SystemTimeToTime64(&day[1].group.stStart, TRUE)),
                5.0, 1.0);
}
} // namespace

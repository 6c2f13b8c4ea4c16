// The main window where a start or a search gives it little or nothing to show: a path that
// names nothing, a folder without recordings, a search that finds nothing after one that
// found records, a recording named at the start, and a record that passes midnight.

#include "tests/app/SearchRoadEnv.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/WindowInput.h"

#include "playback/DlgPanelVideo.h"
#include "playback/DlgVideo.h"
#include "search/DlgPanelFile.h"
#include "search/WndCalendar.h"
#include "shell/Messages.h"
#include "telemetry/DlgCurve.h"
#include "telemetry/WndChannelRecord.h"
#include "telemetry/WndSensor.h"

namespace
{
using namespace searchtest;
namespace fs = std::filesystem;

constexpr int kTextNoRecordings = 10502;
constexpr int kTextOlderDisk = 10504;
constexpr int kTextPathMissing = 10508;

class SearchGapsTest : public SearchRoadTest
{
protected:
    // What the strip and the timeline hold.
    size_t StripItems() { return VideoPage().GetPickerItems().size(); }
    size_t TimelineSpans() { return FilePage().GetChannelRecord().GetSummaryRow().GetSegments().size(); }
};

TEST_F(SearchGapsTest, APathThatNamesNothingOnTheCommandLineIsSaidToBeMissing)
{
    const std::string gone = m_tree.Child("gone") + "/disk";
    CTestSearchDlg& dlg = OpenWith(gone);
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(kTextPathMissing) + L"\n" + apptest::W(gone)});
    EXPECT_TRUE(dlg.GetSearchPath().IsEmpty()) << "nothing is searched";
    EXPECT_EQ(dlg.GetPage(), CVantorDlg::PAGE_FILE);
}

// A folder whose files carry a video's name but hold none, and one with no files at all.
TEST_F(SearchGapsTest, AFolderWithoutRecordingsIsSaidToHoldNone)
{
    const std::string plain = m_tree.Child("plain");
    for (int i = 0; i < 3; ++i)
        vantor::test::WriteFile(fs::path(plain) / ("empty" + std::to_string(i) + ".mp4"), "");
    vantor::test::WriteFile(fs::path(plain) / "letter.avi", "Dear all,\n");
    const std::string bare = m_tree.Child("bare");
    fs::create_directories(bare);
    CTestSearchDlg& dlg = OpenWith(plain);
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(kTextNoRecordings)});
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(FilePage().GetFileListView().GetFileList().GetItemCount(), 0);

    m_app.boxes.clear();
    dlg.StartSearch(W(bare), TRUE);
    WaitIdle(dlg);
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(kTextNoRecordings)});
}

// After a search that listed records, whatever finds nothing leaves the strip and the
// timeline empty, not showing records that can no longer play.
TEST_F(SearchGapsTest, ASearchThatFindsNothingEmptiesTheStripAndTheTimeline)
{
    const std::string disk = MakeDisk("disk", TinyDisk(1, 3));
    const std::string empty = m_tree.Child("empty");
    fs::create_directories(empty);
    mkrecorder::DiskOptions older = TinyDisk(1, 1);
    older.olderGeneration = true;
    const std::string olderDisk = MakeDisk("older", older);
    CTestSearchDlg& dlg = OpenWith(disk);
    struct Case
    {
        const char* name;
        std::function<void()> act;
        std::vector<std::wstring> boxes;
    } cases[] = {
        {"another folder without recordings",
         [&] { dlg.StartSearch(W(empty), TRUE); },
         {Text(kTextNoRecordings)}},
        {"an older-generation disk", [&] { dlg.StartSearch(W(olderDisk), TRUE); }, {Text(kTextOlderDisk)}},
        {"a day without recordings",
         [&] {
             FilePage().GetCalendar().SelectDate(2026, 12, 20);
             dlg.SendMessage(WM_CALENDAR_DATE, 1026, 0);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.StartSearch(W(disk), TRUE);
        WaitIdle(dlg);
        ASSERT_EQ(Shown().size(), 3u);
        ASSERT_EQ(StripItems(), 3u);
        ASSERT_TRUE(vantor::test::PumpUntil([&] { return TimelineSpans() > 0; }));
        m_app.boxes.clear();

        c.act();
        WaitIdle(dlg);
        EXPECT_EQ(m_app.boxes, c.boxes);
        EXPECT_TRUE(Shown().empty());
        EXPECT_EQ(StripItems(), 0u);
        EXPECT_EQ(TimelineSpans(), 0u);
        EXPECT_EQ(FilePage().GetChannelRecord().GetFileList(), nullptr);
        // A double-click on the strip's place plays nothing.
        dlg.SendMessage(WM_PICKER_PLAY, 0, 0);
        EXPECT_FALSE(Video().IsOpen());
    }
    dlg.SendMessage(WM_SWITCH_PAGE, 1114, 0);
    vantor::test::PumpFor(100);
    vantor::test::GrabWindow(dlg.GetSafeHwnd(), "search-gaps-empty-lists.png");
}

// The recording named at the start plays before the list worker fills the strip; the filled
// strip marks it, not its first item.
TEST_F(SearchGapsTest, TheStripMarksTheRecordingNamedAtTheStart)
{
    const std::vector<std::string> files = MakeLongSpans(3);
    OpenWith(files.at(2)); // the third span's first channel
    WaitPlaying();
    ASSERT_EQ(StripItems(), 3u);
    EXPECT_EQ(Video().GetCurFileIndex(), 2);
    EXPECT_EQ(VideoPage().GetPickerSel(), Video().GetCurFileIndex());
    vantor::test::PumpFor(100);
    vantor::test::GrabWindow(m_dlg->GetSafeHwnd(), "search-gaps-strip-marks-the-named-recording.png");
}

// A record from 23:59:30 to 00:00:30 is listed under both dates; the G-sensor chart shows the
// date chosen in the calendar.
TEST_F(SearchGapsTest, TheSensorChartShowsTheDayChosenInTheCalendar)
{
    mkrecorder::DiskOptions options = TinyDisk(1, 1);
    options.firstSpanSecond = 86400 - 30;
    options.spanSeconds = 60;
    CTestSearchDlg& dlg = OpenWith(MakeDisk("disk", options));
    for (int day : {2, 1}) {
        SCOPED_TRACE(day);
        FilePage().GetCalendar().SelectDate(2026, 12, day);
        dlg.SendMessage(WM_CALENDAR_DATE, 1026, 0);
        WaitIdle(dlg);
        ASSERT_EQ(Shown().size(), 1u);
        dlg.SendMessage(WM_PICKER_PLAY, 0, 0);
        WaitPlaying();
        const SYSTEMTIME shown = VideoPage().GetCurve().GetSensorChart().GetDay();
        EXPECT_EQ(shown.wYear, 2026);
        EXPECT_EQ(shown.wMonth, 12);
        EXPECT_EQ(shown.wDay, day);
        Video().Stop();
    }
}
} // namespace

// The conversion dialog driven as a user drives it, with generated recordings: one channel to
// AVI, all channels to one MP4, a range, a merged range; the files read back by libavformat
// (and ffprobe when installed).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "MediaProbe.h"
#include "export/DlgConvert.h"
#include "libs/strova/strova_convert.h"
#include "libs/strova/strova_search.h"
#include "platform/win/WndTable.h"
#include "res/Resource.h"
#include "res/ResourceTables.h"
#include "shell/Messages.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/EndingFile.h"
#include "tests/support/FailingFile.h"
#include "tests/support/FakeMainServices.h"
#include "tests/support/TestPump.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

namespace fs = std::filesystem;
using namespace exporttest;
using apptest::PrivateTree;
using apptest::W;

namespace
{
// Length of each recording the fixture makes, so a whole-file conversion is expected to play about
// 4 s.
constexpr int kDurationMs = 4000; // a key frame every second
// Tolerance for a converted file's duration: with 4 s expected, anything from 3.0 to 5.0 s passes.
constexpr double kGopSeconds = 1.0;

// Exposes the dialog's protected controls through using-declarations so tests can tick rows, set
// pickers and read the bar, and watches the progress messages the dialog receives.
class CProbeConvert : public CDlgConvert
{
public:
    using CDlgConvert::m_dtcMergeEnd;
    using CDlgConvert::m_dtcMergeStart;
    using CDlgConvert::m_lstChannels;
    using CDlgConvert::m_lstMerge;
    using CDlgConvert::m_progress;

    // The progress a running job last reported and the dialog took.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Progress is recorded only while a job runs, so reports arriving after a stop cannot
        // change m_nLastReported.
        if (message == WM_EXPORT_PROGRESS && wParam == STROVA_CONVERT_PROGRESS && IsConverting())
            m_nLastReported = static_cast<int>(lParam);
        // Every message still reaches the dialog unchanged; the probe only observes.
        return CDlgConvert::WindowProc(message, wParam, lParam);
    }
    // -1 means no report taken yet; the failing-source test resets it before each case.
    int m_nLastReported = -1;
};

// Finds the widget behind the window handle, grabs it as an image and writes it under the artifact
// folder; an empty grab fails the test before anything is saved.
void SaveShot(CWnd& wnd, const char* name)
{
    const QImage shot = vantor::win::Lookup(wnd.m_hWnd)->widget->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QString::fromStdString((vantor::test::ArtifactDir() / name).string()));
}

// Checks that the file opens, has the expected number of video streams, lasts within one GOP of
// `seconds` and decodes its first frame.
void ExpectPlayable(const std::string& path, int videoStreams, double seconds)
{
    const MediaFacts facts = ProbeMedia(path);
    ASSERT_TRUE(facts.opened) << path;
    EXPECT_EQ(facts.videoStreams, videoStreams) << path;
    EXPECT_NEAR(facts.seconds, seconds, kGopSeconds) << path;
    EXPECT_TRUE(facts.firstFrameDecoded) << path;
    bool skipped = false;
    std::string errors;
    // Only the return value and the collected errors are checked; `skipped` is not examined.
    EXPECT_TRUE(FfprobeAccepts(path, skipped, errors)) << path << ": " << errors;
}

// Sorted so comparisons with expected vectors do not depend on directory order; directory_iterator
// throws if the folder does not exist.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ConvertDialog : public ExportDialogTest
{
protected:
    void SetUp() override
    {
        LoadSkin();
        STROVA_Initialize();
        ASSERT_NO_FATAL_FAILURE(MakeFiles("out", 2, kDurationMs));
        // Set before the dialog is created, so each test's output lands in m_out, which FilesIn
        // lists.
        CSetting::GetInstance()->SetOutputPath(W(m_out).c_str());
        ASSERT_TRUE(m_dlg.Create(IDD_CONVERT, nullptr));
        // Hands the dialog the two-channel group made above; tests that fill foundRecords call
        // this again so the merge list is rebuilt.
        m_dlg.SetConvertFile(&m_group, nullptr);
    }
    void TearDown() override
    {
        // The window goes before the library is shut down, and the skin is cleared last.
        m_dlg.DestroyWindow();
        STROVA_UnInitialize();
        SetSkinTheme(nullptr);
    }
    void Click(int id)
    {
        // Sent synchronously, with the button's own handle as lParam, as a real click would be.
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(m_dlg.GetDlgItem(id)->m_hWnd));
    }
    void Check(int id, bool on)
    {
        // The state is set before the click so the handler reads the wanted value.
        m_dlg.CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
        Click(id);
        // Set again afterwards so the box ends in that state whatever the handler did to it.
        m_dlg.CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
    }
    // Starts and serves the UI until nothing converts any more and `boxes` messages were shown.
    bool Run(std::size_t boxes)
    {
        Click(IDC_CONVERT_START_STOP);
        const bool done =
            vantor::test::PumpUntil([&] { return m_app.boxes.size() >= boxes && !m_dlg.IsConverting(); });
        // Lets a late extra message box arrive so the exact comparisons catch it.
        vantor::test::PumpFor(100); // nothing more may follow
        return done;
    }
    // The merge pickers' times of day.
    void MergeRange(int h0, int m0, int s0, int h1, int m1, int s1)
    {
        COleDateTime from, to;
        m_dlg.m_dtcMergeStart.GetTime(from);
        // `to` copies the start picker's date, so both ends fall on the same day and only the
        // times change.
        to = from;
        from.SetDateTime(from.GetYear(), from.GetMonth(), from.GetDay(), h0, m0, s0);
        to.SetDateTime(to.GetYear(), to.GetMonth(), to.GetDay(), h1, m1, s1);
        m_dlg.m_dtcMergeStart.SetTime(from);
        m_dlg.m_dtcMergeEnd.SetTime(to);
    }
    // Plain concatenation: m_out is expected to end with a separator.
    std::string Out(const std::string& name) const { return m_out + name; }
    // The channel's source name without extension, after which converted files are named.
    std::string Stem(int channel) const { return fs::path(m_group.szPath[channel]).stem().string(); }

    vantor::test::FakeMainServices m_main;
    CProbeConvert m_dlg;
};
} // namespace

TEST_F(ConvertDialog, OneChannelToAvi)
{
    EXPECT_EQ(m_dlg.m_lstChannels.GetItemCount(), 2);
    // Unticking row 0 leaves only the second channel to convert.
    m_dlg.m_lstChannels.SetCheck(0, FALSE);
    ASSERT_TRUE(Run(1));
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(11082)});
    EXPECT_EQ(FilesIn(m_out), std::vector<std::string>{Stem(1) + ".avi"});
    ExpectPlayable(Out(Stem(1) + ".avi"), 1, kDurationMs / 1000.0);
    // Column 1 of row 1 holds the channel's picture size.
    EXPECT_EQ(m_dlg.m_lstChannels.GetItemText(1, 1), CString(L"128 X 64"));
    EXPECT_EQ(m_dlg.m_progress.GetPos(), 100);
    CString shown;
    m_dlg.GetDlgItemText(IDC_CONVERT_FILE, shown);
    EXPECT_EQ(shown, CString(Out(Stem(1) + ".avi").c_str()));
}

TEST_F(ConvertDialog, AllChannelsToOneMp4WithoutTheFinishedText)
{
    // MP4 with both channels makes one file named after channel 0 holding two video streams; no
    // box is expected, so Run waits only for the job to stop.
    Check(IDC_CONVERT_MP4, true);
    ASSERT_TRUE(Run(0));
    EXPECT_TRUE(m_app.boxes.empty());
    ASSERT_EQ(FilesIn(m_out), std::vector<std::string>{Stem(0) + ".mp4"});
    ExpectPlayable(Out(Stem(0) + ".mp4"), 2, kDurationMs / 1000.0);
}

TEST_F(ConvertDialog, RangeNamesTheFileAfterItsStartAndNeverOverwrites)
{
    m_dlg.m_lstChannels.SetCheck(1, FALSE);
    // The range is 1 to 3 s into the recording.
    m_dlg.SetTimeRange(1, 3);
    ASSERT_TRUE(Run(1));
    // The same range again; the second output takes the `_1` suffix instead of replacing the
    // first, and Run(2) counts the first run's box too.
    m_dlg.SetTimeRange(1, 3);
    ASSERT_TRUE(Run(2));
    // Named after the range: its start and its own length.
    std::string renamed = Stem(0);
    // The stem's start 080000 and length 00004000 become 080001 and 00002000: the range starts one
    // second later and lasts 2000 ms. replace throws if the text is absent.
    renamed.replace(renamed.find("080000_00004000"), 15, "080001_00002000");
    EXPECT_EQ(FilesIn(m_out), (std::vector<std::string>{renamed + ".avi", renamed + "_1.avi"}));
    ExpectPlayable(Out(renamed + ".avi"), 1, 2.0);
}

TEST_F(ConvertDialog, MergedRangeJoinsTheDaysRecordingsPerChannel)
{
    // Three consecutive recordings of channels 1 and 2, then one of channel 2 alone.
    std::vector<SEARCH_FILE_RECORD> records;
    for (int i = 0; i < 3; ++i) {
        const std::string folder = m_tree.Child("day" + std::to_string(i));
        fs::create_directories(folder);
        SEARCH_FILE_RECORD r{};
        // Starts at 08:00:00, 08:00:04 and 08:00:08, so the day's span for each channel ends at
        // 08:00:12.
        r.group = MakeGroupAt(folder, 2, kDurationMs, 8, 0, 4 * i);
        records.push_back(r);
    }
    // The dialog reads the records through this pointer, so the vector must outlive its use.
    m_main.foundRecords = &records;
    m_dlg.SetConvertFile(&m_group, nullptr);
    // One merge row per channel, each counting the three recordings.
    ASSERT_EQ(m_dlg.m_lstMerge.GetItemCount(), 2);
    EXPECT_EQ(m_dlg.m_lstMerge.GetItemText(0, 1), CString(L"3"));
    EXPECT_EQ(m_dlg.m_lstMerge.GetItemText(0, 2), CString(L"2026-12-01 08:00:00 - 08:00:12"));
    Check(IDC_CONVERT_MERGE, true);
    // Merge mode hides the per-channel list.
    EXPECT_FALSE(m_dlg.m_lstChannels.IsWindowVisible());

    COleDateTime from, to;
    m_dlg.m_dtcMergeStart.GetTime(from);
    from.SetDateTime(from.GetYear(), from.GetMonth(), from.GetDay(), 8, 0, 2);
    to.SetDateTime(from.GetYear(), from.GetMonth(), from.GetDay(), 8, 0, 10);
    m_dlg.m_dtcMergeStart.SetTime(from);
    m_dlg.m_dtcMergeEnd.SetTime(to);
    // Unticking row 0 leaves only channel 2.
    m_dlg.m_lstMerge.SetCheck(0, FALSE);
    ASSERT_TRUE(Run(1));
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(11082)});
    // Dated with the recordings' day, not the day the dialog was opened.
    const std::string name = "2-20261201-080002-080010.avi";
    ASSERT_EQ(FilesIn(m_out), std::vector<std::string>{name});
    ExpectPlayable(Out(name), 1, 8.0);
}

TEST_F(ConvertDialog, MergeConvertsEveryCheckedRowBeyondTheEighth)
{
    std::vector<SEARCH_FILE_RECORD> records(1);
    // Ten channels, 1000 ms each, starting 09:00:00.
    records[0].group = MakeGroupAt(m_tree.Child("rec"), 10, 1000, 9, 0, 0);
    ASSERT_EQ(records[0].group.nCount, 10);
    m_main.foundRecords = &records;
    m_dlg.SetConvertFile(&m_group, nullptr);
    ASSERT_EQ(m_dlg.m_lstMerge.GetItemCount(), 10);
    Check(IDC_CONVERT_MERGE, true);
    COleDateTime from;
    m_dlg.m_dtcMergeStart.GetTime(from);
    from.SetDateTime(from.GetYear(), from.GetMonth(), from.GetDay(), 9, 0, 0);
    COleDateTime to = from;
    to.SetDateTime(from.GetYear(), from.GetMonth(), from.GetDay(), 9, 0, 1);
    m_dlg.m_dtcMergeStart.SetTime(from);
    m_dlg.m_dtcMergeEnd.SetTime(to);
    // Rows 8 and 9 stay ticked, channels 9 and 10; in sorted order "10-" comes before "9-".
    for (int row = 0; row < 8; ++row)
        m_dlg.m_lstMerge.SetCheck(row, FALSE);
    ASSERT_TRUE(Run(1));
    EXPECT_EQ(FilesIn(m_out),
              (std::vector<std::string>{"10-20261201-090000-090001.avi", "9-20261201-090000-090001.avi"}));
}

TEST_F(ConvertDialog, AMergeRunThatFindsNothingSaysSo)
{
    std::vector<SEARCH_FILE_RECORD> records(1);
    records[0].group = m_group; // 08:00:00 to 08:00:04
    m_main.foundRecords = &records;
    m_dlg.SetConvertFile(&m_group, nullptr);
    Check(IDC_CONVERT_MERGE, true);
    // A range that overlaps no recording.
    MergeRange(10, 0, 0, 10, 30, 0);
    ASSERT_TRUE(Run(1));
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(11078)});
    EXPECT_EQ(m_dlg.GetRunResult(), CDlgConvert::RUN_EMPTY);
    // Nothing was written, so the folder may not exist; checking first keeps FilesIn from
    // throwing.
    EXPECT_TRUE(!fs::exists(m_out) || FilesIn(m_out).empty());
}

TEST_F(ConvertDialog, AMergeRunKeepsTheRecordsItStartedWith)
{
    std::vector<SEARCH_FILE_RECORD> records(1);
    records[0].group = m_group;
    m_main.foundRecords = &records;
    m_dlg.SetConvertFile(&m_group, nullptr);
    Check(IDC_CONVERT_MERGE, true);
    MergeRange(8, 0, 0, 8, 0, 4);
    // The click starts the job synchronously, so IsConverting is already true.
    Click(IDC_CONVERT_START_STOP);
    ASSERT_TRUE(m_dlg.IsConverting());
    // A new folder search empties the main window's list while the first channel converts.
    records.clear();
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return !m_app.boxes.empty() && !m_dlg.IsConverting(); }));
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(11082)});
    EXPECT_EQ(m_dlg.GetRunResult(), CDlgConvert::RUN_DONE);
    EXPECT_EQ(FilesIn(m_out),
              (std::vector<std::string>{"1-20261201-080000-080004.avi", "2-20261201-080000-080004.avi"}));
}

TEST_F(ConvertDialog, RefusesBadInput)
{
    std::vector<SEARCH_FILE_RECORD> records(1);
    records[0].group = m_group;
    m_main.foundRecords = &records;
    m_dlg.SetConvertFile(&m_group, nullptr);
    struct Case
    {
        bool merge;
        int fromSec, toSec; // seconds after 08:00:00
        // Text 0 marks a range that must not be refused as a bad range.
        int text;           // 0: accepted
    };
    const Case cases[] = {
        {false, 3, 2, 11092},   {false, 0, 5, 11092}, {true, 5, 5, 11092},
        {true, 0, 3601, 11096}, {true, 0, 3600, 0},   {false, 2, 2, 0},
    };
    for (const Case& c : cases) {
        m_app.boxes.clear();
        Check(IDC_CONVERT_MERGE, c.merge);
        // Merge mode uses its own pickers, so the controls are chosen per case.
        auto* start = static_cast<CDateTimeCtrl*>(
            m_dlg.GetDlgItem(c.merge ? IDC_CONVERT_MERGE_START : IDC_CONVERT_START));
        auto* end =
            static_cast<CDateTimeCtrl*>(m_dlg.GetDlgItem(c.merge ? IDC_CONVERT_MERGE_END : IDC_CONVERT_END));
        COleDateTime base;
        start->GetTime(base);
        COleDateTime from, to;
        // Only the date is kept from the picker; both ends start at 08:00:00 before the offsets
        // are added.
        from.SetDateTime(base.GetYear(), base.GetMonth(), base.GetDay(), 8, 0, 0);
        to = from;
        COleDateTimeSpan a, b;
        a.SetDateTimeSpan(0, 0, 0, c.fromSec);
        b.SetDateTimeSpan(0, 0, 0, c.toSec);
        start->SetTime(from + a);
        end->SetTime(to + b);
        Click(IDC_CONVERT_START_STOP);
        // The result is ignored: a refused case never starts.
        vantor::test::PumpUntil([&] { return !m_dlg.IsConverting(); });
        vantor::test::PumpFor(50);
        if (c.text)
            EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(c.text)}) << c.fromSec << "-" << c.toSec;
        else
            EXPECT_TRUE(m_app.boxes.empty() || m_app.boxes.front() != Text(11092))
                << c.fromSec << "-" << c.toSec;
    }
    Check(IDC_CONVERT_MERGE, false);
    m_app.boxes.clear();
    m_dlg.m_lstChannels.SetCheck(0, FALSE);
    m_dlg.m_lstChannels.SetCheck(1, FALSE);
    // With no channel ticked the refusal appears during the click itself, before any pumping.
    Click(IDC_CONVERT_START_STOP);
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(11088)});
}

TEST_F(ConvertDialog, StopLeavesNoFileAndLateReportsAreIgnored)
{
    // One channel of 120 s, long enough to stop mid-job.
    FILE_GROUP longGroup = MakeGroup(m_tree.Child("rec"), 1, 120000);
    m_dlg.SetConvertFile(&longGroup, nullptr);
    m_dlg.ShowWindow(SW_SHOW);
    Click(IDC_CONVERT_START_STOP);
    ASSERT_TRUE(m_dlg.IsConverting());
    CString path;
    m_dlg.GetDlgItemText(IDC_CONVERT_FILE, path);
    ASSERT_FALSE(path.IsEmpty());
    // The second click stops the job at once.
    Click(IDC_CONVERT_START_STOP); // stop
    EXPECT_FALSE(m_dlg.IsConverting());
    const int pos = m_dlg.m_progress.GetPos();
    // Reports posted after the stop must neither move the bar nor show a box.
    m_dlg.PostMessage(WM_EXPORT_PROGRESS, STROVA_CONVERT_PROGRESS, 99);
    m_dlg.PostMessage(WM_EXPORT_PROGRESS, STROVA_CONVERT_FINISHED, 0);
    vantor::test::PumpFor(200);
    EXPECT_EQ(m_dlg.m_progress.GetPos(), pos);
    EXPECT_TRUE(m_app.boxes.empty());
    EXPECT_TRUE(FilesIn(m_out).empty()) << "a stopped conversion left a file";
}

// The source of a running conversion stops being readable part-way (its reads fail as on a
// pulled disk, it is cut short, or its reads end early as on a share that dropped): the user is
// told which recording could not be read, never that the conversion finished or that the
// export file could not be made, and no file is left. A job that fails for its output (its name
// taken while it ran) is still told as a file that could not be made. The bar stays where the
// work stopped: never full.
TEST_F(ConvertDialog, ASourceThatFailsPartWayIsToldAsAFailure)
{
    enum How
    {
        kReadsFail,
        kCutShort,
        kEndsEarly,
        kNameTaken,
    };
    const struct
    {
        const char* folder;
        How how;
    } cases[] = {{"failing", kReadsFail}, {"cut", kCutShort}, {"ending", kEndsEarly}, {"taken", kNameTaken}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        m_app.boxes.clear();
        const std::string folder = m_tree.Child(c.folder);
        fs::create_directories(folder);
        // Five minutes of one channel, so the job is still reading when the source is broken.
        const FILE_GROUP source = MakeGroup(folder, 1, 300000);
        const std::string path = source.szPath[0];
        ASSERT_FALSE(path.empty());
        // Sets the 2% mark as size / 50: a 1,000,000-byte source gives 20,000.
        const auto size = static_cast<std::int64_t>(fs::file_size(path));
        m_dlg.SetConvertFile(&source, nullptr);
        m_dlg.m_nLastReported = -1;
        Click(IDC_CONVERT_START_STOP);
        ASSERT_TRUE(m_dlg.IsConverting());
        CString output;
        m_dlg.GetDlgItemText(IDC_CONVERT_FILE, output);
        std::vector<std::string> left;
        bool broken = false;
        if (c.how == kNameTaken) {
            // The output path is claimed while the job runs; this file is expected to survive as
            // the only one left.
            const fs::path taken(output.GetString());
            vantor::test::WriteFile(taken, "mine");
            left.push_back(taken.filename().string());
            broken = true;
        }
        // Once the conversion has read 2% of the source; its reports wait in the queue meanwhile.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!broken && std::chrono::steady_clock::now() < until) {
            // Scans the descriptors holding the source open and acts on the first that has read
            // past the mark.
            for (const int fd : vantor::test::DescriptorsOf(path)) {
                if (vantor::test::ReadOffsetOf(fd) < size / 50)
                    continue;
                if (c.how == kCutShort)
                    fs::resize_file(path, static_cast<std::uintmax_t>(size / 2));
                // The read helpers count as success only when they touched at least one
                // descriptor; otherwise the loop retries until the deadline.
                broken = c.how == kCutShort || (c.how == kReadsFail ? vantor::test::FailReadsOf(path)
                                                                    : vantor::test::EndReadsOf(path)) > 0;
                break;
            }
        }
        ASSERT_TRUE(broken) << "the conversion never had its source open";
        ASSERT_TRUE(vantor::test::PumpUntil([&] { return !m_app.boxes.empty() && !m_dlg.IsConverting(); }));
        vantor::test::PumpFor(100);
        // A taken name gives text 11094; a broken source gives 11097 followed by a newline and the
        // source path.
        const std::wstring told = c.how == kNameTaken ? Text(11094) : Text(11097) + L"\n" + W(path);
        EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{told});
        EXPECT_EQ(m_dlg.GetRunResult(), CDlgConvert::RUN_FAILED);
        // The bar stays at the last progress the job reported while running.
        EXPECT_EQ(m_dlg.m_progress.GetPos(), m_dlg.m_nLastReported);
        EXPECT_LT(m_dlg.m_progress.GetPos(), 100);
        EXPECT_EQ(FilesIn(m_out), left);
        // Removed so the next case starts with an empty output folder.
        for (const auto& name : left)
            fs::remove(m_out + name);
    }
}

TEST_F(ConvertDialog, RunningShowsItsProgress)
{
    // Two five-minute channels into one MP4, so the job runs long enough to be caught part-way.
    FILE_GROUP longGroup = MakeGroup(m_tree.Child("rec"), 2, 300000);
    m_dlg.SetConvertFile(&longGroup, nullptr);
    Check(IDC_CONVERT_MP4, true);
    m_dlg.ShowWindow(SW_SHOW);
    Click(IDC_CONVERT_START_STOP);
    // The running dialog as the user sees it, caught with its progress part-way.
    bool caught = false;
    while (m_dlg.IsConverting() && !caught) {
        // Pumps a millisecond at a time so a progress value between 0 and 100 can be seen.
        vantor::test::PumpFor(1);
        const int pos = m_dlg.m_progress.GetPos();
        if (m_dlg.IsConverting() && pos > 0 && pos < 100) {
            caught = true;
            SaveShot(m_dlg, "convert_dialog_running.png");
            CString button;
            m_dlg.GetDlgItemText(IDC_CONVERT_START_STOP, button);
            // While running, the start button shows text 11060 and the format choice is disabled.
            EXPECT_EQ(button, CString(Text(11060).c_str()));
            EXPECT_FALSE(m_dlg.GetDlgItem(IDC_CONVERT_MP4)->IsWindowEnabled());
        }
    }
    if (!caught)
        SaveShot(m_dlg, "convert_dialog_running.png");
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return !m_dlg.IsConverting(); }));
    EXPECT_EQ(m_dlg.m_progress.GetPos(), 100);
}

TEST_F(ConvertDialog, ClosingHidesAndTheConversionGoesOn)
{
    m_dlg.ShowWindow(SW_SHOW);
    MSG enter{};
    enter.hwnd = m_dlg.m_hWnd;
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    // Enter is consumed and the dialog stays open, so Enter does not close it.
    EXPECT_TRUE(m_dlg.PreTranslateMessage(&enter));
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    Click(IDC_CONVERT_START_STOP);
    // Closing only hides the dialog; the job keeps running.
    m_dlg.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(vantor::test::PumpUntil([&] { return m_app.boxes.size() >= 1 && !m_dlg.IsConverting(); }));
    // Both default channels are still converted after the close.
    EXPECT_EQ(FilesIn(m_out).size(), 2u);
}

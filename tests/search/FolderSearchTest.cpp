// The folder search on small generated recorder disks: what a run finds and reports to
// its window, the day selection and the filter over its records, the record edits of a
// deletion, and the lock every access to the records takes.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "libs/strova/strova_search.h"
#include "tests/search/SearchTestEnv.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPump.h"
#include "tools/mkrecorder/Mkrecorder.h"

#include "common/AutoLock.h"
#include "common/SysUtil.h"
#include "search/FolderSearch.h"
#include "shell/Messages.h"

namespace
{
using searchtest::Posted;

// W turns a narrow path into a CString through std::filesystem::path, the form the search's job
// and reports use.
CString W(const std::string& path)
{
    return CString(std::filesystem::path(path).wstring());
}

// Days of two-channel spans, small and short, two minutes apart from 08:00; every
// second span of a day has an alarm.
mkrecorder::DiskOptions TinyDisk(const std::string& root, int days, int spansPerDay)
{
    // Spans last 2 s and start 120 s apart, so no two spans of a day overlap.
    mkrecorder::DiskOptions o;
    o.root = root;
    o.days = days;
    o.channels = 2;
    o.spansPerDay = spansPerDay;
    o.spanSeconds = 2;
    o.spanStepSeconds = 120;
    o.width = 128;
    o.height = 64;
    o.fps = 5;
    o.gop = 5;
    o.alarmEvery = 2;
    o.iterations = 1000;
    return o;
}

// DaysOf lists the day of month of each record's start, so a day choice compares as a short list.
std::vector<int> DaysOf(const std::vector<SEARCH_FILE_RECORD>& records)
{
    std::vector<int> days;
    for (const SEARCH_FILE_RECORD& r : records)
        days.push_back(r.group.stStart.wDay);
    return days;
}

// Each test gets a fresh window environment, temp folder and search. Members are destroyed in
// reverse order, so the search goes before the folder and the window it reports to.
class FolderSearchTest : public ::testing::Test
{
protected:
    // Every report of the search is posted to the test's main window. TearDown stops any run still
    // going.
    void SetUp() override { m_search.SetNotifyWindow(m_env.Main().GetSafeHwnd()); }
    void TearDown() override { m_search.Stop(); }

    // The root given in the options is replaced by a child of the temp folder, which is why
    // callers pass "" to TinyDisk.
    std::string MakeDisk(const std::string& name, mkrecorder::DiskOptions options,
                         mkrecorder::DiskSummary* summary = nullptr)
    {
        options.root = m_dir.Child(name);
        std::string error;
        EXPECT_TRUE(mkrecorder::WriteDisk(options, summary, &error)) << error;
        return options.root;
    }
    // Runs a search to its end and waits until its last report reached the window.
    void Run(const std::string& path, BOOL folderMode, int year = 0, int month = 0, int day = 0)
    {
        CFolderSearch::SEARCH_JOB job;
        job.strPath = W(path);
        job.bFolderMode = folderMode;
        job.nYear = year;
        job.nMonth = month;
        job.nDay = day;
        // Clearing the received list before Start leaves Reports with only this run's messages.
        m_env.Main().received.clear();
        ASSERT_TRUE(m_search.Start(job));
        // A started run has a non-zero id, and each report carries it in wParam.
        m_run = m_search.GetRunId();
        ASSERT_NE(m_run, 0u);
        // A folder run ends with WM_FOLDER_SCANNED and a day run with WM_SEARCH_DONE. Messages are
        // pumped until that last one has arrived.
        const UINT last = folderMode ? WM_FOLDER_SCANNED : WM_SEARCH_DONE;
        ASSERT_TRUE(vantor::test::PumpUntil([&] { return m_env.Main().Count(last) > 0; }));
        EXPECT_FALSE(m_search.IsBusy());
    }
    // The reports of the window, with the run id each carried.
    std::vector<Posted> Reports()
    {
        // Only the four report messages are kept, in the order they arrived.
        std::vector<Posted> reports;
        for (const Posted& p : m_env.Main().received)
            if (p.message == WM_FOLDER_SCANNED || p.message == WM_SEARCH_FAILED ||
                p.message == WM_SEARCH_EVENTS || p.message == WM_SEARCH_DONE)
                reports.push_back(p);
        return reports;
    }

    searchtest::SearchEnv m_env;
    vantor::test::TempDir m_dir;
    CFolderSearch m_search;
    DWORD m_run = 0;
    // This lets the tests name the failure message the same way as the shell's messages.
    static constexpr UINT WM_SEARCH_FAILED = CFolderSearch::WM_SEARCH_FAILED;
};

TEST_F(FolderSearchTest, AFolderRunFindsTheDiskAndReportsOnceWithItsRunId)
{
    mkrecorder::DiskSummary summary;
    // There are 2 days of 3 spans; the search's day list and its file-day list both come out with
    // two entries, for days 1 and 2.
    const std::string root = MakeDisk("disk", TinyDisk("", 2, 3), &summary);
    Run(root, TRUE);

    const std::vector<Posted> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, static_cast<UINT>(WM_FOLDER_SCANNED));
    EXPECT_EQ(reports[0].wParam, m_run);
    ASSERT_EQ(m_search.GetDays().size(), 2u);
    EXPECT_EQ(m_search.GetDays()[0].nDay, 1);
    EXPECT_EQ(m_search.GetDays()[1].nDay, 2);
    EXPECT_EQ(m_search.GetFileDays().size(), 2u);
    // The event count matches the number of events the generator reports having written.
    EXPECT_EQ(static_cast<int>(m_search.GetEvents().size()), summary.events);
    EXPECT_STREQ(m_search.GetPluginName().szName, STROVA_PLUGIN_RECORDER);
    // Until a day is chosen the day's records are all of them, in start order.
    const std::vector<SEARCH_FILE_RECORD>& files = m_search.GetDayFiles();
    ASSERT_EQ(static_cast<int>(files.size()), summary.groups);
    for (size_t i = 1; i < files.size(); ++i)
        EXPECT_LE(CompareSystemTime(&files[i - 1].group.stStart, &files[i].group.stStart), 0) << i;
    for (const SEARCH_FILE_RECORD& r : files)
        EXPECT_EQ(r.group.nCount, 2);
}

TEST_F(FolderSearchTest, ChoosingADayKeepsTheWholeResultAndChoosesFromItAgain)
{
    mkrecorder::DiskSummary summary;
    const std::string root = MakeDisk("disk", TinyDisk("", 3, 2), &summary);
    Run(root, TRUE);
    // 3 days of 2 spans give 6 records, two on each day.
    ASSERT_EQ(summary.groups, 6);

    m_search.SelectDayFiles(TRUE, 2026, 12, 2);
    EXPECT_EQ(DaysOf(m_search.GetDayFiles()), (std::vector<int>{2, 2}));
    EXPECT_EQ(m_search.GetAllFiles().size(), 6u);
    // Another day is chosen from the whole result, not from the day chosen before.
    m_search.SelectDayFiles(FALSE, 2026, 12, 3);
    EXPECT_EQ(DaysOf(m_search.GetDayFiles()), (std::vector<int>{3, 3}));
    // A date the disk does not hold leaves the day's list empty while the whole result stays at 6.
    m_search.SelectDayFiles(FALSE, 2026, 11, 30);
    EXPECT_TRUE(m_search.GetDayFiles().empty());
    EXPECT_EQ(m_search.GetAllFiles().size(), 6u);

    // Each found day has its folder; a day the disk does not hold has none.
    for (int day = 1; day <= 3; ++day) {
        // A found day's folder is a real directory on the generated disk.
        const CString folder = m_search.GetDayFolder(2026, 12, day);
        ASSERT_FALSE(folder.IsEmpty()) << day;
        EXPECT_TRUE(std::filesystem::is_directory(folder.Str())) << day;
    }
    EXPECT_TRUE(m_search.GetDayFolder(2026, 12, 4).IsEmpty());
}

TEST_F(FolderSearchTest, ADayRunChoosesItsDayAndReportsEventsThenDone)
{
    mkrecorder::DiskSummary summary;
    const std::string root = MakeDisk("disk", TinyDisk("", 2, 2), &summary);
    Run(root, TRUE);
    const DWORD folderRun = m_run;
    const CString dayFolder = m_search.GetDayFolder(2026, 12, 2);
    ASSERT_FALSE(dayFolder.IsEmpty());

    // The day run searches the day folder found by the folder run, with that date as its day.
    Run(dayFolder.ToUtf8(), FALSE, 2026, 12, 2);
    // Each run gets its own id, so reports of an older run can be told apart.
    EXPECT_NE(m_run, folderRun);
    const std::vector<Posted> reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message, static_cast<UINT>(WM_SEARCH_EVENTS));
    EXPECT_EQ(reports[1].message, static_cast<UINT>(WM_SEARCH_DONE));
    for (const Posted& p : reports)
        EXPECT_EQ(p.wParam, m_run);
    // A day run keeps the disk's days and finds only the day's own records.
    EXPECT_EQ(m_search.GetDays().size(), 2u);
    EXPECT_EQ(DaysOf(m_search.GetDayFiles()), (std::vector<int>{2, 2}));
}

TEST_F(FolderSearchTest, FoldersWithNothingToSearchReportWhyAndFindNothing)
{
    // Each case below ends with a failure report and then WM_FOLDER_SCANNED. The failure carries a
    // code in lParam that FolderCheckText maps to the expected text id.
    const std::string empty = m_dir.Child("empty");
    std::filesystem::create_directories(empty);
    mkrecorder::DiskOptions older = TinyDisk("", 1, 1);
    older.olderGeneration = true;
    const std::string olderDisk = MakeDisk("older", older);
    struct Case
    {
        const char* name;
        std::string path;
        int text;
    } cases[] = {
        {"an empty folder", empty, 10502},
        {"a folder that is not there", m_dir.Child("gone"), 10503},
        {"an older-generation disk", olderDisk, 10504},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.path, TRUE);
        const std::vector<Posted> reports = Reports();
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[0].message, static_cast<UINT>(WM_SEARCH_FAILED));
        EXPECT_EQ(reports[0].wParam, m_run);
        EXPECT_EQ(CFolderSearch::FolderCheckText(static_cast<int>(reports[0].lParam)), c.text);
        EXPECT_EQ(reports[1].message, static_cast<UINT>(WM_FOLDER_SCANNED));
        // A failed run leaves both the records and the days empty.
        EXPECT_TRUE(m_search.GetDayFiles().empty());
        EXPECT_TRUE(m_search.GetDays().empty());
    }
}

TEST_F(FolderSearchTest, AnEmptyPathStartsNoRunAndStopEndsTheRunId)
{
    // A default job has an empty path, so Start refuses it and no run id is set.
    CFolderSearch::SEARCH_JOB job;
    EXPECT_FALSE(m_search.Start(job));
    EXPECT_EQ(m_search.GetRunId(), 0u);
    EXPECT_FALSE(m_search.IsBusy());

    const std::string root = MakeDisk("disk", TinyDisk("", 1, 1));
    Run(root, TRUE);
    // Stop after a finished run resets the run id to 0.
    m_search.Stop();
    EXPECT_EQ(m_search.GetRunId(), 0u);
}

TEST_F(FolderSearchTest, TheFilterKeepsTheChosenKindOfTheDay)
{
    mkrecorder::DiskSummary summary;
    // Day 1 holds 4 records, and every second span has an alarm, so 2 are normal and 2 are alarms.
    const std::string root = MakeDisk("disk", TinyDisk("", 2, 4), &summary);
    Run(root, TRUE);
    m_search.SelectDayFiles(TRUE, 2026, 12, 1);
    // The fields go year, month, day of week, day, hour, minute, second, ms, so the range covers
    // the whole of 2026-12-01.
    SYSTEMTIME from{2026, 12, 0, 1, 0, 0, 0, 0};
    SYSTEMTIME to{2026, 12, 0, 1, 23, 59, 59, 0};
    struct Case
    {
        const char* name;
        int normal, alarmMask;
        size_t kept;
    } cases[] = {{"all", 1, -1, 4}, {"normal", 1, 0, 2}, {"alarms", 0, -1, 2}, {"none", 0, 0, 0}};
    for (const Case& c : cases) {
        std::vector<SEARCH_FILE_RECORD> kept;
        m_search.FilterDayFiles(&kept, &from, &to, c.normal, c.alarmMask, -1);
        EXPECT_EQ(kept.size(), c.kept) << c.name;
        for (const SEARCH_FILE_RECORD& r : kept) {
            // With normal off, only alarm records may be kept; with alarmMask 0, only normal ones.
            if (!c.normal) {
                EXPECT_NE(r.group.nAlarmFlags, 0) << c.name;
            }
            if (!c.alarmMask) {
                EXPECT_EQ(r.group.nAlarmFlags, 0) << c.name;
            }
        }
    }
}

TEST_F(FolderSearchTest, DeletingFilesChangesTheRecordInBothListsAndEmptiedRecordsLeave)
{
    const std::string root = MakeDisk("disk", TinyDisk("", 1, 2));
    Run(root, TRUE);
    m_search.SelectDayFiles(TRUE, 2026, 12, 1);
    ASSERT_EQ(m_search.GetDayFiles().size(), 2u);
    const SEARCH_FILE_RECORD first = m_search.GetDayFiles()[0];
    // The key names a record by its path and start, as the removal test shows with a key whose
    // start differs by one second.
    const CFolderSearch::RECORD_KEY key = CFolderSearch::KeyOf(first);
    const std::string channel1 = first.group.szPath[1];
    ASSERT_TRUE(std::filesystem::exists(channel1));

    // One channel: its file goes, the record keeps the other channel in both lists.
    SEARCH_FILE_RECORD changed{};
    // Deleting one channel's file returns a report that names the file. changed receives the
    // record as it now stands.
    CString report = m_search.DeleteRecordFiles(key, channel1.c_str(), &changed);
    EXPECT_NE(report.Find(W(channel1)), -1);
    EXPECT_FALSE(std::filesystem::exists(channel1));
    EXPECT_TRUE(std::filesystem::exists(first.group.szPath[0]));
    EXPECT_EQ(changed.group.nCount, 1);
    // The record is still found, at index 0, and both lists show it down to one path.
    ASSERT_EQ(m_search.FindRecord(key), 0);
    EXPECT_EQ(m_search.GetDayFiles()[0].group.nCount, 1);
    EXPECT_EQ(m_search.GetAllFiles()[0].group.nCount, 1);

    // All of them: the record leaves both lists; the other record stays.
    report = m_search.DeleteRecordFiles(key, nullptr, &changed);
    EXPECT_FALSE(std::filesystem::exists(first.group.szPath[0]));
    EXPECT_EQ(changed.group.nCount, 0);
    EXPECT_EQ(m_search.FindRecord(key), -1);
    EXPECT_EQ(m_search.GetDayFiles().size(), 1u);
    EXPECT_EQ(m_search.GetAllFiles().size(), 1u);
    // A record that is gone is not touched again.
    EXPECT_TRUE(m_search.DeleteRecordFiles(key, nullptr, &changed).IsEmpty());
}

TEST_F(FolderSearchTest, RemovingARecordTakesItOutOfBothListsByItsIdentity)
{
    const std::string root = MakeDisk("disk", TinyDisk("", 1, 3));
    Run(root, TRUE);
    m_search.SelectDayFiles(TRUE, 2026, 12, 1);
    const CFolderSearch::RECORD_KEY key = CFolderSearch::KeyOf(m_search.GetDayFiles()[1]);
    CFolderSearch::RECORD_KEY other = key;
    // Flipping the low bit of the second keeps the path but names another start, so no record
    // matches it.
    other.stStart.wSecond ^= 1; // the same path at another start is another record
    EXPECT_FALSE(m_search.RemoveRecord(other));
    EXPECT_TRUE(m_search.RemoveRecord(key));
    // A second removal of the same key finds nothing.
    EXPECT_FALSE(m_search.RemoveRecord(key));
    EXPECT_EQ(m_search.GetDayFiles().size(), 2u);
    EXPECT_EQ(m_search.GetAllFiles().size(), 2u);
    for (const SEARCH_FILE_RECORD& r : m_search.GetAllFiles())
        EXPECT_FALSE(CFolderSearch::Matches(r, key));
    // Files stay where they are.
    SEARCH_FILE_RECORD copy{};
    // CopyRecord fails for the removed key, because no record matches it any more.
    EXPECT_FALSE(m_search.CopyRecord(key, &copy));
}

// A folder whose name holds backslashes opens as named: its recordings are found, and the
// days they give are that folder, not a piece of its name.
TEST_F(FolderSearchTest, AFolderWithBackslashesInItsNameOpensAsNamed)
{
    mkrecorder::DiskSummary summary;
    MakeDisk("disk", TinyDisk("", 2, 1), &summary);
    // On a POSIX file system, backslashes are ordinary characters in a file name, so this is one
    // folder, and the generated files are copied straight into it.
    const std::string folder = m_dir.Child("day\\with\\backslash");
    std::filesystem::create_directory(folder);
    for (const std::string& file : summary.files)
        std::filesystem::copy_file(file,
                                   std::filesystem::path(folder) / std::filesystem::path(file).filename());
    Run(folder, TRUE);

    const std::vector<Posted> reports = Reports();
    ASSERT_EQ(reports.size(), 1u) << "the folder was not searched";
    EXPECT_EQ(reports[0].message, static_cast<UINT>(WM_FOLDER_SCANNED));
    EXPECT_EQ(static_cast<int>(m_search.GetDayFiles().size()), summary.groups);
    ASSERT_EQ(m_search.GetFileDays().size(), 2u);
    for (const DAY_RECORD& day : m_search.GetFileDays())
        EXPECT_EQ(std::string(day.szDir), folder + "/");
}

TEST_F(FolderSearchTest, AFileThatIsNoRecordingIsCheckedWithItsPathMadeWhole)
{
    const std::string notes = m_dir.Child("notes.txt");
    vantor::test::WriteFile(notes, "not a recording");
    const std::string empty = m_dir.Child("empty.mp4");
    vantor::test::WriteFile(empty, "");
    CString full;
    // CheckFile returns a code that FileCheckText maps to a text id, and it writes the path it
    // checked into full.
    EXPECT_EQ(CFolderSearch::FileCheckText(CFolderSearch::CheckFile(W(notes), &full)), 10501);
    EXPECT_EQ(full, W(notes));
    EXPECT_EQ(CFolderSearch::FileCheckText(CFolderSearch::CheckFile(W(empty), &full)), 10506);

    const std::filesystem::path before = std::filesystem::current_path();
    // A relative name is resolved against the current directory. The directory is restored before
    // the check so later tests run in the one they started with.
    std::filesystem::current_path(m_dir.Path());
    CFolderSearch::CheckFile(L"notes.txt", &full);
    std::filesystem::current_path(before);
    EXPECT_EQ(full, W(notes));
}

// The library calls the record callbacks on the search worker while the window may read
// the records: a callback must wait for the lock the window holds.
TEST_F(FolderSearchTest, TheWorkersRecordCallbacksWaitForTheLockTheWindowHolds)
{
    // A minimal group, event and day, each enough for its callback to add one entry.
    FILE_GROUP group{};
    group.nCount = 1;
    std::snprintf(group.szPath[0], sizeof(group.szPath[0]), "/disk/20261201/ch1.mdv");
    group.stStart = SYSTEMTIME{2026, 12, 0, 1, 8, 0, 0, 0};
    group.nDurationMs = 2000;
    EVENT_RECORD event{};
    event.stTime = group.stStart;
    DAY_RECORD day{};
    day.nYear = 2026;
    day.nMonth = 12;
    day.nDay = 1;

    struct Case
    {
        const char* name;
        std::function<void()> call;
        std::function<size_t()> count;
    } cases[] = {
        {"a record", [&] { CFolderSearch::SearchFileCallback(&group, &m_search); },
         [&] { return m_search.GetDayFiles().size(); }},
        {"an event", [&] { CFolderSearch::SearchEventCallback(&event, &m_search); },
         [&] { return m_search.GetEvents().size(); }},
        {"a day", [&] { CFolderSearch::SearchDayCallback(&day, &m_search); },
         [&] { return m_search.GetDays().size(); }},
        // A day run chooses its day on the worker.
        {"a day's choice", [&] { m_search.SelectDayFiles(TRUE, 2026, 12, 1); },
         [&] { return m_search.GetAllFiles().size(); }},
    };
    // The cases run in order on the same search, so each one's before count includes what the
    // earlier cases added.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = c.count();
        std::future<void> worker;
        {
            // While the test thread holds the search's lock, the call on another thread must still
            // be blocked after 200 ms and must not have changed the count.
            CAutoLock lock(&m_search.GetLock());
            worker = std::async(std::launch::async, c.call);
            EXPECT_EQ(worker.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
            EXPECT_EQ(c.count(), before);
        }
        // Once the lock is released at the end of the block, the call finishes within 10 s and
        // adds exactly one entry.
        ASSERT_EQ(worker.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(c.count(), before + 1);
    }
}
} // namespace

/*
 * Exercises the strova search API end to end: folder checks, searches for days, file groups and
 * events through C callbacks, alarm filtering, file copying and display parameters. A recorder
 * disk built once per suite by mkrecorder, plus temporary folders of copied, plain-video or junk
 * files, are classified with Check and listed with SearchAll. SearchAll runs the day, file and
 * event searches in turn, collecting every record into one Found. GroupRecordings,
 * ParseEventsIndex and ParseDeviceFile are also tested directly on in-memory input, with no disk
 * involved.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include "FormatMedia.h"
#include "PlaybackLogLines.h"
#include "libs/strova/DiskLayout.h"
#include "libs/strova/RecordingName.h"
#include "libs/strova/strova_search.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestRecording.h"
#include "tests/support/Unprivileged.h"
#include "tools/mkrecorder/Mkrecorder.h"

namespace fs = std::filesystem;
using vantor::test::TempDir;
using vantor::test::WriteFile;

namespace
{
// A two-second plain clip of 5 December 2026, 09:00, under a name no recorder gives.
std::string WriteClip(const TempDir& dir, const std::string& name)
{
    // Returns the written file's path; callers treat an empty string as failure. The clip lasts
    // 2000 ms at 5 frames a second.
    return vantor::test::RecordingBuilder(dir.Str())
        .FileName(name)
        .Start({2026, 12, 0, 5, 9, 0, 0, 0})
        .Duration(2000)
        .Fps(5)
        .Seed(1)
        .Write();
}

// Everything one search reported, in the order it came.
struct Found
{
    // Each callback copies its record, so Found holds its own values once the search returns.
    std::vector<DAY_RECORD> days;
    std::vector<FILE_GROUP> groups;
    std::vector<EVENT_RECORD> events;
};

int OnDay(const DAY_RECORD* d, void* user)
{
    static_cast<Found*>(user)->days.push_back(*d);
    return 0;
}
int OnFile(const FILE_GROUP* g, void* user)
{
    static_cast<Found*>(user)->groups.push_back(*g);
    return 1; // the library ignores what callbacks return
}
int OnEvent(const EVENT_RECORD* e, void* user)
{
    static_cast<Found*>(user)->events.push_back(*e);
    return 0;
}

struct CheckResult
{
    int result;
    std::string plugin;
    FOLDER_INFO folder;
    IO_INFO io;
};

// The plugin name starts zeroed, so r.plugin stays empty when the call names no plugin, which the
// failure cases expect.
CheckResult Check(const std::string& path)
{
    CheckResult r{};
    PLUGIN_NAME plugin{};
    r.result = STROVA_CheckFolder(path.c_str(), 0, 0, 0, &plugin, &r.folder, &r.io);
    r.plugin = plugin.szName;
    return r;
}

// Return codes are ignored here; tests that care about them call the API directly. Each search
// appends to its own vector in the order reported.
Found SearchAll(const std::string& path)
{
    Found f;
    PLUGIN_NAME plugin{};
    STROVA_SearchDay(path.c_str(), &plugin, &f, OnDay);
    STROVA_SearchFile(path.c_str(), &plugin, &f, OnFile);
    STROVA_SearchEvent(path.c_str(), &plugin, &f, OnEvent);
    return f;
}

// Whole local seconds of a group's start, used to order groups and to bound event times.
long long StartKey(const FILE_GROUP& g)
{
    return strova::LocalEpochSeconds(g.stStart);
}

// A small recorder disk shared by the tests of this file: 2 days, 3 channels,
// 3 spans a day (the second an alarm span), the third span protected.
class SearchDisk : public ::testing::Test
{
protected:
    // Runs once before all SearchDisk tests. Two days of three spans over three channels give 18
    // files, listed in s_summary.files. An ASSERT failure here only leaves this function, so later
    // tests see an incomplete disk.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<TempDir>();
        mkrecorder::DiskOptions o;
        o.root = (s_dir->Path() / "disk").string();
        o.seed = 11;
        o.days = 2;
        o.channels = 3;
        o.spansPerDay = 3;
        o.spanSeconds = 1;
        o.width = 128;
        o.height = 64;
        o.fps = 2;
        o.alarmEvery = 2;
        o.password = "pw";
        o.protectEvery = 3;
        o.iterations = 1000;
        std::string error;
        ASSERT_TRUE(mkrecorder::WriteDisk(o, &s_summary, &error)) << error;
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    static std::string Root() { return (s_dir->Path() / "disk").string(); }
    // The first day folder, named by its date as yyyymmdd.
    static std::string Day1() { return Root() + "/20261201"; }

    static std::unique_ptr<TempDir> s_dir;
    static mkrecorder::DiskSummary s_summary;
};
// Static members shared across the suite must be defined outside the class.
std::unique_ptr<TempDir> SearchDisk::s_dir;
mkrecorder::DiskSummary SearchDisk::s_summary;
} // namespace

TEST_F(SearchDisk, RootListsDaysGroupsAndEvents)
{
    // The trailing slash is kept on purpose; other tests pass paths without one.
    const auto check = Check(Root() + "/");
    ASSERT_EQ(0, check.result);
    EXPECT_EQ(STROVA_PLUGIN_RECORDER, check.plugin);
    EXPECT_EQ(STROVA_FOLDER_ROOT, check.folder.nKind);
    EXPECT_EQ(2, check.folder.nDayCount);
    // The device file names eight inputs; the eighth is "Horn".
    EXPECT_EQ(8, check.io.nCount);
    EXPECT_STREQ("Horn", check.io.szName[7]);

    const Found f = SearchAll(Root() + "/");
    ASSERT_EQ(2u, f.days.size());
    EXPECT_EQ(20261201, f.days[0].nYear * 10000 + f.days[0].nMonth * 100 + f.days[0].nDay);
    // Day records report their folder with a trailing slash.
    EXPECT_EQ(Day1() + "/", f.days[0].szDir);
    EXPECT_EQ(20261202, f.days[1].nYear * 10000 + f.days[1].nMonth * 100 + f.days[1].nDay);

    // Six groups: two days times three spans, each group combining all three channels.
    ASSERT_EQ(6u, f.groups.size());
    for (std::size_t i = 0; i < f.groups.size(); ++i) {
        SCOPED_TRACE(i);
        const FILE_GROUP& g = f.groups[i];
        ASSERT_EQ(3, g.nCount);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(c + 1, g.nChannel[c]);
            EXPECT_TRUE(fs::exists(g.szPath[c])) << g.szPath[c];
        }
        // Matches spanSeconds = 1.
        EXPECT_EQ(1000, g.nDurationMs);
        EXPECT_EQ(strova::StampFromLocalTime(g.stStart),
                  +g.ullStartStamp); // + reads the packed field by value
        // The second span of each day (index 1 or 4) is the alarm span. The third (index 2 or 5)
        // is protected on all three channels, so its mask is 7.
        EXPECT_EQ(i % 3 == 1, g.nAlarmFlags != 0);
        EXPECT_EQ(i % 3 == 2 ? 7 : 0, g.nProtectedMask);
        if (i > 0) {
            EXPECT_LT(StartKey(f.groups[i - 1]), StartKey(g));
        }
    }
    EXPECT_EQ(8, f.groups[0].stStart.wHour);
    // Spans are spaced 10 minutes apart from 08:00, so the third one starts at minute 20.
    EXPECT_EQ(20, f.groups[2].stStart.wMinute);

    ASSERT_EQ(2u, f.events.size());
    for (std::size_t i = 0; i < 2; ++i) {
        // One event per day, matched to that day's alarm group at index 3*i + 1.
        const FILE_GROUP& alarm = f.groups[3 * i + 1];
        // The event lies inside its alarm span and names the input of its alarm bit.
        EXPECT_EQ(alarm.nAlarmFlags, 1 << (f.events[i].nType - STROVA_EVENT_IO_BASE));
        EXPECT_GE(strova::LocalEpochSeconds(f.events[i].stTime), StartKey(alarm));
        EXPECT_LE(strova::LocalEpochSeconds(f.events[i].stTime), StartKey(alarm) + 1);
    }
}

TEST_F(SearchDisk, AlarmSearchFiltersByMask)
{
    Found all;
    // A null plugin argument is accepted.
    ASSERT_EQ(0, STROVA_SearchFile(Root().c_str(), nullptr, &all, OnFile));
    const int bitsDay1 = all.groups[1].nAlarmFlags;
    struct Case
    {
        int mask;
        std::size_t expected;
    };
    // -1 sets every bit, so both alarm spans match, and 0 matches none. Day 1's own bits match one
    // or two spans, depending on whether day 2's alarm uses the same input. Mask 1 expects no
    // alarm span on this disk to use input 0.
    const Case cases[] = {
        {-1, 2}, {0, 0}, {bitsDay1, bitsDay1 == all.groups[4].nAlarmFlags ? 2u : 1u}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        Found f;
        ASSERT_EQ(0, STROVA_SearchAlarmFile(Root().c_str(), nullptr, c.mask, &f, OnFile));
        EXPECT_EQ(c.expected, f.groups.size());
        for (const auto& g : f.groups)
            EXPECT_NE(0, g.nAlarmFlags & c.mask);
    }
}

TEST_F(SearchDisk, DayFolderListsItselfWithTheDevicesIoNames)
{
    const auto check = Check(Day1() + "/");
    ASSERT_EQ(0, check.result);
    EXPECT_EQ(STROVA_PLUGIN_RECORDER, check.plugin);
    EXPECT_EQ(STROVA_FOLDER_DAY, check.folder.nKind);
    EXPECT_EQ(8, check.io.nCount); // from DEVICE.INF one level up

    // Even without a trailing slash, the day record names its folder with one.
    const Found f = SearchAll(Day1());
    ASSERT_EQ(1u, f.days.size());
    EXPECT_EQ(Day1() + "/", f.days[0].szDir);
    EXPECT_EQ(3u, f.groups.size());
    EXPECT_EQ(1u, f.events.size());
    for (const auto& g : f.groups)
        EXPECT_EQ(1, g.stStart.wDay);
}

TEST_F(SearchDisk, FolderOfCopiedRecordingsAndSingleFiles)
{
    TempDir dir;
    const fs::path copied = dir.Path() / "copied";
    fs::create_directories(copied);
    // Channel 2 of a day-1 span and channel 1 of a day-2 span.
    const std::string a = s_summary.files[1], b = s_summary.files[9];
    // Copying only the file names, out of their day folders, makes the folder a plain list of
    // recordings.
    fs::copy_file(a, copied / fs::path(a).filename());
    fs::copy_file(b, copied / fs::path(b).filename());

    const auto check = Check(copied.string());
    ASSERT_EQ(0, check.result);
    EXPECT_EQ(STROVA_FOLDER_FILES, check.folder.nKind);
    const Found f = SearchAll(copied.string());
    // One day record per distinct date among the files, each pointing at the copy folder itself.
    ASSERT_EQ(2u, f.days.size());
    for (const auto& d : f.days)
        EXPECT_EQ(copied.string() + "/", d.szDir);
    ASSERT_EQ(2u, f.groups.size());
    // Groups come in start order, so the day-1 file (channel 2) is first.
    EXPECT_EQ(2, f.groups[0].nChannel[0]);
    EXPECT_EQ(1, f.groups[1].nChannel[0]);
    // No events, since the copy folder has no event index.
    EXPECT_TRUE(f.events.empty());

    PLUGIN_NAME plugin{};
    EXPECT_EQ(0, STROVA_CheckFileName((copied / fs::path(a).filename()).c_str(), &plugin));
    EXPECT_STREQ(STROVA_PLUGIN_RECORDER, plugin.szName);
}

TEST_F(SearchDisk, FilesThatAreNotRecordingsAreSkipped)
{
    TempDir dir;
    const fs::path day = dir.Path() / "20261201";
    // Skipped cases: a folder with a valid name, a ".part" suffix, channel 17, a lower-case
    // prefix, and a name that is not a recording.
    fs::create_directories(day / "CH02_20261201_080000_00001000_00000000.mdv"); // a folder, not a file
    fs::copy_file(s_summary.files[0], day / fs::path(s_summary.files[0]).filename());
    for (const char* junk :
         {"CH01_20261201_080000_00001000_00000000.mdv.part", "notes.txt",
          "CH17_20261201_080000_00001000_00000000.mdv", "ch03_20261201_080000_00001000_00000000.mdv"})
        WriteFile(day / junk, "x");
    const Found f = SearchAll(day.string());
    // Only the genuine copy of files[0] (channel 1) survives.
    ASSERT_EQ(1u, f.groups.size());
    EXPECT_EQ(1, f.groups[0].nCount);
    EXPECT_EQ(1, f.groups[0].nChannel[0]);
}

TEST(Search, GroupsCombineChannelsOfOneStart)
{
    // The two flags mark folders as (true, false) and files as (false, true).
    const std::vector<strova::DirEntry> entries = {
        {"CH03_20261201_080000_00010000_00000002.mdv", false, true},
        {"MC0003_20261201_080000_00012000_00000000.mdvx", false, true}, // channels 1 and 2 in one file
        {"CH01_20261201_080000_00009000_00000000.mdv", false, true},    // first in name order: has channel 1
        {"CH03_20261201_080000_00099000_00000100.mdv", true, false},    // a folder
        {"CH01_20261201_080100_00010000_00000000.264", false, true},
        {"CH05_20261201_080100_00010000_00000000.mdv", true, false}, // a folder
    };
    // The three files at 08:00:00 form one group and the file at 08:01 forms a second, while both
    // folders are skipped.
    const auto groups = strova::GroupRecordings("/d", entries);
    ASSERT_EQ(2u, groups.size());
    const FILE_GROUP& g = groups[0];
    ASSERT_EQ(3, g.nCount);
    // Channels fill slots in ascending order. CH01 comes first by name and claims channel 1, so
    // the MC0003 file, which covers channels 1 and 2, supplies channel 2.
    EXPECT_EQ(1, g.nChannel[0]);
    EXPECT_EQ(2, g.nChannel[1]);
    EXPECT_EQ(3, g.nChannel[2]);
    EXPECT_STREQ("/d/CH01_20261201_080000_00009000_00000000.mdv", g.szPath[0]);
    EXPECT_STREQ("/d/MC0003_20261201_080000_00012000_00000000.mdvx", g.szPath[1]);
    EXPECT_STREQ("/d/CH03_20261201_080000_00010000_00000002.mdv", g.szPath[2]);
    // Only the .mdvx file is marked protected, giving channel 2's bit. Duration is the longest
    // member's, 12000, and the alarm flags are the OR of the members.
    EXPECT_EQ(0x2, g.nProtectedMask);
    EXPECT_EQ(12000, g.nDurationMs);
    EXPECT_EQ(2, g.nAlarmFlags);
    EXPECT_EQ(1, groups[1].nCount);
    EXPECT_EQ(1, groups[1].stStart.wMinute);
    // Nothing of the first group's entries is left behind in the second.
    for (int slot = 1; slot < 16; ++slot) {
        // Slots above the group's count stay zero.
        EXPECT_EQ(0, groups[1].szPath[slot][0]) << slot;
        EXPECT_EQ(0, groups[1].nChannel[slot]) << slot;
    }
    EXPECT_EQ(0, groups[1].nAlarmFlags);
    EXPECT_EQ(0, groups[1].nProtectedMask);

    // A path that does not fit the record is left out, not cut.
    const std::string longDir = "/" + std::string(230, 'x');
    EXPECT_TRUE(
        strova::GroupRecordings(longDir, {{"CH01_20261201_080000_00010000_00000000.mdv", false, true}})
            .empty());
}

TEST(Search, PlainVideoFolderGivesOneGroupPerFile)
{
    TempDir dir;
    const fs::path src = dir.Path() / "src";
    // The clip is written outside the folder under test and only copied in.
    const std::string clip = WriteClip(dir, "clip.mdv");
    ASSERT_FALSE(clip.empty());
    const fs::path plain = dir.Path() / "plain";
    fs::create_directories(plain);
    // The creation time is given in UTC, 10:20:30.
    ASSERT_TRUE(formattest::RemuxToMp4(clip, (plain / "trip.mp4").string(), "2026-12-05T10:20:30.000000Z"));
    fs::copy_file(clip, plain / "other.MDV");
    // The copy's modification time is read here, for comparison with the group's start further on.
    struct stat st;
    ASSERT_EQ(0, stat((plain / "other.MDV").c_str(), &st));
    WriteFile(plain / "readme.txt", "not a video");

    const auto check = Check(plain.string());
    ASSERT_EQ(0, check.result);
    EXPECT_EQ(STROVA_PLUGIN_PLAIN, check.plugin);
    EXPECT_EQ(STROVA_FOLDER_PLAIN, check.folder.nKind);
    const Found f = SearchAll(plain.string());
    EXPECT_TRUE(f.days.empty());
    EXPECT_TRUE(f.events.empty());
    ASSERT_EQ(2u, f.groups.size());
    const FILE_GROUP* mp4 = nullptr;
    const FILE_GROUP* mdv = nullptr;
    for (const auto& g : f.groups) {
        // Each plain video is its own one-channel group, whatever its name.
        EXPECT_EQ(1, g.nCount);
        EXPECT_EQ(1, g.nChannel[0]);
        (fs::path(g.szPath[0]).extension() == ".mp4" ? mp4 : mdv) = &g;
    }
    ASSERT_TRUE(mp4 && mdv);
    // The creation time is UTC; the record holds local time (the tests run in Europe/Berlin or UTC).
    const int offsetHours = mp4->stStart.wHour - 10;
    EXPECT_TRUE(offsetHours == 0 || offsetHours == 1) << mp4->stStart.wHour;
    EXPECT_EQ(20, mp4->stStart.wMinute);
    EXPECT_EQ(30, mp4->stStart.wSecond);
    // Durations are checked with a 250 ms tolerance, not exact, around the two-second clip.
    EXPECT_NEAR(2000, mp4->nDurationMs, 250);
    EXPECT_NEAR(2000, mdv->nDurationMs, 250);
    // No creation time in a transport stream: the file's time.
    const std::time_t t = st.st_mtime;
    std::tm local{};
    localtime_r(&t, &local);
    EXPECT_EQ(local.tm_min, mdv->stStart.wMinute);
    EXPECT_EQ(local.tm_sec, mdv->stStart.wSecond);

    PLUGIN_NAME plugin{};
    EXPECT_EQ(0, STROVA_CheckFileName((plain / "trip.mp4").c_str(), &plugin));
    EXPECT_STREQ(STROVA_PLUGIN_PLAIN, plugin.szName);
    EXPECT_NE(0, STROVA_CheckFileName((plain / "readme.txt").c_str(), &plugin));
}

TEST(Search, PlainVideoFolderLeavesOutFilesThatAreNoVideos)
{
    TempDir dir;
    const std::string real = WriteClip(dir, "real.mdv");
    ASSERT_FALSE(real.empty());
    // Documents, pictures and empty files that carry a video's name.
    WriteFile(dir.Path() / "letter.mp4", "Dear all,\nthe trip went well.\n");
    WriteFile(dir.Path() / "photo.avi",
              std::string("\xff\xd8\xff\xe0\x00\x10JFIF", 10) + std::string(400, 'x'));
    WriteFile(dir.Path() / "empty.mdv", "");
    WriteFile(dir.Path() / "riff.avi", std::string("RIFF\x10\x00\x00\x00WAVEfmt ", 16));
    // Only the real clip is listed, under the path WriteClip returned.
    const Found f = SearchAll(dir.Str());
    ASSERT_EQ(1u, f.groups.size());
    EXPECT_EQ(real, std::string(f.groups[0].szPath[0]));
}

// Files with a video's name that hold none are left out of the list with one log line per
// search, however many there are; a single one is named with its reason.
TEST(Search, FilesLeftOutOfAPlainVideoFolderMakeOneLogLine)
{
    struct Case
    {
        // Each case writes that many empty .mp4 files and that many short letter text files named
        // .avi.
        const char* name;
        int empties;
        int letters;
        std::string line; // the part the one line holds
    } cases[] = {
        {"one empty file", 1, 0, "plain video left out of the list: "},
        {"many empty files and letters", 2000, 3, "plain videos left out of the list: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (int i = 0; i < c.empties; ++i)
            WriteFile(dir.Path() / ("empty" + std::to_string(i) + ".mp4"), "");
        for (int i = 0; i < c.letters; ++i)
            WriteFile(dir.Path() / ("letter" + std::to_string(i) + ".avi"), "Dear all,\n");
        // Only the one search runs between creating log and calling Take, and exactly one line is
        // expected, however many files were left out.
        PlaybackLogLines log;
        EXPECT_TRUE(SearchAll(dir.Str()).groups.empty());
        const std::vector<std::string> lines = log.Take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.line + dir.Str()), std::string::npos) << lines[0];
        const int total = c.empties + c.letters;
        if (total > 1)
            EXPECT_NE(lines[0].find(": " + std::to_string(total) + " files, the first " + dir.Str()),
                      std::string::npos)
                << lines[0];
        else
            EXPECT_NE(lines[0].find("empty file"), std::string::npos) << lines[0];
    }
}

TEST(Search, OtherFolderKindsGiveTheirResults)
{
    TempDir dir;
    mkrecorder::DiskOptions older;
    older.root = (dir.Path() / "older").string();
    older.olderGeneration = true;
    // Null summary and error pointers are accepted.
    ASSERT_TRUE(mkrecorder::WriteDisk(older, nullptr, nullptr));
    fs::create_directories(dir.Path() / "empty");
    WriteFile(dir.Path() / "file.txt", "x");
    // A root whose only day folder is empty: recognised, but no day is listed.
    fs::create_directories(dir.Path() / "emptyroot" / "20261201");

    struct Case
    {
        const char* what;
        std::string path;
        int result;
        const char* plugin;
    };
    // An older disk is reported as STROVA_ERR_OLDER under the plain plugin. A missing folder, a
    // regular file and an empty path all fail. The root with an empty day folder is accepted but
    // lists nothing.
    const Case cases[] = {
        {"older generation", older.root, STROVA_ERR_OLDER, STROVA_PLUGIN_PLAIN},
        {"empty folder", (dir.Path() / "empty").string(), STROVA_ERR_NOTHING, ""},
        {"missing folder", (dir.Path() / "missing").string(), STROVA_ERR_FAILED, ""},
        {"a file", (dir.Path() / "file.txt").string(), STROVA_ERR_FAILED, ""},
        {"empty path", "", STROVA_ERR_FAILED, ""},
        {"root without recordings", (dir.Path() / "emptyroot").string(), 0, STROVA_PLUGIN_RECORDER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto check = Check(c.path);
        EXPECT_EQ(c.result, check.result);
        EXPECT_EQ(c.plugin, check.plugin);
        const Found f = SearchAll(c.path);
        EXPECT_TRUE(f.days.empty());
        EXPECT_TRUE(f.groups.empty());
        EXPECT_TRUE(f.events.empty());
    }
    // A null user pointer or a null callback makes the file search fail, as does a null path in
    // the folder check.
    EXPECT_EQ(STROVA_ERR_FAILED,
              STROVA_SearchFile((dir.Path() / "missing").c_str(), nullptr, nullptr, OnFile));
    EXPECT_EQ(STROVA_ERR_FAILED, STROVA_SearchFile(older.root.c_str(), nullptr, nullptr, nullptr));
    EXPECT_EQ(STROVA_ERR_FAILED, STROVA_CheckFolder(nullptr, 0, 0, 0, nullptr, nullptr, nullptr));
}

TEST(Search, EventsIndexSkipsBadLinesAndSortsByTime)
{
    // A version-1 header, then lines of time, type, channel and eight-digit hex param. Both CRLF
    // and LF line ends are accepted.
    const std::string text = "STROVA-EVENTS 1\r\n"
                             "10:00:00.000 1002 0 00000001\r\n"
                             "09:59:59.999 1001 3 0000ABcd\n"
                             "24:00:00.000 1001 0 00000000\n" // hour 24
                             "10:00:00.000 1003 0 0000000\n"  // short param
                             "10:00:00.000 x 0 00000000\n"
                             "10:00:00.000 1004 17 00000000\n" // channel 17
                             "\n"
                             "10:00:00.000 1005 0 00000000"; // no final line end
    const auto events = strova::ParseEventsIndex(text, 2026, 12, 6);
    // Only three lines survive: an hour of 24, a seven-digit param, a non-numeric type, channel 17
    // and the blank line are all dropped.
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(1001, events[0].nType);
    EXPECT_EQ(3, events[0].nChannel);
    // Hex digits are read in mixed case.
    EXPECT_EQ(0xABCDu, events[0].dwParam);
    EXPECT_EQ(999, events[0].stTime.wMilliseconds);
    EXPECT_EQ(1002, events[1].nType); // equal times keep the file's order
    EXPECT_EQ(1005, events[2].nType);
    EXPECT_EQ(2026, events[2].stTime.wYear);
    // The date comes from the arguments, not the file, and the weekday is computed from it: 6
    // December 2026 is a Sunday, 0.
    EXPECT_EQ(6, events[2].stTime.wDay);
    EXPECT_EQ(0, events[2].stTime.wDayOfWeek);
    EXPECT_TRUE(
        strova::ParseEventsIndex("STROVA-EVENTS 9\n10:00:00.000 1001 0 00000000\n", 2026, 12, 6).empty());
}

TEST(Search, DeviceFileFillsTerminalAndIoNames)
{
    TERMINAL_INFO t;
    IO_INFO io;
    // Key=value lines with CRLF or LF ends. Unknown keys and lines without '=' are skipped, and IO
    // indices outside 1..16 are ignored.
    strova::ParseDeviceFile(
        "Format=STROVA-DISK 2\r\nName=Coach 7\r\nPlate=AB-123\nDriver=A very long driver name "
        "indeed\nIO3=Door\nIO17=ignored\nIO0=ignored\nbroken line\nDriverNumber=42",
        &t, &io);
    EXPECT_STREQ("Coach 7", t.szName0);
    EXPECT_STREQ("AB-123", t.szPlateNumber);
    EXPECT_STREQ("A very long driver ", t.szDriverName); // cut to 19 bytes and NUL
    EXPECT_STREQ("42", t.szDriverNumber);
    // The count is the highest IO index given (3); names that were never set stay empty.
    EXPECT_EQ(3, io.nCount);
    EXPECT_STREQ("", io.szName[0]);
    EXPECT_STREQ("Door", io.szName[2]);
}

TEST(Search, CopyFileNeverOverwrites)
{
    TempDir dir;
    WriteFile(dir.Path() / "a.mdv", std::string(100000, 'a'));
    WriteFile(dir.Path() / "b.mdv", "keep");
    const std::string a = dir.Child("a.mdv"), b = dir.Child("b.mdv"), c = dir.Child("c.mdv");
    // The first argument may be null.
    EXPECT_EQ(0, STROVA_CopyFile(nullptr, a.c_str(), c.c_str(), 0));
    EXPECT_EQ(std::string(100000, 'a'), vantor::test::ReadFile(c));
    // An existing destination makes the copy fail and is left unchanged.
    EXPECT_NE(0, STROVA_CopyFile(nullptr, a.c_str(), b.c_str(), 0));
    EXPECT_EQ("keep", vantor::test::ReadFile(b));
    EXPECT_NE(0, STROVA_CopyFile(nullptr, dir.Child("missing").c_str(), dir.Child("d").c_str(), 0));
    EXPECT_NE(0, STROVA_CopyFile(nullptr, a.c_str(), dir.Child("no/such/folder/x").c_str(), 0));
    EXPECT_FALSE(fs::exists(dir.Child("d")));
    // After the failed copies, no file ending in .part is left in the folder.
    for (const auto& e : fs::directory_iterator(dir.Path()))
        EXPECT_NE(".part", e.path().extension()) << e.path();
}

TEST(Search, DisplayParametersAreKeptAndReported)
{
    ASSERT_EQ(0, STROVA_Initialize());
    EXPECT_EQ(0, STROVA_SetDDrawParam(1));
    EXPECT_EQ(0, STROVA_SetVideoParam(3));
    EXPECT_EQ(0, STROVA_SetCorvessaWatermark(1));
    int ddraw = -1, video = -1, watermark = -1;
    // Values set before are read back. Null pointers may be passed for values the caller does not
    // want.
    EXPECT_EQ(0, STROVA_GetDisplayParams(&ddraw, &video, &watermark));
    EXPECT_EQ(1, ddraw);
    EXPECT_EQ(3, video);
    EXPECT_EQ(1, watermark);
    STROVA_SetCorvessaWatermark(0);
    EXPECT_EQ(0, STROVA_GetDisplayParams(nullptr, nullptr, &watermark));
    EXPECT_EQ(0, watermark);
    EXPECT_EQ(0, STROVA_UnInitialize());
}

TEST_F(SearchDisk, UnreadableFoldersGiveAnErrorOrAreSkipped)
{
    TempDir dir;
    const fs::path root = dir.Path() / "disk";
    fs::copy(Root(), root, fs::copy_options::recursive);
    const fs::path day2 = root / "20261202";
    // Day 2 becomes unreadable.
    fs::permissions(day2, fs::perms::none);
    // Run unprivileged so the permission actually applies.
    vantor::test::RunUnprivileged({dir.Path()}, [&] {
        const Found f = SearchAll(root.string());
        // The root search skips the unreadable day and reports day 1 alone. Checking day 2
        // directly fails.
        EXPECT_EQ(1u, f.days.size());
        EXPECT_EQ(3u, f.groups.size());
        EXPECT_EQ(1u, f.events.size());
        EXPECT_EQ(STROVA_ERR_FAILED, Check(day2.string()).result);
    });
    // Permissions are restored so the copy can be removed again.
    fs::permissions(day2, fs::perms::owner_all);
}

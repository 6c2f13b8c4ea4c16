// The search road's record rules: the filter, and the order the results are kept in.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "search/FolderSearch.h"
#include "common/SysUtil.h"
#include "tests/support/TestTime.h"

namespace
{
using vantor::test::MakeTime;

// Record builds a one-channel record whose first path is /disk/<name>.mdv, whose duration is the
// given seconds times 1000 ms and whose alarm flags are taken as given. It also fills in a preview
// path, so the filter test can show that the copies it keeps come out with an empty preview.
SEARCH_FILE_RECORD Record(const SYSTEMTIME& start, int seconds, int alarms, const char* name = "a")
{
    SEARCH_FILE_RECORD r{};
    std::snprintf(r.group.szPath[0], sizeof(r.group.szPath[0]), "/disk/%s.mdv", name);
    r.group.nCount = 1;
    r.group.stStart = start;
    r.group.nDurationMs = seconds * 1000;
    r.group.nAlarmFlags = alarms;
    std::strcpy(r.szPreview, "/tmp/preview1.bmp");
    return r;
}

// Names gives the first path of each record in list order, so a kept list compares as plain
// strings.
std::vector<std::string> Names(const std::vector<SEARCH_FILE_RECORD>& records)
{
    std::vector<std::string> names;
    for (const SEARCH_FILE_RECORD& r : records)
        names.emplace_back(r.group.szPath[0]);
    return names;
}

TEST(SearchFilter, KeepsRecordsByDayKindAndStartHour)
{
    // "overnight" starts at 23:30 on the day before and runs an hour to 00:30, so it overlaps the
    // range and is kept. "next-day" starts after `to` and is dropped in every case.
    const std::vector<SEARCH_FILE_RECORD> day = {
        Record(MakeTime(2026, 12, 1, 23, 30), 3600, 0, "overnight"), // from the day before
        Record(MakeTime(2026, 12, 2, 0, 0), 60, 0, "h0"),
        Record(MakeTime(2026, 12, 2, 1, 15), 60, 4, "h1-alarm"),
        Record(MakeTime(2026, 12, 2, 8, 59, 59), 60, 0, "h8"),
        Record(MakeTime(2026, 12, 2, 10, 0), 60, 2, "h10-alarm"),
        Record(MakeTime(2026, 12, 2, 23, 59, 59), 60, 0, "last-second"),
        Record(MakeTime(2026, 12, 3, 0, 0), 60, 0, "next-day"),
    };
    const SYSTEMTIME from = MakeTime(2026, 12, 2, 0, 0, 0);
    const SYSTEMTIME to = MakeTime(2026, 12, 2, 23, 59, 59);
    struct Case
    {
        const char* name;
        // A non-zero normal keeps records with no alarm flags. An alarm record is kept when its
        // flags share a bit with alarmMask: -1 takes any alarm and 0 none, so mask 4 keeps flags 4
        // but not flags 2. Bit n of hourMask stands for start hour n.
        int normal, alarmMask, hourMask;
        std::vector<std::string> kept;
    };
    // 0xC00000 sets bits 22 and 23, and both "overnight" and "last-second" start in hour 23. So
    // the overnight record passes on its start hour even though that hour falls on the day before.
    const Case cases[] = {
        {"all kinds, all hours",
         1,
         -1,
         -1,
         {"overnight", "h0", "h1-alarm", "h8", "h10-alarm", "last-second"}},
        {"normal only", 1, 0, -1, {"overnight", "h0", "h8", "last-second"}},
        {"alarms only", 0, -1, -1, {"h1-alarm", "h10-alarm"}},
        {"alarm bit 2 only", 0, 4, -1, {"h1-alarm"}},
        {"no kind", 0, 0, -1, {}},
        // Two-hour buttons 0-2 and 8-10: bits 0, 1, 8 and 9; the start hour decides.
        {"hours 0-2 and 8-10", 1, -1, 0x303, {"h0", "h1-alarm", "h8"}},
        {"hours 22-24 as the start hour sees them", 1, -1, 0xC00000, {"overnight", "last-second"}},
    };
    for (const Case& c : cases) {
        std::vector<SEARCH_FILE_RECORD> kept;
        // FilterFiles returns 1 in every case here, even "no kind", where nothing is kept.
        EXPECT_EQ(CFolderSearch::FilterFiles(day, &kept, &from, &to, c.normal, c.alarmMask, c.hourMask), 1);
        std::vector<std::string> expected;
        for (const std::string& n : c.kept)
            expected.push_back("/disk/" + n + ".mdv");
        EXPECT_EQ(Names(kept), expected) << c.name;
        // Copies start without a preview of their own.
        for (const SEARCH_FILE_RECORD& r : kept)
            EXPECT_STREQ(r.szPreview, "") << c.name;
    }
}

// "ends-at-from" starts at 23:59:00 and lasts 60 s, so it ends exactly at from and is kept.
// "ends-before" ends at 23:59:00 and is dropped. "starts-at-to" starts exactly at to and is kept.
TEST(SearchFilter, RangeEndsAreInclusiveAndNoRangeKeepsEveryTime)
{
    const SYSTEMTIME from = MakeTime(2026, 12, 2, 0, 0, 0);
    const SYSTEMTIME to = MakeTime(2026, 12, 2, 23, 59, 59);
    const std::vector<SEARCH_FILE_RECORD> records = {
        Record(MakeTime(2026, 12, 1, 23, 59, 0), 60, 0, "ends-at-from"),
        Record(MakeTime(2026, 12, 1, 23, 58, 0), 60, 0, "ends-before"),
        Record(MakeTime(2026, 12, 2, 23, 59, 59), 1, 0, "starts-at-to"),
        Record(MakeTime(2027, 1, 1, 0, 0, 0), 1, 0, "later"),
    };
    std::vector<SEARCH_FILE_RECORD> kept;
    CFolderSearch::FilterFiles(records, &kept, &from, &to, 1, -1, -1);
    EXPECT_EQ(Names(kept), (std::vector<std::string>{"/disk/ends-at-from.mdv", "/disk/starts-at-to.mdv"}));
    kept.clear();
    // With a null from, all four records are kept, "later" included, though it starts after to. A
    // null from turns the time check off as a whole.
    CFolderSearch::FilterFiles(records, &kept, nullptr, &to, 1, -1, -1);
    EXPECT_EQ(kept.size(), records.size());
}

TEST(SearchOrder, DaysByDateWithTwinsKeptAdjacent)
{
    std::vector<DAY_RECORD> days;
    // The expected order traces as 1 (2025-1-31), 4 (2026-2-1), 2 (2026-12-1), then the twins 3
    // and 0 (2026-12-3), with 3, which arrived later, in front.
    const int dates[][3] = {{2026, 12, 3}, {2025, 1, 31}, {2026, 12, 1}, {2026, 12, 3}, {2026, 2, 1}};
    for (int i = 0; i < 5; ++i) {
        DAY_RECORD d{};
        d.nYear = dates[i][0];
        d.nMonth = dates[i][1];
        d.nDay = dates[i][2];
        std::snprintf(d.szDir, sizeof(d.szDir), "/disk/%d/", i);
        CFolderSearch::InsertDayRecord(&days, d);
    }
    std::vector<std::string> dirs;
    for (const DAY_RECORD& d : days)
        dirs.emplace_back(d.szDir);
    // The second twin goes in front of the first.
    EXPECT_EQ(dirs, (std::vector<std::string>{"/disk/1/", "/disk/4/", "/disk/2/", "/disk/3/", "/disk/0/"}));
}

TEST(SearchOrder, EventsByTheSecondInArrivalOrderAndUnsetTimesFirst)
{
    std::vector<EVENT_RECORD> events;
    struct In
    {
        SYSTEMTIME time;
        int type;
    };
    SYSTEMTIME withMs = MakeTime(2026, 12, 2, 8, 0, 0);
    withMs.wMilliseconds = 900;
    // Events compare to the second: 2 and 3 share 08:00:00 and keep their arrival order, despite
    // 3's 900 ms. The all-zero time of 4 goes in front of every dated event.
    const In in[] = {
        {MakeTime(2026, 12, 2, 9, 0, 0), 1},
        {MakeTime(2026, 12, 2, 8, 0, 0), 2},
        {withMs, 3}, // same second as 2
        {SYSTEMTIME{}, 4},
        {MakeTime(2026, 12, 2, 8, 0, 1), 5},
    };
    for (const In& e : in) {
        EVENT_RECORD r{};
        r.stTime = e.time;
        r.nType = e.type;
        CFolderSearch::InsertEventRecord(&events, r);
    }
    std::vector<int> types;
    for (const EVENT_RECORD& e : events)
        types.push_back(e.nType);
    EXPECT_EQ(types, (std::vector<int>{4, 2, 3, 5, 1}));
}

TEST(SearchOrder, RecordsSortByStartKeepingArrivalOrderOfEqualStarts)
{
    std::vector<SEARCH_FILE_RECORD> files;
    std::vector<LONGLONG> starts;
    const struct
    {
        SYSTEMTIME start;
        const char* name;
    } in[] = {
        {MakeTime(2026, 12, 2, 10, 0), "c"}, {MakeTime(2026, 12, 2, 8, 0), "a1"},
        {MakeTime(2026, 12, 2, 9, 0), "b"},  {MakeTime(2026, 12, 2, 8, 0), "a2"},
        {MakeTime(2026, 12, 1, 23, 0), "z"}, {MakeTime(2026, 12, 2, 8, 0), "a3"},
    };
    // AppendFileRecord adds the group to files and its start to starts, as a time_t-style count,
    // so the two vectors stay parallel by index.
    for (const auto& r : in)
        CFolderSearch::AppendFileRecord(&files, &starts, Record(r.start, 60, 0, r.name).group);
    // z sorts first as the day before; a1, a2 and a3 share 08:00 and stay in the order they were
    // appended.
    CFolderSearch::SortFileRecords(&files, &starts);
    EXPECT_EQ(Names(files), (std::vector<std::string>{"/disk/z.mdv", "/disk/a1.mdv", "/disk/a2.mdv",
                                                      "/disk/a3.mdv", "/disk/b.mdv", "/disk/c.mdv"}));
    // The cached starts travel with their records.
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(starts[i], SystemTimeToTimeT(&files[i].group.stStart));
}

// A shuffled search result sorts into the same order as
// one inserted record by record (the shape the sort must keep).
TEST(SearchOrder, ALargeShuffledResultSortsLikeStableInsertion)
{
    constexpr int kRecords = 3000;
    // A fixed seed makes the shuffle the same on every run.
    std::mt19937 random(7);
    std::vector<SEARCH_FILE_RECORD> files;
    std::vector<LONGLONG> starts;
    std::vector<std::pair<LONGLONG, int>> expected;
    for (int i = 0; i < kRecords; ++i) {
        // Few distinct starts, so equal starts are common.
        const int minute = static_cast<int>(random() % 600);
        SEARCH_FILE_RECORD r =
            Record(MakeTime(2026, 11, 1 + minute / 60 % 28, minute % 24, minute % 60), 60, 0);
        // The path is replaced by the record's index, so atoi reads the sorted order back.
        std::snprintf(r.group.szPath[0], sizeof(r.group.szPath[0]), "%d", i);
        CFolderSearch::AppendFileRecord(&files, &starts, r.group);
        // Each expected pair holds the cached start and the index; a stable_sort of these pairs
        // gives the order that stable insertion would.
        expected.emplace_back(starts.back(), i);
    }
    CFolderSearch::SortFileRecords(&files, &starts);
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ASSERT_EQ(files.size(), expected.size());
    for (size_t i = 0; i < files.size(); ++i)
        ASSERT_EQ(std::atoi(files[i].group.szPath[0]), expected[i].second) << i;
}
} // namespace

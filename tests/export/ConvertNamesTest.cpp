// Output names, unique paths, the merge list and the files of a merged job.

#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "export/ConvertNames.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;
using namespace convert;

namespace
{
SYSTEMTIME At(int h, int m, int s, int day = 1)
{
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(m);
    t.wSecond = static_cast<WORD>(s);
    return t;
}

// A record of the given channels starting at `start`, `seconds` long.
SEARCH_FILE_RECORD Record(const SYSTEMTIME& start, int seconds, std::initializer_list<int> channels)
{
    SEARCH_FILE_RECORD r;
    std::memset(&r, 0, sizeof r);
    for (int c : channels) {
        std::snprintf(r.group.szPath[r.group.nCount], STROVA_PATH_SIZE, "/rec/CH%02d_%02d%02d%02d.mdv", c,
                      start.wHour, start.wMinute, start.wSecond);
        r.group.nChannel[r.group.nCount++] = c;
    }
    r.group.stStart = start;
    r.group.nDurationMs = seconds * 1000;
    return r;
}
} // namespace

TEST(ConvertNames, NameFromSource)
{
    const struct
    {
        const wchar_t* source;
        const wchar_t* name;
    } cases[] = {
        {L"/rec/CH01_20261201_080000.mdv", L"CH01_20261201_080000"},
        {L"/rec/a.b/name", L""}, // the last dot lies in a folder name
        {L"plain", L"plain"},
        {L".hidden", L".hidden"}, // a dot at the first character is no extension
        {L"C:\\rec\\x.mdv", L"x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameFromSource(c.source), CString(c.name)) << c.source;
}

TEST(ConvertNames, PlateNamesAreCleanedAndBounded)
{
    const SYSTEMTIME now = At(9, 5, 7);
    EXPECT_EQ(NameFromPlate("", now, 3), CString(L"20261201_090507_03"));
    EXPECT_EQ(NameFromPlate("B-AB 123", now, 12), CString(L"B-AB 123_20261201_090507_12"));
    // A plate typed into the recorder can hold anything: it must stay one name in the folder.
    EXPECT_EQ(CleanName(NameFromPlate("../../etc", now, 1)), CString(L".._.._etc_20261201_090507_01"));
    EXPECT_EQ(CleanName(L"a\x01\x1f\nb\\c"), CString(L"a___b_c"));
    EXPECT_EQ(CleanName(L".."), CString(L"__"));
    EXPECT_EQ(CleanName(CString(std::wstring(500, L'x').c_str())).GetLength(), kMaxNameChars);
}

TEST(ConvertNames, SourceFollowsTheRangeStartAndLength)
{
    const struct
    {
        const char* path;
        long long rangeMs;
        const char* named;
    } cases[] = {
        {"/080000/CH01_20261201_080000.mdv", 7000, "/080000/CH01_20261201_080030.mdv"},
        // A recorder's name carries the clip's own length, not the recording's.
        {"/d/CH01_20261201_080000_00020000_00000000.mdv", 7000,
         "/d/CH01_20261201_080030_00007000_00000000.mdv"},
        {"/d/MC000C_20261201_080000_00020000_00000004.mdvx", 0,
         "/d/MC000C_20261201_080030_00000000_00000004.mdvx"},
        {"/d/CH01_20261201_080000_00020000_00000000.mdv", -1,
         "/d/CH01_20261201_080030_00020000_00000000.mdv"},
        // Not eight digits after the start: no length to replace.
        {"/d/CH01_20261201_080000_0002000.mdv", 7000, "/d/CH01_20261201_080030_0002000.mdv"},
        {"/d/CH01_20261201_080000_000200001.mdv", 7000, "/d/CH01_20261201_080030_000200001.mdv"},
        // A name without the start's digits keeps its name.
        {"/rec/front.mdv", 7000, "/rec/front.mdv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SourceForRange(c.path, At(8, 0, 0), At(8, 0, 30), c.rangeMs), c.named) << c.path;
}

TEST(ConvertNames, UniquePathNeverNamesAnExistingFileOrFolder)
{
    vantor::test::TempDir dir;
    const CString folder = CString(dir.Child("").c_str());
    const CString first = MakeUniquePath(folder, L"clip", L".avi");
    EXPECT_EQ(first, folder + L"clip.avi");
    std::ofstream(dir.Child("clip.avi")) << "x";
    fs::create_directory(dir.Child("clip_1.avi"));
    EXPECT_EQ(MakeUniquePath(folder, L"clip", L".avi"), folder + L"clip_2.avi");
    // An empty name is the bare extension, then suffixed.
    EXPECT_EQ(MakeUniquePath(folder, L"", L".mp4"), folder + L".mp4");
    // Too long for the library's path field: no name rather than a cut one.
    EXPECT_TRUE(MakeUniquePath(folder, CString(std::wstring(300, L'n').c_str()), L".avi").IsEmpty());
}

TEST(ConvertNames, MergeEntriesOnePerChannelAscending)
{
    const std::vector<SEARCH_FILE_RECORD> records = {
        Record(At(8, 0, 0), 60, {6, 1}),
        Record(At(8, 1, 0), 60, {3}),
        Record(At(8, 2, 0), 90, {1}),
    };
    const auto entries = BuildMergeEntries(records);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].channel, 1);
    EXPECT_EQ(entries[0].count, 2);
    EXPECT_EQ(FormatMergeSpan(entries[0]), CString(L"2026-12-01 08:00:00 - 08:03:30"));
    EXPECT_EQ(entries[1].channel, 3);
    EXPECT_EQ(entries[2].channel, 6);
    EXPECT_EQ(FormatMergeSpan(entries[2]), CString(L"2026-12-01 08:00:00 - 08:01:00"));

    MERGE_ENTRY newYear;
    newYear.firstStart = At(23, 0, 0, 31);
    newYear.firstStart.wYear = 2025;
    newYear.lastEnd = At(0, 10, 0, 1);
    EXPECT_EQ(FormatMergeSpan(newYear), CString(L"2025-12-31 23:00:00 - 2026-12-01 00:10:00"));
}

TEST(ConvertNames, MergeCollectsTheRangeOfOneChannel)
{
    const std::vector<SEARCH_FILE_RECORD> records = {
        Record(At(7, 50, 0), 1200, {1}), // ends inside the range
        Record(At(8, 0, 0), 600, {2}),   // lacks channel 1
        Record(At(8, 10, 0), 600, {1}),  // starts inside
        Record(At(8, 20, 0), 600, {2}),  // after the last record of channel 1: no effect on its end
        Record(At(9, 0, 0), 600, {1}),   // outside
    };
    MERGE_COLLECTION c;
    ASSERT_TRUE(CollectMerge(records, 1, At(8, 5, 0), At(8, 25, 0), c));
    ASSERT_EQ(c.paths.size(), 2u);
    EXPECT_EQ(c.paths[0], "/rec/CH01_075000.mdv");
    EXPECT_EQ(c.paths[1], "/rec/CH01_081000.mdv");
    EXPECT_EQ(c.startSec, 15 * 60);
    EXPECT_EQ(c.endSec, 15 * 60);

    // One record spanning the whole range.
    ASSERT_TRUE(CollectMerge(records, 2, At(8, 2, 0), At(8, 4, 0), c));
    EXPECT_EQ(c.paths, std::vector<std::string>{"/rec/CH02_080000.mdv"});
    EXPECT_EQ(c.startSec, 120);
    EXPECT_EQ(c.endSec, 240);

    // A first record beginning after the range start gives a negative start.
    ASSERT_TRUE(CollectMerge(records, 1, At(8, 50, 0), At(9, 5, 0), c));
    EXPECT_EQ(c.paths, std::vector<std::string>{"/rec/CH01_090000.mdv"});
    EXPECT_EQ(c.startSec, -600);

    EXPECT_FALSE(CollectMerge(records, 3, At(8, 0, 0), At(9, 0, 0), c));
    EXPECT_FALSE(CollectMerge(records, 1, At(10, 0, 0), At(11, 0, 0), c));

    const auto packed = PackPaths(c.paths.empty() ? std::vector<std::string>{"a", "bb"} : c.paths);
    ASSERT_EQ(packed.size(), 520u);
    EXPECT_STREQ(packed.data() + 260, "bb");
}

TEST(ConvertNames, MergeNameCarriesTheRecordingsDay)
{
    EXPECT_EQ(MergeName(2, At(0, 0, 0, 7), At(8, 5, 0), At(8, 25, 9)), CString(L"2-20261207-080500-082509"));
}

/*
 * Tests the Win32 time layer: SYSTEMTIME to FILETIME conversion and back, with a FILETIME counting
 * 100 ns units from 1601. It also covers rejection of bad fields, UTC and local conversion under
 * the BerlinTime fixture across daylight-saving changes, the zone record, DOS date and time
 * packing, and the tick and performance counters. MakeTime builds the inputs, and TimeText renders
 * results so that mismatches print readably. The tick test shifts a test offset and resets it to 0
 * before its checks, so a failing assertion cannot leave other tests with a shifted count.
 */
#include "platform/win/Win32.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TestTime.h"

namespace
{
using vantor::test::MakeTime;

using vantor::test::BerlinTime;
using vantor::test::TimeText;

TEST(SystemTimes, FileTimeRoundTripAndWeekday)
{
    FILETIME ft{};
    const SYSTEMTIME epoch = MakeTime(1970, 1, 1);
    ASSERT_TRUE(SystemTimeToFileTime(&epoch, &ft));
    // 1601 to 1970 is 134774 days, or 11644473600 s. At 10^7 units per second, that gives
    // 116444736000000000.
    EXPECT_EQ(vantor::win::FileTimeToUInt64(ft), 116444736000000000ull);

    // Boundary cases: the first representable day, a leap day at its last millisecond, a time
    // before 1970, 2100 (a year that is not a leap year), and the last supported year.
    const SYSTEMTIME cases[] = {MakeTime(1601, 1, 1), MakeTime(2024, 2, 29, 23, 59, 59, 999),
                                MakeTime(1969, 12, 31, 12, 0, 0, 5), MakeTime(2100, 3, 1),
                                MakeTime(30827, 12, 31, 23, 59, 59, 999)};
    for (const auto& in : cases) {
        SYSTEMTIME out{};
        ASSERT_TRUE(SystemTimeToFileTime(&in, &ft));
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &out));
        EXPECT_EQ(TimeText(out), TimeText(in));
    }
    SYSTEMTIME leap{};
    const SYSTEMTIME in = MakeTime(2024, 2, 29);
    // wDayOfWeek is computed on the way back from FILETIME, whatever value the input held:
    // 2024-02-29 and 1970-01-01 were Thursdays (4), and 1601-01-07 was a Sunday (0).
    SystemTimeToFileTime(&in, &ft);
    FileTimeToSystemTime(&ft, &leap);
    EXPECT_EQ(leap.wDayOfWeek, 4); // Thursday
    SystemTimeToFileTime(&epoch, &ft);
    FileTimeToSystemTime(&ft, &leap);
    EXPECT_EQ(leap.wDayOfWeek, 4);
    const SYSTEMTIME sunday = MakeTime(1601, 1, 7);
    SystemTimeToFileTime(&sunday, &ft);
    FileTimeToSystemTime(&ft, &leap);
    EXPECT_EQ(leap.wDayOfWeek, 0);

    // Each row breaks one field: 29 February in a non-leap year, month 13, hour 24, a year before
    // 1601, 31 April, and 1000 ms. Each must fail with ERROR_INVALID_PARAMETER.
    const SYSTEMTIME invalid[] = {MakeTime(2023, 2, 29),    MakeTime(2024, 13, 1),
                                  MakeTime(2024, 1, 1, 24), MakeTime(1600, 12, 31),
                                  MakeTime(2024, 4, 31),    MakeTime(2024, 1, 1, 0, 0, 0, 1000)};
    for (const auto& bad : invalid) {
        SCOPED_TRACE(TimeText(bad));
        EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

// Each UTC moment is converted two ways, through FileTimeToLocalFileTime and through
// SystemTimeToTzSpecificLocalTime with a null zone (the current one); both must give the same wall
// clock. Berlin is UTC+1 in winter and UTC+2 in summer. At 01:00 UTC on 31 March the clock jumps
// from 02:00 to 03:00, and at 01:00 UTC on 27 October it falls back from 03:00 to 02:00.
TEST_F(BerlinTime, LocalFileTimesFollowDaylightSaving)
{
    // UTC moment -> Berlin wall clock, around both changes of 2024.
    const struct
    {
        SYSTEMTIME utc;
        SYSTEMTIME local;
    } cases[] = {
        {MakeTime(2024, 1, 15, 12), MakeTime(2024, 1, 15, 13)},
        {MakeTime(2024, 3, 31, 0, 59, 59), MakeTime(2024, 3, 31, 1, 59, 59)},
        {MakeTime(2024, 3, 31, 1, 0, 0), MakeTime(2024, 3, 31, 3, 0, 0)},
        {MakeTime(2024, 7, 1, 10), MakeTime(2024, 7, 1, 12)},
        {MakeTime(2024, 10, 27, 0, 59, 59), MakeTime(2024, 10, 27, 2, 59, 59)},
        {MakeTime(2024, 10, 27, 1, 0, 0), MakeTime(2024, 10, 27, 2, 0, 0)},
        {MakeTime(2024, 12, 31, 23, 30), MakeTime(2025, 1, 1, 0, 30)},
        {MakeTime(1960, 7, 1, 10), MakeTime(1960, 7, 1, 11)}, // before 1970, and no summer time then
        {MakeTime(2100, 7, 1, 10), MakeTime(2100, 7, 1, 12)}, // past the zone file's table: its rule
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TimeText(c.utc));
        FILETIME utc{}, local{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &utc));
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        SYSTEMTIME st{};
        FileTimeToSystemTime(&local, &st);
        EXPECT_EQ(TimeText(st), TimeText(c.local));
        SYSTEMTIME viaTz{};
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &c.utc, &viaTz));
        EXPECT_EQ(TimeText(viaTz), TimeText(c.local));
    }

    // Wall clock -> UTC: the repeated hour reads as its first (summer) pass and
    // the skipped hour moves forward by the gap.
    const struct
    {
        SYSTEMTIME local;
        SYSTEMTIME utc;
    } back[] = {
        {MakeTime(2024, 1, 15, 13), MakeTime(2024, 1, 15, 12)},
        {MakeTime(2024, 7, 1, 12), MakeTime(2024, 7, 1, 10)},
        {MakeTime(2024, 10, 27, 2, 30), MakeTime(2024, 10, 27, 0, 30)},
        {MakeTime(2024, 10, 27, 3, 30), MakeTime(2024, 10, 27, 2, 30)},
        {MakeTime(2024, 3, 31, 2, 30), MakeTime(2024, 3, 31, 1, 30)},
    };
    // 02:30 on 27 October occurs twice; it is read as the summer pass and gives 00:30 UTC. 02:30
    // on 31 March never occurs; it is moved forward by the one-hour gap to 03:30 summer time,
    // which is 01:30 UTC.
    for (const auto& c : back) {
        SCOPED_TRACE(TimeText(c.local));
        FILETIME local{}, utc{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.local, &local));
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
        SYSTEMTIME st{};
        FileTimeToSystemTime(&utc, &st);
        EXPECT_EQ(TimeText(st), TimeText(c.utc));
        SYSTEMTIME viaTz{};
        ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &c.local, &viaTz));
        EXPECT_EQ(TimeText(viaTz), TimeText(c.utc));
    }
}

TEST_F(BerlinTime, ZoneRecordDescribesTheRules)
{
    TIME_ZONE_INFORMATION tz{};
    const DWORD id = GetTimeZoneInformation(&tz);
    EXPECT_TRUE(id == TIME_ZONE_ID_STANDARD || id == TIME_ZONE_ID_DAYLIGHT);
    // UTC = local + Bias, so -60 means UTC+1; DaylightBias adds a further -60 in summer.
    EXPECT_EQ(tz.Bias, -60);
    EXPECT_EQ(tz.DaylightBias, -60);
    EXPECT_EQ(tz.DaylightDate.wMonth, 3);
    // In this record, a wDay of 5 with a wDayOfWeek stands for the last such weekday of the month.
    // The changes are therefore the last Sunday of March at 02:00 and the last Sunday of October
    // at 03:00 local time.
    EXPECT_EQ(tz.DaylightDate.wDay, 5); // last
    EXPECT_EQ(tz.DaylightDate.wDayOfWeek, 0);
    EXPECT_EQ(tz.DaylightDate.wHour, 2);
    EXPECT_EQ(tz.StandardDate.wMonth, 10);
    EXPECT_EQ(tz.StandardDate.wDay, 5);
    EXPECT_EQ(tz.StandardDate.wHour, 3);

    // The record converts as the zone itself does, in other years too.
    const SYSTEMTIME moments[] = {MakeTime(2023, 3, 26, 0, 59),  MakeTime(2023, 3, 26, 1, 0),
                                  MakeTime(2026, 10, 25, 0, 59), MakeTime(2026, 10, 25, 1, 0),
                                  MakeTime(2025, 8, 1, 12),      MakeTime(2025, 12, 1, 12)};
    // Each moment, taken in other years and on both sides of each change, must convert the same
    // way through the explicit record and through the null (current) zone, in both directions.
    for (const auto& utc : moments) {
        SCOPED_TRACE(TimeText(utc));
        SYSTEMTIME byRecord{}, byZone{}, back{}, backByZone{};
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&tz, &utc, &byRecord));
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &byZone));
        EXPECT_EQ(TimeText(byRecord), TimeText(byZone));
        // Back again; the repeated hour of October reads as its first pass either way.
        ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(&tz, &byRecord, &back));
        ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &byRecord, &backByZone));
        EXPECT_EQ(TimeText(back), TimeText(backByZone));
    }
}

TEST_F(BerlinTime, LocalTimeMatchesTheSystemClock)
{
    SYSTEMTIME local{}, utc{};
    GetLocalTime(&local);
    GetSystemTime(&utc);
    FILETIME lf{}, uf{};
    SystemTimeToFileTime(&local, &lf);
    SystemTimeToFileTime(&utc, &uf);
    // 600000000 units of 100 ns make one minute.
    const auto diffMinutes = (static_cast<long long>(vantor::win::FileTimeToUInt64(lf)) -
                              static_cast<long long>(vantor::win::FileTimeToUInt64(uf))) /
                             600000000LL;
    // The offset is 60 minutes in winter and 120 in summer. The UTC reading is taken after the
    // local one, so a difference just under an hour truncates to 59.
    EXPECT_TRUE(diffMinutes >= 59 && diffMinutes <= 120) << diffMinutes;
}

TEST(SystemTimes, DosDateAndTime)
{
    const SYSTEMTIME in = MakeTime(2024, 5, 6, 7, 8, 9);
    FILETIME ft{}, back{};
    SystemTimeToFileTime(&in, &ft);
    WORD date = 0, time = 0;
    ASSERT_TRUE(FileTimeToDosDateTime(&ft, &date, &time));
    // The DOS date packs year minus 1980 from bit 9, the month from bit 5, and the day in the low
    // 5 bits.
    EXPECT_EQ(date, ((2024 - 1980) << 9) | (5 << 5) | 6);
    // Seconds are stored halved, so 9 s is stored as 4 and decodes back as 8 s.
    EXPECT_EQ(time, (7 << 11) | (8 << 5) | 4);
    ASSERT_TRUE(DosDateTimeToFileTime(date, time, &back));
    SYSTEMTIME out{};
    FileTimeToSystemTime(&back, &out);
    EXPECT_EQ(TimeText(out), TimeText(MakeTime(2024, 5, 6, 7, 8, 8))); // two-second steps
    const SYSTEMTIME early = MakeTime(1979, 12, 31);
    SystemTimeToFileTime(&early, &ft);
    // Dates before 1980 cannot be packed, so the call fails.
    EXPECT_FALSE(FileTimeToDosDateTime(&ft, &date, &time));
}

TEST(Ticks, The32BitCountWrapsAndDifferencesSurvive)
{
    // Move the count to 0.2 s before the wrap and wait for the wrap.
    vantor::win::SetTickOffsetForTest(0);
    const ULONGLONG raw = GetTickCount64();
    // Adding 2^32 minus the raw low 32 bits, minus 200, leaves the 32-bit count 200 ms short of
    // wrapping.
    vantor::win::SetTickOffsetForTest((0x100000000ull - (raw & 0xFFFFFFFFull)) - 200);
    const DWORD before = GetTickCount();
    const ULONGLONG before64 = GetTickCount64();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits until the 32-bit count drops below its earlier reading, bounded by 30 s of
    // steady-clock time so that a missed wrap cannot hang the test.
    while (GetTickCount() >= before && std::chrono::steady_clock::now() < until)
        Sleep(10);
    const DWORD after = GetTickCount();
    const ULONGLONG after64 = GetTickCount64();
    vantor::win::SetTickOffsetForTest(0);

    // Confirms that the offset took effect before the wrap was waited for.
    EXPECT_GT(before, 0xFFFF0000u);
    ASSERT_LT(after, before); // wrapped
    // The unsigned difference measures across the wrap, as the 64-bit count does.
    const DWORD elapsed = after - before;
    EXPECT_GT(elapsed, 0u);
    EXPECT_LT(elapsed, 60000u);
    EXPECT_GT(after64, before64);
    const ULONGLONG elapsed64 = after64 - before64;
    // The two 32-bit and two 64-bit reads are taken at slightly different instants, so the two
    // measurements only need to agree within a second.
    EXPECT_LE(elapsed64 > elapsed ? elapsed64 - elapsed : elapsed - elapsed64, 1000u);
}

TEST(Ticks, PerformanceCounterAdvances)
{
    LARGE_INTEGER freq{}, a{}, b{};
    ASSERT_TRUE(QueryPerformanceFrequency(&freq));
    ASSERT_TRUE(QueryPerformanceCounter(&a));
    Sleep(5);
    ASSERT_TRUE(QueryPerformanceCounter(&b));
    // Counts are converted to milliseconds through the frequency; after Sleep(5), at least 5 ms
    // must have passed.
    EXPECT_GE((b.QuadPart - a.QuadPart) * 1000 / freq.QuadPart, 5);
}
} // namespace

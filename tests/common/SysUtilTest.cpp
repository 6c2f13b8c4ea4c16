/*
 * Tests the system helpers through a Win32-style layer on a system with /proc. Covered are tick
 * time-outs measured modulo 2^32, calendar arithmetic and comparison on SYSTEMTIME, and
 * conversions to and from time_t in a zone with daylight saving. Also covered are date parsing and
 * formatting, month splitting, module and app-data paths, process lookup, start and kill,
 * services, named mutexes, GUID text and version queries. The zone-dependent tests use the
 * SysUtilTime fixture, and the process tests launch copies of /bin/sleep under chosen names,
 * polling while the process table catches up. The tick offset and the environment variable changed
 * by tests are restored before any assertion can end a test early.
 */
#include "common/SysUtil.h"

#include <gtest/gtest.h>

#include "tests/support/TestTime.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "platform/win/Win32.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TestPaths.h"

namespace
{
using vantor::test::PrintTo;

using vantor::test::TempDir;

using vantor::test::MakeTime;

// The time tests run in a zone with daylight saving, whatever the caller set.
using SysUtilTime = vantor::test::BerlinTime;
using vantor::test::TimeText;

// ---- Tick time-outs ---------------------------------------------------------

struct TickCase
{
    const char* name;
    DWORD start;
    DWORD now;
    DWORD ms;
    // TRUE when now minus start, taken modulo 2^32, is at least ms.
    BOOL expected;
};

class TickTimeout : public testing::TestWithParam<TickCase>
{
};

TEST_P(TickTimeout, MeasuresModulo32Bits)
{
    const TickCase& c = GetParam();
    // Because now is passed in explicitly, wrap cases can be tested without waiting on the real
    // counter.
    EXPECT_EQ(IsTickTimeoutAt(&c.start, c.now, c.ms), c.expected);
}

// Worked wraps: 0x10 - 0xFFFFFFF0 is 0x20, or 32, so 32 ms is reached and 33 is not. 0x100 -
// 0xFFFFFF00 is 0x200, or 512, which is below 0x1000. A now one below start gives 0xFFFFFFFF,
// equal to the largest possible wait, so it counts as reached.
const TickCase kTicks[] = {
    {"Reached", 100, 150, 50, TRUE},
    {"NotYet", 100, 150, 51, FALSE},
    {"ZeroAlwaysDue", 500, 500, 0, TRUE},
    {"AcrossWrapReached", 0xFFFFFFF0u, 0x10, 32, TRUE},
    {"AcrossWrapNotYet", 0xFFFFFFF0u, 0x10, 33, FALSE},
    {"AcrossWrapLongWait", 0xFFFFFF00u, 0x00000100u, 0x1000, FALSE},
    {"NowJustBeforeStart", 1000, 999, 0xFFFFFFFFu, TRUE},
};

// The case names become the test names, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Table, TickTimeout, testing::ValuesIn(kTicks),
                         [](const testing::TestParamInfo<TickCase>& info) { return info.param.name; });

TEST(TickTimeoutNow, UsesTheSystemTick)
{
    const DWORD now = GetTickCount();
    EXPECT_TRUE(IsTickTimeout(&now, 0));
    EXPECT_FALSE(IsTickTimeout(&now, 3600 * 1000));
    // Unsigned subtraction wraps exactly as the tick counter does, so the check still sees 5000 ms
    // elapsed.
    const DWORD earlier = now - 5000; // wraps when the tick is small
    EXPECT_TRUE(IsTickTimeout(&earlier, 1000));
}

TEST(TickTimeoutNow, MeasuresAcrossTheCounterWrap)
{
    // Move the tick counter to one second before its 32-bit wrap and wait for
    // the wrap; a slow machine only makes the wait longer.
    const DWORD real = GetTickCount();
    // 0xFFFFFC18 is 1000 below 2^32. The offset is chosen so that GetTickCount returns about that
    // value from here on.
    vantor::win::SetTickOffsetForTest(static_cast<DWORD>(0xFFFFFC18u - real));
    const DWORD start = GetTickCount();
    DWORD now = start;
    // Up to 400 sleeps of 50 ms, 20 s in all, waiting until the counter has wrapped and reads
    // below start.
    for (int i = 0; i < 400 && now >= start; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        now = GetTickCount();
    }
    // Both results are taken before the offset is reset and before any assertion, so a failing
    // ASSERT cannot leave the offset in place for later tests.
    const BOOL reached = IsTickTimeout(&start, 500);
    const BOOL farOff = IsTickTimeout(&start, 3600 * 1000);
    vantor::win::SetTickOffsetForTest(0);
    // Confirms that the offset moved the counter close to the wrap.
    EXPECT_GT(start, 0xFFFF0000u);
    ASSERT_LT(now, start) << "the counter did not wrap";
    EXPECT_TRUE(reached);
    EXPECT_FALSE(farOff);
}

// ---- Calendar arithmetic ----------------------------------------------------

struct AddCase
{
    const char* name;
    SYSTEMTIME in;
    int years, months, days, seconds;
    SYSTEMTIME expected;
};

class SystemTimeAdd : public testing::TestWithParam<AddCase>
{
};

TEST_P(SystemTimeAdd, StepsCalendar)
{
    const AddCase& c = GetParam();
    SYSTEMTIME out{};
    // A non-zero seconds value selects the seconds step; otherwise the case is a date step.
    if (c.seconds != 0)
        SystemTimeAddSeconds(&out, &c.in, c.seconds);
    else
        SystemTimeAddDate(&out, &c.in, c.years, c.months, c.days);
    EXPECT_EQ(TimeText(out), TimeText(c.expected));
}

// The year back from 28 February does not include the leap day, so 366 days reach the 27th.
// Fourteen months carry 11 + 14 = 25 into two years and month 1. Minus thirteen borrows 3 - 13 =
// -10 into the previous year's month 2. A month step keeps day 31 even in month 2, so the result
// may not be a valid date.
const AddCase kAdds[] = {
    {"SecondIntoLeapDay", MakeTime(2024, 2, 28, 23, 59, 59), 0, 0, 0, 1, MakeTime(2024, 2, 29)},
    {"BackOverLeapYear", MakeTime(2024, 2, 28, 23, 59, 59), 0, 0, 0, -86400 * 366,
     MakeTime(2023, 2, 27, 23, 59, 59)},
    {"MillisecondsKept", MakeTime(2024, 12, 31, 23, 59, 59, 250), 0, 0, 0, 2,
     MakeTime(2025, 1, 1, 0, 0, 1, 250)},
    {"MonthDayNotClamped", MakeTime(2024, 1, 31), 0, 1, 0, 0, MakeTime(2024, 2, 31)},
    {"MonthBackOverYear", MakeTime(2024, 1, 15), 0, -1, 0, 0, MakeTime(2023, 12, 15)},
    {"FourteenMonths", MakeTime(2024, 11, 15), 0, 14, 0, 0, MakeTime(2026, 1, 15)},
    {"MinusThirteenMonths", MakeTime(2024, 3, 10), 0, -13, 0, 0, MakeTime(2023, 2, 10)},
    {"YearsAndDays", MakeTime(2023, 12, 31, 8), 1, 0, 1, 0, MakeTime(2025, 1, 1, 8)},
};

INSTANTIATE_TEST_SUITE_P(Table, SystemTimeAdd, testing::ValuesIn(kAdds),
                         [](const testing::TestParamInfo<AddCase>& info) { return info.param.name; });

TEST(SystemTimeAddSeconds, SetsDayOfWeekAndMayWorkInPlace)
{
    SYSTEMTIME t = MakeTime(2024, 2, 28, 23, 59, 59);
    // Output and input may be the same record, and the result has its weekday filled in.
    SystemTimeAddSeconds(&t, &t, 1);
    EXPECT_EQ(TimeText(t), TimeText(MakeTime(2024, 2, 29)));
    EXPECT_EQ(t.wDayOfWeek, 4); // Thursday
}

struct CompareCase
{
    const char* name;
    SYSTEMTIME a;
    SYSTEMTIME b;
    int expected;
};

class SystemTimeCompare : public testing::TestWithParam<CompareCase>
{
};

TEST_P(SystemTimeCompare, OrdersBySeconds)
{
    EXPECT_EQ(CompareSystemTime(&GetParam().a, &GetParam().b), GetParam().expected);
}

// Comparison works on whole seconds, so 900 ms and 400 ms within the same second are equal. A
// zeroed record counts as earlier than any set one, and two zeroed records give -1, not 0.
const CompareCase kCompares[] = {
    {"Later", MakeTime(2024, 5, 6, 7, 8, 10), MakeTime(2024, 5, 6, 7, 8, 9), 1},
    {"Earlier", MakeTime(2023, 5, 6), MakeTime(2024, 5, 6), -1},
    {"UnderASecondIsEqual", MakeTime(2024, 5, 6, 7, 8, 9, 900), MakeTime(2024, 5, 6, 7, 8, 9, 400), 0},
    {"BothUnset", SYSTEMTIME{}, SYSTEMTIME{}, -1},
    {"UnsetFirst", SYSTEMTIME{}, MakeTime(2024, 1, 1), -1},
    {"SetBeforeUnset", MakeTime(2024, 1, 1), SYSTEMTIME{}, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, SystemTimeCompare, testing::ValuesIn(kCompares),
                         [](const testing::TestParamInfo<CompareCase>& info) { return info.param.name; });

TEST(SystemTimeDiff, TruncatesTowardZero)
{
    const SYSTEMTIME a = MakeTime(2024, 5, 6, 0, 0, 10, 900);
    const SYSTEMTIME b = MakeTime(2024, 5, 6, 0, 0, 0, 0);
    // 10.9 s truncates to 10, and the reverse difference gives -10, not -11.
    EXPECT_EQ(SystemTimeDiffSeconds(&a, &b), 10);
    EXPECT_EQ(SystemTimeDiffSeconds(&b, &a), -10);
}

// ---- Daylight saving ----------------------------------------------------------

TEST_F(SysUtilTime, LocalTimeConversionsHonourDaylightSaving)
{
    // 12:00 in Berlin is 10:00 UTC in summer and 11:00 UTC in winter.
    const SYSTEMTIME summer = MakeTime(2024, 7, 1, 12);
    const SYSTEMTIME winter = MakeTime(2024, 1, 15, 12);
    EXPECT_EQ(SystemTimeToTimeT(&summer), 1719828000);
    EXPECT_EQ(SystemTimeToTimeT(&winter), 1705316400);

    SYSTEMTIME back{};
    TimeTToSystemTime(&back, 1719828000);
    EXPECT_EQ(TimeText(back), TimeText(summer));
    EXPECT_EQ(back.wDayOfWeek, 1); // Monday
    const SYSTEMTIME unset{};
    // A zeroed record cannot be converted and gives -1.
    EXPECT_EQ(SystemTimeToTimeT(&unset), -1);
    // 01:00 UTC on the morning of the change is already 03:00 summer time.
    TimeTToSystemTime(&back, 1711846800);
    EXPECT_EQ(TimeText(back), TimeText(MakeTime(2024, 3, 31, 3)));
}

TEST_F(SysUtilTime, ArithmeticAcrossTheSpringChange)
{
    const SYSTEMTIME before = MakeTime(2024, 3, 31, 1);
    const SYSTEMTIME after = MakeTime(2024, 3, 31, 4);
    // Wall-clock difference against the real time that passed.
    EXPECT_EQ(SystemTimeDiffSeconds(&after, &before), 3 * 3600);
    EXPECT_EQ(SystemTimeToTimeT(&after) - SystemTimeToTimeT(&before), 2 * 3600);

    // Stepping a day keeps the time of day, though that day had 23 hours.
    const SYSTEMTIME noon = MakeTime(2024, 3, 30, 12);
    SYSTEMTIME next{};
    SystemTimeAddDate(&next, &noon, 0, 0, 1);
    EXPECT_EQ(TimeText(next), TimeText(MakeTime(2024, 3, 31, 12)));
    // The day step keeps 12:00 on the calendar, so only 23 real hours lie between the two noons.
    EXPECT_EQ(SystemTimeToTimeT(&next) - SystemTimeToTimeT(&noon), 23 * 3600);
}

TEST_F(SysUtilTime, ArithmeticAcrossTheAutumnChange)
{
    const SYSTEMTIME noon = MakeTime(2024, 10, 26, 12);
    SYSTEMTIME next{};
    // Adding 86400 seconds also works on the wall clock: it lands on noon the next day, which is
    // 25 real hours later because an hour repeats that night.
    SystemTimeAddSeconds(&next, &noon, 86400);
    EXPECT_EQ(TimeText(next), TimeText(MakeTime(2024, 10, 27, 12)));
    EXPECT_EQ(SystemTimeToTimeT(&next) - SystemTimeToTimeT(&noon), 25 * 3600);
}

TEST_F(SysUtilTime, LocalTimeTextIsNow)
{
    const CAnsiString text = GetLocalTimeTextA();
    SYSTEMTIME parsed{};
    ASSERT_TRUE(ParseDateTimeA(text, &parsed)) << text.GetString();
    const LONGLONG now = static_cast<LONGLONG>(std::time(nullptr));
    // The printed time is parsed back and must be within 5 seconds of time(), which also shows
    // that the text is local time in the fixture's zone.
    EXPECT_LE(std::llabs(SystemTimeToTimeT(&parsed) - now), 5);
}

// ---- Parsing and formatting ----------------------------------------------------

struct ParseCase
{
    const char* name;
    std::string narrow;
    std::wstring wide;
    BOOL ok;
    SYSTEMTIME expected;
};

class DateTimeParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(DateTimeParse, NarrowAndWideAgree)
{
    const ParseCase& c = GetParam();
    SYSTEMTIME a;
    SYSTEMTIME w;
    // The 0xAB fill marks every field as unwritten, so the checks below show whether a failed
    // parse zeroes the whole record and whether a successful one writes every compared field.
    std::memset(&a, 0xAB, sizeof a);
    std::memset(&w, 0xAB, sizeof w);
    EXPECT_EQ(ParseDateTimeA(c.narrow.c_str(), &a), c.ok);
    EXPECT_EQ(ParseDateTimeW(c.wide.c_str(), &w), c.ok);
    // On failure the record is zeroed.
    const SYSTEMTIME expected = c.ok ? c.expected : SYSTEMTIME{};
    EXPECT_EQ(TimeText(a), TimeText(expected));
    EXPECT_EQ(TimeText(w), TimeText(expected));
    // Parsing never fills in the weekday; it stays 0 even on success.
    EXPECT_EQ(a.wDayOfWeek, 0);
}

// Two-digit years follow the table: 24 becomes 2024 while 99 stays 99. A day must exist in that
// month and year, so 29 February passes in 2024 and fails in 2023. Year 0, month 13, second 60,
// fewer than three numbers and non-numeric text all fail.
const ParseCase kParses[] = {
    {"Full", "2024-05-06 07:08:09", L"2024-05-06 07:08:09", TRUE, MakeTime(2024, 5, 6, 7, 8, 9)},
    {"Slashes", "2024/5/6", L"2024/5/6", TRUE, MakeTime(2024, 5, 6)},
    {"ShortYearAndTime", "24.5.6 7:8", L"24.5.6 7:8", TRUE, MakeTime(2024, 5, 6, 7, 8)},
    {"ShortYear", "24-1-2", L"24-1-2", TRUE, MakeTime(2024, 1, 2)},
    {"Year99Kept", "99-1-2", L"99-1-2", TRUE, MakeTime(99, 1, 2)},
    {"ChineseSeparators",
     "2024\xe5\xb9\xb4"
     "5\xe6\x9c\x88"
     "6\xe6\x97\xa5",
     L"2024\u5e745\u67086\u65e5", TRUE, MakeTime(2024, 5, 6)},
    {"BadMonth", "2024-13-01", L"2024-13-01", FALSE, {}},
    {"TwoNumbers", "2024-05", L"2024-05", FALSE, {}},
    {"YearZero", "0-1-1", L"0-1-1", FALSE, {}},
    {"NoSuchDay", "2023-02-29", L"2023-02-29", FALSE, {}},
    {"LeapDay", "2024-02-29", L"2024-02-29", TRUE, MakeTime(2024, 2, 29)},
    {"BadSecond", "2024-1-1 1:2:60", L"2024-1-1 1:2:60", FALSE, {}},
    {"NotADate", "hello", L"hello", FALSE, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, DateTimeParse, testing::ValuesIn(kParses),
                         [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(DateTimeFormat, PadsYearWithSpace)
{
    const SYSTEMTIME t = MakeTime(987, 1, 2, 3, 4, 5);
    // The year is padded to four characters with a space, not a zero, while the other fields get
    // leading zeros.
    EXPECT_EQ(FormatDateA(&t).Str(), " 987-01-02");
    EXPECT_EQ(FormatDateTimeA(&t).Str(), " 987-01-02 03:04:05");
}

// ---- Month pieces ----------------------------------------------------------------

TEST(SplitRangeByMonth, CoversWholeMonthsBetween)
{
    const SYSTEMTIME from = MakeTime(2024, 1, 20, 10);
    const SYSTEMTIME to = MakeTime(2024, 3, 5, 8);
    std::vector<MonthPiece> pieces;
    // The range is cut at month boundaries. The first piece runs from from to 23:59:59 on its
    // month's last day, and each whole month in between runs from day 1 at 00:00:00 to its last
    // second. The last piece runs from day 1 of its month to to; February here ends on the 29th.
    SplitRangeByMonth(&from, &to, pieces);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(TimeText(pieces[0].first), TimeText(from));
    EXPECT_EQ(TimeText(pieces[0].second), TimeText(MakeTime(2024, 1, 31, 23, 59, 59)));
    EXPECT_EQ(TimeText(pieces[1].first), TimeText(MakeTime(2024, 2, 1)));
    EXPECT_EQ(TimeText(pieces[1].second), TimeText(MakeTime(2024, 2, 29, 23, 59, 59)));
    EXPECT_EQ(TimeText(pieces[2].first), TimeText(MakeTime(2024, 3, 1)));
    EXPECT_EQ(TimeText(pieces[2].second), TimeText(to));
}

TEST(SplitRangeByMonth, SameMonthAcrossYearAndBackwards)
{
    std::vector<MonthPiece> pieces;
    const SYSTEMTIME a = MakeTime(2024, 12, 30);
    const SYSTEMTIME b = MakeTime(2024, 12, 31);
    SplitRangeByMonth(&a, &b, pieces);
    // When both ends fall in one month, the result is a single piece.
    EXPECT_EQ(pieces.size(), 1u);

    pieces.clear();
    const SYSTEMTIME c = MakeTime(2025, 1, 2);
    SplitRangeByMonth(&a, &c, pieces);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(TimeText(pieces[1].first), TimeText(MakeTime(2025, 1, 1)));

    // A range given backwards appends nothing instead of running forever.
    pieces.clear();
    SplitRangeByMonth(&c, &a, pieces);
    EXPECT_TRUE(pieces.empty());
}

// ---- Module names --------------------------------------------------------------

TEST(ModuleNames, NameTheRunningExecutable)
{
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    const std::wstring name = exe.filename().wstring();
    // FALSE returns the full file name, and TRUE removes the extension.
    EXPECT_EQ(std::wstring(GetModuleName(nullptr, FALSE)), name);
    // The test executable has no extension: its name is its own base name.
    EXPECT_EQ(std::wstring(GetModuleName(nullptr, TRUE)), exe.stem().wstring());
    EXPECT_EQ(std::wstring(GetExeBaseName()), exe.stem().wstring());
    EXPECT_NE(GetSelfModule(), nullptr);

    wchar_t dir[MAX_PATH];
    GetModuleDir(nullptr, dir);
    // The directory comes back ending with a '/' separator.
    EXPECT_EQ(std::wstring(dir), exe.parent_path().wstring() + L"/");
}

TEST(AppDataFolder, IsTheUsersConfigFolderAndExists)
{
    TempDir dir;
    const std::string config = dir.Child("fresh/config");
    // The variable is saved, pointed at a path that does not exist yet, and restored before any
    // assertion, so a failure cannot leak the change into other tests.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    wchar_t folder[MAX_PATH] = {};
    const BOOL ok = GetAppDataFolder(folder);
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::wstring(folder), std::filesystem::path(config).wstring());
    // The folder is created by the call, including its missing parent.
    EXPECT_TRUE(std::filesystem::is_directory(config));
}

// ---- Processes ----------------------------------------------------------------

// A copy of sleep(1) under a name no other process has.
class ChildProcess : public testing::Test
{
protected:
    void SetUp() override
    {
        // Including the process id keeps the name unique among concurrent runs, so name counts see
        // only this test's children.
        m_name = "vantor-sleep-" + std::to_string(GetCurrentProcessId());
        m_path = m_dir.Child(m_name);
        std::error_code ec;
        // The error-code overload of copy_file reports a failure without throwing, and a failed
        // copy skips the test.
        std::filesystem::copy_file("/bin/sleep", m_path, ec);
        if (ec)
            GTEST_SKIP() << "cannot copy /bin/sleep: " << ec.message();
    }

    bool Start()
    {
        // The path is quoted in the command line, and the argument 60 keeps each child alive well
        // past the test.
        std::wstring command = L"\"" + Wide(m_path) + L"\" 60";
        return StartProcess(nullptr, command.data()) != FALSE;
    }

    // Polls until the count of children reaches want; the system is busy.
    bool WaitForCount(int want)
    {
        // Up to 200 polls of 50 ms, 10 s in all, because a started child appears, and a killed one
        // disappears, only after a delay.
        for (int i = 0; i < 200; ++i) {
            if (CountProcessesByExeName(Wide(m_name).c_str()) == want)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    static std::wstring Wide(const std::string& s) { return std::filesystem::path(s).wstring(); }

    TempDir m_dir;
    std::string m_name;
    std::string m_path;
};

TEST_F(ChildProcess, FindStartAndEnd)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForCount(1));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForCount(2));

    DWORD pid = 0;
    // Names compare without regard to ASCII case.
    std::wstring upper = Wide(m_name);
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    // The upper-cased name still finds a child, so name matching ignores ASCII case.
    ASSERT_TRUE(FindProcessByName(upper.c_str(), &pid));
    EXPECT_NE(pid, 0u);

    wchar_t path[MAX_PATH] = {};
    ASSERT_TRUE(GetProcessPath(pid, path));
    EXPECT_EQ(std::wstring(path), Wide(m_path));

    SYSTEMTIME run{};
    run.wYear = 1999; // fields other than the run time stay as they were
    ASSERT_TRUE(GetProcessRunTime(pid, &run));
    EXPECT_EQ(run.wYear, 1999);
    EXPECT_EQ(run.wDay, 0);
    EXPECT_EQ(run.wHour, 0);

    // Killing one of the two children by id leaves one. Killing by path ends the rest, and a
    // second kill by path returns FALSE because nothing matched.
    EXPECT_TRUE(KillProcessById(pid));
    ASSERT_TRUE(WaitForCount(1));
    EXPECT_TRUE(KillProcessesByPath(Wide(m_path).c_str()));
    ASSERT_TRUE(WaitForCount(0));
    EXPECT_FALSE(FindProcessByName(Wide(m_name).c_str(), &pid));
    EXPECT_FALSE(KillProcessesByPath(Wide(m_path).c_str()));
}

// A child under this test program's own file name is another instance of it.
TEST(Processes, AnotherInstanceIsSeen)
{
    TempDir dir;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    // A copy of /bin/sleep under this test program's file name, in a different directory, is still
    // seen as another instance, so the match does not need the same path.
    const std::filesystem::path twin = dir.Path() / self.filename();
    std::error_code ec;
    std::filesystem::copy_file("/bin/sleep", twin, ec);
    if (ec)
        GTEST_SKIP() << "cannot copy /bin/sleep: " << ec.message();
    std::wstring command = L"\"" + twin.wstring() + L"\" 60";
    ASSERT_TRUE(StartProcess(nullptr, command.data()));
    bool seen = false;
    for (int i = 0; i < 200 && !seen; ++i) {
        seen = IsAnotherInstanceRunning() != FALSE;
        if (!seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(seen);
    // Still there after the two checks a second apart.
    EXPECT_TRUE(WaitOtherInstanceExit());
    // Killing by the twin's full path ends the twin alone, not this program that shares its file
    // name.
    EXPECT_TRUE(KillProcessesByPath(twin.wstring().c_str()));
}

TEST(Processes, MissingOnesFailCleanly)
{
    wchar_t path[MAX_PATH] = L"untouched";
    // A pid this high is not expected to exist, so each lookup fails, and the failure leaves the
    // output buffer untouched.
    const DWORD noSuchPid = 0x7FFFFFF0u;
    EXPECT_FALSE(KillProcessById(noSuchPid));
    EXPECT_FALSE(GetProcessPath(noSuchPid, path));
    EXPECT_EQ(std::wstring(path), L"untouched");
    SYSTEMTIME run{};
    EXPECT_FALSE(GetProcessRunTime(noSuchPid, &run));
    wchar_t command[] = L"/nonexistent/program --flag";
    // A command naming a program that does not exist makes the start fail with FALSE.
    EXPECT_FALSE(StartProcess(nullptr, command));
    EXPECT_EQ(CountProcessesByExeName(L"no-such-program-anywhere"), 0);
}

TEST(Processes, OwnProcessIsFound)
{
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    // The running test program counts itself, so the count is at least 1.
    EXPECT_GE(CountProcessesByExeName(exe.filename().wstring().c_str()), 1);
    wchar_t path[MAX_PATH] = {};
    ASSERT_TRUE(GetProcessPath(GetCurrentProcessId(), path));
    EXPECT_EQ(std::wstring(path), exe.wstring());
}

TEST(Processes, ServicesThatDoNotRun)
{
    DWORD pid = 12345;
    EXPECT_FALSE(GetServicePidByName(L"vantor-no-such-service", &pid));
    // A failed service lookup resets pid to 0, while a failed name lookup leaves the name buffer
    // untouched.
    EXPECT_EQ(pid, 0u);
    wchar_t name[64] = L"untouched";
    EXPECT_FALSE(GetServiceNameByPid(0x7FFFFFF0u, name, 64));
    EXPECT_EQ(std::wstring(name), L"untouched");
}

TEST(SharedMutex, SecondCreationOfANameFails)
{
    // The process id in the name keeps parallel test runs from sharing one mutex.
    const std::wstring name = L"vantor-test-mutex-" + std::to_wstring(GetCurrentProcessId());
    HANDLE first = CreateSharedMutex(name.c_str());
    ASSERT_NE(first, nullptr);
    // While the first handle is open, creating the same name again returns null instead of a
    // second handle. Closing the first handle frees the name again.
    EXPECT_EQ(CreateSharedMutex(name.c_str()), nullptr);
    CloseHandle(first);
}

// ---- System ---------------------------------------------------------------------

TEST(SystemQueries, GuidTextIsFreshUpperHex)
{
    // 32 hex digits with no separators, plus the terminator.
    wchar_t a[33];
    wchar_t b[33];
    NewGuidString(a);
    NewGuidString(b);
    const std::wstring ta(a);
    ASSERT_EQ(ta.size(), 32u);
    EXPECT_EQ(ta.find_first_not_of(L"0123456789ABCDEF"), std::wstring::npos);
    // Index 12 holds the version digit, which is 4 for a randomly generated GUID.
    EXPECT_EQ(ta[12], L'4'); // a random GUID
    EXPECT_NE(ta, std::wstring(b));
}

TEST(SystemQueries, NoWindowsVersionAndNoVersionResource)
{
    // The layer reports no Windows version, so each version check is false, and there is no
    // version resource to read.
    EXPECT_FALSE(IsWindowsVersion52());
    EXPECT_FALSE(IsWindowsVersion(6, 1));
    wchar_t version[64] = L"untouched";
    EXPECT_FALSE(GetOwnFileVersion(version));
    EXPECT_EQ(std::wstring(version), L"untouched");
    const FILETIME ft{0x89ABCDEFu, 0x01234567u};
    // The high part fills the upper 32 bits and the low part the lower ones: 0x01234567 << 32 |
    // 0x89ABCDEF.
    EXPECT_EQ(FileTimeToUInt64(&ft), 0x0123456789ABCDEFull);
}
} // namespace

/*
 * Checks the Gregorian-to-lunar conversion, solar-term lookup, table contents, date arithmetic and
 * Chinese name formatting against fixed rows. When python3 with lunardate is present, it also
 * checks every day of nine whole years against that library. Lunar years are indices from 1901, so
 * 0 is 1901 and -1 covers the days before that year's new year. Terms are numbered 1 to 24 from
 * January's first, two per month, with 0 for a day without one. The table tests share no state;
 * the last test spawns a python3 process and parses the rows it prints.
 */
#include "search/LunarCalendar.h"

#include <cstdio>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include "tests/support/MissingTool.h"

namespace
{

// One expected conversion: the Gregorian date, then the lunar year index, month and day that
// SolarToLunar should write, and the term number it should return.
struct LunarCase
{
    WORD year, month, day;
    short lunarYear; // index from 1901
    WORD lunarMonth, lunarDay;
    // 0 when the day holds no solar term; SolarToLunar returns the same number GetSolarTerm gives,
    // e.g. 4 for 1901-02-19 and 24 for 2024-12-21.
    int term;
};

// Rows that pin the table's edges, a leap month, and the new year of several years.
const LunarCase kLunarCases[] = {
    {1901, 1, 1, -1, 11, 11, 0},
    {1901, 1, 20, -1, 12, 1, 0},
    {1901, 2, 18, -1, 12, 30, 0},
    {1901, 2, 19, 0, 1, 1, 4},
    {2023, 3, 22, 122, 2, 1, 0}, // first day of the leap second month of 2023
    {2023, 4, 19, 122, 2, 29, 0},
    {2023, 4, 20, 122, 3, 1, 8}, // also Guyu
    {2050, 1, 23, 149, 1, 1, 0},
    {2051, 2, 10, 149, 12, 29, 0},
    // Chinese new-year days.
    {1912, 2, 18, 11, 1, 1, 0},
    {1949, 1, 29, 48, 1, 1, 0},
    {1976, 1, 31, 75, 1, 1, 0},
    {2000, 2, 5, 99, 1, 1, 0},
    {2008, 2, 7, 107, 1, 1, 0},
    {2020, 1, 25, 119, 1, 1, 0},
    {2024, 2, 10, 123, 1, 1, 0},
    {2025, 1, 29, 124, 1, 1, 0},
    {2026, 2, 17, 125, 1, 1, 0},
    // Mid-autumn 2024 and the winter solstice day of 2024.
    {2024, 9, 17, 123, 8, 15, 0},
    {2024, 12, 21, 123, 11, 21, 24},
};

TEST(LunarCalendar, ConvertsKnownDates)
{
    for (const LunarCase& c : kLunarCases) {
        // Each failure names the date of its row, so failures inside the loop can be told apart.
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        // Outputs start at zero, so a call that leaves them unwritten shows up as a mismatch on
        // most rows.
        short ly = 0;
        WORD lm = 0, ld = 0;
        EXPECT_EQ(SolarToLunar(c.year, c.month, c.day, &ly, &lm, &ld), c.term);
        EXPECT_EQ(ly, c.lunarYear);
        EXPECT_EQ(lm, c.lunarMonth);
        EXPECT_EQ(ld, c.lunarDay);
    }
}

// One date and the term number expected for it, 0 meaning no term that day.
struct TermCase
{
    WORD year, month, day;
    int term;
};

// Solar terms as published in China Standard Time.
const TermCase kTermCases[] = {
    {1901, 1, 6, 1},    {1901, 1, 21, 2},   {1901, 1, 5, 0},    {1901, 1, 7, 0}, {1901, 1, 20, 0},
    {1901, 1, 22, 0},   {2000, 2, 4, 3},    {2008, 6, 21, 12},  {2008, 8, 8, 0}, {2008, 8, 7, 15},
    {2020, 12, 21, 24}, {2021, 12, 21, 24}, {2022, 12, 22, 24}, {2023, 4, 5, 7}, {2024, 2, 4, 3},
    {2024, 3, 20, 6},   {2024, 6, 21, 12},  {2024, 9, 22, 18},  {2025, 4, 4, 7}, {2025, 3, 20, 6},
    {2050, 9, 7, 17},   {2050, 9, 8, 0},
};

TEST(LunarCalendar, FindsSolarTerms)
{
    for (const TermCase& c : kTermCases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        // Term n falls in month (n + 1) / 2: 15 on 2008-08-07 is August's first term, and 12 on
        // 2008-06-21 is June's second.
        EXPECT_EQ(GetSolarTerm(c.year, c.month, c.day), c.term);
    }
    // Every day of January 1901 except the two terms gives 0.
    for (WORD d = 1; d <= 31; ++d)
        EXPECT_EQ(GetSolarTerm(1901, 1, d), d == 6 ? 1 : (d == 21 ? 2 : 0)) << d;
    // Names are looked up by the same 1-based number: 4 is 雨水 and 24 is the winter solstice; 25 is
    // past the end and gives an empty string.
    EXPECT_EQ(GetSolarTermName(4), CString(L"雨水"));
    EXPECT_EQ(GetSolarTermName(24), CString(L"冬至"));
    EXPECT_TRUE(GetSolarTermName(25).IsEmpty());
}

TEST(LunarCalendar, TablesHoldTheTellingRows)
{
    EXPECT_EQ(g_wLunarMonthDays[0], 0x4AE0);
    EXPECT_EQ(g_wLunarMonthDays[2], 0x5268);
    EXPECT_EQ(g_wLunarMonthDays[122], 0x4DA8);
    EXPECT_EQ(g_wLunarMonthDays[123], 0x4B60);
    EXPECT_EQ(g_wLunarMonthDays[149], 0x55B0);
    // Rows 150 and 151 exist but hold zeros; the last filled row is 149, the year 2050.
    EXPECT_EQ(g_wLunarMonthDays[150], 0);
    EXPECT_EQ(g_wLunarMonthDays[151], 0);
    EXPECT_EQ(g_byLunarLeapMonth[0], 0x00);
    EXPECT_EQ(g_byLunarLeapMonth[1], 0x50);
    EXPECT_EQ(g_byLunarLeapMonth[61], 0x20);
    EXPECT_EQ(GetLunarLeapMonth(2), 5);
    EXPECT_EQ(GetLunarLeapMonth(149), 3);
    // Year 122 (2023), which holds the leap second month in the conversion rows, runs 384 days,
    // against 354 for years 0 and 123.
    EXPECT_EQ(GetLunarYearDays(0), 354);
    EXPECT_EQ(GetLunarYearDays(122), 384);
    EXPECT_EQ(GetLunarYearDays(123), 354);
    // The expected value packs 29 into the high 16 bits and 30 into the low 16; the conversion
    // rows put the leap second month of 2023 at 29 days, 03-22 through 04-19.
    EXPECT_EQ(GetLunarMonthDays(122, 2), static_cast<DWORD>((29 << 16) | 30));

    const BYTE row1901[12] = {0x96, 0xB4, 0x96, 0xA6, 0x97, 0x97, 0x78, 0x79, 0x79, 0x69, 0x78, 0x77};
    // September 2050's first term (Bailu) falls at 18:00 on the 7th, one day before the
    // legacy row has it; every other byte of that row agrees.
    const BYTE row2050[12] = {0xA5, 0xC3, 0xA5, 0xB5, 0xA6, 0xA6, 0x87, 0x88, 0x88, 0x78, 0x87, 0x87};
    // Both rows are compared whole, byte by byte, and each failure names its month index.
    for (int m = 0; m < 12; ++m) {
        EXPECT_EQ(g_bySolarTermDays[0][m], row1901[m]) << m;
        EXPECT_EQ(g_bySolarTermDays[149][m], row2050[m]) << m;
    }
}

TEST(LunarCalendar, StaysInsideTheTablesOutOfRange)
{
    short ly = 0;
    WORD lm = 0, ld = 0;
    // A date before 1901 returns term 0 and leaves the month at 0; a date past 2050 lands on the
    // last table year, index 149, month 12.
    EXPECT_EQ(SolarToLunar(1900, 6, 1, &ly, &lm, &ld), 0);
    EXPECT_EQ(lm, 0);
    SolarToLunar(2099, 12, 31, &ly, &lm, &ld);
    EXPECT_EQ(ly, 149);
    EXPECT_EQ(lm, 12);
    EXPECT_EQ(GetSolarTerm(2051, 1, 6), 0);
    EXPECT_EQ(GetSolarTerm(1900, 1, 6), 0);
    // Indices just outside the table, 150 and -1, give 0 instead of a value.
    EXPECT_EQ(GetLunarYearDays(150), 0);
    EXPECT_EQ(GetLunarLeapMonth(-1), 0);
}

TEST(LunarCalendar, GregorianArithmetic)
{
    // Weekdays run from 0 for Sunday to 6 for Saturday, so 2000-01-01 gives 6. Day 0 falls back to
    // the last day of the month before, here 2024-02-29.
    EXPECT_EQ(GetWeekday(1901, 1, 1), 2);
    EXPECT_EQ(GetWeekday(2024, 3, 1), 5);
    EXPECT_EQ(GetWeekday(2024, 3, 0), GetWeekday(2024, 2, 29));
    EXPECT_EQ(GetWeekday(2000, 1, 1), 6);
    EXPECT_EQ(GetWeekday(2026, 12, 13), 0);
    EXPECT_EQ(GetSolarMonthDays(2024, 2), 29);
    // 1900 is not a leap year though divisible by 4, 2000 is; month 13 gives 0.
    EXPECT_EQ(GetSolarMonthDays(1900, 2), 28);
    EXPECT_EQ(GetSolarMonthDays(2000, 2), 29);
    EXPECT_EQ(GetSolarMonthDays(2023, 4), 30);
    EXPECT_EQ(GetSolarMonthDays(2023, 13), 0);
    // The result is the first date minus the second: 31 January days plus 18 give 49, and
    // 2000-02-29 makes the second case 2. The century 1901..2001 holds 25 leap days, so it spans
    // 36525 days, negative because the first date is the earlier.
    EXPECT_EQ(DaysBetweenDates(1901, 2, 19, 1901, 1, 1), 49);
    EXPECT_EQ(DaysBetweenDates(2000, 3, 1, 2000, 2, 28), 2);
    EXPECT_EQ(DaysBetweenDates(1901, 1, 1, 2001, 1, 1), -36525);
}

TEST(LunarCalendar, FormatsNames)
{
    CString text;
    // The stem-branch pair comes first, then a space and the animal year.
    FormatGanZhi(1901, &text);
    EXPECT_EQ(text, CString(L"辛丑 牛年"));
    FormatGanZhi(2023, &text);
    EXPECT_EQ(text, CString(L"癸卯 免年"));
    FormatGanZhi(2024, &text);
    EXPECT_EQ(text, CString(L"甲辰 龙年"));

    // Month names are three characters wide, so one-character numbers get a leading space; with
    // the lunar flag set, month 1 reads 正月.
    const struct
    {
        int month;
        BOOL lunar;
        const wchar_t* text;
    } months[] = {{1, FALSE, L" 一月"},
                  {1, TRUE, L" 正月"},
                  {10, TRUE, L" 十月"},
                  {11, TRUE, L"十一月"},
                  {12, FALSE, L"十二月"}};
    for (const auto& c : months) {
        FormatLunarMonth(c.month, &text, c.lunar);
        EXPECT_EQ(text, CString(c.text)) << c.month;
    }

    // Days 1-10 take 初, 11-19 begin with 十, 20 and 30 are whole tens, and 21-29 take 廿.
    const struct
    {
        int day;
        const wchar_t* text;
    } days[] = {{1, L"初一"},  {10, L"初十"}, {11, L"十一"}, {19, L"十九"},
                {20, L"二十"}, {21, L"廿一"}, {29, L"廿九"}, {30, L"三十"}};
    for (const auto& c : days) {
        FormatLunarDay(c.day, &text);
        EXPECT_EQ(text, CString(c.text)) << c.day;
    }
}

// Every day of several years against python3-lunardate, when it is installed.
std::string RunLunardate(const char* years)
{
    // Builds a python3 program that prints one line per day: Gregorian year, month and day, then
    // lunardate's lunar year, month and day. The script holds no single quote, so wrapping it in
    // single quotes for the shell keeps it intact.
    std::string script = "import datetime,lunardate\n"
                         "for y in (" +
                         std::string(years) +
                         "):\n"
                         " d=datetime.date(y,1,1)\n"
                         " while d.year==y:\n"
                         "  l=lunardate.LunarDate.fromSolarDate(d.year,d.month,d.day)\n"
                         "  print(d.year,d.month,d.day,l.year,l.month,l.day)\n"
                         "  d+=datetime.timedelta(days=1)\n";
    // Tries the absolute path first, then whatever python3 the PATH finds; stderr is discarded, so
    // a missing module only shows as a failed exit.
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        std::string command = std::string(python) + " -c '" + script + "' 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            continue;
        std::string out;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        // Output counts only from a run that exited with 0 and printed something; otherwise the
        // next interpreter is tried, and an empty string means neither worked.
        if (pclose(pipe) == 0 && !out.empty())
            return out;
    }
    return std::string();
}

TEST(LunarCalendar, AgreesWithLunardateDayByDay)
{
    // Years with leap months in different places (2023 after month 2, 2020 after 4,
    // 2017 after 6, 2014 after 9) and plain ones.
    std::string rows = RunLunardate("1950, 1985, 2000, 2014, 2017, 2020, 2023, 2024, 2033");
    // An empty result skips the test through the missing-tool macro instead of failing it.
    if (rows.empty())
        VANTOR_SKIP_WITHOUT_TOOL("python3-lunardate is not installed (apt-get install python3-lunardate)");
    std::istringstream in(rows);
    int y, m, d, ly, lm, ld, count = 0;
    // Rows are read until the stream runs out or meets something that is not a number.
    while (in >> y >> m >> d >> ly >> lm >> ld) {
        short year = 0;
        WORD month = 0, day = 0;
        SolarToLunar(static_cast<WORD>(y), static_cast<WORD>(m), static_cast<WORD>(d), &year, &month, &day);
        // lunardate prints absolute lunar years, so the index is shifted by 1901; ASSERT stops the
        // test at the first mismatched day.
        ASSERT_EQ(1901 + year, ly) << y << "-" << m << "-" << d;
        ASSERT_EQ(month, lm) << y << "-" << m << "-" << d;
        ASSERT_EQ(day, ld) << y << "-" << m << "-" << d;
        ++count;
    }
    // Nine years of 365 days, plus one day for each of the leap years 2000, 2020 and 2024; a short
    // count means python stopped early.
    EXPECT_EQ(count, 9 * 365 + 3);
}

} // namespace

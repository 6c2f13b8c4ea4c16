/*
 * Tests the COleDateTime value and COleDateTimeSpan in both directions: calendar fields to the
 * DATE double and back, out-of-range input, the SYSTEMTIME round trip, arithmetic and comparison,
 * time_t read in a fixed local zone, and Format codes. Text turns a formatted value into
 * std::string so results compare with narrow literals, and ExpectFields checks the status before
 * all six fields, so a case that went invalid fails on its status first. The dates before the
 * 1899-12-30 epoch are the hard part: there the sign of the DATE and the clock run in opposite
 * directions, so sorting by the raw double is not time order.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/afx/OleDateTime.h"
#include "platform/win/WinTime.h"
#include "tests/support/TestTime.h"

namespace
{
// Calendar fields in the order the constructor and SetDateTime take them.
struct Moment
{
    int year, month, day, hour, minute, second;
};

// Copies exactly GetLength characters, so an invalid value, which formats as empty, gives "".
std::string Text(const COleDateTime& t)
{
    const CString s = t.Format();
    return std::string(s.GetString(), s.GetString() + s.GetLength());
}

void ExpectFields(const COleDateTime& t, const Moment& m)
{
    EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(t.GetYear(), m.year);
    EXPECT_EQ(t.GetMonth(), m.month);
    EXPECT_EQ(t.GetDay(), m.day);
    EXPECT_EQ(t.GetHour(), m.hour);
    EXPECT_EQ(t.GetMinute(), m.minute);
    EXPECT_EQ(t.GetSecond(), m.second);
}
} // namespace

// Worked example for -1.25: the whole part -1 is one day back, 1899-12-29, and .25 runs forward
// from that midnight to 06:00. For 61.0: 2 days to 1900-01-01, plus 31 for January, plus 28 for
// February, since 1900 is not a leap year, gives 1900-03-01.
TEST(OleDateTime, DatesAndTheirDayCountsBothWays)
{
    // Before 1899-12-30 the whole part counts back and the fraction forward from midnight.
    struct Case
    {
        Moment m;
        double date;
    } cases[] = {
        {{1899, 12, 30, 0, 0, 0}, 0.0},       {{1899, 12, 31, 0, 0, 0}, 1.0},
        {{1899, 12, 30, 6, 0, 0}, 0.25},      {{1899, 12, 29, 6, 0, 0}, -1.25},
        {{1899, 12, 29, 18, 0, 0}, -1.75},    {{1899, 12, 29, 0, 0, 0}, -1.0},
        {{1900, 3, 1, 0, 0, 0}, 61.0},        {{2000, 2, 29, 12, 0, 0}, 36585.5},
        {{1800, 1, 1, 0, 0, 0}, -36522.0},    {{100, 1, 1, 0, 0, 0}, -657434.0},
        {{9999, 12, 31, 0, 0, 0}, 2958465.0}, {{2024, 7, 1, 0, 0, 0}, 45474.0},
    };
    for (const Case& c : cases) {
        // The DATE value labels any failure, so the failing row can be told apart.
        SCOPED_TRACE(c.date);
        const COleDateTime made(c.m.year, c.m.month, c.m.day, c.m.hour, c.m.minute, c.m.second);
        // Fields to DATE.
        EXPECT_DOUBLE_EQ(made.m_dt, c.date);
        // DATE to fields, the reverse direction of the same row.
        ExpectFields(COleDateTime(c.date), c.m);
    }
    // Half a day either side of the epoch's "minus zero" is the same noon.
    ExpectFields(COleDateTime(-0.5), {1899, 12, 30, 12, 0, 0});
    // -1.5 has whole part -1, so 1899-12-29, and a half day forward from its midnight gives noon.
    ExpectFields(COleDateTime(-1.5), {1899, 12, 29, 12, 0, 0});
    // Fields round to the nearest second.
    ExpectFields(COleDateTime(45474.0 + 59.6 / 86400), {2024, 7, 1, 0, 1, 0});
    // 0.2 seconds before midnight rounds up to midnight of 07-01 itself, not 06-30 23:59:59.
    ExpectFields(COleDateTime(45474.0 - 0.2 / 86400), {2024, 7, 1, 0, 0, 0});
}

TEST(OleDateTime, OutOfRangeFieldsGiveAnInvalidValue)
{
    // 1900 and 2100 are century years not divisible by 400, so they have no Feb 29. Years are
    // allowed only from 100 to 9999, and each other field is one step past its limit.
    const Moment bad[] = {
        {1900, 2, 29, 0, 0, 0}, {2100, 2, 29, 0, 0, 0}, {2023, 13, 1, 0, 0, 0}, {2023, 0, 1, 0, 0, 0},
        {2023, 4, 31, 0, 0, 0}, {2023, 1, 1, 24, 0, 0}, {2023, 1, 1, 0, 60, 0}, {2023, 1, 1, 0, 0, 60},
        {99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0}, {2023, 1, 0, 0, 0, 0},  {2023, 1, 1, -1, 0, 0},
    };
    for (const Moment& m : bad) {
        // Starting from a valid value shows that a failed SetDateTime overwrites the status rather
        // than leaving the old value.
        COleDateTime t(2020, 1, 1, 0, 0, 0);
        // SetDateTime signals failure with 1, not 0.
        EXPECT_EQ(t.SetDateTime(m.year, m.month, m.day, m.hour, m.minute, m.second), 1)
            << m.year << "-" << m.month;
        EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(t.GetYear(), -1);
        SYSTEMTIME st{};
        EXPECT_FALSE(t.GetAsSystemTime(st));
        EXPECT_EQ(Text(t), "");
    }
    EXPECT_EQ(COleDateTime(2000, 2, 29, 0, 0, 0).GetStatus(), COleDateTime::valid) << "2000 is a leap year";
    // One day past 9999-12-31, which the table above puts at 2958465.
    EXPECT_EQ(COleDateTime(2958466.0).GetStatus(), COleDateTime::invalid);
    // One day before 100-01-01, at -657434.
    EXPECT_EQ(COleDateTime(-657435.0).GetStatus(), COleDateTime::invalid);
    const SYSTEMTIME zeroed{};
    // A zeroed SYSTEMTIME has year 0 and month 0, both out of range.
    EXPECT_EQ(COleDateTime(zeroed).GetStatus(), COleDateTime::invalid);
}

TEST(OleDateTime, SystemTimeRoundTripKeepsTheDayOfWeek)
{
    // The third field, wDayOfWeek, is set to 3 on purpose and is wrong for this date; the output
    // shows it is recomputed rather than copied.
    const SYSTEMTIME in{2024, 7, 3, 1, 12, 30, 45, 678};
    const COleDateTime t(in);
    SYSTEMTIME out{};
    ASSERT_TRUE(t.GetAsSystemTime(out));
    EXPECT_EQ(vantor::test::TimeText(out), "2024-07-01 12:30:45.000") << "milliseconds are not kept";
    EXPECT_EQ(out.wDayOfWeek, 1) << "a Monday";
    // GetDayOfWeek counts from Sunday = 1, while SYSTEMTIME counts from Sunday = 0.
    EXPECT_EQ(t.GetDayOfWeek(), 2) << "1 is Sunday";
    // 2024 is a leap year: 31+29+31+30+31+30 = 182 days before July, so July 1 is day 183.
    EXPECT_EQ(t.GetDayOfYear(), 183);
    EXPECT_EQ(COleDateTime(-1.25).GetDayOfWeek(), 6) << "1899-12-29 was a Friday";
}

TEST(OleDateTime, ArithmeticIsCalendarArithmeticAcrossTheEpoch)
{
    const COleDateTime evening(1899, 12, 29, 18, 0, 0);
    const COleDateTime morning(1899, 12, 29, 6, 0, 0);
    const COleDateTime next(1899, 12, 30, 6, 0, 0);
    // As DATE values morning is -1.25 and evening is -1.75, so a raw-double comparison would order
    // them the wrong way.
    EXPECT_TRUE(morning < evening) << "the DATE values -1.25 and -1.75 run the other way";
    EXPECT_TRUE(evening < next);
    // From 18:00 on the 29th to 06:00 on the 30th is 12 hours.
    EXPECT_DOUBLE_EQ((next - evening).GetTotalDays(), 0.5);
    EXPECT_DOUBLE_EQ((evening - next).GetTotalDays(), -0.5);
    // 18:00 plus 12 hours is 06:00 on 1899-12-30, which is +0.25 on the positive side of the
    // epoch.
    EXPECT_DOUBLE_EQ((evening + COleDateTimeSpan(0, 12, 0, 0)).m_dt, 0.25);
    // 06:00 on the 30th minus 18 hours is noon on the 29th, -1.5.
    EXPECT_DOUBLE_EQ((next - COleDateTimeSpan(0, 18, 0, 0)).m_dt, -1.5);
    EXPECT_EQ(Text(next - COleDateTimeSpan(1, 0, 0, 1)), "1899-12-29 05:59:59");

    COleDateTime t(2011, 3, 26, 23, 59, 59);
    // One second carries over midnight into the next day.
    t += COleDateTimeSpan(0, 0, 0, 1);
    EXPECT_EQ(Text(t), "2011-03-27 00:00:00");
    // No Feb 29 lies between 2010-03-27 and 2011-03-27, so 365 days is exactly one year back.
    t -= COleDateTimeSpan(365, 0, 0, 0);
    EXPECT_EQ(Text(t), "2010-03-27 00:00:00");
    EXPECT_EQ(Text(COleDateTime(2024, 2, 28, 12, 0, 0) + COleDateTimeSpan(1.0)), "2024-02-29 12:00:00");
    // Stepping past 9999-12-31 makes the result invalid.
    EXPECT_EQ((COleDateTime(9999, 12, 31, 12, 0, 0) + COleDateTimeSpan(1.0)).GetStatus(),
              COleDateTime::invalid);

    COleDateTime none;
    // A null status carries through both datetime + span and datetime - datetime.
    none.SetStatus(COleDateTime::null);
    EXPECT_EQ((none + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::null);
    EXPECT_EQ((none - t).GetStatus(), COleDateTimeSpan::null);
}

class OleDateTimeLocal : public vantor::test::BerlinTime
{
};

TEST_F(OleDateTimeLocal, NoDaylightSavingInTheArithmetic)
{
    // 2024-03-31 is 23 hours long in Berlin; the value type knows no zone.
    const COleDateTime day(2024, 3, 31, 0, 0, 0);
    // Local midnight to midnight on the day Berlin moves its clocks forward is still 86400 seconds
    // here.
    const COleDateTimeSpan span = COleDateTime(2024, 4, 1, 0, 0, 0) - day;
    EXPECT_DOUBLE_EQ(span.GetTotalSeconds(), 86400.0);
    // 02:30 is a wall time Berlin skips that night, yet plain addition still produces it.
    EXPECT_EQ(Text(COleDateTime(2024, 3, 31, 1, 30, 0) + COleDateTimeSpan(0, 1, 0, 0)),
              "2024-03-31 02:30:00");
    // time_t values are read as the zone's local time.
    EXPECT_EQ(Text(COleDateTime(static_cast<time_t>(1719828000))), "2024-07-01 12:00:00");
    // 1705316400 is 11:00 UTC; Berlin winter time, UTC+1, gives 12:00.
    EXPECT_EQ(Text(COleDateTime(static_cast<time_t>(1705316400))), "2024-01-15 12:00:00");

    SYSTEMTIME before{};
    ::GetLocalTime(&before);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    EXPECT_EQ(now.GetStatus(), COleDateTime::valid);
    // The local time is read first and the check is only >=, so a year rollover between the two
    // calls still passes.
    EXPECT_GE(now.GetYear(), before.wYear);
}

TEST(OleDateTimeSpan, PartsCarryTheSign)
{
    struct Case
    {
        COleDateTimeSpan span;
        LONG days, hours, minutes, seconds;
        double totalSeconds;
    } cases[] = {
        {COleDateTimeSpan(1, 2, 3, 4), 1, 2, 3, 4, 93784},
        {COleDateTimeSpan(0, 0, 0, 90), 0, 0, 1, 30, 90},
        {-COleDateTimeSpan(1, 2, 3, 4), -1, -2, -3, -4, -93784},
        {COleDateTimeSpan(0, 25, 0, 0), 1, 1, 0, 0, 90000},
        {COleDateTimeSpan(0.5 / 86400 + 1.0 / 24), 0, 1, 0, 1, 3600.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.totalSeconds);
        EXPECT_EQ(c.span.GetDays(), c.days);
        EXPECT_EQ(c.span.GetHours(), c.hours);
        EXPECT_EQ(c.span.GetMinutes(), c.minutes);
        EXPECT_EQ(c.span.GetSeconds(), c.seconds);
        EXPECT_NEAR(c.span.GetTotalSeconds(), c.totalSeconds, 1e-6);
    }
    // Spans compare by total length, so 61 minutes exceeds 1 hour.
    EXPECT_TRUE(COleDateTimeSpan(0, 1, 0, 0) < COleDateTimeSpan(0, 0, 61, 0));
    EXPECT_DOUBLE_EQ((COleDateTimeSpan(1.5) - COleDateTimeSpan(0, 12, 0, 0)).GetTotalDays(), 1.0);
}

TEST(OleDateTime, FormatCodes)
{
    const COleDateTime t(2024, 7, 1, 13, 5, 9);
    struct Case
    {
        const wchar_t* format;
        const char* text;
    } cases[] = {
        {nullptr, "2024-07-01 13:05:09"},
        {L"%Y-%m-%d %H:%M:%S", "2024-07-01 13:05:09"},
        {L"%#d.%#m.%y %#H:%M", "1.7.24 13:05"},
        {L"%I:%M %p", "01:05 PM"},
        {L"%a %A %b %B", "Mon Monday Jul July"},
        {L"%j %w", "183 1"},
        {L"%x %X", "07/01/24 13:05:09"},
        {L"100%% %q", "100% %q"},
        {L"%", "%"},
    };
    for (const Case& c : cases) {
        const CString text = t.Format(c.format);
        EXPECT_EQ(std::string(text.GetString(), text.GetString() + text.GetLength()), c.text);
    }
    // The year is padded to four digits.
    EXPECT_EQ(Text(COleDateTime(100, 1, 1, 0, 0, 0)), "0100-01-01 00:00:00");
}

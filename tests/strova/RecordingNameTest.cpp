/*
 * Tests the recorder file-name parser and formatter, the day-folder name helpers, the stamp clock
 * and the text helpers that disk names rely on. A name is parsed field by field: a channel prefix
 * (CH with a one-based number, or MC with a four-digit hex mask), the start date and time, an
 * eight-digit duration in milliseconds, eight hex digits of alarm flags, and an extension that
 * selects the recording kind. Formatting is checked against the exact name it builds and against
 * parsing that name back.
 */
#include "libs/strova/RecordingName.h"
#include "libs/strova/TextUtil.h"

#include <gtest/gtest.h>

using namespace strova;

TEST(RecordingName, ParsesWellFormedNames)
{
    struct Case
    {
        const char* name;
        unsigned mask;
        int year, month, day, hour, minute, second;
        int durationMs;
        unsigned alarm;
        RecordingKind kind;
    };
    // A CH number n becomes bit n-1 of the mask, so CH16 gives 0x8000, while MC000F is read as the
    // mask itself. The extension matches in any case, and the alarm digits may be lower-case hex.
    const Case cases[] = {
        {"CH01_20261201_083000_00600000_00000000.mdv", 0x1, 2026, 12, 1, 8, 30, 0, 600000, 0, RECORDING_MDV},
        {"CH16_20240229_235959_00000001_80000001.MDVX", 0x8000, 2024, 2, 29, 23, 59, 59, 1, 0x80000001u,
         RECORDING_MDVX},
        {"MC000F_20261201_000000_99999999_0000abcd.264", 0xF, 2026, 12, 1, 0, 0, 0, 99999999, 0xABCD,
         RECORDING_264},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingName r;
        ASSERT_TRUE(ParseRecordingName(c.name, r));
        EXPECT_EQ(c.mask, r.uChannelMask);
        EXPECT_EQ(c.year, r.stStart.wYear);
        EXPECT_EQ(c.month, r.stStart.wMonth);
        EXPECT_EQ(c.day, r.stStart.wDay);
        EXPECT_EQ(c.hour, r.stStart.wHour);
        EXPECT_EQ(c.minute, r.stStart.wMinute);
        EXPECT_EQ(c.second, r.stStart.wSecond);
        EXPECT_EQ(c.durationMs, r.nDurationMs);
        EXPECT_EQ(c.alarm, r.uAlarmFlags);
        EXPECT_EQ(c.kind, r.kind);
    }
}

TEST(RecordingName, RejectsMalformedNames)
{
    // Channels must lie in 1..16 and a mask must have a bit set. Dates are checked against the
    // real calendar, leap years included. The extension must be the whole tail of the name. The
    // prefix is case-sensitive, although the extension is not.
    const char* bad[] = {
        "",
        "CH01",
        "CH00_20261201_083000_00600000_00000000.mdv",   // channel 0
        "CH17_20261201_083000_00600000_00000000.mdv",   // channel 17
        "MC0000_20261201_083000_00600000_00000000.mdv", // no channel
        "CH01_20261301_083000_00600000_00000000.mdv",   // month 13
        "CH01_20230229_083000_00600000_00000000.mdv",   // not a leap year
        "CH01_20261201_246000_00600000_00000000.mdv",   // hour 24
        "CH01_20261201_083060_00600000_00000000.mdv",   // second 60
        "CH01_20261201_083000_0060000X_00000000.mdv",   // length not a number
        "CH01_20261201_083000_00600000_0000000G.mdv",   // alarm not hex
        "CH01_20261201_083000_00600000_00000000.mp4",   // not a recorder extension
        "CH01_20261201_083000_00600000_00000000.mdv.tmp",
        "CH01-20261201_083000_00600000_00000000.mdv", // wrong separator
        "ch01_20261201_083000_00600000_00000000.mdv", // prefix is upper case
    };
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        RecordingName r;
        EXPECT_FALSE(ParseRecordingName(name, r));
    }
}

TEST(RecordingName, FormatAndParseAgree)
{
    RecordingName in;
    // Bit 8 alone is channel 9, so the formatter writes the single-channel form CH09.
    in.uChannelMask = 1u << 8;
    // Fields in order: year, month, weekday, day, hour, minute, second, milliseconds.
    in.stStart = {2027, 1, 0, 31, 7, 5, 9, 0};
    in.nDurationMs = 123456;
    in.uAlarmFlags = 0x12;
    in.kind = RECORDING_MDVX;
    const auto name = FormatRecordingName(in);
    EXPECT_EQ("CH09_20270131_070509_00123456_00000012.mdvx", name);
    RecordingName out;
    ASSERT_TRUE(ParseRecordingName(name, out));
    EXPECT_EQ(in.uChannelMask, out.uChannelMask);
    EXPECT_EQ(in.nDurationMs, out.nDurationMs);
    EXPECT_EQ(in.uAlarmFlags, out.uAlarmFlags);
    // Start times are compared as epoch seconds, not field by field, so fields the name does not
    // carry (weekday, milliseconds) play no part.
    EXPECT_EQ(0, LocalEpochSeconds(in.stStart) - LocalEpochSeconds(out.stStart));

    // Two bits set (channels 1 and 3), so the formatter switches to MC plus four hex digits of the
    // mask.
    in.uChannelMask = 0x0005;
    EXPECT_EQ("MC0005_20270131_070509_00123456_00000012.mdvx", FormatRecordingName(in));
    in.stStart.wMonth = 2;
    in.stStart.wDay = 30;
    // 30 February cannot be formatted, and the formatter returns an empty string instead of a
    // name.
    EXPECT_EQ("", FormatRecordingName(in));
}

TEST(RecordingName, DayFoldersAndClock)
{
    int y = 0, m = 0, d = 0;
    EXPECT_TRUE(ParseDayFolderName("20261206", y, m, d));
    EXPECT_EQ(2026 * 10000 + 12 * 100 + 6, y * 10000 + m * 100 + d);
    // Bad cases: seven digits, day 32, a non-digit, nine digits, and a date before 1970.
    for (const char* bad : {"2026126", "20261232", "2026120a", "202612060", "19691231"})
        EXPECT_FALSE(ParseDayFolderName(bad, y, m, d)) << bad;
    EXPECT_EQ("20240229", FormatDayFolderName(2024, 2, 29));

    // The stamp clock: local wall time counted from 1970 as if it were UTC.
    const SYSTEMTIME noon = {2026, 12, 0, 6, 12, 0, 0, 250};
    // 1796558400 s is 2026-12-06 12:00 counted as UTC. The stamp is in microseconds, so 250 ms
    // adds 250000.
    EXPECT_EQ(1796558400000000ull + 250000ull, StampFromLocalTime(noon));
    // The inverse takes milliseconds and fills the weekday as well, 0 for Sunday.
    const SYSTEMTIME back = SystemTimeFromLocalEpochMs(1796558400250ll);
    EXPECT_EQ(2026, back.wYear);
    EXPECT_EQ(6, back.wDay);
    EXPECT_EQ(12, back.wHour);
    EXPECT_EQ(250, back.wMilliseconds);
    EXPECT_EQ(0, back.wDayOfWeek); // a Sunday
}

TEST(TextUtil, CaseHexAndExtensionsAsDiskNamesNeedThem)
{
    EXPECT_TRUE(strova::EqualsNoCase("CH01.MDV", "ch01.mdv"));
    EXPECT_FALSE(strova::EqualsNoCase("ch01.mdv", "ch01.mdvx"));
    // Only the last path component counts: the dot in "Day.2026" does not give README an
    // extension.
    EXPECT_EQ("mdvx", strova::LowerExtension("/Disk/Day.2026/CH01.MdVx"));
    EXPECT_EQ("", strova::LowerExtension("/Disk/Day.2026/README"));
    unsigned v = 0;
    // ParseHex reads the given number of hex digits starting at the given offset, in either case.
    // Offset 2 and four digits of "MC00fF" read 00fF.
    EXPECT_TRUE(strova::ParseHex("MC00fF", 2, 4, v));
    EXPECT_EQ(0xFFu, v);
    EXPECT_FALSE(strova::ParseHex("00g1", 0, 4, v));
    EXPECT_FALSE(strova::ParseHex("0001", 2, 4, v)); // runs past the end
}

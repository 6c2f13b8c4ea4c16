/*
 * Tests the shell's helpers that turn recorded data into text and times and that split per-frame
 * data blocks, along with small geometry, sorting, folder and temporary-name helpers, and checks
 * that the language files hold every text the shell asks for. The ShellText fixture sets the
 * Berlin zone, English texts and a CSetting loaded from a private tree before each test, because
 * speed texts depend on the configured unit. Expected texts are built with Txt, so they follow the
 * loaded language file rather than fixed wording.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "AppTestEnv.h"

#include "shell/FrameData.h"
#include "shell/ShellText.h"
#include "shell/ShellUtil.h"
#include "tests/support/TestTime.h"

using namespace apptest;

namespace
{
CString Txt(int id)
{
    // Wraps a language text as CString so it can be joined with wide literals in expectations.
    return CString(CLanguage::GetInstance()->GetText(id));
}

using vantor::test::MakeTime;

GPS_DATA Gps(int valid, double lon, double lat)
{
    // The record is zero-filled first, so every field besides validity and position is 0.
    GPS_DATA g{};
    g.nValid = valid;
    g.dLongitude = lon;
    g.dLatitude = lat;
    return g;
}

// Times of day and dates are local: every test runs in Europe/Berlin, whatever the machine's zone.
class ShellText : public vantor::test::BerlinTime
{
protected:
    void SetUp() override
    {
        // The zone is set first, then the texts, then the settings load from m_tree, which already
        // exists because members are built before SetUp runs.
        BerlinTime::SetUp();
        UseEnglishTexts();
        CSetting::GetInstance()->Load(L"");
    }
    // Goes through CSetting's setter, which also writes the unit to the tree's file.
    void SetSpeedUnit(int unit) { CSetting::GetInstance()->SetSpeedUnit(unit); }
    PrivateTree m_tree{true};
};
} // namespace

// Headings fall into eight 45-degree sectors centred on 0, 45, 90 and so on: 0 to 22 and 338 to
// 359 are sector 0, 23 to 67 sector 1, up to 293 to 337 sector 7. Every degree from 0 to 359 is
// checked.
TEST_F(ShellText, HeadingSectors)
{
    struct
    {
        int from, to, sector;
    } ranges[] = {{0, 22, 0},    {23, 67, 1},   {68, 112, 2},  {113, 157, 3}, {158, 202, 4},
                  {203, 247, 5}, {248, 292, 6}, {293, 337, 7}, {338, 359, 0}};
    for (const auto& r : ranges)
        for (int d = r.from; d <= r.to; ++d)
            EXPECT_EQ(HeadingToSector(d), r.sector) << d;
}

// Speed is in hundredths, so 10000 prints as 100.0. The unit argument is the unit the speed was
// recorded in, and the text uses the configured unit; for example, 10000 recorded in unit 2 with
// unit 1 configured gives 160.9 km/h. Recorded units 4 and 0 count as km/h, and a configured 7
// shows km/h.
TEST_F(ShellText, SpeedInEveryUnit)
{
    struct
    {
        int configured;
        int speed, unit;
        const wchar_t* text;
    } cases[] = {
        {1, 10000, 1, L"100.0 km/h"}, {2, 10000, 1, L"62.2 mp/h"},  {3, 10000, 1, L"54.0 kn"},
        {1, 10000, 2, L"160.9 km/h"}, {1, 10000, 3, L"185.2 km/h"}, {2, 10000, 2, L"100.0 mp/h"},
        {3, 10000, 3, L"100.0 kn"},   {1, 5000, 4, L"50.0 km/h"},   {1, 5000, 0, L"50.0 km/h"},
        {7, 10000, 1, L"100.0 km/h"},
    };
    for (const auto& c : cases) {
        SetSpeedUnit(c.configured);
        EXPECT_EQ(FormatSpeedText(c.speed, c.unit), c.text) << c.configured << " " << c.unit;
    }
    EXPECT_DOUBLE_EQ(SpeedToKmh(100, 2), 160.9);
    EXPECT_DOUBLE_EQ(SpeedToKmh(100, 3), 185.2);
    EXPECT_DOUBLE_EQ(SpeedToKmh(100, 9), 100);
}

// Seven decimals are printed and the minus sign stays on -0.0000001. An invalid fix returns FALSE
// and leaves lon as it was.
TEST_F(ShellText, CoordinatesIncludingNegative)
{
    struct
    {
        double lon, lat;
        const wchar_t* lonText;
        const wchar_t* latText;
    } cases[] = {{113.9342805, 22.5533388, L"113.9342805", L"22.5533388"},
                 {-122.4194155, -33.8688197, L"-122.4194155", L"-33.8688197"},
                 {-0.0000001, 0.0, L"-0.0000001", L"0.0000000"}};
    for (const auto& c : cases) {
        GPS_DATA g = Gps(1, c.lon, c.lat);
        CString lon, lat;
        ASSERT_TRUE(FormatGpsPosition(&g, &lon, &lat));
        EXPECT_EQ(lon, c.lonText);
        EXPECT_EQ(lat, c.latText);
    }
    GPS_DATA none = Gps(0, 1, 2);
    CString lon = L"keep", lat = L"keep";
    EXPECT_FALSE(FormatGpsPosition(&none, &lon, &lat));
    EXPECT_EQ(lon, L"keep");
}

TEST_F(ShellText, AlarmNames)
{
    // The input number is the id minus 1000, so 1003 with no name gives I/O_3; a given name
    // replaces it, 1009 gives only the suffix text, and 1017 and 1020 map to texts of their own.
    // The A variant takes UTF-8.
    EXPECT_EQ(GetAlarmInputName(1003, L""), L"I/O_3" + Txt(10160));
    EXPECT_EQ(GetAlarmInputName(1001, L"Door"), L"Door" + Txt(10160));
    EXPECT_EQ(GetAlarmInputName(1009, L"Door"), Txt(10160));
    EXPECT_EQ(GetAlarmInputName(1017, nullptr), Txt(10024));
    EXPECT_EQ(GetAlarmInputName(1020, nullptr), Txt(10038));
    EXPECT_EQ(GetAlarmInputNameA(1002, "R\xc3\xbc"
                                       "ck"),
              L"R\u00fcck" + Txt(10160));

    SEARCH_FILE_RECORD r{};
    struct
    {
        unsigned flags;
        CString expected;
    } cases[] = {{0, L""},
                 {1, Txt(40000)},
                 {3, Txt(40001)},
                 {0x80000000u, Txt(40031)},
                 {0x80000006u, Txt(40001) + L"," + Txt(40002) + L"," + Txt(40031)}};
    // Here 1 gives text 40000, 3 gives 40001 alone, and bits 1, 2 and 31 give 40001, 40002 and
    // 40031 joined by commas; a null record gives an empty text.
    for (const auto& c : cases) {
        r.group.nAlarmFlags = int(c.flags);
        EXPECT_EQ(GetAlarmTypeNames(&r), c.expected) << c.flags;
        // Guards the table itself: a nonzero flag case must expect some text.
        EXPECT_FALSE(c.flags != 0 && c.expected.IsEmpty());
    }
    EXPECT_EQ(GetAlarmTypeNames(nullptr), L"");
}

// Popup rows are time, speed, driver text, position and status, each a bold label span ending in
// <br/>. The driver text is HTML-escaped, with <, > and & turned into entities. With an invalid
// fix, no driver and ACC 255, the speed and position rows stay with empty values, while the driver
// and status rows are left out.
TEST_F(ShellText, VehiclePopupEscapesRecordedText)
{
    GPS_DATA g = Gps(1, -8.6109900, 41.1496100);
    STATUS_DATA st{};
    st.byAcc = 1;
    st.byStatusBits = 2;
    SYSTEMTIME t = MakeTime(2024, 3, 31, 2, 30, 0);
    CString html = BuildVehiclePopupHtml(&g, &st, &t, L"<b>D&1</b>", L"42.0 km/h");
    CString expected = L"<span class ='b'>" + Txt(10153) + L":</span>2024-03-31 02:30:00<br/>" +
                       L"<span class ='b'>" + Txt(11112) + L":</span>42.0 km/h<br/>" + L"<span class ='b'>" +
                       Txt(11111) + L":</span>&lt;b&gt;D&amp;1&lt;/b&gt;<br/>" + L"<span class ='b'>" +
                       Txt(10037) + L":</span>-8.6109900, 41.1496100<br/>" + L"<span class ='b'>" +
                       Txt(10157) + L":</span>" + Txt(62006) + L"," + Txt(63002) + L"<br/>&nbsp;";
    EXPECT_EQ(html, expected);

    GPS_DATA none = Gps(0, 0, 0);
    STATUS_DATA noStatus{};
    noStatus.byAcc = 255;
    CString bare = BuildVehiclePopupHtml(&none, &noStatus, &t, nullptr, nullptr);
    EXPECT_NE(bare.Find(Txt(11112) + L":</span><br/>"), -1);
    EXPECT_NE(bare.Find(Txt(10037) + L":</span>, <br/>"), -1);
    EXPECT_EQ(bare.Find(Txt(11111)), -1);
    EXPECT_EQ(bare.Find(Txt(10157)), -1);
}

// Milliseconds are dropped before the midnight test. 23:50:00 plus 600999 ms is 600 whole seconds
// and ends exactly at midnight, so it neither crosses nor covers the next day; 601000 ms ends a
// second later and covers both days. A record starting at 00:00:00 does not cover the day before,
// and the year's end and the leap day are crossed like any other midnight.
TEST_F(ShellText, RecordDaysAroundMidnight)
{
    struct
    {
        SYSTEMTIME start;
        int durationMs;
        bool crosses;
        int y, m, d;
        bool covers;
    } cases[] = {
        {MakeTime(2024, 5, 10, 23, 50, 0), 600999, false, 2024, 5, 11, false},
        {MakeTime(2024, 5, 10, 23, 50, 0), 601000, true, 2024, 5, 11, true},
        {MakeTime(2024, 5, 10, 23, 50, 0), 601000, true, 2024, 5, 10, true},
        {MakeTime(2023, 12, 31, 23, 59, 0), 120000, true, 2024, 1, 1, true},
        {MakeTime(2024, 2, 28, 23, 0, 0), 7200000, true, 2024, 2, 29, true},
        {MakeTime(2024, 5, 10, 0, 0, 0), 1000, false, 2024, 5, 9, false},
    };
    for (const auto& c : cases) {
        SEARCH_FILE_RECORD r{};
        r.group.stStart = c.start;
        r.group.nDurationMs = c.durationMs;
        EXPECT_EQ(RecordCrossesMidnight(&r) != FALSE, c.crosses);
        EXPECT_EQ(RecordCoversDate(&r, c.y, c.m, c.d) != FALSE, c.covers) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST_F(ShellText, RecordCopyDropsPreviewAndKeepsLibraryBytes)
{
    SEARCH_FILE_RECORD src{}, dst;
    // dst is filled with 0x5a first, so any byte left uncopied would show.
    std::memset(&dst, 0x5a, sizeof(dst));
    std::strcpy(src.group.szPath[0], "/media/a.mdv");
    std::memset(src.group.szPath[1], 'p', sizeof(src.group.szPath[1])); // no terminator
    src.group.nChannel[1] = 2;
    src.group.nCount = 2;
    src.group.nDurationMs = 60000;
    src.group.ullStartStamp = 0x1122334455667788ull;
    src.group.reserved[331] = 9;
    std::strcpy(src.szPreview, "/tmp/p.bmp");
    // The group part is copied whole, reserved bytes included, and the unterminated path comes
    // back with 259 characters and a terminator. szPreview is zeroed instead of copied.
    CopyFileRecord(&dst, &src);
    EXPECT_STREQ(dst.group.szPath[0], "/media/a.mdv");
    EXPECT_EQ(strnlen(dst.group.szPath[1], 260), 259u);
    EXPECT_EQ(dst.group.nChannel[1], 2);
    // Read by value: the packed record leaves the stamp unaligned.
    EXPECT_EQ(ULONGLONG{dst.group.ullStartStamp}, ULONGLONG{src.group.ullStartStamp});
    EXPECT_EQ(dst.group.reserved[331], 9);
    for (char c : dst.szPreview)
        ASSERT_EQ(c, 0);
}

// Below an hour the full form is mm:ss, and from an hour on it is h:mm:ss with hours not wrapped
// at 24, so 360000 s is 100:00:00. The short form writes Ns below a minute and otherwise matches.
// GetDaysInMonth follows the century rule and gives 30 for month 13.
TEST_F(ShellText, DurationsAndCalendar)
{
    struct
    {
        unsigned s;
        const wchar_t* full;
        const wchar_t* shortText;
    } cases[] = {{0, L"00:00", L"0s"},
                 {59, L"00:59", L"59s"},
                 {60, L"01:00", L"01:00"},
                 {3600, L"01:00:00", L"01:00:00"},
                 {86399, L"23:59:59", L"23:59:59"},
                 {360000, L"100:00:00", L"100:00:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDuration(c.s), c.full);
        EXPECT_EQ(FormatDurationShort(c.s), c.shortText);
    }
    EXPECT_EQ(GetDaysInMonth(1900, 2), 28);
    EXPECT_EQ(GetDaysInMonth(2000, 2), 29);
    EXPECT_EQ(GetDaysInMonth(2024, 13), 30);
    EXPECT_EQ(GetDaysInMonth(2023, 4), 30);
    EXPECT_EQ(GetDaysInMonth(2023, 12), 31);
}

TEST_F(ShellText, LocalTimesHonourDaylightSaving)
{
    // Europe/Berlin is UTC+2 in July, UTC+1 in January.
    SYSTEMTIME summer = MakeTime(2024, 7, 1, 12, 0, 0), winter = MakeTime(2024, 1, 15, 12, 0, 0);
    // TRUE reads the time as local and FALSE as UTC. The same wall time gives 1719835200 as UTC
    // and 1719828000 as local, two hours earlier.
    EXPECT_EQ(SystemTimeToTime64(&summer, TRUE), 1719828000LL);
    EXPECT_EQ(SystemTimeToTime64(&winter, TRUE), 1705316400LL);
    EXPECT_EQ(SystemTimeToTime64(&summer, FALSE), 1719835200LL);
    SYSTEMTIME back{};
    Time64ToSystemTime(&back, 1719828000LL, TRUE);
    // Time64ToSystemTime also fills the weekday.
    EXPECT_EQ(FormatDateTime(&back), L"2024-07-01 12:00:00");
    EXPECT_EQ(back.wDayOfWeek, 1);
    EXPECT_EQ(LocalDateToTime64(2024, 7, 1), 1719784800LL);

    SYSTEMTIME zero;
    std::memset(&zero, 0x33, sizeof(zero));
    // Zero and negative times leave the output zeroed: the year and month, filled with 0x33
    // before, come back 0.
    Time64ToSystemTime(&zero, 0, TRUE);
    EXPECT_EQ(zero.wYear, 0);
    Time64ToSystemTime(&zero, -5, FALSE);
    EXPECT_EQ(zero.wMonth, 0);

    // Shifting is wall-clock arithmetic, across the spring change and a month boundary.
    SYSTEMTIME in = MakeTime(2024, 3, 31, 1, 30, 0), out{};
    // OffsetSystemTime adds seconds to the wall clock with no zone step, so 01:30 plus an hour is
    // 02:30 even on the spring change night, and minus 20 s crosses back into the leap day.
    OffsetSystemTime(&out, &in, 3600);
    EXPECT_EQ(FormatDateTime(&out), L"2024-03-31 02:30:00");
    in = MakeTime(2024, 3, 1, 0, 0, 10);
    OffsetSystemTime(&out, &in, -20);
    EXPECT_EQ(FormatDateTime(&out), L"2024-02-29 23:59:50");
}

// The result is a minus b in seconds using only hours, minutes and seconds, so 00:00:01 minus
// 23:59:59 is -86398. 03:00 minus 01:00 on the spring change day is 7200 with no zone step, and an
// invalid date such as day 30 of month 2 gives 0.
TEST_F(ShellText, TimeOfDayDifferenceIgnoresTheDates)
{
    struct Case
    {
        COleDateTime a, b;
        int seconds;
    } cases[] = {
        {COleDateTime(2024, 3, 26, 0, 0, 10), COleDateTime(2024, 3, 26, 0, 0, 1), 9},
        {COleDateTime(2024, 3, 26, 0, 0, 1), COleDateTime(2024, 3, 26, 23, 59, 59), -86398},
        // Another day, even one before 1899-12-30, counts only by its clock.
        {COleDateTime(2011, 3, 27, 12, 30, 0), COleDateTime(1850, 6, 1, 10, 0, 0), 9000},
        {COleDateTime(2024, 3, 31, 3, 0, 0), COleDateTime(2024, 3, 31, 1, 0, 0), 7200},
        {COleDateTime(2024, 2, 29, 8, 15, 30), COleDateTime(2024, 2, 29, 8, 15, 30), 0},
        {COleDateTime(2024, 2, 30, 8, 0, 0), COleDateTime(2024, 2, 28, 7, 0, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiffTimeOfDay(c.a, c.b), c.seconds)
            << c.a.Format().GetString() << " - " << c.b.Format().GetString();
}

// The level is value divided by divisor, mapped with 127 at zero and negative values going up. One
// unit is 25.4 levels, so 256/256 gives 101.6 and -256/256 gives 152.4, and results clamp to 0 and
// 255.
TEST(SensorLevel, Table)
{
    EXPECT_DOUBLE_EQ(SensorValueToLevel(0, 256), 127.0);
    EXPECT_DOUBLE_EQ(SensorValueToLevel(256, 256), 101.6);
    EXPECT_DOUBLE_EQ(SensorValueToLevel(-256, 256), 152.4);
    EXPECT_DOUBLE_EQ(SensorValueToLevel(-32768, 1), 0.0); // -32768 negates to itself
    EXPECT_DOUBLE_EQ(SensorValueToLevel(32767, 1), 0.0);
    EXPECT_DOUBLE_EQ(SensorValueToLevel(-30000, 1), 255.0);
    // Without a divisor: infinity clamps by sign, and zero stays at the centre instead of no number.
    EXPECT_DOUBLE_EQ(SensorValueToLevel(-5, 0), 255.0);
    EXPECT_DOUBLE_EQ(SensorValueToLevel(5, 0), 0.0);
    EXPECT_DOUBLE_EQ(SensorValueToLevel(0, 0), 127.0);
}

// FrameDataLength gives the block size for a flag set, and SplitFrameData finds each record in
// flag order from offset 4. Bit 0 is GPS (44 bytes), bit 1 the G-sensor (24 bytes) and bit 2
// status, so 0x7 puts them at 4, 48 and 72. With none of the three bits set, as for 0 and 0xFFF8,
// no record is found but the split still succeeds.
TEST(FrameData, RecordsFollowTheFlagsInOrder)
{
    struct
    {
        WORD flags;
        int gps, gsensor, status; // offsets, -1 absent
    } cases[] = {{0x4, -1, -1, 4}, {0x6, -1, 4, 28},  {0x7, 4, 48, 72},    {0x1, 4, -1, -1},
                 {0x5, 4, -1, 48}, {0x0, -1, -1, -1}, {0xFFF8, -1, -1, -1}};
    for (const auto& c : cases) {
        BYTE block[sizeof(FRAME_DATA)] = {};
        std::memcpy(block, &c.flags, 2);
        FRAME_PARTS parts{};
        ASSERT_TRUE(SplitFrameData(block, FrameDataLength(c.flags), &parts));
        auto offset = [&](const BYTE* p) { return p ? int(p - block) : -1; };
        EXPECT_EQ(offset(parts.pGps), c.gps) << c.flags;
        EXPECT_EQ(offset(parts.pGSensor), c.gsensor) << c.flags;
        EXPECT_EQ(offset(parts.pStatus), c.status) << c.flags;
    }
}

// A GPS record with nValid 0 still takes its slot, so status stays at 72. A length of 99 holds GPS
// and G-sensor but not the whole status record, which is then left null and GetFrameStatus fails.
// A length of 3 ends before the first record's offset, so the split fails.
TEST(FrameData, InvalidFixStillTakesItsPlaceAndShortBlocksAreCut)
{
    BYTE block[sizeof(FRAME_DATA)] = {};
    WORD flags = 0x7;
    std::memcpy(block, &flags, 2);
    STATUS_DATA st{};
    st.byIoInputs = 0x81;
    std::memcpy(block + 72, &st, sizeof(st));
    FRAME_PARTS parts{};
    ASSERT_TRUE(SplitFrameData(block, sizeof(block), &parts));
    GPS_DATA gps{};
    ASSERT_TRUE(GetFrameGps(parts, &gps));
    EXPECT_EQ(gps.nValid, 0);
    STATUS_DATA got{};
    ASSERT_TRUE(GetFrameStatus(parts, &got));
    EXPECT_EQ(got.byIoInputs, 0x81);

    ASSERT_TRUE(SplitFrameData(block, 99, &parts)); // the status record does not fit
    EXPECT_EQ(parts.pStatus, nullptr);
    EXPECT_NE(parts.pGSensor, nullptr);
    EXPECT_FALSE(GetFrameStatus(parts, &got));
    EXPECT_FALSE(SplitFrameData(block, 3, &parts));
}

// ValueToX maps min to max onto left to right and ValueToY onto bottom to top; a value below min
// or an empty range gives 0. The line helpers interpolate through two points and give -1 when the
// line is parallel to the axis asked, and a vertical line's LineXAtY is its x at any y.
TEST(ShellUtil, GeometryAndArrays)
{
    RECT r{10, 20, 110, 220};
    EXPECT_EQ(ValueToX(&r, 0, 0, 100), 10);
    EXPECT_EQ(ValueToX(&r, 50, 0, 100), 60);
    EXPECT_EQ(ValueToX(&r, -10, 0, 100), 0);
    EXPECT_EQ(ValueToX(&r, 5, 5, 5), 0);
    EXPECT_EQ(ValueToY(&r, 0, 0, 100), 220);
    EXPECT_EQ(ValueToY(&r, 100, 0, 100), 20);
    EXPECT_TRUE(IsPointInRect(0, 0, 10, 10, 10, 10));
    EXPECT_FALSE(IsPointInRect(0, 0, 10, 10, 11, 10));
    EXPECT_EQ(LineXAtY(0, 0, 10, 20, 10), 5);
    EXPECT_EQ(LineXAtY(0, 5, 10, 5, 10), -1);
    EXPECT_EQ(LineXAtY(7, 0, 7, 20, 99), 7);
    EXPECT_EQ(LineYAtX(0, 0, 10, 20, 5), 10);
    EXPECT_EQ(LineYAtX(3, 0, 3, 9, 5), -1);

    std::vector<std::vector<int>> arrays = {
        {}, {4}, {3, 3, 3, 3}, {5, -1, 9, 0, 5, 2, -7, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}};
    // SortIntegers must agree with std::sort, including empty and all-equal arrays.
    // FindSortedInteger must return an index holding the value, which with duplicates need not be
    // the first, and -1 for a value not present.
    for (auto a : arrays) {
        auto sorted = a;
        std::sort(sorted.begin(), sorted.end());
        SortIntegers(a.data(), int(a.size()));
        EXPECT_EQ(a, sorted);
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(a[size_t(FindSortedInteger(a.data(), int(a.size()), a[i]))], a[i]);
        EXPECT_EQ(FindSortedInteger(a.data(), int(a.size()), 1000), -1);
    }
}

// Only folders matching the pattern are listed, with or without a trailing slash, so *.txt finds
// nothing and returns FALSE; an empty folder name fails too, and a null output list is accepted.
// MakeTempFileName builds a name under TMPDIR ending in .tmp plus the suffix, without creating the
// file.
TEST(ShellUtil, SubfoldersAndTempNames)
{
    vantor::test::TempDir dir;
    std::filesystem::create_directories(dir.Child("2024-05-01"));
    std::filesystem::create_directories(dir.Child("2024-05-02"));
    vantor::test::WriteFile(dir.Child("file.txt"), "x");
    std::vector<std::wstring> names;
    EXPECT_TRUE(ListSubfolders(W(dir.Str() + "/").c_str(), L"*", &names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"2024-05-01", L"2024-05-02"}));
    names.clear();
    EXPECT_FALSE(ListSubfolders(W(dir.Str()).c_str(), L"*.txt", &names));
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(ListSubfolders(W(dir.Str()).c_str(), L"", nullptr));
    EXPECT_FALSE(ListSubfolders(L"", L"*", nullptr));
    // A folder whose name ends in a backslash is listed, not taken for its parent.
    std::filesystem::create_directories(dir.Child("day\\") + "/sub");
    names.clear();
    EXPECT_TRUE(ListSubfolders(W(dir.Child("day\\")).c_str(), L"*", &names));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"sub"}));

    ScopedEnv tmp("TMPDIR", dir.Str());
    CString temp = MakeTempFileName(L"preview", L".bmp");
    EXPECT_EQ(temp.ToUtf8().rfind(dir.Str(), 0), 0u) << temp.ToUtf8();
    EXPECT_EQ(temp.Right(8), L".tmp.bmp");
    EXPECT_FALSE(std::filesystem::exists(temp.ToUtf8()));
    CString plain = MakeTempFileName(L"vantor", L"");
    EXPECT_EQ(plain.Right(4), L".tmp");
    EXPECT_FALSE(std::filesystem::exists(plain.ToUtf8()));
}

// Loads each language file from the source assets and requires a non-empty text for every listed
// id and for the 32 ids from 40000 on; SetLanguageFile must return 1 for each file.
TEST(LanguageFiles, EveryTextTheShellFetchesExists)
{
    // The ids the built windows and helpers fetch.
    std::vector<int> ids = {10000, 10001, 10003, 10005, 10024, 10025, 10026, 10037, 10038, 10153, 10157,
                            10160, 10606, 11111, 11112, 11117, 11118, 62006, 62007, 63000, 63001, 63002};
    for (int b = 0; b < 32; ++b)
        ids.push_back(40000 + b);
    for (const char* file : {"english", "chinese"}) {
        CLanguage texts;
        ASSERT_EQ(
            texts.SetLanguageFile(W(std::string(VANTOR_SOURCE_DIR) + "/assets/language/" + file).c_str()), 1);
        for (int id : ids)
            EXPECT_FALSE(texts.GetText(id).empty()) << file << " " << id;
    }
}

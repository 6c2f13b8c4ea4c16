/*
 * Gregorian weekday and day-count arithmetic, and lookups in the packed lunar tables that turn a
 * Gregorian date into a lunar year index, month and day plus its solar term. SolarToLunar counts
 * the days from 1901-01-01 with DaysBetweenDates, then LunarFromDayOffset walks year and month
 * lengths from GetLunarYearDays and GetLunarMonthDays, which decode g_wLunarMonthDays with the
 * leap month from g_byLunarLeapMonth. The Format functions turn the numbers into Chinese text from
 * the character tables, and each leaves an empty text for a value outside its range.
 */
#include "search/LunarCalendar.h"

#include "shell/ShellText.h"

namespace
{

// The tables cover Gregorian and lunar years 1901 to 1901 + kYears - 1, that is indices 0 to 149.
constexpr int kFirstYear = 1901;
constexpr int kYears = 150;
// 1901-01-01 is lunar 1900, month 11, day 11; lunar 1901 begins 49 days later.
constexpr int kFirstNewYearOffset = 49;
// Offset of lunar 1900's twelfth month: offsets -10 to 18 are its eleventh month (offset 0 is day
// 11), and offsets 19 to 48 are the twelfth month.
constexpr int kTwelfthMonthOffset = 19;

const wchar_t kStems[] = L"甲乙丙丁戊己庚辛壬癸";
const wchar_t kBranches[] = L"子丑寅卯辰巳午未申酉戌亥";
// The zodiac text writes the rabbit as 免.
const wchar_t kAnimals[] = L"鼠牛虎免龙蛇马羊猴鸡狗猪";
const wchar_t kMonthChars[] = L"正二三四五六七八九十";
// Day tens are picked by (day - 1) / 10, which is at most 2 for days 1 to 30.
const wchar_t kDayTens[] = L"初十廿三";
const wchar_t kDayUnits[] = L"一二三四五六七八九十";
const wchar_t* const kSolarTerms[24] = {
    L"小寒", L"大寒", L"立春", L"雨水", L"惊蛰", L"春分", L"清明", L"谷雨",
    L"立夏", L"小满", L"芒种", L"夏至", L"小暑", L"大暑", L"立秋", L"处暑",
    L"白露", L"秋分", L"寒露", L"霜降", L"立冬", L"小雪", L"大雪", L"冬至",
};

// Lunar year -1 (lunar 1900) is outside the tables, so it has no month lengths or leap month here.
bool InTables(short lunarYear)
{
    return lunarYear >= 0 && lunarYear < kYears;
}

// The C++ % keeps the sign of value, so a year before 4 would index the name tables with a
// negative number without this.
int PositiveMod(int value, int divisor)
{
    int r = value % divisor;
    return r < 0 ? r + divisor : r;
}

} // namespace

WORD GetWeekday(WORD year, WORD month, WORD day)
{
    static const WORD kMonthShift[12] = {0, 3, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5};
    if (month < 1 || month > 12)
        return 0;
    // The years before this one add 365 days each, which is 1 mod 7, so p % 7 stands in for p *
    // 365; the /4, /100 and /400 terms add the leap days. For 2024-01-01: p = 2023, sum = 0 + 1 +
    // 0 + 505 + 5 - 20 = 491, and 491 % 7 = 1, a Monday.
    WORD p = static_cast<WORD>(year - 1);
    WORD sum = static_cast<WORD>(kMonthShift[month - 1] + day + p % 7 + p / 4 + p / 400 - p / 100);
    if (IsLeapYear(year) && month > 2)
        ++sum;
    return static_cast<WORD>(sum % 7);
}

WORD GetSolarMonthDays(WORD year, WORD month)
{
    return month >= 1 && month <= 12 ? static_cast<WORD>(GetDaysInMonth(year, month)) : 0;
}

int DaysBetweenDates(WORD y1, WORD m1, WORD d1, WORD y2, WORD m2, WORD d2)
{
    static const int kMonthStart[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // The month is clamped to 1 to 12 and the day is not checked, so any day number only shifts
    // the result. For 1901-02-19 against 1901-01-01: (31 + 19) - (0 + 1) = 49, the offset of lunar
    // 1901's first day.
    auto dayOfYear = [](int y, int m, int d) {
        int clamped = m < 1 ? 1 : (m > 12 ? 12 : m);
        return kMonthStart[clamped - 1] + ((IsLeapYear(y) && clamped > 2) ? 1 : 0) + d;
    };
    int p1 = y1 - 1;
    int p2 = y2 - 1;
    return (y1 - y2) * 365 + (p1 / 4 - p2 / 4) - (p1 / 100 - p2 / 100) + (p1 / 400 - p2 / 400) +
           dayOfYear(y1, m1, d1) - dayOfYear(y2, m2, d2);
}

WORD GetLunarLeapMonth(short lunarYear)
{
    if (!InTables(lunarYear))
        return 0;
    // Two years share a byte: an even index reads the high nibble and an odd index reads the low
    // one, so index 1 is the low nibble of byte 0.
    BYTE packed = g_byLunarLeapMonth[lunarYear / 2];
    return static_cast<WORD>(lunarYear % 2 == 0 ? packed >> 4 : packed & 0x0F);
}

DWORD GetLunarMonthDays(short lunarYear, WORD month)
{
    if (!InTables(lunarYear) || month < 1 || month > 12)
        return 0;
    WORD bits = g_wLunarMonthDays[lunarYear];
    WORD leap = GetLunarLeapMonth(lunarYear);
    // Month m sits at bit 16 - m until the leap month, which takes bit 15 - leap, so every later
    // month moves down one bit. With leap 4, month 4 is bit 12, its leap month is bit 11 and month
    // 5 is bit 10.
    int bit = (leap == 0 || month <= leap) ? 16 - month : 15 - month;
    DWORD length = (bits >> bit) & 1 ? 30 : 29;
    // Only the month the leap month follows gets a high word, so callers add LOWORD and HIWORD to
    // count both.
    if (leap != 0 && month == leap)
        length |= static_cast<DWORD>((bits >> (15 - leap)) & 1 ? 30 : 29) << 16;
    return length;
}

int GetLunarYearDays(short lunarYear)
{
    // A leap year thus counts thirteen months; an index outside the tables gives 0.
    int total = 0;
    for (WORD m = 1; m <= 12; ++m) {
        DWORD days = GetLunarMonthDays(lunarYear, m);
        total += static_cast<int>(LOWORD(days) + HIWORD(days));
    }
    return total;
}

void LunarFromDayOffset(short* lunarYear, WORD* lunarMonth, WORD* lunarDay, int daysSince1901)
{
    int n = daysSince1901;
    // Offsets from 49 are lunar 1901 onward, 19 to 48 are lunar 1900's twelfth month (day n - 18),
    // -10 to 18 are its eleventh month (day n + 11), and anything earlier gives month and day 0.
    if (n >= kFirstNewYearOffset) {
        n -= kFirstNewYearOffset;
        short index = 0;
        // The walks stop at the last year and month of the tables, so a later date counts
        // on in lunar 2050's twelfth month instead of reading past the tables.
        while (index < kYears - 1 && n >= GetLunarYearDays(index)) {
            n -= GetLunarYearDays(index);
            ++index;
        }
        WORD month = 1;
        while (month < 12) {
            DWORD days = GetLunarMonthDays(index, month);
            if (n < static_cast<int>(LOWORD(days)))
                break;
            n -= LOWORD(days);
            if (HIWORD(days) != 0) {
                // The leap month carries the number of the month it follows.
                if (n < static_cast<int>(HIWORD(days)))
                    break;
                n -= HIWORD(days);
            }
            ++month;
        }
        *lunarYear = index;
        *lunarMonth = month;
        *lunarDay = static_cast<WORD>(1 + n);
    } else if (n >= kTwelfthMonthOffset) {
        *lunarYear = -1;
        *lunarMonth = 12;
        *lunarDay = static_cast<WORD>(n - 18);
    } else if (n >= -10) {
        *lunarYear = -1;
        *lunarMonth = 11;
        *lunarDay = static_cast<WORD>(n + 11);
    } else {
        // Before the tables' first known lunar month.
        *lunarYear = -1;
        *lunarMonth = 0;
        *lunarDay = 0;
    }
}

int GetSolarTerm(WORD year, WORD month, WORD day)
{
    if (year < kFirstYear || year >= kFirstYear + kYears || month < 1 || month > 12)
        return 0;
    BYTE packed = g_bySolarTermDays[year - kFirstYear][month - 1];
    // A day before the 15th can only be the month's first term, and a later day can only be its
    // second. A high nibble of 9 puts the first term on day 6, and a low nibble of 5 puts the
    // second on day 20.
    int termDay = day < 15 ? 15 - (packed >> 4) : 15 + (packed & 0x0F);
    if (day != termDay)
        return 0;
    // Two terms per month in the order of kSolarTerms: January gives 1 and 2, December gives 23
    // and 24.
    return 2 * month - 1 + (day > 15 ? 1 : 0);
}

int SolarToLunar(WORD year, WORD month, WORD day, short* lunarYear, WORD* lunarMonth, WORD* lunarDay)
{
    // The offset is counted from 1901-01-01, which matches the origin LunarFromDayOffset expects;
    // the solar term is looked up from the Gregorian date alone.
    LunarFromDayOffset(lunarYear, lunarMonth, lunarDay, DaysBetweenDates(year, month, day, 1901, 1, 1));
    return GetSolarTerm(year, month, day);
}

CString GetSolarTermName(int term)
{
    if (term < 1 || term > 24)
        return CString();
    return CString(kSolarTerms[term - 1]);
}

void FormatGanZhi(int lunarYear, CString* text)
{
    // The year is counted as a Gregorian-style number with year 4 at the first stem and branch.
    // For 1901, k = 1897 gives stem 7 and branch 1, which are 辛 and 丑.
    int k = lunarYear - 4;
    CString out;
    out += kStems[PositiveMod(k, 10)];
    out += kBranches[PositiveMod(k, 12)];
    out += L' ';
    out += kAnimals[PositiveMod(k, 12)];
    out += L'年';
    *text = out;
}

void FormatLunarMonth(int month, CString* text, BOOL lunarNaming)
{
    CString out;
    // Each non-empty result is three characters: months 1 to 10 get a leading space to match 十一月
    // and 十二月. lunarNaming picks 正 over 一 for the first month.
    if (month == 1 && !lunarNaming)
        out = L" 一月";
    else if (month >= 1 && month <= 10) {
        out += L' ';
        out += kMonthChars[month - 1];
        out += L'月';
    } else if (month == 11)
        out = L"十一月";
    else if (month == 12)
        out = L"十二月";
    *text = out;
}

void FormatLunarDay(int day, CString* text)
{
    CString out;
    // Tens plus units would give 十十 for day 20 and 廿十 for day 30, so both are written out; day 10
    // comes out as 初十.
    if (day == 20)
        out = L"二十";
    else if (day == 30)
        out = L"三十";
    else if (day >= 1 && day <= 30) {
        out += kDayTens[(day - 1) / 10];
        out += kDayUnits[(day - 1) % 10];
    }
    *text = out;
}

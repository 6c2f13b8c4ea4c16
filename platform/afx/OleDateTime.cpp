/*
 * Converts between calendar fields and DATE values, and does arithmetic and formatting on them.
 * Fields become a day count through DaysFromCivil, offset by kEpochDays so that 1899-12-30 is day
 * 0, and come back through CivilFromDays. Negative DATE values count their fraction forward from
 * midnight, so each calculation first moves a value onto a continuous day scale with Linear and
 * returns through FromLinear. Split is the one path from a stored value to fields, so the getters,
 * GetAsSystemTime and Format share its validity check and its rounding to the second.
 */
#include "platform/afx/OleDateTime.h"

#include <cmath>
#include <string>

#include "platform/win/WinTime.h"

namespace
{
constexpr long long kSecondsPerDay = 86400;
// 100-01-01 00:00 and the first moment after 9999-12-31 23:59:59, as DATE whole parts.
constexpr double kFirstDay = -657434.0;
// InRange accepts anything above kFirstDay - 1 because times on the first day are negative with
// that whole part: 06:00 on it is -657434.25.
constexpr double kDayAfterLast = 2958466.0;

const wchar_t* const kDayNames[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                    L"Thursday", L"Friday", L"Saturday"};
const wchar_t* const kMonthNames[] = {L"January",   L"February", L"March",    L"April",
                                      L"May",       L"June",     L"July",     L"August",
                                      L"September", L"October",  L"November", L"December"};

// Days since 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, int m, int d)
{
    // Years are counted from March so the leap day falls last; era and yoe split the year into
    // 400-year cycles of 146097 days. Tracing 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306,
    // doe 135080, and 4*146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Days before the month in a March-based year: month 3 gives (0+2)/5 = 0, month 4 gives
    // (153+2)/5 = 31.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int* year, int* month, int* day)
{
    // Inverse of DaysFromCivil: z is shifted to the March-based count, doe and yoe recover the
    // year within its cycle, and mp is the month counted from March, turned back to 1-12 with the
    // year raised for January and February.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *year = static_cast<int>(yoe + era * 400 + (m <= 2));
    *month = m;
    *day = d;
}

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// DATE 0 as days since 1970-01-01, a negative count (-25569).
const long long kEpochDays = DaysFromCivil(1899, 12, 30);

// The DATE on a continuous scale of days: before the epoch the fraction of a
// DATE counts forward from midnight, so -1.25 lies at -0.75.
double Linear(DATE dt)
{
    if (dt >= 0)
        return dt;
    const double whole = std::ceil(dt);
    return whole + (whole - dt);
}

DATE FromLinear(double value)
{
    if (value >= 0)
        return value;
    // Inverse of Linear: -0.75 floors to -1 with fraction 0.25 and becomes -1 - 0.25 = -1.25.
    const double whole = std::floor(value);
    const double fraction = value - whole;
    return whole - fraction;
}

bool InRange(DATE dt)
{
    return dt > kFirstDay - 1.0 && dt < kDayAfterLast;
}

std::wstring Number(int value, int width, bool pad)
{
    std::wstring digits = std::to_wstring(value);
    if (pad && static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width - static_cast<int>(digits.size())), L'0');
    return digits;
}
} // namespace

COleDateTimeSpan::COleDateTimeSpan(double dblSpanSrc) : m_span(dblSpanSrc)
{
}

COleDateTimeSpan::COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
{
    SetDateTimeSpan(lDays, nHours, nMins, nSecs);
}

void COleDateTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
{
    // The parts are summed as long long so large or mixed-sign values cannot overflow int; 1 day
    // and 12 hours gives 1.5.
    const long long seconds =
        static_cast<long long>(nHours) * 3600 + static_cast<long long>(nMins) * 60 + nSecs;
    m_span = static_cast<double>(lDays) + static_cast<double>(seconds) / kSecondsPerDay;
    m_status = valid;
}

long long COleDateTimeSpan::TotalRoundedSeconds() const
{
    // llround rounds halves away from zero and the callers' / and % truncate toward zero, so every
    // part keeps the span's sign: -1.5 days is -129600 s, giving -1 day and -12 hours.
    return std::llround(m_span * kSecondsPerDay);
}

LONG COleDateTimeSpan::GetDays() const
{
    return static_cast<LONG>(TotalRoundedSeconds() / kSecondsPerDay);
}

LONG COleDateTimeSpan::GetHours() const
{
    return static_cast<LONG>(TotalRoundedSeconds() / 3600 % 24);
}

LONG COleDateTimeSpan::GetMinutes() const
{
    return static_cast<LONG>(TotalRoundedSeconds() / 60 % 60);
}

LONG COleDateTimeSpan::GetSeconds() const
{
    return static_cast<LONG>(TotalRoundedSeconds() % 60);
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const
{
    COleDateTimeSpan sum(m_span + other.m_span);
    // The sum is computed regardless; a null operand makes it null, otherwise any non-valid
    // operand makes it invalid.
    if (m_status != valid || other.m_status != valid)
        sum.m_status = m_status == null || other.m_status == null ? null : invalid;
    return sum;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const
{
    return *this + (-other);
}

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    COleDateTimeSpan negated(-m_span);
    // Negation keeps the status, so span subtraction follows the same status rule as addition.
    negated.m_status = m_status;
    return negated;
}

COleDateTime COleDateTime::GetCurrentTime()
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return COleDateTime(now);
}

COleDateTime::COleDateTime(DATE dtSrc)
{
    *this = dtSrc;
}

COleDateTime::COleDateTime(const SYSTEMTIME& systimeSrc)
{
    *this = systimeSrc;
}

COleDateTime::COleDateTime(time_t timeSrc)
{
    *this = timeSrc;
}

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime& COleDateTime::operator=(DATE dtSrc)
{
    // A NaN, an infinity or a value outside the year range stores 0 with status invalid rather
    // than keeping the input.
    const bool ok = std::isfinite(dtSrc) && InRange(dtSrc);
    m_dt = ok ? dtSrc : 0;
    m_status = ok ? valid : invalid;
    return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& systimeSrc)
{
    SetDateTime(systimeSrc.wYear, systimeSrc.wMonth, systimeSrc.wDay, systimeSrc.wHour, systimeSrc.wMinute,
                systimeSrc.wSecond);
    return *this;
}

COleDateTime& COleDateTime::operator=(time_t timeSrc)
{
    tm local{};
    if (!localtime_r(&timeSrc, &local)) {
        m_dt = 0;
        m_status = invalid;
        return *this;
    }
    // tm counts years from 1900 and months from 0; a leap second with tm_sec 60 fails
    // SetDateTime's range check and leaves the value invalid.
    SetDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec);
    return *this;
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    // The day is checked against the real month length, so 29 February passes only in leap years:
    // divisible by 4 but not by 100, unless by 400.
    const bool ok = nYear >= 100 && nYear <= 9999 && nMonth >= 1 && nMonth <= 12 && nDay >= 1 &&
                    nDay <= DaysInMonth(nYear, nMonth) && nHour >= 0 && nHour <= 23 && nMin >= 0 &&
                    nMin <= 59 && nSec >= 0 && nSec <= 59;
    if (!ok) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    const long long days = DaysFromCivil(nYear, nMonth, nDay) - kEpochDays;
    // At most 86399 seconds, so the int sum cannot overflow and the fraction stays below 1.
    const double fraction = static_cast<double>(nHour * 3600 + nMin * 60 + nSec) / kSecondsPerDay;
    // Example 1899-12-29 06:00: days is -1 and fraction 0.25, giving linear -0.75, which
    // FromLinear stores as -1.25.
    m_dt = FromLinear(static_cast<double>(days) + fraction);
    m_status = valid;
    return 0;
}

bool COleDateTime::Split(Fields* out) const
{
    if (m_status != valid || !InRange(m_dt))
        return false;
    const double linear = Linear(m_dt);
    long long days = static_cast<long long>(std::floor(linear));
    // Rounding to the second can reach a full day for a fraction just under midnight, so the carry
    // moves it to 00:00 of the next day.
    long long seconds = std::llround((linear - static_cast<double>(days)) * kSecondsPerDay);
    if (seconds >= kSecondsPerDay) {
        ++days;
        seconds -= kSecondsPerDay;
    }
    const long long civil = days + kEpochDays;
    CivilFromDays(civil, &out->year, &out->month, &out->day);
    out->hour = static_cast<int>(seconds / 3600);
    out->minute = static_cast<int>(seconds / 60 % 60);
    out->second = static_cast<int>(seconds % 60);
    // 1970-01-01 was a Thursday (4 with Sunday 0).
    out->dayOfWeek = static_cast<int>(((civil % 7) + 7 + 4) % 7);
    out->dayOfYear = static_cast<int>(civil - DaysFromCivil(out->year, 1, 1)) + 1;
    return true;
}

int COleDateTime::GetYear() const
{
    Fields f{};
    return Split(&f) ? f.year : -1;
}

int COleDateTime::GetMonth() const
{
    Fields f{};
    return Split(&f) ? f.month : -1;
}

int COleDateTime::GetDay() const
{
    Fields f{};
    return Split(&f) ? f.day : -1;
}

int COleDateTime::GetHour() const
{
    Fields f{};
    return Split(&f) ? f.hour : -1;
}

int COleDateTime::GetMinute() const
{
    Fields f{};
    return Split(&f) ? f.minute : -1;
}

int COleDateTime::GetSecond() const
{
    Fields f{};
    return Split(&f) ? f.second : -1;
}

int COleDateTime::GetDayOfWeek() const
{
    Fields f{};
    // Split counts Sunday as 0, so one is added for this getter, while GetAsSystemTime and %w keep
    // the 0-based value.
    return Split(&f) ? f.dayOfWeek + 1 : -1;
}

int COleDateTime::GetDayOfYear() const
{
    Fields f{};
    return Split(&f) ? f.dayOfYear : -1;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& sysTime) const
{
    Fields f{};
    if (!Split(&f))
        return false;
    sysTime.wYear = static_cast<WORD>(f.year);
    sysTime.wMonth = static_cast<WORD>(f.month);
    sysTime.wDayOfWeek = static_cast<WORD>(f.dayOfWeek);
    sysTime.wDay = static_cast<WORD>(f.day);
    sysTime.wHour = static_cast<WORD>(f.hour);
    sysTime.wMinute = static_cast<WORD>(f.minute);
    sysTime.wSecond = static_cast<WORD>(f.second);
    sysTime.wMilliseconds = 0;
    return true;
}

CString COleDateTime::Format(LPCTSTR pFormat) const
{
    Fields f{};
    if (!Split(&f))
        return CString();
    const std::wstring format = pFormat ? pFormat : L"%Y-%m-%d %H:%M:%S";
    std::wstring out;
    for (size_t i = 0; i < format.size(); ++i) {
        // A '%' as the last character is copied literally, as is any character that does not start
        // a code.
        if (format[i] != L'%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        bool pad = true;
        wchar_t code = format[++i];
        // '#' only drops zero padding for the single-number codes; %x, %X and %c always pad. A '#'
        // at the very end is not followed by a code and falls to the default branch, printing
        // "%#".
        if (code == L'#' && i + 1 < format.size()) {
            pad = false;
            code = format[++i];
        }
        const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
        switch (code) {
        case L'Y':
            out += Number(f.year, 4, pad);
            break;
        case L'y':
            out += Number(f.year % 100, 2, pad);
            break;
        case L'm':
            out += Number(f.month, 2, pad);
            break;
        case L'd':
            out += Number(f.day, 2, pad);
            break;
        case L'H':
            out += Number(f.hour, 2, pad);
            break;
        case L'I':
            out += Number(hour12, 2, pad);
            break;
        case L'M':
            out += Number(f.minute, 2, pad);
            break;
        case L'S':
            out += Number(f.second, 2, pad);
            break;
        case L'j':
            out += Number(f.dayOfYear, 3, pad);
            break;
        case L'w':
            out += Number(f.dayOfWeek, 1, pad);
            break;
        case L'p':
            out += f.hour < 12 ? L"AM" : L"PM";
            break;
        case L'a':
            out += std::wstring(kDayNames[f.dayOfWeek]).substr(0, 3);
            break;
        case L'A':
            out += kDayNames[f.dayOfWeek];
            break;
        case L'b':
            out += std::wstring(kMonthNames[f.month - 1]).substr(0, 3);
            break;
        case L'B':
            out += kMonthNames[f.month - 1];
            break;
        case L'x':
            out += Number(f.month, 2, true) + L"/" + Number(f.day, 2, true) + L"/" +
                   Number(f.year % 100, 2, true);
            break;
        case L'X':
            out +=
                Number(f.hour, 2, true) + L":" + Number(f.minute, 2, true) + L":" + Number(f.second, 2, true);
            break;
        case L'c':
            out += Number(f.month, 2, true) + L"/" + Number(f.day, 2, true) + L"/" +
                   Number(f.year % 100, 2, true) + L" " + Number(f.hour, 2, true) + L":" +
                   Number(f.minute, 2, true) + L":" + Number(f.second, 2, true);
            break;
        case L'%':
            out += L'%';
            break;
        // Unknown codes are written back with their '%', so "%q" stays "%q"; after '#' the '#' is
        // lost and "%#q" prints "%q".
        default:
            out += L'%';
            out += code;
            break;
        }
    }
    return CString(out.c_str());
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    COleDateTime sum;
    // A non-valid operand yields a value of 0 with null or invalid status, by the same rule as
    // span addition.
    if (m_status != valid || span.m_status != COleDateTimeSpan::valid) {
        sum.m_status = m_status == null || span.m_status == COleDateTimeSpan::null ? null : invalid;
        return sum;
    }
    // The sum is taken on the linear scale and stored through operator=(DATE), so a result outside
    // years 100 to 9999 becomes invalid 0.
    sum = FromLinear(Linear(m_dt) + span.m_span);
    return sum;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    return *this + (-span);
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    // Differences are linear: 0.5 (1899-12-30 12:00) minus -1.25 (1899-12-29 06:00) is 0.5 -
    // (-0.75) = 1.25 days.
    COleDateTimeSpan span(Linear(m_dt) - Linear(other.m_dt));
    if (m_status != valid || other.m_status != valid)
        span.m_status =
            m_status == null || other.m_status == null ? COleDateTimeSpan::null : COleDateTimeSpan::invalid;
    return span;
}

bool COleDateTime::operator==(const COleDateTime& other) const
{
    return m_status == other.m_status && Linear(m_dt) == Linear(other.m_dt);
}

bool COleDateTime::operator<(const COleDateTime& other) const
{
    // Status is not compared here, unlike operator==. Raw -1.25 < -1.0, yet -1.25 (06:00) is later
    // than -1.0 (midnight of the same day), which Linear reflects as -0.75 > -1.
    return Linear(m_dt) < Linear(other.m_dt);
}

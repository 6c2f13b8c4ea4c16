/*
 * Converts between the Win32 time forms (FILETIME as 100-ns ticks since 1601, SYSTEMTIME calendar
 * fields) and the POSIX clocks and zone. All calendar math goes through DaysFromCivil and
 * CivilFromDays on day counts from 1970, with ticks split by floor division so times before 1970
 * land on the right day. The process's zone is read only through OffsetAtUtc, while an explicit
 * TIME_ZONE_INFORMATION is evaluated through its month and weekday rules in BiasAtUtc.
 * GetTimeZoneInformation builds such rules by searching the current year for the moments where the
 * offset changes.
 */
#include "platform/win/WinTime.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <sched.h>

#include "platform/win/WinError.h"
#include "platform/win/WinText.h"

namespace vantor::win
{
namespace
{
constexpr LONGLONG kTicksPerSecond = 10000000;
// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr LONGLONG kUnixEpoch = 116444736000000000LL;
constexpr LONGLONG kSecondsPerDay = 86400;

// Added to every GetTickCount64 result and changed only by SetTickOffsetForTest; atomic because
// any thread may read it.
std::atomic<ULONGLONG> g_tickOffset{0};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
LONGLONG DaysFromCivil(LONGLONG y, unsigned m, unsigned d)
{
    // Years are counted from March so the leap day ends a year; a 400-year era has 146097 days,
    // and 719468 is the day count from 0000-03-01 to 1970-01-01. For 1970-01-01: y becomes 1969,
    // era 4, yoe 369, doy 306, doe 135080, and 4*146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<LONGLONG>(doe) - 719468;
}

void CivilFromDays(LONGLONG z, LONGLONG& y, unsigned& m, unsigned& d)
{
    // The inverse of DaysFromCivil on the same March-based years and eras; the year is moved back
    // up for January and February.
    z += 719468;
    const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<LONGLONG>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool IsLeap(LONGLONG y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(LONGLONG y, unsigned m)
{
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// The range a FILETIME covers, 1601 to 30827; wDayOfWeek is not checked, and a leap second (60) is
// rejected.
bool ValidSystemTime(const SYSTEMTIME& st)
{
    return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
           st.wDay <= DaysInMonth(st.wYear, st.wMonth) && st.wHour < 24 && st.wMinute < 60 &&
           st.wSecond < 60 && st.wMilliseconds < 1000;
}

// 100-ns count since 1601 of a calendar time read as UTC.
LONGLONG TicksFromSystemTime(const SYSTEMTIME& st)
{
    const LONGLONG days = DaysFromCivil(st.wYear, st.wMonth, st.wDay);
    const LONGLONG seconds = days * kSecondsPerDay + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
    return kUnixEpoch + seconds * kTicksPerSecond + static_cast<LONGLONG>(st.wMilliseconds) * 10000;
}

// Remainders are moved into range so that, for example, one tick before 1970 gives seconds -1,
// then day -1 at 86399 seconds: 1969-12-31 23:59:59.999.
SYSTEMTIME SystemTimeFromTicks(LONGLONG ticks)
{
    const LONGLONG rel = ticks - kUnixEpoch;
    LONGLONG seconds = rel / kTicksPerSecond;
    LONGLONG rest = rel % kTicksPerSecond;
    if (rest < 0) {
        rest += kTicksPerSecond;
        --seconds;
    }
    LONGLONG days = seconds / kSecondsPerDay;
    LONGLONG sod = seconds % kSecondsPerDay;
    if (sod < 0) {
        sod += kSecondsPerDay;
        --days;
    }
    LONGLONG y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    // days % 7 lies in -6..6 here, so adding 11 keeps the sum positive; day -1 gives 3, a
    // Wednesday.
    st.wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday (4)
    st.wHour = static_cast<WORD>(sod / 3600);
    st.wMinute = static_cast<WORD>(sod % 3600 / 60);
    st.wSecond = static_cast<WORD>(sod % 60);
    st.wMilliseconds = static_cast<WORD>(rest / 10000);
    return st;
}

// Rounds toward negative infinity: FloorDiv(-1, 10000000) is -1 where plain division gives 0, so a
// moment just before 1970 belongs to second -1.
LONGLONG FloorDiv(LONGLONG a, LONGLONG b)
{
    LONGLONG q = a / b;
    if ((a % b) != 0 && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Seconds east of UTC in force at the given UTC moment in the process's zone.
long OffsetAtUtc(LONGLONG unixSeconds)
{
    // tzset on every call picks up a change of TZ; a moment localtime_r cannot convert counts as
    // offset 0.
    tzset();
    const time_t t = static_cast<time_t>(unixSeconds);
    struct tm tm
    {
    };
    if (!localtime_r(&t, &tm))
        return 0;
    return tm.tm_gmtoff;
}

// UTC seconds of a local wall-clock time given as seconds (local read as UTC).
LONGLONG UtcFromLocalSeconds(LONGLONG localSeconds)
{
    // Try the offsets in force around that moment; the first one that maps back
    // to the same wall-clock time wins (the earlier moment in an overlap). A time
    // in a gap moves forward by the gap, as mktime does.
    const long offsets[] = {OffsetAtUtc(localSeconds - 86400), OffsetAtUtc(localSeconds + 86400)};
    // For a zone at UTC+1 with summer UTC+2, a local 02:30 on the autumn night that passes it
    // twice first tries +7200, the offset a day earlier; that maps back, so the daylight reading
    // wins.
    for (long off : offsets) {
        const LONGLONG utc = localSeconds - off;
        if (OffsetAtUtc(utc) == off)
            return utc;
    }
    // In a gap neither maps back: read the time with the offset before the gap,
    // which lands after it by the gap's length.
    return localSeconds - offsets[0];
}

// The date in year of a day-in-month rule: wDay is the occurrence (5 = last)
// of weekday wDayOfWeek in wMonth, at wHour:wMinute.
LONGLONG RuleSeconds(const SYSTEMTIME& rule, LONGLONG year)
{
    // The 1st's weekday comes from the same formula as SystemTimeFromTicks. The first wanted
    // weekday is 1 to 7 days in, and each further occurrence adds 7. For March 2024 (1st a
    // Friday), Sunday with wDay 5 gives 3 + 28 = 31, which fits; a day past the month steps back a
    // week.
    const LONGLONG first = DaysFromCivil(year, rule.wMonth, 1);
    const int firstDow = static_cast<int>(((first % 7) + 11) % 7);
    int day = 1 + (rule.wDayOfWeek - firstDow + 7) % 7;
    day += 7 * (rule.wDay - 1);
    while (static_cast<unsigned>(day) > DaysInMonth(year, rule.wMonth))
        day -= 7;
    return (first + day - 1) * kSecondsPerDay + rule.wHour * 3600 + rule.wMinute * 60 + rule.wSecond;
}

// Minutes of bias (UTC = local + bias) of a zone record at a UTC moment.
LONG BiasAtUtc(const TIME_ZONE_INFORMATION& z, LONGLONG utcSeconds)
{
    // Without both rules the zone has no daylight time and always uses the standard bias.
    if (z.DaylightDate.wMonth == 0 || z.StandardDate.wMonth == 0)
        return z.Bias + z.StandardBias;
    LONGLONG y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(FloorDiv(utcSeconds, kSecondsPerDay), y, m, d);
    // The daylight start is written in standard local time and the end in daylight local time, so
    // each becomes UTC with the bias in force just before it.
    const LONGLONG start = RuleSeconds(z.DaylightDate, y) + (z.Bias + z.StandardBias) * 60LL;
    const LONGLONG end = RuleSeconds(z.StandardDate, y) + (z.Bias + z.DaylightBias) * 60LL;
    // When start falls after end (a southern zone), daylight time spans the new year and is
    // everything outside [end, start).
    const bool daylight =
        start < end ? (utcSeconds >= start && utcSeconds < end) : !(utcSeconds >= end && utcSeconds < start);
    return z.Bias + (daylight ? z.DaylightBias : z.StandardBias);
}

LONGLONG NowTicks()
{
    struct timespec ts
    {
    };
    clock_gettime(CLOCK_REALTIME, &ts);
    return kUnixEpoch + static_cast<LONGLONG>(ts.tv_sec) * kTicksPerSecond + ts.tv_nsec / 100;
}

ULONGLONG MonotonicNs()
{
    struct timespec ts
    {
    };
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000000000ull + static_cast<ULONGLONG>(ts.tv_nsec);
}

// A rule for the change of offset found between two UTC moments, expressed in
// the local time that was in force before it.
SYSTEMTIME RuleForChange(LONGLONG changeUtc, long offsetBefore)
{
    // The change moment is shifted into the local time before it, the form in which BiasAtUtc
    // later reads the rule back.
    const SYSTEMTIME local = SystemTimeFromTicks(kUnixEpoch + (changeUtc + offsetBefore) * kTicksPerSecond);
    SYSTEMTIME rule{};
    rule.wMonth = local.wMonth;
    rule.wDayOfWeek = local.wDayOfWeek;
    // A day with no later occurrence in its month becomes 5, meaning last (days 25 to 31 of a
    // 31-day month); others give the occurrence, so the 10th is the second, (10 + 6) / 7.
    rule.wDay =
        static_cast<WORD>(static_cast<unsigned>(local.wDay + 7) > DaysInMonth(local.wYear, local.wMonth)
                              ? 5
                              : (local.wDay + 6) / 7);
    rule.wHour = local.wHour;
    rule.wMinute = local.wMinute;
    return rule;
}

// Binary search for the first second whose offset differs from the offset at lo, assuming one
// change in (lo, hi]; if there is none it returns hi. A half year takes about 24 lookups.
LONGLONG FindChange(LONGLONG lo, LONGLONG hi)
{
    const long at = OffsetAtUtc(lo);
    while (hi - lo > 1) {
        const LONGLONG mid = lo + (hi - lo) / 2;
        if (OffsetAtUtc(mid) == at)
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}
} // namespace

ULONGLONG FileTimeToUInt64(const FILETIME& ft)
{
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME UInt64ToFileTime(ULONGLONG value)
{
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

// Rounds down, so half a second before 1970 gives -1.
LONGLONG FileTimeToUnixSeconds(const FILETIME& ft)
{
    return FloorDiv(static_cast<LONGLONG>(FileTimeToUInt64(ft)) - kUnixEpoch, kTicksPerSecond);
}

FILETIME UnixTimeToFileTime(LONGLONG seconds, LONG nanoseconds)
{
    return UInt64ToFileTime(
        static_cast<ULONGLONG>(kUnixEpoch + seconds * kTicksPerSecond + nanoseconds / 100));
}

void SetTickOffsetForTest(ULONGLONG offsetMs)
{
    g_tickOffset = offsetMs;
}
} // namespace vantor::win

using namespace vantor::win;

void GetSystemTimeAsFileTime(LPFILETIME out)
{
    if (out)
        *out = UInt64ToFileTime(static_cast<ULONGLONG>(NowTicks()));
}

void GetSystemTime(LPSYSTEMTIME out)
{
    if (out)
        *out = SystemTimeFromTicks(NowTicks());
}

// UTC ticks plus the offset in force now, then split into fields exactly as a UTC time would be.
void GetLocalTime(LPSYSTEMTIME out)
{
    if (!out)
        return;
    const LONGLONG ticks = NowTicks();
    const LONGLONG seconds = FloorDiv(ticks - kUnixEpoch, kTicksPerSecond);
    *out = SystemTimeFromTicks(ticks + OffsetAtUtc(seconds) * kTicksPerSecond);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* in, LPFILETIME out)
{
    if (!in || !out || !ValidSystemTime(*in))
        return Fail(ERROR_INVALID_PARAMETER);
    *out = UInt64ToFileTime(static_cast<ULONGLONG>(TicksFromSystemTime(*in)));
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* in, LPSYSTEMTIME out)
{
    if (!in || !out)
        return Fail(ERROR_INVALID_PARAMETER);
    const ULONGLONG v = FileTimeToUInt64(*in);
    if (v > 0x7FFFFFFFFFFFFFFFull)
        return Fail(ERROR_INVALID_PARAMETER);
    *out = SystemTimeFromTicks(static_cast<LONGLONG>(v));
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* in, LPFILETIME out)
{
    if (!in || !out)
        return Fail(ERROR_INVALID_PARAMETER);
    const auto v = static_cast<LONGLONG>(FileTimeToUInt64(*in));
    const LONGLONG seconds = FloorDiv(v - kUnixEpoch, kTicksPerSecond);
    *out = UInt64ToFileTime(static_cast<ULONGLONG>(v + OffsetAtUtc(seconds) * kTicksPerSecond));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* in, LPFILETIME out)
{
    if (!in || !out)
        return Fail(ERROR_INVALID_PARAMETER);
    const auto v = static_cast<LONGLONG>(FileTimeToUInt64(*in));
    const LONGLONG local = FloorDiv(v - kUnixEpoch, kTicksPerSecond);
    // The local value is read as if it were UTC; only the difference utc - local is added, so the
    // sub-second part of v is kept.
    const LONGLONG utc = UtcFromLocalSeconds(local);
    *out = UInt64ToFileTime(static_cast<ULONGLONG>(v + (utc - local) * kTicksPerSecond));
    return TRUE;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc,
                                     LPSYSTEMTIME local)
{
    if (!utc || !local || !ValidSystemTime(*utc))
        return Fail(ERROR_INVALID_PARAMETER);
    const LONGLONG ticks = TicksFromSystemTime(*utc);
    const LONGLONG seconds = FloorDiv(ticks - kUnixEpoch, kTicksPerSecond);
    // A bias is minutes with UTC = local + bias, so seconds east of UTC are -60 times it; with no
    // zone the process's zone is used.
    const LONGLONG offset = zone ? -60LL * BiasAtUtc(*zone, seconds) : OffsetAtUtc(seconds);
    *local = SystemTimeFromTicks(ticks + offset * kTicksPerSecond);
    return TRUE;
}

BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local,
                                     LPSYSTEMTIME utc)
{
    if (!local || !utc || !ValidSystemTime(*local))
        return Fail(ERROR_INVALID_PARAMETER);
    const LONGLONG ticks = TicksFromSystemTime(*local);
    const LONGLONG seconds = FloorDiv(ticks - kUnixEpoch, kTicksPerSecond);
    LONGLONG utcSeconds = 0;
    if (!zone) {
        utcSeconds = UtcFromLocalSeconds(seconds);
    } else {
        // A repeated hour reads as its first pass (daylight time), as with the
        // process's zone; a skipped one is read with the standard bias.
        const LONG biases[] = {zone->Bias + zone->DaylightBias, zone->Bias + zone->StandardBias};
        utcSeconds = seconds + biases[1] * 60LL;
        for (LONG bias : biases) {
            const LONGLONG candidate = seconds + bias * 60LL;
            // A candidate holds when the zone, evaluated at the UTC moment it produced, uses the
            // same bias.
            if (BiasAtUtc(*zone, candidate) == bias) {
                utcSeconds = candidate;
                break;
            }
        }
    }
    *utc = SystemTimeFromTicks(ticks + (utcSeconds - seconds) * kTicksPerSecond);
    return TRUE;
}

// The offsets at UTC midnight on 1 January and 1 July of the current UTC year decide the zone, and
// the smaller one is standard. For UTC+1 with summer UTC+2: jan 3600, jul 7200, Bias -60,
// DaylightBias -60, and StandardBias stays 0 from the memset.
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION out)
{
    if (!out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    std::memset(out, 0, sizeof(*out));
    tzset();
    const LONGLONG now = FloorDiv(NowTicks() - kUnixEpoch, kTicksPerSecond);
    SYSTEMTIME today = SystemTimeFromTicks(NowTicks());
    const LONGLONG yearStart = DaysFromCivil(today.wYear, 1, 1) * kSecondsPerDay;
    const LONGLONG midYear = DaysFromCivil(today.wYear, 7, 1) * kSecondsPerDay;
    const LONGLONG yearEnd = DaysFromCivil(today.wYear + 1, 1, 1) * kSecondsPerDay;
    const long jan = OffsetAtUtc(yearStart), jul = OffsetAtUtc(midYear);
    const long standard = std::min(jan, jul), daylight = std::max(jan, jul);
    out->Bias = static_cast<LONG>(-standard / 60);
    const std::wstring stdName = Utf8ToWide(tzname[0] ? tzname[0] : "");
    const std::wstring dstName = Utf8ToWide(tzname[1] ? tzname[1] : "");
    lstrcpynW(out->StandardName, stdName.c_str(), 32);
    lstrcpynW(out->DaylightName, dstName.c_str(), 32);
    if (jan == jul)
        return TIME_ZONE_ID_UNKNOWN;
    out->DaylightBias = static_cast<LONG>(-(daylight - standard) / 60);
    // The two changes of this year: one in each half.
    const LONGLONG first = FindChange(yearStart, midYear);
    const LONGLONG second = FindChange(midYear, yearEnd);
    // In a northern zone January is standard time, so the year's first change starts daylight
    // time; in a southern zone it ends it.
    const bool northern = jan == standard;
    const LONGLONG toDaylight = northern ? first : second;
    const LONGLONG toStandard = northern ? second : first;
    out->DaylightDate = RuleForChange(toDaylight, standard);
    out->StandardDate = RuleForChange(toStandard, daylight);
    // The returned id reflects the offset in force now.
    return OffsetAtUtc(now) == daylight ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b)
{
    const ULONGLONG x = FileTimeToUInt64(*a), y = FileTimeToUInt64(*b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// The FILETIME is converted as given, with no zone shift. DOS dates hold the years from 1980 in 7
// bits and seconds in 2-second steps: 2024-03-31 10:15:37 gives date (44<<9)|(3<<5)|31 and time
// (10<<11)|(15<<5)|18.
BOOL FileTimeToDosDateTime(const FILETIME* in, WORD* dosDate, WORD* dosTime)
{
    SYSTEMTIME st{};
    if (!in || !dosDate || !dosTime || !FileTimeToSystemTime(in, &st))
        return Fail(ERROR_INVALID_PARAMETER);
    if (st.wYear < 1980 || st.wYear > 2107)
        return Fail(ERROR_INVALID_PARAMETER);
    *dosDate = static_cast<WORD>(((st.wYear - 1980) << 9) | (st.wMonth << 5) | st.wDay);
    *dosTime = static_cast<WORD>((st.wHour << 11) | (st.wMinute << 5) | (st.wSecond / 2));
    return TRUE;
}

// Fields are unpacked unchecked; SystemTimeToFileTime then rejects a month or day of 0, a month
// above 12, hours above 23, minutes above 59 and seconds of 60 or 62.
BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, LPFILETIME out)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(1980 + (dosDate >> 9));
    st.wMonth = static_cast<WORD>((dosDate >> 5) & 0x0F);
    st.wDay = static_cast<WORD>(dosDate & 0x1F);
    st.wHour = static_cast<WORD>(dosTime >> 11);
    st.wMinute = static_cast<WORD>((dosTime >> 5) & 0x3F);
    st.wSecond = static_cast<WORD>((dosTime & 0x1F) * 2);
    return SystemTimeToFileTime(&st, out);
}

ULONGLONG GetTickCount64()
{
    return MonotonicNs() / 1000000ull + g_tickOffset.load();
}

// Keeps the low 32 bits, so it wraps after 2^32 ms, about 49.7 days.
DWORD GetTickCount()
{
    return static_cast<DWORD>(GetTickCount64());
}

DWORD timeGetTime()
{
    return GetTickCount();
}

// 0 only yields the processor; INFINITE sleeps in one-hour steps and never returns.
void Sleep(DWORD ms)
{
    if (ms == 0) {
        sched_yield();
        return;
    }
    if (ms == INFINITE) {
        for (;;) {
            struct timespec ts
            {
                3600, 0
            };
            nanosleep(&ts, nullptr);
        }
    }
    struct timespec ts
    {
        static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L
    };
    // nanosleep writes the time still left into ts, so an interrupted sleep resumes only for the
    // remainder.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return Fail(ERROR_INVALID_PARAMETER);
    count->QuadPart = static_cast<LONGLONG>(MonotonicNs());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return Fail(ERROR_INVALID_PARAMETER);
    frequency->QuadPart = 1000000000LL;
    return TRUE;
}

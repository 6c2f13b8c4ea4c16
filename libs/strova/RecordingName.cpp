/*
 * Parses and formats recorder file names and day-folder names using fixed-width digit and hex
 * fields with range checks, and converts calendar dates to and from day counts since the epoch.
 * Parsing fills a local RecordingName and copies it out only when every field passes, so a failed
 * parse leaves the caller's value as it was. Formatting applies the same bounds first and returns
 * an empty string when any of them fails. Local wall time is counted as if it were UTC, with no
 * time-zone step anywhere.
 */
#include "libs/strova/RecordingName.h"

#include <cstdio>

#include "libs/strova/TextUtil.h"

namespace strova
{
namespace
{
// Fails when the field runs past the end or holds a non-digit, and may then leave value partly
// built. "0830" at width 4 gives 830. The widths used here are at most 8 digits, so value cannot
// overflow.
bool ParseDigits(std::string_view s, std::size_t pos, std::size_t count, long long& value)
{
    if (pos + count > s.size())
        return false;
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

std::string_view Extension(std::string_view name)
{
    // The last dot counts, so "a.b.mdv" gives ".mdv". A name without a dot gives an empty view,
    // which matches no known extension.
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}
} // namespace

bool IsValidDate(int year, int month, int day)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1970 || year > 2099 || month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

long long DaysFromCivil(int year, int month, int day)
{
    // Howard Hinnant's days_from_civil.
    const int y = year - (month <= 2 ? 1 : 0);
    // Years are shifted to begin in March so the leap day falls at the end of a year. era is a
    // 400-year cycle of 146097 days, doe is the day within that cycle, and the final offset makes
    // the epoch day come out as 0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = static_cast<unsigned>((153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<long long>(era) * 146097 + static_cast<long long>(doe) - 719468;
}

long long LocalEpochSeconds(const SYSTEMTIME& st)
{
    // Adds the time of day to the day count with no time-zone step: two hours past midnight of day
    // 1 gives 86400 + 7200 = 93600.
    return DaysFromCivil(st.wYear, st.wMonth, st.wDay) * 86400 + st.wHour * 3600 + st.wMinute * 60 +
           st.wSecond;
}

SYSTEMTIME SystemTimeFromLocalEpochMs(long long ms)
{
    // Division truncates toward zero, so a negative remainder is moved into the previous day. For
    // example, ms = -1 gives days = 0 and rest = -1, which then become rest = 86399999 and days =
    // -1, the last millisecond before the epoch.
    long long days = ms / 86400000;
    long long rest = ms % 86400000;
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    // Howard Hinnant's civil_from_days.
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = static_cast<long long>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    // % can be negative for days before the epoch, hence the +7: day 0 maps to 4 and day -1 maps
    // to 3.
    st.wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
    st.wHour = static_cast<WORD>(rest / 3600000);
    st.wMinute = static_cast<WORD>(rest / 60000 % 60);
    st.wSecond = static_cast<WORD>(rest / 1000 % 60);
    st.wMilliseconds = static_cast<WORD>(rest % 1000);
    return st;
}

const char* RecordingExtension(RecordingKind kind)
{
    // Any value outside the named kinds also falls back to ".mdv".
    switch (kind) {
    case RECORDING_MDVX:
        return ".mdvx";
    case RECORDING_264:
        return ".264";
    case RECORDING_MDV:
        break;
    }
    return ".mdv";
}

bool IsPlainVideoExtension(std::string_view name)
{
    const auto ext = Extension(name);
    // The list includes the recorder's own extensions, so a file with such an extension whose name
    // does not parse is still treated as plain video.
    for (const char* known : {".mdv", ".mdvx", ".264", ".mp4", ".avi", ".grec", ".ts"}) {
        if (EqualsNoCase(ext, known))
            return true;
    }
    return false;
}

bool ParseDayFolderName(std::string_view name, int& year, int& month, int& day)
{
    long long y, m, d;
    // Exactly eight digits are required; a month field of 13 or a day past the month's end then
    // fails the date check.
    if (name.size() != 8 || !ParseDigits(name, 0, 4, y) || !ParseDigits(name, 4, 2, m) ||
        !ParseDigits(name, 6, 2, d))
        return false;
    if (!IsValidDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)))
        return false;
    year = static_cast<int>(y);
    month = static_cast<int>(m);
    day = static_cast<int>(d);
    return true;
}

std::string FormatDayFolderName(int year, int month, int day)
{
    if (!IsValidDate(year, month, day))
        return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
    return buf;
}

bool ParseRecordingName(std::string_view name, RecordingName& out)
{
    RecordingName r;
    std::size_t pos;
    // In the CHnn form, two decimal digits name one channel from 1 to 16, which becomes a single
    // mask bit: "CH03" gives mask 0x4.
    if (name.size() >= 4 && name[0] == 'C' && name[1] == 'H') {
        long long ch;
        if (!ParseDigits(name, 2, 2, ch) || ch < 1 || ch > 16)
            return false;
        r.uChannelMask = 1u << (ch - 1);
        pos = 4;
    } else if (name.size() >= 6 && name[0] == 'M' && name[1] == 'C') {
        // In the MCxxxx form, four hex digits are taken directly as the mask, and a zero mask is
        // rejected.
        if (!ParseHex(name, 2, 4, r.uChannelMask) || r.uChannelMask == 0)
            return false;
        pos = 6;
    } else {
        return false;
    }
    // _YYYYMMDD_HHMMSS_LLLLLLLL_AAAAAAAA
    if (name.size() < pos + 35)
        return false;
    // The fields sit at fixed offsets from pos. The separators, date, time, 8-digit length and 8
    // alarm hex digits fill 34 characters, so the size check leaves at least one character for the
    // extension that starts at pos + 34.
    long long y, mo, d, h, mi, s, len;
    if (name[pos] != '_' || !ParseDigits(name, pos + 1, 4, y) || !ParseDigits(name, pos + 5, 2, mo) ||
        !ParseDigits(name, pos + 7, 2, d) || name[pos + 9] != '_' || !ParseDigits(name, pos + 10, 2, h) ||
        !ParseDigits(name, pos + 12, 2, mi) || !ParseDigits(name, pos + 14, 2, s) || name[pos + 16] != '_' ||
        !ParseDigits(name, pos + 17, 8, len) || name[pos + 25] != '_' ||
        !ParseHex(name, pos + 26, 8, r.uAlarmFlags))
        return false;
    if (!IsValidDate(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d)) || h > 23 || mi > 59 ||
        s > 59)
        return false;
    const std::string_view ext = name.substr(pos + 34);
    if (EqualsNoCase(ext, ".mdv"))
        r.kind = RECORDING_MDV;
    else if (EqualsNoCase(ext, ".mdvx"))
        r.kind = RECORDING_MDVX;
    else if (EqualsNoCase(ext, ".264"))
        r.kind = RECORDING_264;
    else
        return false;
    r.stStart.wYear = static_cast<WORD>(y);
    r.stStart.wMonth = static_cast<WORD>(mo);
    r.stStart.wDay = static_cast<WORD>(d);
    r.stStart.wHour = static_cast<WORD>(h);
    r.stStart.wMinute = static_cast<WORD>(mi);
    r.stStart.wSecond = static_cast<WORD>(s);
    // 1970-01-01 was a Thursday.
    r.stStart.wDayOfWeek =
        static_cast<WORD>((DaysFromCivil(r.stStart.wYear, r.stStart.wMonth, r.stStart.wDay) + 4) % 7);
    // Eight decimal digits give at most 99999999, which fits an int.
    r.nDurationMs = static_cast<int>(len);
    out = r;
    return true;
}

std::string FormatRecordingName(const RecordingName& n)
{
    const SYSTEMTIME& t = n.stStart;
    if (n.uChannelMask == 0 || n.uChannelMask > 0xFFFF || n.nDurationMs < 0 || n.nDurationMs > 99999999 ||
        !IsValidDate(t.wYear, t.wMonth, t.wDay) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59)
        return {};
    char prefix[16];
    // True when exactly one bit is set (the check above rules out zero). Such a mask takes the
    // CHnn form, so "MC0001" parses to mask 1 but formats back as "CH01".
    if ((n.uChannelMask & (n.uChannelMask - 1)) == 0) {
        int ch = 1;
        while (!(n.uChannelMask & (1u << (ch - 1))))
            ++ch;
        std::snprintf(prefix, sizeof prefix, "CH%02d", ch);
    } else {
        std::snprintf(prefix, sizeof prefix, "MC%04X", n.uChannelMask);
    }
    char buf[96];
    // The longest result is a 6-character prefix, 34 characters of fields and a 5-character
    // extension, well inside the buffer.
    std::snprintf(buf, sizeof buf, "%s_%04d%02d%02d_%02d%02d%02d_%08d_%08X%s", prefix, t.wYear, t.wMonth,
                  t.wDay, t.wHour, t.wMinute, t.wSecond, n.nDurationMs, n.uAlarmFlags,
                  RecordingExtension(n.kind));
    return buf;
}
} // namespace strova

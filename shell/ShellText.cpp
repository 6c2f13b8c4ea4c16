/*
 * Turns playback data into display text for the shell: GPS positions, speeds, alarm names, an HTML
 * vehicle popup, durations and dates, plus checks and copies of search records. The position and
 * speed helpers read the CSetting singleton for the map type, the GPS fix flag and the configured
 * speed unit. Until SetGpsConverters installs its callbacks, positions are formatted uncorrected.
 */
#include "shell/ShellText.h"

#include <cstring>
#include <ctime>

#include "common/CharsetConv.h"
#include "common/Language.h"
#include "common/TextIds.h"
#include "common/SysUtil.h"

#include "shell/Setting.h"

namespace
{
// Null until SetGpsConverters runs; a null callback leaves coordinates unchanged.
GpsFixFn g_fix = nullptr;
GpsConvertFn g_convert = nullptr;

// Builds one popup row as a bold "label:" followed by the value and a line break. The value is
// inserted unescaped, so callers pass text through HtmlEscape first.
CString Popupline(int label, const CString& value)
{
    return L"<span class ='b'>" + LangText(label) + L":" + L"</span>" + value + L"<br/>";
}
} // namespace

void SetGpsConverters(GpsFixFn fix, GpsConvertFn convert)
{
    g_fix = fix;
    g_convert = convert;
}

// Returns FALSE and leaves both outputs untouched when gps is null or not valid. Map type 0 with
// m_bFixGps set goes through g_fix, and map type 3 goes through g_convert. Output has seven
// decimals, so 113.9 becomes "113.9000000".
BOOL FormatGpsPosition(const GPS_DATA* gps, CString* longitude, CString* latitude)
{
    if (gps == nullptr || gps->nValid == 0)
        return FALSE;
    double lon = gps->dLongitude, lat = gps->dLatitude;
    CSetting* setting = CSetting::GetInstance();
    double outLon = 0.0, outLat = 0.0;
    if (setting->m_nMapType == 0 && setting->m_bFixGps && g_fix) {
        g_fix(lon, lat, &outLon, &outLat);
        lon = outLon;
        lat = outLat;
    } else if (setting->m_nMapType == 3 && g_convert) {
        g_convert(0, lon, lat, 2, &outLon, &outLat);
        lon = outLon;
        lat = outLat;
    }
    if (longitude)
        longitude->Format(L"%.07f", lon);
    if (latitude)
        latitude->Format(L"%.07f", lat);
    return TRUE;
}

// Unit 2 scales by 1.609 and unit 3 by 1.852; any other unit is returned unchanged. For example,
// 100 in unit 2 becomes 160.9.
double SpeedToKmh(double speed, int unit)
{
    if (unit == 2)
        return speed * 1.609;
    if (unit == 3)
        return speed * 1.852;
    return speed;
}

// Inverse of SpeedToKmh, using the configured unit rather than a passed one.
double SpeedFromKmh(double kmh)
{
    int unit = CSetting::GetInstance()->GetSpeedUnit();
    if (unit == 2)
        return kmh / 1.609;
    if (unit == 3)
        return kmh / 1.852;
    return kmh;
}

// The speed is taken in hundredths and converted to the configured unit. For example, 6000 in unit
// 2 with km/h configured gives 6000*1.609=9654, then /100, which prints "96.5 km/h".
CString FormatSpeedText(int speed, int unit)
{
    double v = SpeedFromKmh(SpeedToKmh(speed, unit));
    CString text;
    text.Format(L"%.1lf", v / 100.0);
    int configured = CSetting::GetInstance()->GetSpeedUnit();
    text += configured == 2 ? L" mp/h" : configured == 3 ? L" kn" : L" km/h";
    return text;
}

// Maps degrees to eight 45-degree sectors centred on multiples of 45. For example, 22 gives 0, 23
// gives 1, and 338 gives 360/45=8, which "& 7" wraps back to 0.
int HeadingToSector(int degrees)
{
    return ((degrees + 22) / 45) & 7;
}

// Ids 1001 to 1008 are inputs: the given name, or "I/O_n" when it is empty, plus the alarm suffix
// (1003 with no name gives "I/O_3" and the suffix). Ids 1017 to 1020 have fixed texts, and any
// other id yields the bare suffix.
CString GetAlarmInputName(int alarmId, const wchar_t* inputName)
{
    if (alarmId >= 1001 && alarmId <= 1008) {
        CString name;
        if (inputName && *inputName)
            name = inputName;
        else
            name.Format(L"I/O_%d", alarmId - 1000);
        return name + LangText(TextId::AlarmSuffix);
    }
    switch (alarmId) {
    case 1017:
        return LangText(TextId::EmergencyAlarm);
    case 1018:
        return LangText(TextId::OverspeedAlarm);
    case 1019:
        return LangText(TextId::LowVoltageAlarm);
    case 1020:
        return LangText(TextId::CollisionAlarm);
    default:
        return LangText(TextId::AlarmSuffix);
    }
}

// A non-empty ANSI name is widened through a 260-character buffer; a null or empty name takes the
// default naming.
CString GetAlarmInputNameA(int alarmId, const char* inputName)
{
    if (inputName == nullptr || *inputName == 0)
        return GetAlarmInputName(alarmId, nullptr);
    wchar_t wide[260] = {};
    Acsii2Unicode(inputName, wide, 260);
    return GetAlarmInputName(alarmId, wide);
}

// A null pointer yields an empty string. Only the five HTML-special characters are replaced.
CString HtmlEscape(const wchar_t* text)
{
    CString out;
    for (const wchar_t* p = text; p && *p; ++p) {
        switch (*p) {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        case L'\'':
            out += L"&#39;";
            break;
        default:
            out += *p;
        }
    }
    return out;
}

// Joins the matching texts with commas. A byAcc value other than 0 or 1 adds no ignition text.
static CString StatusText(const STATUS_DATA* status)
{
    CString text;
    if (status == nullptr)
        return text;
    auto add = [&](int id) {
        if (!text.IsEmpty())
            text += L",";
        text += LangText(id);
    };
    if (status->byAcc == 1)
        add(TextId::IgnitionOn);
    else if (status->byAcc == 0)
        add(TextId::IgnitionOff);
    if (status->byStatusFlag)
        add(TextId::StatusOn);
    if (status->byStatusBits & 1)
        add(TextId::DoorOpen);
    if (status->byStatusBits & 2)
        add(TextId::Brake);
    return text;
}

// The time and speed rows are always present, with an empty time when time is null. The position
// row is always added, showing just ", " when the GPS data is missing or invalid, because
// FormatGpsPosition then leaves both strings empty. The driver and status rows appear only when
// non-empty.
CString BuildVehiclePopupHtml(const GPS_DATA* gps, const STATUS_DATA* status, const SYSTEMTIME* time,
                              const wchar_t* driver, const wchar_t* speed)
{
    CString html = Popupline(TextId::ColumnTime, time ? FormatDateTime(time) : CString());
    html += Popupline(TextId::VehicleSpeed, HtmlEscape(speed));
    if (driver && *driver)
        html += Popupline(TextId::Driver, HtmlEscape(driver));
    CString lon, lat;
    FormatGpsPosition(gps, &lon, &lat);
    html += Popupline(TextId::Position, lon + L"," + L" " + lat);
    CString statusText = StatusText(status);
    if (!statusText.IsEmpty())
        html += Popupline(TextId::ColumnStatus, statusText);
    return html + L"&nbsp;";
}

// Adds the start's seconds of day to the whole seconds of the duration. Only a total above 86400
// counts, so 23:00:00 with 3600500 ms gives 82800+3600=86400, which is FALSE.
BOOL RecordCrossesMidnight(const SEARCH_FILE_RECORD* record)
{
    const SYSTEMTIME& st = record->group.stStart;
    long long seconds = st.wHour * 3600LL + st.wMinute * 60LL + st.wSecond + record->group.nDurationMs / 1000;
    return seconds > 86400 ? TRUE : FALSE;
}

// Matches the start date, or, only for a record crossing midnight, the date one day after the
// start.
BOOL RecordCoversDate(const SEARCH_FILE_RECORD* record, int year, int month, int day)
{
    auto same = [&](const SYSTEMTIME& t) { return t.wYear == year && t.wMonth == month && t.wDay == day; };
    if (same(record->group.stStart))
        return TRUE;
    if (!RecordCrossesMidnight(record))
        return FALSE;
    SYSTEMTIME next{};
    SystemTimeAddSeconds(&next, &record->group.stStart, 86400);
    return same(next) ? TRUE : FALSE;
}

// Each path is copied up to its buffer size minus one and always terminated. Every field from
// ullStartStamp to the end of FILE_GROUP is copied as raw bytes. The destination's preview is
// cleared rather than copied.
void CopyFileRecord(SEARCH_FILE_RECORD* dst, const SEARCH_FILE_RECORD* src)
{
    FILE_GROUP& d = dst->group;
    const FILE_GROUP& s = src->group;
    for (int i = 0; i < STROVA_MAX_CHANNELS; ++i) {
        d.nChannel[i] = s.nChannel[i];
        size_t n = strnlen(s.szPath[i], sizeof(s.szPath[i]) - 1);
        std::memcpy(d.szPath[i], s.szPath[i], n);
        d.szPath[i][n] = 0;
    }
    d.nCount = s.nCount;
    d.stStart = s.stStart;
    d.nDurationMs = s.nDurationMs;
    d.nAlarmFlags = s.nAlarmFlags;
    std::memcpy(reinterpret_cast<char*>(&d) + offsetof(FILE_GROUP, ullStartStamp),
                reinterpret_cast<const char*>(&s) + offsetof(FILE_GROUP, ullStartStamp),
                sizeof(FILE_GROUP) - offsetof(FILE_GROUP, ullStartStamp));
    std::memset(dst->szPreview, 0, sizeof(dst->szPreview));
}

// Exactly 1 returns the base name alone. Otherwise bit 0 is ignored and each set bit b from 1 to
// 31 adds the text AlarmTypeBase+b, skipping empty texts; flags 6 lists base+1 and base+2.
CString GetAlarmTypeNames(const SEARCH_FILE_RECORD* record)
{
    CString names;
    if (record == nullptr || record->group.nAlarmFlags == 0)
        return names;
    unsigned flags = static_cast<unsigned>(record->group.nAlarmFlags);
    if (flags == 1)
        return LangText(TextId::AlarmTypeBase);
    for (int b = 1; b < 32; ++b) {
        if (!(flags & (1u << b)))
            continue;
        CString name = LangText(TextId::AlarmTypeBase + b);
        if (name.IsEmpty())
            continue;
        if (!names.IsEmpty())
            names += L",";
        names += name;
    }
    return names;
}

// Hours appear only when non-zero: 3725 gives "01:02:05" and 125 gives "02:05".
CString FormatDuration(unsigned seconds)
{
    unsigned h = seconds / 3600, m = (seconds % 3600) / 60, r = seconds % 60;
    CString text;
    if (h > 0)
        text.Format(L"%02d:%02d:%02d", int(h), int(m), int(r));
    else
        text.Format(L"%02d:%02d", int(m), int(r));
    return text;
}

// Under a minute prints plain seconds, such as "45s".
CString FormatDurationShort(unsigned seconds)
{
    CString text;
    if (seconds < 60)
        text.Format(L"%ds", int(seconds));
    else if (seconds < 3600)
        text.Format(L"%02d:%02d", int(seconds / 60), int(seconds % 60));
    else
        text.Format(L"%02d:%02d:%02d", int(seconds / 3600), int((seconds % 3600) / 60), int(seconds % 60));
    return text;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Any month outside 1 to 12 yields 30.
int GetDaysInMonth(int year, int month)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    default:
        return 30;
    }
}

// Local input goes through mktime and UTC input through timegm; wDayOfWeek and wMilliseconds are
// not read.
LONGLONG SystemTimeToTime64(const SYSTEMTIME* st, BOOL local)
{
    std::tm tm{};
    tm.tm_year = st->wYear - 1900;
    tm.tm_mon = st->wMonth - 1;
    tm.tm_mday = st->wDay;
    tm.tm_hour = st->wHour;
    tm.tm_min = st->wMinute;
    tm.tm_sec = st->wSecond;
    // Let the run time find whether daylight saving applies on that date.
    tm.tm_isdst = local ? -1 : 0;
    time_t t = local ? std::mktime(&tm) : timegm(&tm);
    return static_cast<LONGLONG>(t);
}

// The output is zeroed first and stays all-zero for t <= 0, a failed conversion or a year past
// 30827, so the epoch itself also yields zeros.
SYSTEMTIME* Time64ToSystemTime(SYSTEMTIME* out, LONGLONG t, BOOL local)
{
    std::memset(out, 0, sizeof(*out));
    if (t <= 0)
        return out;
    time_t tt = static_cast<time_t>(t);
    std::tm tm{};
    if ((local ? localtime_r(&tt, &tm) : gmtime_r(&tt, &tm)) == nullptr || tm.tm_year + 1900 > 30827)
        return out;
    out->wYear = WORD(tm.tm_year + 1900);
    out->wMonth = WORD(tm.tm_mon + 1);
    out->wDayOfWeek = WORD(tm.tm_wday);
    out->wDay = WORD(tm.tm_mday);
    out->wHour = WORD(tm.tm_hour);
    out->wMinute = WORD(tm.tm_min);
    out->wSecond = WORD(tm.tm_sec);
    return out;
}

// Both directions use UTC, so a daylight-saving change never shifts the result. Out-of-range
// results come back all-zero.
SYSTEMTIME* OffsetSystemTime(SYSTEMTIME* out, const SYSTEMTIME* in, int seconds)
{
    LONGLONG t = SystemTimeToTime64(in, FALSE) + static_cast<LONGLONG>(seconds);
    return Time64ToSystemTime(out, t, FALSE);
}

// Compares only the times of day, ignoring dates, and returns 0 if either value is invalid. For
// example, 01:00 minus 23:00 gives -79200.
int DiffTimeOfDay(const COleDateTime& a, const COleDateTime& b)
{
    if (a.GetStatus() != COleDateTime::valid || b.GetStatus() != COleDateTime::valid)
        return 0;
    const auto secondsOfDay = [](const COleDateTime& t) {
        return t.GetHour() * 3600 + t.GetMinute() * 60 + t.GetSecond();
    };
    return secondsOfDay(a) - secondsOfDay(b);
}

CString FormatDateTime(const SYSTEMTIME* st)
{
    CString text;
    text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute,
                st->wSecond);
    return text;
}

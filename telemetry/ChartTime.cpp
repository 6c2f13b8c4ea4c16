/*
 * Small time conversions the charts share; each works on its arguments alone.
 */
#include "telemetry/ChartTime.h"

#include <climits>

#include "shell/ShellText.h"
#include "telemetry/DrawTimeScale.h"

int SecondOfDay(const SYSTEMTIME& time)
{
    return time.wHour * 3600 + time.wMinute * 60 + time.wSecond;
}

BOOL SampleSecond(int baseSecond, ULONGLONG baseStamp, ULONGLONG stamp, long long* second)
{
    // Stamps count microseconds: base second 3600 and a stamp 2,500,000 after the base give
    // 3602.5, which is stored as 3602.
    const long long since = static_cast<long long>(stamp - baseStamp);
    const double total = baseSecond + since / 1000000.0;
    if (!(total >= 0) || total > INT_MAX)
        return FALSE;
    if (second)
        *second = static_cast<long long>(total);
    return TRUE;
}

CString CursorDateText(const SYSTEMTIME& day, double cursorSecond)
{
    SYSTEMTIME midnight{};
    midnight.wYear = day.wYear;
    midnight.wMonth = day.wMonth;
    midnight.wDay = day.wDay;
    midnight.wDayOfWeek = day.wDayOfWeek;
    SYSTEMTIME at{};
    OffsetSystemTime(&at, &midnight, static_cast<int>(cursorSecond));
    return FormatDateTime(&at);
}

int RecordingAxis(const FILE_INFO& info, int* start, int* end)
{
    // The duration is cut to whole seconds: a start of 82800 and 7,200,000 ms give an end of
    // 90000. When the end passes the day's end, the base drops by a day so samples after midnight
    // count from 0.
    int base = SecondOfDay(info.stStart);
    *start = base;
    *end = base + info.nDurationMs / 1000;
    if (*end > CDrawTimeScale::kDaySeconds) {
        base -= CDrawTimeScale::kDaySeconds;
        *start = 0;
        *end = CDrawTimeScale::kDaySeconds;
    }
    return base;
}

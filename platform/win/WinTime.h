#pragma once

// Clocks and calendar conversions. Local time is the TZ database's zone of the
// process ($TZ or /etc/localtime), daylight saving included.

#include "platform/win/WinTypes.h"

#define TIME_ZONE_ID_INVALID 0xFFFFFFFFu
#define TIME_ZONE_ID_UNKNOWN 0
#define TIME_ZONE_ID_STANDARD 1
#define TIME_ZONE_ID_DAYLIGHT 2

struct TIME_ZONE_INFORMATION
{
    LONG Bias; // minutes: UTC = local + Bias
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
};
using LPTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;

void GetLocalTime(LPSYSTEMTIME out);
void GetSystemTime(LPSYSTEMTIME out);
void GetSystemTimeAsFileTime(LPFILETIME out);
// Fails with ERROR_INVALID_PARAMETER for a field out of range; the day of week is ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* in, LPFILETIME out);
// Fills every field including the day of week; fails for values past year 30827.
BOOL FileTimeToSystemTime(const FILETIME* in, LPSYSTEMTIME out);
// Both use the offset in force at the given moment (so a time in summer moves by
// the summer offset); Windows itself applies the offset in force now rather than
// the one of the given moment.
BOOL FileTimeToLocalFileTime(const FILETIME* in, LPFILETIME out);
BOOL LocalFileTimeToFileTime(const FILETIME* in, LPFILETIME out);
// zone NULL: the process's zone. Otherwise the record's bias and its yearly
// standard/daylight change dates (day-in-month form) are used.
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc,
                                     LPSYSTEMTIME local);
BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local,
                                     LPSYSTEMTIME utc);
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION out);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
// MS-DOS date and time (years 1980 to 2107, two-second steps).
BOOL FileTimeToDosDateTime(const FILETIME* in, WORD* dosDate, WORD* dosTime);
BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, LPFILETIME out);

// Milliseconds since an arbitrary start, from the monotonic clock. The 32-bit
// count wraps after 49.7 days: compare ticks by unsigned difference.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
void Sleep(DWORD ms);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

namespace vantor::win
{
// FILETIME <-> 100-ns count, and <-> seconds since 1970 (UTC).
ULONGLONG FileTimeToUInt64(const FILETIME& ft);
FILETIME UInt64ToFileTime(ULONGLONG value);
LONGLONG FileTimeToUnixSeconds(const FILETIME& ft);
FILETIME UnixTimeToFileTime(LONGLONG seconds, LONG nanoseconds = 0);
// Test hook: offsets GetTickCount/GetTickCount64/timeGetTime so wrap-around can be
// exercised without waiting 49 days.
void SetTickOffsetForTest(ULONGLONG offsetMs);
} // namespace vantor::win

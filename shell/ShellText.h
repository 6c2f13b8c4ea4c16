#pragma once

// Text made from recorded data: times, coordinates, speeds, headings, alarm names,
// the map vehicle's popup; and the record day tests and copy. No state between calls.

#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/win/Win32.h"
#include "libs/strova/strova_types.h"
#include "uikit/SensorLevel.h"

// The map library's coordinate corrections, handed in by the map wrapper once it
// exists; without them the raw coordinates are shown.
using GpsFixFn = BOOL (*)(double lon, double lat, double* outLon, double* outLat);
using GpsConvertFn = BOOL (*)(int from, double lon, double lat, int to, double* outLon, double* outLat);
void SetGpsConverters(GpsFixFn fix, GpsConvertFn convert);

BOOL FormatGpsPosition(const GPS_DATA* gps, CString* longitude, CString* latitude);
double SpeedToKmh(double speed, int unit);
double SpeedFromKmh(double kmh);
CString FormatSpeedText(int speed, int unit);
int HeadingToSector(int degrees);
CString GetAlarmInputName(int alarmId, const wchar_t* inputName);
CString GetAlarmInputNameA(int alarmId, const char* inputName);
// Text from a recording made safe for the popup's HTML.
CString HtmlEscape(const wchar_t* text);
CString BuildVehiclePopupHtml(const GPS_DATA* gps, const STATUS_DATA* status, const SYSTEMTIME* time,
                              const wchar_t* driver, const wchar_t* speed);
BOOL RecordCrossesMidnight(const SEARCH_FILE_RECORD* record);
BOOL RecordCoversDate(const SEARCH_FILE_RECORD* record, int year, int month, int day);
void CopyFileRecord(SEARCH_FILE_RECORD* dst, const SEARCH_FILE_RECORD* src);
CString GetAlarmTypeNames(const SEARCH_FILE_RECORD* record);
CString FormatDuration(unsigned seconds);
CString FormatDurationShort(unsigned seconds);
bool IsLeapYear(int year);
int GetDaysInMonth(int year, int month);
// Local times are converted with the daylight-saving rule of their date.
LONGLONG SystemTimeToTime64(const SYSTEMTIME* st, BOOL local);
SYSTEMTIME* Time64ToSystemTime(SYSTEMTIME* out, LONGLONG t, BOOL local);
SYSTEMTIME* OffsetSystemTime(SYSTEMTIME* out, const SYSTEMTIME* in, int seconds);
CString FormatDateTime(const SYSTEMTIME* st);
// Seconds of the day of a minus those of b; the dates are ignored, so the
// result may be negative. 0 when either is not a valid date-time.
int DiffTimeOfDay(const COleDateTime& a, const COleDateTime& b);

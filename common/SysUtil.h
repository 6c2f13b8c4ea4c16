#pragma once

// Process, time and system utilities: the program's own names and folders,
// tick time-outs, local-time arithmetic on SYSTEMTIME records, process lookup,
// start and end, and small system queries. Stateless apart from the name
// caches, which the first call fills (at start-up, on the UI thread).

#include <utility>
#include <vector>

#include "common/AnsiString.h"
#include "platform/win/WinTypes.h"

// ---- Program and module names ----------------------------------------------

HMODULE GetSelfModule();
// The module's folder with its trailing '/' into out (MAX_PATH characters);
// out is empty when the path cannot be read.
void GetModuleDir(HMODULE module, wchar_t* out);
// The module's file name, with or without its extension (a name without a '.'
// is its own name without extension). Cached by the first call.
const wchar_t* GetModuleName(HMODULE module, BOOL withoutExtension);
const wchar_t* GetExeBaseName();
// The user's roaming application-data folder, without a trailing '/';
// created when missing.
BOOL GetAppDataFolder(wchar_t* out);

// ---- Tick time-outs ---------------------------------------------------------

// TRUE when ms milliseconds have passed since *startTick; the difference is
// taken modulo 2^32, so a wrap of the tick counter in between is measured right.
BOOL IsTickTimeout(const DWORD* startTick, DWORD ms);
BOOL IsTickTimeoutAt(const DWORD* startTick, DWORD now, DWORD ms);

// ---- Local times ------------------------------------------------------------
// Arithmetic works on the wall-clock reading (a day is always 86,400 seconds,
// so stepping by days keeps the time of day across a daylight-saving change);
// the conversions to and from seconds since 1970 honour daylight saving.

SYSTEMTIME* SystemTimeAddSeconds(SYSTEMTIME* out, const SYSTEMTIME* in, int seconds);
SYSTEMTIME* SystemTimeAddDate(SYSTEMTIME* out, const SYSTEMTIME* in, int years, int months, int days);
int SystemTimeDiffSeconds(const SYSTEMTIME* a, const SYSTEMTIME* b);
// 1, 0 or -1 by whole seconds; a time with year 0 (not set) sorts first.
int CompareSystemTime(const SYSTEMTIME* a, const SYSTEMTIME* b);
// The instant of a local time; -1 when it cannot be converted.
LONGLONG SystemTimeToTimeT(const SYSTEMTIME* t);
// The local time of an instant, milliseconds 0; all fields 0 on failure.
SYSTEMTIME* TimeTToSystemTime(SYSTEMTIME* out, LONGLONG seconds);
// Reads "year month day [hour minute second]" with any non-digits between the
// numbers; years 1 to 98 are taken as 2001 to 2098. out is zeroed on failure.
BOOL ParseDateTimeA(const char* text, SYSTEMTIME* out);
BOOL ParseDateTimeW(const wchar_t* text, SYSTEMTIME* out);
CAnsiString FormatDateTimeA(const SYSTEMTIME* t);
CAnsiString FormatDateA(const SYSTEMTIME* t);
CAnsiString GetLocalTimeTextA();

// (start, end) of one calendar month's part of a range.
using MonthPiece = std::pair<SYSTEMTIME, SYSTEMTIME>;
// Appends the month pieces of the range [from, to]; nothing when to lies before from.
void SplitRangeByMonth(const SYSTEMTIME* from, const SYSTEMTIME* to, std::vector<MonthPiece>& out);

// ---- Processes, services and the system -------------------------------------
// Only the own user's processes can be seen and ended.

// How many running processes have that executable file name (ASCII letters
// compared without regard to case); -1 when the processes cannot be listed.
int CountProcessesByExeName(const wchar_t* exeName);
BOOL IsAnotherInstanceRunning();
BOOL WaitOtherInstanceExit();
// A new named mutex, or null when one of that name exists already.
HANDLE CreateSharedMutex(const wchar_t* name);
BOOL FindProcessByName(const wchar_t* exeName, DWORD* pid);
// Whether this process may end other users' processes too.
BOOL EnableDebugPrivilege();
// TRUE when the process was ended.
BOOL KillProcessById(DWORD pid);
// Ends every process whose executable has that full path (this process last).
BOOL KillProcessesByPath(const wchar_t* path);
BOOL StartProcess(const wchar_t* application, wchar_t* commandLine);
BOOL RestartSelf();
BOOL GetProcessPath(DWORD pid, wchar_t* out);
// How long the process has run, in out's day, hour, minute and second fields.
BOOL GetProcessRunTime(DWORD pid, SYSTEMTIME* out);
ULONGLONG FileTimeToUInt64(const FILETIME* ft);
BOOL GetServiceNameByPid(DWORD pid, wchar_t* out, int outChars);
BOOL GetServicePidByName(const wchar_t* name, DWORD* pid);
// 32 upper-case hexadecimal digits into out (at least 33 characters).
void NewGuidString(wchar_t* out);
BOOL IsWindowsVersion(DWORD major, DWORD minor);
BOOL IsWindowsVersion52();
// Copies the FileVersion text of the file's version resource into out; FALSE
// (nothing written) when the file has none.
BOOL GetFileVersion(const wchar_t* path, wchar_t* out);
BOOL GetOwnFileVersion(wchar_t* out);

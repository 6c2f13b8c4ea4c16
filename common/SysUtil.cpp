/*
 * Win32 helpers for the running module and for other processes, time arithmetic and time text, and
 * file versions. Module paths come from ReadModulePath, which fills a MAX_PATH buffer and leaves
 * it empty on failure. GetSelfModule, GetModuleName and GetExeBaseName cache their first good
 * result in file-scope globals and return it, or pointers into it, afterwards. Time arithmetic
 * goes through FILETIME values counted in 100-nanosecond units, so added seconds, differences and
 * month splitting follow the conversion's calendar across month and year ends. Both date parsers
 * share StoreParsedDateTime for their range checks, and every process lookup walks a toolhelp
 * snapshot that is closed before returning.
 */
#include "common/SysUtil.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <string>

#include "platform/win/Win32.h"

namespace
{
// FILETIME counts 100-nanosecond units, so one second is ten million of them.
const ULONGLONG kUnitsPerSecond = 10000000ULL;

// The module caches; the name without extension goes first at exit.
HMODULE g_selfModule = nullptr;
// An empty first character means not yet read, so a failed read is tried again on the next call.
wchar_t g_exeBaseName[MAX_PATH] = {};
// Filled by the first GetModuleName call that reads a path containing '/'. Later calls return it
// whatever module they pass.
std::wstring g_moduleName;
std::wstring g_moduleNameNoExt;

// The long path of a module's file into buf (MAX_PATH); false when unreadable.
bool ReadModulePath(HMODULE module, wchar_t* buf)
{
    // buf is left empty on every failing path, so callers that ignore the result still see an
    // empty text.
    buf[0] = L'\0';
    const DWORD n = GetModuleFileNameW(module, buf, MAX_PATH);
    // A result of MAX_PATH means the path was cut, which is treated as unreadable.
    if (n == 0 || n >= MAX_PATH) {
        buf[0] = L'\0';
        return false;
    }
    wchar_t longPath[MAX_PATH];
    // The long form replaces buf only when it fits; otherwise the path is kept as first read.
    const DWORD m = GetLongPathNameW(buf, longPath, MAX_PATH);
    if (m > 0 && m < MAX_PATH)
        std::wcscpy(buf, longPath);
    return true;
}

// The text after the last '/', or the whole text.
std::wstring FileNameOf(const std::wstring& path)
{
    // Only '/' is looked for, so a path using '\' comes back whole.
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// A name up to its last '.'; a name without one is kept whole (executables
// here have no extension).
std::wstring WithoutExtension(const std::wstring& name)
{
    // Example: "tool.exe" gives "tool" and "a.b.c" gives "a.b".
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

bool ToFileTime(const SYSTEMTIME* st, ULONGLONG* value)
{
    FILETIME ft;
    if (!st || !SystemTimeToFileTime(st, &ft))
        return false;
    *value = FileTimeToUInt64(&ft);
    return true;
}

bool FromFileTime(ULONGLONG value, SYSTEMTIME* st)
{
    FILETIME ft;
    // Splits the 64-bit count into the two 32-bit halves that FILETIME holds.
    ft.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFULL);
    ft.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return FileTimeToSystemTime(&ft, st) != FALSE;
}

bool IsLeapYear(int year)
{
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12, because it indexes the table. StoreParsedDateTime checks the month
    // before it calls this.
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Checks and stores the numbers read by the date parsers.
BOOL StoreParsedDateTime(int count, const int (&v)[6], SYSTEMTIME* out)
{
    // Fewer than three numbers means there is no full date. Missing time fields stay 0, as v was
    // zeroed by the caller.
    if (count < 3)
        return FALSE;
    int year = v[0];
    // Two-digit years 1 to 98 are taken as 2001 to 2098, so 24 becomes 2024. Year 99 stays 99, and
    // year 0 is refused below.
    if (year >= 1 && year <= 98)
        year += 2000;
    // A date that does not exist (2024-02-30) is refused, not handed on.
    if (year <= 0 || year > 30827 || v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > DaysInMonth(year, v[1]) ||
        v[3] < 0 || v[3] > 23 || v[4] < 0 || v[4] > 59 || v[5] < 0 || v[5] > 59)
        return FALSE;
    // Reached only with every field checked. wDayOfWeek and wMilliseconds keep the zeros the
    // parsers cleared them to.
    out->wYear = static_cast<WORD>(year);
    out->wMonth = static_cast<WORD>(v[1]);
    out->wDay = static_cast<WORD>(v[2]);
    out->wHour = static_cast<WORD>(v[3]);
    out->wMinute = static_cast<WORD>(v[4]);
    out->wSecond = static_cast<WORD>(v[5]);
    return TRUE;
}

bool SameYearMonth(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth;
}

// The executable path of a process we may look into; false otherwise.
bool ProcessExePath(DWORD pid, wchar_t* out)
{
    // Needs query and memory-read rights, so processes this account may not open yield false.
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process)
        return false;
    HMODULE module = nullptr;
    DWORD needed = 0;
    bool ok = false;
    // Only room for one handle is passed, so only the first module, the executable, is asked for.
    if (EnumProcessModules(process, &module, sizeof module, &needed)) {
        const DWORD n = GetModuleFileNameExW(process, module, out, MAX_PATH);
        ok = n > 0 && n < MAX_PATH;
    }
    CloseHandle(process);
    return ok;
}

// Truncates to MAX_PATH − 1 characters. CharLowerW folds by the system's rules, not only ASCII.
std::wstring LowerCopy(const wchar_t* text)
{
    wchar_t buf[MAX_PATH];
    std::wcsncpy(buf, text, MAX_PATH - 1);
    buf[MAX_PATH - 1] = L'\0';
    CharLowerW(buf);
    return buf;
}
} // namespace

HMODULE GetSelfModule()
{
    // Cached after the first success; a failure leaves null and is retried. FROM_ADDRESS with this
    // function's own address yields the module holding this code, and UNCHANGED_REFCOUNT means no
    // FreeLibrary is owed.
    if (!g_selfModule) {
        HMODULE module = nullptr;
        if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                   GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               reinterpret_cast<LPCWSTR>(&GetSelfModule), &module))
            g_selfModule = module;
    }
    return g_selfModule;
}

void GetModuleDir(HMODULE module, wchar_t* out)
{
    if (!out)
        return;
    // On failure out is already empty. Otherwise the trailing '/' is kept, and a path without '/'
    // yields an empty folder.
    if (!ReadModulePath(module, out))
        return;
    wchar_t* slash = std::wcsrchr(out, L'/');
    if (slash)
        slash[1] = L'\0';
    else
        out[0] = L'\0';
}

const wchar_t* GetModuleName(HMODULE module, BOOL withoutExtension)
{
    // The cache fills only from a path containing '/'. Otherwise it stays empty, the call returns
    // an empty text, and the next call tries again.
    if (g_moduleName.empty()) {
        wchar_t path[MAX_PATH];
        if (ReadModulePath(module ? module : GetSelfModule(), path) && std::wcschr(path, L'/'))
            g_moduleName = FileNameOf(path);
    }
    if (!withoutExtension)
        return g_moduleName.c_str();
    // Derived from the cached name, so it stays empty while that name is empty.
    if (g_moduleNameNoExt.empty())
        g_moduleNameNoExt = WithoutExtension(g_moduleName);
    return g_moduleNameNoExt.c_str();
}

const wchar_t* GetExeBaseName()
{
    if (!g_exeBaseName[0]) {
        wchar_t path[MAX_PATH];
        if (ReadModulePath(nullptr, path)) {
            const std::wstring base = WithoutExtension(FileNameOf(path));
            // Copies at most MAX_PATH − 1 characters, so the last element keeps its zero from the
            // initializer.
            std::wcsncpy(g_exeBaseName, base.c_str(), MAX_PATH - 1);
        }
    }
    return g_exeBaseName;
}

BOOL GetAppDataFolder(wchar_t* out)
{
    // The final TRUE in the call below asks the shell to create the folder when it is missing. out
    // must hold MAX_PATH characters.
    if (!out)
        return FALSE;
    // The folder always exists on the original system; a fresh account here may
    // not have it yet.
    return SHGetSpecialFolderPathW(nullptr, out, CSIDL_APPDATA, TRUE);
}

BOOL IsTickTimeout(const DWORD* startTick, DWORD ms)
{
    return IsTickTimeoutAt(startTick, GetTickCount(), ms);
}

BOOL IsTickTimeoutAt(const DWORD* startTick, DWORD now, DWORD ms)
{
    // A null start counts as timed out. Example: start 0xFFFFFF00 and now 0x100 give elapsed
    // 0x200, which is 512 ms.
    if (!startTick)
        return TRUE;
    // Unsigned subtraction is the elapsed time modulo 2^32, across the wrap too.
    const DWORD elapsed = now - *startTick;
    return elapsed >= ms ? TRUE : FALSE;
}

SYSTEMTIME* SystemTimeAddSeconds(SYSTEMTIME* out, const SYSTEMTIME* in, int seconds)
{
    if (!out || !in)
        return out;
    // Works on a copy, so in and out may be the same object, as SystemTimeAddDate and
    // SplitRangeByMonth use it.
    const SYSTEMTIME source = *in;
    ULONGLONG value = 0;
    if (!ToFileTime(&source, &value)) {
        // A time that cannot be converted is handed back as it was.
        *out = source;
        return out;
    }
    // The magnitude is taken in LONGLONG, so negating the lowest int cannot overflow. Example: -90
    // subtracts 900,000,000 units.
    const ULONGLONG delta = static_cast<ULONGLONG>(seconds < 0 ? -static_cast<LONGLONG>(seconds) : seconds);
    value = seconds < 0 ? value - delta * kUnitsPerSecond : value + delta * kUnitsPerSecond;
    // If the shifted value cannot be converted back, out keeps the unchanged source.
    if (!FromFileTime(value, out))
        *out = source;
    return out;
}

SYSTEMTIME* SystemTimeAddDate(SYSTEMTIME* out, const SYSTEMTIME* in, int years, int months, int days)
{
    if (!out || !in)
        return out;
    // Reduces months to −11..11: 14 gives one more year and 2 months, and -13 gives one year less
    // and -1 month.
    if (months < -11 || months > 11) {
        years += months / 12;
        months %= 12;
    }
    const SYSTEMTIME source = *in;
    // Carries across the year end. March with -4 months gives months 8 and one year less, which is
    // November of the previous year. December with +1 gives months -11 and one more year, which is
    // January.
    if (months < 0 && source.wMonth + months <= 0) {
        months += 12;
        --years;
    } else if (months >= 0 && source.wMonth + months > 12) {
        months -= 12;
        ++years;
    }
    *out = source;
    // Only year and month change here; the day and the time of day are carried over from source as
    // they were.
    out->wYear = static_cast<WORD>(source.wYear + years);
    out->wMonth = static_cast<WORD>(source.wMonth + months);
    // Days are added as seconds through file time, so they cross month and year ends.
    if (days != 0)
        SystemTimeAddSeconds(out, out, days * 86400);
    return out;
}

int SystemTimeDiffSeconds(const SYSTEMTIME* a, const SYSTEMTIME* b)
{
    ULONGLONG va = 0;
    ULONGLONG vb = 0;
    // If either time cannot be converted, the result is 0, the same as for equal times.
    if (!ToFileTime(a, &va) || !ToFileTime(b, &vb))
        return 0;
    // Whole seconds, truncated: a difference of 1.9 s gives 1.
    if (va >= vb)
        return static_cast<int>((va - vb) / kUnitsPerSecond);
    return -static_cast<int>((vb - va) / kUnitsPerSecond);
}

int CompareSystemTime(const SYSTEMTIME* a, const SYSTEMTIME* b)
{
    // Year 0 means not set. An unset time sorts before a set one, and two unset times give -1,
    // never 0.
    if (a->wYear == 0 || b->wYear == 0)
        return b->wYear < a->wYear ? 1 : -1;
    const int d = SystemTimeDiffSeconds(a, b);
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

LONGLONG SystemTimeToTimeT(const SYSTEMTIME* t)
{
    // A time that is not set (year 0) or not a date has no instant.
    if (!t || t->wYear == 0 || t->wMonth < 1 || t->wMonth > 12 || t->wDay < 1 || t->wDay > 31)
        return -1;
    // tm_wday and tm_yday are left at zero; mktime ignores them as input.
    std::tm tm{};
    tm.tm_sec = t->wSecond;
    tm.tm_min = t->wMinute;
    tm.tm_hour = t->wHour;
    tm.tm_mday = t->wDay;
    tm.tm_mon = t->wMonth - 1;
    tm.tm_year = t->wYear - 1900;
    // The zone rules decide whether daylight saving was in force at that time.
    tm.tm_isdst = -1;
    // mktime rolls an out-of-range day forward, so day 31 in a 30-day month lands in the next
    // month. It returns -1 when the time cannot be represented.
    return static_cast<LONGLONG>(std::mktime(&tm));
}

SYSTEMTIME* TimeTToSystemTime(SYSTEMTIME* out, LONGLONG seconds)
{
    if (!out)
        return out;
    *out = SYSTEMTIME{};
    // out was cleared above, so a failed or out-of-range conversion hands back a zero time, which
    // CompareSystemTime treats as unset.
    const std::time_t value = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // Years outside the range SYSTEMTIME can be converted within leave out cleared.
    if (!localtime_r(&value, &tm) || tm.tm_year + 1900 < 1601 || tm.tm_year + 1900 > 30827)
        return out;
    out->wYear = static_cast<WORD>(tm.tm_year + 1900);
    out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    out->wDay = static_cast<WORD>(tm.tm_mday);
    out->wHour = static_cast<WORD>(tm.tm_hour);
    out->wMinute = static_cast<WORD>(tm.tm_min);
    out->wSecond = static_cast<WORD>(tm.tm_sec);
    return out;
}

BOOL ParseDateTimeA(const char* text, SYSTEMTIME* out)
{
    if (!out)
        return FALSE;
    *out = SYSTEMTIME{};
    if (!text)
        return FALSE;
    int v[6] = {0, 0, 0, 0, 0, 0};
    // Each %d is followed by a skipped run of non-digits, so any separators work. "2024-03-05
    // 14:07:09" gives six numbers, and "2024/3/5" gives three with the time at midnight. The '-'
    // is skipped before the next %d, so it is not read as a sign. "20240305" reads as one number
    // and is refused.
    const int count = std::sscanf(text, "%d%*[^0-9]%d%*[^0-9]%d%*[^0-9]%d%*[^0-9]%d%*[^0-9]%d", &v[0], &v[1],
                                  &v[2], &v[3], &v[4], &v[5]);
    if (!StoreParsedDateTime(count, v, out)) {
        *out = SYSTEMTIME{};
        return FALSE;
    }
    return TRUE;
}

BOOL ParseDateTimeW(const wchar_t* text, SYSTEMTIME* out)
{
    if (!out)
        return FALSE;
    *out = SYSTEMTIME{};
    if (!text)
        return FALSE;
    int v[6] = {0, 0, 0, 0, 0, 0};
    // The same pattern as the narrow parser, with a wide scanset.
    const int count = std::swscanf(text, L"%d%*l[^0-9]%d%*l[^0-9]%d%*l[^0-9]%d%*l[^0-9]%d%*l[^0-9]%d", &v[0],
                                   &v[1], &v[2], &v[3], &v[4], &v[5]);
    if (!StoreParsedDateTime(count, v, out)) {
        *out = SYSTEMTIME{};
        return FALSE;
    }
    return TRUE;
}

CAnsiString FormatDateTimeA(const SYSTEMTIME* t)
{
    CAnsiString s;
    // A null time gives an empty text. %4d pads years below 1000 with spaces, not zeros.
    if (t)
        s.Format("%4d-%02d-%02d %02d:%02d:%02d", t->wYear, t->wMonth, t->wDay, t->wHour, t->wMinute,
                 t->wSecond);
    return s;
}

CAnsiString FormatDateA(const SYSTEMTIME* t)
{
    CAnsiString s;
    if (t)
        s.Format("%4d-%02d-%02d", t->wYear, t->wMonth, t->wDay);
    return s;
}

CAnsiString GetLocalTimeTextA()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return FormatDateTimeA(&now);
}

void SplitRangeByMonth(const SYSTEMTIME* from, const SYSTEMTIME* to, std::vector<MonthPiece>& out)
{
    if (!from || !to)
        return;
    ULONGLONG fromValue = 0;
    ULONGLONG toValue = 0;
    // A range given backwards or with a date that does not exist would never
    // reach its end month.
    if (!ToFileTime(from, &fromValue) || !ToFileTime(to, &toValue) || toValue < fromValue)
        return;
    // A range within one month is a single piece, kept exactly as given.
    if (SameYearMonth(*from, *to)) {
        out.emplace_back(*from, *to);
        return;
    }
    SYSTEMTIME pieceStart = *from;
    SYSTEMTIME previousDay = *from;
    SYSTEMTIME current = *from;
    // Steps one day at a time, keeping the time of day of from. At each month change it closes the
    // open piece at 23:59:59 of the last day seen and opens the next one at 00:00:00. Example:
    // from Jan 30 10:00 to Mar 2 08:00 gives Jan 30 10:00 to Jan 31 23:59:59, Feb 1 00:00 to the
    // last February day at 23:59:59, and Mar 1 00:00 to Mar 2 08:00.
    for (;;) {
        SystemTimeAddSeconds(&current, &current, 86400);
        if (current.wMonth == pieceStart.wMonth) {
            previousDay = current;
            continue;
        }
        SYSTEMTIME pieceEnd = previousDay;
        pieceEnd.wHour = 23;
        pieceEnd.wMinute = 59;
        pieceEnd.wSecond = 59;
        out.emplace_back(pieceStart, pieceEnd);
        pieceStart = current;
        pieceStart.wHour = 0;
        pieceStart.wMinute = 0;
        pieceStart.wSecond = 0;
        if (SameYearMonth(current, *to)) {
            out.emplace_back(pieceStart, *to);
            return;
        }
        // The first day of the new month becomes the last day seen, for a month that is only one
        // step long.
        previousDay = current;
    }
}

int CountProcessesByExeName(const wchar_t* exeName)
{
    if (!exeName)
        return 0;
    // -1 marks a failed snapshot, as distinct from 0 matches.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE || !snapshot)
        return -1;
    int count = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        // Compares bare file names without case, so this process counts too when its name matches.
        if (_wcsicmp(entry.szExeFile, exeName) == 0)
            ++count;
    }
    CloseHandle(snapshot);
    return count;
}

BOOL IsAnotherInstanceRunning()
{
    wchar_t path[MAX_PATH];
    if (!ReadModulePath(nullptr, path))
        return TRUE;
    // The snapshot includes this process, so only a count above 1 means another instance.
    const int count = CountProcessesByExeName(FileNameOf(path).c_str());
    // When the processes cannot be listed, assume the worst.
    return (count < 0 || count > 1) ? TRUE : FALSE;
}

BOOL WaitOtherInstanceExit()
{
    // Checks at most twice, one second apart. Returns FALSE as soon as no other instance is seen,
    // and TRUE after the second sleep if one still is.
    for (int i = 0; i < 2; ++i) {
        if (!IsAnotherInstanceRunning())
            return FALSE;
        Sleep(1000);
    }
    return TRUE;
}

HANDLE CreateSharedMutex(const wchar_t* name)
{
    // A mutex that already exists belongs to another holder, so the opened handle is closed and
    // null returned.
    HANDLE existing = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, name);
    if (existing) {
        CloseHandle(existing);
        return nullptr;
    }
    // Every process here runs under the user's own account, so the mutex needs
    // no access list of its own.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
    if (!mutex)
        return nullptr;
    // Covers a process that created the same name between the open and the create; the new mutex
    // is not owned by the caller.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return nullptr;
    }
    return mutex;
}

BOOL FindProcessByName(const wchar_t* exeName, DWORD* pid)
{
    if (!exeName || !pid)
        return FALSE;
    // Both sides pass through LowerCopy, so matching follows CharLowerW and ignores case. The
    // first match wins.
    const std::wstring wanted = LowerCopy(exeName);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE || !snapshot)
        return FALSE;
    BOOL found = FALSE;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
         more = Process32NextW(snapshot, &entry)) {
        if (LowerCopy(entry.szExeFile) == wanted) {
            *pid = entry.th32ProcessID;
            found = TRUE;
        }
    }
    CloseHandle(snapshot);
    return found;
}

BOOL EnableDebugPrivilege()
{
    // Returns the platform layer's check as TRUE or FALSE.
    return vantor::win::CanSignalAnyProcess() ? TRUE : FALSE;
}

BOOL KillProcessById(DWORD pid)
{
    // The result is ignored; OpenProcess alone decides whether the kill can go ahead.
    EnableDebugPrivilege();
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    if (!process)
        return FALSE;
    // The process ends with exit code 0.
    const BOOL ended = TerminateProcess(process, 0);
    CloseHandle(process);
    return ended;
}

BOOL KillProcessesByPath(const wchar_t* path)
{
    if (!path)
        return FALSE;
    const std::wstring wanted = LowerCopy(path);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE || !snapshot)
        return FALSE;
    const DWORD self = GetCurrentProcessId();
    BOOL matched = FALSE;
    BOOL selfMatched = FALSE;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        wchar_t exe[MAX_PATH];
        // Full paths are compared in lower case. A process whose path cannot be read is skipped.
        if (!ProcessExePath(entry.th32ProcessID, exe) || LowerCopy(exe) != wanted)
            continue;
        matched = TRUE;
        // Ending ourselves first would leave the others running.
        if (entry.th32ProcessID == self)
            selfMatched = TRUE;
        else
            KillProcessById(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    // This process is ended last, after the snapshot is closed. If that succeeds, the call does
    // not return.
    if (selfMatched)
        KillProcessById(self);
    return matched;
}

BOOL StartProcess(const wchar_t* application, wchar_t* commandLine)
{
    SECURITY_ATTRIBUTES security{};
    security.nLength = sizeof security;
    // The inheritable flag applies to the new process and thread handles. The inherit-handles
    // argument is FALSE, so the child gets none of ours.
    security.bInheritHandle = TRUE;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // commandLine must be writable, as CreateProcessW may modify it. Both handles are closed at
    // once, so the call does not wait for the child.
    if (!CreateProcessW(application, commandLine, &security, &security, FALSE, CREATE_DEFAULT_ERROR_MODE,
                        nullptr, nullptr, &startup, &info))
        return FALSE;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return TRUE;
}

BOOL RestartSelf()
{
    wchar_t path[MAX_PATH];
    if (!ReadModulePath(nullptr, path))
        return FALSE;
    // Quoted, so that a folder with blanks is not split into arguments.
    std::wstring commandLine = vantor::win::QuoteArgument(path);
    SECURITY_ATTRIBUTES security{};
    security.nLength = sizeof security;
    security.bInheritHandle = TRUE;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // With no application name, the first quoted token of the command line names the executable.
    if (!CreateProcessW(nullptr, commandLine.data(), &security, &security, FALSE, CREATE_DEFAULT_ERROR_MODE,
                        nullptr, nullptr, &startup, &info))
        return FALSE;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return TRUE;
}

BOOL GetProcessPath(DWORD pid, wchar_t* out)
{
    if (!out)
        return FALSE;
    wchar_t path[MAX_PATH];
    if (!ProcessExePath(pid, path))
        return FALSE;
    // out must hold MAX_PATH characters.
    std::wcscpy(out, path);
    return TRUE;
}

BOOL GetProcessRunTime(DWORD pid, SYSTEMTIME* out)
{
    if (!out)
        return FALSE;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process)
        return FALSE;
    FILETIME creation{}, exit{}, kernel{}, user{};
    const BOOL ok = GetProcessTimes(process, &creation, &exit, &kernel, &user);
    CloseHandle(process);
    if (!ok)
        return FALSE;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const ULONGLONG start = FileTimeToUInt64(&creation);
    const ULONGLONG current = FileTimeToUInt64(&now);
    // A clock earlier than the creation time gives 0. Example: 90061 s gives wDay 1, wHour 25 − 24
    // = 1, wMinute 1 and wSecond 1. Only these four fields are written, and wDay counts days of
    // running, not a date.
    const ULONGLONG s = current > start ? (current - start) / kUnitsPerSecond : 0;
    const ULONGLONG day = s / 86400;
    out->wDay = static_cast<WORD>(day);
    out->wHour = static_cast<WORD>(s / 3600 - day * 24);
    out->wMinute = static_cast<WORD>((s % 3600) / 60);
    out->wSecond = static_cast<WORD>(s % 60);
    return TRUE;
}

ULONGLONG FileTimeToUInt64(const FILETIME* ft)
{
    return ft ? (static_cast<ULONGLONG>(ft->dwHighDateTime) << 32) | ft->dwLowDateTime : 0;
}

BOOL GetServiceNameByPid(DWORD pid, wchar_t* out, int outChars)
{
    if (!out || outChars <= 0)
        return FALSE;
    std::wstring name;
    if (!vantor::win::ServiceOfProcess(pid, &name))
        return FALSE;
    // The name is cut to fit with its terminator: outChars 4 keeps three characters.
    const size_t n = std::min(name.size(), static_cast<size_t>(outChars) - 1);
    std::wmemcpy(out, name.c_str(), n);
    out[n] = L'\0';
    return TRUE;
}

BOOL GetServicePidByName(const wchar_t* name, DWORD* pid)
{
    if (!name || !pid)
        return FALSE;
    DWORD found = 0;
    // The call's result is ignored; found stays 0 when no process is reported.
    vantor::win::ServiceMainProcess(name, &found);
    *pid = found;
    return found != 0 ? TRUE : FALSE;
}

void NewGuidString(wchar_t* out)
{
    if (!out)
        return;
    GUID g{};
    CoCreateGuid(&g);
    // Thirty-two uppercase hexadecimal digits without dashes or braces, plus the terminator, so
    // out must hold 33 characters.
    std::swprintf(out, 33, L"%08X%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
}

BOOL IsWindowsVersion(DWORD major, DWORD minor)
{
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExW(&info))
        return FALSE;
    return (info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion == major &&
            info.dwMinorVersion == minor)
               ? TRUE
               : FALSE;
}

BOOL IsWindowsVersion52()
{
    return IsWindowsVersion(5, 2);
}

BOOL GetFileVersion(const wchar_t* path, wchar_t* out)
{
    if (!path || !out)
        return FALSE;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0)
        return FALSE;
    std::string block(size, '\0');
    if (!GetFileVersionInfoW(path, handle, size, block.data()))
        return FALSE;
    LPVOID value = nullptr;
    UINT length = 0;
    // The translation value is pairs of WORDs, a language and a code page. Fewer than 4 bytes
    // means there is no pair, and only the first pair is used.
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < 4)
        return FALSE;
    const WORD* translation = static_cast<const WORD*>(value);
    wchar_t query[64];
    // The language and code page are printed as four lowercase hexadecimal digits each, matching
    // the block's key.
    std::swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\FileVersion", translation[0], translation[1]);
    if (!VerQueryValueW(block.data(), query, &value, &length) || !value)
        return FALSE;
    // out must be large enough for the version text, since no size is passed.
    std::wcscpy(out, static_cast<const wchar_t*>(value));
    return TRUE;
}

BOOL GetOwnFileVersion(wchar_t* out)
{
    wchar_t path[MAX_PATH];
    // The null module names the executable's file, not the module holding this code.
    if (!out || GetModuleFileNameW(nullptr, path, MAX_PATH) == 0)
        return FALSE;
    return GetFileVersion(path, out);
}

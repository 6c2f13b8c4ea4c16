#pragma once

// Debugger output (to the standard error, and only while the environment
// variable VANTOR_DEBUG is set to anything but empty or 0), the debugger test
// and unhandled-failure filters. A fatal signal (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT) is the unhandled exception here: the filter runs on an alternate signal stack and may only
// make async-signal-safe calls; when it returns, the process ends as the signal would.

#include <cstddef>
#include <string>

#include "platform/win/WinTypes.h"

void OutputDebugStringW(LPCWSTR text);
void OutputDebugStringA(LPCSTR text);
inline void OutputDebugString(LPCWSTR text)
{
    OutputDebugStringW(text);
}
BOOL IsDebuggerPresent();

#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_FATAL_APP_EXIT 0x40000015u
#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0

struct EXCEPTION_RECORD
{
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    EXCEPTION_RECORD* ExceptionRecord;
    PVOID ExceptionAddress;
    DWORD NumberParameters;
    ULONG_PTR ExceptionInformation[15];
};

struct EXCEPTION_POINTERS
{
    EXCEPTION_RECORD* ExceptionRecord;
    PVOID ContextRecord; // a vantor::win::CrashInfo
};

using LPTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(EXCEPTION_POINTERS* info);

// Installs the fatal-signal handlers on first use (never twice) and returns the
// previous filter. Once pinned, the call changes nothing and returns the current one.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

namespace vantor::win
{
// What the signal said about the failure.
struct CrashInfo
{
    int signal;
    int code;      // si_code
    void* address; // faulting address (si_addr)
    long threadId; // kernel thread id
    char threadName[17];
};

// The crash behind info; null when info does not come from a fatal signal.
const CrashInfo* CrashInfoOf(const EXCEPTION_POINTERS* info);
// "SIGSEGV" and so on; "signal" for others.
const char* SignalName(int signal);

// Keeps the current filter for the rest of the process.
BOOL PinUnhandledExceptionFilter();
// Gives the calling thread its own alternate signal stack, so that a stack
// overflow still reaches the filter. The installing thread gets one at once.
void EnsureCrashStack();

// Where logs and crash reports of `name` ("Log", "Mdump") go, with a trailing
// '/': programFolder + name when that can be written (or created), else
// $XDG_STATE_HOME/vantor/name (~/.local/state when unset). Not created here.
std::wstring GetDiagnosticsFolder(const std::wstring& programFolder, const wchar_t* name);
// The executable's folder with a trailing '/'.
std::wstring GetExecutableFolder();

// Async-signal-safe helpers for filters.
void WriteBacktrace(int fd); // the calling thread's frames, one per line
// Local time now as year, month, day, hour, minute, second, from the UTC
// offset noted when the filter was installed.
void CrashLocalTime(int fields[6]);

// A fixed text buffer that formats without allocating; cut when full.
class SafeText
{
public:
    SafeText& Add(const char* text);
    SafeText& AddDecimal(long long value, int minDigits = 1);
    SafeText& AddHex(unsigned long long value, int minDigits = 1);
    const char* Text() const { return m_text; }
    std::size_t Length() const { return m_length; }
    void Clear();

private:
    char m_text[1024] = {};
    std::size_t m_length = 0;
};
void SafeWrite(int fd, const char* data, std::size_t length);

// Writes a text report of the crash (signal, faulting address, thread,
// backtrace) into a new file folder + baseName + ".dmp", readable by the owner
// alone; a name already taken gets "_2", "_3", ... so no report is overwritten.
// Missing folders are created. Async-signal-safe. FALSE when nothing was written.
BOOL WriteCrashReport(const char* folder, const char* baseName, const EXCEPTION_POINTERS* info);
} // namespace vantor::win

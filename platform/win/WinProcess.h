#pragma once

// Processes. A process is started from an argument vector with posix_spawn, never
// through a shell; a Windows command line is first split into its arguments by the
// Windows rules. Only the own user's processes can be opened, listed or ended.

#include <string>
#include <vector>

#include "platform/win/WinSync.h"
#include "platform/win/WinThread.h"
#include "platform/win/WinTypes.h"

#define CREATE_NEW_CONSOLE 0x00000010u
#define CREATE_NO_WINDOW 0x08000000u
#define CREATE_UNICODE_ENVIRONMENT 0x00000400u
#define CREATE_DEFAULT_ERROR_MODE 0x04000000u
#define DETACHED_PROCESS 0x00000008u
#define NORMAL_PRIORITY_CLASS 0x00000020u

#define PROCESS_TERMINATE 0x0001u
#define PROCESS_VM_READ 0x0010u
#define PROCESS_QUERY_INFORMATION 0x0400u
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000u
#define PROCESS_ALL_ACCESS 0x1FFFFFu

#define STARTF_USESHOWWINDOW 0x00000001u

struct STARTUPINFOW
{
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;
using STARTUPINFO = STARTUPINFOW;
using LPSTARTUPINFO = STARTUPINFOW*;

struct PROCESS_INFORMATION
{
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// The program is applicationName when given, else the first argument of the
// command line (searched on PATH when it names no folder). environment is a block
// of "NAME=value" texts ended by an empty one (wide with CREATE_UNICODE_ENVIRONMENT).
// hThread is a handle that is signalled with the process. Only the standard
// streams are inherited, whatever inheritHandles says; the start-up record is
// not used. Fails with ERROR_FILE_NOT_FOUND when the program cannot be started.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processSecurity,
                    LPSECURITY_ATTRIBUTES threadSecurity, BOOL inheritHandles, DWORD flags, LPVOID environment,
                    LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION info);
inline BOOL CreateProcess(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processSecurity,
                          LPSECURITY_ATTRIBUTES threadSecurity, BOOL inheritHandles, DWORD flags, LPVOID environment,
                          LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION info)
{
    return CreateProcessW(applicationName, commandLine, processSecurity, threadSecurity, inheritHandles, flags,
                          environment, currentDirectory, startupInfo, info);
}

DWORD GetCurrentProcessId();
// A pseudo handle meaning "the calling process".
HANDLE GetCurrentProcess();
DWORD GetProcessId(HANDLE process);
// Fails with ERROR_ACCESS_DENIED for another user's process and
// ERROR_INVALID_PARAMETER for one that does not exist.
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD pid);
// Ends the process (SIGKILL); a child's exit code then reads as exitCode.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// STILL_ACTIVE while it runs. A process that is not our child and has ended has
// no exit code to read: FALSE with ERROR_ACCESS_DENIED.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
BOOL GetProcessTimes(HANDLE process, LPFILETIME creation, LPFILETIME exit, LPFILETIME kernel, LPFILETIME user);
[[noreturn]] void ExitProcess(UINT exitCode);

// Modules: everything is linked into the executable, so every module handle,
// NULL included, names the executable (its real path from /proc/self/exe).
HMODULE GetModuleHandleW(LPCWSTR name);
inline HMODULE GetModuleHandle(LPCWSTR name) { return GetModuleHandleW(name); }
// Cut to size - 1 characters with ERROR_INSUFFICIENT_BUFFER and the result size.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buf, DWORD size);
inline DWORD GetModuleFileName(HMODULE module, LPWSTR buf, DWORD size) { return GetModuleFileNameW(module, buf, size); }
// Another process's executable path (/proc/<pid>/exe); module must be NULL.
DWORD GetModuleFileNameExW(HANDLE process, HMODULE module, LPWSTR buf, DWORD size);
inline DWORD GetModuleFileNameEx(HANDLE process, HMODULE module, LPWSTR buf, DWORD size)
{
    return GetModuleFileNameExW(process, module, buf, size);
}
// The process's command line, rebuilt from /proc/self/cmdline with Windows quoting.
LPWSTR GetCommandLineW();
inline LPWSTR GetCommandLine() { return GetCommandLineW(); }
// Environment variables; the result is the length as on Windows (size needed
// including the terminator when buf is too small).
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buf, DWORD size);
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
inline DWORD GetEnvironmentVariable(LPCWSTR name, LPWSTR buf, DWORD size)
{
    return GetEnvironmentVariableW(name, buf, size);
}
inline BOOL SetEnvironmentVariable(LPCWSTR name, LPCWSTR value) { return SetEnvironmentVariableW(name, value); }

// Process snapshots, listing the own user's processes from /proc.
#define TH32CS_SNAPPROCESS 0x00000002u
struct PROCESSENTRY32W
{
    DWORD dwSize;
    DWORD cntUsage;
    DWORD th32ProcessID;
    ULONG_PTR th32DefaultHeapID;
    DWORD th32ModuleID;
    DWORD cntThreads;
    DWORD th32ParentProcessID;
    LONG pcPriClassBase;
    DWORD dwFlags;
    WCHAR szExeFile[MAX_PATH]; // the executable's file name
};
using LPPROCESSENTRY32W = PROCESSENTRY32W*;
using PROCESSENTRY32 = PROCESSENTRY32W;
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD pid);
BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry);
BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry);
inline BOOL Process32First(HANDLE snapshot, LPPROCESSENTRY32W entry) { return Process32FirstW(snapshot, entry); }
inline BOOL Process32Next(HANDLE snapshot, LPPROCESSENTRY32W entry) { return Process32NextW(snapshot, entry); }

namespace vantor::win
{
// Splits a command line into arguments by the Windows rules (quotes group, "\""
// and backslashes before a quote escape it); the first argument ends at the next
// blank or closing quote, without escapes.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);
// Quotes one argument so that SplitCommandLine gives it back unchanged.
std::wstring QuoteArgument(const std::wstring& arg);
// Starts program with the given arguments (argv[0] included) in folder (empty:
// the current one). Fills info as CreateProcess does.
BOOL StartProcessArgv(const std::wstring& program, const std::vector<std::wstring>& argv,
                      const std::wstring& folder, LPPROCESS_INFORMATION info);
// The ids of the own user's processes whose executable file name equals exeName
// (compared without regard to case), in ascending order.
std::vector<DWORD> FindProcessesByExeName(const std::wstring& exeName);
} // namespace vantor::win

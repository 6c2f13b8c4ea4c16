#pragma once

// System information of the Win32 subset: computer and user name, memory,
// processors, the system's version, GUIDs, version resources, locale text
// mapping, and the module and service lookups that the process helpers use.

#include <string>

#include "platform/win/WinTypes.h"

using DWORDLONG = ULONGLONG;

// ---- Modules ---------------------------------------------------------------

#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001u
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002u
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004u

// Everything is linked into the executable, so every address and every name
// resolve to the executable's module.
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR nameOrAddress, HMODULE* module);
// One module per process, its executable; the entry is NULL, which
// GetModuleFileNameExW reads as the process's main module.
BOOL EnumProcessModules(HANDLE process, HMODULE* modules, DWORD bytes, LPDWORD bytesNeeded);

// ---- Names of the machine and the user -------------------------------------

#define MAX_COMPUTERNAME_LENGTH 15
// size is in characters: in the buffer's size, out the length written (without
// the terminator), or the size needed with ERROR_BUFFER_OVERFLOW /
// ERROR_INSUFFICIENT_BUFFER.
BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size);
BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);
inline BOOL GetComputerName(LPWSTR buffer, LPDWORD size)
{
    return GetComputerNameW(buffer, size);
}
inline BOOL GetUserName(LPWSTR buffer, LPDWORD size)
{
    return GetUserNameW(buffer, size);
}

// ---- Memory and processors -------------------------------------------------

struct MEMORYSTATUSEX
{
    DWORD dwLength;
    DWORD dwMemoryLoad; // percent in use
    DWORDLONG ullTotalPhys;
    DWORDLONG ullAvailPhys;
    DWORDLONG ullTotalPageFile;
    DWORDLONG ullAvailPageFile;
    DWORDLONG ullTotalVirtual;
    DWORDLONG ullAvailVirtual;
    DWORDLONG ullAvailExtendedVirtual;
};
using LPMEMORYSTATUSEX = MEMORYSTATUSEX*;
// dwLength must be set to the record's size.
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status);

#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_ARM 5
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_ARCHITECTURE_ARM64 12
#define PROCESSOR_ARCHITECTURE_UNKNOWN 0xffff

struct SYSTEM_INFO
{
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors; // the processors this process may run on
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};
using LPSYSTEM_INFO = SYSTEM_INFO*;
void GetSystemInfo(LPSYSTEM_INFO info);

// ---- The system's version --------------------------------------------------

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
// This system: major, minor and build are the kernel's release numbers.
#define VER_PLATFORM_LINUX 0x100

struct OSVERSIONINFOW
{
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
struct OSVERSIONINFOEXW
{
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
using LPOSVERSIONINFOW = OSVERSIONINFOW*;
// Fails with ERROR_INSUFFICIENT_BUFFER unless dwOSVersionInfoSize is the size of
// one of the two records. szCSDVersion holds the system's pretty name.
BOOL GetVersionExW(LPOSVERSIONINFOW info);
inline BOOL GetVersionEx(LPOSVERSIONINFOW info)
{
    return GetVersionExW(info);
}

// ---- GUIDs -----------------------------------------------------------------

// A random (version 4) GUID.
HRESULT CoCreateGuid(GUID* guid);

// ---- Version resources -----------------------------------------------------

// Executables here carry no version resource: the size is 0 with
// ERROR_RESOURCE_TYPE_NOT_FOUND, and the readers fail.
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
DWORD GetFileVersionInfoSizeW(LPCWSTR path, LPDWORD handle);
BOOL GetFileVersionInfoW(LPCWSTR path, DWORD handle, DWORD size, LPVOID data);
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length);

// ---- Locale text mapping ---------------------------------------------------

#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_CHINESE_SIMPLIFIED 0x0804
#define LOCALE_CHINESE_SIMPLIFIED_STROKE 0x20804
#define LCMAP_LOWERCASE 0x00000100u
#define LCMAP_UPPERCASE 0x00000200u
#define LCMAP_SIMPLIFIED_CHINESE 0x02000000u
#define LCMAP_TRADITIONAL_CHINESE 0x04000000u

// Case mapping (simple Unicode rules) and the mapping of Chinese characters
// between their simplified and traditional forms. srcLen -1 includes the
// terminator; dstLen 0 asks for the size. Fails with ERROR_INSUFFICIENT_BUFFER
// (dst then holds as much as fits, terminated when there is room) and with
// ERROR_NOT_SUPPORTED when the character mapping tables cannot be loaded.
int LCMapStringW(LCID locale, DWORD flags, LPCWSTR src, int srcLen, LPWSTR dst, int dstLen);
// The same over the ANSI code page (UTF-8); sizes are in bytes.
int LCMapStringA(LCID locale, DWORD flags, LPCSTR src, int srcLen, LPSTR dst, int dstLen);

namespace vantor::win
{
// The service (a systemd unit of the system or the user manager) that a process
// runs in, without the ".service" suffix; false when it runs in none.
bool ServiceOfProcess(DWORD pid, std::wstring* name);
// The service named by the contents of a /proc/<pid>/cgroup file.
bool ServiceFromCgroup(const std::string& cgroupFile, std::wstring* name);
// The first process of a running service (compared without regard to ASCII
// case); false when no such service runs.
bool ServiceMainProcess(const std::wstring& name, DWORD* pid);
// Whether this process may end processes of other users, the nearest meaning of
// the debug privilege.
bool CanSignalAnyProcess();
} // namespace vantor::win

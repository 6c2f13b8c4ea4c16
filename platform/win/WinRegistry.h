#pragma once

// The registry, as a per-user store: the keys under HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER live in "$XDG_CONFIG_HOME/vantor/registry.ini" (fallback
// ~/.config/vantor), one section per key, written atomically with mode 0600.
// HKEY_CLASSES_ROOT belongs to the desktop's own associations: opening or
// creating anything under it fails with ERROR_ACCESS_DENIED.

#include <string>

#include "platform/win/WinFile.h"
#include "platform/win/WinTypes.h"

using LSTATUS = LONG;
using REGSAM = DWORD;
using PHKEY = HKEY*;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_WOW64_64KEY 0x0100u
#define KEY_WOW64_32KEY 0x0200u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_ALL_ACCESS 0xF003Fu

#define REG_OPTION_NON_VOLATILE 0x00000000u
#define REG_OPTION_VOLATILE 0x00000001u
#define REG_CREATED_NEW_KEY 0x00000001u
#define REG_OPENED_EXISTING_KEY 0x00000002u

// Key paths use "\" between names and compare without regard to case. Results are
// Win32 error codes (ERROR_SUCCESS on success), as in the registry API.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR className, DWORD options,
                        REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LSTATUS RegCloseKey(HKEY key);
// data NULL asks for the size; a too-small buffer gives ERROR_MORE_DATA and the size.
// REG_SZ data is wide text with its terminator.
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD size);
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Deletes a key without sub-keys (ERROR_ACCESS_DENIED when it has some, as on Windows).
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// Enumeration in the order the keys and values were created; ERROR_NO_MORE_ITEMS ends it.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved,
                      LPWSTR className, LPDWORD classChars, LPFILETIME lastWrite);
LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved, LPDWORD type,
                      LPBYTE data, LPDWORD dataSize);

inline LSTATUS RegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result)
{
    return RegOpenKeyExW(key, subKey, options, access, result);
}
inline LSTATUS RegCreateKeyEx(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR className, DWORD options,
                              REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                              LPDWORD disposition)
{
    return RegCreateKeyExW(key, subKey, reserved, className, options, access, security, result, disposition);
}
inline LSTATUS RegQueryValueEx(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                               LPDWORD size)
{
    return RegQueryValueExW(key, valueName, reserved, type, data, size);
}
inline LSTATUS RegSetValueEx(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                             DWORD size)
{
    return RegSetValueExW(key, valueName, reserved, type, data, size);
}
inline LSTATUS RegDeleteValue(HKEY key, LPCWSTR valueName)
{
    return RegDeleteValueW(key, valueName);
}
inline LSTATUS RegDeleteKey(HKEY key, LPCWSTR subKey)
{
    return RegDeleteKeyW(key, subKey);
}
inline LSTATUS RegEnumKeyEx(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved,
                            LPWSTR className, LPDWORD classChars, LPFILETIME lastWrite)
{
    return RegEnumKeyExW(key, index, name, nameChars, reserved, className, classChars, lastWrite);
}
inline LSTATUS RegEnumValue(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved,
                            LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    return RegEnumValueW(key, index, name, nameChars, reserved, type, data, dataSize);
}

namespace vantor::win
{
// The store's file path as the functions above use it (read from the environment
// at each call, so tests can point it at a private folder).
std::wstring RegistryStorePath();
} // namespace vantor::win

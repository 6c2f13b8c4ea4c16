/*
 * Finds the application directory once and keeps it, with its parent, in two fixed MAX_PATH
 * buffers where an empty first character means not yet computed. GetAppPath tries the module
 * folder from GetSelfModule: if AppPath.INI there has a nonzero SRC_TYPE, that folder is used, or
 * that folder joined with APPEND, made absolute and ended with '/'. Otherwise it falls back to
 * GetModuleDir(nullptr). GetAppParentDir derives its value from GetAppPath.
 */
#include "common/AppDirectory.h"

#include <cwchar>
#include <string>

#include "platform/win/Win32.h"

#include "common/SysUtil.h"

namespace
{
wchar_t g_appPath[MAX_PATH];
wchar_t g_appParentDir[MAX_PATH];
} // namespace

int ResolveAppPath(const wchar_t* moduleDir, wchar_t* out)
{
    out[0] = 0;
    const std::wstring ini = std::wstring(moduleDir) + L"AppPath.INI";
    if (GetPrivateProfileIntW(L"APPPATH", L"SRC_TYPE", 0, ini.c_str()) == 0)
        return FALSE;
    wchar_t append[MAX_PATH] = {};
    GetPrivateProfileStringW(L"APPPATH", L"APPEND", L"", append, MAX_PATH, ini.c_str());
    if (append[0] == 0) {
        if (std::wcslen(moduleDir) >= MAX_PATH)
            return FALSE;
        std::wcscpy(out, moduleDir);
        return TRUE;
    }
    const std::wstring joined = std::wstring(moduleDir) + append;
    // GetFullPathNameW returns the length without terminator when the path fits, or the size it
    // needs when it does not, so MAX_PATH or more means out holds no usable path.
    DWORD length = GetFullPathNameW(joined.c_str(), MAX_PATH, out, nullptr);
    if (length == 0 || length >= MAX_PATH) {
        out[0] = 0;
        return FALSE;
    }
    if (out[length - 1] != L'/') {
        // No room for the separator: keep the module's folder rather than a cut path.
        if (length + 1 >= MAX_PATH) {
            out[0] = 0;
            return FALSE;
        }
        out[length] = L'/';
        out[length + 1] = 0;
    }
    return TRUE;
}

void ParentDirOf(const wchar_t* dir, wchar_t* out)
{
    wchar_t work[MAX_PATH];
    std::wcsncpy(work, dir, MAX_PATH - 1);
    work[MAX_PATH - 1] = 0;
    size_t length = std::wcslen(work);
    // The root has no parent: it is its own.
    if (length > 1)
        work[length - 1] = 0;
    // Dropping the last character removes the trailing '/', so the next '/' ends the parent:
    // "C:/app/bin/" gives "C:/app/", and a text with no '/' gives an empty result.
    wchar_t* slash = std::wcsrchr(work, L'/');
    if (slash)
        slash[1] = 0;
    std::wcscpy(out, slash ? work : L"");
}

const wchar_t* GetAppPath()
{
    if (g_appPath[0])
        return g_appPath;
    wchar_t moduleDir[MAX_PATH] = {};
    if (HMODULE module = GetSelfModule()) {
        GetModuleDir(module, moduleDir);
        if (moduleDir[0] && ResolveAppPath(moduleDir, g_appPath))
            return g_appPath;
    }
    GetModuleDir(nullptr, g_appPath);
    return g_appPath;
}

const wchar_t* GetAppParentDir()
{
    if (!g_appParentDir[0])
        ParentDirOf(GetAppPath(), g_appParentDir);
    return g_appParentDir;
}

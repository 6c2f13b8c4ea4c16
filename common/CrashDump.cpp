/*
 * Installs a process-wide unhandled-exception filter that writes a crash report named after the
 * application and the local time. The constructors turn a null name into "Application". Install
 * stores the name and, on first use, the default Mdump folder as UTF-8 in fixed buffers under
 * g_setupLock, and then registers the filter. The filter reads those buffers without the lock,
 * while SetDumpFolder and GetDumpFolder change and read the folder under it.
 */
#include "common/CrashDump.h"

#include <cstring>
#include <mutex>

namespace
{
// Read by the filter, which may not allocate: fixed buffers of UTF-8 text.
char g_name[256];
char g_folder[4096];
std::mutex g_setupLock;

// Copies at most size - 1 bytes and terminates; size must be at least 1.
void CopyText(char* target, std::size_t size, const std::string& text)
{
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(target, text.data(), n);
    target[n] = 0;
}

std::string FileNameSafe(const std::wstring& name)
{
    std::string utf8 = vantor::win::WideToUtf8(name);
    for (char& c : utf8) {
        // A '/' in the name would add a folder level to the report path.
        if (c == '/') {
            c = '_';
        }
    }
    return utf8;
}
} // namespace

CCrashDump::CCrashDump(const char* applicationName)
{
    Install(applicationName ? vantor::win::Utf8ToWide(applicationName) : std::wstring(L"Application"));
}

CCrashDump::CCrashDump(const wchar_t* applicationName)
{
    Install(applicationName ? std::wstring(applicationName) : std::wstring(L"Application"));
}

void CCrashDump::Install(const std::wstring& name)
{
    {
        std::lock_guard<std::mutex> lock(g_setupLock);
        CopyText(g_name, sizeof g_name, FileNameSafe(name));
        // Set only while empty, so a folder chosen with SetDumpFolder survives later
        // constructions.
        if (!g_folder[0]) {
            const std::wstring folder =
                vantor::win::GetDiagnosticsFolder(vantor::win::GetExecutableFolder(), L"Mdump");
            CopyText(g_folder, sizeof g_folder, vantor::win::WideToUtf8(folder));
        }
    }
    // A second object registers the same filter again: nothing stacks.
    SetUnhandledExceptionFilter(&CCrashDump::TopLevelFilter);
    PinExceptionFilter();
}

LONG CCrashDump::TopLevelFilter(EXCEPTION_POINTERS* info)
{
    if (!g_name[0] || !g_folder[0]) {
        return EXCEPTION_EXECUTE_HANDLER;
    }
    int now[6];
    vantor::win::CrashLocalTime(now);
    vantor::win::SafeText base;
    // The base name is the application name, then now[0..2] joined by '_' with 4, 2 and 2 digits,
    // a space, and now[3..5] with two digits each joined by '-'.
    base.Add(g_name).Add("_").AddDecimal(now[0], 4).Add("_").AddDecimal(now[1], 2).Add("_").AddDecimal(now[2],
                                                                                                       2);
    base.Add(" ").AddDecimal(now[3], 2).Add("-").AddDecimal(now[4], 2).Add("-").AddDecimal(now[5], 2);
    vantor::win::WriteCrashReport(g_folder, base.Text(), info);
    return EXCEPTION_EXECUTE_HANDLER;
}

BOOL CCrashDump::PinExceptionFilter()
{
    return vantor::win::PinUnhandledExceptionFilter();
}

std::wstring CCrashDump::GetDumpFolder()
{
    std::lock_guard<std::mutex> lock(g_setupLock);
    return vantor::win::Utf8ToWide(g_folder);
}

void CCrashDump::SetDumpFolder(const wchar_t* folder)
{
    if (!folder || !*folder) {
        return;
    }
    std::string utf8 = vantor::win::WideToUtf8(folder);
    if (utf8.back() != '/') {
        utf8 += '/';
    }
    std::lock_guard<std::mutex> lock(g_setupLock);
    CopyText(g_folder, sizeof g_folder, utf8);
}

/*
 * Debugging output kept beside the log. printf-style traces and hex dumps go to the debugger
 * through OutputDebugStringW, and time-stamped versions go to standard output as UTF-8. Named tick
 * timers live in one process-wide table: TickStart stores the current tick under a name, the End
 * calls report it and drop it, and the Lap calls report it and restart it. A name that was never
 * started reports nothing. Reports go to DebugTrace or to CLogFile at the given level.
 */
#include "common/DebugTrace.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>

#include "common/AutoLock.h"
#include "common/LogFile.h"

namespace
{
// Buffer sizes in wide characters, terminator included.
constexpr int kTraceChars = 512;
constexpr int kHexTraceChars = 2080;
constexpr int kConsoleChars = 512;
constexpr int kConsoleHexChars = 2048;

// "[2026-12-12 18:20:00.123] "
std::wstring TimePrefix()
{
    SYSTEMTIME t{};
    GetLocalTime(&t);
    wchar_t prefix[40] = {};
    swprintf_s(prefix, 40, L"[%04d-%02d-%02d %02d:%02d:%02d.%03d] ", t.wYear, t.wMonth, t.wDay, t.wHour,
               t.wMinute, t.wSecond, t.wMilliseconds);
    return prefix;
}

void WriteStdout(const std::wstring& text)
{
    const std::string utf8 = vantor::win::WideToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

std::wstring Name(const wchar_t* name)
{
    return name ? name : L"";
}

enum class Report
{
    Trace,
    Log
};

// Takes the tick first, looks the timer up under the lock and reports after it.
void TickReport(const wchar_t* name, bool lap, Report report, int level)
{
    CTickTimerTable* table = GetTickTimerTable();
    // The tick is read before locking, so time spent waiting for the lock is not measured.
    const DWORD now = table->m_pTick();
    const std::wstring key = Name(name);
    CAutoLock lock(&table->m_lock);
    const auto found = table->m_starts.find(key);
    if (found == table->m_starts.end()) {
        return;
    }
    const DWORD start = found->second;
    if (lap) {
        found->second = now;
    } else {
        table->m_starts.erase(found);
    }
    // Released before reporting, so tracing or logging never runs under the table lock.
    lock.Unlock();
    // Unsigned subtraction survives the tick wrapping: a start of 0xFFFFFF00 and a now of 0x100
    // give 512 ms.
    const int elapsed = static_cast<int>(now - start);
    if (report == Report::Trace) {
        DebugTrace(L"%s: %d ms", key.c_str(), elapsed);
    } else {
        CLogFile::GetInstance()->Log(level, L"%s: %d ms", key.c_str(), elapsed);
    }
}
} // namespace

void DebugTrace(const wchar_t* format, ...)
{
    wchar_t text[kTraceChars] = {};
    if (format) {
        va_list args;
        va_start(args, format);
        // One character short of the buffer, so up to 510 characters plus the appended line feed
        // and the terminator fit in 512.
        _vsnwprintf_s(text, kTraceChars - 1, _TRUNCATE, format, args);
        va_end(args);
    }
    wcscat_s(text, kTraceChars, L"\n");
    OutputDebugStringW(text);
}

void HexDump(wchar_t* out, int outChars, const BYTE* data, int length)
{
    if (!out || outChars < 0) {
        return;
    }
    if (outChars == 0) {
        return; // no room even for the terminator
    }
    if (!data || length < 0) {
        length = 0;
    }
    // Each byte needs three characters and three are held back: with outChars 10 and length 10, 30
    // exceeds 7, so length becomes 2 and six characters plus the terminator are written.
    if (3LL * length > outChars - 3LL) {
        length = outChars >= 3 ? (outChars - 3) / 3 : 0;
    }
    static const wchar_t digits[] = L"0123456789ABCDEF";
    wchar_t* p = out;
    for (int i = 0; i < length; ++i) {
        *p++ = digits[data[i] >> 4];
        *p++ = digits[data[i] & 0x0F];
        *p++ = L' ';
    }
    *p = 0;
}

void DebugHexTrace(const BYTE* data, int length)
{
    wchar_t text[kHexTraceChars] = {};
    const std::wstring prefix = TimePrefix();
    wcsncpy_s(text, kHexTraceChars, prefix.c_str(), _TRUNCATE);
    const int used = static_cast<int>(std::wcslen(text));
    // Room left for the line feed and the terminator.
    HexDump(text + used, kHexTraceChars - used - 1, data, length);
    wcscat_s(text, kHexTraceChars, L"\n");
    OutputDebugStringW(text);
}

void ConsoleTrace(const wchar_t* format, ...)
{
    wchar_t text[kConsoleChars] = {};
    if (format) {
        va_list args;
        va_start(args, format);
        _vsnwprintf_s(text, kConsoleChars, _TRUNCATE, format, args);
        va_end(args);
    }
    WriteStdout(TimePrefix() + text + L"\r\n");
    std::fflush(stdout);
}

void ConsoleHexTrace(const BYTE* data, int length)
{
    wchar_t text[kConsoleHexChars] = {};
    HexDump(text, kConsoleHexChars, data, length);
    WriteStdout(TimePrefix() + text + L"\r\n");
    std::fflush(stdout);
}

CTickTimerTable* GetTickTimerTable()
{
    // Built on first use; C++ makes that construction thread-safe.
    static CTickTimerTable table;
    return &table;
}

void TickStart(const wchar_t* name)
{
    CTickTimerTable* table = GetTickTimerTable();
    const DWORD now = table->m_pTick();
    CAutoLock lock(&table->m_lock);
    // A second start under the same name replaces the first; a null name uses the empty key.
    table->m_starts[Name(name)] = now;
}

void TickEndTrace(const wchar_t* name)
{
    TickReport(name, false, Report::Trace, 0);
}

void TickLapTrace(const wchar_t* name)
{
    TickReport(name, true, Report::Trace, 0);
}

void TickEndLog(const wchar_t* name, int level)
{
    TickReport(name, false, Report::Log, level);
}

void TickLapLog(const wchar_t* name, int level)
{
    TickReport(name, true, Report::Log, level);
}

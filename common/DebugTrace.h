#pragma once

// Light diagnostics beside the log: a trace to the debugger output, hex dumps,
// time-stamped traces to the debugger or the standard output, and named tick
// timers that report the milliseconds between a start and an end mark.

#include <map>
#include <string>

#include "common/MutexLock.h"
#include "platform/win/Win32.h"

void DebugTrace(const wchar_t* format, ...);
// Two upper-case hex digits and a space per byte, cut to fit outChars.
void HexDump(wchar_t* out, int outChars, const BYTE* data, int length);
void DebugHexTrace(const BYTE* data, int length);
void ConsoleTrace(const wchar_t* format, ...);
void ConsoleHexTrace(const BYTE* data, int length);

// The process-wide table of named timers.
class CTickTimerTable
{
public:
    using TickSource = DWORD (*)();

    CMutexLock m_lock;
    std::map<std::wstring, DWORD> m_starts;
    TickSource m_pTick = &GetTickCount;
};

CTickTimerTable* GetTickTimerTable();
void TickStart(const wchar_t* name);
void TickEndTrace(const wchar_t* name);
void TickLapTrace(const wchar_t* name);
void TickEndLog(const wchar_t* name, int level);
void TickLapLog(const wchar_t* name, int level);

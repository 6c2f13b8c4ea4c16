#pragma once

// Writes one crash report per fatal failure into the Mdump folder: the
// application defines one static CCrashDump, constructed with its name before
// the application object, so every thread of the process is covered.

#include <string>

#include "platform/win/Win32.h"

class CCrashDump
{
public:
    explicit CCrashDump(const char* applicationName);
    explicit CCrashDump(const wchar_t* applicationName);

    // Writes the report; returns EXCEPTION_EXECUTE_HANDLER in every case, after
    // which the process ends as its signal would.
    static LONG TopLevelFilter(EXCEPTION_POINTERS* info);
    // Keeps TopLevelFilter registered for the rest of the process.
    static BOOL PinExceptionFilter();

    // The folder reports go to (with a trailing '/'); chosen at construction.
    static std::wstring GetDumpFolder();
    // Sends reports elsewhere (a folder with or without trailing '/').
    static void SetDumpFolder(const wchar_t* folder);

private:
    static void Install(const std::wstring& name);
};

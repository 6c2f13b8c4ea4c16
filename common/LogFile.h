#pragma once

// The program's rolling log. A message whose level reaches LEVEL becomes one
// time-stamped line (ANSI code page, CR LF) at the end of the current file in
// the log folder. A file past 1 MiB is closed and renamed so its name records
// when it was opened and last written; before a new file opens, the oldest log
// files are deleted until the folder fits SIZE MiB. LOG.INI ([LOG] LEVEL, SIZE)
// is read again at most once a minute, when something is logged.
// Any thread may log; lines never interleave. Every message is escaped by the log
// bridge's rule, so a name with a line end in it never splits or forges an entry.

#include <atomic>
#include <cstdarg>
#include <string>

#include "platform/win/Win32.h"

class CLogFile
{
public:
    using TickSource = DWORD (*)();
    using TimeSource = void (*)(SYSTEMTIME* localTime);

    enum
    {
        BUFFER_CHARS = 10240,
        ROTATE_BYTES = 1048576,
        CONFIG_REREAD_MS = 60000,
        DEFAULT_LEVEL = 2,
        DEFAULT_SIZE = 5,
    };

    // The process-wide writer: log folder "Log" of the application directory
    // (or of the user's state folder when that cannot be written), LOG.INI found
    // beside the module or the program. It also receives FFmpeg's and Qt's messages.
    CLogFile();
    // A writer over an explicit folder and configuration file.
    CLogFile(const wchar_t* logFolder, const wchar_t* configFile);
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    static CLogFile* GetInstance();

    // The format is interpreted: a message without arguments must hold no "%".
    void Log(int level, const wchar_t* format, ...);
    void LogV(int level, const wchar_t* format, va_list args);
    void LogText(int level, const wchar_t* text);
    void LogHex(int level, const BYTE* data, int length, const wchar_t* format, ...);

    void SetModuleName(const wchar_t* name);
    // Both hold until the next configuration read.
    void SetLevel(int level);
    void SetSize(int megabytes);
    // Log folder = the application directory's subfolder (same fallback as the default).
    void SetLogDir(const wchar_t* subfolder, const wchar_t* moduleName, BOOL cleanOnOpen);
    // An explicit folder for the files opened from now on (null: the default).
    void SetLogFolder(const wchar_t* folder);
    // Clocks for the configuration re-read and the time stamps (tests).
    void SetClock(TickSource tick, TimeSource localTime);

    int GetLevel() const { return m_nLevel; }
    int GetSize() const { return m_nSize; }
    std::wstring GetLogDir();
    std::wstring GetFileName();
    std::wstring GetConfigFile();
    // Closes the current file and gives it its final name.
    BOOL CloseAndRename();

    // SIZE as read: outside 6..1024 it is 5.
    static int ClampSize(int megabytes);

private:
    // The log bridge's sink: its lines come escaped already.
    static void TakeLibraryLine(int level, const wchar_t* text);

    void Init(const wchar_t* logFolder, const wchar_t* configFile);
    BOOL CheckLevel(int level);
    void LoadConfig();
    void FindConfigFile();
    BOOL Open();
    void WriteLine(const wchar_t* text);
    void WriteEscapedLine(const wchar_t* text);
    std::wstring MakeFileName() const;
    void FormatInto(const wchar_t* format, va_list args, size_t maxChars);

    wchar_t m_szConfig[MAX_PATH] = {};
    std::atomic<int> m_nSize{DEFAULT_SIZE};
    std::atomic<int> m_nLevel{DEFAULT_LEVEL};
    wchar_t m_szLogDir[MAX_PATH] = {};
    wchar_t m_szFileName[MAX_PATH] = {};
    SYSTEMTIME m_stOpen = {};
    SYSTEMTIME m_stLastWrite = {};
    DWORD m_dwBytes = 0;
    HANDLE m_hFile = nullptr;
    CRITICAL_SECTION m_cs;
    CRITICAL_SECTION m_csConfig;
    wchar_t m_szModule[MAX_PATH] = {};
    char m_line[BUFFER_CHARS] = {};
    wchar_t m_text[BUFFER_CHARS] = {};
    char m_ansi[BUFFER_CHARS] = {};
    std::wstring m_escaped;
    std::atomic<DWORD> m_dwLastConfigRead{0};
    BOOL m_bCleanOnOpen = TRUE;
    bool m_bFixedConfig = false;
    bool m_bRoutesLibraries = false;
    TickSource m_pTick = nullptr;
    TimeSource m_pLocalTime = nullptr;
};

// Nothing to do: the file is closed when the writer goes at process exit.
void UninitLog();

/*
 * Writes time-stamped lines to a log file and decides which levels are written. The level and size
 * limits come from an INI file that is reread at intervals. Log, LogV, LogText and LogHex check
 * the level, take m_cs, format into the shared m_text buffer and pass it to WriteLine. WriteLine
 * escapes the text, and WriteEscapedLine opens the file on first use, adds the time prefix,
 * converts the text to 8 bits and appends it. When the byte count passes ROTATE_BYTES,
 * CloseAndRename closes the file and renames it to a name holding its open and last-write times.
 * The instance from GetInstance also takes lines from libraries through a registered sink, and
 * m_csConfig guards the config path apart from the write lock.
 */
#include "common/LogFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "common/AppDirectory.h"
#include "common/CharsetConv.h"
#include "common/DebugTrace.h"
#include "common/FileUtil.h"
#include "common/FolderClean.h"
#include "common/SysUtil.h"
#include "platform/win/LogBridge.h"

namespace
{
// "2026-12-12   18:20:00   ": the time prefix of every line.
constexpr int kPrefixBytes = 24;
// The CR LF that ends every line.
constexpr int kLineEndBytes = 2;
// The message part of a line: the line buffer less prefix, line end and terminator.
constexpr int kMessageBytes = CLogFile::BUFFER_CHARS - kPrefixBytes - kLineEndBytes - 1;
// LogHex: message at most 10,236 characters, the dump in what is left of 10,176.
constexpr int kHexMessageChars = 10236;
constexpr int kHexRoomChars = 10176;

// Cuts the copy at MAX_PATH - 1 characters; the result is always terminated.
void CopyPath(wchar_t* target, const std::wstring& source)
{
    wcsncpy_s(target, MAX_PATH, source.c_str(), _TRUNCATE);
}

// Leaves m_csConfig on every exit from the scope that holds it.
class CConfigLock
{
public:
    explicit CConfigLock(CRITICAL_SECTION* cs) : m_cs(cs) { EnterCriticalSection(m_cs); }
    ~CConfigLock() { LeaveCriticalSection(m_cs); }

private:
    CRITICAL_SECTION* m_cs;
};
} // namespace

CLogFile::CLogFile()
{
    Init(nullptr, nullptr);
}

CLogFile::CLogFile(const wchar_t* logFolder, const wchar_t* configFile)
{
    Init(logFolder, configFile);
}

void CLogFile::Init(const wchar_t* logFolder, const wchar_t* configFile)
{
    // Both locks must exist before SetLogFolder, which takes m_cs.
    InitializeCriticalSection(&m_cs);
    InitializeCriticalSection(&m_csConfig);
    m_pTick = &GetTickCount;
    m_pLocalTime = &GetLocalTime;
    SetLogFolder(logFolder);
    // A given config file turns off the search in FindConfigFile on every later reload.
    if (configFile && *configFile) {
        CopyPath(m_szConfig, configFile);
        m_bFixedConfig = true;
    }
    const wchar_t* module = GetModuleName(GetSelfModule(), TRUE);
    CopyPath(m_szModule, module ? module : L"");
    // The clock starts now because LoadConfig below has just read the settings.
    m_dwLastConfigRead = m_pTick();
    LoadConfig();
}

CLogFile::~CLogFile()
{
    // Only the GetInstance writer registered the sink, so only that writer clears it.
    if (m_bRoutesLibraries) {
        vantor::win::SetLibraryLogSink(nullptr);
    }
    EnterCriticalSection(&m_cs);
    CloseAndRename();
    LeaveCriticalSection(&m_cs);
    DeleteCriticalSection(&m_csConfig);
    DeleteCriticalSection(&m_cs);
}

CLogFile* CLogFile::GetInstance()
{
    // A function-local static is initialised once even when threads race, so the sink is
    // registered once and only after the writer exists.
    static CLogFile* instance = [] {
        static CLogFile writer;
        writer.m_bRoutesLibraries = true;
        vantor::win::SetLibraryLogSink(&CLogFile::TakeLibraryLine);
        return &writer;
    }();
    return instance;
}

// Example: 5 or 2000 becomes DEFAULT_SIZE, while any value from 6 to 1024 is kept.
int CLogFile::ClampSize(int megabytes)
{
    return (megabytes < 6 || megabytes > 1024) ? DEFAULT_SIZE : megabytes;
}

// Looks first for "LOG(<module file>).INI" beside this module, then for "LOG(<exe>).INI" in the
// app path. Otherwise it settles on "LOG.INI" in the app path even if that file is absent, in
// which case the profile reads return their defaults.
void CLogFile::FindConfigFile()
{
    wchar_t candidate[MAX_PATH] = {};
    wchar_t moduleDir[MAX_PATH] = {};
    const HMODULE self = GetSelfModule();
    GetModuleDir(self, moduleDir);
    const wchar_t* moduleFile = GetModuleName(self, FALSE);
    swprintf_s(candidate, MAX_PATH, L"%sLOG(%s).INI", moduleDir, moduleFile ? moduleFile : L"");
    if (moduleDir[0] && IsFileExist(candidate)) {
        CopyPath(m_szConfig, candidate);
        return;
    }
    const wchar_t* exe = GetExeBaseName();
    swprintf_s(candidate, MAX_PATH, L"%sLOG(%s).INI", GetAppPath(), exe ? exe : L"");
    if (IsFileExist(candidate)) {
        CopyPath(m_szConfig, candidate);
        return;
    }
    swprintf_s(candidate, MAX_PATH, L"%sLOG.INI", GetAppPath());
    CopyPath(m_szConfig, candidate);
}

void CLogFile::LoadConfig()
{
    if (!m_bFixedConfig) {
        FindConfigFile();
    }
    m_nLevel = static_cast<int>(GetPrivateProfileIntW(L"LOG", L"LEVEL", DEFAULT_LEVEL, m_szConfig));
    m_nSize = ClampSize(static_cast<int>(GetPrivateProfileIntW(L"LOG", L"SIZE", DEFAULT_SIZE, m_szConfig)));
}

// Most calls skip the lock. Only a thread that sees the interval has passed takes m_csConfig, so
// the config is reread at most once per CONFIG_REREAD_MS across all threads.
BOOL CLogFile::CheckLevel(int level)
{
    const DWORD now = m_pTick();
    DWORD last = m_dwLastConfigRead;
    if (IsTickTimeoutAt(&last, now, CONFIG_REREAD_MS)) {
        CConfigLock lock(&m_csConfig);
        last = m_dwLastConfigRead;
        // Another thread may have read it while this one waited.
        if (IsTickTimeoutAt(&last, now, CONFIG_REREAD_MS)) {
            LoadConfig();
            m_dwLastConfigRead = now;
        }
    }
    // Example: with a threshold of 3, level 3 is written and level 2 is not.
    return level >= m_nLevel ? TRUE : FALSE;
}

void CLogFile::FormatInto(const wchar_t* format, va_list args, size_t maxChars)
{
    m_text[0] = 0;
    if (!format) {
        return;
    }
    // _TRUNCATE cuts the text at maxChars and reports -1 while leaving the cut text in m_text, so
    // only a format that produced nothing at all takes the fallback below.
    const int written = _vsnwprintf_s(m_text, maxChars + 1, _TRUNCATE, format, args);
    // A format that cannot be used at all is written as it stands, not dropped.
    if (written < 0 && m_text[0] == 0) {
        wcsncpy_s(m_text, maxChars + 1, format, _TRUNCATE);
    }
}

void CLogFile::Log(int level, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    LogV(level, format, args);
    va_end(args);
}

void CLogFile::LogV(int level, const wchar_t* format, va_list args)
{
    // The level is tested before m_cs, so filtered calls never wait behind a writer.
    if (!CheckLevel(level)) {
        return;
    }
    EnterCriticalSection(&m_cs);
    FormatInto(format, args, BUFFER_CHARS - 1);
    WriteLine(m_text);
    LeaveCriticalSection(&m_cs);
}

void CLogFile::LogText(int level, const wchar_t* text)
{
    if (!CheckLevel(level)) {
        return;
    }
    EnterCriticalSection(&m_cs);
    wcsncpy_s(m_text, BUFFER_CHARS, text ? text : L"", _TRUNCATE);
    WriteLine(m_text);
    LeaveCriticalSection(&m_cs);
}

// Library lines go straight to WriteEscapedLine and skip the EscapeLogText step that WriteLine
// applies.
void CLogFile::TakeLibraryLine(int level, const wchar_t* text)
{
    CLogFile* self = GetInstance();
    if (!self->CheckLevel(level)) {
        return;
    }
    EnterCriticalSection(&self->m_cs);
    self->WriteEscapedLine(text);
    LeaveCriticalSection(&self->m_cs);
}

void CLogFile::LogHex(int level, const BYTE* data, int length, const wchar_t* format, ...)
{
    if (!CheckLevel(level)) {
        return;
    }
    EnterCriticalSection(&m_cs);
    // Example: a 100-character message plus two spaces makes used 102, leaving 10,074 characters
    // of room for the dump. Without a format the dump gets all 10,176.
    m_text[0] = 0;
    size_t used = 0;
    if (format) {
        va_list args;
        va_start(args, format);
        FormatInto(format, args, kHexMessageChars);
        va_end(args);
        used = std::wcslen(m_text);
        wcscat_s(m_text, BUFFER_CHARS, L"  ");
        used += 2;
    }
    const int room = kHexRoomChars - static_cast<int>(used);
    if (room > 0 && data && length > 0) {
        HexDump(m_text + used, room, data, length);
    }
    WriteLine(m_text);
    LeaveCriticalSection(&m_cs);
}

void CLogFile::SetModuleName(const wchar_t* name)
{
    EnterCriticalSection(&m_cs);
    CopyPath(m_szModule, name ? name : L"");
    LeaveCriticalSection(&m_cs);
}

void CLogFile::SetLevel(int level)
{
    // Not locked. The next config reread overwrites this value with the file's setting.
    m_nLevel = level;
}

void CLogFile::SetSize(int megabytes)
{
    // Like the level, this is replaced by the file's value at the next reread.
    m_nSize = ClampSize(megabytes);
}

void CLogFile::SetLogDir(const wchar_t* subfolder, const wchar_t* moduleName, BOOL cleanOnOpen)
{
    EnterCriticalSection(&m_cs);
    CopyPath(m_szLogDir, vantor::win::GetDiagnosticsFolder(GetAppPath(), subfolder ? subfolder : L""));
    CopyPath(m_szModule, moduleName ? moduleName : L"");
    m_bCleanOnOpen = cleanOnOpen;
    LeaveCriticalSection(&m_cs);
}

void CLogFile::SetLogFolder(const wchar_t* folder)
{
    EnterCriticalSection(&m_cs);
    if (folder && *folder) {
        std::wstring path = folder;
        // Only '/' is tested, so "C:\\logs" becomes "C:\\logs/".
        if (path.back() != L'/') {
            path += L'/';
        }
        CopyPath(m_szLogDir, path);
    } else {
        CopyPath(m_szLogDir, vantor::win::GetDiagnosticsFolder(GetAppPath(), L"Log"));
    }
    LeaveCriticalSection(&m_cs);
}

void CLogFile::SetClock(TickSource tick, TimeSource localTime)
{
    EnterCriticalSection(&m_cs);
    // A null source restores the system clock. The config stamp is reset so the next reread
    // interval is counted on the new clock.
    m_pTick = tick ? tick : &GetTickCount;
    m_pLocalTime = localTime ? localTime : &GetLocalTime;
    m_dwLastConfigRead = m_pTick();
    LeaveCriticalSection(&m_cs);
}

std::wstring CLogFile::GetLogDir()
{
    EnterCriticalSection(&m_cs);
    std::wstring dir = m_szLogDir;
    LeaveCriticalSection(&m_cs);
    return dir;
}

std::wstring CLogFile::GetFileName()
{
    EnterCriticalSection(&m_cs);
    // Empty while no file is open.
    std::wstring name = m_hFile ? m_szFileName : L"";
    LeaveCriticalSection(&m_cs);
    return name;
}

std::wstring CLogFile::GetConfigFile()
{
    CConfigLock lock(&m_csConfig);
    return m_szConfig;
}

// At open both times are equal. By close the last-write part has moved on, for example from
// "10-00-00" to "10-05-07", which gives CloseAndRename a different final name.
std::wstring CLogFile::MakeFileName() const
{
    wchar_t name[MAX_PATH] = {};
    const wchar_t* exe = GetExeBaseName();
    const SYSTEMTIME& o = m_stOpen;
    const SYSTEMTIME& w = m_stLastWrite;
    swprintf_s(name, MAX_PATH,
               L"%s%s----%s----%4d-%02d-%02d %02d-%02d-%02d----%4d-%02d-%02d %02d-%02d-%02d.log", m_szLogDir,
               exe ? exe : L"", m_szModule, o.wYear, o.wMonth, o.wDay, o.wHour, o.wMinute, o.wSecond, w.wYear,
               w.wMonth, w.wDay, w.wHour, w.wMinute, w.wSecond);
    return name;
}

BOOL CLogFile::Open()
{
    if (m_hFile) {
        return TRUE;
    }
    if (m_bCleanOnOpen) {
        // The folder is trimmed before the new file is created, so the new file is never counted.
        CleanFolderBySize(m_szLogDir, m_nSize);
    }
    m_pLocalTime(&m_stOpen);
    m_stLastWrite = m_stOpen;
    CopyPath(m_szFileName, MakeFileName());
    CreateDirTree(m_szLogDir);
    const HANDLE file =
        CreateFileW(m_szFileName, GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE || !file) {
        return FALSE;
    }
    m_hFile = file;
    // A file of the same name (opened again within a second, or by another program
    // started in the same second) is appended to; every line goes to its end.
    const DWORD size = GetFileSize(file, nullptr);
    // Existing bytes count toward the limit, so an appended file rotates sooner.
    m_dwBytes = size == INVALID_FILE_SIZE ? 0 : size;
    return TRUE;
}

void CLogFile::WriteLine(const wchar_t* text)
{
    // m_escaped is a member buffer reused on each call; callers hold m_cs.
    m_escaped = vantor::win::EscapeLogText(std::wstring_view(text ? text : L""));
    WriteEscapedLine(m_escaped.c_str());
}

void CLogFile::WriteEscapedLine(const wchar_t* text)
{
    if (!Open()) {
        return;
    }
    m_pLocalTime(&m_stLastWrite);
    const SYSTEMTIME& t = m_stLastWrite;
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%04d-%02d-%02d   %02d:%02d:%02d   ", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond);
    // Cut at a character boundary and always terminated, also when the text
    // does not fit or cannot be converted whole.
    m_ansi[0] = 0;
    // The buffer size passed includes the terminator, so at most kMessageBytes bytes of message
    // are kept.
    Unicode2Acsii(text ? text : L"", m_ansi, kMessageBytes + 1);
    m_ansi[kMessageBytes] = 0;
    const int length = std::snprintf(m_line, sizeof m_line, "%s%s\r\n", prefix, m_ansi);
    if (length <= 0) {
        return;
    }
    // snprintf returns the length it wanted to write, so the count is capped to what the buffer
    // actually holds.
    const DWORD bytes = static_cast<DWORD>(std::min<int>(length, BUFFER_CHARS - 1));
    DWORD written = 0;
    WriteFile(m_hFile, m_line, bytes, &written, nullptr);
    // Counts the bytes requested, not written. Rotation follows the line that crosses the limit,
    // so a file can pass ROTATE_BYTES by up to one line.
    m_dwBytes += bytes;
    if (m_dwBytes > ROTATE_BYTES) {
        CloseAndRename();
    }
}

BOOL CLogFile::CloseAndRename()
{
    // Callers already hold m_cs. A critical section can be entered again by the thread that owns
    // it, so this does not block.
    EnterCriticalSection(&m_cs);
    if (m_hFile) {
        CloseHandle(m_hFile);
        m_hFile = nullptr;
        m_dwBytes = 0;
        const std::wstring current = m_szFileName;
        // Built from the current m_stLastWrite, so the final name carries the time of the last
        // line.
        const std::wstring final = MakeFileName();
        // MoveFile never replaces: a taken name leaves the file as it is.
        if (final != current) {
            MoveFileW(current.c_str(), final.c_str());
        }
    }
    LeaveCriticalSection(&m_cs);
    return TRUE;
}

void UninitLog()
{
}

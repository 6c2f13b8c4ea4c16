/*
 * Turns fatal signals into the unhandled-exception filter model, provides debugger output and the
 * debugger test, and gives filters async-signal-safe helpers for writing crash reports.
 * SetUnhandledExceptionFilter first notes the UTC offset, then gives the calling thread an
 * alternate stack, then installs the handlers once. Only after that does it swap the filter.
 * OnFatalSignal lets one thread at a time run the filter, passing it a CrashInfo disguised as the
 * context record, and then ends the process by the same signal. WriteCrashReport formats into a
 * fixed SafeText buffer with no allocation, creates a uniquely named file and appends a backtrace.
 */
#include "platform/win/WinDebug.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cwchar>

#include "platform/win/LogBridge.h"
#include "platform/win/WinText.h"

namespace
{
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kCrashStackSize = 64 * 1024;
// Frame cap for WriteBacktrace, and the size of the on-stack frames array there.
constexpr int kMaxFrames = 64;

// The filter runs inside a signal handler, so every piece of state the handler reads is atomic.
std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
std::atomic<bool> g_pinned{false};
std::atomic<bool> g_installed{false};
// Kernel thread id of the thread currently running the filter; 0 while no thread has claimed it.
std::atomic<long> g_handlerThread{0};
// The offset is read at install time because localtime_r is not async-signal-safe. CrashLocalTime
// only adds this stored number.
std::atomic<long> g_utcOffset{0};
// The calling thread's alternate signal stack, given back when the thread ends
// so that short-lived workers do not leak one each.
struct CrashStack
{
    void* memory = nullptr;
    ~CrashStack()
    {
        // Only a thread that set up a stack gets here. The stack is disabled before it is
        // unmapped, so the kernel never keeps pointing at freed memory.
        if (!memory)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(memory, kCrashStackSize);
    }
};
thread_local CrashStack t_crashStack;

// Maps a signal to the Windows-style code in EXCEPTION_RECORD. SIGABRT and any other signal fall
// to EXCEPTION_FATAL_APP_EXIT.
DWORD ExceptionCodeOf(int signal)
{
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
        return EXCEPTION_ACCESS_VIOLATION;
    case SIGFPE:
        return EXCEPTION_INT_DIVIDE_BY_ZERO;
    case SIGILL:
        return EXCEPTION_ILLEGAL_INSTRUCTION;
    default:
        return EXCEPTION_FATAL_APP_EXIT;
    }
}

void NoteUtcOffset()
{
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    g_utcOffset = local.tm_gmtoff;
}

// Ends the process as the signal would: default action, raised again. A blocked
// signal is delivered when the handler returns; a fault repeats and kills.
void EndBySignal(int signal)
{
    // Resetting to SIG_DFL before raise makes the re-raised signal take its default, fatal action
    // instead of coming back here.
    struct sigaction dfl
    {
    };
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(signal, &dfl, nullptr);
    raise(signal);
}

void OnFatalSignal(int signal, siginfo_t* info, void*)
{
    const long self = static_cast<long>(syscall(SYS_gettid));
    long owner = 0;
    // The first thread to fault swaps 0 for its id and runs the filter. A second faulting thread
    // sees another owner and parks in pause(). The owner faulting again inside the filter sees its
    // own id and ends at once.
    if (!g_handlerThread.compare_exchange_strong(owner, self)) {
        if (owner != self) {
            // Another thread is writing its report and will end the process.
            for (;;) {
                pause();
            }
        }
        EndBySignal(signal); // failed inside the filter itself
        return;
    }
    const LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
    if (filter) {
        vantor::win::CrashInfo crash{};
        crash.signal = signal;
        // info can be null, so code and address fall back to 0 and null.
        crash.code = info ? info->si_code : 0;
        crash.address = info ? info->si_addr : nullptr;
        crash.threadId = self;
        // PR_GET_NAME writes up to 16 bytes including the end, which fits threadName[17].
        prctl(PR_GET_NAME, crash.threadName, 0, 0, 0);
        EXCEPTION_RECORD record{};
        record.ExceptionCode = ExceptionCodeOf(signal);
        record.ExceptionAddress = crash.address;
        // CrashInfoOf recognises a signal-made record by exactly two parameters. Both structures
        // live on this handler's stack and are valid only during the filter call.
        record.NumberParameters = 2;
        record.ExceptionInformation[0] = static_cast<ULONG_PTR>(signal);
        record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(crash.address);
        EXCEPTION_POINTERS pointers{&record, &crash};
        filter(&pointers);
    }
    // Runs whether or not a filter is set, so a fatal signal always ends the process.
    EndBySignal(signal);
}

void InstallHandlers()
{
    bool expected = false;
    // Only the first call installs; later ones return at once, even from other threads.
    if (!g_installed.compare_exchange_strong(expected, true)) {
        return;
    }
    // backtrace() loads its unwinder on first use; do that now, not in a handler.
    void* frames[2];
    backtrace(frames, 2);
    struct sigaction action
    {
    };
    action.sa_sigaction = OnFatalSignal;
    // SA_ONSTACK runs the handler on the thread's alternate stack when it has one, so a stack
    // overflow can still be reported. An empty mask blocks only the signal being handled.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) {
        sigaction(signal, &action, nullptr);
    }
}
} // namespace

namespace
{
// The debugger's channel is the standard error, and only when asked for with
// VANTOR_DEBUG (any value but empty or 0); read at every line, so it can be
// switched in a running test.
bool DebugOutputWanted()
{
    const char* value = std::getenv("VANTOR_DEBUG");
    return value && *value && std::strcmp(value, "0") != 0;
}
} // namespace

// Converts to UTF-8 before writing to the byte-oriented standard error; flushed so lines are not
// lost if the process dies.
void OutputDebugStringW(LPCWSTR text)
{
    if (!text || !DebugOutputWanted())
        return;
    const std::string utf8 = vantor::win::WideToUtf8(text, std::wcslen(text));
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
}

void OutputDebugStringA(LPCSTR text)
{
    if (text && DebugOutputWanted()) {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
}

// Reads TracerPid from the process status file; a non-zero pid means something is tracing this
// process. A status file that cannot be opened, or that has no such line, counts as no debugger.
BOOL IsDebuggerPresent()
{
    FILE* status = std::fopen("/proc/self/status", "re");
    if (!status) {
        return FALSE;
    }
    char line[256];
    long tracer = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            tracer = std::strtol(line + 10, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return tracer != 0 ? TRUE : FALSE;
}

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter)
{
    // A pinned filter wins: the new one is ignored, and neither the offset nor the handlers are
    // touched.
    if (g_pinned) {
        return g_filter.load();
    }
    // Called again on each unpinned call, which refreshes the stored offset. The stack comes
    // before the handlers, so the installing thread is covered from the first signal on.
    NoteUtcOffset();
    vantor::win::EnsureCrashStack();
    InstallHandlers();
    return g_filter.exchange(filter);
}

namespace vantor::win
{
const CrashInfo* CrashInfoOf(const EXCEPTION_POINTERS* info)
{
    if (!info || !info->ExceptionRecord || info->ExceptionRecord->NumberParameters != 2) {
        return nullptr;
    }
    // ContextRecord is only ever set to a CrashInfo by OnFatalSignal, which is why the
    // two-parameter check is enough to cast it.
    return static_cast<const CrashInfo*>(info->ContextRecord);
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

BOOL PinUnhandledExceptionFilter()
{
    g_pinned = true;
    return TRUE;
}

void EnsureCrashStack()
{
    // Once per thread. Repeat calls on the same thread keep the existing stack.
    if (t_crashStack.memory) {
        return;
    }
    void* stack = mmap(nullptr, kCrashStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // On any failure the thread simply has no alternate stack, and its handler runs on the normal
    // stack.
    if (stack == MAP_FAILED) {
        return;
    }
    stack_t alt{};
    alt.ss_sp = stack;
    alt.ss_size = kCrashStackSize;
    if (sigaltstack(&alt, nullptr) != 0) {
        munmap(stack, kCrashStackSize);
        return;
    }
    // Kept for the thread's life: a handler may need it at any moment.
    t_crashStack.memory = stack;
}

void WriteBacktrace(int fd)
{
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // Writes symbols straight to fd without building strings in memory.
    backtrace_symbols_fd(frames, count, fd);
}

void CrashLocalTime(int fields[6])
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long local = static_cast<long long>(now.tv_sec) + g_utcOffset.load();
    // Division truncates toward zero, so before the epoch the remainder goes negative. For local =
    // -1, days 0 and seconds -1 become days -1 and seconds 86399, the last second of the previous
    // day.
    long long days = local / 86400;
    long long seconds = local % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    fields[0] = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    fields[1] = static_cast<int>(month);
    fields[2] = static_cast<int>(day);
    fields[3] = static_cast<int>(seconds / 3600);
    fields[4] = static_cast<int>(seconds / 60 % 60);
    fields[5] = static_cast<int>(seconds % 60);
}

SafeText& SafeText::Add(const char* text)
{
    // Copying stops one byte short of the buffer so the end marker always fits. Longer text is cut
    // silently, and a null text adds nothing.
    for (; text && *text && m_length + 1 < sizeof m_text; ++text) {
        m_text[m_length++] = *text;
    }
    m_text[m_length] = 0;
    return *this;
}

SafeText& SafeText::AddDecimal(long long value, int minDigits)
{
    char digits[24];
    int n = 0;
    // The magnitude is taken in unsigned arithmetic so that the most negative long long can still
    // be negated.
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude && n < 20);
    // Padding zeros are added after the digits because the text is built reversed. For -42 with
    // minDigits 4, digits holds "24", then "2400", then "2400-", which reverses to "-0042".
    while (n < minDigits && n < 20) {
        digits[n++] = '0';
    }
    if (value < 0) {
        digits[n++] = '-';
    }
    char text[24];
    for (int i = 0; i < n; ++i) {
        text[i] = digits[n - 1 - i];
    }
    text[n] = 0;
    return Add(text);
}

SafeText& SafeText::AddHex(unsigned long long value, int minDigits)
{
    static const char hex[] = "0123456789abcdef";
    char digits[20];
    int n = 0;
    do {
        digits[n++] = hex[value & 0xF];
        value >>= 4;
    } while (value && n < 16);
    // For 0x1f with minDigits 4, digits holds "f1", becomes "f100" and reverses to "001f". Both
    // the digits and the padding stop at 16.
    while (n < minDigits && n < 16) {
        digits[n++] = '0';
    }
    char text[20];
    for (int i = 0; i < n; ++i) {
        text[i] = digits[n - 1 - i];
    }
    text[n] = 0;
    return Add(text);
}

void SafeText::Clear()
{
    m_length = 0;
    m_text[0] = 0;
}

void SafeWrite(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        // An interrupted write is retried, and a short write continues from where it stopped. Any
        // other error, or a zero write, gives up quietly.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}
} // namespace vantor::win

namespace
{
// Creates every missing folder of path (which ends with '/').
void CreateFolders(const char* path)
{
    char partial[4096];
    std::size_t n = 0;
    for (const char* p = path; *p && n + 1 < sizeof partial; ++p) {
        partial[n++] = *p;
        // Each prefix ending in '/' is made in turn, skipping the root. mkdir errors such as an
        // existing folder are ignored, and a last part with no trailing '/' is not created.
        if (*p == '/' && n > 1) {
            partial[n] = 0;
            mkdir(partial, 0700);
        }
    }
}

int CreateReportFile(const char* folder, const char* baseName)
{
    vantor::win::SafeText path;
    for (int attempt = 1; attempt <= 100; ++attempt) {
        path.Clear();
        path.Add(folder).Add(baseName);
        if (attempt > 1) {
            path.Add("_").AddDecimal(attempt);
        }
        path.Add(".dmp");
        // O_EXCL makes the open fail when the file already exists instead of reusing it. For base
        // "crash" with crash.dmp and crash_2.dmp present, attempt 3 opens crash_3.dmp.
        const int fd = open(path.Text(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Any error other than an existing name is returned as is (-1). After 100 taken names the
        // function gives up.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}
} // namespace

namespace vantor::win
{
BOOL WriteCrashReport(const char* folder, const char* baseName, const EXCEPTION_POINTERS* info)
{
    if (!folder || !baseName) {
        return FALSE;
    }
    CreateFolders(folder);
    const int fd = CreateReportFile(folder, baseName);
    if (fd < 0) {
        return FALSE;
    }
    const CrashInfo* crash = CrashInfoOf(info);
    SafeText text;
    // The header is written before the backtrace because WriteBacktrace writes to fd directly, not
    // into text.
    text.Add("crash report\n");
    if (crash) {
        text.Add("signal: ").AddDecimal(crash->signal).Add(" (").Add(SignalName(crash->signal)).Add(")\n");
        text.Add("code: ").AddDecimal(crash->code).Add("\n");
        // Padded to two hex digits per pointer byte, for example 16 digits with 8-byte pointers.
        text.Add("address: 0x")
            .AddHex(reinterpret_cast<ULONG_PTR>(crash->address), 2 * sizeof(void*))
            .Add("\n");
        // Any thread may name itself, with a line end too: escaped, so the report keeps its lines.
        char name[4 * sizeof crash->threadName + 1];
        const std::size_t nameLength = strnlen(crash->threadName, sizeof crash->threadName);
        vantor::win::EscapeLogText(std::string_view(crash->threadName, nameLength), name, sizeof name);
        text.Add("thread: ").AddDecimal(crash->threadId).Add(" (").Add(name).Add(")\n");
    } else if (info && info->ExceptionRecord) {
        text.Add("exception: 0x").AddHex(info->ExceptionRecord->ExceptionCode, 8).Add("\n");
        text.Add("thread: ").AddDecimal(static_cast<long>(syscall(SYS_gettid))).Add("\n");
    }
    text.Add("process: ").AddDecimal(getpid()).Add("\n");
    int now[6];
    CrashLocalTime(now);
    // Padded to fixed widths, so a time reads like 2024-03-05 07:08:09 in shape.
    text.Add("time: ").AddDecimal(now[0], 4).Add("-").AddDecimal(now[1], 2).Add("-").AddDecimal(now[2], 2);
    text.Add(" ").AddDecimal(now[3], 2).Add(":").AddDecimal(now[4], 2).Add(":").AddDecimal(now[5], 2).Add(
        "\n");
    text.Add("backtrace:\n");
    SafeWrite(fd, text.Text(), text.Length());
    WriteBacktrace(fd);
    close(fd);
    return TRUE;
}
} // namespace vantor::win

namespace
{
std::wstring FromUtf8(const std::string& text)
{
    return std::filesystem::path(text).wstring();
}

bool CanWriteInto(const std::string& folder)
{
    std::error_code error;
    // An existing folder must allow both writing and entering.
    if (std::filesystem::is_directory(folder, error)) {
        return access(folder.c_str(), W_OK | X_OK) == 0;
    }
    // Missing: it can be made when its nearest existing parent is writable.
    const std::filesystem::path parent = std::filesystem::path(folder).parent_path();
    // A path with no parent, or the root (whose parent is itself), ends the walk with false.
    if (parent.empty() || parent == std::filesystem::path(folder)) {
        return false;
    }
    if (std::filesystem::exists(parent, error)) {
        return std::filesystem::is_directory(parent, error) && access(parent.c_str(), W_OK | X_OK) == 0;
    }
    // Walks up through missing ancestors. For "/a/b/c" with only "/a" existing, the test ends on
    // whether "/a" is a writable folder.
    return CanWriteInto(parent.string());
}
} // namespace

namespace vantor::win
{
std::wstring GetDiagnosticsFolder(const std::wstring& programFolder, const wchar_t* name)
{
    const std::wstring sub = name ? name : L"";
    // For programFolder "/opt/app" and name "Log", the candidate is "/opt/app/Log", returned as
    // "/opt/app/Log/" when writable.
    if (!programFolder.empty()) {
        std::wstring folder = programFolder;
        if (folder.back() != L'/') {
            folder += L'/';
        }
        folder += sub;
        if (CanWriteInto(WideToUtf8(folder))) {
            return folder + L'/';
        }
    }
    std::string state;
    // XDG_STATE_HOME counts only when it is an absolute path. Otherwise HOME is used, and "/tmp"
    // when neither is set.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/') {
        state = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        state = std::string(home) + "/.local/state";
    } else {
        state = "/tmp";
    }
    return FromUtf8(state) + L"/vantor/" + sub + L'/';
}

std::wstring GetExecutableFolder()
{
    std::error_code error;
    // The link target is the running executable's path; when it cannot be read, the result is an
    // empty string rather than a guess.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || exe.empty()) {
        return L"";
    }
    return exe.parent_path().wstring() + L'/';
}
} // namespace vantor::win

/*
 * Implements the Windows process calls on POSIX. CreateProcessW and StartProcessArgv go through
 * Spawn, which runs posix_spawn(p), records the child in a pid-to-weak_ptr table and starts a
 * detached waiter thread. That thread marks the ProcessObject exited under the dispatcher lock,
 * then wakes waiters. OpenProcess reuses a live child's object, or opens a pidfd for another
 * process of the same user, which waits then poll. Module, command-line and environment queries
 * read /proc/self or the environment, and a toolhelp snapshot lists /proc once and is stepped
 * through with Process32FirstW/NextW.
 */
#include "platform/win/WinProcess.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win/WinError.h"
#include "platform/win/WinHandles.h"
#include "platform/win/WinText.h"
#include "platform/win/WinThreadIds.h"
#include "platform/win/WinTime.h"

// The current environment, handed to a child when no environment block is given.
extern char** environ;

using namespace vantor::win;
using vantor::win::detail::KernelObject;
using vantor::win::detail::ObjectKind;


namespace
{
// A process: a child we started (reaped by its own waiter thread) or another
// process of the user, watched through a pidfd.
class ProcessObject : public KernelObject
{
public:
    // Children get -1 for pidfd; the object owns any descriptor it is given and closes it in the
    // destructor.
    ProcessObject(pid_t pid, bool child, int pidfd)
        : KernelObject(ObjectKind::Process), pid(pid), child(child), pidfd(pidfd)
    {
    }
    ~ProcessObject() override
    {
        if (pidfd >= 0)
            ::close(pidfd);
    }
    bool IsWaitable() const override { return true; }
    // Children are signalled by their waiter thread through NotifyWaiters, so only other processes
    // need polling.
    bool NeedsPolling() const override { return !child; }
    bool IsSignalled(DWORD) override { return child ? exited : !ForeignAlive(); }

    // A pidfd becomes readable once its process ends, so a zero-timeout poll returning 0 means
    // alive. Without a pidfd, kill with signal 0 probes, and EPERM still means the process exists.
    bool ForeignAlive() const
    {
        if (pid == ::getpid())
            return true;
        if (pidfd >= 0) {
            struct pollfd p{pidfd, POLLIN, 0};
            return ::poll(&p, 1, 0) == 0;
        }
        return ::kill(pid, 0) == 0 || errno == EPERM;
    }

    const pid_t pid;
    const bool child;
    const int pidfd;
    // Guarded by the dispatcher lock.
    bool exited = false;
    // STILL_ACTIVE until the waiter thread stores the real code.
    DWORD exitCode = STILL_ACTIVE;
    // Set by TerminateProcess, so the waiter reports the caller's code instead of the kill signal.
    bool terminated = false;
    DWORD terminateCode = 0;
    FILETIME exitTime{};
};

struct Children
{
    std::mutex mutex;
    // Weak pointers, so the table never keeps an object alive; expired entries are pruned on each
    // spawn.
    std::map<pid_t, std::weak_ptr<ProcessObject>> byPid;
};

Children& TheChildren()
{
    // Allocated once and never destroyed, so it stays usable during static destruction.
    static Children* children = new Children;
    return *children;
}

class SnapshotObject : public KernelObject
{
public:
    SnapshotObject() : KernelObject(ObjectKind::Snapshot) {}
    std::vector<PROCESSENTRY32W> entries;
    // Cursor for Process32NextW; Process32FirstW resets it to 0.
    size_t next = 0;
};

// The module handle every module query answers with: the executable.
HMODULE ExecutableModule()
{
    return reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x400000));
}

// readlink does not terminate its result, so one byte of the buffer stays spare. The " (deleted)"
// suffix that /proc adds for a removed file is dropped, so "/opt/a/app (deleted)" gives
// "/opt/a/app".
std::string ReadLink(const std::string& path)
{
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size() - 1);
    if (n <= 0)
        return {};
    std::string s(buf.data(), static_cast<size_t>(n));
    const std::string deleted = " (deleted)";
    if (s.size() > deleted.size() && s.compare(s.size() - deleted.size(), deleted.size(), deleted) == 0)
        s.resize(s.size() - deleted.size());
    return s;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Fields of /proc/<pid>/stat after the command name (field 3 on).
std::vector<std::string> StatFields(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The last ')' is used because the command name in parentheses may itself contain spaces or
    // ')'. Field k ends up at index k-3, so the parent id (field 4) is at index 1.
    const size_t close = line.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos)
        return fields;
    std::istringstream rest(line.substr(close + 1));
    std::string f;
    while (rest >> f)
        fields.push_back(f);
    return fields;
}

bool OwnedByUs(pid_t pid)
{
    struct stat st{};
    // Compares the owner of /proc/<pid> with the real user id.
    return ::stat(("/proc/" + std::to_string(pid)).c_str(), &st) == 0 && st.st_uid == ::getuid();
}

bool Exists(pid_t pid)
{
    struct stat st{};
    return ::stat(("/proc/" + std::to_string(pid)).c_str(), &st) == 0;
}

DWORD SpawnError(int err)
{
    switch (err) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOEXEC:
        return ERROR_BAD_EXE_FORMAT;
    default:
        return ErrorFromErrno(err);
    }
}

// The thread holds a shared_ptr, so the object outlives every handle until the child is reaped. A
// caller's termination code wins. Otherwise a normal exit gives its status, and a death by signal
// gives 128 plus the signal, so SIGSEGV (11) reports 139. Waiters are notified only after the lock
// is released.
void WatchChild(std::shared_ptr<ProcessObject> process)
{
    std::thread([process] {
        int status = 0;
        pid_t r = 0;
        do
            r = ::waitpid(process->pid, &status, 0);
        while (r < 0 && errno == EINTR);
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        {
            std::lock_guard lock(detail::DispatchMutex());
            if (process->terminated)
                process->exitCode = process->terminateCode;
            else if (r == process->pid && WIFEXITED(status))
                process->exitCode = static_cast<DWORD>(WEXITSTATUS(status));
            else if (r == process->pid && WIFSIGNALED(status))
                process->exitCode = 128u + static_cast<DWORD>(WTERMSIG(status));
            else
                process->exitCode = 0; // reaped elsewhere: the code is lost
            process->exitTime = now;
            process->exited = true;
        }
        detail::NotifyWaiters();
    }).detach();
}

// The block is NUL-terminated strings ending at an empty one, so "A=1\0B=2\0\0" gives {"A=1",
// "B=2"}. Wide strings are converted to UTF-8.
std::vector<std::string> EnvironmentFrom(LPVOID block, bool wide)
{
    std::vector<std::string> env;
    if (wide) {
        for (auto* p = static_cast<const wchar_t*>(block); *p; p += std::wcslen(p) + 1)
            env.push_back(WideToUtf8(p));
    } else {
        for (auto* p = static_cast<const char*>(block); *p; p += std::strlen(p) + 1)
            env.emplace_back(p);
    }
    return env;
}

BOOL Spawn(const std::wstring& program, const std::vector<std::wstring>& args, const std::wstring& folder,
           const std::vector<std::string>* env, LPPROCESS_INFORMATION info)
{
    if (program.empty())
        return Fail(ERROR_FILE_NOT_FOUND);
    const std::string exe = WideToUtf8(program);
    std::vector<std::string> argStore;
    for (const auto& a : args)
        argStore.push_back(WideToUtf8(a));
    // With no arguments, the program itself becomes argv[0].
    if (argStore.empty())
        argStore.push_back(exe);
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // argStore and envStore own the strings that argv and envp point into, so they must outlive
    // the spawn call.
    std::vector<std::string> envStore = env ? *env : std::vector<std::string>();
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the standard streams pass to the new program, as when Windows handles
    // are not inherited: descriptors that libraries opened without close-on-exec
    // (files, sockets) stay ours.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!folder.empty()) {
        const std::string dir = WideToUtf8(folder);
        struct stat st{};
        // The folder must already be a directory. It is checked here so the failure is
        // ERROR_DIRECTORY, and the file actions are released on that path too.
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            posix_spawn_file_actions_destroy(&actions);
            return Fail(ERROR_DIRECTORY);
        }
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with no blocked signals and with SIGPIPE and SIGCHLD at their default
    // action, whatever this process blocks or ignores.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // A given but empty block leaves envp holding only the null, so the child gets no variables at
    // all.
    char** useEnv = env ? envp.data() : environ;
    // No folder in the name: search PATH, as CreateProcess searches its folders.
    const int err = exe.find('/') == std::string::npos
                        ? ::posix_spawnp(&pid, exe.c_str(), &actions, &attr, argv.data(), useEnv)
                        : ::posix_spawn(&pid, exe.c_str(), &actions, &attr, argv.data(), useEnv);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0)
        return Fail(SpawnError(err));

    // The child is entered in the table before its waiter starts, so OpenProcess can find it by
    // id.
    auto process = std::make_shared<ProcessObject>(pid, true, -1);
    {
        Children& c = TheChildren();
        std::lock_guard lock(c.mutex);
        std::erase_if(c.byPid, [](const auto& entry) { return entry.second.expired(); });
        c.byPid[pid] = process;
    }
    WatchChild(process);
    if (info) {
        // Both handles refer to the same ProcessObject, so waiting on either ends when the process
        // does. The thread id is a fresh number from NextThreadId.
        info->hProcess = detail::AddObject(process);
        info->hThread = detail::AddObject(process);
        info->dwProcessId = static_cast<DWORD>(pid);
        info->dwThreadId = detail::NextThreadId();
    }
    return TRUE;
}

std::shared_ptr<ProcessObject> ProcessOf(HANDLE h)
{
    return detail::Find<ProcessObject>(h, ObjectKind::Process);
}

// When the string does not fit, it is cut to size-1 characters plus a terminator, and the function
// returns size with ERROR_INSUFFICIENT_BUFFER. For example, 10 characters into size 5 copies 4 and
// returns 5. When it fits, the length without the terminator is returned.
DWORD CopyOut(const std::wstring& s, LPWSTR buf, DWORD size)
{
    if (!buf || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (s.size() >= size) {
        std::wmemcpy(buf, s.data(), size - 1);
        buf[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::wmemcpy(buf, s.c_str(), s.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(s.size());
}

// Boot time in seconds since 1970, for /proc start times.
LONGLONG BootTime()
{
    std::ifstream in("/proc/stat");
    std::string key;
    while (in >> key) {
        if (key == "btime") {
            LONGLONG t = 0;
            in >> t;
            return t;
        }
        in.ignore(1 << 20, '\n');
    }
    return 0;
}
} // namespace

namespace vantor::win
{
// Splits with the Windows rules; a blank or empty line gives no arguments. Example: x\\"y z" gives
// x\y z, because the two backslashes before the quote become one, and the quote then opens a
// quoted run that keeps the space.
std::vector<std::wstring> SplitCommandLine(const std::wstring& line)
{
    std::vector<std::wstring> args;
    size_t i = 0;
    const size_t n = line.size();
    auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    // The program name: quotes group, backslashes are plain characters.
    while (i < n && blank(line[i]))
        ++i;
    if (i == n)
        return args;
    std::wstring first;
    if (line[i] == L'"') {
        ++i;
        while (i < n && line[i] != L'"')
            first += line[i++];
        if (i < n)
            ++i;
    } else {
        while (i < n && !blank(line[i]))
            first += line[i++];
    }
    args.push_back(first);
    for (;;) {
        while (i < n && blank(line[i]))
            ++i;
        if (i >= n)
            break;
        std::wstring arg;
        bool quoted = false;
        while (i < n && (quoted || !blank(line[i]))) {
            if (line[i] == L'\\') {
                size_t count = 0;
                while (i < n && line[i] == L'\\') {
                    ++count;
                    ++i;
                }
                // Before a quote, each pair of backslashes gives one backslash. An odd one left
                // over makes the quote literal instead of opening or closing quoting.
                if (i < n && line[i] == L'"') {
                    arg.append(count / 2, L'\\');
                    if (count % 2) {
                        arg += L'"';
                        ++i;
                    }
                } else {
                    arg.append(count, L'\\');
                }
            } else if (line[i] == L'"') {
                if (quoted && i + 1 < n && line[i + 1] == L'"') {
                    arg += L'"'; // "" inside quotes is a quote
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += line[i++];
            }
        }
        args.push_back(arg);
    }
    return args;
}

std::wstring QuoteArgument(const std::wstring& arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            out.append(backslashes * 2 + 1, L'\\');
        } else {
            out.append(backslashes, L'\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

BOOL StartProcessArgv(const std::wstring& program, const std::vector<std::wstring>& argv,
                      const std::wstring& folder, LPPROCESS_INFORMATION info)
{
    return Spawn(program, argv, folder, nullptr, info);
}

// Matches base names without regard to case, among the processes of this user that the snapshot
// lists; empty when the snapshot fails.
std::vector<DWORD> FindProcessesByExeName(const std::wstring& exeName)
{
    std::vector<DWORD> pids;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE)
        return pids;
    PROCESSENTRY32W e{};
    e.dwSize = sizeof(e);
    for (BOOL ok = Process32FirstW(snap, &e); ok; ok = Process32NextW(snap, &e))
        if (EqualsNoCase(e.szExeFile, exeName))
            pids.push_back(e.th32ProcessID);
    CloseHandle(snap);
    return pids;
}
} // namespace vantor::win

// Security attributes, handle inheritance and startup info are ignored, and only
// CREATE_UNICODE_ENVIRONMENT is read from the flags. The command line, when given, supplies every
// argument, and applicationName only replaces the program to run.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL, DWORD flags, LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW,
                    LPPROCESS_INFORMATION info)
{
    if ((!applicationName || !*applicationName) && (!commandLine || !*commandLine))
        return Fail(ERROR_INVALID_PARAMETER);
    std::vector<std::wstring> args =
        commandLine && *commandLine ? SplitCommandLine(commandLine) : std::vector<std::wstring>{applicationName};
    // A command line of only blanks splits into nothing.
    if (args.empty())
        return Fail(ERROR_INVALID_PARAMETER);
    const std::wstring program = applicationName && *applicationName ? applicationName : args[0];
    std::vector<std::string> env;
    if (environment)
        env = EnvironmentFrom(environment, (flags & CREATE_UNICODE_ENVIRONMENT) != 0);
    return Spawn(program, args, currentDirectory ? currentDirectory : L"", environment ? &env : nullptr, info);
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(::getpid());
}

HANDLE GetCurrentProcess()
{
    return detail::CurrentProcessPseudo();
}

DWORD GetProcessId(HANDLE process)
{
    if (process == detail::CurrentProcessPseudo())
        return GetCurrentProcessId();
    auto p = ProcessOf(process);
    return p ? static_cast<DWORD>(p->pid) : 0;
}

// The access mask and inherit flag are ignored. Ids of 0, or ids that do not fit a positive pid_t,
// are rejected. The children mutex is taken before the dispatch mutex, so a live child keeps one
// object whose exit code the waiter fills.
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD pid)
{
    const auto p = static_cast<pid_t>(pid);
    if (pid == 0 || static_cast<DWORD>(p) != pid || p < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    {
        Children& c = TheChildren();
        std::lock_guard lock(c.mutex);
        auto it = c.byPid.find(p);
        if (it != c.byPid.end())
            if (auto child = it->second.lock()) {
                std::lock_guard dispatch(detail::DispatchMutex());
                if (!child->exited) // an ended child's id may belong to someone else now
                    return detail::AddObject(child);
            }
    }
    if (!Exists(p)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!OwnedByUs(p)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // If pidfd_open fails, fd is -1: ForeignAlive then probes with kill, and TerminateProcess
    // reports ERROR_ACCESS_DENIED.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, p, 0));
    // Check again after taking the pidfd: the id may have been reused meanwhile.
    if (!OwnedByUs(p)) {
        if (fd >= 0)
            ::close(fd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return detail::AddObject(std::make_shared<ProcessObject>(p, false, fd));
}

// On this process, _exit ends it at once, without atexit handlers. For a child, the code is
// recorded under the lock before the signal, so the waiter reports it. A child that already ended,
// or a process that has gone away (ESRCH), gives ERROR_ACCESS_DENIED.
BOOL TerminateProcess(HANDLE process, UINT exitCode)
{
    if (process == detail::CurrentProcessPseudo())
        ::_exit(static_cast<int>(exitCode));
    auto p = ProcessOf(process);
    if (!p)
        return FALSE;
    if (p->pid == ::getpid())
        ::_exit(static_cast<int>(exitCode));
    {
        std::lock_guard lock(detail::DispatchMutex());
        if (p->child) {
            if (p->exited)
                return Fail(ERROR_ACCESS_DENIED);
            p->terminated = true;
            p->terminateCode = exitCode;
        }
    }
    int r = -1;
    if (p->pidfd >= 0)
        r = static_cast<int>(::syscall(SYS_pidfd_send_signal, p->pidfd, SIGKILL, nullptr, 0));
    else if (p->child)
        r = ::kill(p->pid, SIGKILL); // our own unreaped child: its id cannot have been reused
    else
        errno = ESRCH;
    if (r != 0)
        return Fail(errno == ESRCH ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno));
    return TRUE;
}

// A child's code comes from its waiter. Another process can only be reported as STILL_ACTIVE while
// alive; once it ends, the call fails with ERROR_ACCESS_DENIED.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode)
{
    if (!exitCode)
        return Fail(ERROR_INVALID_PARAMETER);
    if (process == detail::CurrentProcessPseudo()) {
        *exitCode = STILL_ACTIVE;
        return TRUE;
    }
    auto p = ProcessOf(process);
    if (!p)
        return FALSE;
    std::lock_guard lock(detail::DispatchMutex());
    if (p->child) {
        *exitCode = p->exited ? p->exitCode : STILL_ACTIVE;
        return TRUE;
    }
    if (p->ForeignAlive()) {
        *exitCode = STILL_ACTIVE;
        return TRUE;
    }
    return Fail(ERROR_ACCESS_DENIED);
}

BOOL GetProcessTimes(HANDLE process, LPFILETIME creation, LPFILETIME exit, LPFILETIME kernel, LPFILETIME user)
{
    pid_t pid = ::getpid();
    std::shared_ptr<ProcessObject> p;
    if (process != detail::CurrentProcessPseudo()) {
        p = ProcessOf(process);
        if (!p)
            return FALSE;
        pid = p->pid;
    }
    const std::vector<std::string> f = StatFields(pid);
    // Fields from 3 on: utime is 14, stime 15, starttime 22.
    if (f.size() < 20)
        return Fail(ERROR_ACCESS_DENIED);
    const long hz = ::sysconf(_SC_CLK_TCK);
    const auto ticks = [&](size_t field) { return std::strtoull(f[field - 3].c_str(), nullptr, 10); };
    const ULONGLONG start = ticks(22);
    // Start time is in clock ticks since boot. At 100 Hz, 12345 ticks gives boot time plus 123 s
    // and 450,000,000 ns.
    const LONGLONG startSeconds = BootTime() + static_cast<LONGLONG>(start / static_cast<ULONGLONG>(hz));
    const auto startNs = static_cast<LONG>((start % static_cast<ULONGLONG>(hz)) * (1000000000ull / hz));
    if (creation)
        *creation = UnixTimeToFileTime(startSeconds, startNs);
    if (exit) {
        std::lock_guard lock(detail::DispatchMutex());
        *exit = p && p->exited ? p->exitTime : FILETIME{0, 0};
    }
    // FILETIME counts 100 ns units, so at 100 Hz each tick is 100,000 units.
    const ULONGLONG unit = 10000000ull / static_cast<ULONGLONG>(hz);
    if (user)
        *user = UInt64ToFileTime(ticks(14) * unit);
    if (kernel)
        *kernel = UInt64ToFileTime(ticks(15) * unit);
    return TRUE;
}

void ExitProcess(UINT exitCode)
{
    // Unlike TerminateProcess on this process, std::exit runs atexit handlers and static
    // destructors.
    std::exit(static_cast<int>(exitCode));
}

// Null, or a name equal (ignoring case) to the executable's file name, gives the executable's
// value; any other name fails with ERROR_MOD_NOT_FOUND.
HMODULE GetModuleHandleW(LPCWSTR name)
{
    if (!name)
        return ExecutableModule();
    const std::wstring exe = Utf8ToWide(BaseName(ReadLink("/proc/self/exe")));
    if (EqualsNoCase(name, exe))
        return ExecutableModule();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buf, DWORD size)
{
    if (module && module != ExecutableModule()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    return CopyOut(Utf8ToWide(ReadLink("/proc/self/exe")), buf, size);
}

DWORD GetModuleFileNameExW(HANDLE process, HMODULE module, LPWSTR buf, DWORD size)
{
    pid_t pid = ::getpid();
    if (process != detail::CurrentProcessPseudo()) {
        auto p = ProcessOf(process);
        if (!p)
            return 0;
        pid = p->pid;
    }
    if (module && module != ExecutableModule()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    // Another user's link, or one of a process that has ended, reads as empty and is reported as
    // ERROR_ACCESS_DENIED.
    const std::string exe = ReadLink("/proc/" + std::to_string(pid) + "/exe");
    if (exe.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return CopyOut(Utf8ToWide(exe), buf, size);
}

LPWSTR GetCommandLineW()
{
    // Built once, with thread-safe static initialisation, from the NUL-separated arguments, each
    // quoted with QuoteArgument and joined by spaces. Every call returns the same buffer.
    static std::wstring* line = [] {
        auto* s = new std::wstring;
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::string arg;
        while (std::getline(in, arg, '\0')) {
            if (!s->empty())
                *s += L' ';
            *s += QuoteArgument(Utf8ToWide(arg));
        }
        return s;
    }();
    return line->data();
}

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buf, DWORD size)
{
    const char* value = name ? std::getenv(PathToUtf8(name).c_str()) : nullptr;
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    const std::wstring w = Utf8ToWide(value);
    // Sizes count the terminator. For "abc", size 3 or a null buffer returns 4, the size needed;
    // size 4 copies it and returns 3.
    if (!buf || w.size() >= size)
        return static_cast<DWORD>(w.size() + 1);
    std::wmemcpy(buf, w.c_str(), w.size() + 1);
    return static_cast<DWORD>(w.size());
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value)
{
    const std::string n = PathToUtf8(name);
    // An empty name, or one containing '=', is rejected; a null value removes the variable.
    if (n.empty() || n.find('=') != std::string::npos)
        return Fail(ERROR_INVALID_PARAMETER);
    const int r = value ? ::setenv(n.c_str(), PathToUtf8(value).c_str(), 1) : ::unsetenv(n.c_str());
    return r == 0 ? TRUE : FailWithErrno(errno);
}

// Only process snapshots are supported, and the process id argument is ignored. Entries are this
// user's processes with a readable executable link, in ascending id order, taken once here.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD)
{
    if (!(flags & TH32CS_SNAPPROCESS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    DIR* proc = ::opendir("/proc");
    if (!proc) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    auto snap = std::make_shared<SnapshotObject>();
    std::vector<pid_t> pids;
    while (struct dirent* d = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(d->d_name, &end, 10);
        // Non-numeric entries such as "self" leave end on a letter and are skipped.
        if (*end == 0 && pid > 0)
            pids.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(proc);
    std::sort(pids.begin(), pids.end());
    for (pid_t pid : pids) {
        if (!OwnedByUs(pid))
            continue;
        const std::string exe = ReadLink("/proc/" + std::to_string(pid) + "/exe");
        if (exe.empty())
            continue; // a kernel thread or a process that just ended
        const std::vector<std::string> f = StatFields(pid);
        PROCESSENTRY32W e{};
        e.dwSize = sizeof(e);
        e.th32ProcessID = static_cast<DWORD>(pid);
        if (f.size() >= 18) {
            // Index 1 is field 4 (parent id) and index 17 is field 20 (thread count); both stay 0
            // when the stat line is short.
            e.th32ParentProcessID = static_cast<DWORD>(std::strtoul(f[1].c_str(), nullptr, 10));
            e.cntThreads = static_cast<DWORD>(std::strtoul(f[17].c_str(), nullptr, 10));
        }
        // lstrcpynW cuts the name to fit the MAX_PATH array.
        lstrcpynW(e.szExeFile, Utf8ToWide(BaseName(exe)).c_str(), MAX_PATH);
        snap->entries.push_back(e);
    }
    return detail::AddObject(snap);
}

BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry)
{
    auto snap = detail::Find<SnapshotObject>(snapshot, ObjectKind::Snapshot);
    if (!snap)
        return FALSE;
    snap->next = 0;
    return Process32NextW(snapshot, entry);
}

BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry)
{
    auto snap = detail::Find<SnapshotObject>(snapshot, ObjectKind::Snapshot);
    if (!snap)
        return FALSE;
    if (!entry)
        return Fail(ERROR_INVALID_PARAMETER);
    // Past the last entry, the call fails with ERROR_NO_MORE_FILES and the cursor stays at the
    // end.
    if (snap->next >= snap->entries.size())
        return Fail(ERROR_NO_MORE_FILES);
    *entry = snap->entries[snap->next++];
    return TRUE;
}

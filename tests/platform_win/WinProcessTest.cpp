/*
 * Tests the process helpers of the Windows layer on a POSIX host. SplitCommandLine and
 * QuoteArgument are checked against Windows command-line rules; CreateProcessW and
 * StartProcessArgv launch /bin/sh or /bin/sleep, and results come back through files in a TempDir.
 * Finish waits on a started process, closes both of its handles and returns the exit code, so each
 * started process needs exactly one Finish. Later tests cover OpenProcess on children and
 * non-children, TerminateProcess, module paths and the process list, checked against /proc/self.
 */
#include "platform/win/Win32.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/TestPaths.h"

using vantor::test::ReadFile;
using vantor::test::TempDir;
using vantor::win::QuoteArgument;
using vantor::win::SplitCommandLine;

namespace
{
// Converts UTF-8 test text and paths into the wide strings the API takes.
std::wstring W(const std::string& s)
{
    return vantor::win::Utf8ToWide(s);
}

using Args = std::vector<std::wstring>;

TEST(CommandLines, SplitByWindowsRules)
{
    // The rows cover the backslash rule. Backslashes are literal unless a quote follows them.
    // Before a quote, 2n backslashes give n and the quote toggles quoting, while 2n+1 give n and a
    // literal quote. Inside quotes, a doubled quote gives one quote character.
    const struct
    {
        std::wstring line;
        Args args;
    } cases[] = {
        {L"prog a  b", {L"prog", L"a", L"b"}},
        {L"\"/opt/My App/run\" \"a b\" c", {L"/opt/My App/run", L"a b", L"c"}},
        {L"p \"a \\\"quoted\\\" b\"", {L"p", L"a \"quoted\" b"}},
        {L"p a\\\\\\\"b", {L"p", L"a\\\"b"}}, // three backslashes and a quote
        {L"p \"a\\\\\" b", {L"p", L"a\\", L"b"}}, // two backslashes before a closing quote
        {L"p a\\\\b", {L"p", L"a\\\\b"}},          // backslashes alone stay
        {L"p \"\"", {L"p", L""}},
        {L"p \"a\"\"b\"", {L"p", L"a\"b"}},
        {L"p\t x   ", {L"p", L"x"}},
        {L"C:\\dir\\prog.exe x", {L"C:\\dir\\prog.exe", L"x"}}, // no escapes in the program name
        {L"", {}},
    };
    for (const auto& c : cases) {
        // Names the failing input line in the test output.
        SCOPED_TRACE(vantor::win::WideToUtf8(c.line));
        EXPECT_EQ(SplitCommandLine(c.line), c.args);
    }
}

TEST(CommandLines, QuotedArgumentsSplitBackUnchanged)
{
    // Each argument is an edge case for QuoteArgument: empty, containing spaces or quotes,
    // trailing backslashes that would otherwise escape the closing quote, or non-ASCII text.
    const Args args = {L"prog", L"", L"a b", L"a\"b", L"a\\", L"a\\ b\\", L"\\\"", L"日本 語", L"plain"};
    std::wstring line;
    for (const auto& a : args)
        line += (line.empty() ? L"" : L" ") + QuoteArgument(a);
    // Joining the quoted arguments with single spaces and splitting the result must give back the
    // same vector.
    EXPECT_EQ(SplitCommandLine(line), args);
}

// Waits for a process handle and returns its exit code.
DWORD Finish(PROCESS_INFORMATION& pi)
{
    // The 30-second bound stops a hung child from blocking the run; code keeps 12345 if the exit
    // code cannot be read.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 12345;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return code;
}

// The test's program is the shell; what it receives comes from our splitting.
const wchar_t* kPrintArgs = L"f=$1; shift; printf '%s|' \"$@\" > \"$f\"";

TEST(Processes, CommandLineArgumentsArriveIntact)
{
    TempDir dir;
    const std::string out = dir.Child("args.txt");
    // The shell runs kPrintArgs with "sh" as $0 and the output path as $1. The script shifts $1
    // off and writes each remaining argument followed by |. The four arguments a b, c"d, e\f and
    // the empty one therefore give "a b|c"d|e\f||".
    std::wstring line = L"/bin/sh -c " + QuoteArgument(kPrintArgs) + L" sh " + QuoteArgument(W(out)) +
                        L" \"a b\" \"c\\\"d\" e\\f \"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // With a null application name, the program is the first token of line, which is passed as a
    // writable buffer through data().
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                               nullptr, &si, &pi));
    EXPECT_NE(pi.dwProcessId, 0u);
    EXPECT_EQ(Finish(pi), 0u);
    EXPECT_EQ(ReadFile(out), "a b|c\"d|e\\f||");
}

TEST(Processes, ArgumentVectorFolderAndExitCode)
{
    TempDir dir;
    PROCESS_INFORMATION pi{};
    // The argument vector includes argv[0], and the third argument is the working folder, so pwd
    // there prints that folder.
    ASSERT_TRUE(vantor::win::StartProcessArgv(L"/bin/sh", {L"sh", L"-c", L"pwd > out.txt; exit 3"}, W(dir.Str()),
                                              &pi));
    EXPECT_EQ(Finish(pi), 3u);
    // The expected output uses the canonical form of the temp folder path.
    EXPECT_EQ(ReadFile(dir.Child("out.txt")), std::filesystem::canonical(dir.Path()).string() + "\n");

    // Spaces and quotes in a vector need no quoting at all.
    const std::string out = dir.Child("v.txt");
    // "x \"y\" z" travels as one element and comes back as one field, with no quoting.
    ASSERT_TRUE(vantor::win::StartProcessArgv(L"/bin/sh", {L"sh", L"-c", kPrintArgs, L"sh", W(out), L"x \"y\" z"},
                                              L"", &pi));
    EXPECT_EQ(Finish(pi), 0u);
    EXPECT_EQ(ReadFile(out), "x \"y\" z|");
}

TEST(Processes, OnlyTheStandardStreamsAreInherited)
{
    TempDir dir;
    const int leaky = ::open(dir.Child("open.txt").c_str(), O_CREAT | O_WRONLY, 0600); // no close-on-exec
    ASSERT_GE(leaky, 3);
    // The shell checks /proc/$$/fd for the parent's descriptor number. The final test of fd 2
    // makes the exit code 0 only if standard error is open in the child.
    const std::wstring check = L"if [ -e /proc/$$/fd/" + std::to_wstring(leaky) +
                               L" ]; then echo leaked; else echo closed; fi > out.txt; [ -e /proc/$$/fd/2 ]";
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(vantor::win::StartProcessArgv(L"/bin/sh", {L"sh", L"-c", check}, W(dir.Str()), &pi));
    EXPECT_EQ(Finish(pi), 0u); // the standard streams are there
    ::close(leaky);
    // "closed" shows that a descriptor opened without close-on-exec did not reach the child.
    EXPECT_EQ(ReadFile(dir.Child("out.txt")), "closed\n");
}

TEST(Processes, MissingProgramFails)
{
    std::wstring line = L"/no/such/program arg";
    PROCESS_INFORMATION pi{};
    // With a full path, the missing file reports ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    std::wstring bare = L"vantor-no-such-program-on-path";
    // A bare name that no folder on the search path holds fails the same way.
    EXPECT_FALSE(CreateProcessW(nullptr, bare.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Processes, TerminateSetsTheExitCode)
{
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(vantor::win::StartProcessArgv(L"/bin/sleep", {L"sleep", L"30"}, L"", &pi));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // A 20 ms wait times out because sleep 30 is still running.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20), static_cast<DWORD>(WAIT_TIMEOUT));
    // Opening the child by id gives the same process.
    HANDLE again = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pi.dwProcessId);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(TerminateProcess(again, 5));
    EXPECT_EQ(WaitForSingleObject(again, 30000), WAIT_OBJECT_0);
    EXPECT_FALSE(TerminateProcess(again, 6)); // already ended
    CloseHandle(again);
    // Finish on the original handle sees code 5, which was set through the second handle.
    EXPECT_EQ(Finish(pi), 5u);
}

TEST(Processes, WaitsOnAProcessThatIsNotOurChild)
{
    TempDir dir;
    const std::string pidFile = dir.Child("pid");
    PROCESS_INFORMATION pi{};
    // The shell starts a sleeper and reports its id; the sleeper is its child, not ours.
    ASSERT_TRUE(vantor::win::StartProcessArgv(
        L"/bin/sh", {L"sh", L"-c", L"sleep 1 & echo $! > \"$0.tmp\"; mv \"$0.tmp\" \"$0\"; wait", W(pidFile)}, L"",
        &pi));
    // The script writes the pid to a .tmp name and renames it, so once the file exists it holds
    // the whole id; the loop polls for up to 30 seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(pidFile) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const DWORD sleeper = static_cast<DWORD>(std::stoul(ReadFile(pidFile)));
    // The sleeper is the shell's child, so this opens and waits on a process this test did not
    // start.
    HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, sleeper);
    ASSERT_NE(h, nullptr);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(h, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(h, 30000), WAIT_OBJECT_0);
    CloseHandle(h);
    // The shell's wait returns only after the sleeper ends, so the shell exits with 0.
    EXPECT_EQ(Finish(pi), 0u);

    // An id expected to belong to no process gives a null handle and ERROR_INVALID_PARAMETER.
    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 0x7FFFFFF0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(Modules, ExecutablePathAndProcessList)
{
    // /proc/self/exe gives the running executable's path for comparison.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    wchar_t buf[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    EXPECT_EQ(std::wstring(buf, n), W(exe));
    EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), buf, MAX_PATH), n);

    wchar_t small[5];
    // A 5-slot buffer receives the first 4 characters plus the terminator; the call returns 5 and
    // sets ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::wstring(small), W(exe.substr(0, 4)));

    const std::wstring name = W(std::filesystem::path(exe).filename().string());
    // The search by file name must find this test process itself.
    const std::vector<DWORD> mine = vantor::win::FindProcessesByExeName(name);
    EXPECT_NE(std::find(mine.begin(), mine.end(), GetCurrentProcessId()), mine.end());
    EXPECT_TRUE(vantor::win::FindProcessesByExeName(L"vantor-no-such.exe").empty());

    HANDLE self = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, GetCurrentProcessId());
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(GetModuleFileNameExW(self, nullptr, buf, MAX_PATH), n);
    FILETIME created{}, exited{}, kernel{}, user{}, now{};
    ASSERT_TRUE(GetProcessTimes(self, &created, &exited, &kernel, &user));
    GetSystemTimeAsFileTime(&now);
    // FILETIME counts 100 ns ticks, so dividing the difference by 10,000,000 gives seconds.
    const auto age = (vantor::win::FileTimeToUInt64(now) - vantor::win::FileTimeToUInt64(created)) / 10000000ull;
    EXPECT_LT(age, 3600u); // started within the hour
    // A zero-timeout wait on the running process itself times out, because it has not ended.
    EXPECT_EQ(WaitForSingleObject(self, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(self);

    // The command line splits back into this process's arguments.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    Args args;
    std::string arg;
    // /proc/self/cmdline separates arguments with NUL bytes, so splitting on '\0' rebuilds argv.
    while (std::getline(in, arg, '\0'))
        args.push_back(W(arg));
    // The line GetCommandLineW builds must split back into exactly that argv.
    EXPECT_EQ(SplitCommandLine(GetCommandLineW()), args);
}
} // namespace

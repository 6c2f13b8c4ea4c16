#include "common/CrashDump.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/TestPaths.h"

namespace
{
namespace fs = std::filesystem;

int g_otherFilterCalls = 0;
LONG OtherFilter(EXCEPTION_POINTERS*)
{
    ++g_otherFilterCalls;
    return EXCEPTION_CONTINUE_SEARCH;
}

volatile int g_zero = 0;
volatile int* volatile g_null = nullptr;

volatile bool g_keepGoing = true;

// The faults are meant: under the undefined-behaviour sanitizer they must still
// reach the crash filter as signals instead of being reported and stopped there.
[[gnu::noinline, gnu::no_sanitize("null")]] void WriteNull()
{
    *g_null = 1;
}

[[gnu::noinline, gnu::no_sanitize("integer-divide-by-zero")]] void DivideByZero()
{
    g_zero = 10 / g_zero;
}

// Runs until the stack is gone; the flag only hides that from the compiler.
[[gnu::noinline]] int Recurse(int depth)
{
    volatile char pad[512];
    pad[0] = static_cast<char>(depth);
    if (!g_keepGoing) {
        return pad[0];
    }
    return Recurse(depth + 1) + pad[0];
}

// Runs body in a forked child with the crash filter sending reports to folder;
// returns the child's wait status. Core files are switched off in the child.
int RunCrashingChild(const std::string& folder, const std::function<void()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        CCrashDump first("CrashTest");
        CCrashDump::SetDumpFolder(fs::path(folder).wstring().c_str());
        CCrashDump second(L"CrashTest");           // registering again must not stack
        SetUnhandledExceptionFilter(&OtherFilter); // pinned: changes nothing
        body();
        _exit(0);
    }
    // Generous: a child that hangs instead of ending is a failure, not a stuck run.
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited += 10) {
        if (waited > 60000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "crashing child hung";
            return 0;
        }
        usleep(10000);
    }
    return status;
}

std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        files.push_back(entry.path());
    }
    return files;
}

// The local date as the report names write it: "2026_12_12".
std::string LocalDay()
{
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char text[16];
    strftime(text, sizeof text, "%Y_%m_%d", &local);
    return text;
}

struct CrashCase
{
    const char* what;
    int signal;
    std::function<void()> crash;
};

TEST(CrashDump, OneReportPerCrashWithBacktrace)
{
    const CrashCase cases[] = {
        {"null write", SIGSEGV, [] { WriteNull(); }},       {"stack overflow", SIGSEGV, [] { Recurse(0); }},
        {"divide by zero", SIGFPE, [] { DivideByZero(); }}, {"abort", SIGABRT, [] { std::abort(); }},
        {"trap", SIGILL, [] { __builtin_trap(); }},
    };
    for (const auto& c : cases) {
        vantor::test::TempDir dir;
        const std::string folder = dir.Child("reports/Mdump");
        const std::string dayBefore = LocalDay();
        const int status = RunCrashingChild(folder, c.crash);
        const std::string dayAfter = LocalDay();
        ASSERT_TRUE(WIFSIGNALED(status)) << c.what << ": the process must end by its signal";
        EXPECT_EQ(WTERMSIG(status), c.signal) << c.what;

        const auto files = FilesIn(dir.Path() / "reports");
        ASSERT_EQ(files.size(), 2u) << c.what << ": the Mdump folder and one report, nothing else";
        const fs::path report = fs::is_directory(files[0]) ? files[1] : files[0];
        EXPECT_EQ(report.parent_path(), fs::path(folder));
        const std::string name = report.filename().string();
        EXPECT_EQ(name.rfind("CrashTest_", 0), 0u) << name;
        EXPECT_EQ(report.extension(), ".dmp");
        EXPECT_TRUE(name.find(dayBefore) == 10 || name.find(dayAfter) == 10) << name << " is not local time";
        EXPECT_EQ(name.size(), std::string("CrashTest_2026_01_01 00-00-00.dmp").size()) << name;

        struct stat info
        {
        };
        ASSERT_EQ(stat(report.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << c.what;

        const std::string text = vantor::test::ReadFile(report);
        EXPECT_NE(text.find("signal: " + std::to_string(c.signal)), std::string::npos) << text;
        EXPECT_NE(text.find("address: 0x"), std::string::npos) << text;
        EXPECT_NE(text.find("thread: "), std::string::npos) << text;
        const size_t trace = text.find("backtrace:\n");
        ASSERT_NE(trace, std::string::npos) << text;
        EXPECT_GE(std::count(text.begin() + trace, text.end(), '\n'), 3) << "frames expected:\n" << text;
        EXPECT_NE(text.find("common_tests"), std::string::npos) << "frames of the test binary:\n" << text;
    }
}

TEST(CrashDump, ReportsNeverOverwriteEachOther)
{
    vantor::test::TempDir dir;
    const std::string folder = dir.Child("Mdump");
    // Two crashes within the same second keep two reports.
    for (int i = 0; i < 2; ++i) {
        const int status = RunCrashingChild(folder, WriteNull);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    const auto files = FilesIn(folder);
    EXPECT_EQ(files.size(), 2u);
}

TEST(CrashDump, FolderFallsBackWhenProgramFolderCannotBeWritten)
{
    vantor::test::TempDir dir;
    const fs::path program = dir.Path() / "program";
    fs::create_directories(program);
    EXPECT_EQ(vantor::win::GetDiagnosticsFolder(program.wstring(), L"Mdump"), program.wstring() + L"/Mdump/");
    EXPECT_EQ(vantor::win::GetDiagnosticsFolder(program.wstring() + L"/", L"Log"),
              program.wstring() + L"/Log/");

    const char* old = std::getenv("XDG_STATE_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_STATE_HOME", dir.Child("state").c_str(), 1);
    const std::wstring state = fs::path(dir.Child("state")).wstring() + L"/vantor/Mdump/";
    // A program "folder" that is a file can hold nothing, whoever runs the test.
    vantor::test::WriteFile(dir.Path() / "file", "x");
    EXPECT_EQ(vantor::win::GetDiagnosticsFolder((dir.Path() / "file").wstring(), L"Mdump"), state);
    if (geteuid() != 0) {
        fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(vantor::win::GetDiagnosticsFolder(program.wstring(), L"Mdump"), state);
        fs::permissions(program, fs::perms::owner_all);
    }
    if (old) {
        setenv("XDG_STATE_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_STATE_HOME");
    }
}

// Any thread may give itself a name, line ends and terminal commands too (the kernel keeps
// 15 bytes of it): the report's thread line stays one line, with the name escaped.
TEST(CrashDump, AThreadNameCannotSplitTheReportsLines)
{
    struct Case
    {
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"dec\nsignal: 0", "dec\\nsignal: 0"},
        {"a\rb\tc\x1b[2J", "a\\rb\\tc\\x1B[2J"},
        {"del\x7f c1\xc2\x85", "del\\x7F c1\\x85"},
        {"back\\slash", "back\\\\slash"},
        {"\xe8\xa7\xa3\xe7\xa0\x81", "\xe8\xa7\xa3\xe7\xa0\x81"},
        {"abcdefghijklmn\xc3\xa4", "abcdefghijklmn\\xC3"}, // cut by the kernel inside a character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        vantor::test::TempDir dir;
        const int status = RunCrashingChild(dir.Str(), [&c] {
            prctl(PR_SET_NAME, c.name, 0, 0, 0);
            WriteNull();
        });
        ASSERT_TRUE(WIFSIGNALED(status));
        const auto files = FilesIn(dir.Path());
        ASSERT_EQ(files.size(), 1u);
        const std::string text = vantor::test::ReadFile(files[0]);
        const size_t thread = text.find("\nthread: ");
        ASSERT_NE(thread, std::string::npos) << text;
        const size_t end = text.find('\n', thread + 1);
        ASSERT_NE(end, std::string::npos) << text;
        const std::string line = text.substr(thread + 1, end - thread - 1);
        EXPECT_TRUE(line.ends_with(std::string(" (") + c.shown + ")")) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        EXPECT_NE(text.find("\nprocess: "), std::string::npos) << text;
    }
}
} // namespace

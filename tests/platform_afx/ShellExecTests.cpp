/*
 * Drives ShellExecuteExW and ShellExecuteW against a fake xdg-open placed first on PATH; the
 * script appends its argument count, then each argument on its own line, to a log. The fixture
 * installs that script before every test and restores PATH afterwards, and Install can be called
 * again to change the script's exit code. One test checks that each accepted target reaches the
 * opener as exactly one unaltered argument. The other checks that rejected targets and opener
 * failures map to the expected last-error and hInstApp codes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win/Win32.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
// Puts a stand-in xdg-open first on PATH: it writes its argument count and
// each argument on a line of its own, then exits with the code given.
class StubOpener : public ::testing::Test
{
protected:
    void SetUp() override { Install(0); }
    void TearDown() override
    {
        if (m_hadPath)
            setenv("PATH", m_oldPath.c_str(), 1);
        else
            unsetenv("PATH");
    }
    // The original PATH is saved only on the first call. Reinstalling for each case therefore
    // prepends the bin folder to the original value, not to an already changed PATH, and TearDown
    // restores the value the test started with.
    void Install(int exitCode)
    {
        const char* path = std::getenv("PATH");
        if (!m_saved) {
            m_hadPath = path != nullptr;
            m_oldPath = path ? path : "";
            m_saved = true;
        }
        const std::string bin = m_dir.Child("bin");
        WriteFile(bin + "/xdg-open", "#!/bin/sh\n"
                                     "log='" +
                                         Log() +
                                         "'\n"
                                         "echo \"$#\" >> \"$log\"\n"
                                         "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$log\"; done\n"
                                         "exit " +
                                         std::to_string(exitCode) + "\n");
        // The script is written as a plain file, so it needs the execute bit before a PATH lookup
        // can run it.
        chmod((bin + "/xdg-open").c_str(), 0755);
        setenv("PATH", (bin + ":" + m_oldPath).c_str(), 1);
    }
    std::string Log() const { return m_dir.Child("opened.log"); }
    // Splits the log at each newline; a final newline adds no empty entry, so a log of two
    // newline-ended lines gives two entries, not three.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::string all = ReadFile(Log());
        size_t at = 0;
        while (at < all.size()) {
            const size_t end = all.find('\n', at);
            lines.push_back(all.substr(at, end - at));
            at = end == std::string::npos ? all.size() : end + 1;
        }
        return lines;
    }

    TempDir m_dir;
    bool m_saved = false;
    bool m_hadPath = false;
    std::string m_oldPath;
};

TEST_F(StubOpener, TheOpenerGetsTheTargetAsOneArgument)
{
    WriteFile(m_dir.Child("my clips/a \"b\" 'c'.txt"), "x");
    struct Case
    {
        const char* name;
        std::wstring verb;
        std::wstring file;
        std::wstring directory;
        std::string expected;
    };
    const std::string clips = m_dir.Child("my clips");
    // Targets carry blanks, both kinds of quote and shell syntax, and each must arrive exactly as
    // written. The last case gives a relative name that only resolves against lpDirectory.
    const Case cases[] = {
        {"url with spaces and quotes", L"open", L"https://example.org/a b?q=\"x\"&y='z' $(rm -rf /)", L"",
         "https://example.org/a b?q=\"x\"&y='z' $(rm -rf /)"},
        {"no verb", L"", L"mailto:someone@example.org", L"", "mailto:someone@example.org"},
        {"verb in capitals", L"OPEN", L"file:///tmp/x", L"", "file:///tmp/x"},
        {"file", L"open", std::filesystem::path(clips + "/a \"b\" 'c'.txt").wstring(), L"",
         clips + "/a \"b\" 'c'.txt"},
        {"relative file", L"open", L"a \"b\" 'c'.txt", std::filesystem::path(clips).wstring(),
         clips + "/a \"b\" 'c'.txt"},
    };
    size_t seen = 0;
    for (const Case& c : cases) {
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = SEE_MASK_FLAG_NO_UI;
        info.lpVerb = c.verb.empty() ? nullptr : c.verb.c_str();
        info.lpFile = c.file.c_str();
        info.lpDirectory = c.directory.empty() ? nullptr : c.directory.c_str();
        info.nShow = SW_SHOWMAXIMIZED;
        ASSERT_TRUE(::ShellExecuteExW(&info)) << c.name;
        EXPECT_GT(reinterpret_cast<INT_PTR>(info.hInstApp), 32) << c.name;
        const std::vector<std::string> lines = Lines();
        // The log is appended to across cases, so each call must add exactly two lines after the
        // seen ones: the count 1 and the target.
        ASSERT_EQ(lines.size(), seen + 2) << c.name;
        EXPECT_EQ(lines[seen], "1") << c.name;
        EXPECT_EQ(lines[seen + 1], c.expected) << c.name;
        seen = lines.size();
    }
    EXPECT_GT(reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"open", L"https://example.org/", nullptr,
                                                        nullptr, SW_SHOWNORMAL)),
              32);
}

TEST_F(StubOpener, NothingToOpenOrNoOpenerIsAnError)
{
    struct Case
    {
        const char* name;
        int stubExit;
        const wchar_t* verb;
        std::wstring file;
        DWORD error;
        INT_PTR code;
        bool reachesOpener;
    };
    const std::wstring missing = std::filesystem::path(m_dir.Child("no such.mp4")).wstring();
    const std::wstring noFolder = std::filesystem::path(m_dir.Child("gone/x.mp4")).wstring();
    const Case cases[] = {
        {"missing file", 0, L"open", missing, ERROR_FILE_NOT_FOUND, SE_ERR_FNF, false},
        {"missing folder", 0, L"open", noFolder, ERROR_PATH_NOT_FOUND, SE_ERR_PNF, false},
        {"other verb", 0, L"print", L"https://example.org/", ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC, false},
        {"empty", 0, L"open", L"", ERROR_FILE_NOT_FOUND, SE_ERR_FNF, false},
        {"no application", 3, L"open", L"https://example.org/", ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC, true},
        {"opener failed", 4, L"open", L"https://example.org/", ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC, true},
    };
    // Each case starts from an empty log and a script with its own exit code. reachesOpener tells
    // which cases are rejected before the opener runs (a missing file or folder, an empty name, a
    // verb other than open) and which run the opener, where its non-zero exit becomes
    // ERROR_NO_ASSOCIATION.
    for (const Case& c : cases) {
        std::filesystem::remove(Log());
        Install(c.stubExit);
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof(info);
        info.lpVerb = c.verb;
        info.lpFile = c.file.c_str();
        ::SetLastError(0);
        EXPECT_FALSE(::ShellExecuteExW(&info)) << c.name;
        EXPECT_EQ(::GetLastError(), c.error) << c.name;
        EXPECT_EQ(reinterpret_cast<INT_PTR>(info.hInstApp), c.code) << c.name;
        EXPECT_EQ(!Lines().empty(), c.reachesOpener) << c.name;
    }
    // No opener on the path at all.
    setenv("PATH", m_dir.Child("empty-bin").c_str(), 1);
    // PATH now holds only a folder that was never created, so no opener can be found.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(
                  ::ShellExecuteW(nullptr, nullptr, L"https://example.org/", nullptr, nullptr, SW_SHOW)),
              SE_ERR_NOASSOC);
    SHELLEXECUTEINFOW small{};
    // A cbSize smaller than the structure is refused with ERROR_INVALID_PARAMETER.
    small.cbSize = 4;
    EXPECT_FALSE(::ShellExecuteExW(&small));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
} // namespace

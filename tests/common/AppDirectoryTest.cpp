/*
 * Checks how the application folder is found: the test executable's own folder when no AppPath.INI
 * sits beside it, a folder moved by an AppPath.INI read through ResolveAppPath, and the parent of
 * a folder. GetAppPath is expected to return the same cached pointer on each call.
 */
#include "common/AppDirectory.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/win/Win32.h"

#include "TestText.h"
#include "tests/support/TestPaths.h"

using vantor::test::TempDir;
using vantor::test::Utf8;
using vantor::test::Wide;
using vantor::test::WriteFile;

TEST(AppDirectory, ExecutableFolderWithoutAppPathIni)
{
    // The test binary's folder holds no AppPath.INI.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    // The +1 keeps the trailing slash, as GetAppPath's result is expected to end in one:
    // "/x/bin/test" gives "/x/bin/".
    const std::string folder = exe.substr(0, exe.rfind('/') + 1);
    ASSERT_FALSE(std::filesystem::exists(folder + "AppPath.INI"));
    const wchar_t* path = GetAppPath();
    EXPECT_EQ(Utf8(path), folder);
    EXPECT_EQ(GetAppPath(), path) << "served from the cache";
    // Searching from size-2 skips the trailing slash: "/x/bin/" finds the slash at index 2 and
    // gives "/x/".
    const std::string parent = folder.substr(0, folder.rfind('/', folder.size() - 2) + 1);
    EXPECT_EQ(Utf8(GetAppParentDir()), parent);
}

TEST(AppDirectory, AppPathIniMovesTheDirectory)
{
    TempDir dir;
    const std::string bin = dir.Child("App/Bin") + "/";
    const std::string app = dir.Child("App") + "/";
    std::filesystem::create_directories(bin);
    struct Case
    {
        const char* ini;      // null: no AppPath.INI
        std::string expected; // empty: the file does not move the directory
    };
    const std::string tooLong(300, 'd');
    // A row with an empty expected value must return 0 and leave out empty. SRC_TYPE 0 or no
    // SRC_TYPE leaves the folder in place. Without the trailing slash, or with backslashes, APPEND
    // must still give "Data/". Lower-case section and keys are accepted, and "./Shared/../Data/"
    // collapses to bin plus "Data/".
    const Case cases[] = {
        {nullptr, ""},
        {"[APPPATH]\nSRC_TYPE=0\nAPPEND=../Data/\n", ""},
        {"[APPPATH]\nAPPEND=../Data/\n", ""},
        {"[APPPATH]\nSRC_TYPE=1\n", bin},
        {"[APPPATH]\nSRC_TYPE=1\nAPPEND=../Data/\n", app + "Data/"},
        {"[APPPATH]\nSRC_TYPE=1\nAPPEND=../Data\n", app + "Data/"},
        {"[APPPATH]\nSRC_TYPE=1\nAPPEND=..\\Data\\\n", app + "Data/"},
        {"[apppath]\nsrc_type=2\nappend=./Shared/../Data/\n", bin + "Data/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "(no file)");
        // Each row writes its own file, so a file left over from the previous row must go first.
        std::filesystem::remove(bin + "AppPath.INI");
        if (c.ini)
            WriteFile(bin + "AppPath.INI", c.ini);
        wchar_t out[MAX_PATH];
        const int moved = ResolveAppPath(Wide(bin).c_str(), out);
        EXPECT_EQ(moved != 0, !c.expected.empty());
        EXPECT_EQ(Utf8(out), c.expected);
    }
    // A moved path that does not fit is not cut: the module's folder stays.
    WriteFile(bin + "AppPath.INI", "[APPPATH]\nSRC_TYPE=1\nAPPEND=" + tooLong + "/\n");
    wchar_t out[MAX_PATH];
    // The appended name is longer than the output buffer, so the call must fail and leave out
    // empty rather than hold a cut path.
    EXPECT_FALSE(ResolveAppPath(Wide(bin).c_str(), out));
    EXPECT_EQ(out[0], 0);
}

TEST(AppDirectory, ParentDirectory)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"/opt/App/Bin/", L"/opt/App/"},
        {L"/App/", L"/"},
        {L"/", L"/"},
    };
    for (const auto& [dir, parent] : cases) {
        wchar_t out[MAX_PATH];
        // The root has no parent, so "/" maps to itself.
        ParentDirOf(dir, out);
        EXPECT_STREQ(out, parent);
    }
}

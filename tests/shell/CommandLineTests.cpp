// The one reading of the command line that the hand-over and the settings share: which
// token is the path, and what the path names.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/win/WinProcess.h"
#include "tests/support/TestPaths.h"

#include "shell/CommandLine.h"

namespace
{
// Quotes the argument so that a path with a space, such as "disk one", stays one token.
std::wstring Quoted(const std::string& path)
{
    return vantor::win::QuoteArgument(std::filesystem::path(path).wstring());
}

// With two tokens, the second is the path, even when no program path is given to compare. A single
// token counts only when a program path is given and it is not that path. The comparison ignores
// case, so "/OPT/V/Vantor" is the program. A path that names nothing keeps its text but has type
// PATH_NONE, and a third token is ignored.
TEST(CommandLine, TheSecondTokenOrALoneTokenThatIsNotTheProgramIsThePath)
{
    vantor::test::TempDir dir;
    const std::string folder = dir.Child("disk one");
    const std::string file = dir.Child("clip.mdv");
    std::filesystem::create_directories(folder);
    vantor::test::WriteFile(file, "x");
    const std::wstring exe = L"/opt/v/vantor";
    struct Case
    {
        const char* name;
        std::wstring line;
        const wchar_t* exePath;
        int type;
        std::wstring path;
    } cases[] = {
        {"program and folder", Quoted("/opt/v/vantor") + L" " + Quoted(folder), exe.c_str(),
         CCommandLine::PATH_FOLDER, std::filesystem::path(folder).wstring()},
        {"program and file", exe + L" " + Quoted(file), nullptr, CCommandLine::PATH_FILE,
         std::filesystem::path(file).wstring()},
        {"a third token is ignored", exe + L" " + Quoted(file) + L" " + Quoted(folder), exe.c_str(),
         CCommandLine::PATH_FILE, std::filesystem::path(file).wstring()},
        {"a missing path names nothing but is kept", exe + L" /nowhere/x.mdv", exe.c_str(),
         CCommandLine::PATH_NONE, L"/nowhere/x.mdv"},
        {"the program alone", L"\"/opt/v/vantor\" ", exe.c_str(), CCommandLine::PATH_NONE, L""},
        {"the program alone, spelt in other case", L"/OPT/V/Vantor", exe.c_str(), CCommandLine::PATH_NONE,
         L""},
        {"a lone token that is not the program", Quoted(folder), exe.c_str(), CCommandLine::PATH_FOLDER,
         std::filesystem::path(folder).wstring()},
        {"a lone token without a program path to compare", Quoted(folder), nullptr, CCommandLine::PATH_NONE,
         L""},
        {"nothing", L"", exe.c_str(), CCommandLine::PATH_NONE, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CCommandLine parsed = CCommandLine::Parse(c.line.c_str(), c.exePath);
        EXPECT_EQ(parsed.GetType(), c.type);
        EXPECT_EQ(parsed.GetPath().Str(), c.path);
        // GetFolder and GetFile give the path only for their own type, and an empty string
        // otherwise.
        EXPECT_EQ(parsed.GetFolder().Str(), c.type == CCommandLine::PATH_FOLDER ? c.path : L"");
        EXPECT_EQ(parsed.GetFile().Str(), c.type == CCommandLine::PATH_FILE ? c.path : L"");
    }
}
} // namespace

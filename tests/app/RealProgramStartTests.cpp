// The built program at the very start of its run, before it has a window.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/RealDisplay.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;

namespace
{
// A display number no X server listens on: the program's windowing cannot start there.
std::string DeadDisplay()
{
    for (int n = 4711; n < 4811; ++n)
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return ":" + std::to_string(n);
    return {};
}

// The crash reports of one process, in the program folder's Mdump or the state folder's.
std::vector<std::string> ReportsOf(const std::vector<fs::path>& folders, int pid)
{
    std::vector<std::string> reports;
    const std::string mark = "process: " + std::to_string(pid) + "\n";
    for (const fs::path& folder : folders) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            if (entry.path().filename().string().rfind("Vantor_", 0) != 0 ||
                entry.path().extension() != ".dmp")
                continue;
            const std::string text = vantor::test::ReadFile(entry.path());
            if (text.find(mark) != std::string::npos) {
                reports.push_back(text);
                fs::remove(entry.path());
            }
        }
    }
    return reports;
}
} // namespace

// The windowing fails to start (no X server to connect to) and the program aborts: the crash
// report is written already, since it is set up before anything else.
TEST(RealProgramStart, AFailureWhileTheWindowingStartsLeavesACrashReport)
{
    const fs::path built = fs::path(VANTOR_ARTIFACT_DIR).parent_path() / "bin";
    if (!fs::exists(built / "vantor")) {
        if (std::getenv("CI"))
            FAIL() << "the program is not built";
        GTEST_SKIP() << "the program is not built";
    }
    const std::string display = DeadDisplay();
    ASSERT_FALSE(display.empty()) << "no free display number";
    vantor::test::TempDir dir;
    const std::vector<std::string> env = {"DISPLAY=" + display,
                                          "QT_QPA_PLATFORM=xcb",
                                          "XDG_CONFIG_HOME=" + dir.Child("config"),
                                          "XDG_STATE_HOME=" + dir.Child("state"),
                                          "XDG_RUNTIME_DIR=" + dir.Child("runtime"),
                                          "HOME=" + dir.Child("home")};
    fs::create_directories(dir.Child("runtime"));
    fs::permissions(dir.Child("runtime"), fs::perms::owner_all);
    vantor::test::ChildProcess program({(built / "vantor").string()}, env, dir.Child("output.txt"));
    EXPECT_EQ(program.Wait(30000), 128 + SIGABRT) << vantor::test::ReadFile(dir.Child("output.txt"));
    const std::vector<std::string> reports =
        ReportsOf({built / "Mdump", fs::path(dir.Child("state")) / "vantor" / "Mdump"}, program.Pid());
    ASSERT_EQ(reports.size(), 1u) << "no report of process " << program.Pid() << " in " << (built / "Mdump");
    EXPECT_NE(reports[0].find("SIGABRT"), std::string::npos) << reports[0];
}

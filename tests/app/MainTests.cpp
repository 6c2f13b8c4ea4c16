/*
 * Starts the built program as a child process with its settings, state and home folders moved into
 * a temporary folder, and checks what it prints for each kind of command-line argument. The test
 * copies the binary and its assets into a private program folder and builds a small recorder disk
 * with the generator program. It then runs the program once per case and reads its output through
 * a pipe. Every run must exit with status zero and print the same program-folder line. After the
 * runs, the settings file and the log folder must exist under the temporary tree.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

#include "tests/shell/AppTestEnv.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace
{
// Runs the built program from a copy of its folder, with a private settings tree.
std::string RunVantor(const vantor::test::TempDir& dir, const std::string& args, int* status)
{
    // env sets XDG_CONFIG_HOME, XDG_STATE_HOME and HOME for the child alone, so its settings land
    // inside dir. Each path is single-quoted so names with spaces, such as "recorder disk", reach
    // the program whole; args is appended unchanged, so callers quote it.
    std::string command = "env XDG_CONFIG_HOME='" + dir.Child("config") + "' XDG_STATE_HOME='" +
                          dir.Child("state") + "' HOME='" + dir.Child("home") + "' '" + dir.Child("prog") +
                          "/vantor' " + args;
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    // When popen fails, the output is empty and *status is not written, so a caller's -1 stays and
    // its exit check fails.
    if (pipe == nullptr)
        return out;
    std::array<char, 256> buf{};
    // fgets reads at most 255 characters per call, so a longer line arrives in pieces that are
    // joined again; pclose's wait status is decoded by the caller with WIFEXITED.
    while (fgets(buf.data(), int(buf.size()), pipe))
        out += buf.data();
    *status = pclose(pipe);
    return out;
}
} // namespace

TEST(VantorProgram, SaysWhatItSetUpAndWhatThePathIs)
{
    // The program is looked for in a bin folder beside the artifact folder; without it the test is
    // skipped rather than failed.
    fs::path built = fs::path(VANTOR_ARTIFACT_DIR).parent_path() / "bin";
    if (!fs::exists(built / "vantor"))
        GTEST_SKIP() << "the program is not built";
    vantor::test::TempDir dir;
    fs::create_directories(dir.Child("prog"));
    fs::copy_file(built / "vantor", dir.Child("prog") + "/vantor");
    fs::copy(std::string(VANTOR_SOURCE_DIR) + "/assets", dir.Child("prog"), fs::copy_options::recursive);
    fs::create_directories(dir.Child("disk"));
    vantor::test::WriteFile(dir.Child("a.mdv"), "x");
    vantor::test::WriteFile(dir.Child("notes.txt"), "x");
    // A small recorder disk: one day, two channels, two spans of which one is an alarm span.
    const std::string recorder = dir.Child("recorder disk");
    // Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on "x" + std::string.
    const auto quoted = [](const std::string& text) { return std::string("'").append(text).append("'"); };
    const std::string make = quoted((built / "mkrecorder").string())
                                 .append(" --days 1 --channels 2 --spans 2 --span-seconds 2 --alarm-every 2 ")
                                 .append(quoted(recorder))
                                 .append(" >/dev/null");
    // The generator's output is thrown away; only its exit code matters, and the next assert
    // checks that it wrote the recording expected for day 20261201, channel 2.
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::string recording = recorder + "/20261201/CH02_20261201_080000_00002000_00000000.mdv";
    ASSERT_TRUE(fs::exists(recording));

    // said is the suffix the program prints about the path's kind, and empty means no " is " may
    // appear at all; found is a further line that must be printed, and empty means it is not
    // checked.
    struct Case
    {
        std::string args;
        std::string said;
        std::string found;
    } cases[] = {
        {"", "", ""},
        {quoted(dir.Child("disk")), " is folder",
         std::string("vantor: no recordings the player reads in ").append(dir.Child("disk"))},
        {quoted(recorder), " is folder",
         "vantor: a recorder disk with 1 day(s), 2 recording(s) (1 with alarms) on 2 channel(s)"},
        {quoted(recorder + "/20261201"), " is folder",
         "vantor: a day folder with 1 day(s), 2 recording(s) (1 with alarms) on 2 channel(s)"},
        {quoted(recording), " is file", "vantor: a recording the player reads"},
        {quoted(dir.Child("a.mdv")), " is file", ""},
        {quoted(dir.Child("notes.txt")), " is file", "vantor: not a recording the player reads"},
        {quoted(dir.Child("gone")), " is missing", ""},
    };
    for (const auto& c : cases) {
        int status = -1;
        std::string out = RunVantor(dir, c.args, &status);
        SCOPED_TRACE(out);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_NE(out.find("vantor: program folder " + dir.Child("prog") + "/, language English, settings " +
                           dir.Child("config") + "/vantor/Player.ini\n"),
                  std::string::npos);
        if (!c.said.empty()) {
            EXPECT_NE(out.find(c.said + "\n"), std::string::npos);
        } else {
            EXPECT_EQ(out.find(" is "), std::string::npos);
        }
        if (!c.found.empty()) {
            EXPECT_NE(out.find(c.found + "\n"), std::string::npos);
        }
    }
    EXPECT_TRUE(fs::exists(dir.Child("config") + "/vantor/Player.ini"));
    EXPECT_TRUE(fs::exists(dir.Child("prog") + "/Log"));
}

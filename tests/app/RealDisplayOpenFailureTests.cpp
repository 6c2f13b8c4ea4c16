// The built program started on a damaged recording under a real X server, with and without a
// window manager: the desktop closes the main window while the box that says the recording
// could not be opened shows; OK on the close question and on the box ends the program cleanly.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "tests/app/RealDisplaySession.h"
#include "tests/support/RealDisplay.h"
#include "tests/support/TestPaths.h"

#include <X11/Xlib.h>
// Xlib's macros would take the names of the display's window managers.
#undef None

namespace fs = std::filesystem;
using vantor::test::ChildProcess;
using vantor::test::RealDisplay;
using vantor::test::ScreenWindow;

namespace
{
using namespace vantor::test::real;

// Each damaged kind is started this often under each window manager.
constexpr int kRunsPerKind = 2;

// A file with a recording's name (channel 1, 2024-01-05 08:00:00, 10 s, no alarm) that the
// search lists and the player cannot open.
struct DamagedKind
{
    const char* name;
    const char* extension;
    std::string bytes;
};

// The first 40 bytes of a protected recording's 80-byte header: magic, version 1, PBKDF2,
// 200 000 iterations, the salt and half of the counter block.
std::string CutProtectedHeader()
{
    std::string header = "STRVMDVX";
    const auto little = [&header](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    little(1, 2);
    little(1, 2);
    little(200000, 4);
    for (int i = 0; i < 24; ++i)
        header.push_back(static_cast<char>(0x5A ^ i));
    return header;
}

std::string RandomBytes(size_t size)
{
    std::mt19937 generator(4711);
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(generator() & 0xFF);
    return bytes;
}

std::vector<DamagedKind> DamagedKinds()
{
    return {
        {"empty", ".mdv", std::string()},
        {"random", ".mdv", RandomBytes(64 * 1024)},
        {"cut-protected", ".mdvx", CutProtectedHeader()},
    };
}

// The desktop's close of a window: WM_DELETE_WINDOW, as a window manager's close button sends it.
bool SendDeleteWindow(const std::string& display, unsigned long window)
{
    Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(x, window, False, NoEventMask, &event);
    XCloseDisplay(x); // flushes the event
    return sent != 0;
}

// Crash reports of one process, in the program folder's Mdump or the state folder's; taken
// away once counted.
size_t CrashReportsOf(const std::vector<fs::path>& folders, int pid)
{
    size_t reports = 0;
    const std::string mark = "process: " + std::to_string(pid) + "\n";
    for (const fs::path& folder : folders) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const std::string file = entry.path().filename().string();
            if (file.rfind("Vantor_", 0) == 0 && entry.path().extension() == ".dmp" &&
                vantor::test::ReadFile(entry.path()).find(mark) != std::string::npos) {
                ++reports;
                fs::remove(entry.path(), error);
            }
        }
    }
    return reports;
}

class RealDisplayOpenFailure : public ::testing::TestWithParam<RealDisplay::Manager>
{
protected:
    // The settings of the program's folder, with no association question, in a private tree.
    void SetUp() override
    {
        VANTOR_NEED_REAL_DISPLAY();
        m_bin = vantor::test::ArtifactDir().parent_path() / "bin";
        for (const std::string& folder : {m_dir.Child("config") + "/vantor", m_dir.Child("home")})
            fs::create_directories(folder);
        std::string ini = vantor::test::ReadFile(m_bin / "Player.ini");
        ini = std::regex_replace(ini, std::regex("\nAUTOCHK=[^\n]*"), "\nAUTOCHK=0");
        vantor::test::WriteFile(m_dir.Child("config") + "/vantor/Player.ini", ini);
        m_day = m_dir.Child("disk/20240105");
        fs::create_directories(m_day);
    }

    // One run: the program on the file, its window closed while the box shows, both boxes
    // answered. Why the run could not be made, or empty; the program's exit status in `status`,
    // -1 when it still ran 20 s after the last answer.
    std::string CloseDuringBox(RealDisplay& display, const std::string& file, const std::string& prefix,
                               int* status)
    {
        const std::string runtime = m_dir.Child("runtime");
        fs::remove_all(runtime);
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        const std::vector<std::string> env = {"DISPLAY=" + display.Name(),
                                              "QT_QPA_PLATFORM=xcb",
                                              "XDG_RUNTIME_DIR=" + runtime,
                                              "XDG_CONFIG_HOME=" + m_dir.Child("config"),
                                              "XDG_STATE_HOME=" + m_dir.Child("state"),
                                              "HOME=" + m_dir.Child("home")};
        ChildProcess program({(m_bin / "vantor").string(), file}, env,
                             (vantor::test::ArtifactDir() / (prefix + ".log")).string(), m_dir.Child("home"));
        m_pid = program.Pid();
        const auto mine = [&](const ScreenWindow& w) { return w.pid == 0 || w.pid == program.Pid(); };
        const auto main = display.WaitWindow(
            [&](const ScreenWindow& w) { return mine(w) && !w.popup && w.width >= display.Width() * 3 / 4; },
            20000);
        if (!main)
            return "no main window";
        const auto box = [&](unsigned long other) {
            return display.WaitWindow(
                [&](const ScreenWindow& w) {
                    return mine(w) && !w.popup && w.width < 900 && w.id != main->id && w.id != other;
                },
                kWindowWait);
        };
        const std::optional<ScreenWindow> failure = box(0);
        if (!failure)
            return "no box said that the recording could not be opened";
        if (!SendDeleteWindow(display.Name(), main->id))
            return "the close could not be sent";
        const std::optional<ScreenWindow> question = box(failure->id);
        if (!question)
            return "the desktop's close asked nothing";
        Pause(300);
        display.Screenshot(prefix + "-question.png");
        display.Click(At(*question, kBoxOk).x, At(*question, kBoxOk).y);
        if (!display.WaitGone(question->id, kWindowWait))
            return "the close question ignored a click on OK";
        Pause(300);
        display.Click(At(*failure, kBoxOnly).x, At(*failure, kBoxOnly).y);
        *status = program.Wait(20000);
        return "";
    }

    fs::path m_bin;
    vantor::test::TempDir m_dir;
    std::string m_day;
    int m_pid = 0;
};
} // namespace

TEST_P(RealDisplayOpenFailure, ClosingTheWindowWhileTheOpenFailureBoxShowsEndsCleanly)
{
    RealDisplay display(GetParam());
    ASSERT_EQ(display.Error(), "");
    const std::string prefix = "real-open-failure-" + ManagerName({GetParam(), 0}) + "-";
    const std::vector<fs::path> reportFolders = {m_bin / "Mdump",
                                                 fs::path(m_dir.Child("state")) / "vantor" / "Mdump"};
    int unclean = 0;
    for (const DamagedKind& kind : DamagedKinds()) {
        const std::string file = m_day + "/CH01_20240105_080000_00010000_00000000" + kind.extension;
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << kind.bytes;
        }
        for (int run = 1; run <= kRunsPerKind; ++run) {
            const std::string name = std::string(kind.name) + "-" + std::to_string(run);
            SCOPED_TRACE(name);
            int status = -1;
            const std::string why = CloseDuringBox(display, file, prefix + name, &status);
            if (!why.empty()) {
                display.Screenshot(prefix + name + "-stuck.png");
                ADD_FAILURE() << why;
                continue;
            }
            const size_t reports = CrashReportsOf(reportFolders, m_pid);
            if (status != 0 || reports != 0) {
                ++unclean;
                display.Screenshot(prefix + name + "-unclean.png");
            }
            EXPECT_NE(status, -1) << "the program still runs after both boxes were answered";
            EXPECT_EQ(status, 0) << "the program did not end cleanly";
            EXPECT_EQ(reports, 0u) << "the program wrote a crash report";
        }
        fs::remove(file);
    }
    EXPECT_EQ(unclean, 0) << unclean << " of " << 3 * kRunsPerKind << " runs did not end cleanly";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, RealDisplayOpenFailure,
                         ::testing::Values(RealDisplay::Manager::None, RealDisplay::Manager::Openbox),
                         ManagerName);

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QImage>
#include <QString>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/shell/AppTestEnv.h"
#include "tests/support/TestPaths.h"
#include "platform/win/WndRemote.h"
#include "platform/win/WinUser.h"

#include "app/VantorApp.h"

namespace fs = std::filesystem;

namespace
{
// A child process with its own environment; killed if the test leaves it running.
class Child
{
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env)
    {
        m_pid = fork();
        if (m_pid == 0) {
            for (const std::string& e : env)
                putenv(strdup(e.c_str()));
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    ~Child()
    {
        if (m_pid > 0 && !m_done) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Running()
    {
        if (m_done)
            return false;
        if (waitpid(m_pid, &m_status, WNOHANG) == m_pid)
            m_done = true;
        return !m_done;
    }
    // The exit status, or -1 when it is still running after the wait.
    int Wait(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (Running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!m_done)
            return -1;
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : 128 + WTERMSIG(m_status);
    }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_done = false;
};

int FreeDisplay()
{
    for (int n = 91; n < 200; ++n)
        if (!fs::exists("/tmp/.X" + std::to_string(n) + "-lock") &&
            !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
            return n;
    return -1;
}

HWND WaitForWindow(LPCTSTR className, Child& owner, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end && owner.Running()) {
        if (HWND h = vantor::win::FindRemoteWindow(className, nullptr))
            return h;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}
} // namespace

// The built program on a generated disk under a real X server: it opens its main
// window, stays up, takes a second start's hand-over and ends cleanly when asked.
TEST(RealProgram, RunsUnderAnXServerAndClosesWhenAsked)
{
    const fs::path built = fs::path(VANTOR_ARTIFACT_DIR).parent_path() / "bin";
    if (!fs::exists(built / "vantor") || !fs::exists(built / "mkrecorder"))
        GTEST_SKIP() << "the program is not built";
    if (!fs::exists("/usr/bin/Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs it)";
    vantor::test::TempDir dir;
    const std::string disk = dir.Child("disk");
    std::string make(1, '\'');
    make += (built / "mkrecorder").string();
    make += "' --days 1 --channels 2 --spans 2 --span-seconds 8 '" + disk + "' >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);

    const int display = FreeDisplay();
    ASSERT_GT(display, 0);
    // Appended, not added: GCC 12 sees a false overlap in a literal plus a temporary at -O3.
    std::string name(1, ':');
    name += std::to_string(display);
    std::string socket = "/tmp/.X11-unix/X";
    socket += std::to_string(display);
    Child xvfb({"/usr/bin/Xvfb", name, "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, {});
    for (int i = 0; i < 100 && !fs::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(xvfb.Running());

    // The program's settings go to the test's tree; the window registry is the test's own
    // runtime folder, so this process finds the program's windows.
    const std::vector<std::string> env = {"DISPLAY=" + name,
                                          "QT_QPA_PLATFORM=xcb",
                                          "XDG_CONFIG_HOME=" + dir.Child("config"),
                                          "XDG_STATE_HOME=" + dir.Child("state"),
                                          "HOME=" + dir.Child("home"),
                                          "VANTOR_STARTUP_REPORT=" + dir.Child("marks")};
    Child first({(built / "vantor").string(), disk}, env);
    const HWND main = WaitForWindow(VANTOR_MAIN_CLASS, first, 20000);
    ASSERT_NE(main, nullptr) << "no main window";

    // A second start hands its path to the first and ends at once.
    Child second({(built / "vantor").string(), disk}, env);
    EXPECT_EQ(second.Wait(15000), 0);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end && first.Running())
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(first.Running()) << "the program ended by itself";
    // The start-up benchmark's mark: the first paint, once.
    std::ifstream marks(dir.Child("marks"));
    std::string mark;
    long long ms = 0;
    ASSERT_TRUE(marks >> mark >> ms);
    EXPECT_EQ(mark, "painted");
    EXPECT_FALSE(marks >> mark >> ms) << "one paint mark only";

    const std::string shot = "import -display " + name + " -window root '" +
                             (vantor::test::ArtifactDir() / "real-program.png").string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(shot.c_str()), 0);

    // A double-click on the first preview plays it on the video page: its pane's picture
    // moves on between two looks.
    if (fs::exists("/usr/bin/xdotool")) {
        const std::string click =
            "DISPLAY=" + name + " xdotool mousemove 330 250 click --repeat 2 --delay 60 1";
        EXPECT_EQ(std::system(click.c_str()), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        ASSERT_TRUE(first.Running()) << "the program ended while starting to play";
        const auto look = [&](const char* file) {
            const fs::path path = vantor::test::ArtifactDir() / file;
            const std::string grab =
                "import -display " + name + " -window root '" + path.string() + "' 2>/dev/null";
            EXPECT_EQ(std::system(grab.c_str()), 0);
            return QImage(QString::fromStdString(path.string())).copy(20, 80, 340, 180);
        };
        const QImage before = look("real-program-video.png");
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const QImage after = look("real-program-video-later.png");
        ASSERT_FALSE(before.isNull());
        EXPECT_NE(before, after) << "the first pane shows no moving picture";
    }

    // Close asks first; the question is answered with OK through the same road. Other dialogs
    // of the program are top-level windows too: the themed question box is the one without
    // a title.
    EXPECT_TRUE(::PostMessage(main, WM_CLOSE, 0, 0));
    HWND question = nullptr;
    const auto askEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!question && std::chrono::steady_clock::now() < askEnd && first.Running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        question = vantor::win::FindRemoteWindow(L"#32770", L"");
    }
    ASSERT_NE(question, nullptr) << "no close question";
    EXPECT_TRUE(::PostMessage(question, WM_COMMAND, IDOK, 0));
    EXPECT_EQ(first.Wait(15000), 0);
}

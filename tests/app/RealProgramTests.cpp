#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QImage>
#include <QString>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/shell/AppTestEnv.h"
#include "tests/support/RealDisplay.h"
#include "tests/support/TestPaths.h"
#include "platform/win/WndRemote.h"
#include "platform/win/WinUser.h"

#include "app/VantorApp.h"

namespace fs = std::filesystem;

namespace
{
using Child = vantor::test::ChildProcess;

// A runtime folder of the test's own for this process and the programs it starts: the
// single-instance lock, the hand-over queue and the window registry live there, and
// programs of tests running side by side would otherwise hand their paths to each other.
class PrivateRuntime
{
public:
    explicit PrivateRuntime(const std::string& folder)
    {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            m_old = old;
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    ~PrivateRuntime()
    {
        if (m_old)
            setenv("XDG_RUNTIME_DIR", m_old->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    PrivateRuntime(const PrivateRuntime&) = delete;
    PrivateRuntime& operator=(const PrivateRuntime&) = delete;

private:
    std::optional<std::string> m_old;
};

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
    const PrivateRuntime runtime(dir.Child("runtime"));
    const std::string disk = dir.Child("disk");
    std::string make(1, '\'');
    make += (built / "mkrecorder").string();
    make += "' --days 1 --channels 2 --spans 2 --span-seconds 8 '" + disk + "' >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);

    // A server of the test's own: one that lost its number to a test started at the same
    // moment ends, and the next number is tried.
    const vantor::test::RealDisplay xvfb(vantor::test::RealDisplay::Manager::None);
    ASSERT_EQ(xvfb.Error(), "");
    const std::string name = xvfb.Name();

    // The program's settings go to the test's tree; the window registry is the test's own
    // runtime folder, inherited, so this process finds the program's windows.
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

namespace
{
// The built program under its own X server, with settings, state and logs in a private tree.
class RealProgramRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_built = fs::path(VANTOR_ARTIFACT_DIR).parent_path() / "bin";
        const bool ci = std::getenv("CI") != nullptr;
        if (!fs::exists(m_built / "vantor") || !fs::exists("/usr/bin/Xvfb")) {
            if (ci)
                FAIL() << "the program or Xvfb is missing";
            GTEST_SKIP() << "the program or Xvfb is missing (scripts/deps.sh installs Xvfb)";
        }
        m_runtime.emplace(m_dir.Child("runtime"));
        m_xvfb.emplace(vantor::test::RealDisplay::Manager::None);
        ASSERT_EQ(m_xvfb->Error(), "");
        m_display = m_xvfb->Name();
        m_env = {"DISPLAY=" + m_display, "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + m_dir.Child("config"),
                 "XDG_STATE_HOME=" + m_dir.Child("state"), "HOME=" + m_dir.Child("home")};
        // No association question at the first start.
        fs::create_directories(m_dir.Child("config") + "/vantor");
        vantor::test::WriteFile(m_dir.Child("config") + "/vantor/Player.ini", "[SYSTEM]\nAUTOCHK=0\n");
    }
    void TearDown() override
    {
        m_program.reset();
        m_xvfb.reset();
        m_runtime.reset();
    }
    // Starts the program; TRUE once its main window is there.
    HWND Start(const std::vector<std::string>& args = {})
    {
        std::vector<std::string> argv = {(m_built / "vantor").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        m_program = std::make_unique<Child>(argv, m_env);
        return WaitForWindow(VANTOR_MAIN_CLASS, *m_program, 20000);
    }
    std::unique_ptr<Child> Second(const std::string& path)
    {
        return std::make_unique<Child>(std::vector<std::string>{(m_built / "vantor").string(), path}, m_env);
    }
    int Run(const std::string& command)
    {
        return std::system(("DISPLAY=" + m_display + " " + command).c_str());
    }
    // The X window with the keyboard focus; 0 when none.
    unsigned long Focused()
    {
        const std::string id = Output("xdotool getwindowfocus");
        return id.empty() || !std::isdigit(static_cast<unsigned char>(id[0])) ? 0UL : std::stoul(id);
    }
    // A box of the program (a question, a notice, a dialog), not the full-screen main window
    // nor a menu or tooltip.
    static bool IsBox(const vantor::test::ScreenWindow& w) { return !w.popup && w.width < 900; }
    std::string Output(const std::string& command)
    {
        std::string out;
        if (FILE* pipe = popen(("DISPLAY=" + m_display + " " + command).c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe))
                out += buffer;
            pclose(pipe);
        }
        return out;
    }
    QImage Shot(const char* file)
    {
        const fs::path path = vantor::test::ArtifactDir() / file;
        EXPECT_EQ(Run("import -window root '" + path.string() + "' 2>/dev/null"), 0);
        return QImage(QString::fromStdString(path.string()));
    }
    // The lines of the program's logs (in the program folder, or the state folder when that
    // cannot be written) that hold text.
    std::vector<std::string> LogLines(const std::string& text)
    {
        return vantor::test::LinesHolding(
            {m_built / "Log", fs::path(m_dir.Child("state")) / "vantor" / "Log"}, text);
    }

    fs::path m_built;
    vantor::test::TempDir m_dir;
    std::optional<PrivateRuntime> m_runtime;
    std::string m_display;
    std::vector<std::string> m_env;
    std::optional<vantor::test::RealDisplay> m_xvfb;
    std::unique_ptr<Child> m_program;
};

// Undoes the escapes a hand-over's log line writes its path with.
std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'n')
            out += '\n';
        else if (c == 'r')
            out += '\r';
        else if (c == 't')
            out += '\t';
        else if (c == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}
} // namespace

// A fatal signal in the running program leaves its crash report in the dump folder.
TEST_F(RealProgramRun, ACrashLeavesAReportInTheDumpFolder)
{
    const auto started = fs::file_time_type::clock::now() - std::chrono::seconds(2);
    ASSERT_NE(Start(), nullptr) << "no main window";
    ASSERT_EQ(kill(m_program->Pid(), SIGSEGV), 0);
    EXPECT_EQ(m_program->Wait(15000), 128 + SIGSEGV);
    std::vector<fs::path> reports;
    for (const fs::path& folder : {m_built / "Mdump", fs::path(m_dir.Child("state")) / "vantor" / "Mdump"}) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("Vantor_", 0) == 0 && entry.path().extension() == ".dmp" &&
                entry.last_write_time() >= started)
                reports.push_back(entry.path());
        }
    }
    ASSERT_FALSE(reports.empty()) << "no report in " << (m_built / "Mdump");
    bool named = false;
    for (const fs::path& report : reports) {
        named = named || vantor::test::ReadFile(report).find("SIGSEGV") != std::string::npos;
        fs::remove(report);
    }
    EXPECT_TRUE(named) << "the report does not name the signal";
}

// Twenty starts at once, each with a folder of its own, hand their paths to the running
// copy: every path arrives byte for byte. Starts one after another arrive in their order.
// A hand-over while a question box is open leaves the box in front, and it answers.
TEST_F(RealProgramRun, EveryHandedOverPathArrivesWhole)
{
    ASSERT_NE(Start(), nullptr) << "no main window";
    const std::string root = m_dir.Child("handed");
    const std::vector<std::string> odd = {"back\\slash\\",
                                          "trailing space ",
                                          "carriage\rreturn",
                                          "line\nfeed",
                                          "tab\there",
                                          "\"double\" 'single'",
                                          "\xe8\xa1\x8c\xe8\xbd\xa6\xe8\xae\xb0\xe5\xbd\x95",
                                          " leading",
                                          "per%cent%s"};
    std::vector<std::string> paths;
    for (int i = 0; i < 20; ++i) {
        paths.push_back(root + "/" + std::to_string(i) + " " + odd[i % odd.size()]);
        fs::create_directories(paths.back());
    }
    std::vector<std::unique_ptr<Child>> seconds;
    for (const std::string& path : paths)
        seconds.push_back(Second(path));
    for (auto& second : seconds)
        EXPECT_EQ(second->Wait(30000), 0);

    const std::string tag = "CVantorDlg::OnOpenHandover---1 type 2 path ";
    const auto arrived = [&] {
        std::vector<std::string> got;
        for (const std::string& line : LogLines(tag + root)) {
            std::string text = line.substr(line.find(tag) + tag.size());
            if (!text.empty() && text.back() == '\r')
                text.pop_back(); // the log's own line end
            got.push_back(Unescape(text));
        }
        return got;
    };
    std::vector<std::string> got;
    for (int i = 0; i < 100 && got.size() < paths.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        got = arrived();
    }
    EXPECT_EQ(std::multiset<std::string>(got.begin(), got.end()),
              std::multiset<std::string>(paths.begin(), paths.end()));

    // One after another: in the order of the starts.
    std::vector<std::string> inOrder;
    for (int i = 0; i < 4; ++i) {
        inOrder.push_back(root + "/then " + std::to_string(i) + odd[i]);
        fs::create_directories(inOrder.back());
        EXPECT_EQ(Second(inOrder.back())->Wait(15000), 0);
    }
    for (int i = 0; i < 50 && got.size() < paths.size() + inOrder.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        got = arrived();
    }
    ASSERT_EQ(got.size(), paths.size() + inOrder.size());
    EXPECT_EQ(std::vector<std::string>(got.end() - inOrder.size(), got.end()), inOrder);
    ASSERT_TRUE(m_program->Running());

    if (!fs::exists("/usr/bin/xdotool")) {
        if (std::getenv("CI"))
            FAIL() << "xdotool is missing";
        return;
    }
    const HWND main = vantor::win::FindRemoteWindow(VANTOR_MAIN_CLASS, nullptr);
    ASSERT_NE(main, nullptr);
    // The folders hold no recordings: the last one's notice comes once its search has
    // failed, over the notices of those that failed before the next hand-over came. The box
    // in front has the focus and Enter answers it.
    ASSERT_TRUE(vantor::test::WaitUntil(
        [&] { return !LogLines("CVantorDlg::OnSearchFailed " + root + "/then 3").empty(); }, 10000))
        << "the last folder's search did not fail";
    // Its box is shown just after that line: the same box in front with the focus at two
    // looks in a row.
    unsigned long notice = 0;
    ASSERT_TRUE(vantor::test::WaitUntil(
        [&] {
            const auto front = m_xvfb->WaitWindow(IsBox, 0);
            const unsigned long seen = front && Focused() == front->id ? front->id : 0;
            const bool settled = seen != 0 && seen == notice;
            notice = seen;
            return settled;
        },
        10000, 300))
        << "the notice in front did not take the focus";
    EXPECT_EQ(Run("xdotool key Return"), 0);
    EXPECT_TRUE(m_xvfb->WaitGone(notice, 10000)) << "Enter did not answer the notice";

    // With the close question open, a further start hands a folder over: a box of the
    // program (the question, or the new folder's notice over it), not the full-screen main
    // window, is in front with the focus, and the boxes answer.
    EXPECT_TRUE(::PostMessage(main, WM_CLOSE, 0, 0));
    ASSERT_TRUE(m_xvfb->WaitWindow(IsBox, 10000)) << "no close question";
    const std::string last = root + "/last";
    fs::create_directories(last);
    EXPECT_EQ(Second(last)->Wait(15000), 0);
    // The hand-over is handled once its log line is there; the box in front then keeps or
    // takes the focus.
    EXPECT_TRUE(vantor::test::WaitUntil([&] { return !LogLines(tag + last).empty(); }, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const bool boxFocused = vantor::test::WaitUntil(
        [&] {
            const unsigned long focus = Focused();
            for (const vantor::test::ScreenWindow& w : m_xvfb->Windows())
                if (w.id == focus)
                    return IsBox(w);
            return false;
        },
        10000);
    Shot("real-program-handover-question.png");
    EXPECT_TRUE(boxFocused) << Output("xdotool getwindowfocus getwindowgeometry");
    ASSERT_TRUE(m_program->Running());
    // Every box open now (the earlier folders' notices may be stacked under the question, as
    // many as their searches failed before the next hand-over came) answers Enter in turn, and
    // the question's OK ends the program.
    for (int i = 0; i < 20 && m_program->Running(); ++i) {
        unsigned long box = 0;
        vantor::test::WaitUntil(
            [&] {
                box = Focused();
                for (const vantor::test::ScreenWindow& w : m_xvfb->Windows())
                    if (w.id == box && IsBox(w))
                        return true;
                box = 0;
                return !m_program->Running();
            },
            10000);
        if (!box)
            break;
        EXPECT_EQ(Run("xdotool key Return"), 0);
        if (!m_xvfb->WaitGone(box, 10000)) {
            Shot("real-program-handover-left.png");
            ADD_FAILURE() << "Enter did not answer the box in front";
            break;
        }
    }
    EXPECT_EQ(m_program->Wait(15000), 0);
}

// Options from the title bar's menu: speed unit mph and nine panes, then OK. The speed
// chart's unit and the nine panes show at once, and the pane count is in Player.ini.
TEST_F(RealProgramRun, OptionsApplyAtOnce)
{
    if (!fs::exists("/usr/bin/xdotool")) {
        if (std::getenv("CI"))
            FAIL() << "xdotool is missing";
        GTEST_SKIP() << "xdotool is missing (scripts/deps.sh installs it)";
    }
    m_env.push_back("VANTOR_STARTUP_REPORT=" + m_dir.Child("marks"));
    ASSERT_NE(Start(), nullptr) << "no main window";
    // Each step waits for what a person would wait for, not for a fixed time: on a busy
    // machine the menu or the dialog can take seconds to come up.
    ASSERT_TRUE(vantor::test::WaitUntil(
        [&] { return vantor::test::ReadFile(m_dir.Child("marks")).find("painted") != std::string::npos; },
        20000))
        << "no window was painted";
    // The video page's button, then the settings entry of the title bar's menu.
    EXPECT_EQ(Run("xdotool mousemove 400 33 click 1"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const QImage before = Shot("real-program-options-before.png");
    EXPECT_EQ(Run("xdotool mousemove 1211 13 click 1"), 0);
    // The menu drops below the button; a tooltip is a popup too, but a short one.
    const auto menu = m_xvfb->WaitWindow(
        [](const vantor::test::ScreenWindow& w) {
            return w.popup && w.x <= 1211 && w.Right() > 1211 && w.y < 40 && w.height >= 40;
        },
        10000);
    ASSERT_TRUE(menu) << "the title bar's menu did not open";
    EXPECT_EQ(Run("xdotool key Down Return"), 0);
    const auto dialog = m_xvfb->WaitWindow(IsBox, 10000);
    ASSERT_TRUE(dialog) << "the options dialog did not open";
    ASSERT_TRUE(vantor::test::WaitUntil([&] { return Focused() == dialog->id; }, 10000))
        << "the options dialog did not take the focus";
    // From the language list: the pane count, then on past the two buttons and the
    // coordinate box to the speed unit.
    EXPECT_EQ(Run("xdotool key Tab Down Tab Tab Tab Down"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Shot("real-program-options-dialog.png");
    EXPECT_EQ(Run("xdotool key Return"), 0);
    ASSERT_TRUE(m_xvfb->WaitGone(dialog->id, 10000)) << "OK did not close the options dialog";
    std::string text;
    vantor::test::WaitUntil(
        [&] {
            text = vantor::test::ReadFile(m_dir.Child("config") + "/vantor/Player.ini");
            return text.find("WNDNUM=3") != std::string::npos &&
                   text.find("SPEEDUNIT=2") != std::string::npos;
        },
        10000);
    // The panes and the chart are redrawn once the dialog's OK has been handled.
    QImage after;
    vantor::test::WaitUntil(
        [&] {
            after = Shot("real-program-options-after.png");
            return !after.isNull() && after != before;
        },
        10000, 500);
    ASSERT_TRUE(m_program->Running());
    EXPECT_NE(text.find("WNDNUM=3"), std::string::npos) << text;
    EXPECT_NE(text.find("SPEEDUNIT=2"), std::string::npos) << text;
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    EXPECT_NE(before, after);
}

// Without a usable folder for the single-instance lock (no runtime folder, the temporary
// folder's name taken by a file, the state folder unusable too) the program still opens
// its window, and says in its log that it runs without the test.
TEST_F(RealProgramRun, StartsWithoutALockFolderAndSaysSo)
{
    const std::string tmp = m_dir.Child("tmp");
    fs::create_directories(tmp);
    vantor::test::WriteFile(tmp + "/vantor-" + std::to_string(geteuid()), "taken");
    vantor::test::WriteFile(m_dir.Child("statefile"), "not a folder");
    const std::string tag = "single-instance lock; starting without the test";
    const std::size_t before = LogLines(tag).size();
    m_env.push_back("TMPDIR=" + tmp);
    m_env.push_back("VANTOR_STARTUP_REPORT=" + m_dir.Child("marks"));
    for (std::string& e : m_env)
        if (e.rfind("XDG_STATE_HOME=", 0) == 0)
            e = "XDG_STATE_HOME=" + m_dir.Child("statefile");
    // The child must not inherit this process's runtime folder.
    m_env.push_back("XDG_RUNTIME_DIR=");
    m_program = std::make_unique<Child>(std::vector<std::string>{(m_built / "vantor").string()}, m_env);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end && m_program->Running() &&
           vantor::test::ReadFile(m_dir.Child("marks")).find("painted") == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(vantor::test::ReadFile(m_dir.Child("marks")).find("painted"), std::string::npos)
        << "no window was painted";
    ASSERT_TRUE(m_program->Running());
    EXPECT_EQ(LogLines(tag).size(), before + 1);
}

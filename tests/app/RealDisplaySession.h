#pragma once

// The built program under a real X server as a person meets it: started on a generated disk
// with its settings, output folders and home in a private tree, found by its windows and
// driven with real pointer and key input.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <QImage>
#include <QRect>
#include <QString>

#include "tests/support/MissingTool.h"
#include "tests/support/RealDisplay.h"
#include "tests/support/TestPaths.h"

namespace vantor::test::real
{
namespace fs = std::filesystem;
using vantor::test::ChildProcess;
using vantor::test::RealDisplay;
using vantor::test::ScreenWindow;
using vantor::test::WaitUntil;

// A place in a window, counted from its left or top edge, or from its right or bottom
// edge when negative; across from its middle when centred.
struct Spot
{
    int dx;
    int dy;
    bool centred = false;
};

struct Point
{
    int x;
    int y;
};

inline Point At(const ScreenWindow& w, Spot s)
{
    const int x = s.centred ? w.x + w.width / 2 + s.dx : s.dx >= 0 ? w.x + s.dx : w.Right() + s.dx;
    return Point{x, s.dy >= 0 ? w.y + s.dy : w.Bottom() + s.dy};
}

// The themed message box's buttons: under its text, around its middle.
constexpr Spot kBoxOk{-53, -26, true};
constexpr Spot kBoxCancel{52, -26, true};
constexpr Spot kBoxOnly{0, -26, true};

// How long a window may take to come or go on a busy machine; a passing run waits far less.
constexpr int kWindowWait = 8000;

inline void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

inline size_t CountFiles(const fs::path& folder, const std::string& extension = "")
{
    size_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->file_size(ec) > 0 &&
            (extension.empty() || it->path().extension() == extension))
            ++n;
    return n;
}

// Main-window places on the 1280 x 800 screen; those counted from the left and top hold on
// any screen the main window fills.
inline constexpr Spot kTypeButton{502, 138};
inline constexpr Spot kOpenFolder{358, 86};
inline constexpr Spot kFilesTab{265, 41};
inline constexpr Spot kFirstPreview{330, 250};
inline constexpr Spot kProtectedPreview{860, 250};
inline constexpr Spot kPlayPause{31, 550};
inline constexpr Spot kSnapshot{228, 550};
inline constexpr Spot kConvert{260, 550};
inline constexpr Spot kGpsExport{292, 550};
inline constexpr Spot kReport{328, 550};
inline constexpr Spot kClipMark{553, 550};
// The system-menu entries, from the top; the close button, from the right.
inline constexpr int kGearSettings = 0;
inline constexpr int kGearStatus = 1;
inline constexpr int kGearAbout = 2;
inline constexpr Spot kCloseButton{-1 - 18 + 7, 1 + 5 + 7};
// Pane-menu entries' tops in the menu.
inline constexpr int kPaneSettings = 339;
inline constexpr int kPaneDelete = 431;
inline constexpr int kPaneSaveCopy = 455;
// Buttons of the dialogs, from their windows' edges.
inline constexpr Spot kFileDialogAccept{-51, -54};
inline constexpr Spot kFileDialogCancel{-51, -24};
inline constexpr Spot kPopupClose{-21, 16};
inline constexpr Spot kSettingsWatermark{117, 227};
inline constexpr Spot kSettingsOk{384, 615};
inline constexpr Spot kSettingsCancel{476, 615};

// What a run changes of the usual start: the program's arguments in place of the disk, its
// settings file as the run leaves it, more of the environment.
struct StartOptions
{
    std::optional<std::vector<std::string>> args;
    // Called with the settings file's path once the usual settings are written there.
    std::function<void(const std::string& ini)> prepare;
    std::vector<std::string> env;
};

// The first missing tool of a real-display run (the display, its input and pictures, a
// window manager) and of `more`; empty when every one is there.
inline std::string MissingRealDisplayTool(std::initializer_list<const char*> more = {})
{
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/import", "/usr/bin/openbox"})
        if (!fs::exists(tool))
            return tool;
    for (const char* tool : more)
        if (!fs::exists(tool))
            return tool;
    return {};
}

inline bool RealProgramBuilt()
{
    const fs::path bin = vantor::test::ArtifactDir().parent_path() / "bin";
    return fs::exists(bin / "vantor") && fs::exists(bin / "mkrecorder");
}

// The case name of a test run with and without a window manager.
inline std::string ManagerName(const ::testing::TestParamInfo<RealDisplay::Manager>& info)
{
    return info.param == RealDisplay::Manager::None ? "NoWindowManager" : "Openbox";
}

// The built program on a generated disk under the display, with its settings, output
// folders and home in a private tree.
class Session
{
public:
    explicit Session(RealDisplay& display) : m_display(display) {}

    bool Start(const std::string& log, std::string* why, const StartOptions& options = {})
    {
        const fs::path bin = vantor::test::ArtifactDir().parent_path() / "bin";
        m_disk = m_dir.Child("disk");
        // Two plain spans and a protected third one.
        const std::string make = "'" + (bin / "mkrecorder").string() +
                                 "' --days 1 --channels 2 --spans 3 --span-seconds 8 --password vantor "
                                 "--protect-every 3 --iterations 2000 '" +
                                 m_disk + "' >/dev/null";
        if (std::system(make.c_str()) != 0) {
            *why = "mkrecorder failed";
            return false;
        }
        // The program's settings with the output folders in the tree and no association question.
        m_out = m_dir.Child("out");
        m_gps = m_dir.Child("gps");
        m_home = m_dir.Child("home");
        for (const std::string& folder : {m_out, m_gps, m_home, m_dir.Child("config") + "/vantor"})
            fs::create_directories(folder);
        std::string ini = vantor::test::ReadFile(bin / "Player.ini");
        ini = std::regex_replace(ini, std::regex("\nPATH=[^\n]*"), "\nPATH=" + m_out + "/");
        ini = std::regex_replace(ini, std::regex("\nGPSPATH=[^\n]*"), "\nGPSPATH=" + m_gps + "/");
        ini = std::regex_replace(ini, std::regex("\nAUTOCHK=[^\n]*"), "\nAUTOCHK=0");
        m_ini = m_dir.Child("config") + "/vantor/Player.ini";
        vantor::test::WriteFile(m_ini, ini);
        if (options.prepare)
            options.prepare(m_ini);

        // A runtime folder of its own: programs of tests running side by side would otherwise
        // find each other's main window and hand their path over instead of starting.
        const std::string runtime = m_dir.Child("runtime");
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        std::vector<std::string> env = {"DISPLAY=" + m_display.Name(),
                                        "QT_QPA_PLATFORM=xcb",
                                        "XDG_RUNTIME_DIR=" + runtime,
                                        "XDG_CONFIG_HOME=" + m_dir.Child("config"),
                                        "XDG_STATE_HOME=" + m_dir.Child("state"),
                                        "HOME=" + m_home};
        env.insert(env.end(), options.env.begin(), options.env.end());
        std::vector<std::string> argv{(bin / "vantor").string()};
        if (options.args)
            argv.insert(argv.end(), options.args->begin(), options.args->end());
        else
            argv.push_back(m_disk);
        m_program.emplace(argv, env, (vantor::test::ArtifactDir() / log).string(), m_home);
        // The main window opens maximised: most of the screen's width.
        const auto main = m_display.WaitWindow(
            [&](const ScreenWindow& w) {
                return Mine(w) && !w.popup && w.width >= m_display.Width() * 3 / 4;
            },
            20000);
        if (!main) {
            *why = "no main window";
            return false;
        }
        m_main = *main;
        // The first search fills the file page.
        Pause(3000);
        return m_program->Running();
    }

    bool Mine(const ScreenWindow& w) const { return m_program && (w.pid == 0 || w.pid == m_program->Pid()); }

    std::optional<ScreenWindow> Window(const std::function<bool(const ScreenWindow&)>& match,
                                       int ms = kWindowWait)
    {
        return m_display.WaitWindow(
            [&](const ScreenWindow& w) { return Mine(w) && w.id != m_main.id && match(w); }, ms);
    }
    std::optional<ScreenWindow> Titled(const std::string& title, int ms = kWindowWait)
    {
        return Window([&](const ScreenWindow& w) { return !w.popup && w.title == title; }, ms);
    }
    // The themed question box has no title of its own.
    std::optional<ScreenWindow> Question(int ms = kWindowWait)
    {
        return Window([&](const ScreenWindow& w) { return !w.popup && w.width < 900 && w.title == "vantor"; },
                      ms);
    }
    std::optional<ScreenWindow> Popup(int ms = kWindowWait)
    {
        return Window([](const ScreenWindow& w) { return w.popup && w.height > 40; }, ms);
    }

    bool Click(Point p) { return m_display.Click(p.x, p.y); }
    bool ClickMain(Spot s) { return Click(At(m_main, s)); }
    bool RightClickMain(Spot s)
    {
        const Point p = At(m_main, s);
        return Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) +
                       " sleep 0.15 click 3");
    }
    bool DoubleClickMain(Spot s)
    {
        const Point p = At(m_main, s);
        return m_display.DoubleClick(p.x, p.y);
    }
    // An entry of the title bar's system menu, counted from the top.
    bool GearMenu(int entry)
    {
        // The system-menu button sits 75 pixels left of the title bar's right end, 5 below its
        // top, 14 square; the title bar starts one pixel inside the main window.
        if (!ClickMain(Spot{-1 - 75 + 7, 1 + 5 + 7}))
            return false;
        const auto menu = Popup();
        return menu && Click(At(*menu, Spot{40, 11 + 24 * entry}));
    }
    // An entry of a video pane's menu, its top in the menu's window.
    bool PaneMenu(int entryTop)
    {
        if (!RightClickMain(Spot{200, 200}))
            return false;
        const auto menu = Popup();
        return menu && Click(At(*menu, Spot{50, entryTop + 11}));
    }

    void ExpectPointerFree(const std::string& after)
    {
        std::string why;
        EXPECT_TRUE(m_display.PointerFree(&why))
            << "after " << after << " another X client cannot take the pointer (" << why << ")";
    }

    // The themed boxes that say a job has finished, each answered by a click on its one
    // button. A batch run of one clip says it twice, once for the clip and once for the run;
    // on a busy machine the second comes well after the first has closed.
    void AnswerNotice(const std::string& job, const ScreenWindow& owner, int boxes = 1)
    {
        std::optional<ScreenWindow> notice = Question(30000);
        if (!notice)
            ADD_FAILURE() << "no word that the " << job << " has finished";
        for (int n = 0; notice && n < 3; ++n) {
            m_display.Screenshot(m_prefix + job + "-finished.png");
            Click(At(*notice, kBoxOnly));
            if (!m_display.WaitGone(notice->id, kWindowWait)) {
                ADD_FAILURE() << "the box that says the " << job << " has finished ignored a click on OK";
                Dismiss(*notice);
            }
            ExpectPointerFree("the box that says the " + job + " has finished closed");
            notice = Question(n + 1 < boxes ? 30000 : 1500);
            if (!notice && n + 1 < boxes)
                ADD_FAILURE() << "the " << job << " said it had finished " << n + 1 << " time(s), not "
                              << boxes;
        }
        // The job's dialog stays above the main window that owns it.
        if (!Above(owner.id, m_main.id)) {
            ADD_FAILURE() << "the " << job << " dialog fell behind the main window when the box closed";
            Xdotool("windowraise " + std::to_string(owner.id));
        }
    }

    // Whether the first window is stacked above the second.
    bool Above(unsigned long upper, unsigned long lower) const
    {
        int upperAt = -1;
        int lowerAt = -1;
        const std::vector<ScreenWindow> all = m_display.Windows();
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].id == upper)
                upperAt = static_cast<int>(i);
            if (all[i].id == lower)
                lowerAt = static_cast<int>(i);
        }
        return upperAt > lowerAt;
    }

    // The program's log lines that hold `text`: in the program folder's log, or in the state
    // folder's when the program folder cannot be written.
    std::vector<std::string> LogLines(const std::string& text) const
    {
        const fs::path bin = vantor::test::ArtifactDir().parent_path() / "bin";
        return vantor::test::LinesHolding({bin / "Log", fs::path(m_dir.Child("state")) / "vantor" / "Log"},
                                          text);
    }

    // The screen as a picture, kept under the artifact folder; null when none could be taken.
    QImage Shot(const std::string& name) const
    {
        const std::string file = m_prefix + name + ".png";
        if (!m_display.Screenshot(file))
            return {};
        return QImage(QString::fromStdString((vantor::test::ArtifactDir() / file).string()));
    }
    // Whether the pictures show the same `area`; false when either is missing.
    static bool Same(const QImage& a, const QImage& b, const QRect& area)
    {
        if (a.isNull() || b.isNull())
            return false;
        return a.copy(area) == b.copy(area);
    }
    // Whether a pane plays: its time stamp, in `clock`, moves between two pictures.
    bool Playing(const std::string& name, const QRect& clock) const
    {
        const QImage before = Shot(name + "-a");
        Pause(900);
        return !Same(before, Shot(name + "-b"), clock);
    }

    bool Xdotool(const std::string& args) const
    {
        const std::string command =
            "DISPLAY=" + m_display.Name() + " /usr/bin/xdotool " + args + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // The keyboard way out of a dialog that did not answer the mouse, so the run goes on.
    void Dismiss(const ScreenWindow& w)
    {
        if (!Xdotool("windowfocus " + std::to_string(w.id) + " key Escape") ||
            !m_display.WaitGone(w.id, 2000))
            ADD_FAILURE() << "the window \"" << w.title << "\" stays open after Esc too";
    }

    RealDisplay& m_display;
    vantor::test::TempDir m_dir;
    std::string m_disk;
    std::string m_out;
    std::string m_gps;
    std::string m_home;
    std::string m_ini;
    std::string m_prefix;
    std::optional<ChildProcess> m_program;
    ScreenWindow m_main;
};
} // namespace vantor::test::real

// Ends the test where the real program cannot run under a display: a tool missing (a failure
// under CI, where scripts/deps.sh installs every one), or the program not built. Further tools
// the test needs may be named.
#define VANTOR_NEED_REAL_DISPLAY(...)                                                                        \
    do {                                                                                                     \
        const std::string missingTool = vantor::test::real::MissingRealDisplayTool({__VA_ARGS__});           \
        if (!missingTool.empty())                                                                            \
            VANTOR_SKIP_WITHOUT_TOOL(missingTool + " is missing");                                           \
        if (!vantor::test::real::RealProgramBuilt())                                                         \
            GTEST_SKIP() << "the program is not built";                                                      \
    } while (0)

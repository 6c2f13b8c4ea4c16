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

#include "tests/support/RealDisplay.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;
using vantor::test::ChildProcess;
using vantor::test::RealDisplay;
using vantor::test::ScreenWindow;
using vantor::test::WaitUntil;

namespace
{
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

Point At(const ScreenWindow& w, Spot s)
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

void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

size_t CountFiles(const fs::path& folder, const std::string& extension = "")
{
    size_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->file_size(ec) > 0 &&
            (extension.empty() || it->path().extension() == extension))
            ++n;
    return n;
}

// The built program on a generated disk under the display, with its settings, output
// folders and home in a private tree.
class Session
{
public:
    explicit Session(RealDisplay& display) : m_display(display) {}

    bool Start(const std::string& log, std::string* why)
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

        // A runtime folder of its own: programs of tests running side by side would otherwise
        // find each other's main window and hand their path over instead of starting.
        const std::string runtime = m_dir.Child("runtime");
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        const std::vector<std::string> env = {"DISPLAY=" + m_display.Name(),
                                              "QT_QPA_PLATFORM=xcb",
                                              "XDG_RUNTIME_DIR=" + runtime,
                                              "XDG_CONFIG_HOME=" + m_dir.Child("config"),
                                              "XDG_STATE_HOME=" + m_dir.Child("state"),
                                              "HOME=" + m_home};
        m_program.emplace(std::vector<std::string>{(bin / "vantor").string(), m_disk}, env,
                          (vantor::test::ArtifactDir() / log).string(), m_home);
        const auto main = m_display.WaitWindow(
            [&](const ScreenWindow& w) { return Mine(w) && !w.popup && w.width >= 1000; }, 20000);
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

// One dialog a person reaches with the mouse: the clicks that open it, how to know its
// window, the button that answers it and what the answer leaves behind.
struct DialogCase
{
    const char* name;
    std::function<bool(Session&)> open;
    std::function<std::optional<ScreenWindow>(Session&)> find;
    Spot button;
    // Before the answer: the dialog's own work (typing, starting a job).
    std::function<void(Session&, const ScreenWindow&)> before;
    // After the answer: the visible result; empty when the closed window is all there is.
    std::function<void(Session&)> after;
};

std::function<std::optional<ScreenWindow>(Session&)> ByTitle(const char* title)
{
    return [title](Session& s) { return s.Titled(title); };
}

// Main-window places on the fixed 1280 x 800 screen.
constexpr Spot kTypeButton{502, 138};
constexpr Spot kOpenFolder{358, 86};
constexpr Spot kFilesTab{265, 41};
constexpr Spot kFirstPreview{330, 250};
constexpr Spot kProtectedPreview{860, 250};
constexpr Spot kPlayPause{31, 550};
constexpr Spot kSnapshot{228, 550};
constexpr Spot kConvert{260, 550};
constexpr Spot kGpsExport{292, 550};
constexpr Spot kReport{328, 550};
constexpr Spot kClipMark{553, 550};
// The system-menu entries, from the top; the close button, from the right.
constexpr int kGearSettings = 0;
constexpr int kGearStatus = 1;
constexpr int kGearAbout = 2;
constexpr Spot kCloseButton{-1 - 18 + 7, 1 + 5 + 7};
// Pane-menu entries' tops in the menu.
constexpr int kPaneSettings = 339;
constexpr int kPaneDelete = 431;
constexpr int kPaneSaveCopy = 455;
// Buttons of the dialogs, from their windows' edges.
constexpr Spot kFileDialogAccept{-51, -54};
constexpr Spot kFileDialogCancel{-51, -24};
constexpr Spot kPopupClose{-21, 16};
constexpr Spot kSettingsWatermark{117, 227};
constexpr Spot kSettingsOk{384, 615};
constexpr Spot kSettingsCancel{476, 615};

std::string ManagerName(const ::testing::TestParamInfo<RealDisplay::Manager>& info)
{
    return info.param == RealDisplay::Manager::None ? "NoWindowManager" : "Openbox";
}

// A display with or without a window manager and the program on it, started on the file page.
class RealDisplayRun : public ::testing::TestWithParam<RealDisplay::Manager>
{
protected:
    void SetUp() override
    {
        const fs::path bin = vantor::test::ArtifactDir().parent_path() / "bin";
        for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/import", "/usr/bin/openbox"})
            if (!fs::exists(tool)) {
                if (std::getenv("CI"))
                    FAIL() << tool << " is missing (scripts/deps.sh installs it)";
                GTEST_SKIP() << tool << " is missing (scripts/deps.sh installs it)";
            }
        if (!fs::exists(bin / "vantor") || !fs::exists(bin / "mkrecorder"))
            GTEST_SKIP() << "the program is not built";
        m_display.emplace(GetParam());
        ASSERT_EQ(m_display->Error(), "");
        m_session.emplace(*m_display);
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_session->m_prefix = std::string("real-display-") +
                              (test.find("Password") != std::string::npos ? "prompt-" : "") +
                              ManagerName({GetParam(), 0}) + "-";
        // Pictures of failures from an earlier run would mislead.
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(vantor::test::ArtifactDir(), ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(m_session->m_prefix, 0) == 0 && (name.find("-missing.png") != std::string::npos ||
                                                            name.find("-stuck.png") != std::string::npos))
                fs::remove(e.path(), ec);
        }
        std::string why;
        ASSERT_TRUE(m_session->Start(m_session->m_prefix + "program.log", &why)) << why;
    }

    // Hovering skinned buttons takes nothing from other programs.
    void HoverOverButtons()
    {
        Session& s = *m_session;
        for (Spot over : {kTypeButton, kFilesTab, kCloseButton, kOpenFolder}) {
            const Point p = At(s.m_main, over);
            m_display->MoveTo(p.x, p.y);
            Pause(300);
            m_display->MoveTo(640, 760);
            s.ExpectPointerFree("a hover at " + std::to_string(p.x) + "," + std::to_string(p.y));
        }
    }

    // Each dialog in turn: opened by its clicks, pictured, answered by a click on its button.
    void RunCases(const std::vector<DialogCase>& cases)
    {
        Session& s = *m_session;
        RealDisplay& display = *m_display;
        const std::string& prefix = s.m_prefix;
        for (const DialogCase& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(s.m_program->Running()) << "the program ended before " << c.name;
            const bool clicked = c.open(s);
            const std::optional<ScreenWindow> dialog = clicked ? c.find(s) : std::nullopt;
            if (!dialog) {
                std::string present;
                for (const ScreenWindow& w : display.Windows())
                    present += " \"" + w.title + "\"";
                ADD_FAILURE() << "a click did not open the " << c.name << " dialog; windows:" << present;
                display.Screenshot(prefix + c.name + "-missing.png");
                continue;
            }
            Pause(400);
            EXPECT_TRUE(display.Screenshot(prefix + c.name + ".png"));
            // An open dialog holds no grab either.
            s.ExpectPointerFree("the " + std::string(c.name) + " dialog opened");
            if (c.before)
                c.before(s, *dialog);
            const Point button = At(*dialog, c.button);
            s.Click(button);
            if (!display.WaitGone(dialog->id, kWindowWait)) {
                ADD_FAILURE() << "the " << c.name << " dialog ignored a click on its button at " << button.x
                              << "," << button.y;
                display.Screenshot(prefix + c.name + "-stuck.png");
                s.Dismiss(*dialog);
                continue;
            }
            s.ExpectPointerFree("the " + std::string(c.name) + " dialog closed");
            if (c.after)
                c.after(s);
        }
    }

    // OK on the close question ends the program.
    void CloseProgram()
    {
        Session& s = *m_session;
        ASSERT_TRUE(s.ClickMain(kCloseButton));
        const std::optional<ScreenWindow> question = s.Question();
        ASSERT_TRUE(question) << "a click on the close button asked nothing";
        EXPECT_TRUE(m_display->Screenshot(s.m_prefix + "close.png"));
        s.Click(At(*question, kBoxOk));
        EXPECT_EQ(s.m_program->Wait(10000), 0) << "OK on the close question did not end the program";
    }

    std::optional<RealDisplay> m_display;
    std::optional<Session> m_session;
};

// The password prompt opens without a click on a skinned button: a double-click on the
// protected recording's preview, from the file page.
DialogCase PasswordCase(bool fromVideoPage)
{
    return {"password",
            [fromVideoPage](Session& s) {
                if (fromVideoPage) {
                    if (!s.ClickMain(kFilesTab))
                        return false;
                    Pause(800);
                }
                return s.DoubleClickMain(kProtectedPreview);
            },
            ByTitle("Password"),
            Spot{143, 185},
            [](Session& s, const ScreenWindow& w) {
                // The field takes the focus from the click before the keys arrive.
                s.Click(At(w, Spot{194, 102}));
                Pause(400);
                s.m_display.Type("vantor");
                Pause(400);
            },
            [](Session& s) {
                EXPECT_FALSE(s.Question(2000)) << "the right password did not open the protected recording";
            }};
}

} // namespace

// The built program under a real X server, with and without a window manager: hovering
// takes nothing from other programs, and the prompt that opens without a click on a
// skinned button answers the mouse.
TEST_P(RealDisplayRun, HoverAndPasswordPromptLeaveThePointerFree)
{
    EXPECT_TRUE(m_display->Screenshot(m_session->m_prefix + "files.png"));
    HoverOverButtons();
    RunCases({PasswordCase(false)});
}

// Real clicks open every dialog a person reaches with the mouse, a click on a dialog's
// button answers it with its result, no dialog leaves the pointer grabbed, and a job's
// dialog stays above the main window.
TEST_P(RealDisplayRun, EveryDialogAnswersTheMouse)
{
    HoverOverButtons();

    const std::vector<DialogCase> cases = {
        {"type", [](Session& s) { return s.ClickMain(kTypeButton); }, ByTitle("Type"), Spot{127, 357},
         nullptr, nullptr},
        {"open-folder", [](Session& s) { return s.ClickMain(kOpenFolder); }, ByTitle("Open folder"),
         kFileDialogCancel, nullptr, nullptr},
        // The watermark box ticked, then Cancel keeps the stored settings and OK stores it.
        {"settings-cancel", [](Session& s) { return s.GearMenu(kGearSettings); }, ByTitle("Settings"),
         kSettingsCancel, [](Session& s, const ScreenWindow& w) { s.Click(At(w, kSettingsWatermark)); },
         [](Session& s) {
             EXPECT_EQ(vantor::test::ReadFile(s.m_ini).find("WATERMARK=1"), std::string::npos)
                 << "Cancel on the settings stored the watermark";
         }},
        {"settings-ok", [](Session& s) { return s.GearMenu(kGearSettings); }, ByTitle("Settings"),
         kSettingsOk, [](Session& s, const ScreenWindow& w) { s.Click(At(w, kSettingsWatermark)); },
         [](Session& s) {
             EXPECT_NE(vantor::test::ReadFile(s.m_ini).find("WATERMARK=1"), std::string::npos)
                 << "OK on the settings did not store the watermark";
         }},
        {"status-items", [](Session& s) { return s.GearMenu(kGearStatus); }, ByTitle("Status items"),
         Spot{189, 295}, nullptr, nullptr},
        {"about", [](Session& s) { return s.GearMenu(kGearAbout); }, ByTitle("About"), Spot{256, 122},
         nullptr, nullptr},
        {"close-cancel", [](Session& s) { return s.ClickMain(kCloseButton); },
         [](Session& s) { return s.Question(); }, kBoxCancel, nullptr,
         [](Session& s) {
             Pause(1000);
             EXPECT_TRUE(s.m_program->Running()) << "Cancel on the close question ended the program";
         }},
        // The video page with the first recording, paused, so that playing does not move on
        // to the protected recording meanwhile.
        {"snapshot-save",
         [](Session& s) {
             if (!s.DoubleClickMain(kFirstPreview))
                 return false;
             Pause(2000);
             return s.ClickMain(kPlayPause) && s.ClickMain(kSnapshot);
         },
         ByTitle("Save As"), kFileDialogAccept, nullptr,
         [](Session& s) {
             EXPECT_TRUE(WaitUntil([&] { return CountFiles(s.m_home, ".jpg") == 1; }, 3000))
                 << "Save on the snapshot's Save As wrote no picture into " << s.m_home;
         }},
        {"conversion", [](Session& s) { return s.ClickMain(kConvert); }, ByTitle("Convert to AVI/MP4"),
         kPopupClose,
         [](Session& s, const ScreenWindow& w) {
             s.Click(At(w, Spot{502, 562}));
             s.AnswerNotice("conversion", w);
             EXPECT_GT(CountFiles(s.m_out), 0u) << "Start of the conversion wrote nothing into " << s.m_out;
         },
         nullptr},
        {"gps-export", [](Session& s) { return s.ClickMain(kGpsExport); }, ByTitle("Export GPS data"),
         kPopupClose,
         [](Session& s, const ScreenWindow& w) {
             s.Click(At(w, Spot{502, 532}));
             s.AnswerNotice("gps-export", w);
             EXPECT_GT(CountFiles(s.m_gps), 0u) << "Start of the GPS export wrote nothing into " << s.m_gps;
         },
         nullptr},
        {"report", [](Session& s) { return s.ClickMain(kReport); }, ByTitle("Snapshot Report"), Spot{-20, 16},
         nullptr,
         [](Session& s) {
             EXPECT_FALSE(s.Titled("Notes", 1500)) << "the report's notes stay after the report closed";
         }},
        {"pane-settings", [](Session& s) { return s.PaneMenu(kPaneSettings); }, ByTitle("Settings"),
         kSettingsCancel, nullptr, nullptr},
        {"pane-save-copy", [](Session& s) { return s.PaneMenu(kPaneSaveCopy); },
         ByTitle("Save a copy of the file"), kFileDialogCancel, nullptr, nullptr},
        {"pane-delete-cancel", [](Session& s) { return s.PaneMenu(kPaneDelete); },
         [](Session& s) { return s.Question(); }, kBoxCancel, nullptr,
         [](Session& s) {
             EXPECT_EQ(CountFiles(s.m_disk, ".mdv"), 4u)
                 << "Cancel on the delete question deleted a recording";
         }},
        {"batch-conversion",
         [](Session& s) {
             // A, then B a moment later, marks a clip; the conversion button then shows the batch.
             if (!s.ClickMain(kPlayPause) || !s.ClickMain(kClipMark))
                 return false;
             Pause(1500);
             return s.ClickMain(kClipMark) && s.ClickMain(kPlayPause) && s.ClickMain(kConvert);
         },
         ByTitle("Batch clip conversion"), kPopupClose,
         [](Session& s, const ScreenWindow& w) {
             const size_t before = CountFiles(s.m_out);
             s.Click(At(w, Spot{423, 498}));
             s.AnswerNotice("batch-conversion", w, 2);
             EXPECT_GT(CountFiles(s.m_out), before)
                 << "Start of the batch conversion wrote nothing into " << s.m_out;
         },
         nullptr},
        // Back on the file page: the protected recording asks for its password.
        PasswordCase(true),
    };
    RunCases(cases);
    CloseProgram();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, RealDisplayRun,
                         ::testing::Values(RealDisplay::Manager::None, RealDisplay::Manager::Openbox),
                         ManagerName);

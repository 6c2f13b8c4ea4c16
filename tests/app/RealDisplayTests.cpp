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

#include "tests/app/RealDisplaySession.h"
#include "tests/support/RealDisplay.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;
using vantor::test::ChildProcess;
using vantor::test::RealDisplay;
using vantor::test::ScreenWindow;
using vantor::test::WaitUntil;

namespace
{
using namespace vantor::test::real;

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

// A display with or without a window manager and the program on it, started on the file page.
class RealDisplayRun : public ::testing::TestWithParam<RealDisplay::Manager>
{
protected:
    void SetUp() override
    {
        VANTOR_NEED_REAL_DISPLAY();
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

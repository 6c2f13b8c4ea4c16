// The video page's job dialogs under a real X server, with and without a window manager: a
// dialog closed by the keyboard or its close box stays away while other dialogs open and
// close over the main window, comes back above the main window when its button asks for it,
// and a shown one comes forward again at its button. Each sequence runs a few times in the
// suite; VANTOR_DIALOG_RETURN_RUNS asks for a longer loop.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "tests/app/RealDisplaySession.h"
#include "tests/support/RealDisplay.h"
#include "tests/support/TestPaths.h"

using vantor::test::RealDisplay;
using vantor::test::ScreenWindow;
using vantor::test::WaitUntil;

namespace
{
using namespace vantor::test::real;

constexpr const char* kConvertTitle = "Convert to AVI/MP4";
constexpr const char* kGpsExportTitle = "Export GPS data";
// A label of the conversion dialog: a click there gives the dialog the keys.
constexpr Spot kConvertLabel{74, 560};
// The options dialog's pane-count list.
constexpr Spot kSettingsPanes{410, 58};
// How long a closed dialog is given to come back by itself before the run goes on.
constexpr int kComeBackWait = 1500;

int Runs()
{
    const char* runs = std::getenv("VANTOR_DIALOG_RETURN_RUNS");
    const int n = runs ? std::atoi(runs) : 0;
    return n > 0 ? n : 3;
}

// What a loop saw: how often a closed dialog showed again by itself, and how often a dialog
// that its button showed stood under the main window.
struct Figures
{
    std::string name;
    int runs = 0;
    int cameBack = 0;
    int under = 0;

    void Report() const
    {
        std::cout << "[ figures  ] " << name << ": runs " << runs << ", came back " << cameBack
                  << ", under the main window " << under << std::endl;
        EXPECT_EQ(cameBack, 0) << name << ": a closed dialog came back by itself in " << cameBack << " of "
                               << runs << " runs";
        EXPECT_EQ(under, 0) << name << ": its button showed the dialog under the main window in " << under
                            << " of " << runs << " runs";
    }
};

class RealDisplayDialogReturn : public ::testing::TestWithParam<RealDisplay::Manager>
{
protected:
    void SetUp() override
    {
        VANTOR_NEED_REAL_DISPLAY();
        m_display.emplace(GetParam());
        ASSERT_EQ(m_display->Error(), "");
        m_session.emplace(*m_display);
        m_session->m_prefix = std::string("real-return-") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-";
        for (char& c : m_session->m_prefix)
            if (c == '/')
                c = '-';
        std::string why;
        ASSERT_TRUE(m_session->Start(m_session->m_prefix + "program.log", &why)) << why;
        // The first recording on the video page, paused, so that the job dialogs have a group.
        ASSERT_TRUE(m_session->DoubleClickMain(kFirstPreview));
        Pause(2000);
        ASSERT_TRUE(m_session->ClickMain(kPlayPause));
        Pause(500);
    }

    Session& S() { return *m_session; }

    // Shows the dialog with its button on the control bar and counts it when it stands under
    // the main window; then lifts it, so that the run can go on.
    std::optional<ScreenWindow> ShowByButton(Spot button, const char* title, Figures& figures, int run)
    {
        Session& s = S();
        if (!s.ClickMain(button))
            return std::nullopt;
        const std::optional<ScreenWindow> dialog = s.Titled(title);
        if (!dialog)
            return std::nullopt;
        if (!WaitUntil([&] { return s.Above(dialog->id, s.m_main.id); }, 2000)) {
            if (figures.under++ == 0)
                m_display->Screenshot(s.m_prefix + "under-" + std::to_string(run) + ".png");
            s.Xdotool("windowraise " + std::to_string(dialog->id));
            Pause(300);
        }
        return dialog;
    }

    // Counts the dialog when it shows again, unasked, after a sequence closed it.
    void CountComeBack(const char* title, Figures& figures, int run)
    {
        Session& s = S();
        const std::optional<ScreenWindow> back = s.Titled(title, kComeBackWait);
        if (!back)
            return;
        if (figures.cameBack++ == 0)
            m_display->Screenshot(s.m_prefix + "came-back-" + std::to_string(run) + ".png");
        s.Click(At(*back, kPopupClose));
        m_display->WaitGone(back->id, kWindowWait);
    }

    // The options dialog from the title bar's menu: `change` acts on it, Cancel closes it.
    bool SettingsThenCancel(const std::function<void(const ScreenWindow&)>& change)
    {
        Session& s = S();
        if (!s.GearMenu(kGearSettings))
            return false;
        const std::optional<ScreenWindow> dialog = s.Titled("Settings");
        if (!dialog)
            return false;
        Pause(300);
        if (change)
            change(*dialog);
        s.Click(At(*dialog, kSettingsCancel));
        if (!m_display->WaitGone(dialog->id, kWindowWait)) {
            s.Dismiss(*dialog);
            return false;
        }
        return true;
    }

    // The options dialog's pane count, chosen from its list as a person does: the list opens
    // at a click, and End or Home picks its last (nine panes) or first (one pane) entry.
    void ChoosePanes(const ScreenWindow& dialog, bool nine)
    {
        Session& s = S();
        s.Click(At(dialog, kSettingsPanes));
        Pause(300);
        m_display->Keys(nine ? "End" : "Home");
        m_display->Keys("Return");
        Pause(300);
    }

    std::optional<RealDisplay> m_display;
    std::optional<Session> m_session;
};

} // namespace

// The conversion dialog closed with Esc, then the options dialog opened and cancelled over
// the main window: the conversion dialog stays away, and the next click on its button shows
// it above the main window.
TEST_P(RealDisplayDialogReturn, AConversionDialogClosedWithEscStaysAwayAndComesBackOnTop)
{
    Session& s = S();
    Figures figures{"conversion closed with Esc"};
    for (int run = 0; run < Runs(); ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::optional<ScreenWindow> dialog = ShowByButton(kConvert, kConvertTitle, figures, run);
        ASSERT_TRUE(dialog) << "the conversion button showed no dialog";
        ++figures.runs;
        s.Click(At(*dialog, kConvertLabel));
        Pause(300);
        m_display->Keys("Escape");
        if (!m_display->WaitGone(dialog->id, kWindowWait)) {
            ADD_FAILURE() << "Esc did not close the conversion dialog";
            s.Click(At(*dialog, kPopupClose));
            ASSERT_TRUE(m_display->WaitGone(dialog->id, kWindowWait));
        }
        ASSERT_TRUE(SettingsThenCancel(nullptr)) << "the options dialog did not open and close";
        CountComeBack(kConvertTitle, figures, run);
    }
    figures.Report();
}

// The GPS export dialog closed with its close box, then the options dialog with a change of
// the pane count and Cancel: the export dialog stays away, and the next click on its button
// shows it above the main window. Runs switch between nine panes and one, so that each one
// changes the layout.
TEST_P(RealDisplayDialogReturn, AGpsExportDialogClosedWithItsCloseBoxStaysAwayAndComesBackOnTop)
{
    Session& s = S();
    Figures figures{"GPS export closed with its close box"};
    for (int run = 0; run < Runs(); ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::optional<ScreenWindow> dialog = ShowByButton(kGpsExport, kGpsExportTitle, figures, run);
        ASSERT_TRUE(dialog) << "the GPS export button showed no dialog";
        ++figures.runs;
        Pause(300);
        s.Click(At(*dialog, kPopupClose));
        ASSERT_TRUE(m_display->WaitGone(dialog->id, kWindowWait)) << "the close box did not close it";
        const bool nine = run % 2 == 0;
        ASSERT_TRUE(SettingsThenCancel([&](const ScreenWindow& w) { ChoosePanes(w, nine); }))
            << "the options dialog did not open and close";
        EXPECT_NE(vantor::test::ReadFile(s.m_ini).find(nine ? "WNDNUM=3" : "WNDNUM=1"), std::string::npos)
            << "the pane list did not switch to " << (nine ? "nine panes" : "one pane");
        CountComeBack(kGpsExportTitle, figures, run);
    }
    figures.Report();
}

// A shown conversion dialog that the main window has covered comes forward at a click on the
// conversion button. A window manager may keep a dialog above the window that owns it, so that
// the main window cannot cover it: the click must then leave it on top.
TEST_P(RealDisplayDialogReturn, TheConversionButtonBringsAShownDialogForward)
{
    Session& s = S();
    Figures figures{"conversion shown again"};
    const std::optional<ScreenWindow> dialog = ShowByButton(kConvert, kConvertTitle, figures, 0);
    ASSERT_TRUE(dialog) << "the conversion button showed no dialog";
    int covered = 0;
    for (int run = 0; run < Runs(); ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        ++figures.runs;
        // The main window comes forward, as a click on it does under a window manager.
        ASSERT_TRUE(s.Xdotool("windowraise " + std::to_string(s.m_main.id)));
        if (WaitUntil([&] { return s.Above(s.m_main.id, dialog->id); }, 2000))
            ++covered;
        const std::optional<ScreenWindow> again = ShowByButton(kConvert, kConvertTitle, figures, run + 1);
        ASSERT_TRUE(again) << "the conversion dialog is gone";
        EXPECT_EQ(again->id, dialog->id) << "the button made a second conversion dialog";
    }
    std::cout << "[ figures  ] the main window covered the dialog in " << covered << " of " << figures.runs
              << " runs" << std::endl;
    // Without a window manager nothing keeps the dialog above: the raise must cover it.
    if (GetParam() == RealDisplay::Manager::None) {
        EXPECT_EQ(covered, figures.runs) << "the main window did not come forward over the dialog";
    }
    figures.Report();
    s.Click(At(*dialog, kPopupClose));
    EXPECT_TRUE(m_display->WaitGone(dialog->id, kWindowWait));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, RealDisplayDialogReturn,
                         ::testing::Values(RealDisplay::Manager::None, RealDisplay::Manager::Openbox),
                         ManagerName);

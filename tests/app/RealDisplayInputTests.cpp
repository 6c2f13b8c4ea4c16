// Keys, the title bar and minimising on the built program under a real X server, at the
// common laptop screen size, with and without a window manager, driven with real pointer
// and key input: a key stays in the window it was typed into, the title bar of a restored
// window moves it with the pointer and a double-click on it maximises and restores it, and
// minimising works where the desktop can and leaves the window whole where it cannot.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <QImage>
#include <QRect>

#include "tests/app/RealDisplaySession.h"
#include "tests/support/RealDisplay.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;
using vantor::test::RealDisplay;
using vantor::test::ScreenWindow;
using vantor::test::WaitUntil;

namespace
{
using namespace vantor::test::real;

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
// A password the play keys would take letters of.
constexpr const char* kPassword = "summer";

// The control bar's buttons on the video page of the main window maximised on this screen.
constexpr Spot kPlayPause{31, 526};
constexpr Spot kConvert{260, 526};
constexpr Spot kReport{328, 526};
// The first pane's time stamp, which changes with every picture played.
const QRect kPaneClock(30, 85, 260, 75);
// The title bar's buttons, from the main window's right edge; a bare stretch of the bar.
constexpr Spot kMaxButton{-1 - 37 + 7, 1 + 5 + 7};
constexpr Spot kMinButton{-1 - 56 + 7, 1 + 5 + 7};
constexpr Spot kBareTitle{500, 30};
// In the status-item setup: one item's label and check box; its OK.
constexpr Spot kStatusItemLabel{106, 161};
const QRect kStatusItemCheck(52, 155, 12, 12);
constexpr Spot kStatusOk{189, 293};
// A label of the conversion dialog, away from its controls.
constexpr Spot kConvertLabel{74, 560};
// The report's notes field and its Print button, from the notes window's bottom right; the
// print dialog's Print button.
constexpr Spot kNotesField{-340, -150};
constexpr Spot kNotesPrint{-54, -44};
constexpr Spot kPrintDialogPrint{-138, -24};
// The password prompt's field and OK.
constexpr Spot kPasswordField{194, 102};
constexpr Spot kPasswordOk{143, 185};

std::string RunText(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// The program at 1366 x 768 on a disk whose protected recording takes kPassword.
class RealDisplayInput : public ::testing::TestWithParam<RealDisplay::Manager>
{
protected:
    void SetUp() override
    {
        VANTOR_NEED_REAL_DISPLAY("/usr/bin/pdftotext");
        const fs::path bin = vantor::test::ArtifactDir().parent_path() / "bin";
        m_display.emplace(GetParam(), kScreenWidth, kScreenHeight);
        ASSERT_EQ(m_display->Error(), "");
        m_session.emplace(*m_display);
        Session& s = *m_session;
        s.m_prefix = "real-input-" + ManagerName({GetParam(), 0}) + "-";
        StartOptions options;
        // The disk again, its protected recording under a password with s and m in it.
        options.prepare = [&s, bin](const std::string&) {
            fs::remove_all(s.m_disk);
            const std::string make = "'" + (bin / "mkrecorder").string() +
                                     "' --days 1 --channels 2 --spans 3 --span-seconds 8 --password " +
                                     kPassword + " --protect-every 3 --iterations 2000 '" + s.m_disk +
                                     "' >/dev/null";
            ASSERT_EQ(std::system(make.c_str()), 0) << "mkrecorder failed";
        };
        std::string why;
        ASSERT_TRUE(s.Start(s.m_prefix + "program.log", &why, options)) << why;
    }

    Session& S() { return *m_session; }

    // The main window as the screen shows it now; empty while it is not viewable.
    std::optional<ScreenWindow> Main() const
    {
        for (const ScreenWindow& w : m_display->Windows())
            if (w.id == m_session->m_main.id)
                return w;
        return std::nullopt;
    }
    bool ClickOnMain(Spot spot)
    {
        const std::optional<ScreenWindow> main = Main();
        return main && S().Click(At(*main, spot));
    }
    bool DoubleClickOnMain(Spot spot)
    {
        const std::optional<ScreenWindow> main = Main();
        if (!main)
            return false;
        const Point p = At(*main, spot);
        return m_display->DoubleClick(p.x, p.y);
    }

    QImage Shot(const std::string& name) { return S().Shot(name); }
    // Whether the first pane plays.
    bool Playing(const std::string& name) { return S().Playing(name, kPaneClock); }

    // OK on the close question ends the program.
    void CloseProgram(const std::string& name)
    {
        ASSERT_TRUE(ClickOnMain(kCloseButton));
        const std::optional<ScreenWindow> question = S().Question();
        ASSERT_TRUE(question) << "a click on the close button asked nothing";
        Shot(name);
        S().Click(At(*question, kBoxOk));
        EXPECT_EQ(S().m_program->Wait(10000), 0) << "OK on the close question did not end the program";
    }

    std::optional<RealDisplay> m_display;
    std::optional<Session> m_session;
};

// A key typed into a window other than the video page stays there while the video page
// shows: Space toggles a status item and leaves playback alone, Esc closes the conversion
// dialog and leaves the program up, a note with s and m in it reaches the printed page
// whole, and a password with s and m in it opens its recording.
TEST_P(RealDisplayInput, KeysStayInTheWindowTheyAreTypedInto)
{
    Session& s = S();
    RealDisplay& display = *m_display;

    // The first recording plays on the video page; paused, it stays where it is.
    ASSERT_TRUE(s.DoubleClickMain(kFirstPreview));
    ASSERT_TRUE(WaitUntil([&] { return Playing("first-recording"); }, 8000))
        << "the first recording does not play";
    ASSERT_TRUE(ClickOnMain(kPlayPause));
    Pause(600);
    ASSERT_FALSE(Playing("paused")) << "the pause button did not pause";

    {
        SCOPED_TRACE("status items");
        ASSERT_TRUE(s.GearMenu(kGearStatus));
        const std::optional<ScreenWindow> setup = s.Titled("Status items");
        ASSERT_TRUE(setup) << "the status-item setup did not open";
        s.Click(At(*setup, kStatusItemLabel));
        Pause(400);
        const QImage before = Shot("status-before-space");
        display.Keys("space");
        Pause(1200);
        const QImage after = Shot("status-after-space");
        const QRect check = kStatusItemCheck.translated(setup->x, setup->y);
        EXPECT_FALSE(Session::Same(before, after, check)) << "Space did not toggle the status item";
        EXPECT_TRUE(Session::Same(before, after, kPaneClock))
            << "Space in the status-item setup changed playback";
        s.Click(At(*setup, kStatusOk));
        EXPECT_TRUE(display.WaitGone(setup->id, kWindowWait)) << "OK did not close the status-item setup";
    }

    {
        SCOPED_TRACE("conversion");
        ASSERT_TRUE(ClickOnMain(kConvert));
        const std::optional<ScreenWindow> convert = s.Titled("Convert to AVI/MP4");
        ASSERT_TRUE(convert) << "the conversion dialog did not open";
        s.Click(At(*convert, kConvertLabel));
        Pause(300);
        display.Keys("Escape");
        const bool closed = display.WaitGone(convert->id, kWindowWait);
        EXPECT_TRUE(closed) << "Esc did not close the conversion dialog";
        const std::optional<ScreenWindow> question = s.Question(1500);
        EXPECT_FALSE(question) << "Esc in the conversion dialog asked to close the player";
        if (question) {
            Shot("conversion-esc-question");
            s.Click(At(*question, kBoxCancel));
            display.WaitGone(question->id, kWindowWait);
        }
        EXPECT_TRUE(s.m_program->Running());
        // The rest of the run needs the control bar it covers.
        if (!closed) {
            s.Click(At(*convert, kPopupClose));
            display.WaitGone(convert->id, kWindowWait);
        }
    }

    {
        SCOPED_TRACE("report notes");
        ASSERT_TRUE(ClickOnMain(kReport));
        const std::optional<ScreenWindow> notes = s.Titled("Notes");
        ASSERT_TRUE(notes) << "the report page did not open its notes";
        s.Click(At(*notes, kNotesField));
        Pause(400);
        display.Type("Test note sm");
        Pause(400);
        Shot("notes-typed");
        s.Click(At(*notes, kNotesPrint));
        // Without a printer the page goes into a PDF file in the program's working folder. The
        // print dialog's first opening asks the print system for its printers, which a busy
        // machine can take a while to answer.
        const std::optional<ScreenWindow> print = s.Titled("Print", 3 * kWindowWait);
        ASSERT_TRUE(print) << "Print on the notes opened no print dialog";
        s.Click(At(*print, kPrintDialogPrint));
        const fs::path pdf = fs::path(s.m_home) / "print.pdf";
        std::string text;
        WaitUntil(
            [&] {
                text =
                    fs::exists(pdf) ? RunText("/usr/bin/pdftotext '" + pdf.string() + "' - 2>/dev/null") : "";
                return text.find("Notes") != std::string::npos;
            },
            15000, 300);
        EXPECT_NE(text.find("Test note sm"), std::string::npos) << "the printed page holds:\n" << text;
        // Esc in the notes closes the report, and asks nothing.
        s.Click(At(*notes, kNotesField));
        Pause(300);
        display.Keys("Escape");
        EXPECT_TRUE(display.WaitGone(notes->id, kWindowWait)) << "Esc in the notes did not close the report";
        EXPECT_FALSE(s.Question(1500)) << "Esc in the notes asked to close the player";
    }

    {
        SCOPED_TRACE("password");
        ASSERT_TRUE(s.ClickMain(kFilesTab));
        Pause(800);
        ASSERT_TRUE(s.DoubleClickMain(kProtectedPreview));
        const std::optional<ScreenWindow> prompt = s.Titled("Password");
        ASSERT_TRUE(prompt) << "the protected recording asked for no password";
        s.Click(At(*prompt, kPasswordField));
        Pause(400);
        display.Type(kPassword);
        Pause(400);
        Shot("password-typed");
        s.Click(At(*prompt, kPasswordOk));
        ASSERT_TRUE(display.WaitGone(prompt->id, kWindowWait)) << "OK did not close the password prompt";
        // A wrong password brings the prompt back.
        const std::optional<ScreenWindow> again = s.Titled("Password", 4000);
        EXPECT_FALSE(again) << "the password typed did not open the protected recording";
        if (again) {
            Shot("password-again");
            s.Dismiss(*again);
        } else {
            EXPECT_TRUE(Playing("protected-recording")) << "the protected recording does not play";
        }
    }

    CloseProgram("keys-close");
    // The status item that Space switched off is kept hidden.
    const std::string ini = vantor::test::ReadFile(s.m_ini);
    EXPECT_NE(ini.find("SHIELD="), std::string::npos) << "no status item was switched off";
}

// The title bar of a restored window moves it with the pointer and a double-click on it
// maximises and restores it; the minimise button minimises where the desktop can (the
// window goes and comes back when activated), and where it cannot the window stays and the
// close box still asks before the program ends.
TEST_P(RealDisplayInput, TheTitleBarMovesMaximisesAndMinimises)
{
    Session& s = S();
    RealDisplay& display = *m_display;
    const auto rectOf = [](const ScreenWindow& w) { return QRect(w.x, w.y, w.width, w.height); };
    const auto mainRect = [&]() -> QRect {
        const std::optional<ScreenWindow> main = Main();
        return main ? rectOf(*main) : QRect();
    };
    const auto maximised = [&] { return mainRect() == QRect(0, 0, kScreenWidth, kScreenHeight); };
    ASSERT_TRUE(maximised()) << "the main window did not start over the whole screen";

    // The maximise button restores the window that starts maximised.
    ASSERT_TRUE(ClickOnMain(kMaxButton));
    ASSERT_TRUE(
        WaitUntil([&] { return !mainRect().isNull() && mainRect().width() < kScreenWidth * 3 / 4; }, 5000))
        << "the restore button left the window maximised";
    Pause(500);
    const QRect restored = mainRect();
    Shot("restored");

    // A drag of the title bar by (100, 50) moves the window by as much.
    const Point grip = At(*Main(), kBareTitle);
    const auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
    ASSERT_TRUE(s.Xdotool("mousemove " + at(grip.x, grip.y) + " sleep 0.2 mousedown 1 sleep 0.2 mousemove " +
                          at(grip.x + 50, grip.y + 25) + " sleep 0.2 mousemove " +
                          at(grip.x + 100, grip.y + 50) + " sleep 0.3 mouseup 1"));
    const QRect moved = restored.translated(100, 50);
    EXPECT_TRUE(WaitUntil([&] { return mainRect() == moved; }, 3000))
        << "a drag by (100, 50) from " << restored.x() << "," << restored.y() << " left the window at "
        << mainRect().x() << "," << mainRect().y();
    Shot("dragged");
    s.ExpectPointerFree("the title bar was dragged");

    // A double-click maximises, a second restores where the window was.
    ASSERT_TRUE(DoubleClickOnMain(kBareTitle));
    EXPECT_TRUE(WaitUntil(maximised, 3000)) << "a double-click on the title bar did not maximise the window";
    Shot("double-click-maximised");
    ASSERT_TRUE(DoubleClickOnMain(kBareTitle));
    EXPECT_TRUE(WaitUntil([&] { return mainRect() == moved; }, 3000))
        << "a second double-click did not restore the window where it was";
    Shot("double-click-restored");

    // Minimise.
    ASSERT_TRUE(ClickOnMain(kMinButton));
    if (GetParam() == RealDisplay::Manager::Openbox) {
        EXPECT_TRUE(display.WaitGone(s.m_main.id, 5000)) << "the minimise button did not minimise the window";
        Shot("minimised");
        s.Xdotool("windowactivate " + std::to_string(s.m_main.id));
        EXPECT_TRUE(WaitUntil([&] { return Main().has_value(); }, 5000))
            << "the minimised window did not come back when activated";
    } else {
        Pause(1000);
        EXPECT_TRUE(Main().has_value()) << "without a window manager the window went";
        Shot("not-minimised");
    }
    Pause(500);
    CloseProgram("minimise-close");
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, RealDisplayInput,
                         ::testing::Values(RealDisplay::Manager::None, RealDisplay::Manager::Openbox),
                         ManagerName);
} // namespace

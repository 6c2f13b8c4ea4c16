// Modal windows that open over the file dialog, under a real X server with and without a
// window manager. The camera button's Save As stays open while the recording ends; the next
// recording is protected, and its password prompt opens over the Save As. The prompt must take
// the password, the Save As must then take Esc, and the program must end cleanly.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <QRect>

#include "tests/app/RealDisplaySession.h"
#include "tests/support/RealDisplay.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;
using vantor::test::RealDisplay;
using vantor::test::ScreenWindow;

namespace
{
using namespace vantor::test::real;

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr const char* kPassword = "vantor";
// Long enough for the Save As to open before the recording ends on a busy machine.
constexpr int kSpanSeconds = 20;

// The control bar's camera button on the video page of the main window maximised on this
// screen; the first pane's time stamp, which changes with every picture played.
constexpr Spot kCamera{228, 526};
const QRect kPaneClock(30, 85, 260, 75);

// The program at 1366 x 768, started on the second recording of a disk whose third recording
// is protected, so that the password prompt comes when the second one ends.
class RealDisplayModalNest : public ::testing::TestWithParam<std::tuple<RealDisplay::Manager, int>>
{
protected:
    void SetUp() override
    {
        VANTOR_NEED_REAL_DISPLAY();
        const RealDisplay::Manager manager = std::get<0>(GetParam());
        m_display.emplace(manager, kScreenWidth, kScreenHeight);
        ASSERT_EQ(m_display->Error(), "");
        m_session.emplace(*m_display);
        Session& s = *m_session;
        s.m_prefix = "real-modal-nest-" + ManagerName({manager, 0}) + "-" +
                     std::to_string(std::get<1>(GetParam())) + "-";
        const fs::path bin = vantor::test::ArtifactDir().parent_path() / "bin";
        const std::string disk = s.m_dir.Child("disk");
        const std::string seconds = std::to_string(kSpanSeconds);
        StartOptions options;
        options.prepare = [disk, bin, seconds](const std::string&) {
            fs::remove_all(disk);
            const std::string make = "'" + (bin / "mkrecorder").string() +
                                     "' --days 1 --channels 2 --spans 3 " + "--span-seconds " + seconds +
                                     " --password " + kPassword + " --protect-every 3 --iterations 2000 '" +
                                     disk + "' >/dev/null";
            ASSERT_EQ(std::system(make.c_str()), 0) << "mkrecorder failed";
        };
        options.args = std::vector<std::string>{disk + "/20261201/CH01_20261201_081000_000" + seconds +
                                                "000_00000000.mdv"};
        std::string why;
        ASSERT_TRUE(s.Start(s.m_prefix + "program.log", &why, options)) << why;
    }

    void TearDown() override
    {
        if (m_session && m_session->m_program && m_session->m_program->Running())
            m_display->Screenshot(m_session->m_prefix + "stuck.png");
    }

    std::optional<RealDisplay> m_display;
    std::optional<Session> m_session;
};
} // namespace

TEST_P(RealDisplayModalNest, ThePasswordPromptOverTheSaveAsTakesThePasswordAndTheSaveAsThenTakesEsc)
{
    Session& s = *m_session;
    RealDisplay& display = *m_display;

    ASSERT_TRUE(s.ClickMain(kCamera));
    const std::optional<ScreenWindow> saveAs = s.Titled("Save As");
    ASSERT_TRUE(saveAs) << "the camera button opened no Save As";

    // The recording ends behind the Save As and the next one asks for its password.
    const std::optional<ScreenWindow> prompt = s.Titled("Password", (kSpanSeconds + 10) * 1000);
    ASSERT_TRUE(prompt) << "the next recording asked for no password while the Save As was open";
    Pause(400);
    s.Shot("prompt-over-save-as");
    EXPECT_TRUE(s.Above(prompt->id, saveAs->id)) << "the password prompt lies behind the Save As";

    // Typed as a person types: into whatever has the keyboard.
    ASSERT_TRUE(display.Type(kPassword));
    Pause(300);
    ASSERT_TRUE(display.Keys("Return"));
    if (!display.WaitGone(prompt->id, kWindowWait)) {
        s.Shot("prompt-deaf");
        FAIL() << "the password prompt over the Save As took neither the password nor Return";
    }
    s.ExpectPointerFree("the password prompt over the Save As closed");
    EXPECT_FALSE(s.Titled("Password", 2000)) << "the password typed did not open the protected recording";
    EXPECT_TRUE(s.Playing("protected-recording", kPaneClock)) << "the protected recording does not play";

    // The Save As answers again.
    ASSERT_TRUE(display.Keys("Escape"));
    if (!display.WaitGone(saveAs->id, kWindowWait)) {
        s.Shot("save-as-deaf");
        FAIL() << "the Save As did not take Esc once the prompt had gone";
    }
    EXPECT_FALSE(s.Question(1000)) << "Esc in the Save As raised a box";
    s.ExpectPointerFree("the Save As closed");

    // Nothing stays disabled: the close button asks, and OK ends the program.
    ASSERT_TRUE(s.ClickMain(kCloseButton));
    const std::optional<ScreenWindow> question = s.Question();
    ASSERT_TRUE(question) << "a click on the close button asked nothing";
    s.Shot("close-question");
    s.Click(At(*question, kBoxOk));
    EXPECT_EQ(s.m_program->Wait(10000), 0) << "OK on the close question did not end the program cleanly";
}

INSTANTIATE_TEST_SUITE_P(
    WindowManagers, RealDisplayModalNest,
    ::testing::Combine(::testing::Values(RealDisplay::Manager::None, RealDisplay::Manager::Openbox),
                       ::testing::Range(0, 5)),
    [](const ::testing::TestParamInfo<std::tuple<RealDisplay::Manager, int>>& info) {
        return ManagerName({std::get<0>(info.param), 0}) + "Run" + std::to_string(std::get<1>(info.param));
    });

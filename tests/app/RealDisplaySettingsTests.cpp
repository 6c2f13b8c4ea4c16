// The built program under a real X server with hostile files where it keeps its settings and
// finds its running copy: a FIFO in place of Player.ini, a Player.ini made read-only, and a
// link planted at the shared folder of the temporary folder. The program answers the mouse,
// leaves those files as it found them, and ends when asked.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

class RealDisplaySettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VANTOR_NEED_REAL_DISPLAY();
        m_display.emplace(RealDisplay::Manager::None);
        ASSERT_EQ(m_display->Error(), "");
        m_session.emplace(*m_display);
        m_session->m_prefix = std::string("real-settings-") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-";
    }

    bool Start(const StartOptions& options)
    {
        std::string why;
        const bool started = m_session->Start(m_session->m_prefix + "program.log", &why, options);
        EXPECT_TRUE(started) << why;
        return started;
    }

    // A dialog or question box of the program: without settings it speaks its default
    // language, so it is known by its size, not by its title.
    std::optional<ScreenWindow> Box()
    {
        return m_session->Window([](const ScreenWindow& w) { return !w.popup && w.width < 900; });
    }

    // The options dialog from the title bar's menu; `tick` clicks its watermark box before
    // the button at `answer`. False when it did not open or did not close.
    bool Options(Spot answer, bool tick)
    {
        Session& s = *m_session;
        if (!s.GearMenu(kGearSettings))
            return false;
        const std::optional<ScreenWindow> dialog = Box();
        if (!dialog) {
            m_display->Screenshot(s.m_prefix + "settings-missing.png");
            ADD_FAILURE() << "a click on the menu's settings entry opened no dialog";
            return false;
        }
        Pause(400);
        EXPECT_TRUE(m_display->Screenshot(s.m_prefix + "settings.png"));
        if (tick)
            s.Click(At(*dialog, kSettingsWatermark));
        s.Click(At(*dialog, answer));
        if (!m_display->WaitGone(dialog->id, kWindowWait)) {
            ADD_FAILURE() << "the settings dialog ignored a click on its button";
            s.Dismiss(*dialog);
            return false;
        }
        return true;
    }

    // OK on the close question ends the program with status 0.
    void Close()
    {
        Session& s = *m_session;
        ASSERT_TRUE(s.ClickMain(kCloseButton));
        const std::optional<ScreenWindow> question = Box();
        if (!question)
            m_display->Screenshot(s.m_prefix + "close-missing.png");
        ASSERT_TRUE(question) << "a click on the close button asked nothing";
        EXPECT_TRUE(m_display->Screenshot(s.m_prefix + "close.png"));
        s.Click(At(*question, kBoxOk));
        EXPECT_EQ(s.m_program->Wait(15000), 0) << "OK on the close question did not end the program";
    }

    std::optional<RealDisplay> m_display;
    std::optional<Session> m_session;
};
} // namespace

// A FIFO in place of Player.ini: the window answers, a change in the options dialog is taken
// without waiting on the FIFO, the close question ends the program, the log says once why the
// file is not used, and the FIFO is still there.
TEST_F(RealDisplaySettings, AFifoInPlaceOfTheSettingsFileHoldsNothingUp)
{
    StartOptions options;
    options.prepare = [](const std::string& ini) {
        fs::remove(ini);
        ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    };
    ASSERT_TRUE(Start(options));
    Session& s = *m_session;
    EXPECT_TRUE(m_display->Screenshot(s.m_prefix + "files.png"));
    EXPECT_TRUE(Options(kSettingsOk, true));
    Close();
    struct stat st
    {
    };
    ASSERT_EQ(::lstat(s.m_ini.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(s.LogLines(s.m_ini).size(), 1u) << "the log should say once why " << s.m_ini << " is not used";
}

// A Player.ini made read-only (0444): a change in the options dialog and the close leave the
// file byte for byte and mode as they were.
TEST_F(RealDisplaySettings, AReadOnlySettingsFileIsNeverReplaced)
{
    std::string before;
    StartOptions options;
    options.prepare = [&](const std::string& ini) {
        ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
        before = vantor::test::ReadFile(ini);
    };
    ASSERT_TRUE(Start(options));
    Session& s = *m_session;
    ASSERT_EQ(before.find("WATERMARK=1"), std::string::npos);
    EXPECT_TRUE(Options(kSettingsOk, true));
    Pause(500);
    EXPECT_EQ(vantor::test::ReadFile(s.m_ini), before) << "OK on the settings replaced the read-only file";
    Close();
    EXPECT_EQ(vantor::test::ReadFile(s.m_ini), before) << "the close replaced the read-only file";
    struct stat st
    {
    };
    ASSERT_EQ(::stat(s.m_ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(s.LogLines(s.m_ini).size(), 1u)
        << "the log should say once that " << s.m_ini << " is read-only";
}

// No runtime folder, and the shared folder's name in the temporary folder is a link to a
// folder of 0755 planted there: the link is not followed, the target keeps its mode and
// stays empty, the program runs from the folder of its own that the lock uses, and a second
// start finds it there and hands over its disk.
TEST_F(RealDisplaySettings, APlantedLinkAtTheSharedFolderIsNotFollowed)
{
    Session& s = *m_session;
    const std::string tmp = s.m_dir.Child("tmp");
    const std::string target = s.m_dir.Child("planted");
    fs::create_directories(tmp);
    fs::create_directories(target);
    ASSERT_EQ(::chmod(target.c_str(), 0755), 0);
    fs::create_directory_symlink(target, tmp + "/vantor-" + std::to_string(geteuid()));
    StartOptions options;
    options.env = {"XDG_RUNTIME_DIR=", "TMPDIR=" + tmp};
    ASSERT_TRUE(Start(options));
    EXPECT_TRUE(m_display->Screenshot(s.m_prefix + "files.png"));

    struct stat st
    {
    };
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u) << "the program changed the mode of the link's target";
    EXPECT_TRUE(fs::is_empty(target)) << "the program wrote into the link's target";

    // A second start with the same environment hands its folder to the first.
    const std::string handed = s.m_disk;
    const fs::path bin = vantor::test::ArtifactDir().parent_path() / "bin";
    vantor::test::ChildProcess second({(bin / "vantor").string(), handed},
                                      {"DISPLAY=" + m_display->Name(), "QT_QPA_PLATFORM=xcb",
                                       "XDG_RUNTIME_DIR=", "TMPDIR=" + tmp,
                                       "XDG_CONFIG_HOME=" + s.m_dir.Child("config"),
                                       "XDG_STATE_HOME=" + s.m_dir.Child("state"), "HOME=" + s.m_home},
                                      (vantor::test::ArtifactDir() / (s.m_prefix + "second.log")).string());
    EXPECT_EQ(second.Wait(15000), 0) << "the second start did not hand over and end";
    EXPECT_TRUE(
        WaitUntil([&] { return !s.LogLines("OnOpenHandover---1 type 2 path " + handed).empty(); }, 10000))
        << "the running program did not take the second start's folder";
    ASSERT_TRUE(s.m_program->Running());
    Close();
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_TRUE(fs::is_empty(target));
}

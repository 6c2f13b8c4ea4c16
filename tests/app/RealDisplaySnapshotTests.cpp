// The snapshot's Save As under a real X server, with and without a window manager: a place
// that cannot be written, or a folder that does not exist, is told in the program's box and in
// its log, and a writable place then gets the picture.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QString>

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

class RealDisplaySnapshot : public ::testing::TestWithParam<RealDisplay::Manager>
{
protected:
    void SetUp() override
    {
        VANTOR_NEED_REAL_DISPLAY();
        m_display.emplace(GetParam());
        ASSERT_EQ(m_display->Error(), "");
        m_session.emplace(*m_display);
        m_session->m_prefix = "real-snapshot-" + ManagerName({GetParam(), 0}) + "-";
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

    // Types `path` into the open Save As's name field and presses Enter.
    void TypeName(const ScreenWindow& dialog, const std::string& path)
    {
        // The name field has the focus when the dialog opens.
        ASSERT_TRUE(m_session->Xdotool("windowfocus --sync " + std::to_string(dialog.id)));
        ASSERT_TRUE(m_display->Keys("ctrl+a"));
        ASSERT_TRUE(m_display->Type(path));
        Pause(300);
        ASSERT_TRUE(m_display->Keys("Return"));
    }

    // The first recording on the video page, paused so that it does not move on meanwhile.
    void PlayFirstRecordingPaused()
    {
        ASSERT_TRUE(m_session->DoubleClickMain(kFirstPreview));
        Pause(2000);
        ASSERT_TRUE(m_session->ClickMain(kPlayPause));
        Pause(500);
    }

    // The camera button's Save As, opened.
    void OpenSaveAs(std::optional<ScreenWindow>* dialog)
    {
        ASSERT_TRUE(m_session->ClickMain(kSnapshot));
        *dialog = m_session->Titled("Save As");
        ASSERT_TRUE(*dialog) << "the camera button opened no Save As";
    }

    // `path` typed into the open Save As, which takes it and closes.
    void SaveAs(const ScreenWindow& dialog, const std::string& path)
    {
        TypeName(dialog, path);
        if (!m_display->WaitGone(dialog.id, kWindowWait)) {
            m_display->Screenshot(m_session->m_prefix + "save-as-stuck.png");
            m_session->Dismiss(dialog);
            FAIL() << "the Save As did not take " << path;
        }
    }

    // The camera button's Save As, answered with `path` typed into its name field.
    void SaveSnapshotAs(const std::string& path)
    {
        std::optional<ScreenWindow> dialog;
        ASSERT_NO_FATAL_FAILURE(OpenSaveAs(&dialog));
        SaveAs(*dialog, path);
    }

    std::optional<RealDisplay> m_display;
    std::optional<Session> m_session;
};
} // namespace

// The real program plays a recording; the camera button's Save As onto a write-protected
// picture (which even the superuser's copy refuses) is told in the box, with the path, and in
// the log; the same button then saves a JPEG that decodes into a writable folder.
TEST_P(RealDisplaySnapshot, AnUnwritablePlaceIsToldAndAWritableOneGetsTheJpeg)
{
    Session& s = *m_session;
    const fs::path locked = fs::path(s.m_home) / "locked" / "snap.jpg";
    vantor::test::WriteFile(locked, "an older picture");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::path writable = fs::path(s.m_home) / "pictures" / "snap.jpg";
    fs::create_directories(writable.parent_path());

    ASSERT_NO_FATAL_FAILURE(PlayFirstRecordingPaused());

    {
        SCOPED_TRACE("write-protected");
        SaveSnapshotAs(locked.string());
        // The dialog asks whether to replace the file; yes.
        const std::optional<ScreenWindow> replace = s.Question();
        ASSERT_TRUE(replace) << "the Save As did not ask to replace " << locked;
        m_display->Screenshot(s.m_prefix + "replace-question.png");
        ASSERT_TRUE(s.Xdotool("windowfocus --sync " + std::to_string(replace->id) + " key y"));
        ASSERT_TRUE(m_display->WaitGone(replace->id, kWindowWait))
            << "yes did not answer the replace question";

        const std::optional<ScreenWindow> told = s.Question();
        if (!told)
            m_display->Screenshot(s.m_prefix + "unwritable-missing.png");
        ASSERT_TRUE(told) << "a snapshot that could not be saved said nothing";
        Pause(400);
        EXPECT_TRUE(m_display->Screenshot(s.m_prefix + "unwritable-told.png"));
        s.ExpectPointerFree("the box that says the snapshot could not be saved opened");
        s.Click(At(*told, kBoxOnly));
        EXPECT_TRUE(m_display->WaitGone(told->id, kWindowWait)) << "OK did not close the box";
        s.ExpectPointerFree("the box that says the snapshot could not be saved closed");
        EXPECT_EQ(vantor::test::ReadFile(locked), "an older picture");
        const std::vector<std::string> lines =
            s.LogLines("CDlgVideo::Capture---1 copy to " + locked.string() + " failed");
        EXPECT_EQ(lines.size(), 1u) << "the log does not name the place once";
    }

    {
        SCOPED_TRACE("writable");
        SaveSnapshotAs(writable.string());
        EXPECT_TRUE(WaitUntil([&] { return fs::exists(writable) && fs::file_size(writable) > 0; }, 3000))
            << "the snapshot's Save As wrote no picture to " << writable;
        EXPECT_FALSE(s.Question(1500)) << "a snapshot saved into a writable folder showed a box";
        const QImage picture(QString::fromStdString(writable.string()), "JPG");
        EXPECT_FALSE(picture.isNull()) << writable << " is no JPEG";
    }
    EXPECT_TRUE(s.m_program->Running());
}

// Enter on a name in a folder that does not exist keeps the Save As and brings a box over it
// that names the folder, and one log line; a name in a folder that exists then saves.
TEST_P(RealDisplaySnapshot, ANameInAMissingFolderIsToldAndAnExistingFolderThenSaves)
{
    Session& s = *m_session;
    RealDisplay& display = *m_display;
    const fs::path missing = fs::path(s.m_home) / "no such folder" / "deeper";
    const fs::path writable = fs::path(s.m_home) / "pictures" / "snap.jpg";
    fs::create_directories(writable.parent_path());

    ASSERT_NO_FATAL_FAILURE(PlayFirstRecordingPaused());
    std::optional<ScreenWindow> dialog;
    ASSERT_NO_FATAL_FAILURE(OpenSaveAs(&dialog));

    TypeName(*dialog, (missing / "x.jpg").string());
    const std::optional<ScreenWindow> told = s.Question();
    if (!told)
        display.Screenshot(s.m_prefix + "missing-folder-silent.png");
    ASSERT_TRUE(told) << "a name in a folder that does not exist brought no box";
    Pause(400);
    EXPECT_TRUE(display.Screenshot(s.m_prefix + "missing-folder-told.png"));
    EXPECT_TRUE(s.Above(told->id, dialog->id)) << "the box lies behind the Save As";
    s.Click(At(*told, kBoxOnly));
    EXPECT_TRUE(display.WaitGone(told->id, kWindowWait)) << "OK did not close the box";
    s.ExpectPointerFree("the box over the Save As closed");
    EXPECT_EQ(s.LogLines("does not exist: " + missing.string()).size(), 1u)
        << "the log does not name the missing folder once";
    EXPECT_FALSE(fs::exists(missing.parent_path())) << "the Save As made the folder it was told of";

    // The same dialog, still open, takes a name in a folder that exists.
    const std::optional<ScreenWindow> still = s.Titled("Save As", 2000);
    ASSERT_TRUE(still) << "the Save As closed with the box";
    EXPECT_EQ(still->id, dialog->id) << "the Save As was closed and opened anew";
    ASSERT_NO_FATAL_FAILURE(SaveAs(*still, writable.string()));
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(writable) && fs::file_size(writable) > 0; }, 3000))
        << "the snapshot's Save As wrote no picture to " << writable;
    EXPECT_FALSE(QImage(QString::fromStdString(writable.string()), "JPG").isNull())
        << writable << " is no JPEG";
    EXPECT_FALSE(s.Question(1000)) << "a snapshot saved into a folder that exists showed a box";
    EXPECT_TRUE(s.m_program->Running());
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, RealDisplaySnapshot,
                         ::testing::Values(RealDisplay::Manager::None, RealDisplay::Manager::Openbox),
                         ManagerName);

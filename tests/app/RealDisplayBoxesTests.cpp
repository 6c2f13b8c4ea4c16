// The program's boxes and the report page on a small screen (1366 x 768) under a real X
// server: the delete questions show every line in both languages, a box stays above the
// dialog that opened it, and the report page and its notes stand whole on the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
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

namespace
{
using namespace vantor::test::real;

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;

// The control bar's buttons on this screen's video page.
constexpr Spot kPlayPauseHere{31, 526};
constexpr Spot kGpsExportHere{292, 526};
constexpr Spot kReportHere{328, 526};
constexpr Spot kConvertHere{260, 526};
constexpr Spot kClipMarkHere{553, 526};

// Entries of the record menu and of its delete menu, counted from the top.
constexpr int kRecordMenuDelete = 2;
constexpr int kDeleteAll = 0;
constexpr int kDeleteFirstChannel = 1;

bool OnScreen(const ScreenWindow& w)
{
    return w.x >= 0 && w.y >= 0 && w.Right() <= kScreenWidth && w.Bottom() <= kScreenHeight;
}

std::string Where(const ScreenWindow& w)
{
    return std::to_string(w.width) + "x" + std::to_string(w.height) + " at " + std::to_string(w.x) + "," +
           std::to_string(w.y);
}

// The bands of text rows inside a rectangle of a screenshot: rows that hold dark pixels,
// each run of them one line as the box draws it.
std::vector<std::pair<int, int>> TextBands(const QImage& shot, int left, int top, int right, int bottom)
{
    std::vector<std::pair<int, int>> bands;
    for (int y = std::max(0, top); y < std::min(shot.height(), bottom); ++y) {
        bool dark = false;
        for (int x = std::max(0, left); x < std::min(shot.width(), right) && !dark; ++x)
            dark = qGray(shot.pixel(x, y)) < 140;
        if (!dark)
            continue;
        if (!bands.empty() && bands.back().second == y)
            bands.back().second = y + 1;
        else
            bands.push_back({y, y + 1});
    }
    return bands;
}

class RealDisplayBoxes : public ::testing::Test
{
protected:
    // The program on a 1366 x 768 screen, in the given language of Player.ini.
    void Start(RealDisplay::Manager manager, const std::string& prefix, bool chinese = false)
    {
        m_display.emplace(manager, kScreenWidth, kScreenHeight);
        ASSERT_EQ(m_display->Error(), "");
        m_session.emplace(*m_display);
        m_session->m_prefix = prefix;
        StartOptions options;
        if (chinese)
            options.prepare = [](const std::string& ini) {
                const std::string text = vantor::test::ReadFile(ini);
                vantor::test::WriteFile(ini, std::regex_replace(text, std::regex("\nLANG=1"), "\nLANG=2"));
            };
        std::string why;
        ASSERT_TRUE(m_session->Start(prefix + "program.log", &why, options)) << why;
    }

    // The themed box: untitled, smaller than the main window.
    std::optional<ScreenWindow> Box(int ms = kWindowWait)
    {
        const int mainWidth = m_session->m_main.width;
        return m_session->Window(
            [&](const ScreenWindow& w) { return !w.popup && w.title == "vantor" && w.width < mainWidth; },
            ms);
    }

    // Every box of the program stands above every other window of it.
    void ExpectBoxesOnTop(const std::string& what)
    {
        Session& s = *m_session;
        const int mainWidth = s.m_main.width;
        std::vector<ScreenWindow> boxes, others;
        for (const ScreenWindow& w : m_display->Windows())
            if (s.Mine(w) && !w.popup)
                (w.title == "vantor" && w.width < mainWidth ? boxes : others).push_back(w);
        EXPECT_FALSE(boxes.empty()) << what << " is gone";
        for (const ScreenWindow& box : boxes)
            for (const ScreenWindow& w : others)
                EXPECT_TRUE(s.Above(box.id, w.id))
                    << what << " lies under the window \"" << w.title << "\" " << Where(w);
    }

    // Opens the record menu of the first preview tile and chooses an entry of its delete menu.
    bool ChooseDelete(int entry)
    {
        Session& s = *m_session;
        if (!s.RightClickMain(kFirstPreview))
            return false;
        const std::optional<ScreenWindow> menu = s.Popup();
        if (!menu)
            return false;
        const Point over = At(*menu, Spot{40, 11 + 24 * kRecordMenuDelete});
        m_display->MoveTo(over.x, over.y);
        const std::optional<ScreenWindow> sub =
            s.Window([&](const ScreenWindow& w) { return w.popup && w.height > 40 && w.id != menu->id; });
        return sub && s.Click(At(*sub, Spot{40, 11 + 24 * entry}));
    }

    // A delete question, asked by a menu entry, pictured and answered with Cancel: every line
    // of it shows inside the box, the question last.
    void CheckDeleteQuestion(int entry, int pathLines, const std::string& picture)
    {
        CheckDeleteQuestion([this, entry] { return ChooseDelete(entry); }, pathLines, picture);
    }
    void CheckDeleteQuestion(const std::function<bool()>& ask, int pathLines, const std::string& picture)
    {
        SCOPED_TRACE(picture);
        Session& s = *m_session;
        ASSERT_TRUE(ask()) << "the delete entry could not be chosen";
        const std::optional<ScreenWindow> box = Box();
        ASSERT_TRUE(box) << "no delete question";
        Pause(400);
        ASSERT_TRUE(m_display->Screenshot(picture));
        EXPECT_TRUE(OnScreen(*box)) << "the question is off the screen: " << Where(*box);
        EXPECT_TRUE(s.Above(box->id, s.m_main.id)) << "the question lies under the main window";
        const QImage shot(QString::fromStdString((vantor::test::ArtifactDir() / picture).string()));
        ASSERT_FALSE(shot.isNull());
        // The text's rectangle: right of the tip picture, above the buttons.
        const auto bands = TextBands(shot, box->x + 100, box->y + 75, box->Right() - 20, box->Bottom() - 60);
        EXPECT_EQ(bands.size(), static_cast<size_t>(pathLines + 1))
            << "the box shows " << bands.size() << " lines of text, not the " << pathLines
            << " paths and the question";
        s.Click(At(*box, kBoxCancel));
        if (!m_display->WaitGone(box->id, kWindowWait)) {
            ADD_FAILURE() << "Cancel did not close the delete question";
            s.Dismiss(*box);
        }
        EXPECT_EQ(CountFiles(s.m_disk, ".mdv"), 4u) << "Cancel on the delete question deleted a recording";
    }

    std::optional<RealDisplay> m_display;
    std::optional<Session> m_session;
};

class RealDisplayBoxesLanguage : public RealDisplayBoxes, public ::testing::WithParamInterface<bool>
{
};

class RealDisplayBoxesManager : public RealDisplayBoxes,
                                public ::testing::WithParamInterface<RealDisplay::Manager>
{
};
} // namespace

// Both delete questions of the record menu, for all channels and for one, with the disk's
// long paths: every path and the question show.
TEST_P(RealDisplayBoxesLanguage, DeleteQuestionsShowEveryLine)
{
    VANTOR_NEED_REAL_DISPLAY();
    const bool chinese = GetParam();
    const std::string prefix = std::string("real-boxes-") + (chinese ? "chinese" : "english") + "-";
    Start(RealDisplay::Manager::None, prefix, chinese);
    // The session's disk has two channels a record.
    CheckDeleteQuestion(kDeleteAll, 2, prefix + "delete-all.png");
    CheckDeleteQuestion(kDeleteFirstChannel, 1, prefix + "delete-channel.png");
    // The video pane's menu asks the same of the channel it shows.
    ASSERT_TRUE(m_session->DoubleClickMain(kFirstPreview));
    Pause(2000);
    CheckDeleteQuestion([this] { return m_session->PaneMenu(kPaneDelete); }, 1, prefix + "delete-pane.png");
}

// "The export has finished." over the GPS export dialog that asked for it, then the report
// page and its notes, both whole on the screen.
TEST_P(RealDisplayBoxesManager, NoticeStaysAboveItsDialogAndTheReportFitsTheScreen)
{
    VANTOR_NEED_REAL_DISPLAY();
    const bool none = GetParam() == RealDisplay::Manager::None;
    const std::string prefix = std::string("real-boxes-") + (none ? "NoWindowManager" : "Openbox") + "-";
    Start(GetParam(), prefix);
    Session& s = *m_session;

    // The first recording on the video page, paused.
    ASSERT_TRUE(s.DoubleClickMain(kFirstPreview));
    Pause(2000);
    m_display->Screenshot(prefix + "video.png");
    ASSERT_TRUE(s.ClickMain(kPlayPauseHere));
    ASSERT_TRUE(s.ClickMain(kGpsExportHere));
    const std::optional<ScreenWindow> dialog = s.Titled("Export GPS data");
    ASSERT_TRUE(dialog) << "the GPS export button opened no dialog";
    Pause(400);
    s.Click(At(*dialog, Spot{502, 532}));
    const std::optional<ScreenWindow> notice = Box(30000);
    ASSERT_TRUE(notice) << "no word that the export has finished";
    Pause(400);
    m_display->Screenshot(prefix + "gps-export-finished.png");
    EXPECT_TRUE(s.Above(notice->id, dialog->id)) << "the box lies under the GPS export dialog that opened it";
    EXPECT_TRUE(s.Above(dialog->id, s.m_main.id));
    // A click on the dialog beside the box brings the dialog forward, where a window manager
    // raises what is clicked: the box comes with it.
    s.Click(At(*dialog, Spot{20, -20}));
    Pause(800);
    m_display->Screenshot(prefix + "gps-export-finished-dialog-clicked.png");
    EXPECT_TRUE(s.Above(notice->id, dialog->id)) << "a click on the GPS export dialog buried its box";
    s.Click(At(*notice, kBoxOnly));
    if (!m_display->WaitGone(notice->id, kWindowWait)) {
        ADD_FAILURE() << "the box did not answer a click on its OK";
        s.Dismiss(*notice);
    }
    s.Click(At(*dialog, kPopupClose));
    EXPECT_TRUE(m_display->WaitGone(dialog->id, kWindowWait)) << "the GPS export dialog stays open";

    // A batch of one clip says twice that it has finished: once for the clip, once for the
    // batch. A, then B a moment later, marks the clip; the conversion button then shows the batch.
    ASSERT_TRUE(s.ClickMain(kPlayPauseHere) && s.ClickMain(kClipMarkHere));
    Pause(1500);
    ASSERT_TRUE(s.ClickMain(kClipMarkHere) && s.ClickMain(kPlayPauseHere) && s.ClickMain(kConvertHere));
    const std::optional<ScreenWindow> batch = s.Titled("Batch clip conversion");
    ASSERT_TRUE(batch) << "the conversion button opened no batch";
    Pause(400);
    s.Click(At(*batch, Spot{423, 498}));
    int answered = 0;
    for (std::optional<ScreenWindow> box = Box(30000); box && answered < 3;
         box = Box(answered < 2 ? 30000 : 1500)) {
        // The batch looks at its job every 2 seconds meanwhile.
        Pause(2500);
        m_display->Screenshot(prefix + "batch-finished-" + std::to_string(answered + 1) + ".png");
        ExpectBoxesOnTop("the batch's box " + std::to_string(answered + 1));
        box = Box();
        if (!box)
            break;
        s.Click(At(*box, kBoxOnly));
        if (!m_display->WaitGone(box->id, kWindowWait)) {
            ADD_FAILURE() << "the box did not answer a click on its OK";
            s.Dismiss(*box);
        }
        ++answered;
    }
    EXPECT_EQ(answered, 2) << "a batch of one clip says twice that it has finished";
    s.Click(At(*batch, kPopupClose));
    EXPECT_TRUE(m_display->WaitGone(batch->id, kWindowWait)) << "the batch dialog stays open";

    // The report page and its notes.
    ASSERT_TRUE(s.ClickMain(kReportHere));
    const std::optional<ScreenWindow> report = s.Titled("Snapshot Report");
    const std::optional<ScreenWindow> notes = s.Titled("Notes");
    ASSERT_TRUE(report && notes) << "the report button opened no report";
    Pause(1000);
    m_display->Screenshot(prefix + "report.png");
    EXPECT_TRUE(OnScreen(*report)) << "the report page is not whole on the screen: " << Where(*report);
    EXPECT_TRUE(OnScreen(*notes)) << "the notes are not whole on the screen: " << Where(*notes);
    s.Click(At(*report, Spot{-20, 16}));
    EXPECT_TRUE(m_display->WaitGone(report->id, kWindowWait)) << "the report's close box did not close it";
    EXPECT_FALSE(s.Titled("Notes", 1500)) << "the report's notes stay after the report closed";
}

INSTANTIATE_TEST_SUITE_P(Languages, RealDisplayBoxesLanguage, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Chinese" : "English";
                         });
INSTANTIATE_TEST_SUITE_P(WindowManagers, RealDisplayBoxesManager,
                         ::testing::Values(RealDisplay::Manager::None, RealDisplay::Manager::Openbox),
                         [](const ::testing::TestParamInfo<RealDisplay::Manager>& info) {
                             return info.param == RealDisplay::Manager::None ? "NoWindowManager" : "Openbox";
                         });

// The search road driven through the real main window on generated recorder disks:
// folders and files reach it by the command line, a hand-over and the file page, the
// worker searches, and its results reach the windows.

#include "tests/app/SearchRoadEnv.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "platform/afx/WinApp.h"
#include "platform/win/WndTable.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPaths.h"

#include "app/VantorApp.h"
#include "common/LogFile.h"
#include "res/Resource.h"
#include "shell/Messages.h"

namespace
{
using namespace searchtest;

// Drops one path on the window, as the desktop delivers a drag.
void DropOn(HWND hwnd, const std::string& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QWidget* widget = vantor::win::Lookup(hwnd)->widget;
    QDragEnterEvent enter(QPoint(40, 80), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDropEvent drop(QPointF(40, 80), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
}

// Boxes answered at once as the recording application does; while the box with the chosen
// text shows, `during` acts on the windows, as a user can in a box's loop.
class CBoxActingApp : public dlgtest::RecordingApp
{
public:
    int DoMessageBox(LPCTSTR text, UINT type, UINT help) override
    {
        const int answer = RecordingApp::DoMessageBox(text, type, help);
        if (during && text && actOn == text) {
            ++acted;
            std::function<void()> act = std::move(during);
            during = nullptr;
            act();
        }
        return answer;
    }
    std::wstring actOn;
    std::function<void()> during;
    int acted = 0;
};

class SearchRoadCloseTest : public SearchRoadTest
{
protected:
    // Made after the fixture's application, so the program's boxes come here.
    std::unique_ptr<CBoxActingApp> m_boxes = std::make_unique<CBoxActingApp>();
};

TEST_F(SearchRoadTest, AFolderSearchKeepsTheDaysAndRecordsOfTheDisk)
{
    mkrecorder::DiskSummary summary;
    const std::string root = MakeDisk("disk", TinyDisk(2, 3), &summary);
    CTestSearchDlg& dlg = Open();
    ASSERT_EQ(dlg.StartSearch(W(root), TRUE), 1);
    EXPECT_TRUE(dlg.IsLoadingVisible());
    WaitIdle(dlg);

    ASSERT_EQ(dlg.GetSearch().GetDays().size(), 2u);
    EXPECT_EQ(dlg.GetSearch().GetDays()[0].nDay, 1);
    EXPECT_EQ(dlg.GetSearch().GetDays()[1].nDay, 2);
    EXPECT_EQ(static_cast<int>(dlg.GetSearch().GetAllFiles().size()), summary.groups);
    EXPECT_EQ(dlg.GetSearch().GetFileDays().size(), 2u);
    EXPECT_EQ(static_cast<int>(dlg.GetSearch().GetEvents().size()), summary.events);
    for (size_t i = 1; i < dlg.GetSearch().GetAllFiles().size(); ++i)
        EXPECT_LE(CompareSystemTime(&dlg.GetSearch().GetAllFiles()[i - 1].group.stStart,
                                    &dlg.GetSearch().GetAllFiles()[i].group.stStart),
                  0);
    EXPECT_STREQ(dlg.GetPluginName().szName, STROVA_PLUGIN_RECORDER);
    EXPECT_FALSE(dlg.IsLoadingVisible());
    EXPECT_TRUE(m_app.boxes.empty());
}

TEST_F(SearchRoadTest, ASearchStartedWhileAnotherRunsDropsTheStaleResults)
{
    const std::string first = MakeDisk("first", TinyDisk(1, 2));
    mkrecorder::DiskOptions other = TinyDisk(1, 3);
    other.year = 2025;
    const std::string second = MakeDisk("second", other);
    CTestSearchDlg& dlg = Open();

    // The first run finishes and posts its result; before the window takes it, a
    // second search starts.
    ASSERT_EQ(dlg.StartSearch(W(first), TRUE), 1);
    const DWORD firstRun = dlg.GetSearchRunId();
    ASSERT_TRUE(WaitWorkerOnly(dlg));
    ASSERT_EQ(dlg.StartSearch(W(second), TRUE), 1);
    EXPECT_NE(dlg.GetSearchRunId(), firstRun);
    WaitIdle(dlg);

    EXPECT_GE(dlg.GetStaleResults(), 1);
    ASSERT_EQ(dlg.GetSearch().GetDays().size(), 1u);
    EXPECT_EQ(dlg.GetSearch().GetDays()[0].nYear, 2025);
    EXPECT_EQ(dlg.GetSearch().GetAllFiles().size(), 3u);
}

TEST_F(SearchRoadTest, FoldersThatHoldNothingToSearchSayWhy)
{
    const std::string empty = m_tree.Child("empty");
    std::filesystem::create_directories(empty);
    mkrecorder::DiskOptions older = TinyDisk(1, 1);
    older.olderGeneration = true;
    const std::string olderDisk = MakeDisk("older", older);
    struct Case
    {
        const char* name;
        std::string path;
        int text;
    };
    const Case cases[] = {
        {"an empty folder", empty, 10502},
        {"a folder that cannot be read", m_tree.Child("gone"), 10503},
        {"an older-generation disk", olderDisk, 10504},
    };
    CTestSearchDlg& dlg = Open();
    for (const Case& c : cases) {
        m_app.boxes.clear();
        ASSERT_EQ(dlg.StartSearch(W(c.path), TRUE), 1) << c.name;
        ASSERT_TRUE(vantor::test::PumpUntil([&] { return !m_app.boxes.empty(); })) << c.name;
        WaitIdle(dlg);
        EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(c.text)}) << c.name;
        EXPECT_TRUE(dlg.GetSearch().GetAllFiles().empty()) << c.name;
        EXPECT_FALSE(dlg.IsLoadingVisible()) << c.name;
        // The player stays open whatever the folder held.
        EXPECT_TRUE(::IsWindow(dlg.m_hWnd)) << c.name;
        EXPECT_FALSE(CSetting::GetInstance()->m_bHandover) << c.name;
    }
}

TEST_F(SearchRoadTest, ADroppedFolderIsSearchedAndADroppedRecordingOpensItsFolder)
{
    mkrecorder::DiskSummary summary;
    const std::string root = MakeDisk("dropped", TinyDisk(1, 2), &summary);
    const std::string day = summary.dayFolders.at(0);
    // A folder is a folder whatever else its attributes say.
    std::filesystem::permissions(day,
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    CTestSearchDlg& dlg = Open();
    DropOn(dlg.m_hWnd, day);
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return dlg.GetSearchRunId() != 0; }));
    WaitIdle(dlg);
    EXPECT_EQ(dlg.GetSearchPath(), W(day));
    EXPECT_TRUE(dlg.IsFolderMode());
    EXPECT_EQ(dlg.GetSearch().GetAllFiles().size(), 2u);
    EXPECT_EQ(CSetting::GetInstance()->GetLastFolder(), W(day));
    EXPECT_TRUE(dlg.GetOpenFile().IsEmpty());

    // A recording: its folder is searched, and the file waits to play.
    const std::string file = summary.files.at(0);
    DropOn(dlg.m_hWnd, file);
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return dlg.GetSearchPath() != W(day); }));
    const std::string folder = file.substr(0, file.rfind('/') + 1);
    EXPECT_EQ(dlg.GetSearchPath(), W(folder));
    WaitIdle(dlg);
    EXPECT_EQ(dlg.GetSearch().GetAllFiles().size(), 2u);
    std::filesystem::permissions(day, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

TEST_F(SearchRoadTest, AFileThatDoesNotPlayIsReportedWithWhyAndStartsNothing)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        int text;
    } cases[] = {
        {"notes.txt", "not a recording", 10501},
        {"empty.mp4", "", 10506},
        // A camera that lost power leaves its MP4 without the index at the end: an ftyp and an
        // mdat box of 16 bytes each.
        {"unfinished.mp4",
         std::string("\0\0\0\x10"
                     "ftypisom\0\0\0\0"
                     "\0\0\0\x10"
                     "mdat\0\0\0\0\0\0\0\0",
                     32),
         10507},
    };
    CTestSearchDlg& dlg = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = m_tree.Child(c.name);
        std::ofstream(file, std::ios::binary) << c.bytes;
        m_app.boxes.clear();
        dlg.OpenFile(W(file));
        EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(c.text) + L"\n" + W(c.name).GetString()});
        EXPECT_FALSE(dlg.IsSearchBusy());
        EXPECT_EQ(dlg.GetSearchRunId(), 0u);
    }
}

// A record holds a recording's full path in 260 bytes with its terminator, and the search lists
// only what a record can name: a recording opened directly whose path reaches that is refused
// with the reason in the log, whatever a path cut to fit would name. One just under it opens.
TEST_F(SearchRoadTest, ARecordingWhosePathDoesNotFitARecordIsRefusedWithWhy)
{
    struct Case
    {
        const char* what;
        std::size_t bytes; // of the full path opened
        std::string fill;  // what the folder's name is made of
        const char* extension;
        bool cutNamesAnother; // the path less its last byte names a recording too
        bool opens;
    };
    const Case cases[] = {
        {"at the limit", 260, "p", ".mdv", false, false},
        {"at the limit, with a recording at its cut", 260, "p", ".mdvx", true, false},
        {"beyond it in bytes, not in characters", 300, "\xc3\xa4", ".mdv", false, false},
        {"just under the limit", 259, "p", ".mdv", false, true},
    };
    mkrecorder::DiskSummary summary;
    MakeDisk("disk", TinyDisk(1, 1), &summary);
    const std::filesystem::path recording = summary.files.at(0);
    const std::string stem = recording.stem().string();
    CTestSearchDlg& dlg = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string base = m_tree.Child(c.cutNamesAnother ? "cut" : c.opens ? "under" : "over") + "/";
        const std::size_t room = c.bytes - base.size() - 1 - stem.size() - std::strlen(c.extension);
        ASSERT_LT(room, 256u) << "the test's folder leaves no room for the name";
        std::string name;
        while (name.size() + c.fill.size() <= room)
            name += c.fill;
        name.append(room - name.size(), 'p');
        const std::string folder = base + name;
        const std::string path = folder + "/" + stem + c.extension;
        ASSERT_EQ(path.size(), c.bytes);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(recording, path);
        if (c.cutNamesAnother)
            std::filesystem::copy_file(recording, path.substr(0, path.size() - 1));

        m_app.boxes.clear();
        dlg.OpenFile(W(path));
        const std::vector<std::string> lines =
            vantor::test::LinesHolding({CLogFile::GetInstance()->GetLogDir()}, path);
        if (c.opens) {
            EXPECT_TRUE(m_app.boxes.empty());
            EXPECT_EQ(dlg.GetOpenFile(), W(path));
            WaitIdle(dlg);
            ASSERT_EQ(dlg.GetSearch().GetAllFiles().size(), 1u);
            EXPECT_EQ(std::string(dlg.GetSearch().GetAllFiles()[0].group.szPath[0]), path);
            EXPECT_TRUE(lines.empty()) << lines.front();
            continue;
        }
        EXPECT_EQ(m_app.boxes,
                  std::vector<std::wstring>{Text(10501) + L"\n" + W(stem + c.extension).GetString()});
        EXPECT_FALSE(dlg.IsSearchBusy());
        EXPECT_EQ(dlg.GetSearchRunId(), 0u);
        EXPECT_EQ(lines.size(), 1u);
        for (const std::string& line : lines)
            EXPECT_NE(line.find(path + ": its full path reaches the 260-byte limit of a record"),
                      std::string::npos)
                << line;
    }
}

TEST_F(SearchRoadTest, AFolderHandedOverByASecondInstanceIsSearched)
{
    const std::string root = MakeDisk("handed", TinyDisk(1, 2));
    CTestSearchDlg& dlg = Open();
    const CString line = CString(L"vantor \"") + W(root) + L"\"";
    ASSERT_TRUE(CVantorApp::HandOver(line, 1));
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return dlg.GetSearchRunId() != 0; }));
    WaitIdle(dlg);
    EXPECT_EQ(dlg.GetSearchPath(), W(root));
    EXPECT_EQ(dlg.GetSearch().GetAllFiles().size(), 2u);
}

// A recording named at the start that does not open says so in a box; the window closes
// while it shows. When the box returns, no list fill may start: its worker would draw into
// the preview grid, which goes with the window.
TEST_F(SearchRoadCloseTest, AWindowClosedWhileTheOpenFailureBoxShowsStartsNothingAfterIt)
{
    struct Case
    {
        const char* name;
        // What the user did while the box showed.
        std::function<void(CTestSearchDlg&)> close;
        // The close question was asked and answered OK.
        bool asked;
    };
    const Case cases[] = {
        {"the close is accepted", [](CTestSearchDlg& dlg) { dlg.SendMessage(WM_CLOSE, 0, 0); }, true},
        {"the window is destroyed", [](CTestSearchDlg& dlg) { dlg.DestroyWindow(); }, false},
    };
    // A recording's name on a file that holds nothing: the search lists it, the open fails.
    const std::string day = m_tree.Child("damaged/20240105");
    std::filesystem::create_directories(day);
    const std::string file = day + "/CH01_20240105_080000_00010000_00000000.mdv";
    std::ofstream(file, std::ios::binary).close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes->boxes.clear();
        m_boxes->acted = 0;
        m_boxes->actOn = Text(10501);
        m_boxes->during = [&] { c.close(*m_dlg); };
        CSetting::GetInstance()->Load((L"vantor \"" + apptest::W(file) + L"\"").c_str());
        CTestSearchDlg& dlg = Open();
        ASSERT_TRUE(vantor::test::PumpUntil([&] { return m_boxes->acted == 1; }));

        // The box has returned, and what followed it in the same call has run.
        std::vector<std::wstring> expected{Text(10501)};
        if (c.asked)
            expected.push_back(Text(11113));
        EXPECT_EQ(m_boxes->boxes, expected);
        EXPECT_FALSE(::IsWindowVisible(dlg.m_hWnd));
        EXPECT_EQ(dlg.GetSearch().GetListRunId(), 0u) << "a list fill started after the box";
        EXPECT_FALSE(dlg.IsSearchBusy());
        // A hand-over served inside a box's loop afterwards starts no search either.
        EXPECT_EQ(dlg.StartSearch(W(day), TRUE), 0);
        EXPECT_FALSE(dlg.IsSearchBusy());
        if (m_dlg->GetSafeHwnd())
            m_dlg->DestroyWindow();
        m_dlg.reset();
    }
}
} // namespace

// A protected recording named at the start asks for its password; the window closes while
// the prompt shows, and the prompt is then answered with the right password: nothing plays.
TEST_F(SearchRoadCloseTest, AWindowClosedWhileThePasswordPromptShowsPlaysNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(CTestSearchDlg&)> close;
        // Another each time: a password given once is remembered and asked no more.
        const char* password;
    };
    const Case cases[] = {
        {"the close is accepted", [](CTestSearchDlg& dlg) { dlg.SendMessage(WM_CLOSE, 0, 0); }, "vantor"},
        {"the window is destroyed", [](CTestSearchDlg& dlg) { dlg.DestroyWindow(); }, "rotnav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mkrecorder::DiskOptions options = TinyDisk(1, 1);
        options.password = c.password;
        options.iterations = 1000;
        mkrecorder::DiskSummary summary;
        MakeDisk(c.password, options, &summary);
        const std::string file = summary.files.at(0);
        HWND prompt = nullptr;
        vantor::test::ModalDriver driver([&](HWND shown) {
            if (prompt || !::GetDlgItem(shown, IDC_PASSWORD_SAVE))
                return;
            prompt = shown;
            c.close(*m_dlg);
            vantor::test::TypeText(prompt, apptest::W(c.password));
            vantor::test::Click(prompt, IDOK);
        });
        CSetting::GetInstance()->Load((L"vantor \"" + apptest::W(file) + L"\"").c_str());
        CTestSearchDlg& dlg = Open();
        // The prompt has gone, and what followed it in the same call has run.
        ASSERT_TRUE(vantor::test::PumpUntil([&] { return prompt && !::IsWindow(prompt); }));
        EXPECT_FALSE(::IsWindowVisible(dlg.m_hWnd));
        EXPECT_FALSE(Video().IsOpen()) << "the recording plays after the window closed";
        EXPECT_EQ(dlg.GetSearch().GetListRunId(), 0u) << "a list fill started after the prompt";
        if (m_dlg->GetSafeHwnd())
            m_dlg->DestroyWindow();
        m_dlg.reset();
    }
}

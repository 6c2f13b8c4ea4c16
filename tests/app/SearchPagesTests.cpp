// The search road through the main window's pages on generated recorder disks: what
// the search found shows on the calendar and in the lists, a listed record plays, and
// the record menu acts on real files.

#include "tests/app/SearchRoadEnv.h"

#include <filesystem>
#include <cstring>
#include <fstream>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "platform/afx/FileDialog.h"
#include "platform/win/WinMenu.h"
#include "platform/win/WndTable.h"
#include "tests/support/SaveAnswer.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WindowInput.h"

#include "app/VantorApp.h"
#include "common/LogFile.h"

#include "playback/DlgPanelVideo.h"
#include "playback/DlgVideo.h"
#include "res/Resource.h"
#include "search/CalendarFrm.h"
#include "search/DlgFileType.h"
#include "search/DlgPanelFile.h"
#include "search/DlgPreview.h"
#include "telemetry/WndChannelRecord.h"
#include "shell/Messages.h"

namespace
{
using namespace searchtest;
namespace fs = std::filesystem;

using vantor::test::ClickAt;
using vantor::test::DoubleClickAt;
using vantor::test::RightClickAt;

// The middle of a preview tile's picture.
void OnTile(CDlgPreview& grid, int tile, void (*act)(HWND, int, int))
{
    const HWND image = grid.GetTile(tile).GetImageWnd();
    RECT rc{};
    ::GetClientRect(image, &rc);
    act(image, rc.right / 2, rc.bottom / 2);
}

bool Visible(CWnd& wnd)
{
    return wnd.GetSafeHwnd() && ::IsWindowVisible(wnd.GetSafeHwnd());
}

// Chooses the record menu's items by keys, as a person would.
struct MenuKeys
{
    std::vector<UINT> keys;
    static void Hook(HMENU, void* context)
    {
        for (UINT vk : static_cast<MenuKeys*>(context)->keys)
            PressPopupMenuKey(vk);
        while (QApplication::activePopupWidget())
            PressPopupMenuKey(VK_ESCAPE);
    }
};

using vantor::test::CSaveAnswer;

class SearchPagesTest : public SearchRoadTest
{
};

TEST_F(SearchPagesTest, AFolderOnTheCommandLineMarksItsDaysListsItsRecordsAndADoubleClickPlays)
{
    mkrecorder::DiskSummary summary;
    const std::string root = MakeDisk("disk", TinyDisk(2, 3), &summary);
    CTestSearchDlg& dlg = OpenWith(root);
    EXPECT_EQ(dlg.GetSearchPath(), W(root));

    // The days are marked: both dates, in one month whose mask has days 1 and 2.
    CWndCalendar& calendar = FilePage().GetCalendar();
    EXPECT_EQ(calendar.GetDates().size(), 2u);
    EXPECT_EQ(calendar.GetSelYear(), 2026);
    EXPECT_EQ(calendar.GetSelMonth(), 12);
    EXPECT_EQ(calendar.GetSelMonthMask(), (1u << 1) | (1u << 2));

    // The chosen day's records are listed in the video dialog's list, the file list and the picker.
    int year = 0, month = 0, day = 0;
    calendar.GetSelectedDate(&year, &month, &day);
    ASSERT_EQ(Shown().size(), 3u);
    for (const SEARCH_FILE_RECORD& r : Shown())
        EXPECT_EQ(r.group.stStart.wDay, day);
    CListCtrl& list = FilePage().GetFileListView().GetFileList();
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(1, 1), CString(L"08:02:00"));
    EXPECT_EQ(dlg.GetVideoPanel()->GetPickerItems().size(), 3u);
    ASSERT_NE(FilePage().GetPreview(), nullptr);
    CDlgPreview& grid = *FilePage().GetPreview();
    EXPECT_EQ(grid.GetPageCount(), 1);
    EXPECT_EQ(FilePage().GetChannelRecord().GetFileList(), &Shown());
    EXPECT_FALSE(dlg.IsLoadingVisible());
    EXPECT_FALSE(Video().IsOpen());

    // A double-click on the third tile plays that record and shows the video page.
    OnTile(grid, 2, &DoubleClickAt);
    WaitPlaying();
    EXPECT_EQ(Video().GetCurFileIndex(), 2);
    EXPECT_TRUE(vantor::test::PumpUntil([&] { return Visible(dlg.GetVideoPageWnd()); }));

    // So does a double-click on the second row of the file-list view.
    Video().Stop();
    dlg.SendMessage(WM_SWITCH_PAGE, 1113, 0);
    FilePage().SendMessage(WM_FILETYPE_NOTIFY, 1022, 1177);
    vantor::test::PumpFor(30);
    RECT row{};
    list.GetItemRect(1, &row, LVIR_BOUNDS);
    DoubleClickAt(list.GetSafeHwnd(), row.left + 20, (row.top + row.bottom) / 2);
    WaitPlaying();
    EXPECT_EQ(Video().GetCurFileIndex(), 1);
    EXPECT_TRUE(Visible(dlg.GetVideoPageWnd()));
    // The title bar shows the video page's button alone as selected.
    EXPECT_TRUE(dlg.GetTopBar()->GetVideoButton().IsChecked());
    EXPECT_FALSE(dlg.GetTopBar()->GetFileButton().IsChecked());

    // Another day picked in the calendar lists that day's records.
    calendar.SelectDate(2026, 12, 2);
    dlg.SendMessage(WM_CALENDAR_DATE, 1026, 0);
    WaitIdle(dlg);
    ASSERT_EQ(Shown().size(), 3u);
    EXPECT_EQ(Shown()[0].group.stStart.wDay, 2);
}

TEST_F(SearchPagesTest, TheQueryButtonAppliesTheFilterBarsKindsAndPeriods)
{
    CTestSearchDlg& dlg = OpenWith(MakeDisk("disk", TinyDisk(1, 4)));
    ASSERT_EQ(Shown().size(), 4u);
    CDlgFileType& bar = *FilePage().GetFilterBar();
    EXPECT_TRUE(bar.GetQueryButton().IsWindowEnabled());
    auto press = [&](int id) {
        CWnd* control = bar.GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        RECT rc{};
        control->GetClientRect(&rc);
        const bool box = id >= CDlgFileType::ID_KIND_ALL && id <= CDlgFileType::ID_KIND_ALARM;
        ClickAt(control->GetSafeHwnd(), box ? 6 : rc.right / 2, rc.bottom / 2);
        vantor::test::PumpFor(10);
    };
    struct Case
    {
        const char* name;
        std::vector<int> presses;
        size_t listed;
        int alarms;
    };
    // Every second span of the disk is an alarm; all start between 08:00 and 08:06. The
    // presses go on from where the case before left the bar: every kind box starts checked.
    const Case cases[] = {
        {"normal switched off: alarms only", {CDlgFileType::ID_KIND_NORMAL}, 2, 2},
        {"normal on, alarms off", {CDlgFileType::ID_KIND_NORMAL, CDlgFileType::ID_KIND_ALARM}, 2, 0},
        {"all kinds, hours 00-02 only",
         {CDlgFileType::ID_KIND_ALARM, CDlgFileType::ID_HOUR_ALL, CDlgFileType::ID_HOUR_FIRST},
         0,
         0},
        {"all kinds, hours 08-10 too", {CDlgFileType::ID_HOUR_FIRST + 4}, 4, 2},
    };
    for (const Case& c : cases) {
        for (int id : c.presses)
            press(id);
        press(CDlgFileType::ID_QUERY);
        WaitIdle(dlg);
        ASSERT_EQ(Shown().size(), c.listed) << c.name;
        int alarms = 0;
        for (const SEARCH_FILE_RECORD& r : Shown())
            alarms += r.group.nAlarmFlags != 0 ? 1 : 0;
        EXPECT_EQ(alarms, c.alarms) << c.name;
        EXPECT_EQ(FilePage().GetFileListView().GetFileList().GetItemCount(), static_cast<int>(c.listed))
            << c.name;
        EXPECT_TRUE(bar.GetQueryButton().IsWindowEnabled()) << c.name;
    }
    // A new folder search lists every hour whatever the buttons show.
    dlg.StartSearch(dlg.GetSearchPath(), TRUE);
    EXPECT_FALSE(bar.GetQueryButton().IsWindowEnabled());
    WaitIdle(dlg);
    EXPECT_EQ(Shown().size(), 4u);
}

TEST_F(SearchPagesTest, OneRecordingOnTheCommandLinePlaysAtOnce)
{
    const std::vector<std::string> files = MakeLongSpans(3);
    const std::string file = files.at(2); // the third span's first channel
    CTestSearchDlg& dlg = OpenWith(file);
    WaitPlaying();
    ASSERT_EQ(Shown().size(), 3u);
    const int playing = Video().GetCurFileIndex();
    ASSERT_GE(playing, 0);
    EXPECT_STREQ(Shown()[playing].group.szPath[0], file.c_str());
    EXPECT_TRUE(Visible(dlg.GetVideoPageWnd()));
    EXPECT_TRUE(dlg.GetOpenFile().IsEmpty());
    // The second report of the ready lists plays nothing again.
    Video().Stop();
    dlg.SendMessage(WM_LISTS_READY, 0, 0);
    vantor::test::PumpFor(50);
    EXPECT_FALSE(Video().IsOpen());
}

// The recording named at the start plays as soon as the search has listed it: its first picture
// does not wait for the list worker to make the grid's previews and the timeline.
TEST_F(SearchPagesTest, OneRecordingOnTheCommandLinePlaysBeforeTheListWorkerRuns)
{
    mkrecorder::DiskSummary summary;
    MakeDisk("disk", TinyDisk(1, 3), &summary);
    std::vector<std::string> files = summary.files;
    std::sort(files.begin(), files.end());
    const std::string file = files.at(2);
    CSetting::GetInstance()->Load((L"vantor \"" + apptest::W(file) + L"\"").c_str());
    CTestSearchDlg& dlg = CreateMain();
    ASSERT_TRUE(WaitWorkerOnly(dlg));
    // The search's reports, taken in the order the window's queue hands them over.
    const DWORD run = dlg.GetSearchRunId();
    dlg.SendMessage(WM_FOLDER_SCANNED, run, 0);
    dlg.SendMessage(WM_SEARCH_DONE, run, 0);
    ASSERT_TRUE(Video().IsOpen());
    EXPECT_TRUE(dlg.GetOpenFile().IsEmpty());
    const int playing = Video().GetCurFileIndex();
    ASSERT_GE(playing, 0);
    EXPECT_STREQ(Shown().at(playing).group.szPath[0], file.c_str());
    WaitIdle(dlg);
}

TEST_F(SearchPagesTest, ARecordingHandedOverByASecondInstancePlays)
{
    const std::vector<std::string> files = MakeLongSpans(2);
    CTestSearchDlg& dlg = Open();
    const CString line = CString(L"vantor \"") + W(files.back()) + L"\"";
    ASSERT_TRUE(CVantorApp::HandOver(line, 1));
    WaitPlaying();
    WaitIdle(dlg);
    const int playing = Video().GetCurFileIndex();
    ASSERT_GE(playing, 0);
    bool holds = false;
    for (int i = 0; i < Shown()[playing].group.nCount; ++i)
        holds = holds || files.back() == Shown()[playing].group.szPath[i];
    EXPECT_TRUE(holds);
}

TEST_F(SearchPagesTest, AProtectedRecordAsksForItsPassword)
{
    mkrecorder::DiskOptions options = TinyDisk(1, 2);
    options.password = "vantor";
    options.protectEvery = 2;
    const std::string root = MakeDisk("disk", options);
    CTestSearchDlg& dlg = OpenWith(root);
    ASSERT_EQ(Shown().size(), 2u);
    int prompts = 0;
    dlgtest::Script script({{false, [&](HWND prompt) {
                                 ++prompts;
                                 dlgtest::Type(prompt, IDC_PASSWORD_EDIT, L"vantor");
                                 dlgtest::ClickLater(prompt, IDOK);
                             }}});
    script.RunDuring([&] { dlg.SendMessage(WM_PICKER_PLAY, 1, 0); });
    EXPECT_EQ(prompts, 1);
    WaitPlaying();
    EXPECT_EQ(Video().GetCurFileIndex(), 1);
}

TEST_F(SearchPagesTest, TheRecordMenuDeletesTheFilesOfTheChosenRecord)
{
    mkrecorder::DiskSummary summary;
    const std::string root = MakeDisk("disk", TinyDisk(1, 3), &summary);
    CTestSearchDlg& dlg = OpenWith(root);
    ASSERT_EQ(Shown().size(), 3u);
    const FILE_GROUP chosen = Shown()[1].group;
    ASSERT_EQ(chosen.nCount, 2);

    // A right-click on the record's tile: Remove / Save / Delete > Delete all files.
    MenuKeys keys{{VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}};
    SetPopupMenuHook(&MenuKeys::Hook, &keys);
    OnTile(*FilePage().GetPreview(), 1, &RightClickAt);
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return !m_app.boxes.empty(); }));
    SetPopupMenuHook(nullptr, nullptr);
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return m_app.boxes.size() == 2; }));
    WaitIdle(dlg);
    EXPECT_NE(m_app.boxes[0].find(Text(20603)), std::wstring::npos);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(fs::exists(chosen.szPath[i])) << chosen.szPath[i];
        EXPECT_NE(m_app.boxes[1].find(apptest::W(chosen.szPath[i]) + L" " + Text(20601)), std::wstring::npos);
    }
    // The record left the lists; its neighbours are untouched.
    ASSERT_EQ(Shown().size(), 2u);
    for (const SEARCH_FILE_RECORD& r : Shown()) {
        EXPECT_STRNE(r.group.szPath[0], chosen.szPath[0]);
        EXPECT_TRUE(fs::exists(r.group.szPath[0]));
    }
    EXPECT_EQ(dlg.GetSearch().GetDayFiles().size(), 2u);
}

// What the record menu offers: remove, then a copy and a delete item per channel file.
struct MenuReader
{
    std::vector<std::wstring> items; // "text=id" by position, submenus as "[text]" and their items
    static std::wstring Text(HMENU menu, int position)
    {
        wchar_t text[128] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
        return text;
    }
    void Read(HMENU menu, const std::wstring& indent)
    {
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            if (HMENU sub = ::GetSubMenu(menu, i)) {
                items.push_back(indent + L"[" + Text(menu, i) + L"]");
                Read(sub, indent + L"  ");
            } else {
                items.push_back(indent + Text(menu, i) + L"=" + std::to_wstring(::GetMenuItemID(menu, i)));
            }
        }
    }
    static void Hook(HMENU menu, void* context)
    {
        static_cast<MenuReader*>(context)->Read(menu, L"");
        while (QApplication::activePopupWidget())
            PressPopupMenuKey(VK_ESCAPE);
    }
};

// The record menu the window shows for the strip's record `index`, read and closed.
std::vector<std::wstring> RecordMenuItems(CWnd& window, WPARAM index)
{
    MenuReader reader;
    SetPopupMenuHook(&MenuReader::Hook, &reader);
    window.SendMessage(WM_RECORD_MENU, index, 0);
    SetPopupMenuHook(nullptr, nullptr);
    return reader.items;
}

TEST_F(SearchPagesTest, TheRecordMenuListsTheFirstEightChannelFilesThatHaveAName)
{
    OpenWith(MakeDisk("disk", TinyDisk(1, 1)));
    SEARCH_FILE_RECORD record{};
    record.group.nCount = 10;
    for (int i = 0; i < 10; ++i) {
        std::snprintf(record.group.szPath[i], sizeof(record.group.szPath[i]), "/disk/CH%02d.mdv", i + 1);
        record.group.nChannel[i] = i + 1; // the library numbers channels from 1
    }
    std::strcpy(record.group.szPath[2], "nameless.mdv"); // no folder: no item
    Video().SetFileList({record});
    const std::vector<std::wstring> items = RecordMenuItems(*m_dlg, 0);

    const std::wstring ch = Text(10004);
    std::vector<std::wstring> expected = {Text(10040) + L"=32799", L"[" + Text(20604) + L"]"};
    std::vector<std::wstring> deletes = {L"[" + Text(10039) + L"]", L"  " + Text(20600) + L"=32798"};
    for (int i = 0; i < 8; ++i) {
        if (i == 2)
            continue;
        wchar_t name[32];
        std::swprintf(name, 32, L"%d:CH%02d.mdv", i + 1, i + 1);
        expected.push_back(L"  " + ch + name + L"=" + std::to_wstring(32800 + i));
        deletes.push_back(L"  " + ch + name + L"=" + std::to_wstring(32789 + i));
    }
    expected.insert(expected.end(), deletes.begin(), deletes.end());
    EXPECT_EQ(items, expected);
    EXPECT_EQ(m_dlg->GetSelRecord(), 0);
    // An index past the list shows no menu.
    EXPECT_TRUE(RecordMenuItems(*m_dlg, 1).empty());
}

// Backslashes are characters of names: a file in a folder named with them is listed under
// its own name, and a bare name that holds one has no folder and gets no item.
TEST_F(SearchPagesTest, TheRecordMenuNamesFilesByWhatFollowsTheLastSlash)
{
    OpenWith(MakeDisk("disk", TinyDisk(1, 1)));
    SEARCH_FILE_RECORD record{};
    record.group.nCount = 3;
    std::strcpy(record.group.szPath[0], "/media/day\\with\\backslash/CH01.mdv");
    std::strcpy(record.group.szPath[1], "/media/day\\with\\backslash/CH\\02.mdv");
    std::strcpy(record.group.szPath[2], "no\\folder.mdv");
    for (int i = 0; i < 3; ++i)
        record.group.nChannel[i] = i + 1;
    Video().SetFileList({record});
    const std::vector<std::wstring> items = RecordMenuItems(*m_dlg, 0);

    const std::wstring ch = Text(10004);
    const std::vector<std::wstring> expected = {
        Text(10040) + L"=32799",          L"[" + Text(20604) + L"]",
        L"  " + ch + L"1:CH01.mdv=32800", L"  " + ch + L"2:CH\\02.mdv=32801",
        L"[" + Text(10039) + L"]",        L"  " + Text(20600) + L"=32798",
        L"  " + ch + L"1:CH01.mdv=32789", L"  " + ch + L"2:CH\\02.mdv=32790"};
    EXPECT_EQ(items, expected);
}

TEST_F(SearchPagesTest, OneChannelIsDeletedOrCopiedAndNothingWhileASearchRuns)
{
    mkrecorder::DiskSummary summary;
    const std::string root = MakeDisk("disk", TinyDisk(1, 2), &summary);
    CTestSearchDlg& dlg = OpenWith(root);
    ASSERT_EQ(Shown().size(), 2u);
    const FILE_GROUP chosen = Shown()[0].group;

    // A copy of channel 2's file.
    CSaveAnswer answer;
    answer.path = W(m_tree.Child("copy.mdv"));
    AfxSetFileDialogResponder(&answer);
    dlg.SendMessage(WM_RECORD_COPY_CHANNEL, CVantorDlg::ID_RECORD_SAVE_FILE + 1, 0);
    AfxSetFileDialogResponder(nullptr);
    EXPECT_EQ(answer.proposed, W(fs::path(chosen.szPath[1]).filename().string()));
    EXPECT_EQ(vantor::test::ReadFile(m_tree.Child("copy.mdv")), vantor::test::ReadFile(chosen.szPath[1]));
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(20607)});

    // While a search runs nothing is deleted. The test holds the results' lock, so the
    // worker waits at its first record and is still running when the delete is asked for
    // (a search of this tiny disk could otherwise end first).
    m_app.boxes.clear();
    dlg.GetSearch().GetLock().Lock();
    dlg.StartSearch(W(root), TRUE);
    dlg.SendMessage(WM_RECORD_DELETE_CHANNEL, CVantorDlg::ID_RECORD_DELETE_FILE, 0);
    dlg.GetSearch().GetLock().Unlock();
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(10505)});
    WaitIdle(dlg);
    EXPECT_TRUE(fs::exists(chosen.szPath[0]));

    // Channel 1's file goes; the record keeps channel 2.
    m_app.boxes.clear();
    ASSERT_EQ(Shown().size(), 2u);
    dlg.SendMessage(WM_RECORD_DELETE_CHANNEL, CVantorDlg::ID_RECORD_DELETE_FILE, 0);
    ASSERT_EQ(m_app.boxes.size(), 2u);
    EXPECT_FALSE(fs::exists(chosen.szPath[0]));
    EXPECT_TRUE(fs::exists(chosen.szPath[1]));
    EXPECT_EQ(m_app.boxes[1], apptest::W(chosen.szPath[0]) + L" " + Text(20601) + L"\r\n");
    ASSERT_EQ(Shown()[0].group.nCount, 1);
    EXPECT_STREQ(Shown()[0].group.szPath[0], chosen.szPath[1]);
    EXPECT_EQ(Shown()[0].group.nChannel[0], chosen.nChannel[1]);
    EXPECT_EQ(dlg.GetSearch().GetDayFiles()[0].group.nCount, 1);
}

// The save dialog answered with one name after another, then Cancel; it remembers whether
// it was asked to replace a file.
class CSaveAnswers : public CFileDialogResponder
{
public:
    INT_PTR Answer(const CFileDialog& dialog, CString& typed, DWORD&) override
    {
        proposed.push_back(dialog.GetProposedName());
        if (paths.empty())
            return IDCANCEL;
        typed = paths.front();
        paths.erase(paths.begin());
        return IDOK;
    }
    BOOL ConfirmOverwrite(const CString&) override
    {
        ++replaceQuestions;
        return TRUE;
    }
    std::vector<CString> paths;
    std::vector<CString> proposed;
    int replaceQuestions = 0;
};

TEST_F(SearchPagesTest, ACopyNeverReplacesAFileAndSaysWhyANameIsTaken)
{
    CTestSearchDlg& dlg = OpenWith(MakeDisk("disk", TinyDisk(1, 1)));
    ASSERT_EQ(Shown().size(), 1u);
    const FILE_GROUP chosen = Shown()[0].group;
    const std::string taken = m_tree.Child("taken.mdv");
    const std::string free = m_tree.Child("free.mdv");
    vantor::test::WriteFile(taken, "an older file");

    // The taken name is refused with the reason, the dialog comes back, and a free name
    // takes the copy.
    CSaveAnswers answers;
    answers.paths = {W(taken), W(free)};
    AfxSetFileDialogResponder(&answers);
    dlg.SendMessage(WM_RECORD_COPY_CHANNEL, CVantorDlg::ID_RECORD_SAVE_FILE, 0);
    AfxSetFileDialogResponder(nullptr);
    EXPECT_EQ(answers.replaceQuestions, 0) << "the save dialog offered to replace the file";
    EXPECT_EQ(vantor::test::ReadFile(taken), "an older file");
    EXPECT_TRUE(vantor::test::ReadFile(free) == vantor::test::ReadFile(chosen.szPath[0]))
        << "the free name holds no copy of the recording";
    ASSERT_EQ(answers.proposed.size(), 2u);
    EXPECT_EQ(answers.proposed[1], W("taken.mdv"));
    ASSERT_EQ(m_app.boxes.size(), 2u);
    EXPECT_EQ(m_app.boxes[0], apptest::W(taken) + L"\r\n\r\n" + Text(20609));
    EXPECT_EQ(m_app.boxes[1], Text(20607));

    // Cancel after a refusal leaves everything as it was.
    m_app.boxes.clear();
    answers.paths = {W(taken)};
    answers.proposed.clear();
    AfxSetFileDialogResponder(&answers);
    dlg.SendMessage(WM_RECORD_COPY_CHANNEL, CVantorDlg::ID_RECORD_SAVE_FILE, 0);
    AfxSetFileDialogResponder(nullptr);
    EXPECT_EQ(answers.proposed.size(), 2u);
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{apptest::W(taken) + L"\r\n\r\n" + Text(20609)});
    EXPECT_EQ(vantor::test::ReadFile(taken), "an older file");
}

// A record holds a path of at most 259 bytes. A copy whose chosen name is longer is not made
// under a cut name and said to be saved: it is refused, said so, and logged with the reason.
TEST_F(SearchPagesTest, ACopyWhoseNameDoesNotFitARecordIsNotMadeUnderAnother)
{
    CTestSearchDlg& dlg = OpenWith(MakeDisk("disk", TinyDisk(1, 1)));
    ASSERT_EQ(Shown().size(), 1u);
    const fs::path folder = fs::path(m_tree.Child("copies")) / std::string(120, 'f') / std::string(120, 'g');
    fs::create_directories(folder);
    const fs::path target = folder / (std::string(300 - folder.string().size() - 5, 'c') + ".mdv");
    ASSERT_EQ(target.string().size(), 300u);

    CSaveAnswers answers;
    answers.paths = {W(target.string())};
    AfxSetFileDialogResponder(&answers);
    dlg.SendMessage(WM_RECORD_COPY_CHANNEL, CVantorDlg::ID_RECORD_SAVE_FILE, 0);
    AfxSetFileDialogResponder(nullptr);
    EXPECT_EQ(m_app.boxes, std::vector<std::wstring>{Text(20608)});
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(m_tree.Child("copies")))
        EXPECT_FALSE(e.is_regular_file()) << "a copy was made under another name: " << e.path();
    EXPECT_EQ(vantor::test::LinesHolding({CLogFile::GetInstance()->GetLogDir()},
                                         target.string() + ": its full path reaches the 260-byte limit")
                  .size(),
              1u);
}

TEST_F(SearchPagesTest, TheFilePageOnTheSampleDisk)
{
    const std::string root = m_tree.Child("sample");
    std::string error;
    ASSERT_TRUE(mkrecorder::WriteDisk(mkrecorder::SampleDiskOptions(root), nullptr, &error)) << error;
    CTestSearchDlg& dlg = OpenWith(root);
    ASSERT_FALSE(Shown().empty());
    EXPECT_NE(FilePage().GetCalendar().GetSelMonthMask(), 0u);
    // The grid's pictures are made by then.
    vantor::test::PumpFor(300);
    const QImage shot = vantor::win::Lookup(FilePage().m_hWnd)->widget->grab().toImage();
    shot.save(QString::fromStdString((vantor::test::ArtifactDir() / "file-page-sample.png").string()));
    EXPECT_FALSE(shot.isNull());
    (void)dlg;
}
} // namespace

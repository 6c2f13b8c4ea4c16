#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <QImage>
#include <QWidget>

#include "tests/app/AppDialogEnv.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPump.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WinSingleInstance.h"
#include "platform/win/WndTable.h"

#include "app/DlgLoading.h"
#include "app/DlgTop.h"
#include "app/VantorApp.h"
#include "app/VantorDlg.h"
#include "common/ImgBase.h"
#include "common/LogFile.h"
#include "playback/DlgVideo.h"
#include "playback/VideoPaneOwner.h"
#include "playback/WndVideo.h"
#include "res/Resource.h"
#include "shell/Messages.h"
#include "telemetry/DlgCurve.h"
#include "telemetry/WndSpeedCurve.h"
#include "shell/Setting.h"

using namespace dlgtest;

namespace
{
// The main window with the conversion state in the test's hand.
class CTestVantorDlg : public CVantorDlg
{
public:
    BOOL converting = FALSE;

protected:
    BOOL IsConverting() override { return converting; }
};

QImage Shot(HWND hwnd)
{
    return vantor::win::Lookup(hwnd)->widget->grab().toImage();
}

void SaveShot(HWND hwnd, const char* name)
{
    Shot(hwnd).save(QString::fromStdString((vantor::test::ArtifactDir() / name).string()));
}

// A second start's command line naming one folder, quoted as a shell would pass it whole.
CString StartLine(const std::string& folder)
{
    return CString(L"vantor \"") + apptest::W(folder).c_str() + L"\"";
}

bool Visible(const CWnd& wnd)
{
    return wnd.GetSafeHwnd() && ::IsWindowVisible(wnd.GetSafeHwnd());
}

class MainWindowTest : public MainWindowFixture<CTestVantorDlg>
{
protected:
    CTestVantorDlg& Open()
    {
        CreateMain();
        // The file page comes forward through a posted command of the title bar.
        EXPECT_TRUE(vantor::test::PumpUntil([&] { return Visible(m_dlg->GetFilePageWnd()); }));
        return *m_dlg;
    }
};

TEST_F(MainWindowTest, OpensMaximisedWithTitleBarAndFilePage)
{
    CVantorDlg& dlg = Open();
    EXPECT_EQ(GetMainServices(), static_cast<CMainServices*>(&dlg));
    EXPECT_EQ(dlg.GetMainHwnd(), dlg.m_hWnd);
    // A second start finds it by its class.
    EXPECT_EQ(::FindWindowW(VANTOR_MAIN_CLASS, nullptr), dlg.m_hWnd);
    EXPECT_TRUE(dlg.IsMaximized());
    EXPECT_TRUE(::IsZoomed(dlg.m_hWnd));

    CRect client, top, page;
    dlg.GetClientRect(&client);
    dlg.GetTopBar()->GetWindowRect(&top);
    dlg.ScreenToClient(&top);
    dlg.GetFilePageWnd().GetWindowRect(&page);
    dlg.ScreenToClient(&page);
    EXPECT_TRUE(Visible(*dlg.GetTopBar()));
    EXPECT_EQ(top, CRect(1, 1, client.right - 1, 1 + CDlgTop::HEIGHT));
    EXPECT_EQ(page, CRect(1, CDlgTop::HEIGHT, client.right - 1, client.bottom - 1));
    EXPECT_TRUE(Visible(dlg.GetFilePageWnd()));
    EXPECT_FALSE(Visible(dlg.GetVideoPageWnd()));
    EXPECT_EQ(dlg.GetPage(), CVantorDlg::PAGE_FILE);
    // The real pages: the file page's calendar, the video page's dialog and the map in its frame.
    ASSERT_NE(dlg.GetFilePanel(), nullptr);
    ASSERT_NE(dlg.GetVideoPanel(), nullptr);
    EXPECT_TRUE(Visible(dlg.GetFilePanel()->GetCalendar()));
    EXPECT_TRUE(dlg.GetVideoPanel()->GetVideoDlg().GetSafeHwnd());
    EXPECT_TRUE(dlg.GetMap()->HasMap());
    vantor::test::PumpFor(100);
    SaveShot(dlg.m_hWnd, "main-window.png");
    // The one-pixel frame shows the window's grey.
    const QImage shot = Shot(dlg.m_hWnd);
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 1).rgb() & 0xFFFFFF, 0x7F7F7Fu);
}

TEST_F(MainWindowTest, PagesFollowTheTitleBarAndFullScreenShowsTheVideoPageAlone)
{
    CVantorDlg& dlg = Open();
    dlg.SendMessage(WM_SWITCH_PAGE, CDlgTop::IDC_BTN_VIDEO, 0);
    EXPECT_TRUE(Visible(dlg.GetVideoPageWnd()));
    EXPECT_FALSE(Visible(dlg.GetFilePageWnd()));
    dlg.SendMessage(WM_SWITCH_PAGE, 4711, 0); // not a page
    EXPECT_EQ(dlg.GetPage(), CVantorDlg::PAGE_VIDEO);

    dlg.ToggleFullScreen();
    CRect client, page;
    dlg.GetClientRect(&client);
    dlg.GetVideoPageWnd().GetWindowRect(&page);
    dlg.ScreenToClient(&page);
    EXPECT_FALSE(Visible(*dlg.GetTopBar()));
    EXPECT_EQ(page, CRect(1, 1, client.right - 1, client.bottom - 1));
    // The video page shows its video dialog alone, over the whole page.
    CDlgPanelVideo& video = *dlg.GetVideoPanel();
    CRect pageClient, videoRect;
    video.GetClientRect(&pageClient);
    video.GetVideoDlg().GetWindowRect(&videoRect);
    video.ScreenToClient(&videoRect);
    EXPECT_EQ(videoRect, pageClient);
    EXPECT_FALSE(Visible(video.GetMapFrame()));
    EXPECT_FALSE(Visible(video.GetCurve()));
    // Esc leaves full screen and does not close.
    EXPECT_TRUE(dlg.OnKeyEscape());
    EXPECT_FALSE(dlg.IsFullScreen());
    EXPECT_TRUE(Visible(*dlg.GetTopBar()));
    EXPECT_TRUE(Visible(video.GetCurve()));
    EXPECT_TRUE(m_app.boxes.empty());
    EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
}

// The application object with its boxes recorded instead of shown; each is cancelled.
class CBoxRecordingApp : public CVantorApp
{
public:
    int DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT) override
    {
        boxes.push_back(lpszPrompt ? lpszPrompt : L"");
        return IDCANCEL;
    }
    std::vector<std::wstring> boxes;
};

// The application's own Esc and Space act on the main window only when they were typed into
// it; typed into a window of its own that the main window owns (a dialog, a popup), they stay
// there: no close question, no play command.
TEST_F(MainWindowTest, EscAndSpaceTypedIntoAnOwnedWindowStayThere)
{
    CTestVantorDlg& dlg = Open();
    dlg.SendMessage(WM_SWITCH_PAGE, CDlgTop::IDC_BTN_VIDEO, 0);
    CWnd owned;
    ASSERT_TRUE(
        owned.CreateEx(0, L"STATIC", L"owned", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 200), &dlg, 0));
    ASSERT_EQ(::GetParent(owned.m_hWnd), dlg.m_hWnd);
    struct Case
    {
        const char* name;
        HWND target;
        WPARAM key;
        BOOL taken;
        size_t questions;
    };
    const Case cases[] = {
        {"Esc in the owned window", owned.m_hWnd, VK_ESCAPE, FALSE, 0},
        {"Space in the owned window", owned.m_hWnd, VK_SPACE, FALSE, 0},
        {"Esc on the title bar", dlg.GetTopBar()->m_hWnd, VK_ESCAPE, TRUE, 1},
        {"Space on the title bar", dlg.GetTopBar()->m_hWnd, VK_SPACE, TRUE, 0},
    };
    {
        CBoxRecordingApp app;
        app.m_pMainWnd = &dlg;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            app.boxes.clear();
            MSG key{c.target, WM_KEYDOWN, c.key, 1, 0, POINT{0, 0}};
            EXPECT_EQ(app.PreTranslateMessage(&key), c.taken);
            EXPECT_EQ(app.boxes.size(), c.questions);
        }
        app.m_pMainWnd = nullptr;
    }
    // The application object takes the settings store with it.
    Load();
    EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
    owned.DestroyWindow();
}

struct CloseCase
{
    const char* name;
    BOOL converting;
    BOOL minimised;
    std::vector<int> texts; // the questions, in order
    int answer;
    bool closes;
};

TEST_F(MainWindowTest, CloseQuestions)
{
    const CloseCase cases[] = {
        {"idle, confirmed", FALSE, FALSE, {11113}, IDOK, true},
        {"idle, cancelled", FALSE, FALSE, {11113}, IDCANCEL, false},
        {"minimised closes at once", FALSE, TRUE, {}, IDOK, true},
        {"converting asks both", TRUE, FALSE, {11083, 11113}, IDOK, true},
        {"converting, cancelled", TRUE, FALSE, {11083}, IDCANCEL, false},
        {"converting while minimised", TRUE, TRUE, {11083}, IDOK, true},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestVantorDlg& dlg = Open();
        dlg.converting = c.converting;
        if (c.minimised)
            dlg.ShowWindow(SW_MINIMIZE);
        m_app.boxes.clear();
        m_app.answer = c.answer;
        dlg.SendMessage(WM_CLOSE, 0, 0);
        std::vector<std::wstring> expected;
        for (int id : c.texts)
            expected.push_back(Text(id));
        EXPECT_EQ(m_app.boxes, expected);
        EXPECT_EQ(!::IsWindowVisible(dlg.m_hWnd), c.closes);
        m_dlg->DestroyWindow();
        m_dlg.reset();
    }
    m_app.answer = 0;
}

TEST_F(MainWindowTest, AnotherMapTypeIsStoredAndRestartsWithoutTheCloseQuestion)
{
    struct Case
    {
        const wchar_t* reported;
        int type; // stored afterwards
        bool restarts;
    } cases[] = {{L"0", 0, false}, {L"", 0, false}, {L"x1", 0, false}, {L"3", 3, true}, {L"12abc", 12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.reported)));
        CSetting* s = CSetting::GetInstance();
        s->SetMapOptions(0, 1, 0);
        s->m_bRestart = FALSE;
        CTestVantorDlg& dlg = Open();
        m_app.boxes.clear();
        dlg.OnMapTypeChanged(c.reported);
        vantor::test::PumpFor(50);
        EXPECT_EQ(s->m_nMapType, c.type);
        EXPECT_EQ(IniInt(L"MAP", L"TYPE", 0), c.type);
        EXPECT_EQ(s->m_bTrackGps, 1) << "the other map options stay";
        EXPECT_EQ(s->m_bRestart != 0, c.restarts);
        EXPECT_EQ(m_app.boxes,
                  c.restarts ? std::vector<std::wstring>{Text(10606)} : std::vector<std::wstring>{});
        EXPECT_EQ(::IsWindowVisible(dlg.m_hWnd) == FALSE, c.restarts);
        m_dlg->DestroyWindow();
        m_dlg.reset();
    }
    CSetting::GetInstance()->m_bRestart = FALSE;
}

TEST_F(MainWindowTest, ChangedStatusSetupTakesHiddenItemsOutOfTheChartChooser)
{
    CVantorDlg& dlg = Open();
    const CWndTree& tree = dlg.GetVideoPanel()->GetCurve().GetTree();
    ASSERT_FALSE(tree.GetGroups().empty());
    const size_t before = tree.GetGroups()[0].size();
    CSetting* s = CSetting::GetInstance();
    s->ShieldStatus(2003);
    EXPECT_EQ(tree.GetGroups()[0].size(), before) << "nothing changes until the setup says so";
    dlg.SendMessage(WM_STATUS_SETUP_CHANGED, 0, 0);
    EXPECT_EQ(tree.GetGroups()[0].size(), before - 1);
    // The store has no way back for one item; nothing else in this program looks at 2003.
}

TEST(RunProgram, StartsAProcessAndReportsAMissingProgram)
{
    vantor::test::TempDir dir;
    const std::string marker = dir.Child("ran");
    const std::string script = dir.Child("touch.sh");
    {
        std::ofstream(script) << "#!/bin/sh\ntouch ran\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Run in the folder given: the script's relative path lands there.
    EXPECT_TRUE(CVantorDlg::RunProgram(apptest::W(script).c_str(), L"", apptest::W(dir.Child("")).c_str()));
    EXPECT_TRUE(vantor::test::PumpUntil([&] { return std::filesystem::exists(marker); }, 5000));
    EXPECT_FALSE(CVantorDlg::RunProgram(apptest::W(dir.Child("missing")).c_str(), L"", nullptr));
}

// One frame block as the playback library hands it: flags, padding, records.
std::vector<BYTE> FrameBlock(const GPS_DATA* gps, const GSENSOR_DATA* sensor, const STATUS_DATA* status)
{
    // Laid out in the record itself: growing a 4-byte vector trips GCC 12's bounds check at -O3.
    FRAME_DATA block{};
    std::size_t used = 0;
    auto add = [&](const void* record, size_t size, WORD flag) {
        if (!record)
            return;
        block.wFlags |= flag;
        std::memcpy(block.byRecords + used, record, size);
        used += size;
    };
    add(gps, sizeof(GPS_DATA), FRAME_DATA_GPS);
    add(sensor, sizeof(GSENSOR_DATA), FRAME_DATA_GSENSOR);
    add(status, sizeof(STATUS_DATA), FRAME_DATA_STATUS);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&block);
    return std::vector<BYTE>(bytes, bytes + offsetof(FRAME_DATA, byRecords) + used);
}

TEST_F(MainWindowTest, LiveFrameDataReachesTheWindowAndMovesTheMapAtMostOncePerTimeout)
{
    CVantorDlg& dlg = Open();
    CSetting::GetInstance()->m_nCarTimeout = 300;
    vantor::test::PumpFor(350);
    GPS_DATA gps{};
    gps.nValid = 1;
    gps.nSpeedUnit = 3; // knots
    gps.wSpeed = 60000; // 600 knots: more than 16 bits of hundredths of km/h
    gps.dLongitude = 13.4;
    gps.dLatitude = 52.5;
    GSENSOR_DATA sensor{};
    sensor.nX = 30000;
    sensor.nY = -512;
    sensor.nZ = 7;
    sensor.nDivisor = 1;
    STATUS_DATA status{};
    status.byAcc = 1;
    status.byIoInputs = 0x05;
    auto send = [&](const std::vector<BYTE>& block) {
        dlg.GetFrameDataCallback()(0, reinterpret_cast<const FRAME_DATA*>(block.data()), int(block.size()), 1,
                                   0, dlg.GetFrameDataUser());
    };
    send(FrameBlock(&gps, &sensor, &status));
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return dlg.GetLiveStatus().byAcc == 1; }));
    vantor::test::PumpFor(20);
    EXPECT_EQ(dlg.GetLiveSpeed(), 111120); // 600 knots in hundredths of km/h
    EXPECT_EQ(dlg.GetLiveG(0), 30000 * 1024);
    EXPECT_EQ(dlg.GetLiveG(1), -512 * 1024);
    EXPECT_EQ(dlg.GetLiveStatus().byIoInputs, 0x05);
    EXPECT_EQ(dlg.GetMapMoves(), 1);

    // Within the timeout the map stays; a zero divisor carries no G values.
    sensor.nDivisor = 0;
    sensor.nX = 1;
    gps.wSpeed = 100;
    send(FrameBlock(&gps, &sensor, nullptr));
    vantor::test::PumpFor(50);
    EXPECT_EQ(dlg.GetLiveSpeed(), 185);
    EXPECT_EQ(dlg.GetLiveG(0), 30000 * 1024);
    EXPECT_EQ(dlg.GetMapMoves(), 1);
    vantor::test::PumpFor(350);
    send(FrameBlock(&gps, nullptr, nullptr));
    vantor::test::PumpFor(50);
    EXPECT_EQ(dlg.GetMapMoves(), 2);
    // A sample without a fix moves nothing.
    gps.nValid = 0;
    vantor::test::PumpFor(350);
    send(FrameBlock(&gps, nullptr, nullptr));
    vantor::test::PumpFor(50);
    EXPECT_EQ(dlg.GetMapMoves(), 2);
}

TEST_F(MainWindowTest, LoadingPopupAnimatesCentredOverTheMainWindow)
{
    CVantorDlg& dlg = Open();
    CDlgLoading* loading = dlg.GetLoading();
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(dlg.IsLoadingVisible());
    EXPECT_EQ(loading->GetText(), CString(Text(11119).c_str()) + L"...");
    dlg.ShowLoading();
    dlg.ShowLoading(); // a second show starts nothing new
    EXPECT_TRUE(dlg.IsLoadingVisible());
    EXPECT_TRUE(loading->GetPicture().IsPlaying());
    EXPECT_GT(loading->GetPicture().GetFrameCount(), 1);

    CRect main, card;
    dlg.GetWindowRect(&main);
    loading->GetWindowRect(&card);
    EXPECT_LE(std::abs(card.CenterPoint().x - main.CenterPoint().x), 1);
    EXPECT_LE(std::abs(card.CenterPoint().y - main.CenterPoint().y), 1);

    // The picture changes while it animates.
    CRect gif;
    loading->GetPicture().GetWindowRect(&gif);
    const QImage first = Shot(loading->GetPicture().m_hWnd);
    QImage later = first;
    vantor::test::PumpUntil(
        [&] {
            later = Shot(loading->GetPicture().m_hWnd);
            return later != first;
        },
        3000);
    EXPECT_NE(later, first);
    SaveShot(loading->m_hWnd, "loading-popup.png");

    dlg.HideLoading();
    EXPECT_FALSE(dlg.IsLoadingVisible());
    EXPECT_FALSE(loading->GetPicture().IsPlaying());
}

TEST_F(MainWindowTest, HandOverReachesTheRunningWindow)
{
    CVantorDlg& dlg = Open();
    const std::string folder = m_tree.Child("disk");
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(CVantorApp::HandOver(StartLine(folder), 1));
    EXPECT_TRUE(vantor::test::PumpUntil([&] { return dlg.GetHandoverCount() == 1; }));
    EXPECT_EQ(dlg.GetSearchPath(), CString(apptest::W(folder).c_str()));
    // The message is taken once: a path-less hand-over only shows the window.
    EXPECT_TRUE(CVantorApp::HandOver(L"vantor", 1));
    EXPECT_TRUE(vantor::test::PumpUntil([&] { return dlg.GetHandoverCount() == 2; }));
    EXPECT_EQ(dlg.GetSearchPath(), CString(apptest::W(folder).c_str()));
    EXPECT_EQ(dlg.GetHandoversTaken(), 1);
}

// Starts that hand over one after another before the window gets to them: each path is
// taken whole, in the order the starts ran, and the last one is searched.
TEST_F(MainWindowTest, HandOversQueuedTogetherAreAllTakenInOrder)
{
    CVantorDlg& dlg = Open();
    const std::vector<std::string> names = {"back\\slash\\", "line\nfeed", "tab\tand trailing space ",
                                            "\xe8\xa1\x8c\xe8\xbd\xa6 \"quoted\""};
    for (const std::string& name : names) {
        const std::string folder = m_tree.Child("disks") + "/" + name;
        std::filesystem::create_directories(folder);
        const CString line = CString(L"vantor ") + vantor::win::QuoteArgument(apptest::W(folder)).c_str();
        ASSERT_TRUE(CVantorApp::HandOver(line, 1)) << name;
    }
    EXPECT_TRUE(vantor::test::PumpUntil([&] { return dlg.GetHandoverCount() == int(names.size()); }));
    EXPECT_EQ(dlg.GetHandoversTaken(), int(names.size()));
    EXPECT_EQ(dlg.GetSearchPath(), CString(apptest::W(m_tree.Child("disks") + "/" + names.back()).c_str()));
}

// A message that cannot be read changes nothing but still shows the window.
TEST_F(MainWindowTest, AnUnreadableHandOverStillShowsTheWindow)
{
    CVantorDlg& dlg = Open();
    const CString before = dlg.GetSearchPath();
    dlg.ShowWindow(SW_HIDE);
    ASSERT_FALSE(::IsWindowVisible(dlg.m_hWnd));
    ASSERT_TRUE(QueueInstanceMessage("not a hand-over"));
    dlg.PostMessage(WM_OPEN_HANDOVER, 1, 0);
    EXPECT_TRUE(vantor::test::PumpUntil([&] { return dlg.GetHandoverCount() == 1; }));
    EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
    EXPECT_EQ(dlg.GetHandoversTaken(), 0);
    EXPECT_EQ(dlg.GetSearchPath(), before);
}

// A path that cannot be queued is not dropped without a word: the log names it, and the
// running window still comes forward.
TEST_F(MainWindowTest, AHandOverThatCannotBeQueuedIsLogged)
{
    CVantorDlg& dlg = Open();
    // The queue's counter cannot be opened: a folder holds its name.
    const std::filesystem::path counter = std::filesystem::path(GetSingleInstanceFolder()) / "handover.seq";
    std::filesystem::remove(counter);
    std::filesystem::create_directories(counter);
    std::filesystem::create_directories(m_tree.Child("lost\nfolder"));
    dlg.ShowWindow(SW_HIDE);
    EXPECT_TRUE(CVantorApp::HandOver(StartLine(m_tree.Child("lost\nfolder")), 1));
    EXPECT_TRUE(vantor::test::PumpUntil([&] { return dlg.GetHandoverCount() == 1; }));
    std::filesystem::remove(counter);
    EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
    EXPECT_EQ(dlg.GetHandoversTaken(), 0);
    const std::string log =
        vantor::test::ReadFile(std::filesystem::path(CLogFile::GetInstance()->GetFileName()));
    EXPECT_NE(log.find("the path could not be queued: " + m_tree.Child("lost\\nfolder")), std::string::npos)
        << log;
}

// A folder whose search finds nothing is named in the log on one line, whatever its name holds.
TEST_F(MainWindowTest, AFailedSearchLogsItsFolderOnOneLine)
{
    CVantorDlg& dlg = Open();
    const std::string folder = m_tree.Child("empty\nfolder");
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(CVantorApp::HandOver(StartLine(folder), 1));
    const std::string logged = "CVantorDlg::OnSearchFailed " + m_tree.Child("empty\\nfolder") + "\r\n";
    std::string log;
    EXPECT_TRUE(vantor::test::PumpUntil(
        [&] {
            log = vantor::test::ReadFile(std::filesystem::path(CLogFile::GetInstance()->GetFileName()));
            return log.find(logged) != std::string::npos;
        },
        10000))
        << log;
    EXPECT_EQ(dlg.GetSearchPath(), CString(apptest::W(folder).c_str()));
}

// The idle panes draw the theme's background picture.
TEST_F(MainWindowTest, IdlePanesGetTheThemeBackground)
{
    CVantorDlg& dlg = Open();
    ASSERT_NE(dlg.GetVideoBkImage(), nullptr);
    EXPECT_GT(dlg.GetVideoBkImage()->GetWidth(), 0u);
}

// The options dialog opened from the title bar: OK applies the new speed unit, the map
// and chart switches and (at once, whatever the end) the pane count.
TEST_F(MainWindowTest, OptionsTakeEffectAtOnce)
{
    CVantorDlg& dlg = Open();
    dlg.SendMessage(WM_SWITCH_PAGE, CDlgTop::IDC_BTN_VIDEO, 0);
    CDlgPanelVideo& page = *dlg.GetVideoPanel();
    CDlgVideo& video = page.GetVideoDlg();
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return Visible(page.GetMapFrame()); }));
    ASSERT_TRUE(Visible(page.GetCurve()));
    ASSERT_EQ(IniInt(L"VIDEO", L"WNDNUM", 2), 2);
    EXPECT_FALSE(Visible(*video.GetVideoWnd(8)));
    EXPECT_EQ(page.GetCurve().GetSpeedChart().GetCurve().GetUnit(), CString(L"km/h"));

    Script script({{false, [](HWND d) {
                        Arrow(d, IDC_CONFIG_SPEEDUNIT, 1); // mph
                        Arrow(d, IDC_CONFIG_WNDNUM, 1);    // nine panes
                        Click(d, IDC_CONFIG_HIDEMAP);
                        Click(d, IDC_CONFIG_HIDECURVE);
                        Key(d, Qt::Key_Return);
                    }}});
    script.RunDuring([&] { dlg.GetTopBar()->SendMessage(WM_COMMAND, ID_SYSMENU_SETTINGS, 0); });
    EXPECT_EQ(page.GetCurve().GetSpeedChart().GetCurve().GetUnit(), CString(L"mp/h"));
    EXPECT_FALSE(Visible(page.GetMapFrame()));
    EXPECT_FALSE(Visible(page.GetCurve()));
    EXPECT_EQ(IniInt(L"VIDEO", L"WNDNUM"), 3);
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(Visible(*video.GetVideoWnd(i))) << i;
    SaveShot(dlg.m_hWnd, "main-options-applied.png");

    // Cancel after a new pane count keeps that count; the speed unit stays as it was.
    Script cancel({{false, [](HWND d) {
                        Arrow(d, IDC_CONFIG_WNDNUM, -2); // one pane
                        Arrow(d, IDC_CONFIG_SPEEDUNIT, 1);
                        Key(d, Qt::Key_Escape);
                    }}});
    cancel.RunDuring([&] { dlg.GetTopBar()->SendMessage(WM_COMMAND, ID_SYSMENU_SETTINGS, 0); });
    EXPECT_EQ(IniInt(L"VIDEO", L"WNDNUM"), 1);
    EXPECT_TRUE(Visible(*video.GetVideoWnd(0)));
    EXPECT_FALSE(Visible(*video.GetVideoWnd(1)));
    EXPECT_EQ(page.GetCurve().GetSpeedChart().GetCurve().GetUnit(), CString(L"mp/h"));
}

// The pane menu's view switches move the video page at once.
TEST_F(MainWindowTest, PaneMenuViewSwitchesTakeEffectAtOnce)
{
    CVantorDlg& dlg = Open();
    dlg.SendMessage(WM_SWITCH_PAGE, CDlgTop::IDC_BTN_VIDEO, 0);
    CDlgPanelVideo& page = *dlg.GetVideoPanel();
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return Visible(page.GetMapFrame()); }));
    CRect before;
    page.GetVideoDlg().GetWindowRect(&before);
    page.GetVideoDlg().OnPaneCommand(0, ID_PANE_SHOW_MAP);
    EXPECT_FALSE(Visible(page.GetMapFrame()));
    CRect wider;
    page.GetVideoDlg().GetWindowRect(&wider);
    EXPECT_GT(wider.Width(), before.Width());
    page.GetVideoDlg().OnPaneCommand(0, ID_PANE_SHOW_CURVE);
    EXPECT_FALSE(Visible(page.GetCurve()));
    page.GetVideoDlg().OnPaneCommand(0, ID_PANE_SHOW_MAP);
    EXPECT_TRUE(Visible(page.GetMapFrame()));
    EXPECT_EQ(IniInt(L"VIDEO", L"ShowMap"), 1);
    EXPECT_EQ(IniInt(L"VIDEO", L"ShowCurve"), 0);
}

TEST(OpenArgument, ClassifiesThePathOfTheCommandLine)
{
    vantor::test::TempDir dir;
    std::filesystem::create_directories(dir.Child("folder"));
    {
        std::ofstream(dir.Child("file.264")) << "x";
    }
    struct Case
    {
        std::string arg;
        int type;
    } cases[] = {{dir.Child("folder"), 2}, {dir.Child("file.264"), 1}, {dir.Child("missing"), 0}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        int type = -1;
        CString path;
        const CString line =
            c.arg.empty() ? CString(L"vantor") : L"vantor \"" + CString(apptest::W(c.arg).c_str()) + L"\"";
        EXPECT_EQ(CVantorApp::ParseOpenArgument(line, type, path), c.type != 0);
        EXPECT_EQ(type, c.type);
    }
}
} // namespace

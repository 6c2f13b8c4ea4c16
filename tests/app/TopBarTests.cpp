/*
 * Tests of the title bar, CDlgTop, set in a frameless popup that stands in for the main window.
 * CMainStandIn records the page, close and caption-drag messages that the bar sends it, so each
 * test can check what the bar asked for and in what order. Settings are written to the user ini
 * before MakeBar, because the bar reads them when it is created. Input comes either from ClickAt
 * on a window or from MouseOnScreen with screen points. PumpUntil and PumpFor run the messages the
 * bar posts before the results are read.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "tests/shell/AppTestEnv.h"
#include "tests/support/TestPump.h"
#include "platform/win/WndTable.h"
#include "tests/support/WindowInput.h"

#include "app/DlgTop.h"
#include "res/ResourceTables.h"
#include "shell/Messages.h"

using namespace apptest;

namespace
{
// Stands in for the main window: keeps what the title bar posts to it.
class CMainStandIn : public CWnd
{
public:
    // Only these three messages are kept, in arrival order and with their wParam. Every message,
    // kept or not, still goes on to the default procedure unless it is WM_CLOSE.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SWITCH_PAGE || message == WM_CLOSE || message == WM_NCLBUTTONDOWN)
            seen.push_back({message, wParam});
        if (message == WM_CLOSE)
            return 0; // the real window asks first
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // It is filled from the message loop, because the bar may post rather than send. Tests read it
    // only after PumpUntil has seen the count they expect.
    std::vector<std::pair<UINT, WPARAM>> seen;
};

using vantor::test::ClickAt;

class TopBarTest : public ::testing::Test
{
protected:
    // The tree is loaded before any test body runs, so the ini writes in a test reach its user ini
    // before MakeBar.
    void SetUp() override { m_tree = LoadEnglishProgram(); }
    // The bar is destroyed while its parent still exists. The tree is released only after both
    // windows are gone.
    void TearDown() override
    {
        if (m_top) {
            m_top->DestroyWindow();
            m_top.reset();
        }
        m_main.DestroyWindow();
        m_tree.reset();
    }

    // The bar takes the main window's width, and the right-hand buttons are placed from that
    // width.
    void MakeBar(int mainWidth)
    {
        // A plain popup without a frame, as the main window is.
        m_main.CreateEx(0, nullptr, L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, mainWidth, 300), nullptr, 0);
        m_top = std::make_unique<CDlgTop>(&m_main);
        ASSERT_TRUE(m_top->Create(CDlgTop::IDD, &m_main));
        m_top->MoveWindow(0, 0, mainWidth, CDlgTop::HEIGHT);
        m_top->ShowWindow(SW_SHOW);
    }

    // The rectangle is turned into the bar's client coordinates, so the expected values do not
    // depend on where the main window sits on the screen.
    CRect ChildRect(CWnd& w)
    {
        CRect rc;
        w.GetWindowRect(&rc);
        m_top->ScreenToClient(&rc);
        return rc;
    }

    std::unique_ptr<PrivateTree> m_tree;
    CMainStandIn m_main;
    std::unique_ptr<CDlgTop> m_top;
};

TEST_F(TopBarTest, ButtonsSitAtTheirPlacesAndTheTitleComesFromTheSettings)
{
    ::WritePrivateProfileString(L"APP", L"title", L"Fleet 7", W(m_tree->UserIni()).c_str());
    MakeBar(1000);
    // The page buttons are fixed from the left edge: each is 131 wide, with a gap of 3, so
    // 200..331 and then 334..465.
    EXPECT_EQ(ChildRect(m_top->GetFileButton()), CRect(200, 16, 331, 60));
    EXPECT_EQ(ChildRect(m_top->GetVideoButton()), CRect(334, 16, 465, 60));
    // The right-hand buttons are anchored to the right edge and are 14 square. With a width of
    // 1000 the maximise button spans 963..977 and the system-menu button spans 925..939.
    EXPECT_EQ(ChildRect(m_top->GetMaxButton()), CRect(1000 - 37, 5, 1000 - 23, 19));
    EXPECT_EQ(ChildRect(m_top->GetSysMenuButton()), CRect(1000 - 75, 5, 1000 - 61, 19));
    // The title comes from APP/title, written above, and the bar also copies it into the main
    // window's caption.
    EXPECT_EQ(m_top->GetTitle(), CString(L"Fleet 7"));
    wchar_t caption[64] = {};
    ::GetWindowText(m_main.m_hWnd, caption, 64);
    EXPECT_STREQ(caption, L"Fleet 7");
    EXPECT_EQ(m_top->GetFileButton().GetText(), L"Files");
}

TEST_F(TopBarTest, PageButtonsLatchAndAskTheMainWindowToSwitch)
{
    MakeBar(1000);
    // The records follow the click order, video first and then file. The buttons latch, so only
    // the last one clicked stays checked.
    ClickAt(m_top->GetVideoButton().m_hWnd, 20, 20);
    ClickAt(m_top->GetFileButton().m_hWnd, 20, 20);
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return m_main.seen.size() >= 2; }, 3000));
    EXPECT_EQ(m_main.seen[0], (std::pair<UINT, WPARAM>{WM_SWITCH_PAGE, 1114}));
    EXPECT_EQ(m_main.seen[1], (std::pair<UINT, WPARAM>{WM_SWITCH_PAGE, 1113}));
    EXPECT_TRUE(m_top->GetFileButton().IsChecked());
    EXPECT_FALSE(m_top->GetVideoButton().IsChecked());
}

TEST_F(TopBarTest, CloseAndEscapeAskTheMainWindowToClose)
{
    MakeBar(1000);
    // The exit command and OnCancel, the Escape path, each end in a WM_CLOSE to the main window;
    // the bar does not close itself.
    m_top->SendMessage(WM_COMMAND, CDlgTop::IDC_BTN_EXIT, 0);
    m_top->OnCancel();
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return m_main.seen.size() >= 2; }, 3000));
    EXPECT_EQ(m_main.seen[0].first, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(m_main.seen[1].first, static_cast<UINT>(WM_CLOSE));
}

TEST_F(TopBarTest, SystemMenuHasNoUserListUnlessTheMasterIsLoggedIn)
{
    MakeBar(1000);
    // The zeros are separators. With no master logged in, the list has no user-list entry between
    // them.
    const std::vector<UINT> normal = {ID_SYSMENU_SETTINGS, 0, ID_SYSMENU_STATUSWND, 0, ID_SYSMENU_ABOUT};
    EXPECT_EQ(m_top->SystemMenuEntries(), normal);
}

TEST_F(TopBarTest, TheSystemMenuButtonFollowsItsSetting)
{
    ::WritePrivateProfileString(L"VIDEO", L"IsShowParamSetting", L"0", W(m_tree->UserIni()).c_str());
    MakeBar(1000);
    EXPECT_FALSE(m_top->GetSysMenuButton().IsWindowVisible());
}

TEST_F(TopBarTest, DraggingMovesOnlyAWindowNarrowerThanTheScreen)
{
    // With the window as wide as the screen, a press on the bar hands nothing to the main window,
    // so the record stays empty after the pump.
    const int screen = ::GetSystemMetrics(SM_CXSCREEN);
    MakeBar(screen);
    ClickAt(m_top->m_hWnd, 150, 30);
    vantor::test::PumpFor(50);
    EXPECT_TRUE(m_main.seen.empty());

    // Once the window is half the screen's width, the same press arrives as WM_NCLBUTTONDOWN with
    // HTCAPTION, the caption drag.
    m_main.MoveWindow(0, 0, screen / 2, 300);
    ClickAt(m_top->m_hWnd, 150, 30);
    ASSERT_TRUE(vantor::test::PumpUntil([&] { return !m_main.seen.empty(); }, 3000));
    EXPECT_EQ(m_main.seen[0], (std::pair<UINT, WPARAM>{WM_NCLBUTTONDOWN, HTCAPTION}));
}

// The pointer's events as the desktop delivers them to the bar, at points on the screen.
void MouseOnScreen(HWND hwnd, QPoint screen, QEvent::Type type, Qt::MouseButton button,
                   Qt::MouseButtons buttons)
{
    // origin is the bar's client (0,0) in screen coordinates. For example, with the bar at 300,140
    // the screen point 450,170 becomes the client point 150,30.
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    vantor::test::SendMouse(hwnd, screen.x() - origin.x, screen.y() - origin.y, type, button, buttons);
}

// A restored window follows the pointer that drags its title bar, however far from the
// screen's corner it stands; the bar hands the drag over with its own client point.
TEST_F(TopBarTest, DraggingTheTitleBarMovesARestoredWindowWithThePointer)
{
    const int screen = ::GetSystemMetrics(SM_CXSCREEN);
    MakeBar(screen / 2);
    // The window is moved away from the screen's corner, so that mixing up screen and client
    // points would show up as an offset.
    m_main.MoveWindow(300, 140, screen / 2, 300);
    struct Case
    {
        const char* name;
        QPoint drag;
    };
    const Case cases[] = {{"right and down", QPoint(100, 50)}, {"left and up", QPoint(-40, -30)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRect before;
        m_main.GetWindowRect(&before);
        // The grip is recomputed for each case, because the previous case has already moved the
        // window.
        const QPoint grip(before.left + 150, before.top + 30);
        m_main.seen.clear();
        MouseOnScreen(m_top->m_hWnd, grip, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        // The moves are sent only after the press has handed over the drag, which shows as a
        // record in seen.
        ASSERT_TRUE(vantor::test::PumpUntil([&] { return !m_main.seen.empty(); }, 3000));
        // There are two moves, one halfway and one to the end. From 300,140 a drag of (100,50)
        // should land the window at 400,190.
        MouseOnScreen(m_top->m_hWnd, grip + c.drag / 2, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        MouseOnScreen(m_top->m_hWnd, grip + c.drag, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        MouseOnScreen(m_top->m_hWnd, grip + c.drag, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        vantor::test::PumpFor(30);
        CRect after;
        m_main.GetWindowRect(&after);
        EXPECT_EQ(after.TopLeft(), before.TopLeft() + CPoint(c.drag.x(), c.drag.y()))
            << "from " << before.left << "," << before.top << " to " << after.left << "," << after.top;
        EXPECT_EQ(after.Size(), before.Size());
        // The button is up: moving on takes the window nowhere.
        MouseOnScreen(m_top->m_hWnd, grip + c.drag * 2, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
        CRect still;
        m_main.GetWindowRect(&still);
        EXPECT_EQ(still, after);
    }
}

// A double-click on the bar maximises a restored window and a second one restores it; each
// click of it arrives as the desktop sends it, the press before the double-click, with the
// messages it posts handled in between.
TEST_F(TopBarTest, ADoubleClickOnTheBarMaximisesAndASecondRestores)
{
    const int screen = ::GetSystemMetrics(SM_CXSCREEN);
    MakeBar(screen / 2);
    m_main.MoveWindow(300, 140, screen / 2, 300);
    CRect restored;
    m_main.GetWindowRect(&restored);
    // The sequence follows the order the desktop uses: press, release, press, double-click,
    // release. The pumps let the messages posted in between be handled.
    const auto doubleClick = [&] {
        CRect rc;
        m_main.GetWindowRect(&rc);
        const QPoint at(rc.left + 150, rc.top + 30);
        HWND bar = m_top->m_hWnd;
        MouseOnScreen(bar, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        vantor::test::PumpFor(20);
        MouseOnScreen(bar, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        MouseOnScreen(bar, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        MouseOnScreen(bar, at, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
        vantor::test::PumpFor(20);
        MouseOnScreen(bar, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        vantor::test::PumpFor(30);
    };
    doubleClick();
    CRect rc;
    m_main.GetWindowRect(&rc);
    EXPECT_TRUE(m_main.IsZoomed());
    // When maximised, the window spans the whole screen width.
    EXPECT_EQ(rc.Width(), screen) << "maximised: " << rc.left << "," << rc.top << " " << rc.Width() << "x"
                                  << rc.Height();
    doubleClick();
    m_main.GetWindowRect(&rc);
    EXPECT_FALSE(m_main.IsZoomed());
    // The second double-click restores exactly the rectangle recorded before the first one.
    EXPECT_TRUE(rc == restored) << "restored: " << rc.left << "," << rc.top << " " << rc.Width() << "x"
                                << rc.Height();
}

TEST_F(TopBarTest, PictureWithATitleBesideTheLogo)
{
    ::WritePrivateProfileString(L"APP", L"title", L"Fleet 7", W(m_tree->UserIni()).c_str());
    MakeBar(1000);
    // A page button is latched so that the picture shows one checked.
    m_top->SetPageButton(1);
    vantor::test::PumpFor(50);
    // The Qt widget behind the bar's window is found through the window table, grabbed and saved.
    // At x 600, on a width of 1000, the sampled pixels fall between the page buttons and the
    // right-hand buttons.
    const QImage shot = vantor::win::Lookup(m_top->m_hWnd)->widget->grab().toImage();
    shot.save(QString::fromStdString((vantor::test::ArtifactDir() / "topbar.png").string()));
    // The gradient runs from light grey at the top to a darker grey at the bottom.
    EXPECT_GT(qGray(shot.pixel(600, 2)), qGray(shot.pixel(600, 57)));
}
} // namespace

/*
 * Exercises how Qt input becomes window messages: the pre-translation order through the
 * application and the window chain, virtual key codes and key state, mouse moves, double clicks,
 * capture, caption and border dragging, click-through statics, wheel routing, leave tracking,
 * dropped files and focus notifications. Most tests build a Family of three nested CRecordWnd
 * windows that share one Journal. They feed synthetic Qt events through helpers such as KeyPress,
 * MouseMove and PumpUntil, then compare the journalled or recorded messages with the expected
 * order. CJournalApp adds the application's own entries and rewrites WM_USER to WM_USER + 1, so
 * the journal shows where that rewrite happens.
 */
#include <gtest/gtest.h>

#include <QEvent>
#include <QWheelEvent>
#include <QApplication>
#include <QWidget>

#include "WindowTestSupport.h"
#include "platform/win/WndTable.h"

using namespace vantor::test;

namespace
{
using Journal = std::vector<std::string>;

class CJournalApp : public CWinApp
{
public:
    Journal* journal = nullptr;
    // Journals first and rewrites after, so the application's entry carries the original USER name
    // while every window later sees USER+1.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (journal)
            journal->push_back("app:pre:" + MessageName(pMsg->message));
        // The application rewrites one message before any window sees it.
        if (pMsg->message == WM_USER)
            pMsg->message = WM_USER + 1;
        return CWinApp::PreTranslateMessage(pMsg);
    }
};

// Three nested windows: top is a popup, middle is its child with id 1, and leaf is middle's child
// with id 2. All three write into one journal.
struct Family
{
    Journal journal;
    CRecordWnd top;
    CRecordWnd middle;
    CRecordWnd leaf;

    Family()
    {
        top.name = "top";
        middle.name = "middle";
        leaf.name = "leaf";
        for (CRecordWnd* w : {&top, &middle, &leaf}) {
            w->journal = &journal;
            // Only messages in this list go into the journal; tests that check other messages read
            // Count and Last instead.
            w->journalled = {WM_USER,        WM_USER + 1,       WM_KEYDOWN,   WM_CHAR,
                             WM_LBUTTONDOWN, WM_CAPTURECHANGED, WM_CANCELMODE};
        }
        // Child rectangles are given relative to the parent's client area: middle at (10,10)
        // inside top, and leaf at (20,20) inside middle.
        top.CreatePopup(CRect(100, 100, 400, 300), nullptr, WS_POPUP | WS_VISIBLE);
        middle.CreateChild(CRect(10, 10, 210, 160), &top, 1);
        leaf.CreateChild(CRect(20, 20, 120, 80), &middle, 2);
    }
    // Only top is destroyed explicitly; middle and leaf are its descendants.
    ~Family() { top.DestroyWindow(); }
};

TEST(PreTranslate, ApplicationFirstThenTargetAndAncestorsWithTheRewrittenMessage)
{
    Family f;
    CJournalApp app;
    app.journal = &f.journal;
    app.m_pMainWnd = &f.top;
    ASSERT_TRUE(f.leaf.PostMessage(WM_USER, 1, 2));
    // Pumps until the leaf has handled the rewritten WM_USER + 1 once.
    ASSERT_TRUE(PumpUntil([&] { return f.leaf.Count(WM_USER + 1) == 1; }));
    // The application runs first with the original message. Leaf, middle and top then
    // pre-translate the rewritten one, going up from the target, and only after that does the leaf
    // handle it. The leaf never sees WM_USER itself.
    const Journal expected{"app:pre:USER", "leaf:pre:USER+1", "middle:pre:USER+1", "top:pre:USER+1",
                           "leaf:USER+1"};
    EXPECT_EQ(f.journal, expected);
    EXPECT_EQ(f.leaf.Count(WM_USER), 0);
    // Cleared while f still holds top, before app goes out of scope.
    app.m_pMainWnd = nullptr;
}

TEST(PreTranslate, SeesInputAndAConsumedKeyGivesNoCharacter)
{
    Family f;
    CJournalApp app;
    app.journal = &f.journal;
    f.leaf.SetFocus();
    KeyPress(f.leaf.m_hWnd, Qt::Key_A, QStringLiteral("a"));
    // A key press gives WM_KEYDOWN and then WM_CHAR, and each runs the full pre-translation walk
    // before the leaf handles it. wParam holds the virtual key 'A' for the down and the typed 'a'
    // for the character.
    const Journal typed{"app:pre:KEYDOWN", "leaf:pre:KEYDOWN", "middle:pre:KEYDOWN", "top:pre:KEYDOWN",
                        "leaf:KEYDOWN",    "app:pre:CHAR",     "leaf:pre:CHAR",      "middle:pre:CHAR",
                        "top:pre:CHAR",    "leaf:CHAR"};
    EXPECT_EQ(f.journal, typed);
    EXPECT_EQ(f.leaf.Last(WM_KEYDOWN)->wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(f.leaf.Last(WM_CHAR)->wParam, static_cast<WPARAM>('a'));

    f.journal.clear();
    // Middle now claims every WM_KEYDOWN by returning true. That stops the walk before top, keeps
    // the message from the leaf and produces no WM_CHAR.
    f.middle.preTranslate = [](MSG* msg) { return msg->message == WM_KEYDOWN; };
    KeyPress(f.leaf.m_hWnd, Qt::Key_B, QStringLiteral("b"));
    const Journal eaten{"app:pre:KEYDOWN", "leaf:pre:KEYDOWN", "middle:pre:KEYDOWN"};
    EXPECT_EQ(f.journal, eaten);
    // The releases reset the key state for the tests that follow.
    KeyRelease(f.leaf.m_hWnd, Qt::Key_B);
    KeyRelease(f.leaf.m_hWnd, Qt::Key_A);
}

// A window owned by the main window (a dialog, a popup) keeps its messages: the walk goes up
// from the target through its parents to its own top-level window and ends there, so the
// owner's pre-translation never sees a key typed into the owned window, posted or pressed.
TEST(PreTranslate, TheWalkEndsAtTheTargetsOwnTopLevelWindow)
{
    Family f;
    CJournalApp app;
    app.journal = &f.journal;
    app.m_pMainWnd = &f.top;
    CRecordWnd owned;
    CRecordWnd field;
    owned.name = "owned";
    field.name = "field";
    for (CRecordWnd* w : {&owned, &field}) {
        w->journal = &f.journal;
        w->journalled = f.top.journalled;
    }
    // owned is a popup whose owner is top, and field is owned's child.
    ASSERT_TRUE(owned.CreatePopup(CRect(150, 150, 350, 250), &f.top, WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(field.CreateChild(CRect(10, 10, 110, 40), &owned, 3));
    // For a popup, GetParent returns the owner, which is what this check reads.
    ASSERT_EQ(::GetParent(owned.m_hWnd), f.top.m_hWnd) << "the popup is owned by the main window";

    field.SetFocus();
    KeyPress(field.m_hWnd, Qt::Key_S, QStringLiteral("s"));
    // The walk stops at owned, the field's own top-level window, so top never appears.
    const Journal typed{"app:pre:KEYDOWN", "field:pre:KEYDOWN", "owned:pre:KEYDOWN", "field:KEYDOWN",
                        "app:pre:CHAR",    "field:pre:CHAR",    "owned:pre:CHAR",    "field:CHAR"};
    EXPECT_EQ(f.journal, typed);
    KeyRelease(field.m_hWnd, Qt::Key_S);

    f.journal.clear();
    ASSERT_TRUE(field.PostMessage(WM_USER, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return field.Count(WM_USER + 1) == 1; }));
    const Journal posted{"app:pre:USER", "field:pre:USER+1", "owned:pre:USER+1", "field:USER+1"};
    EXPECT_EQ(f.journal, posted);

    // The main window's own children still walk up to it.
    f.journal.clear();
    f.leaf.SetFocus();
    KeyPress(f.leaf.m_hWnd, Qt::Key_M, QStringLiteral("m"));
    ASSERT_FALSE(f.journal.empty());
    // Entry 3 is top's KEYDOWN, after the application, leaf and middle.
    EXPECT_EQ(f.journal[3], "top:pre:KEYDOWN");
    KeyRelease(f.leaf.m_hWnd, Qt::Key_M);
    owned.DestroyWindow();
    app.m_pMainWnd = nullptr;
}

TEST(Keys, VirtualKeyCodesAndKeyState)
{
    CRecordWnd w;
    ASSERT_TRUE(w.CreatePopup(CRect(0, 0, 50, 50), nullptr, WS_POPUP | WS_VISIBLE));
    w.SetFocus();
    struct Case
    {
        int qtKey;
        Qt::KeyboardModifiers mods;
        WPARAM vk;
        UINT message;
    };
    // Each Qt key maps to a virtual key. The keypad modifier turns Key_7 into VK_NUMPAD7, and Alt
    // turns the down message into WM_SYSKEYDOWN.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, VK_RETURN, WM_KEYDOWN},
        {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE, WM_KEYDOWN},
        {Qt::Key_Left, Qt::NoModifier, VK_LEFT, WM_KEYDOWN},
        {Qt::Key_F5, Qt::NoModifier, VK_F5, WM_KEYDOWN},
        {Qt::Key_7, Qt::NoModifier, '7', WM_KEYDOWN},
        {Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD7, WM_KEYDOWN},
        {Qt::Key_Space, Qt::NoModifier, VK_SPACE, WM_KEYDOWN},
        {Qt::Key_X, Qt::AltModifier, 'X', WM_SYSKEYDOWN},
        {Qt::Key_Delete, Qt::NoModifier, VK_DELETE, WM_KEYDOWN},
        {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT, WM_KEYDOWN},
    };
    for (const Case& c : cases) {
        w.seen.clear();
        KeyPress(w.m_hWnd, c.qtKey, QString(), c.mods);
        ASSERT_FALSE(w.seen.empty()) << c.qtKey;
        EXPECT_EQ(w.seen.front().message, c.message) << c.qtKey;
        EXPECT_EQ(w.seen.front().wParam, c.vk) << c.qtKey;
        // GetKeyState is negative while the key is down and not negative after the release.
        EXPECT_LT(GetKeyState(static_cast<int>(c.vk)), 0) << c.qtKey;
        KeyRelease(w.m_hWnd, c.qtKey, c.mods);
        EXPECT_GE(GetKeyState(static_cast<int>(c.vk)), 0) << c.qtKey;
    }
    // Shift held as a modifier shows in VK_SHIFT's state and clears with the release.
    KeyPress(w.m_hWnd, Qt::Key_A, QStringLiteral("A"), Qt::ShiftModifier);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    KeyRelease(w.m_hWnd, Qt::Key_A);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    w.DestroyWindow();
}

struct MouseCase
{
    const char* name;
    Qt::MouseButtons held;
    WPARAM flags;
};

TEST(Mouse, MovesWithAndWithoutButtonsCarryKeyFlagsAndClientPoints)
{
    Family f;
    // The MK_ flags in wParam mirror the held buttons; the point is in leaf's client coordinates.
    const MouseCase cases[] = {{"no button", Qt::NoButton, 0},
                               {"left", Qt::LeftButton, MK_LBUTTON},
                               {"right", Qt::RightButton, MK_RBUTTON},
                               {"both", Qt::LeftButton | Qt::RightButton, MK_LBUTTON | MK_RBUTTON}};
    for (const MouseCase& c : cases) {
        f.leaf.seen.clear();
        MouseMove(f.leaf.m_hWnd, QPoint(7, 9), c.held);
        const auto* move = f.leaf.Last(WM_MOUSEMOVE);
        ASSERT_NE(move, nullptr) << c.name;
        EXPECT_EQ(move->wParam, c.flags) << c.name;
        EXPECT_EQ(CPoint(move->lParam), CPoint(7, 9)) << c.name;
        // The cursor is asked for before the move arrives.
        EXPECT_GE(f.leaf.Count(WM_SETCURSOR), 1) << c.name;
    }
    // A final move with no button leaves no button held for later tests.
    MouseMove(f.leaf.m_hWnd, QPoint(7, 9), Qt::NoButton);
}

TEST(Mouse, DoubleClicksOnlyForClassesThatAskForThem)
{
    CRecordWnd plain;
    CRecordWnd dbl;
    const RECT rc{0, 0, 40, 40};
    // Two classes that differ only in CS_DBLCLKS.
    ASSERT_TRUE(plain.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(rc), nullptr, 0));
    ASSERT_TRUE(
        dbl.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), L"", WS_POPUP | WS_VISIBLE, CRect(rc), nullptr, 0));
    MouseDoubleClick(plain.m_hWnd, QPoint(5, 5));
    MouseDoubleClick(dbl.m_hWnd, QPoint(5, 5));
    // Without CS_DBLCLKS the second click arrives as a plain down, giving two downs. With it, the
    // second click becomes a double click. Both windows see two ups.
    EXPECT_EQ(plain.Count(WM_LBUTTONDOWN), 2);
    EXPECT_EQ(plain.Count(WM_LBUTTONDBLCLK), 0);
    EXPECT_EQ(dbl.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(dbl.Count(WM_LBUTTONDBLCLK), 1);
    EXPECT_EQ(dbl.Count(WM_LBUTTONUP), 2);
    plain.DestroyWindow();
    dbl.DestroyWindow();
}

TEST(Mouse, CaptureTakesEveryMoveAndReportsItsLoss)
{
    Family f;
    CRecordWnd other;
    ASSERT_TRUE(other.CreatePopup(CRect(500, 100, 600, 200), nullptr, WS_POPUP | WS_VISIBLE));
    // SetCapture returns the previous capture window, and there is none here.
    EXPECT_EQ(f.leaf.SetCapture(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), &f.leaf);
    // A move over another window goes to the capture window, in its own client coordinates.
    MouseMove(other.m_hWnd, QPoint(10, 10), Qt::LeftButton);
    const auto* move = f.leaf.Last(WM_MOUSEMOVE);
    ASSERT_NE(move, nullptr);
    CRect leafRect;
    f.leaf.GetWindowRect(&leafRect);
    // other sits at screen (500,100), so its (10,10) is screen (510,110). Subtracting the leaf's
    // window origin gives the leaf's client point: a leaf at screen (130,130), for example, gives
    // (380,-20).
    EXPECT_EQ(CPoint(move->lParam), CPoint(510 - leafRect.left, 110 - leafRect.top));
    EXPECT_EQ(other.Count(WM_MOUSEMOVE), 0);

    // Taking the capture elsewhere tells the old owner who has it now.
    f.middle.SetCapture();
    const auto* changed = f.leaf.Last(WM_CAPTURECHANGED);
    ASSERT_NE(changed, nullptr);
    // WM_CAPTURECHANGED's lParam names the window that takes the capture, and it is 0 after
    // ReleaseCapture.
    EXPECT_EQ(reinterpret_cast<HWND>(changed->lParam), f.middle.m_hWnd);
    ::ReleaseCapture();
    ASSERT_NE(f.middle.Last(WM_CAPTURECHANGED), nullptr);
    EXPECT_EQ(f.middle.Last(WM_CAPTURECHANGED)->lParam, 0);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // Disabling a window cancels its mode first, which ends its capture.
    f.leaf.SetCapture();
    f.journal.clear();
    f.leaf.EnableWindow(FALSE);
    // WM_CANCELMODE arrives first, and the capture it ends is then reported with
    // WM_CAPTURECHANGED.
    const Journal expected{"leaf:CANCELMODE", "leaf:CAPTURECHANGED"};
    EXPECT_EQ(f.journal, expected);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_FALSE(f.leaf.IsWindowEnabled());
    other.DestroyWindow();
}

class CCaptionWnd : public CRecordWnd
{
public:
    // The hit-test answer this window gives for every point, set per case. Hit tests are recorded
    // here and never reach the base window procedure.
    LRESULT hit = HTCAPTION;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCHITTEST) {
            seen.push_back(Seen{message, wParam, lParam});
            return hit;
        }
        return CRecordWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(Mouse, CaptionDragMovesAndBorderResizes)
{
    struct Case
    {
        LRESULT hit;
        QPoint drag;
        CRect expected;
    };
    // The window starts at (100,100,300,250). A caption drag of (30,20) moves every edge, giving
    // (130,120,330,270). Dragging bottom-right by (15,-10) moves right to 315 and bottom to 240.
    // Dragging left by (-20,50) moves only the left edge, to 80, and the vertical part has no
    // effect.
    const Case cases[] = {
        {HTCAPTION, QPoint(30, 20), CRect(130, 120, 330, 270)},
        {HTBOTTOMRIGHT, QPoint(15, -10), CRect(100, 100, 315, 240)},
        {HTLEFT, QPoint(-20, 50), CRect(80, 100, 300, 250)},
    };
    for (const Case& c : cases) {
        CCaptionWnd w;
        w.hit = c.hit;
        ASSERT_TRUE(w.CreatePopup(CRect(100, 100, 300, 250), nullptr, WS_POPUP | WS_VISIBLE | WS_THICKFRAME));
        const QPoint start(140, 140);
        MouseAtScreen(w.m_hWnd, start, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        // With a non-client hit the press arrives as WM_NCLBUTTONDOWN, never as WM_LBUTTONDOWN.
        EXPECT_EQ(w.Count(WM_LBUTTONDOWN), 0) << c.hit;
        EXPECT_EQ(w.Count(WM_NCLBUTTONDOWN), 1) << c.hit;
        // The widget keeps receiving the drag wherever the cursor goes, as a grabbed mouse does.
        MouseAtScreen(w.m_hWnd, start + c.drag / 2, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        MouseAtScreen(w.m_hWnd, start + c.drag, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        CRect rc;
        w.GetWindowRect(&rc);
        EXPECT_EQ(rc, c.expected) << c.hit << " got " << rc.left << "," << rc.top << "," << rc.right << ","
                                  << rc.bottom;
        MouseAtScreen(w.m_hWnd, start + c.drag, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        // The release ends the move or size loop exactly once.
        EXPECT_EQ(w.Count(WM_EXITSIZEMOVE), 1) << c.hit;
        w.DestroyWindow();
    }
}

TEST(Mouse, StaticWithoutNotifyLetsTheMouseThrough)
{
    CRecordWnd parent;
    ASSERT_TRUE(parent.CreatePopup(CRect(0, 0, 200, 100), nullptr, WS_POPUP | WS_VISIBLE));
    HWND quiet = ::CreateWindowEx(0, L"STATIC", L"quiet", WS_CHILD | WS_VISIBLE, 10, 10, 60, 20,
                                  parent.m_hWnd, reinterpret_cast<HMENU>(5), nullptr, nullptr);
    HWND notify = ::CreateWindowEx(0, L"STATIC", L"notify", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 100, 10, 60,
                                   20, parent.m_hWnd, reinterpret_cast<HMENU>(6), nullptr, nullptr);
    ASSERT_TRUE(quiet && notify);
    // The quiet static passes the click through. The parent gets WM_LBUTTONDOWN at the static's
    // (3,4) plus its (10,10) offset, which is (13,14), and no command.
    MousePress(quiet, QPoint(3, 4));
    MouseRelease(quiet, QPoint(3, 4));
    const auto* down = parent.Last(WM_LBUTTONDOWN);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(CPoint(down->lParam), CPoint(13, 14));
    EXPECT_EQ(parent.Count(WM_COMMAND), 0);

    MousePress(notify, QPoint(3, 4));
    MouseRelease(notify, QPoint(3, 4));
    // The SS_NOTIFY static keeps the click, so the parent's down count stays at the 1 from the
    // quiet click. The parent gets STN_CLICKED with id 6 and the static's handle instead.
    EXPECT_EQ(parent.Count(WM_LBUTTONDOWN), 1);
    const auto* cmd = parent.Last(WM_COMMAND);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->wParam, MAKEWPARAM(6, STN_CLICKED));
    EXPECT_EQ(reinterpret_cast<HWND>(cmd->lParam), notify);
    parent.DestroyWindow();
}

TEST(Mouse, WheelGoesToTheFocusWindowThenItsParents)
{
    Family f;
    f.leaf.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &f.leaf);
    // The wheel event is sent to the top window's widget, but it goes to the focus window first.
    vantor::win::WndEntry* e = vantor::win::Lookup(f.top.m_hWnd);
    QWheelEvent wheel(QPointF(5, 5), QPointF(105, 105), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(e->widget, &wheel);
    const auto* leafWheel = f.leaf.Last(WM_MOUSEWHEEL);
    ASSERT_NE(leafWheel, nullptr);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(leafWheel->wParam), -120);
    // lParam carries the global position (105,105), not the local one.
    EXPECT_EQ(CPoint(leafWheel->lParam), CPoint(105, 105));
    // Nobody handled it, so it climbed to the top.
    EXPECT_EQ(f.middle.Count(WM_MOUSEWHEEL), 1);
    EXPECT_EQ(f.top.Count(WM_MOUSEWHEEL), 1);
}

TEST(Mouse, LeaveIsReportedOnceAfterTracking)
{
    CRecordWnd a;
    CRecordWnd b;
    ASSERT_TRUE(a.CreatePopup(CRect(0, 0, 50, 50), nullptr, WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(b.CreatePopup(CRect(100, 0, 150, 50), nullptr, WS_POPUP | WS_VISIBLE));
    MouseMove(a.m_hWnd, QPoint(10, 10));
    // Asks for a WM_MOUSELEAVE when the cursor leaves a.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, a.m_hWnd, 0};
    ASSERT_TRUE(::TrackMouseEvent(&track));
    MouseMove(a.m_hWnd, QPoint(12, 10));
    MouseMove(b.m_hWnd, QPoint(10, 10));
    MouseMove(b.m_hWnd, QPoint(12, 10));
    ASSERT_TRUE(PumpUntil([&] { return a.Count(WM_MOUSELEAVE) >= 1; }));
    // Keeps pumping after the first leave to show that no second one arrives.
    PumpFor(30);
    EXPECT_EQ(a.Count(WM_MOUSELEAVE), 1);
    EXPECT_EQ(b.Count(WM_MOUSELEAVE), 0);
    a.DestroyWindow();
    b.DestroyWindow();
}
} // namespace

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace
{
class CDropWnd : public CRecordWnd
{
public:
    std::vector<std::wstring> files;
    CPoint at;

protected:
    DECLARE_MESSAGE_MAP()
    void OnDropFiles(HDROP drop)
    {
        // An index of 0xFFFFFFFF asks DragQueryFile for the number of files.
        const UINT n = ::DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            wchar_t path[MAX_PATH];
            ::DragQueryFile(drop, i, path, MAX_PATH);
            files.push_back(path);
        }
        ::DragQueryPoint(drop, &at);
        // The base handler runs after the paths and the point are read; the test expects the
        // handle to be freed after it.
        CRecordWnd::OnDropFiles(drop);
    }
};

BEGIN_MESSAGE_MAP(CDropWnd, CRecordWnd)
    ON_WM_DROPFILES()
END_MESSAGE_MAP()

TEST(DropFiles, OnlyWindowsThatAcceptFilesGetTheirPaths)
{
    CDropWnd w;
    ASSERT_TRUE(w.CreatePopup(CRect(0, 0, 100, 100), nullptr, WS_POPUP | WS_VISIBLE));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.mdv")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/c.mp4"))});
    // A drop follows the drag's entry, as the windowing system delivers them.
    auto dropOn = [&] {
        QWidget* widget = vantor::win::Lookup(w.m_hWnd)->widget;
        QDragEnterEvent enter(QPoint(12, 34), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        QDropEvent drop(QPointF(12, 34), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
    };
    // Before DragAcceptFiles the drop is ignored. Pumping for 30 gives any stray message time to
    // arrive.
    dropOn();
    PumpFor(30);
    EXPECT_TRUE(w.files.empty());
    w.DragAcceptFiles(TRUE);
    dropOn();
    ASSERT_TRUE(PumpUntil([&] { return !w.files.empty(); }));
    EXPECT_EQ(w.files, (std::vector<std::wstring>{L"/tmp/a b.mdv", L"/tmp/c.mp4"}));
    EXPECT_EQ(w.at, CPoint(12, 34));
    // The handle was freed after the handler.
    const auto* msg = w.Last(WM_DROPFILES);
    ASSERT_NE(msg, nullptr);
    // The freed handle now reports zero files.
    EXPECT_EQ(::DragQueryFile(reinterpret_cast<HDROP>(msg->wParam), 0xFFFFFFFF, nullptr, 0), 0u);
    w.DestroyWindow();
}
} // namespace

namespace
{
TEST(Focus, LosingAndGainingNameEachOther)
{
    Family f;
    f.middle.SetFocus();
    f.middle.seen.clear();
    f.leaf.seen.clear();
    f.leaf.SetFocus();
    // WM_KILLFOCUS names the window that gains the focus, and WM_SETFOCUS names the window that
    // lost it.
    const auto* killed = f.middle.Last(WM_KILLFOCUS);
    const auto* gained = f.leaf.Last(WM_SETFOCUS);
    ASSERT_NE(killed, nullptr);
    ASSERT_NE(gained, nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(killed->wParam), f.leaf.m_hWnd);
    EXPECT_EQ(reinterpret_cast<HWND>(gained->wParam), f.middle.m_hWnd);
    EXPECT_EQ(CWnd::GetFocus(), &f.leaf);
}
} // namespace

/*
 * Tests how the window layer delivers Win32 messages over its Qt backend. It covers the order of
 * create, size, show and destroy notifications across a parent and child; show states, minimising
 * and activation; style bits; sent versus posted messages; messages to destroyed windows; calls
 * from worker threads; timers; and input to an owned popup while its owner is disabled. Each test
 * records with CRecordWnd, often into a shared journal that is compared entry by entry. PumpUntil
 * or PumpFor runs the UI loop wherever posted work, timers or activation must arrive. Tests end by
 * destroying the windows they made.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "WindowTestSupport.h"
#include "platform/win/WinSync.h"
#include "platform/win/WinThread.h"

using vantor::test::CRecordWnd;
using vantor::test::MousePress;
using vantor::test::MouseRelease;
using vantor::test::PumpFor;
using vantor::test::PumpUntil;

namespace
{
using Journal = std::vector<std::string>;

TEST(WindowLife, CreateSizeAndDestroyInOrder)
{
    Journal journal;
    CRecordWnd parent;
    CRecordWnd child;
    // Only these messages reach the journal, so unrelated traffic such as painting cannot break
    // the exact comparison.
    const std::vector<UINT> watch{WM_NCCREATE,   WM_CREATE,  WM_SIZE,      WM_MOVE,
                                  WM_SHOWWINDOW, WM_DESTROY, WM_NCDESTROY, WM_PARENTNOTIFY};
    // Both windows write into one journal, so the order between parent and child is checked, not
    // just each window's own order.
    for (CRecordWnd* w : {&parent, &child}) {
        w->journal = &journal;
        w->journalled = watch;
    }
    parent.name = "parent";
    child.name = "child";
    // A 200 by 100 popup at (10,20) on the screen, with no owner and not yet visible.
    ASSERT_TRUE(parent.CreatePopup(CRect(10, 20, 210, 120)));
    // A visible 50 by 30 child at (5,5) inside the parent, with control ID 7.
    ASSERT_TRUE(child.CreateChild(CRect(5, 5, 55, 35), &parent, 7));
    parent.ShowWindow(SW_SHOW);
    // Only the size changes (200x100 to 300x150), which is why the expected journal ends with a
    // parent SIZE and no second MOVE.
    parent.MoveWindow(10, 20, 300, 150);
    EXPECT_EQ(child.GetDlgCtrlID(), 7);
    EXPECT_EQ(parent.GetDlgItem(7), &child);
    EXPECT_EQ(child.GetParent(), &parent);

    // Each window gets NCCREATE, CREATE, SIZE, MOVE while it is being created. The parent is told
    // of its child after the child's creation, and at ShowWindow the already-visible child reports
    // SHOWWINDOW before the parent does.
    const Journal created{"parent:NCCREATE",     "parent:CREATE",    "parent:SIZE",       "parent:MOVE",
                          "child:NCCREATE",      "child:CREATE",     "child:SIZE",        "child:MOVE",
                          "parent:PARENTNOTIFY", "child:SHOWWINDOW", "parent:SHOWWINDOW", "parent:SIZE"};
    EXPECT_EQ(journal, created);
    const auto* size = parent.Last(WM_SIZE);
    ASSERT_NE(size, nullptr);
    // lParam packs the client width into the low word and the height into the high word: 300 and
    // 150.
    EXPECT_EQ(size->wParam, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(LOWORD(size->lParam), 300);
    EXPECT_EQ(HIWORD(size->lParam), 150);
    CRect client;
    parent.GetClientRect(&client);
    // The client rectangle matches the whole window because a bare WS_POPUP has no frame.
    EXPECT_EQ(client, CRect(0, 0, 300, 150));

    // Cleared so only destruction messages are compared below.
    journal.clear();
    // The handles are saved because DestroyWindow clears m_hWnd on both objects.
    HWND parentHwnd = parent.m_hWnd;
    HWND childHwnd = child.m_hWnd;
    ASSERT_TRUE(parent.DestroyWindow());
    // The parent is hidden first, then the child is torn down completely before the parent
    // receives its own DESTROY and NCDESTROY.
    const Journal destroyed{"parent:SHOWWINDOW", "child:DESTROY", "child:NCDESTROY", "parent:DESTROY",
                            "parent:NCDESTROY"};
    EXPECT_EQ(journal, destroyed);
    EXPECT_FALSE(::IsWindow(parentHwnd));
    EXPECT_FALSE(::IsWindow(childHwnd));
    EXPECT_EQ(parent.m_hWnd, nullptr);
    EXPECT_EQ(child.m_hWnd, nullptr);
    // A dead handle no longer maps to any CWnd object.
    EXPECT_EQ(CWnd::FromHandle(childHwnd), nullptr);
}

TEST(WindowLife, CreateFailsWhenCreateReturnsMinusOne)
{
    class CRefuse : public CWnd
    {
    public:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // Returning -1 from WM_CREATE must make CreateEx fail.
            if (message == WM_CREATE)
                return -1;
            if (message == WM_DESTROY)
                ++destroyed;
            return CWnd::WindowProc(message, wParam, lParam);
        }
        int destroyed = 0;
    } refuse;
    EXPECT_FALSE(refuse.CreateEx(0, nullptr, L"x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(refuse.m_hWnd, nullptr);
    // A refused window still receives exactly one WM_DESTROY, even though creation failed.
    EXPECT_EQ(refuse.destroyed, 1);
}

TEST(WindowLife, ShowStatesReportTheirSizeType)
{
    CRecordWnd w;
    ASSERT_TRUE(w.CreatePopup(CRect(0, 0, 100, 80)));
    struct Case
    {
        int cmd;
        WPARAM type;
        BOOL zoomed;
    };
    // Each row gives a show command, the WM_SIZE type it must report, and whether the window is
    // then maximised.
    const Case cases[] = {{SW_SHOW, SIZE_RESTORED, FALSE},
                          {SW_MAXIMIZE, SIZE_MAXIMIZED, TRUE},
                          {SW_RESTORE, SIZE_RESTORED, FALSE},
                          {SW_MINIMIZE, SIZE_MINIMIZED, FALSE}};
    for (const Case& c : cases) {
        w.seen.clear();
        w.ShowWindow(c.cmd);
        // SW_SHOW on a restored window is not required to send WM_SIZE, so only its zoom state is
        // checked.
        if (c.cmd != SW_SHOW) {
            const auto* size = w.Last(WM_SIZE);
            ASSERT_NE(size, nullptr) << c.cmd;
            EXPECT_EQ(size->wParam, c.type) << c.cmd;
        }
        EXPECT_EQ(w.IsZoomed(), c.zoomed) << c.cmd;
    }
    // After maximising, restoring and minimising, a final restore must bring back the original 100
    // by 80 window rectangle.
    w.ShowWindow(SW_RESTORE);
    CRect rc;
    w.GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(100, 80));
    w.DestroyWindow();
}

// A window minimised gives the activation away and does not take it back: a desktop asked to
// activate a minimised window brings it back at once.
TEST(WindowLife, MinimisingDoesNotActivateTheWindow)
{
    CRecordWnd minimised;
    CRecordWnd other;
    ASSERT_TRUE(minimised.CreatePopup(CRect(0, 0, 100, 80), nullptr, WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(other.CreatePopup(CRect(200, 0, 300, 80), nullptr, WS_POPUP | WS_VISIBLE));
    // Every way of minimising is checked from the same starting point: restored, with the other
    // window active.
    for (int cmd : {SW_MINIMIZE, SW_SHOWMINIMIZED, SW_SHOWMINNOACTIVE}) {
        SCOPED_TRACE(cmd);
        minimised.ShowWindow(SW_RESTORE);
        other.SetActiveWindow();
        // Activation is applied through the loop, so the test pumps until the other window really
        // is active before minimising.
        ASSERT_TRUE(PumpUntil([&] { return CWnd::GetActiveWindow() == &other; }));
        minimised.ShowWindow(cmd);
        // Gives any deferred activation time to arrive, so a late activation of the minimised
        // window would be caught.
        PumpFor(30);
        EXPECT_TRUE(minimised.IsIconic());
        EXPECT_NE(CWnd::GetActiveWindow(), &minimised);
    }
    minimised.DestroyWindow();
    other.DestroyWindow();
}

TEST(WindowLife, ChangingTheStyleKeepsTheVisibilityItCarries)
{
    CRecordWnd parent;
    CRecordWnd shown;
    CRecordWnd hidden;
    ASSERT_TRUE(parent.CreatePopup(CRect(0, 0, 200, 100)));
    ASSERT_TRUE(shown.CreateChild(CRect(5, 5, 55, 35), &parent, 1));
    ASSERT_TRUE(hidden.CreateChild(CRect(60, 5, 110, 35), &parent, 2, WS_CHILD));
    parent.ShowWindow(SW_SHOW);
    ASSERT_TRUE(shown.IsWindowVisible());

    // ModifyStyle changes only the border bit; each child must keep the visibility it had.
    shown.ModifyStyle(0, WS_BORDER);
    hidden.ModifyStyle(0, WS_BORDER);
    EXPECT_TRUE(shown.IsWindowVisible());
    EXPECT_FALSE(hidden.IsWindowVisible());
    EXPECT_TRUE(shown.GetStyle() & WS_BORDER);

    // The visible and disabled bits in a new style do what they say.
    ::SetWindowLongPtr(hidden.m_hWnd, GWL_STYLE, hidden.GetStyle() | WS_VISIBLE);
    ::SetWindowLongPtr(shown.m_hWnd, GWL_STYLE, (shown.GetStyle() & ~WS_VISIBLE) | WS_DISABLED);
    // Setting WS_VISIBLE through the raw style shows the hidden child without a ShowWindow call.
    EXPECT_TRUE(hidden.IsWindowVisible());
    EXPECT_FALSE(shown.IsWindowVisible());
    // In the same way, WS_DISABLED in the raw style disables the window.
    EXPECT_FALSE(shown.IsWindowEnabled());
    parent.DestroyWindow();
}

TEST(Messages, SentRunsNowPostedRunsLaterInOrder)
{
    Journal journal;
    CRecordWnd w;
    w.name = "w";
    w.journal = &journal;
    w.journalled = {WM_USER, WM_USER + 1, WM_USER + 2};
    ASSERT_TRUE(w.CreatePopup(CRect(0, 0, 50, 50)));
    // Posting only queues the message, so nothing reaches the journal until the loop runs.
    EXPECT_TRUE(w.PostMessage(WM_USER + 1, 11, 12));
    EXPECT_TRUE(w.PostMessage(WM_USER + 2, 21, 22));
    EXPECT_TRUE(journal.empty());
    // A sent message runs its window procedure before SendMessage returns, without passing through
    // PreTranslateMessage.
    w.SendMessage(WM_USER, 1, 2);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), "w:USER");
    ASSERT_TRUE(PumpUntil([&] { return w.Count(WM_USER + 2) == 1; }));
    // The posted messages arrive in posting order, and each passes PreTranslateMessage before its
    // window procedure.
    const Journal expected{"w:USER", "w:pre:USER+1", "w:USER+1", "w:pre:USER+2", "w:USER+2"};
    EXPECT_EQ(journal, expected);
    const auto* posted = w.Last(WM_USER + 1);
    // The posted wParam and lParam reach the window unchanged.
    EXPECT_EQ(posted->wParam, 11u);
    EXPECT_EQ(posted->lParam, 12);
    w.DestroyWindow();
}

TEST(Messages, DeadWindowRefusesPostsAndDropsQueuedOnes)
{
    CRecordWnd w;
    ASSERT_TRUE(w.CreatePopup(CRect(0, 0, 50, 50)));
    HWND hwnd = w.m_hWnd;
    // This post succeeds and waits in the queue while the window is destroyed.
    EXPECT_TRUE(::PostMessage(hwnd, WM_USER, 0, 0));
    w.DestroyWindow();
    // The poster keeps its heap object when the window is gone.
    EXPECT_FALSE(::PostMessage(hwnd, WM_USER, 0, 0));
    EXPECT_FALSE(::IsWindow(hwnd));
    // Sending to a dead handle returns 0 and runs nothing.
    EXPECT_EQ(::SendMessage(hwnd, WM_USER, 0, 0), 0);
    // Gives the message queued before destruction time to be delivered; the count of zero shows it
    // was dropped.
    PumpFor(50);
    EXPECT_EQ(w.Count(WM_USER), 0);
    // A handle is never reused by a later window.
    CRecordWnd next;
    ASSERT_TRUE(next.CreatePopup(CRect(0, 0, 50, 50)));
    EXPECT_NE(next.m_hWnd, hwnd);
    next.DestroyWindow();
}

TEST(Messages, WorkerSendMessageWhileTheUiThreadWaitsForIt)
{
    CRecordWnd w;
    ASSERT_TRUE(w.CreatePopup(CRect(0, 0, 50, 50)));
    struct Job
    {
        HWND hwnd;
        LRESULT result;
        BOOL posted;
    } job{w.m_hWnd, -1, FALSE};
    HANDLE thread = ::CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* j = static_cast<Job*>(p);
            // A sent message runs on the UI thread; its result comes back here.
            ::SendMessage(j->hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"from worker"));
            // Runs after WM_SETTEXT has been handled, so it reports the length of "from worker": 4
            // + 1 + 6 = 11.
            j->result = ::SendMessage(j->hwnd, WM_GETTEXTLENGTH, 0, 0);
            // Posting from a worker must succeed; the message is only delivered once the UI loop
            // runs below.
            j->posted = ::PostMessage(j->hwnd, WM_USER, 5, 6);
            return 0;
        },
        &job, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The UI thread blocks on the worker without pumping its loop.
    EXPECT_EQ(::WaitForSingleObject(thread, 20000), WAIT_OBJECT_0);
    ::CloseHandle(thread);
    EXPECT_EQ(job.result, 11);
    EXPECT_TRUE(job.posted);
    CString text;
    w.GetWindowText(text);
    EXPECT_EQ(text, L"from worker");
    // The posted WM_USER needs the loop to run, unlike the two sent messages.
    ASSERT_TRUE(PumpUntil([&] { return w.Count(WM_USER) == 1; }));
    w.DestroyWindow();
}

TEST(Timers, TickPerWindowAndIdAndAResetReplaces)
{
    CRecordWnd a;
    CRecordWnd b;
    ASSERT_TRUE(a.CreatePopup(CRect(0, 0, 20, 20)));
    ASSERT_TRUE(b.CreatePopup(CRect(0, 0, 20, 20)));
    EXPECT_EQ(a.SetTimer(1, 15), 1u);
    // Setting the same ID again on the same window replaces the timer rather than adding a second
    // one.
    EXPECT_EQ(a.SetTimer(1, 15), 1u); // the same timer again, not a second one
    // The same ID on another window is a separate timer.
    EXPECT_EQ(b.SetTimer(1, 15), 1u);
    // Each window must tick on its own at least twice.
    ASSERT_TRUE(PumpUntil([&] { return a.Count(WM_TIMER) >= 2 && b.Count(WM_TIMER) >= 2; }));
    // A timer's wParam carries its ID.
    EXPECT_EQ(a.Last(WM_TIMER)->wParam, 1u);
    EXPECT_TRUE(a.KillTimer(1));
    // A second kill finds no timer and fails.
    EXPECT_FALSE(a.KillTimer(1));
    // Lets any tick already queued before the kill arrive before the count is taken as a baseline.
    PumpFor(30);
    const int afterKill = a.Count(WM_TIMER);
    const int bBefore = b.Count(WM_TIMER);
    // At a 15 ms interval, 120 ms gives b room for several more ticks, while a must gain none.
    PumpFor(120);
    EXPECT_EQ(a.Count(WM_TIMER), afterKill);
    EXPECT_GT(b.Count(WM_TIMER), bBefore);
    b.DestroyWindow();
    a.DestroyWindow();
}
} // namespace

namespace
{
TEST(Messages, WorkerWindowCallsAreCarriedToTheUiThread)
{
    CRecordWnd w;
    ASSERT_TRUE(w.CreatePopup(CRect(0, 0, 50, 50), nullptr, WS_POPUP | WS_VISIBLE));
    HWND hwnd = w.m_hWnd;
    std::atomic<bool> done{false};
    // The worker calls the API directly on the handle, with no pumping of its own; the calls
    // complete only once the UI loop carries them out.
    std::thread worker([&] {
        ::MoveWindow(hwnd, 5, 6, 70, 40, TRUE);
        ::InvalidateRect(hwnd, nullptr, TRUE);
        ::ShowWindow(hwnd, SW_HIDE);
        done = true;
    });
    // The UI thread keeps its loop running; the worker's calls run inside it.
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    CRect rc;
    w.GetWindowRect(&rc);
    // Position (5,6) with size 70 by 40 gives the rectangle (5,6,75,46).
    EXPECT_EQ(rc, CRect(5, 6, 75, 46));
    EXPECT_FALSE(w.IsWindowVisible());
    const auto* size = w.Last(WM_SIZE);
    ASSERT_NE(size, nullptr);
    // The width, 70, sits in the low word of the last WM_SIZE.
    EXPECT_EQ(LOWORD(size->lParam), 70);
    w.DestroyWindow();
    // A worker's request for a window that is gone is refused.
    std::thread late([&] { EXPECT_FALSE(::InvalidateRect(hwnd, nullptr, TRUE)); });
    late.join();
}
} // namespace

namespace
{
TEST(WindowLife, ActivationIsReportedToTopLevelWindows)
{
    CRecordWnd a;
    CRecordWnd b;
    ASSERT_TRUE(a.CreatePopup(CRect(0, 0, 50, 50), nullptr, WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(b.CreatePopup(CRect(60, 0, 110, 50), nullptr, WS_POPUP | WS_VISIBLE));
    // a is made active first, and the test waits until it is, so the switch below starts from a
    // known state.
    a.SetForegroundWindow();
    ASSERT_TRUE(PumpUntil([&] { return CWnd::GetActiveWindow() == &a; }));
    // Cleared so only the activation messages caused by the switch are counted.
    a.seen.clear();
    b.SetForegroundWindow();
    // Both sides must be told: the window gaining activation and the one losing it.
    ASSERT_TRUE(PumpUntil([&] { return b.Count(WM_ACTIVATE) > 0 && a.Count(WM_ACTIVATE) > 0; }));
    // The low word of wParam holds the activation state; the high word is ignored here.
    EXPECT_EQ(LOWORD(b.Last(WM_ACTIVATE)->wParam), WA_ACTIVE);
    EXPECT_EQ(LOWORD(a.Last(WM_ACTIVATE)->wParam), WA_INACTIVE);
    EXPECT_EQ(CWnd::GetActiveWindow(), &b);
    a.DestroyWindow();
    b.DestroyWindow();
}
} // namespace

namespace
{
TEST(WindowLife, AnOwnedPopupTakesInputWhileItsOwnerIsDisabled)
{
    CRecordWnd owner;
    ASSERT_TRUE(owner.CreatePopup(CRect(0, 0, 100, 100), nullptr, WS_POPUP | WS_VISIBLE));
    CRecordWnd child;
    ASSERT_TRUE(child.CreateChild(CRect(0, 0, 20, 20), &owner, 1));
    // The owner is disabled before the popup exists, as a modal dialog would leave it.
    owner.EnableWindow(FALSE);
    CRecordWnd popup;
    ASSERT_TRUE(popup.CreatePopup(CRect(10, 10, 60, 60), &owner, WS_POPUP | WS_VISIBLE));
    // An owned popup is not disabled along with its owner.
    EXPECT_TRUE(popup.IsWindowEnabled());
    // A child keeps its own enabled state; only its input stops.
    EXPECT_TRUE(child.IsWindowEnabled());
    EXPECT_FALSE(owner.IsWindowEnabled());
    // Input to the popup reaches its window procedure as a button-down message.
    MousePress(popup.m_hWnd, QPoint(5, 5));
    MouseRelease(popup.m_hWnd, QPoint(5, 5));
    EXPECT_EQ(popup.Count(WM_LBUTTONDOWN), 1);
    MousePress(owner.m_hWnd, QPoint(90, 90));
    // The same press on the disabled owner must not reach it.
    EXPECT_EQ(owner.Count(WM_LBUTTONDOWN), 0);
    // The owner is enabled again before destruction, so its enabled state is restored.
    owner.EnableWindow(TRUE);
    owner.DestroyWindow();
    // Destroying the owner also destroys the popup it owns.
    EXPECT_FALSE(::IsWindow(popup.m_hWnd));
}
} // namespace

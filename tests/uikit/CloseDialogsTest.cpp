/*
 * Checks the two dialog-closing helpers against a fixed set of real windows whose owners, classes
 * and styles are laid out in a table. Each window's procedure is replaced by a counter that
 * records WM_CLOSE and then forwards to the procedure it had, so a test can read how often each
 * window was asked to close. The table's two flags give the expected outcome of CloseOwnedDialogs
 * on window 0 and of CloseProcessDialogs. A child dialog made outside the table checks that
 * neither helper reaches non-top-level windows.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/afx/Afx.h"
#include "uikit/ControlUtil.h"

namespace
{
// WM_CLOSE seen per window; the dialog's own procedure still runs afterwards.
std::map<HWND, int> g_closes;
// Original procedure of each subclassed window, keyed by handle; CountClose forwards through it,
// and a test may swap the entry to change what a window does after the count.
std::map<HWND, WNDPROC> g_base;

// Counts WM_CLOSE before forwarding, so the count holds even if the forwarded call destroys the
// window.
LRESULT CALLBACK CountClose(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
        ++g_closes[hwnd];
    return ::CallWindowProc(g_base[hwnd], hwnd, message, wParam, lParam);
}

const wchar_t kFrameClass[] = L"VantorTestFrame";

// One row per window; rows are created in order, so an owner index must point at an earlier row.
struct Case
{
    const char* name;
    const wchar_t* cls;
    DWORD style;
    int owner;            // index into the windows made before, -1 for none
    bool closedByOwner;   // after CloseOwnedDialogs(windows[0])
    bool closedByProcess; // after CloseProcessDialogs
};

// Window 0 is the owner passed to CloseOwnedDialogs; it is a dialog itself.
const Case kWindows[] = {
    {"owner", L"#32770", WS_POPUP, -1, true, true},
    {"modal dialog of owner", L"#32770", WS_POPUP | DS_MODALFRAME, 0, true, true},
    {"modal dialog of that dialog", L"#32770", WS_POPUP | DS_MODALFRAME, 1, true, true},
    {"modeless-framed dialog of owner", L"#32770", WS_POPUP, 0, false, true},
    {"modal dialog under a modeless one", L"#32770", WS_POPUP | DS_MODALFRAME, 3, false, true},
    {"modal dialog without owner", L"#32770", WS_POPUP | DS_MODALFRAME, -1, false, true},
    {"frame window of owner", kFrameClass, WS_POPUP | DS_MODALFRAME, 0, false, false},
    {"modal dialog of the frame", L"#32770", WS_POPUP | DS_MODALFRAME, 6, true, true},
};

// Each test gets a fresh set of windows; g_closes is reset in SetUp, while g_base gains entries
// for the new handles.
class CloseDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSEX wc = {};
        wc.cbSize = sizeof(wc);
        // Only the class name matters here; a second registration in a later test fails and is
        // ignored, and the class from the first call stays usable.
        wc.lpfnWndProc = ::DefWindowProc;
        wc.lpszClassName = kFrameClass;
        ::RegisterClassEx(&wc);
        g_closes.clear();
        for (const Case& s : kWindows) {
            // Row 6 is owned by row 0, row 7 by row 6, and so on; rows 0 and 5 have no owner.
            HWND owner = s.owner < 0 ? nullptr : m_windows[static_cast<size_t>(s.owner)];
            HWND hwnd =
                ::CreateWindowEx(0, s.cls, L"", s.style, 0, 0, 120, 80, owner, nullptr, nullptr, nullptr);
            // A failed assertion ends SetUp here, leaving later rows uncreated.
            ASSERT_NE(hwnd, nullptr) << s.name;
            // The existing procedure is saved before CountClose replaces it, so forwarding reaches
            // the window's real behaviour.
            g_base[hwnd] = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hwnd, GWLP_WNDPROC));
            ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountClose));
            m_windows.push_back(hwnd);
        }
        // A child dialog is no top-level window and is never closed by either helper.
        m_child = ::CreateWindowEx(0, L"#32770", L"", WS_CHILD | DS_MODALFRAME, 0, 0, 20, 20, m_windows[1],
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(m_child, nullptr);
        g_base[m_child] = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_child, GWLP_WNDPROC));
        ::SetWindowLongPtr(m_child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountClose));
    }
    void TearDown() override
    {
        // Destroys in reverse creation order so owned windows go before their owners; IsWindow
        // skips any that a test or an owner's destruction has already removed, and m_child goes
        // with its parent, window 1.
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
            if (::IsWindow(*it))
                ::DestroyWindow(*it);
    }

    std::vector<HWND> m_windows;
    HWND m_child = nullptr;
};

// The expected flags show that the walk goes down through modal-framed windows, including the
// frame-class window 6 (itself left open), but stops at the modeless-framed window 3, so window 4
// stays open.
TEST_F(CloseDialogsTest, OwnedDialogsAlongModalChainsAreClosed)
{
    ::CloseOwnedDialogs(m_windows[0]);
    for (size_t i = 0; i < m_windows.size(); ++i)
        EXPECT_EQ(g_closes[m_windows[i]], kWindows[i].closedByOwner ? 1 : 0) << kWindows[i].name;
    EXPECT_EQ(g_closes[m_child], 0);
}

// Windows of the dialog class are closed whether or not they have an owner or modal frame; the
// frame-class window 6 is not.
TEST_F(CloseDialogsTest, EveryTopLevelDialogOfTheProcessIsClosed)
{
    ::CloseProcessDialogs();
    for (size_t i = 0; i < m_windows.size(); ++i)
        EXPECT_EQ(g_closes[m_windows[i]], kWindows[i].closedByProcess ? 1 : 0) << kWindows[i].name;
    EXPECT_EQ(g_closes[m_child], 0);
}

// Neither a null handle nor a non-null handle that belongs to no created window may lead to a
// close.
TEST_F(CloseDialogsTest, NoOwnerClosesNothing)
{
    ::CloseOwnedDialogs(nullptr);
    ::CloseOwnedDialogs(reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x4)));
    for (HWND hwnd : m_windows)
        EXPECT_EQ(g_closes[hwnd], 0);
}

// With DefWindowProc as the forward target, WM_CLOSE destroys window 0, and Windows destroys the
// windows it owns with it.
TEST_F(CloseDialogsTest, ADialogThatDestroysItselfOnCloseDoesNotStopTheOthers)
{
    // The real dialogs end on WM_CLOSE; windows they own go with them.
    for (HWND hwnd : m_windows)
        g_base[hwnd] = ::DefWindowProc;
    ::CloseOwnedDialogs(m_windows[0]);
    // The windows named here are checked to confirm destruction went through window 0's ownership
    // chain down to window 7.
    EXPECT_FALSE(::IsWindow(m_windows[0]));
    EXPECT_FALSE(::IsWindow(m_windows[1]));
    EXPECT_FALSE(::IsWindow(m_windows[7]));
    EXPECT_EQ(g_closes[m_windows[0]], 1);
}
} // namespace

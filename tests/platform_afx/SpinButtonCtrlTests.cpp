/*
 * Drives CSpinButtonCtrl with a CEdit buddy inside a recording parent window, using real mouse and
 * key input. The parent logs every UDN_DELTAPOS query and every scroll report, and it can cancel a
 * step or replace its delta. This lets the tests see what was asked, what the buddy shows and in
 * which order. Each test builds a fresh fixture, sets the range and position, acts, then checks
 * the position, the text and the logged queries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "platform/afx/Edit.h"
#include "platform/afx/SpinButtonCtrl.h"

using namespace vantor::test;

namespace
{
constexpr UINT kEditId = 71;
constexpr UINT kSpinId = 72;

// A parent that keeps the up-down's questions and reports and can answer them.
class CSpinHost : public CRecordWnd
{
public:
    // One UDN_DELTAPOS query: the position before the step and the proposed change.
    struct Delta
    {
        int pos;
        int delta;
    };
    std::vector<Delta> deltas;
    std::vector<std::pair<int, int>> scrolls; // (code, position)
    LRESULT cancel = 0;
    int replaceDelta = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Returning cancel as the result lets a test refuse the step. replaceDelta overwrites the
        // proposed change first, so the control steps by the parent's amount instead.
        if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == UDN_DELTAPOS) {
            auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
            deltas.push_back({nm->iPos, nm->iDelta});
            if (replaceDelta)
                nm->iDelta = replaceDelta;
            return cancel;
        }
        if (message == WM_VSCROLL || message == WM_HSCROLL)
            scrolls.emplace_back(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return CRecordWnd::WindowProc(message, wParam, lParam);
    }
};

struct SpinFixture
{
    CSpinHost host;
    CEdit edit;
    CSpinButtonCtrl spin;

    explicit SpinFixture(DWORD spinStyle = UDS_SETBUDDYINT | UDS_ALIGNRIGHT)
    {
        EXPECT_TRUE(host.CreatePopup(CRect(0, 0, 240, 100), nullptr, WS_POPUP | WS_VISIBLE));
        EXPECT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 34), &host, kEditId));
        // The spin is created at the origin; SetBuddy with UDS_ALIGNRIGHT moves it beside the
        // edit, and the short pump lets that settle.
        EXPECT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | spinStyle, CRect(0, 0, 16, 24), &host, kSpinId));
        spin.SetBuddy(&edit);
        PumpFor(20);
    }

    std::wstring Text() const
    {
        wchar_t text[32] = {};
        ::GetWindowText(edit.m_hWnd, text, 32);
        return text;
    }

    void Click(bool up)
    {
        CRect rc;
        spin.GetClientRect(&rc);
        // Presses a quarter of the height from the top for up and a quarter from the bottom for
        // down; on the 16x24 control that is (8, 6) and (8, 18).
        const QPoint at(rc.Width() / 2, up ? rc.Height() / 4 : rc.Height() * 3 / 4);
        MousePress(spin.m_hWnd, at);
        MouseRelease(spin.m_hWnd, at);
    }
};
} // namespace

TEST(SpinButtonCtrl, PositionIsKeptInTheRangeAndShownInTheBuddy)
{
    SpinFixture f;
    EXPECT_EQ(f.spin.GetBuddy(), &f.edit);
    int low = 0, high = 0;
    f.spin.GetRange32(low, high);
    EXPECT_EQ(low, 100) << "the control's own range runs from 100 down to 0";
    EXPECT_EQ(high, 0);

    f.spin.SetRange32(-5, 1000);
    struct Case
    {
        int set;
        int kept;
        const wchar_t* shown;
    } cases[] = {{7, 7, L"7"}, {1000, 1000, L"1000"}, {1001, 1000, L"1000"}, {-6, -5, L"-5"}, {0, 0, L"0"}};
    int previous = f.spin.GetPos32();
    for (const Case& c : cases) {
        // SetPos32 returns the previous position and clamps to the range: 1001 is kept as 1000 and
        // -6 as -5, and the buddy shows the kept value.
        EXPECT_EQ(f.spin.SetPos32(c.set), previous);
        EXPECT_EQ(f.spin.GetPos32(), c.kept);
        EXPECT_EQ(f.Text(), c.shown);
        previous = c.kept;
    }

    // What the user typed is the position; text that is none reports an error.
    BOOL error = TRUE;
    ::SetWindowText(f.edit.m_hWnd, L" 42 ");
    EXPECT_EQ(f.spin.GetPos32(&error), 42);
    EXPECT_FALSE(error);
    // Blanks around 42 are accepted. Empty text, trailing letters, a value outside -5..1000 and a
    // lone minus set the error flag and leave the reported position at the last good 42.
    for (const wchar_t* bad : {L"", L"4x", L"5000", L"-"}) {
        ::SetWindowText(f.edit.m_hWnd, bad);
        EXPECT_EQ(f.spin.GetPos32(&error), 42) << bad;
        EXPECT_TRUE(error) << bad;
    }
}

TEST(SpinButtonCtrl, ArrowClicksStepTheBuddyAndAskTheParent)
{
    struct Case
    {
        const char* name;
        DWORD style;
        int low, high, start;
        bool up;
        LRESULT cancel;
        int replaceDelta;
        int askedDelta;
        const wchar_t* shown;
    } cases[] = {
        {"up", 0, 0, 10, 5, true, 0, 0, 1, L"6"},
        {"down", 0, 0, 10, 5, false, 0, 0, -1, L"4"},
        {"cancelled", 0, 0, 10, 5, true, 1, 0, 1, L"5"},
        {"parent's own step", 0, 0, 10, 5, true, 0, 3, 1, L"8"},
        {"stops at the top", 0, 0, 10, 10, true, 0, 0, 1, L"10"},
        {"stops at the bottom", 0, 0, 10, 0, false, 0, 0, -1, L"0"},
        {"wraps to the bottom", UDS_WRAP, 0, 10, 10, true, 0, 0, 1, L"0"},
        {"wraps to the top", UDS_WRAP, 0, 10, 0, false, 0, 0, -1, L"10"},
        {"upside-down range", 0, 10, 0, 5, true, 0, 0, -1, L"4"},
        {"big step stops at the end", 0, 0, 10, 8, true, 0, 5, 1, L"10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpinFixture f(UDS_SETBUDDYINT | UDS_ALIGNRIGHT | c.style);
        f.spin.SetRange32(c.low, c.high);
        f.spin.SetPos32(c.start);
        f.host.cancel = c.cancel;
        f.host.replaceDelta = c.replaceDelta;
        f.Click(c.up);
        // Every click asks the parent once, even at an end where nothing moves. The upside-down
        // range 10..0 makes the up arrow propose -1, and a replaced step of 5 from 8 stops at 10.
        ASSERT_EQ(f.host.deltas.size(), 1u);
        EXPECT_EQ(f.host.deltas[0].pos, c.start);
        EXPECT_EQ(f.host.deltas[0].delta, c.askedDelta);
        EXPECT_EQ(f.Text(), c.shown);
        const bool moved = std::wstring(c.shown) != std::to_wstring(c.start);
        // A step that moved reports the new position; every press ends with SB_ENDSCROLL.
        std::vector<std::pair<int, int>> expected;
        if (moved)
            expected.emplace_back(SB_THUMBPOSITION, f.spin.GetPos32());
        expected.emplace_back(SB_ENDSCROLL, f.spin.GetPos32());
        EXPECT_EQ(f.host.scrolls, expected);
    }
}

TEST(SpinButtonCtrl, StepsFromTheTextTheUserTyped)
{
    SpinFixture f;
    f.spin.SetRange32(0, 100);
    f.spin.SetPos32(3);
    ::SetWindowText(f.edit.m_hWnd, L"50");
    f.Click(true);
    EXPECT_EQ(f.Text(), L"51");
    ASSERT_EQ(f.host.deltas.size(), 1u);
    // The step starts from the typed 50, not the stored 3, and the parent is told 50.
    EXPECT_EQ(f.host.deltas[0].pos, 50);
}

TEST(SpinButtonCtrl, BuddyPlacementAndAutoBuddy)
{
    SpinFixture f;
    CRect edit, spin;
    f.edit.GetWindowRect(&edit);
    f.spin.GetWindowRect(&spin);
    f.host.ScreenToClient(&edit);
    f.host.ScreenToClient(&spin);
    // The buddy gives up the control's 16 pixels, 110 - 16 = 94, and the control takes the buddy's
    // top and bottom.
    EXPECT_EQ(edit, CRect(10, 10, 94, 34)) << "the buddy gives up the control's width";
    EXPECT_EQ(spin, CRect(94, 10, 110, 34));

    // Without a buddy-int style the buddy's text is left alone.
    SpinFixture plain(0);
    ::SetWindowText(plain.edit.m_hWnd, L"text");
    plain.spin.SetRange32(0, 9);
    plain.spin.SetPos32(4);
    plain.Click(true);
    EXPECT_EQ(plain.Text(), L"text");
    // Without UDS_SETBUDDYINT the text isn't written, but the position still steps from 4 to 5.
    EXPECT_EQ(plain.spin.GetPos32(), 5);

    // A control made with UDS_AUTOBUDDY takes the window made before it.
    CSpinButtonCtrl autoSpin;
    ASSERT_TRUE(autoSpin.Create(WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT,
                                CRect(200, 10, 216, 34), &f.host, 73));
    // f.spin, created just before under the same parent, becomes the buddy, and SetBuddy returns
    // it when it is replaced.
    EXPECT_EQ(autoSpin.GetBuddy(), &f.spin);
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(10, 50, 60, 70), &f.host, 74));
    EXPECT_EQ(autoSpin.SetBuddy(&other), &f.spin);
    autoSpin.SetRange32(0, 20);
    autoSpin.SetPos32(12);
    wchar_t text[16] = {};
    ::GetWindowText(other.m_hWnd, text, 16);
    EXPECT_EQ(std::wstring(text), L"12");
}

TEST(SpinButtonCtrl, ArrowKeysInTheBuddyStepWhenAsked)
{
    for (const bool arrowKeys : {true, false}) {
        SCOPED_TRACE(arrowKeys);
        SpinFixture f(UDS_SETBUDDYINT | (arrowKeys ? UDS_ARROWKEYS : 0));
        f.spin.SetRange32(0, 3);
        f.spin.SetPos32(1);
        f.edit.SetFocus();
        for (int key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down}) {
            KeyPress(f.edit.m_hWnd, key);
            KeyRelease(f.edit.m_hWnd, key);
        }
        PumpFor(20);
        // Up, up (stopped at 3), down.
        EXPECT_EQ(f.Text(), arrowKeys ? L"2" : L"1");
        // From 1 in the range 0..3, up, up, down gives 2, 3, 2, and each step asks the parent.
        // Without UDS_ARROWKEYS the keys leave the text at 1.
        EXPECT_EQ(f.host.deltas.size(), arrowKeys ? 3u : 0u);
        // The typing keys still reach the edit.
        KeyPress(f.edit.m_hWnd, Qt::Key_1, QStringLiteral("1"));
        KeyRelease(f.edit.m_hWnd, Qt::Key_1);
        // The typed 1 lands after the digit already shown.
        EXPECT_EQ(f.Text(), arrowKeys ? L"21" : L"11");
    }
}

TEST(SpinButtonCtrl, DisabledControlIgnoresClicks)
{
    SpinFixture f;
    f.spin.SetRange32(0, 10);
    f.spin.SetPos32(5);
    f.spin.EnableWindow(FALSE);
    f.Click(true);
    EXPECT_TRUE(f.host.deltas.empty());
    EXPECT_EQ(f.Text(), L"5");
}

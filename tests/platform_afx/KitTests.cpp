/*
 * Checks the tooltip, monitor and window-shadow kits and the system colour and geometry values
 * against real popup windows driven through the message pump. CTipOwner passes every
 * pre-translated message to its tooltip's RelayEvent, so the tip sees the same mouse traffic the
 * window gets. The tooltip test runs one sequence: a rest over a tool shows its text, moving to
 * another tool hides it until the next rest, a click hides it, and a window that is not a tool
 * shows nothing.
 */
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "platform/kits/Monitors.h"
#include "platform/kits/ToolTip.h"
#include "platform/kits/WndShadow.h"

using namespace vantor::test;

namespace
{
// Popup that owns the tooltip so the tip can follow the mouse moves its child buttons receive.
class CTipOwner : public CRecordWnd
{
public:
    CPPToolTip tip;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // The relay comes before the base call, so the tip sees each message whatever the base
        // returns.
        tip.RelayEvent(pMsg);
        return CRecordWnd::PreTranslateMessage(pMsg);
    }
};

TEST(ToolTip, ShowsTheToolsTextAfterARestAndHidesOnLeaveOrClick)
{
    CTipOwner owner;
    ASSERT_TRUE(owner.CreatePopup(CRect(0, 0, 200, 100), nullptr, WS_POPUP | WS_VISIBLE));
    CButton play;
    CButton stop;
    ASSERT_TRUE(play.Create(L"Play", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &owner, 1));
    ASSERT_TRUE(stop.Create(L"", WS_CHILD | WS_VISIBLE, CRect(70, 10, 120, 40), &owner, 2));
    ASSERT_TRUE(owner.tip.Create(&owner, FALSE));
    owner.tip.SetDefaultTipPlacement(0);
    owner.tip.SetDefaultBehaviour(1);
    owner.tip.SetDelayTime(20);
    // With no text given, the tool takes the window's own caption, here "Play".
    owner.tip.AddTool(&play);
    // Markup is stored as given and reported back verbatim, tags included.
    owner.tip.AddTool(&stop, L"<b>Stop</b> playback");
    EXPECT_EQ(owner.tip.GetTipText(&play), L"Play");

    // Moves go to the owner's pre-translation, as the relay needs.
    MouseMove(play.m_hWnd, QPoint(5, 5));
    // The tip appears only after the pointer rests, so the pump runs until a shown text exists.
    ASSERT_TRUE(PumpUntil([&] { return !owner.tip.GetShownText().IsEmpty(); }));
    EXPECT_EQ(owner.tip.GetShownText(), L"Play");

    MouseMove(stop.m_hWnd, QPoint(5, 5));
    // Moving onto a different tool hides the current tip at once; the new text needs a fresh rest.
    EXPECT_TRUE(owner.tip.GetShownText().IsEmpty());
    ASSERT_TRUE(PumpUntil([&] { return !owner.tip.GetShownText().IsEmpty(); }));
    EXPECT_EQ(owner.tip.GetShownText(), L"<b>Stop</b> playback");
    // Updating the text of the tool being shown changes the visible tip immediately, without
    // another rest.
    owner.tip.UpdateTipText(L"Stop now", &stop);
    EXPECT_EQ(owner.tip.GetShownText(), L"Stop now");

    MSG click{stop.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, {0, 0}};
    // The press is relayed directly rather than pumped, and a button-down hides the tip.
    owner.tip.RelayEvent(&click);
    EXPECT_TRUE(owner.tip.GetShownText().IsEmpty());
    // A window that is not a tool shows nothing.
    MouseMove(owner.m_hWnd, QPoint(150, 80));
    // Pumps for a while so a tip would have had time to appear if the owner counted as a tool.
    PumpFor(60);
    EXPECT_TRUE(owner.tip.GetShownText().IsEmpty());
    owner.DestroyWindow();
}

TEST(Kits, MonitorsListTheScreensAndTheShadowChangesNothing)
{
    EXPECT_GE(CMonitors::GetMonitorCount(), 1);
    CMonitor primary = CMonitors::GetPrimaryMonitor();
    EXPECT_TRUE(primary.IsPrimaryMonitor());
    CRect rc;
    primary.GetMonitorRect(&rc);
    EXPECT_EQ(rc.Width(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(rc.Height(), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), CMonitors::GetMonitorCount());
    // An index equal to the count is one past the last monitor and yields an empty monitor object.
    EXPECT_FALSE(CMonitors().GetMonitor(CMonitors::GetMonitorCount()).IsMonitor());

    CRecordWnd w;
    ASSERT_TRUE(w.CreatePopup(CRect(0, 0, 40, 40)));
    CWndShadow shadow;
    // Before Initialize, Create attaches no shadow, so the parent window stays null.
    shadow.Create(w.m_hWnd);
    EXPECT_EQ(shadow.GetParentWindow(), nullptr);
    CRect before;
    w.GetWindowRect(&before);
    CWndShadow::Initialize(nullptr);
    shadow.Create(w.m_hWnd);
    EXPECT_EQ(shadow.GetParentWindow(), w.m_hWnd);
    CRect after;
    w.GetWindowRect(&after);
    // Attaching the shadow must leave the window's own rectangle unchanged.
    EXPECT_EQ(before, after);
    w.DestroyWindow();
}

TEST(SystemValues, ClassicDefaultsAndScreenGeometry)
{
    struct Case
    {
        int index;
        DWORD color;
    };
    // The last two indexes lie outside the colour table, and GetSysColor must return 0 for them.
    const Case colors[] = {{COLOR_WINDOW, RGB(255, 255, 255)},
                           {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
                           {COLOR_BTNFACE, RGB(240, 240, 240)},
                           {COLOR_HIGHLIGHT, RGB(51, 153, 255)},
                           {COLOR_GRAYTEXT, RGB(109, 109, 109)},
                           {-1, 0},
                           {999, 0}};
    for (const Case& c : colors)
        EXPECT_EQ(GetSysColor(c.index), c.color) << c.index;
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    // A maximised window overlaps the work area by its sizing frame.
    EXPECT_EQ(GetSystemMetrics(SM_CXMAXIMIZED), work.right - work.left + 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(GetSystemMetrics(SM_CYMAXIMIZED), work.bottom - work.top + 2 * GetSystemMetrics(SM_CYFRAME));
}
} // namespace

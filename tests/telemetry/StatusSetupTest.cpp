// The status-item setup: its tree of chart kinds starts from the hidden set, a click on a
// box changes the set at once and the main window rebuilds the chart chooser from it; OK,
// Esc and the close button only hide the dialog.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ChartTestEnv.h"
#include "res/Resource.h"
#include "shell/Messages.h"
#include "telemetry/DlgCurve.h"
#include "telemetry/DlgStautsWndSetup.h"
#include "tests/support/FakeMainServices.h"
#include "tests/support/TestPump.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"
#include "uikit/TreeCheck.h"

using namespace charttest;

namespace
{
// Stands in for the main window: rebuilds the chooser as its handler does.
class MainStandIn : public CWnd
{
public:
    // Counts each setup-changed message and rebuilds the chooser when one is linked; every other
    // message goes to the default CWnd handling.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_STATUS_SETUP_CHANGED) {
            ++changes;
            // Stays null until SetUp links the panel's tree.
            if (chooser)
                chooser->Rebuild();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    CWndTree* chooser = nullptr;
    int changes = 0;
};

// The ids the chooser offers, group by group, each group's header first.
std::vector<std::vector<int>> ChooserIds(const CWndTree& tree)
{
    // One inner list per chooser group, in the tree's order, so a rebuilt chooser can be compared
    // with a table by ==.
    std::vector<std::vector<int>> ids;
    for (const auto& group : tree.GetGroups()) {
        ids.emplace_back();
        for (const CURVE_TREE_ITEM& item : group)
            ids.back().push_back(item.nId);
    }
    return ids;
}

class StatusSetupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The skin theme is set before any window is created; TearDown clears it only after all
        // the windows are gone.
        m_theme = std::make_unique<CPathManager>(apptest::W(m_env.Tree().AppDir()).c_str());
        SetSkinTheme(m_theme.get());
        ASSERT_TRUE(m_main.CreateEx(0, nullptr, L"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        // The setup's change messages are counted on m_main, whose handle is given to the fake
        // services here.
        m_services.hwnd = m_main.m_hWnd;
        ASSERT_TRUE(m_curve.Create(CDlgCurve::IDD, &m_env.Host()));
        m_curve.MoveWindow(0, 0, 900, 220);
        // Linking the panel's tree makes each change message rebuild the chooser that the tests
        // inspect.
        m_main.chooser = &m_curve.GetTree();
    }
    void TearDown() override
    {
        // m_dlg exists only after Open, so it is destroyed under a guard; the panel and m_main
        // always exist after SetUp.
        if (m_dlg.GetSafeHwnd())
            m_dlg.DestroyWindow();
        m_curve.DestroyWindow();
        m_main.DestroyWindow();
        SetSkinTheme(nullptr);
    }
    void Open()
    {
        // Any shield set before Open is what the tree starts from.
        ASSERT_TRUE(m_dlg.Create(CDlgStautsWndSetup::IDD, &m_env.Host()));
        m_dlg.CenterWindow();
        m_dlg.ShowWindow(SW_SHOW);
    }
    // A press and release on the item's check box, as a person clicks it.
    void ClickBox(int id)
    {
        CDGTreeCtrl& tree = m_dlg.GetTree();
        const HTREEITEM item = m_dlg.FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        tree.EnsureVisible(item);
        CRect row;
        ASSERT_TRUE(tree.GetItemRect(item, &row, FALSE));
        // Scans the row left to right for the first x where HitTest reports the state icon, then
        // presses 3 pixels further right, so the click lands inside the box rather than on its
        // edge.
        for (int x = row.left; x < row.right; ++x) {
            UINT flags = 0;
            const CPoint at(x + 3, row.CenterPoint().y);
            if (tree.HitTest(CPoint(x, at.y), &flags) == item && flags == TVHT_ONITEMSTATEICON) {
                MouseDown(tree.m_hWnd, at.x, at.y);
                MouseUp(tree.m_hWnd, at.x, at.y);
                return;
            }
        }
        // Records a failure without stopping the test, for an item that has no box.
        ADD_FAILURE() << "no check box on " << id;
    }
    // The check index of the item's box, compared with the TreeCheck values.
    UINT Box(int id) { return m_dlg.GetTree().GetCheckIndex(m_dlg.FindItem(id)); }

    ChartEnv m_env;
    std::unique_ptr<CPathManager> m_theme;
    MainStandIn m_main;
    vantor::test::FakeMainServices m_services;
    CDlgCurve m_curve;
    CDlgStautsWndSetup m_dlg;
};

TEST_F(StatusSetupTest, TheTreeOffersEveryChartKindWithTheHiddenOnesUnchecked)
{
    CSetting* setting = CSetting::GetInstance();
    // 2004 and 4003 are shielded before Open, so the table expects their boxes unchecked.
    setting->ShieldStatus(2004);
    setting->ShieldStatus(4003);
    Open();
    CString title;
    m_dlg.GetWindowText(title);
    EXPECT_EQ(Utf8(title), "Status items");

    const struct
    {
        int id;
        const char* text;
        UINT box;
        int parent; // 0 for a group
    } items[] = {
        {1000, "Vehicle", TreeCheck::kNone, 0},
        {2002, "Speed", TreeCheck::kNone, 1000},
        {2003, "Acceleration", TreeCheck::kChecked, 1000},
        {2004, "Alarm level", TreeCheck::kUnchecked, 1000},
        {2005, "IO", TreeCheck::kChecked, 1000},
        {2001, "Events", TreeCheck::kChecked, 1000},
        {1001, "Environment", TreeCheck::kNone, 0},
        {3001, "Cabin temperature", TreeCheck::kChecked, 1001},
        {3002, "Oil pressure", TreeCheck::kChecked, 1001},
        {1002, "Engine", TreeCheck::kNone, 0},
        {4001, "Passengers", TreeCheck::kChecked, 1002},
        {4002, "Engine speed", TreeCheck::kChecked, 1002},
        {4003, "Throttle", TreeCheck::kUnchecked, 1002},
        {4004, "Fuel level", TreeCheck::kChecked, 1002},
        {4005, "Mileage", TreeCheck::kChecked, 1002},
    };
    CDGTreeCtrl& tree = m_dlg.GetTree();
    // The tree in display order is exactly the table.
    std::vector<int> order;
    // Walks each root and then its children, which gives display order; every group is expected to
    // be expanded.
    for (HTREEITEM g = tree.GetRootItem(); g; g = tree.GetNextSiblingItem(g)) {
        order.push_back(static_cast<int>(tree.GetItemData(g)));
        EXPECT_TRUE(tree.GetItemState(g, TVIS_EXPANDED) & TVIS_EXPANDED);
        for (HTREEITEM i = tree.GetChildItem(g); i; i = tree.GetNextSiblingItem(i))
            order.push_back(static_cast<int>(tree.GetItemData(i)));
    }
    std::vector<int> expected;
    for (const auto& item : items)
        expected.push_back(item.id);
    EXPECT_EQ(order, expected);
    for (const auto& item : items) {
        const HTREEITEM h = m_dlg.FindItem(item.id);
        ASSERT_NE(h, nullptr) << item.id;
        EXPECT_EQ(Utf8(tree.GetItemText(h)), item.text) << item.id;
        EXPECT_EQ(Box(item.id), item.box) << item.id;
        const HTREEITEM parent = tree.GetParentItem(h);
        // A root item has no parent and is compared as 0.
        EXPECT_EQ(parent ? static_cast<int>(tree.GetItemData(parent)) : 0, item.parent) << item.id;
    }
    // Every box the tree set was announced; the set itself did not change, and the last
    // item given a box is the selected one.
    EXPECT_EQ(m_main.changes, 11);
    // Building the tree announced changes but left the shield set as it was before Open.
    EXPECT_TRUE(setting->IsStatusShielded(2004));
    EXPECT_TRUE(setting->IsStatusShielded(4003));
    EXPECT_FALSE(setting->IsStatusShielded(2003));
    // 4005 is the last item in the table with a box.
    EXPECT_EQ(tree.GetSelectedItem(), m_dlg.FindItem(4005));
}

TEST_F(StatusSetupTest, AClickOnABoxHidesOrShowsThatChartInTheChooserAtOnce)
{
    Open();
    // Reset because building the tree already sends change messages (11 in the test above).
    m_main.changes = 0;
    const struct
    {
        const char* name;
        int click;
        UINT box;
        std::vector<std::vector<int>> chooser;
    } steps[] = {
        {"acceleration hidden",
         2003,
         TreeCheck::kUnchecked,
         {{1000, 2002, 2004, 2005, 2001}, {1001, 3001, 3002}, {1002, 4001, 4002, 4003, 4004, 4005}}},
        {"acceleration shown again",
         2003,
         TreeCheck::kChecked,
         {{1000, 2002, 2003, 2004, 2005, 2001}, {1001, 3001, 3002}, {1002, 4001, 4002, 4003, 4004, 4005}}},
        {"one environment chart hidden",
         3001,
         TreeCheck::kUnchecked,
         {{1000, 2002, 2003, 2004, 2005, 2001}, {1001, 3002}, {1002, 4001, 4002, 4003, 4004, 4005}}},
        {"both environment charts hidden: the group goes",
         3002,
         TreeCheck::kUnchecked,
         {{1000, 2002, 2003, 2004, 2005, 2001}, {1002, 4001, 4002, 4003, 4004, 4005}}},
        {"the group comes back with its chart",
         3002,
         TreeCheck::kChecked,
         {{1000, 2002, 2003, 2004, 2005, 2001}, {1001, 3002}, {1002, 4001, 4002, 4003, 4004, 4005}}},
        {"events hidden",
         2001,
         TreeCheck::kUnchecked,
         {{1000, 2002, 2003, 2004, 2005}, {1001, 3002}, {1002, 4001, 4002, 4003, 4004, 4005}}},
    };
    // Each click must send exactly one change message, leave the box state and the shield state in
    // agreement, rebuild the chooser to the table's ids and select the clicked item.
    for (const auto& s : steps) {
        const int before = m_main.changes;
        ClickBox(s.click);
        EXPECT_EQ(Box(s.click), s.box) << s.name;
        // The BOOL is compared with FALSE to turn it into a bool for the comparison.
        EXPECT_EQ(CSetting::GetInstance()->IsStatusShielded(s.click) != FALSE, s.box == TreeCheck::kUnchecked)
            << s.name;
        EXPECT_EQ(m_main.changes, before + 1) << s.name;
        // When every chart of a group is hidden, the whole group, header included, drops out of
        // the chooser.
        EXPECT_EQ(ChooserIds(m_curve.GetTree()), s.chooser) << s.name;
        EXPECT_EQ(m_dlg.GetTree().GetSelectedItem(), m_dlg.FindItem(s.click)) << s.name;
    }
}

TEST_F(StatusSetupTest, TheSpeedChartAndTheGroupsCannotBeHidden)
{
    Open();
    m_main.changes = 0;
    for (const int id : {2002, 1000, 1001, 1002}) {
        CRect row;
        ASSERT_TRUE(m_dlg.GetTree().GetItemRect(m_dlg.FindItem(id), &row, FALSE));
        // Where a box would be, left of the text.
        CRect text;
        ASSERT_TRUE(m_dlg.GetTree().GetItemRect(m_dlg.FindItem(id), &text, TRUE));
        // The click lands 8 pixels left of the text, where a box would be; items without a box
        // must ignore it.
        MouseDown(m_dlg.GetTree().m_hWnd, text.left - 8, text.CenterPoint().y);
        MouseUp(m_dlg.GetTree().m_hWnd, text.left - 8, text.CenterPoint().y);
        EXPECT_EQ(Box(id), TreeCheck::kNone) << id;
        EXPECT_FALSE(CSetting::GetInstance()->IsStatusShielded(id)) << id;
    }
    // None of these clicks may send a change message.
    EXPECT_EQ(m_main.changes, 0);
}

TEST_F(StatusSetupTest, OkEscapeAndCloseOnlyHideTheDialog)
{
    Open();
    // 4002 is unchecked once, before the loop, and each way of closing must keep that state.
    ClickBox(4002);
    for (const char* how : {"ok", "escape", "close"}) {
        m_dlg.ShowWindow(SW_SHOW);
        ASSERT_TRUE(m_dlg.IsWindowVisible());
        if (std::string(how) == "ok")
            m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        else if (std::string(how) == "escape")
            m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        else
            m_dlg.SendMessage(WM_CLOSE, 0, 0);
        EXPECT_FALSE(m_dlg.IsWindowVisible()) << how;
        // The dialog is hidden, not destroyed, so the same window is shown again on the next pass.
        ASSERT_TRUE(m_dlg.GetSafeHwnd()) << how;
        EXPECT_EQ(Box(4002), TreeCheck::kUnchecked) << how;
    }
    EXPECT_TRUE(CSetting::GetInstance()->IsStatusShielded(4002));
}

TEST_F(StatusSetupTest, Picture)
{
    CSetting::GetInstance()->ShieldStatus(4004);
    Open();
    // With 4004 shielded before Open and 2004 clicked after it, the picture shows two unchecked
    // boxes.
    ClickBox(2004);
    const QImage picture = Grab(m_dlg.m_hWnd, "status-setup.png");
    ASSERT_FALSE(picture.isNull());
    // The OK button sits in the bottom band, the tree above it.
    CRect ok, tree, client;
    m_dlg.GetDlgItem(IDOK)->GetWindowRect(&ok);
    m_dlg.GetTree().GetWindowRect(&tree);
    m_dlg.ScreenToClient(&ok);
    m_dlg.ScreenToClient(&tree);
    m_dlg.GetClientRect(&client);
    EXPECT_LT(tree.bottom, ok.top);
    // The OK button must lie within the bottom band of height kBottomBandHeight.
    EXPECT_GE(ok.top, client.bottom - CDlgPopupBase::kBottomBandHeight);
    EXPECT_LE(ok.bottom, client.bottom);
    // Every item fits the tree without scrolling.
    CRect last;
    // 4005 is the last item; if its row ends inside the client area, no item needs scrolling.
    ASSERT_TRUE(m_dlg.GetTree().GetItemRect(m_dlg.FindItem(4005), &last, FALSE));
    CRect inner;
    m_dlg.GetTree().GetClientRect(&inner);
    EXPECT_LE(last.bottom, inner.bottom);
}
} // namespace

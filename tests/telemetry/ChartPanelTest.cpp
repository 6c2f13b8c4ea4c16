/*
 * Tests the curve panel, whose tree of grouped entries chooses which chart is shown beside it.
 * SetUp creates the dialog at 900×260, shows it and paints it, so tree entries have rectangles
 * before any click. Tests click entries at their painted positions and check the selection, which
 * groups are open and which chart is shown. Rebuilds after hiding kinds in the shared settings
 * check how the selection is kept. The template chart's kind mapping, sample curves, caption and
 * event grid are also checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartTestEnv.h"
#include "common/Language.h"
#include "telemetry/DlgCurve.h"

using namespace charttest;

namespace
{
class ChartPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_panel.Create(CDlgCurve::IDD, &m_env.Host()));
        m_panel.MoveWindow(0, 0, 900, 260);
        m_panel.ShowWindow(SW_SHOW);
        Grab(m_panel.m_hWnd);
    }
    void TearDown() override
    {
        if (m_panel.GetSafeHwnd())
            m_panel.DestroyWindow();
    }
    CWndTree& Tree() { return m_panel.GetTree(); }
    // Ids of the groups' entries, headers first.
    std::vector<std::vector<int>> Ids()
    {
        std::vector<std::vector<int>> ids;
        for (const auto& group : Tree().GetGroups()) {
            ids.emplace_back();
            for (const CURVE_TREE_ITEM& item : group)
                ids.back().push_back(item.nId);
        }
        return ids;
    }
    int SelectedId()
    {
        int row = -1, col = -1;
        Tree().GetSelection(&row, &col);
        // The selection is a group index and an entry index within that group.
        return Tree().GetGroups()[row][col].nId;
    }
    // Clicks the entry with the id as the user sees it (painted first).
    void ClickEntry(int id)
    {
        // Painting first refreshes the rectangles, because a closed group's entries have zero
        // height and can't be hit.
        Grab(Tree().m_hWnd);
        for (const auto& group : Tree().GetGroups())
            for (const CURVE_TREE_ITEM& item : group)
                if (item.nId == id) {
                    ASSERT_LT(item.rcItem.top, item.rcItem.bottom) << id << " is not shown";
                    // The click lands 40 pixels in from the entry's left, halfway down its height.
                    ClickAt(Tree().m_hWnd, item.rcItem.left + 40, (item.rcItem.top + item.rcItem.bottom) / 2);
                    return;
                }
        FAIL() << id << " is not in the tree";
    }
    // Entry 0 of a group is its header, which holds the open state.
    bool Expanded(int group) { return Tree().GetGroups()[group][0].bExpanded != 0; }

    ChartEnv m_env;
    CDlgCurve m_panel;
};
} // namespace

TEST_F(ChartPanelTest, StartsWithSpeedSelectedInTheFirstOpenGroup)
{
    // The headers are 1000–1002, and speed (2002) is the first entry after the first header.
    const std::vector<std::vector<int>> all = {
        {1000, 2002, 2003, 2004, 2005, 2001}, {1001, 3001, 3002}, {1002, 4001, 4002, 4003, 4004, 4005}};
    EXPECT_EQ(all, Ids());
    EXPECT_EQ(2002, SelectedId());
    EXPECT_TRUE(Expanded(0));
    EXPECT_FALSE(Expanded(1));
    EXPECT_EQ(CDlgCurve::CHART_SPEED, m_panel.GetShownChart());
    EXPECT_EQ("Speed", Utf8(Tree().GetGroups()[0][1].szText));
    EXPECT_EQ("IO", Utf8(Tree().GetGroups()[0][4].szText));
    // Layout: the tree 180 wide from 14, the charts from 204.
    RECT tree{}, chart{};
    ::GetWindowRect(Tree().m_hWnd, &tree);
    ::GetWindowRect(m_panel.GetSpeedChart().m_hWnd, &chart);
    m_panel.ScreenToClient(&tree);
    m_panel.ScreenToClient(&chart);
    // The tree fills the panel's height less 10 pixels at top and bottom; the charts run to 4
    // pixels from the right edge.
    EXPECT_EQ(14, tree.left);
    EXPECT_EQ(194, tree.right);
    EXPECT_EQ(10, tree.top);
    EXPECT_EQ(250, tree.bottom);
    EXPECT_EQ(204, chart.left);
    EXPECT_EQ(896, chart.right);
    // Enter and Escape leave the panel open.
    m_panel.SendMessage(WM_COMMAND, IDOK, 0);
    m_panel.SendMessage(WM_COMMAND, IDCANCEL, 0);
    // IDOK and IDCANCEL would normally close a dialog; here the panel must stay shown.
    EXPECT_TRUE(m_panel.IsWindowVisible());
}

TEST_F(ChartPanelTest, EntriesShowTheirCharts)
{
    struct Case
    {
        int id;
        int chart;
        int kind; // the template's kind, when the template shows
    };
    const Case cases[] = {
        {2005, CDlgCurve::CHART_IO, 0},          {2003, CDlgCurve::CHART_SENSOR, 0},
        {2004, CDlgCurve::CHART_TEMPLATE, 2004}, {2001, CDlgCurve::CHART_TEMPLATE, 2001},
        {4003, CDlgCurve::CHART_TEMPLATE, 4003}, {3002, CDlgCurve::CHART_TEMPLATE, 3002},
        {2002, CDlgCurve::CHART_SPEED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Entries of a closed group can't be hit, so the group's header is clicked first. Clicking
        // the header of a group that is already open keeps it open, as the following entry click
        // depends on.
        if (c.id / 1000 == 4)
            ClickEntry(1002); // open its group first
        if (c.id / 1000 == 3)
            ClickEntry(1001);
        if (c.id / 1000 == 2)
            ClickEntry(1000);
        ClickEntry(c.id);
        EXPECT_EQ(c.id, SelectedId());
        EXPECT_EQ(c.chart, m_panel.GetShownChart());
        if (c.kind) {
            EXPECT_EQ(c.kind, m_panel.GetTemplateChart().GetCurveType());
        }
    }
}

TEST_F(ChartPanelTest, AHeaderOpensItsGroupClosesTheOtherAndKeepsTheChart)
{
    ClickEntry(2003);
    ASSERT_EQ(CDlgCurve::CHART_SENSOR, m_panel.GetShownChart());
    ClickEntry(1001);
    EXPECT_TRUE(Expanded(1));
    EXPECT_FALSE(Expanded(0));
    EXPECT_EQ(CDlgCurve::CHART_SENSOR, m_panel.GetShownChart());
    // The closed group's items are not hit any more.
    Grab(Tree().m_hWnd);
    // After a paint, an entry of the closed group has zero height.
    EXPECT_EQ(0, Tree().GetGroups()[0][1].rcItem.bottom - Tree().GetGroups()[0][1].rcItem.top);
}

TEST_F(ChartPanelTest, RebuildLeavesOutHiddenKindsAndKeepsTheSelectionByPosition)
{
    CSetting* settings = CSetting::GetInstance();
    ClickEntry(1002);
    ClickEntry(4003);
    ASSERT_EQ(4003, m_panel.GetTemplateChart().GetCurveType());

    // Nothing changed before it: the same entry stays, its group open.
    Tree().Rebuild();
    EXPECT_EQ(4003, SelectedId());
    EXPECT_TRUE(Expanded(2));
    EXPECT_FALSE(Expanded(0));
    EXPECT_EQ(CDlgCurve::CHART_TEMPLATE, m_panel.GetShownChart());
    EXPECT_EQ(4003, m_panel.GetTemplateChart().GetCurveType());

    struct Step
    {
        std::vector<int> hide;
        size_t groups;
        int selected;
        int chart;
    };
    // The selection is kept by its position. Group 2 is {1002, 4001…4005} with 4003 at index 3.
    // Hiding 4001 puts 4004 at index 3. Hiding 4002 and 4003 leaves {1002, 4004, 4005}, index 3 no
    // longer exists, and the first entry, 4004, is taken. Emptying group 1 leaves only two groups,
    // so the selection goes back to speed.
    const Step steps[] = {
        {{4001}, 3, 4004, CDlgCurve::CHART_TEMPLATE},       // the entry now at that position
        {{4002, 4003}, 3, 4004, CDlgCurve::CHART_TEMPLATE}, // group too short: its entry 1
        {{3001, 3002}, 2, 2002, CDlgCurve::CHART_SPEED},    // group 2 is gone: back to speed
    };
    for (const Step& s : steps) {
        for (int id : s.hide)
            settings->ShieldStatus(id);
        Tree().Rebuild();
        EXPECT_EQ(s.groups, Tree().GetGroups().size());
        EXPECT_EQ(s.selected, SelectedId());
        EXPECT_EQ(s.chart, m_panel.GetShownChart());
    }
    // Speed can never be hidden.
    settings->ShieldStatus(2002);
    Tree().Rebuild();
    EXPECT_EQ(2002, Tree().GetGroups()[0][1].nId);
}

TEST_F(ChartPanelTest, ShortTreesGetShorterRowsAndLongTextsStayInTheirField)
{
    EXPECT_EQ(CWndTree::kEntryHeight, Tree().EntryHeight());
    Tree().MoveWindow(0, 0, 180, 120);
    // A 120-pixel tree shrinks the rows to 15 pixels.
    EXPECT_EQ(15, Tree().EntryHeight());
    const std::wstring longText(300, L'x');
    Tree().AddItem(0, longText.c_str(), 9999);
    // A 300-character text is cut to 127 characters when it is stored.
    EXPECT_EQ(127u, std::wcslen(Tree().GetGroups()[0].back().szText));
}

TEST_F(ChartPanelTest, TemplateKindsAndSeededSampleData)
{
    CWndCurveTemplate& t = m_panel.GetTemplateChart();
    struct Kind
    {
        int kind, curve;
    };
    // Kinds map to curve slots: 2004 to 0, 2005 and 3001 to 1, 3002 to 2, and 4001–4005 to 3–7.
    // Kinds without a curve give -1.
    for (const Kind& k :
         {Kind{2004, 0}, Kind{2005, 1}, Kind{3001, 1}, Kind{3002, 2}, Kind{4001, 3}, Kind{4002, 4},
          Kind{4003, 5}, Kind{4004, 6}, Kind{4005, 7}, Kind{2002, -1}, Kind{2003, -1}, Kind{2001, -1}})
        EXPECT_EQ(k.curve, CWndCurveTemplate::CurveForKind(k.kind)) << k.kind;
    EXPECT_TRUE(CWndCurveTemplate::IsEventKind(2000));
    EXPECT_EQ("-4", Utf8(t.GetCurve(1).FindYLabel(1)));
    EXPECT_EQ("8", Utf8(t.GetCurve(0).FindYLabel(7)));
    EXPECT_EQ("9000", Utf8(t.GetCurve(4).FindYLabel(9)));

    // Before a scan the curves are empty and carry no caption.
    m_panel.ShowChart(CDlgCurve::CHART_TEMPLATE);
    t.SetCurveType(4004);
    Grab(t.m_hWnd);
    EXPECT_EQ(0u, t.GetCurve(6).GetPointCount());
    EXPECT_EQ(0, t.GetCaptionRect().right);

    t.SetEventList({});
    for (int c = 0; c < CWndCurveTemplate::kCurveCount; ++c)
        ASSERT_EQ(100u, t.GetCurve(c).GetPointCount()) << c;
    const auto falling = t.GetCurve(6).GetPoints();
    const auto rising = t.GetCurve(7).GetPoints();
    EXPECT_EQ(0, falling.front().nSecond);
    // 100 points spaced 864 s apart put the last one at 99 × 864 = 85536.
    EXPECT_EQ(85536, falling.back().nSecond); // 23:45:36
    for (size_t i = 1; i < falling.size(); ++i) {
        EXPECT_LE(falling[i].nValue, falling[i - 1].nValue);
        EXPECT_GE(rising[i].nValue, rising[i - 1].nValue);
    }
    EXPECT_LE(falling.front().nValue, 4500u);
    EXPECT_GE(rising.front().nValue, 2000u);
    // Seeded: made again, the same sample.
    t.SetEventList({});
    const auto again = t.GetCurve(4).GetPoints();
    CWndCurveTemplate other;
    other.SetEventList({});
    const auto fresh = other.GetCurve(4).GetPoints();
    // Rebuilding the samples and a fresh chart give identical values, so the samples do not vary
    // between runs.
    for (size_t i = 0; i < again.size(); ++i)
        EXPECT_EQ(again[i].nValue, fresh[i].nValue);

    // The caption says these are samples, in the language's words.
    const QImage image = Grab(t.m_hWnd);
    const RECT caption = t.GetCaptionRect();
    ASSERT_GT(caption.right - caption.left, 40);
    EXPECT_EQ(RGB(0xFF, 0xF6, 0xE6), PixelOf(image, caption.left + 4, (caption.top + caption.bottom) / 2));
    EXPECT_EQ("Sample data, not recorded",
              QString::fromStdWString(CLanguage::GetInstance()->GetText(10990)).toStdString());

    // Kinds the chooser never gives the preview draw nothing.
    t.SetCurveType(2003);
    const QImage none = Grab(t.m_hWnd);
    const RECT plot = t.GetPlotRect();
    // The loop stays 2 pixels inside the plot's sides, and a single red pixel fails the check.
    int red = 0;
    for (int y = plot.top; y < plot.bottom; ++y)
        for (int x = plot.left + 2; x < plot.right - 2; ++x)
            red += PixelOf(none, x, y) == RGB(255, 0, 0);
    EXPECT_EQ(0, red);
    EXPECT_EQ(0, t.GetCaptionRect().right);
}

TEST_F(ChartPanelTest, EventGridHasNineLevels)
{
    CWndCurveTemplate& t = m_panel.GetTemplateChart();
    m_panel.ShowChart(CDlgCurve::CHART_TEMPLATE);
    t.SetCurveType(2001);
    const QImage image = Grab(t.m_hWnd);
    const RECT p = t.GetPlotRect();
    // The plot height is split into nine levels; the grid lines are sampled at the bottom, the
    // middle and the top level.
    const double level = (p.bottom - p.top) / 9.0;
    for (int m : {0, 4, 8}) {
        const int y = static_cast<int>(p.bottom - m * level);
        EXPECT_EQ(RGB(0xAE, 0xAE, 0xAE), PixelOf(image, (p.left + p.right) / 2, y)) << m;
    }
}

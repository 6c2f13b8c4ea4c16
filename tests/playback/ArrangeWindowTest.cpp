// The layouts as geometry: where each mode puts its windows, what it hides, and the way to
// one window alone and back.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "platform/afx/Afx.h"

#include "PlaybackTestSupport.h"
#include "playback/ArrangeWindow.h"

namespace
{
// Fixture with a visible 900 x 900 host and sixteen hidden child windows that the tests hand to a
// CArrangeWindow.
class ArrangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            m_host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 900, nullptr, nullptr));
        // The children are created without WS_VISIBLE, so any child that shows was shown by the
        // arranger. Their IDs run from 1101 upward.
        for (int i = 0; i < 16; ++i) {
            auto w = std::make_unique<CWnd>();
            ASSERT_TRUE(w->Create(nullptr, L"", WS_CHILD, CRect(0, 0, 10, 10), &m_host, 1101 + i));
            m_wnds.push_back(std::move(w));
        }
    }
    void TearDown() override
    {
        for (auto& w : m_wnds)
            w->DestroyWindow();
        m_host.DestroyWindow();
    }
    // Registers the first count children in order, so window i of the arranger is m_wnds[i].
    void AddAll(CArrangeWindow& a, int count = 16)
    {
        for (int i = 0; i < count; ++i)
            a.AddWindow(m_wnds[i].get(), FALSE);
    }
    // Converts the child's screen rectangle into host client coordinates, the space in which the
    // arranger's rectangles are given.
    CRect Placed(int i) const
    {
        CRect rc;
        m_wnds[i]->GetWindowRect(&rc);
        m_host.ScreenToClient(&rc);
        return rc;
    }
    bool Visible(int i) const { return m_wnds[i]->IsWindowVisible(); }

    CWnd m_host;
    std::vector<std::unique_ptr<CWnd>> m_wnds;
};

// Expected geometry for one layout mode. Rectangles are inset 1 pixel on every side of their
// cells, which leaves a 2-pixel gap between neighbours. For example, mode 20 in an 840-pixel area
// has 420-pixel cells, so window 0 is (1, 1, 419, 419).
struct ModeCase
{
    int mode;
    int windows;
    CRect first; // window 0
    CRect last;  // the mode's last window
    // Index of a window that covers several cells, such as window 2 of mode 31, which spans two
    // cells of the right column.
    int extra;   // another window that spans cells, -1 none
    CRect extraRect;
};

// An area of 840 x 840 divides evenly into 1 to 8 columns.
const ModeCase kModes[] = {
    {10, 1, {1, 1, 839, 839}, {1, 1, 839, 839}, -1, {}},
    {20, 4, {1, 1, 419, 419}, {421, 421, 839, 839}, -1, {}},
    {30, 9, {1, 1, 279, 279}, {561, 561, 839, 839}, -1, {}},
    {31, 6, {1, 1, 559, 559}, {561, 561, 839, 839}, 2, {561, 281, 839, 559}},
    {40, 16, {1, 1, 209, 209}, {631, 631, 839, 839}, -1, {}},
    {41, 8, {1, 1, 629, 629}, {631, 631, 839, 839}, 3, {631, 421, 839, 629}},
    {42, 10, {1, 1, 419, 419}, {631, 631, 839, 839}, 1, {421, 1, 839, 419}},
    {50, 25, {1, 1, 167, 167}, {673, 673, 839, 839}, -1, {}},
    {51, 10, {1, 1, 671, 671}, {673, 673, 839, 839}, 4, {673, 505, 839, 671}},
    {52, 17, {1, 1, 503, 503}, {673, 673, 839, 839}, 6, {673, 337, 839, 503}},
    {53, 17, {1, 1, 167, 167}, {673, 673, 839, 839}, 6, {169, 169, 671, 671}},
    {54, 13, {1, 1, 335, 335}, {673, 673, 839, 839}, 5, {337, 337, 671, 671}},
    {55, 14, {1, 1, 503, 503}, {673, 673, 839, 839}, 1, {505, 1, 839, 335}},
    {56, 19, {1, 1, 335, 335}, {673, 673, 839, 839}, 1, {337, 1, 671, 335}},
    {57, 22, {1, 1, 335, 335}, {673, 673, 839, 839}, 4, {337, 169, 503, 335}},
    {71, 32, {1, 1, 239, 239}, {721, 721, 839, 839}, 3, {241, 241, 599, 599}},
    {80, 64, {1, 1, 104, 104}, {736, 736, 839, 839}, -1, {}},
};
} // namespace

TEST_F(ArrangeTest, EveryModePlacesItsWindowsOnTheGrid)
{
    const CRect area(0, 0, 840, 840);
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.mode);
        CArrangeWindow a;
        AddAll(a);
        a.Arrange(&area, c.mode, SW_SHOW, TRUE);
        const int* table = nullptr;
        int cols = 0, rows = 0;
        // GetModeInfo returns the mode's window count and reports its merge table (null for plain
        // grids) and its column and row counts.
        EXPECT_EQ(c.windows, CArrangeWindow::GetModeInfo(c.mode, &table, &cols, &rows));
        const auto& rects = a.GetRects();
        // A merged layout yields one rectangle per window; a plain grid yields one per cell.
        ASSERT_EQ(table ? c.windows : cols * rows, static_cast<int>(rects.size()));
        EXPECT_EQ(c.first, rects.front());
        EXPECT_EQ(c.last, rects[c.windows - 1]);
        if (c.extra >= 0) {
            EXPECT_EQ(c.extraRect, rects[c.extra]);
        }
        // The managed windows sit where the rectangles say; the rest stay hidden.
        for (int i = 0; i < 16; ++i) {
            SCOPED_TRACE(i);
            // Windows beyond the mode's count stay hidden; mode 10, for example, shows only window
            // 0.
            EXPECT_EQ(i < c.windows, Visible(i));
            if (i < c.windows) {
                EXPECT_EQ(rects[i], Placed(i));
            }
        }
    }
}

TEST_F(ArrangeTest, MergeTablesCoverTheGridWithWholeRectangles)
{
    for (const ModeCase& c : kModes) {
        const int* table = nullptr;
        int cols = 0, rows = 0;
        const int windows = CArrangeWindow::GetModeInfo(c.mode, &table, &cols, &rows);
        if (!table)
            continue;
        SCOPED_TRACE(c.mode);
        // Each window's cells fill its bounding box exactly: no window is ragged or split.
        for (int m = 0; m < windows; ++m) {
            // The bounding box starts inverted, so the first matching cell sets it.
            int cells = 0, left = cols, top = rows, right = -1, bottom = -1;
            for (int k = 0; k < cols * rows; ++k)
                if (table[k] == m) {
                    ++cells;
                    left = std::min(left, k % cols);
                    right = std::max(right, k % cols);
                    top = std::min(top, k / cols);
                    bottom = std::max(bottom, k / cols);
                }
            ASSERT_GT(cells, 0) << "window " << m << " has no cell";
            // The box area equals the cell count only when the cells form a filled rectangle. For
            // example, a window of 4 cells must have a 2 x 2 box.
            EXPECT_EQ((right - left + 1) * (bottom - top + 1), cells) << "window " << m;
        }
        // The set's size and largest value together show that the window numbers are exactly 0 to
        // windows - 1, with none skipped.
        std::set<int> used(table, table + cols * rows);
        EXPECT_EQ(windows, static_cast<int>(used.size()));
        EXPECT_EQ(windows - 1, *used.rbegin());
    }
}

TEST_F(ArrangeTest, UnknownModesAndCounts)
{
    // The outputs are preset to bogus values, so the test proves that an unknown mode overwrites
    // them: one window, no table, and a 0 x 0 grid.
    const int* table = reinterpret_cast<const int*>(1);
    int cols = -1, rows = -1;
    EXPECT_EQ(1, CArrangeWindow::GetModeInfo(33, &table, &cols, &rows));
    EXPECT_EQ(nullptr, table);
    EXPECT_EQ(0, cols);
    EXPECT_EQ(0, rows);
    struct
    {
        int count, mode;
    } cases[] = {{-3, 10}, {0, 10},  {1, 10},  {2, 20},  {4, 20},  {5, 30},  {9, 30},  {10, 40},
                 {16, 40}, {17, 50}, {25, 50}, {26, 71}, {32, 71}, {33, 80}, {64, 80}, {65, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(c.mode, ModeFromCount(c.count)) << c.count;
    struct
    {
        int wndNum, mode;
    } numbers[] = {{1, 10}, {2, 20}, {3, 30}, {0, 20}, {4, 20}};
    for (const auto& n : numbers)
        EXPECT_EQ(n.mode, ModeFromWndNum(n.wndNum)) << n.wndNum;
    for (int wndNum = 1; wndNum <= 3; ++wndNum)
        EXPECT_EQ(wndNum, WndNumFromMode(ModeFromWndNum(wndNum)));
    // Modes outside those three have no window number and give 0.
    EXPECT_EQ(0, WndNumFromMode(40));
    EXPECT_EQ(0, WndNumFromMode(31));
}

TEST_F(ArrangeTest, NinePanesInFourCellsHideTheRest)
{
    CArrangeWindow a;
    AddAll(a, 9);
    const CRect area(0, 0, 803, 602);
    // Mode 20 takes only the first four of the nine windows; the rest stay hidden and are not
    // counted.
    a.Arrange(&area, 20, SW_SHOW, TRUE);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(i < 4, Visible(i)) << i;
    EXPECT_EQ(4, a.GetWindowCount());

    // 803 x 602 in three columns: cells of 267 x 200 with the 2-pixel gap.
    a.Arrange(&area, 30, SW_SHOW, TRUE);
    // 803 / 3 = 267 and 602 / 3 = 200, each with a remainder of 2. So window 4, the middle cell,
    // spans 268 to 533 and 201 to 399.
    EXPECT_EQ(CRect(1, 1, 266, 199), Placed(0));
    EXPECT_EQ(CRect(268, 201, 533, 399), Placed(4));
}

TEST_F(ArrangeTest, TheSameArrangementTwiceMovesNothing)
{
    CArrangeWindow a;
    AddAll(a, 4);
    const CRect area(0, 0, 400, 400);
    a.Arrange(&area, 20, SW_SHOW, TRUE);
    m_wnds[0]->MoveWindow(50, 50, 20, 20);
    // The same area and mode again leave the hand-moved window alone, so an unchanged arrangement
    // moves nothing.
    a.Arrange(&area, 20, SW_SHOW, TRUE);
    EXPECT_EQ(CRect(50, 50, 70, 70), Placed(0));
    // A custom grid always arranges: 4 x 2 in 400 x 200 gives 100 x 100 cells.
    const CRect wide(0, 0, 400, 200);
    a.Arrange(&wide, 20, SW_SHOW, TRUE, TRUE, 4, 2);
    ASSERT_EQ(8u, a.GetRects().size());
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(CRect(1 + (k % 4) * 100, 1 + (k / 4) * 100, (k % 4) * 100 + 99, (k / 4) * 100 + 99),
                  a.GetRects()[k]);
    EXPECT_EQ(CRect(1, 1, 99, 99), Placed(0));
    // Window 3 is the last cell of the first row: 300 + 1 to 400 - 1.
    EXPECT_EQ(CRect(301, 1, 399, 99), Placed(3));
}

TEST_F(ArrangeTest, EmptyAreasAndNoWindowsAreIgnored)
{
    CArrangeWindow a;
    const CRect area(0, 0, 400, 400);
    // With no windows, Arrange does nothing, and the mode keeps its starting value of 20.
    a.Arrange(&area, 30, SW_SHOW, TRUE); // nothing added
    EXPECT_EQ(20, a.GetMode());
    a.ToggleSingle(0);
    EXPECT_TRUE(a.IsGrid());
    AddAll(a, 4);
    const CRect flat(0, 0, 400, 0);
    a.Arrange(&flat, 30, SW_SHOW, TRUE);
    // A zero-height area and a null area are ignored in the same way.
    a.Arrange(nullptr, 30, SW_SHOW, TRUE);
    EXPECT_EQ(20, a.GetMode());
    // Index 4 is past the four windows and -1 is negative; neither call changes the mode.
    a.ShowSingle(&area, 4);
    a.ShowSingle(&area, -1);
    EXPECT_EQ(20, a.GetMode());
    // Nothing has been laid out, so the cell rectangle is empty.
    EXPECT_EQ(CRect(0, 0, 0, 0), a.GetCellRect(0));
}

TEST_F(ArrangeTest, OneAloneAndBackToTheGrid)
{
    CArrangeWindow a;
    AddAll(a, 9);
    const CRect area(0, 0, 600, 600);
    a.Arrange(&area, 30, SW_SHOW, TRUE);

    // ToggleSingle leaves grid mode and gives window 4 the whole area, inset 1 pixel, while hiding
    // the others.
    a.ToggleSingle(4);
    EXPECT_FALSE(a.IsGrid());
    EXPECT_EQ(1, a.GetWindowCount());
    EXPECT_EQ(CRect(1, 1, 599, 599), Placed(4));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(i == 4, Visible(i)) << i;

    // Maximised, a new area keeps the one window alone.
    const CRect bigger(0, 0, 800, 700);
    // While one window is alone, a new area resizes that window and keeps the others hidden.
    a.Relayout(&bigger, SW_SHOW);
    EXPECT_EQ(CRect(1, 1, 799, 699), Placed(4));
    EXPECT_FALSE(Visible(0));

    // Toggling back restores mode 30 and all nine windows.
    a.ToggleSingle(4);
    EXPECT_TRUE(a.IsGrid());
    EXPECT_EQ(30, a.GetMode());
    EXPECT_EQ(9, a.GetWindowCount());
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(Visible(i)) << i;
    // The grid is rebuilt in the latest area: 800 / 3 = 266 and 700 / 3 = 233, so window 8 starts
    // at (533, 467).
    EXPECT_EQ(CRect(1 + 2 * 266, 1 + 2 * 233, 2 * 266 + 265, 2 * 233 + 232), Placed(8));
}

TEST_F(ArrangeTest, TheOnePaneLayoutFollowsTheAreaAsAGrid)
{
    CArrangeWindow a;
    AddAll(a, 9);
    const CRect area(0, 0, 600, 600);
    a.Arrange(&area, 30, SW_SHOW, TRUE);
    // Unlike ToggleSingle, ShowSingle switches to mode 10, which still counts as a grid with one
    // window.
    a.ShowSingle(&area, 2);
    EXPECT_EQ(10, a.GetMode());
    EXPECT_TRUE(a.IsGrid());
    EXPECT_EQ(1, a.GetWindowCount());
    // Laid out again, the one-pane layout is a 1 x 1 grid: window 0 shows.
    const CRect other(0, 0, 500, 400);
    // As a 1 x 1 grid, the relayout places window 0, the first window, rather than window 2, which
    // had been shown alone.
    a.Relayout(&other, SW_SHOW);
    EXPECT_TRUE(Visible(0));
    EXPECT_FALSE(Visible(2));
    EXPECT_EQ(CRect(1, 1, 499, 399), Placed(0));
    // From it, maximising and back returns to the last grid mode.
    a.ToggleSingle(0);
    a.ToggleSingle(0);
    EXPECT_EQ(30, a.GetMode());
}

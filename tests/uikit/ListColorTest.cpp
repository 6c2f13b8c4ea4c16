#include <gtest/gtest.h>

#include <QImage>

#include <set>
#include <vector>

#include "BarsTestSupport.h"
#include "UikitTestSupport.h"
#include "uikit/ListColor.h"

using namespace vantor::test;

namespace
{
constexpr int kHeader = 20;
constexpr COLORREF kNormalBk = RGB(0xF2, 0xF2, 0xF2);
constexpr COLORREF kSeparator = RGB(0xC7, 0xC7, 0xC7);
constexpr COLORREF kHighBk = RGB(0x20, 0x60, 0xC0);
constexpr COLORREF kHighText = RGB(0xFF, 0xFF, 0x00);

// Paints each further cell in its own colour, as the derived lists do.
class CCellList : public CListColor
{
public:
    struct Call
    {
        int item;
        int subItem;
        RECT cell;
    };
    std::vector<Call> calls;

    static COLORREF CellColour(int item, int subItem)
    {
        return RGB(50 * item, 100 + 60 * subItem, 220 - 40 * item);
    }

    void DrawSubItem(int nItem, int nSubItem, HDC hDC, RECT rcCell) override
    {
        calls.push_back({nItem, nSubItem, rcCell});
        RECT inner{rcCell.left + 2, rcCell.top + 2, rcCell.right - 2, rcCell.bottom - 4};
        CDC::FromHandle(hDC)->FillSolidRect(&inner, CellColour(nItem, nSubItem));
    }
};

class ListColour : public ::testing::Test
{
public:
    void Open(CListColor& list, DWORD extraStyle = 0)
    {
        ASSERT_TRUE(m_owner.Open(380, 220));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | extraStyle,
                                CRect(0, 0, 360, 200), &m_owner, 12));
        list.InsertColumn(0, L"Ch", LVCFMT_LEFT, 60);
        list.InsertColumn(1, L"Start", LVCFMT_LEFT, 120);
        list.InsertColumn(2, L"End", LVCFMT_LEFT, 120);
        for (int i = 0; i < 4; ++i)
            list.InsertItem(i, std::to_wstring(i + 1).c_str());
        list.SetBkColors(kNormalBk, kHighBk);
        list.SetTextColors(RGB(0, 0, 0), kHighText);
    }
    void TearDown() override { m_owner.DestroyWindow(); }

    static int RowHeight(CListColor& list)
    {
        CRect rc;
        return list.GetItemRect(0, &rc, LVIR_BOUNDS) ? rc.Height() : -1;
    }

    // Draws one row of the list onto a surface at the row's place in the list,
    // as the list would; returns the row's rectangle.
    static RECT DrawRow(CListColor& list, Surface& surface, int item, UINT action)
    {
        CRect row;
        EXPECT_TRUE(list.GetItemRect(item, &row, LVIR_BOUNDS));
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTVIEW;
        dis.itemID = static_cast<UINT>(item);
        dis.itemAction = action;
        dis.hwndItem = list.m_hWnd;
        dis.hDC = surface.Dc();
        dis.rcItem = row;
        list.DrawItem(&dis);
        return row;
    }

    // Pixels near colour c (text is smoothed) in [x0,x1) x [y0,y1).
    static int Near(const Surface& surface, COLORREF c, int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += vantor::test::Near(surface.At(x, y), c, 40);
        return n;
    }

    ReportWindow m_owner{{}};
};

TEST_F(ListColour, RowsPaintTheirColoursSeparatorsAndCells)
{
    CCellList list;
    Open(list);
    list.SetRowHeight(30);
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetFocus();
    PumpFor(20);
    const QImage image = Grab(list.m_hWnd, "list_color_rows.png");
    ASSERT_FALSE(image.isNull());
    for (int row = 0; row < 4; ++row) {
        const int top = kHeader + row * 30;
        const COLORREF back = row == 1 ? kHighBk : kNormalBk;
        EXPECT_EQ(PixelOf(image, 2, top + 4), back) << row;
        // The separator covers the last two pixel rows, also of the highlighted row.
        EXPECT_EQ(PixelOf(image, 2, top + 28), kSeparator) << row;
        EXPECT_EQ(PixelOf(image, 200, top + 29), kSeparator) << row;
        EXPECT_EQ(PixelOf(image, 2, top + 27), back) << row;
        // Every further column comes from the derived class, in its own cell.
        EXPECT_EQ(PixelOf(image, 100, top + 10), CCellList::CellColour(row, 1)) << row;
        EXPECT_EQ(PixelOf(image, 250, top + 10), CCellList::CellColour(row, 2)) << row;
    }
    // The first column's text is centred in its cell, in the row's text colour.
    const RECT ink = InkOf(image.copy(0, kHeader + 30, 60, 26), kHighBk);
    ASSERT_LT(ink.left, ink.right);
    EXPECT_NEAR((ink.left + ink.right) / 2, 30, 3);
    EXPECT_NEAR((ink.top + ink.bottom) / 2, 13, 3);
}

TEST_F(ListColour, RowHeightZeroKeepsTheListsOwnAndAPositiveOneTakesEffectAtOnce)
{
    CListColor list;
    Open(list);
    const int own = RowHeight(list);
    ASSERT_GT(own, 0);
    list.SetRowHeight(0);
    EXPECT_EQ(RowHeight(list), own);
    list.SetRowHeight(34);
    EXPECT_EQ(RowHeight(list), 34);
    list.SetRowHeight(-5);
    EXPECT_EQ(RowHeight(list), own);
}

struct HighlightCase
{
    const char* name;
    bool focused;
    bool showSelAlways;
    UINT state;
    bool highlighted;
};

TEST_F(ListColour, HighlightFollowsSelectionFocusAndDropTarget)
{
    const HighlightCase cases[] = {
        {"selected with focus", true, false, LVIS_SELECTED, true},
        {"selected without focus", false, false, LVIS_SELECTED, false},
        {"selected, shown always", false, true, LVIS_SELECTED, true},
        {"drop target", false, false, LVIS_DROPHILITED, true},
        {"focused only", true, false, LVIS_FOCUSED, false},
    };
    for (const HighlightCase& c : cases) {
        CListColor list;
        Open(list, c.showSelAlways ? LVS_SHOWSELALWAYS : 0);
        list.SetItemState(0, c.state, LVIS_SELECTED | LVIS_FOCUSED | LVIS_DROPHILITED);
        if (c.focused)
            list.SetFocus();
        else
            m_owner.SetFocus();
        Surface surface(360, 200);
        const RECT row = DrawRow(list, surface, 0, ODA_DRAWENTIRE);
        EXPECT_EQ(surface.At(1, row.top + 2), c.highlighted ? kHighBk : kNormalBk) << c.name;
        EXPECT_EQ(surface.At(1, row.bottom - 1), kSeparator) << c.name;
        // The text takes the colour of the same pair.
        EXPECT_EQ(Near(surface, kHighText, 0, row.top, 60, row.bottom - 2) > 0, c.highlighted) << c.name;
        m_owner.DestroyWindow();
    }
}

TEST_F(ListColour, FocusOnlyRedrawPaintsBackgroundAndSeparatorButNoTexts)
{
    CCellList list;
    Open(list);
    Surface surface(360, 200, RGB(255, 255, 255));
    const RECT row = DrawRow(list, surface, 2, ODA_FOCUS);
    const int width = row.right - row.left;
    const int height = row.bottom - row.top;
    EXPECT_TRUE(list.calls.empty());
    EXPECT_EQ(surface.Count(kNormalBk, row.left, row.top, row.right, row.bottom - 2), width * (height - 2));
    EXPECT_EQ(surface.Count(kSeparator, row.left, row.bottom - 2, row.right, row.bottom), width * 2);

    DrawRow(list, surface, 2, ODA_DRAWENTIRE);
    ASSERT_EQ(list.calls.size(), 2u);
    EXPECT_EQ(list.calls[0].subItem, 1);
    EXPECT_EQ(list.calls[1].subItem, 2);
    EXPECT_EQ(list.calls[0].item, 2);
}

TEST_F(ListColour, BaseCellsShowThePlaceholderText)
{
    CListColor list;
    Open(list);
    Surface surface(360, 200, RGB(255, 255, 255));
    const RECT row = DrawRow(list, surface, 0, ODA_DRAWENTIRE);
    // Columns 1 and 2 start at x 60 and 180; the placeholder starts at each cell's left edge.
    EXPECT_GT(Near(surface, RGB(0, 0, 0), 60, row.top, 80, row.bottom - 2), 0);
    EXPECT_GT(Near(surface, RGB(0, 0, 0), 180, row.top, 200, row.bottom - 2), 0);
    // Nothing lands past the last column.
    EXPECT_EQ(Near(surface, RGB(0, 0, 0), 301, row.top, 360, row.bottom - 2), 0);
}

TEST_F(ListColour, ScrolledRowsPaintEveryPixelAtTheirPlace)
{
    CCellList list;
    Open(list);
    for (int i = 4; i < 100; ++i)
        list.InsertItem(i, std::to_wstring(i + 1).c_str());
    list.SetRowHeight(24);
    list.SetFocus();
    list.SetItemState(60, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_TRUE(list.EnsureVisible(60, FALSE));
    PumpFor(20);
    const int top = list.GetTopIndex();
    const int page = list.GetCountPerPage();
    ASSERT_EQ(page, (200 - kHeader) / 24);
    ASSERT_EQ(top, 60 - page + 1);
    list.calls.clear();
    const QImage image = Grab(list.m_hWnd, "list_color_scrolled.png");
    ASSERT_FALSE(image.isNull());

    // Only the rows in view are drawn, the one cut by the bottom edge too.
    std::set<int> drawn;
    for (const CCellList::Call& call : list.calls)
        drawn.insert(call.item);
    EXPECT_EQ(*drawn.begin(), top);
    EXPECT_EQ(*drawn.rbegin(), top + page);

    for (int row = top; row <= top + page; ++row) {
        const int y = kHeader + (row - top) * 24;
        const COLORREF back = row == 60 ? kHighBk : kNormalBk;
        EXPECT_EQ(PixelOf(image, 2, y + 4), back) << row;
        EXPECT_EQ(PixelOf(image, 100, y + 10), CCellList::CellColour(row, 1)) << row;
        if (y + 23 < 200) {
            EXPECT_EQ(PixelOf(image, 200, y + 23), kSeparator) << row;
        }
    }
    // Down the left and right edges of the columns every pixel is the row's own, to the bottom edge:
    // nothing of the list's background shows between or under the rows.
    const int rowsRight = 300;
    for (int y = kHeader; y < 200; ++y)
        for (const int x : {0, 3, rowsRight - 1}) {
            const COLORREF c = PixelOf(image, x, y);
            EXPECT_TRUE(c == kNormalBk || c == kHighBk || c == kSeparator) << x << "," << y;
        }
    // The rows stop at the scroll bar, which keeps its own light track.
    EXPECT_EQ(PixelOf(image, 359, 100), RGB(0xF2, 0xF2, 0xF2));
}
} // namespace

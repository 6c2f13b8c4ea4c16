/*
 * Checks the report-view CListCtrl: rows, columns and item data through inserts and deletes,
 * out-of-range calls, mouse and keyboard selection, check boxes, scrolling into view, custom draw,
 * grid lines and auto-sized columns. ListFixture builds a visible host popup holding a two-column
 * list with numbered rows, whose item data is 100 plus the row. CListHost copies every
 * notification the list sends, and it can refuse item changes or colour each cell during custom
 * draw. Pixel tests grab the widget behind the list's HWND and read colours at positions worked
 * out from the header and row heights.
 */
#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QWidget>

#include <set>
#include <vector>

#include "WindowTestSupport.h"
#include "platform/afx/ListCtrl.h"
#include "platform/win/WndTable.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
// Control id the host matches in WM_NOTIFY to pick the list's notifications from any others.
constexpr UINT kListId = 41;
// Header height in pixels, which rows start below; pixel and click positions rely on it.
constexpr int kHeader = 20;
// Row height in pixels, used by RowPoint and by the pixel checks.
constexpr int kRow = 18;

// A parent that keeps a copy of every list notification (the records live on
// the list's stack only while it sends them) and colours cells on request.
class CListHost : public CRecordWnd
{
public:
    std::vector<NMLISTVIEW> changes;
    std::vector<NMITEMACTIVATE> clicks;
    std::vector<NMITEMACTIVATE> doubleClicks;
    // When set, LVN_ITEMCHANGING answers TRUE, which blocks the pending state change.
    bool refuseChanges = false;
    bool customDraw = false;
    // Counts item pre-paint stages, so repaints can push the count above the number of rows.
    int drawnRows = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            // Only notifications from the list are handled here; everything else goes on to the
            // base window.
            if (hdr->idFrom == kListId)
                return OnListNotify(hdr);
        }
        return CRecordWnd::WindowProc(message, wParam, lParam);
    }

    // The background the parent gives each cell in custom draw.
    static COLORREF CellColour(int item, int column)
    {
        // Distinct colour per cell; for example, item 1 in column 1 gives RGB(80, 60, 170). For
        // rows 0–3 and columns 0–1 every channel stays within 0–255.
        return RGB(40 * (item + 1), 60 * column, 200 - 30 * item);
    }

private:
    LRESULT OnListNotify(const NMHDR* hdr)
    {
        switch (hdr->code) {
        case LVN_ITEMCHANGING:
            return refuseChanges ? TRUE : FALSE;
        case LVN_ITEMCHANGED:
            changes.push_back(*reinterpret_cast<const NMLISTVIEW*>(hdr));
            return 0;
        case NM_CLICK:
            clicks.push_back(*reinterpret_cast<const NMITEMACTIVATE*>(hdr));
            return 0;
        case NM_DBLCLK:
            doubleClicks.push_back(*reinterpret_cast<const NMITEMACTIVATE*>(hdr));
            return 0;
        case NM_CUSTOMDRAW: {
            // With custom draw off, CDRF_DODEFAULT asks for no further draw stages.
            if (!customDraw)
                return CDRF_DODEFAULT;
            auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(hdr));
            // Asking for item and then sub-item notifications is what lets the last stage set each
            // cell's colours.
            if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
                return CDRF_NOTIFYITEMDRAW;
            if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                ++drawnRows;
                return CDRF_NOTIFYSUBITEMDRAW;
            }
            if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
                // dwItemSpec carries the row index and iSubItem the column.
                cd->clrTextBk = CellColour(static_cast<int>(cd->nmcd.dwItemSpec), cd->iSubItem);
                cd->clrText = RGB(255, 255, 255);
            }
            return CDRF_DODEFAULT;
        }
        default:
            return 0;
        }
    }
};

struct ListFixture
{
    CListHost host;
    CListCtrl list;

    explicit ListFixture(DWORD style = LVS_REPORT, DWORD exStyle = 0, int rows = 4)
    {
        EXPECT_TRUE(host.CreatePopup(CRect(0, 0, 320, 200), nullptr, WS_POPUP | WS_VISIBLE));
        EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 310, 190), &host, kListId));
        // A zero extended style is left alone, so the list keeps its defaults.
        if (exStyle)
            list.SetExtendedStyle(exStyle);
        list.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
        list.InsertColumn(1, L"Size", LVCFMT_RIGHT, 80);
        for (int i = 0; i < rows; ++i) {
            const std::wstring name = L"row " + std::to_wstring(i);
            // InsertItem returns the index the row landed at, which matches i while rows are
            // appended in order.
            EXPECT_EQ(list.InsertItem(i, name.c_str()), i);
            list.SetItemText(i, 1, std::to_wstring(i * 10).c_str());
            // Data 100+i lets later checks show that data moves with its row, such as 101 for old
            // row 1.
            list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
        }
        // Pumps briefly so creation and layout settle before any test reads the list.
        PumpFor(20);
    }

    // Centre of a row below the header; for example, row 2 gives y = 20 + 2*18 + 9 = 65.
    static QPoint RowPoint(int row, int x = 60) { return QPoint(x, kHeader + row * kRow + kRow / 2); }

    void Click(int row, int x = 60, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPoint at = RowPoint(row, x);
        // The press holds the left button and the release reports no buttons, with the same
        // modifiers on both.
        MouseAt(list.m_hWnd, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, mods);
        MouseAt(list.m_hWnd, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, mods);
    }

    std::set<int> Selected() const
    {
        std::set<int> out;
        // Starting from -1 searches from the first row, and the loop stops when GetNextItem
        // returns -1.
        for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
            out.insert(i);
        return out;
    }
};

QImage Grab(HWND hwnd)
{
    vantor::win::WndEntry* e = vantor::win::Lookup(hwnd);
    // Returns a null image when the HWND has no table entry; RGB32 lets pixels be compared as
    // plain colours.
    return e ? e->widget->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

TEST(ListCtrl, ItemsColumnsAndDataFollowInsertsAndDeletes)
{
    ListFixture f;
    EXPECT_EQ(f.list.GetItemCount(), 4);
    EXPECT_EQ(f.list.GetColumnCount(), 2);
    EXPECT_EQ(f.list.GetColumnWidth(1), 80);

    // An insert in the middle shifts the later rows with their texts and data.
    EXPECT_EQ(f.list.InsertItem(1, L"new"), 1);
    // The inserted row has no sub-item text, while the rows after it carry their texts and data
    // down by one.
    EXPECT_EQ(f.list.GetItemText(1, 0), L"new");
    EXPECT_EQ(f.list.GetItemText(1, 1), L"");
    EXPECT_EQ(f.list.GetItemText(2, 0), L"row 1");
    EXPECT_EQ(f.list.GetItemText(2, 1), L"10");
    EXPECT_EQ(f.list.GetItemData(2), 101u);

    EXPECT_TRUE(f.list.DeleteItem(0));
    EXPECT_EQ(f.list.GetItemText(0, 0), L"new");
    // After deleting row 0 the rows are new, row 1, row 2, row 3, so index 3 holds the data 103.
    EXPECT_EQ(f.list.GetItemData(3), 103u);

    // A column inserted in front keeps each text under its own heading.
    EXPECT_EQ(f.list.InsertColumn(0, L"Mark", LVCFMT_CENTER, 30), 0);
    // Inserting a column at 0 shifts every existing sub-item one column to the right.
    EXPECT_EQ(f.list.GetItemText(1, 1), L"row 1");
    EXPECT_EQ(f.list.GetItemText(1, 2), L"10");
    EXPECT_TRUE(f.list.SetColumnWidth(2, 120));
    EXPECT_EQ(f.list.GetColumnWidth(2), 120);

    // A text longer than the first buffer comes back whole.
    const std::wstring longText(1000, L'x');
    EXPECT_TRUE(f.list.SetItemText(0, 2, longText.c_str()));
    EXPECT_EQ(f.list.GetItemText(0, 2), longText.c_str());

    EXPECT_TRUE(f.list.DeleteAllItems());
    EXPECT_EQ(f.list.GetItemCount(), 0);
}

TEST(ListCtrl, OutOfRangeRequestsFailWithoutHarm)
{
    ListFixture f;
    // Index 4 equals the row count, one past the last row.
    EXPECT_FALSE(f.list.DeleteItem(4));
    EXPECT_FALSE(f.list.DeleteItem(-1));
    EXPECT_FALSE(f.list.SetItemText(9, 0, L"x"));
    // Out-of-range reads return an empty text or zero data rather than failing loudly.
    EXPECT_EQ(f.list.GetItemText(9, 0), L"");
    EXPECT_EQ(f.list.GetItemText(0, 7), L"");
    EXPECT_EQ(f.list.GetItemData(-3), 0u);
    EXPECT_FALSE(f.list.SetColumnWidth(5, 10));
    CRect rc;
    EXPECT_FALSE(f.list.GetSubItemRect(0, 5, LVIR_LABEL, rc));
    EXPECT_FALSE(f.list.GetSubItemRect(7, 0, LVIR_LABEL, rc));
    EXPECT_EQ(f.list.GetItemCount(), 4);
    // An insert past the end appends.
    EXPECT_EQ(f.list.InsertItem(99, L"last"), 4);
}

struct ClickCase
{
    // Label printed with each failing expectation.
    const char* name;
    DWORD style;
    std::vector<std::pair<int, bool>> clicks; // row, control held
    std::set<int> selected;
};

TEST(ListCtrl, ClicksSelectRowsAndTellTheParent)
{
    // Row 7 lies below the four rows, so that click clears the selection and reports item -1.
    const ClickCase cases[] = {
        {"single click", LVS_REPORT, {{2, false}}, {2}},
        {"second click moves", LVS_REPORT, {{2, false}, {0, false}}, {0}},
        {"control adds", LVS_REPORT, {{2, false}, {0, true}}, {0, 2}},
        {"control toggles off", LVS_REPORT, {{2, false}, {0, true}, {2, true}}, {0}},
        {"single-selection list ignores control", LVS_REPORT | LVS_SINGLESEL, {{2, false}, {0, true}}, {0}},
        {"below the rows clears", LVS_REPORT, {{1, false}, {7, false}}, {}},
    };
    for (const ClickCase& c : cases) {
        // A fresh fixture per case keeps the selection and recorded clicks from mixing between
        // cases.
        ListFixture f(c.style);
        for (const auto& [row, control] : c.clicks)
            f.Click(row, 60, control ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(f.Selected(), c.selected) << c.name;
        EXPECT_EQ(f.list.GetSelectedCount(), static_cast<int>(c.selected.size())) << c.name;
        ASSERT_EQ(f.host.clicks.size(), c.clicks.size()) << c.name;
        const int lastRow = c.clicks.back().first;
        // The last click is expected to name its row, or -1 when it fell below the rows.
        EXPECT_EQ(f.host.clicks.back().iItem, lastRow < 4 ? lastRow : -1) << c.name;
        EXPECT_EQ(f.host.clicks.back().hdr.hwndFrom, f.list.m_hWnd) << c.name;
    }
}

TEST(ListCtrl, SelectionChangeIsReportedPerRowWithOldAndNewState)
{
    ListFixture f;
    f.Click(1);
    // Drops the notifications from the first click so only the move from row 1 to row 3 is
    // counted.
    f.host.changes.clear();
    f.Click(3);
    // Row 1 loses selection and focus, row 3 gains both.
    ASSERT_EQ(f.host.changes.size(), 2u);
    EXPECT_EQ(f.host.changes[0].iItem, 1);
    EXPECT_TRUE(f.host.changes[0].uOldState & LVIS_SELECTED);
    EXPECT_FALSE(f.host.changes[0].uNewState & LVIS_SELECTED);
    EXPECT_EQ(f.host.changes[1].iItem, 3);
    EXPECT_EQ(f.host.changes[1].uNewState & (LVIS_SELECTED | LVIS_FOCUSED),
              UINT(LVIS_SELECTED | LVIS_FOCUSED));
    // lParam carries the row's item data, 100 + 3.
    EXPECT_EQ(f.host.changes[1].lParam, 103);
    EXPECT_EQ(f.list.GetNextItem(-1, LVNI_FOCUSED), 3);

    MouseDoubleClick(f.list.m_hWnd, ListFixture::RowPoint(2));
    ASSERT_FALSE(f.host.doubleClicks.empty());
    EXPECT_EQ(f.host.doubleClicks.back().iItem, 2);
}

TEST(ListCtrl, ParentCanRefuseAChange)
{
    ListFixture f;
    f.host.refuseChanges = true;
    f.Click(1);
    // A refused change leaves the row unselected and sends no LVN_ITEMCHANGED.
    EXPECT_TRUE(f.Selected().empty());
    EXPECT_TRUE(f.host.changes.empty());
    // Setting the check goes through the same refusable state change, so it does not stick either.
    f.list.SetCheck(0, TRUE);
    EXPECT_FALSE(f.list.GetCheck(0));
}

TEST(ListCtrl, CheckBoxesToggleByClickSpaceAndCall)
{
    ListFixture f(LVS_REPORT, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(f.list.GetCheck(i)) << i;
    // State image 1 is the clear box and 2 the ticked one.
    EXPECT_EQ(f.list.GetItemState(0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));

    f.Click(2, 8); // on the box
    EXPECT_TRUE(f.list.GetCheck(2));
    ASSERT_FALSE(f.host.changes.empty());
    const NMLISTVIEW& first = f.host.changes.front();
    EXPECT_EQ(first.iItem, 2);
    // A tick is reported as a state-image change from index 1 to 2.
    EXPECT_EQ(first.uOldState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(first.uNewState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));

    f.Click(1, 60); // on the text: selects, keeps the box
    EXPECT_FALSE(f.list.GetCheck(1));
    EXPECT_EQ(f.Selected(), std::set<int>{1});

    // Space toggles the box of the focused row, row 1 after the last click.
    KeyPress(f.list.m_hWnd, Qt::Key_Space, QStringLiteral(" "));
    KeyRelease(f.list.m_hWnd, Qt::Key_Space);
    EXPECT_TRUE(f.list.GetCheck(1));

    f.list.SetCheck(2, FALSE);
    EXPECT_FALSE(f.list.GetCheck(2));
    // Rows added later get a clear box too.
    EXPECT_EQ(f.list.InsertItem(4, L"late"), 4);
    EXPECT_EQ(f.list.GetItemState(4, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
}

TEST(ListCtrl, ArrowKeysMoveTheSelectionAndScrollIntoView)
{
    // Thirty rows, more than one page, so moving down has to scroll.
    ListFixture f(LVS_REPORT, 0, 30);
    const int page = f.list.GetCountPerPage();
    ASSERT_GT(page, 2);
    ASSERT_LT(page, 30);
    f.Click(0);
    for (int i = 0; i < page + 2; ++i) {
        KeyPress(f.list.m_hWnd, Qt::Key_Down);
        KeyRelease(f.list.m_hWnd, Qt::Key_Down);
    }
    // page+2 presses from row 0 land on row page+2.
    EXPECT_EQ(f.Selected(), std::set<int>{page + 2});
    // The focused row becomes the last fully shown row: top = (page+2) - page + 1 = 3.
    EXPECT_EQ(f.list.GetTopIndex(), 3);
    EXPECT_TRUE(f.list.EnsureVisible(0, FALSE));
    EXPECT_EQ(f.list.GetTopIndex(), 0);
    EXPECT_TRUE(f.list.EnsureVisible(29, FALSE));
    // 30 - page is the largest top index, where the last row is the bottom one shown.
    EXPECT_EQ(f.list.GetTopIndex(), 30 - page);
}

TEST(ListCtrl, CustomDrawColoursEachCell)
{
    ListFixture f;
    // Turned on before the grab so that the paint the grab triggers uses the host's colours.
    f.host.customDraw = true;
    const QImage image = Grab(f.list.m_hWnd);
    ASSERT_FALSE(image.isNull());
    image.save(QString::fromStdString((ArtifactDir() / "list_ctrl_custom_draw.png").string()));
    // At least one item stage per row; repaints may add more.
    EXPECT_GE(f.host.drawnRows, 4);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 2; ++column) {
            const int x = column == 0 ? 95 : 175; // right edge of each cell, clear of the text
            // Samples two pixels below the row's top edge, inside the cell background.
            const QColor got(image.pixel(x, kHeader + row * kRow + 2));
            const COLORREF want = CListHost::CellColour(row, column);
            EXPECT_EQ(got, QColor(GetRValue(want), GetGValue(want), GetBValue(want))) << row << "," << column;
        }
    // Past the last column the list's own background shows.
    EXPECT_EQ(QColor(image.pixel(250, kHeader + 2)), QColor(Qt::white));
}
TEST(ListCtrl, GridLinesRunUnderEveryRowSlotAndBetweenColumns)
{
    for (const bool grid : {false, true}) {
        ListFixture f(LVS_REPORT, grid ? LVS_EX_GRIDLINES : 0);
        const QImage image = Grab(f.list.m_hWnd);
        ASSERT_FALSE(image.isNull());
        // Only the gridded picture is kept as an artifact.
        if (grid)
            image.save(QString::fromStdString((ArtifactDir() / "list_ctrl_grid.png").string()));
        const QColor white(Qt::white);
        const auto lined = [&](int x, int y) { return QColor(image.pixel(x, y)) != white; };
        // Under a row, under an empty slot below the last row, and the divider after each column.
        EXPECT_EQ(lined(60, kHeader + kRow - 1), grid);
        // y = 127 is the last pixel of the sixth row slot, below the four real rows.
        EXPECT_EQ(lined(250, kHeader + 6 * kRow - 1), grid);
        // x = 99 is the last pixel of column 0, which is 100 wide, sampled in an empty slot.
        EXPECT_EQ(lined(99, kHeader + 5 * kRow + 5), grid);
        // x = 179 is the last pixel of column 1, which ends at 100 + 80.
        EXPECT_EQ(lined(179, kHeader + 2), grid);
        // Inside a cell there is none.
        EXPECT_FALSE(lined(60, kHeader + 6 * kRow + 5));
        // The middle of column 0 on the first row, away from any line.
        EXPECT_FALSE(lined(90, kHeader + 2));
    }
}
TEST(ListCtrl, AutoSizedColumnsFitTheirTextsAndTheLastFillsTheView)
{
    ListFixture f;
    EXPECT_TRUE(f.list.SetColumnWidth(0, LVSCW_AUTOSIZE));
    const int shortWidth = f.list.GetColumnWidth(0);
    // The auto size fits "row N" texts, which are wider than 20 and narrower than the initial 100.
    EXPECT_GT(shortWidth, 20);
    EXPECT_LT(shortWidth, 100);
    // A longer text widens the column; the heading counts only when asked.
    f.list.SetItemText(2, 0, L"a much longer name than the rest");
    EXPECT_TRUE(f.list.SetColumnWidth(0, LVSCW_AUTOSIZE));
    const int longWidth = f.list.GetColumnWidth(0);
    EXPECT_GT(longWidth, 2 * shortWidth);
    f.list.DeleteItem(2);
    LVCOLUMN col{};
    col.mask = LVCF_TEXT;
    col.pszText = const_cast<LPWSTR>(L"a heading longer than every row");
    // Sends LVM_SETCOLUMN directly with only the text mask, so the width is left as it was.
    f.list.SendMessage(LVM_SETCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
    EXPECT_TRUE(f.list.SetColumnWidth(0, LVSCW_AUTOSIZE));
    // LVSCW_AUTOSIZE measures the rows only, so the longer heading does not count and the width
    // returns to the short one.
    EXPECT_EQ(f.list.GetColumnWidth(0), shortWidth);
    EXPECT_TRUE(f.list.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER));
    EXPECT_GT(f.list.GetColumnWidth(0), 2 * shortWidth);

    // The last column with its heading reaches the right edge of the list (300 wide, no bar).
    EXPECT_TRUE(f.list.SetColumnWidth(0, shortWidth));
    // For the last column, LVSCW_AUTOSIZE_USEHEADER fills the remaining width.
    EXPECT_TRUE(f.list.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER));
    // 300 is the list's width (310 - 10); four rows need no vertical bar.
    EXPECT_EQ(f.list.GetColumnWidth(0) + f.list.GetColumnWidth(1), 300);
}
} // namespace

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "platform/afx/ListCtrl.h"
#include "platform/win/WndTable.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

// A hundred rows in a list that shows about eight: scrolling by wheel, keys,
// calls and the scroll bars, and the header's buttons and dividers.

namespace
{
constexpr UINT kListId = 52;
constexpr int kHeader = 20;
constexpr int kRow = 18;
constexpr int kBar = 14;
constexpr int kWidth = 300; // client size of the list
constexpr int kHeight = 180;
constexpr int kRows = 100;

// The list's own flat skin.
const QColor kTrack(0xF2, 0xF2, 0xF2);
const QColor kThumb(0xC3, 0xDA, 0xE9);

// Keeps copies of the notifications the test looks at.
class CScrollHost : public CRecordWnd
{
public:
    std::vector<NMLISTVIEW> columnClicks;
    std::vector<NMHEADER> header;  // header notifications, code in hdr.code
    std::vector<int> headerWidths; // pitem->cxy of each
    std::vector<NMITEMACTIVATE> clicks;
    int selectionChanges = 0;
    std::vector<WORD> keys;
    bool refuseTrack = false;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_NOTIFY)
            return CRecordWnd::WindowProc(message, wParam, lParam);
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        switch (hdr->code) {
        case LVN_COLUMNCLICK:
            columnClicks.push_back(*reinterpret_cast<const NMLISTVIEW*>(hdr));
            return 0;
        case LVN_ITEMCHANGED:
            ++selectionChanges;
            return 0;
        case LVN_KEYDOWN:
            keys.push_back(reinterpret_cast<const NMLVKEYDOWN*>(hdr)->wVKey);
            return 0;
        case NM_CLICK:
            clicks.push_back(*reinterpret_cast<const NMITEMACTIVATE*>(hdr));
            return 0;
        case HDN_BEGINTRACK:
        case HDN_ITEMCHANGING:
        case HDN_ITEMCHANGED:
        case HDN_ENDTRACK: {
            const auto* nm = reinterpret_cast<const NMHEADER*>(hdr);
            header.push_back(*nm);
            headerWidths.push_back(nm->pitem ? nm->pitem->cxy : -1);
            return hdr->code == HDN_BEGINTRACK && refuseTrack;
        }
        default:
            return 0;
        }
    }

    size_t CountHeader(UINT code) const
    {
        size_t n = 0;
        for (const NMHEADER& h : header)
            n += h.hdr.code == code;
        return n;
    }
};

struct ScrollFixture
{
    CScrollHost host;
    CListCtrl list;

    // widths: one column per entry.
    explicit ScrollFixture(std::vector<int> widths = {120, 80}, DWORD style = LVS_REPORT)
    {
        EXPECT_TRUE(host.CreatePopup(CRect(0, 0, kWidth + 20, kHeight + 20), nullptr, WS_POPUP | WS_VISIBLE));
        EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 10 + kWidth, 10 + kHeight),
                                &host, kListId));
        for (size_t c = 0; c < widths.size(); ++c)
            list.InsertColumn(static_cast<int>(c), (L"Col " + std::to_wstring(c)).c_str(), LVCFMT_LEFT,
                              widths[c]);
        for (int i = 0; i < kRows; ++i) {
            list.InsertItem(i, (L"row " + std::to_wstring(i)).c_str());
            list.SetItemText(i, 1, std::to_wstring(i * 7).c_str());
        }
        PumpFor(20);
    }

    int Page() const { return list.GetCountPerPage(); }
    int MaxTop() const { return kRows - Page(); }
    int Focused() const { return list.GetNextItem(-1, LVNI_FOCUSED); }

    std::set<int> Selected() const
    {
        std::set<int> out;
        for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
            out.insert(i);
        return out;
    }

    void Key(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        KeyPress(list.m_hWnd, qtKey, {}, mods);
        KeyRelease(list.m_hWnd, qtKey, mods);
    }

    void Click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        MouseAt(list.m_hWnd, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, mods);
        MouseAt(list.m_hWnd, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, mods);
    }

    void Drag(QPoint from, QPoint to)
    {
        MousePress(list.m_hWnd, from);
        // In steps, as a hand moves; the last step lands on the target.
        for (int i = 1; i <= 4; ++i)
            MouseMove(list.m_hWnd, from + (to - from) * i / 4, Qt::LeftButton);
        MouseRelease(list.m_hWnd, to);
    }

    void Wheel(int delta)
    {
        vantor::win::WndEntry* e = vantor::win::Lookup(list.m_hWnd);
        ASSERT_NE(e, nullptr);
        QWheelEvent wheel(QPointF(50, 50), QPointF(60, 60), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(e->widget, &wheel);
    }

    // The row's rectangle lies whole inside the rows' area above `bottom`.
    bool Shown(int item, int bottom = kHeight) const
    {
        CRect rc;
        return list.GetItemRect(item, &rc, LVIR_BOUNDS) && rc.top >= kHeader && rc.bottom <= bottom;
    }

    QImage Picture(const char* artifact)
    {
        vantor::win::WndEntry* e = vantor::win::Lookup(list.m_hWnd);
        if (!e)
            return {};
        const QImage image = e->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.save(QString::fromStdString((ArtifactDir() / artifact).string()));
        return image;
    }
};

// The vertical bar's thumb: first and last pixel row of thumb colour at the bar's centre line.
std::pair<int, int> ThumbSpan(const QImage& image)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        if (QColor(image.pixel(kWidth - kBar / 2, y)) == kThumb) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

struct KeyCase
{
    const char* name;
    std::vector<int> keys;
    // The focused row and the top row, from the page size P.
    int (*focus)(int P);
    int (*top)(int P);
};

TEST(ListScroll, KeysMoveFocusAndSelectionAndKeepItInView)
{
    const KeyCase cases[] = {
        {"down past the page", std::vector<int>(11, Qt::Key_Down), [](int) { return 11; },
         [](int P) { return 11 - P + 1; }},
        {"up at the top stays", {Qt::Key_Up, Qt::Key_Up}, [](int) { return 0; }, [](int) { return 0; }},
        {"end", {Qt::Key_End}, [](int) { return kRows - 1; }, [](int P) { return kRows - P; }},
        {"end then home", {Qt::Key_End, Qt::Key_Home}, [](int) { return 0; }, [](int) { return 0; }},
        {"page down goes to the bottom row first",
         {Qt::Key_PageDown},
         [](int P) { return P - 1; },
         [](int) { return 0; }},
        {"second page down keeps one row",
         {Qt::Key_PageDown, Qt::Key_PageDown},
         [](int P) { return 2 * (P - 1); },
         [](int P) { return P - 1; }},
        {"page up goes to the top row first",
         {Qt::Key_End, Qt::Key_PageUp},
         [](int P) { return kRows - P; },
         [](int P) { return kRows - P; }},
        {"second page up",
         {Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageUp},
         [](int P) { return kRows - P - (P - 1); },
         [](int P) { return kRows - P - (P - 1); }},
        {"page down stops at the last row", std::vector<int>(30, Qt::Key_PageDown),
         [](int) { return kRows - 1; }, [](int P) { return kRows - P; }},
    };
    for (const KeyCase& c : cases) {
        ScrollFixture f;
        const int P = f.Page();
        ASSERT_GT(P, 3);
        ASSERT_LT(P, 20);
        f.Click(QPoint(40, kHeader + 2));
        ASSERT_EQ(f.Focused(), 0);
        for (int key : c.keys)
            f.Key(key);
        EXPECT_EQ(f.Focused(), c.focus(P)) << c.name;
        EXPECT_EQ(f.Selected(), std::set<int>{c.focus(P)}) << c.name;
        EXPECT_EQ(f.list.GetTopIndex(), c.top(P)) << c.name;
        EXPECT_TRUE(f.Shown(f.Focused())) << c.name;
        EXPECT_EQ(f.host.keys.size(), c.keys.size()) << c.name;
    }
}

TEST(ListScroll, ShiftExtendsFromTheMarkAndControlMovesOnlyTheFocus)
{
    ScrollFixture f;
    f.Click(QPoint(40, kHeader + 2 * kRow + 2)); // row 2
    f.Key(Qt::Key_Down, Qt::ShiftModifier);
    f.Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(f.Selected(), (std::set<int>{2, 3, 4}));
    EXPECT_EQ(f.list.GetSelectionMark(), 2);
    f.Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(f.Selected().size(), size_t(kRows - 2));
    EXPECT_TRUE(f.Shown(kRows - 1));

    // Control moves the focus, the selection stays.
    f.Key(Qt::Key_Home);
    f.Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(f.Focused(), 1);
    EXPECT_EQ(f.Selected(), std::set<int>{0});
    // Control and space add the focused row to the selection and take it out again.
    f.Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(f.Selected(), (std::set<int>{0, 1}));
    f.Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(f.Selected(), std::set<int>{0});
    EXPECT_EQ(f.list.GetSelectionMark(), 1);

    // Shift and a click select from the mark to the clicked row, scrolled or not.
    f.list.EnsureVisible(40, FALSE);
    const int top = f.list.GetTopIndex();
    f.Click(QPoint(40, kHeader + 2), Qt::ShiftModifier);
    const std::set<int> selected = f.Selected();
    EXPECT_EQ(static_cast<int>(selected.size()), top);
    EXPECT_EQ(*selected.begin(), 1);
    EXPECT_EQ(*selected.rbegin(), top);

    // A single-selection list ignores shift.
    ScrollFixture single({120, 80}, LVS_REPORT | LVS_SINGLESEL);
    single.Click(QPoint(40, kHeader + 2));
    single.Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(single.Selected(), std::set<int>{kRows - 1});
}

TEST(ListScroll, WheelScrollsThreeRowsANotchAndAddsUpPartNotches)
{
    ScrollFixture f;
    f.list.SetFocus();
    f.Wheel(-120);
    EXPECT_EQ(f.list.GetTopIndex(), 3);
    // Half notches: a row and a half each; two make three rows.
    f.Wheel(-60);
    EXPECT_EQ(f.list.GetTopIndex(), 4);
    f.Wheel(-60);
    EXPECT_EQ(f.list.GetTopIndex(), 6);
    f.Wheel(120);
    EXPECT_EQ(f.list.GetTopIndex(), 3);
    f.Wheel(10 * 120);
    EXPECT_EQ(f.list.GetTopIndex(), 0);
    for (int i = 0; i < 50; ++i)
        f.Wheel(-120);
    EXPECT_EQ(f.list.GetTopIndex(), f.MaxTop());
    // The wheel moves the view only, and the list keeps the turns it used.
    EXPECT_TRUE(f.Selected().empty());
    EXPECT_EQ(f.host.Count(WM_MOUSEWHEEL), 0);

    // A list whose rows all fit does not move.
    ScrollFixture few({120, 80});
    few.list.DeleteAllItems();
    few.list.InsertItem(0, L"only");
    few.list.SetFocus();
    few.Wheel(-120);
    EXPECT_EQ(few.list.GetTopIndex(), 0);
    // Its turn goes on to the parent.
    EXPECT_EQ(few.host.Count(WM_MOUSEWHEEL), 1);
}

TEST(ListScroll, EnsureVisibleAndScrollMoveTheViewByRows)
{
    ScrollFixture f;
    const int P = f.Page();
    // The rows' area is not a whole number of rows, so row P shows in part.
    ASSERT_NE((kHeight - kHeader) % kRow, 0);

    EXPECT_TRUE(f.list.EnsureVisible(50, FALSE));
    EXPECT_EQ(f.list.GetTopIndex(), 50 - P + 1);
    EXPECT_TRUE(f.Shown(50));
    EXPECT_TRUE(f.list.EnsureVisible(10, FALSE));
    EXPECT_EQ(f.list.GetTopIndex(), 10);
    EXPECT_TRUE(f.list.EnsureVisible(12, FALSE)); // already in view
    EXPECT_EQ(f.list.GetTopIndex(), 10);
    EXPECT_TRUE(f.list.EnsureVisible(10 + P, TRUE)); // in part is enough
    EXPECT_EQ(f.list.GetTopIndex(), 10);
    EXPECT_TRUE(f.list.EnsureVisible(10 + P, FALSE));
    EXPECT_EQ(f.list.GetTopIndex(), 11);
    EXPECT_FALSE(f.list.EnsureVisible(kRows, FALSE));
    EXPECT_FALSE(f.list.EnsureVisible(-1, FALSE));
    EXPECT_EQ(f.list.GetTopIndex(), 11);

    struct
    {
        int dy;
        int top;
    } const steps[] = {
        {5 * kRow, 16},  {kRow + kRow / 2 - 1, 17}, {kRow + kRow / 2 + 1, 19},
        {-2 * kRow, 17}, {-1000 * kRow, 0},         {1000 * kRow, kRows - P},
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(f.list.Scroll(CSize(0, step.dy)));
        EXPECT_EQ(f.list.GetTopIndex(), step.top) << step.dy;
    }

    // A list made taller shows no empty space below the last row.
    f.list.SetWindowPos(nullptr, 0, 0, kWidth, kHeight + 4 * kRow, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(f.list.GetCountPerPage(), P + 4);
    EXPECT_EQ(f.list.GetTopIndex(), kRows - P - 4);
    // Deleting rows from the end pulls the view back as well.
    for (int i = 0; i < 10; ++i)
        f.list.DeleteItem(f.list.GetItemCount() - 1);
    EXPECT_EQ(f.list.GetTopIndex(), kRows - 10 - P - 4);
}

TEST(ListScroll, ScrollBarArrowsTrackAndThumbMoveTheView)
{
    ScrollFixture f;
    const int P = f.Page();
    const int barX = kWidth - kBar / 2;
    QImage image = f.Picture("list_scroll_top.png");
    const auto [thumbTop, thumbBottom] = ThumbSpan(image);
    ASSERT_GT(thumbTop, 0);
    ASSERT_GT(thumbBottom, thumbTop);

    f.Click(QPoint(barX, kHeight - 3)); // bottom arrow
    EXPECT_EQ(f.list.GetTopIndex(), 1);
    f.Click(QPoint(barX, 3)); // top arrow
    EXPECT_EQ(f.list.GetTopIndex(), 0);
    f.Click(QPoint(barX, kHeight - kBar - 3)); // track below the thumb
    EXPECT_EQ(f.list.GetTopIndex(), P);
    f.Click(QPoint(barX, kBar + 1)); // track above the thumb
    EXPECT_EQ(f.list.GetTopIndex(), 0);

    // Dragging the thumb past the end of the track shows the last rows; back to the middle, the middle rows.
    const QPoint grip(barX, (thumbTop + thumbBottom) / 2);
    f.Drag(grip, QPoint(barX, kHeight + 40));
    EXPECT_EQ(f.list.GetTopIndex(), f.MaxTop());
    image = f.Picture("list_scroll_bottom.png");
    const auto [endTop, endBottom] = ThumbSpan(image);
    EXPECT_GT(endBottom, kHeight - kBar - 4);
    EXPECT_LT(endBottom, kHeight - kBar + 1);
    const int middle = kBar + (kHeight - 2 * kBar) / 2;
    f.Drag(QPoint(barX, (endTop + endBottom) / 2), QPoint(barX, middle));
    EXPECT_NEAR(f.list.GetTopIndex(), f.MaxTop() / 2, 3);

    // The bar is not a row: no click, no selection, no focus moved to the list.
    EXPECT_TRUE(f.host.clicks.empty());
    EXPECT_EQ(f.host.selectionChanges, 0);
    EXPECT_EQ(f.host.Count(WM_VSCROLL), 0);
    EXPECT_NE(::GetFocus(), f.list.m_hWnd);
}

TEST(ListScroll, HeldArrowRepeatsAndHeldTrackStopsUnderThePointer)
{
    ScrollFixture f;
    const int barX = kWidth - kBar / 2;
    MousePress(f.list.m_hWnd, QPoint(barX, kHeight - 3));
    EXPECT_TRUE(PumpUntil([&] { return f.list.GetTopIndex() >= 5; }));
    MouseRelease(f.list.m_hWnd, QPoint(barX, kHeight - 3));
    const int released = f.list.GetTopIndex();
    PumpFor(300);
    EXPECT_EQ(f.list.GetTopIndex(), released);

    // Held below the thumb, the track pages until the thumb lies under the pointer, then rests.
    f.list.EnsureVisible(0, FALSE);
    const int pointer = kHeight * 2 / 3;
    MousePress(f.list.m_hWnd, QPoint(barX, pointer));
    const auto under = [&] {
        const auto [first, last] = ThumbSpan(f.Picture("list_scroll_held.png"));
        return first - 2 <= pointer && pointer <= last + 2;
    };
    EXPECT_TRUE(PumpUntil(under));
    const int rested = f.list.GetTopIndex();
    PumpFor(300);
    EXPECT_EQ(f.list.GetTopIndex(), rested);
    EXPECT_LT(rested, f.MaxTop());
    MouseRelease(f.list.m_hWnd, QPoint(barX, pointer));
}

TEST(ListScroll, WideColumnsScrollSidewaysUnderAHorizontalBar)
{
    ScrollFixture f({150, 150, 150});
    // Eight rows would fit without the bottom bar, seven fit with it.
    const int height = kHeader + 8 * kRow + 4;
    f.list.SetWindowPos(nullptr, 0, 0, kWidth, height, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(f.Page(), 7);
    f.Click(QPoint(40, kHeader + 2));
    f.Key(Qt::Key_End);
    EXPECT_TRUE(f.Shown(kRows - 1, height - kBar));

    CRect rc;
    f.Click(QPoint(kWidth - kBar - 3, height - 3)); // right arrow
    ASSERT_TRUE(f.list.GetItemRect(0, &rc, LVIR_BOUNDS));
    const int step = -rc.left;
    EXPECT_GT(step, 0);
    f.Key(Qt::Key_Right);
    ASSERT_TRUE(f.list.GetItemRect(0, &rc, LVIR_BOUNDS));
    EXPECT_EQ(rc.left, -2 * step);
    f.list.Scroll(CSize(10000, 0));
    ASSERT_TRUE(f.list.GetItemRect(0, &rc, LVIR_BOUNDS));
    EXPECT_EQ(rc.right, kWidth - kBar); // the last column ends at the vertical bar
    // Hit tests follow the scrolled columns.
    EXPECT_EQ(f.list.HitTest(CPoint(kWidth - kBar - 5, kHeader + 2)), f.list.GetTopIndex());
    LVHITTESTINFO info{};
    info.pt = POINT{kWidth - kBar - 5, kHeader + 2};
    f.list.SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.iSubItem, 2);
    // A click on the header after scrolling names the column under the pointer.
    f.Click(QPoint(kWidth - kBar - 40, 8));
    ASSERT_EQ(f.host.columnClicks.size(), 1u);
    EXPECT_EQ(f.host.columnClicks[0].iSubItem, 2);
    f.Picture("list_scroll_sideways.png");

    // The bottom thumb drags the columns back to their start.
    f.Drag(QPoint(kWidth - kBar - 30, height - kBar / 2), QPoint(-200, height - kBar / 2));
    ASSERT_TRUE(f.list.GetItemRect(0, &rc, LVIR_BOUNDS));
    EXPECT_EQ(rc.left, 0);
}

struct BarCase
{
    const char* name;
    std::vector<int> widths;
    int rows;
    bool horizontal;
};

TEST(ListScroll, HorizontalBarShowsOnlyForColumnsWiderThanTheList)
{
    const BarCase cases[] = {
        {"narrower", {200, 80}, kRows, false},
        {"last column stretched to the client width", {200, 100 - kBar}, kRows, false},
        {"a pixel wider", {200, 101 - kBar}, kRows, true},
        {"as wide as the list, under a vertical bar", {200, 100}, kRows, true},
        {"a pixel wider, few rows", {200, 101}, 3, true},
        {"as wide, few rows", {200, 100}, 3, false},
    };
    // Eight rows fit without the bottom bar, seven with it.
    const int height = kHeader + 8 * kRow + 4;
    for (const BarCase& c : cases) {
        ScrollFixture f(c.widths);
        while (f.list.GetItemCount() > c.rows)
            f.list.DeleteItem(f.list.GetItemCount() - 1);
        f.list.SetWindowPos(nullptr, 0, 0, kWidth, height, SWP_NOMOVE | SWP_NOZORDER);
        if (c.rows > 8) {
            EXPECT_EQ(f.Page(), c.horizontal ? 7 : 8) << c.name;
        }
        const int total = c.widths[0] + c.widths[1];
        const int view = kWidth - (c.rows > 7 ? kBar : 0);
        // The client area leaves out the bars, as the columns' owners measure it.
        CRect client;
        f.list.GetClientRect(&client);
        EXPECT_EQ(client.Width(), view) << c.name;
        EXPECT_EQ(client.Height(), height - (c.horizontal ? kBar : 0)) << c.name;
        f.list.Scroll(CSize(50, 0));
        CRect rc;
        ASSERT_TRUE(f.list.GetItemRect(0, &rc, LVIR_BOUNDS));
        EXPECT_EQ(rc.left, c.horizontal ? -std::min(50, total - view) : 0) << c.name;
        const QImage image = f.Picture("list_scroll_bar_case.png");
        EXPECT_EQ(QColor(image.pixel(kWidth / 2, height - 2)) == kTrack, c.horizontal) << c.name;
    }
}

struct HeaderClickCase
{
    const char* name;
    DWORD style;
    int pressX;
    int releaseX;
    int column; // -1: no click reported
};

TEST(ListScroll, HeaderClickReportsTheColumn)
{
    const HeaderClickCase cases[] = {
        {"first column", LVS_REPORT, 40, 40, 0},
        {"second column", LVS_REPORT, 160, 170, 1},
        {"released on another column", LVS_REPORT, 40, 160, -1},
        {"released below the header", LVS_REPORT, 40, -1, -1},
        {"past the last column", LVS_REPORT, 250, 250, -1},
        {"header without buttons", LVS_REPORT | LVS_NOSORTHEADER, 40, 40, -1},
    };
    for (const HeaderClickCase& c : cases) {
        ScrollFixture f({120, 80}, c.style);
        MousePress(f.list.m_hWnd, QPoint(c.pressX, 8));
        if (c.releaseX < 0)
            MouseRelease(f.list.m_hWnd, QPoint(c.pressX, kHeader + 30));
        else
            MouseRelease(f.list.m_hWnd, QPoint(c.releaseX, 8));
        if (c.column < 0) {
            EXPECT_TRUE(f.host.columnClicks.empty()) << c.name;
        } else {
            ASSERT_EQ(f.host.columnClicks.size(), 1u) << c.name;
            EXPECT_EQ(f.host.columnClicks[0].iSubItem, c.column) << c.name;
            EXPECT_EQ(f.host.columnClicks[0].iItem, -1) << c.name;
            EXPECT_EQ(f.host.columnClicks[0].hdr.idFrom, kListId) << c.name;
            EXPECT_EQ(f.host.columnClicks[0].hdr.hwndFrom, f.list.m_hWnd) << c.name;
        }
        // The header is not a row.
        EXPECT_TRUE(f.host.clicks.empty()) << c.name;
        EXPECT_TRUE(f.Selected().empty()) << c.name;
    }
}

TEST(ListScroll, DividerDragResizesTheColumnAndTellsTheParent)
{
    ScrollFixture f;
    f.Drag(QPoint(120, 8), QPoint(170, 8));
    EXPECT_EQ(f.list.GetColumnWidth(0), 170);
    EXPECT_EQ(f.list.GetColumnWidth(1), 80);
    EXPECT_EQ(f.host.CountHeader(HDN_BEGINTRACK), 1u);
    EXPECT_EQ(f.host.CountHeader(HDN_ENDTRACK), 1u);
    ASSERT_GT(f.host.CountHeader(HDN_ITEMCHANGED), 0u);
    EXPECT_EQ(f.host.header.back().iItem, 0);
    EXPECT_EQ(f.host.headerWidths.back(), 170);
    EXPECT_TRUE(f.host.columnClicks.empty());
    // Cells follow the new width.
    CRect cell;
    ASSERT_TRUE(f.list.GetSubItemRect(3, 1, LVIR_BOUNDS, cell));
    EXPECT_EQ(cell.left, 170);

    // Narrowed to nothing, the column can still be widened again from its divider.
    f.Drag(QPoint(170, 8), QPoint(0, 8));
    EXPECT_EQ(f.list.GetColumnWidth(0), 0);
    f.Drag(QPoint(1, 8), QPoint(60, 8));
    EXPECT_EQ(f.list.GetColumnWidth(0), 59);

    // The pointer shows the sizing cursor over a divider only.
    const HCURSOR sizing = ::LoadCursor(nullptr, IDC_SIZEWE);
    MouseMove(f.list.m_hWnd, QPoint(f.list.GetColumnWidth(0) + 1, 8));
    EXPECT_EQ(::GetCursor(), sizing);
    MouseMove(f.list.m_hWnd, QPoint(f.list.GetColumnWidth(0) + 30, 8));
    EXPECT_NE(::GetCursor(), sizing);
    MouseMove(f.list.m_hWnd, QPoint(f.list.GetColumnWidth(0) + 1, kHeader + 8));
    EXPECT_NE(::GetCursor(), sizing);

    // A parent that refuses the start keeps the width.
    f.host.refuseTrack = true;
    f.Drag(QPoint(59, 8), QPoint(200, 8));
    EXPECT_EQ(f.list.GetColumnWidth(0), 59);
}

TEST(ListScroll, ScrolledListPaintsInTheFlatSkin)
{
    ScrollFixture f;
    f.list.SetFocus();
    f.list.SetItemState(45, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    f.list.EnsureVisible(45, FALSE);
    PumpFor(20);
    const QImage image = f.Picture("list_scrolled.png");
    ASSERT_EQ(image.width(), kWidth);
    const int top = f.list.GetTopIndex();
    ASSERT_GT(top, 0);

    // The selected row sits where the scroll put it, in the highlight colour.
    const int y = kHeader + (45 - top) * kRow + kRow / 2;
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(QColor(image.pixel(115, y)),
              QColor(GetRValue(highlight), GetGValue(highlight), GetBValue(highlight)));
    // Rows end at the bar; the bar is a light track with a rounded thumb in the slider's colours and grey
    // arrows.
    const auto [thumbTop, thumbBottom] = ThumbSpan(image);
    ASSERT_GT(thumbTop, kBar);
    EXPECT_EQ(QColor(image.pixel(kWidth - 1, (thumbTop + thumbBottom) / 2)), kTrack);
    const int trackY = thumbTop > kBar + 10 ? kBar + 4 : kHeight - kBar - 4;
    EXPECT_EQ(QColor(image.pixel(kWidth - kBar / 2, trackY)), kTrack);
    int arrow = 0;
    for (int yy = 0; yy < kBar; ++yy)
        for (int x = kWidth - kBar; x < kWidth; ++x)
            arrow += QColor(image.pixel(x, yy)).lightness() < 200;
    EXPECT_GT(arrow, 4);
    // The header: a light strip with a grey line under it, text in dark grey.
    EXPECT_GT(QColor(image.pixel(100, 2)).lightness(), 235);
    EXPECT_EQ(QColor(image.pixel(100, kHeader - 1)), QColor(0xC7, 0xC7, 0xC7));
    // The row area below the header starts with the first visible row's text, not the header's.
    EXPECT_EQ(f.list.HitTest(CPoint(40, kHeader + 1)), top);
}
} // namespace

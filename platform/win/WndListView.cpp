// The list-view class in report mode: columns with a header strip, rows of
// texts, selection, focus and check boxes, painted through GDI. An owner-drawn
// list (LVS_OWNERDRAWFIXED) asks its parent for the row height
// (WM_MEASUREITEM) and has every row drawn by it (WM_DRAWITEM); otherwise the
// parent may colour each cell through NM_CUSTOMDRAW. Rows that do not fit
// scroll by whole rows under flat scroll bars drawn at the right and bottom
// edges, outside the client area as GetClientRect reports it; wide columns
// scroll by pixels. The header strip sends LVN_COLUMNCLICK and resizes
// columns by their dividers.

#include <optional>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/win/WinGdi.h"
#include "platform/win/WinListView.h"
#include "platform/win/WinUser.h"
#include "platform/win/WndInternal.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
// The font the owner set, or the GUI font a list has when nobody set one.
HFONT ListFont(HWND hwnd)
{
    // Asks the window itself for its font; a null answer falls back to the stock GUI font, so
    // painting and AutoWidth select the same font either way.
    HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0));
    return font ? font : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Height of the header strip. Layout reaches it through HeaderHeight, while MouseUp and
// SetDividerCursor test against it directly.
constexpr int kHeaderHeight = 20;
// Row height of a list that is not owner-drawn, and the height an owner-drawn list offers its
// parent in WM_MEASUREITEM before the parent answers.
constexpr int kDefaultRowHeight = 18;
// Width of the check-box zone at the start of column 0; a label there starts kCheckBox + 2 = 18
// pixels in.
constexpr int kCheckBox = 16;
constexpr int kCellPad = 4;
constexpr int kBar = 14;        // thickness of the scroll bars
constexpr int kMinThumb = 16;   // the thumb stays big enough to grab in a long list
constexpr int kLineX = 20;      // pixels of one horizontal line step
constexpr int kDividerGrip = 4; // pixels either side of a header divider that start a resize
constexpr int kWheelLines = 3;  // rows per wheel notch
// Timer id of the held-down arrow or track. The first repeat comes after kRepeatDelay ms, and
// RepeatBar then rearms it every kRepeatRate ms.
constexpr UINT_PTR kRepeatTimer = 0x4C56;
constexpr UINT kRepeatDelay = 350;
constexpr UINT kRepeatRate = 60;

// The program's light flat skin.
constexpr COLORREF kTrack = 0xF2F2F2;
// COLORREF values are laid out as 0x00BBGGRR, so these hex numbers run blue, green, red from left
// to right.
constexpr COLORREF kThumbFill = 0xE9DAC3;
constexpr COLORREF kThumbLine = 0xDACAB0;
constexpr COLORREF kArrow = 0x8C8C8C;
constexpr COLORREF kPressed = 0xE2E2E2;
constexpr COLORREF kHeaderBack = 0xF7F7F7;
constexpr COLORREF kHeaderText = 0x333333;
constexpr COLORREF kHeaderDivider = 0xD9D9D9;
constexpr COLORREF kHeaderLine = 0xC7C7C7;
constexpr COLORREF kGrid = 0xE3E3E3;

// One report column. The width is in pixels, and only the low two bits of fmt are read, by
// AlignOf.
struct Column
{
    std::wstring text;
    int width = 50;
    int fmt = LVCFMT_LEFT;
};

// One row. texts[c] is the text of column c; columns that have none read as empty through TextOf.
struct Item
{
    std::vector<std::wstring> texts; // one per column, grown on demand
    // LVIS_* bits. With check boxes the state image index in LVIS_STATEIMAGEMASK is 1 for a clear
    // box and 2 for a checked one.
    UINT state = 0;
    LPARAM param = 0;
};

// What the left button holds between press and release.
enum class Grab
{
    // No press is held. Frame, Column and Divider presses come from the header or bars and never
    // reach the rows.
    None,
    LineLess, // arrow at the top or left end of a bar
    LineMore,
    PageLess, // track before the thumb
    PageMore,
    Thumb,
    Column,  // a header button
    Divider, // a header divider being dragged
    Frame,   // a press on a bar or the header that does nothing but must not reach the rows
};

// The one press a list holds from button-down to button-up. BeginDrag resets it, and EndDrag or a
// lost capture clears it.
struct Drag
{
    Grab what = Grab::None;
    bool vertical = true;
    // The header column pressed (Column) or the column whose right divider is dragged (Divider).
    int column = -1;
    int offset = 0;     // thumb: press point minus thumb start; divider: press x
    int startWidth = 0; // divider: column width at the press
    int trackPos = 0;   // thumb: position while dragging, not cut to 16 bits
    // Latest pointer position in client coordinates. RepeatBar checks it against the bar parts on
    // each tick.
    POINT last{};
};

// Everything a list keeps, one per window in Lists(). It is made at WM_NCCREATE and erased at
// WM_NCDESTROY.
struct ListState
{
    std::vector<Column> columns;
    std::vector<Item> items;
    DWORD exStyle = 0;
    int rowHeight = kDefaultRowHeight;
    // Row index of the first visible row. SetTop keeps it between 0 and MaxTop for the current
    // size.
    int top = 0;     // first visible row
    int scrollX = 0; // pixels the columns are scrolled to the left
    // Wheel delta not yet worth a whole row. It is carried between WM_MOUSEWHEEL messages and
    // dropped when the direction turns.
    int wheelRest = 0;
    int mark = -1; // selection mark: the anchor of shift selections
    // Background of rows and empty space. ListProc replaces it with COLOR_WINDOW at creation, and
    // LVM_SETBKCOLOR sets it.
    COLORREF back = 0xFFFFFF;
    // Set once an owner-drawn list's parent gives a nonzero row height. Until then each paint asks
    // again.
    bool measured = false;
    Drag drag;
};

// Where things are in the client area: the header strip, the rows and the
// scroll bars that show when the rows or columns do not fit.
struct View
{
    // The whole window at origin 0,0, bars included, as WholeRect gives it.
    RECT client{};
    // The part left for rows: below the header, left of the vertical bar and above the horizontal
    // bar.
    RECT rows{};
    RECT vBar{};
    RECT hBar{};
    bool vertical = false;
    bool horizontal = false;
    // Either 0 or kHeaderHeight, the top of the rows area.
    int header = 0;
};

// The parts of one scroll bar.
struct BarParts
{
    RECT less{};
    RECT more{};
    RECT track{};
    RECT thumb{};
    // How far the thumb can travel along the track: track length minus thumb length.
    int free = 0;   // track length the thumb can travel
    int maxPos = 0; // position when the thumb is at the far end
};

// The map of all lists, keyed by window handle. A pointer taken from it is lost when the entry is
// erased at WM_NCDESTROY. That is why code re-reads StateOf after every message sent to the
// parent.
std::map<HWND, ListState>& Lists()
{
    static std::map<HWND, ListState> lists;
    return lists;
}

ListState* StateOf(HWND hwnd)
{
    auto it = Lists().find(hwnd);
    return it == Lists().end() ? nullptr : &it->second;
}

DWORD StyleOf(HWND hwnd)
{
    const WndEntry* e = Lookup(hwnd);
    return e ? e->style : 0;
}

UINT_PTR IdOf(HWND hwnd)
{
    const WndEntry* e = Lookup(hwnd);
    return e ? e->id : 0;
}

// A header shows only in report mode without LVS_NOCOLUMNHEADER. Other modes are still laid out as
// report rows, only without the strip.
bool HasHeader(HWND hwnd)
{
    const DWORD style = StyleOf(hwnd);
    return (style & LVS_TYPEMASK) == LVS_REPORT && !(style & LVS_NOCOLUMNHEADER);
}

int HeaderHeight(HWND hwnd)
{
    return HasHeader(hwnd) ? kHeaderHeight : 0;
}

// Client y of a row's top edge, which can be negative or below the view. Example: header 20,
// rowHeight 18, top 5, item 7 gives 20 + 2 × 18 = 56.
int RowTop(HWND hwnd, const ListState& s, int item)
{
    return HeaderHeight(hwnd) + (item - s.top) * s.rowHeight;
}

// Sums the widths of the columns before `column`. Passing the column count gives the total width.
// Each call walks the columns, so loops calling it once per column take time growing with the
// square of the count.
int ColumnLeft(const ListState& s, int column)
{
    int x = 0;
    for (int i = 0; i < column; ++i)
        x += s.columns[static_cast<size_t>(i)].width;
    return x;
}

int TotalWidth(const ListState& s)
{
    return ColumnLeft(s, static_cast<int>(s.columns.size()));
}

int ItemCount(const ListState& s)
{
    return static_cast<int>(s.items.size());
}

bool ValidItem(const ListState& s, int item)
{
    return item >= 0 && item < ItemCount(s);
}

// Returns a static empty string for a negative index or a column the row never got a text for. The
// reference lasts only until the row's texts change.
const std::wstring& TextOf(const Item& item, int column)
{
    static const std::wstring empty;
    return column >= 0 && static_cast<size_t>(column) < item.texts.size()
               ? item.texts[static_cast<size_t>(column)]
               : empty;
}

// Half-open test: a point on the right or bottom edge is outside.
bool Inside(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

// The window's whole rectangle; the scroll bars lie inside it, as the client
// area (GetClientRect) leaves them out.
RECT WholeRect(HWND hwnd)
{
    // When GetWindowRect fails the result stays empty, and Layout then sees a zero-sized window
    // with no rows area.
    RECT rc{0, 0, 0, 0};
    if (!GetWindowRect(hwnd, &rc))
        return rc;
    // Moved to origin 0,0 so its parts compare directly with the client-coordinate points of mouse
    // messages.
    return RECT{0, 0, rc.right - rc.left, rc.bottom - rc.top};
}

View Layout(HWND hwnd, const ListState& s)
{
    View v;
    v.client = WholeRect(hwnd);
    v.header = HeaderHeight(hwnd);
    // Computed in 64 bits so a very long list times the row height cannot overflow before the
    // comparison.
    const long long rowsHeight = static_cast<long long>(ItemCount(s)) * s.rowHeight;
    const int width = TotalWidth(s);
    const int height = std::max(0, static_cast<int>(v.client.bottom) - v.header);
    // With LVS_NOSCROLL neither bar shows; rows and columns past the edges are simply cut.
    if (!(StyleOf(hwnd) & LVS_NOSCROLL)) {
        // Each bar takes room from the other's direction, so a second look decides.
        v.vertical = rowsHeight > height;
        // Example: window 300 × 200 with header 20 gives height 180. Nine rows of 18 (162) fit,
        // and 320 pixels of columns exceed 300, so a horizontal bar shows.
        v.horizontal = width > v.client.right - (v.vertical ? kBar : 0);
        if (v.horizontal && !v.vertical) {
            // In that example 162 > 180 − 14 is false, so no vertical bar shows; with ten rows
            // (180) it is true, and the vertical bar shows too.
            v.vertical = rowsHeight > height - kBar;
        }
    }
    // The rows area never gets a negative width, and its bottom never rises above the header, even
    // in a tiny window.
    v.rows = RECT{0, v.header, std::max<LONG>(0, v.client.right - (v.vertical ? kBar : 0)),
                  std::max<LONG>(v.header, v.client.bottom - (v.horizontal ? kBar : 0))};
    if (v.vertical)
        v.vBar = RECT{v.rows.right, 0, v.client.right, v.rows.bottom};
    if (v.horizontal)
        v.hBar = RECT{0, v.rows.bottom, v.rows.right, v.client.bottom};
    return v;
}

// Hook for GetClientRect. It narrows the reported client area by the vertical bar and shortens it
// by the horizontal bar only when one shows; the header stays inside. Without state it leaves the
// rectangle as given.
void ListClientArea(HWND hwnd, RECT* rc)
{
    const ListState* s = StateOf(hwnd);
    if (!s)
        return;
    const View v = Layout(hwnd, *s);
    rc->right = v.rows.right;
    rc->bottom = v.horizontal ? v.rows.bottom : rc->bottom;
}

// Rows that fit whole into the view (at least one).
int CountPerPage(const View& v, const ListState& s)
{
    // Only whole rows count, and never fewer than one. Example: a 180-pixel area with 18-pixel
    // rows gives 10, and 170 pixels gives 9.
    return std::max(1, static_cast<int>(v.rows.bottom - v.rows.top) / std::max(1, s.rowHeight));
}

int MaxTop(const View& v, const ListState& s)
{
    // Highest top that still fills the page. Example: 25 rows with 10 per page gives 15; a list
    // that fits gives 0.
    return std::max(0, ItemCount(s) - CountPerPage(v, s));
}

int MaxScrollX(const View& v, const ListState& s)
{
    if (!v.horizontal)
        return 0;
    // Pixels the columns can scroll. Example: 450 pixels of columns in a 286-pixel rows area give
    // 164. Without a horizontal bar it is 0, so the next clamp snaps the columns back.
    return std::max(0, TotalWidth(s) - static_cast<int>(v.rows.right));
}

// Fills the header with this window and its id, then sends WM_NOTIFY to the parent. It returns the
// parent's answer, or 0 when there is no parent.
LRESULT SendNotify(HWND hwnd, NMHDR* hdr, UINT code)
{
    hdr->hwndFrom = hwnd;
    hdr->idFrom = IdOf(hwnd);
    hdr->code = code;
    HWND parent = GetParent(hwnd);
    return parent ? SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(hdr->idFrom),
                                reinterpret_cast<LPARAM>(hdr))
                  : 0;
}

// A notification of the header strip, sent as the header control (id 0) would.
LRESULT SendHeaderNotify(HWND hwnd, UINT code, int column, int width)
{
    // Only the width is carried. The sender is the list window itself, with id 0 in both the
    // header and wParam, since the strip has no window of its own.
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    NMHEADERW nm{};
    nm.hdr.hwndFrom = hwnd;
    nm.hdr.idFrom = 0;
    nm.hdr.code = code;
    nm.iItem = column;
    nm.pitem = &item;
    HWND parent = GetParent(hwnd);
    return parent ? SendMessage(parent, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm)) : 0;
}

// Changes the state bits of one item, asking the parent first and telling it
// after; false when the parent refused or nothing changed.
bool ChangeState(HWND hwnd, int index, UINT state, UINT mask)
{
    // Every selection, focus and check change goes through here. The parent sees LVN_ITEMCHANGING
    // with both old and new state and can refuse by answering nonzero.
    ListState* s = StateOf(hwnd);
    if (!s || !ValidItem(*s, index))
        return false;
    const UINT old = s->items[static_cast<size_t>(index)].state;
    // Only bits in mask move. Example: old SELECTED|FOCUSED, state 0, mask FOCUSED gives SELECTED
    // alone.
    const UINT next = (old & ~mask) | (state & mask);
    if (next == old)
        return false;
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.uNewState = next;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = s->items[static_cast<size_t>(index)].param;
    if (SendNotify(hwnd, &nm.hdr, LVN_ITEMCHANGING))
        return false;
    s = StateOf(hwnd); // the parent may have changed the list
    if (!s || !ValidItem(*s, index))
        return false;
    s->items[static_cast<size_t>(index)].state = next;
    InvalidateRect(hwnd, nullptr, FALSE);
    // The same structure is reused; SendNotify rewrites only the notification code.
    SendNotify(hwnd, &nm.hdr, LVN_ITEMCHANGED);
    return true;
}

// Scroll positions are kept inside what the current size allows; paint uses
// the quiet form since it is already drawing.
bool SetTop(HWND hwnd, ListState& s, int top, bool invalidate = true)
{
    // Both setters clamp against the current layout and report whether anything moved, so repeated
    // calls at an end do nothing.
    top = std::clamp(top, 0, MaxTop(Layout(hwnd, s), s));
    if (top == s.top)
        return false;
    s.top = top;
    if (invalidate)
        InvalidateRect(hwnd, nullptr, FALSE);
    return true;
}

bool SetScrollX(HWND hwnd, ListState& s, int x, bool invalidate = true)
{
    x = std::clamp(x, 0, MaxScrollX(Layout(hwnd, s), s));
    if (x == s.scrollX)
        return false;
    s.scrollX = x;
    if (invalidate)
        InvalidateRect(hwnd, nullptr, FALSE);
    return true;
}

void ClampScroll(HWND hwnd, ListState& s, bool invalidate = true)
{
    // Re-applies the current positions, so they shrink to fit after the size, the rows or the
    // columns change.
    SetTop(hwnd, s, s.top, invalidate);
    SetScrollX(hwnd, s, s.scrollX, invalidate);
}

// WM_VSCROLL and WM_HSCROLL: rows vertically, pixels horizontally.
void Scroll(HWND hwnd, ListState& s, bool vertical, int code, int pos)
{
    const View v = Layout(hwnd, s);
    // The vertical page is in rows, the horizontal page is the rows area's width in pixels. A line
    // step is one row or kLineX pixels.
    const int page = vertical ? CountPerPage(v, s) : std::max(1, static_cast<int>(v.rows.right));
    const int line = vertical ? 1 : kLineX;
    const int now = vertical ? s.top : s.scrollX;
    const int end = vertical ? MaxTop(v, s) : MaxScrollX(v, s);
    int next = now;
    switch (code) {
    case SB_LINEUP:
        next = now - line;
        break;
    case SB_LINEDOWN:
        next = now + line;
        break;
    case SB_PAGEUP:
        next = now - page;
        break;
    case SB_PAGEDOWN:
        next = now + page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // While the list's own thumb is dragged, its position is not cut to 16 bits.
        next = s.drag.what == Grab::Thumb && s.drag.vertical == vertical ? s.drag.trackPos : pos;
        break;
    case SB_TOP:
        next = 0;
        break;
    case SB_BOTTOM:
        next = end;
        break;
    // SB_ENDSCROLL and unknown codes change nothing.
    default:
        return;
    }
    // The setters clamp, so a line or page step that overshoots stops at the end.
    if (vertical)
        SetTop(hwnd, s, next);
    else
        SetScrollX(hwnd, s, next);
}

// Scrolls the least that shows the row whole (or, with partialOk, at least in part).
void EnsureVisible(HWND hwnd, int index, bool partialOk = false)
{
    // Plain moves scroll the least that shows the row whole; LVM_ENSUREVISIBLE with a nonzero
    // lParam accepts a row that is only partly visible.
    ListState* s = StateOf(hwnd);
    if (!s || !ValidItem(*s, index))
        return;
    const View v = Layout(hwnd, *s);
    const int visible = static_cast<int>(v.rows.bottom - v.rows.top);
    // The row's top relative to the rows area. Example: top 5, index 3, rowHeight 18 gives −36,
    // above the view.
    const int rowTop = (index - s->top) * s->rowHeight;
    // Partly visible means any pixel of the row falls inside the rows area.
    if (partialOk && rowTop < visible && rowTop + s->rowHeight > 0)
        return;
    const int page = CountPerPage(v, *s);
    // A row above becomes the top. A row below becomes the last whole row: with 10 per page, index
    // 22 sets top 13, showing 13 to 22.
    if (index < s->top)
        SetTop(hwnd, *s, index);
    else if (index >= s->top + page)
        SetTop(hwnd, *s, index - page + 1);
}

// The owner of an owner-drawn list sets the row height.
void Measure(HWND hwnd)
{
    // Only owner-drawn lists ask. It is called at creation, at every WM_WINDOWPOSCHANGED and by
    // paint until a nonzero height has arrived; a zero answer keeps the old height and leaves
    // measured false.
    ListState* s = StateOf(hwnd);
    if (!s || !(StyleOf(hwnd) & LVS_OWNERDRAWFIXED))
        return;
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_LISTVIEW;
    mis.CtlID = static_cast<UINT>(IdOf(hwnd));
    mis.itemHeight = kDefaultRowHeight;
    if (HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    s = StateOf(hwnd);
    if (s && mis.itemHeight > 0) {
        s->rowHeight = static_cast<int>(mis.itemHeight);
        s->measured = true;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

// Rectangle of a cell or row in client coordinates. Column 0's label leaves
// room for the check box.
bool CellRect(HWND hwnd, const ListState& s, int item, int column, int code, RECT* out)
{
    // The column check uses at least 1, so column 0 is valid in a list with no columns; its cell
    // then has zero width.
    if (!ValidItem(s, item) || column < 0 ||
        column >= static_cast<int>(std::max<size_t>(s.columns.size(), 1)))
        return false;
    const int top = RowTop(hwnd, s, item);
    const int width = s.columns.empty() ? 0 : s.columns[static_cast<size_t>(column)].width;
    // Columns are laid out in content pixels; subtracting scrollX brings them into client
    // coordinates.
    const int left = ColumnLeft(s, column) - s.scrollX;
    RECT rc{left, top, left + width, top + s.rowHeight};
    // The label of column 0 starts after the 18-pixel check-box zone, never past the cell's right
    // edge.
    if (column == 0 && code == LVIR_LABEL && (s.exStyle & LVS_EX_CHECKBOXES))
        rc.left = std::min(rc.right, rc.left + kCheckBox + 2);
    // The icon part of column 0 is just the check-box zone, or empty without check boxes.
    // LVIR_BOUNDS and the other codes keep the whole cell.
    if (column == 0 && code == LVIR_ICON)
        rc.right = std::min(rc.right, rc.left + ((s.exStyle & LVS_EX_CHECKBOXES) ? kCheckBox + 2 : 0));
    *out = rc;
    return true;
}

// Client point to row index, column and LVHT_* flags. Points outside the rows area or right of the
// last column give −1 with LVHT_NOWHERE.
int HitItem(HWND hwnd, const ListState& s, POINT pt, UINT* flags, int* subItem)
{
    *flags = LVHT_NOWHERE;
    *subItem = -1;
    const View v = Layout(hwnd, s);
    const int x = pt.x + s.scrollX;
    // The total width counts as at least 1, so in a list with no columns a point at content x 0
    // still hits a row.
    if (!Inside(v.rows, pt) || x >= std::max(TotalWidth(s), 1))
        return -1;
    // Example: y 60, header 20, rowHeight 18, top 5 gives 5 + 40 / 18 = 7.
    const int index = s.top + (pt.y - v.header) / std::max(1, s.rowHeight);
    if (!ValidItem(s, index))
        return -1;
    // subItem stays −1 when the list has no columns.
    for (int c = 0; c < static_cast<int>(s.columns.size()); ++c)
        if (x >= ColumnLeft(s, c) && x < ColumnLeft(s, c + 1))
            *subItem = c;
    *flags = (s.exStyle & LVS_EX_CHECKBOXES) && x < kCheckBox + 2 ? LVHT_ONITEMSTATEICON : LVHT_ONITEMLABEL;
    return index;
}

// The header column under x, or -1.
int HeaderColumnAt(const ListState& s, int x)
{
    // Turns the client x into a content x before comparing with column edges.
    x += s.scrollX;
    for (int c = 0; c < static_cast<int>(s.columns.size()); ++c)
        if (x >= ColumnLeft(s, c) && x < ColumnLeft(s, c + 1))
            return c;
    return -1;
}

// The column whose right divider is near x, or -1; of columns narrowed to
// nothing the last one is taken, so it can be widened again.
int DividerAt(const ListState& s, int x)
{
    // Each divider grips kDividerGrip pixels either side: a divider drawn at x 150 takes presses
    // from 146 to 154. Searching from the last column makes it win where zero-width columns stack
    // dividers.
    for (int c = static_cast<int>(s.columns.size()) - 1; c >= 0; --c)
        if (std::abs(x - (ColumnLeft(s, c + 1) - s.scrollX)) <= kDividerGrip)
            return c;
    return -1;
}

// Splits a bar into arrows, track and thumb. Example: a 200 × 14 vertical bar gives 14-pixel
// arrows and a 172-pixel track. With page 10 of 40 the thumb is 43 long, maxPos 30 and free 129;
// pos 15 puts it 64 pixels in, spanning 78 to 121.
BarParts PartsOf(const RECT& rc, bool vertical, int pos, int page, int total)
{
    BarParts p;
    const int length = vertical ? rc.bottom - rc.top : rc.right - rc.left;
    const int thick = vertical ? rc.right - rc.left : rc.bottom - rc.top;
    // Arrows are square but never longer than half the bar, so a very short bar is all arrows and
    // has no track.
    const int arrow = std::min(thick, length / 2);
    const int track = std::max(0, length - 2 * arrow);
    // With nothing to scroll (total 0) the thumb fills the track.
    int thumb = total > 0 ? static_cast<int>(static_cast<long long>(track) * page / total) : track;
    // The thumb keeps kMinThumb pixels, unless the track itself is shorter; then it fills the
    // track.
    thumb = std::clamp(thumb, std::min(kMinThumb, track), track);
    p.maxPos = std::max(0, total - page);
    p.free = track - thumb;
    const int at =
        p.maxPos > 0
            ? static_cast<int>(static_cast<long long>(p.free) * std::clamp(pos, 0, p.maxPos) / p.maxPos)
            : 0;
    const auto span = [&](int from, int to) {
        return vertical ? RECT{rc.left, rc.top + from, rc.right, rc.top + to}
                        : RECT{rc.left + from, rc.top, rc.left + to, rc.bottom};
    };
    p.less = span(0, arrow);
    p.more = span(length - arrow, length);
    p.track = span(arrow, length - arrow);
    p.thumb = span(arrow + at, arrow + at + thumb);
    return p;
}

// The vertical bar counts rows (page = whole rows per page). The horizontal bar counts pixels,
// with the rows area's width as its page.
BarParts BarOf(const View& v, const ListState& s, bool vertical)
{
    return vertical ? PartsOf(v.vBar, true, s.top, CountPerPage(v, s), ItemCount(s))
                    : PartsOf(v.hBar, false, s.scrollX, static_cast<int>(v.rows.right), TotalWidth(s));
}

// The position that puts the thumb's leading edge at `edge` (client coordinates).
int PosFromThumb(const BarParts& p, bool vertical, int edge)
{
    // Inverse of PartsOf, rounded to nearest. Example: along 64, maxPos 30, free 129 gives (3840 +
    // 129) / 258 = 15. A thumb that cannot move always gives 0.
    if (p.free <= 0)
        return 0;
    const int along = edge - (vertical ? p.track.top : p.track.left);
    const long long pos = (static_cast<long long>(along) * p.maxPos * 2 + p.free) / (2LL * p.free);
    return static_cast<int>(std::clamp<long long>(pos, 0, p.maxPos));
}

// Makes and deletes a brush on each call, so the DC is left holding none of them.
void FillSolid(HDC dc, const RECT& rc, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

// The low two bits choose alignment; LVCFMT_LEFT and the unused value 3 both draw left.
UINT AlignOf(int fmt)
{
    switch (fmt & 3) {
    case LVCFMT_RIGHT:
        return DT_RIGHT;
    case LVCFMT_CENTER:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

// A 12-pixel box, 3 pixels in from the cell's left and centred vertically. The tick is two 2-pixel
// strokes.
void DrawCheckBox(HDC dc, const RECT& row, bool checked)
{
    const int size = 12;
    RECT box{row.left + 3, row.top + (row.bottom - row.top - size) / 2, 0, 0};
    box.right = box.left + size;
    box.bottom = box.top + size;
    FillSolid(dc, box, 0xFFFFFF);
    HBRUSH frame = CreateSolidBrush(0x404040);
    FrameRect(dc, &box, frame);
    DeleteObject(frame);
    if (!checked)
        return;
    HPEN pen = CreatePen(PS_SOLID, 2, 0x202020);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, box.left + 2, box.top + 6, nullptr);
    LineTo(dc, box.left + 5, box.top + 9);
    LineTo(dc, box.left + 10, box.top + 3);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The strip is `width` wide, the rows area's width, so it ends at the vertical bar.
void PaintHeader(HDC dc, const ListState& s, int width)
{
    RECT strip{0, 0, width, kHeaderHeight};
    FillSolid(dc, strip, kHeaderBack);
    SetTextColor(dc, kHeaderText);
    // A held header button paints in kPressed until the release.
    const int pressed = s.drag.what == Grab::Column ? s.drag.column : -1;
    for (int c = 0; c < static_cast<int>(s.columns.size()); ++c) {
        const int left = ColumnLeft(s, c) - s.scrollX;
        RECT cell{left, 0, ColumnLeft(s, c + 1) - s.scrollX, kHeaderHeight};
        // Columns scrolled wholly out of the strip are skipped.
        if (cell.right <= 0 || cell.left >= width)
            continue;
        if (c == pressed)
            FillSolid(dc, cell, kPressed);
        RECT text{cell.left + kCellPad, cell.top, cell.right - kCellPad, cell.bottom - 1};
        const Column& col = s.columns[static_cast<size_t>(c)];
        DrawText(dc, col.text.c_str(), static_cast<int>(col.text.size()), &text,
                 AlignOf(col.fmt) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        // Each column's divider is its last pixel column, inset 4 pixels top and bottom.
        RECT edge{cell.right - 1, 4, cell.right, kHeaderHeight - 4};
        FillSolid(dc, edge, kHeaderDivider);
    }
    RECT bottom{0, kHeaderHeight - 1, width, kHeaderHeight};
    FillSolid(dc, bottom, kHeaderLine);
}

// A small solid triangle pointing up, down, left or right, centred in box,
// built from pixel lines so it stays crisp and even.
void PaintArrow(HDC dc, const RECT& box, bool vertical, bool forward, bool pressed)
{
    // Depth is a quarter of the shorter side. Example: a 14 × 14 box has depth 3, so lines of 1, 3
    // and 5 pixels.
    FillSolid(dc, box, pressed ? kPressed : kTrack);
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    const int depth = std::max(1, std::min(box.right - box.left, box.bottom - box.top) / 4);
    // Centres the triangle along its axis. Example: cy 7, depth 3 gives start 5, so the lines sit
    // at rows 5, 6 and 7.
    const int start = (vertical ? cy : cx) - depth / 2 - (depth % 2);
    for (int i = 0; i < depth; ++i) {
        // Line i from the tip has 2i + 1 pixels.
        const int at = forward ? start + depth - 1 - i : start + i;
        const RECT line =
            vertical ? RECT{cx - i, at, cx + i + 1, at + 1} : RECT{at, cy - i, at + 1, cy + i + 1};
        FillSolid(dc, line, kArrow);
    }
}

// A flat scroll bar: a light track, plain arrows and a thumb in the colours
// of the program's own slider, its corners cut.
void PaintBar(HDC dc, const RECT& bar, const BarParts& p, bool vertical, const Drag& drag)
{
    FillSolid(dc, bar, kTrack);
    // A press shows only on the bar it belongs to. Without a press, what is None, so nothing looks
    // pressed.
    const bool mine = drag.vertical == vertical;
    PaintArrow(dc, p.less, vertical, false, mine && drag.what == Grab::LineLess);
    PaintArrow(dc, p.more, vertical, true, mine && drag.what == Grab::LineMore);
    RECT thumb = p.thumb;
    if (vertical)
        InflateRect(&thumb, -3, -1);
    else
        InflateRect(&thumb, -1, -3);
    // A thumb squeezed below 3 pixels either way is not drawn.
    if (thumb.right - thumb.left < 3 || thumb.bottom - thumb.top < 3)
        return;
    const bool pressed = mine && drag.what == Grab::Thumb;
    // An outline in kThumbLine, then an inner fill. A held thumb fills in the outline colour.
    FillSolid(dc, thumb, kThumbLine);
    RECT inner = thumb;
    InflateRect(&inner, -1, -1);
    FillSolid(dc, inner, pressed ? kThumbLine : kThumbFill);
    // The four corner pixels go back to the track colour, so the thumb's corners look cut.
    for (const POINT corner :
         {POINT{thumb.left, thumb.top}, POINT{thumb.right - 1, thumb.top},
          POINT{thumb.left, thumb.bottom - 1}, POINT{thumb.right - 1, thumb.bottom - 1}}) {
        RECT dot{corner.x, corner.y, corner.x + 1, corner.y + 1};
        FillSolid(dc, dot, kTrack);
    }
}

void PaintBars(HDC dc, const View& v, const ListState& s)
{
    if (v.vertical)
        PaintBar(dc, v.vBar, BarOf(v, s, true), true, s.drag);
    if (v.horizontal)
        PaintBar(dc, v.hBar, BarOf(v, s, false), false, s.drag);
    // The square where both bars meet is filled so no row shows through.
    if (v.vertical && v.horizontal) {
        RECT corner{v.rows.right, v.rows.bottom, v.client.right, v.client.bottom};
        FillSolid(dc, corner, kTrack);
    }
}

// Row-level NM_CUSTOMDRAW goes out only when the prepaint answer asked for it. A row answer with
// CDRF_NOTIFYSUBITEMDRAW then asks once per cell, where the parent can change the colours or draw
// the cell itself.
void PaintRowDefault(HWND hwnd, HDC dc, const ListState& s, int index, bool focused, bool notify)
{
    const Item& item = s.items[static_cast<size_t>(index)];
    // Highlight colours show only while focused or with LVS_SHOWSELALWAYS, but CDIS_SELECTED is
    // reported either way.
    const bool showSel = focused || (StyleOf(hwnd) & LVS_SHOWSELALWAYS);
    const bool highlighted = (item.state & LVIS_SELECTED) && showSel;
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.hdc = dc;
    cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(index);
    cd.nmcd.uItemState = ((item.state & LVIS_SELECTED) ? CDIS_SELECTED : 0u) |
                         ((item.state & LVIS_FOCUSED) && focused ? CDIS_FOCUS : 0u);
    cd.nmcd.lItemlParam = item.param;
    cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    CellRect(hwnd, s, index, 0, LVIR_BOUNDS, &cd.nmcd.rc);
    // The row rectangle reaches to the end of the last column, scrolled.
    cd.nmcd.rc.right = TotalWidth(s) - s.scrollX;
    const LRESULT itemAnswer = notify ? SendNotify(hwnd, &cd.nmcd.hdr, NM_CUSTOMDRAW) : 0;
    if (itemAnswer & CDRF_SKIPDEFAULT)
        return;
    const size_t columns = std::max<size_t>(s.columns.size(), 1);
    for (size_t c = 0; c < columns; ++c) {
        RECT cell{};
        CellRect(hwnd, s, index, static_cast<int>(c), LVIR_BOUNDS, &cell);
        COLORREF text = highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
        COLORREF back = highlighted ? GetSysColor(COLOR_HIGHLIGHT) : s.back;
        if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
            cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
            cd.nmcd.rc = cell;
            cd.iSubItem = static_cast<int>(c);
            cd.clrText = text;
            cd.clrTextBk = back;
            const LRESULT answer = SendNotify(hwnd, &cd.nmcd.hdr, NM_CUSTOMDRAW);
            // On CDRF_SKIPDEFAULT the cell is left wholly to the parent: no fill, box or text.
            if (answer & CDRF_SKIPDEFAULT)
                continue;
            // The parent's colours are read back from the structure it received.
            text = cd.clrText;
            back = cd.clrTextBk;
        }
        FillSolid(dc, cell, back);
        if (c == 0 && (s.exStyle & LVS_EX_CHECKBOXES))
            DrawCheckBox(dc, cell, (item.state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2));
        RECT label{};
        CellRect(hwnd, s, index, static_cast<int>(c), LVIR_LABEL, &label);
        label.left += kCellPad;
        label.right -= kCellPad;
        SetTextColor(dc, text);
        const std::wstring& str = TextOf(item, static_cast<int>(c));
        // Without columns the single cell draws left-aligned.
        const int fmt = s.columns.empty() ? LVCFMT_LEFT : s.columns[c].fmt;
        DrawText(dc, str.c_str(), static_cast<int>(str.size()), &label,
                 AlignOf(fmt) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
}

// Grid lines (LVS_EX_GRIDLINES): the bottom pixel row of every row slot and
// the right pixel column of every column, down to the bottom of the view.
void PaintGrid(HDC dc, const View& v, const ListState& s)
{
    // Vertical lines stop at the last column's right edge or the rows area's edge, whichever comes
    // first.
    const int right = std::min(static_cast<int>(v.rows.right), TotalWidth(s) - s.scrollX);
    // Horizontal lines fill the whole view, below the last row too. Example: rows top 20,
    // rowHeight 18 puts lines at y 37, 55, 73 and so on.
    for (int y = v.rows.top + s.rowHeight - 1; y < v.rows.bottom; y += std::max(1, s.rowHeight)) {
        RECT line{v.rows.left, y, v.rows.right, y + 1};
        FillSolid(dc, line, kGrid);
    }
    for (int c = 0; c < static_cast<int>(s.columns.size()); ++c) {
        const int x = ColumnLeft(s, c + 1) - s.scrollX - 1;
        if (x >= 0 && x < right) {
            RECT line{x, v.rows.top, x + 1, v.rows.bottom};
            FillSolid(dc, line, kGrid);
        }
    }
}

// The parent draws the whole row: selection and focus arrive only as ODS_* bits, and item data
// carries the row's param.
void DrawOwnerRow(HWND hwnd, HDC dc, const ListState& s, int index, bool focused)
{
    const Item& item = s.items[static_cast<size_t>(index)];
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = static_cast<UINT>(IdOf(hwnd));
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ((item.state & LVIS_SELECTED) ? ODS_SELECTED : 0u) |
                    ((item.state & LVIS_FOCUSED) && focused ? ODS_FOCUS : 0u);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    CellRect(hwnd, s, index, 0, LVIR_BOUNDS, &dis.rcItem);
    dis.rcItem.right = TotalWidth(s) - s.scrollX;
    dis.itemData = static_cast<ULONG_PTR>(item.param);
    if (HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// Draws in this order: background, rows clipped to their area, grid lines, then header and bars
// over their strips.
void Paint(HWND hwnd)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    ListState* s = StateOf(hwnd);
    if (!dc || !s) {
        EndPaint(hwnd, &ps);
        return;
    }
    // Measuring comes first so the layout below uses the row height the parent chose.
    if (!s->measured)
        Measure(hwnd);
    // Measuring sent a message, so the state is looked up again.
    if (!(s = StateOf(hwnd))) {
        EndPaint(hwnd, &ps);
        return;
    }
    // The quiet form: invalidating while painting would only queue another paint.
    ClampScroll(hwnd, *s, false);
    View v = Layout(hwnd, *s);
    // The whole window, header and bars included, starts in the background colour; the header and
    // bars paint over their parts later.
    FillSolid(dc, v.client, s->back);
    SetBkMode(dc, TRANSPARENT);
    HFONT font = ListFont(hwnd);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const bool focused = GetFocus() == hwnd;
    const bool ownerDraw = (StyleOf(hwnd) & LVS_OWNERDRAWFIXED) != 0;
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = v.client;
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    // One prepaint notification per paint; owner-drawn lists get none.
    const LRESULT answer = ownerDraw ? 0 : SendNotify(hwnd, &cd.nmcd.hdr, NM_CUSTOMDRAW);
    // Rows stay out of the header and the scroll bars, whoever draws them.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, v.rows.left, v.rows.top, v.rows.right, v.rows.bottom);
    const int first = s->top;
    // One more than a page, so the partly visible row at the bottom is drawn too.
    const int last = std::min(ItemCount(*s), first + CountPerPage(v, *s) + 1);
    for (int i = first; i < last; ++i) {
        // Drawing a row sends messages to the parent, so each row looks the state up afresh and
        // stops if the list is gone or shorter.
        s = StateOf(hwnd);
        if (!s || !ValidItem(*s, i))
            break;
        if (ownerDraw)
            DrawOwnerRow(hwnd, dc, *s, i, focused);
        else
            PaintRowDefault(hwnd, dc, *s, i, focused, (answer & CDRF_NOTIFYITEMDRAW) != 0);
    }
    if ((s = StateOf(hwnd)) && !ownerDraw && (s->exStyle & LVS_EX_GRIDLINES))
        PaintGrid(dc, v, *s);
    // Restoring drops the row clip, so the header and bars can draw into their own strips.
    RestoreDC(dc, saved);
    if ((s = StateOf(hwnd))) {
        // Laid out again, as the parent's drawing code may have changed rows or columns.
        v = Layout(hwnd, *s);
        SetTextColor(dc, kHeaderText);
        if (HasHeader(hwnd))
            PaintHeader(dc, *s, v.rows.right);
        PaintBars(dc, v, *s);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// Moves the focus to `next` as the keys do: alone it selects that row only,
// with shift it selects the rows from the selection mark to it, with control
// it moves the focus and leaves the selection; then the row is shown.
void MoveTo(HWND hwnd, int next, bool shift, bool control)
{
    // Shared by the keys and shift-clicks. Each ChangeState can notify the parent and be refused,
    // so the loops check the state again on every pass.
    ListState* s = StateOf(hwnd);
    if (!s || !ValidItem(*s, next))
        return;
    const bool multi = !(StyleOf(hwnd) & LVS_SINGLESEL);
    // Control alone in a multi-select list moves the focus only; no selection changes.
    if (multi && control && !shift) {
        for (int i = 0; StateOf(hwnd) && i < ItemCount(*StateOf(hwnd)); ++i)
            if (i != next)
                ChangeState(hwnd, i, 0, LVIS_FOCUSED);
        ChangeState(hwnd, next, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (multi && shift) {
        // Without a valid mark, the row moved to becomes the anchor.
        if (!ValidItem(*s, s->mark))
            s->mark = next;
        const int low = std::min(s->mark, next);
        const int high = std::max(s->mark, next);
        // Rows from mark to next are selected and all others cleared, while the mark stays put.
        // Example: mark 3, next 6 selects 3 to 6; a further shift move to 8 then selects 3 to 8.
        for (int i = 0; StateOf(hwnd) && i < ItemCount(*StateOf(hwnd)); ++i)
            if (i != next)
                ChangeState(hwnd, i, i >= low && i <= high ? LVIS_SELECTED : 0u,
                            LVIS_SELECTED | LVIS_FOCUSED);
        ChangeState(hwnd, next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    } else {
        // A plain move (or any move in a single-select list) leaves only the new row selected and
        // focused, and makes it the new mark.
        for (int i = 0; StateOf(hwnd) && i < ItemCount(*StateOf(hwnd)); ++i)
            if (i != next)
                ChangeState(hwnd, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
        ChangeState(hwnd, next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if ((s = StateOf(hwnd)))
            s->mark = next;
    }
    EnsureVisible(hwnd, next);
}

// Click on a row: select it (alone, unless control is held in a multi-select
// list; shift selects from the selection mark) and give it the focus; a click
// on the check box toggles it.
void Click(HWND hwnd, POINT pt, WPARAM keys)
{
    ListState* s = StateOf(hwnd);
    if (!s)
        return;
    UINT flags = 0;
    int sub = 0;
    const int hit = HitItem(hwnd, *s, pt, &flags, &sub);
    // A press on the box toggles the check (image 2 to 1 or 1 to 2) before the selection changes.
    if (hit >= 0 && (flags & LVHT_ONITEMSTATEICON)) {
        const bool checked =
            (s->items[static_cast<size_t>(hit)].state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
        ChangeState(hwnd, hit, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
    }
    const bool single = (StyleOf(hwnd) & LVS_SINGLESEL) != 0;
    // Shift-click selects from the mark to the row, like shift with the arrow keys.
    if (hit >= 0 && !single && (keys & MK_SHIFT)) {
        MoveTo(hwnd, hit, true, false);
        return;
    }
    const bool multi = !single && (keys & MK_CONTROL);
    // Without control, every other row loses selection and focus. A press on empty space (hit −1)
    // clears the whole selection this way.
    if (!multi) {
        s = StateOf(hwnd);
        const int count = s ? ItemCount(*s) : 0;
        for (int i = 0; i < count; ++i)
            if (i != hit)
                ChangeState(hwnd, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
    if (hit < 0)
        return;
    s = StateOf(hwnd);
    const bool wasSelected =
        s && ValidItem(*s, hit) && (s->items[static_cast<size_t>(hit)].state & LVIS_SELECTED);
    // Control-click on a selected row deselects it but still gives it the focus; on an unselected
    // row it adds it.
    const UINT sel = multi && wasSelected ? 0u : static_cast<UINT>(LVIS_SELECTED);
    if (multi)
        for (int i = 0; s && i < ItemCount(*s); ++i)
            if (i != hit)
                ChangeState(hwnd, i, 0, LVIS_FOCUSED);
    // The clicked row becomes the new mark, so a later shift-click reaches from it.
    ChangeState(hwnd, hit, sel | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if ((s = StateOf(hwnd)))
        s->mark = hit;
    // A row cut by the bottom edge scrolls up to show whole.
    EnsureVisible(hwnd, hit);
}

// Sends an NMITEMACTIVATE for a click. iItem is −1 and lParam 0 when the point hits no row.
void SendActivate(HWND hwnd, UINT code, POINT pt, WPARAM keys)
{
    ListState* s = StateOf(hwnd);
    if (!s)
        return;
    NMITEMACTIVATE nm{};
    UINT flags = 0;
    nm.iItem = HitItem(hwnd, *s, pt, &flags, &nm.iSubItem);
    nm.ptAction = pt;
    nm.uKeyFlags = (keys & MK_CONTROL) ? 1u : 0u;
    if (nm.iItem >= 0)
        nm.lParam = s->items[static_cast<size_t>(nm.iItem)].param;
    SendNotify(hwnd, &nm.hdr, code);
}

int NextItem(const ListState& s, int start, UINT flags)
{
    // Searches strictly after start, so −1 begins at row 0. Both LVNI_SELECTED and LVNI_FOCUSED
    // must hold when both are asked; with neither, the next row is returned. Example: start 4 with
    // LVNI_SELECTED gives the first selected row from 5 on, or −1.
    for (int i = std::max(start + 1, 0); i < static_cast<int>(s.items.size()); ++i) {
        const UINT st = s.items[static_cast<size_t>(i)].state;
        if ((!(flags & LVNI_SELECTED) || (st & LVIS_SELECTED)) &&
            (!(flags & LVNI_FOCUSED) || (st & LVIS_FOCUSED)))
            return i;
    }
    return -1;
}

void CopyText(const std::wstring& text, LPWSTR out, int max)
{
    // Truncates to max − 1 characters and always terminates. Example: max 4 and "abcdef" give
    // "abc".
    if (!out || max <= 0)
        return;
    const size_t n = std::min(text.size(), static_cast<size_t>(max - 1));
    std::wmemcpy(out, text.c_str(), n);
    out[n] = L'\0';
}

void SetItemFields(Item& item, const LVITEMW& in)
{
    // A text is stored only when given and not LPSTR_TEXTCALLBACKW; the row's text list grows to
    // reach the column. State is left to the callers.
    if ((in.mask & LVIF_TEXT) && in.pszText && in.pszText != LPSTR_TEXTCALLBACKW && in.iSubItem >= 0) {
        if (item.texts.size() <= static_cast<size_t>(in.iSubItem))
            item.texts.resize(static_cast<size_t>(in.iSubItem) + 1);
        item.texts[static_cast<size_t>(in.iSubItem)] = in.pszText;
    }
    if (in.mask & LVIF_PARAM)
        item.param = in.lParam;
}

LRESULT InsertItem(HWND hwnd, const LVITEMW* in)
{
    ListState* s = StateOf(hwnd);
    // Rows are inserted through column 0 only; a nonzero iSubItem is refused with −1.
    if (!s || !in || in->iSubItem != 0)
        return -1;
    Item item;
    // In a check-box list a new row starts with a clear box, unless the caller's state sets the
    // image bits.
    if (s->exStyle & LVS_EX_CHECKBOXES)
        item.state = INDEXTOSTATEIMAGEMASK(1);
    SetItemFields(item, *in);
    if (in->mask & LVIF_STATE)
        item.state = (item.state & ~in->stateMask) | (in->state & in->stateMask);
    // Out-of-range positions are clamped, so a large iItem appends. Example: iItem 99 with 5 rows
    // inserts at 5.
    const int at = std::clamp(in->iItem, 0, static_cast<int>(s->items.size()));
    s->items.insert(s->items.begin() + at, std::move(item));
    // The mark moves down with the rows below the insertion point.
    if (s->mark >= at)
        ++s->mark;
    InvalidateRect(hwnd, nullptr, FALSE);
    NMLISTVIEW nm{};
    nm.iItem = at;
    SendNotify(hwnd, &nm.hdr, LVN_INSERTITEM);
    return at;
}

LRESULT DeleteItem(HWND hwnd, int index)
{
    ListState* s = StateOf(hwnd);
    if (!s || !ValidItem(*s, index))
        return FALSE;
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.lParam = s->items[static_cast<size_t>(index)].param;
    // The parent sees the row, with its param, before it goes; the list may change meanwhile, so
    // the index is checked again.
    SendNotify(hwnd, &nm.hdr, LVN_DELETEITEM);
    s = StateOf(hwnd);
    if (!s || !ValidItem(*s, index))
        return FALSE;
    s->items.erase(s->items.begin() + index);
    // Deleting the mark's row leaves no mark; rows below it shift the mark up one.
    if (s->mark == index)
        s->mark = -1;
    else if (s->mark > index)
        --s->mark;
    ClampScroll(hwnd, *s);
    InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

void BeginDrag(HWND hwnd, Grab what, bool vertical, POINT pt)
{
    // Capture comes first so the move and release arrive here even off the window.
    SetCapture(hwnd);
    ListState* s = StateOf(hwnd);
    if (!s)
        return;
    // The whole drag is reset; callers fill in the offset, column or width afterwards from a fresh
    // StateOf.
    s->drag = Drag{};
    s->drag.what = what;
    s->drag.vertical = vertical;
    s->drag.last = pt;
    InvalidateRect(hwnd, nullptr, FALSE);
}

void EndDrag(HWND hwnd)
{
    // The drag is cleared before the capture goes, so a WM_CAPTURECHANGED arising from the release
    // finds no drag to undo.
    if (ListState* s = StateOf(hwnd))
        s->drag = Drag{};
    KillTimer(hwnd, kRepeatTimer);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The bars talk to the list as a window's own scroll bars do, so a derived
// window sees every step in WM_VSCROLL and WM_HSCROLL.
void SendScroll(HWND hwnd, bool vertical, int code, int pos = 0)
{
    // Only 16 bits of pos fit in the message; Scroll takes the list's own thumb position from
    // drag.trackPos.
    SendMessage(hwnd, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos & 0xFFFF), 0);
}

int Along(POINT pt, bool vertical)
{
    return vertical ? pt.y : pt.x;
}

// A press on a scroll bar; false when the point is on neither bar.
bool BarPress(HWND hwnd, ListState& s, const View& v, POINT pt)
{
    // The corner square swallows the press and does nothing.
    if (v.vertical && v.horizontal && pt.x >= v.rows.right && pt.y >= v.rows.bottom) {
        BeginDrag(hwnd, Grab::Frame, true, pt); // the corner between the bars
        return true;
    }
    for (const bool vertical : {true, false}) {
        if (!(vertical ? v.vertical : v.horizontal) || !Inside(vertical ? v.vBar : v.hBar, pt))
            continue;
        const BarParts p = BarOf(v, s, vertical);
        const int at = Along(pt, vertical);
        const int thumbStart = vertical ? p.thumb.top : p.thumb.left;
        const int thumbEnd = vertical ? p.thumb.bottom : p.thumb.right;
        Grab what = Grab::None;
        int code = SB_ENDSCROLL;
        // Parts are tested in order: arrows, then track before the thumb, track after it, and
        // finally the thumb itself.
        if (Inside(p.less, pt)) {
            what = Grab::LineLess;
            code = SB_LINEUP;
        } else if (Inside(p.more, pt)) {
            what = Grab::LineMore;
            code = SB_LINEDOWN;
        } else if (at < thumbStart) {
            what = Grab::PageLess;
            code = SB_PAGEUP;
        } else if (at >= thumbEnd) {
            what = Grab::PageMore;
            code = SB_PAGEDOWN;
        } else if (p.free > 0) {
            const int pos = vertical ? s.top : s.scrollX;
            BeginDrag(hwnd, Grab::Thumb, vertical, pt);
            if (ListState* now = StateOf(hwnd)) {
                now->drag.offset = at - thumbStart;
                now->drag.trackPos = pos;
            }
            return true;
        }
        // A thumb that cannot move (free 0) swallows the press like the frame.
        if (what == Grab::None) {
            BeginDrag(hwnd, Grab::Frame, vertical, pt);
            return true;
        }
        // The first step goes at once; the timer waits kRepeatDelay before repeating.
        BeginDrag(hwnd, what, vertical, pt);
        SendScroll(hwnd, vertical, code);
        SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
        return true;
    }
    return false;
}

// An arrow or the track held down repeats its step; a page step stops when
// the thumb reaches the pointer.
void RepeatBar(HWND hwnd)
{
    ListState* s = StateOf(hwnd);
    // Only the four repeating parts, LineLess to PageMore in declaration order, keep the timer
    // alive.
    if (!s || s->drag.what < Grab::LineLess || s->drag.what > Grab::PageMore) {
        KillTimer(hwnd, kRepeatTimer);
        return;
    }
    const Drag d = s->drag;
    const View v = Layout(hwnd, *s);
    const BarParts p = BarOf(v, *s, d.vertical);
    // The pointer's latest position: sliding off the arrow or track pauses the steps without
    // ending the press.
    const int at = Along(d.last, d.vertical);
    bool go = false;
    int code = SB_LINEUP;
    switch (d.what) {
    case Grab::LineLess:
        go = Inside(p.less, d.last);
        break;
    case Grab::LineMore:
        go = Inside(p.more, d.last);
        code = SB_LINEDOWN;
        break;
    case Grab::PageLess:
        // A page step goes only while the pointer is on the track beyond the thumb, so the thumb
        // stops under the pointer.
        go = Inside(p.track, d.last) && at < (d.vertical ? p.thumb.top : p.thumb.left);
        code = SB_PAGEUP;
        break;
    default:
        go = Inside(p.track, d.last) && at >= (d.vertical ? p.thumb.bottom : p.thumb.right);
        code = SB_PAGEDOWN;
        break;
    }
    if (go)
        SendScroll(hwnd, d.vertical, code);
    // The timer is rearmed at kRepeatRate on every tick, whether a step went or not.
    SetTimer(hwnd, kRepeatTimer, kRepeatRate, nullptr);
}

// A press on the header: near a divider it starts a resize (unless the parent
// refuses), elsewhere it presses the column's button.
bool HeaderPress(HWND hwnd, ListState& s, const View& v, POINT pt)
{
    // Only presses inside the strip and left of the vertical bar belong to the header.
    if (!v.header || pt.y < 0 || pt.y >= v.header || pt.x < 0 || pt.x >= v.rows.right)
        return false;
    const int divider = DividerAt(s, pt.x);
    if (divider >= 0) {
        const int width = s.columns[static_cast<size_t>(divider)].width;
        // A nonzero answer to HDN_BEGINTRACK refuses the resize; the press is still swallowed.
        if (SendHeaderNotify(hwnd, HDN_BEGINTRACK, divider, width)) {
            BeginDrag(hwnd, Grab::Frame, false, pt);
            return true;
        }
        BeginDrag(hwnd, Grab::Divider, false, pt);
        if (ListState* now = StateOf(hwnd)) {
            now->drag.column = divider;
            now->drag.offset = pt.x;
            now->drag.startWidth = width;
        }
        return true;
    }
    const int column = HeaderColumnAt(s, pt.x);
    // With LVS_NOSORTHEADER, or right of the last column, the press is swallowed without a button.
    if ((StyleOf(hwnd) & LVS_NOSORTHEADER) || column < 0) {
        BeginDrag(hwnd, Grab::Frame, false, pt);
        return true;
    }
    BeginDrag(hwnd, Grab::Column, false, pt);
    if (ListState* now = StateOf(hwnd))
        now->drag.column = column;
    return true;
}

void ResizeColumn(HWND hwnd, int column, int width)
{
    ListState* s = StateOf(hwnd);
    if (!s || column < 0 || column >= static_cast<int>(s->columns.size()) ||
        s->columns[static_cast<size_t>(column)].width == width)
        return;
    // The parent can refuse each width step by answering HDN_ITEMCHANGING nonzero.
    if (SendHeaderNotify(hwnd, HDN_ITEMCHANGING, column, width))
        return;
    if (!(s = StateOf(hwnd)) || column >= static_cast<int>(s->columns.size()))
        return;
    // The scroll position is brought back in range by the clamp at the next paint.
    s->columns[static_cast<size_t>(column)].width = width;
    InvalidateRect(hwnd, nullptr, FALSE);
    SendHeaderNotify(hwnd, HDN_ITEMCHANGED, column, width);
}

void MouseMove(HWND hwnd, ListState& s, POINT pt)
{
    switch (s.drag.what) {
    case Grab::Thumb: {
        const View v = Layout(hwnd, s);
        const BarParts p = BarOf(v, s, s.drag.vertical);
        // The thumb's leading edge follows the pointer less the offset taken at the press.
        const int pos = PosFromThumb(p, s.drag.vertical, Along(pt, s.drag.vertical) - s.drag.offset);
        // THUMBTRACK goes out only when the position actually changes.
        if (pos != s.drag.trackPos) {
            s.drag.trackPos = pos;
            SendScroll(hwnd, s.drag.vertical, SB_THUMBTRACK, pos);
        }
        return;
    }
    case Grab::Divider:
        ResizeColumn(hwnd, s.drag.column,
                     std::max(0, s.drag.startWidth + static_cast<int>(pt.x) - s.drag.offset));
        return;
    case Grab::None:
        return;
    default:
        // Arrows, track and frame only remember the point for RepeatBar.
        s.drag.last = pt;
        return;
    }
}

// The release that ends a drag on a bar or the header; false when no drag was on.
bool MouseUp(HWND hwnd, POINT pt)
{
    ListState* s = StateOf(hwnd);
    if (!s || s->drag.what == Grab::None)
        return false;
    // A copy, since EndDrag clears the drag.
    const Drag d = s->drag;
    // The final position goes out as SB_THUMBPOSITION while the drag, and thus trackPos, is still
    // on.
    if (d.what == Grab::Thumb)
        SendScroll(hwnd, d.vertical, SB_THUMBPOSITION, d.trackPos);
    EndDrag(hwnd);
    switch (d.what) {
    case Grab::Column:
        // LVN_COLUMNCLICK goes out only when the release lands in the strip over the same column
        // that was pressed.
        if (pt.y >= 0 && pt.y < kHeaderHeight && (s = StateOf(hwnd)) &&
            HeaderColumnAt(*s, pt.x) == d.column) {
            NMLISTVIEW nm{};
            nm.iItem = -1;
            nm.iSubItem = d.column;
            nm.ptAction = pt;
            SendNotify(hwnd, &nm.hdr, LVN_COLUMNCLICK);
        }
        break;
    case Grab::Divider:
        // HDN_ENDTRACK reports the width the drag ended with.
        if ((s = StateOf(hwnd)) && d.column < static_cast<int>(s->columns.size()))
            SendHeaderNotify(hwnd, HDN_ENDTRACK, d.column, s->columns[static_cast<size_t>(d.column)].width);
        break;
    case Grab::Frame:
        break;
    default:
        // Arrow, track and thumb presses end with SB_ENDSCROLL.
        SendScroll(hwnd, d.vertical, SB_ENDSCROLL);
        break;
    }
    return true;
}

// A press of the left button, single or double: the bars and the header take
// it without the focus, as they would as windows of their own.
bool PressOnFrame(HWND hwnd, POINT pt)
{
    // Without state the press counts as taken, so no click reaches the rows.
    ListState* s = StateOf(hwnd);
    if (!s)
        return true;
    const View v = Layout(hwnd, *s);
    // The bars are tried before the header.
    return BarPress(hwnd, *s, v, pt) || HeaderPress(hwnd, *s, v, pt);
}

// Rows scrolled by the wheel; false when the rows all fit, so the turn goes on to the parent.
bool Wheel(HWND hwnd, ListState& s, int delta)
{
    const View v = Layout(hwnd, s);
    if (!v.vertical) {
        s.wheelRest = 0;
        return false;
    }
    // Fine-grained wheels send parts of a notch; they add up to whole rows.
    if ((s.wheelRest < 0) != (delta < 0))
        s.wheelRest = 0;
    s.wheelRest += delta;
    // Unit is WHEEL_DELTA / 3 = 40. Example: delta 120 gives 3 rows up; delta 50 gives 1 row and
    // keeps 10.
    const int unit = WHEEL_DELTA / kWheelLines;
    // Division truncates toward zero, so the rest keeps the sign of the turn.
    const int rows = s.wheelRest / unit;
    s.wheelRest -= rows * unit;
    if (rows)
        SetTop(hwnd, s, s.top - rows);
    return true;
}

// The sizing cursor over a header divider and while one is dragged.
bool SetDividerCursor(HWND hwnd, const ListState& s)
{
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(hwnd, &pt);
    const bool over = HasHeader(hwnd) && pt.y >= 0 && pt.y < kHeaderHeight && DividerAt(s, pt.x) >= 0 &&
                      pt.x < Layout(hwnd, s).rows.right;
    // While a divider is dragged the sizing cursor always shows; during other drags it never does;
    // with no drag, only over a divider.
    if (s.drag.what != Grab::Divider && (s.drag.what != Grab::None || !over))
        return false;
    SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    return true;
}

// Space toggles the focused row's check box; with control, in a list of many
// selections, it adds the row to the selection or takes it out.
void SpaceKey(HWND hwnd, const ListState& s, int focus, bool control)
{
    if (focus < 0)
        return;
    const UINT state = s.items[static_cast<size_t>(focus)].state;
    // Control-space in a multi-select list flips the focused row's selection and makes it the
    // mark; the check box is left alone.
    if (control && !(StyleOf(hwnd) & LVS_SINGLESEL)) {
        ChangeState(hwnd, focus, (state & LVIS_SELECTED) ? 0u : static_cast<UINT>(LVIS_SELECTED),
                    LVIS_SELECTED);
        if (ListState* now = StateOf(hwnd))
            now->mark = focus;
        return;
    }
    if (s.exStyle & LVS_EX_CHECKBOXES) {
        const bool checked = (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
        ChangeState(hwnd, focus, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
    }
}

void KeyDown(HWND hwnd, WPARAM vk)
{
    // The parent hears of every key first, even in an empty list, but cannot stop its handling.
    NMLVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(vk);
    SendNotify(hwnd, &nm.hdr, LVN_KEYDOWN);
    ListState* s = StateOf(hwnd);
    if (!s || s->items.empty())
        return;
    const int last = ItemCount(*s) - 1;
    // The focused row is the first one found with LVIS_FOCUSED; −1 when none has it.
    const int focus = NextItem(*s, -1, LVNI_FOCUSED);
    const View v = Layout(hwnd, *s);
    const int page = CountPerPage(v, *s);
    const int step = std::max(1, page - 1); // a page keeps one row of the old one in view
    // Last row of the current page, or the last row when the list ends sooner.
    const int bottom = std::min(last, s->top + page - 1);
    int next = -1;
    switch (vk) {
    case VK_UP:
        next = focus < 0 ? 0 : std::max(focus - 1, 0);
        break;
    case VK_DOWN:
        next = focus < 0 ? 0 : std::min(focus + 1, last);
        break;
    case VK_HOME:
        next = 0;
        break;
    case VK_END:
        next = last;
        break;
    case VK_PRIOR:
        // Page Up first goes to the page's top, then moves a page less one. Example: top 10, focus
        // 15 goes to 10; from 10 with 10 per page it goes to 1.
        next = focus > s->top ? s->top : std::max(0, focus - step);
        break;
    case VK_NEXT:
        // Page Down first goes to the page's bottom, then moves a page less one. Example: top 10,
        // bottom 19, focus 12 goes to 19; from 19 it goes to 28.
        next = focus < 0 || (focus >= s->top && focus < bottom) ? bottom : std::min(last, focus + step);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        // Left and right scroll the columns by kLineX pixels and leave the focus where it is.
        Scroll(hwnd, *s, false, vk == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT, 0);
        return;
    case VK_SPACE:
        SpaceKey(hwnd, *s, focus, GetKeyState(VK_CONTROL) < 0);
        return;
    default:
        return;
    }
    // Shift and control are read from the key state as this message is handled.
    MoveTo(hwnd, next, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0);
}

// The width that shows the column's widest text (and, asked for, its heading)
// whole; the last column asked with its heading also fills the rest of the view.
int AutoWidth(HWND hwnd, const ListState& s, int column, bool useHeader)
{
    HDC dc = GetDC(hwnd);
    // Without a DC the column keeps its width.
    if (!dc)
        return s.columns[static_cast<size_t>(column)].width;
    HFONT font = ListFont(hwnd);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    int widest = 0;
    const auto measure = [&](const std::wstring& text) {
        SIZE size{};
        if (!text.empty() && GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size))
            widest = std::max(widest, static_cast<int>(size.cx));
    };
    for (const Item& item : s.items)
        measure(TextOf(item, column));
    if (useHeader)
        measure(s.columns[static_cast<size_t>(column)].text);
    if (oldFont)
        SelectObject(dc, oldFont);
    ReleaseDC(hwnd, dc);
    // Padding both sides plus 2. Example: widest text 100 gives 110, and 128 for column 0 of a
    // check-box list.
    int width = widest + 2 * kCellPad + 2;
    if (column == 0 && (s.exStyle & LVS_EX_CHECKBOXES))
        width += kCheckBox + 2;
    if (useHeader && column == static_cast<int>(s.columns.size()) - 1)
        width = std::max(width, static_cast<int>(Layout(hwnd, s).rows.right) - ColumnLeft(s, column));
    return width;
}

// Creation, painting, size and focus.
std::optional<LRESULT> ListWindowMessage(HWND hwnd, ListState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Each message group returns no value for messages it does not take, so ListProc goes on to
    // the next.
    switch (message) {
    case WM_CREATE:
        Measure(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Background erasing is skipped; Paint fills the background itself, so nothing flickers
        // between the two.
        return TRUE;
    case WM_WINDOWPOSCHANGED:
        // Every move or resize asks the owner again for the row height and clamps the scroll
        // positions.
        Measure(hwnd);
        if ((s = StateOf(hwnd)))
            ClampScroll(hwnd, *s);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SIZE:
        // s is non-null here, since ListProc passes only lists that have state.
        ClampScroll(hwnd, *s);
        InvalidateRect(hwnd, nullptr, FALSE);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, FALSE);
        {
            NMHDR hdr{};
            SendNotify(hwnd, &hdr, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
            return 0;
        }
    case WM_GETDLGCODE:
        // Arrow keys stay with the list inside a dialog instead of moving between controls.
        return DLGC_WANTARROWS;
    default:
        return std::nullopt;
    }
}

// Mouse, keys, scroll bars and the repeat timer.
std::optional<LRESULT> ListInputMessage(HWND hwnd, ListState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN: {
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Presses on a bar or the header do not take the focus; presses on rows take it before the
        // click is handled.
        if (PressOnFrame(hwnd, pt))
            return 0;
        SetFocus(hwnd);
        Click(hwnd, pt, wParam);
        return 0;
    }
    case WM_LBUTTONUP: {
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // NM_CLICK goes out only when the release did not end a bar or header press.
        if (!MouseUp(hwnd, pt))
            SendActivate(hwnd, NM_CLICK, pt, wParam);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // On a bar or the header a double-click acts as another press; elsewhere it sends
        // NM_DBLCLK.
        if (!PressOnFrame(hwnd, pt))
            SendActivate(hwnd, NM_DBLCLK, pt, wParam);
        return 0;
    }
    case WM_MOUSEMOVE:
        MouseMove(hwnd, *s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CAPTURECHANGED:
        // Capture taken away mid-drag ends the drag without its release actions.
        if (s->drag.what != Grab::None && reinterpret_cast<HWND>(lParam) != hwnd) {
            s->drag = Drag{};
            KillTimer(hwnd, kRepeatTimer);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_TIMER:
        // Other timers go to the default handling.
        if (wParam != kRepeatTimer)
            return DefWindowProc(hwnd, message, wParam, lParam);
        RepeatBar(hwnd);
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        // Only the low word's code and the high word's 16-bit position arrive here.
        Scroll(hwnd, *s, message == WM_VSCROLL, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_RBUTTONUP:
        SendActivate(hwnd, NM_RCLICK, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
        return 0;
    case WM_MOUSEWHEEL:
        // A turn the list cannot use goes to DefWindowProc, which passes it on to the parent.
        return Wheel(hwnd, *s, GET_WHEEL_DELTA_WPARAM(wParam)) ? 0
                                                               : DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETCURSOR:
        // Only client-area hits can get the sizing cursor; other hit codes keep the default.
        if (static_cast<short>(LOWORD(lParam)) == HTCLIENT && SetDividerCursor(hwnd, *s))
            return TRUE;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
        KeyDown(hwnd, wParam);
        return 0;
    default:
        return std::nullopt;
    }
}

// Items: insertion, deletion, texts, states and the selection mark.
std::optional<LRESULT> ListItemMessage(HWND hwnd, ListState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LVM_GETITEMCOUNT:
        return static_cast<LRESULT>(s->items.size());
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(s->items.begin(), s->items.end(),
                             [](const Item& i) { return i.state & LVIS_SELECTED; });
    case LVM_INSERTITEM:
        return InsertItem(hwnd, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_DELETEITEM:
        return DeleteItem(hwnd, static_cast<int>(wParam));
    case LVM_DELETEALLITEMS: {
        NMLISTVIEW nm{};
        nm.iItem = -1;
        // One notification for the whole list, with no per-row LVN_DELETEITEM. Columns and the
        // horizontal scroll stay as they are.
        SendNotify(hwnd, &nm.hdr, LVN_DELETEALLITEMS);
        if ((s = StateOf(hwnd))) {
            s->items.clear();
            s->top = 0;
            s->mark = -1;
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case LVM_SETITEM: {
        const auto* in = reinterpret_cast<const LVITEMW*>(lParam);
        if (!in || !ValidItem(*s, in->iItem) || in->iSubItem < 0)
            return FALSE;
        // Texts and param are set directly. A state change goes through ChangeState and can be
        // refused, while the text stays set.
        SetItemFields(s->items[static_cast<size_t>(in->iItem)], *in);
        InvalidateRect(hwnd, nullptr, FALSE);
        if (in->mask & LVIF_STATE)
            ChangeState(hwnd, in->iItem, in->state, in->stateMask);
        return TRUE;
    }
    case LVM_GETITEM: {
        auto* out = reinterpret_cast<LVITEMW*>(lParam);
        if (!out || !ValidItem(*s, out->iItem))
            return FALSE;
        const Item& item = s->items[static_cast<size_t>(out->iItem)];
        if (out->mask & LVIF_TEXT)
            CopyText(TextOf(item, out->iSubItem), out->pszText, out->cchTextMax);
        if (out->mask & LVIF_PARAM)
            out->lParam = item.param;
        if (out->mask & LVIF_STATE)
            out->state = item.state & out->stateMask;
        return TRUE;
    }
    case LVM_SETITEMTEXT: {
        auto* in = reinterpret_cast<LVITEMW*>(lParam);
        if (!in || !ValidItem(*s, static_cast<int>(wParam)) || in->iSubItem < 0)
            return FALSE;
        // Only the text is taken; the caller's mask is overwritten.
        in->mask = LVIF_TEXT;
        SetItemFields(s->items[wParam], *in);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case LVM_GETITEMTEXT: {
        auto* out = reinterpret_cast<LVITEMW*>(lParam);
        if (!out || !ValidItem(*s, static_cast<int>(wParam)))
            return 0;
        const std::wstring& text = TextOf(s->items[wParam], out->iSubItem);
        CopyText(text, out->pszText, out->cchTextMax);
        // Returns the number of characters copied, without the terminator.
        return out->pszText && out->cchTextMax > 0
                   ? static_cast<LRESULT>(std::min(text.size(), static_cast<size_t>(out->cchTextMax - 1)))
                   : 0;
    }
    case LVM_SETITEMSTATE: {
        const auto* in = reinterpret_cast<const LVITEMW*>(lParam);
        if (!in)
            return FALSE;
        // Index −1 applies the state to every row in turn, each through ChangeState and its
        // notifications.
        if (static_cast<int>(wParam) == -1) {
            for (int i = 0; StateOf(hwnd) && i < static_cast<int>(StateOf(hwnd)->items.size()); ++i)
                ChangeState(hwnd, i, in->state, in->stateMask);
            return TRUE;
        }
        if (!ValidItem(*s, static_cast<int>(wParam)))
            return FALSE;
        ChangeState(hwnd, static_cast<int>(wParam), in->state, in->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        // lParam is the mask of state bits to report.
        return ValidItem(*s, static_cast<int>(wParam)) ? static_cast<LRESULT>(s->items[wParam].state & lParam)
                                                       : 0;
    case LVM_GETNEXTITEM:
        return NextItem(*s, static_cast<int>(wParam), static_cast<UINT>(lParam));
    case LVM_GETSELECTIONMARK:
        return s->mark;
    case LVM_SETSELECTIONMARK: {
        const int old = s->mark;
        // The mark is set unchecked; users test it with ValidItem before relying on it.
        s->mark = static_cast<int>(lParam);
        return old;
    }
    default:
        return std::nullopt;
    }
}

// Columns of the report header.
std::optional<LRESULT> ListColumnMessage(HWND hwnd, ListState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LVM_INSERTCOLUMN: {
        const auto* in = reinterpret_cast<const LVCOLUMNW*>(lParam);
        if (!in)
            return -1;
        Column col;
        if ((in->mask & LVCF_TEXT) && in->pszText)
            col.text = in->pszText;
        if (in->mask & LVCF_WIDTH)
            col.width = std::max(0, in->cx);
        if (in->mask & LVCF_FMT)
            col.fmt = in->fmt;
        // The index is clamped, so a large one appends.
        const int at = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(s->columns.size()));
        s->columns.insert(s->columns.begin() + at, col);
        // Item texts follow their columns; the first column ever inserted owns the texts already there.
        if (s->columns.size() > 1)
            for (Item& item : s->items)
                if (item.texts.size() > static_cast<size_t>(at))
                    item.texts.insert(item.texts.begin() + at, std::wstring());
        // Example: a row with texts A, B, C and a new column at 1 becomes A, empty, B, C. Rows
        // whose texts end before the new column are unchanged.
        InvalidateRect(hwnd, nullptr, FALSE);
        return at;
    }
    case LVM_DELETECOLUMN: {
        const int at = static_cast<int>(wParam);
        if (at < 0 || at >= static_cast<int>(s->columns.size()))
            return FALSE;
        s->columns.erase(s->columns.begin() + at);
        // The texts of the removed column go with it, so later texts move one column left.
        for (Item& item : s->items)
            if (item.texts.size() > static_cast<size_t>(at))
                item.texts.erase(item.texts.begin() + at);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case LVM_GETCOLUMN: {
        auto* out = reinterpret_cast<LVCOLUMNW*>(lParam);
        const int at = static_cast<int>(wParam);
        if (!out || at < 0 || at >= static_cast<int>(s->columns.size()))
            return FALSE;
        const Column& col = s->columns[static_cast<size_t>(at)];
        if (out->mask & LVCF_WIDTH)
            out->cx = col.width;
        if (out->mask & LVCF_FMT)
            out->fmt = col.fmt;
        if (out->mask & LVCF_TEXT)
            CopyText(col.text, out->pszText, out->cchTextMax);
        if (out->mask & LVCF_SUBITEM)
            out->iSubItem = at;
        return TRUE;
    }
    case LVM_SETCOLUMN: {
        const auto* in = reinterpret_cast<const LVCOLUMNW*>(lParam);
        const int at = static_cast<int>(wParam);
        if (!in || at < 0 || at >= static_cast<int>(s->columns.size()))
            return FALSE;
        Column& col = s->columns[static_cast<size_t>(at)];
        if ((in->mask & LVCF_TEXT) && in->pszText)
            col.text = in->pszText;
        if (in->mask & LVCF_WIDTH)
            col.width = std::max(0, in->cx);
        if (in->mask & LVCF_FMT)
            col.fmt = in->fmt;
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
        const int at = static_cast<int>(wParam);
        return at >= 0 && at < static_cast<int>(s->columns.size()) ? s->columns[static_cast<size_t>(at)].width
                                                                   : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
        const int at = static_cast<int>(wParam);
        if (at < 0 || at >= static_cast<int>(s->columns.size()))
            return FALSE;
        // The low word is read as signed so the negative LVSCW_AUTOSIZE codes are recognised.
        const int width = static_cast<short>(LOWORD(lParam));
        s->columns[static_cast<size_t>(at)].width =
            width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER
                ? AutoWidth(hwnd, *s, at, width == LVSCW_AUTOSIZE_USEHEADER)
                : std::max(0, width);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    default:
        return std::nullopt;
    }
}

// The view: colours, extended styles, scrolling, geometry and hit tests.
std::optional<LRESULT> ListViewMessage(HWND hwnd, ListState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LVM_SETBKCOLOR:
        s->back = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case LVM_ENSUREVISIBLE:
        if (!ValidItem(*s, static_cast<int>(wParam)))
            return FALSE;
        EnsureVisible(hwnd, static_cast<int>(wParam), lParam != 0);
        return TRUE;
    case LVM_GETTOPINDEX:
        // Clamped first, so the reported top matches the current size.
        ClampScroll(hwnd, *s);
        return s->top;
    case LVM_GETCOUNTPERPAGE:
        return CountPerPage(Layout(hwnd, *s), *s);
    case LVM_SCROLL: {
        // Report rows scroll whole: dy is rounded to the nearest number of rows.
        const int dy = static_cast<int>(lParam);
        const int rowHeight = std::max(1, s->rowHeight);
        // Example: rowHeight 18, dy 10 gives (10 + 9) / 18 = 1 row; dy 8 gives 0; dy −10 gives −1.
        const int rows = (dy >= 0 ? dy + rowHeight / 2 : dy - rowHeight / 2) / rowHeight;
        // wParam scrolls the columns by that many pixels, clamped like the bar.
        SetScrollX(hwnd, *s, s->scrollX + static_cast<int>(wParam));
        if ((s = StateOf(hwnd)))
            SetTop(hwnd, *s, s->top + rows);
        return TRUE;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = s->exStyle;
        // A zero mask changes every bit.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        s->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        // Turning check boxes on gives every row a clear box.
        if ((s->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
            for (Item& item : s->items)
                if (!(item.state & LVIS_STATEIMAGEMASK))
                    item.state |= INDEXTOSTATEIMAGEMASK(1);
        InvalidateRect(hwnd, nullptr, FALSE);
        return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return static_cast<LRESULT>(s->exStyle);
    case LVM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc)
            return FALSE;
        // The caller passes the LVIR_* code in left and gets the rectangle back in the same
        // structure.
        const int code = rc->left;
        if (!CellRect(hwnd, *s, static_cast<int>(wParam), 0, code, rc))
            return FALSE;
        if (code == LVIR_BOUNDS || code == LVIR_SELECTBOUNDS)
            rc->right = std::max<LONG>(rc->right, TotalWidth(*s) - s->scrollX);
        return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc)
            return FALSE;
        // The caller passes the column in top and the LVIR_* code in left.
        const int column = rc->top;
        const int code = rc->left;
        if (column < 0 || (column > 0 && column >= static_cast<int>(s->columns.size())))
            return FALSE;
        return CellRect(hwnd, *s, static_cast<int>(wParam), column, code, rc);
    }
    case LVM_HITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        // Returns the row index, also stored in the structure.
        info->iItem = HitItem(hwnd, *s, info->pt, &info->flags, &info->iSubItem);
        return info->iItem;
    }
    default:
        return std::nullopt;
    }
}

// Window procedure of the class. WM_NCCREATE makes the state and WM_NCDESTROY removes it; in
// between, the five message groups are tried in turn and the first with a value answers.
LRESULT ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListState* s = StateOf(hwnd);
    switch (message) {
    case WM_NCCREATE:
        Lists()[hwnd] = ListState{};
        // The background starts as the system window colour, not the white the state would
        // otherwise have.
        Lists()[hwnd].back = GetSysColor(COLOR_WINDOW);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        Lists().erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        break;
    }
    // Messages before creation or after destruction of the state get only the default handling.
    if (!s)
        return DefWindowProc(hwnd, message, wParam, lParam);
    for (auto handler :
         {&ListWindowMessage, &ListInputMessage, &ListItemMessage, &ListColumnMessage, &ListViewMessage})
        if (const std::optional<LRESULT> result = handler(hwnd, s, message, wParam, lParam))
            return *result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}
} // namespace

namespace vantor::win
{
WndClassInfo ListViewClass()
{
    // CS_DBLCLKS makes double-clicks arrive as WM_LBUTTONDBLCLK; clientArea lets GetClientRect
    // leave the bars out.
    return {.name = WC_LISTVIEW, .style = CS_DBLCLKS, .proc = &ListProc, .clientArea = &ListClientArea};
}
} // namespace vantor::win

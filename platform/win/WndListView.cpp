// The list-view class in report mode: columns with a header strip, rows of
// texts, selection, focus and check boxes, painted through GDI. An owner-drawn
// list (LVS_OWNERDRAWFIXED) asks its parent for the row height
// (WM_MEASUREITEM) and has every row drawn by it (WM_DRAWITEM); otherwise the
// parent may colour each cell through NM_CUSTOMDRAW.

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/WinGdi.h"
#include "platform/win/WinListView.h"
#include "platform/win/WinUser.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
constexpr int kHeaderHeight = 20;
constexpr int kDefaultRowHeight = 18;
constexpr int kCheckBox = 16;
constexpr int kCellPad = 4;

struct Column
{
    std::wstring text;
    int width = 50;
    int fmt = LVCFMT_LEFT;
};

struct Item
{
    std::vector<std::wstring> texts; // one per column, grown on demand
    UINT state = 0;
    LPARAM param = 0;
};

struct ListState
{
    std::vector<Column> columns;
    std::vector<Item> items;
    DWORD exStyle = 0;
    int rowHeight = kDefaultRowHeight;
    int top = 0; // first visible row
    COLORREF back = 0xFFFFFF;
    bool measured = false;
};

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

bool HasHeader(HWND hwnd)
{
    const DWORD style = StyleOf(hwnd);
    return (style & LVS_TYPEMASK) == LVS_REPORT && !(style & LVS_NOCOLUMNHEADER);
}

int HeaderHeight(HWND hwnd)
{
    return HasHeader(hwnd) ? kHeaderHeight : 0;
}

int RowTop(HWND hwnd, const ListState& s, int item)
{
    return HeaderHeight(hwnd) + (item - s.top) * s.rowHeight;
}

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

bool ValidItem(const ListState& s, int item)
{
    return item >= 0 && item < static_cast<int>(s.items.size());
}

const std::wstring& TextOf(const Item& item, int column)
{
    static const std::wstring empty;
    return column >= 0 && static_cast<size_t>(column) < item.texts.size()
               ? item.texts[static_cast<size_t>(column)]
               : empty;
}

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

// Changes the state bits of one item, asking the parent first and telling it
// after; false when the parent refused or nothing changed.
bool ChangeState(HWND hwnd, int index, UINT state, UINT mask)
{
    ListState* s = StateOf(hwnd);
    if (!s || !ValidItem(*s, index))
        return false;
    const UINT old = s->items[static_cast<size_t>(index)].state;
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
    SendNotify(hwnd, &nm.hdr, LVN_ITEMCHANGED);
    return true;
}

int CountPerPage(HWND hwnd, const ListState& s)
{
    RECT rc{};
    GetClientRect(hwnd, &rc);
    return std::max(1, (rc.bottom - HeaderHeight(hwnd)) / std::max(1, s.rowHeight));
}

void EnsureVisible(HWND hwnd, int index)
{
    ListState* s = StateOf(hwnd);
    if (!s || !ValidItem(*s, index))
        return;
    const int page = CountPerPage(hwnd, *s);
    if (index < s->top)
        s->top = index;
    else if (index >= s->top + page)
        s->top = index - page + 1;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The owner of an owner-drawn list sets the row height.
void Measure(HWND hwnd)
{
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
    if (!ValidItem(s, item) || column < 0 ||
        column >= static_cast<int>(std::max<size_t>(s.columns.size(), 1)))
        return false;
    const int top = RowTop(hwnd, s, item);
    const int width = s.columns.empty() ? 0 : s.columns[static_cast<size_t>(column)].width;
    RECT rc{ColumnLeft(s, column), top, ColumnLeft(s, column) + width, top + s.rowHeight};
    if (column == 0 && code == LVIR_LABEL && (s.exStyle & LVS_EX_CHECKBOXES))
        rc.left = std::min(rc.right, rc.left + kCheckBox + 2);
    if (column == 0 && code == LVIR_ICON)
        rc.right = std::min(rc.right, rc.left + ((s.exStyle & LVS_EX_CHECKBOXES) ? kCheckBox + 2 : 0));
    *out = rc;
    return true;
}

int HitItem(HWND hwnd, const ListState& s, POINT pt, UINT* flags, int* subItem)
{
    *flags = LVHT_NOWHERE;
    *subItem = -1;
    if (pt.y < HeaderHeight(hwnd) || pt.x < 0 || pt.x >= std::max(TotalWidth(s), 1))
        return -1;
    const int index = s.top + (pt.y - HeaderHeight(hwnd)) / std::max(1, s.rowHeight);
    if (!ValidItem(s, index))
        return -1;
    for (int c = 0; c < static_cast<int>(s.columns.size()); ++c)
        if (pt.x >= ColumnLeft(s, c) && pt.x < ColumnLeft(s, c + 1))
            *subItem = c;
    *flags =
        (s.exStyle & LVS_EX_CHECKBOXES) && pt.x < kCheckBox + 2 ? LVHT_ONITEMSTATEICON : LVHT_ONITEMLABEL;
    return index;
}

void FillSolid(HDC dc, const RECT& rc, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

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

void PaintHeader(HDC dc, const ListState& s, int width)
{
    RECT strip{0, 0, width, kHeaderHeight};
    FillSolid(dc, strip, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (int c = 0; c < static_cast<int>(s.columns.size()); ++c) {
        RECT cell{ColumnLeft(s, c), 0, ColumnLeft(s, c + 1), kHeaderHeight};
        RECT text{cell.left + kCellPad, cell.top, cell.right - kCellPad, cell.bottom};
        const Column& col = s.columns[static_cast<size_t>(c)];
        DrawText(dc, col.text.c_str(), static_cast<int>(col.text.size()), &text,
                 AlignOf(col.fmt) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        RECT edge{cell.right - 1, 2, cell.right, kHeaderHeight - 2};
        FillSolid(dc, edge, GetSysColor(COLOR_BTNSHADOW));
    }
    RECT bottom{0, kHeaderHeight - 1, width, kHeaderHeight};
    FillSolid(dc, bottom, GetSysColor(COLOR_BTNSHADOW));
}

void PaintRowDefault(HWND hwnd, HDC dc, const ListState& s, int index, bool focused, bool notify)
{
    const Item& item = s.items[static_cast<size_t>(index)];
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
    cd.nmcd.rc.right = TotalWidth(s);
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
            if (answer & CDRF_SKIPDEFAULT)
                continue;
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
        const int fmt = s.columns.empty() ? LVCFMT_LEFT : s.columns[c].fmt;
        DrawText(dc, str.c_str(), static_cast<int>(str.size()), &label,
                 AlignOf(fmt) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    ListState* s = StateOf(hwnd);
    if (!dc || !s) {
        EndPaint(hwnd, &ps);
        return;
    }
    if (!s->measured)
        Measure(hwnd);
    s = StateOf(hwnd);
    RECT client{};
    GetClientRect(hwnd, &client);
    FillSolid(dc, client, s->back);
    SetBkMode(dc, TRANSPARENT);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const bool focused = GetFocus() == hwnd;
    const bool ownerDraw = (StyleOf(hwnd) & LVS_OWNERDRAWFIXED) != 0;
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = client;
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    const LRESULT answer = ownerDraw ? 0 : SendNotify(hwnd, &cd.nmcd.hdr, NM_CUSTOMDRAW);
    const int last = std::min(static_cast<int>(s->items.size()), s->top + CountPerPage(hwnd, *s) + 1);
    for (int i = s->top; i < last && StateOf(hwnd); ++i) {
        s = StateOf(hwnd);
        if (!ValidItem(*s, i))
            break;
        if (ownerDraw) {
            const Item& item = s->items[static_cast<size_t>(i)];
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_LISTVIEW;
            dis.CtlID = static_cast<UINT>(IdOf(hwnd));
            dis.itemID = static_cast<UINT>(i);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = ((item.state & LVIS_SELECTED) ? ODS_SELECTED : 0u) |
                            ((item.state & LVIS_FOCUSED) && focused ? ODS_FOCUS : 0u);
            dis.hwndItem = hwnd;
            dis.hDC = dc;
            CellRect(hwnd, *s, i, 0, LVIR_BOUNDS, &dis.rcItem);
            dis.rcItem.right = TotalWidth(*s);
            dis.itemData = static_cast<ULONG_PTR>(item.param);
            if (HWND parent = GetParent(hwnd))
                SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        } else
            PaintRowDefault(hwnd, dc, *s, i, focused, (answer & CDRF_NOTIFYITEMDRAW) != 0);
    }
    if ((s = StateOf(hwnd)) && HasHeader(hwnd))
        PaintHeader(dc, *s, client.right);
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// Click on a row: select it (alone, unless control is held in a multi-select
// list) and give it the focus; a click on the check box toggles it.
void Click(HWND hwnd, POINT pt, WPARAM keys)
{
    ListState* s = StateOf(hwnd);
    if (!s)
        return;
    UINT flags = 0;
    int sub = 0;
    const int hit = HitItem(hwnd, *s, pt, &flags, &sub);
    if (hit >= 0 && (flags & LVHT_ONITEMSTATEICON)) {
        const bool checked =
            (s->items[static_cast<size_t>(hit)].state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
        ChangeState(hwnd, hit, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
    }
    const bool multi = !(StyleOf(hwnd) & LVS_SINGLESEL) && (keys & MK_CONTROL);
    if (!multi) {
        const int count = s ? static_cast<int>(s->items.size()) : 0;
        for (int i = 0; i < count; ++i)
            if (i != hit)
                ChangeState(hwnd, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
    if (hit >= 0) {
        s = StateOf(hwnd);
        const bool wasSelected =
            s && ValidItem(*s, hit) && (s->items[static_cast<size_t>(hit)].state & LVIS_SELECTED);
        const UINT sel = multi && wasSelected ? 0u : static_cast<UINT>(LVIS_SELECTED);
        if (multi)
            for (int i = 0; s && i < static_cast<int>(s->items.size()); ++i)
                if (i != hit)
                    ChangeState(hwnd, i, 0, LVIS_FOCUSED);
        ChangeState(hwnd, hit, sel | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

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
    if (!out || max <= 0)
        return;
    const size_t n = std::min(text.size(), static_cast<size_t>(max - 1));
    std::wmemcpy(out, text.c_str(), n);
    out[n] = L'\0';
}

void SetItemFields(Item& item, const LVITEMW& in)
{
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
    if (!s || !in || in->iSubItem != 0)
        return -1;
    Item item;
    if (s->exStyle & LVS_EX_CHECKBOXES)
        item.state = INDEXTOSTATEIMAGEMASK(1);
    SetItemFields(item, *in);
    if (in->mask & LVIF_STATE)
        item.state = (item.state & ~in->stateMask) | (in->state & in->stateMask);
    const int at = std::clamp(in->iItem, 0, static_cast<int>(s->items.size()));
    s->items.insert(s->items.begin() + at, std::move(item));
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
    SendNotify(hwnd, &nm.hdr, LVN_DELETEITEM);
    s = StateOf(hwnd);
    if (!s || !ValidItem(*s, index))
        return FALSE;
    s->items.erase(s->items.begin() + index);
    s->top = std::clamp(s->top, 0, std::max(0, static_cast<int>(s->items.size()) - 1));
    InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

LRESULT ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListState* s = StateOf(hwnd);
    switch (message) {
    case WM_NCCREATE:
        Lists()[hwnd] = ListState{};
        Lists()[hwnd].back = GetSysColor(COLOR_WINDOW);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        Lists().erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        break;
    }
    if (!s)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        Measure(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_WINDOWPOSCHANGED:
        Measure(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, FALSE);
        {
            NMHDR hdr{};
            SendNotify(hwnd, &hdr, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
            return 0;
        }
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        Click(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
        return 0;
    case WM_LBUTTONUP:
        SendActivate(hwnd, NM_CLICK, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        SendActivate(hwnd, NM_DBLCLK, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
        return 0;
    case WM_RBUTTONUP:
        SendActivate(hwnd, NM_RCLICK, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
        return 0;
    case WM_MOUSEWHEEL: {
        const int steps = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
        const int maxTop = std::max(0, static_cast<int>(s->items.size()) - CountPerPage(hwnd, *s));
        s->top = std::clamp(s->top - steps, 0, maxTop);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        const int focus = NextItem(*s, -1, LVNI_FOCUSED);
        int next = -1;
        if (wParam == VK_DOWN)
            next = std::min(focus + 1, static_cast<int>(s->items.size()) - 1);
        else if (wParam == VK_UP)
            next = std::max(focus - 1, 0);
        else if (wParam == VK_SPACE && focus >= 0 && (s->exStyle & LVS_EX_CHECKBOXES)) {
            const bool checked = (s->items[static_cast<size_t>(focus)].state & LVIS_STATEIMAGEMASK) ==
                                 INDEXTOSTATEIMAGEMASK(2);
            ChangeState(hwnd, focus, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
            return 0;
        }
        if (next < 0 || next == focus)
            return 0;
        for (int i = 0; StateOf(hwnd) && i < static_cast<int>(StateOf(hwnd)->items.size()); ++i)
            if (i != next)
                ChangeState(hwnd, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
        ChangeState(hwnd, next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EnsureVisible(hwnd, next);
        return 0;
    }
    case LVM_SETBKCOLOR:
        s->back = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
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
        SendNotify(hwnd, &nm.hdr, LVN_DELETEALLITEMS);
        if ((s = StateOf(hwnd))) {
            s->items.clear();
            s->top = 0;
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case LVM_SETITEM: {
        const auto* in = reinterpret_cast<const LVITEMW*>(lParam);
        if (!in || !ValidItem(*s, in->iItem) || in->iSubItem < 0)
            return FALSE;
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
        return out->pszText && out->cchTextMax > 0
                   ? static_cast<LRESULT>(std::min(text.size(), static_cast<size_t>(out->cchTextMax - 1)))
                   : 0;
    }
    case LVM_SETITEMSTATE: {
        const auto* in = reinterpret_cast<const LVITEMW*>(lParam);
        if (!in)
            return FALSE;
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
        return ValidItem(*s, static_cast<int>(wParam)) ? static_cast<LRESULT>(s->items[wParam].state & lParam)
                                                       : 0;
    case LVM_GETNEXTITEM:
        return NextItem(*s, static_cast<int>(wParam), static_cast<UINT>(lParam));
    case LVM_ENSUREVISIBLE:
        EnsureVisible(hwnd, static_cast<int>(wParam));
        return ValidItem(*s, static_cast<int>(wParam));
    case LVM_GETTOPINDEX:
        return s->top;
    case LVM_GETCOUNTPERPAGE:
        return CountPerPage(hwnd, *s);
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
        const int at = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(s->columns.size()));
        s->columns.insert(s->columns.begin() + at, col);
        // Item texts follow their columns; the first column ever inserted owns the texts already there.
        if (s->columns.size() > 1)
            for (Item& item : s->items)
                if (item.texts.size() > static_cast<size_t>(at))
                    item.texts.insert(item.texts.begin() + at, std::wstring());
        InvalidateRect(hwnd, nullptr, FALSE);
        return at;
    }
    case LVM_DELETECOLUMN: {
        const int at = static_cast<int>(wParam);
        if (at < 0 || at >= static_cast<int>(s->columns.size()))
            return FALSE;
        s->columns.erase(s->columns.begin() + at);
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
        s->columns[static_cast<size_t>(at)].width =
            std::max(0, static_cast<int>(static_cast<short>(LOWORD(lParam))));
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = s->exStyle;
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
        const int code = rc->left;
        if (!CellRect(hwnd, *s, static_cast<int>(wParam), 0, code, rc))
            return FALSE;
        if (code == LVIR_BOUNDS || code == LVIR_SELECTBOUNDS)
            rc->right = std::max<LONG>(rc->right, TotalWidth(*s));
        return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc)
            return FALSE;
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
        info->iItem = HitItem(hwnd, *s, info->pt, &info->flags, &info->iSubItem);
        return info->iItem;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
} // namespace

namespace vantor::win
{
void RegisterListViewClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WndClassInfo info;
        info.name = WC_LISTVIEW;
        info.style = CS_DBLCLKS;
        info.proc = &ListProc;
        AddClass(info);
    });
}
} // namespace vantor::win

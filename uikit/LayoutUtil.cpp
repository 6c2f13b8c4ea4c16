/*
 * Free helpers that act only on windows that still exist; a missing one is skipped or yields 0.
 * Button rows are measured in one pass and placed in a second, so nothing moves unless the whole
 * row fits. The list shortcuts wrap the list-view messages and turn item indexes into positions
 * one higher, so that 0 can end a loop.
 */
#include "uikit/LayoutUtil.h"

#include <cstdarg>
#include <vector>

#include "platform/afx/Wnd.h"
#include "platform/win/WinListView.h"

namespace
{
bool HasWindow(const CWnd* pWnd)
{
    return pWnd && ::IsWindow(pWnd->GetSafeHwnd());
}

// Starting after -1 finds the first selected item; the message returns -1 when no further one
// exists.
int NextSelected(CWnd* pList, int after)
{
    return static_cast<int>(
        pList->SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(after), MAKELPARAM(LVNI_SELECTED, 0)));
}

int GapFor(int count)
{
    return count == 2 ? 30 : count == 3 ? 15 : 5;
}
} // namespace

void MoveWindowKeepSize(int x, int y, CWnd* pWnd)
{
    if (!HasWindow(pWnd))
        return;
    CRect rc;
    pWnd->GetWindowRect(&rc);
    pWnd->MoveWindow(x, y, rc.Width(), rc.Height(), TRUE);
}

void LayoutButtonRow(CWnd** buttons, int count, HWND hParent, int bottomMargin)
{
    if (!buttons || count <= 0 || !::IsWindow(hParent))
        return;
    const int gap = GapFor(count);
    std::vector<CSize> sizes(static_cast<size_t>(count));
    // A missing button counts as 0 by 0 but still takes its gap. With a 300-pixel parent and two
    // 80-pixel buttons, the row is 80 + 80 + 30 = 190 wide, the offset is 55, and the buttons land
    // at x 55 and 165.
    int rowWidth = gap * (count - 1);
    for (int i = 0; i < count; ++i) {
        CRect rc;
        if (HasWindow(buttons[i]))
            buttons[i]->GetClientRect(&rc);
        sizes[static_cast<size_t>(i)] = CSize(rc.Width(), rc.Height());
        rowWidth += rc.Width();
    }
    RECT parent{};
    ::GetClientRect(hParent, &parent);
    const int offset = (parent.right - parent.left - rowWidth) / 2;
    // A row as wide as the parent or wider leaves every button where it was.
    if (offset <= 0)
        return;
    int x = parent.left + offset;
    for (int i = 0; i < count; ++i) {
        const CSize& size = sizes[static_cast<size_t>(i)];
        if (HasWindow(buttons[i]))
            buttons[i]->MoveWindow(x, parent.bottom - bottomMargin - size.cy, size.cx, size.cy, TRUE);
        x += size.cx + gap;
    }
}

void LayoutBottomButtons(HWND hParent, int count, ...)
{
    if (count <= 0)
        return;
    std::vector<CWnd*> buttons;
    va_list args;
    va_start(args, count);
    // Reads exactly count pointers, so the caller must pass that many CWnd* after count.
    for (int i = 0; i < count; ++i)
        buttons.push_back(va_arg(args, CWnd*));
    va_end(args);
    LayoutButtonRow(buttons.data(), count, hParent, 12);
}

void StretchChildren(CWnd* pParent, CWnd** children, int count, BOOL bWidth, BOOL bHeight)
{
    if ((!bWidth && !bHeight) || !HasWindow(pParent) || !children)
        return;
    CRect parent;
    pParent->GetClientRect(&parent);
    for (int i = 0; i < count; ++i) {
        CWnd* child = children[i];
        if (!HasWindow(child))
            continue;
        CRect rc;
        child->GetWindowRect(&rc);
        // A popup's window rectangle stays in screen coordinates, which is what MoveWindow takes
        // for it. A child's rectangle is turned into its own parent's client coordinates, so the
        // move keeps its position.
        if (!(child->GetStyle() & WS_POPUP)) {
            if (CWnd* owner = child->GetParent())
                owner->ScreenToClient(&rc);
        }
        int w = rc.Width();
        int h = rc.Height();
        if (bWidth)
            w = parent.Width();
        if (bHeight)
            h = parent.Height();
        if (w != rc.Width() || h != rc.Height())
            child->MoveWindow(rc.left, rc.top, w, h, TRUE);
    }
}

void StretchChildrenWidth(CWnd* pParent, CWnd** children, int count)
{
    StretchChildren(pParent, children, count, TRUE, FALSE);
}

void StretchChildrenHeight(CWnd* pParent, CWnd** children, int count)
{
    StretchChildren(pParent, children, count, FALSE, TRUE);
}

void StretchChild(CWnd* pParent, CWnd* pChild, BOOL bWidth, BOOL bHeight)
{
    if (!pChild)
        return;
    StretchChildren(pParent, &pChild, 1, bWidth, bHeight);
}

void StretchChildWidth(CWnd* pParent, CWnd* pChild)
{
    StretchChild(pParent, pChild, TRUE, FALSE);
}

void StretchChildHeight(CWnd* pParent, CWnd* pChild)
{
    StretchChild(pParent, pChild, FALSE, TRUE);
}

// Going topmost lifts the window above every other one; dropping back to not topmost right away
// leaves it at the top of the ordinary windows.
void BringPopupToFront(HWND hWnd)
{
    if (!::IsWindow(hWnd) || !(::GetWindowLong(hWnd, GWL_STYLE) & WS_POPUP))
        return;
    ::SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(hWnd);
    ::SetActiveWindow(hWnd);
    ::SetWindowPos(hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

int HitTestBorder(const RECT* windowRect, POINT pt, const int widths[2])
{
    if (!windowRect || !::PtInRect(windowRect, pt))
        return -2;
    const int wx = widths ? widths[0] : 0;
    const int wy = widths ? widths[1] : 0;
    // Left and top use <, right and bottom use <=. In a rectangle from 0 to 100 with a border of
    // 6, x 5 is on the left border and x 94 is on the right.
    const bool left = wx > 0 && pt.x - windowRect->left < wx;
    const bool right = wx > 0 && windowRect->right - pt.x <= wx;
    const bool top = wy > 0 && pt.y - windowRect->top < wy;
    const bool bottom = wy > 0 && windowRect->bottom - pt.y <= wy;
    if (top)
        return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom)
        return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left)
        return HTLEFT;
    if (right)
        return HTRIGHT;
    return HTCLIENT;
}

int GetFirstSelectedPos(CWnd* pList)
{
    if (!HasWindow(pList))
        return 0;
    return 1 + NextSelected(pList, -1);
}

// Returns the index that *pos stands for and moves *pos to the next selected item. The loop is:
// pos = GetFirstSelectedPos, then call this while pos is not 0.
int GetNextSelectedItem(CWnd* pList, int* pos)
{
    if (!pos)
        return -1;
    const int current = *pos - 1;
    *pos = HasWindow(pList) ? 1 + NextSelected(pList, current) : 0;
    return current;
}

int GetFirstSelectedItem(CWnd* pList)
{
    return GetFirstSelectedPos(pList) - 1;
}

int GetSelectedCount(CWnd* pList)
{
    if (!HasWindow(pList))
        return 0;
    int count = 0;
    for (int item = NextSelected(pList, -1); item != -1; item = NextSelected(pList, item))
        ++count;
    return count;
}

int GetColumnWidth(CWnd* pList, int column)
{
    if (!HasWindow(pList))
        return 0;
    return static_cast<int>(pList->SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

int StretchLastColumn(CWnd* pList, int column)
{
    if (!HasWindow(pList))
        return 0;
    int used = 0;
    for (int i = 0; i < column; ++i)
        used += GetColumnWidth(pList, i);
    CRect rc;
    pList->GetClientRect(&rc);
    const int rest = rc.Width() - used;
    const int width = GetColumnWidth(pList, column);
    // Only widens; a column already as wide as the rest is left alone. With a client 400 wide and
    // earlier columns of 100 and 120, a width of 150 becomes 180. The return is then the message's
    // result, otherwise the current width.
    if (width < rest)
        return static_cast<int>(pList->SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column),
                                                   MAKELPARAM(static_cast<WORD>(rest), 0)));
    return width;
}

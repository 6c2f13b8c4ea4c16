// The up-down class on a small painted widget: two flat arrow buttons, the
// position and its range, and the buddy window. Pressing an arrow steps once
// and then repeats while the button is held.

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <map>
#include <string>

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "platform/win/WinUpDown.h"
#include "platform/win/WndInternal.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
// Timer id for press-and-hold repeat: the first tick waits kFirstRepeatMs, and each later tick
// re-arms the same id at kRepeatMs.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 80;

// Which half of the control is meant; None means no button is held, and both painting and the
// repeat timer check for it.
enum class Arrow
{
    None,
    Up, // up, or right for UDS_HORZ
    Down,
};

class UpDownWidget : public QWidget
{
public:
    UpDownWidget(DWORD style, QWidget* parent) : QWidget(parent), m_style(style) {}

    // The range as set: low may be above high, which turns the arrows round.
    int m_low = 100;
    // With the defaults (low 100, high 0), Step flips the delta, so Up lowers the position.
    int m_high = 0;
    // Cached position; CurrentPos refreshes it from the buddy's text when UDS_SETBUDDYINT is set
    // and a buddy exists.
    int m_pos = 0;
    HWND m_buddy = nullptr;
    // Button held by the mouse: set on button down and cleared by EndPress.
    Arrow m_pressed = Arrow::None;
    bool m_repeating = false;

    // Horizontal: the right half is Up, so x = 10 in a 20-wide control counts as Up. Vertical: the
    // top half is Up, and y equal to height/2 already counts as Down.
    Arrow ArrowAt(int x, int y) const
    {
        if (m_style & UDS_HORZ)
            return x >= width() / 2 ? Arrow::Up : Arrow::Down;
        return y < height() / 2 ? Arrow::Up : Arrow::Down;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const bool horz = (m_style & UDS_HORZ) != 0;
        const QRect all = rect();
        // With an odd size the second button gets the extra pixel: a 15-high control splits into
        // halves of 7 and 8.
        const QRect first =
            horz ? QRect(0, 0, all.width() / 2, all.height()) : QRect(0, 0, all.width(), all.height() / 2);
        const QRect second = horz ? QRect(first.right() + 1, 0, all.width() - first.width(), all.height())
                                  : QRect(0, first.bottom() + 1, all.width(), all.height() - first.height());
        // first is the up (vertical) or the left (down) button.
        PaintButton(p, first, horz ? Arrow::Down : Arrow::Up, horz ? Qt::LeftArrow : Qt::UpArrow);
        PaintButton(p, second, horz ? Arrow::Up : Arrow::Down, horz ? Qt::RightArrow : Qt::DownArrow);
    }

private:
    void PaintButton(QPainter& p, const QRect& r, Arrow which, Qt::ArrowType direction)
    {
        // Only the button whose Arrow matches m_pressed gets the darker fill.
        const bool pressed = m_pressed == which;
        p.setPen(QColor(0xc8, 0xc8, 0xc8));
        p.setBrush(pressed ? QColor(0xd6, 0xd6, 0xd6) : QColor(0xf4, 0xf4, 0xf4));
        // Inset by half a pixel so the 1-pixel antialiased border lands on whole pixels inside r.
        p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
        const QColor glyph = isEnabled() ? QColor(0x40, 0x40, 0x40) : QColor(0xa8, 0xa8, 0xa8);
        // Half-size of the triangle is 36% of the shorter side, at least 3: a 20x10 button gives
        // 3.6, so the triangle is 7.2 wide and 3.6 high.
        const qreal side = std::max(3.0, std::min(r.width(), r.height()) * 0.36);
        const QPointF c = QRectF(r).center();
        QPainterPath tri;
        switch (direction) {
        case Qt::UpArrow:
            tri.moveTo(c.x() - side, c.y() + side / 2);
            tri.lineTo(c.x() + side, c.y() + side / 2);
            tri.lineTo(c.x(), c.y() - side / 2);
            break;
        case Qt::DownArrow:
            tri.moveTo(c.x() - side, c.y() - side / 2);
            tri.lineTo(c.x() + side, c.y() - side / 2);
            tri.lineTo(c.x(), c.y() + side / 2);
            break;
        case Qt::LeftArrow:
            tri.moveTo(c.x() + side / 2, c.y() - side);
            tri.lineTo(c.x() + side / 2, c.y() + side);
            tri.lineTo(c.x() - side / 2, c.y());
            break;
        // Handles Qt::RightArrow, the only other direction paintEvent passes.
        default:
            tri.moveTo(c.x() - side / 2, c.y() - side);
            tri.lineTo(c.x() - side / 2, c.y() + side);
            tri.lineTo(c.x() + side / 2, c.y());
            break;
        }
        tri.closeSubpath();
        // The glyph is filled with no outline, replacing the border pen set above.
        p.setPen(Qt::NoPen);
        p.setBrush(glyph);
        p.drawPath(tri);
    }

    DWORD m_style;
};

// Returns null when the handle has no table entry or no widget yet; UpDownProc then ignores the
// message.
UpDownWidget* WidgetOf(HWND hwnd)
{
    WndEntry* e = Lookup(hwnd);
    return e && e->widget ? static_cast<UpDownWidget*>(e->widget) : nullptr;
}

// Widget factory for the class; NoFocus keeps clicks on the arrows from giving the control
// keyboard focus.
QWidget* MakeUpDown(HWND hwnd, DWORD style, QWidget* parent)
{
    auto* w = new UpDownWidget(style, parent);
    w->setFocusPolicy(Qt::NoFocus);
    return w;
}

// Normalises a possibly reversed range: low 100 and high 0 give 0 here and 100 from Highest.
int Lowest(const UpDownWidget* w)
{
    return std::min(w->m_low, w->m_high);
}

int Highest(const UpDownWidget* w)
{
    return std::max(w->m_low, w->m_high);
}

// Buddy text is read or written only with UDS_SETBUDDYINT and a buddy that is still a window.
bool SetsBuddyText(HWND hwnd, const UpDownWidget* w)
{
    return w->m_buddy && IsWindow(w->m_buddy) && (GetWindowLongPtr(hwnd, GWL_STYLE) & UDS_SETBUDDYINT);
}

// The buddy's text as a position; false when it holds no whole number.
bool ReadBuddy(HWND buddy, int* out)
{
    // Reads at most 63 characters. Spaces are removed first, so " 1 200" reads as 1200.
    wchar_t text[64] = {};
    GetWindowText(buddy, text, 64);
    std::wstring t(text);
    t.erase(std::remove(t.begin(), t.end(), L' '), t.end());
    if (t.empty())
        return false;
    wchar_t* end = nullptr;
    // A trailing non-digit fails the read, so "12a" is rejected, and so is a value outside the
    // 32-bit int range.
    const long long v = std::wcstoll(t.c_str(), &end, 10);
    if (!end || *end || v < INT32_MIN || v > INT32_MAX)
        return false;
    *out = static_cast<int>(v);
    return true;
}

// The position, taken again from the buddy's text when the control shows it there.
int CurrentPos(HWND hwnd, UpDownWidget* w, bool* error)
{
    // A buddy text that is not a number, or is outside the range, leaves m_pos unchanged and
    // reports an error; without a text buddy the error is always false.
    bool bad = false;
    if (SetsBuddyText(hwnd, w)) {
        int typed = 0;
        if (ReadBuddy(w->m_buddy, &typed) && typed >= Lowest(w) && typed <= Highest(w))
            w->m_pos = typed;
        else
            bad = true;
    }
    if (error)
        *error = bad;
    return w->m_pos;
}

void WriteBuddy(HWND hwnd, UpDownWidget* w)
{
    if (!SetsBuddyText(hwnd, w))
        return;
    // 16 wide characters hold any int: "-2147483648" is 11 characters plus the terminator.
    wchar_t text[16];
    std::swprintf(text, 16, L"%d", w->m_pos);
    SetWindowText(w->m_buddy, text);
}

// Chooses WM_HSCROLL or WM_VSCROLL by orientation. The code goes in the low word and the position,
// cut to 16 bits, in the high word; lParam names this control.
void TellParent(HWND hwnd, int code, int pos)
{
    const bool horz = (GetWindowLongPtr(hwnd, GWL_STYLE) & UDS_HORZ) != 0;
    if (HWND parent = GetParent(hwnd))
        SendMessage(parent, horz ? WM_HSCROLL : WM_VSCROLL,
                    MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                    reinterpret_cast<LPARAM>(hwnd));
}

// One arrow step: the parent may cancel it or change its size; without
// UDS_WRAP the position stops at the ends, with it it jumps to the other end.
void Step(HWND hwnd, UpDownWidget* w, Arrow arrow)
{
    const LONG_PTR style = GetWindowLongPtr(hwnd, GWL_STYLE);
    const int pos = CurrentPos(hwnd, w, nullptr);
    // Up adds 1 and Down subtracts 1; a reversed range flips this, so Up always moves toward
    // m_high.
    int delta = arrow == Arrow::Up ? 1 : -1;
    if (w->m_low > w->m_high)
        delta = -delta;
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = hwnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = pos;
    nm.iDelta = delta;
    HWND parent = GetParent(hwnd);
    // A nonzero reply to UDN_DELTAPOS cancels the step. Otherwise the parent may have rewritten
    // nm.iDelta, which is used below.
    if (parent && SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) != 0)
        return;
    // The parent may have destroyed the control while handling the notification.
    if (!IsWindow(hwnd))
        return;
    // The 64-bit sum cannot overflow before the ends are checked. Range 0..10, pos 10, delta +1
    // gives 11, which becomes 0 with UDS_WRAP and 10 without.
    long long next = static_cast<long long>(pos) + nm.iDelta;
    if (next > Highest(w))
        next = (style & UDS_WRAP) ? Lowest(w) : Highest(w);
    else if (next < Lowest(w))
        next = (style & UDS_WRAP) ? Highest(w) : Lowest(w);
    // Staying put, such as at an end without wrap, sends no buddy update and no scroll message.
    if (next == pos)
        return;
    w->m_pos = static_cast<int>(next);
    WriteBuddy(hwnd, w);
    TellParent(hwnd, SB_THUMBPOSITION, w->m_pos);
}

// Places the control against the buddy's right or left edge, inside its old
// rectangle, and narrows the buddy by the control's width.
void AlignToBuddy(HWND hwnd, UpDownWidget* w)
{
    // Example: a buddy 100 wide at x = 10 and a control 16 wide. With UDS_ALIGNRIGHT the buddy
    // becomes 84 wide at 10 and the control moves to 94, both taking the buddy's height.
    const LONG_PTR style = GetWindowLongPtr(hwnd, GWL_STYLE);
    if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !w->m_buddy || !IsWindow(w->m_buddy))
        return;
    HWND parent = GetParent(hwnd);
    RECT buddy{};
    RECT self{};
    GetWindowRect(w->m_buddy, &buddy);
    GetWindowRect(hwnd, &self);
    // Window rectangles are in screen coordinates, but MoveWindow takes parent client coordinates,
    // so the corner is converted.
    POINT topLeft{buddy.left, buddy.top};
    if (parent)
        ScreenToClient(parent, &topLeft);
    const int width = self.right - self.left;
    // A buddy narrower than the control shrinks to zero width instead of a negative one.
    const int buddyWidth = std::max(0, static_cast<int>(buddy.right - buddy.left) - width);
    const int height = buddy.bottom - buddy.top;
    if (style & UDS_ALIGNRIGHT) {
        MoveWindow(w->m_buddy, topLeft.x, topLeft.y, buddyWidth, height, TRUE);
        MoveWindow(hwnd, topLeft.x + buddyWidth, topLeft.y, width, height, TRUE);
    } else {
        MoveWindow(hwnd, topLeft.x, topLeft.y, width, height, TRUE);
        MoveWindow(w->m_buddy, topLeft.x + width, topLeft.y, buddyWidth, height, TRUE);
    }
}

// UDS_ARROWKEYS: the buddy's up and down keys step the control. The buddy's
// procedure is hooked once; the hook forwards everything else and lets go of
// the buddy when it is destroyed. UI thread only.
struct BuddyHook
{
    // The buddy's procedure from before hooking; every message the hook does not take goes on to
    // it.
    WNDPROC previous = nullptr;
    // Control that the buddy's arrow keys drive; hooking an already hooked buddy only replaces
    // this.
    HWND upDown = nullptr;
};

std::map<HWND, BuddyHook>& BuddyHooks()
{
    // Keyed by buddy handle, one entry per hooked buddy.
    static std::map<HWND, BuddyHook> hooks;
    return hooks;
}

LRESULT CALLBACK BuddyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& hooks = BuddyHooks();
    const auto it = hooks.find(hwnd);
    if (it == hooks.end())
        return DefWindowProc(hwnd, message, wParam, lParam);
    // Copied out because the entry may be erased below before CallWindowProc runs.
    const BuddyHook hook = it->second;
    const bool arrow =
        (message == WM_KEYDOWN || message == WM_KEYUP) && (wParam == VK_UP || wParam == VK_DOWN);
    UpDownWidget* w = arrow && IsWindow(hook.upDown) ? WidgetOf(hook.upDown) : nullptr;
    // Keys are taken only while the hooked control still exists, still has this window as its
    // buddy, has UDS_ARROWKEYS and is enabled. Otherwise they reach the buddy's own procedure.
    if (w && w->m_buddy == hwnd && (GetWindowLongPtr(hook.upDown, GWL_STYLE) & UDS_ARROWKEYS) &&
        IsWindowEnabled(hook.upDown)) {
        // Each key-down, auto-repeats included, steps once. Key-up sends SB_ENDSCROLL, and both
        // are swallowed.
        if (message == WM_KEYDOWN)
            Step(hook.upDown, w, wParam == VK_UP ? Arrow::Up : Arrow::Down);
        else
            TellParent(hook.upDown, SB_ENDSCROLL, w->m_pos);
        return 0;
    }
    // The entry is dropped on WM_NCDESTROY; the old procedure still gets the message through the
    // copy.
    if (message == WM_NCDESTROY)
        hooks.erase(hwnd);
    return CallWindowProc(hook.previous, hwnd, message, wParam, lParam);
}

void HookBuddy(HWND upDown, HWND buddy)
{
    auto& hooks = BuddyHooks();
    if (auto it = hooks.find(buddy); it != hooks.end()) {
        it->second.upDown = upDown;
        return;
    }
    BuddyHook hook;
    hook.upDown = upDown;
    hook.previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(buddy, GWLP_WNDPROC));
    // Without a procedure to chain to, the buddy is left unhooked.
    if (!hook.previous)
        return;
    // The map entry exists before the procedure is swapped, so BuddyProc finds it from the first
    // message on.
    hooks[buddy] = hook;
    SetWindowLongPtr(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc));
}

// Returns the previous buddy; a null or dead handle clears the buddy. A former buddy keeps its
// hook, which then passes keys on because m_buddy no longer matches it.
HWND SetBuddy(HWND hwnd, UpDownWidget* w, HWND buddy)
{
    HWND old = w->m_buddy;
    w->m_buddy = buddy && IsWindow(buddy) ? buddy : nullptr;
    if (w->m_buddy && (GetWindowLongPtr(hwnd, GWL_STYLE) & UDS_ARROWKEYS))
        HookBuddy(hwnd, w->m_buddy);
    AlignToBuddy(hwnd, w);
    return old;
}

// Returns early when no button is held, so WM_LBUTTONUP and the WM_CAPTURECHANGED that follows it
// send SB_ENDSCROLL only once.
void EndPress(HWND hwnd, UpDownWidget* w)
{
    if (w->m_pressed == Arrow::None)
        return;
    // Cleared before ReleaseCapture, so the WM_CAPTURECHANGED it sends back finds nothing held.
    w->m_pressed = Arrow::None;
    KillTimer(hwnd, kRepeatTimer);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    w->update();
    TellParent(hwnd, SB_ENDSCROLL, w->m_pos);
}

LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before the widget is in the table return 0.
    UpDownWidget* w = WidgetOf(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_CREATE:
        // UDS_AUTOBUDDY takes the previous sibling in z-order as the buddy.
        if (GetWindowLongPtr(hwnd, GWL_STYLE) & UDS_AUTOBUDDY)
            SetBuddy(hwnd, w, GetWindow(hwnd, GW_HWNDPREV));
        return 0;
    case UDM_SETBUDDY:
        return reinterpret_cast<LRESULT>(SetBuddy(hwnd, w, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(w->m_buddy);
    case UDM_SETRANGE32:
        // The 32-bit range comes as wParam (low) and lParam (high) and is stored as given,
        // reversed or not.
        w->m_low = static_cast<int>(wParam);
        w->m_high = static_cast<int>(lParam);
        return 0;
    case UDM_GETRANGE32:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = w->m_low;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = w->m_high;
        return 0;
    case UDM_SETRANGE:
        // 16-bit form: the high word is the low end and the low word is the high end, each
        // sign-extended, so MAKELONG(100, 0) gives low 0 and high 100.
        w->m_low = static_cast<short>(HIWORD(lParam));
        w->m_high = static_cast<short>(LOWORD(lParam));
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(static_cast<WORD>(w->m_high), static_cast<WORD>(w->m_low));
    case UDM_SETPOS32:
    case UDM_SETPOS: {
        // UDM_SETPOS takes a sign-extended 16-bit value. Both forms clamp to the range (500 in
        // 0..100 becomes 100) and return the earlier position, read from the buddy first.
        const int wanted =
            message == UDM_SETPOS32 ? static_cast<int>(lParam) : static_cast<short>(LOWORD(lParam));
        const int old = CurrentPos(hwnd, w, nullptr);
        w->m_pos = std::clamp(wanted, Lowest(w), Highest(w));
        WriteBuddy(hwnd, w);
        return old;
    }
    case UDM_GETPOS32: {
        bool error = false;
        const int pos = CurrentPos(hwnd, w, &error);
        if (lParam)
            *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
        return pos;
    }
    case UDM_GETPOS: {
        bool error = false;
        const int pos = CurrentPos(hwnd, w, &error);
        // Low word holds the position cut to 16 bits; high word holds 1 after a buddy read error.
        return MAKELONG(static_cast<WORD>(pos), error ? 1 : 0);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A disabled control ignores clicks entirely.
        if (!IsWindowEnabled(hwnd))
            return 0;
        w->m_pressed = w->ArrowAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        w->update();
        SetCapture(hwnd);
        // Capture, timer, then an immediate step: holding gives one step at once, the next after
        // 400 ms, then one every 80 ms.
        SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
        Step(hwnd, w, w->m_pressed);
        return 0;
    }
    case WM_TIMER:
        if (wParam != kRepeatTimer)
            return 0;
        // A tick after the press has ended only stops the timer.
        if (w->m_pressed == Arrow::None) {
            KillTimer(hwnd, kRepeatTimer);
            return 0;
        }
        // Re-arming the same id replaces the 400 ms first delay with 80 ms.
        SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
        Step(hwnd, w, w->m_pressed);
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        EndPress(hwnd, w);
        return 0;
    case WM_ENABLE:
        // Disabling in the middle of a press ends it; the repaint greys the glyphs in either case.
        if (!wParam)
            EndPress(hwnd, w);
        w->update();
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        // Asks dialog navigation for no keyboard input.
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
} // namespace

namespace vantor::win
{
WndClassInfo UpDownClass()
{
    // CS_DBLCLKS lets fast second clicks arrive as WM_LBUTTONDBLCLK, which steps like a press.
    return {.name = UPDOWN_CLASSW,
            .style = CS_DBLCLKS | CS_PARENTDC,
            .proc = &UpDownProc,
            .makeWidget = &MakeUpDown};
}
} // namespace vantor::win

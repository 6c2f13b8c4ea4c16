// Qt events of a window's widget become the messages the window procedure
// expects: input passes the pre-translation filter first, as posted input does
// on the desktop; paint, size and focus notices are sent.

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWheelEvent>
#include <QWidget>

#include "platform/win/MsgQueue.h"
#include "platform/win/WinUser.h"
#include "platform/win/WinHelpInfo.h"
#include "platform/win/WndInternal.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
// A stack of the messages being routed, innermost last; routing that starts inside a handler
// pushes another entry.
std::vector<NativeEventContext*> g_native;
// The window last under the mouse; WM_MOUSELEAVE is posted to it when the mouse moves on.
HWND g_hover = nullptr;
// The window that lost the focus last, named to the one that gains it.
HWND g_lostFocus = nullptr;

int VkOf(const QKeyEvent* k)
{
    const int key = k->key();
    const bool keypad = (k->modifiers() & Qt::KeypadModifier) != 0;
    // Keypad digits become VK_NUMPAD0 to VK_NUMPAD9; other digits and all letters use their
    // uppercase ASCII codes, which equal the virtual-key codes.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Clear:
        return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Help:
        return VK_HELP;
    case Qt::Key_Meta:
        return VK_LWIN;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    case Qt::Key_Asterisk:
        return keypad ? VK_MULTIPLY : '8';
    case Qt::Key_Plus:
        return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period:
        return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash:
        return keypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Comma:
        return VK_OEM_COMMA;
    case Qt::Key_Semicolon:
        return VK_OEM_1;
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_QuoteLeft:
        return VK_OEM_3;
    case Qt::Key_BracketLeft:
        return VK_OEM_4;
    case Qt::Key_Backslash:
        return VK_OEM_5;
    case Qt::Key_BracketRight:
        return VK_OEM_6;
    case Qt::Key_Apostrophe:
        return VK_OEM_7;
    default:
        // Keys not listed give 0; HandleKey then sends no key message, only characters.
        return 0;
    }
}

bool IsOwnerDrawn(const WndEntry* e)
{
    // Only native BUTTON and STATIC controls with an owner-draw type count.
    if (!e->native || !e->cls)
        return false;
    if (e->cls->name == L"BUTTON")
        return (e->style & BS_TYPEMASK) == BS_OWNERDRAW;
    if (e->cls->name == L"STATIC")
        return (e->style & SS_TYPEMASK) == SS_OWNERDRAW;
    return false;
}

// Routes one translated message; true when Qt should still see the event.
bool Route(HWND target, UINT message, WPARAM wParam, LPARAM lParam, QPoint global)
{
    // The context lives in this stack frame and is popped before returning; a PassCurrentEventToQt
    // call made during RouteMessage sets its flag.
    NativeEventContext ctx{target, false};
    g_native.push_back(&ctx);
    MSG msg{target, message, wParam, lParam, 0, POINT{global.x(), global.y()}};
    RouteMessage(msg);
    g_native.pop_back();
    return ctx.passToQt;
}

void NoteHover(HWND target)
{
    if (g_hover == target)
        return;
    // Only a window that asked for WM_MOUSELEAVE gets one, and only once, since the request is
    // cleared with it; the message is posted, so it arrives after the current event.
    if (WndEntry* old = Lookup(g_hover); old && old->trackLeave) {
        old->trackLeave = false;
        PostMessage(g_hover, WM_MOUSELEAVE, 0, 0);
    }
    g_hover = target;
}

UINT ButtonMessage(Qt::MouseButton button, QEvent::Type type, bool dblclks)
{
    // Buttons other than left, right and middle give 0, so no message is sent.
    int base = WM_LBUTTONDOWN;
    if (button == Qt::RightButton)
        base = WM_RBUTTONDOWN;
    else if (button == Qt::MiddleButton)
        base = WM_MBUTTONDOWN;
    else if (button != Qt::LeftButton)
        return 0;
    // Relies on the up and double-click messages following the down message by 1 and 2; e.g.
    // WM_RBUTTONDOWN + 1 is WM_RBUTTONUP.
    if (type == QEvent::MouseButtonRelease)
        return static_cast<UINT>(base + 1);
    // Without CS_DBLCLKS, a double-click arrives as another button-down.
    if (type == QEvent::MouseButtonDblClick && dblclks)
        return static_cast<UINT>(base + 2);
    return static_cast<UINT>(base);
}

// The window a mouse event is for and its hit-test code: the capture window,
// else the window under the cursor, passing over those that answer
// HTTRANSPARENT to their parents. False when no window takes the event.
bool FindMouseTarget(WndEntry* e, QWidget* w, QMouseEvent* me, QPoint global, HWND* target, int* hit)
{
    *target = e->hwnd;
    *hit = HTCLIENT;
    // The capture window takes every mouse event as client input, with no hit test.
    if (HWND cap = GetCapture()) {
        *target = cap;
        return true;
    }
    // Without a capture a held button does not keep the mouse: it goes to the window below.
    if (me->buttons() && !w->rect().contains(me->position().toPoint()))
        *target = WindowFromPoint(POINT{global.x(), global.y()});
    // Each candidate is hit-tested in screen coordinates; a child that answers HTTRANSPARENT hands
    // the point to its parent, which is asked in turn.
    for (;;) {
        if (!*target)
            return false;
        *hit = static_cast<int>(SendMessage(*target, WM_NCHITTEST, 0, MAKELPARAM(global.x(), global.y())));
        WndEntry* t = Lookup(*target);
        // The walk stops at any other answer, at a window that no longer exists, or at a top-level
        // window.
        if (*hit != HTTRANSPARENT || !t || !(t->style & WS_CHILD))
            break;
        *target = t->parent;
    }
    // An HTTRANSPARENT answer from a top-level window, or HTNOWHERE, means no window takes the
    // event.
    return *hit != HTTRANSPARENT && *hit != HTNOWHERE;
}

UINT NonClientMessage(const QMouseEvent* me)
{
    const bool release = me->type() == QEvent::MouseButtonRelease;
    if (me->type() == QEvent::MouseMove)
        return WM_NCMOUSEMOVE;
    // Left-button release, double-click and press map to the three non-client left-button
    // messages.
    if (me->button() == Qt::LeftButton)
        return release                                     ? WM_NCLBUTTONUP
               : me->type() == QEvent::MouseButtonDblClick ? WM_NCLBUTTONDBLCLK
                                                           : WM_NCLBUTTONDOWN;
    if (me->button() == Qt::RightButton)
        return release ? WM_NCRBUTTONUP : WM_NCRBUTTONDOWN;
    // Middle and other buttons get no non-client message.
    return 0;
}

bool HandleMouse(WndEntry* e, QWidget* w, QMouseEvent* me)
{
    const QPoint global = me->globalPosition().toPoint();
    NoteButtons(me->buttons(), me->modifiers());
    NoteCursor(global);
    const bool release = me->type() == QEvent::MouseButtonRelease;
    // During a caption or border drag, moves and the release feed the drag, which ends when a
    // release leaves no button down; presses are swallowed.
    if (SystemTracking()) {
        // A caption or border drag owns the mouse until the button is let go.
        if (me->type() == QEvent::MouseMove || release)
            return FeedSystemTrack(release && !me->buttons(), global);
        return true;
    }
    HWND target = nullptr;
    int hit = HTCLIENT;
    if (!FindMouseTarget(e, w, me, global, &target, &hit))
        return true;
    WndEntry* t = Lookup(target);
    if (!t)
        return true;
    NoteHover(target);
    if ((me->type() == QEvent::MouseMove || me->type() == QEvent::MouseButtonPress) && !GetCapture()) {
        const UINT trigger = me->type() == QEvent::MouseMove
                                 ? WM_MOUSEMOVE
                                 : ButtonMessage(me->button(), QEvent::MouseButtonPress, false);
        // WM_SETCURSOR is sent only without a capture, with the hit code in the low word and the
        // triggering message in the high word.
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, trigger));
        // The cursor handler may destroy the target, so the entry is looked up again.
        if (!(t = Lookup(target)))
            return true;
    }
    bool pass = false;
    if (hit != HTCLIENT) {
        if (const UINT message = NonClientMessage(me))
            pass =
                Route(target, message, static_cast<WPARAM>(hit), MAKELPARAM(global.x(), global.y()), global);
    } else {
        // Client coordinates come from screen ones; e.g. a client origin of (100, 50) and a cursor
        // at (130, 70) give (30, 20).
        const QPoint origin = ClientOriginOnScreen(t);
        const LPARAM client = MAKELPARAM(global.x() - origin.x(), global.y() - origin.y());
        const UINT message =
            me->type() == QEvent::MouseMove
                ? WM_MOUSEMOVE
                : ButtonMessage(me->button(), me->type(), t->cls && (t->cls->style & CS_DBLCLKS));
        if (message)
            pass = Route(target, message, static_cast<WPARAM>(CurrentKeyFlags()), client, global);
    }
    // Qt sees the event only when the handler passed it on and the target is this widget's own
    // window; input moved to another window is always consumed.
    return !(pass && target == e->hwnd);
}

bool HandleWheel(WndEntry* e, QWheelEvent* we)
{
    const QPoint global = we->globalPosition().toPoint();
    NoteButtons(we->buttons(), we->modifiers());
    // Wheel input goes to the focus window, not to the one under the cursor; with no focus it goes
    // to this window.
    HWND target = GetFocus();
    if (!target)
        target = e->hwnd;
    // The vertical amount is preferred; only a purely horizontal turn becomes WM_MOUSEHWHEEL, and
    // a zero turn still sends WM_MOUSEWHEEL with a delta of 0.
    const int delta = we->angleDelta().y() ? we->angleDelta().y() : we->angleDelta().x();
    const UINT message = we->angleDelta().y() || !we->angleDelta().x() ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
    // Key flags go in the low word and the signed delta in the high word, with screen coordinates
    // in lParam.
    const bool pass = Route(target, message, MAKEWPARAM(CurrentKeyFlags(), static_cast<short>(delta)),
                            MAKELPARAM(global.x(), global.y()), global);
    return !(pass && target == e->hwnd);
}

bool HandleKey(WndEntry* e, QKeyEvent* ke)
{
    const bool down = ke->type() == QEvent::KeyPress;
    const int vk = VkOf(ke);
    NoteButtons(QApplication::mouseButtons(), ke->modifiers());
    if (vk)
        NoteKey(vk, down);
    const bool alt = (ke->modifiers() & Qt::AltModifier) != 0;
    const UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1, the scan code's low byte in bits 16 to 23, bit 29 while Alt is down, bits 30
    // and 31 for a release, and bit 30 alone for an auto-repeated press.
    LPARAM lParam = 1 | (static_cast<LPARAM>(ke->nativeScanCode() & 0xff) << 16);
    if (alt)
        lParam |= 1 << 29;
    if (!down)
        lParam |= (1 << 30) | (1LL << 31);
    else if (ke->isAutoRepeat())
        lParam |= 1 << 30;
    HWND target = e->hwnd;
    // A key never reaches a hidden or disabled window (a focus left behind on a page
    // that was hidden): its top-level window gets it, or nobody.
    const bool elsewhere = !e->widget->isVisible() || !e->widget->isEnabled();
    if (elsewhere) {
        QWidget* top = e->widget->window();
        target = top && top->isVisible() && top->isEnabled() ? HandleOf(top) : nullptr;
        // With neither the window nor a usable top-level window, the key is swallowed.
        if (!Lookup(target))
            return true;
    }
    bool pass = false;
    // A key with no virtual-key code skips the key message and goes straight to its characters.
    if (vk) {
        NativeEventContext ctx{target, false};
        g_native.push_back(&ctx);
        MSG msg{target, message, static_cast<WPARAM>(vk), lParam, 0, POINT{0, 0}};
        GetCursorPos(&msg.pt);
        const BOOL delivered = RouteMessage(msg);
        g_native.pop_back();
        pass = ctx.passToQt;
        // A delivered F1 press also sends a help request to the target, if the target still
        // exists.
        if (delivered && message == WM_KEYDOWN && vk == VK_F1 && Lookup(target))
            SendHelpRequest(target);
        // A key the filter consumed yields no character, as TranslateMessage is skipped.
        if (!delivered || !down)
            return elsewhere || !(pass && Lookup(target));
    }
    const QString text = ke->text();
    if (down && !text.isEmpty() && Lookup(target)) {
        const UINT charMessage = alt ? WM_SYSCHAR : WM_CHAR;
        // Each UTF-16 unit becomes its own message, so a character outside the basic plane gives
        // two WM_CHARs; if any of them is passed to Qt, the key counts as passed.
        for (const QChar ch : text)
            pass = Route(target, charMessage, ch.unicode(), lParam, QPoint()) || pass;
    }
    // A retargeted key is always consumed; otherwise Qt sees it only when it was passed on and the
    // window still exists.
    return elsewhere || !(pass && Lookup(target));
}

class EventTranslator : public QObject
{
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* w = static_cast<QWidget*>(object);
        HWND hwnd = HandleOf(w);
        WndEntry* e = hwnd ? Lookup(hwnd) : nullptr;
        // Events of a widget that is not the entry's own widget, or of a window being destroyed,
        // go to Qt untouched.
        if (!e || e->widget != w || e->destroying)
            return false;
        switch (event->type()) {
        case QEvent::Paint: {
            // What is painted now is no longer invalid.
            e->invalid -= static_cast<QPaintEvent*>(event)->region();
            const bool owner = IsOwnerDrawn(e);
            if (e->native && !owner) {
                // Native controls paint themselves through Qt, after the class's beforePaint hook
                // if it has one.
                if (e->cls && e->cls->beforePaint)
                    e->cls->beforePaint(hwnd);
                return false;
            }
            QPainter painter(w);
            if (owner)
                PaintOwnerDrawn(e, painter);
            else
                PaintThroughMessages(e, painter, static_cast<QPaintEvent*>(event)->rect());
            // Returning true keeps Qt from painting over what was drawn here.
            return true;
        }
        case QEvent::Resize:
        case QEvent::Move:
            // Hidden windows get no geometry notice from these events.
            if (w->isVisible())
                NotifyGeometry(e);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // Disabled widgets leave mouse input to Qt.
            if (!w->isEnabled())
                return false;
            return HandleMouse(e, w, static_cast<QMouseEvent*>(event));
        case QEvent::Wheel:
            return HandleWheel(e, static_cast<QWheelEvent*>(event));
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // A key a control left to Qt climbs to the parents; it was translated once already.
            if (QWidget* focus = QApplication::focusWidget(); focus && focus != w && w->isAncestorOf(focus))
                return false;
            return HandleKey(e, static_cast<QKeyEvent*>(event));
        case QEvent::ShortcutOverride:
            return false;
        case QEvent::FocusIn: {
            // wParam names the window that lost the focus, if it still exists; the record is used
            // once and then cleared.
            HWND previous = Lookup(g_lostFocus) ? g_lostFocus : nullptr;
            g_lostFocus = nullptr;
            SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
            return false;
        }
        case QEvent::FocusOut: {
            HWND next = GetFocus();
            g_lostFocus = hwnd;
            // g_lostFocus records this window for the FocusIn that follows; wParam names the
            // window gaining the focus, or null while GetFocus still reports this one.
            SendMessage(hwnd, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next == hwnd ? nullptr : next), 0);
            return false;
        }
        case QEvent::Leave:
            // A window with the capture keeps its hover state when the mouse leaves;
            // CaptureLeftTheProgram runs on every Leave.
            if (g_hover == hwnd && !GetCapture())
                NoteHover(nullptr);
            CaptureLeftTheProgram();
            return false;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            // Only the top-level window hears of its activation.
            if (w->isWindow())
                SendMessage(hwnd, WM_ACTIVATE,
                            event->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0);
            return false;
        case QEvent::Close:
            // Qt's close is refused; the window stays unless its WM_CLOSE handling removes it.
            event->ignore();
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            return true;
        case QEvent::ContextMenu:
            // Non-native windows swallow Qt's context-menu event, while native controls keep Qt's
            // menu.
            return !e->native;
        default:
            return false;
        }
    }
};

EventTranslator* Translator()
{
    // One translator serves every window and is never deleted.
    static EventTranslator* translator = new EventTranslator;
    return translator;
}
} // namespace

namespace vantor::win
{
void InstallEventTranslation(WndEntry* e)
{
    // Every window hears mouse moves without a button held, as on the desktop.
    e->widget->setMouseTracking(true);
    // Mouse input is the window's own; only HTTRANSPARENT hands it to the parent.
    e->widget->setAttribute(Qt::WA_NoMousePropagation);
    // From here on, every event of the widget passes through eventFilter above first.
    e->widget->installEventFilter(Translator());
}

NativeEventContext* CurrentNativeEvent()
{
    // The innermost message being routed, or null outside routing.
    return g_native.empty() ? nullptr : g_native.back();
}

void PassCurrentEventToQt(HWND hwnd)
{
    // Only the innermost message is marked, and only when it is for hwnd; a call outside routing
    // or for another window does nothing.
    if (NativeEventContext* ctx = CurrentNativeEvent(); ctx && ctx->hwnd == hwnd)
        ctx->passToQt = true;
}
} // namespace vantor::win

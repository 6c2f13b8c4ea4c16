// Window creation, destruction, hierarchy, geometry, state and text.

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "platform/win/MsgQueue.h"
#include "platform/win/WinThread.h"
#include "platform/win/WinError.h"
#include "platform/win/WinModal.h"
#include "platform/win/WinMounts.h"
#include "platform/win/WinUser.h"
#include "platform/win/WndInternal.h"
#include "platform/win/WndRemote.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
template <class R, class F> R OnUi(F f)
{
    if (IsGuiThread())
        return f();
    R result{};
    RunOnUiThread([&] { result = f(); });
    return result;
}

bool IsChildStyle(DWORD style)
{
    return (style & WS_CHILD) != 0;
}

// The order in which this layer last brought top-level windows forward (shown or raised):
// windows raised again together keep it, so the newest box stays above older windows.
quint64 g_raiseCount = 0;
constexpr const char* kRaiseStamp = "vantor_raised";

void StampRaise(QWidget* w)
{
    w->setProperty(kRaiseStamp, QVariant::fromValue(++g_raiseCount));
}

quint64 RaiseStamp(const QWidget* w)
{
    return w->property(kRaiseStamp).toULongLong();
}

QWidget* MakePlainWidget(QWidget* parent, DWORD style)
{
    Qt::WindowFlags flags;
    if (!IsChildStyle(style)) {
        flags = Qt::Window;
        if (!(style & WS_CAPTION))
            flags |= Qt::FramelessWindowHint;
    }
    auto* w = new QWidget(parent, flags);
    w->setMouseTracking(true);
    w->setFocusPolicy(Qt::NoFocus);
    return w;
}

std::vector<HWND> ChildrenOf(HWND hwnd)
{
    std::vector<HWND> out;
    WndEntry* e = Lookup(hwnd);
    if (!e || !e->widget)
        return out;
    for (QObject* o : e->widget->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w)
            continue;
        if (HWND h = HandleOf(w)) {
            WndEntry* c = Lookup(h);
            if (c && IsChildStyle(c->style))
                out.push_back(h);
        }
    }
    return out;
}

std::vector<HWND> OwnedPopupsOf(HWND hwnd)
{
    std::vector<HWND> out;
    WndEntry* e = Lookup(hwnd);
    if (!e || !e->widget)
        return out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        HWND h = HandleOf(w);
        WndEntry* c = h ? Lookup(h) : nullptr;
        if (c && c->parent == hwnd && !IsChildStyle(c->style))
            out.push_back(h);
    }
    return out;
}

void DestroyTree(HWND hwnd)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || e->destroying)
        return;
    e->destroying = true;
    for (HWND owned : OwnedPopupsOf(hwnd))
        DestroyTree(owned);
    // Children hear of their end first, then the window itself.
    for (HWND child : ChildrenOf(hwnd))
        DestroyTree(child);
    KillWindowTimers(hwnd);
    CaptureWindowGone(hwnd);
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    if (WndHook hook = DestroyHook())
        hook(hwnd);
    QWidget* widget = e->widget;
    const bool topLevel = !(e->style & WS_CHILD);
    RemoveEntry(hwnd);
    if (widget)
        widget->hide();
    if (topLevel)
        PublishTopLevelWindows();
}

// A hidden window keeps no keyboard focus: it goes to the top-level window, and a
// window that is not active forgets a focus inside the hidden one, so activation
// does not bring it back.
void MoveFocusOffHidden(QWidget* hidden)
{
    QWidget* top = hidden->window();
    if (top == hidden)
        return;
    const auto inside = [hidden](QWidget* f) { return f && (f == hidden || hidden->isAncestorOf(f)); };
    QWidget* remembered = top->focusWidget();
    if (!inside(QApplication::focusWidget()) && !inside(remembered))
        return;
    if (inside(remembered))
        remembered->clearFocus();
    if (QApplication::activeWindow() == top && top->isVisible())
        top->setFocus(Qt::OtherFocusReason);
}

int SizeTypeOf(const WndEntry* e)
{
    if (!e->widget || !e->widget->isWindow())
        return SIZE_RESTORED;
    if (e->widget->isMinimized())
        return SIZE_MINIMIZED;
    if (e->widget->property("vantor_maximized").toBool())
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

// Whether the desktop can minimise a window. On X11 only a window manager does it (one
// names itself on the root window); without one the window would stay on the screen.
bool DesktopCanMinimize()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return true;
    static const char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kCheck - 1, kCheck), nullptr);
    const xcb_atom_t check = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(atom);
    if (check == XCB_ATOM_NONE)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_property_reply_t* property =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool manager = property && xcb_get_property_value_length(property) >= 4;
    free(property);
    return manager;
}

QRect MaximizedRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return area;
}
} // namespace

namespace vantor::win
{
QRect WindowRectOf(const WndEntry* e)
{
    if (!e || !e->widget)
        return {};
    const QWidget* w = e->widget;
    if (w->isWindow())
        return w->geometry();
    const QPoint origin = w->parentWidget() ? w->parentWidget()->mapToGlobal(w->pos()) : w->pos();
    return QRect(origin, w->size());
}

QPoint ClientOriginOnScreen(const WndEntry* e)
{
    return WindowRectOf(e).topLeft();
}

void NotifyGeometry(WndEntry* e, int sizeType)
{
    if (!e || !e->widget || e->destroying)
        return;
    HWND hwnd = e->hwnd;
    const QWidget* w = e->widget;
    const QPoint pos = w->isWindow() ? w->geometry().topLeft() : w->pos();
    const QSize size = w->size();
    const bool moved = pos.x() != e->lastX || pos.y() != e->lastY;
    const bool sized = size.width() != e->lastCx || size.height() != e->lastCy;
    e->lastX = pos.x();
    e->lastY = pos.y();
    e->lastCx = size.width();
    e->lastCy = size.height();
    if (sized || sizeType >= 0) {
        const int type = sizeType >= 0 ? sizeType : SizeTypeOf(e);
        // The new client size: without the scroll bars a control keeps at its edges.
        RECT client{0, 0, size.width(), size.height()};
        if (e->cls && e->cls->clientArea)
            e->cls->clientArea(hwnd, &client);
        const int cx = type == SIZE_MINIMIZED ? 0 : static_cast<int>(client.right);
        const int cy = type == SIZE_MINIMIZED ? 0 : static_cast<int>(client.bottom);
        SendMessage(hwnd, WM_SIZE, static_cast<WPARAM>(type), MAKELPARAM(cx, cy));
    }
    if (moved && Lookup(hwnd))
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(pos.x(), pos.y()));
}
} // namespace vantor::win

namespace
{
// The widget of a new window: a Qt control for a built-in class, else a plain
// widget; a popup with an owner is a Qt window parented to the owner's widget
// so it stays above it.
void BuildWindowWidget(WndEntry* e, const WndEntry* parentEntry, DWORD style, DWORD exStyle, QRect rect)
{
    HWND hwnd = e->hwnd;
    QWidget* parentWidget = parentEntry ? parentEntry->widget : nullptr;
    if (e->cls->makeWidget) {
        e->widget = e->cls->makeWidget(hwnd, style, IsChildStyle(style) ? parentWidget : nullptr);
        e->native = true;
    } else
        e->widget = MakePlainWidget(parentWidget, style);
    if (!IsChildStyle(style)) {
        Qt::WindowFlags flags = e->widget->windowFlags() | Qt::Window;
        if (exStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        if (exStyle & WS_EX_TOOLWINDOW)
            flags |= Qt::Tool; // no task-bar entry
        else if (parentWidget)
            // An owned window is transient for its owner's window (a plain Qt window never
            // is under X11), so a window manager keeps it above the owner.
            flags |= Qt::Dialog;
        e->widget->setParent(parentWidget, flags);
    }
    TagWidget(e->widget, hwnd);
    QObject::connect(e->widget, &QObject::destroyed, [hwnd] {
        if (WndEntry* gone = Lookup(hwnd)) {
            gone->widget = nullptr;
            RemoveEntry(hwnd);
        }
    });
    e->widget->setEnabled(!(style & WS_DISABLED));
    // A Qt child shows with its parent unless hidden on purpose; a window shows only when told.
    e->widget->hide();
    e->widget->setGeometry(rect);
    InstallEventTranslation(e);
    if (exStyle & WS_EX_ACCEPTFILES)
        DragAcceptFiles(hwnd, TRUE);
}

// WM_GETMINMAXINFO (top-level windows), WM_NCCREATE and WM_CREATE; false
// when the window refused to be created or is gone.
bool SendCreationMessages(HWND hwnd, CREATESTRUCT& cs)
{
    if (!IsChildStyle(static_cast<DWORD>(cs.style))) {
        MINMAXINFO mmi{};
        const QRect area = MaximizedRect();
        mmi.ptMaxSize = POINT{area.width(), area.height()};
        mmi.ptMaxPosition = POINT{area.x(), area.y()};
        mmi.ptMaxTrackSize = POINT{area.width(), area.height()};
        SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    }
    if (!Lookup(hwnd) || !SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)))
        return false;
    return Lookup(hwnd) && SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) != -1 &&
           Lookup(hwnd);
}
} // namespace

HWND CreateWindowEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int cx,
                    int cy, HWND parent, HMENU menuOrId, HINSTANCE, LPVOID param)
{
    if (!IsGuiThread())
        return OnUi<HWND>([&] {
            return CreateWindowEx(exStyle, className, windowName, style, x, y, cx, cy, parent, menuOrId,
                                  nullptr, param);
        });
    RegisterBuiltinClasses();
    EnsureMessageMachinery();
    const WndClassInfo* cls = FindClass(className);
    const WndEntry* parentEntry = Lookup(parent);
    // A child needs a parent; a popup's owner, when named, must exist.
    if (!cls || (IsChildStyle(style) && !parentEntry) || (parent && !parentEntry))
        return nullptr;

    WndEntry* e = NewEntry();
    HWND hwnd = e->hwnd;
    e->cls = cls;
    e->proc = cls->proc;
    e->style = style & ~WS_VISIBLE;
    e->exStyle = exStyle;
    e->parent = parent;
    e->id = IsChildStyle(style) ? reinterpret_cast<UINT_PTR>(menuOrId) : 0;
    e->text = windowName ? windowName : L"";
    const int left = x == CW_USEDEFAULT ? 0 : x;
    const int top = y == CW_USEDEFAULT ? 0 : y;
    BuildWindowWidget(e, parentEntry, style, exStyle, QRect(left, top, std::max(cx, 0), std::max(cy, 0)));
    if (WndHook hook = CreateHook())
        hook(hwnd);

    CREATESTRUCT cs{param,      nullptr,   menuOrId, parent, cy, cx, y, x, static_cast<LONG>(style),
                    windowName, className, exStyle};
    if (!SendCreationMessages(hwnd, cs)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    NotifyGeometry(e, SIZE_RESTORED);
    if (IsChildStyle(style) && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, e->id), reinterpret_cast<LPARAM>(hwnd));
    if (!IsChildStyle(style)) {
        PublishTopLevelWindows();
        EnsureMountWatcher(); // volumes coming and going reach top-level windows
    }
    if ((style & WS_VISIBLE) && Lookup(hwnd))
        ShowWindow(hwnd, (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                         : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                                 : SW_SHOW);
    return Lookup(hwnd) ? hwnd : nullptr;
}

HWND CreateWindow(LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int cx, int cy,
                  HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param)
{
    return CreateWindowEx(0, className, windowName, style, x, y, cx, cy, parent, menuOrId, instance, param);
}

BOOL DestroyWindow(HWND hwnd)
{
    return OnUi<BOOL>([&]() -> BOOL {
        WndEntry* e = Lookup(hwnd);
        if (!e || e->destroying)
            return FALSE;
        QWidget* widget = e->widget;
        const bool hadFocus = widget && widget->isAncestorOf(QApplication::focusWidget());
        if (widget && widget->isVisible() && (e->style & WS_CHILD) == 0)
            SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        DestroyTree(hwnd);
        if (widget) {
            if (hadFocus)
                widget->clearFocus();
            widget->deleteLater();
        }
        return TRUE;
    });
}

BOOL IsWindow(HWND hwnd)
{
    return Lookup(hwnd) != nullptr || IsRemoteWindow(hwnd);
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    for (HWND h = GetParent(hwnd); h; h = GetParent(h))
        if (h == parent)
            return TRUE;
    return FALSE;
}

HWND GetParent(HWND hwnd)
{
    WndEntry* e = Lookup(hwnd);
    if (!e)
        return nullptr;
    // The parent of a child, else the owner of a popup.
    return Lookup(e->parent) ? e->parent : nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent)
{
    return OnUi<HWND>([&]() -> HWND {
        WndEntry* e = Lookup(hwnd);
        WndEntry* p = Lookup(newParent);
        if (!e || (newParent && !p))
            return nullptr;
        HWND old = e->parent;
        const bool visible = e->widget->isVisible();
        const QPoint pos = e->widget->pos();
        Qt::WindowFlags flags = e->widget->windowFlags();
        e->widget->setParent(p ? p->widget : nullptr, flags);
        e->widget->move(pos);
        e->parent = newParent;
        if (visible)
            e->widget->show();
        return old ? old : GetDesktopWindow();
    });
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    WndEntry* e = Lookup(hwnd);
    if (!e)
        return nullptr;
    if (flags == GA_PARENT)
        return (e->style & WS_CHILD) ? e->parent : nullptr;
    HWND h = hwnd;
    for (WndEntry* cur = e; cur && (cur->style & WS_CHILD) && Lookup(cur->parent); cur = Lookup(h))
        h = cur->parent;
    if (flags == GA_ROOTOWNER)
        while (HWND owner = GetParent(h))
            h = owner;
    return h;
}

HWND GetWindow(HWND hwnd, UINT cmd)
{
    WndEntry* e = Lookup(hwnd);
    if (!e)
        return nullptr;
    if (cmd == GW_CHILD) {
        auto children = ChildrenOf(hwnd);
        return children.empty() ? nullptr : children.front();
    }
    if (cmd == GW_OWNER)
        return (e->style & WS_CHILD) ? nullptr : GetParent(hwnd);
    if (!(e->style & WS_CHILD))
        return nullptr;
    auto siblings = ChildrenOf(e->parent);
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    if (it == siblings.end())
        return nullptr;
    switch (cmd) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return (it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return it == siblings.begin() ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd)
{
    return GetWindow(hwnd, GW_CHILD);
}

HWND GetDesktopWindow()
{
    return nullptr;
}

HWND GetDlgItem(HWND dialog, int id)
{
    for (HWND child : ChildrenOf(dialog))
        if (WndEntry* c = Lookup(child); c && static_cast<int>(c->id) == id)
            return child;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    WndEntry* e = Lookup(hwnd);
    return e ? static_cast<int>(e->id) : 0;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    WndEntry* e = Lookup(hwnd);
    if (!e)
        return 0;
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(
            e->style | (e->widget && !e->widget->isHidden() ? WS_VISIBLE : 0) |
            (e->widget && e->widget->testAttribute(Qt::WA_ForceDisabled) ? WS_DISABLED : 0));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(e->exStyle);
    case GWLP_ID:
        return static_cast<LONG_PTR>(e->id);
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(e->proc);
    case GWLP_USERDATA:
        return e->userData;
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    WndEntry* e = Lookup(hwnd);
    if (!e)
        return 0;
    const LONG_PTR old = GetWindowLongPtr(hwnd, index);
    switch (index) {
    case GWL_STYLE: {
        const DWORD style = static_cast<DWORD>(value);
        e->style = style & ~(WS_VISIBLE | WS_DISABLED);
        if (e->widget) {
            // A child keeps the visible bit it is given; a window still shows only through ShowWindow.
            if (!e->widget->isWindow())
                e->widget->setVisible((style & WS_VISIBLE) != 0);
            else if (!(style & WS_VISIBLE))
                e->widget->hide();
            e->widget->setEnabled(!(style & WS_DISABLED));
            e->widget->update();
        }
        break;
    }
    case GWL_EXSTYLE: {
        const DWORD was = e->exStyle;
        e->exStyle = static_cast<DWORD>(value);
        // Leaving the layered look makes the window opaque again.
        if ((was & WS_EX_LAYERED) && !(e->exStyle & WS_EX_LAYERED) && e->widget && e->widget->isWindow())
            e->widget->setWindowOpacity(1.0);
        break;
    }
    case GWLP_ID:
        e->id = static_cast<UINT_PTR>(value);
        break;
    case GWLP_WNDPROC:
        e->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_USERDATA:
        e->userData = value;
        break;
    default:
        return 0;
    }
    return old;
}

LONG GetWindowLong(HWND hwnd, int index)
{
    return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value)
{
    const LONG_PTR v = (index == GWL_STYLE || index == GWL_EXSTYLE)
                           ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                           : static_cast<LONG_PTR>(value);
    return static_cast<LONG>(SetWindowLongPtr(hwnd, index, v));
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

int GetClassName(HWND hwnd, LPTSTR buffer, int size)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !buffer || size <= 0)
        return 0;
    const int n = std::min<int>(static_cast<int>(e->cls->name.size()), size - 1);
    std::wmemcpy(buffer, e->cls->name.c_str(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

ATOM RegisterClass(const WNDCLASS* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc)
        return 0;
    RegisterBuiltinClasses();
    if (FindClass(wc->lpszClassName))
        return 0;
    WndClassInfo info;
    info.name = wc->lpszClassName;
    info.style = wc->style;
    info.proc = wc->lpfnWndProc;
    info.cursor = wc->hCursor;
    info.background = wc->hbrBackground;
    AddClass(info);
    static ATOM next = 0xC000;
    return next++;
}

ATOM RegisterClassEx(const WNDCLASSEX* wc)
{
    if (!wc)
        return 0;
    WNDCLASS plain{wc->style, wc->lpfnWndProc, wc->cbClsExtra,    wc->cbWndExtra,   wc->hInstance,
                   wc->hIcon, wc->hCursor,     wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName};
    return RegisterClass(&plain);
}

BOOL GetClassInfo(HINSTANCE, LPCTSTR className, WNDCLASS* out)
{
    RegisterBuiltinClasses();
    EnsureMessageMachinery();
    const WndClassInfo* cls = FindClass(className);
    if (!cls || !out)
        return FALSE;
    *out = WNDCLASS{cls->style, cls->proc,        0, 0, nullptr, nullptr, cls->cursor, cls->background,
                    nullptr,    cls->name.c_str()};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rc)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !rc)
        return FALSE;
    const QRect r = WindowRectOf(e);
    *rc = RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rc)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !rc || !e->widget)
        return FALSE;
    *rc = RECT{0, 0, e->widget->width(), e->widget->height()};
    if (e->cls && e->cls->clientArea)
        e->cls->clientArea(hwnd, rc);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !pt)
        return FALSE;
    const QPoint o = ClientOriginOnScreen(e);
    pt->x += o.x();
    pt->y += o.y();
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !pt)
        return FALSE;
    const QPoint o = ClientOriginOnScreen(e);
    pt->x -= o.x();
    pt->y -= o.y();
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count)
{
    QPoint a;
    QPoint b;
    if (WndEntry* e = Lookup(from))
        a = ClientOriginOnScreen(e);
    if (WndEntry* e = Lookup(to))
        b = ClientOriginOnScreen(e);
    const int dx = a.x() - b.x();
    const int dy = a.y() - b.y();
    for (UINT i = 0; pts && i < count; ++i) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
    return MAKELONG(dx, dy);
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    return OnUi<BOOL>([&]() -> BOOL {
        WndEntry* e = Lookup(hwnd);
        if (!e || !e->widget)
            return FALSE;
        QWidget* w = e->widget;
        if (!(flags & SWP_NOMOVE))
            w->move(x, y);
        if (!(flags & SWP_NOSIZE))
            w->resize(std::max(cx, 0), std::max(cy, 0));
        if (!(flags & SWP_NOZORDER)) {
            if (insertAfter == HWND_BOTTOM)
                w->lower();
            else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) {
                w->raise();
                if (w->isWindow()) {
                    StampRaise(w);
                    RaiseOwnedWindows(hwnd);
                }
            }
            if (w->isWindow() && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
                const bool visible = w->isVisible();
                w->setWindowFlag(Qt::WindowStaysOnTopHint, insertAfter == HWND_TOPMOST);
                if (visible)
                    w->show();
                e->exStyle = insertAfter == HWND_TOPMOST ? (e->exStyle | WS_EX_TOPMOST)
                                                         : (e->exStyle & ~WS_EX_TOPMOST);
            }
        }
        if (!(flags & (SWP_NOMOVE | SWP_NOSIZE)) || !(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE))
            NotifyGeometry(e);
        if (flags & SWP_SHOWWINDOW)
            ShowWindow(hwnd, SW_SHOWNA);
        else if (flags & SWP_HIDEWINDOW)
            ShowWindow(hwnd, SW_HIDE);
        if (!(flags & SWP_NOREDRAW) && Lookup(hwnd))
            w->update();
        return TRUE;
    });
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, cx, cy,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND hwnd, int cmd)
{
    return OnUi<BOOL>([&]() -> BOOL {
        WndEntry* e = Lookup(hwnd);
        if (!e || !e->widget)
            return FALSE;
        QWidget* w = e->widget;
        const BOOL wasVisible = !w->isHidden();
        const bool show = cmd != SW_HIDE;
        if (show != static_cast<bool>(wasVisible))
            SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!Lookup(hwnd))
            return wasVisible;
        if (!show) {
            CaptureWindowUnusable(hwnd);
            w->hide();
            MoveFocusOffHidden(w);
            return wasVisible;
        }
        if (w->isWindow()) {
            const bool maximized = w->property("vantor_maximized").toBool();
            const bool minimize = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE;
            const bool activate = cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && !minimize;
            // A window shown for the first time is the newest to come forward, as X stacks a new
            // window on top; later, only a show that activates it brings it forward (below).
            if (activate || RaiseStamp(w) == 0)
                StampRaise(w);
            // A drag of the window by its caption ends when its state changes under it.
            if (minimize || cmd == SW_MAXIMIZE || cmd == SW_RESTORE || cmd == SW_SHOWNORMAL)
                EndSystemTrack(hwnd);
            // Where the desktop cannot minimise, the window stays as it is and is not minimised.
            if (minimize && !DesktopCanMinimize()) {
                if (!wasVisible) {
                    w->show();
                    NotifyGeometry(e);
                }
                return wasVisible;
            }
            switch (cmd) {
            case SW_MAXIMIZE:
                if (!maximized) {
                    w->setProperty("vantor_normal", w->geometry());
                    w->setProperty("vantor_maximized", true);
                    w->setGeometry(MaximizedRect());
                }
                w->showNormal();
                NotifyGeometry(e, SIZE_MAXIMIZED);
                break;
            case SW_MINIMIZE:
            case SW_SHOWMINIMIZED:
            case SW_SHOWMINNOACTIVE:
                w->showMinimized();
                NotifyGeometry(e, SIZE_MINIMIZED);
                break;
            case SW_RESTORE:
            case SW_SHOWNORMAL:
                if (maximized) {
                    w->setProperty("vantor_maximized", false);
                    w->setGeometry(w->property("vantor_normal").toRect());
                }
                w->showNormal();
                NotifyGeometry(e, (maximized || w->isMinimized()) ? SIZE_RESTORED : -1);
                break;
            default:
                if (w->isMinimized())
                    w->showNormal();
                else
                    w->show();
                NotifyGeometry(e);
                break;
            }
            // A show that activates brings the window forward, shown already or not: without a
            // window manager X keeps a hidden window's place in the stack, so a dialog hidden
            // while its main window was raised would show under it. The desktop restores a
            // minimised window that is activated.
            if (activate && Lookup(hwnd)) {
                w->raise();
                w->activateWindow();
            }
            RaiseOwnedWindows(hwnd);
        } else {
            w->show();
            NotifyGeometry(e);
        }
        return wasVisible;
    });
}

BOOL IsWindowVisible(HWND hwnd)
{
    WndEntry* e = Lookup(hwnd);
    return e && e->widget && e->widget->isVisible();
}

BOOL IsIconic(HWND hwnd)
{
    WndEntry* e = Lookup(hwnd);
    return e && e->widget && e->widget->isMinimized();
}

BOOL IsZoomed(HWND hwnd)
{
    WndEntry* e = Lookup(hwnd);
    return e && e->widget && e->widget->property("vantor_maximized").toBool();
}

namespace vantor::win
{
namespace
{
// The shown windows that top's top-level window owns.
std::vector<HWND> OwnedWindows(HWND top)
{
    std::vector<HWND> owned;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        HWND h = HandleOf(w);
        const WndEntry* e = Lookup(h);
        if (!e || (e->style & WS_CHILD) || !w->isVisible() || h == top || !e->parent)
            continue;
        if (GetAncestor(e->parent, GA_ROOT) == top)
            owned.push_back(h);
    }
    return owned;
}

// The last time a window or one it owns was brought forward.
quint64 NewestRaise(HWND h)
{
    const WndEntry* e = Lookup(h);
    quint64 newest = e && e->widget ? RaiseStamp(e->widget) : 0;
    for (HWND owned : OwnedWindows(h))
        newest = std::max(newest, NewestRaise(owned));
    return newest;
}
} // namespace

void RaiseOwnedWindows(HWND top)
{
    if (!IsGuiThread())
        return;
    top = GetAncestor(top, GA_ROOT);
    if (!Lookup(top))
        return;
    // An owned window stays above its owner, and the windows it owns above it. Windows of
    // one owner go up in the order they last came forward (the set of widgets has none), so
    // a box, or the window that opened it, stays above the dialogs shown before it.
    std::vector<std::pair<quint64, HWND>> owned;
    for (HWND h : OwnedWindows(top))
        owned.emplace_back(NewestRaise(h), h);
    std::sort(owned.begin(), owned.end(), [](const auto& a, const auto& b) {
        return a.first != b.first
                   ? a.first < b.first
                   : reinterpret_cast<UINT_PTR>(a.second) < reinterpret_cast<UINT_PTR>(b.second);
    });
    for (const auto& [stamp, h] : owned) {
        if (const WndEntry* e = Lookup(h); e && e->widget) {
            e->widget->raise();
            RaiseOwnedWindows(h);
        }
    }
}

QWidget* EnabledOwnedWindow(HWND top)
{
    // The newest: a box opened over another box of the same owner is the one to answer.
    // Handles grow with every window made; the list of windows has no order.
    QWidget* newest = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const WndEntry* e = Lookup(HandleOf(w));
        if (!e || (e->style & WS_CHILD) || !w->isVisible() || !e->parent ||
            GetAncestor(e->parent, GA_ROOT) != top)
            continue;
        QWidget* box = w->isEnabled() ? w : EnabledOwnedWindow(e->hwnd);
        if (box && (!newest ||
                    reinterpret_cast<UINT_PTR>(HandleOf(box)) > reinterpret_cast<UINT_PTR>(HandleOf(newest))))
            newest = box;
    }
    return newest;
}

namespace
{
// True when `ancestor` is `w` or one of the widgets above it, across windows.
bool IsWidgetAncestor(const QWidget* ancestor, const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

// The newest modal window that is still on the screen, or null.
QWidget* ShownModalWindow()
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() ? modal : nullptr;
}

// A box that ends over another box of the same owner (which still holds the owner disabled)
// leaves the activation with the owner or nobody: the box beneath takes it, so that its keys
// answer it.
void HandBackToOwnersBox(HWND owner)
{
    const HWND top = GetAncestor(owner, GA_ROOT);
    const WndEntry* e = Lookup(top);
    if (!e || !e->widget || !e->widget->isVisible() || e->widget->isEnabled())
        return;
    QWidget* active = QApplication::activeWindow();
    if (active && active != e->widget)
        return;
    if (QWidget* box = EnabledOwnedWindow(top))
        box->activateWindow();
}
} // namespace

QWidget* ModalBoxParent(QWidget* owner)
{
    if (QWidget* modal = ShownModalWindow())
        return modal;
    return owner;
}

void NestModalWindow(HWND hwnd)
{
    if (!IsGuiThread())
        return;
    WndEntry* e = Lookup(hwnd);
    QWidget* beneath = ShownModalWindow();
    if (!e || !e->widget || !e->widget->isWindow() || !beneath || beneath == e->widget)
        return;
    QWidget* w = e->widget;
    // Owned by the window beneath, a window manager keeps it above that window.
    if (!IsWidgetAncestor(beneath, w))
        w->setParent(beneath, w->windowFlags());
    if (!w->testAttribute(Qt::WA_ForceDisabled))
        w->setEnabled(true);
    w->setWindowModality(Qt::ApplicationModal);
}

void EndModalLoop(HWND owner)
{
    if (!IsGuiThread())
        return;
    if (owner) {
        RaiseOwnedWindows(owner);
        HandBackToOwnersBox(owner);
    }
    // A box of ours that ended over a toolkit dialog: the dialog comes back above the windows
    // just raised and takes the activation, so that its keys answer it again.
    if (QWidget* modal = ShownModalWindow()) {
        modal->raise();
        if (QApplication::activeWindow() != modal)
            modal->activateWindow();
    }
}
} // namespace vantor::win

BOOL BringWindowToTop(HWND hwnd)
{
    return OnUi<BOOL>([&]() -> BOOL {
        WndEntry* e = Lookup(hwnd);
        if (!e || !e->widget)
            return FALSE;
        e->widget->raise();
        if (e->widget->isWindow()) {
            StampRaise(e->widget);
            RaiseOwnedWindows(hwnd);
        }
        return TRUE;
    });
}

BOOL SetForegroundWindow(HWND hwnd)
{
    return OnUi<BOOL>([&]() -> BOOL {
        WndEntry* e = Lookup(hwnd);
        if (!e || !e->widget)
            return FALSE;
        QWidget* top = e->widget->window();
        top->raise();
        StampRaise(top);
        RaiseOwnedWindows(hwnd);
        // A window disabled by a modal box hands the activation to the box, which answers.
        QWidget* active = top;
        if (!top->isEnabled())
            if (QWidget* popup = EnabledOwnedWindow(HandleOf(top)))
                active = popup;
        active->activateWindow();
        return TRUE;
    });
}

HWND GetForegroundWindow()
{
    return HandleOf(QApplication::activeWindow());
}

HWND GetActiveWindow()
{
    return GetForegroundWindow();
}

HWND SetActiveWindow(HWND hwnd)
{
    HWND old = GetActiveWindow();
    SetForegroundWindow(hwnd);
    return old;
}

BOOL SetWindowText(HWND hwnd, LPCTSTR text)
{
    return static_cast<BOOL>(SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")));
}

int GetWindowText(HWND hwnd, LPTSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd)
{
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

namespace
{
// A shown modal dialog of the toolkit's (a file, folder or print dialog, a toolkit box) under a
// window of ours, and the control in it that has the keyboard.
struct KeptWindow
{
    QPointer<QWidget> window;
    QPointer<QWidget> focus;
};

std::vector<KeptWindow> ToolkitWindowsUnder(QWidget* widget)
{
    std::vector<KeptWindow> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != widget && !HandleOf(w) && w->isModal() && w->isVisible() && w->isEnabled() &&
            IsWidgetAncestor(widget, w))
            out.push_back({w, w->focusWidget()});
    return out;
}

// Such a dialog is a window of its own, as an owned window is on the desktop: the toolkit
// disables it with the window it belongs to, and it comes back enabled, with the keyboard
// where it was, so that it answers again once a box over it has gone.
void KeepEnabled(const std::vector<KeptWindow>& kept)
{
    for (const KeptWindow& k : kept) {
        if (!k.window)
            continue;
        k.window->setEnabled(true);
        if (k.focus && k.window->isAncestorOf(k.focus))
            k.focus->setFocus(Qt::OtherFocusReason);
    }
}
} // namespace

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    return OnUi<BOOL>([&]() -> BOOL {
        WndEntry* e = Lookup(hwnd);
        if (!e || !e->widget)
            return FALSE;
        // The window's own flag; a disabled parent does not make a child disabled.
        const BOOL wasDisabled = e->widget->testAttribute(Qt::WA_ForceDisabled) ? TRUE : FALSE;
        if (!enable && !wasDisabled) {
            // Whatever mode the window was in (capture, a drag) ends first.
            SendMessage(hwnd, WM_CANCELMODE, 0, 0);
            if (!Lookup(hwnd))
                return wasDisabled;
            CaptureWindowUnusable(hwnd);
            if (!Lookup(hwnd))
                return wasDisabled;
        }
        if (static_cast<bool>(enable) == static_cast<bool>(wasDisabled)) {
            const std::vector<KeptWindow> kept =
                enable ? std::vector<KeptWindow>{} : ToolkitWindowsUnder(e->widget);
            e->widget->setEnabled(enable != FALSE);
            KeepEnabled(kept);
            SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
        }
        return wasDisabled;
    });
}

BOOL IsWindowEnabled(HWND hwnd)
{
    WndEntry* e = Lookup(hwnd);
    return e && e->widget && !e->widget->testAttribute(Qt::WA_ForceDisabled);
}

HWND SetFocus(HWND hwnd)
{
    return OnUi<HWND>([&]() -> HWND {
        HWND old = GetFocus();
        WndEntry* e = Lookup(hwnd);
        if (!e || !e->widget)
            return old;
        // Focus moves with activation, as a window of another top-level gets it.
        QWidget* top = e->widget->window();
        if (QApplication::activeWindow() != top && top->isVisible()) {
            top->activateWindow();
            QApplication::setActiveWindow(top);
        }
        e->widget->setFocus(Qt::OtherFocusReason);
        return old;
    });
}

HWND GetFocus()
{
    return WindowOfWidget(QApplication::focusWidget());
}

BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL)
{
    if (!IsWindow(hwnd))
        return FALSE;
    const QRect r = rc ? QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top) : QRect();
    const bool whole = rc == nullptr;
    auto update = [hwnd, r, whole] {
        // Looked up again on the UI thread: the window may be gone by then.
        if (WndEntry* e = Lookup(hwnd); e && e->widget) {
            e->invalid += whole ? e->widget->rect() : r;
            // A hidden window is not painted; what it gathers stays one rectangle's worth.
            if (e->invalid.rectCount() > 16)
                e->invalid = e->invalid.boundingRect();
            if (whole)
                e->widget->update();
            else
                e->widget->update(r);
        }
    };
    // Qt coalesces updates and paints on the UI thread; a worker's request is queued there.
    if (IsGuiThread())
        update();
    else
        PostToUiThread(update);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*)
{
    return IsWindow(hwnd);
}

BOOL UpdateWindow(HWND hwnd)
{
    return OnUi<BOOL>([&]() -> BOOL {
        WndEntry* e = Lookup(hwnd);
        if (!e || !e->widget)
            return FALSE;
        // What was invalidated is painted now, and only that, as a small part of a large window
        // redrawn costs the part; a window with nothing known invalid is painted whole.
        if (e->widget->isVisible()) {
            const QRegion invalid = e->invalid;
            e->invalid = QRegion();
            if (invalid.isEmpty())
                e->widget->repaint();
            else
                e->widget->repaint(invalid);
        }
        return TRUE;
    });
}

BOOL RedrawWindow(HWND hwnd, const RECT* rc, HRGN, UINT flags)
{
    if (!IsWindow(hwnd))
        return FALSE;
    if (flags & (RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_INTERNALPAINT))
        InvalidateRect(hwnd, rc, (flags & RDW_ERASE) != 0);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow(hwnd);
    return TRUE;
}

HWND WindowFromPoint(POINT pt)
{
    QWidget* w = QApplication::widgetAt(pt.x, pt.y);
    // Disabled and hidden windows are passed over, as are statics that let the mouse through.
    for (; w; w = w->parentWidget()) {
        HWND h = HandleOf(w);
        if (!h || !w->isEnabled())
            continue;
        const LRESULT hit = SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
        if (hit != HTTRANSPARENT)
            return h;
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt)
{
    WndEntry* e = Lookup(parent);
    if (!e || !e->widget)
        return nullptr;
    if (pt.x < 0 || pt.y < 0 || pt.x >= e->widget->width() || pt.y >= e->widget->height())
        return nullptr;
    QWidget* child = e->widget->childAt(pt.x, pt.y);
    for (; child && child != e->widget; child = child->parentWidget())
        if (HWND h = HandleOf(child); h && GetParent(h) == parent)
            return h;
    return parent;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCTSTR text)
{
    return SetWindowText(GetDlgItem(dialog, id), text);
}

UINT GetDlgItemText(HWND dialog, int id, LPTSTR buffer, int size)
{
    return static_cast<UINT>(GetWindowText(GetDlgItem(dialog, id), buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    wchar_t text[24];
    if (isSigned)
        std::swprintf(text, 24, L"%d", static_cast<int>(value));
    else
        std::swprintf(text, 24, L"%u", value);
    return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    wchar_t text[64] = {};
    if (translated)
        *translated = FALSE;
    if (!GetDlgItemText(dialog, id, text, 64))
        return 0;
    wchar_t* end = nullptr;
    const wchar_t* p = text;
    while (*p == L' ')
        ++p;
    errno = 0;
    const long long v =
        isSigned ? std::wcstoll(p, &end, 10) : static_cast<long long>(std::wcstoull(p, &end, 10));
    while (end && *end == L' ')
        ++end;
    if (end == p || (end && *end) || errno == ERANGE || (!isSigned && *p == L'-') ||
        (isSigned ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > UINT32_MAX)))
        return 0;
    if (translated)
        *translated = TRUE;
    return static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND h = GetDlgItem(dialog, id);
    if (!h)
        return FALSE;
    SendMessage(h, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return static_cast<UINT>(SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    for (int id = first; id <= last; ++id)
        if (HWND h = GetDlgItem(dialog, id))
            SendMessage(h, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

namespace
{
bool Tabbable(HWND h)
{
    WndEntry* e = Lookup(h);
    return e && e->widget && !e->widget->isHidden() && e->widget->isEnabled() && (e->style & WS_TABSTOP);
}

// Controls in tab order, descending into children that say they hold controls.
void CollectTabOrder(HWND parent, std::vector<HWND>& out)
{
    for (HWND c : ChildrenOf(parent)) {
        WndEntry* e = Lookup(c);
        if (!e || !e->widget || e->widget->isHidden())
            continue;
        if (e->exStyle & WS_EX_CONTROLPARENT) {
            if (Tabbable(c))
                out.push_back(c);
            CollectTabOrder(c, out);
        } else
            out.push_back(c);
    }
}
} // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> all;
    CollectTabOrder(dialog, all);
    std::vector<HWND> order;
    for (HWND h : all)
        if (Tabbable(h))
            order.push_back(h);
    if (order.empty())
        return nullptr;
    auto it = std::find(order.begin(), order.end(), control);
    if (it == order.end()) {
        // A control that is not a tab stop: start from its place among all controls.
        auto at = std::find(all.begin(), all.end(), control);
        if (at == all.end())
            return previous ? order.back() : order.front();
        if (previous) {
            for (auto r = std::make_reverse_iterator(at); r != all.rend(); ++r)
                if (Tabbable(*r))
                    return *r;
            return order.back();
        }
        for (auto f = at + 1; f != all.end(); ++f)
            if (Tabbable(*f))
                return *f;
        return order.front();
    }
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    const std::ptrdiff_t i = it - order.begin();
    return order[static_cast<size_t>((i + (previous ? n - 1 : 1)) % n)];
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    auto siblings = ChildrenOf(dialog);
    auto it = std::find(siblings.begin(), siblings.end(), control);
    if (it == siblings.end())
        return nullptr;
    // The group runs from a WS_GROUP control to the control before the next one.
    auto isGroupStart = [](HWND h) {
        WndEntry* e = Lookup(h);
        return e && (e->style & WS_GROUP);
    };
    auto first = it;
    while (first != siblings.begin() && !isGroupStart(*first))
        --first;
    auto last = it + 1;
    while (last != siblings.end() && !isGroupStart(*last))
        ++last;
    std::vector<HWND> group(first, last);
    auto pos = std::find(group.begin(), group.end(), control) - group.begin();
    const auto n = static_cast<std::ptrdiff_t>(group.size());
    for (std::ptrdiff_t step = 1; step < n; ++step) {
        HWND h = group[static_cast<size_t>((pos + (previous ? n - step : step)) % n)];
        WndEntry* e = Lookup(h);
        if (e && e->widget && !e->widget->isHidden() && e->widget->isEnabled())
            return h;
    }
    return control;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

HWND FindWindow(LPCTSTR className, LPCTSTR windowName)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        HWND h = HandleOf(w);
        WndEntry* e = h ? Lookup(h) : nullptr;
        if (!e || (e->style & WS_CHILD))
            continue;
        if (className &&
            (!e->cls || QString::fromStdWString(e->cls->name)
                                .compare(QString::fromWCharArray(className), Qt::CaseInsensitive) != 0))
            continue;
        if (windowName && e->text != windowName)
            continue;
        return h;
    }
    return FindRemoteWindow(className, windowName);
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId)
{
    if (!IsWindow(hwnd))
        return 0;
    if (processId)
        *processId = static_cast<DWORD>(QCoreApplication::applicationPid());
    return UiThreadId();
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF, BYTE alpha, DWORD flags)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !e->widget || !IsGuiThread())
        return FALSE;
    // As on the original system, only a layered window takes an alpha.
    if (!(e->exStyle & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if ((flags & LWA_ALPHA) && e->widget->isWindow()) {
        e->alpha = alpha;
        e->widget->setWindowOpacity(alpha / 255.0);
    }
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !(e->exStyle & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (key)
        *key = 0;
    if (alpha)
        *alpha = e->alpha;
    if (flags)
        *flags = LWA_ALPHA;
    return TRUE;
}

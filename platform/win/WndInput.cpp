// Capture, key state, cursors, mouse-leave tracking and the moving and sizing
// of a window by its caption or border.

#include <array>
#include <atomic>
#include <map>
#include <mutex>

#include <QApplication>
#include <QCursor>
#include <QPixmap>
#include <QWidget>

#include "platform/win/MsgQueue.h"
#include "platform/win/WinModal.h"
#include "platform/win/WinUser.h"
#include "platform/win/WndInternal.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
// Set only by SetCapture and ReleaseCapture. Readers check it against the window table, so a
// window that is gone reads as no capture.
HWND g_capture = nullptr;
// Indexed by virtual-key code 0 to 255, and atomic so that reads from other threads are well
// defined while events update it.
std::array<std::atomic<bool>, 256> g_keyDown{};
// Flips on each press that follows a release, which gives GetKeyState its low toggle bit.
std::array<std::atomic<bool>, 256> g_keyToggled{};
HCURSOR g_cursor = nullptr;
// The ClipCursor rectangle, used only while g_clipped is set. Confined treats right and bottom as
// exclusive.
RECT g_clip{};
bool g_clipped = false;
// The cursor as the last mouse event saw it; synthetic input moves no real
// cursor. Atomic: workers read it for the messages they post.
std::atomic<bool> g_haveCursor{false};
std::atomic<int> g_cursorX{0};
std::atomic<int> g_cursorY{0};

// A caption or border drag in progress: the window, its hit-test code, and the cursor point and
// window rect at the start. A null hwnd means no drag.
struct Track
{
    HWND hwnd = nullptr;
    int hit = 0;
    QPoint start;
    QRect startRect;
};
Track g_track;

// Cursors made from images; their handles lie above the system cursors' ids.
std::mutex g_cursorLock;
std::map<HCURSOR, QCursor> g_imageCursors;
std::map<UINT, HCURSOR> g_cursorResources;
// Advances by 4 for each cursor made from an image.
UINT_PTR g_nextCursor = 0x20000;

HCURSOR AddImageCursor(const QCursor& cursor)
{
    std::lock_guard<std::mutex> guard(g_cursorLock);
    HCURSOR handle = reinterpret_cast<HCURSOR>(g_nextCursor);
    g_nextCursor += 4;
    g_imageCursors.emplace(handle, cursor);
    return handle;
}

QCursor CursorOf(HCURSOR cursor);

// Any id not listed, including null, falls back to the arrow.
Qt::CursorShape ShapeOf(HCURSOR cursor)
{
    switch (reinterpret_cast<ULONG_PTR>(cursor)) {
    case 32513:
        return Qt::IBeamCursor;
    case 32514:
        return Qt::WaitCursor;
    case 32515:
        return Qt::CrossCursor;
    case 32516:
        return Qt::UpArrowCursor;
    case 32642:
        return Qt::SizeFDiagCursor;
    case 32643:
        return Qt::SizeBDiagCursor;
    case 32644:
        return Qt::SizeHorCursor;
    case 32645:
        return Qt::SizeVerCursor;
    case 32646:
        return Qt::SizeAllCursor;
    case 32648:
        return Qt::ForbiddenCursor;
    case 32649:
        return Qt::PointingHandCursor;
    case 32650:
        return Qt::BusyCursor;
    case 32651:
        return Qt::WhatsThisCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Cursors made from images are looked up first under the lock; any other handle is taken as a
// system cursor id.
QCursor CursorOf(HCURSOR cursor)
{
    {
        std::lock_guard<std::mutex> guard(g_cursorLock);
        auto it = g_imageCursors.find(cursor);
        if (it != g_imageCursors.end())
            return it->second;
    }
    return QCursor(ShapeOf(cursor));
}

// The cursor goes on the capture window's widget while there is one, else on the widget under the
// real pointer. That widget can be null, and then nothing is set.
QWidget* CursorWidget()
{
    if (WndEntry* e = Lookup(g_capture))
        return e->widget;
    QWidget* w = QApplication::widgetAt(QCursor::pos());
    return w;
}

// Example: with clip (0,0,100,50), the point (120,-5) becomes (99,0). The max keeps the clamp
// range valid for an empty rect where left equals right.
QPoint Confined(QPoint p)
{
    if (!g_clipped)
        return p;
    return QPoint(std::clamp<int>(p.x(), g_clip.left, std::max(g_clip.left, g_clip.right - 1)),
                  std::clamp<int>(p.y(), g_clip.top, std::max(g_clip.top, g_clip.bottom - 1)));
}
} // namespace

namespace vantor::win
{
// Codes outside 1 to 255 are dropped. The toggle flips only on the first down of a press, so
// repeated downs do not flip it again.
void NoteKey(int vk, bool down)
{
    if (vk <= 0 || vk > 255)
        return;
    if (down && !g_keyDown[static_cast<size_t>(vk)])
        g_keyToggled[static_cast<size_t>(vk)] = !g_keyToggled[static_cast<size_t>(vk)];
    g_keyDown[static_cast<size_t>(vk)] = down;
}

// Overwrites the buttons and the generic modifier keys from each mouse event; GetKeyState maps the
// left and right variants onto these entries.
void NoteButtons(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    g_keyDown[VK_LBUTTON] = (buttons & Qt::LeftButton) != 0;
    g_keyDown[VK_RBUTTON] = (buttons & Qt::RightButton) != 0;
    g_keyDown[VK_MBUTTON] = (buttons & Qt::MiddleButton) != 0;
    g_keyDown[VK_SHIFT] = (mods & Qt::ShiftModifier) != 0;
    g_keyDown[VK_CONTROL] = (mods & Qt::ControlModifier) != 0;
    g_keyDown[VK_MENU] = (mods & Qt::AltModifier) != 0;
}

// Once this has been called, GetCursorPos on any thread uses the noted point rather than asking
// Qt.
void NoteCursor(QPoint global)
{
    g_cursorX = global.x();
    g_cursorY = global.y();
    g_haveCursor = true;
}

// Alt has no MK_ flag, so VK_MENU is left out of the flags sent with mouse messages.
int CurrentKeyFlags()
{
    int flags = 0;
    if (g_keyDown[VK_LBUTTON])
        flags |= MK_LBUTTON;
    if (g_keyDown[VK_RBUTTON])
        flags |= MK_RBUTTON;
    if (g_keyDown[VK_MBUTTON])
        flags |= MK_MBUTTON;
    if (g_keyDown[VK_SHIFT])
        flags |= MK_SHIFT;
    if (g_keyDown[VK_CONTROL])
        flags |= MK_CONTROL;
    return flags;
}

// Ensures that neither the capture nor a drag refers to the departing window. ReleaseCapture still
// sends WM_CAPTURECHANGED if the window is still in the table.
void CaptureWindowGone(HWND hwnd)
{
    if (g_capture == hwnd)
        ReleaseCapture();
    if (g_track.hwnd == hwnd)
        g_track = Track{};
}

// Walks up from the capture window through WS_CHILD links only. The capture is released when hwnd
// is the capture window or an ancestor reached that way, and the walk stops at the first top-level
// or unknown window.
void CaptureWindowUnusable(HWND hwnd)
{
    // A child of a hidden or disabled window is as unusable as the window itself.
    for (HWND h = GetCapture(); h; h = GetParent(h)) {
        if (h == hwnd) {
            ReleaseCapture();
            return;
        }
        const WndEntry* e = Lookup(h);
        if (!e || !(e->style & WS_CHILD))
            return;
    }
}

void CaptureLeftTheProgram()
{
    // On the desktop the capture window hears every move on the screen; without a
    // pointer grab the move that takes the cursor off the program's windows is the
    // last one seen, so the capture window is told where the cursor went.
    HWND cap = GetCapture();
    WndEntry* e = Lookup(cap);
    // Acts only while no button is down and the pointer is over none of the program's widgets.
    if (!e || !e->widget || QApplication::mouseButtons() != Qt::NoButton)
        return;
    const QPoint global = QCursor::pos();
    if (QApplication::widgetAt(global))
        return;
    NoteCursor(global);
    // The client coordinates may be negative here; MAKELPARAM packs each one into 16 bits.
    const QPoint origin = ClientOriginOnScreen(e);
    PostMessage(cap, WM_MOUSEMOVE, static_cast<WPARAM>(CurrentKeyFlags()),
                MAKELPARAM(global.x() - origin.x(), global.y() - origin.y()));
}

// Only the UI thread clears the capture and drags before a modal loop; other threads leave them
// alone.
void BeginModalLoop(bool cancelMode)
{
    if (!IsGuiThread())
        return;
    if (HWND cap = GetCapture()) {
        if (cancelMode)
            SendMessage(cap, WM_CANCELMODE, 0, 0);
        // A window that keeps its capture through WM_CANCELMODE loses it all the same.
        if (GetCapture())
            ReleaseCapture();
    }
    // A caption drag under way ends where it is.
    EndSystemTrack(nullptr);
}

// With null it ends any drag; with a window it ends only that window's drag. The state is cleared
// before WM_EXITSIZEMOVE is sent, so a handler sees no drag in progress.
void EndSystemTrack(HWND hwnd)
{
    if (!g_track.hwnd || (hwnd && g_track.hwnd != hwnd))
        return;
    HWND tracked = g_track.hwnd;
    g_track = Track{};
    SendMessage(tracked, WM_EXITSIZEMOVE, 0, 0);
}

// Replaces any drag already under way without sending that drag a WM_EXITSIZEMOVE.
void StartSystemTrack(HWND hwnd, int hitCode, QPoint globalStart)
{
    WndEntry* e = Lookup(hwnd);
    if (!e || !e->widget)
        return;
    g_track = Track{hwnd, hitCode, globalStart, WindowRectOf(e)};
    SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
}

bool SystemTracking()
{
    return g_track.hwnd != nullptr;
}

// Moves or sizes the tracked window to follow the cursor; true while tracking.
bool FeedSystemTrack(bool release, QPoint global)
{
    if (!g_track.hwnd)
        return false;
    HWND hwnd = g_track.hwnd;
    WndEntry* e = Lookup(hwnd);
    if (!e || !e->widget) {
        g_track = Track{};
        return false;
    }
    // Each step works from the start rect and start point, not from the last position. For
    // example, a start at (100,100) and a cursor now at (130,90) with HTBOTTOMRIGHT make the rect
    // 30 wider and 10 lower in height.
    const QPoint d = Confined(global) - g_track.start;
    QRect r = g_track.startRect;
    switch (g_track.hit) {
    case HTCAPTION:
        r.translate(d);
        break;
    case HTLEFT:
        r.setLeft(r.left() + d.x());
        break;
    case HTRIGHT:
        r.setRight(r.right() + d.x());
        break;
    case HTTOP:
        r.setTop(r.top() + d.y());
        break;
    case HTBOTTOM:
        r.setBottom(r.bottom() + d.y());
        break;
    case HTTOPLEFT:
        r.setTopLeft(r.topLeft() + d);
        break;
    case HTTOPRIGHT:
        r.setTop(r.top() + d.y());
        r.setRight(r.right() + d.x());
        break;
    case HTBOTTOMLEFT:
        r.setBottom(r.bottom() + d.y());
        r.setLeft(r.left() + d.x());
        break;
    case HTBOTTOMRIGHT:
        r.setBottomRight(r.bottomRight() + d);
        break;
    default:
        break;
    }
    // Dragging past the opposite edge would invert the rect, so width and height are held at 1 or
    // more.
    if (r.width() < 1)
        r.setWidth(1);
    if (r.height() < 1)
        r.setHeight(1);
    QPoint pos = r.topLeft();
    // A child is placed in its parent's coordinates, so its screen point is mapped first; a
    // top-level window keeps screen coordinates.
    if (!e->widget->isWindow() && e->widget->parentWidget())
        pos = e->widget->parentWidget()->mapFromGlobal(pos);
    MoveWindow(hwnd, pos.x(), pos.y(), r.width(), r.height(), TRUE);
    // The move for the release point is applied before the drag ends, so the final cursor position
    // counts.
    if (release) {
        g_track = Track{};
        SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
    }
    return true;
}
} // namespace vantor::win

// The capture is this layer's own routing (the event translation sends every mouse
// message to the capture window); it takes no pointer grab from the windowing
// system, so no grab outlives the button press that the system itself holds.
HWND SetCapture(HWND hwnd)
{
    // Off the UI thread nothing changes and null comes back. An unknown hwnd leaves the capture as
    // it is and returns the current one. The old window hears WM_CAPTURECHANGED with the new
    // handle in lParam.
    if (!IsGuiThread())
        return nullptr;
    HWND old = g_capture;
    if (!Lookup(hwnd) || old == hwnd)
        return old;
    g_capture = hwnd;
    if (Lookup(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    // The old handle is reported only if it still names a window.
    return Lookup(old) ? old : nullptr;
}

HWND GetCapture()
{
    return Lookup(g_capture) ? g_capture : nullptr;
}

// The capture is cleared before the message is sent, so the old window's handler sees no capture.
// The result is TRUE even when none was held.
BOOL ReleaseCapture()
{
    HWND old = g_capture;
    g_capture = nullptr;
    if (old && Lookup(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

// Only TME_LEAVE and TME_CANCEL are acted on; other flags and the hover time have no effect.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    if (!track)
        return FALSE;
    WndEntry* e = Lookup(track->hwndTrack);
    if (!e)
        return FALSE;
    if (track->dwFlags & TME_CANCEL) {
        if (track->dwFlags & TME_LEAVE)
            e->trackLeave = false;
        return TRUE;
    }
    if (track->dwFlags & TME_LEAVE) {
        // A cursor already outside the window gets its leave notice at once.
        POINT pt;
        GetCursorPos(&pt);
        // Tested against the position GetCursorPos reports, which may be the noted or confined
        // point rather than the real pointer.
        if (!WindowRectOf(e).contains(QPoint(pt.x, pt.y)))
            PostMessage(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
        else
            e->trackLeave = true;
    }
    return TRUE;
}

// Left and right Shift, Ctrl and Alt report the generic key's down bit but their own toggle bit.
// Example: Shift held after two presses gives 0x8000, a negative SHORT, with toggle 0.
SHORT GetKeyState(int vk)
{
    if (vk < 0 || vk > 255)
        return 0;
    bool down = g_keyDown[static_cast<size_t>(vk)];
    if (vk == VK_LSHIFT || vk == VK_RSHIFT)
        down = g_keyDown[VK_SHIFT];
    else if (vk == VK_LCONTROL || vk == VK_RCONTROL)
        down = g_keyDown[VK_CONTROL];
    else if (vk == VK_LMENU || vk == VK_RMENU)
        down = g_keyDown[VK_MENU];
    return static_cast<SHORT>((down ? 0x8000 : 0) | (g_keyToggled[static_cast<size_t>(vk)] ? 1 : 0));
}

// Keeps only the down bit of the recorded state; no hardware state is read.
SHORT GetAsyncKeyState(int vk)
{
    return static_cast<SHORT>(GetKeyState(vk) & 0x8000);
}

BOOL GetCursorPos(LPPOINT pt)
{
    if (!pt)
        return FALSE;
    QPoint p(g_cursorX.load(), g_cursorY.load());
    // Before any mouse event is noted, the UI thread asks Qt for the real pointer, while other
    // threads get (0,0); either result is then confined.
    if (!g_haveCursor && IsGuiThread())
        p = QCursor::pos();
    p = Confined(p);
    *pt = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    // A point outside the clip rect is moved to its edge. The noted position is updated before Qt
    // moves the pointer.
    const QPoint p = Confined(QPoint(x, y));
    NoteCursor(p);
    QCursor::setPos(p);
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    // A null cursor shows a blank cursor over that widget. Only one widget is changed: the capture
    // window's or the one under the pointer.
    HCURSOR old = g_cursor;
    g_cursor = cursor;
    if (QWidget* w = CursorWidget())
        w->setCursor(cursor ? CursorOf(cursor) : QCursor(Qt::BlankCursor));
    return old;
}

HCURSOR GetCursor()
{
    return g_cursor;
}

HCURSOR LoadCursor(HINSTANCE, LPCTSTR name)
{
    if (!IS_INTRESOURCE(name))
        return nullptr;
    const auto id = reinterpret_cast<ULONG_PTR>(name);
    {
        std::lock_guard<std::mutex> guard(g_cursorLock);
        auto it = g_cursorResources.find(static_cast<UINT>(id));
        if (it != g_cursorResources.end())
            return it->second;
    }
    // Inside this range the id itself serves as the handle, which CursorOf turns into a Qt shape.
    if (id < 32512 || id > 32651)
        return nullptr;
    return reinterpret_cast<HCURSOR>(id);
}

// Maps an application resource id to a system cursor. A name that LoadCursor rejects leaves any
// earlier mapping for the id in place.
void RegisterCursorResource(UINT id, LPCTSTR systemCursor)
{
    HCURSOR cursor = LoadCursor(nullptr, systemCursor);
    std::lock_guard<std::mutex> guard(g_cursorLock);
    if (cursor)
        g_cursorResources[id] = cursor;
}

HCURSOR LoadCursorFromFile(LPCTSTR fileName)
{
    if (!fileName || !IsGuiThread())
        return nullptr;
    // QPixmap needs the GUI thread, hence the check above. The hot spot is always the top-left
    // corner.
    const QPixmap pixmap(QString::fromWCharArray(fileName));
    if (pixmap.isNull())
        return nullptr;
    return AddImageCursor(QCursor(pixmap, 0, 0));
}

BOOL RegisterCursorImage(UINT id, LPCTSTR imageFile, int hotX, int hotY)
{
    if (!imageFile || !IsGuiThread())
        return FALSE;
    const QPixmap pixmap(QString::fromWCharArray(imageFile));
    // A missing or broken image leaves the resource unknown; LoadCursor then gives null.
    if (pixmap.isNull())
        return FALSE;
    HCURSOR cursor = AddImageCursor(QCursor(pixmap, hotX, hotY));
    std::lock_guard<std::mutex> guard(g_cursorLock);
    g_cursorResources[id] = cursor;
    return TRUE;
}

BOOL ClipCursor(const RECT* rc)
{
    // Null lifts the clip, and the rectangle is copied rather than kept by pointer. It bounds only
    // the positions this layer reports and sets, not the real pointer.
    g_clipped = rc != nullptr;
    if (rc)
        g_clip = *rc;
    return TRUE;
}

BOOL GetClipCursor(LPRECT rc)
{
    if (!rc)
        return FALSE;
    // Without a clip, the whole virtual screen is reported, built from its origin and size
    // metrics.
    if (g_clipped)
        *rc = g_clip;
    else
        *rc = RECT{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                   GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                   GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    return TRUE;
}

// Only counts calls, starting at zero; the pointer's visibility is never changed.
int ShowCursor(BOOL show)
{
    static int count = 0;
    count += show ? 1 : -1;
    return count;
}

// Always FALSE: no drag is detected here.
BOOL DragDetect(HWND, POINT)
{
    return FALSE;
}

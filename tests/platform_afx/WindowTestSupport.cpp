/*
 * Implements the test helpers declared in the header. Synthetic mouse and key input becomes Qt
 * events that are sent straight to the widget behind a window handle, which is found through the
 * window table. CRecordWnd stores every message its window procedure receives, so tests can count
 * them or read the newest one. Windows that share a journal also append "name:MESSAGE" for the
 * messages in their journalled list, and "name:pre:MESSAGE" for everything passed to
 * PreTranslateMessage, which gives one order across several windows. A file-scope object points
 * the per-user runtime folder at a temporary directory during static initialisation.
 */
#include "WindowTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>

#include "platform/win/WndTable.h"
#include "tests/support/TestPaths.h"

namespace vantor::test
{
namespace
{
// Windows list themselves in the per-user runtime folder; tests keep that in a
// private folder of their own.
struct PrivateRuntimeFolder
{
    TempDir dir;
    // The TempDir member is built before this body runs, so its path exists when it is exported;
    // it lives as long as g_runtime, so the folder stays for the whole run.
    PrivateRuntimeFolder() { qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir.Str())); }
};
PrivateRuntimeFolder g_runtime;
} // namespace

namespace
{
// Returns null for a handle missing from the table (destroyed or never made), and every caller
// then drops the event silently.
QWidget* WidgetOf(HWND hwnd)
{
    vantor::win::WndEntry* e = vantor::win::Lookup(hwnd);
    return e ? e->widget : nullptr;
}
} // namespace

void MouseAt(HWND hwnd, QPoint client, int type, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers mods)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return;
    // Finds where the client area's top-left lies on the screen, so the global position can be
    // derived from the client point.
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    // Example: client origin on screen at (10,20) and client point (5,5) give global (15,25).
    const QPointF global(origin.x + client.x(), origin.y + client.y());
    // Both the local and the window position are the client point, so the widget is treated as
    // covering exactly the client area.
    QMouseEvent event(static_cast<QEvent::Type>(type), QPointF(client), QPointF(client), global, button,
                      buttons, mods);
    // sendEvent delivers synchronously, so the window's recorded messages can be checked as soon
    // as this returns.
    QApplication::sendEvent(w, &event);
}

void MouseAtScreen(HWND hwnd, QPoint screen, int type, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    // Inverse of the conversion in MouseAt: screen (15,25) with client origin (10,20) becomes
    // client (5,5); no modifiers are passed.
    MouseAt(hwnd, screen - QPoint(origin.x, origin.y), type, button, buttons);
}

void MousePress(HWND hwnd, QPoint client, Qt::MouseButton button)
{
    // The pressed button is also reported as held, matching the button state after a press.
    MouseAt(hwnd, client, QEvent::MouseButtonPress, button, button);
}

void MouseRelease(HWND hwnd, QPoint client, Qt::MouseButton button)
{
    // No buttons are reported as held after the release.
    MouseAt(hwnd, client, QEvent::MouseButtonRelease, button, Qt::NoButton);
}

void MouseMove(HWND hwnd, QPoint client, Qt::MouseButtons buttons)
{
    MouseAt(hwnd, client, QEvent::MouseMove, Qt::NoButton, buttons);
}

// Follows Qt's own sequence for a double click: press, release, then a double-click event in place
// of the second press, then release. Only the left button is used.
void MouseDoubleClick(HWND hwnd, QPoint client)
{
    MousePress(hwnd, client);
    MouseRelease(hwnd, client);
    MouseAt(hwnd, client, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    MouseRelease(hwnd, client);
}

// text is the character the key produces; it defaults to empty for keys that produce none.
void KeyPress(HWND hwnd, int qtKey, const QString& text, Qt::KeyboardModifiers mods)
{
    if (QWidget* w = WidgetOf(hwnd)) {
        QKeyEvent event(QEvent::KeyPress, qtKey, mods, text);
        QApplication::sendEvent(w, &event);
    }
}

void KeyRelease(HWND hwnd, int qtKey, Qt::KeyboardModifiers mods)
{
    if (QWidget* w = WidgetOf(hwnd)) {
        QKeyEvent event(QEvent::KeyRelease, qtKey, mods);
        QApplication::sendEvent(w, &event);
    }
}

BOOL CRecordWnd::CreatePopup(const RECT& rc, CWnd* owner, DWORD style)
{
    // Converts the rectangle to position and size: (10,20,210,120) becomes x=10, y=20, width 200,
    // height 100. There is no class name and no menu or ID, and the owner is optional.
    return CreateEx(0, nullptr, L"record", style, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                    owner ? owner->m_hWnd : nullptr, nullptr);
}

BOOL CRecordWnd::CreateChild(const RECT& rc, CWnd* parent, UINT id, DWORD style)
{
    // Uses CWnd's rectangle overload, with id becoming the control ID that GetDlgCtrlID and
    // GetDlgItem report.
    return CreateEx(0, nullptr, L"child", style, rc, parent, id);
}

// Counts over every message since seen was last cleared; tests clear it directly to count only
// what follows a step.
int CRecordWnd::Count(UINT message) const
{
    int n = 0;
    for (const Seen& s : seen)
        n += s.message == message;
    return n;
}

// Walks backwards so the newest match wins. The pointer becomes invalid once seen grows again,
// because the vector may reallocate.
const CRecordWnd::Seen* CRecordWnd::Last(UINT message) const
{
    for (auto it = seen.rbegin(); it != seen.rend(); ++it)
        if (it->message == message)
            return &*it;
    return nullptr;
}

LRESULT CRecordWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recording before forwarding means messages sent while the default handling runs appear after
    // this one, both in seen and in the journal.
    seen.push_back(Seen{message, wParam, lParam});
    // A message is journalled only when a journal is attached and its number is in journalled.
    if (journal && std::find(journalled.begin(), journalled.end(), message) != journalled.end())
        journal->push_back(name + ":" + MessageName(message));
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CRecordWnd::PreTranslateMessage(MSG* pMsg)
{
    // Every pretranslated message is journalled, whatever journalled holds, so a journal separates
    // posted messages (which get a pre entry) from sent ones.
    if (journal)
        journal->push_back(name + ":pre:" + MessageName(pMsg->message));
    // With no preTranslate hook, FALSE lets the message go on to dispatch.
    return preTranslate ? preTranslate(pMsg) : FALSE;
}

// Messages without a name here fall back to their decimal number, so journal entries never come
// out empty.
std::string MessageName(UINT message)
{
    switch (message) {
    case WM_CREATE:
        return "CREATE";
    case WM_NCCREATE:
        return "NCCREATE";
    case WM_DESTROY:
        return "DESTROY";
    case WM_NCDESTROY:
        return "NCDESTROY";
    case WM_SIZE:
        return "SIZE";
    case WM_MOVE:
        return "MOVE";
    case WM_SHOWWINDOW:
        return "SHOWWINDOW";
    case WM_GETMINMAXINFO:
        return "GETMINMAXINFO";
    case WM_PARENTNOTIFY:
        return "PARENTNOTIFY";
    case WM_TIMER:
        return "TIMER";
    case WM_KEYDOWN:
        return "KEYDOWN";
    case WM_KEYUP:
        return "KEYUP";
    case WM_CHAR:
        return "CHAR";
    case WM_LBUTTONDOWN:
        return "LBUTTONDOWN";
    case WM_LBUTTONUP:
        return "LBUTTONUP";
    case WM_MOUSEMOVE:
        return "MOUSEMOVE";
    case WM_CAPTURECHANGED:
        return "CAPTURECHANGED";
    case WM_CANCELMODE:
        return "CANCELMODE";
    case WM_USER:
        return "USER";
    case WM_USER + 1:
        return "USER+1";
    case WM_USER + 2:
        return "USER+2";
    default:
        return std::to_string(message);
    }
}
} // namespace vantor::test

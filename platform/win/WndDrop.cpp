// Files dropped on a window that accepts them arrive as a posted WM_DROPFILES
// with an HDROP: the paths and the drop point in client coordinates.

#include <cwchar>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <QDropEvent>
#include <QMimeData>
#include <QObject>
#include <QUrl>
#include <QWidget>

#include "platform/win/MsgQueue.h"
#include "platform/win/WinUser.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
// The paths and point of one drop, kept in g_drops from the moment it is made until DragFinish
// erases it.
struct DropData
{
    std::vector<std::wstring> files;
    // The drop point in the target widget's coordinates, as the QDropEvent reported it.
    POINT pt;
};

// Guards both g_drops and g_nextDrop for every function here that reads or changes them.
std::mutex g_lock;
std::map<HDROP, std::unique_ptr<DropData>> g_drops;
// The next handle to give out; handles are counter values used only as map keys, never as memory.
UINT_PTR g_nextDrop = 0x40000;

HDROP NewDrop(std::vector<std::wstring> files, POINT pt)
{
    std::lock_guard<std::mutex> guard(g_lock);
    HDROP drop = reinterpret_cast<HDROP>(g_nextDrop);
    // Stepping by 4 gives each new drop a handle distinct from every earlier one until the counter
    // wraps.
    g_nextDrop += 4;
    g_drops[drop] = std::make_unique<DropData>(DropData{std::move(files), pt});
    return drop;
}

class DropFilter : public QObject
{
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* w = static_cast<QWidget*>(object);
        HWND hwnd = HandleOf(w);
        WndEntry* e = hwnd ? Lookup(hwnd) : nullptr;
        // Only windows flagged by DragAcceptFiles take part; every other window leaves the event
        // to Qt.
        if (!e || !(e->exStyle & WS_EX_ACCEPTFILES))
            return false;
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            // A drag that carries no URLs is not accepted, so Qt offers no drop on this window.
            if (!drag->mimeData()->hasUrls())
                return false;
            drag->acceptProposedAction();
            return true;
        }
        if (event->type() != QEvent::Drop)
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        std::vector<std::wstring> files;
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile())
                files.push_back(url.toLocalFile().toStdWString());
        // A drop of only non-local URLs is left to Qt, and no message is posted.
        if (files.empty())
            return false;
        drop->acceptProposedAction();
        const QPoint p = drop->position().toPoint();
        HDROP handle = NewDrop(std::move(files), POINT{p.x(), p.y()});
        // The entry lives until DragFinish erases it; if the post fails, no message carries the
        // handle, so it is freed at once.
        if (!PostMessage(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0))
            DragFinish(handle);
        return true;
    }
};
} // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept)
{
    WndEntry* e = Lookup(hwnd);
    // Off the GUI thread, or for an unknown or widgetless window, nothing changes, not even the
    // style bit.
    if (!e || !e->widget || !IsGuiThread())
        return;
    // One filter serves every window and is never deleted.
    static DropFilter* filter = new DropFilter;
    e->exStyle = accept ? (e->exStyle | WS_EX_ACCEPTFILES) : (e->exStyle & ~WS_EX_ACCEPTFILES);
    e->widget->setAcceptDrops(accept != FALSE);
    // Removing it first leaves at most one install after repeated calls, and none after a FALSE.
    e->widget->removeEventFilter(filter);
    if (accept)
        e->widget->installEventFilter(filter);
}

UINT DragQueryFile(HDROP drop, UINT index, LPTSTR buffer, UINT size)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_drops.find(drop);
    if (it == g_drops.end())
        return 0;
    const auto& files = it->second->files;
    // 0xFFFFFFFF asks for the number of files instead of a path.
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(files.size());
    if (index >= files.size())
        return 0;
    const std::wstring& path = files[index];
    if (buffer && size > 0) {
        // Copies at most size - 1 characters, then terminates; e.g. a 10-character path into size
        // 5 copies 4 characters and returns 4.
        const size_t n = std::min<size_t>(path.size(), size - 1);
        std::wmemcpy(buffer, path.c_str(), n);
        buffer[n] = 0;
        return static_cast<UINT>(n);
    }
    // With no buffer or a zero size, the full length without the terminator is returned, so the
    // caller can size a buffer.
    return static_cast<UINT>(path.size());
}

// FALSE for an unknown handle or a null pt.
BOOL DragQueryPoint(HDROP drop, LPPOINT pt)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_drops.find(drop);
    if (it == g_drops.end() || !pt)
        return FALSE;
    *pt = it->second->pt;
    return TRUE;
}

void DragFinish(HDROP drop)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // Erasing an unknown or already finished handle does nothing.
    g_drops.erase(drop);
}

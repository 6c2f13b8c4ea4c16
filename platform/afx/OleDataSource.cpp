/*
 * Holds drag data as global memory blocks keyed by clipboard format and runs a drag from them.
 * DoDragDrop turns the blocks that have a MIME type into byte copies through Items. It then hands
 * them either to the installed runner or to a Qt drag built in DesktopDrag. The runner is a
 * process-wide std::function guarded by one mutex: AfxSetOleDragRunner swaps it, and DoDragDrop
 * reads a copy. Effects travel as DROPEFFECT bits and are masked by the allowed set on each way
 * out.
 */
#include "platform/afx/OleDataSource.h"

#include <cstring>
#include <mutex>
#include <utility>

#include <QApplication>
#include <QByteArray>
#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QThread>
#include <QWidget>

IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

namespace
{
std::mutex& RunnerLock()
{
    static std::mutex lock;
    return lock;
}

AfxOleDragRunner& Runner()
{
    static AfxOleDragRunner runner;
    return runner;
}

Qt::DropActions ActionsOf(DWORD effects)
{
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (effects & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    return actions;
}

DROPEFFECT EffectOf(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
    // TargetMoveAction, where the target has already taken the data away, is reported as a plain
    // move; ignore and unknown actions give no effect.
    case Qt::TargetMoveAction:
        return DROPEFFECT_MOVE;
    case Qt::LinkAction:
        return DROPEFFECT_LINK;
    default:
        return DROPEFFECT_NONE;
    }
}

DROPEFFECT DesktopDrag(const std::vector<OLE_DRAG_ITEM>& items, DWORD allowed)
{
    auto* data = new QMimeData;
    for (const OLE_DRAG_ITEM& item : items)
        data->setData(QString::fromStdWString(item.mime),
                      QByteArray(reinterpret_cast<const char*>(item.bytes.data()),
                                 static_cast<qsizetype>(item.bytes.size())));
    // The drag needs a QObject parent: the widget under the cursor, else the active window, else
    // the application object.
    QObject* source = QApplication::widgetAt(QCursor::pos());
    if (!source)
        source = QApplication::activeWindow();
    if (!source)
        source = qApp;
    // Qt owns the drag object (through its source) and the data from here on.
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    const Qt::DropActions actions = ActionsOf(allowed);
    // Move is proposed as the default action whenever it is allowed, otherwise copy; a resulting
    // effect outside allowed is masked down to DROPEFFECT_NONE.
    return EffectOf(drag->exec(actions, (actions & Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction)) &
           allowed;
}
} // namespace

AfxOleDragRunner AfxSetOleDragRunner(AfxOleDragRunner runner)
{
    std::lock_guard<std::mutex> guard(RunnerLock());
    return std::exchange(Runner(), std::move(runner));
}

COleDataSource::~COleDataSource()
{
    Empty();
}

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal)
{
    if (!hGlobal)
        return;
    // operator[] inserts an empty slot for a new format; caching the very same block again keeps
    // it rather than freeing what is stored.
    HGLOBAL& slot = m_cache[cfFormat];
    if (slot && slot != hGlobal)
        GlobalFree(slot);
    slot = hGlobal;
}

void COleDataSource::Empty()
{
    for (const auto& [format, block] : m_cache)
        GlobalFree(block);
    m_cache.clear();
}

std::vector<OLE_DRAG_ITEM> COleDataSource::Items() const
{
    std::vector<OLE_DRAG_ITEM> items;
    for (const auto& [format, block] : m_cache) {
        OLE_DRAG_ITEM item{format, vantor::win::ClipboardFormatMime(format), {}, block};
        // A format without a MIME type cannot leave the program.
        if (item.mime.empty())
            continue;
        const SIZE_T size = GlobalSize(block);
        // A zero-sized or unlockable block still yields an item, with empty bytes; the item's
        // hGlobal stays owned by the cache.
        if (const void* bytes = size ? GlobalLock(block) : nullptr) {
            item.bytes.resize(size);
            std::memcpy(item.bytes.data(), bytes, size);
            GlobalUnlock(block);
        }
        items.push_back(std::move(item));
    }
    return items;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT /*lpRectStartDrag*/)
{
    const DWORD allowed = dwEffects & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    if (!allowed || !qApp || QThread::currentThread() != qApp->thread())
        return DROPEFFECT_NONE;
    const std::vector<OLE_DRAG_ITEM> items = Items();
    if (items.empty())
        return DROPEFFECT_NONE;
    // The runner is copied under the lock and called outside it, so a runner may itself call
    // AfxSetOleDragRunner without blocking on the same mutex.
    AfxOleDragRunner runner;
    {
        std::lock_guard<std::mutex> guard(RunnerLock());
        runner = Runner();
    }
    const DROPEFFECT effect = runner ? runner(items, allowed) : DesktopDrag(items, allowed);
    return effect & allowed;
}

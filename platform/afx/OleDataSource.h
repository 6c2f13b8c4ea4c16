#pragma once

// COleDataSource: data offered to a drag-and-drop as global memory blocks,
// one per clipboard format. The source owns the blocks it caches and frees
// them when it is emptied or destroyed, as OLE releases a cached medium.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/afx/CmdTarget.h"
#include "platform/win/WinMemory.h"
#include "platform/win/WinOle.h"

// What a drag carries for one format.
struct OLE_DRAG_ITEM
{
    CLIPFORMAT format;
    std::wstring mime;
    std::vector<BYTE> bytes;
    HGLOBAL hGlobal;
};

// Runs a drag in place of the desktop's drag loop: gets what is offered and
// the allowed effects, returns the effect the drop had. Tests install one,
// since a headless desktop has no one to drop anything.
using AfxOleDragRunner = std::function<DROPEFFECT(const std::vector<OLE_DRAG_ITEM>& items, DWORD allowed)>;
// Returns the runner it replaces; an empty runner restores the desktop's loop.
AfxOleDragRunner AfxSetOleDragRunner(AfxOleDragRunner runner);

class COleDataSource : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDataSource)
public:
    COleDataSource() = default;
    ~COleDataSource() override;
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // Takes the block over; a block cached before under the same format is freed.
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal);
    // Frees every cached block.
    void Empty();
    // Runs the drag on the UI thread until the drop or its cancellation and
    // returns the effect: one of dwEffects, or DROPEFFECT_NONE. Nothing cached,
    // no allowed effect or another thread give DROPEFFECT_NONE at once.
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = nullptr);

private:
    std::vector<OLE_DRAG_ITEM> Items() const;

    std::map<CLIPFORMAT, HGLOBAL> m_cache;
};

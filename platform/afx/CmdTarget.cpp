/*
 * Finds and runs handlers through the message-map tables. The lookup starts at the object's most
 * derived map and follows pfnGetBaseMap through each base in turn. CCmdTarget's own map is empty
 * and has no base, so it ends the chain. OnCmdMsg routes WM_COMMAND through this lookup.
 */
#include "platform/afx/CmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->nMessage != message || e->nCode != code)
                continue;
            if (e->nID == 0 && e->nLastID == 0 && id == 0)
                return e;
            // Id ranges are inclusive: an entry for 100 to 105 takes id 103, and the first
            // matching entry wins.
            if (id >= e->nID && id <= e->nLastID)
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void*)
{
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(0x0111 /* WM_COMMAND */, static_cast<UINT>(nCode), nID);
    if (!e)
        return FALSE;
    LRESULT result = 0;
    // The handler's LRESULT is dropped; only whether it handled the command comes back.
    return e->pfn(this, MAKEWPARAM(nID, nCode), reinterpret_cast<LPARAM>(pExtra), &result);
}

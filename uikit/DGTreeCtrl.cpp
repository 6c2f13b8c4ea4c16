/*
 * Turns a tree control into a three-state check tree that reports to its parent. SetCheckState
 * writes an item's state image index, pushes it down to the descendants when cascading and up to
 * the ancestors through TreeCheck's walkers, which see the tree through CheckView, then sends
 * m_nMsgCheck. Clicks on a box and the Space key toggle the index. OnLButtonDown stores the hit
 * flags that OnClick and OnRClick read later. Drag start asks the parent for bytes and a format
 * and offers them to OLE drag-and-drop; custom draw paints the selected label itself.
 */
#include "uikit/DGTreeCtrl.h"

#include <cstring>

#include "platform/afx/OleDataSource.h"
#include "platform/win/WinGdi.h"
#include "uikit/TreeCheck.h"

IMPLEMENT_DYNAMIC(CDGTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CDGTreeCtrl, CTreeCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
    ON_NOTIFY_REFLECT(NM_RCLICK, OnRClick)
    ON_NOTIFY_REFLECT(TVN_KEYDOWN, OnKeyDownNotify)
    ON_NOTIFY_REFLECT(TVN_BEGINDRAG, OnBeginDrag)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

namespace
{
// The tree as the propagation walks it: check states are state indexes.
struct CheckView
{
    // Held by reference, so a view lives only as long as the call that builds it on the stack.
    CDGTreeCtrl& tree;
    HTREEITEM GetChildItem(HTREEITEM item) { return tree.GetChildItem(item); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) { return tree.GetNextSiblingItem(item); }
    HTREEITEM GetParentItem(HTREEITEM item) { return tree.GetParentItem(item); }
    // Gives the walkers the state index, not a checked flag, so none, unchecked, partly checked
    // and checked stay apart.
    unsigned GetCheck(HTREEITEM item) { return tree.GetCheckIndex(item); }
    void SetCheck(HTREEITEM item, unsigned index)
    {
        tree.SetItemState(item, INDEXTOSTATEIMAGEMASK(index), TVIS_STATEIMAGEMASK);
    }
};
} // namespace

UINT CDGTreeCtrl::GetCheckIndex(HTREEITEM hItem) const
{
    // The state image index sits in bits 12 to 15: a state of 0x3000 gives 3.
    return (GetItemState(hItem, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12;
}

BOOL CDGTreeCtrl::IsItemChecked(HTREEITEM hItem) const
{
    // A partly checked item (index 2) counts as not checked.
    return GetCheckIndex(hItem) == TreeCheck::kChecked;
}

void CDGTreeCtrl::Tell(UINT nMsg, HTREEITEM hItem, LPARAM lParam)
{
    // A message id of 0 or a missing parent sends nothing; otherwise the parent handles it before
    // this returns.
    CWnd* parent = GetParent();
    if (nMsg && parent)
        parent->SendMessage(nMsg, reinterpret_cast<WPARAM>(hItem), lParam);
}

void CDGTreeCtrl::SetIndexOnly(HTREEITEM hItem, UINT nIndex)
{
    // Writes only this item's index, with no propagation and no message.
    SetItemState(hItem, INDEXTOSTATEIMAGEMASK(nIndex), TVIS_STATEIMAGEMASK);
}

BOOL CDGTreeCtrl::SetCheckState(HTREEITEM hItem, UINT nState, UINT nStateMask, BOOL bCascade)
{
    const BOOL result = SetItemState(hItem, nState, nStateMask);
    // A value without a state index sets bits only.
    if (nState < INDEXTOSTATEIMAGEMASK(1))
        return result;
    // INDEXTOSTATEIMAGEMASK(3) is 0x3000, which gives index 3 back.
    const UINT index = (nState >> 12) & 0xF;
    if (bCascade)
        SetChildrenCheck(hItem, index);
    // Descendants are set first and ancestors second, and the parent is told last, so the parent
    // sees the tree after both have changed; ancestors are updated even when bCascade is FALSE.
    UpdateParentsCheck(hItem, index);
    Tell(m_nMsgCheck, hItem, static_cast<LPARAM>(index));
    return result;
}

void CDGTreeCtrl::SetChildrenCheck(HTREEITEM hItem, UINT nIndex)
{
    CheckView view{*this};
    TreeCheck::SetChildrenCheck(view, hItem, nIndex);
}

void CDGTreeCtrl::UpdateParentsCheck(HTREEITEM hItem, UINT nIndex)
{
    CheckView view{*this};
    TreeCheck::UpdateParentsCheck(view, hItem, nIndex);
}

UINT CDGTreeCtrl::GetChildrenCheck(HTREEITEM hItem)
{
    CheckView view{*this};
    return TreeCheck::GetChildrenCheck(view, hItem);
}

UINT CDGTreeCtrl::RecalcCheck(HTREEITEM hItem, BOOL bUpdateParents)
{
    CheckView view{*this};
    return TreeCheck::RecalcCheck(view, hItem, bUpdateParents != FALSE);
}

void CDGTreeCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    UINT flags = 0;
    const HTREEITEM item = HitTest(point, &flags);
    // Kept for OnClick and OnRClick, which have no hit test of their own.
    m_nLastHitFlags = flags;
    if (item && (flags & TVHT_ONITEMSTATEICON)) {
        const UINT index = TreeCheck::Toggled(GetCheckIndex(item));
        // With cascading off only the clicked item changes, but the parent still hears
        // m_nMsgCheck.
        if (m_bNoCascade) {
            SetIndexOnly(item, index);
            Tell(m_nMsgCheck, item, static_cast<LPARAM>(index));
        } else
            SetCheckState(item, INDEXTOSTATEIMAGEMASK(index), TVIS_STATEIMAGEMASK, TRUE);
        // lParam TRUE marks a click on a box; a label-only hit below sends FALSE, and only when
        // the flags are exactly TVHT_ONITEMLABEL.
        Tell(m_nMsgClick, item, TRUE);
    } else if (item && flags == TVHT_ONITEMLABEL)
        Tell(m_nMsgClick, item, FALSE);
    // The base handler still runs afterwards, so selection and the tree's own mouse handling carry
    // on.
    CTreeCtrl::OnLButtonDown(nFlags, point);
}

void CDGTreeCtrl::OnClick(NMHDR*, LRESULT* pResult)
{
    // The tree does no click handling of its own on a check box.
    *pResult = (m_nLastHitFlags & TVHT_ONITEMSTATEICON) ? 1 : 0;
}

void CDGTreeCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_SPACE) {
        const HTREEITEM item = GetSelectedItem();
        // Items without a box ignore Space, yet the key still never reaches the base handler.
        if (item && GetCheckIndex(item) != TreeCheck::kNone)
            SetCheckState(item, INDEXTOSTATEIMAGEMASK(TreeCheck::Toggled(GetCheckIndex(item))),
                          TVIS_STATEIMAGEMASK, TRUE);
        return;
    }
    CTreeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CDGTreeCtrl::OnKeyDownNotify(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}

void CDGTreeCtrl::OnRClick(NMHDR*, LRESULT* pResult)
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    const HTREEITEM item = HitTest(point);
    // Null when the click was off any item; GetLastRClickItem returns it as it stands.
    m_hLastRClick = item;
    if (m_bSelectOnRClick && item)
        Select(item, TVGN_CARET);
    *pResult = 0;
    // The click message is skipped when the last left button-down hit a box.
    if (!(m_nLastHitFlags & TVHT_ONITEMSTATEICON))
        Tell(m_nMsgClick, item, FALSE);
    // Both messages can carry a null item.
    Tell(m_nMsgRClick, item, 0);
}

void CDGTreeCtrl::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    CWnd* parent = GetParent();
    if (!m_nMsgBeginDrag || !parent)
        return;
    const auto* nm = reinterpret_cast<const NMTREEVIEW*>(pNMHDR);
    // Zeroed so an answer that leaves it untouched starts no drag.
    DGTREE_DRAGREQUEST request{nullptr, 0, 0};
    const LRESULT answer = parent->SendMessage(m_nMsgBeginDrag, reinterpret_cast<WPARAM>(nm->itemNew.hItem),
                                               reinterpret_cast<LPARAM>(&request));
    // A request without data or format has nothing to drag.
    if (answer == 0 && request.pData && request.nBytes && request.nFormat)
        StartDrag(request);
    // Freed whatever the answer, since StartDrag copies the bytes into a block of its own;
    // deleting null does nothing.
    delete[] request.pData;
}

void CDGTreeCtrl::StartDrag(const DGTREE_DRAGREQUEST& request)
{
    // On a failed allocation or lock the drag is dropped without a word.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, request.nBytes);
    void* bytes = block ? ::GlobalLock(block) : nullptr;
    if (!bytes) {
        if (block)
            ::GlobalFree(block);
        return;
    }
    // The parent must have given at least nBytes bytes in pData.
    std::memcpy(bytes, request.pData, request.nBytes);
    ::GlobalUnlock(block);
    // The data source owns the block from here and frees it when it goes.
    COleDataSource source;
    source.CacheGlobalData(static_cast<CLIPFORMAT>(request.nFormat), block);
    // Runs the drag loop and returns when the drop ends or is cancelled; the drop effect is not
    // used.
    source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
}

void CDGTreeCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(pNMHDR);
    *pResult = CDRF_DODEFAULT;
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *pResult = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (cd->nmcd.dwDrawStage != CDDS_ITEMPREPAINT)
        return;
    const auto item = reinterpret_cast<HTREEITEM>(cd->nmcd.dwItemSpec);
    CRect label;
    if (!GetItemRect(item, &label, TRUE)) {
        *pResult = CDRF_NOTIFYITEMDRAW;
        return;
    }
    const HDC dc = cd->nmcd.hdc;
    const CString text = GetItemText(item);
    const bool selected = (cd->nmcd.uItemState & CDIS_SELECTED) != 0;
    const COLORREF oldText =
        ::SetTextColor(dc, selected ? RGB(255, 255, 255) : ::GetSysColor(COLOR_WINDOWTEXT));
    const COLORREF oldBack = ::SetBkColor(dc, kDGTreeSelectBack);
    // Only the selected label gets the filled background and white text.
    if (selected) {
        HBRUSH brush = ::CreateSolidBrush(kDGTreeSelectBack);
        ::FillRect(dc, &label, brush);
        ::DeleteObject(brush);
    }
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    ::TextOutW(dc, label.left + 3, label.top + 2, text.GetString(), text.GetLength());
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
    *pResult = selected ? (CDRF_NOTIFYITEMDRAW | CDRF_SKIPDEFAULT) : CDRF_NOTIFYITEMDRAW;
}

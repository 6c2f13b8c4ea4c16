#pragma once

// CDGTreeCtrl: a tree whose items carry three-state check boxes in the state
// image list (1 unchecked, 2 partly checked, 3 checked, 0 none). A click on a
// box or the Space key toggles it; the new state flows down to the descendants
// and up to the ancestors, and the parent hears of it through m_nMsgCheck.
// Every message to the parent carries the item in wParam; an id of 0 sends
// nothing.

#include "platform/afx/TreeCtrl.h"

// The check-change message the owners choose.
#define WM_TREE_CHECK_CHANGED 0x1443

// The selected item's label: white text on this colour.
constexpr COLORREF kDGTreeSelectBack = RGB(49, 106, 197);

// What the parent fills in when asked for drag data (m_nMsgBeginDrag) before
// it answers 0; the parent allocates pData with new BYTE[], the tree releases
// it whatever the answer. nFormat is a clipboard format (RegisterClipboardFormat).
struct DGTREE_DRAGREQUEST
{
    BYTE* pData;
    UINT nBytes;
    UINT nFormat;
};

class CDGTreeCtrl : public CTreeCtrl
{
    DECLARE_DYNAMIC(CDGTreeCtrl)
public:
    CDGTreeCtrl() = default;

    BOOL SetCheckState(HTREEITEM hItem, UINT nState, UINT nStateMask, BOOL bCascade);
    BOOL IsItemChecked(HTREEITEM hItem) const;
    UINT RecalcCheck(HTREEITEM hItem, BOOL bUpdateParents);
    UINT GetChildrenCheck(HTREEITEM hItem);
    void SetChildrenCheck(HTREEITEM hItem, UINT nIndex);
    void UpdateParentsCheck(HTREEITEM hItem, UINT nIndex);
    // The state index of an item: 0 when it has no check box.
    UINT GetCheckIndex(HTREEITEM hItem) const;
    HTREEITEM GetLastRClickItem() const { return m_hLastRClick; }

    UINT m_nMsgBeginDrag = 0;
    UINT m_nMsgRClick = 0;
    UINT m_nMsgCheck = 0;
    UINT m_nMsgClick = 0;
    BOOL m_bSelectOnRClick = TRUE;
    BOOL m_bNoCascade = FALSE;

protected:
    DECLARE_MESSAGE_MAP()
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnRClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnKeyDownNotify(NMHDR* pNMHDR, LRESULT* pResult);
    void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);

private:
    void Tell(UINT nMsg, HTREEITEM hItem, LPARAM lParam);
    void SetIndexOnly(HTREEITEM hItem, UINT nIndex);
    // Offers the parent's data to a drag-and-drop under its format.
    void StartDrag(const DGTREE_DRAGREQUEST& request);

    UINT m_nLastHitFlags = 0;
    HTREEITEM m_hLastRClick = nullptr;
};

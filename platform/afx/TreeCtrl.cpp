/*
 * Wraps a tree-view control window so that the control itself keeps all item state. Each method
 * turns its arguments into a TVM_ message sent to the control through CWnd::SendMessage, then
 * casts the LRESULT back. Item handles and struct pointers travel in LPARAM through Ptr, and item
 * results come back through ItemOf. The text, data, state and check helpers build a TVITEM whose
 * mask names only the field they touch and pass it to GetItem or SetItem. The navigation helpers
 * all go through GetNextItem with a TVGN_ code. The only state held here is the single
 * label-editor view.
 */
#include "platform/afx/TreeCtrl.h"

#include <vector>

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace
{
// Packs an item handle or a struct pointer into the LPARAM of a message.
LPARAM Ptr(const void* p)
{
    return reinterpret_cast<LPARAM>(p);
}
// Turns a message result back into an item handle; null means the control reported no item.
HTREEITEM ItemOf(LRESULT r)
{
    return reinterpret_cast<HTREEITEM>(r);
}
} // namespace

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_TREEVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct)
{
    return ItemOf(SendMessage(TVM_INSERTITEM, 0, Ptr(lpInsertStruct)));
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    // Zero-initialised and masked to TVIF_TEXT, so image, state and data keep the control's
    // defaults. The cast only satisfies the non-const pszText field.
    TVINSERTSTRUCT insert{};
    insert.hParent = hParent;
    insert.hInsertAfter = hInsertAfter;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPTSTR>(lpszItem);
    return InsertItem(&insert);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, Ptr(hItem)));
}
BOOL CTreeCtrl::DeleteAllItems()
{
    // TVI_ROOT as the item to delete clears the whole tree.
    return DeleteItem(TVI_ROOT);
}
BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, nCode, Ptr(hItem)));
}
BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem)
{
    return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, Ptr(hItem)));
}
BOOL CTreeCtrl::GetItem(TVITEM* pItem) const
{
    return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, Ptr(pItem)));
}
BOOL CTreeCtrl::SetItem(TVITEM* pItem)
{
    return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, Ptr(pItem)));
}

BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage,
                        UINT nState, UINT nStateMask, LPARAM lParam)
{
    // Braced in TVITEM field order: mask, hItem, state, stateMask, pszText, cchTextMax, iImage,
    // iSelectedImage, cChildren, lParam. cchTextMax and cChildren are zero, and the control reads
    // only the fields that nMask names.
    TVITEM item{nMask, hItem,  nState,         nStateMask, const_cast<LPTSTR>(lpszItem),
                0,     nImage, nSelectedImage, 0,          lParam};
    return SetItem(&item);
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    // Unlike the other messages here, the item handle goes in wParam and the mask in lParam.
    return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hItem), nStateMask));
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    // Only the state bits under nStateMask change; text, images and data are left alone.
    return SetItem(hItem, TVIF_STATE, nullptr, 0, 0, nState, nStateMask, 0);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // Grows the buffer until the text fits.
    for (int size = 256;; size *= 4) {
        // Sizes run 256, 1024, 4096 and on. A 300-character label fills the 256 buffer (length
        // 255, and 255+1 is not below 256), so the loop retries at 1024, where 301 < 1024 ends it.
        // At 1048576 the text is returned even if it was cut.
        std::vector<wchar_t> buffer(static_cast<size_t>(size), L'\0');
        TVITEM item{};
        item.mask = TVIF_TEXT;
        item.hItem = hItem;
        item.pszText = buffer.data();
        item.cchTextMax = size;
        // A failed GetItem, for example on a stale handle, gives an empty string rather than an
        // error.
        if (!GetItem(&item))
            return CString();
        const size_t length = wcslen(buffer.data());
        if (length + 1 < static_cast<size_t>(size) || size >= (1 << 20))
            return CString(buffer.data());
    }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    return SetItem(hItem, TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEM item{};
    item.mask = TVIF_PARAM;
    item.hItem = hItem;
    // A failed lookup also returns 0, so it cannot be told apart from stored data of 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    return SetItem(hItem, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(dwData));
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    *reinterpret_cast<HTREEITEM*>(lpRect) = hItem;
    // TVM_GETITEMRECT reads the item handle from the start of the RECT and overwrites it with the
    // rectangle, so lpRect must not be null. bTextOnly TRUE asks for the label's box only.
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(bTextOnly), Ptr(lpRect)));
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    // Asks for the first real child instead of reading cChildren, so an item only flagged as
    // having children counts as having none.
    return GetChildItem(hItem) != nullptr;
}
BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const
{
    // The state-image index sits in bits 12 to 15. For example, a state of 0x2000 shifts down to
    // 2, which is checked; 1 is unchecked.
    return (GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) == 2;
}
BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck)
{
    // INDEXTOSTATEIMAGEMASK shifts the index up by 12, the reverse of GetCheck.
    return SetItemState(hItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), TVIS_STATEIMAGEMASK);
}

UINT CTreeCtrl::GetCount() const
{
    return static_cast<UINT>(SendMessage(TVM_GETCOUNT));
}
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    return ItemOf(SendMessage(TVM_GETNEXTITEM, nCode, Ptr(hItem)));
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_CHILD);
}
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_NEXT);
}
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_PREVIOUS);
}
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_PARENT);
}
HTREEITEM CTreeCtrl::GetRootItem() const
{
    // A null item with TVGN_ROOT gives the first top-level item.
    return GetNextItem(nullptr, TVGN_ROOT);
}
HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    return GetNextItem(nullptr, TVGN_CARET);
}
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const
{
    return GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
}
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_NEXTVISIBLE);
}
BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode)
{
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, nCode, Ptr(hItem)));
}
BOOL CTreeCtrl::SelectItem(HTREEITEM hItem)
{
    return Select(hItem, TVGN_CARET);
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info{};
    // The point is in the control's client coordinates; the control fills in the flags, and pFlags
    // may be null.
    info.pt = POINT{pt.x, pt.y};
    const HTREEITEM item = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return item;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const
{
    return ItemOf(SendMessage(TVM_HITTEST, 0, Ptr(pHitTestInfo)));
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // A null list sends a null handle, which takes the current list off the control. The result
    // wraps the handle of the list it replaced.
    const HIMAGELIST handle = pImageList ? pImageList->GetSafeHandle() : nullptr;
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType), Ptr(handle))));
}

CImageList* CTreeCtrl::GetImageList(int nImageListType) const
{
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(nImageListType), 0)));
}

CEdit* CTreeCtrl::LabelEditOf(HWND hEdit) const
{
    // A single mutable wrapper serves both EditLabel and the const GetEditControl. Each call
    // overwrites its handle, so an earlier pointer now refers to the latest editor, and a null
    // handle leaves it empty.
    m_labelEdit.m_hWnd = hEdit;
    return hEdit ? &m_labelEdit : nullptr;
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM hItem)
{
    return LabelEditOf(reinterpret_cast<HWND>(SendMessage(TVM_EDITLABEL, 0, Ptr(hItem))));
}

CEdit* CTreeCtrl::GetEditControl() const
{
    return LabelEditOf(reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL)));
}

BOOL CTreeCtrl::EndEditLabelNow(BOOL fCancelWithoutSave)
{
    // TRUE discards the edited text; FALSE keeps it.
    return static_cast<BOOL>(SendMessage(TVM_ENDEDITLABELNOW, static_cast<WPARAM>(fCancelWithoutSave)));
}

BOOL CTreeCtrl::SortChildren(HTREEITEM hItem)
{
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, Ptr(hItem)));
}
BOOL CTreeCtrl::SortChildrenCB(LPTVSORTCB pSort)
{
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDRENCB, 0, Ptr(pSort)));
}

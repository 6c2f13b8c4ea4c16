/*
 * Gives the tree-view control its class name, style and state bits, message and notification
 * numbers, the records those messages carry, and one inline wrapper per common operation. Each
 * wrapper packs its arguments into wParam and lParam, calls SendMessage on the tree window and
 * casts the LRESULT back to an item handle, HWND, BOOL or count. The navigation helpers all go
 * through TreeView_GetNextItem with a TVGN_ code. TVI_ROOT, TVI_FIRST, TVI_LAST and TVI_SORT are
 * pseudo-handles that stand where an HTREEITEM is expected. NMTREEVIEW, NMTVDISPINFO and
 * NMTVKEYDOWN start with an NMHDR, so a WM_NOTIFY handler reads hdr.code first and then casts
 * lParam to the record that code sends.
 */
#pragma once

// The tree-view control ("SysTreeView32"): messages, styles, item records and
// the notifications it sends to its parent in WM_NOTIFY.

#include "platform/win/WinCustomDraw.h"
#include "platform/win/WinUser.h"

// Class name to pass to CreateWindowEx; it is a wide literal because TCHAR is wchar_t.
#define WC_TREEVIEW L"SysTreeView32"

// Window style bits for the tree, ORed into the style argument at creation; each is a separate
// bit, so they combine freely.
#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_DISABLEDRAGDROP 0x0010
#define TVS_SHOWSELALWAYS 0x0020
#define TVS_CHECKBOXES 0x0100
#define TVS_TRACKSELECT 0x0200
#define TVS_FULLROWSELECT 0x1000

// Bits for TVITEM::mask that name which fields of the record are in use for a get, set or insert;
// a field whose bit is clear is left alone.
#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040

// Bits for TVITEM::state, with TVITEM::stateMask naming which of them to read or change.
// TVIS_STATEIMAGEMASK is the top four bits and holds a state-image index in steps of 0x1000 (index
// 1 is 0x1000), not a flag.
#define TVIS_SELECTED 0x0002
#define TVIS_CUT 0x0004
#define TVIS_DROPHILITED 0x0008
#define TVIS_BOLD 0x0010
#define TVIS_EXPANDED 0x0020
#define TVIS_STATEIMAGEMASK 0xF000

// Each constant is a negative number converted through ULONG_PTR, so the four pseudo-handles are
// distinct and sit next to each other at the top of the address range; TVI_LAST is TVI_ROOT plus
// 2.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFD)))

// wParam values for TVM_EXPAND; TVE_TOGGLE is COLLAPSE | EXPAND (3).
#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
#define TVE_TOGGLE 0x0003

// wParam codes for TVM_GETNEXTITEM. ROOT and CARET ignore the item passed, and the other codes are
// relative to it.
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_DROPHILITE 0x0008
#define TVGN_CARET 0x0009

// The which argument of TreeView_SetImageList: the normal icons or the state images.
#define TVSIL_NORMAL 0
#define TVSIL_STATE 2

// Bits returned in TVHITTESTINFO::flags. TVHT_ONITEM is 0x46, so (flags & TVHT_ONITEM) is true for
// a hit on the icon, label or state icon, but not for a hit on the indent, the button or the space
// to the right.
#define TVHT_NOWHERE 0x0001
#define TVHT_ONITEMICON 0x0002
#define TVHT_ONITEMLABEL 0x0004
#define TVHT_ONITEMINDENT 0x0008
#define TVHT_ONITEMBUTTON 0x0010
#define TVHT_ONITEMRIGHT 0x0020
#define TVHT_ONITEMSTATEICON 0x0040
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)
#define TVHT_ABOVE 0x0100
#define TVHT_BELOW 0x0200
#define TVHT_TORIGHT 0x0400
#define TVHT_TOLEFT 0x0800

// Values of NMTREEVIEW::action for a selection change, telling whether the mouse, the keyboard or
// neither caused it.
#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVC_BYKEYBOARD 0x0002

// Each message is an offset from TV_FIRST; for example, TVM_INSERTITEM is 0x1100 + 50 = 0x1132.
// TVM_EDITLABEL maps to the wide form because text here is wchar_t.
#define TV_FIRST 0x1100
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETINDENT (TV_FIRST + 6)
#define TVM_GETIMAGELIST (TV_FIRST + 8)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_HITTEST (TV_FIRST + 17)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
#define TVM_GETEDITCONTROL (TV_FIRST + 15)
#define TVM_SORTCHILDREN (TV_FIRST + 19)
#define TVM_SORTCHILDRENCB (TV_FIRST + 21)
#define TVM_ENDEDITLABELNOW (TV_FIRST + 22)
#define TVM_GETITEMSTATE (TV_FIRST + 39)
#define TVM_INSERTITEM (TV_FIRST + 50)
#define TVM_GETITEM (TV_FIRST + 62)
#define TVM_SETITEM (TV_FIRST + 63)
#define TVM_EDITLABELW (TV_FIRST + 65)
#define TVM_EDITLABEL TVM_EDITLABELW

// The codes count down in unsigned arithmetic, so TVN_SELCHANGING is 2^32 - 450 (0xFFFFFE3E) and
// compares directly with the UINT in NMHDR::code.
#define TVN_FIRST (0u - 400u)
#define TVN_SELCHANGING (TVN_FIRST - 50)
#define TVN_SELCHANGED (TVN_FIRST - 51)
#define TVN_ITEMEXPANDING (TVN_FIRST - 54)
#define TVN_ITEMEXPANDED (TVN_FIRST - 55)
#define TVN_BEGINDRAG (TVN_FIRST - 56)
#define TVN_DELETEITEM (TVN_FIRST - 58)
#define TVN_KEYDOWN (TVN_FIRST - 12)
#define TVN_BEGINLABELEDITW (TVN_FIRST - 59)
#define TVN_ENDLABELEDITW (TVN_FIRST - 60)
#define TVN_BEGINLABELEDIT TVN_BEGINLABELEDITW
#define TVN_ENDLABELEDIT TVN_ENDLABELEDITW

// Record of NM_CUSTOMDRAW from a tree. nmcd comes first, so the record can also be read as the
// generic custom-draw record, and iLevel is the item's depth.
struct NMTVCUSTOMDRAW
{
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iLevel;
};
using LPNMTVCUSTOMDRAW = NMTVCUSTOMDRAW*;

// The record for get, set and insert. Only the fields named in mask are read or filled, and hItem
// picks the item for a get or set.
struct TVITEM
{
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    // For a get, the caller supplies pszText as a buffer of cchTextMax characters, which receives
    // the label.
    LPTSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
using LPTVITEM = TVITEM*;

// hParent is TVI_ROOT for a top-level item. hInsertAfter is an existing sibling or one of
// TVI_FIRST, TVI_LAST or TVI_SORT.
struct TVINSERTSTRUCT
{
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEM item;
};
using LPTVINSERTSTRUCT = TVINSERTSTRUCT*;

// pt is filled by the caller; the hit test writes flags and hItem.
struct TVHITTESTINFO
{
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};
using LPTVHITTESTINFO = TVHITTESTINFO*;

// Record of the selection, expansion, drag and delete notifications. itemOld and itemNew carry the
// item before and after the change, and ptDrag carries the drag point.
struct NMTREEVIEW
{
    NMHDR hdr;
    UINT action;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
using LPNMTREEVIEW = NMTREEVIEW*;

// TVN_BEGINLABELEDIT (reply TRUE to refuse the edit) and TVN_ENDLABELEDIT
// (pszText null when the edit was cancelled; reply TRUE to take the text).
struct NMTVDISPINFO
{
    NMHDR hdr;
    TVITEM item;
};
using LPNMTVDISPINFO = NMTVDISPINFO*;

// Negative when the item of lParam1 goes before the one of lParam2.
using PFNTVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

// Argument of TVM_SORTCHILDRENCB. Each item's lParam and lParam here reach lpfnCompare as its
// three arguments.
struct TVSORTCB
{
    HTREEITEM hParent;
    PFNTVCOMPARE lpfnCompare;
    LPARAM lParam;
};
using LPTVSORTCB = TVSORTCB*;

// Record of TVN_KEYDOWN: the virtual key and its flags.
struct NMTVKEYDOWN
{
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
using LPNMTVKEYDOWN = NMTVKEYDOWN*;

// Returns the new item's handle, or null when the insert fails.
inline HTREEITEM TreeView_InsertItem(HWND tree, const TVINSERTSTRUCT* insert)
{
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(insert)));
}
// The item goes in lParam; deleting an item also removes the items below it.
inline BOOL TreeView_DeleteItem(HWND tree, HTREEITEM item)
{
    return static_cast<BOOL>(SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
}
// Passing the TVI_ROOT pseudo-handle to the delete removes every item in the tree.
inline BOOL TreeView_DeleteAllItems(HWND tree)
{
    return TreeView_DeleteItem(tree, TVI_ROOT);
}
inline BOOL TreeView_Expand(HWND tree, HTREEITEM item, UINT code)
{
    return static_cast<BOOL>(SendMessage(tree, TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
}
// The TVGN_ code goes in wParam and the reference item in lParam. The result is null when no item
// stands in that relation.
inline HTREEITEM TreeView_GetNextItem(HWND tree, HTREEITEM item, UINT code)
{
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}
inline HTREEITEM TreeView_GetChild(HWND tree, HTREEITEM item)
{
    return TreeView_GetNextItem(tree, item, TVGN_CHILD);
}
inline HTREEITEM TreeView_GetNextSibling(HWND tree, HTREEITEM item)
{
    return TreeView_GetNextItem(tree, item, TVGN_NEXT);
}
inline HTREEITEM TreeView_GetParent(HWND tree, HTREEITEM item)
{
    return TreeView_GetNextItem(tree, item, TVGN_PARENT);
}
// The item argument is null because TVGN_ROOT and TVGN_CARET ignore it.
inline HTREEITEM TreeView_GetRoot(HWND tree)
{
    return TreeView_GetNextItem(tree, nullptr, TVGN_ROOT);
}
inline HTREEITEM TreeView_GetSelection(HWND tree)
{
    return TreeView_GetNextItem(tree, nullptr, TVGN_CARET);
}
// Uses TVGN_CARET, so this moves the selection itself rather than the drop highlight.
inline BOOL TreeView_SelectItem(HWND tree, HTREEITEM item)
{
    return static_cast<BOOL>(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
}
// The caller sets mask and hItem (and pszText with cchTextMax for the label) before the call.
inline BOOL TreeView_GetItem(HWND tree, TVITEM* item)
{
    return static_cast<BOOL>(SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(item)));
}
inline BOOL TreeView_SetItem(HWND tree, const TVITEM* item)
{
    return static_cast<BOOL>(SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(item)));
}
// Unlike most wrappers, the item goes in wParam and the mask in lParam. Only the state bits named
// by mask are meaningful in the result.
inline UINT TreeView_GetItemState(HWND tree, HTREEITEM item, UINT mask)
{
    return static_cast<UINT>(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
}
inline HTREEITEM TreeView_HitTest(HWND tree, TVHITTESTINFO* info)
{
    return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
inline UINT TreeView_GetCount(HWND tree)
{
    return static_cast<UINT>(SendMessage(tree, TVM_GETCOUNT, 0, 0));
}
// The item handle is written into the first bytes of the RECT before sending, because the message
// takes the item through the rectangle's storage; on a 64-bit build it covers left and top until
// the reply overwrites them. textOnly goes in wParam.
inline BOOL TreeView_GetItemRect(HWND tree, HTREEITEM item, RECT* rect, BOOL textOnly)
{
    *reinterpret_cast<HTREEITEM*>(rect) = item;
    return static_cast<BOOL>(SendMessage(tree, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect)));
}
inline BOOL TreeView_EnsureVisible(HWND tree, HTREEITEM item)
{
    return static_cast<BOOL>(SendMessage(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)));
}
// Returns the list that was set before, so the caller can restore or free it.
inline HIMAGELIST TreeView_SetImageList(HWND tree, HIMAGELIST list, int which)
{
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(tree, TVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list)));
}

// Returns the edit control opened over the label, or null if it was not opened.
inline HWND TreeView_EditLabel(HWND tree, HTREEITEM item)
{
    return reinterpret_cast<HWND>(SendMessage(tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item)));
}
inline HWND TreeView_GetEditControl(HWND tree)
{
    return reinterpret_cast<HWND>(SendMessage(tree, TVM_GETEDITCONTROL, 0, 0));
}
// A non-zero cancel ends the edit without keeping the typed text.
inline BOOL TreeView_EndEditLabelNow(HWND tree, BOOL cancel)
{
    return static_cast<BOOL>(SendMessage(tree, TVM_ENDEDITLABELNOW, static_cast<WPARAM>(cancel), 0));
}
// Alphabetical, case not counting; recurse sorts every level below item.
inline BOOL TreeView_SortChildren(HWND tree, HTREEITEM item, BOOL recurse)
{
    return static_cast<BOOL>(
        SendMessage(tree, TVM_SORTCHILDREN, static_cast<WPARAM>(recurse), reinterpret_cast<LPARAM>(item)));
}
// recurse goes in wParam as for TreeView_SortChildren; the order comes from sort->lpfnCompare.
inline BOOL TreeView_SortChildrenCB(HWND tree, const TVSORTCB* sort, BOOL recurse)
{
    return static_cast<BOOL>(
        SendMessage(tree, TVM_SORTCHILDRENCB, static_cast<WPARAM>(recurse), reinterpret_cast<LPARAM>(sort)));
}

#pragma once

// Menus: HMENU is an id in a thread-safe table of item lists. A popup menu is
// shown by TrackPopupMenu(Ex) as a modal QMenu built from the items at that
// moment; it runs its own loop on the UI thread and returns when an item is
// chosen or the menu is dismissed (Esc, a click elsewhere). Destroying a menu
// destroys its submenus. Menus with no window are shown only from the UI thread.

#include "platform/win/WinUser.h"

// The same spelling as the menu tables' header, so either may come first.
#define MF_STRING 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_CHECKED 0x00000008L
#define MF_POPUP 0x00000010L
#define MF_SEPARATOR 0x00000800L
#define MF_INSERT 0x00000000L
#define MF_ENABLED 0x00000000L
#define MF_UNCHECKED 0x00000000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_DEFAULT 0x00001000L

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L
#define TPM_RECURSE 0x0001L

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// MF_POPUP: item is the submenu's HMENU, which the menu then owns.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text);
inline BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text)
{
    return AppendMenuW(menu, flags, item, text);
}
// Before the item at `position` (MF_BYPOSITION; -1 appends) or before the item
// with that command id.
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text);
inline BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text)
{
    return InsertMenuW(menu, position, flags, item, text);
}
// Removes an item; DeleteMenu also destroys its submenu, RemoveMenu hands it back.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);

#define MIIM_STATE 0x0001
#define MIIM_ID 0x0002
#define MIIM_SUBMENU 0x0004
#define MIIM_TYPE 0x0010
#define MIIM_STRING 0x0040
#define MIIM_FTYPE 0x0100
#define MFT_STRING MF_STRING
#define MFT_SEPARATOR MF_SEPARATOR
#define MFS_ENABLED MF_ENABLED
#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_DEFAULT MF_DEFAULT
struct MENUITEMINFOW
{
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPWSTR dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
};
using LPMENUITEMINFOW = MENUITEMINFOW*;
using LPCMENUITEMINFOW = const MENUITEMINFOW*;
// Bitmaps and item data are not kept.
BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info);
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info);

HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);             // -1 for a stale handle
UINT GetMenuItemID(HMENU menu, int position); // 0xFFFFFFFF for a submenu or no item
// MF_* state bits of an item (with the item count in the high byte for a
// submenu), or 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int size, UINT flags);
// The previous MF_CHECKED / MF_GRAYED|MF_DISABLED bits, or -1 when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);

struct TPMPARAMS
{
    UINT cbSize;
    RECT rcExclude;
};
using LPTPMPARAMS = TPMPARAMS*;
// With TPM_RETURNCMD: the chosen command id, 0 when nothing was chosen.
// Otherwise TRUE once shown, and a chosen command reaches the owner as a posted
// WM_COMMAND (none with TPM_NONOTIFY). Without TPM_NONOTIFY the owner is sent
// WM_INITMENUPOPUP first. The menu keeps clear of rcExclude when it can.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rc);
BOOL EndMenu();

// The program's menus by resource id: the tables of res/, registered at start-up.
struct MENU_RESOURCE;
void RegisterMenuResource(const MENU_RESOURCE* resource);
// The table registered under the id, or null.
const MENU_RESOURCE* FindMenuResource(UINT id);
// A new menu bar holding the table's items (its popups as submenus), or null.
HMENU LoadMenuTable(const MENU_RESOURCE* resource);
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
inline HMENU LoadMenu(HINSTANCE instance, LPCWSTR name)
{
    return LoadMenuW(instance, name);
}

// For tests: called inside the loop of every popup menu once it shows, with
// the menu tracked; the hook drives it with PressPopupMenuKey. Null removes it.
using PopupMenuHook = void (*)(HMENU menu, void* context);
void SetPopupMenuHook(PopupMenuHook hook, void* context);
// Presses a key (VK_DOWN, VK_UP, VK_RIGHT, VK_RETURN, VK_ESCAPE, ...) on the
// open popup menu; FALSE when none is open.
BOOL PressPopupMenuKey(UINT vk);
// The open popup menu's rectangle on the screen; FALSE when none is open.
BOOL GetPopupMenuRect(RECT* rc);

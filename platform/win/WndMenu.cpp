// Menus over item lists, shown as a modal QMenu.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "platform/afx/MenuTemplate.h"
#include "platform/win/WinMenu.h"
#include "platform/win/WinModal.h"
#include "platform/win/WndTable.h"

using namespace vantor::win;

namespace
{
// One entry of a menu. When sub is set the entry opens that submenu and id stays 0. MakeItem keeps
// only the state, separator and popup bits in flags.
struct Item
{
    UINT id = 0;
    std::wstring text;
    UINT flags = MF_STRING; // MF_* bits: type and state
    HMENU sub = nullptr;
};

// popup is set by CreatePopupMenu, or later by MakeItem when the menu is attached as a submenu.
struct Menu
{
    bool popup = false;
    std::vector<Item> items;
};

// Guards g_menus and g_tables. Find, Locate, DestroyTree, MakeItem and Insert do not lock, so
// their callers must already hold it.
std::recursive_mutex g_lock;
// Handles are plain numbers from g_nextMenu, not addresses. The map's shared_ptr owns each Menu
// until DestroyTree erases it.
std::map<HMENU, std::shared_ptr<Menu>> g_menus;
std::map<UINT, const MENU_RESOURCE*> g_tables;
// Only ever grows, so each new menu gets a value that no live or destroyed menu has used.
UINT_PTR g_nextMenu = 0x7B000000;
PopupMenuHook g_hook = nullptr;
void* g_hookContext = nullptr;
// The QMenu running inside TrackPopupMenuEx. The QPointer reads as null once that QMenu is
// destroyed, so EndMenu, PressPopupMenuKey and GetPopupMenuRect can test it safely.
QPointer<QMenu> g_open;

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT;

// Consecutive calls return the start value, then the start value plus 4, then plus 8, and so on.
HMENU NewMenu(bool popup)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    HMENU handle = reinterpret_cast<HMENU>(g_nextMenu);
    g_nextMenu += 4;
    auto menu = std::make_shared<Menu>();
    menu->popup = popup;
    g_menus.emplace(handle, std::move(menu));
    return handle;
}

// Callers hold g_lock.
Menu* Find(HMENU handle)
{
    auto it = g_menus.find(handle);
    return it == g_menus.end() ? nullptr : it->second.get();
}

// The item by position, or by command id searched through the submenus as well.
Item* Locate(HMENU handle, UINT item, UINT flags, Menu** owner = nullptr, size_t* index = nullptr)
{
    Menu* menu = Find(handle);
    if (!menu)
        return nullptr;
    // By position, only this menu's own list is indexed; submenus are not entered.
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size())
            return nullptr;
        if (owner)
            *owner = menu;
        if (index)
            *index = item;
        return &menu->items[item];
    }
    // By command the search is depth-first in item order, and the first match wins. A match may be
    // inside an earlier submenu, and then owner and index name that submenu. Popup and separator
    // entries never match an id.
    for (size_t i = 0; i < menu->items.size(); ++i) {
        Item& it = menu->items[i];
        if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == item) {
            if (owner)
                *owner = menu;
            if (index)
                *index = i;
            return &it;
        }
        if (it.sub)
            if (Item* found = Locate(it.sub, item, flags, owner, index))
                return found;
    }
    return nullptr;
}

// Copies the shared_ptr before erasing the map slot, so the Menu and its items stay alive while
// the loop below walks them.
void DestroyTree(HMENU handle)
{
    auto it = g_menus.find(handle);
    if (it == g_menus.end())
        return;
    std::shared_ptr<Menu> menu = it->second;
    g_menus.erase(it);
    for (const Item& item : menu->items)
        if (item.sub)
            DestroyTree(item.sub);
}

// Fails when MF_POPUP names an unknown handle. Otherwise it marks that handle as a popup and gives
// it to the item. Separators keep no text.
bool MakeItem(UINT flags, UINT_PTR id, LPCWSTR text, Item* out)
{
    Item item;
    item.flags = flags & (kStateBits | MF_SEPARATOR | MF_POPUP);
    if (flags & MF_POPUP) {
        item.sub = reinterpret_cast<HMENU>(id);
        if (!Find(item.sub))
            return false;
        Find(item.sub)->popup = true;
    } else
        item.id = static_cast<UINT>(id);
    if (text && !(flags & MF_SEPARATOR))
        item.text = text;
    *out = std::move(item);
    return true;
}

// The position is clamped to the item count. AppendMenuW's (UINT)-1 becomes the end, so with 3
// items it inserts at index 3.
BOOL Insert(HMENU handle, size_t at, Item item)
{
    Menu* menu = Find(handle);
    if (!menu)
        return FALSE;
    at = std::min(at, menu->items.size());
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return TRUE;
}

// Each MF_POPUP entry becomes a new popup menu, built before it is appended to the parent. A null
// items pointer gives an empty submenu.
HMENU BuildFromTable(const MENU_ITEM* items, size_t count, bool popup)
{
    HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
    for (size_t i = 0; i < count; ++i) {
        const MENU_ITEM& it = items[i];
        if (it.flags & MF_POPUP) {
            HMENU sub = BuildFromTable(it.items, it.items ? it.itemCount : 0, true);
            AppendMenuW(menu, static_cast<UINT>(it.flags), reinterpret_cast<UINT_PTR>(sub), it.text);
        } else
            AppendMenuW(menu, static_cast<UINT>(it.flags), it.id, it.text);
    }
    return menu;
}

// The menu's items as actions of a QMenu; the command id rides in the action's data.
void Fill(QMenu* target, HMENU handle)
{
    // Copies the items under the lock and builds the Qt widgets without holding it. Each recursive
    // level locks again for its own copy.
    std::vector<Item> items;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        if (Menu* menu = Find(handle))
            items = menu->items;
    }
    for (const Item& item : items) {
        if (item.flags & MF_SEPARATOR) {
            target->addSeparator();
            continue;
        }
        const bool enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
        const QString text = QString::fromStdWString(item.text);
        // The submenu QMenu is created by target and owned by it. Disabling it greys the whole
        // branch.
        if (item.sub) {
            QMenu* sub = target->addMenu(text);
            sub->setEnabled(enabled);
            Fill(sub, item.sub);
            continue;
        }
        QAction* action = target->addAction(text);
        // TrackPopupMenuEx reads this back with toUInt to learn the chosen command.
        action->setData(item.id);
        action->setEnabled(enabled);
        // Only checked entries are made checkable, so unchecked items show no check box.
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (item.flags & MF_DEFAULT) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
        }
    }
}

// Where the menu's top-left corner goes for the alignment flags, kept on the screen.
QPoint Place(const QSize& size, UINT flags, int x, int y, const RECT* exclude)
{
    // For example, TPM_RIGHTALIGN with x=500 and a width of 200 puts the left edge at 300.
    QPoint at(x, y);
    if (flags & TPM_RIGHTALIGN)
        at.rx() -= size.width();
    else if (flags & TPM_CENTERALIGN)
        at.rx() -= size.width() / 2;
    if (flags & TPM_BOTTOMALIGN)
        at.ry() -= size.height();
    else if (flags & TPM_VCENTERALIGN)
        at.ry() -= size.height() / 2;
    // The screen is picked by the anchor point, not by the shifted corner.
    QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return at;
    const QRect area = screen->availableGeometry();
    // For example, on a 1080-high area with y=1000 and a menu height of 200, 1200 > 1080, so the
    // top moves to 800.
    if (at.y() + size.height() > area.bottom() + 1) {
        // No room below: above the excluded rectangle (or the point) instead.
        const int top = exclude ? exclude->top : y;
        at.setY(std::max(area.top(), top - size.height()));
    }
    // The inner max keeps the upper bound from falling below area.left(). A menu wider than the
    // screen therefore sits at the left edge.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    return at;
}

// Digits and capital letters use the same codes in both key schemes, so they pass through
// unchanged. Any other key gives 0, which PressPopupMenuKey rejects.
int QtKeyOf(UINT vk)
{
    switch (vk) {
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_UP:
        return Qt::Key_Up;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_END:
        return Qt::Key_End;
    case VK_SPACE:
        return Qt::Key_Space;
    default:
        return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') ? static_cast<int>(vk) : 0;
    }
}
} // namespace

HMENU CreateMenu()
{
    return NewMenu(false);
}

HMENU CreatePopupMenu()
{
    return NewMenu(true);
}

// Also removes every submenu reachable from this menu, however deep.
BOOL DestroyMenu(HMENU menu)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (!Find(menu))
        return FALSE;
    DestroyTree(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    return Find(menu) != nullptr;
}

// Forces by-position insertion at (UINT)-1, which Insert clamps to the end.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text)
{
    return InsertMenuW(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, id, text);
}

// By command, the new item goes before the found one, inside whichever menu holds it, which may be
// a submenu. If the handle is unknown or the item cannot be made, nothing is inserted.
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Item item;
    if (!Find(menu) || !MakeItem(flags, id, text, &item))
        return FALSE;
    if (flags & MF_BYPOSITION)
        return Insert(menu, position, std::move(item));
    Menu* owner = nullptr;
    size_t index = 0;
    if (!Locate(menu, position, MF_BYCOMMAND, &owner, &index))
        return FALSE;
    owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    return TRUE;
}

// sub is read before erase, because erase invalidates item. RemoveMenu leaves the detached submenu
// alive so it can be attached again.
static BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroy)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Menu* owner = nullptr;
    size_t index = 0;
    Item* item = Locate(menu, position, flags, &owner, &index);
    if (!item)
        return FALSE;
    const HMENU sub = item->sub;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    if (destroy && sub)
        DestroyTree(sub);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    return Remove(menu, position, flags, true);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    return Remove(menu, position, flags, false);
}

// Translates only the MENUITEMINFO fields named in fMask into MF flags. A submenu handle takes the
// place of wID.
BOOL InsertMenuItemW(HMENU menu, UINT position, BOOL byPosition, LPCMENUITEMINFOW info)
{
    if (!info)
        return FALSE;
    UINT flags = byPosition ? MF_BYPOSITION : MF_BYCOMMAND;
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE))
        flags |= info->fType & MF_SEPARATOR;
    if (info->fMask & MIIM_STATE)
        flags |= info->fState & kStateBits;
    UINT_PTR id = (info->fMask & MIIM_ID) ? info->wID : 0;
    if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu) {
        flags |= MF_POPUP;
        id = reinterpret_cast<UINT_PTR>(info->hSubMenu);
    }
    // Under MIIM_TYPE, separators carry no text.
    const bool hasText =
        (info->fMask & MIIM_STRING) || ((info->fMask & MIIM_TYPE) && !(info->fType & MF_SEPARATOR));
    return InsertMenuW(menu, position, flags, id, hasText ? info->dwTypeData : nullptr);
}

// Reads only the fields named in fMask into info.
BOOL GetMenuItemInfoW(HMENU menu, UINT position, BOOL byPosition, LPMENUITEMINFOW info)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    const Item* item = info ? Locate(menu, position, byPosition ? MF_BYPOSITION : MF_BYCOMMAND) : nullptr;
    if (!item)
        return FALSE;
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE))
        info->fType = item->flags & MF_SEPARATOR;
    if (info->fMask & MIIM_STATE)
        info->fState = item->flags & kStateBits;
    if (info->fMask & MIIM_ID)
        info->wID = item->id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = item->sub;
    if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
        // The text is cut to cch-1 characters plus a terminator, but cch is always set to the full
        // length. For "Open" with cch=3 the buffer gets "Op" and cch becomes 4.
        if (info->dwTypeData && info->cch > 0) {
            const size_t n = std::min<size_t>(item->text.size(), info->cch - 1);
            item->text.copy(info->dwTypeData, n);
            info->dwTypeData[n] = L'\0';
        }
        info->cch = static_cast<UINT>(item->text.size());
    }
    return TRUE;
}

// Returns null for negative positions, command items and missing entries.
HMENU GetSubMenu(HMENU menu, int position)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    const Item* item = position >= 0 ? Locate(menu, static_cast<UINT>(position), MF_BYPOSITION) : nullptr;
    return item ? item->sub : nullptr;
}

// -1 marks an unknown handle, so it is not mistaken for an empty menu.
int GetMenuItemCount(HMENU menu)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    const Menu* m = Find(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// Popup entries and missing positions both give 0xFFFFFFFF.
UINT GetMenuItemID(HMENU menu, int position)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    const Item* item = position >= 0 ? Locate(menu, static_cast<UINT>(position), MF_BYPOSITION) : nullptr;
    return item && !item->sub ? item->id : 0xFFFFFFFFu;
}

// For a popup, the submenu's item count goes in bits 8 and up. A grayed popup with 3 items gives
// MF_GRAYED | MF_POPUP | 0x300.
UINT GetMenuState(HMENU menu, UINT position, UINT flags)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    const Item* item = Locate(menu, position, flags);
    if (!item)
        return 0xFFFFFFFFu;
    UINT state = item->flags & (kStateBits | MF_SEPARATOR | MF_POPUP);
    if (item->sub)
        if (const Menu* sub = Find(item->sub))
            state |= static_cast<UINT>(sub->items.size()) << 8;
    return state;
}

// A null buffer or a size of 0 or less gets the full length. Otherwise it returns the count
// copied: "File" with size 3 copies "Fi" and returns 2.
int GetMenuStringW(HMENU menu, UINT position, LPWSTR text, int size, UINT flags)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    const Item* item = Locate(menu, position, flags);
    if (!item)
        return 0;
    const int length = static_cast<int>(item->text.size());
    if (!text || size <= 0)
        return length;
    const int n = std::min(length, size - 1);
    item->text.copy(text, static_cast<size_t>(n));
    text[n] = L'\0';
    return n;
}

// Only MF_BYPOSITION is taken from check to pick the lookup mode. Returns the previous MF_CHECKED
// bit, or -1 when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT position, UINT check)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Item* item = Locate(menu, position, check & MF_BYPOSITION);
    if (!item)
        return static_cast<DWORD>(-1);
    const DWORD old = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
    return old;
}

// Returns the previous grayed and disabled bits, or -1 when the item is missing.
BOOL EnableMenuItem(HMENU menu, UINT position, UINT enable)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Item* item = Locate(menu, position, enable & MF_BYPOSITION);
    if (!item)
        return -1;
    const UINT old = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags =
        (item->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(old);
}

// Sends WM_INITMENUPOPUP synchronously before Fill, so changes the owner makes to the items appear
// in this showing. A menu that comes out empty is not shown.
BOOL TrackPopupMenuEx(HMENU handle, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params)
{
    if (!IsMenu(handle) || !IsGuiThread() || (owner && !IsWindow(owner)))
        return FALSE;
    if (!(flags & TPM_NONOTIFY) && owner)
        SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle), 0);
    // No Qt parent: an owner destroyed while the menu is open must not take the menu with it.
    QMenu menu;
    Fill(&menu, handle);
    if (menu.isEmpty())
        return FALSE;
    const QPoint at = Place(menu.sizeHint(), flags, x, y, params ? &params->rcExclude : nullptr);
    // The menu takes the mouse: the capture window hears only that it lost it.
    BeginModalLoop(false);
    // Saving and restoring g_open lets a menu tracked from inside another restore the outer one
    // when it ends.
    const QPointer<QMenu> previous = g_open;
    g_open = &menu;
    if (g_hook) {
        PopupMenuHook hook = g_hook;
        void* context = g_hookContext;
        // The hook and its context are copied now, so a later SetPopupMenuHook does not affect
        // this menu. The zero timer fires once exec's event loop runs, and parenting it to menu
        // drops it if the menu goes first.
        QTimer::singleShot(0, &menu, [hook, context, handle] { hook(handle, context); });
    }
    // Blocks in a nested event loop until an action is chosen or the menu closes. Either a
    // dismissal or EndMenu yields null, which becomes id 0.
    QAction* chosen = menu.exec(at);
    g_open = previous;
    const UINT id = chosen ? chosen->data().toUInt() : 0;
    // With TPM_RETURNCMD the id itself is returned, 0 when nothing was chosen, and no WM_COMMAND
    // is posted.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    // The window may have gone while the menu was open.
    if (id && owner && !(flags & TPM_NONOTIFY))
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return TRUE;
}

// The reserved int and the rectangle are ignored.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

// Closes only the menu that TrackPopupMenuEx is running, whose exec then returns null.
BOOL EndMenu()
{
    if (!g_open)
        return FALSE;
    g_open->close();
    return TRUE;
}

// Stores the pointer, not a copy, so the resource must outlive its use. A later resource with the
// same id replaces the earlier one.
void RegisterMenuResource(const MENU_RESOURCE* resource)
{
    if (!resource)
        return;
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    g_tables[resource->id] = resource;
}

// The top level is made with CreateMenu and every nested level with CreatePopupMenu.
HMENU LoadMenuTable(const MENU_RESOURCE* resource)
{
    if (!resource)
        return nullptr;
    return BuildFromTable(resource->items, resource->items ? resource->itemCount : 0, false);
}

// Only integer ids are looked up; string names and the instance are not used. An unregistered id
// gives FindMenuResource null, and LoadMenuTable returns null.
HMENU LoadMenuW(HINSTANCE, LPCWSTR name)
{
    if (!IS_INTRESOURCE(name))
        return nullptr;
    return LoadMenuTable(FindMenuResource(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name))));
}

const MENU_RESOURCE* FindMenuResource(UINT id)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    auto it = g_tables.find(id);
    return it == g_tables.end() ? nullptr : it->second;
}

// Not locked. The hook is read at the start of each TrackPopupMenuEx, and null turns it off.
void SetPopupMenuHook(PopupMenuHook hook, void* context)
{
    g_hook = hook;
    g_hookContext = context;
}

// Returns TRUE once a mapped key has been sent, whatever the menu did with it.
BOOL PressPopupMenuKey(UINT vk)
{
    // The innermost open popup: a submenu once it has opened.
    QWidget* target = QApplication::activePopupWidget();
    if (!target)
        target = g_open;
    const int key = QtKeyOf(vk);
    if (!target || !key)
        return FALSE;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The release is sent only if the press left target as the active popup. Return or Escape may
    // have closed it, or an arrow key may have opened a submenu.
    if (QApplication::activePopupWidget() == target) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
    return TRUE;
}

// Prefers the innermost active popup, such as an open submenu, over g_open.
BOOL GetPopupMenuRect(RECT* rc)
{
    QWidget* open = QApplication::activePopupWidget();
    if (!open)
        open = g_open;
    if (!open || !rc)
        return FALSE;
    // RECT's right and bottom are exclusive: a left of 100 and a width of 150 give a right of 250.
    const QRect r = open->geometry();
    *rc = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

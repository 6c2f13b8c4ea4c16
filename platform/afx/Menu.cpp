/*
 * Forwards HMENU calls to the window layer on behalf of CMenu. A menu that a CMenu creates, loads
 * or attaches is destroyed with the object unless it was detached first. FromHandle keeps one
 * borrowed wrapper per handle in a mutex-guarded map, so repeated lookups of the same menu return
 * the same pointer. Each lookup also drops the wrappers whose menus no longer exist. LoadMenu
 * looks in the registered C++ menu tables first and falls back to the window layer's loader.
 */
#include "platform/afx/Menu.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/afx/MenuTemplate.h"
#include "platform/afx/String.h"
#include "platform/afx/Wnd.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace
{
// Wrappers handed out by FromHandle; one per handle, dropped once the menu is gone.
std::mutex g_lock;
// Owns the borrowed wrappers. A wrapper lives until a later FromHandle call finds its menu gone,
// and pointers to it are invalid after that.
std::map<HMENU, std::unique_ptr<CMenu>> g_wrappers;
} // namespace

CMenu::~CMenu()
{
    // Borrowed wrappers skip DestroyMenu, so the menu stays with whoever created it.
    if (!m_bBorrowed)
        DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu || !::IsMenu(hMenu))
        return nullptr;
    std::lock_guard<std::mutex> guard(g_lock);
    // Before a wrapper is handed out, the loop erases every entry whose handle IsMenu no longer
    // accepts. The requested handle is skipped because it has just passed that test.
    for (auto it = g_wrappers.begin(); it != g_wrappers.end();) {
        if (it->first != hMenu && !::IsMenu(it->first))
            it = g_wrappers.erase(it);
        else
            ++it;
    }
    // operator[] creates an empty slot the first time a handle is seen; later calls for the same
    // handle reuse the wrapper already stored.
    auto& slot = g_wrappers[hMenu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = hMenu;
        slot->m_bBorrowed = true;
    }
    return slot.get();
}

HMENU CMenu::GetSafeHmenu() const
{
    const CMenu* self = this;
    // Keep the compiler from assuming `this` is never null.
    asm("" : "+r"(self));
    return self ? self->m_hMenu : nullptr;
}

BOOL CMenu::Attach(HMENU hMenu)
{
    // Refuses a null handle and refuses to replace a held one, so the current menu must be
    // detached or destroyed first.
    if (m_hMenu || !hMenu)
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    if (m_hMenu)
        return FALSE;
    const MENU_RESOURCE* table = AfxFindMenuTemplate(nIDResource);
    // A registered table takes precedence. An id that has no table goes to LoadMenuW with no
    // module, and a null result from either path makes Attach fail.
    return Attach(table ? ::LoadMenuTable(table) : ::LoadMenuW(nullptr, MAKEINTRESOURCE(nIDResource)));
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    // Only integer resource ids are accepted; a name given as a string returns FALSE.
    if (!IS_INTRESOURCE(lpszResourceName))
        return FALSE;
    return LoadMenu(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszResourceName)));
}

BOOL CMenu::DestroyMenu()
{
    // Detach clears m_hMenu before the handle is destroyed, so the object is empty afterwards
    // whatever DestroyMenu returns. With no menu held, the result is FALSE.
    return m_hMenu ? ::DestroyMenu(Detach()) : FALSE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    // Submenus come back as borrowed wrappers, so they are not destroyed with this object; a
    // position with no submenu gives null.
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

UINT CMenu::GetMenuItemCount() const
{
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    return ::GetMenuItemID(m_hMenu, nPos);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // The first call, made with no buffer, returns the length. The second call fills a buffer one
    // character longer to leave room for the terminator, and the string is then cut to the count
    // actually copied. For "Open", the length is 4, the buffer is 5 and n is 4.
    const int length = ::GetMenuStringW(m_hMenu, nIDItem, nullptr, 0, nFlags);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int n = ::GetMenuStringW(m_hMenu, nIDItem, text.data(), length + 1, nFlags);
    text.resize(static_cast<size_t>(n));
    rString = text.c_str();
    return n;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, HwndOf(pWnd), lpRect);
}

BOOL CMenu::TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm)
{
    return ::TrackPopupMenuEx(m_hMenu, fuFlags, x, y, HwndOf(pWnd), lptpm);
}

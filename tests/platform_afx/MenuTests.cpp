/*
 * Checks the menu layer: loading a registered template both through CMenu and through the raw
 * calls, building and editing items, tracking a popup with simulated key presses, and failing on
 * stale or empty handles. The tracking tests set a popup menu hook that runs while the popup is
 * open. The hook presses its keys and then sends Esc until no popup is left, so TrackPopupMenu
 * always returns. The MenuTrack fixture registers the template, shows an owner window that records
 * its messages, and clears the hook after each track.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "platform/afx/Menu.h"
#include "platform/afx/MenuTemplate.h"

using namespace vantor::test;

namespace
{
constexpr UINT kMenuId = 9301;
constexpr UINT kFirst = 3001;
constexpr UINT kSecond = 3002;
constexpr UINT kThird = 3003;
constexpr UINT kInner = 3004;

const MENU_ITEM kMoreItems[] = {
    {kInner, L"&Inner", MF_STRING, nullptr, 0},
};
// Drop submenu positions: 0 First, 1 separator, 2 Second (checked, with a shortcut after the tab),
// 3 Third (greyed), 4 the More popup. The tests check these exact positions and states, and the
// count 5 in kBarItems must match them.
const MENU_ITEM kDropItems[] = {
    {kFirst, L"&First", MF_STRING, nullptr, 0},
    {0, nullptr, MF_SEPARATOR, nullptr, 0},
    {kSecond, L"&Second\tCtrl+S", MF_CHECKED, nullptr, 0},
    {kThird, L"&Third", MF_GRAYED, nullptr, 0},
    {0, L"&More", MF_POPUP, kMoreItems, 1},
};
const MENU_ITEM kBarItems[] = {
    {0, L"&Drop", MF_POPUP, kDropItems, 5},
};
const MENU_RESOURCE kMenu = {kMenuId, kBarItems, 1};

// Registers the template for both layers, because the first test loads the same id through
// CMenu::LoadMenu and through ::LoadMenu.
void RegisterTestMenu()
{
    AfxRegisterMenuTemplate(&kMenu);
    RegisterMenuResource(&kMenu);
}

// Presses its keys on the open menu; a menu still open afterwards gets Esc,
// so that a key that chose nothing cannot leave the test waiting.
struct MenuDriver
{
    std::vector<UINT> keys;
    bool opened = false;
    RECT rect{};
    HMENU tracked = nullptr;

    // Runs while the popup is open. It records the tracked menu and its screen rectangle, presses
    // the keys, then presses Esc while any popup is still active, so an opened submenu gets closed
    // too.
    static void Hook(HMENU menu, void* context)
    {
        auto* self = static_cast<MenuDriver*>(context);
        self->opened = true;
        self->tracked = menu;
        GetPopupMenuRect(&self->rect);
        for (UINT vk : self->keys)
            PressPopupMenuKey(vk);
        while (QApplication::activePopupWidget())
            PressPopupMenuKey(VK_ESCAPE);
    }
};

class MenuTrack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestMenu();
        ASSERT_TRUE(m_owner.CreatePopup(RECT{40, 40, 240, 200}));
        m_owner.ShowWindow(SW_SHOW);
        ASSERT_TRUE(m_menu.LoadMenu(kMenuId));
    }
    void TearDown() override
    {
        SetPopupMenuHook(nullptr, nullptr);
        m_owner.DestroyWindow();
    }
    // The hook is cleared right after the call, so a later track cannot reach a driver that is
    // gone. With TPM_RETURNCMD the result is the chosen command, or 0 for none; without it the
    // result is TRUE.
    UINT Track(MenuDriver& driver, UINT flags, int x = 100, int y = 120)
    {
        SetPopupMenuHook(&MenuDriver::Hook, &driver);
        const BOOL result = m_menu.GetSubMenu(0)->TrackPopupMenu(flags, x, y, &m_owner);
        SetPopupMenuHook(nullptr, nullptr);
        return static_cast<UINT>(result);
    }

    CRecordWnd m_owner;
    CMenu m_menu;
};

TEST(Menu, LoadsFromTheResourceTableWithItsStates)
{
    RegisterTestMenu();
    // Through the class layer and straight through the window layer alike.
    CMenu viaClass;
    ASSERT_TRUE(viaClass.LoadMenu(kMenuId));
    HMENU viaWindow = ::LoadMenu(nullptr, MAKEINTRESOURCE(kMenuId));
    ASSERT_NE(viaWindow, nullptr);
    // The two loads give two separate menus, so destroying viaWindow below leaves viaClass intact.
    EXPECT_NE(viaWindow, viaClass.m_hMenu); // each load is a menu of its own
    for (HMENU bar : {viaClass.m_hMenu, viaWindow}) {
        ASSERT_EQ(GetMenuItemCount(bar), 1);
        HMENU drop = GetSubMenu(bar, 0);
        ASSERT_NE(drop, nullptr);
        ASSERT_EQ(GetMenuItemCount(drop), 5);
        EXPECT_EQ(GetMenuItemID(drop, 0), kFirst);
        EXPECT_EQ(GetMenuState(drop, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
        EXPECT_EQ(GetMenuState(drop, kSecond, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
        EXPECT_EQ(GetMenuState(drop, kThird, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
        EXPECT_EQ(GetMenuItemID(drop, 4), 0xFFFFFFFFu); // a submenu has no command
        // By command, the search goes into the submenus.
        wchar_t text[8];
        // Searching from the bar by command finds kInner two levels down; the result 6 is the
        // length of "&Inner" without the terminator.
        EXPECT_EQ(GetMenuStringW(bar, kInner, text, 8, MF_BYCOMMAND), 6);
        EXPECT_STREQ(text, L"&Inner");
        // A buffer of 4 holds three characters plus the terminator, and the count reports the
        // three that were copied.
        EXPECT_EQ(GetMenuStringW(drop, kSecond, text, 4, MF_BYCOMMAND), 3); // cut to the buffer
        EXPECT_STREQ(text, L"&Se");
    }
    // Only kMenuId was registered, so the next id loads nothing through either layer.
    EXPECT_EQ(::LoadMenu(nullptr, MAKEINTRESOURCE(kMenuId + 1)), nullptr);
    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(kMenuId + 1));

    // Destroying the bar destroys its submenus.
    HMENU drop = GetSubMenu(viaWindow, 0);
    HMENU more = GetSubMenu(drop, 4);
    ASSERT_TRUE(DestroyMenu(viaWindow));
    EXPECT_FALSE(IsMenu(drop));
    EXPECT_FALSE(IsMenu(more));
    EXPECT_EQ(GetMenuItemCount(drop), -1);
    // The handle is already gone, so a second destroy fails.
    EXPECT_FALSE(DestroyMenu(viaWindow));
}

TEST(Menu, ItemsCanBeBuiltCheckedAndEnabled)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 11, L"one"));
    ASSERT_TRUE(menu.AppendMenu(MF_STRING | MF_GRAYED, 13, L"three"));
    // Inserting by command before item 13 puts "two" between one and three.
    ASSERT_TRUE(menu.InsertMenu(13, MF_BYCOMMAND, 12, L"two")); // before "three"
    HMENU sub = ::CreatePopupMenu();
    ASSERT_TRUE(::AppendMenu(sub, MF_STRING, 21, L"inner"));
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_SUBMENU | MIIM_STRING;
    info.hSubMenu = sub;
    info.dwTypeData = const_cast<LPWSTR>(L"sub");
    // Insert by position at 0, so the order becomes sub, one, two, three, which matches the ids
    // below.
    ASSERT_TRUE(InsertMenuItemW(menu.m_hMenu, 0, TRUE, &info));
    ASSERT_EQ(menu.GetMenuItemCount(), 4u);
    EXPECT_EQ(menu.GetSubMenu(0)->m_hMenu, sub);
    EXPECT_EQ(menu.GetSubMenu(0), CMenu::FromHandle(sub)); // one wrapper per menu
    const UINT ids[] = {0xFFFFFFFFu, 11, 12, 13};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(menu.GetMenuItemID(i), ids[i]) << i;

    // CheckMenuItem and EnableMenuItem return the previous state, and 0xFFFFFFFF for an id found
    // nowhere, as with 99.
    EXPECT_EQ(menu.CheckMenuItem(12, MF_CHECKED), static_cast<UINT>(MF_UNCHECKED));
    EXPECT_EQ(menu.CheckMenuItem(12, MF_UNCHECKED), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(menu.EnableMenuItem(13, MF_ENABLED), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(menu.GetMenuState(13, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u);
    EXPECT_EQ(menu.CheckMenuItem(99, MF_CHECKED), 0xFFFFFFFFu);
    // Id 21 lives only in the submenu, and the search by command still finds it.
    EXPECT_EQ(menu.EnableMenuItem(21, MF_GRAYED | MF_BYCOMMAND),
              static_cast<UINT>(MF_ENABLED)); // in the submenu

    CString text;
    EXPECT_EQ(menu.GetMenuString(0, text, MF_BYPOSITION), 3);
    EXPECT_EQ(text, CString(L"sub"));
    // A popup item must name a real menu.
    EXPECT_FALSE(menu.AppendMenu(MF_POPUP, 0x12345678, L"bad"));
    // Deleting the popup item also destroys its submenu.
    ASSERT_TRUE(menu.DeleteMenu(0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub));
    HMENU kept = menu.m_hMenu;
    EXPECT_EQ(menu.Detach(), kept);
    // After Detach the wrapper no longer owns the handle, so the test destroys it itself.
    EXPECT_TRUE(IsMenu(kept)); // a detached menu outlives its wrapper
    DestroyMenu(kept);
}

TEST_F(MenuTrack, KeysChooseACommandOrNone)
{
    struct Case
    {
        const char* name;
        std::vector<UINT> keys;
        UINT expected;
    };
    // The separator is not stopped on, so Down twice goes from First to Second. From no selection,
    // Up lands on the last item, More; Right opens it and Return picks Inner.
    const Case cases[] = {
        {"first item", {VK_DOWN, VK_RETURN}, kFirst},
        {"the separator is skipped", {VK_DOWN, VK_DOWN, VK_RETURN}, kSecond},
        {"into the submenu", {VK_UP, VK_RIGHT, VK_RETURN}, kInner},
        {"escape", {VK_DOWN, VK_ESCAPE}, 0},
        {"nothing pressed", {}, 0},
    };
    for (const Case& c : cases) {
        MenuDriver driver{c.keys};
        EXPECT_EQ(Track(driver, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY), c.expected) << c.name;
        EXPECT_TRUE(driver.opened) << c.name;
        EXPECT_EQ(driver.tracked, m_menu.GetSubMenu(0)->m_hMenu) << c.name;
    }
    // Pumps so that any posted message would arrive before checking that none was sent;
    // TPM_NONOTIFY and TPM_RETURNCMD keep the owner silent.
    PumpFor(30);
    EXPECT_EQ(m_owner.Count(WM_COMMAND), 0); // the command was returned, not sent
    EXPECT_EQ(m_owner.Count(WM_INITMENUPOPUP), 0);
}

TEST_F(MenuTrack, WithoutReturnCmdTheOwnerGetsTheCommand)
{
    MenuDriver driver{{VK_DOWN, VK_RETURN}};
    EXPECT_EQ(Track(driver, TPM_LEFTALIGN), static_cast<UINT>(TRUE));
    // Without TPM_RETURNCMD the command is posted, so the test pumps until it arrives.
    ASSERT_TRUE(PumpUntil([&] { return m_owner.Count(WM_COMMAND) == 1; }));
    EXPECT_EQ(LOWORD(m_owner.Last(WM_COMMAND)->wParam), kFirst);
    // A high word of 0 marks a command from a menu.
    EXPECT_EQ(HIWORD(m_owner.Last(WM_COMMAND)->wParam), 0);
    // The owner could prepare the menu before it opened.
    ASSERT_EQ(m_owner.Count(WM_INITMENUPOPUP), 1);
    EXPECT_EQ(reinterpret_cast<HMENU>(m_owner.Last(WM_INITMENUPOPUP)->wParam), m_menu.GetSubMenu(0)->m_hMenu);

    // Dismissed: shown all the same, nothing sent.
    MenuDriver dismissed{{VK_ESCAPE}};
    EXPECT_EQ(Track(dismissed, TPM_LEFTALIGN), static_cast<UINT>(TRUE));
    // No notifications at all with TPM_NONOTIFY.
    MenuDriver quiet{{VK_DOWN, VK_RETURN}};
    EXPECT_EQ(Track(quiet, TPM_LEFTALIGN | TPM_NONOTIFY), static_cast<UINT>(TRUE));
    PumpFor(50);
    EXPECT_EQ(m_owner.Count(WM_COMMAND), 1);
    // Counts over all three tracks: one WM_COMMAND from the first, and WM_INITMENUPOPUP from the
    // first and the dismissed one (2); the quiet track adds nothing.
    EXPECT_EQ(m_owner.Count(WM_INITMENUPOPUP), 2);
}

TEST_F(MenuTrack, TheOwnerMayGoWhileTheMenuIsOpen)
{
    struct Closer
    {
        CRecordWnd* owner;
        // Destroys the owner first and only then chooses an item, so the choice is made with no
        // owner left.
        static void Hook(HMENU, void* context)
        {
            static_cast<Closer*>(context)->owner->DestroyWindow();
            PressPopupMenuKey(VK_DOWN);
            PressPopupMenuKey(VK_RETURN);
            while (QApplication::activePopupWidget())
                PressPopupMenuKey(VK_ESCAPE);
        }
    } closer{&m_owner};
    const HWND gone = m_owner.m_hWnd;
    SetPopupMenuHook(&Closer::Hook, &closer);
    // The choice still comes back; there is no window left to tell.
    EXPECT_TRUE(m_menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN, 100, 100, &m_owner));
    SetPopupMenuHook(nullptr, nullptr);
    EXPECT_FALSE(::IsWindow(gone));
    PumpFor(20);
}

TEST_F(MenuTrack, DisabledItemsCannotBeChosen)
{
    CMenu only;
    ASSERT_TRUE(only.CreatePopupMenu());
    ASSERT_TRUE(only.AppendMenu(MF_STRING | MF_GRAYED, 77, L"greyed"));
    struct Case
    {
        const char* name;
        UINT enable;
        UINT expected;
    };
    // The same item is changed in turn: greyed or disabled, Return chooses nothing (0); enabled
    // again, it gives 77.
    for (const Case& c : {Case{"greyed", MF_GRAYED, 0u}, Case{"disabled", MF_DISABLED, 0u},
                          Case{"enabled again", MF_ENABLED, 77u}}) {
        only.EnableMenuItem(77, c.enable);
        MenuDriver driver{{VK_DOWN, VK_RETURN}};
        SetPopupMenuHook(&MenuDriver::Hook, &driver);
        EXPECT_EQ(static_cast<UINT>(only.TrackPopupMenu(TPM_RETURNCMD, 80, 80, &m_owner)), c.expected)
            << c.name;
        SetPopupMenuHook(nullptr, nullptr);
    }
}

TEST_F(MenuTrack, AlignmentPlacesTheMenuAroundThePoint)
{
    struct Case
    {
        const char* name;
        UINT flags;
        bool rightEdgeAtX;
        bool bottomEdgeAtY;
    };
    const Case cases[] = {
        {"left top", TPM_LEFTALIGN | TPM_TOPALIGN, false, false},
        {"right", TPM_RIGHTALIGN, true, false},
        {"bottom", TPM_BOTTOMALIGN, false, true},
    };
    const int x = 400;
    const int y = 300;
    for (const Case& c : cases) {
        MenuDriver driver;
        Track(driver, c.flags | TPM_RETURNCMD, x, y);
        ASSERT_TRUE(driver.opened) << c.name;
        // Right alignment puts the right edge at x, and bottom alignment puts the bottom edge at
        // y; otherwise the left and top edges are used.
        EXPECT_EQ(c.rightEdgeAtX ? driver.rect.right : driver.rect.left, x) << c.name;
        EXPECT_EQ(c.bottomEdgeAtY ? driver.rect.bottom : driver.rect.top, y) << c.name;
        // Checks that the menu was laid out with a real height, not as an empty box.
        EXPECT_GT(driver.rect.bottom - driver.rect.top, 20) << c.name;
    }
}

TEST(Menu, StaleOrForeignHandlesFail)
{
    HMENU stale = ::CreatePopupMenu();
    ::DestroyMenu(stale);
    EXPECT_FALSE(::TrackPopupMenuEx(stale, TPM_RETURNCMD, 0, 0, nullptr, nullptr));
    EXPECT_FALSE(::AppendMenu(stale, MF_STRING, 1, L"x"));
    EXPECT_EQ(::GetSubMenu(stale, 0), nullptr);
    // FromHandle gives no wrapper for a handle that no longer names a menu.
    EXPECT_EQ(CMenu::FromHandle(stale), nullptr);
    // An empty menu shows nothing.
    HMENU empty = ::CreatePopupMenu();
    // A menu with no items is not shown, so tracking fails.
    EXPECT_FALSE(::TrackPopupMenuEx(empty, TPM_RETURNCMD, 0, 0, nullptr, nullptr));
    ::DestroyMenu(empty);
    // Pressing a key with no popup open reports failure.
    EXPECT_FALSE(PressPopupMenuKey(VK_RETURN)); // no menu is open
}
} // namespace

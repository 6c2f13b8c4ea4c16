// The title bar's status-item entry: offered in the system menu, it opens the one setup
// dialog, centred when it comes up and left where it is while shown; the dialog goes
// with the title bar.

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>

#include "tests/shell/AppTestEnv.h"
#include "platform/win/WinMenu.h"

#include "app/DlgTop.h"
#include "app/ShellDialogs.h"
#include "res/ResourceTables.h"

using namespace apptest;

namespace
{
struct MenuLook
{
    bool opened = false;
    UINT state = 0;
    static void Hook(HMENU menu, void* context)
    {
        auto* self = static_cast<MenuLook*>(context);
        self->opened = true;
        self->state = GetMenuState(menu, ID_SYSMENU_STATUSWND, MF_BYCOMMAND);
        while (QApplication::activePopupWidget())
            PressPopupMenuKey(VK_ESCAPE);
    }
};

class StatusSetupMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree = LoadEnglishProgram();
        m_main.CreateEx(0, L"STATIC", L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0);
        m_top = std::make_unique<CDlgTop>(&m_main);
        ASSERT_TRUE(m_top->Create(CDlgTop::IDD, &m_main));
        m_top->MoveWindow(0, 0, 1000, CDlgTop::HEIGHT);
        m_top->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        SetPopupMenuHook(nullptr, nullptr);
        if (m_top && m_top->GetSafeHwnd())
            m_top->DestroyWindow();
        m_top.reset();
        m_main.DestroyWindow();
        m_tree.reset();
    }
    void Choose() { m_top->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SYSMENU_STATUSWND, 0), 0); }
    static HWND Dialog() { return ::FindWindow(nullptr, L"Status items"); }

    std::unique_ptr<PrivateTree> m_tree;
    CWnd m_main;
    std::unique_ptr<CDlgTop> m_top;
};

TEST_F(StatusSetupMenuTest, TheSystemMenuOffersTheEntry)
{
    EXPECT_TRUE(HasStatusSetup());
    MenuLook look;
    SetPopupMenuHook(&MenuLook::Hook, &look);
    m_top->SendMessage(WM_COMMAND, MAKEWPARAM(CDlgTop::IDC_BTN_SYSMENU, BN_CLICKED), 0);
    SetPopupMenuHook(nullptr, nullptr);
    ASSERT_TRUE(look.opened);
    EXPECT_NE(look.state, 0xFFFFFFFFu) << "the entry is in the menu";
    EXPECT_EQ(look.state & MF_GRAYED, 0u);
}

TEST_F(StatusSetupMenuTest, TheEntryOpensOneDialogCentredWhenItComesUp)
{
    ASSERT_EQ(Dialog(), nullptr);
    Choose();
    const HWND dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(::IsWindowVisible(dialog));
    CRect placed;
    ::GetWindowRect(dialog, &placed);
    CRect main;
    m_main.GetWindowRect(&main);
    EXPECT_NEAR(placed.CenterPoint().x, main.CenterPoint().x, 1);
    EXPECT_NEAR(placed.CenterPoint().y, main.CenterPoint().y, 1);

    // Moved while shown, it stays where the user put it; the same dialog answers.
    ::MoveWindow(dialog, 20, 30, placed.Width(), placed.Height(), TRUE);
    Choose();
    EXPECT_EQ(Dialog(), dialog);
    CRect now;
    ::GetWindowRect(dialog, &now);
    EXPECT_EQ(now.TopLeft(), CPoint(20, 30));

    // Hidden by OK, it comes back centred as at first.
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_FALSE(::IsWindowVisible(dialog));
    Choose();
    EXPECT_EQ(Dialog(), dialog);
    EXPECT_TRUE(::IsWindowVisible(dialog));
    ::GetWindowRect(dialog, &now);
    EXPECT_EQ(now, placed);

    // The dialog goes with the title bar.
    m_top->DestroyWindow();
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_EQ(Dialog(), nullptr);
}
} // namespace

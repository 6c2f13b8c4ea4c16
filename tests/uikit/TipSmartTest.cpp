/*
 * Checks CTipSmart on a popup parent: Create adds a tool for each button child present at that
 * time, with the button's caption as text even when it is empty, and none for the static. AddTool
 * afterwards takes a window's caption when no text is given, uses the given text otherwise, and
 * accepts a static too.
 */
#include <gtest/gtest.h>

#include "platform/afx/Button.h"
#include "platform/afx/Static.h"
#include "uikit/TipSmart.h"

namespace
{
TEST(TipSmart, EveryButtonOfTheParentGetsItsCaption)
{
    CWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 120, nullptr, nullptr));
    CButton drive, blank, late;
    CStatic label;
    ASSERT_TRUE(drive.Create(L"Drive", WS_CHILD | WS_VISIBLE, CRect(5, 5, 80, 30), &dialog, 1));
    ASSERT_TRUE(blank.Create(L"", WS_CHILD | WS_VISIBLE, CRect(85, 5, 160, 30), &dialog, 2));
    ASSERT_TRUE(label.Create(L"Label", WS_CHILD | WS_VISIBLE, CRect(5, 40, 80, 60), &dialog, 3));

    CTipSmart tips;
    MSG msg{dialog.m_hWnd, WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
    // Before Create, relaying does nothing and returns 0.
    EXPECT_EQ(tips.RelayEvent(&msg), 0); // nothing before Create
    tips.Create(&dialog);
    CPPToolTip& kit = tips.GetToolTip();
    EXPECT_TRUE(kit.IsCreated());
    EXPECT_EQ(kit.GetDefaultTipPlacement(), 0u);
    EXPECT_EQ(kit.GetDefaultBehaviour(), 1u);
    EXPECT_TRUE(kit.HasTool(&drive));
    EXPECT_EQ(kit.GetTipText(&drive), CString(L"Drive"));
    EXPECT_TRUE(kit.HasTool(&blank));
    EXPECT_EQ(kit.GetTipText(&blank), CString(L""));
    EXPECT_FALSE(kit.HasTool(&label));

    // A button made later has no tip until it is added; without a text it takes its caption.
    ASSERT_TRUE(late.Create(L"Later", WS_CHILD | WS_VISIBLE, CRect(165, 5, 240, 30), &dialog, 4));
    // The set of tools is fixed when Create runs.
    EXPECT_FALSE(kit.HasTool(&late));
    tips.AddTool(&late);
    EXPECT_EQ(kit.GetTipText(&late), CString(L"Later"));
    tips.AddTool(&label, L"Given text");
    EXPECT_EQ(kit.GetTipText(&label), CString(L"Given text"));
    dialog.DestroyWindow();
}
} // namespace

// The alarm-type chooser: its tree of types from the language file, the mask it starts
// from and the mask OK gives back, driven by keys and clicks on the check boxes.

#include <gtest/gtest.h>

#include <QKeyEvent>

#include <memory>
#include <string>
#include <vector>

#include "common/Language.h"
#include "telemetry/DlgAlarmType.h"
#include "tests/shell/DialogDriver.h"
#include "tests/support/TestPaths.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

#include "ChartTestEnv.h"

using namespace charttest;

namespace
{

std::string Text(const std::wstring& text)
{
    return charttest::Utf8(CString(text.c_str()));
}

// The type item of alarm type n (data 1 << n) under the root; null when there is none.
HTREEITEM TypeItem(CDGTreeCtrl& tree, int n)
{
    const HTREEITEM root = tree.GetRootItem();
    for (HTREEITEM item = tree.GetChildItem(root); item; item = tree.GetNextSiblingItem(item))
        if (tree.GetItemData(item) == (DWORD_PTR(1) << n))
            return item;
    return nullptr;
}

// Toggles an item's box as a person would with the keyboard: select it, press Space.
void ToggleWithSpace(CDGTreeCtrl& tree, HTREEITEM item)
{
    tree.SelectItem(item);
    tree.EnsureVisible(item);
    tree.SetFocus();
    dlgtest::Key(tree.GetSafeHwnd(), Qt::Key_Space, " ");
}

// Toggles an item's box with a click on it.
void ClickBox(CDGTreeCtrl& tree, HTREEITEM item)
{
    tree.EnsureVisible(item);
    RECT row{};
    ASSERT_TRUE(tree.GetItemRect(item, &row, FALSE));
    const int y = (row.top + row.bottom) / 2;
    for (int x = row.left; x < row.right; ++x) {
        UINT flags = 0;
        if (tree.HitTest(CPoint(x, y), &flags) == item && flags == TVHT_ONITEMSTATEICON) {
            ClickAt(tree.GetSafeHwnd(), x + 3, y);
            return;
        }
    }
    ADD_FAILURE() << "no check box on the item";
}

// The dialog in the program's skin, as the application sets it up at start.
class AlarmTypeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        theme = std::make_unique<CPathManager>(apptest::W(env.Tree().AppDir()).c_str());
        SetSkinTheme(theme.get());
    }
    void TearDown() override { SetSkinTheme(nullptr); }

    ChartEnv env;
    dlgtest::RecordingApp app;
    std::unique_ptr<CPathManager> theme;
};

TEST_F(AlarmTypeTest, StartsFromTheMaskAndGivesTheCheckedTypesBackUnsigned)
{
    const struct
    {
        const char* name;
        int start;
        std::vector<int> space;  // types toggled with Space
        std::vector<int> clicks; // types toggled with a click on the box
        bool clickRoot;
        UINT rootState; // before any change
        int mask;
    } cases[] = {
        {"every type", -1, {}, {}, false, 3, -1},
        {"no type", 1, {}, {}, false, 1, 1},
        {"types 3 and 5", 1, {3}, {5}, false, 1, 1 + 8 + 32},
        // Type 31 is bit 31: the mask is built unsigned.
        {"only type 31", int(0x80000001u), {}, {}, false, 2, int(0x80000001u)},
        {"all but type 31", -1, {31}, {}, false, 3, int(0x7FFFFFFFu)},
        {"root unchecks every type", -1, {}, {}, true, 3, 1},
        {"two unchecked and checked again", -1, {2, 7}, {7, 2}, false, 3, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDlgAlarmType dialog(&env.Host());
        dialog.SetAlarmMask(c.start);
        UINT rootState = 0;
        std::string selected;
        dlgtest::Script script({{false, [&](HWND hwnd) {
                                     CDGTreeCtrl& tree = dialog.GetTree();
                                     const HTREEITEM root = tree.GetRootItem();
                                     rootState = tree.GetCheckIndex(root);
                                     if (HTREEITEM sel = tree.GetSelectedItem())
                                         selected = Text(std::wstring(tree.GetItemText(sel).GetString()));
                                     for (int n : c.space)
                                         ToggleWithSpace(tree, TypeItem(tree, n));
                                     for (int n : c.clicks)
                                         ClickBox(tree, TypeItem(tree, n));
                                     if (c.clickRoot)
                                         ToggleWithSpace(tree, root);
                                     dlgtest::Click(hwnd, IDOK);
                                 }}});
        EXPECT_EQ(script.Run(dialog), IDOK);
        EXPECT_EQ(dialog.GetAlarmMask(), c.mask);
        EXPECT_EQ(rootState, c.rootState);
        // The last item given a box is the one selected when the dialog shows.
        EXPECT_EQ(selected, "Custom");
    }
}

TEST_F(AlarmTypeTest, TreeHoldsTheNamedTypesUnderTheRootAndAPicture)
{
    CDlgAlarmType dialog(&env.Host());
    dialog.SetAlarmMask(1 | (1 << 1) | (1 << 11) | (1 << 13));
    std::vector<std::string> texts;
    std::vector<UINT> states;
    std::string title;
    dlgtest::Script script({{false, [&](HWND hwnd) {
                                 CDGTreeCtrl& tree = dialog.GetTree();
                                 const HTREEITEM root = tree.GetRootItem();
                                 texts.push_back(Text(std::wstring(tree.GetItemText(root).GetString())));
                                 states.push_back(tree.GetCheckIndex(root));
                                 for (HTREEITEM item = tree.GetChildItem(root); item;
                                      item = tree.GetNextSiblingItem(item)) {
                                     texts.push_back(Text(std::wstring(tree.GetItemText(item).GetString())));
                                     states.push_back(tree.GetCheckIndex(item));
                                 }
                                 wchar_t caption[64] = {};
                                 ::GetWindowText(hwnd, caption, 64);
                                 title = Text(std::wstring(caption));
                                 tree.SelectItem(TypeItem(tree, 1));
                                 tree.EnsureVisible(root);
                                 const QImage picture = dlgtest::Picture(hwnd, "alarm-type.png");
                                 EXPECT_GT(dlgtest::ColourCount(picture), 20);
                                 dlgtest::Key(hwnd, Qt::Key_Escape);
                             }}});
    script.Run(dialog);
    EXPECT_EQ(title, "Type");
    // Root, the plain alarm item without a box, then the 31 types.
    ASSERT_EQ(texts.size(), 33u);
    EXPECT_EQ(texts[0], "Type");
    EXPECT_EQ(texts[1], "Alarm");
    EXPECT_EQ(texts[2], "Motion");
    EXPECT_EQ(texts[32], "Custom");
    EXPECT_EQ(states[0], 2u);
    EXPECT_EQ(states[1], 0u);
    for (int n = 1; n <= 31; ++n)
        EXPECT_EQ(states[1 + n], (n == 1 || n == 11 || n == 13) ? 3u : 1u) << n;
}

TEST_F(AlarmTypeTest, WithoutTypeNamesOnlyTheRootAndTheAlarmItemRemain)
{
    vantor::test::TempDir dir;
    const std::string file = dir.Child("bare");
    vantor::test::WriteFile(file, "[STRING]\n10001=OK\n10018=Type\n10160= alarm\n");
    CLanguage::GetInstance()->SetLanguageFile(apptest::W(file).c_str());
    CDlgAlarmType dialog(&env.Host());
    dialog.SetAlarmMask(41);
    int items = 0;
    dlgtest::Script script({{false, [&](HWND hwnd) {
                                 CDGTreeCtrl& tree = dialog.GetTree();
                                 for (HTREEITEM item = tree.GetChildItem(tree.GetRootItem()); item;
                                      item = tree.GetNextSiblingItem(item))
                                     ++items;
                                 dlgtest::Click(hwnd, IDOK);
                             }}});
    EXPECT_EQ(script.Run(dialog), IDOK);
    apptest::UseEnglishTexts();
    EXPECT_EQ(items, 1);
    // No type box is unchecked: every type.
    EXPECT_EQ(dialog.GetAlarmMask(), -1);
}

} // namespace

/*
 * Tests CSetting::FillLanguageCombo, which fills a drop-down from the LANGUAGE section of the user
 * settings file. It lists COUNT names keyed NAME<LANG><index> and selects index LANG − 1. Each
 * case builds a fresh private tree and combo, and a damaged COUNT must be capped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestEnv.h"
#include "platform/afx/ComboBox.h"

using namespace apptest;

namespace
{
// A hidden popup (no WS_VISIBLE) hosting a drop-down list with control id 1017. Destroying the
// host also destroys its child combo.
struct Combo
{
    CWnd host;
    CComboBox combo;

    Combo()
    {
        EXPECT_TRUE(host.CreateEx(0, nullptr, L"options", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
        EXPECT_TRUE(
            combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(5, 5, 150, 200), &host, 1017));
    }
    ~Combo() { host.DestroyWindow(); }

    // Reads back every item's text in list order.
    std::vector<std::wstring> Items() const
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString text;
            combo.GetLBText(i, text);
            out.emplace_back(static_cast<const wchar_t*>(text));
        }
        return out;
    }
};
} // namespace

TEST(LanguageCombo, ListsTheNamesInTheCurrentLanguageAndSelectsIt)
{
    struct Case
    {
        const wchar_t* lang;
        const wchar_t* count;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> names; // key, value
        std::vector<std::wstring> items;
        int selected;
    } cases[] = {
        {L"1", L"2", {{L"NAME11", L"English"}, {L"NAME12", L"Chinese"}}, {L"English", L"Chinese"}, 0},
        {L"2",
         L"3",
         {{L"NAME21", L"Englisch"},
          {L"NAME22", L"Chinesisch"},
          {L"NAME23", L"Deutsch"},
          {L"NAME11", L"English"}},
         {L"Englisch", L"Chinesisch", L"Deutsch"},
         1},
        // An index outside the list selects nothing; missing names fall back to the default.
        {L"4", L"2", {{L"NAME41", L"One"}}, {L"One", L"chinese"}, CB_ERR},
        {L"1", L"0", {}, {}, CB_ERR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.lang) + L"/" + c.count);
        PrivateTree tree(true);
        CSetting s;
        s.Load(L"");
        const std::wstring ini = W(tree.UserIni());
        WritePrivateProfileStringW(L"LANGUAGE", L"LANG", c.lang, ini.c_str());
        WritePrivateProfileStringW(L"LANGUAGE", L"COUNT", c.count, ini.c_str());
        for (const auto& [key, value] : c.names)
            WritePrivateProfileStringW(L"LANGUAGE", key, value, ini.c_str());
        Combo box;
        // A stale item is added and selected first, so the case proves the fill clears both the
        // old contents and the old selection.
        box.combo.AddString(L"left over");
        box.combo.SetCurSel(0);
        s.FillLanguageCombo(&box.combo);
        EXPECT_EQ(box.Items(), c.items);
        EXPECT_EQ(box.combo.GetCurSel(), c.selected);
    }
}

TEST(LanguageCombo, DamagedCountStaysBounded)
{
    PrivateTree tree(true);
    CSetting s;
    s.Load(L"");
    const std::wstring ini = W(tree.UserIni());
    // A COUNT of two billion must yield only 64 items. The fill is also called with a null combo.
    WritePrivateProfileStringW(L"LANGUAGE", L"COUNT", L"2000000000", ini.c_str());
    Combo box;
    s.FillLanguageCombo(&box.combo);
    EXPECT_EQ(box.combo.GetCount(), 64);
    s.FillLanguageCombo(nullptr);
}

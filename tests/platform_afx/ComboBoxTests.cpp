/*
 * Tests CComboBox inside a host window that records the codes of WM_COMMAND notifications from the
 * combo's id. The tests cover item order and per-item data through inserts and deletes, how
 * selection follows deletions, rejection of bad indexes, exact and prefix search with wrap-around,
 * sorted insertion, and that only a selection change made by the user sends CBN_SELCHANGE to the
 * parent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "platform/afx/ComboBox.h"

using namespace vantor::test;

namespace
{
// The host counts only WM_COMMAND messages whose low word is this id.
constexpr UINT kComboId = 52;

// A parent that counts the combo's notifications by code.
class CComboHost : public CRecordWnd
{
public:
    std::vector<int> codes;

    // Records the code, then passes the message on so normal handling still runs.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && LOWORD(wParam) == kComboId)
            codes.push_back(HIWORD(wParam));
        return CRecordWnd::WindowProc(message, wParam, lParam);
    }

    int Count(int code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
};

struct ComboFixture
{
    CComboHost host;
    CComboBox combo;

    // Creates the host popup first, then the combo as its child, and adds the items in the given
    // order. The default style is a drop-down list.
    explicit ComboFixture(std::vector<const wchar_t*> items, DWORD style = CBS_DROPDOWNLIST)
    {
        EXPECT_TRUE(host.CreatePopup(CRect(0, 0, 300, 120), nullptr, WS_POPUP | WS_VISIBLE));
        EXPECT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, CRect(10, 10, 200, 200), &host,
                                 kComboId));
        for (const wchar_t* item : items)
            combo.AddString(item);
        PumpFor(20);
    }

    // Reads the item texts back in index order through GetLBText.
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

    std::wstring WindowText() const
    {
        // Texts longer than 63 characters would come back cut short; every text used here is
        // shorter.
        wchar_t text[64] = {};
        ::GetWindowText(combo.m_hWnd, text, 64);
        return text;
    }
};

using Items = std::vector<std::wstring>;
} // namespace

TEST(ComboBox, ItemsKeepOrderAndDataThroughInsertsAndDeletes)
{
    ComboFixture f({L"English", L"Deutsch"});
    // Filling the list selects nothing.
    EXPECT_EQ(f.combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(f.WindowText(), L"");
    f.combo.SetItemData(0, 100);
    f.combo.SetItemData(1, 200);
    // Inserting at 1 moves Deutsch to 2. Index -1 appends at 3. Index 9 is past the end of four
    // items, so it fails.
    EXPECT_EQ(f.combo.InsertString(1, L"Français"), 1);
    EXPECT_EQ(f.combo.InsertString(-1, L"Español"), 3);
    EXPECT_EQ(f.combo.InsertString(9, L"none"), CB_ERR);
    EXPECT_EQ(f.Items(), (Items{L"English", L"Français", L"Deutsch", L"Español"}));
    // Values follow their items, new items start at 0.
    EXPECT_EQ(f.combo.GetItemData(0), 100u);
    EXPECT_EQ(f.combo.GetItemData(1), 0u);
    EXPECT_EQ(f.combo.GetItemData(2), 200u);

    EXPECT_EQ(f.combo.SetCurSel(2), 2);
    EXPECT_EQ(f.WindowText(), L"Deutsch");
    // DeleteString returns how many items remain: 4 becomes 3, and selection 2 becomes 1.
    EXPECT_EQ(f.combo.DeleteString(0), 3);
    EXPECT_EQ(f.combo.GetCurSel(), 1) << "the selected item moves up with the list";
    EXPECT_EQ(f.combo.DeleteString(1), 2);
    EXPECT_EQ(f.combo.GetCurSel(), CB_ERR) << "removing the selected item selects no neighbour";
    EXPECT_EQ(f.combo.DeleteString(7), CB_ERR);

    f.combo.ResetContent();
    EXPECT_EQ(f.combo.GetCount(), 0);
    EXPECT_EQ(f.combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(f.combo.AddString(L"again"), 0);
    EXPECT_EQ(f.combo.GetCurSel(), CB_ERR);
}

TEST(ComboBox, BadIndexesFailWithoutHarm)
{
    ComboFixture f({L"one", L"two"});
    f.combo.SetCurSel(1);
    // An index out of range fails and also clears the selection; -1 clears it and returns CB_ERR
    // as well.
    EXPECT_EQ(f.combo.SetCurSel(5), CB_ERR);
    EXPECT_EQ(f.combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(f.combo.SetCurSel(-1), CB_ERR);
    EXPECT_EQ(f.combo.SetItemData(2, 9), CB_ERR);
    EXPECT_EQ(f.combo.GetItemData(-1), static_cast<DWORD_PTR>(CB_ERR));
    EXPECT_EQ(f.combo.GetLBTextLen(2), CB_ERR);
    CString text = L"stale";
    // For a bad index, GetLBText empties the string it is given rather than leaving its old text.
    f.combo.GetLBText(2, text);
    EXPECT_EQ(text, CString(L""));
    EXPECT_EQ(f.Items(), (Items{L"one", L"two"}));
}

TEST(ComboBox, FindStringExactIgnoresCaseAndWrapsAfterTheStart)
{
    ComboFixture f({L"Alpha", L"beta", L"Alphabet", L"alpha"});
    struct Case
    {
        int start;
        const wchar_t* text;
        int exact;
        int prefix;
    } cases[] = {
        {-1, L"ALPHA", 0, 0}, {0, L"alpha", 3, 2},     {3, L"alpha", 0, 0},
        {-1, L"Beta", 1, 1},  {-1, L"alp", CB_ERR, 0}, {-1, L"gamma", CB_ERR, CB_ERR},
        {42, L"beta", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start));
        EXPECT_EQ(f.combo.FindStringExact(c.start, c.text), c.exact);
        EXPECT_EQ(f.combo.FindString(c.start, c.text), c.prefix);
    }
    // SelectString uses a prefix search: "alphab" matches only Alphabet, at 2, and selects it.
    EXPECT_EQ(f.combo.SelectString(0, L"alphab"), 2);
    EXPECT_EQ(f.combo.GetCurSel(), 2);
}

TEST(ComboBox, SortedListPlacesNewTextsInOrder)
{
    // Sorting ignores case, so "beta" goes between Alpha and Bravo, at index 1.
    ComboFixture f({L"delta", L"Alpha", L"charlie", L"Bravo"}, CBS_DROPDOWNLIST | CBS_SORT);
    EXPECT_EQ(f.Items(), (Items{L"Alpha", L"Bravo", L"charlie", L"delta"}));
    EXPECT_EQ(f.combo.AddString(L"beta"), 1);
}

TEST(ComboBox, OnlyTheUsersChoiceIsReportedToTheParent)
{
    ComboFixture f({L"first", L"second", L"third"});
    f.combo.SetCurSel(0);
    f.combo.AddString(L"fourth");
    f.combo.SelectString(-1, L"sec");
    f.combo.SetCurSel(0);
    PumpFor(20);
    // Changes made by the program, including SelectString, send no CBN_SELCHANGE.
    EXPECT_EQ(f.host.Count(CBN_SELCHANGE), 0);

    f.combo.SetFocus();
    // A Down key pressed with the combo focused moves the selection from 0 to 1 and is reported
    // exactly once.
    KeyPress(f.combo.m_hWnd, Qt::Key_Down);
    KeyRelease(f.combo.m_hWnd, Qt::Key_Down);
    EXPECT_TRUE(PumpUntil([&] { return f.host.Count(CBN_SELCHANGE) == 1; }));
    EXPECT_EQ(f.combo.GetCurSel(), 1);
    EXPECT_EQ(f.WindowText(), L"second");
}

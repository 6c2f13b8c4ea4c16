/*
 * Checks that the MRU combo box keeps a newest-first list with no repeats or empty names, caps it
 * at ten, shows only the text after the last backslash, and keeps the list between instances
 * through the per-user registry. Each test uses ScopedConfig to point XDG_CONFIG_HOME at a
 * temporary folder, so the store starts empty and the old setting comes back afterwards. A hidden
 * popup ComboHost is the parent of each combo. Items reads back what the control shows rather than
 * the stored list.
 */
#include <gtest/gtest.h>

#include "platform/afx/Dialog.h"
#include "platform/kits/MRUComboBox.h"
#include "platform/win/WinComboBox.h"
#include "platform/win/WinRegistry.h"
#include "tests/support/TestPaths.h"

namespace
{
// A private settings folder for the per-user registry store.
class ScopedConfig
{
public:
    // Reads the old value before setting the new one, so the destructor can put it back; the
    // folder in m_dir is used only while this object lives.
    ScopedConfig()
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_old = old ? old : "";
        // Kept apart from m_old so that an unset variable is not confused with one set to an empty
        // string.
        m_had = old != nullptr;
        setenv("XDG_CONFIG_HOME", m_dir.Str().c_str(), 1);
    }
    ~ScopedConfig()
    {
        if (m_had)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

private:
    vantor::test::TempDir m_dir;
    std::string m_old;
    bool m_had = false;
};

class ComboHost : public CWnd
{
public:
    // A popup window without WS_VISIBLE, so the combos have a parent window that is never shown.
    ComboHost() { CreateEx(0, nullptr, L"host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr); }
    ~ComboHost() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
};

std::vector<std::wstring> Items(const CComboBox& combo)
{
    std::vector<std::wstring> items;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        items.push_back(text.Str());
    }
    return items;
}

// With auto-refresh and auto-save on, each AddToMRU updates the control and writes the list at
// once. The third test relies on this, because its writer never calls SaveMRU.
void UseUserList(CMRUComboBox& combo)
{
    combo.SetMRURegKey(L"Player-User");
    combo.SetMRUValueFormat(L"#%d");
    combo.SetAutoRefreshAfterAdd(TRUE);
    combo.SetAutoSaveAfterAdd(TRUE);
}
} // namespace

TEST(MRUComboBox, NewestFirstOnceEachAndKeptBetweenRuns)
{
    ScopedConfig config;
    ComboHost host;
    {
        CMRUComboBox combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 120, 24), &host, 10));
        UseUserList(combo);
        EXPECT_FALSE(combo.LoadMRU()); // nothing stored yet
        // The second "anna" moves to the front instead of being added again, and the empty name is
        // dropped, so five adds leave carl, anna, bob.
        for (const wchar_t* name : {L"anna", L"bob", L"anna", L"", L"carl"})
            combo.AddToMRU(name);
        EXPECT_EQ(Items(combo), (std::vector<std::wstring>{L"carl", L"anna", L"bob"}));
        EXPECT_EQ(combo.GetMRUCount(), 3);
    }
    // A new combo on the same key reads back the list the first one auto-saved; RefreshCtrl then
    // puts it into the control.
    CMRUComboBox again;
    ASSERT_TRUE(again.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 120, 24), &host, 11));
    UseUserList(again);
    ASSERT_TRUE(again.LoadMRU());
    again.RefreshCtrl();
    EXPECT_EQ(Items(again), (std::vector<std::wstring>{L"carl", L"anna", L"bob"}));
    EXPECT_EQ(again.GetMRUEntry(0), CString(L"carl"));
}

TEST(MRUComboBox, KeepsTenAndShowsThePartAfterTheLastBackslash)
{
    ScopedConfig config;
    ComboHost host;
    CMRUComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 120, 24), &host, 10));
    UseUserList(combo);
    // Twelve adds with a cap of ten drop user1 and user2, so the oldest slot, index 9, holds
    // user3.
    for (int i = 1; i <= 12; ++i)
        combo.AddToMRU((L"user" + std::to_wstring(i)).c_str());
    EXPECT_EQ(combo.GetMRUCount(), 10);
    EXPECT_EQ(combo.GetMRUEntry(9), CString(L"user3"));
    combo.AddToMRU(L"DEPOT\\user12");
    EXPECT_EQ(CMRUComboBox::ShownText(L"DEPOT\\user12"), CString(L"user12"));
    // "user12" and "DEPOT\user12" are two entries that show the same text once.
    const std::vector<std::wstring> items = Items(combo);
    EXPECT_EQ(std::count(items.begin(), items.end(), L"user12"), 1);
    EXPECT_EQ(items.front(), L"user12");
}

TEST(MRUComboBox, NoListIsWrittenWithoutASectionOrBeforeItWasLoaded)
{
    ScopedConfig config;
    ComboHost host;
    {
        CMRUComboBox combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 120, 24), &host, 10));
        // No key was set, so SaveMRU fails, and the registry check below finds no key at all.
        combo.AddToMRU(L"anna");
        EXPECT_FALSE(combo.SaveMRU());
    }
    HKEY key = nullptr;
    // A nonzero result means the open failed, so nothing was written.
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\vantor\\Player-User", 0, KEY_READ, &key), 0);
    {
        // A stored list survives a combo that never loaded it.
        CMRUComboBox writer;
        ASSERT_TRUE(writer.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 120, 24), &host, 12));
        UseUserList(writer);
        writer.AddToMRU(L"anna");
        // This combo has a key but never loaded or added anything; when it is destroyed, the list
        // written by writer must still be there.
        CMRUComboBox idle;
        ASSERT_TRUE(idle.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 120, 24), &host, 13));
        idle.SetMRURegKey(L"Player-User");
    }
    CMRUComboBox reader;
    ASSERT_TRUE(reader.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 120, 24), &host, 14));
    UseUserList(reader);
    reader.LoadMRU();
    EXPECT_EQ(reader.GetMRUEntry(0), CString(L"anna"));
}

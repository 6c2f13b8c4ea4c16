/*
 * Scripted tests of the user-manager list and the user-info form. A Script runs a dialog and plays
 * its steps in turn, each step pairing a flag with an action that receives the handle of the
 * dialog it works on. FillForm builds the step that fills in the form and submits it. The outcomes
 * are read from the list rows, the message boxes recorded in m_app.boxes, the registry and
 * CUserMgr logins. Each test calls Load before it makes a dialog.
 */
#include <gtest/gtest.h>

#include "AppDialogEnv.h"

#include "platform/win/WinRegistry.h"
#include "res/Resource.h"

#include "app/DlgUserInfo.h"
#include "app/DlgUserMgr.h"

using namespace dlgtest;

namespace
{
// Only the first column of each row is read, in list order. The 64-character buffer holds any
// name, since the form caps names at 16.
std::vector<std::wstring> ListRows(HWND dialog)
{
    HWND list = ::GetDlgItem(dialog, IDC_USERMGR_LIST);
    std::vector<std::wstring> rows;
    const int count = int(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[64] = {};
        LVITEM item{};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = 64;
        ::SendMessage(list, LVM_GETITEMTEXT, i, reinterpret_cast<LPARAM>(&item));
        rows.push_back(text);
    }
    return rows;
}

// What the store keeps for a user, read from the registry.
std::wstring StoredValue(const wchar_t* name)
{
    // Any failure, whether the key or the value is missing, gives an empty string, so an empty
    // result means nothing is stored.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\QUORLAN\\", 0, KEY_READ, &key) != 0)
        return {};
    wchar_t data[512] = {};
    // The size is one wchar_t short of the zeroed buffer, so even a value that fills it still ends
    // in a NUL.
    DWORD type = 0, size = sizeof(data) - sizeof(wchar_t);
    const LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(data), &size);
    RegCloseKey(key);
    return rc == 0 ? std::wstring(data) : std::wstring();
}

Step FillForm(const std::wstring& name, const std::wstring& pwd, const std::wstring& confirm,
              bool enter = true)
{
    // The name is typed only when one is given or the field is enabled. In modify mode the field
    // is disabled, and an empty name leaves the name shown there alone.
    return {true, [=](HWND d) {
                if (!name.empty() || ::IsWindowEnabled(::GetDlgItem(d, IDC_USERINFO_NAME)))
                    Type(d, IDC_USERINFO_NAME, name);
                Type(d, IDC_USERINFO_PWD, pwd);
                Type(d, IDC_USERINFO_CONFIRM, confirm);
                if (enter)
                    Key(d, Qt::Key_Return);
            }};
}
} // namespace

class UserDialogs : public AppDialogTest
{
};

TEST_F(UserDialogs, AddThroughTheFormStoresAHashAndListsTheName)
{
    Load();
    CDlgUserMgr dlg;
    std::vector<std::wstring> rows;
    // OK is clicked later, after the step has returned. The form then gets filled and submitted,
    // the list is read, and Escape closes the manager with IDCANCEL.
    Script script({{false, [](HWND d) { ClickLater(d, IDOK); }},
                   FillForm(L"driver1", L"s3cret", L"s3cret"),
                   {true, [&](HWND d) {
                        rows = ListRows(d);
                        Key(d, Qt::Key_Escape);
                    }}});
    EXPECT_EQ(script.Run(dlg), IDCANCEL);
    EXPECT_EQ(rows, std::vector<std::wstring>{L"driver1"});
    ASSERT_EQ(m_app.boxes.size(), 1u);
    EXPECT_EQ(m_app.boxes[0], Text(20109));
    const std::wstring stored = StoredValue(L"driver1");
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored.find(L"s3cret"), std::wstring::npos); // never the password itself
    EXPECT_TRUE(CUserMgr::GetInstance()->Login(L"driver1", L"s3cret"));
    // The login is case-sensitive on the name.
    EXPECT_FALSE(CUserMgr::GetInstance()->Login(L"Driver1", L"s3cret"));
}

TEST_F(UserDialogs, FormRefusesEmptyOrDifferingFieldsAndCapsTheLength)
{
    struct Case
    {
        std::wstring name, pwd, confirm;
        int message;
    } cases[] = {
        {L"", L"a", L"a", 20100},
        {L"ann", L"", L"a", 20100},
        {L"ann", L"abc", L"abd", 20107},
    };
    Load();
    for (const Case& c : cases) {
        // The trace names each case by its name and password.
        SCOPED_TRACE(CString(c.name.c_str()).ToUtf8() + "/" + CString(c.pwd.c_str()).ToUtf8());
        m_app.boxes.clear();
        CDlgUserInfo form;
        // A refusal shows a box and leaves the form open, so Escape then closes it with IDCANCEL.
        // An empty name and an empty password give the same message.
        Script script({FillForm(c.name, c.pwd, c.confirm), {false, [](HWND d) { Key(d, Qt::Key_Escape); }}});
        EXPECT_EQ(script.Run(form), IDCANCEL);
        ASSERT_EQ(m_app.boxes.size(), 1u);
        EXPECT_EQ(m_app.boxes[0], Text(c.message));
    }
    // Seventeen characters typed: the field keeps sixteen.
    CDlgUserInfo form;
    std::wstring name, pwd;
    Script script({{false, [&](HWND d) {
                        // Seventeen characters are typed into each field, and each field keeps
                        // sixteen.
                        Type(d, IDC_USERINFO_NAME, L"abcdefghijklmnopq");
                        Type(d, IDC_USERINFO_PWD, L"12345678901234567");
                        name = TextOf(d, IDC_USERINFO_NAME);
                        pwd = TextOf(d, IDC_USERINFO_PWD);
                        Key(d, Qt::Key_Escape);
                    }}});
    script.Run(form);
    EXPECT_EQ(name, L"abcdefghijklmnop");
    EXPECT_EQ(pwd.size(), 16u);
    // The form was escaped each time, so no user was stored.
    EXPECT_TRUE(CUserMgr::GetInstance()->GetUsers().empty());
}

TEST_F(UserDialogs, ModifyKeepsTheNameAndTheNewPasswordCountsAtOnce)
{
    Load();
    CUserMgr* users = CUserMgr::GetInstance();
    ASSERT_TRUE(users->SetUser(L"anna", L"old"));
    CDlgUserMgr dlg;
    bool nameEnabled = true;
    std::wstring shownName;
    // Modify opens the form for the selected row, anna, the only user. The new password counts at
    // once and the old one no longer does.
    Script script({{false, [](HWND d) { ClickLater(d, IDC_USERMGR_MODIFY); }},
                   {true,
                    [&](HWND d) {
                        nameEnabled = ::IsWindowEnabled(::GetDlgItem(d, IDC_USERINFO_NAME));
                        shownName = TextOf(d, IDC_USERINFO_NAME);
                        Type(d, IDC_USERINFO_PWD, L"new");
                        Type(d, IDC_USERINFO_CONFIRM, L"new");
                        Click(d, IDOK);
                    }},
                   {true, [](HWND d) { Key(d, Qt::Key_Escape); }}});
    EXPECT_EQ(script.Run(dlg), IDCANCEL);
    EXPECT_FALSE(nameEnabled);
    EXPECT_EQ(shownName, L"anna");
    EXPECT_TRUE(users->Login(L"anna", L"new"));
    EXPECT_FALSE(users->Login(L"anna", L"old"));
}

TEST_F(UserDialogs, DeleteAsksAndSparesTheLoggedInUser)
{
    Load();
    CUserMgr* users = CUserMgr::GetInstance();
    CDlgUserMgr empty;
    Script none({{false, [](HWND d) {
                      // With no users, Delete shows one box and leaves nothing changed.
                      Click(d, IDC_USERMGR_DELETE);
                      Key(d, Qt::Key_Escape);
                  }}});
    none.Run(empty);
    ASSERT_EQ(m_app.boxes.size(), 1u);
    EXPECT_EQ(m_app.boxes[0], Text(20108));

    ASSERT_TRUE(users->SetUser(L"amy", L"1"));
    ASSERT_TRUE(users->SetUser(L"bob", L"2"));
    // With amy logged in and selected as the first row, Delete leaves the list as it was and shows
    // no box.
    users->SetCurrentUser(L"amy", L"1");
    m_app.boxes.clear();
    CDlgUserMgr dlg;
    std::vector<std::wstring> before, afterCurrent, after;
    Script script({{false, [&](HWND d) {
                        before = ListRows(d);
                        Click(d, IDC_USERMGR_DELETE); // amy, the first row, is logged in
                        afterCurrent = ListRows(d);
                        Key(d, Qt::Key_Escape);
                    }}});
    script.Run(dlg);
    EXPECT_EQ(before, (std::vector<std::wstring>{L"amy", L"bob"}));
    EXPECT_EQ(afterCurrent, before);
    EXPECT_TRUE(m_app.boxes.empty());

    CDlgUserMgr again;
    Script del({{false, [&](HWND d) {
                     // The second row is chosen with the arrow key, then deleted.
                     ::SetFocus(::GetDlgItem(d, IDC_USERMGR_LIST));
                     // Down moves the selection from amy to bob. The delete then shows a box and
                     // removes bob from both the list and the registry.
                     Key(d, Qt::Key_Down);
                     Click(d, IDC_USERMGR_DELETE);
                     after = ListRows(d);
                     Key(d, Qt::Key_Escape);
                 }}});
    del.Run(again);
    ASSERT_EQ(m_app.boxes.size(), 1u);
    EXPECT_EQ(m_app.boxes[0], Text(20114));
    EXPECT_EQ(after, std::vector<std::wstring>{L"amy"});
    EXPECT_TRUE(StoredValue(L"bob").empty());
    // The current user is reset, so that later tests do not start logged in.
    users->SetCurrentUser(L"", L"");
}

TEST_F(UserDialogs, PicturesInBothLanguages)
{
    for (const char* language : {"english", "chinese"}) {
        SCOPED_TRACE(language);
        // Each language is loaded fresh, and the users are stored again, one with a Latin name and
        // one with a non-ASCII name.
        Load(language);
        CUserMgr::GetInstance()->SetUser(L"driver1", L"a");
        CUserMgr::GetInstance()->SetUser(L"\u8f66\u961f\u7ba1\u7406", L"b");
        QImage list, form;
        CDlgUserMgr dlg;
        Script script({{false,
                        [&](HWND d) {
                            list = Picture(d, std::string("users_") + language + ".png");
                            ClickLater(d, IDOK);
                        }},
                       {true,
                        [&](HWND d) {
                            Type(d, IDC_USERINFO_NAME, L"driver2");
                            Type(d, IDC_USERINFO_PWD, L"abc");
                            form = Picture(d, std::string("user_form_") + language + ".png");
                            Key(d, Qt::Key_Escape);
                        }},
                       {true, [](HWND d) { Key(d, Qt::Key_Escape); }}});
        script.Run(dlg);
        ASSERT_FALSE(list.isNull());
        ASSERT_FALSE(form.isNull());
        // More than 30 colours is a rough check that each picture was actually drawn.
        EXPECT_GT(ColourCount(list), 30);
        EXPECT_GT(ColourCount(form), 30);
    }
}

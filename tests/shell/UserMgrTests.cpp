/*
 * Tests CUserMgr's account store and the password hashing it uses. Each test builds a PrivateTree
 * and then constructs CUserMgr instances one after another, so what one instance writes is read
 * back by the next. The tests cover logins with case-sensitive names and passwords, replacing and
 * deleting accounts, turning a clear registry value into a hash on first login, and a master
 * account taken from the settings file. They also check that no clear password ends up in any file
 * under the config directory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AppTestEnv.h"
#include "platform/win/WinDesktop.h"

#include "shell/PasswordHash.h"
#include "shell/UserMgr.h"

using namespace apptest;

namespace
{
// Every file of the tree that holds the text, as UTF-8 or as wide characters.
std::vector<std::string> FilesHolding(const std::string& root, const std::string& text)
{
    std::vector<std::string> hits;
    // Each wide character becomes its low byte followed by a zero byte, which is the UTF-16LE form
    // of ASCII text: "ab" becomes 'a',0,'b',0.
    std::wstring wide = W(text);
    std::string utf16;
    for (wchar_t c : wide)
        utf16 += std::string{char(c), '\0'};
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (!e.is_regular_file())
            continue;
        std::string bytes = vantor::test::ReadFile(e.path());
        // A file counts as a hit if it holds either encoding, so a password stored as narrow or as
        // wide text is caught.
        if (bytes.find(text) != std::string::npos || bytes.find(utf16) != std::string::npos)
            hits.push_back(e.path().string());
    }
    return hits;
}
} // namespace

TEST(UserStore, MasterAccountAddChangeDeleteWithoutClearPasswords)
{
    PrivateTree tree(true);
    {
        CUserMgr users;
        EXPECT_TRUE(users.GetUsers().empty());
        EXPECT_FALSE(users.IsAdmin());
        // A wrong password fails, and so does an upper-case name with the right built-in password.
        EXPECT_FALSE(users.Login(L"sysop", L"wrong"));
        EXPECT_FALSE(users.Login(L"SYSOP", L"482913"));
        EXPECT_TRUE(users.Login(L"sysop", L"482913"));
        // Written at the first login, listed only from the next start.
        EXPECT_TRUE(users.GetUsers().empty());
        EXPECT_TRUE(users.IsAdmin(L"sysop"));
        EXPECT_FALSE(users.IsAdmin(L"Sysop"));
        // IsAdmin() without an argument answers for the current user, so it turns true only after
        // SetCurrentUser.
        users.SetCurrentUser(L"sysop", L"482913");
        EXPECT_TRUE(users.IsAdmin());

        ASSERT_TRUE(users.SetUser(L"driver", L"s3cret-pass"));
        EXPECT_TRUE(users.Login(L"driver", L"s3cret-pass"));
        EXPECT_FALSE(users.Login(L"Driver", L"s3cret-pass"));
        EXPECT_FALSE(users.Login(L"driver", L"s3cret-pasS"));
        // SetUser on an existing name replaces its password, so the old one stops working.
        ASSERT_TRUE(users.SetUser(L"driver", L"n3w-pass"));
        EXPECT_FALSE(users.Login(L"driver", L"s3cret-pass"));
        EXPECT_TRUE(users.Login(L"driver", L"n3w-pass"));
        EXPECT_TRUE(IsPasswordHash(users.GetUsers().at(L"driver")));
    }
    // The inner scope has ended the first manager, so this one reads back the stored accounts: the
    // built-in name, written at its first login, and the added one, which makes two.
    CUserMgr next;
    auto accounts = next.GetUsers();
    EXPECT_EQ(accounts.size(), 2u);
    EXPECT_TRUE(accounts.count(L"sysop"));
    EXPECT_TRUE(next.Login(L"driver", L"n3w-pass"));
    EXPECT_TRUE(next.DeleteUser(L"driver"));
    EXPECT_FALSE(next.Login(L"driver", L"n3w-pass"));
    EXPECT_TRUE(next.DeleteUser(L"sysop")); // the built-in pair logs in again without a value
    EXPECT_TRUE(next.Login(L"sysop", L"482913"));
    // Deleting a name that was never stored reports false.
    EXPECT_FALSE(next.DeleteUser(L"nobody"));

    // None of the passwords used above appears in clear in any config file, whether as narrow or
    // as wide text.
    for (const char* secret : {"482913", "s3cret-pass", "n3w-pass"})
        EXPECT_TRUE(FilesHolding(tree.Child("config"), secret).empty()) << secret;
    // The settings file is readable and writable by its owner only.
    EXPECT_EQ(vantor::win::GetFileMode(W(tree.Child("config") + "/vantor/registry.ini")), 0600);
}

TEST(UserStore, StoredMasterNameOverridesTheBuiltInPassword)
{
    PrivateTree tree(true);
    {
        CUserMgr users;
        // Storing a password under the built-in master name replaces the built-in pair for every
        // later instance.
        ASSERT_TRUE(users.SetUser(L"sysop", L"changed-1"));
    }
    CUserMgr users;
    EXPECT_FALSE(users.Login(L"sysop", L"482913"));
    EXPECT_TRUE(users.Login(L"sysop", L"changed-1"));
}

TEST(UserStore, OlderClearValueLogsInOnceAndIsHashed)
{
    PrivateTree tree(true);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\QUORLAN\\", 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // Written by another tool with its terminator.
    const wchar_t value[] = L"legacy-pw";
    // sizeof(value) includes the terminating wide null, so the stored data ends in a zero
    // character that the login must disregard; only the whole text matches, not the prefix tried
    // below.
    RegSetValueExW(key, L"old", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof(value));
    RegCloseKey(key);
    CUserMgr users;
    EXPECT_FALSE(users.Login(L"old", L"legacy"));
    EXPECT_TRUE(users.Login(L"old", L"legacy-pw"));
    // The first successful login replaces the clear value with a hash, and no file keeps the clear
    // text.
    EXPECT_TRUE(IsPasswordHash(users.GetUsers().at(L"old")));
    EXPECT_TRUE(FilesHolding(tree.Child("config"), "legacy-pw").empty());
    CUserMgr again;
    EXPECT_TRUE(again.Login(L"old", L"legacy-pw"));
}

TEST(UserStore, MasterAccountComesFromTheSettings)
{
    PrivateTree tree(true);
    // The master account comes from the USER section of the user ini: a name plus a hash, and the
    // built-in pair is then refused.
    CString hash = HashPassword(L"fleet-2024");
    WritePrivateProfileStringW(L"USER", L"MASTER", L"chief", W(tree.UserIni()).c_str());
    WritePrivateProfileStringW(L"USER", L"MASTERHASH", hash, W(tree.UserIni()).c_str());
    CUserMgr users;
    EXPECT_FALSE(users.Login(L"sysop", L"482913"));
    EXPECT_TRUE(users.Login(L"chief", L"fleet-2024"));
    EXPECT_TRUE(users.IsAdmin(L"chief"));
}

TEST(PasswordHashes, SaltedAndVerified)
{
    CString a = HashPassword(L"same"), b = HashPassword(L"same");
    // Two hashes of the same password differ, so each must carry its own salt, yet both verify.
    EXPECT_NE(a, b);
    EXPECT_TRUE(VerifyPasswordHash(a, L"same"));
    EXPECT_TRUE(VerifyPasswordHash(b, L"same"));
    EXPECT_FALSE(VerifyPasswordHash(a, L"Same"));
    // None of these strings verifies: an empty one, a bare password, and ones shaped like a hash
    // with unusual fields.
    for (const wchar_t* broken : {L"", L"same", L"pbkdf2-sha256$10$00$00", L"pbkdf2-sha256$100000$zz$11",
                                  L"pbkdf2-sha256$99999999$00112233445566778899$00"})
        EXPECT_FALSE(VerifyPasswordHash(broken, L"same")) << CString(broken).ToUtf8();
}

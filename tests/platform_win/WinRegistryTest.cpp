/*
 * Checks the registry functions, which keep keys and values in a text store under XDG_CONFIG_HOME.
 * The fixture points that variable at a temporary folder for each test and restores it afterwards,
 * and StoreFile names where the store is expected. The tests cover creating and reopening keys
 * whose paths differ in case, round trips of typed values, buffer-size errors and enumeration
 * order. They also cover the rules for deleting keys and handles, the refusal of
 * HKEY_CLASSES_ROOT, and how damaged store lines are handled.
 */
#include "platform/win/Win32.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TestPaths.h"

using vantor::test::TempDir;
using vantor::test::WriteFile;

namespace
{
// Points the store at a private folder for the test.
class Registry : public testing::Test
{
protected:
    void SetUp() override
    {
        // The old value is saved, including whether it was set at all, so TearDown can restore the
        // exact earlier state.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        setenv("XDG_CONFIG_HOME", m_dir.Child("config").c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadOld)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // Path where the store file is expected below the overridden config folder.
    std::string StoreFile() const { return m_dir.Child("config/vantor/registry.ini"); }

    // Protected so tests can place a prepared store file before opening any key.
    TempDir m_dir;

private:
    bool m_hadOld = false;
    std::string m_old;
};

// The byte count includes the terminator; for example, "pass word" (9 characters) gives 10 *
// sizeof(wchar_t).
LSTATUS SetText(HKEY key, const wchar_t* name, const std::wstring& text)
{
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// First queries only the type and size, then reads the data. An absent value, or one that is not
// REG_SZ, yields "<missing>", which tests compare against. The extra zeroed wchar_t keeps the text
// terminated even if the stored bytes lack a terminator.
std::wstring GetText(HKEY key, const wchar_t* name)
{
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return L"<missing>";
    std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1);
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size),
              ERROR_SUCCESS);
    return buf.data();
}

TEST_F(Registry, ValuesRoundTripThroughThePrivateStore)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    // The path has a trailing backslash and is reopened below without one and in lower case, so
    // neither the separator nor the case affects which key is found. Creating the first key writes
    // the store file with owner-only permissions.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\QUORLAN\\", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    ASSERT_TRUE(std::filesystem::exists(StoreFile()));
    EXPECT_EQ(std::filesystem::status(StoreFile()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const struct
    {
        const wchar_t* name;
        std::wstring text;
    } texts[] = {
        {L"user1", L"pass word"},
        {L"a=b;[c] @x", L"  \"quoted\" 'single' 100% ;semi\nnext line\t"},
        {L"", L"default value"},
        {L"日本", L"Grüße"},
    };
    for (const auto& t : texts)
        ASSERT_EQ(SetText(key, t.name, t.text), ERROR_SUCCESS);
    const DWORD number = 0xDEADBEEF;
    ASSERT_EQ(RegSetValueExW(key, L"count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              ERROR_SUCCESS);
    const BYTE blob[] = {0x00, 0xFF, 0x10, 0x00};
    ASSERT_EQ(RegSetValueExW(key, L"blob", 0, REG_BINARY, blob, sizeof(blob)), ERROR_SUCCESS);
    // A REG_DWORD with only 3 bytes is refused, so "bad" never appears in the enumeration below.
    EXPECT_EQ(RegSetValueExW(key, L"bad", 0, REG_DWORD, blob, 3), ERROR_INVALID_PARAMETER);
    // Closed so that the reads below go through a new handle.
    RegCloseKey(key);

    // Read back through a fresh handle, names without regard to case.
    HKEY read = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"software\\quorlan", 0, KEY_READ, &read), ERROR_SUCCESS);
    for (const auto& t : texts)
        EXPECT_EQ(GetText(read, t.name), t.text);
    EXPECT_EQ(GetText(read, L"USER1"), L"pass word");
    DWORD type = 0, got = 0, size = sizeof(got);
    ASSERT_EQ(RegQueryValueExW(read, L"count", nullptr, &type, reinterpret_cast<BYTE*>(&got), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(got, number);
    BYTE small[2];
    size = sizeof(small);
    // Too small a buffer gives ERROR_MORE_DATA and sets size to the needed 4 bytes.
    EXPECT_EQ(RegQueryValueExW(read, L"blob", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof(blob));
    BYTE back[8];
    size = sizeof(back);
    ASSERT_EQ(RegQueryValueExW(read, L"blob", nullptr, &type, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(std::vector<BYTE>(back, back + size), std::vector<BYTE>(blob, blob + sizeof(blob)));
    EXPECT_EQ(RegQueryValueExW(read, L"none", nullptr, &type, back, &size), ERROR_FILE_NOT_FOUND);

    // Enumeration in the order of creation, then the end.
    std::vector<std::wstring> names;
    // chars is reset for each index; the loop ends only on ERROR_NO_MORE_ITEMS, and any other
    // status fails the test.
    for (DWORD i = 0;; ++i) {
        wchar_t name[64];
        DWORD chars = 64;
        const LSTATUS r = RegEnumValueW(read, i, name, &chars, nullptr, &type, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(r, ERROR_SUCCESS);
        // The count returned leaves out the terminator.
        EXPECT_EQ(chars, std::wcslen(name));
        names.emplace_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"user1", L"a=b;[c] @x", L"", L"日本", L"count", L"blob"}));
    wchar_t tiny[3];
    DWORD tinyChars = 3;
    // Index 1 is "a=b;[c] @x", 10 characters, which cannot fit a 3-character buffer.
    EXPECT_EQ(RegEnumValueW(read, 1, tiny, &tinyChars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    EXPECT_EQ(RegDeleteValueW(read, L"user1"), ERROR_SUCCESS);
    EXPECT_EQ(GetText(read, L"user1"), L"<missing>");
    EXPECT_EQ(RegDeleteValueW(read, L"user1"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(read);
    // A second close of the same handle fails, and the closed handle can no longer be used for
    // queries.
    EXPECT_EQ(RegCloseKey(read), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(read, L"count", nullptr, &type, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, KeysEnumerateAndDeleteLeavesFirst)
{
    HKEY software = nullptr, leaf = nullptr, tmp = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &software, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExW(software, L"Q", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &tmp, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(tmp);
    // Creating A\B\C also creates A and A\B; "a\\b" then opens the existing key, since names
    // ignore case.
    ASSERT_EQ(RegCreateKeyExW(software, L"A\\B\\C", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &leaf, nullptr),
              ERROR_SUCCESS);
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(software, L"a\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &tmp, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(tmp);

    std::vector<std::wstring> keys;
    wchar_t name[32];
    DWORD chars = 32;
    // The comma expression resets chars before each call; the loop stops at the first status other
    // than success.
    for (DWORD i = 0; (chars = 32, RegEnumKeyExW(software, i, name, &chars, nullptr, nullptr, nullptr,
                                                 nullptr)) == ERROR_SUCCESS;
         ++i)
        keys.emplace_back(name);
    // Only direct sub-keys are listed, in order of creation.
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"Q", L"A"}));

    // A key that still has sub-keys cannot be deleted, so deletion must start from the leaves.
    EXPECT_EQ(RegDeleteKeyW(software, L"A\\B"), ERROR_ACCESS_DENIED); // it has a sub-key
    EXPECT_EQ(RegDeleteKeyW(software, L"A\\B\\C"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(software, L"A\\B\\C"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(SetText(leaf, L"x", L"y"), ERROR_KEY_DELETED); // its handle is still open
    RegCloseKey(leaf);
    EXPECT_EQ(RegOpenKeyExW(software, L"A\\B\\C", 0, KEY_READ, &tmp), ERROR_FILE_NOT_FOUND);
    // Deleting C leaves its parent B in place.
    EXPECT_EQ(RegOpenKeyExW(software, L"A\\B", 0, KEY_READ, &tmp), ERROR_SUCCESS);
    RegCloseKey(tmp);
    RegCloseKey(software);
}

TEST_F(Registry, ClassesRootIsNotOurs)
{
    HKEY key = nullptr;
    // Both opening and creating below HKEY_CLASSES_ROOT are refused; key stays null and no store
    // file is created.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, L".mdv", 0, KEY_READ, &key), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L".mdv", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(key, nullptr);
    EXPECT_FALSE(std::filesystem::exists(StoreFile()));
}

TEST_F(Registry, DamagedLinesAreSkipped)
{
    // Only the line whose text has the sz: prefix yields a value. A line without '=', a value
    // without the prefix, and the line of control bytes are all skipped.
    WriteFile(StoreFile(), "[HKEY_LOCAL_MACHINE\\Software\\QUORLAN]\n"
                           "garbage without equals\n"
                           "broken=nonsense\n"
                           "user=sz:secret\n"
                           "\x01\xFF\xFE=\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\QUORLAN", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(GetText(key, L"user"), L"secret");
    EXPECT_EQ(GetText(key, L"broken"), L"<missing>");
    wchar_t name[32];
    DWORD chars = 32;
    ASSERT_EQ(RegEnumValueW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, L"user");
    chars = 32;
    EXPECT_EQ(RegEnumValueW(key, 1, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    // A write keeps the damaged lines as they are.
    EXPECT_EQ(SetText(key, L"user", L"new"), ERROR_SUCCESS);
    // Rewriting the store keeps unreadable lines as they are, not dropping them.
    EXPECT_NE(vantor::test::ReadFile(StoreFile()).find("garbage without equals"), std::string::npos);
    RegCloseKey(key);
}
} // namespace

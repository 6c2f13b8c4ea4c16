/*
 * Checks the shell item-list functions. SHParseDisplayName builds a list from an existing absolute
 * path, ILGetSize reports its bytes, SHGetPathFromIDListW turns it back into a path, and ILFree
 * releases it. The tests also cover refused inputs, null arguments and a path too long for the
 * caller's buffer.
 */
#include "platform/win/WinShellItem.h"

#include <cwchar>
#include <string>

#include <gtest/gtest.h>

#include "platform/win/WinText.h"
#include "tests/support/TestPaths.h"

using vantor::test::TempDir;
using vantor::test::WriteFile;

namespace
{
std::wstring W(const std::string& s)
{
    return vantor::win::Utf8ToWide(s);
}
} // namespace

TEST(WinShellItem, ListsOfExistingPathsRoundTrip)
{
    TempDir dir;
    WriteFile(dir.Child("clip one.mdv"), "x");
    WriteFile(dir.Child("Überfahrt 行车.264"), "x");
    // Covers the folder itself, a name with a space, and non-ASCII characters, whose UTF-8 bytes
    // all count in the size.
    for (const std::string& path :
         {dir.Path().string(), dir.Child("clip one.mdv"), dir.Child("Überfahrt 行车.264")}) {
        const std::wstring wide = W(path);
        PIDLIST_ABSOLUTE list = nullptr;
        ASSERT_EQ(SHParseDisplayName(wide.c_str(), nullptr, &list, 0, nullptr), S_OK) << path;
        ASSERT_NE(list, nullptr);
        // One item of the UTF-8 path plus the terminator item.
        EXPECT_EQ(ILGetSize(list), 2 + path.size() + 2) << path;
        wchar_t back[MAX_PATH] = L"?";
        EXPECT_TRUE(SHGetPathFromIDListW(list, back));
        EXPECT_EQ(std::wstring(back), wide);
        ILFree(list);
    }
}

TEST(WinShellItem, RefusedNamesGiveNoList)
{
    TempDir dir;
    WriteFile(dir.Child("a.mdv"), "x");
    int bindContext = 0;
    struct Case
    {
        std::wstring name;
        void* bind;
        HRESULT expected;
    } cases[] = {
        {W(dir.Child("missing.mdv")), nullptr, HRESULT_FILE_NOT_FOUND},
        {L"relative/a.mdv", nullptr, E_INVALIDARG},
        {L"", nullptr, E_INVALIDARG},
        {W(dir.Child("a.mdv")), &bindContext, E_INVALIDARG},
    };
    for (const auto& c : cases) {
        // list starts as a non-null pointer, so the check below shows each failing call resets it
        // to null.
        PIDLIST_ABSOLUTE list = reinterpret_cast<PIDLIST_ABSOLUTE>(&bindContext);
        EXPECT_EQ(SHParseDisplayName(c.name.c_str(), c.bind, &list, 0, nullptr), c.expected);
        EXPECT_EQ(list, nullptr);
    }
    // Null arguments are refused, and ILGetSize and ILFree accept a null list.
    EXPECT_EQ(SHParseDisplayName(nullptr, nullptr, nullptr, 0, nullptr), E_INVALIDARG);
    EXPECT_FALSE(SHGetPathFromIDListW(nullptr, nullptr));
    EXPECT_EQ(ILGetSize(nullptr), 0u);
    ILFree(nullptr);
}

TEST(WinShellItem, PathLongerThanTheCallersBufferIsRefused)
{
    TempDir dir;
    std::string deep = dir.Path().string();
    // Appends 40-character folders until the path exceeds MAX_PATH by at least 20 characters.
    while (deep.size() < MAX_PATH + 20)
        deep += "/" + std::string(40, 'd');
    std::filesystem::create_directories(deep);
    PIDLIST_ABSOLUTE list = nullptr;
    ASSERT_EQ(SHParseDisplayName(W(deep).c_str(), nullptr, &list, 0, nullptr), S_OK);
    wchar_t back[MAX_PATH];
    // Parsing the long path succeeds, but converting it back into a MAX_PATH buffer is refused and
    // leaves an empty string.
    EXPECT_FALSE(SHGetPathFromIDListW(list, back));
    EXPECT_EQ(back[0], L'\0');
    ILFree(list);
}

/*
 * Tests the remembered recording password and the handover queue between instances. Passwords set
 * through CSetting are written to authz.dat in the private config tree as a 16-byte header, with a
 * length at offset 8, followed by a scrambled 40-byte field. Load reads them back and rejects any
 * malformed file whole. Handover writes carry a type and a path, and are read back in queue order,
 * including when many threads send at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "AppTestEnv.h"
#include "platform/win/WinDesktop.h"
#include "platform/win/WinSingleInstance.h"

using namespace apptest;
using vantor::test::ReadFile;
using vantor::test::WriteFile;

namespace
{
// strncpy zero-fills the rest of the field. The texts used are shorter than the field, so they
// stay terminated.
PASSWORD_ENTRY Field(const char* text)
{
    PASSWORD_ENTRY e{};
    std::strncpy(e.szPassword, text, sizeof(e.szPassword));
    return e;
}

std::string AuthPath(const PrivateTree& tree)
{
    return tree.Child("config") + "/vantor/authz.dat";
}

// Reads the native-order unsigned length stored at byte offset 8 of the header.
unsigned LengthField(const std::string& bytes)
{
    unsigned n = 0;
    std::memcpy(&n, bytes.data() + 8, 4);
    return n;
}
} // namespace

TEST(RecordingPassword, RememberedFileLayoutAndRoundTrip)
{
    PrivateTree tree(false);
    {
        CSetting s;
        s.Load(L"");
        PASSWORD_ENTRY pw = Field("abc");
        s.AddPassword(pw.szPassword, TRUE);
        std::string bytes = ReadFile(AuthPath(tree));
        // 56 bytes is the 16-byte header plus the 40-byte field. The 3 scrambled bytes sit at
        // offsets 16 to 18, so everything from 19 on must be zero.
        ASSERT_EQ(bytes.size(), 56u);
        EXPECT_EQ(bytes.substr(0, 4), std::string("\x55\x66\x77\x99", 4));
        EXPECT_EQ(LengthField(bytes), 3u);
        EXPECT_EQ(bytes.find("abc"), std::string::npos); // scrambled
        for (size_t i = 19; i < 56; ++i)
            EXPECT_EQ(bytes[i], 0) << i;
        // Only the owner may read or write the file.
        EXPECT_EQ(vantor::win::GetFileMode(W(AuthPath(tree))), 0600);
        ASSERT_EQ(s.GetPasswordList().size(), 1u);
    }
    CSetting again;
    again.Load(L"");
    EXPECT_EQ(again.m_bHasPassword, 1);
    auto list = again.GetPasswordList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].szPassword, "abc");

    // Clearing leaves a header-only, 16-byte file with length 0.
    again.ClearPassword();
    EXPECT_EQ(ReadFile(AuthPath(tree)).size(), 16u);
    EXPECT_EQ(LengthField(ReadFile(AuthPath(tree))), 0u);
    EXPECT_TRUE(again.GetPasswordList().empty());
}

TEST(RecordingPassword, SecondPasswordReplacesTheFirst)
{
    PrivateTree tree(false);
    CSetting s;
    s.Load(L"");
    s.AddPassword(Field("first-one").szPassword, TRUE);
    s.AddPassword(Field("second").szPassword, TRUE);
    auto list = s.GetPasswordList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].szPassword, "second");
}

// A password added with FALSE replaces the one in memory, and the file is rewritten as a header
// only. The next Load therefore finds no password.
TEST(RecordingPassword, NotSavedStaysInMemoryOnly)
{
    PrivateTree tree(false);
    CSetting s;
    s.Load(L"");
    s.AddPassword(Field("kept-before").szPassword, TRUE);
    s.AddPassword(Field("typed-now").szPassword, FALSE);
    ASSERT_EQ(s.GetPasswordList().size(), 1u);
    EXPECT_STREQ(s.GetPasswordList()[0].szPassword, "typed-now");
    std::string bytes = ReadFile(AuthPath(tree));
    EXPECT_EQ(bytes.size(), 16u); // the earlier one is gone from disk too
    CSetting next;
    next.Load(L"");
    EXPECT_EQ(next.m_bHasPassword, 0);
}

// None of these files yields a password, and each stays byte for byte as written. Length 41
// exceeds the 40-byte field, and "short field" supplies only 20 of the 40 bytes. A zero length
// over a full zeroed field is valid and gives one empty password.
TEST(RecordingPassword, CraftedFilesReadAsNoPassword)
{
    std::string sig("\x55\x66\x77\x99", 4);
    auto header = [&](unsigned length) {
        std::string h = sig + std::string(4, '\0');
        h.append(reinterpret_cast<const char*>(&length), 4);
        return h + std::string(4, '\0');
    };
    struct Case
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short header", sig + "\0\0\0"},
        {"foreign signature", std::string("\x11\x22\x33\x44", 4) + std::string(52, 'a')},
        {"length above the field", header(41) + std::string(40, 'x')},
        {"huge length", header(0xFFFFFFFFu) + std::string(40, 'x')},
        {"header only", header(3)},
        {"short field", header(3) + std::string(20, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrivateTree tree(false);
        WriteFile(AuthPath(tree), c.bytes);
        CSetting s;
        s.Load(L"");
        EXPECT_EQ(s.m_bHasPassword, 0);
        EXPECT_TRUE(s.GetPasswordList().empty());
        EXPECT_EQ(ReadFile(AuthPath(tree)), c.bytes); // not repaired until the next write
    }
    PrivateTree tree(false);
    WriteFile(AuthPath(tree), header(0) + std::string(40, '\0'));
    CSetting s;
    s.Load(L"");
    EXPECT_EQ(s.m_bHasPassword, 1);
    ASSERT_EQ(s.GetPasswordList().size(), 1u);
    EXPECT_STREQ(s.GetPasswordList()[0].szPassword, "");
}

// The KEY value under PASSWORD in the user settings drives the scrambling. A file written under
// the old key unscrambles to other text. Rewriting under the new key makes the text round-trip
// again.
TEST(RecordingPassword, ScrambleKeyComesFromTheSettings)
{
    PrivateTree tree(false);
    std::string first, second;
    {
        CSetting s;
        s.Load(L"");
        s.AddPassword(Field("same").szPassword, TRUE);
        first = ReadFile(AuthPath(tree));
    }
    WritePrivateProfileStringW(L"PASSWORD", L"KEY", L"0123456789abcdefghijABCDEFGHIJ0123456789",
                               W(tree.UserIni()).c_str());
    CSetting s;
    s.Load(L""); // the old file no longer unscrambles to the same text
    EXPECT_STRNE(s.GetPasswordList().at(0).szPassword, "same");
    s.AddPassword(Field("same").szPassword, TRUE);
    second = ReadFile(AuthPath(tree));
    EXPECT_NE(first, second);
    CSetting again;
    again.Load(L"");
    EXPECT_STREQ(again.GetPasswordList().at(0).szPassword, "same");
}

// Two readers loop over copies while the writer alternates between two texts of different lengths.
// Any entry equal to neither full text counts as bad, so a half-replaced entry would show.
TEST(RecordingPassword, ReadersGetWholeCopiesWhileTheListIsRebuilt)
{
    PrivateTree tree(false);
    CSetting s;
    s.Load(L"");
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    auto reader = [&] {
        while (!stop) {
            for (const auto& e : s.GetPasswordList())
                if (std::strcmp(e.szPassword, "alpha-alpha") != 0 && std::strcmp(e.szPassword, "beta") != 0)
                    ++bad;
        }
    };
    std::thread r1(reader), r2(reader);
    for (int i = 0; i < 300; ++i)
        s.AddPassword(Field(i % 2 ? "alpha-alpha" : "beta").szPassword, FALSE);
    stop = true;
    r1.join();
    r2.join();
    EXPECT_EQ(bad.load(), 0);
}

// Paths that a command line can carry: every one comes back as it was handed over.
const wchar_t* const kHostilePaths[] = {
    L"/media/disk one",
    L"back\\slash\\",
    L"/trailing space ",
    L" leading space",
    L"/carriage\rreturn",
    L"/line\nfeed\n",
    L"/tab\there",
    L"/\"double\" and 'single' quotes",
    L"/\u884c\u8f66\u8bb0\u5f55 \u30c6\u30b9\u30c8",
    L"[CONFIG]\npath=/elsewhere",
    L"/per%cent%s%n",
};

// On an empty queue, a read returns false and resets the type to 0 and the path to empty. Types
// alternate 1, 2, 1 as paths are queued. Reads must return them in the same order and with every
// character intact.
TEST(Handover, EveryPathComesBackWholeInTheOrderItWasQueued)
{
    PrivateTree tree(false);
    int type = -1;
    CString path = L"x";
    EXPECT_FALSE(ReadHandoverFile(&type, &path));
    EXPECT_EQ(type, 0);
    EXPECT_TRUE(path.IsEmpty());

    int n = 0;
    for (const wchar_t* sent : kHostilePaths)
        ASSERT_TRUE(WriteHandoverFile(1 + n++ % 2, sent));
    n = 0;
    for (const wchar_t* sent : kHostilePaths) {
        ASSERT_TRUE(ReadHandoverFile(&type, &path)) << n;
        EXPECT_EQ(type, 1 + n++ % 2);
        EXPECT_EQ(std::wstring(path.GetString()), std::wstring(sent));
    }
    EXPECT_FALSE(ReadHandoverFile(&type, &path));
    // The queue lives in the user's private runtime folder and is empty once read.
    const std::filesystem::path folder = tree.Child("runtime") + "/vantor";
    // The queue folder is owner-only, and no "handover-" file may remain once everything has been
    // read.
    EXPECT_EQ(vantor::win::GetFileMode(W(folder.string())), 0700);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().rfind("handover-", 0), std::string::npos) << entry.path();

    // A message without a type, or with type 0, is passed over.
    ASSERT_TRUE(QueueInstanceMessage("no type line"));
    ASSERT_TRUE(WriteHandoverFile(0, L""));
    ASSERT_TRUE(WriteHandoverFile(2, L"/after"));
    EXPECT_TRUE(ReadHandoverFile(&type, &path));
    EXPECT_EQ(type, 2);
    EXPECT_EQ(path, L"/after");
    EXPECT_FALSE(ReadHandoverFile(&type, &path));
}

// Twenty threads queue at once. Each of the 20 distinct paths, trailing newline included, must be
// read back exactly once.
TEST(Handover, SendersAtOnceAllArrive)
{
    PrivateTree tree(false);
    constexpr int kSenders = 20;
    std::vector<std::thread> senders;
    std::atomic<int> failed{0};
    for (int i = 0; i < kSenders; ++i)
        senders.emplace_back([i, &failed] {
            const std::wstring path = L"/sender " + std::to_wstring(i) + L"\n";
            if (!WriteHandoverFile(2, path.c_str()))
                ++failed;
        });
    for (std::thread& t : senders)
        t.join();
    EXPECT_EQ(failed.load(), 0);
    std::set<std::wstring> got;
    int type = 0;
    CString path;
    while (ReadHandoverFile(&type, &path))
        got.insert(path.GetString());
    EXPECT_EQ(got.size(), size_t(kSenders));
    for (int i = 0; i < kSenders; ++i)
        EXPECT_EQ(got.count(L"/sender " + std::to_wstring(i) + L"\n"), 1u) << i;
}

/*
 * Tests the text conversions between wide strings, UTF-8, the ANSI code page, GBK and Big5, in
 * three forms: returned strings, caller buffers and buffers allocated with new[]. Table-driven
 * suites cover round trips, invalid UTF-8 turning into replacement characters, and cut-off output
 * into buffers that are too small. Separate tests cover null and empty input, length-limited
 * sources, simplified and traditional character forms, UTF-8 BOM detection, and conversions
 * running at once on several threads.
 */
#include "common/CharsetConv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/CaseNames.h"
#include "tests/support/TestPaths.h"

namespace
{
using vantor::test::PrintTo;

using vantor::test::TempDir;
using vantor::test::WriteFile;

// One text in wide form and its bytes in each code page.
struct RoundTripCase
{
    const char* name;
    std::wstring wide;
    std::string utf8;
    std::string gbk;
    std::string big5;
};

class CharsetRoundTrip : public testing::TestWithParam<RoundTripCase>
{
};

// Each row gives one text in every encoding, so a single row checks all conversions. The Empty row
// checks that zero-length input still yields a terminator.
const RoundTripCase kRoundTrips[] = {
    {"Ascii", L"Player.ini", "Player.ini", "Player.ini", "Player.ini"},
    {"ChineseWord", L"\u4e2d\u6587", "\xe4\xb8\xad\xe6\x96\x87", "\xd6\xd0\xce\xc4", "\xa4\xa4\xa4\xe5"},
    {"MixedPath", L"D:/\u4e2d/1.mdv", "D:/\xe4\xb8\xad/1.mdv", "D:/\xd6\xd0/1.mdv", "D:/\xa4\xa4/1.mdv"},
    {"Empty", L"", "", "", ""},
};

TEST_P(CharsetRoundTrip, Utf8BothWays)
{
    const RoundTripCase& c = GetParam();
    EXPECT_EQ(Unicode2Utf8Str(c.wide), c.utf8);
    EXPECT_EQ(Utf82UnicodeStr(c.utf8), c.wide);
    // The ANSI code page is UTF-8.
    EXPECT_EQ(Unicode2AcsiiStr(c.wide.c_str()), c.utf8);
    EXPECT_EQ(Acsii2UnicodeStr(c.utf8.c_str()), c.wide);
}

TEST_P(CharsetRoundTrip, ChineseCodePages)
{
    const RoundTripCase& c = GetParam();
    EXPECT_EQ(Unicode2GbkStr(c.wide), c.gbk);
    EXPECT_EQ(Utf82GbkStr(c.utf8), c.gbk);

    char gbk[64];
    // Filling with 'x' first makes a missing terminator fail the STREQ. The count returned
    // includes the terminator: for the ChineseWord row the GBK text is 4 bytes and the call
    // returns 5.
    std::memset(gbk, 'x', sizeof gbk);
    EXPECT_EQ(Unicode2Gbk(c.wide.c_str(), gbk, sizeof gbk), static_cast<int>(c.gbk.size()) + 1);
    EXPECT_STREQ(gbk, c.gbk.c_str());

    char big5[64];
    std::memset(big5, 'x', sizeof big5);
    EXPECT_EQ(Unicode2Big5(c.wide.c_str(), big5, sizeof big5), static_cast<int>(c.big5.size()) + 1);
    EXPECT_STREQ(big5, c.big5.c_str());
}

TEST_P(CharsetRoundTrip, CallerBuffers)
{
    const RoundTripCase& c = GetParam();
    char narrow[64];
    EXPECT_EQ(Unicode2Acsii(c.wide.c_str(), narrow, sizeof narrow), static_cast<int>(c.utf8.size()) + 1);
    EXPECT_STREQ(narrow, c.utf8.c_str());
    wchar_t wide[64];
    // The size passed to Utf82Unicode counts wide characters, not bytes; wide holds 64 of them.
    EXPECT_EQ(Utf82Unicode(narrow, wide, 64), static_cast<int>(c.wide.size()) + 1);
    EXPECT_EQ(std::wstring(wide), c.wide);
}

TEST_P(CharsetRoundTrip, NewBuffers)
{
    const RoundTripCase& c = GetParam();
    char* narrow = nullptr;
    // The New variants allocate the result with new[], and the caller frees it with delete[]
    // below. ASSERT stops the test before a null result is read.
    ASSERT_EQ(Unicode2Utf8New(c.wide.c_str(), &narrow), static_cast<int>(c.utf8.size()) + 1);
    EXPECT_STREQ(narrow, c.utf8.c_str());
    wchar_t* wide = nullptr;
    ASSERT_EQ(Acsii2UnicodeNew(narrow, &wide), static_cast<int>(c.wide.size()) + 1);
    EXPECT_EQ(std::wstring(wide), c.wide);
    char* chained = nullptr;
    ASSERT_EQ(Utf82AcsiiNew(narrow, &chained), static_cast<int>(c.utf8.size()) + 1);
    EXPECT_STREQ(chained, c.utf8.c_str());
    delete[] narrow;
    delete[] wide;
    delete[] chained;
}

// The lambda names each instance after its row's name, so names must be valid test identifiers.
INSTANTIATE_TEST_SUITE_P(Table, CharsetRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

// Invalid bytes between a valid head and tail: the middle must come out as
// replacement characters only.
struct InvalidCase
{
    const char* name;
    std::string bytes;
    std::wstring head;
    std::wstring tail;
};

// The number of replacement characters is not fixed, so any count of at least one is accepted
// between the intact head and tail.
void ExpectRepaired(const std::wstring& got, const std::wstring& head, const std::wstring& tail)
{
    ASSERT_GT(got.size(), head.size() + tail.size()) << "the invalid bytes vanished";
    EXPECT_EQ(got.substr(0, head.size()), head);
    EXPECT_EQ(got.substr(got.size() - tail.size()), tail);
    const std::wstring middle = got.substr(head.size(), got.size() - head.size() - tail.size());
    EXPECT_EQ(middle.find_first_not_of(L'\ufffd'), std::wstring::npos);
}

class CharsetInvalidUtf8 : public testing::TestWithParam<InvalidCase>
{
};

TEST_P(CharsetInvalidUtf8, BecomesReplacementCharacter)
{
    const InvalidCase& c = GetParam();
    ExpectRepaired(Utf82UnicodeStr(c.bytes), c.head, c.tail);
    // Through the chain the damage is repaired, never passed on as bad bytes.
    const std::string repaired = Utf82AcsiiStr(c.bytes);
    EXPECT_EQ(Acsii2Utf8Str(repaired), repaired);
    ExpectRepaired(Utf82UnicodeStr(repaired), c.head, c.tail);
}

// The byte strings are split into adjacent literals because a hex escape would otherwise take in
// the following letters: "\xff" directly followed by "b" would read as the single escape \xffb.
const InvalidCase kInvalid[] = {
    {"StrayByte",
     "a\xff"
     "b",
     L"a", L"b"},
    {"LoneContinuation",
     "\x80"
     "ok",
     L"", L"ok"},
    {"TruncatedAtEnd", "ab\xe4\xb8", L"ab", L""},
    {"TruncatedMidText",
     "\xe4\xb8"
     "z",
     L"", L"z"},
    {"Overlong", "<\xc0\xaf>", L"<", L">"},
    {"Surrogate", "<\xed\xa0\x80>", L"<", L">"},
};

INSTANTIATE_TEST_SUITE_P(Table, CharsetInvalidUtf8, testing::ValuesIn(kInvalid),
                         [](const testing::TestParamInfo<InvalidCase>& info) { return info.param.name; });

TEST(CharsetConv, NullPointersGiveZeroAndWriteNothing)
{
    char narrow[8] = "keep";
    wchar_t wide[8] = L"keep";
    EXPECT_EQ(Unicode2Acsii(nullptr, narrow, 8), 0);
    EXPECT_EQ(Unicode2Acsii(L"x", nullptr, 8), 0);
    EXPECT_EQ(Acsii2Unicode(nullptr, wide, 8), 0);
    EXPECT_EQ(Unicode2Gbk(nullptr, narrow, 8), 0);
    EXPECT_EQ(Utf82Acsii(nullptr, narrow, 8), 0);
    EXPECT_STREQ(narrow, "keep");
    EXPECT_EQ(std::wstring(wide), L"keep");

    // A non-null marker value shows whether the call wrote to out at all.
    wchar_t* out = reinterpret_cast<wchar_t*>(0x1);
    EXPECT_EQ(Utf82UnicodeNew(nullptr, &out), 0);
    EXPECT_EQ(out, reinterpret_cast<wchar_t*>(0x1));
    EXPECT_EQ(Unicode2AcsiiStr(nullptr), "");
    EXPECT_EQ(Acsii2UnicodeStr(nullptr), L"");
}

// Empty input returns 1, counting the terminator alone.
TEST(CharsetConv, EmptyTextGivesTerminatorOnly)
{
    char narrow[260];
    std::memset(narrow, 'x', sizeof narrow);
    EXPECT_EQ(Unicode2Acsii(L"", narrow, 260), 1);
    EXPECT_EQ(narrow[0], '\0');

    wchar_t* out = nullptr;
    ASSERT_EQ(Utf82UnicodeNew("", &out), 1);
    EXPECT_EQ(out[0], L'\0');
    delete[] out;
}

// A buffer too small gives 0 and keeps the whole characters that fit,
// terminated, never half a character and never an unterminated buffer.
struct TooSmallCase
{
    const char* name;
    // Any of the caller-buffer conversions from wide text can be tested here. size is the buffer
    // size handed to it, and kept is the text expected in the buffer afterwards.
    int (*convert)(const wchar_t*, char*, int);
    std::wstring text;
    int size;
    std::string kept;
};

class CharsetTooSmall : public testing::TestWithParam<TooSmallCase>
{
};

TEST_P(CharsetTooSmall, KeepsTerminatedWholeCharacters)
{
    const TooSmallCase& c = GetParam();
    // Four spare bytes filled with 'x' let the test see any write at or past index size.
    std::vector<char> buffer(static_cast<size_t>(c.size) + 4, 'x');
    EXPECT_EQ(c.convert(c.text.c_str(), buffer.data(), c.size), 0);
    EXPECT_EQ(std::string(buffer.data()), c.kept);
    EXPECT_EQ(buffer[static_cast<size_t>(c.size)], 'x'); // nothing written past the size
}

// In AcsiiCutsBeforeSplitCharacter the two characters take 6 UTF-8 bytes. Size 5 holds the first 3
// and the terminator, so the second character is left out. In AcsiiExactlyNoRoomForTerminator the
// 3 bytes would fill size 3, leaving no room for the terminator, so nothing is kept.
const TooSmallCase kTooSmall[] = {
    {"AcsiiAscii", Unicode2Acsii, L"abcdef", 4, "abc"},
    {"AcsiiCutsBeforeSplitCharacter", Unicode2Acsii, L"\u4e2d\u6587", 5, "\xe4\xb8\xad"},
    {"AcsiiExactlyNoRoomForTerminator", Unicode2Acsii, L"\u4e2d", 3, ""},
    {"Utf8", Unicode2Utf8, L"a\u00e9", 3, "a"},
    {"GbkCutsBeforeSplitCharacter", Unicode2Gbk, L"\u4e2d\u6587", 4, "\xd6\xd0"},
    {"Big5CutsBeforeSplitCharacter", Unicode2Big5, L"\u4e2d\u6587", 4, "\xa4\xa4"},
    {"SizeOneHoldsTerminator", Unicode2Gbk, L"\u4e2d", 1, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, CharsetTooSmall, testing::ValuesIn(kTooSmall),
                         [](const testing::TestParamInfo<TooSmallCase>& info) { return info.param.name; });

TEST(CharsetConv, WideBufferTooSmallIsTerminated)
{
    wchar_t wide[4] = {L'x', L'x', L'x', L'x'};
    // The size counts wide characters: 2 holds "a" and its terminator, and 4 fits "abc" plus the
    // terminator, returning 4.
    EXPECT_EQ(Acsii2Unicode("abc", wide, 2), 0);
    EXPECT_EQ(std::wstring(wide), L"a");
    EXPECT_EQ(wide[2], L'x');
    EXPECT_EQ(Acsii2Unicode("abc", wide, 4), 4);
    EXPECT_EQ(std::wstring(wide), L"abc");
}

TEST(CharsetConv, ChainIntoBufferReturnsWholeLength)
{
    char buffer[4] = {};
    // Unlike the direct conversions, the chained one returns the full source length, 6, even
    // though only "abc" fits.
    EXPECT_EQ(Utf82Acsii("abcdef", buffer, 4), 6);
    EXPECT_STREQ(buffer, "abc");

    // A character that would be split is left out.
    char accent[4];
    std::memset(accent, 'x', sizeof accent);
    // The four source bytes give a return of 4. The two-byte character would need bytes 2 and 3
    // and leave no room for the terminator, so only "ab" is kept.
    EXPECT_EQ(Acsii2Utf8("ab\xc3\xa9", accent, 4), 4);
    EXPECT_STREQ(accent, "ab");
}

TEST(CharsetConv, LengthLimitedSourcesConvertExactly)
{
    // The length argument limits the source instead of a terminator. Embedded nulls survive, and 3
    // UTF-8 bytes give exactly the first character.
    EXPECT_EQ(Unicode2AcsiiStr(L"abcdef", 3), "abc");
    EXPECT_EQ(Acsii2UnicodeStr("ab\0cd", 5), std::wstring(L"ab\0cd", 5));
    EXPECT_EQ(Utf82UnicodeStr("\xe4\xb8\xad\xe6\x96\x87", 3), L"\u4e2d");
    EXPECT_EQ(Unicode2Utf8Str(std::wstring(L"a\0b", 3)), std::string("a\0b", 3));
}

TEST(CharsetConv, ChineseCharacterForms)
{
    // 中国 in simplified and 中國 in traditional characters.
    char traditional[32] = {};
    // The traditional conversion must map the simplified form to Big5 bytes of the traditional
    // characters; the simplified conversion does the reverse into GBK.
    ASSERT_GT(Utf82Big5Traditional("\xe4\xb8\xad\xe5\x9b\xbd", traditional, sizeof traditional), 0);
    EXPECT_STREQ(traditional, "\xa4\xa4\xb0\xea");

    char simplified[32] = {};
    ASSERT_GT(Utf82GbkSimplified("\xe4\xb8\xad\xe5\x9c\x8b", simplified, sizeof simplified), 0);
    EXPECT_STREQ(simplified, "\xd6\xd0\xb9\xfa");

    EXPECT_EQ(Utf82GbkSimplified(nullptr, simplified, 32), 0);
    EXPECT_EQ(Utf82Big5Traditional("x", nullptr, 32), 0);
}

TEST(CharsetConv, Utf8BomFile)
{
    TempDir dir;
    WriteFile(dir.Child("bom.ini"), "\xef\xbb\xbf[STRING]");
    WriteFile(dir.Child("short.ini"), "\xef\xbb");
    WriteFile(dir.Child("plain.ini"), "[STRING]");
    // Only a file starting with all three BOM bytes counts. A two-byte file, a plain file, a
    // missing file and a null name are all false.
    EXPECT_TRUE(IsUtf8BomFile(dir.Child("bom.ini").c_str()));
    EXPECT_FALSE(IsUtf8BomFile(dir.Child("short.ini").c_str()));
    EXPECT_FALSE(IsUtf8BomFile(dir.Child("plain.ini").c_str()));
    EXPECT_FALSE(IsUtf8BomFile(dir.Child("missing.ini").c_str()));
    EXPECT_FALSE(IsUtf8BomFile(nullptr));
}

TEST(CharsetConv, ConcurrentConversionsAgree)
{
    // Search workers, callback threads and the UI thread convert at once.
    std::vector<std::thread> threads;
    // Each thread counts only into its own slot, so no counter is shared, and the counts are read
    // only after every join.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 500; ++i) {
                const std::wstring text = L"\u4e2d\u6587-" + std::to_wstring(t * 1000 + i);
                if (Utf82UnicodeStr(Unicode2Utf8Str(text)) != text ||
                    Unicode2GbkStr(text).substr(0, 4) != "\xd6\xd0\xce\xc4")
                    ++failures[static_cast<size_t>(t)];
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}
} // namespace

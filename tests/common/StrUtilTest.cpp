/*
 * Checks the string helpers in both wide and narrow forms: path sanitising, ASCII case changes,
 * search-and-replace, concatenation of length-limited pieces, and splitting into strings,
 * integers, maps and fixed rows. It also covers hex encoding and decoding, number texts and a
 * growable byte buffer. Table-driven tests run each case through both the in-place and the copying
 * form, or through both the wide and narrow forms, so each pair of variants is held to the same
 * results. Buffers returned by the New helpers and by the buffer helpers are released with free.
 */
#include "common/StrUtil.h"

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace
{
struct SanitizeCase
{
    const wchar_t* in;
    const wchar_t* out;
    // TRUE when sanitising leaves the text exactly as it was; this is what the sanitiser returns.
    BOOL unchanged;
};

TEST(StrUtilSanitize, PathsTable)
{
    // Runs of '\\' and '/' shrink to their first character, including a leading double backslash.
    // ':' '*' '"' '<' '>' '?' '|' become ';' '+' '\'' '(' ')' '!' '-'. The first two positions are
    // never replaced, so the colon in "C:" survives.
    const SanitizeCase cases[] = {
        {L"C:\\\\a//b\\c", L"C:\\a/b\\c", FALSE},
        {L"C:\\a\\b", L"C:\\a\\b", TRUE},
        {L"C:\\a:b*c", L"C:\\a;b+c", FALSE},
        {L"\\\\server\\share", L"\\server\\share", FALSE},
        {L"/a/\\/b", L"/a/b", FALSE},
        {L"ax\"y<z>?|", L"ax'y(z)!-", FALSE},
        {L"\"a", L"\"a", TRUE}, // positions 0 and 1 are never replaced
        {L"", L"", TRUE},
    };
    for (const auto& c : cases) {
        wchar_t buf[64];
        std::wcscpy(buf, c.in);
        EXPECT_EQ(SanitizePathW(buf), c.unchanged) << c.in;
        EXPECT_STREQ(buf, c.out) << c.in;

        // The narrow form follows the same rules on ASCII text.
        char narrow[64];
        std::string expected;
        // The wide text is narrowed one character at a time, which is exact only because every
        // case in the table is ASCII.
        for (const wchar_t* p = c.in; *p; ++p) {
            narrow[p - c.in] = static_cast<char>(*p);
        }
        narrow[std::wcslen(c.in)] = 0;
        for (const wchar_t* p = c.out; *p; ++p) {
            expected.push_back(static_cast<char>(*p));
        }
        EXPECT_EQ(SanitizePathA(narrow), c.unchanged);
        EXPECT_EQ(std::string(narrow), expected);
    }
}

TEST(StrUtilSanitize, FixCharLeavesSeparators)
{
    char backslash = '\\';
    // A separator is not a bad file-name character, so it stays and 0 is returned; a replaced
    // character returns 1.
    EXPECT_EQ(FixFileNameCharA(&backslash), 0);
    EXPECT_EQ(backslash, '\\');
    wchar_t star = L'*';
    EXPECT_EQ(FixFileNameCharW(&star), 1);
    EXPECT_EQ(star, L'+');
}

TEST(StrUtilCase, AsciiOnly)
{
    // Only ASCII letters change case; the non-ASCII wide characters and the high bytes in the
    // narrow text pass through unchanged.
    wchar_t wide[] = L"abcXYZ\u00e4\u00c4 1";
    MakeUpperW(wide);
    EXPECT_STREQ(wide, L"ABCXYZ\u00e4\u00c4 1");
    MakeLowerW(wide);
    EXPECT_STREQ(wide, L"abcxyz\u00e4\u00c4 1");
    char narrow[] = "mIxEd\xc3\xa4";
    MakeUpperA(narrow);
    EXPECT_STREQ(narrow, "MIXED\xc3\xa4");
    MakeLowerA(narrow);
    EXPECT_STREQ(narrow, "mixed\xc3\xa4");
}

TEST(StrUtilCase, IsAllDigits)
{
    // An empty text counts as all digits. Only '0' to '9' count, so a sign or a full-width digit
    // fails.
    EXPECT_TRUE(IsAllDigits(L""));
    EXPECT_TRUE(IsAllDigits(L"0123456789"));
    EXPECT_FALSE(IsAllDigits(L"12a"));
    EXPECT_FALSE(IsAllDigits(L"1\uff12")); // full-width digit
    EXPECT_FALSE(IsAllDigits(L"-1"));
}

struct ReplaceCase
{
    const wchar_t* text;
    const wchar_t* from;
    const wchar_t* to;
    const wchar_t* expected;
};

TEST(StrUtilReplace, ReplaceAllTable)
{
    // Replacement scans left to right and resumes after the inserted text, so turning "a" into
    // "aa" on "aaa" gives six characters and does not loop. An empty or null search text, or a
    // null replacement, leaves the text unchanged.
    const ReplaceCase cases[] = {
        {L"aaa", L"a", L"aa", L"aaaaaa"},       // inserted text is not searched again
        {L"abcabc", L"abc", L"abc", L"abcabc"}, // from equal to to
        {L"a.b.c", L".", L"", L"abc"},
        {L"one two", L"two", L"three", L"one three"},
        {L"text", L"", L"x", L"text"}, // empty search text changes nothing
        {L"text", nullptr, L"x", L"text"},
        {L"text", L"t", nullptr, L"text"},
        {L"", L"a", L"b", L""},
    };
    for (const auto& c : cases) {
        std::wstring text = c.text;
        ReplaceAllW(text, c.from, c.to);
        EXPECT_EQ(text, c.expected) << c.text;
        EXPECT_EQ(ReplacedCopyW(c.text, c.from, c.to), c.expected);
    }
    std::string narrow = "aaa";
    ReplaceAllA(narrow, "a", "aa");
    EXPECT_EQ(narrow, "aaaaaa");
    EXPECT_EQ(ReplacedCopyA("x", "", "y"), "x");
}

TEST(StrUtilReplace, ReplaceChar)
{
    char text[] = "a-b-c";
    ReplaceCharA(text, '-', '+');
    EXPECT_STREQ(text, "a+b+c");
    wchar_t wide[] = L"a-b";
    ReplaceCharW(wide, L'-', L'\0' + L'/');
    EXPECT_STREQ(wide, L"a/b");
}

TEST(StrUtilConcat, PairsTakeLengthsAndStopAtZero)
{
    // The first argument counts the pairs. A length of -1 takes the whole string, 2 takes "de"
    // from "defgh", and length 4 on "xy\0z" stops at the embedded zero, giving "xy". The result is
    // "abc" + "de" + "xy".
    EXPECT_EQ(ConcatPairsA(3, "abc", -1, "defgh", 2, "xy\0z", 4), "abcdexy");
    // A zero length adds nothing.
    EXPECT_EQ(ConcatPairs2A("abc", 0, "d", -1), "d");
    EXPECT_EQ(ConcatPairs3A("a", 1, "b", 1, "c", 1), "abc");
}

TEST(StrUtilSplit, TokenRules)
{
    std::vector<std::string> a;
    // The string splitter keeps every empty token, including the one after a trailing delimiter,
    // and an empty text yields a single empty token.
    SplitStringA("a;;b;", ';', a);
    EXPECT_EQ(a, (std::vector<std::string>{"a", "", "b", ""}));
    a.clear();
    SplitStringA("", ';', a);
    EXPECT_EQ(a, (std::vector<std::string>{""}));

    std::vector<std::wstring> w;
    // The list form keeps empty tokens in the middle but drops the one after a trailing delimiter,
    // and an empty text yields nothing.
    SplitStringListW(L"a;;b;", L';', w);
    EXPECT_EQ(w, (std::vector<std::wstring>{L"a", L"", L"b"}));
    w.clear();
    SplitStringListW(L"", L';', w);
    EXPECT_TRUE(w.empty());

    std::vector<int> n = {99}; // splitters append
    // Integer splitting appends to what is already in the vector. Empty tokens are skipped, and a
    // token that is not a number, "x", becomes 0.
    SplitStringW(L"5;;7;", L';', n);
    SplitStringW(L"1;x;3", L';', n);
    SplitStringW(L"", L';', n);
    EXPECT_EQ(n, (std::vector<int>{99, 5, 7, 1, 0, 3}));

    std::vector<int> fromNarrow;
    // Leading spaces and a minus sign are read, empty tokens are skipped and trailing non-digits
    // are ignored, so " 4,-2,,8x" gives 4, -2, 8.
    SplitIntListA(" 4,-2,,8x", ',', fromNarrow);
    EXPECT_EQ(fromNarrow, (std::vector<int>{4, -2, 8}));
    fromNarrow.clear();
    SplitIntListA("1\xa7"
                  "2",
                  '\xa7', fromNarrow); // a delimiter above 127 never matches
    EXPECT_EQ(fromNarrow, (std::vector<int>{1}));

    std::map<int, int> set = {{3, 7}};
    // Keys are added with value 0, and an existing key's value is reset to 0, so {3,7} becomes
    // {3,0}. A repeated key adds nothing.
    SplitIntMapW(L"3;1;3", L';', set);
    SplitIntMapA("9", ';', set);
    EXPECT_EQ(set, (std::map<int, int>{{1, 0}, {3, 0}, {9, 0}}));
}

TEST(StrUtilSplit, FixedRowsCutAndStop)
{
    char rows[3][64];
    std::memset(rows, 'Z', sizeof rows);
    const std::string longToken(70, 'x');
    // Each token fills one 64-character row, cut to 63 characters plus the terminator. Tokens
    // beyond the row count, here "d", are dropped.
    SplitFixedA(("ab," + longToken + ",c,d").c_str(), ',', rows, 3);
    EXPECT_STREQ(rows[0], "ab");
    EXPECT_EQ(std::string(rows[1]), std::string(63, 'x'));
    EXPECT_STREQ(rows[2], "c");

    wchar_t wrows[2][64] = {};
    // Rows that get no token are set to the empty string.
    SplitFixedW(L"only", L',', wrows, 2);
    EXPECT_STREQ(wrows[0], L"only");
    EXPECT_STREQ(wrows[1], L"");
}

TEST(StrUtilSplit, FieldsOffTheFront)
{
    char a[5], b[3];
    std::memset(a, 'Z', sizeof a);
    std::memset(b, 'Z', sizeof b);
    std::string rest;
    // Each field takes its buffer size minus one characters from the front and is terminated: size
    // 5 gives "ABCD" and size 3 gives "EF". The remainder goes to rest, and rest's address is
    // returned.
    EXPECT_EQ(SplitFields2A(&rest, "ABCDEFGH", a, 5, b, 3), &rest);
    EXPECT_STREQ(a, "ABCD");
    EXPECT_STREQ(b, "EF");
    EXPECT_EQ(rest, "GH");

    char c[8] = "keep";
    // Once the text runs out, later fields are not written, and rest becomes empty.
    SplitFields3A(&rest, "AB", a, 5, b, 3, c, 8);
    EXPECT_STREQ(a, "AB");
    EXPECT_STREQ(c, "keep"); // text ended before this field
    EXPECT_EQ(rest, "");
}

TEST(StrUtilHex, DigitsAndPairs)
{
    EXPECT_EQ(HexDigitValue('7'), 7);
    EXPECT_EQ(HexDigitValue('f'), 15);
    // HexDigitValue maps a non-hex character to 0, while HexCharValue maps it to 0xFF. The pair
    // functions follow the same split, so "1g" gives 0x10 from one and 0xFF from the other.
    EXPECT_EQ(HexDigitValue('g'), 0);
    EXPECT_EQ(HexCharValue('g'), 0xFF);
    EXPECT_EQ(HexPairToByte("1g"), 0x10);
    EXPECT_EQ(HexPairValue("1g"), 0xFF);
    EXPECT_EQ(HexPairValue("aB"), 0xAB);
}

TEST(StrUtilHex, EncodeDecode)
{
    const BYTE bytes[] = {0x01, 0xAB};
    // The prefix is written once, then two upper-case digits for each byte, with the separator
    // after every byte, the last one included.
    EXPECT_EQ(HexEncodeA(bytes, 2, "0x", " "), "0x01 AB ");
    EXPECT_EQ(HexEncodeW(bytes, 2, nullptr, L"-"), L"01-AB-");
    EXPECT_EQ(HexEncodeA(bytes, 0, "p", nullptr), "p");
    // Texts that would reach 1 MiB characters give the prefix only.
    std::vector<BYTE> big(0x80000);
    EXPECT_EQ(HexEncodeA(big.data(), static_cast<int>(big.size()), "p", nullptr), "p");
    EXPECT_EQ(HexEncodeA(big.data(), 0x7FFFF, nullptr, nullptr).size(), 0xFFFFEu);

    char* encoded = nullptr;
    HexEncodeNew(bytes, 2, &encoded);
    ASSERT_NE(encoded, nullptr);
    EXPECT_STREQ(encoded, "01AB");
    std::free(encoded);

    EXPECT_EQ(HexDecodeA("1g", 0), std::string("\x10"));
    EXPECT_EQ(HexDecodeA("01ab", 0), std::string("\x01\xab"));
    // The length counts hex characters, so 2 decodes one byte. A larger length stops at the end of
    // the text, and -1 gives nothing.
    EXPECT_EQ(HexDecodeA("01ab", 2), std::string("\x01"));
    EXPECT_EQ(HexDecodeA("01", 100), std::string("\x01")); // never past the text
    EXPECT_EQ(HexDecodeA("01", -1), "");

    char* decoded = nullptr;
    int length = -1;
    // A trailing odd digit is dropped, so "41420" yields two bytes, returned NUL-terminated in a
    // buffer that is freed with free.
    HexDecodeNew("41420", &decoded, &length);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(length, 2);
    EXPECT_STREQ(decoded, "AB");
    std::free(decoded);
}

TEST(StrUtilNumbers, Texts)
{
    EXPECT_EQ(IntToTextA(-42), "-42");
    EXPECT_EQ(IntToTextW(7), L"7");
    // Hex text shows the 32-bit two's-complement value in upper case, without leading zeros.
    EXPECT_EQ(IntToHexTextA(-1), "FFFFFFFF");
    EXPECT_EQ(IntToHexTextW(255), L"FF");
}

TEST(StrUtilBuffer, AppendGrowsAndReportsShortRounding)
{
    BYTE* buffer = nullptr;
    int capacity = 0;
    int used = 0;
    EXPECT_FALSE(AppendToBuffer("hello", 5, &buffer, &capacity, &used, 0)); // 5 rounds down to 4
    EXPECT_EQ(used, 0);
    std::free(buffer);
    buffer = nullptr;
    capacity = 0;
    // With 3 as the last argument, the five bytes are stored with a capacity of 8, and the two
    // bytes appended next fit in the three spare bytes.
    EXPECT_TRUE(AppendToBuffer("hello", 5, &buffer, &capacity, &used, 3));
    EXPECT_EQ(capacity, 8);
    EXPECT_TRUE(AppendToBuffer("!!", 2, &buffer, &capacity, &used, 0));
    EXPECT_EQ(used, 7);
    EXPECT_EQ(capacity, 8); // fits: no growth
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), used), "hello!!");
    std::free(buffer);

    void* p = nullptr;
    EXPECT_EQ(ReallocZeroed(&p, 16), 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<BYTE*>(p)[15], 0);
    // A size of 0 frees the block, sets the pointer to null and returns 0.
    EXPECT_EQ(ReallocZeroed(&p, 0), 0);
    EXPECT_EQ(p, nullptr);
}
} // namespace

/*
 * Exercises the Win32 text layer with GoogleTest: code-page conversion in both directions, and the
 * lstr and C run-time string, compare and number helpers. ToWide and ToBytes wrap the usual
 * two-call pattern of MultiByteToWideChar and WideCharToMultiByte: a size query, then a fill. The
 * tests compare the results with fixed byte strings. The cases cover round trips through UTF-8,
 * the ANSI page and code pages 936 and 950. They also cover lenient replacement of malformed
 * input, strict-mode rejection, size queries, short buffers and bad parameters.
 */
#include "platform/win/Win32.h"

#include <string>

#include <gtest/gtest.h>

namespace
{
// Asks for the length with a null buffer, then fills a string of exactly that length, so the
// second call must report the same count. The input length is passed explicitly rather than as -1,
// so no terminator is counted or stored. A size of 0 skips the fill and gives an empty string.
std::wstring ToWide(UINT cp, const std::string& bytes, DWORD flags = 0)
{
    const int n = MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    if (n > 0) {
        EXPECT_EQ(MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n),
                  n);
    }
    return out;
}

// The mirror of ToWide for wide to multibyte. When usedDefault is non-null, both calls receive it,
// so after the fill call it tells whether any character fell back to the default character.
std::string ToBytes(UINT cp, const std::wstring& text, BOOL* usedDefault = nullptr)
{
    const int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      usedDefault);
    std::string out(static_cast<size_t>(n), '\0');
    if (n > 0) {
        EXPECT_EQ(WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                                      nullptr, usedDefault),
                  n);
    }
    return out;
}

// One conversion case: a code page, the wide text, and the exact bytes that text must encode to.
struct RoundTrip
{
    UINT cp;
    std::wstring text;
    std::string bytes;
};

TEST(CodePages, RoundTripsThroughEachCodePage)
{
    const RoundTrip cases[] = {
        {CP_UTF8, L"plain", "plain"},
        {CP_UTF8, L"Grüße 日本 😀",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
        {CP_ACP, L"ä€", "\xC3\xA4\xE2\x82\xAC"},
        {936, L"中文abc",
         "\xD6\xD0\xCE\xC4"
         "abc"},
        {936, L"简体", "\xBC\xF2\xCC\xE5"},
        {950, L"中文", "\xA4\xA4\xA4\xE5"},
        {950, L"繁體", "\xC1\x63\xC5\xE9"},
    };
    // Each case is checked in both directions, so the encoder and the decoder must agree on the
    // same bytes.
    for (const auto& c : cases) {
        // Tags any failure with the code page, since several rows share the same text.
        SCOPED_TRACE(c.cp);
        EXPECT_EQ(ToBytes(c.cp, c.text), c.bytes);
        EXPECT_EQ(ToWide(c.cp, c.bytes), c.text);
    }
}

TEST(CodePages, InvalidInputBecomesReplacementCharacters)
{
    const RoundTrip cases[] = {
        {CP_UTF8, L"a\xFFFD", "a\xC3"}, // cut sequence
        {CP_UTF8,
         L"\xFFFD"
         L"b",
         "\xE2\x82"
         "b"},                                            // one mark per broken sequence
        {CP_UTF8, L"\xFFFD\xFFFD", "\xC0\xAF"},           // overlong form
        {CP_UTF8, L"\xFFFD\xFFFD\xFFFD", "\xED\xA0\x80"}, // encoded surrogate
        {CP_UTF8,
         L"\xFFFD"
         L"A",
         "\xF0\x9F\x98"
         "A"},
        {CP_UTF8, L"\xFFFD", "\xFF"},
        {936, L"a\xFFFD", "a\x81"},
        {950, L"a\xFFFD", "a\xA4"},
    };
    // Lenient decoding must turn each broken piece into the number of U+FFFD marks that the row
    // lists.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ToWide(c.cp, c.bytes), c.text);
        // Strict mode refuses the same input.
        wchar_t buf[16] = {L'#', L'#'};
        EXPECT_EQ(MultiByteToWideChar(c.cp, MB_ERR_INVALID_CHARS, c.bytes.c_str(), -1, buf, 16), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
        // A rejected strict conversion is expected to leave an empty string in the buffer rather
        // than partial output.
        EXPECT_EQ(buf[0], L'\0');
    }
}

TEST(CodePages, WideInputThatCannotBeEncoded)
{
    // A lone surrogate becomes U+FFFD in UTF-8; a pair held in two units is joined.
    EXPECT_EQ(ToBytes(CP_UTF8, std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(ToBytes(CP_UTF8, std::wstring{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)}),
              "\xF0\x9F\x98\x80");
    char buf[8];
    const wchar_t lone[] = {L'a', static_cast<wchar_t>(0xDC00), 0};
    // With WC_ERR_INVALID_CHARS, the unpaired low surrogate after 'a' fails the whole call instead
    // of becoming U+FFFD.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, buf, 8, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // A character Big5 does not have becomes the default character.
    BOOL used = FALSE;
    EXPECT_EQ(ToBytes(950, L"a😀b", &used), "a?b");
    EXPECT_TRUE(used);
    // The same flag variable is reused, so this also checks that a clean conversion resets it to
    // FALSE.
    EXPECT_EQ(ToBytes(950, L"ab", &used), "ab");
    EXPECT_FALSE(used);
}

TEST(CodePages, SizeQueryAndShortBuffers)
{
    // -1 counts the terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0), 4);
    // With an explicit length of 3, no terminator is counted, giving 3 where -1 gave 4.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, nullptr, 0), 3);
    // With -1, 'é' takes two UTF-8 bytes and the terminator takes one, so the count is 3.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"é", -1, nullptr, 0, nullptr, nullptr), 3);

    wchar_t wide[3] = {L'#', L'#', L'#'};
    // "abc" with its terminator needs 4 units but only 2 are given. The call fails, yet slot 0
    // holds 'a' and slot 1 a terminator, while slot 2 keeps its '#'.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(wide[0], L'a');
    EXPECT_EQ(wide[1], L'\0');
    EXPECT_EQ(wide[2], L'#');

    // A cut never splits a character.
    char narrow[4] = {'#', '#', '#', '#'};
    // "aé" needs 1 + 2 + 1 bytes; with room for 3, the two-byte character would not fit whole, so
    // only "a" and the terminator are written.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"aé", -1, narrow, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_STREQ(narrow, "a");
    EXPECT_EQ(narrow[3], '#');
    char gbk[4] = {'#', '#', '#', '#'};
    // The same rule holds for a double-byte GBK character.
    EXPECT_EQ(WideCharToMultiByte(936, 0, L"a中", -1, gbk, 3, nullptr, nullptr), 0);
    EXPECT_STREQ(gbk, "a");

    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A zero source length returns 0; the error code is not checked for this case.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 3), 0);
    // An unknown code page is rejected with ERROR_INVALID_PARAMETER, and IsValidCodePage agrees
    // with it.
    EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(IsValidCodePage(12345));
    EXPECT_TRUE(IsValidCodePage(936));
}

TEST(TextHelpers, CopiesAndComparisons)
{
    wchar_t buf[4] = {L'#', L'#', L'#', L'#'};
    // The count includes the terminator, so a count of 3 copies two characters: "ab".
    lstrcpynW(buf, L"abcdef", 3);
    EXPECT_STREQ(buf, L"ab");
    EXPECT_EQ(lstrlenW(nullptr), 0);
    // lstrcmpiW folds non-ASCII letters too, so Ä and ä compare equal here, unlike _wcsicmp below.
    EXPECT_EQ(lstrcmpiW(L"ÄBC", L"äbc"), 0);
    EXPECT_LT(lstrcmpiW(L"abc", L"ABD"), 0);
    // The run time's compares fold only ASCII letters.
    EXPECT_EQ(_wcsicmp(L"ABC", L"abc"), 0);
    EXPECT_NE(_wcsicmp(L"Ä", L"ä"), 0);
    EXPECT_EQ(_wcsnicmp(L"abX", L"ABy", 2), 0);
    wchar_t upper[] = L"straße";
    // ß has no single uppercase unit, so CharUpperW leaves it in place while converting the rest
    // in the buffer.
    EXPECT_STREQ(CharUpperW(upper), L"STRAßE");

    // _wtoi skips leading spaces and stops at the first non-digit. It clamps overflow to INT_MAX
    // and returns 0 when there are no digits.
    EXPECT_EQ(_wtoi(L"  -42xyz"), -42);
    EXPECT_EQ(_wtoi(L"99999999999"), INT_MAX);
    EXPECT_EQ(_wtoi(L"abc"), 0);
    EXPECT_DOUBLE_EQ(_wtof(L"1.5"), 1.5);
    wchar_t num[40];
    EXPECT_STREQ(_itow(-255, num, 10), L"-255");
    EXPECT_STREQ(_itow(255, num, 16), L"ff");

    wchar_t small[4];
    // "abcd" needs 5 units with its terminator but the buffer holds 4. The call returns ERANGE and
    // empties the destination.
    EXPECT_EQ(wcscpy_s(small, 4, L"abcd"), ERANGE);
    EXPECT_STREQ(small, L"");
    // With _TRUNCATE, as much as fits is copied (3 characters plus the terminator), and STRUNCATE
    // is returned instead of an error.
    EXPECT_EQ(wcsncpy_s(small, 4, L"abcd", _TRUNCATE), STRUNCATE);
    EXPECT_STREQ(small, L"abc");
    EXPECT_EQ(wcscpy_s(small, 4, L"ab"), 0);
    EXPECT_EQ(wcscat_s(small, 4, L"c"), 0);
    EXPECT_STREQ(small, L"abc");
    // "abc" already fills the 4 units, so appending one more character must fail.
    EXPECT_NE(wcscat_s(small, 4, L"d"), 0);
}
} // namespace

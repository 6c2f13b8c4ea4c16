/*
 * Checks the library's Windows-style printf family. Format and FormatA are compared with expected
 * text for each conversion, flag and size prefix, and the buffer functions are checked for their
 * return values and for what they leave in the destination. In a wide format, %s and %c take wide
 * arguments while %S, %hs, %C and %hc take narrow ones; a narrow format swaps the first two roles.
 * Each table row is formatted when the array is built, and the loop then compares the rows.
 */
#include "platform/win/Win32.h"

#include <string>

#include <gtest/gtest.h>

using vantor::win::Format;
using vantor::win::FormatA;

namespace
{
TEST(Format, WideFormatsKeepTheWindowsMeaning)
{
    // LONG -1 and an all-ones DWORD show that l means 32 bits: %lx of 0xFFFFFFFF gives eight f
    // digits, not sixteen.
    const LONG minusOne = -1;
    const DWORD maxDword = 0xFFFFFFFFu;
    // Also worth knowing from the rows: %hd cuts 70000 to 16 bits, so 70000 - 65536 = 4464 for
    // both %hd and %hu.
    const struct
    {
        std::wstring got;
        const wchar_t* want;
    } cases[] = {
        {Format(L"%s|%S", L"wide", "narrow"), L"wide|narrow"},
        {Format(L"%hs|%ls|%ws", "h", L"l", L"w"), L"h|l|w"},
        {Format(L"%S", "Gr\xC3\xBC\xC3\x9F" "e"), L"Grüße"},
        {Format(L"%c%C%hc%lc", L'ä', 'b', 'c', L'd'), L"äbcd"},
        {Format(L"[%6s][%-6s][%.2s]", L"ab", L"ab", L"abc"), L"[    ab][ab    ][ab]"},
        {Format(L"[%*s][%-*d]", 4, L"x", 3, 7), L"[   x][7  ]"},
        {Format(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)"},
        {Format(L"%d %i %u", -12, 34, 56u), L"-12 34 56"},
        {Format(L"[%5d][%-5d][%05d][%+d]", 42, 42, 42, 42), L"[   42][42   ][00042][+42]"},
        {Format(L"%x %X %#x %o", 255, 255, 255, 8), L"ff FF 0xff 10"},
        {Format(L"%ld %lu %lx", minusOne, maxDword, maxDword), L"-1 4294967295 ffffffff"},
        {Format(L"%I64d %I64u %lld", -(1LL << 40), 1ULL << 63, 1LL << 40),
         L"-1099511627776 9223372036854775808 1099511627776"},
        {Format(L"%I32d %Id %zu", -3, static_cast<INT_PTR>(-4), static_cast<size_t>(5)), L"-3 -4 5"},
        {Format(L"%hd %hu", 70000, 70000), L"4464 4464"},
        {Format(L"%f %.0f %.2f", 1.5, 100.0, 2.25), L"1.500000 100 2.25"},
        {Format(L"%08.3f|%e|%g", 3.14159, 12345.678, 0.0001), L"0003.142|1.234568e+04|0.0001"},
        {Format(L"100%% %d%%", 5), L"100% 5%"},
        {Format(L"%02d:%02d:%02d", 7, 8, 9), L"07:08:09"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(Format, NarrowFormatsTakeNarrowStringsAndWideWithCapitalS)
{
    // In a narrow format %S takes a wide string and converts it into the narrow bytes shown.
    EXPECT_EQ(FormatA("%s %S %d", "a", L"ü", 3), "a \xC3\xBC 3");
    // 1LL << 33 is 8589934592, which the I64 prefix reads as a 64-bit value.
    EXPECT_EQ(FormatA("%.0f|%I64d", 100.0, 1LL << 33), "100|8589934592");
}

TEST(Format, BufferFunctionsReportAndTerminate)
{
    wchar_t buf[6];
    // The count excludes the terminator: 5 digits fit in 6 slots.
    EXPECT_EQ(swprintf_s(buf, 6, L"%d", 12345), 5);
    EXPECT_STREQ(buf, L"12345");
    // Six digits plus the terminator need 7 slots, so swprintf_s returns -1 and leaves an empty
    // string rather than a truncated one.
    EXPECT_EQ(swprintf_s(buf, 6, L"%d", 123456), -1);
    EXPECT_STREQ(buf, L"");

    // On overflow _snwprintf returns -1 but still leaves a terminated 5-character prefix.
    EXPECT_EQ(_snwprintf(buf, 6, L"%s", L"abcdefgh"), -1);
    EXPECT_STREQ(buf, L"abcde");
    EXPECT_EQ(_snwprintf(buf, 6, L"%s", L"abc"), 3);
    EXPECT_STREQ(buf, L"abc");

    EXPECT_EQ(_snwprintf_s(buf, 6, _TRUNCATE, L"%s", L"abcdefgh"), -1);
    EXPECT_STREQ(buf, L"abcde");
    // A count of 2 caps the output below the buffer size, and reaching the cap still returns -1.
    EXPECT_EQ(_snwprintf_s(buf, 6, 2, L"%s", L"abcd"), -1);
    EXPECT_STREQ(buf, L"ab");

    char narrow[4];
    EXPECT_EQ(_snprintf(narrow, 4, "%s", "abcdef"), -1);
    EXPECT_STREQ(narrow, "abc");
    // _scwprintf only counts: "ab-123" is 6 characters.
    EXPECT_EQ(_scwprintf(L"%s-%d", L"ab", 123), 6);

    // The array forms know their size.
    wchar_t arr[4];
    // The size comes from the array type (4), so 3 digits fit and 4 do not.
    EXPECT_EQ(swprintf_s(arr, L"%d", 123), 3);
    EXPECT_EQ(swprintf_s(arr, L"%d", 1234), -1);
    EXPECT_EQ(_snwprintf_s(arr, _TRUNCATE, L"%s", L"abcdef"), -1);
    EXPECT_STREQ(arr, L"abc");
    EXPECT_EQ(wcscpy_s(arr, L"xyz"), 0);
    // "xyz!" plus the terminator needs 5 slots in a 4-slot array, so wcscat_s returns ERANGE and
    // clears the destination.
    EXPECT_EQ(wcscat_s(arr, L"!"), ERANGE);
    EXPECT_STREQ(arr, L"");

    // The buffer has more than 1024 slots, so only wsprintf's own 1023-character cap limits the
    // 1500-character argument.
    std::wstring big(1100, L'\0');
    EXPECT_EQ(wsprintfW(big.data(), L"%s", std::wstring(1500, L'x').c_str()), 1023);
    EXPECT_EQ(std::wstring(big.c_str()).size(), 1023u);
    EXPECT_EQ(wsprintf(big.data(), L"%d-%s", 5, L"z"), 3);
    EXPECT_STREQ(big.c_str(), L"5-z");
}
} // namespace

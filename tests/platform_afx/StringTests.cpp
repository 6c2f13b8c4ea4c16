/*
 * Checks that CString formats conversions the Windows way, and checks how it extracts, searches,
 * edits, hands out its buffer, tokenizes and reads UTF-8. The formatting cases sit in a table of
 * named factories with their expected wide text, so one test runs them all and reports each
 * failure by name.
 */
#include <gtest/gtest.h>

#include "platform/afx/String.h"

namespace
{
struct FormatCase
{
    const char* name;
    // Builds the string only when the test loop calls it, so each formatting call runs under that
    // loop's failure report.
    CString (*make)();
    const wchar_t* expected;
};

// Passes its variadic arguments on to FormatV. va_end must pair with va_start before returning,
// and the arguments must match the format's conversions.
CString Fmt(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    CString s;
    s.FormatV(format, args);
    va_end(args);
    return s;
}

// Here %s and %c take wide arguments while %S and %C take narrow ones, and narrow text is read as
// UTF-8. In "width and pad", 2.25 at %5.1f becomes "  2.2": one decimal, padded to five places.
const FormatCase kFormatCases[] = {
    {"wide %s", [] { return Fmt(L"[%s]", L"w\u00e9de"); }, L"[w\u00e9de]"},
    {"narrow %S", [] { return Fmt(L"[%S]", "n\xc3\xa9"); }, L"[n\u00e9]"},
    {"%hs is narrow", [] { return Fmt(L"%hs", "abc"); }, L"abc"},
    {"%ls is wide", [] { return Fmt(L"%ls", L"abc"); }, L"abc"},
    {"%c wide char", [] { return Fmt(L"%c%c", L'\u00c4', L'b'); }, L"\u00c4b"},
    {"%C narrow char", [] { return Fmt(L"%C", 'z'); }, L"z"},
    {"%I64d", [] { return Fmt(L"%I64d", static_cast<long long>(-5000000000LL)); }, L"-5000000000"},
    {"%I64u", [] { return Fmt(L"%I64u", 18446744073709551615ULL); }, L"18446744073709551615"},
    {"width and pad", [] { return Fmt(L"%02d:%-3d|%5.1f", 7, 4, 2.25); }, L"07:4  |  2.2"},
    {"star width on a string", [] { return Fmt(L"%*s|", 4, L"ab"); }, L"  ab|"},
    {"percent", [] { return Fmt(L"100%%"); }, L"100%"},
    {"hex", [] { return Fmt(L"%08X %x", 0xBEEFu, 255u); }, L"0000BEEF ff"},
};

TEST(CStringFormat, WindowsMeaningOfConversions)
{
    for (const auto& c : kFormatCases)
        EXPECT_EQ(c.make().Str(), std::wstring(c.expected)) << c.name;
}

TEST(CStringFormat, LongOutputGrowsTheBuffer)
{
    // 5000 characters plus two angle brackets give a length of 5002. Appending 42 then leaves
    // ">42" as the last three characters.
    const std::wstring big(5000, L'x');
    CString s;
    s.Format(L"<%s>", big.c_str());
    EXPECT_EQ(s.GetLength(), 5002);
    s.AppendFormat(L"%d", 42);
    EXPECT_EQ(s.Right(3), CString(L">42"));
}

TEST(CString, ExtractsAndSearches)
{
    // In "Hello, World" the comma is at 5 and the second o at 8. Starts and lengths past either
    // end clip instead of failing: Left(100) is the whole string, Mid(100) and Left(-1) are empty,
    // and GetAt(99) gives a null character.
    const CString s(L"Hello, World");
    EXPECT_EQ(s.Left(5), L"Hello");
    EXPECT_EQ(s.Right(5), L"World");
    EXPECT_EQ(s.Mid(7), L"World");
    EXPECT_EQ(s.Mid(7, 2), L"Wo");
    EXPECT_EQ(s.Left(100), s);
    EXPECT_EQ(s.Mid(100), L"");
    EXPECT_EQ(s.Left(-1), L"");
    EXPECT_EQ(s.Find(L'o'), 4);
    EXPECT_EQ(s.Find(L'o', 5), 8);
    EXPECT_EQ(s.Find(L"World"), 7);
    EXPECT_EQ(s.Find(L"xyz"), -1);
    EXPECT_EQ(s.Find(L'o', 99), -1);
    EXPECT_EQ(s.ReverseFind(L'o'), 8);
    EXPECT_EQ(s.FindOneOf(L",W"), 5);
    EXPECT_EQ(s.GetAt(99), L'\0');
}

TEST(CString, EditsInPlace)
{
    CString s(L"a-b-c");
    // Replace and Remove return how many matches they changed: two dashes replaced here, then four
    // removed.
    EXPECT_EQ(s.Replace(L"-", L"--"), 2);
    EXPECT_EQ(s, L"a--b--c");
    EXPECT_EQ(s.Remove(L'-'), 4);
    EXPECT_EQ(s, L"abc");
    s.Insert(1, L"XY");
    EXPECT_EQ(s, L"aXYbc");
    s.Delete(1, 2);
    EXPECT_EQ(s, L"abc");
    s.MakeUpper();
    EXPECT_EQ(s, L"ABC");
    EXPECT_EQ(s.CompareNoCase(L"abc"), 0);
    EXPECT_LT(s.CompareNoCase(L"abd"), 0);
    CString t(L"  \tpad \r\n");
    EXPECT_EQ(t.Trim(), L"pad");
    CString u(L"xxpadxx");
    EXPECT_EQ(u.TrimLeft(L'x'), L"padxx");
    EXPECT_EQ(u.TrimRight(L"x"), L"pad");
}

TEST(CString, BufferIsCutAtTheTerminatorOrLength)
{
    CString s;
    wchar_t* p = s.GetBuffer(10);
    p[0] = L'o';
    p[1] = L'k';
    p[2] = 0;
    // With no length given, ReleaseBuffer cuts at the first null written. Given 3, it keeps three
    // characters and drops the fourth.
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"ok");
    p = s.GetBufferSetLength(4);
    p[2] = L'!';
    p[3] = L'?';
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, L"ok!");
}

TEST(CString, TokenizeSkipsEmptyFields)
{
    const CString s(L";a;;b c;");
    std::vector<std::wstring> tokens;
    int pos = 0;
    // Tokenize sets pos to -1 once no token is left, so the text from that last call is never
    // pushed. Semicolons and spaces both split, and empty fields yield nothing.
    for (CString tok = s.Tokenize(L"; ", pos); pos != -1; tok = s.Tokenize(L"; ", pos))
        tokens.push_back(tok.Str());
    EXPECT_EQ(tokens, (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

TEST(CString, NarrowTextIsUtf8)
{
    const CString s("Stra\xc3\x9f"
                    "e");
    EXPECT_EQ(s, L"Stra\u00dfe");
    EXPECT_EQ(s.ToUtf8(), "Stra\xc3\x9f"
                          "e");
    EXPECT_EQ(CString(static_cast<const wchar_t*>(nullptr)), L"");
}
} // namespace

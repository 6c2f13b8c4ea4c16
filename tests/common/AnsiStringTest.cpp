/*
 * Table-driven tests of CAnsiString cover in-place edits, substring cuts, searches, comparisons,
 * position errors, embedded zero bytes, number formatting and file loading. Each table is
 * instantiated with its case names as the test names, so those names must be unique, valid
 * identifiers. Every edit returns an int, so void operations are wrapped to return 0 and share one
 * signature with the methods that report a count or a length.
 */
#include "common/AnsiString.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <ostream>
#include <string>

#include "tests/support/CaseNames.h"
#include "tests/support/TestPaths.h"

namespace
{
using vantor::test::PrintTo;

using vantor::test::TempDir;
using vantor::test::WriteFile;

// One edit on a start text and the text it must leave, with the operation's result.
struct EditCase
{
    const char* name;
    const char* start;
    // Runs on a copy built from `start`; its return value is compared with `result`.
    std::function<int(CAnsiString&)> edit;
    std::string expected;
    int result;
};

class AnsiStringEdit : public testing::TestWithParam<EditCase>
{
};

TEST_P(AnsiStringEdit, LeavesExpectedText)
{
    const EditCase& c = GetParam();
    CAnsiString s(c.start);
    const int result = c.edit(s);
    EXPECT_EQ(s.Str(), c.expected);
    EXPECT_EQ(result, c.result);
}

// Adapts a void edit to the table's int signature by returning 0.
int Void(const std::function<void(CAnsiString&)>& f, CAnsiString& s)
{
    f(s);
    return 0;
}

// Expected results differ by operation. Replace and Remove give a count: "aba" with "a" to "aa"
// gives 2. Delete and Insert give the new length: Delete(1,2) on "abcdef" leaves "adef", so 4.
// Delete past the end is clipped: Delete(4,10) gives "abcd". Format gives the written length, 5
// for "k=007", or -1 on null with the text kept. MakeUpper changes only ASCII bytes.
const EditCase kEdits[] = {
    {"TrimRightSpace", "b  ",
     [](CAnsiString& s) { return Void([](CAnsiString& t) { t.TrimRight(' '); }, s); }, "b", 0},
    {"TrimRightOnlySpacesKept", "   ",
     [](CAnsiString& s) { return Void([](CAnsiString& t) { t.TrimRightSpaces(); }, s); }, "   ", 0},
    {"TrimLeftSpaces", "  a b ",
     [](CAnsiString& s) { return Void([](CAnsiString& t) { t.TrimLeftSpaces(); }, s); }, "a b ", 0},
    {"TrimRightRepeatedText", "axyxy",
     [](CAnsiString& s) { return Void([](CAnsiString& t) { t.TrimRight("xy"); }, s); }, "a", 0},
    {"TrimRightTextNotAtEnd", "axya",
     [](CAnsiString& s) { return Void([](CAnsiString& t) { t.TrimRight("xy"); }, s); }, "axya", 0},
    {"TrimLeftRepeatedText", "ababc",
     [](CAnsiString& s) { return Void([](CAnsiString& t) { t.TrimLeft("ab"); }, s); }, "c", 0},
    {"TrimLeftWholeText", "abab",
     [](CAnsiString& s) { return Void([](CAnsiString& t) { t.TrimLeft("ab"); }, s); }, "", 0},
    {"TrimLeftEmptyTextNoop", "abc",
     [](CAnsiString& s) { return Void([](CAnsiString& t) { t.TrimLeft(""); }, s); }, "abc", 0},
    {"ReplaceGrowing", "aba", [](CAnsiString& s) { return s.Replace("a", "aa"); }, "aabaa", 2},
    {"ReplaceShrinking", "xxxx", [](CAnsiString& s) { return s.Replace("xx", "y"); }, "yy", 2},
    {"ReplaceEmptyOldNoop", "abc", [](CAnsiString& s) { return s.Replace("", "z"); }, "abc", 0},
    {"ReplaceNullNoop", "abc", [](CAnsiString& s) { return s.Replace(nullptr, "z"); }, "abc", 0},
    {"ReplaceChar", "a-b-c", [](CAnsiString& s) { return s.Replace('-', '+'); }, "a+b+c", 2},
    {"RemoveChar", "a-b-c", [](CAnsiString& s) { return s.Remove('-'); }, "abc", 2},
    {"DeleteMiddle", "abcdef", [](CAnsiString& s) { return s.Delete(1, 2); }, "adef", 4},
    {"DeletePastEnd", "abcdef", [](CAnsiString& s) { return s.Delete(4, 10); }, "abcd", 4},
    {"DeleteIndexBeyond", "abc", [](CAnsiString& s) { return s.Delete(5, 2); }, "abc", 3},
    {"InsertText", "ad", [](CAnsiString& s) { return s.Insert(1, "bc"); }, "abcd", 4},
    {"InsertAtEnd", "ab", [](CAnsiString& s) { return s.Insert(2, 'c'); }, "abc", 3},
    {"InsertNull", "ab", [](CAnsiString& s) { return s.Insert(1, static_cast<const char*>(nullptr)); }, "ab",
     2},
    {"MakeUpperAsciiOnly", "aB\xc3\xa9z",
     [](CAnsiString& s) { return Void([](CAnsiString& t) { t.MakeUpper(); }, s); }, "AB\xc3\xa9Z", 0},
    {"MakeLower", "AbC", [](CAnsiString& s) { return Void([](CAnsiString& t) { t.MakeLower(); }, s); }, "abc",
     0},
    {"MakeReverse", "abc", [](CAnsiString& s) { return Void([](CAnsiString& t) { t.MakeReverse(); }, s); },
     "cba", 0},
    {"AppendSeparatorToEmpty", "",
     [](CAnsiString& s) { return Void([](CAnsiString& t) { t.AppendSeparator(","); }, s); }, "", 0},
    {"AppendListItems", "",
     [](CAnsiString& s) {
         // Empty and null items are skipped, and the separator goes only between real items,
         // giving "a, b".
         s.AppendListItem("a", ", ");
         s.AppendListItem("", ", ");
         s.AppendListItem(nullptr, ", ");
         s.AppendListItem("b", ", ");
         return 0;
     },
     "a, b", 0},
    {"FormatReplaces", "old", [](CAnsiString& s) { return s.Format("%s=%03d", "k", 7); }, "k=007", 5},
    {"FormatNullKeepsText", "old", [](CAnsiString& s) { return s.Format(nullptr); }, "old", -1},
    {"AppendOperators", "a",
     [](CAnsiString& s) {
         // Appending null changes nothing, so four appends of which one is null leave length 4.
         s += "b";
         s += static_cast<const char*>(nullptr);
         s += 'c';
         s += CAnsiString("d");
         return s.GetLength();
     },
     "abcd", 4},
    {"TrimZerosAfterBufferWrite", "",
     [](CAnsiString& s) {
         // Only two of the eight buffer bytes are written. TrimZeros cuts the length at the first
         // zero, giving 2.
         char* p = s.GetBuffer(8);
         p[0] = 'h';
         p[1] = 'i';
         s.TrimZeros();
         return s.GetLength();
     },
     "hi", 2},
    {"TrimZerosUnwrittenBuffer", "",
     [](CAnsiString& s) {
         // With nothing written, TrimZeros leaves an empty string, so the unwritten buffer bytes
         // are expected to be zero.
         s.GetBuffer(8);
         s.TrimZeros();
         return s.GetLength();
     },
     "", 0},
};

INSTANTIATE_TEST_SUITE_P(Table, AnsiStringEdit, testing::ValuesIn(kEdits),
                         [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

struct CutCase
{
    const char* name;
    std::function<CAnsiString(const CAnsiString&)> cut;
    const char* expected;
};

class AnsiStringCut : public testing::TestWithParam<CutCase>
{
};

TEST_P(AnsiStringCut, GivesExpectedPiece)
{
    // The source is const and checked after the cut, so each cut must return a new string and
    // leave "abcdef" unchanged.
    const CAnsiString source("abcdef");
    EXPECT_EQ(GetParam().cut(source).Str(), GetParam().expected);
    EXPECT_EQ(source.Str(), "abcdef");
}

// Counts and starts are clamped: Left(-1) gives "", Mid(-3) starts at 0, Mid(-2,3) keeps the count
// of 3 from index 0 to give "abc", and Mid(4,9) stops at the end with "ef".
const CutCase kCuts[] = {
    {"LeftSome", [](const CAnsiString& s) { return s.Left(2); }, "ab"},
    {"LeftZero", [](const CAnsiString& s) { return s.Left(0); }, ""},
    {"LeftNegative", [](const CAnsiString& s) { return s.Left(-1); }, ""},
    {"LeftMore", [](const CAnsiString& s) { return s.Left(10); }, "abcdef"},
    {"RightSome", [](const CAnsiString& s) { return s.Right(2); }, "ef"},
    {"RightMore", [](const CAnsiString& s) { return s.Right(10); }, "abcdef"},
    {"RightZero", [](const CAnsiString& s) { return s.Right(0); }, ""},
    {"MidFrom", [](const CAnsiString& s) { return s.Mid(4); }, "ef"},
    {"MidNegativeStart", [](const CAnsiString& s) { return s.Mid(-3); }, "abcdef"},
    {"MidPastEnd", [](const CAnsiString& s) { return s.Mid(6); }, ""},
    {"MidCount", [](const CAnsiString& s) { return s.Mid(1, 3); }, "bcd"},
    {"MidNegativeStartCountKept", [](const CAnsiString& s) { return s.Mid(-2, 3); }, "abc"},
    {"MidCountPastEnd", [](const CAnsiString& s) { return s.Mid(4, 9); }, "ef"},
    {"MidZeroCount", [](const CAnsiString& s) { return s.Mid(1, 0); }, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, AnsiStringCut, testing::ValuesIn(kCuts),
                         [](const testing::TestParamInfo<CutCase>& info) { return info.param.name; });

struct SearchCase
{
    const char* name;
    std::function<int(const CAnsiString&)> search;
    int expected;
};

class AnsiStringSearch : public testing::TestWithParam<SearchCase>
{
};

TEST_P(AnsiStringSearch, FindsPosition)
{
    // Every search runs on "abcabc", where the second "abc" starts at index 3.
    EXPECT_EQ(GetParam().search(CAnsiString("abcabc")), GetParam().expected);
}

// A start index skips earlier matches: Find('b',2) gives 4. ReverseFind('a') gives the last 'a' at
// 3, and a start past the end gives -1. Comparing with null is reduced to a >0 test, so the case's
// expected 1 stands for "greater".
const SearchCase kSearches[] = {
    {"CharFirst", [](const CAnsiString& s) { return s.Find('b'); }, 1},
    {"CharFromStart", [](const CAnsiString& s) { return s.Find('b', 2); }, 4},
    {"CharMissing", [](const CAnsiString& s) { return s.Find('z'); }, -1},
    {"TextFirst", [](const CAnsiString& s) { return s.Find("ca"); }, 2},
    {"TextFromStart", [](const CAnsiString& s) { return s.Find("abc", 1); }, 3},
    {"TextNull", [](const CAnsiString& s) { return s.Find(static_cast<const char*>(nullptr)); }, -1},
    {"TextStartBeyond", [](const CAnsiString& s) { return s.Find("a", 10); }, -1},
    {"ReverseChar", [](const CAnsiString& s) { return s.ReverseFind('a'); }, 3},
    {"ReverseMissing", [](const CAnsiString& s) { return s.ReverseFind('z'); }, -1},
    {"OneOf", [](const CAnsiString& s) { return s.FindOneOf("xyc"); }, 2},
    {"OneOfNull", [](const CAnsiString& s) { return s.FindOneOf(nullptr); }, -1},
    {"CompareNoCaseEqual", [](const CAnsiString& s) { return s.CompareNoCase("ABCabc"); }, 0},
    {"CompareNullNonEmpty",
     [](const CAnsiString& s) { return s.Compare(static_cast<const char*>(nullptr)) > 0; }, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, AnsiStringSearch, testing::ValuesIn(kSearches),
                         [](const testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

TEST(AnsiString, ComparisonOperatorsAgreeBothWays)
{
    const CAnsiString abc("abc");
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE("abc" == abc);
    EXPECT_FALSE("abc" < abc);
    EXPECT_FALSE("abc" > abc);
    EXPECT_TRUE("abb" < abc);
    EXPECT_TRUE(abc > "abb");
    EXPECT_TRUE(abc <= "abc" && abc >= "abc");
    EXPECT_TRUE(CAnsiString("ab") < abc); // a prefix sorts first
    // Bytes compare unsigned: a UTF-8 lead byte sorts after ASCII.
    EXPECT_TRUE(CAnsiString("\xc3\xa9") > CAnsiString("z"));
    // An empty string and a null pointer compare equal.
    EXPECT_EQ(CAnsiString().Compare(static_cast<const char*>(nullptr)), 0);
}

TEST(AnsiString, BadPositionThrows)
{
    CAnsiString s("abc");
    EXPECT_EQ(s.GetAt(2), 'c');
    EXPECT_THROW(s.GetAt(3), std::out_of_range);
    // Valid positions for GetAt run from 0 to length-1. Insert(4) on a three-letter string throws,
    // while InsertAtEnd shows Insert at the length itself is allowed.
    EXPECT_THROW(s.GetAt(-1), std::out_of_range);
    EXPECT_THROW(s.SetAt(3, 'x'), std::out_of_range);
    EXPECT_THROW(s.Insert(4, "x"), std::out_of_range);
    try {
        s.GetAt(3);
    } catch (const std::out_of_range& e) {
        // The exception's message text is part of what is checked.
        EXPECT_STREQ(e.what(), "invalid string position");
    }
}

TEST(AnsiString, CopiesKeepZeroBytesFromStdStringStopsAtOne)
{
    // The std::string constructor with a length of 5 keeps the zero byte. Copy and assignment keep
    // all 5 bytes, while AnsiStringFromStdString stops at the zero and gives "ab".
    const CAnsiString withZero(std::string("ab\0cd", 5));
    EXPECT_EQ(withZero.GetLength(), 5);
    const CAnsiString copy(withZero);
    EXPECT_EQ(copy.Str(), withZero.Str());
    CAnsiString assigned;
    assigned = withZero;
    EXPECT_EQ(assigned.GetLength(), 5);
    EXPECT_EQ(AnsiStringFromStdString(std::string("ab\0cd", 5)).Str(), "ab");
}

struct NumberCase
{
    const char* name;
    double value;
    const char* format;
    const char* expected;
};

class AnsiStringFromNumber : public testing::TestWithParam<NumberCase>
{
};

TEST_P(AnsiStringFromNumber, FormatsDouble)
{
    EXPECT_EQ(AnsiStringFromDouble(GetParam().value, GetParam().format).Str(), GetParam().expected);
}

// With a fixed-point result, trailing zeros are trimmed down to one digit after the point: %.2f of
// 10.0 gives "10.00", trimmed to "10.0". %.0f prints no point, so "100" keeps its zeros. Exponent
// and %g output is left as printed.
const NumberCase kNumbers[] = {
    {"WholeKeepsOneZero", 2.0, nullptr, "2.0"},
    {"Half", 1.5, nullptr, "1.5"},
    {"Eighth", 0.125, nullptr, "0.125"},
    {"Zero", 0.0, nullptr, "0.0"},
    {"Negative", -3.25, nullptr, "-3.25"},
    {"NoDecimalsKeepsTens", 100.0, "%.0f", "100"},
    {"NoDecimalsZero", 0.0, "%.0f", "0"},
    {"TwoDecimals", 10.0, "%.2f", "10.0"},
    {"ExponentUntouched", 1.5e10, "%.1e", "1.5e+10"},
    {"ShortFormUntouched", 120.0, "%g", "120"},
};

INSTANTIATE_TEST_SUITE_P(Table, AnsiStringFromNumber, testing::ValuesIn(kNumbers),
                         [](const testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

TEST(AnsiString, FromIntegers)
{
    EXPECT_EQ(AnsiStringFromInt(-42).Str(), "-42");
    EXPECT_EQ(AnsiStringFromInt(42, "%05d").Str(), "00042");
    // 4000000000 is above INT_MAX, so the unsigned conversion is needed for it.
    EXPECT_EQ(AnsiStringFromUInt(4000000000u).Str(), "4000000000");
    EXPECT_EQ(AnsiStringFromUInt(255, "%X").Str(), "FF");
}

TEST(AnsiString, LoadFileCapsAndConsumesFile)
{
    TempDir dir;
    const std::string path = dir.Child("ten.bin");
    WriteFile(path, "0123456789");

    CAnsiString s;
    // A cap of 4 reads only the first four bytes. Omitting the cap, or passing 0 with a wide path,
    // reads all 10 bytes.
    EXPECT_EQ(s.LoadFile(path.c_str(), 4), 4);
    EXPECT_EQ(s.Str(), "0123");
    EXPECT_EQ(s.LoadFile(path.c_str()), 10);

    const std::wstring wide(path.begin(), path.end());
    EXPECT_EQ(s.LoadFile(wide.c_str(), 0), 10);

    s = "stale";
    // A missing file returns 0 and also clears the string's previous text.
    EXPECT_EQ(s.LoadFile(dir.Child("missing").c_str()), 0);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(AnsiString, LoadFileFromNonAsciiWidePath)
{
    TempDir dir;
    const std::string path = dir.Child("\xe8\xbd\xa6.txt"); // 车.txt
    WriteFile(path, "abc");
    // The file is written through its UTF-8 narrow name and read back through the wide name of the
    // same character, so both must reach the same file.
    const std::wstring wide = dir.Path().wstring() + L"/\u8f66.txt";
    CAnsiString s;
    EXPECT_EQ(s.LoadFile(wide.c_str()), 3);
    EXPECT_EQ(s.Str(), "abc");
}
} // namespace

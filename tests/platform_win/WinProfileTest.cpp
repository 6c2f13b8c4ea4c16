/*
 * Checks the profile (INI) functions against table-driven cases. Each ReadCase writes an optional
 * file into a fresh temporary folder and calls one Get function. It then compares the returned
 * count, the buffer prefix, and a guard character just past the caller's size. Each WriteCase
 * starts from the given bytes, applies one write call, and compares the exact resulting bytes; it
 * also checks that only the edited file is left in the folder. Further tests cover UTF-16 round
 * trips, a write failure injected through SetProfileWriteLimitForTest, missing folders, symbolic
 * links, file mode, and two forked processes writing one file at once.
 */
#include "platform/win/Win32.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/CaseNames.h"
#include "tests/support/TestPaths.h"

using vantor::test::ReadFile;
using vantor::test::TempDir;
using vantor::test::WriteFile;

namespace
{
// Turns the UTF-8 paths from TempDir into the wide strings the profile functions take.
std::wstring W(const std::string& s)
{
    return vantor::win::Utf8ToWide(s);
}

// Encodes wide text as UTF-16LE with a byte-order mark.
std::string Utf16Le(const std::wstring& text)
{
    // Each wchar_t keeps only its low 16 bits, low byte first, so the texts given here stay below
    // U+10000.
    std::string out = "\xFF\xFE";
    for (wchar_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return out;
}

// Selects which read function a ReadCase drives; Keys goes through GetPrivateProfileStringW with a
// null key.
enum class Call
{
    String,
    Int,
    SectionNames,
    Keys,
    Section
};

// size is the length in characters passed to the call and also the index of the guard character
// that must stay untouched; result is the returned count, or the integer itself for Int calls.
struct ReadCase
{
    const char* name;
    const char* file; // nullptr: no file
    Call call;
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* def; // default text; for Int calls the default is 77
    DWORD size;
    DWORD result;
    std::wstring buffer; // expected buffer up to and including its terminator(s)
};

// Built once at static initialisation. The UTF-16 bytes hold zero bytes (for example after "["),
// so the test recognises this case by comparing the pointer, not the text.
const std::string kUtf16File = Utf16Le(L"[Text]\r\nGreeting=Grüße 日本\r\n");

// Cut cases show the rules. "value cut at size - 1" with size 4 stores "abc" plus its terminator
// and returns 3. For lists, "keys cut" with size 9 fits "first\0", then "s", then the double
// terminator, and returns 7, that is size - 2. "section names cut" with size 5 likewise returns 3.
const ReadCase kReadCases[] = {
    {"section and key ignore case", "[Main]\nKey=Value\n", Call::String, L"MAIN", L"kEY", L"d", 260, 5,
     std::wstring(L"Value\0", 6)},
    {"first of two sections wins", "[A]\nk=1\n[a]\nk=2\nj=3\n", Call::String, L"A", L"k", L"d", 260, 1,
     std::wstring(L"1\0", 2)},
    {"keys of a later duplicate section are not seen", "[A]\nk=1\n[a]\nj=3\n", Call::String, L"A", L"j", L"d",
     260, 1, std::wstring(L"d\0", 2)},
    {"first of two keys wins", "[A]\nk=1\nK=2\n", Call::String, L"A", L"k", L"d", 260, 1,
     std::wstring(L"1\0", 2)},
    {"names and values are trimmed", "[ A ]\n\t k  =   spaced  value \t\n", Call::String, L"A", L"k", L"d",
     260, 13, std::wstring(L"spaced  value\0", 14)},
    {"double quotes stripped once", "[A]\nk=\"\"quoted\"\"\n", Call::String, L"A", L"k", L"d", 260, 8,
     std::wstring(L"\"quoted\"\0", 9)},
    {"single quotes stripped", "[A]\nk=' padded '\n", Call::String, L"A", L"k", L"d", 260, 8,
     std::wstring(L" padded \0", 9)},
    {"unbalanced quote kept", "[A]\nk=\"open\n", Call::String, L"A", L"k", L"d", 260, 5,
     std::wstring(L"\"open\0", 6)},
    {"empty value is found, not defaulted", "[A]\nk=\n", Call::String, L"A", L"k", L"d", 260, 0,
     std::wstring(L"\0", 1)},
    {"missing file gives default", nullptr, Call::String, L"A", L"k", L"fallback", 260, 8,
     std::wstring(L"fallback\0", 9)},
    {"missing section gives default", "[B]\nk=1\n", Call::String, L"A", L"k", L"dflt", 260, 4,
     std::wstring(L"dflt\0", 5)},
    {"missing key gives default without trailing blanks", "[A]\nx=1\n", Call::String, L"A", L"k", L"dflt  ",
     260, 4, std::wstring(L"dflt\0", 5)},
    {"NULL default reads as empty", "[A]\n", Call::String, L"A", L"k", nullptr, 260, 0,
     std::wstring(L"\0", 1)},
    {"value cut at size - 1", "[A]\nk=abcdef\n", Call::String, L"A", L"k", L"d", 4, 3,
     std::wstring(L"abc\0", 4)},
    {"default cut at size - 1", "[A]\n", Call::String, L"A", L"k", L"abcdef", 3, 2, std::wstring(L"ab\0", 3)},
    {"size 1 gives an empty text", "[A]\nk=abc\n", Call::String, L"A", L"k", L"d", 1, 0,
     std::wstring(L"\0", 1)},
    {"comment lines are not keys", "[A]\n;k=1\n", Call::String, L"A", L";k", L"d", 260, 1,
     std::wstring(L"d\0", 2)},
    {"lines before the first section belong to none", "k=0\n[A]\nk=1\n", Call::String, L"A", L"k", L"d", 260,
     1, std::wstring(L"1\0", 2)},
    {"text after the closing bracket is ignored", "[A] ; note\nk=1\n", Call::String, L"A", L"k", L"d", 260, 1,
     std::wstring(L"1\0", 2)},
    {"inline semicolon is part of the value", "[A]\nk=a;b\n", Call::String, L"A", L"k", L"d", 260, 3,
     std::wstring(L"a;b\0", 4)},
    {"CRLF line ends", "[A]\r\nk=v\r\n", Call::String, L"A", L"k", L"d", 260, 1, std::wstring(L"v\0", 2)},
    {"UTF-8 without BOM", "[A]\nk=Grüße\n", Call::String, L"A", L"k", L"d", 260, 5,
     std::wstring(L"Grüße\0", 6)},
    {"UTF-8 with BOM", "\xEF\xBB\xBF[A]\nk=日本\n", Call::String, L"A", L"k", L"d", 260, 2,
     std::wstring(L"日本\0", 3)},
    {"UTF-16LE with BOM", kUtf16File.c_str(), Call::String, L"text", L"greeting", L"d", 260, 8,
     std::wstring(L"Grüße 日本\0", 9)},
    {"int decimal", "[A]\nk=42\n", Call::Int, L"A", L"k", nullptr, 0, 42, L""},
    {"int negative", "[A]\nk=-5\n", Call::Int, L"A", L"k", nullptr, 0, static_cast<DWORD>(-5), L""},
    {"int plus sign", "[A]\nk=+7\n", Call::Int, L"A", L"k", nullptr, 0, 7, L""},
    {"int hexadecimal", "[A]\nk=0x1A\n", Call::Int, L"A", L"k", nullptr, 0, 26, L""},
    {"int hexadecimal upper-case prefix", "[A]\nk=0X1f\n", Call::Int, L"A", L"k", nullptr, 0, 31, L""},
    {"int negative hexadecimal", "[A]\nk=-0x10\n", Call::Int, L"A", L"k", nullptr, 0, static_cast<DWORD>(-16),
     L""},
    {"int leading digits count", "[A]\nk=12abc\n", Call::Int, L"A", L"k", nullptr, 0, 12, L""},
    {"int hexadecimal stops at a non-digit", "[A]\nk=0x1g\n", Call::Int, L"A", L"k", nullptr, 0, 1, L""},
    {"int octal and binary prefixes", "[A]\nk=0o17\nb=0b101\n", Call::Int, L"A", L"k", nullptr, 0, 15, L""},
    {"int wraps at 32 bits", "[A]\nk=4294967297\n", Call::Int, L"A", L"k", nullptr, 0, 1, L""},
    {"int garbage is zero", "[A]\nk=abc\n", Call::Int, L"A", L"k", nullptr, 0, 0, L""},
    {"int bare sign is zero", "[A]\nk=-\n", Call::Int, L"A", L"k", nullptr, 0, 0, L""},
    {"int quoted", "[A]\nk=\"15\"\n", Call::Int, L"A", L"k", nullptr, 0, 15, L""},
    {"int empty value gives default", "[A]\nk=\n", Call::Int, L"A", L"k", nullptr, 0, 77, L""},
    {"int missing key gives default", "[A]\n", Call::Int, L"A", L"k", nullptr, 0, 77, L""},
    {"int missing file gives default", nullptr, Call::Int, L"A", L"k", nullptr, 0, 77, L""},
    {"section names", "[A]\nk=1\n[Bb]\n", Call::SectionNames, nullptr, nullptr, nullptr, 260, 5,
     std::wstring(L"A\0Bb\0\0", 6)},
    {"section names cut", "[A]\n[Bbb]\n", Call::SectionNames, nullptr, nullptr, nullptr, 5, 3,
     std::wstring(L"A\0B\0\0", 5)},
    {"section names of a missing file", nullptr, Call::SectionNames, nullptr, nullptr, nullptr, 260, 0,
     std::wstring(L"\0", 1)},
    {"keys of a section", "[A]\nx=1\n;c=2\nnoequals\ny = 2\n[B]\nz=3\n", Call::Keys, L"a", nullptr, L"d", 260,
     4, std::wstring(L"x\0y\0\0", 5)},
    {"keys cut", "[A]\nfirst=1\nsecond=2\n", Call::Keys, L"A", nullptr, L"d", 9, 7,
     std::wstring(L"first\0s\0\0", 9)},
    {"keys of a missing section", "[A]\nx=1\n", Call::Keys, L"B", nullptr, L"d", 260, 0,
     std::wstring(L"\0", 1)},
    {"section lines keep quotes", "[A]\nx = \"1\" \n;note\n\n  bare  \ny=2\n", Call::Section, L"A", nullptr,
     nullptr, 260, 15, std::wstring(L"x=\"1\"\0bare\0y=2\0\0", 16)},
};

using vantor::test::PrintTo;

// Empty fixture; every case comes from kReadCases through GetParam.
class ProfileRead : public testing::TestWithParam<ReadCase>
{
};

TEST_P(ProfileRead, MatchesWindowsRules)
{
    const ReadCase& c = GetParam();
    TempDir dir;
    // The path is built even when no file is written, so missing-file cases point at a name that
    // does not exist in a new folder.
    const std::wstring path = W(dir.Child("test.ini"));
    // std::string(c.file) would stop at the first zero byte, so the UTF-16 case copies the whole
    // kUtf16File instead.
    if (c.file)
        WriteFile(dir.Child("test.ini"), c.file == kUtf16File.c_str() ? kUtf16File : std::string(c.file));

    if (c.call == Call::Int) {
        // 77 is the default the table expects for empty or missing values; negative numbers come
        // back as wrapped DWORDs, so -5 is compared as static_cast<DWORD>(-5).
        EXPECT_EQ(GetPrivateProfileIntW(c.section, c.key, 77, path.c_str()), c.result);
        return;
    }
    // Filled with '#' so that any write beyond the caller's size shows at buf[c.size]; 300 is
    // larger than every size in the table (at most 260).
    std::wstring buf(300, L'#');
    DWORD got = 0;
    switch (c.call) {
    case Call::String:
    case Call::Keys:
        got = GetPrivateProfileStringW(c.section, c.key, c.def, buf.data(), c.size, path.c_str());
        break;
    case Call::SectionNames:
        got = GetPrivateProfileSectionNamesW(buf.data(), c.size, path.c_str());
        break;
    case Call::Section:
        got = GetPrivateProfileSectionW(c.section, buf.data(), c.size, path.c_str());
        break;
    // Int cases have already returned; this case only keeps the switch complete.
    case Call::Int:
        break;
    }
    EXPECT_EQ(got, c.result);
    // Only the expected prefix is compared, so characters between the terminator(s) and c.size are
    // not checked.
    EXPECT_EQ(buf.substr(0, c.buffer.size()), c.buffer);
    // Nothing is written past the caller's size.
    EXPECT_EQ(buf[c.size], L'#');
}

// gtest test names allow only letters, digits and underscores, so every other character of the
// case name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileRead, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// Set, DeleteKey and DeleteSection all call WritePrivateProfileStringW and differ only in whether
// key or value is null.
enum class Op
{
    Set,
    DeleteKey,
    DeleteSection,
    ReplaceSection
};

// before and after are compared byte for byte, so they keep each case's own line ends (LF or
// CRLF).
struct WriteCase
{
    const char* name;
    const char* before; // nullptr: no file
    Op op;
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value; // for ReplaceSection: a double-terminated list
    const char* after;    // nullptr: still no file
};

// A new key goes after the section's last entry, before the blank line that separates it from [B].
// A new file is written with CRLF line ends. A line break inside a value is replaced by a space,
// so "a\nb" is stored as "a b".
const WriteCase kWriteCases[] = {
    {"replacing a value keeps every other line", "; top\r\n[A]\r\nk=1\r\nother = x\r\n\r\n[B]\r\nz=9\r\n",
     Op::Set, L"a", L"K", L"2", "; top\r\n[A]\r\nk=2\r\nother = x\r\n\r\n[B]\r\nz=9\r\n"},
    {"a new key goes after the section's last entry", "[A]\r\nk=1\r\n\r\n[B]\r\nz=9\r\n", Op::Set, L"A", L"n",
     L"5", "[A]\r\nk=1\r\nn=5\r\n\r\n[B]\r\nz=9\r\n"},
    {"a new section is appended", "[A]\nk=1\n", Op::Set, L"C", L"c", L"x y", "[A]\nk=1\n[C]\nc=x y\n"},
    {"a last line without line end gets one", "[A]\nk=1", Op::Set, L"A", L"j", L"2", "[A]\nk=1\nj=2\n"},
    {"replacing the last line keeps its missing line end", "[A]\nk=1", Op::Set, L"A", L"k", L"2", "[A]\nk=2"},
    {"a missing file is created", nullptr, Op::Set, L"S", L"k", L"v", "[S]\r\nk=v\r\n"},
    {"line breaks in a value stay on one line", "[A]\n", Op::Set, L"A", L"k", L"a\nb", "[A]\nk=a b\n"},
    {"undecodable bytes of other lines are kept", "[A]\nraw=\xFF\xFE\x80\nk=1\n", Op::Set, L"A", L"k", L"2",
     "[A]\nraw=\xFF\xFE\x80\nk=2\n"},
    {"BOM and encoding are kept", "\xEF\xBB\xBF[A]\nk=1\n", Op::Set, L"A", L"k", L"ü",
     "\xEF\xBB\xBF[A]\nk=\xC3\xBC\n"},
    {"NULL value deletes the key", "[A]\nk=1\nj=2\n[B]\nk=3\n", Op::DeleteKey, L"A", L"K", nullptr,
     "[A]\nj=2\n[B]\nk=3\n"},
    {"NULL key deletes the section", "[A]\nk=1\n\n[B]\nk=3\n", Op::DeleteSection, L"a", nullptr, nullptr,
     "[B]\nk=3\n"},
    {"deleting from a missing file creates nothing", nullptr, Op::DeleteKey, L"A", L"k", nullptr, nullptr},
    {"a section's lines are replaced", "[A]\nold=1\nold2=2\n\n[B]\nz=1\n", Op::ReplaceSection, L"A", nullptr,
     L"n=1\0m=2\0", "[A]\nn=1\nm=2\n\n[B]\nz=1\n"},
};

class ProfileWrite : public testing::TestWithParam<WriteCase>
{
};

TEST_P(ProfileWrite, EditsInPlace)
{
    const WriteCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.Child("edit.ini");
    const std::wstring path = W(file);
    // WriteFile receives a C string here, so the before text cannot hold zero bytes; the raw-bytes
    // case has none.
    if (c.before)
        WriteFile(file, c.before);
    BOOL ok = FALSE;
    switch (c.op) {
    case Op::Set:
    case Op::DeleteKey:
    case Op::DeleteSection:
        ok = WritePrivateProfileStringW(c.section, c.key, c.value, path.c_str());
        break;
    case Op::ReplaceSection:
        ok = WritePrivateProfileSectionW(c.section, c.value, path.c_str());
        break;
    }
    EXPECT_TRUE(ok);
    // A null after means the call must succeed without creating any file, as in deleting from a
    // missing file.
    if (c.after)
        EXPECT_EQ(ReadFile(file), c.after);
    else
        EXPECT_FALSE(std::filesystem::exists(file));
    // The temporary file is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), c.after ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWrite, testing::ValuesIn(kWriteCases),
                         [](const testing::TestParamInfo<WriteCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// Writes a value holding a character above U+FFFF into a UTF-16LE file and reads it back through
// both the string and the int functions.
TEST(ProfileWrite, Utf16FileStaysUtf16AndReadsBack)
{
    TempDir dir;
    const std::string file = dir.Child("wide.ini");
    WriteFile(file, Utf16Le(L"[A]\r\nk=1\r\n"));
    const std::wstring path = W(file);
    ASSERT_TRUE(WritePrivateProfileStringW(L"A", L"new", L"日本語 😀", path.c_str()));
    const std::string bytes = ReadFile(file);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // U+1F600 is written as a surrogate pair.
    EXPECT_NE(bytes.find(std::string("\x3D\xD8\x00\xDE", 4)), std::string::npos);
    wchar_t buf[64];
    // The five units are the three CJK characters, the space and the emoji; this shows the
    // surrogate pair is joined back into one wchar_t when read.
    EXPECT_EQ(GetPrivateProfileStringW(L"A", L"new", L"", buf, 64, path.c_str()), 5u);
    EXPECT_STREQ(buf, L"日本語 😀");
    // The existing key k must survive the rewrite in the wide encoding.
    EXPECT_EQ(GetPrivateProfileIntW(L"A", L"k", 0, path.c_str()), 1u);
}

TEST(ProfileWrite, InterruptedWriteLeavesOldFileWhole)
{
    TempDir dir;
    const std::string file = dir.Child("keep.ini");
    // The 200-character value makes the rewritten file far larger than the 10-byte limit set
    // below.
    const std::string original = "[A]\nk=1\nlong=" + std::string(200, 'x') + "\n";
    WriteFile(file, original);
    const std::wstring path = W(file);

    // The limit is process-wide and is reset to SIZE_MAX right after the one call. The error is
    // taken immediately after the failing write, before the reset runs.
    vantor::win::SetProfileWriteLimitForTest(10);
    const BOOL ok = WritePrivateProfileStringW(L"A", L"k", L"2", path.c_str());
    const DWORD error = GetLastError();
    vantor::win::SetProfileWriteLimitForTest(SIZE_MAX);

    EXPECT_FALSE(ok);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(ReadFile(file), original);
    // Only the original file remains, so the failed attempt left no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    // The next write succeeds.
    EXPECT_TRUE(WritePrivateProfileStringW(L"A", L"k", L"2", path.c_str()));
    EXPECT_EQ(GetPrivateProfileIntW(L"A", L"k", 0, path.c_str()), 2u);
}

TEST(ProfileWrite, MissingFolderFails)
{
    TempDir dir;
    const std::wstring path = W(dir.Child("no/such/folder.ini"));
    EXPECT_FALSE(WritePrivateProfileStringW(L"A", L"k", L"1", path.c_str()));
    // A missing parent folder fails with ERROR_PATH_NOT_FOUND, and no folder is created.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(ProfileWrite, WritesThroughASymbolicLink)
{
    TempDir dir;
    WriteFile(dir.Child("real.ini"), "[A]\nk=1\n");
    std::filesystem::create_symlink(dir.Child("real.ini"), dir.Child("link.ini"));
    ASSERT_TRUE(WritePrivateProfileStringW(L"A", L"k", L"2", W(dir.Child("link.ini")).c_str()));
    // The link is still a link, so the write went into its target and did not replace the link
    // with a plain file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Child("link.ini")));
    EXPECT_EQ(ReadFile(dir.Child("real.ini")), "[A]\nk=2\n");
}

TEST(ProfileWrite, KeepsTheFileMode)
{
    TempDir dir;
    const std::string file = dir.Child("mode.ini");
    WriteFile(file, "[A]\n");
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(WritePrivateProfileStringW(L"A", L"k", L"1", W(file).c_str()));
    // Masking with perms::all compares only the permission bits; the owner-only mode set before
    // the write must be unchanged.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
} // namespace

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Results are ignored here; the test checks afterwards that every key was stored.
void WriteKeys(const std::wstring& path, const wchar_t* prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::wstring key = prefix + std::to_wstring(i);
        WritePrivateProfileStringW(L"S", key.c_str(), L"1", path.c_str());
    }
}

// Each process writes 60 distinct keys into section S while the other does the same. Every one of
// the 120 keys must read back as 1, so no rewrite may drop a key the other process added in the
// meantime.
TEST(ProfileWrite, TwoProcessesWritingOneFileLoseNothing)
{
    TempDir dir;
    const std::wstring path = W(dir.Child("shared.ini"));
    constexpr int kKeys = 60;
    // After fork, the child runs only WriteKeys and leaves with _exit, so no gtest reporting or
    // exit handlers run in it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WriteKeys(path, L"child", kKeys);
        _exit(0);
    }
    WriteKeys(path, L"parent", kKeys);
    int status = 0;
    // The parent reads the file only after the child has exited normally, so all of the child's
    // writes are finished.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    for (int i = 0; i < kKeys; ++i)
        for (const wchar_t* prefix : {L"child", L"parent"}) {
            const std::wstring key = prefix + std::to_wstring(i);
            EXPECT_EQ(GetPrivateProfileIntW(L"S", key.c_str(), 0, path.c_str()), 1u)
                << vantor::win::WideToUtf8(key);
        }
}
} // namespace

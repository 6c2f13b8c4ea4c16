// Settings files that people or damage made: huge lines, NUL bytes, thousands of
// sections, a file too large to read, a FIFO in the file's place. Reads give the right
// value or the default, writes keep every other byte, and nothing is lost. A file is
// parsed once per change, however often it is read.

#include "platform/win/Win32.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/win/LogBridge.h"
#include "tests/support/TestPaths.h"

using vantor::test::ReadFile;
using vantor::test::TempDir;
using vantor::test::WriteFile;

namespace
{
std::wstring W(const std::string& s)
{
    return vantor::win::Utf8ToWide(s);
}

std::wstring ReadText(const wchar_t* section, const wchar_t* key, const std::wstring& file, DWORD size = 260)
{
    std::wstring buf(size, L'#');
    const DWORD n = GetPrivateProfileStringW(section, key, L"dflt", buf.data(), size, file.c_str());
    return buf.substr(0, n);
}

std::string Repeat(const std::string& piece, int times)
{
    std::string out;
    out.reserve(piece.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

struct HostileCase
{
    const char* name;
    std::string bytes;
    const wchar_t* section;
    const wchar_t* key;
    std::wstring value; // as read into a buffer of 260
};

std::vector<HostileCase> HostileCases()
{
    std::string manySections;
    for (int i = 0; i < 100000; ++i)
        manySections += "[S" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
    std::string manyKeys = "[A]\n";
    for (int i = 0; i < 200000; ++i)
        manyKeys += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    return {
        {"1 MB of NUL bytes", std::string(1 << 20, '\0'), L"A", L"k", L"dflt"},
        {"NUL bytes then a section", std::string(1 << 20, '\0') + "\n[A]\nk=1\n", L"A", L"k", L"1"},
        {"a value of 3 MB", "[A]\nk=" + std::string(3 << 20, 'v') + "\n[B]\nj=2\n", L"A", L"k",
         std::wstring(259, L'v')},
        {"the section after a value of 3 MB", "[A]\nk=" + std::string(3 << 20, 'v') + "\n[B]\nj=2\n", L"B",
         L"j", L"2"},
        {"a line of 2 MB of brackets", std::string(2 << 20, '[') + "\n[A]\nk=1\n", L"A", L"k", L"1"},
        // Only a line feed ends a line; carriage returns are blanks around its text.
        {"2 MB of carriage returns", std::string(2 << 20, '\r') + "[A]\nk=1\n", L"A", L"k", L"1"},
        {"2 MB of equal signs", "[A]\n" + std::string(2 << 20, '=') + "\nk=1\n", L"A", L"k", L"1"},
        {"100000 sections, the wanted one last", manySections, L"s99999", L"K", L"99999"},
        {"200000 keys in one section", manyKeys, L"A", L"k199999", L"199999"},
        {"bytes that are no UTF-8", "[A]\nk=\xFF\xFE\xC0\x80" + Repeat("\xE2\x82", 100000) + "\n", L"A", L"j",
         L"dflt"},
    };
}

TEST(ProfileHostileFile, ReadsRightAndWritesKeepEveryOtherByte)
{
    for (const HostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.Child("Player.ini");
        WriteFile(file, c.bytes);
        const std::wstring path = W(file);
        EXPECT_EQ(ReadText(c.section, c.key, path), c.value);

        ASSERT_TRUE(WritePrivateProfileStringW(L"Added", L"key", L"value", path.c_str()));
        const std::string after = ReadFile(file);
        EXPECT_EQ(after.compare(0, c.bytes.size(), c.bytes), 0);
        EXPECT_EQ(ReadText(L"Added", L"key", path), L"value");
        EXPECT_EQ(ReadText(c.section, c.key, path), c.value);
    }
}

std::vector<std::wstring> g_logged;

void Collect(int, const wchar_t* text)
{
    g_logged.emplace_back(text);
}

TEST(ProfileHostileFile, FileTooLargeIsKeptReportedOnceAndDefaultsUsed)
{
    TempDir dir;
    const std::string file = dir.Child("Player.ini");
    const std::string original = "[VIDEO]\nWNDNUM=3\n;" + std::string(5 << 20, 'x') + "\n";
    WriteFile(file, original);
    const std::wstring path = W(file);
    g_logged.clear();
    vantor::win::SetLibraryLogSink(Collect);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetPrivateProfileIntW(L"VIDEO", L"WNDNUM", 2, path.c_str()), 2u);
    EXPECT_EQ(ReadText(L"VIDEO", L"WNDNUM", path), L"dflt");
    std::wstring names(16, L'#');
    EXPECT_EQ(GetPrivateProfileSectionNamesW(names.data(), 16, path.c_str()), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));

    EXPECT_FALSE(WritePrivateProfileStringW(L"VIDEO", L"WNDNUM", L"1", path.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
    EXPECT_FALSE(WritePrivateProfileSectionW(L"VIDEO", L"WNDNUM=1\0", path.c_str()));
    vantor::win::SetLibraryLogSink(nullptr);

    EXPECT_EQ(ReadFile(file), original);
    EXPECT_EQ(std::count_if(g_logged.begin(), g_logged.end(),
                            [&](const std::wstring& line) { return line.find(path) != std::wstring::npos; }),
              1);

    // Cut back to a usable size, the file reads again.
    WriteFile(file, "[VIDEO]\nWNDNUM=3\n");
    EXPECT_EQ(GetPrivateProfileIntW(L"VIDEO", L"WNDNUM", 2, path.c_str()), 3u);
}

TEST(ProfileHostileFile, FifoInTheFilesPlaceGivesDefaultsAtOnce)
{
    TempDir dir;
    const std::string file = dir.Child("Player.ini");
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << errno;
    const std::wstring path = W(file);
    EXPECT_EQ(GetPrivateProfileIntW(L"VIDEO", L"WNDNUM", 2, path.c_str()), 2u);
    EXPECT_EQ(ReadText(L"VIDEO", L"WNDNUM", path), L"dflt");
    EXPECT_FALSE(WritePrivateProfileStringW(L"VIDEO", L"WNDNUM", L"1", path.c_str()));
}

TEST(ProfileCache, ParsesAFileOncePerChange)
{
    TempDir dir;
    const std::string file = dir.Child("Player.ini");
    std::string text = "[A]\n";
    for (int i = 0; i < 100; ++i)
        text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    WriteFile(file, text);
    const std::wstring path = W(file);

    const auto before = vantor::win::ProfileParsesForTest();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(GetPrivateProfileIntW(L"A", (L"k" + std::to_wstring(i)).c_str(), -1, path.c_str()),
                  static_cast<UINT>(i));
    EXPECT_EQ(vantor::win::ProfileParsesForTest() - before, 1u);

    // Our own write is known without parsing the file again.
    ASSERT_TRUE(WritePrivateProfileStringW(L"A", L"k5", L"55", path.c_str()));
    EXPECT_EQ(GetPrivateProfileIntW(L"A", L"k5", -1, path.c_str()), 55u);
    EXPECT_EQ(vantor::win::ProfileParsesForTest() - before, 1u);

    // Another writer's change is seen, and parsed once.
    WriteFile(file, "[A]\nk5=77\n");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(GetPrivateProfileIntW(L"A", L"k5", -1, path.c_str()), 77u);
    EXPECT_EQ(vantor::win::ProfileParsesForTest() - before, 2u);
}

TEST(ProfileCache, SeesAChangeThatKeepsSizeInodeAndModificationTime)
{
    TempDir dir;
    const std::string file = dir.Child("Player.ini");
    WriteFile(file, "[A]\nk=1\n");
    const std::wstring path = W(file);
    EXPECT_EQ(GetPrivateProfileIntW(L"A", L"k", -1, path.c_str()), 1u);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(file.c_str(), &st), 0);

    // Rewritten in place with the same length, its time put back, as a tool that
    // keeps times does within one tick of the clock.
    {
        std::FILE* f = std::fopen(file.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fputs("[A]\nk=2\n", f);
        std::fclose(f);
    }
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(GetPrivateProfileIntW(L"A", L"k", -1, path.c_str()), 2u);

    // A file put in its place by rename is seen too.
    WriteFile(dir.Child("new.ini"), "[A]\nk=3\n");
    std::filesystem::rename(dir.Child("new.ini"), file);
    EXPECT_EQ(GetPrivateProfileIntW(L"A", L"k", -1, path.c_str()), 3u);
    std::filesystem::remove(file);
    EXPECT_EQ(GetPrivateProfileIntW(L"A", L"k", -1, path.c_str()), static_cast<UINT>(-1));
}
TEST(ProfileCache, AWriteReadsBackAsTheFileWill)
{
    // Names with line breaks are written as they are given and split into lines in the
    // file; what is read after the write is what the file holds, not what was asked.
    TempDir dir;
    const std::string file = dir.Child("Player.ini");
    WriteFile(file, "[A]\nk=1\n");
    const std::wstring path = W(file);
    ASSERT_TRUE(WritePrivateProfileStringW(L"A", L"x\n[B]\nj", L"2", path.c_str()));
    EXPECT_EQ(ReadText(L"B", L"j", path), L"2");
    EXPECT_EQ(ReadText(L"A", L"x\n[B]\nj", path), L"dflt");
    ASSERT_TRUE(WritePrivateProfileStringW(L"C\n[D", L"k", L"3", path.c_str()));
    EXPECT_EQ(ReadText(L"C", L"k", path), L"dflt");
    std::wstring names(64, L'#');
    const DWORD n = GetPrivateProfileSectionNamesW(names.data(), 64, path.c_str());
    EXPECT_EQ(names.substr(0, n), std::wstring(L"A\0B\0C\0D\0", 8));
    EXPECT_EQ(ReadText(L"D", L"k", path), L"3");
}
} // namespace

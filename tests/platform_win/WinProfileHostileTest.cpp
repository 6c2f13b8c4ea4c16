// Settings files that people or damage made: huge lines, NUL bytes, thousands of
// sections, a file too large to read, a FIFO in the file's place. Reads give the right
// value or the default, writes keep every other byte, and nothing is lost. A file is
// parsed once per change, however often it is read.

#include "platform/win/Win32.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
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

// UTF-16 text with a byte-order mark, in either byte order.
std::string Utf16(const std::wstring& text, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    }
    return out;
}

// A UTF-16 file whose last character lost a byte (an odd byte count, as a cut copy leaves
// it): every write lands and reads back, the file stays UTF-16, and the same writes at the
// next starts leave it as they found it.
TEST(ProfileHostileFile, AUtf16FileWithAnOddByteCountKeepsItsEncodingAndEveryWrite)
{
    const std::wstring text = L"[VIDEO]\r\nWNDNUM=3\r\n[MAP]\r\nZOOM=9";
    const struct
    {
        const char* name;
        std::string bytes;
        bool bigEndian;
    } cases[] = {
        {"little-endian, a byte after the last line end", Utf16(text + L"\r\n", false) + "x", false},
        {"little-endian, a byte after a last line without its end", Utf16(text, false) + "x", false},
        {"big-endian", Utf16(text + L"\r\n", true) + "x", true},
        {"nothing but the mark and one byte", Utf16(L"", false) + "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.Child("Player.ini");
        WriteFile(file, c.bytes);
        const std::wstring path = W(file);
        const bool hadSettings = c.bytes.size() > 3;
        size_t firstRun = 0;
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE("start " + std::to_string(run + 1));
            // What a start writes: a key that is there, a key new to a section that is
            // there, and a section that is new.
            EXPECT_TRUE(WritePrivateProfileStringW(L"VIDEO", L"WNDNUM", L"1", path.c_str()));
            EXPECT_TRUE(WritePrivateProfileStringW(L"MAP", L"TRACKGPS", L"1", path.c_str()));
            for (const wchar_t* key : {L"N1", L"N2", L"N3"})
                EXPECT_TRUE(WritePrivateProfileStringW(L"CHEAKSTAT", key, L"0", path.c_str()));

            EXPECT_EQ(GetPrivateProfileIntW(L"VIDEO", L"WNDNUM", -1, path.c_str()), 1u);
            EXPECT_EQ(GetPrivateProfileIntW(L"MAP", L"TRACKGPS", -1, path.c_str()), 1u);
            EXPECT_EQ(GetPrivateProfileIntW(L"MAP", L"ZOOM", -1, path.c_str()),
                      hadSettings ? 9u : static_cast<UINT>(-1));
            for (const wchar_t* key : {L"N1", L"N2", L"N3"})
                EXPECT_EQ(GetPrivateProfileIntW(L"CHEAKSTAT", key, -1, path.c_str()), 0u) << key;

            const std::string after = ReadFile(file);
            EXPECT_EQ(after.compare(0, 2, c.bigEndian ? "\xFE\xFF" : "\xFF\xFE"), 0);
            // The stray byte stays last; everything before it is whole characters.
            EXPECT_EQ(after.size() % 2, 1u);
            EXPECT_EQ(after.back(), 'x');
            const std::string whole = after.substr(0, after.size() - 1);
            for (const wchar_t* line : {L"WNDNUM=1\r\n", L"TRACKGPS=1\r\n", L"[CHEAKSTAT]\r\n", L"N3=0"}) {
                const std::string encoded = Utf16(line, c.bigEndian).substr(2);
                size_t at = whole.find(encoded);
                EXPECT_TRUE(at != std::string::npos && at % 2 == 0) << vantor::win::WideToUtf8(line);
            }
            if (run == 0)
                firstRun = after.size();
            else
                EXPECT_EQ(after.size(), firstRun) << "the file grew at a start that changed nothing";
        }
    }
}

// Why a settings file is not used goes to the log once, however often the program reads it
// or tries to change it, and the file stays as it was: a folder or a FIFO in its place, a
// file of nothing but NUL bytes (read as empty, written after them) and a read-only file
// (read, never replaced).
TEST(ProfileHostileFile, WhyAFileIsNotUsedIsLoggedOnceAndTheFileStays)
{
    const std::string settings = "[VIDEO]\nWNDNUM=3\n";
    const std::string nuls(4096, '\0');
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> make;
        UINT read;   // WNDNUM as read
        bool writes; // a change is written
    } cases[] = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, 2, false},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, 2, false},
        {"nothing but NUL bytes", [&](const std::string& p) { WriteFile(p, nuls); }, 2, true},
        {"read-only",
         [&](const std::string& p) {
             WriteFile(p, settings);
             ::chmod(p.c_str(), 0444);
         },
         3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.Child("Player.ini");
        c.make(file);
        struct stat before
        {
        };
        ASSERT_EQ(::lstat(file.c_str(), &before), 0);
        const std::wstring path = W(file);
        g_logged.clear();
        vantor::win::SetLibraryLogSink(Collect);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(GetPrivateProfileIntW(L"VIDEO", L"WNDNUM", 2, path.c_str()), c.read);
        EXPECT_EQ(WritePrivateProfileStringW(L"VIDEO", L"WNDNUM", L"1", path.c_str()),
                  c.writes ? TRUE : FALSE);
        EXPECT_EQ(WritePrivateProfileStringW(L"MAP", L"ZOOM", L"9", path.c_str()), c.writes ? TRUE : FALSE);
        EXPECT_EQ(GetPrivateProfileIntW(L"VIDEO", L"WNDNUM", 2, path.c_str()), c.writes ? 1u : c.read);
        vantor::win::SetLibraryLogSink(nullptr);

        EXPECT_EQ(
            std::count_if(g_logged.begin(), g_logged.end(),
                          [&](const std::wstring& line) { return line.find(path) != std::wstring::npos; }),
            1);
        struct stat after
        {
        };
        ASSERT_EQ(::lstat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (!c.writes) {
            EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        }
        if (c.read == 3) {
            EXPECT_EQ(ReadFile(file), settings);
        }
        if (c.writes) {
            EXPECT_EQ(ReadFile(file).compare(0, nuls.size(), nuls), 0);
        }
    }
}

// A log that reads its own settings file while it takes the report of another one (the
// program's log reads LOG.INI now and then) does not wait on the profile functions forever.
TEST(ProfileHostileFile, TheLogMayReadSettingsWhileItTakesAReport)
{
    TempDir dir;
    const std::string file = dir.Child("Player.ini");
    WriteFile(file, "[VIDEO]\n;" + std::string(5 << 20, 'x') + "\n");
    WriteFile(dir.Child("LOG.INI"), "[LOG]\nLEVEL=1\n");
    static std::wstring logIni;
    static std::atomic<int> levels{0};
    logIni = W(dir.Child("LOG.INI"));
    levels = 0;
    vantor::win::SetLibraryLogSink([](int, const wchar_t*) {
        levels += static_cast<int>(GetPrivateProfileIntW(L"LOG", L"LEVEL", 2, logIni.c_str()));
    });
    const std::wstring path = W(file);
    auto* done = new std::atomic<bool>(false);
    std::thread([path, done] {
        GetPrivateProfileIntW(L"VIDEO", L"WNDNUM", 2, path.c_str());
        *done = true;
    }).detach();
    for (int i = 0; i < 200 && !done->load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool answered = done->load();
    vantor::win::SetLibraryLogSink(nullptr);
    ASSERT_TRUE(answered) << "the read waited for the profile lock its own report held";
    EXPECT_EQ(levels.load(), 1);
    delete done;
}
} // namespace

/*
 * Tests the file helpers on a POSIX file system, each in its own TempDir: folder creation,
 * recursive delete and copy around symbolic links, existence and type queries, whole-file reads
 * and writes, sizing, modification time, extension parsing, the writable-folder fallback and the
 * module ini path. Paths are passed as wide strings converted from UTF-8 by W or Wide, and the
 * narrow A variants are checked alongside. FileTree builds a source tree holding one link to a
 * folder and one to a file outside it, and ExpectOutsideIntact confirms that no operation followed
 * those links.
 */
#include "common/FileUtil.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "TestText.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;
using vantor::test::ReadFile;
using vantor::test::TempDir;
using vantor::test::Utf8;
using vantor::test::Wide;
using vantor::test::WriteFile;

namespace
{
// Converts a path to the wide form the helpers take, going through its narrow string.
std::wstring W(const fs::path& p)
{
    return Wide(p.string());
}
} // namespace

TEST(FileUtil, CreateDirTree)
{
    TempDir dir;
    const fs::path deep = dir.Path() / "a/b/c";
    EXPECT_FALSE(CreateDirTree(W(deep).c_str())) << "TRUE only when it existed already";
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(CreateDirTree(W(deep).c_str()));
    // A trailing separator still creates the last level.
    EXPECT_FALSE(CreateDirTree(W(dir.Path() / "x/y/").c_str()));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "x/y"));
    // The narrow variant takes UTF-8 names with non-ASCII letters.
    EXPECT_FALSE(CreateDirTreeA((dir.Str() + "/ü/ß").c_str()));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "ü/ß"));
    // A name with no separator creates nothing, not even relative to the working directory.
    EXPECT_FALSE(CreateDirTree(L"bare-name-without-separator"));
    EXPECT_FALSE(fs::exists("bare-name-without-separator"));
}

class FileTree : public testing::Test
{
protected:
    void SetUp() override
    {
        WriteFile(m_dir.Path() / "src/a.txt", "alpha");
        WriteFile(m_dir.Path() / "src/.keep", "");
        WriteFile(m_dir.Path() / "src/sub/b.txt", "beta");
        WriteFile(m_dir.Path() / "outside/secret.txt", "keep");
        // The folder link leads from inside src to outside it, so a delete or copy that followed
        // links would reach secret.txt.
        fs::create_directory_symlink(m_dir.Path() / "outside", m_dir.Path() / "src/sub/dirlink");
        fs::create_symlink(m_dir.Path() / "outside/secret.txt", m_dir.Path() / "src/filelink");
    }
    void ExpectOutsideIntact() { EXPECT_EQ(ReadFile(m_dir.Path() / "outside/secret.txt"), "keep"); }
    TempDir m_dir;
};

TEST_F(FileTree, DeleteRemovesLinksButNotWhatTheyPointAt)
{
    EXPECT_TRUE(DeleteDirTree(W(m_dir.Path() / "src").c_str()));
    // symlink_status looks at the entry itself, so a surviving link would still count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir.Path() / "src")));
    ExpectOutsideIntact();
    EXPECT_TRUE(DeleteDirTree(W(m_dir.Path() / "src").c_str())) << "nothing there is nothing left";
}

TEST_F(FileTree, DeleteOfALinkToAFolderRemovesOnlyTheLink)
{
    EXPECT_TRUE(DeleteDirTree(W(m_dir.Path() / "src/sub/dirlink").c_str()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir.Path() / "src/sub/dirlink")));
    ExpectOutsideIntact();
}

TEST_F(FileTree, CopyLeavesLinksOut)
{
    // Neither dst nor deeper exists yet; CopyDirTree creates the whole chain.
    const fs::path dst = m_dir.Path() / "dst/deeper";
    EXPECT_TRUE(CopyDirTree(W(dst).c_str(), W(m_dir.Path() / "src").c_str()));
    EXPECT_EQ(ReadFile(dst / "a.txt"), "alpha");
    EXPECT_EQ(ReadFile(dst / "sub/b.txt"), "beta");
    // Dot-files are copied like any other name.
    EXPECT_TRUE(fs::exists(dst / ".keep"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dst / "sub/dirlink")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dst / "filelink")));
    ExpectOutsideIntact();
    // Overwrites what is there.
    WriteFile(m_dir.Path() / "src/a.txt", "changed");
    // A source given with a trailing separator is accepted as well.
    EXPECT_TRUE(CopyDirTree(W(dst).c_str(), W(m_dir.Path() / "src/").c_str()));
    EXPECT_EQ(ReadFile(dst / "a.txt"), "changed");
    // A missing source creates nothing.
    EXPECT_FALSE(CopyDirTree(W(m_dir.Path() / "none").c_str(), W(m_dir.Path() / "missing").c_str()));
    EXPECT_FALSE(fs::exists(m_dir.Path() / "none"));
}

TEST(FileUtil, PathTests)
{
    TempDir dir;
    WriteFile(dir.Path() / "file.txt", "x");
    struct Case
    {
        std::string path;
        BOOL exists;
        int isDirectory;
    };
    // isDirectory comes back 1 for a folder and 0 for a file, and keeps its starting -1 when the
    // path is missing, the empty path included.
    const Case cases[] = {
        {dir.Str(), TRUE, 1},
        {dir.Child("file.txt"), TRUE, 0},
        {dir.Child("missing"), FALSE, -1},
        {"", FALSE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::wstring p = Wide(c.path);
        int isDirectory = -1;
        EXPECT_EQ(IsPathExist(p.c_str(), &isDirectory), c.exists);
        EXPECT_EQ(isDirectory, c.isDirectory);
        EXPECT_EQ(IsDirectory(p.c_str()), c.isDirectory == 1 ? TRUE : FALSE);
        EXPECT_EQ(IsFileExist(p.c_str()), c.isDirectory == 0 ? TRUE : FALSE);
    }
}

TEST(FileUtil, AFolderNeverOpensAsAFile)
{
    TempDir dir;
    // A folder reports length 0, cannot be read as data (data stays null) and cannot be replaced
    // by an empty file.
    EXPECT_EQ(GetFileLength(Wide(dir.Str()).c_str()), 0);
    char* data = nullptr;
    int length = -1;
    EXPECT_FALSE(ReadFileData(dir.Str().c_str(), &data, &length));
    EXPECT_EQ(data, nullptr);
    EXPECT_FALSE(CreateEmptyFile(Wide(dir.Str()).c_str()));
}

TEST(FileUtil, WholeFileReadAndWrite)
{
    TempDir dir;
    // 70000 bytes where the odd step 7 cycles through every byte value, zero included, so a read
    // that stopped at a zero byte or lost a chunk would show.
    std::string bytes(70000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    const std::string path = dir.Child("data.bin");
    ASSERT_TRUE(WriteFileData(path.c_str(), bytes.data(), static_cast<int>(bytes.size())));
    char* data = nullptr;
    int length = 0;
    ASSERT_TRUE(ReadFileData(path.c_str(), &data, &length));
    EXPECT_EQ(std::string(data, length), bytes);
    // ReadFileData returns a buffer that the caller frees with delete[].
    delete[] data;
    EXPECT_EQ(GetFileLength(Wide(path).c_str()), 70000);
    EXPECT_EQ(GetFileLengthA(path.c_str()), 70000);

    // Writing zero bytes truncates the file, and reading it back succeeds with length 0.
    ASSERT_TRUE(WriteFileData(path.c_str(), "", 0));
    ASSERT_TRUE(ReadFileData(path.c_str(), &data, &length));
    EXPECT_EQ(length, 0);
    delete[] data;
    EXPECT_FALSE(ReadFileData(dir.Child("missing").c_str(), &data, &length));
}

TEST(FileUtil, FailedWriteIsAFailure)
{
    TempDir dir;
    // Fails at open because the folders do not exist.
    EXPECT_FALSE(WriteFileData(dir.Child("no/such/folder/x.bin").c_str(), "abc", 3));
    // A device that accepts the open but has no room for the bytes.
    if (fs::exists("/dev/full")) {
        EXPECT_FALSE(WriteFileData("/dev/full", "abc", 3));
    }
}

TEST(FileUtil, CreateFiles)
{
    TempDir dir;
    const std::string path = dir.Child("sized.bin");
    WriteFile(path, "abcdefghij");
    // The existing ten bytes are replaced by four zero bytes, so the file is truncated and
    // zero-filled to the size.
    EXPECT_TRUE(CreateFileOfSize(Wide(path).c_str(), 4));
    EXPECT_EQ(ReadFile(path), std::string(4, '\0'));
    EXPECT_TRUE(CreateEmptyFile(Wide(path).c_str()));
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_FALSE(CreateFileOfSize(Wide(dir.Child("no/x")).c_str(), 4));
}

TEST(FileUtil, ModifiedTimeIsLocal)
{
    TempDir dir;
    const std::string path = dir.Child("t.txt");
    WriteFile(path, "x");
    // 2026-07-01 10:00:00 UTC is 12:00 in Berlin summer time.
    vantor::test::ScopedEnv zone("TZ", "Europe/Berlin");
    // tzset makes the new TZ take effect for the local-time conversion inside GetFileModifiedTime,
    // so the expected hour is the UTC hour plus that zone's summer offset.
    tzset();
    const auto when =
        std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{1782900000}});
    fs::last_write_time(path, when);
    SYSTEMTIME st{};
    ASSERT_TRUE(GetFileModifiedTime(Wide(path).c_str(), &st));
    EXPECT_EQ(st.wYear, 2026);
    EXPECT_EQ(st.wMonth, 7);
    EXPECT_EQ(st.wDay, 1);
    EXPECT_EQ(st.wHour, 12);
    EXPECT_FALSE(GetFileModifiedTime(Wide(dir.Child("missing")).c_str(), &st));
}

TEST(FileUtil, Extensions)
{
    struct Case
    {
        const char* path;
        const char* ext;
        BOOL has;
        const char* extension; // null: no '.'
    };
    // HasExtension compares, ignoring case, the text after the last '.', even when that dot lies
    // in a folder name; GetExtension copies that text in its original case and leaves the buffer
    // untouched when there is no dot. An empty ext matches only a trailing dot.
    const Case cases[] = {
        {"a.tar.gz", "gz", TRUE, "gz"},
        {"a.tar.gz", "GZ", TRUE, "gz"},
        {"a.tar.gz", "tar.gz", FALSE, "gz"},
        {"/dir.old/file", "old/file", TRUE, "old/file"},
        {"/dir/file", "", FALSE, nullptr},
        {"/rec/ch01.MDV", "mdv", TRUE, "MDV"},
        {"name.", "", TRUE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::wstring path = Wide(c.path);
        EXPECT_EQ(HasExtensionW(path.c_str(), Wide(c.ext).c_str()), c.has);
        EXPECT_EQ(HasExtensionA(c.path, c.ext), c.has);
        wchar_t wide[16] = L"untouched";
        char narrow[16] = "untouched";
        EXPECT_EQ(GetExtensionW(path.c_str(), wide, 16), c.extension ? TRUE : FALSE);
        EXPECT_EQ(GetExtensionA(c.path, narrow, 16), c.extension ? TRUE : FALSE);
        EXPECT_EQ(Utf8(wide), c.extension ? c.extension : "untouched");
        EXPECT_STREQ(narrow, c.extension ? c.extension : "untouched");
    }
    // A long extension is cut to the buffer and still terminated.
    wchar_t small[4];
    EXPECT_TRUE(GetExtensionW(L"x.abcdef", small, 4));
    // Four characters hold three plus the terminator.
    EXPECT_STREQ(small, L"abc");
}

TEST(FileUtil, EnsureWritableFolder)
{
    TempDir dir;
    const std::string home = dir.Child("home");
    // Both variables point into the temp folder, so the Videos fallback is created there and not
    // in the real home.
    vantor::test::ScopedEnv homeEnv("HOME", home);
    vantor::test::ScopedEnv configEnv("XDG_CONFIG_HOME", home + "/.config");

    wchar_t path[MAX_PATH];
    const std::wstring writable = Wide(dir.Child("out/clips") + "/");
    std::wcscpy(path, writable.c_str());
    EXPECT_TRUE(EnsureWritableFolder(L'D', L"Clips", path));
    EXPECT_EQ(std::wstring(path), writable);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "out/clips"));
    EXPECT_TRUE(fs::is_empty(dir.Path() / "out/clips")) << "the probe is removed";

    // A folder that cannot be made is replaced by the one in the user's Videos folder.
    std::wcscpy(path, L"/proc/self/no-such-folder/");
    EXPECT_FALSE(EnsureWritableFolder(L'D', L"Clips", path)) << "the fallback did not exist yet";
    EXPECT_EQ(Utf8(path), home + "/Videos/Clips/");
    EXPECT_TRUE(fs::is_directory(home + "/Videos/Clips"));
}

TEST(FileUtil, ModuleIniPaths)
{
    // /proc/self/exe names the running test binary, so the expected ini path is its folder, then
    // its stem, then ".ini".
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    const std::string folder = exe.substr(0, exe.rfind('/') + 1);
    const std::string base = fs::path(exe).stem().string();
    wchar_t out[MAX_PATH];
    // With a null module the path is built for the running binary; with TRUE the return points at
    // the extension inside out.
    wchar_t* ext = BuildModuleIniPath(nullptr, out, TRUE);
    EXPECT_EQ(Utf8(out), folder + base + ".ini");
    ASSERT_NE(ext, nullptr);
    EXPECT_STREQ(ext, L".ini");
    GetModuleIniPath(nullptr, out);
    EXPECT_EQ(Utf8(out), folder + base + ".ini");
}

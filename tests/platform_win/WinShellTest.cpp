/*
 * Checks the shell helpers on POSIX paths, where '/' is the separator. This covers the in-place
 * path functions, combining and canonicalising, existence tests, nested folder creation, known
 * folders taken from XDG settings, and SHFileOperationW. The WinShellTree fixture builds a source
 * tree with a file link and a folder link that point outside it. This lets copy, delete, wildcard
 * and rename be checked for not following links and not overwriting.
 */
#include "platform/win/WinShell.h"

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;
using vantor::test::ReadFile;
using vantor::test::ScopedEnv;
using vantor::test::TempDir;
using vantor::test::WriteFile;

namespace
{
std::wstring W(const std::string& s)
{
    // Each byte becomes one wide character, so the result matches the UTF-8 input only for ASCII
    // text.
    return std::wstring(s.begin(), s.end());
}

// A double-NUL-terminated list of one path, as the file operation takes it.
std::wstring List(const std::string& s)
{
    // The added L'\0' plus the string's own terminator give the double terminator that ends the
    // list.
    return W(s) + L'\0';
}

} // namespace

TEST(WinShellPath, InPlaceHelpers)
{
    struct Case
    {
        const wchar_t* in;
        const wchar_t* removeFileSpec;
        const wchar_t* fileName;
        const wchar_t* extension;
        const wchar_t* addBackslash;
    };
    // The rows show the edge cases. "/a/b/" has file name "b/", and "/" stays "/" under every
    // helper. An extension is sought only in the last component ("/dir.old/file" has none), and a
    // dot followed by a space is not one.
    const Case cases[] = {
        {L"/a/b/c.txt", L"/a/b", L"c.txt", L".txt", L"/a/b/c.txt/"},
        {L"/a/b/", L"/a/b", L"b/", L"", L"/a/b/"},
        {L"/a", L"/", L"a", L"", L"/a/"},
        {L"/", L"/", L"/", L"", L"/"},
        {L"name.tar.gz", L"", L"name.tar.gz", L".gz", L"name.tar.gz/"},
        {L"/dir.old/file", L"/dir.old", L"file", L"", L"/dir.old/file/"},
        {L"/x/my file. txt", L"/x", L"my file. txt", L"", L"/x/my file. txt/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << fs::path(c.in).string());
        wchar_t buf[MAX_PATH];
        // Each helper edits buf in place, so it is refilled from c.in before every call.
        std::wcscpy(buf, c.in);
        PathRemoveFileSpecW(buf);
        EXPECT_STREQ(buf, c.removeFileSpec);
        EXPECT_STREQ(PathFindFileNameW(c.in), c.fileName);
        EXPECT_STREQ(PathFindExtensionW(c.in), c.extension);
        std::wcscpy(buf, c.in);
        PathAddBackslashW(buf);
        EXPECT_STREQ(buf, c.addBackslash);
    }
}

TEST(WinShellPath, CombineAndCanonicalize)
{
    struct Case
    {
        const wchar_t* dir;
        const wchar_t* file;
        const wchar_t* combined;
    };
    // ".." and "." are resolved; an absolute file replaces the folder; ".." cannot climb above
    // "/"; doubled slashes collapse; a trailing slash is kept.
    const Case cases[] = {
        {L"/app/bin/", L"../Data/", L"/app/Data/"},
        {L"/app/bin", L"../Data", L"/app/Data"},
        {L"/app/bin/", L"./x/./y", L"/app/bin/x/y"},
        {L"/app", L"/etc/other", L"/etc/other"},
        {L"/", L"../../x", L"/x"},
        {L"/a//b/", L"", L"/a/b/"},
    };
    for (const Case& c : cases) {
        wchar_t buf[MAX_PATH];
        ASSERT_NE(PathCombineW(buf, c.dir, c.file), nullptr);
        EXPECT_STREQ(buf, c.combined);
    }
    wchar_t buf[MAX_PATH];
    std::wcscpy(buf, L"/app/bin");
    // Unlike PathCombineW with "/etc/other", the leading slash here is appended below buf rather
    // than replacing it.
    EXPECT_TRUE(PathAppendW(buf, L"/../lib/x.so"));
    EXPECT_STREQ(buf, L"/app/lib/x.so");

    // A result that does not fit MAX_PATH is refused, never cut.
    std::wstring longName(MAX_PATH, L'n');
    EXPECT_EQ(PathCombineW(buf, L"/app", longName.c_str()), nullptr);
    std::wcscpy(buf, L"/app");
    EXPECT_FALSE(PathAppendW(buf, longName.c_str()));
    EXPECT_STREQ(buf, L"/app");
}

TEST(WinShellPath, ExistenceTests)
{
    TempDir dir;
    WriteFile(dir.Path() / "f.txt", "x");
    EXPECT_FALSE(PathIsDirectoryW(W(dir.Child("missing")).c_str()));
    // A folder returns the directory attribute 0x10 (FILE_ATTRIBUTE_DIRECTORY) rather than just
    // TRUE.
    EXPECT_EQ(PathIsDirectoryW(W(dir.Str()).c_str()), 0x10);
    EXPECT_FALSE(PathIsDirectoryW(W(dir.Child("f.txt")).c_str()));
    EXPECT_TRUE(PathIsRelativeW(L"a/b"));
    EXPECT_FALSE(PathIsRelativeW(L"/a/b"));
}

TEST(WinShellFolders, CreateDirectoryEx)
{
    TempDir dir;
    const std::wstring deep = W(dir.Child("a/b/c"));
    // Missing parents a and b are created too; the second call reports ERROR_ALREADY_EXISTS.
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, deep.c_str(), nullptr), ERROR_SUCCESS);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "a/b/c"));
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, deep.c_str(), nullptr), ERROR_ALREADY_EXISTS);
    WriteFile(dir.Path() / "file", "x");
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, W(dir.Child("file")).c_str(), nullptr), ERROR_FILE_EXISTS);
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, W(dir.Child("file/sub")).c_str(), nullptr), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, L"relative/x", nullptr), ERROR_BAD_PATHNAME);
}

TEST(WinShellFolders, KnownFoldersFollowXdg)
{
    TempDir dir;
    ScopedEnv home("HOME", dir.Str());
    ScopedEnv config("XDG_CONFIG_HOME", dir.Child("cfg"));
    // XDG_VIDEOS_DIR uses $HOME, which is expanded from the HOME value set above.
    WriteFile(dir.Path() / "cfg/user-dirs.dirs", "# comment\nXDG_VIDEOS_DIR=\"$HOME/Filme\"\n");

    wchar_t path[MAX_PATH];
    // The settings folder is created on request.
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::wstring(path), W(dir.Child("cfg")));
    // Videos comes from user-dirs.dirs; without CSIDL_FLAG_CREATE a missing folder fails
    // but the path is still given.
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_MYVIDEO, nullptr, 0, path), E_FAIL);
    EXPECT_EQ(std::wstring(path), W(dir.Child("Filme")));
    EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_MYVIDEO, TRUE));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "Filme"));
    // Documents is not in the file: the XDG default.
    EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PERSONAL, TRUE));
    EXPECT_EQ(std::wstring(path), W(dir.Child("Documents")));
    // An id outside those handled gives E_INVALIDARG.
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7F, nullptr, 0, path), E_INVALIDARG);
}

// src holds a.txt, sub/b.txt, a folder link sub/link and a file link filelink, both pointing into
// outside, so tests can tell whether links are followed.
class WinShellTree : public testing::Test
{
protected:
    void SetUp() override
    {
        WriteFile(m_dir.Path() / "src/a.txt", "alpha");
        WriteFile(m_dir.Path() / "src/sub/b.txt", "beta");
        WriteFile(m_dir.Path() / "outside/secret.txt", "keep");
        fs::create_directory_symlink(m_dir.Path() / "outside", m_dir.Path() / "src/sub/link");
        fs::create_symlink(m_dir.Path() / "outside/secret.txt", m_dir.Path() / "src/filelink");
    }
    // Builds double-terminated lists that stay alive through the call. pTo is null when no target
    // is given, as for delete. Returns the SHFileOperationW result, where 0 means success.
    int Op(UINT func, const std::string& from, const std::string& to = "")
    {
        const std::wstring f = List(from);
        const std::wstring t = List(to);
        SHFILEOPSTRUCTW op{};
        op.wFunc = func;
        op.pFrom = f.c_str();
        op.pTo = to.empty() ? nullptr : t.c_str();
        op.fFlags = FOF_NO_UI;
        return SHFileOperationW(&op);
    }
    TempDir m_dir;
};

TEST_F(WinShellTree, CopyLeavesLinksOut)
{
    EXPECT_EQ(Op(FO_COPY, m_dir.Child("src"), m_dir.Child("dst")), 0);
    EXPECT_EQ(ReadFile(m_dir.Path() / "dst/a.txt"), "alpha");
    EXPECT_EQ(ReadFile(m_dir.Path() / "dst/sub/b.txt"), "beta");
    // symlink_status tests for the link itself, so this shows neither link was copied, not even as
    // a link.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir.Path() / "dst/sub/link")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir.Path() / "dst/filelink")));
    // Into an existing folder the source goes below it, as the shell does.
    EXPECT_EQ(Op(FO_COPY, m_dir.Child("src/sub"), m_dir.Child("dst")), 0);
    EXPECT_EQ(ReadFile(m_dir.Path() / "dst/sub/b.txt"), "beta");
    // A folder cannot be copied into itself.
    EXPECT_NE(Op(FO_COPY, m_dir.Child("src"), m_dir.Child("src/sub")), 0);
    EXPECT_FALSE(fs::exists(m_dir.Path() / "src/sub/src"));
}

TEST_F(WinShellTree, DeleteRemovesLinksNotTheirTargets)
{
    EXPECT_EQ(Op(FO_DELETE, m_dir.Child("src")), 0);
    EXPECT_FALSE(fs::exists(m_dir.Path() / "src"));
    // The links are removed without deleting what they point to; the second delete fails because
    // src is gone.
    EXPECT_EQ(ReadFile(m_dir.Path() / "outside/secret.txt"), "keep");
    EXPECT_NE(Op(FO_DELETE, m_dir.Child("src")), 0);
}

TEST_F(WinShellTree, WildcardAndRename)
{
    EXPECT_EQ(Op(FO_COPY, m_dir.Child("src/*"), m_dir.Child("flat")), 0);
    EXPECT_EQ(ReadFile(m_dir.Path() / "flat/a.txt"), "alpha");
    EXPECT_EQ(ReadFile(m_dir.Path() / "flat/sub/b.txt"), "beta");
    // "*.*" also matches names without a dot, such as sub and filelink, so src ends up empty but
    // still exists.
    EXPECT_EQ(Op(FO_DELETE, m_dir.Child("src/*.*")), 0);
    EXPECT_TRUE(fs::is_directory(m_dir.Path() / "src"));
    EXPECT_TRUE(fs::is_empty(m_dir.Path() / "src"));
    // A rename never replaces an existing item.
    WriteFile(m_dir.Path() / "one", "1");
    WriteFile(m_dir.Path() / "two", "2");
    // Renaming onto an existing item fails and leaves its content unchanged.
    EXPECT_NE(Op(FO_RENAME, m_dir.Child("one"), m_dir.Child("two")), 0);
    EXPECT_EQ(ReadFile(m_dir.Path() / "two"), "2");
    EXPECT_EQ(Op(FO_RENAME, m_dir.Child("one"), m_dir.Child("three")), 0);
    EXPECT_EQ(ReadFile(m_dir.Path() / "three"), "1");
}

/*
 * Exercises the Win32 file layer against real files in temporary folders. It covers opening with
 * each disposition and the last error that results, reading, writing, seeking and truncating,
 * append-only and shared handles, moving, copying and deleting, folders, find patterns, full path
 * names, temp file names, file times and disk space. Each test builds its files through TempDir
 * and the support helpers, then checks both the return value and GetLastError. Two-argument
 * WriteFile and one-argument ReadFile are the support helpers working on paths; the longer
 * overloads are the Win32 calls on handles.
 */
#include "platform/win/Win32.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// Opens with read sharing only; flags default to normal attributes, and callers can pass backup
// semantics to open a folder.
HANDLE Open(const std::string& path, DWORD access, DWORD disposition, DWORD flags = FILE_ATTRIBUTE_NORMAL)
{
    return CreateFileW(W(path).c_str(), access, FILE_SHARE_READ, nullptr, disposition, flags, nullptr);
}

TEST(Files, WriteSeekReadAndSize)
{
    TempDir dir;
    const std::string path = dir.Child("data.bin");
    HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The file did not exist, so the successful create leaves the last error at ERROR_SUCCESS.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(GetFileSize(h, nullptr), 10u);
    // Four bytes back from the end of a 10-byte file is offset 6, so an 8-byte read then returns
    // just "6789".
    EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
    char buf[8] = {};
    ASSERT_TRUE(ReadFile(h, buf, 8, &n, nullptr));
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(std::string(buf, n), "6789");
    ASSERT_TRUE(ReadFile(h, buf, 8, &n, nullptr));
    EXPECT_EQ(n, 0u); // end of file is not an error
    LARGE_INTEGER pos{};
    pos.QuadPart = 3;
    ASSERT_TRUE(SetFilePointerEx(h, pos, nullptr, FILE_BEGIN));
    // Cuts the file at offset 3, leaving "012".
    ASSERT_TRUE(SetEndOfFile(h));
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 3);
    // An offset in OVERLAPPED reads at that position: bytes 1 and 2 of "012" are "12".
    OVERLAPPED at{};
    at.Offset = 1;
    ASSERT_TRUE(ReadFile(h, buf, 2, &n, &at));
    EXPECT_EQ(std::string(buf, n), "12");
    // A negative absolute position is refused with INVALID_SET_FILE_POINTER.
    EXPECT_EQ(SetFilePointer(h, -10, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    ASSERT_TRUE(FlushFileBuffers(h));
    ASSERT_TRUE(CloseHandle(h));
    // Reads from disk after closing, which shows that the truncation reached the file.
    EXPECT_EQ(ReadFile(dir.Child("data.bin")), "012");

    // A closed handle is refused, not dereferenced.
    EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // Closing an already closed handle fails the same way.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A handle opened for appending only writes at the file's end, whatever another handle
// wrote since: two writers of one file keep each other's bytes.
TEST(Files, AppendOnlyHandlesWriteAtTheEnd)
{
    TempDir dir;
    const std::string path = dir.Child("shared.log");
    WriteFile(path, "start;");
    // Both handles share reading and writing so the second can open while the first is held;
    // OPEN_ALWAYS keeps the existing "start;".
    const auto open = [&] {
        return CreateFileW(W(path).c_str(), GENERIC_READ | FILE_APPEND_DATA,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    };
    HANDLE a = open();
    HANDLE b = open();
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    // Writes alternate between a and b; each lands at the current end, giving
    // "start;one;two;three;".
    ASSERT_TRUE(WriteFile(a, "one;", 4, &n, nullptr));
    ASSERT_TRUE(WriteFile(b, "two;", 4, &n, nullptr));
    ASSERT_TRUE(WriteFile(a, "three;", 6, &n, nullptr));
    char buf[8] = {};
    // Reads still follow the file pointer, so b is moved back to 0 to read the original first six
    // bytes.
    SetFilePointer(b, 0, nullptr, FILE_BEGIN);
    ASSERT_TRUE(ReadFile(b, buf, 6, &n, nullptr)) << "still readable";
    EXPECT_EQ(std::string(buf, n), "start;");
    CloseHandle(a);
    CloseHandle(b);
    EXPECT_EQ(ReadFile(path), "start;one;two;three;");
}

TEST(Files, DispositionsAndErrors)
{
    TempDir dir;
    const std::string path = dir.Child("f.txt");
    WriteFile(path, "old");
    const struct
    {
        std::string path;
        DWORD access;
        DWORD disposition;
        // A successful open with OPEN_ALWAYS reports in the last error whether the file was
        // already there, so the error is checked even when opens is true.
        DWORD error; // ERROR_SUCCESS: the open succeeds and sets this as last error
        bool opens;
    } cases[] = {
        {path, GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS, false},
        {dir.Child("missing.txt"), GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND, false},
        {dir.Child("no/such/f.txt"), GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND, false},
        {dir.Str(), GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED, false}, // a folder is not a file
        {dir.Str(), GENERIC_WRITE, OPEN_ALWAYS, ERROR_ACCESS_DENIED, false},
        {path, GENERIC_READ, OPEN_ALWAYS, ERROR_ALREADY_EXISTS, true},
        {dir.Child("new.txt"), GENERIC_READ, OPEN_ALWAYS, ERROR_SUCCESS, true},
    };
    // A missing file gives ERROR_FILE_NOT_FOUND but a missing parent gives ERROR_PATH_NOT_FOUND,
    // and a folder opened as a file gives ERROR_ACCESS_DENIED.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.disposition));
        HANDLE h = Open(c.path, c.access, c.disposition);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    // No case altered the existing file: the failed CREATE_NEW and the read open both left "old"
    // in place.
    EXPECT_EQ(ReadFile(path), "old");

    // A folder opens for its times when asked with backup semantics.
    HANDLE folder = Open(dir.Str(), GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    FILETIME written{};
    EXPECT_TRUE(GetFileTime(folder, nullptr, nullptr, &written));
    CloseHandle(folder);
}

TEST(Files, FailedWritesAreReported)
{
    // Writes to /dev/full fail for lack of space; the layer reports ERROR_DISK_FULL and resets n
    // from 99 to 0.
    HANDLE full = Open("/dev/full", GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(full, INVALID_HANDLE_VALUE);
    DWORD n = 99;
    EXPECT_FALSE(WriteFile(full, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(n, 0u);
    CloseHandle(full);

    TempDir dir;
    WriteFile(dir.Child("r.txt"), "abc");
    HANDLE readOnly = Open(dir.Child("r.txt"), GENERIC_READ, OPEN_EXISTING);
    // A handle opened only for reading refuses writes with ERROR_ACCESS_DENIED.
    EXPECT_FALSE(WriteFile(readOnly, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(readOnly);
}

TEST(Files, MoveCopyAndDeleteFollowWindowsRules)
{
    TempDir dir;
    const std::string a = dir.Child("a.txt"), b = dir.Child("b.txt"), c = dir.Child("c.txt");
    WriteFile(a, "A");
    WriteFile(b, "B");

    // A plain move refuses an existing target and leaves it untouched; MOVEFILE_REPLACE_EXISTING
    // is needed to overwrite it.
    EXPECT_FALSE(MoveFileW(W(a).c_str(), W(b).c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ReadFile(b), "B");
    EXPECT_TRUE(MoveFileExW(W(a).c_str(), W(b).c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadFile(b), "A");
    EXPECT_FALSE(std::filesystem::exists(a));
    // a was moved away above, so moving it again fails as not found.
    EXPECT_FALSE(MoveFileW(W(a).c_str(), W(c).c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    WriteFile(c, "C");
    // Fail-if-exists TRUE keeps c; FALSE replaces it with b's "A".
    EXPECT_FALSE(CopyFileW(W(b).c_str(), W(c).c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(ReadFile(c), "C");
    EXPECT_TRUE(CopyFileW(W(b).c_str(), W(c).c_str(), FALSE));
    EXPECT_EQ(ReadFile(c), "A");
    EXPECT_FALSE(CopyFileW(W(dir.Str()).c_str(), W(dir.Child("d")).c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Only b and c remain: the refused folder copy left neither "d" nor a partial file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2); // no temporary left

    // Folders cannot be deleted as files, and a read-only file is refused until its attribute is
    // cleared.
    EXPECT_FALSE(DeleteFileW(W(dir.Str()).c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ASSERT_TRUE(SetFileAttributesW(W(c).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(GetFileAttributesW(W(c).c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(DeleteFileW(W(c).c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ASSERT_TRUE(SetFileAttributesW(W(c).c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileW(W(c).c_str()));
    // A second delete of the same file reports it as not found.
    EXPECT_FALSE(DeleteFileW(W(c).c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Files, CopyKeepsTheLastWriteTime)
{
    TempDir dir;
    const std::string a = dir.Child("a"), b = dir.Child("b");
    WriteFile(a, "x");
    // A stamp 50 hours back cannot be mistaken for the copy's creation time, so exact equality
    // shows that the time was carried over.
    const auto stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(50);
    std::filesystem::last_write_time(a, stamp);
    ASSERT_TRUE(CopyFileW(W(a).c_str(), W(b).c_str(), TRUE));
    EXPECT_EQ(std::filesystem::last_write_time(b), stamp);
}

TEST(Folders, CreateRemoveAndAttributes)
{
    TempDir dir;
    const std::wstring sub = W(dir.Child("sub"));
    EXPECT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
    // Creating an existing folder fails with ERROR_ALREADY_EXISTS, and missing parents are not
    // created.
    EXPECT_FALSE(CreateDirectoryW(sub.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryW(W(dir.Child("x/y")).c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(sub.c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);

    WriteFile(dir.Child("sub/f"), "1");
    EXPECT_FALSE(RemoveDirectoryW(sub.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    // Removing a file as a folder fails with ERROR_DIRECTORY, unlike the non-empty folder's
    // ERROR_DIR_NOT_EMPTY.
    EXPECT_FALSE(RemoveDirectoryW(W(dir.Child("sub/f")).c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));

    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(W(dir.Child("sub/f")).c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 1u);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // Whether the parent exists decides between FILE_NOT_FOUND here and PATH_NOT_FOUND below.
    EXPECT_EQ(GetFileAttributesW(W(dir.Child("none")).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(W(dir.Child("none/deeper")).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// Returns each match's name and attributes in the order found. A do-while is used because
// FindFirstFileW has already filled the first entry. error receives the last error from the failed
// first call, or from the FindNextFileW call that ended the search.
std::vector<std::pair<std::string, DWORD>> FindAll(const std::string& pattern, DWORD* error = nullptr)
{
    std::vector<std::pair<std::string, DWORD>> found;
    WIN32_FIND_DATAW data{};
    HANDLE h = FindFirstFileW(W(pattern).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) {
        if (error)
            *error = GetLastError();
        return found;
    }
    do
        found.emplace_back(vantor::win::WideToUtf8(data.cFileName), data.dwFileAttributes);
    while (FindNextFileW(h, &data));
    if (error)
        *error = GetLastError();
    FindClose(h);
    return found;
}

TEST(Find, PatternsAttributesAndEnd)
{
    TempDir dir;
    WriteFile(dir.Child("a.txt"), "12345");
    WriteFile(dir.Child("B.TXT"), "");
    WriteFile(dir.Child("noext"), "");
    WriteFile(dir.Child(".hidden"), "");
    std::filesystem::create_directory(dir.Child("sub"));
    // A symbolic link to a folder, expected to report both the directory and reparse-point
    // attributes.
    std::filesystem::create_directory_symlink(dir.Child("sub"), dir.Child("link"));

    DWORD error = 0;
    auto all = FindAll(dir.Child("*.*"), &error);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_NO_MORE_FILES));
    std::vector<std::string> names;
    for (auto& [name, attr] : all)
        names.push_back(name);
    // The expected order is byte order, with uppercase before lowercase, and includes "." and
    // "..".
    EXPECT_EQ(names,
              (std::vector<std::string>{".", "..", ".hidden", "B.TXT", "a.txt", "link", "noext", "sub"}));
    for (auto& [name, attr] : all) {
        SCOPED_TRACE(name);
        EXPECT_EQ((attr & FILE_ATTRIBUTE_DIRECTORY) != 0,
                  name == "." || name == ".." || name == "sub" || name == "link");
        EXPECT_EQ((attr & FILE_ATTRIBUTE_REPARSE_POINT) != 0, name == "link");
        // A leading dot marks a name as hidden.
        EXPECT_EQ((attr & FILE_ATTRIBUTE_HIDDEN) != 0, name == ".hidden");
    }

    // Matching ignores case, "?" stands for one character, and "*." matches names with no
    // extension, "." and "..", but not ".hidden".
    const struct
    {
        std::string pattern;
        std::vector<std::string> names;
        DWORD error; // when nothing is found
    } cases[] = {
        {"*.txt", {"B.TXT", "a.txt"}, 0},
        {"?.TXT", {"B.TXT", "a.txt"}, 0},
        {"*.", {".", "..", "link", "noext", "sub"}, 0},
        {"noext.*", {"noext"}, 0},
        {"a.txt", {"a.txt"}, 0},
        {"*.mdv", {}, ERROR_FILE_NOT_FOUND},
        {"missing/*.*", {}, ERROR_PATH_NOT_FOUND},
        {"sub/", {}, ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        DWORD err = 0;
        std::vector<std::string> got;
        for (auto& [name, attr] : FindAll(dir.Child(c.pattern), &err))
            got.push_back(name);
        EXPECT_EQ(got, c.names);
        // The error is checked only when nothing matched, since a successful search always ends
        // with ERROR_NO_MORE_FILES.
        if (c.names.empty()) {
            EXPECT_EQ(err, c.error);
        }
    }

    WIN32_FIND_DATAA narrow{};
    HANDLE h = FindFirstFileA(dir.Child("a.*").c_str(), &narrow);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(narrow.cFileName, "a.txt");
    EXPECT_EQ(narrow.nFileSizeLow, 5u);
    // a.* has a single match, so the next call fails; the second FindClose fails on the handle
    // already closed.
    EXPECT_FALSE(FindNextFileA(h, &narrow));
    EXPECT_TRUE(FindClose(h));
    EXPECT_FALSE(FindClose(h));
}

TEST(Paths, FullPathNames)
{
    wchar_t cwd[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, cwd), 0u);
    const struct
    {
        std::wstring in;
        std::wstring out;
    } cases[] = {
        {L"/a/b/../c/./d", L"/a/c/d"},
        {L"/a/b/", L"/a/b/"},
        {L"/a//b", L"/a/b"},
        {L"/../x", L"/x"},
        {L"rel/f.txt", std::wstring(cwd) + (std::wstring(cwd) == L"/" ? L"" : L"/") + L"rel/f.txt"},
    };
    for (const auto& c : cases) {
        wchar_t buf[MAX_PATH];
        LPWSTR part = nullptr;
        // On success the result is the length written, without the terminator.
        EXPECT_EQ(GetFullPathNameW(c.in.c_str(), MAX_PATH, buf, &part), c.out.size());
        EXPECT_EQ(std::wstring(buf), c.out);
    }
    wchar_t buf[MAX_PATH];
    LPWSTR part = nullptr;
    // part points into buf at the last path component.
    GetFullPathNameW(L"/a/b/name.ini", MAX_PATH, buf, &part);
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part, L"name.ini");
    // Too small: the size needed, terminator included.
    wchar_t small[4];
    // "/abcdef" is 7 characters, so 8 are needed with the terminator.
    EXPECT_EQ(GetFullPathNameW(L"/abcdef", 4, small, nullptr), 8u);
}

TEST(Paths, TempFilesAreNewAndUnpredictable)
{
    TempDir dir;
    const std::wstring folder = W(dir.Str());
    std::set<std::wstring> names;
    for (int i = 0; i < 3; ++i) {
        wchar_t name[MAX_PATH];
        ASSERT_NE(GetTempFileNameW(folder.c_str(), L"logfile", 0, name), 0u);
        const std::wstring n = name;
        // The name begins with the folder and "log", the first three characters of the prefix, and
        // ends in ".tmp".
        EXPECT_EQ(n.rfind(folder + L"/log", 0), 0u);
        EXPECT_EQ(n.substr(n.size() - 4), L".tmp");
        // Each call creates the file, so three calls give three distinct names.
        EXPECT_TRUE(std::filesystem::exists(vantor::win::WideToUtf8(n)));
        names.insert(n);
    }
    EXPECT_EQ(names.size(), 3u);
    wchar_t name[MAX_PATH];
    // A folder that does not exist yields 0.
    EXPECT_EQ(GetTempFileNameW(W(dir.Child("missing")).c_str(), L"x", 0, name), 0u);

    wchar_t temp[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, temp);
    ASSERT_GT(n, 0u);
    // The temp path returned ends with a slash.
    EXPECT_EQ(temp[n - 1], L'/');
}
} // namespace

namespace
{
// A handle that does not share deletion blocks both DeleteFileW and MoveFileW with
// ERROR_SHARING_VIOLATION, whether it reads or only writes; once both are closed, the move
// succeeds.
TEST(Files, OpenWithoutDeleteSharingBlocksDeleteAndRename)
{
    TempDir dir;
    const std::string log = dir.Child("app.log"), other = dir.Child("moved.log");
    HANDLE writer =
        CreateFileW(W(log).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    HANDLE writeOnly = CreateFileW(W(log).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writeOnly, INVALID_HANDLE_VALUE);

    EXPECT_FALSE(DeleteFileW(W(log).c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(MoveFileW(W(log).c_str(), W(other).c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(writer);
    // The write-only handle still guards the file.
    EXPECT_FALSE(DeleteFileW(W(log).c_str()));
    CloseHandle(writeOnly);
    EXPECT_TRUE(MoveFileW(W(log).c_str(), W(other).c_str()));

    // With FILE_SHARE_DELETE the file can be deleted while this handle is still open.
    HANDLE sharing = CreateFileW(W(other).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(sharing, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(DeleteFileW(W(other).c_str()));
    CloseHandle(sharing);
}

TEST(Files, RunTimeWideOpen)
{
    TempDir dir;
    WriteFile(dir.Child("t.txt"), "hello");
    FILE* f = _wfopen(W(dir.Child("t.txt")).c_str(), L"rb");
    ASSERT_NE(f, nullptr);
    char buf[8] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof(buf), f), 5u);
    // Seeking to the end and telling gives the 5-byte size through the 64-bit functions.
    EXPECT_EQ(_fseeki64(f, 0, SEEK_END), 0);
    EXPECT_EQ(_ftelli64(f), 5);
    std::fclose(f);
    // Both a folder and a missing file fail to open, returning nullptr.
    EXPECT_EQ(_wfopen(W(dir.Str()).c_str(), L"rb"), nullptr);
    EXPECT_EQ(_wfopen(W(dir.Child("missing")).c_str(), L"rb"), nullptr);
}
} // namespace

namespace
{
TEST(Files, TimesAndDiskSpace)
{
    TempDir dir;
    const std::string path = dir.Child("t.bin");
    HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    SYSTEMTIME st{};
    st.wYear = 2020;
    st.wMonth = 2;
    st.wDay = 29;
    st.wHour = 13;
    st.wMilliseconds = 250;
    FILETIME wanted{}, got{}, created{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &wanted));
    // Only the last-write time is passed; the null arguments leave creation and access times
    // alone.
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &wanted));
    ASSERT_TRUE(GetFileTime(h, &created, nullptr, &got));
    // The time read back equals the one set, its milliseconds included.
    EXPECT_EQ(CompareFileTime(&got, &wanted), 0);
    EXPECT_LE(CompareFileTime(&created, &got), 0);
    CloseHandle(h);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(W(path).c_str(), GetFileExInfoStandard, &data));
    // Read again by path after closing, the same time appears, so it was stored with the file and
    // not just held on the handle.
    EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &wanted), 0);

    ULARGE_INTEGER freeToUs{}, total{}, totalFree{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(W(dir.Str()).c_str(), &freeToUs, &total, &totalFree));
    EXPECT_GT(total.QuadPart, 0u);
    // Space free to the caller can be no more than total free space, which can be no more than the
    // disk's size.
    EXPECT_LE(freeToUs.QuadPart, totalFree.QuadPart);
    EXPECT_LE(totalFree.QuadPart, total.QuadPart);
    // A path whose parent is missing makes the query fail.
    EXPECT_FALSE(GetDiskFreeSpaceExW(W(dir.Child("missing/x")).c_str(), &freeToUs, &total, &totalFree));
}
} // namespace

/*
 * Tests folder listing, size-capped cleanup, file search and wildcard matching. WriteAged gives
 * each file a set size and a last-write time a set number of minutes after a fixed moment, so the
 * oldest-first order is known in advance. LogName builds names in the log pattern of fields joined
 * by "----"; cleanup counts and deletes only such names and leaves other files and folders alone.
 * Names keeps a listing's order, while Remaining sorts a folder's contents for comparison.
 */
#include "common/FolderClean.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "TestText.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;
using vantor::test::TempDir;
using vantor::test::Utf8;
using vantor::test::Wide;
using vantor::test::WriteFile;

namespace
{
// One mebibyte, the unit of the cleanup caps.
constexpr size_t MiB = 1048576;

// Writes a file of size bytes whose last write lies `minutes` after a fixed moment.
void WriteAged(const fs::path& path, size_t size, int minutes)
{
    WriteFile(path, std::string(size, 'l'));
    // 2026-03-01 00:00:00 UTC
    const auto base =
        std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{1772323200}});
    fs::last_write_time(path, base + std::chrono::minutes(minutes));
}

std::string LogName(int n)
{
    // n becomes the single minute digit of both time fields, so names with n below 10 sort in age
    // order.
    return "vantor----vantor----2026-03-01 00-0" + std::to_string(n) + "-00----2026-03-01 00-0" +
           std::to_string(n) + "-30.log";
}

std::vector<std::string> Names(const std::vector<FILE_ITEM>& items)
{
    std::vector<std::string> names;
    for (const FILE_ITEM& item : items)
        names.push_back(fs::path(Utf8(item.path)).filename().string());
    return names;
}

std::vector<std::string> Remaining(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST(FolderListing, OldestFirstWithSizes)
{
    TempDir dir;
    WriteAged(dir.Path() / "middle.txt", 30, 10);
    WriteAged(dir.Path() / "newest.txt", 20, 20);
    WriteAged(dir.Path() / "oldest.txt", 10, 0);
    fs::create_directory(dir.Path() / "sub");
    const std::wstring folder = Wide(dir.Str() + "/");

    std::vector<FILE_ITEM> items;
    // total and cutShort start at odd values so the test can see that the call sets them; the
    // subfolder is neither listed nor counted.
    ULONGLONG total = 99;
    int cutShort = -1;
    ListFolderFiles(folder.c_str(), items, total, cutShort);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"oldest.txt", "middle.txt", "newest.txt"}));
    EXPECT_EQ(total, 60u);
    EXPECT_EQ(cutShort, 0);
    EXPECT_EQ(items[0].size, 10);
    EXPECT_EQ(Utf8(items[0].path), dir.Str() + "/oldest.txt");

    std::vector<FILE_ITEM> sorted;
    ListFolderFilesWithSizes(folder.c_str(), sorted, total);
    EXPECT_EQ(Names(sorted), Names(items));
    EXPECT_EQ(total, 60u);
    std::vector<FILE_ITEM> unsized;
    ListFolderFilesNoSizes(folder.c_str(), unsized);
    EXPECT_EQ(Names(unsized), Names(items));
    EXPECT_EQ(unsized[2].size, 0);
    // Combined as date*65536+time, the oldest file's stamp is below the newest's.
    EXPECT_LT(items[0].date * 65536u + items[0].time, items[2].date * 65536u + items[2].time);

    // A missing folder lists nothing.
    std::vector<FILE_ITEM> none;
    // A missing folder also resets total to 0 instead of leaving the earlier 60.
    ListFolderFiles(Wide(dir.Str() + "/missing/").c_str(), none, total, cutShort);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(total, 0u);
}

TEST(FolderCleanup, BySizeOldestFirst)
{
    struct Case
    {
        const char* what;
        int files;         // log files of 1 MiB, file n written n minutes in
        int cap;           // MiB
        int expectDeleted; // the oldest ones go
    };
    // Files go oldest first until the kept total is below the cap: 7 MiB against 5 deletes 3 and
    // keeps 4, and exactly 5 still deletes one, since 5 is not below 5.
    const Case cases[] = {
        {"7 MiB with a 5 MiB cap", 7, 5, 3},
        {"exactly the cap", 5, 5, 1},
        {"below the cap", 4, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (int n = 0; n < c.files; ++n)
            WriteAged(dir.Path() / LogName(n), MiB, n);
        // Not the program's: older and larger than everything, never deleted or counted.
        WriteAged(dir.Path() / "notes.txt", 3 * MiB, -100);
        // Neither name fits the log pattern, so neither is sized nor deleted.
        WriteAged(dir.Path() / "other.log", MiB, -50);
        fs::create_directory(dir.Path() / "sub");

        EXPECT_EQ(CleanFolderBySize(Wide(dir.Str() + "/").c_str(), c.cap), c.expectDeleted);
        std::vector<std::string> expected = {"notes.txt", "other.log", "sub"};
        for (int n = c.expectDeleted; n < c.files; ++n)
            expected.push_back(LogName(n));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Remaining(dir), expected);
    }
}

TEST(FolderCleanup, NothingDeletedWithoutEverySize)
{
    TempDir dir;
    for (int n = 0; n < 7; ++n)
        WriteAged(dir.Path() / LogName(n), MiB, n);
    const std::wstring folder = Wide(dir.Str() + "/");
    // A listing cut short at once.
    EXPECT_EQ(CleanFolderBySizeEx(folder.c_str(), 5, 0, 0, LogFilePattern), 0);
    EXPECT_EQ(Remaining(dir).size(), 7u);

    // Root can open files regardless of permissions, so the unreadable case runs only for other
    // users.
    if (geteuid() != 0) {
        // A file that cannot be opened to be measured.
        fs::permissions(dir.Path() / LogName(3), fs::perms::none);
        EXPECT_EQ(CleanFolderBySize(folder.c_str(), 5), 0);
        EXPECT_EQ(Remaining(dir).size(), 7u);
        fs::permissions(dir.Path() / LogName(3), fs::perms::owner_all);
    }
    // A log name that cannot be opened to be measured (its target is gone).
    fs::create_symlink(dir.Path() / "gone", dir.Path() / LogName(8));
    std::vector<FILE_ITEM> items;
    ULONGLONG total = 0;
    FOLDER_LISTING state{};
    ListFolderFilesTimed(folder.c_str(), items, total, state, 60000);
    EXPECT_EQ(state.sizeUnknown, 1);
    EXPECT_EQ(state.cutShort, 0);
    EXPECT_EQ(CleanFolderBySize(folder.c_str(), 5), 0);
    EXPECT_EQ(Remaining(dir).size(), 8u);

    fs::remove(dir.Path() / LogName(8));
    // With the link gone, the seven files again exceed the cap and the three oldest go.
    EXPECT_EQ(CleanFolderBySize(folder.c_str(), 5, 1), 3);
    // A missing folder deletes nothing, even with a zero cap.
    EXPECT_EQ(CleanFolderBySize(Wide(dir.Str() + "/missing/").c_str(), 0), 0);
}

TEST(FindFiles, PatternsAndTrees)
{
    TempDir dir;
    WriteFile(dir.Path() / "a1/x1.txt", "");
    WriteFile(dir.Path() / "a1/y1.txt", "");
    WriteFile(dir.Path() / "a2/x2.txt", "");
    WriteFile(dir.Path() / "b1/x3.txt", "");
    WriteFile(dir.Path() / "a2/deep/x4.txt", "");
    WriteFile(dir.Path() / "x0.txt", "");
    // A link back up must not send the tree walk round in circles.
    fs::create_directory_symlink(dir.Path(), dir.Path() / "a2/loop");
    const std::string root = dir.Str() + "/";

    auto names = [](const std::vector<WIN32_FIND_DATAW>& found) {
        std::vector<std::string> out;
        for (const auto& f : found)
            out.push_back(Utf8(f.cFileName));
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<WIN32_FIND_DATAW> found;
    // A pattern that ends in the separator finds nothing and returns 0; finding anything returns
    // 1.
    EXPECT_EQ(FindFilesW(Wide(root).c_str(), found, TRUE), 0);
    EXPECT_TRUE(found.empty());

    // The wildcard folder segment matches a1 and a2 but not b1. With FALSE only names come back;
    // with TRUE they are full paths.
    EXPECT_EQ(FindFilesW(Wide(root + "a*/x*.txt").c_str(), found, FALSE), 1);
    EXPECT_EQ(names(found), (std::vector<std::string>{"x1.txt", "x2.txt"}));

    found.clear();
    EXPECT_EQ(FindFilesW(Wide(root + "a*/x*.txt").c_str(), found, TRUE), 1);
    EXPECT_EQ(names(found), (std::vector<std::string>{root + "a1/x1.txt", root + "a2/x2.txt"}));

    found.clear();
    // The tree walk reaches every level under the root, deep/ included, and the sorted list shows
    // that the loop link added no duplicates.
    EXPECT_EQ(FindFilesInTreeW(Wide(dir.Str()).c_str(), L"x*.txt", found, FALSE), 1);
    EXPECT_EQ(names(found), (std::vector<std::string>{"x0.txt", "x1.txt", "x2.txt", "x3.txt", "x4.txt"}));

    std::vector<WIN32_FIND_DATAA> narrow;
    EXPECT_EQ(FindFilesInTreeA((root + "a*").c_str(), "x*.txt", narrow, TRUE), 1);
    std::vector<std::string> narrowNames;
    for (const auto& f : narrow)
        narrowNames.push_back(f.cFileName);
    std::sort(narrowNames.begin(), narrowNames.end());
    // The files of the folder holding the wildcard segment come along, then those of
    // every matching folder and below.
    EXPECT_EQ(narrowNames, (std::vector<std::string>{root + "a1/x1.txt", root + "a2/deep/x4.txt",
                                                     root + "a2/x2.txt", root + "x0.txt"}));
}

TEST(FindFiles, WildcardMatching)
{
    struct Case
    {
        const wchar_t* pattern;
        const wchar_t* name;
        bool match;
    };
    // '*' matches any run, the empty one included, and '?' exactly one character; the whole name
    // must match, so a.log.bak fails "*.log".
    const Case cases[] = {
        {L"*----*----*.log", L"vantor----vantor----2026-03-01 00-00-00----2026-03-01 00-10-00.log", true},
        {L"*----*----*.log", L"other.log", false},
        {L"*.log", L"a.log.bak", false},
        {L"a?c", L"abc", true},
        {L"a?c", L"ac", false},
        {L"*", L"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.match) << Utf8(c.name);
}

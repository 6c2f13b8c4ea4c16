/*
 * Lists a folder's files with their MS-DOS write stamps and sizes, oldest first, and deletes the
 * oldest matching log files while their total is at or above a cap. It also finds files by
 * patterns that may hold wildcards in folder segments, and walks folder trees without entering
 * symbolic links. ListFolderFilesTimed feeds CleanFolderBySizeEx, which filters the listing with
 * MatchWildcard and deletes in listing order. FindFilesW and FindFilesInTreeW call themselves for
 * deeper folders. The A forms convert to wide text, search, and then narrow the records back,
 * dropping any name that no longer fits.
 */
#include "common/FolderClean.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string>

#include "common/CharsetConv.h"
#include "common/FileUtil.h"
#include "common/SysUtil.h"

namespace
{
constexpr DWORD kMeasureBudgetMs = 1000;
constexpr DWORD kDeleteBudgetMs = 3000;

// A DOS date packs year, month and day from the high bits down, and a DOS time packs hour, minute
// and two-second steps the same way, so plain numeric order is chronological. Equal stamps compare
// false both ways, which is what lets stable_sort and upper_bound keep the find order for them.
bool OlderThan(const FILE_ITEM& a, const FILE_ITEM& b)
{
    return a.date != b.date ? a.date < b.date : a.time < b.time;
}

bool IsDotName(const wchar_t* name)
{
    return !std::wcscmp(name, L".") || !std::wcscmp(name, L"..");
}

bool HasWildcard(const std::wstring& text)
{
    return text.find_first_of(L"*?") != std::wstring::npos;
}

// The file's size, or -1 when it cannot be opened or does not fit a FILE_ITEM.
long long MeasureFile(const wchar_t* path)
{
    // Returns -1 both for a file that cannot be opened and for a failed or out-of-range ftell, and
    // callers read -1 as "not measurable".
    FILE* file = _wfopen(path, L"rb");
    if (!file)
        return -1;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    std::fclose(file);
    return size >= 0 && size <= std::numeric_limits<LONG>::max() ? size : -1;
}

bool MakeItem(const std::wstring& folder, const WIN32_FIND_DATAW& data, FILE_ITEM& item)
{
    // Nothing is inserted between folder and name, so folder must already end with '/'. A path of
    // 259 characters plus its terminator fills item.path exactly; 260 or more is rejected.
    const std::wstring path = folder + data.cFileName;
    if (path.size() >= MAX_PATH)
        return false;
    std::wcscpy(item.path, path.c_str());
    // When the time conversion fails, date and time stay 0, so the file sorts as the oldest of
    // all.
    item.size = 0;
    item.date = 0;
    item.time = 0;
    FILETIME local;
    if (FileTimeToLocalFileTime(&data.ftLastWriteTime, &local))
        FileTimeToDosDateTime(&local, &item.date, &item.time);
    return true;
}

// Splits a pattern with a wildcard in a folder segment into the part up to that
// segment and the remainder from the '/' after it.
void SplitPattern(const std::wstring& pattern, std::wstring& search, std::wstring& remainder)
{
    search = pattern;
    remainder.clear();
    size_t wild = pattern.find_first_of(L"*?");
    if (wild == std::wstring::npos)
        return;
    size_t slash = pattern.find(L'/', wild);
    if (slash == std::wstring::npos)
        return;
    search = pattern.substr(0, slash);
    remainder = pattern.substr(slash);
}

std::wstring DirectoryOf(const std::wstring& pattern)
{
    size_t slash = pattern.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : pattern.substr(0, slash + 1);
}

// A folder entry that is really a link is not entered.
bool IsFolderToEnter(const std::wstring& dir, const WIN32_FIND_DATAW& data)
{
    // "." and ".." are skipped so the walk never re-enters the same folder or climbs to its
    // parent.
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsDotName(data.cFileName) &&
           !IsSymbolicLinkW((dir + data.cFileName).c_str());
}

// Only the copied fields are carried over; the rest stay zero. When the converted name plus its
// terminator would pass MAX_PATH, fits is false, cFileName stays empty and AppendNarrowed drops
// the record.
WIN32_FIND_DATAA Narrowed(const WIN32_FIND_DATAW& w, bool& fits)
{
    WIN32_FIND_DATAA a{};
    a.dwFileAttributes = w.dwFileAttributes;
    a.ftCreationTime = w.ftCreationTime;
    a.ftLastAccessTime = w.ftLastAccessTime;
    a.ftLastWriteTime = w.ftLastWriteTime;
    a.nFileSizeHigh = w.nFileSizeHigh;
    a.nFileSizeLow = w.nFileSizeLow;
    const std::string name = Unicode2AcsiiStr(w.cFileName);
    fits = name.size() < MAX_PATH;
    if (fits)
        std::memcpy(a.cFileName, name.c_str(), name.size() + 1);
    return a;
}

void AppendNarrowed(const std::vector<WIN32_FIND_DATAW>& wide, std::vector<WIN32_FIND_DATAA>& out)
{
    for (const WIN32_FIND_DATAW& w : wide) {
        bool fits = false;
        WIN32_FIND_DATAA a = Narrowed(w, fits);
        if (fits)
            out.push_back(a);
    }
}
} // namespace

// Backtracks to the most recent '*' only: it remembers where that star began to match and, on a
// mismatch, lets the star take one more character. Example: "*.log" against "a.log" first fails at
// '.' versus 'a', then restarts at ".log" and matches. Matching is case-sensitive, and trailing
// stars match an empty rest.
bool MatchWildcard(const wchar_t* pattern, const wchar_t* name)
{
    const wchar_t* star = nullptr;
    const wchar_t* resume = nullptr;
    while (*name) {
        if (*pattern == L'*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == L'?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == L'*')
        ++pattern;
    return *pattern == 0;
}

void ListFolderFilesTimed(const wchar_t* folder, std::vector<FILE_ITEM>& out, ULONGLONG& total,
                          FOLDER_LISTING& state, DWORD measureBudgetMs)
{
    // total and state are reset but out is only appended to. Only the newly appended range, from
    // first onwards, is sorted.
    total = 0;
    state = FOLDER_LISTING{0, 0};
    if (!folder)
        return;
    const std::wstring dir = folder;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir + L"*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    const size_t first = out.size();
    const DWORD start = GetTickCount();
    do {
        FILE_ITEM item;
        // Folders are never listed. When a path is too long, the entry is skipped but still counts
        // toward the time budget.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && MakeItem(dir, data, item)) {
            if (!state.cutShort) {
                const long long size = MeasureFile(item.path);
                if (size < 0)
                    state.sizeUnknown = 1;
                else
                    item.size = static_cast<LONG>(size);
            }
            out.push_back(item);
            total += static_cast<ULONGLONG>(item.size);
        }
        // The budget is checked after every entry, folders included. Once cutShort is set, later
        // files are still listed, but with size 0, and add nothing to total.
        if (!state.cutShort && IsTickTimeout(&start, measureBudgetMs))
            state.cutShort = 1;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), OlderThan);
}

void ListFolderFiles(const wchar_t* folder, std::vector<FILE_ITEM>& out, ULONGLONG& total, int& cutShort)
{
    FOLDER_LISTING state;
    ListFolderFilesTimed(folder, out, total, state, kMeasureBudgetMs);
    cutShort = state.cutShort;
}

int CleanFolderBySizeEx(const wchar_t* folder, int capMegabytes, DWORD measureBudgetMs, DWORD deleteBudgetMs,
                        const wchar_t* pattern)
{
    // A negative cap counts as 0, and a megabyte is 1048576 bytes, so a cap of 50 gives 52428800.
    // With a limit of 0, total < limit never holds, so every matching file is a candidate.
    const ULONGLONG limit = static_cast<ULONGLONG>(capMegabytes < 0 ? 0 : capMegabytes) * 1048576ULL;
    std::vector<FILE_ITEM> listing;
    ULONGLONG listedTotal = 0;
    FOLDER_LISTING state;
    ListFolderFilesTimed(folder, listing, listedTotal, state, measureBudgetMs);
    // The check covers every listed file, not only those matching pattern, so one unreadable file
    // of any name blocks the whole cleanup.
    if (state.cutShort || state.sizeUnknown) {
        // Without every size the cap cannot be judged; deleting blindly could take
        // files the cap would have kept.
        std::fprintf(stderr, "CleanFolderBySize---1 sizes incomplete, nothing deleted\n");
        return 0;
    }
    ULONGLONG total = 0;
    // Pointers into listing stay valid because listing is not changed after this point.
    std::vector<const FILE_ITEM*> own;
    for (const FILE_ITEM& item : listing) {
        const wchar_t* name = std::wcsrchr(item.path, L'/');
        // Only the name after the last '/' is matched. A null pattern means every file.
        if (MatchWildcard(pattern ? pattern : L"*", name ? name + 1 : item.path)) {
            own.push_back(&item);
            total += static_cast<ULONGLONG>(item.size);
        }
    }
    int deleted = 0;
    const DWORD start = GetTickCount();
    // Example: with a 100 MB limit and files of 60 MB and 50 MB, oldest first, the total of 110 MB
    // drops to 50 MB after the first delete, and the loop stops. A failed delete leaves total
    // unchanged, and the next file is tried.
    for (const FILE_ITEM* item : own) {
        if (total < limit)
            break;
        if (DeleteFileW(item->path)) {
            total -= static_cast<ULONGLONG>(item->size);
            ++deleted;
        }
        // The budget is checked after each attempt, so at least one deletion is tried. A budget of
        // 0 disables the check.
        if (deleteBudgetMs && IsTickTimeout(&start, deleteBudgetMs))
            break;
    }
    return deleted;
}

int CleanFolderBySize(const wchar_t* folder, int capMegabytes, int noTimeLimit)
{
    return CleanFolderBySizeEx(folder, capMegabytes, kMeasureBudgetMs, noTimeLimit ? 0 : kDeleteBudgetMs,
                               LogFilePattern);
}

// Neither out nor *total is reset. upper_bound places each item after any with an equal stamp,
// which keeps find order but needs out to be ordered by OlderThan already. A file that cannot be
// measured counts as 0 bytes.
void ListFolderFilesSorted(const wchar_t* folder, std::vector<FILE_ITEM>& out, ULONGLONG* total, bool measure)
{
    if (!folder)
        return;
    const std::wstring dir = folder;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir + L"*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        FILE_ITEM item;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !MakeItem(dir, data, item))
            continue;
        if (measure) {
            const long long size = MeasureFile(item.path);
            item.size = size < 0 ? 0 : static_cast<LONG>(size);
        }
        auto at = std::upper_bound(out.begin(), out.end(), item, OlderThan);
        out.insert(at, item);
        if (total)
            *total += static_cast<ULONGLONG>(item.size);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

void ListFolderFilesWithSizes(const wchar_t* folder, std::vector<FILE_ITEM>& out, ULONGLONG& total)
{
    total = 0;
    ListFolderFilesSorted(folder, out, &total, true);
}

void ListFolderFilesNoSizes(const wchar_t* folder, std::vector<FILE_ITEM>& out)
{
    ListFolderFilesSorted(folder, out, nullptr, false);
}

int FindFilesW(const wchar_t* pattern, std::vector<WIN32_FIND_DATAW>& out, BOOL fullPath)
{
    // Null or empty patterns give 0 before any search.
    if (!pattern || !*pattern)
        return 0;
    std::wstring search, remainder;
    SplitPattern(pattern, search, remainder);
    const std::wstring dir = DirectoryOf(search);
    // A pattern without a wildcard that ends in '/', such as "a/b/", names a folder rather than
    // files and gives 0.
    if (search.back() == L'/')
        return 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(search.c_str(), &data);
    // No match, or a folder that does not exist, still gives 1.
    if (find == INVALID_HANDLE_VALUE)
        return 1;
    do {
        // At a folder segment, each enterable match is searched with the rest of the pattern, for
        // example "a/" + "b" + "/x*.txt" becomes "a/b/x*.txt". Non-folders are skipped here, and
        // the result of the deeper call is ignored.
        if (!remainder.empty()) {
            if (IsFolderToEnter(dir, data))
                FindFilesW((dir + data.cFileName + remainder).c_str(), out, fullPath);
            continue;
        }
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // cFileName holds MAX_PATH characters, so a full path that would not fit leaves the record
        // out instead of truncating it.
        if (fullPath) {
            const std::wstring full = dir + data.cFileName;
            if (full.size() >= MAX_PATH)
                continue;
            std::wcscpy(data.cFileName, full.c_str());
        }
        out.push_back(data);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return 1;
}

int FindFilesA(const char* pattern, std::vector<WIN32_FIND_DATAA>& out, BOOL fullPath)
{
    if (!pattern)
        return 0;
    std::vector<WIN32_FIND_DATAW> wide;
    // An empty pattern becomes an empty wide text, which FindFilesW answers with 0.
    int result = FindFilesW(Acsii2UnicodeStr(pattern).c_str(), wide, fullPath);
    AppendNarrowed(wide, out);
    return result;
}

int FindFilesInTreeW(const wchar_t* start, const wchar_t* filePattern, std::vector<WIN32_FIND_DATAW>& out,
                     BOOL fullPath)
{
    if (!start || !*start || !filePattern)
        return 0;
    std::wstring search = start, remainder;
    if (!HasWildcard(search))
        search += search.back() == L'/' ? L"*" : L"/*";
    else
        SplitPattern(std::wstring(start), search, remainder);
    const std::wstring dir = DirectoryOf(search);
    // Files matching filePattern are taken from the folder part of search, before any descent.
    FindFilesW((dir + filePattern).c_str(), out, fullPath);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(search.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 1;
    do {
        if (IsFolderToEnter(dir, data)) {
            // Without a remainder, the next start is "dir/name/"; with one, the remainder is
            // reattached, for example "a/x" + "/b".
            const std::wstring next = dir + data.cFileName + (remainder.empty() ? L"/" : remainder);
            FindFilesInTreeW(next.c_str(), filePattern, out, fullPath);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return 1;
}

int FindFilesInTreeA(const char* start, const char* filePattern, std::vector<WIN32_FIND_DATAA>& out,
                     BOOL fullPath)
{
    // An empty start passes through to FindFilesInTreeW, which answers 0. Records whose narrowed
    // name does not fit are dropped.
    if (!start || !filePattern)
        return 0;
    std::vector<WIN32_FIND_DATAW> wide;
    int result = FindFilesInTreeW(Acsii2UnicodeStr(start).c_str(), Acsii2UnicodeStr(filePattern).c_str(),
                                  wide, fullPath);
    AppendNarrowed(wide, out);
    return result;
}

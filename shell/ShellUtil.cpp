/*
 * Helpers shared across the shell that keep no state between calls. The geometry routines map data
 * values to pixels and extend lines through two points. The integer routines sort an array in
 * place and search it once sorted. The rest wrap the C time library, the file search calls, the
 * temporary folder, the registry, the shell's name parser and the version query.
 */
#include "shell/ShellUtil.h"

#include <ctime>
#include <cwchar>
#include <utility>

BOOL IsPointInRect(int left, int top, int right, int bottom, int x, int y)
{
    return left <= x && x <= right && top <= y && y <= bottom ? TRUE : FALSE;
}

static bool RectEmpty(const RECT* r)
{
    return r == nullptr || r->left >= r->right || r->top >= r->bottom;
}

// Maps value linearly onto the rect's width, without clamping. For example, left 10, right 110,
// min 0, max 50 and value 25 give 0.5 per pixel, so 25 / 0.5 = 50 and x = 60. A null or empty
// rect, or min not below max, gives 0.
int ValueToX(const RECT* rect, double value, double min, double max)
{
    if (min >= max || RectEmpty(rect))
        return 0;
    return static_cast<int>(rect->left + (value - min) / ((max - min) / double(rect->right - rect->left)));
}

// Uses the same map on the height, counted up from the bottom edge: top 0, bottom 200, min 0, max
// 100 and value 25 give 200 - 50 = 150.
int ValueToY(const RECT* rect, double value, double min, double max)
{
    if (min >= max || RectEmpty(rect))
        return 0;
    return static_cast<int>(rect->bottom - (value - min) / ((max - min) / double(rect->bottom - rect->top)));
}

// Gives the x where the unbounded line through both points meets y, truncated toward zero:
// (0,0)-(10,20) at y 10 gives 5. A horizontal line has no single answer and gives -1.
int LineXAtY(int x1, int y1, int x2, int y2, int y)
{
    if (y1 == y2)
        return -1;
    if (x1 == x2)
        return x1;
    return static_cast<int>(x1 + double(y - y1) * (x2 - x1) / double(y2 - y1));
}

int LineYAtX(int x1, int y1, int x2, int y2, int x)
{
    if (x1 == x2)
        return -1;
    if (y1 == y2)
        return y1;
    return static_cast<int>(y1 + double(y2 - y1) * (x - x1) / double(x2 - x1));
}

static void QuickSort(int* v, int lo, int hi)
{
    // v[lo] holds the pivot and is not swapped until the scan ends, so the downward scan of i
    // stops there at the latest and needs no bound. Values equal to the pivot stop both scans and
    // get swapped, which splits runs of duplicates.
    while (lo < hi) {
        int pivot = v[lo];
        int j = lo + 1, i = hi;
        for (;;) {
            while (j <= hi && v[j] < pivot)
                ++j;
            while (v[i] > pivot)
                --i;
            if (j >= i)
                break;
            std::swap(v[j], v[i]);
            ++j;
            --i;
        }
        std::swap(v[lo], v[i]);
        // The smaller side by recursion, the larger by the loop: the stack stays shallow.
        if (i - lo < hi - i) {
            QuickSort(v, lo, i - 1);
            lo = i + 1;
        } else {
            QuickSort(v, i + 1, hi);
            hi = i - 1;
        }
    }
}

void SortIntegers(int* values, int count)
{
    if (values != nullptr && count > 1)
        QuickSort(values, 0, count - 1);
}

int FindSortedInteger(const int* values, int count, int key)
{
    // Binary search over an ascending array; with duplicates any matching index may come back. A
    // null array or a count of 0 or less gives -1.
    int low = 0, high = count - 1;
    while (values != nullptr && high >= low) {
        int mid = low + (high - low) / 2;
        if (key < values[mid])
            high = mid - 1;
        else if (key == values[mid])
            return mid;
        else
            low = mid + 1;
    }
    return -1;
}

LONGLONG LocalDateToTime64(int year, int month, int day)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // With -1, mktime chooses daylight saving itself. It also normalizes out-of-range fields, so
    // day 32 of month 1 becomes the first of month 2, and it returns -1 for a date it cannot
    // represent.
    tm.tm_isdst = -1;
    return static_cast<LONGLONG>(std::mktime(&tm));
}

int DiffSystemTimeOfDay(const SYSTEMTIME* a, const SYSTEMTIME* b)
{
    return (a->wHour * 3600 + a->wMinute * 60 + a->wSecond) -
           (b->wHour * 3600 + b->wMinute * 60 + b->wSecond);
}

BOOL ListSubfolders(const wchar_t* folder, const wchar_t* pattern, std::vector<std::wstring>* names)
{
    if (folder == nullptr || *folder == 0)
        return FALSE;
    if (pattern == nullptr || *pattern == 0)
        return TRUE;
    std::wstring search = folder;
    if (search.back() != L'/')
        search += L'/';
    search += pattern;
    // 259 leaves room for the terminator within MAX_PATH.
    if (search.size() > 259)
        return FALSE;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(search.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL found = FALSE;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || lstrcmpW(data.cFileName, L".") == 0 ||
            lstrcmpW(data.cFileName, L"..") == 0)
            continue;
        // With no list, the first sub-folder ends the search with TRUE. With a list, TRUE means
        // the list is non-empty afterwards, counting entries it already held.
        if (names == nullptr) {
            found = TRUE;
            break;
        }
        names->push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return found || (names != nullptr && !names->empty()) ? TRUE : FALSE;
}

CString MakeTempFileName(const wchar_t* prefix, const wchar_t* extension)
{
    wchar_t folder[MAX_PATH] = {};
    wchar_t name[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    if (GetTempFileNameW(folder, prefix ? prefix : L"", 0, name) == 0)
        return CString();
    // GetTempFileNameW creates the file to reserve the name, and deleting it frees the name again.
    // The extension lands after the name's own .TMP ending.
    DeleteFileW(name);
    return CString(name) + (extension ? extension : L"");
}

CString GetEmptyString()
{
    return CString();
}

BOOL IsWindows7()
{
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&info)))
        return FALSE;
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion == 6 && info.dwMinorVersion == 1;
}

BOOL IsClassesRootValue(const wchar_t* subKey, const wchar_t* text)
{
    if (!subKey || !text)
        return FALSE;
    OutputDebugStringW((std::wstring(subKey) + L"\n").c_str());
    OutputDebugStringW((std::wstring(text) + L"\n").c_str());
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    wchar_t value[MAX_PATH + 1] = {};
    DWORD size = sizeof(value) - sizeof(wchar_t);
    DWORD type = 0;
    const LSTATUS status =
        RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ && vantor::win::EqualsNoCase(value, text);
}

LPITEMIDLIST PathToItemIdList(const wchar_t* path)
{
    if (!path || std::wcslen(path) >= MAX_PATH)
        return nullptr;
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHParseDisplayName(path, nullptr, &list, 0, nullptr)))
        return nullptr;
    return list;
}

#pragma once

#include <vector>

#include "platform/win/Win32.h"

// One file of a folder listing.
struct FILE_ITEM
{
    wchar_t path[MAX_PATH]; // the listed folder followed by the file name
    LONG size;              // bytes; 0 when not measured or not measurable
    WORD date;              // MS-DOS date of the last write, local time
    WORD time;              // MS-DOS time of the same moment (two-second steps)
};

// What a timed listing could not do.
struct FOLDER_LISTING
{
    int cutShort;    // measuring stopped at its time budget; later files have no size
    int sizeUnknown; // some file could not be measured
};

// The names of the program's own log files; the cleanup deletes nothing else.
inline constexpr const wchar_t* LogFilePattern = L"*----*----*.log";

// Appends the files (not the folders) of folder (ending with '/') to out, oldest first
// by date, then time; equal times keep the folder's order. total = the measured sizes;
// cutShort = 1 when measuring stopped after one second.
void ListFolderFiles(const wchar_t* folder, std::vector<FILE_ITEM>& out, ULONGLONG& total, int& cutShort);
// The same with the measuring budget given and everything that went wrong reported.
void ListFolderFilesTimed(const wchar_t* folder, std::vector<FILE_ITEM>& out, ULONGLONG& total,
                          FOLDER_LISTING& state, DWORD measureBudgetMs);

// Deletes the oldest of the program's log files in folder until they stay below
// capMegabytes, for at most three seconds unless noTimeLimit. Nothing is deleted when
// the sizes are not all known (the listing was cut short or a file could not be
// measured). Returns the number of files deleted.
int CleanFolderBySize(const wchar_t* folder, int capMegabytes, int noTimeLimit = 0);
// The same with the budgets and the file-name pattern given (a 0 delete budget means
// no limit).
int CleanFolderBySizeEx(const wchar_t* folder, int capMegabytes, DWORD measureBudgetMs, DWORD deleteBudgetMs,
                        const wchar_t* pattern);

// Untimed listings: each file inserted at its place in out (which stays ordered);
// sizes only when measure is set, added to *total without resetting it.
void ListFolderFilesSorted(const wchar_t* folder, std::vector<FILE_ITEM>& out, ULONGLONG* total,
                           bool measure);
void ListFolderFilesWithSizes(const wchar_t* folder, std::vector<FILE_ITEM>& out, ULONGLONG& total);
void ListFolderFilesNoSizes(const wchar_t* folder, std::vector<FILE_ITEM>& out);

// Appends the find records of the files matching pattern; wildcards may stand in
// folder segments too ("a/*/x*.txt"). 0 when pattern ends with '/', else 1. With
// fullPath each record's name is its folder and name (records that would not fit
// MAX_PATH are left out).
int FindFilesW(const wchar_t* pattern, std::vector<WIN32_FIND_DATAW>& out, BOOL fullPath);
int FindFilesA(const char* pattern, std::vector<WIN32_FIND_DATAA>& out, BOOL fullPath);
// The files matching filePattern in start and every folder below it (symbolic links
// to folders are not entered). 0 for an empty start, else 1.
int FindFilesInTreeW(const wchar_t* start, const wchar_t* filePattern, std::vector<WIN32_FIND_DATAW>& out,
                     BOOL fullPath);
int FindFilesInTreeA(const char* start, const char* filePattern, std::vector<WIN32_FIND_DATAA>& out,
                     BOOL fullPath);

// '*' and '?' matching of a whole name.
bool MatchWildcard(const wchar_t* pattern, const wchar_t* name);

#pragma once

// Small shared routines: geometry, value-to-pixel mapping, integer arrays, local
// dates, sub-folders and temporary names. No state between calls.

#include <string>
#include <vector>

#include "platform/afx/String.h"
#include "platform/win/Win32.h"

BOOL IsPointInRect(int left, int top, int right, int bottom, int x, int y);
int ValueToX(const RECT* rect, double value, double min, double max);
int ValueToY(const RECT* rect, double value, double min, double max);
int LineXAtY(int x1, int y1, int x2, int y2, int y);
int LineYAtX(int x1, int y1, int x2, int y2, int x);
void SortIntegers(int* values, int count);
int FindSortedInteger(const int* values, int count, int key);
// Local midnight at the start of the day, with that date's daylight-saving rule.
LONGLONG LocalDateToTime64(int year, int month, int day);
int DiffSystemTimeOfDay(const SYSTEMTIME* a, const SYSTEMTIME* b);
BOOL ListSubfolders(const wchar_t* folder, const wchar_t* pattern, std::vector<std::wstring>* names);
// A unique name in the temporary folder that does not exist on disk, with extension appended.
CString MakeTempFileName(const wchar_t* prefix, const wchar_t* extension);
CString GetEmptyString();
// TRUE when the default value of the key under HKEY_CLASSES_ROOT equals the
// text, case ignored. Associations here are the desktop's, so the store keeps
// no such keys and this reports FALSE.
BOOL IsClassesRootValue(const wchar_t* subKey, const wchar_t* text);
// The shell's item-id list of an existing path, or null; the caller frees it with ILFree.
LPITEMIDLIST PathToItemIdList(const wchar_t* path);
// The running system reports itself as that one desktop release (never here).
BOOL IsWindows7();

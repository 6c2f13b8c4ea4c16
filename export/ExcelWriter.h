#pragma once

// The spreadsheet type of the GPS export: a new .xlsx workbook with the sheet `GPS`, one row
// per frame that the GPS-export library reports, written on the library's thread straight
// from its frame callback and streamed to disk (no row limit of the old sheet format).

#include <string>

#include "libs/strova/strova_types.h"
#include "libs/trakdump/trakdump_sheet.h"

class CExcelWriter
{
public:
    // The open workbook; the GPS export dialog keeps it while a spreadsheet export runs.
    using Sheet = TRAKDUMP_SHEET;

    // The workbook is written by the program itself, so the type is always offered.
    static BOOL IsDriverInstalled() { return TRUE; }
    // A new workbook at `path` with the sheet `GPS` and its column names; null when the path is
    // empty or the file cannot be made.
    static Sheet* Open(const wchar_t* path);
    // One row for a frame; a null sheet does nothing. `length` bounds what is read of `data`.
    static void InsertRow(Sheet* sheet, const FRAME_DATA* data, int length, DWORD stampLow, DWORD stampHigh);
    // Writes the workbook out and frees it; null does nothing. FALSE when the file is not complete.
    static BOOL Close(Sheet* sheet);

    // The eleven texts of a frame's row (empty texts for an absent part), for the writer and
    // for tests.
    static void FormatRow(const FRAME_DATA* data, int length, DWORD stampLow, DWORD stampHigh,
                          std::string cells[11]);
};

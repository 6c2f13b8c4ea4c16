#pragma once

// A spreadsheet writer for the GPS export: a real .xlsx workbook written row by row in
// constant memory (rows go to a temporary file as they come; the workbook is assembled
// when it closes). A sheet that reaches the format's row limit goes on in a new sheet
// named "<name>_2", "<name>_3", ... with the column names again. Texts are UTF-8.

extern "C" {

typedef struct TRAKDUMP_SHEET TRAKDUMP_SHEET;

// A new workbook at `path` (replaced when it exists) with one sheet whose first row holds
// the `count` column names; null when it cannot be made.
TRAKDUMP_SHEET* Trakdump_SheetOpen(const char* path, const char* sheet, const char* const* columns,
                                   int count);
// Appends one row of `count` texts (null or empty: an empty cell); 0 on success.
int Trakdump_SheetAddRow(TRAKDUMP_SHEET* sheet, const char* const* cells, int count);
// Writes the workbook and frees the writer; 0 when the file is complete. Null does nothing.
int Trakdump_SheetClose(TRAKDUMP_SHEET* sheet);
}

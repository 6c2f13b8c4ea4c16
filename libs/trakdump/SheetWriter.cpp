// The .xlsx writer behind trakdump_sheet.h, on libxlsxwriter.

#include <string>
#include <vector>

#include <xlsxwriter.h>

#include "libs/trakdump/trakdump_sheet.h"

// Holds one open workbook. The column names are kept so that every new worksheet repeats them, and
// row is the next row to write on the current sheet.
struct TRAKDUMP_SHEET
{
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    std::string name;
    std::vector<std::string> columns;
    int sheets = 0;
    lxw_row_t row = 0;
    bool failed = false;
};

namespace
{
bool AddSheet(TRAKDUMP_SHEET& s)
{
    ++s.sheets;
    // The first sheet takes the given name and later ones get a count, so a second sheet for the
    // name Data becomes Data_2.
    const std::string name = s.sheets == 1 ? s.name : s.name + "_" + std::to_string(s.sheets);
    s.sheet = workbook_add_worksheet(s.book, name.c_str());
    if (!s.sheet)
        return false;
    for (std::size_t c = 0; c < s.columns.size(); ++c)
        if (worksheet_write_string(s.sheet, 0, static_cast<lxw_col_t>(c), s.columns[c].c_str(), nullptr) !=
            LXW_NO_ERROR)
            return false;
    s.row = 1;
    return true;
}
} // namespace

extern "C" {

TRAKDUMP_SHEET* Trakdump_SheetOpen(const char* path, const char* sheet, const char* const* columns, int count)
{
    if (!path || !*path || !sheet || !columns || count <= 0)
        return nullptr;
    lxw_workbook_options options{};
    // In libxlsxwriter's constant-memory mode each row is flushed once a later one begins, so rows
    // may only go forward; the ever-increasing row keeps to that.
    options.constant_memory = LXW_TRUE;
    auto* s = new TRAKDUMP_SHEET;
    s->book = workbook_new_opt(path, &options);
    s->name = sheet;
    for (int c = 0; c < count; ++c)
        s->columns.emplace_back(columns[c] ? columns[c] : "");
    if (!s->book || !AddSheet(*s)) {
        if (s->book)
            workbook_close(s->book);
        delete s;
        return nullptr;
    }
    return s;
}

int Trakdump_SheetAddRow(TRAKDUMP_SHEET* s, const char* const* cells, int count)
{
    if (!s || !cells || s->failed)
        return -1;
    // When a sheet is full, writing goes on in a new sheet that has its own header row, starting
    // again at row 1.
    if (s->row >= LXW_ROW_MAX && !AddSheet(*s)) {
        s->failed = true;
        return -1;
    }
    for (int c = 0; c < count; ++c) {
        // A null or empty cell is skipped and the cell is left blank.
        if (!cells[c] || !*cells[c])
            continue;
        if (worksheet_write_string(s->sheet, s->row, static_cast<lxw_col_t>(c), cells[c], nullptr) !=
            LXW_NO_ERROR) {
            s->failed = true;
            return -1;
        }
    }
    ++s->row;
    return 0;
}

int Trakdump_SheetClose(TRAKDUMP_SHEET* s)
{
    if (!s)
        return 0;
    // The workbook is closed and the handle freed even after a failed row; the -1 then reports
    // that failure.
    const bool ok = workbook_close(s->book) == LXW_NO_ERROR && !s->failed;
    delete s;
    return ok ? 0 : -1;
}
}

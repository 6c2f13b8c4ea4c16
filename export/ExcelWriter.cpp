/*
 * Turns the export library's frames into spreadsheet rows. Open makes the workbook with the eleven
 * column names. FormatRow splits a frame and formats its GPS part and its G-sensor part, each only
 * when present, into fixed cells. InsertRow hands those texts to the open sheet, and Close writes
 * the workbook out.
 */
#include "export/ExcelWriter.h"

#include <cmath>

#include "common/CharsetConv.h"
#include "common/StrUtil.h"
#include "shell/FrameData.h"

namespace
{
// The order here is the order of the cells FormatRow fills: 0 to 6 from the GPS part and 7 to 10
// from the G-sensor part. The count 11 is repeated in Open, FormatRow and InsertRow, so all of
// them must change together.
const char* const kColumns[11] = {"TIME",      "VALID", "LON", "LAT", "ANGLE", "SPEED",
                                  "SPEEDUNIT", "X",     "Y",   "Z",   "UNIT"};

// A value that is no number is written "nan", whatever its sign.
std::string Degrees(double value)
{
    return std::isnan(value) ? std::string("nan") : FormatTextA("%.6f", value);
}
} // namespace

CExcelWriter::Sheet* CExcelWriter::Open(const wchar_t* path)
{
    if (!path || !*path)
        return nullptr;
    // The sheet library takes a narrow path, so the wide one is converted first.
    const std::string ansi = Unicode2AcsiiStr(path, -1);
    return Trakdump_SheetOpen(ansi.c_str(), "GPS", kColumns, 11);
}

void CExcelWriter::FormatRow(const FRAME_DATA* data, int length, DWORD stampLow, DWORD stampHigh,
                             std::string cells[11])
{
    // Cleared first so that a frame that cannot be split, or that lacks a part, leaves those cells
    // empty even when the caller reuses the array.
    for (int i = 0; i < 11; ++i)
        cells[i].clear();
    FRAME_PARTS parts{};
    if (!data || !SplitFrameData(reinterpret_cast<const BYTE*>(data), length, &parts))
        return;
    GPS_DATA gps;
    if (GetFrameGps(parts, &gps)) {
        // The stamp arrives as two 32-bit halves. For example, high 1 and low 0 give 4294967296,
        // which is written as 42949 after the division.
        const unsigned long long stamp = (static_cast<unsigned long long>(stampHigh) << 32) | stampLow;
        cells[0] = FormatTextA("%llu", stamp / 100000);
        cells[1] = FormatTextA("%d", gps.nValid);
        cells[2] = Degrees(gps.dLongitude);
        cells[3] = Degrees(gps.dLatitude);
        cells[4] = FormatTextA("%u", static_cast<unsigned>(gps.wAngle));
        cells[5] = FormatTextA("%u", static_cast<unsigned>(gps.wSpeed));
        cells[6] = FormatTextA("%d", gps.nSpeedUnit);
    }
    GSENSOR_DATA g;
    if (GetFrameGSensor(parts, &g)) {
        cells[7] = FormatTextA("%d", g.nX);
        cells[8] = FormatTextA("%d", g.nY);
        cells[9] = FormatTextA("%d", g.nZ);
        cells[10] = FormatTextA("%d", g.nDivisor);
    }
}

void CExcelWriter::InsertRow(Sheet* sheet, const FRAME_DATA* data, int length, DWORD stampLow,
                             DWORD stampHigh)
{
    if (!sheet)
        return;
    std::string cells[11];
    FormatRow(data, length, stampLow, stampHigh, cells);
    const char* texts[11];
    for (int i = 0; i < 11; ++i)
        texts[i] = cells[i].c_str();
    Trakdump_SheetAddRow(sheet, texts, 11);
}

BOOL CExcelWriter::Close(Sheet* sheet)
{
    return Trakdump_SheetClose(sheet) == 0;
}

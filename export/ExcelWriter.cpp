#include "export/ExcelWriter.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "common/CharsetConv.h"
#include "shell/FrameData.h"

namespace
{
const char* const kColumns[11] = {"TIME",      "VALID", "LON", "LAT", "ANGLE", "SPEED",
                                  "SPEEDUNIT", "X",     "Y",   "Z",   "UNIT"};

std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Text(const char* format, ...)
{
    // A cell holds its whole value: a damaged record's coordinate can have 300 digits.
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(size));
    }
    va_end(again);
    return text;
}

// A value that is no number is written "nan", whatever its sign.
std::string Degrees(double value)
{
    return std::isnan(value) ? std::string("nan") : Text("%.6f", value);
}
} // namespace

CExcelWriter::Sheet* CExcelWriter::Open(const wchar_t* path)
{
    if (!path || !*path)
        return nullptr;
    const std::string ansi = Unicode2AcsiiStr(path, -1);
    return Trakdump_SheetOpen(ansi.c_str(), "GPS", kColumns, 11);
}

void CExcelWriter::FormatRow(const FRAME_DATA* data, int length, DWORD stampLow, DWORD stampHigh,
                             std::string cells[11])
{
    for (int i = 0; i < 11; ++i)
        cells[i].clear();
    FRAME_PARTS parts{};
    if (!data || !SplitFrameData(reinterpret_cast<const BYTE*>(data), length, &parts))
        return;
    GPS_DATA gps;
    if (GetFrameGps(parts, &gps)) {
        const unsigned long long stamp = (static_cast<unsigned long long>(stampHigh) << 32) | stampLow;
        cells[0] = Text("%llu", stamp / 100000);
        cells[1] = Text("%d", gps.nValid);
        cells[2] = Degrees(gps.dLongitude);
        cells[3] = Degrees(gps.dLatitude);
        cells[4] = Text("%u", static_cast<unsigned>(gps.wAngle));
        cells[5] = Text("%u", static_cast<unsigned>(gps.wSpeed));
        cells[6] = Text("%d", gps.nSpeedUnit);
    }
    GSENSOR_DATA g;
    if (GetFrameGSensor(parts, &g)) {
        cells[7] = Text("%d", g.nX);
        cells[8] = Text("%d", g.nY);
        cells[9] = Text("%d", g.nZ);
        cells[10] = Text("%d", g.nDivisor);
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

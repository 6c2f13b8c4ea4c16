// The spreadsheet writer: the texts of a row, and real workbooks read back with openpyxl.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "export/ExcelWriter.h"
#include "tests/support/TestPaths.h"
#include "tests/support/MissingTool.h"

using namespace exporttest;

namespace
{
// A FRAME_DATA block of the parts asked for, packed as the library hands it in.
std::vector<BYTE> Block(const GPS_DATA* gps, const GSENSOR_DATA* sensor, bool status)
{
    // Laid out in the record itself: growing a 4-byte vector trips GCC 12's bounds check at -O3.
    FRAME_DATA block{};
    block.wFlags =
        (gps ? FRAME_DATA_GPS : 0) | (sensor ? FRAME_DATA_GSENSOR : 0) | (status ? FRAME_DATA_STATUS : 0);
    std::size_t used = 0;
    auto append = [&](const void* p, std::size_t n) {
        std::memcpy(block.byRecords + used, p, n);
        used += n;
    };
    if (gps)
        append(gps, sizeof *gps);
    if (sensor)
        append(sensor, sizeof *sensor);
    if (status) {
        STATUS_DATA s{};
        s.byAcc = 1;
        append(&s, sizeof s);
    }
    const auto* bytes = reinterpret_cast<const BYTE*>(&block);
    return std::vector<BYTE>(bytes, bytes + offsetof(FRAME_DATA, byRecords) + used);
}

std::string Joined(const std::string cells[11])
{
    std::string out;
    for (int i = 0; i < 11; ++i)
        out += (i ? "," : "") + cells[i];
    return out;
}
} // namespace

TEST(ExcelWriter, RowTextsFollowTheFramesParts)
{
    GPS_DATA gps{};
    gps.nValid = 1;
    gps.dLongitude = 114.123456;
    gps.dLatitude = 22.5;
    gps.wAngle = 90;
    gps.wSpeed = 6000;
    gps.nSpeedUnit = 1;
    GSENSOR_DATA sensor{};
    sensor.nX = 10, sensor.nY = -20, sensor.nZ = 30, sensor.nDivisor = 1024;
    GPS_DATA big = gps;
    big.wAngle = 40000;
    big.wSpeed = 65535;
    GSENSOR_DATA negative = sensor;
    negative.nX = -32768;

    std::vector<BYTE> cut = Block(&gps, &sensor, false);
    cut.erase(cut.end() - 4, cut.end());
    const unsigned long long stamp = 1796112000123456ull; // its last five digits are dropped
    struct Case
    {
        std::vector<BYTE> block;
        std::string want;
    };
    const Case cases[] = {
        {Block(&gps, &sensor, true), "17961120001,1,114.123456,22.500000,90,6000,1,10,-20,30,1024"},
        {Block(nullptr, &sensor, false), ",,,,,,,10,-20,30,1024"},
        {Block(nullptr, nullptr, true), ",,,,,,,,,,"},
        {Block(&big, &negative, false),
         "17961120001,1,114.123456,22.500000,40000,65535,1,-32768,-20,30,1024"},
        // A block cut inside its G-sensor record keeps what it holds whole.
        {cut, "17961120001,1,114.123456,22.500000,90,6000,1,,,,"},
    };
    for (const Case& c : cases) {
        std::string cells[11];
        CExcelWriter::FormatRow(reinterpret_cast<const FRAME_DATA*>(c.block.data()),
                                static_cast<int>(c.block.size()), static_cast<DWORD>(stamp),
                                static_cast<DWORD>(stamp >> 32), cells);
        EXPECT_EQ(Joined(cells), c.want);
    }
}

// Damaged records hold any double: each cell keeps its whole value, read back to the same number.
TEST(ExcelWriter, ExtremeCoordinatesAreWrittenWhole)
{
    const double values[] = {1.7976931348623157e308, -1.7976931348623157e308, 1e300, -180.25, 123.5};
    for (double v : values) {
        GPS_DATA gps{};
        gps.nValid = 1;
        gps.dLongitude = v;
        gps.dLatitude = -v;
        const auto block = Block(&gps, nullptr, false);
        std::string cells[11];
        CExcelWriter::FormatRow(reinterpret_cast<const FRAME_DATA*>(block.data()),
                                static_cast<int>(block.size()), 0, 0, cells);
        EXPECT_EQ(std::strtod(cells[2].c_str(), nullptr), v) << cells[2];
        EXPECT_EQ(std::strtod(cells[3].c_str(), nullptr), -v) << cells[3];
        EXPECT_EQ(cells[2].substr(cells[2].size() - 7, 1), ".") << cells[2]; // six decimals, nothing cut
    }
}

TEST(ExcelWriter, WorkbookHoldsMoreRowsThanTheOldSheetLimit)
{
    vantor::test::TempDir dir;
    const std::string path = dir.Child("big.xlsx");
    CExcelWriter::Sheet* sheet = CExcelWriter::Open(CString(path.c_str()));
    ASSERT_NE(sheet, nullptr);
    GSENSOR_DATA sensor{};
    sensor.nDivisor = 1024;
    constexpr int kRows = 70000;
    for (int i = 0; i < kRows; ++i) {
        sensor.nX = static_cast<SHORT>(i % 1000);
        const auto block = Block(nullptr, &sensor, false);
        CExcelWriter::InsertRow(sheet, reinterpret_cast<const FRAME_DATA*>(block.data()),
                                static_cast<int>(block.size()), 0, 0);
    }
    CExcelWriter::InsertRow(nullptr, nullptr, 0, 0, 0); // no sheet: nothing happens
    EXPECT_TRUE(CExcelWriter::Close(sheet));

    std::vector<std::string> rows;
    std::size_t total = 0;
    std::string why;
    if (!ReadSheet(path, "GPS", 3, rows, total, why))
        VANTOR_SKIP_WITHOUT_TOOL(why + ": the workbook is not read back");
    EXPECT_EQ(total, static_cast<std::size_t>(kRows + 1));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "TIME|VALID|LON|LAT|ANGLE|SPEED|SPEEDUNIT|X|Y|Z|UNIT");
    EXPECT_EQ(rows[2], "|||||||1|0|0|1024");
}

TEST(ExcelWriter, OpenRefusesEmptyAndUnwritablePaths)
{
    EXPECT_EQ(CExcelWriter::Open(L""), nullptr);
    EXPECT_EQ(CExcelWriter::Open(nullptr), nullptr);
    vantor::test::TempDir dir;
    CExcelWriter::Sheet* sheet = CExcelWriter::Open(CString((dir.Child("none") + "/x.xlsx").c_str()));
    // libxlsxwriter finds out at close time that the folder is missing.
    EXPECT_FALSE(sheet && CExcelWriter::Close(sheet));
    EXPECT_TRUE(CExcelWriter::Close(nullptr));
}

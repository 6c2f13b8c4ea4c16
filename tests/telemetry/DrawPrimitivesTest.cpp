#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "ChartTestEnv.h"
#include "telemetry/DrawColorCell.h"
#include "telemetry/DrawCurve.h"
#include "telemetry/DrawPulse.h"

using namespace charttest;

namespace
{
constexpr COLORREF kRed = RGB(255, 0, 0); // the curve's 0x0000FF

// Rows of the column x that hold colour c, top to bottom.
std::vector<int> RowsOf(const Canvas& canvas, COLORREF c, int x, int height)
{
    std::vector<int> rows;
    const QImage image = canvas.Image();
    for (int y = 0; y < height; ++y)
        if (PixelOf(image, x, y) == c)
            rows.push_back(y);
    return rows;
}

class PrimitivesTest : public testing::Test
{
protected:
    ChartEnv m_env;
};
} // namespace

TEST(ColorCell, SpansMapOntoTheRow)
{
    struct Case
    {
        double rangeStart, rangeEnd;
        int from, to;
        COLOR_SEGMENT segment;
        int x1, x2; // filled columns, from left 100
    };
    const Case cases[] = {
        {0, 86400, -1, -1, {3600, 7200, RGB(0, 128, 0)}, 136, 172},
        {150, 180, 150, 180, {100, 200, RGB(0, 128, 0)}, 100, 964},
        {150, 180, 150, 180, {160, 300, RGB(0, 128, 0)}, 388, 964},
        {0, 86400, 7300, -1, {3600, 7200, RGB(0, 128, 0)}, 0, 0},     // ends before the window
        {0, 86400, -1, -1, {36000, 36020, RGB(0, 128, 0)}, 460, 461}, // under a pixel: one column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segment.nStart);
        Canvas canvas(1000, 40);
        CDrawColorCell cell;
        cell.SetRange(c.rangeStart, c.rangeEnd);
        cell.InsertSegment(&c.segment);
        cell.Draw(canvas.Dc(), 100, 10, 964, 30, c.from, c.to);
        const int filled = canvas.Count(c.segment.crColor, 0, 20, 1000, 21);
        EXPECT_EQ(c.x2 - c.x1, filled);
        if (filled) {
            EXPECT_EQ(c.segment.crColor, canvas.At(c.x1, 20));
            EXPECT_EQ(c.segment.crColor, canvas.At(c.x2 - 1, 20));
        }
    }
}

TEST(ColorCell, InsertKeepsStartOrderAndRangesAreNeverEmpty)
{
    CDrawColorCell cell;
    for (const COLOR_SEGMENT& s : {COLOR_SEGMENT{50, 55, 1}, COLOR_SEGMENT{10, 15, 1},
                                   COLOR_SEGMENT{30, 35, 1}, COLOR_SEGMENT{10, 15, 2}})
        cell.InsertSegment(&s);
    const auto segments = cell.GetSegments();
    ASSERT_EQ(4u, segments.size());
    EXPECT_EQ(10, segments[0].nStart);
    EXPECT_EQ(1u, segments[0].crColor); // equal starts keep their arrival order
    EXPECT_EQ(10, segments[1].nStart);
    EXPECT_EQ(2u, segments[1].crColor);
    EXPECT_EQ(30, segments[2].nStart);
    EXPECT_EQ(50, segments[3].nStart);
    cell.RemoveAfter(35);
    EXPECT_EQ(3u, cell.GetSegments().size());
    // An empty range is ignored, so drawing never divides by a zero span.
    cell.SetRange(100, 100);
    Canvas canvas(200, 40);
    cell.Draw(canvas.Dc(), 0, 0, 200, 40, -1, -1);
    EXPECT_GT(canvas.Ink(0, 0, 200, 40), 0);
    cell.Draw(canvas.Dc(), 50, 0, 50, 40, -1, -1); // zero width: nothing, no division
}

TEST_F(PrimitivesTest, CurvePointsAreDrawnInTheConfiguredSpeedUnit)
{
    struct Case
    {
        int unit;
        BOOL speedValues;
        int y; // row of a 75 km/h point in a 300-pixel plot from 20 to 320
    };
    // km/h: half the height; mph: 46.6/150; a curve that holds no speeds is never converted.
    for (const Case& c : {Case{1, TRUE, 170}, Case{2, TRUE, 226}, Case{3, TRUE, 239}, Case{2, FALSE, 170}}) {
        SCOPED_TRACE(c.unit);
        m_env.SetSpeedUnit(c.unit);
        Canvas canvas(900, 340);
        CDrawCurve curve;
        curve.SetSpeedValues(c.speedValues);
        curve.SetYRange(0, 150);
        curve.SetYTickCount(5);
        for (int s = 40000; s <= 46000; s += 100) {
            const CURVE_POINT p{s, 75};
            curve.AddPoint(&p);
        }
        curve.Draw(canvas.Dc(), RECT{50, 20, 850, 320}, -1, -1);
        const std::vector<int> rows = RowsOf(canvas, kRed, 440, 340);
        ASSERT_FALSE(rows.empty());
        EXPECT_LE(rows.front(), c.y);
        EXPECT_GE(rows.back(), c.y);
        EXPECT_LE(rows.size(), 2u);
    }
}

TEST_F(PrimitivesTest, CurveGridLabelsAndEmptyWindows)
{
    Canvas canvas(900, 340);
    CDrawCurve curve;
    curve.SetYRange(0, 150);
    curve.SetYTickCount(5);
    for (int i = 0; i < 5; ++i)
        curve.SetYLabel(i, std::to_wstring(i * 30).c_str());
    curve.SetUnit(L"km/h");
    EXPECT_EQ("60", Utf8(curve.FindYLabel(2)));
    EXPECT_EQ("", Utf8(curve.FindYLabel(7)));
    for (int s = 1000; s < 2000; s += 10) {
        const CURVE_POINT p{s, 100};
        curve.AddPoint(&p);
    }
    // Every point lies before the window: no line, no marker.
    curve.SetXRange(3600, 7200);
    curve.Draw(canvas.Dc(), RECT{50, 20, 850, 320}, 3600, 7200);
    EXPECT_EQ(0, canvas.Count(kRed, 0, 0, 900, 340));
    EXPECT_EQ(0, canvas.Count(RGB(0x64, 0x8C, 0xFA), 0, 0, 900, 340));
    // Grid lines at every 60 pixels from the bottom, none on the top edge.
    const COLORREF grid = RGB(0xAE, 0xAE, 0xAE);
    for (int y : {320, 260, 200, 140, 80})
        EXPECT_EQ(grid, canvas.At(400, y)) << y;
    EXPECT_NE(grid, canvas.At(400, 20));
    EXPECT_GT(canvas.Ink(0, 0, 48, 340), 50); // labels and unit left of the plot
    const RECT unit = curve.GetUnitRect();
    EXPECT_EQ(10, unit.left);
    EXPECT_EQ(12, unit.top);
    canvas.Save("telemetry/curve_grid.png");
}

TEST_F(PrimitivesTest, CurveNeverDrawsOutsideItsPlotOrDividesByZero)
{
    Canvas canvas(900, 400);
    CDrawCurve curve;
    curve.SetYRange(0, 150);
    for (int s = 0; s < 86400; s += 600) {
        const CURVE_POINT p{s, s % 1200 ? 4000000000u : 20u}; // wild values every other point
        curve.AddPoint(&p);
    }
    const RECT plot{50, 100, 850, 300};
    curve.Draw(canvas.Dc(), plot, -1, -1);
    EXPECT_GT(canvas.Count(kRed, 50, 95, 856, 306), 100);
    EXPECT_EQ(0, canvas.Count(kRed, 0, 0, 900, 95));
    EXPECT_EQ(0, canvas.Count(kRed, 0, 306, 900, 400));
    // No grid lines, an empty plot: drawn without a division by zero.
    curve.SetYTickCount(0);
    curve.Draw(canvas.Dc(), RECT{50, 100, 50, 100}, -1, -1);
    curve.Draw(canvas.Dc(), RECT{50, 100, 850, 100}, -1, -1);
}

TEST_F(PrimitivesTest, ColumnReductionDrawsTheSamePixelsAsEveryPoint)
{
    // A noisy day: many points per pixel column; once in time order (runs found by
    // bisection), once with a late point first (walked point by point).
    for (bool sorted : {true, false}) {
        SCOPED_TRACE(sorted ? "in order" : "out of order");
        std::mt19937 random(7);
        std::vector<CURVE_POINT> points;
        if (!sorted)
            points.push_back(CURVE_POINT{80000, 150});
        int v = 60;
        for (int s = 0; s < 86400; s += 3) {
            v = std::clamp(v + static_cast<int>(random() % 11) - 5, 0, 150);
            points.push_back(CURVE_POINT{s, static_cast<unsigned>(v)});
        }
        const RECT plot{40, 10, 640, 210};
        Canvas reduced(680, 220);
        CDrawCurve curve;
        curve.SetYRange(0, 150);
        for (const CURVE_POINT& p : points)
            curve.AddPoint(&p);
        curve.Draw(reduced.Dc(), plot, -1, -1);

        // The same line through every point.
        Canvas full(680, 220);
        CDrawCurve grid;
        grid.SetYRange(0, 150);
        grid.Draw(full.Dc(), plot, -1, -1);
        std::vector<POINT> line;
        const double perPixel = 86400.0 / 600;
        for (const CURVE_POINT& p : points)
            line.push_back(POINT{static_cast<int>(40 + p.nSecond / perPixel),
                                 static_cast<int>(210 - p.nValue / (150.0 / 200))});
        HPEN pen = ::CreatePen(PS_SOLID, 2, 0x0000FF);
        HGDIOBJ old = ::SelectObject(full.Dc(), pen);
        ::Polyline(full.Dc(), line.data(), static_cast<int>(line.size()));
        ::SelectObject(full.Dc(), old);
        ::DeleteObject(pen);

        int differ = 0, red = 0;
        const QImage a = reduced.Image();
        const QImage b = full.Image();
        for (int y = 0; y < 220; ++y)
            for (int x = 40; x < 636; ++x) {
                const bool ra = PixelOf(a, x, y) == kRed;
                const bool rb = PixelOf(b, x, y) == kRed;
                red += rb;
                differ += ra != rb;
            }
        EXPECT_GT(red, 1000);
        EXPECT_LT(differ, red / 100) << "of " << red;
    }
}

TEST(Pulse, StepsAtTheLastSampleOfTheOldState)
{
    Canvas canvas(500, 100);
    CDrawPulse pulse;
    pulse.SetRange(0, 40);
    pulse.SetName(L"Door");
    for (const PULSE_POINT& p : {PULSE_POINT{0, 10, 0}, PULSE_POINT{0, 20, 0}, PULSE_POINT{1, 30, 0}})
        pulse.AddPoint(&p);
    const RECT row{100, 20, 500, 80}; // 10 pixels a second from 100, mid 50, amplitude 19
    pulse.Draw(canvas.Dc(), row, -1, -1);
    const COLORREF track = RGB(0x05, 0x57, 0xFF);
    EXPECT_EQ(track, canvas.At(250, 69)); // low from 10 to 20
    EXPECT_EQ(track, canvas.At(350, 31)); // high from 20 to 30
    EXPECT_NE(track, canvas.At(250, 31));
    EXPECT_NE(track, canvas.At(350, 69));
    EXPECT_EQ(track, canvas.At(300, 50));                 // the step at 20
    EXPECT_EQ(RGB(0x64, 0x8C, 0xFA), canvas.At(400, 31)); // the marker at 30
    EXPECT_EQ(0, canvas.Count(track, 0, 0, 199, 100));
    EXPECT_GT(canvas.Ink(40, 20, 98, 80), 20); // the name
    canvas.Save("telemetry/pulse_row.png");

    // A window of no width draws the centre line and the name only.
    Canvas empty(500, 100);
    pulse.Draw(empty.Dc(), row, 25, 25);
    EXPECT_EQ(0, empty.Count(track, 0, 0, 500, 100));
    pulse.RemoveAfter(15);
    EXPECT_EQ(1u, pulse.GetPoints().size());
}

TEST(Pulse, NamesAreReadWithinTheirField)
{
    // Two 20-byte name fields back to back, the first without a terminating zero.
    char fields[2][20];
    std::memcpy(fields[0], "ABCDEFGHIJKLMNOPQRST", 20);
    std::memcpy(fields[1], "Second\0", 7);
    CDrawPulse pulse;
    pulse.SetNameA(fields[0], CDrawPulse::kNameBytes);
    EXPECT_EQ("ABCDEFGHIJKLMNOPQRST", Utf8(pulse.GetName()));
    pulse.SetNameA(fields[1], CDrawPulse::kNameBytes);
    EXPECT_EQ("Second", Utf8(pulse.GetName()));
    pulse.SetNameA(nullptr);
    EXPECT_EQ("Second", Utf8(pulse.GetName()));
}

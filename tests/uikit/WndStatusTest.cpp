/*
 * Tests the status strip: its static text formatters, its drawing at two widths, Reset, and the
 * mapping of accelerometer samples to 0..255 levels. Windowed tests set their values before Show
 * creates the 22 px high strip and grabs it, so the first paint already shows them. Ink counts
 * every pixel that differs at all from the background colour.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "BarsTestSupport.h"
#include "UikitTestSupport.h"
#include "uikit/WndStatus.h"

using namespace vantor::test;

namespace
{
TEST(StatusStripText, LevelsAndSpeedsByColumn)
{
    struct Level
    {
        int level;
        BOOL shown;
        const wchar_t* text;
    };
    // These are the expected texts for levels 255, 0 and 127; a level that is not shown yields the
    // prefix alone.
    for (const Level& l : {Level{255, TRUE, L"X:  5000"}, Level{0, TRUE, L"X:  -5000"},
                           Level{127, TRUE, L"X:  -20"}, Level{200, FALSE, L"X: "}})
        EXPECT_EQ(CWndStatus::FormatLevel(L"X: ", l.level, l.shown), CString(l.text)) << l.level;

    struct Speed
    {
        int tenths, unit;
        const wchar_t* kmh;
        const wchar_t* mph;
    };
    // Tenths print with one decimal, but only in the column that matches the unit. Unit 1 fills
    // km/h, unit 2 fills mph, and unit 0 is expected in the mph column; the other column reads
    // 0.0.
    for (const Speed& s :
         {Speed{1234, 1, L"123.4", L"0.0"}, Speed{1234, 2, L"0.0", L"123.4"}, Speed{7, 0, L"0.0", L"0.7"}}) {
        EXPECT_EQ(CWndStatus::FormatSpeed(s.tenths, s.unit, TRUE), CString(s.kmh)) << s.unit;
        EXPECT_EQ(CWndStatus::FormatSpeed(s.tenths, s.unit, FALSE), CString(s.mph)) << s.unit;
    }
}

class StatusStrip : public ::testing::Test
{
public:
    void SetUp() override { ASSERT_TRUE(m_owner.Open(520, 60)); }
    void TearDown() override { m_owner.DestroyWindow(); }
    QImage Show(CWndStatus& strip, int width, const char* picture)
    {
        EXPECT_TRUE(strip.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, 22), &m_owner, 3));
        return Grab(strip.m_hWnd, picture);
    }
    static int Ink(const QImage& image)
    {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                n += PixelOf(image, x, y) != CWndStatus::kBackColor;
        return n;
    }
    ReportWindow m_owner{{}};
};

TEST_F(StatusStrip, NarrowStripShowsOnlyItsBackground)
{
    CWndStatus strip;
    strip.SetSpeed(500, 1);
    // At 40 px wide nothing but the background is drawn, even with a speed set.
    EXPECT_EQ(Ink(Show(strip, 40, "status_narrow.png")), 0);
}

TEST_F(StatusStrip, DrawsTheRowAndResetKeepsUnitAndNumber)
{
    CWndStatus strip;
    strip.SetX(255);
    strip.SetY(127);
    strip.SetZ(0);
    strip.ShowSensor(TRUE);
    strip.SetSpeed(1234, 1);
    const QImage image = Show(strip, 500, "status_row.png");
    EXPECT_GT(Ink(image), 50);
    // The km/h unit text is drawn in its red.
    int red = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            red += Near(PixelOf(image, x, y), CWndStatus::kUnitColor, 40);
    EXPECT_GT(red, 5);

    // Reset hides the sensor and zeroes the levels and the speed, but the unit set above stays 1.
    strip.Reset();
    EXPECT_FALSE(strip.IsSensorShown());
    EXPECT_EQ(strip.GetX() + strip.GetY() + strip.GetZ() + strip.GetSpeed(), 0);
    EXPECT_EQ(strip.GetUnit(), 1);
    EXPECT_EQ(strip.GetNumber(), 0);
    Grab(strip.m_hWnd, "status_reset.png");
}

TEST_F(StatusStrip, SensorSampleSetsTruncatedLevelsAndRepaints)
{
    CWndStatus strip;
    strip.ShowSensor(TRUE);
    const QImage before = Show(strip, 500, "status_sensor_before.png");

    struct Sample
    {
        SHORT x, y, z, divisor;
        int levelX, levelY, levelZ;
    };
    // 25.4 per g of the negated value around 127, cut to an integer, clamped to 0..255.
    for (const Sample& c : {Sample{-256, 256, 0, 256, 152, 101, 127}, Sample{-30000, 30000, 5, 1, 255, 0, 0},
                            Sample{0, 0, 0, 0, 127, 127, 127}, Sample{-10, 10, -1, 20, 139, 114, 128}}) {
        GSENSOR_DATA sample{};
        sample.nX = c.x;
        sample.nY = c.y;
        sample.nZ = c.z;
        sample.nDivisor = c.divisor;
        strip.SetSensor(1234567, &sample);
        EXPECT_EQ(strip.GetX(), c.levelX) << c.x << "/" << c.divisor;
        EXPECT_EQ(strip.GetY(), c.levelY) << c.y << "/" << c.divisor;
        EXPECT_EQ(strip.GetZ(), c.levelZ) << c.z << "/" << c.divisor;
    }

    // A null sample leaves the last levels (139, 114, 128) in place.
    strip.SetSensor(0, nullptr);
    EXPECT_EQ(strip.GetX(), 139);
    EXPECT_EQ(strip.GetZ(), 128);

    // The new levels reach the screen without a further call.
    PumpFor(50);
    // After PumpFor(50) the strip looks different from the picture taken before any sample, so
    // SetSensor triggered its own repaint.
    EXPECT_NE(Grab(strip.m_hWnd, "status_sensor_after.png"), before);
}
} // namespace

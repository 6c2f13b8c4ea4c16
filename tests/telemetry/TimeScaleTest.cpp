#include <gtest/gtest.h>

#include <string>

#include "ChartTestEnv.h"
#include "telemetry/DrawTimeScale.h"

using charttest::Canvas;

namespace
{
constexpr int kDay = CDrawTimeScale::kDaySeconds;

std::string Text(const CString& s)
{
    return charttest::Utf8(s);
}

// A scale as the chart leaves it: drawn once into a 721-pixel band.
void DrawOnce(CDrawTimeScale& scale, int width = 721)
{
    Canvas canvas(width + 100, 60);
    const RECT band{40, 20, 40 + width, 40};
    scale.Draw(canvas.Dc(), &band);
}
} // namespace

TEST(TimeScale, LevelTableMatchesTheEightZoomLevels)
{
    struct Row
    {
        const char* name;
        int span, major, minor, tick;
    };
    const Row rows[] = {
        {"5M", 300, 5, 6, 60},       {"10M", 600, 10, 6, 60},     {"30M", 1800, 10, 6, 180},
        {"1H", 3600, 10, 6, 360},    {"3H", 10800, 9, 10, 1200},  {"6H", 21600, 6, 6, 3600},
        {"12H", 43200, 12, 6, 3600}, {"24H", 86400, 12, 2, 7200},
    };
    CDrawTimeScale scale;
    EXPECT_EQ(7, scale.GetLevel());
    for (int level = 7; level >= 0; --level) {
        const Row& r = rows[level];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.span, scale.GetLevelInfo(level).nSpan);
        EXPECT_EQ(r.major, scale.GetLevelInfo(level).nMajorCount);
        EXPECT_EQ(r.minor, scale.GetLevelInfo(level).nMinorPerMajor);
        scale.SetRange(0, r.span);
        EXPECT_EQ(level, scale.GetLevel());
        EXPECT_EQ(r.name, Text(scale.GetLevelName()));
        EXPECT_EQ(r.tick, scale.GetTickSeconds());
        EXPECT_DOUBLE_EQ(r.span / 86400.0, scale.GetSpanFraction());
    }
}

TEST(TimeScale, SetRangePicksTheSmallestLevelAndKeepsTheFullSpan)
{
    struct Case
    {
        double t0, t1;
        int level;
        double start, end;
    };
    const Case cases[] = {
        {36000, 37800, 2, 36000, 37800},   // 10:00 to 10:30
        {80000, 86400, 4, 75600, 86400},   // 22:13:20 to 24:00 needs 3 hours, pushed back from the end
        {3600, 4000, 1, 3600, 4200},       // 400 s needs the 10-minute level
        {0, 86400, 7, 0, 86400},           // the whole day
        {1800, 1800 + 300, 0, 1800, 2100}, // a span equal to a level's span selects it
        {100, 100, 7, 0, 86400},           // empty: ignored
        {-1, 10, 7, 0, 86400},             // before midnight: ignored
        {0, 86401, 7, 0, 86400},           // past the day: ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t0) + " to " + std::to_string(c.t1));
        CDrawTimeScale scale;
        scale.SetRange(c.t0, c.t1);
        EXPECT_EQ(c.level, scale.GetLevel());
        EXPECT_DOUBLE_EQ(c.start, scale.GetStart());
        EXPECT_DOUBLE_EQ(c.end, scale.GetEnd());
    }
}

TEST(TimeScale, ZoomCentresOnTheCursorAndClampsToTheDay)
{
    struct Case
    {
        double t0, t1;
        int cursor;
        bool in; // zoom in, else out
        int level;
        double start, end;
    };
    const Case cases[] = {
        {0, 3600, 100, true, 2, 0, 1800},              // cursor near midnight: window from 0
        {0, 86400, 86000, true, 6, 43200, 86400},      // 23:53:20: pushed back from the end
        {36000, 39600, 37800, true, 2, 36900, 38700},  // centred on 10:30
        {36000, 39600, 37800, false, 4, 32400, 43200}, // out to 3 hours around it
        {0, 300, 100, true, 0, 0, 300},                // at the smallest level nothing changes
        {0, 86400, 100, false, 7, 0, 86400},           // at the whole day nothing changes
        {0, 3600, 50000, true, 2, 900, 2700},          // cursor scrolled away: zoom around the view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t0) + " cursor " + std::to_string(c.cursor));
        CDrawTimeScale scale;
        scale.SetRange(c.t0, c.t1);
        scale.SetCursor(c.cursor);
        if (c.in)
            scale.ZoomIn();
        else
            scale.ZoomOut();
        EXPECT_EQ(c.level, scale.GetLevel());
        EXPECT_DOUBLE_EQ(c.start, scale.GetStart());
        EXPECT_DOUBLE_EQ(c.end, scale.GetEnd());
        EXPECT_DOUBLE_EQ(scale.GetLevelInfo(c.level).nSpan, scale.GetEnd() - scale.GetStart());
    }
}

TEST(TimeScale, ScrollKeepsTheWidthInsideTheDay)
{
    struct Case
    {
        double t0, t1;
        const char* how;
        int arg;
        double start, end;
    };
    const Case cases[] = {
        {0, 3600, "scroll", -360, 0, 3600},
        {0, 3600, "scroll", 360, 360, 3960},
        {82800, 86400, "right", 0, 82800, 86400}, // 23:00 to 24:00 at 1H: already at the end
        {36000, 39600, "right", 0, 36360, 39960}, // a tenth of the window
        {36000, 39600, "left", 0, 35640, 39240},
        {0, 86400, "right", 0, 0, 86400}, // never at the whole-day level
        {36000, 39600, "endto", 86400, 82800, 86400},
        {36000, 39600, "endto", 600, 0, 3600}, // clamped to the day's start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.t0));
        CDrawTimeScale scale;
        scale.SetRange(c.t0, c.t1);
        if (std::string(c.how) == "scroll")
            scale.Scroll(c.arg);
        else if (std::string(c.how) == "right")
            scale.ScrollRight();
        else if (std::string(c.how) == "left")
            scale.ScrollLeft();
        else
            scale.ScrollEndTo(c.arg);
        EXPECT_DOUBLE_EQ(c.start, scale.GetStart());
        EXPECT_DOUBLE_EQ(c.end, scale.GetEnd());
    }
    CDrawTimeScale scale;
    EXPECT_TRUE(scale.IsAtEdge(TRUE));
    EXPECT_TRUE(scale.IsAtEdge(FALSE));
    scale.SetRange(3600, 7200);
    EXPECT_FALSE(scale.IsAtEdge(TRUE));
    EXPECT_FALSE(scale.IsAtEdge(FALSE));
}

TEST(TimeScale, PixelMappingFollowsTheLastDrawnBand)
{
    CDrawTimeScale scale;
    // Nothing drawn yet: no rectangle, so no pixel and no second, and no division by zero.
    EXPECT_EQ(0, scale.TimeToPixel());
    EXPECT_DOUBLE_EQ(0, scale.PixelToTime(300));
    DrawOnce(scale); // band 40..761, axis right edge 760
    const RECT axis = scale.GetAxisRect();
    EXPECT_EQ(40, axis.left);
    EXPECT_EQ(760, axis.right);
    struct Case
    {
        int x;
        double second;
    };
    for (const Case& c : {Case{40, 0}, Case{760, 86400}, Case{400, 43200}, Case{70, 3600}}) {
        EXPECT_DOUBLE_EQ(c.second, scale.PixelToTime(c.x)) << c.x;
        scale.SetCursor(static_cast<int>(c.second));
        EXPECT_EQ(c.x, scale.TimeToPixel());
    }
    const POINT p{100, 0};
    scale.SetCursorFromX(&p);
    EXPECT_EQ(7200, scale.GetCursor());
    EXPECT_EQ("02:00:00", Text(scale.GetCursorText()));
}

TEST(TimeScale, FirstTickAndLabels)
{
    CDrawTimeScale scale;
    scale.SetRange(100.5, 700.5);
    DrawOnce(scale, 601); // 600 pixels for 600 seconds
    int first = 0, tick = 0;
    double perTick = 0;
    const int x = scale.GetFirstTick(&first, &perTick, &tick);
    EXPECT_EQ(1, scale.GetLevel());
    EXPECT_EQ(120, first);
    EXPECT_EQ(60, tick);
    EXPECT_NEAR(60.0, perTick, 1e-9);
    EXPECT_EQ(40 + 19, x); // 19.5 seconds in, truncated
    EXPECT_EQ(scale.GetFirstTick(nullptr, nullptr, nullptr), x);

    struct Label
    {
        double seconds;
        const char* text;
    };
    for (const Label& l : {Label{3599.4, "00:59"}, Label{3599.6, "01:00"}, Label{86400, "24:00"},
                           Label{86400 + 59, "24:00"}, Label{3630 + 59, "01:01"}, Label{0, "00:00"}})
        EXPECT_EQ(l.text, Text(CDrawTimeScale::FormatLabel(l.seconds))) << l.seconds;
    EXPECT_EQ("23:59:59", Text(CDrawTimeScale::FormatTime(86399)));
}

TEST(TimeScale, DrawPutsMajorAndMinorTicksOnTheBaseLine)
{
    CDrawTimeScale scale; // the whole day: 12 two-hour ticks, one minor tick each between
    Canvas canvas(820, 60);
    const RECT band{40, 20, 761, 40};
    scale.Draw(canvas.Dc(), &band);
    const COLORREF axis = CDrawTimeScale::kAxisColor;
    // Base line along the band's bottom.
    EXPECT_GE(canvas.Count(axis, 40, 40, 761, 41), 720) << "base line";
    // Major ticks are 10 pixels, minor 5: 60 pixels per two hours.
    for (int i = 0; i < 12; ++i) {
        const int x = 40 + i * 60;
        EXPECT_EQ(axis, canvas.At(x, 31)) << "major " << i;
        EXPECT_EQ(axis, canvas.At(x + 30, 36)) << "minor " << i;
        EXPECT_NE(axis, canvas.At(x + 30, 33)) << "minor is short " << i;
    }
    // Labels above the ticks: ink between the band's top and the tick tops.
    EXPECT_GT(canvas.Ink(40, 12, 760, 30), 100);
    canvas.Save("telemetry/time_scale_day.png");

    // An empty band draws nothing.
    Canvas empty(100, 60);
    const RECT none{10, 10, 11, 40};
    CDrawTimeScale other;
    other.Draw(empty.Dc(), &none);
    EXPECT_EQ(0, empty.Ink(0, 0, 100, 60));
}

// The coordinate conversions against published reference values of the public formulas.

#include <gtest/gtest.h>

#include <cmath>

#include "libs/geomo/geomo.h"

namespace
{
struct Reference
{
    int from, to;
    double lon, lat;
    double wantLon, wantLat;
    double tolerance; // degrees
};

// The reference outputs published with the widely used open implementations of these
// formulas (Beijing, Tiananmen area). GCJ-02 to WGS-84 is published as a one-step
// approximation; ours iterates to the exact inverse, so it agrees to about a metre.
const Reference kReferences[] = {
    {MAP_GPS_WGS84, MAP_GPS_GCJ02, 116.404, 39.915, 116.41024449916938, 39.91640428150164, 1e-9},
    {MAP_GPS_GCJ02, MAP_GPS_BD09, 116.404, 39.915, 116.41036949371029, 39.92133699351022, 1e-9},
    {MAP_GPS_BD09, MAP_GPS_GCJ02, 116.404, 39.915, 116.39762729119315, 39.90865673957631, 1e-9},
    {MAP_GPS_GCJ02, MAP_GPS_WGS84, 116.404, 39.915, 116.39775550083061, 39.91359571849836, 2e-5},
    // Outside China GCJ-02 is WGS-84 itself.
    {MAP_GPS_WGS84, MAP_GPS_GCJ02, 13.4050, 52.5200, 13.4050, 52.5200, 0},
    {MAP_GPS_GCJ02, MAP_GPS_WGS84, -122.4194, 37.7749, -122.4194, 37.7749, 0},
    {MAP_GPS_WGS84, MAP_GPS_WGS84, 116.404, 39.915, 116.404, 39.915, 0},
};

TEST(GpsConvert, MatchesPublishedReferencePoints)
{
    for (const Reference& r : kReferences) {
        double lon = 0, lat = 0;
        ASSERT_EQ(MAP_ConvertGps(r.from, r.lon, r.lat, r.to, &lon, &lat), 0);
        EXPECT_NEAR(lon, r.wantLon, r.tolerance) << r.from << "->" << r.to;
        EXPECT_NEAR(lat, r.wantLat, r.tolerance) << r.from << "->" << r.to;
    }
}

TEST(GpsConvert, WgsToBaiduIsTheTwoStepsInOrder)
{
    double gLon, gLat, bLon, bLat, direct1, direct2;
    ASSERT_EQ(MAP_ConvertGps(0, 121.4737, 31.2304, 1, &gLon, &gLat), 0);
    ASSERT_EQ(MAP_ConvertGps(1, gLon, gLat, 2, &bLon, &bLat), 0);
    ASSERT_EQ(MAP_ConvertGps(0, 121.4737, 31.2304, 2, &direct1, &direct2), 0);
    EXPECT_DOUBLE_EQ(direct1, bLon);
    EXPECT_DOUBLE_EQ(direct2, bLat);
    // Shanghai moves by several hundred metres, as Baidu maps show.
    EXPECT_GT(std::hypot(bLon - 121.4737, bLat - 31.2304), 0.005);
}

// Through GCJ-02 the inverse is exact; the published BD-09 inverse is a closed form that
// comes back within a few centimetres.
TEST(GpsConvert, RoundTripsBackToTheStart)
{
    const double points[][2] = {
        {116.404, 39.915}, {121.4737, 31.2304}, {113.2644, 23.1291}, {87.6168, 43.8256}};
    for (const auto& p : points) {
        for (int via : {MAP_GPS_GCJ02, MAP_GPS_BD09}) {
            double lon, lat, backLon, backLat;
            ASSERT_EQ(MAP_ConvertGps(MAP_GPS_WGS84, p[0], p[1], via, &lon, &lat), 0);
            ASSERT_EQ(MAP_ConvertGps(via, lon, lat, MAP_GPS_WGS84, &backLon, &backLat), 0);
            const double tolerance = via == MAP_GPS_GCJ02 ? 1e-8 : 2e-6;
            EXPECT_NEAR(backLon, p[0], tolerance);
            EXPECT_NEAR(backLat, p[1], tolerance);
        }
    }
}

TEST(GpsConvert, FixGpsIsWgsToGcj)
{
    double lon, lat;
    ASSERT_EQ(MAP_FixGps(116.404, 39.915, &lon, &lat), 0);
    EXPECT_NEAR(lon, 116.41024449916938, 1e-9);
    EXPECT_NEAR(lat, 39.91640428150164, 1e-9);
}

TEST(GpsConvert, RefusesWhatIsNoPosition)
{
    double lon = 7, lat = 7;
    EXPECT_NE(MAP_ConvertGps(3, 116.4, 39.9, 0, &lon, &lat), 0);
    EXPECT_NE(MAP_ConvertGps(0, 116.4, 39.9, -1, &lon, &lat), 0);
    EXPECT_NE(MAP_ConvertGps(0, NAN, 39.9, 1, &lon, &lat), 0);
    EXPECT_NE(MAP_ConvertGps(0, 116.4, 91.0, 1, &lon, &lat), 0);
    EXPECT_NE(MAP_ConvertGps(0, 116.4, 39.9, 1, nullptr, &lat), 0);
    EXPECT_NE(MAP_FixGps(116.4, 39.9, &lon, nullptr), 0);
    EXPECT_EQ(lon, 7);
    EXPECT_EQ(lat, 7);
}
} // namespace

#pragma once

// The published conversions between WGS-84 (GPS), GCJ-02 (Chinese street maps) and BD-09
// (Baidu maps). Degrees in and out; pure functions, any thread.

namespace geomo
{
struct LonLat
{
    double lon;
    double lat;
};

// GCJ-02 only shifts positions inside China's bounding box; outside it is WGS-84.
bool InChina(LonLat p);
LonLat Wgs84ToGcj02(LonLat p);
// The inverse by fixed-point iteration, to well under a millimetre.
LonLat Gcj02ToWgs84(LonLat p);
LonLat Gcj02ToBd09(LonLat p);
LonLat Bd09ToGcj02(LonLat p);
// Between the systems numbered 0 (WGS-84), 1 (GCJ-02), 2 (BD-09); false for another number.
bool ConvertBetween(int from, int to, LonLat in, LonLat* out);
} // namespace geomo

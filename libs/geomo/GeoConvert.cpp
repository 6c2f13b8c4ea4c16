/*
 * Converts positions between WGS-84, GCJ-02 and BD-09. WGS-84 to GCJ-02 adds an offset computed
 * from two sine-and-polynomial series on the position relative to (105°E, 35°N), then scaled into
 * degrees by the ellipsoid's curvature at that latitude. The reverse finds the WGS-84 point by
 * iteration. GCJ-02 and BD-09 are linked by a closed-form perturbation in polar form and its
 * counterpart. ConvertBetween routes every pair of systems through GCJ-02.
 */
#include "libs/geomo/GeoConvert.h"

#include <cmath>
#include <numbers>

namespace geomo
{
namespace
{
// Krasovsky 1940, the ellipsoid the GCJ-02 formulas are stated on.
constexpr double kAxis = 6378245.0;
constexpr double kEcc2 = 0.00669342162296594323;
constexpr double kBdPi = std::numbers::pi * 3000.0 / 180.0;

double ShiftLat(double x, double y)
{
    double r = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    r += (20.0 * std::sin(6.0 * x * std::numbers::pi) + 20.0 * std::sin(2.0 * x * std::numbers::pi)) * 2.0 /
         3.0;
    r += (20.0 * std::sin(y * std::numbers::pi) + 40.0 * std::sin(y / 3.0 * std::numbers::pi)) * 2.0 / 3.0;
    r += (160.0 * std::sin(y / 12.0 * std::numbers::pi) + 320.0 * std::sin(y * std::numbers::pi / 30.0)) *
         2.0 / 3.0;
    return r;
}

double ShiftLon(double x, double y)
{
    double r = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    r += (20.0 * std::sin(6.0 * x * std::numbers::pi) + 20.0 * std::sin(2.0 * x * std::numbers::pi)) * 2.0 /
         3.0;
    r += (20.0 * std::sin(x * std::numbers::pi) + 40.0 * std::sin(x / 3.0 * std::numbers::pi)) * 2.0 / 3.0;
    r += (150.0 * std::sin(x / 12.0 * std::numbers::pi) + 300.0 * std::sin(x / 30.0 * std::numbers::pi)) *
         2.0 / 3.0;
    return r;
}

LonLat Shifted(LonLat p)
{
    // Both series take x as the longitude offset and y as the latitude offset, in that order.
    double dLat = ShiftLat(p.lon - 105.0, p.lat - 35.0);
    double dLon = ShiftLon(p.lon - 105.0, p.lat - 35.0);
    double radLat = p.lat / 180.0 * std::numbers::pi;
    double magic = 1.0 - kEcc2 * std::sin(radLat) * std::sin(radLat);
    double sqrtMagic = std::sqrt(magic);
    // Turns the series values into degree changes. Latitude divides by the ellipsoid's meridian
    // radius at this latitude; longitude divides by the parallel radius, which carries
    // cos(latitude).
    dLat = (dLat * 180.0) / ((kAxis * (1.0 - kEcc2)) / (magic * sqrtMagic) * std::numbers::pi);
    dLon = (dLon * 180.0) / (kAxis / sqrtMagic * std::cos(radLat) * std::numbers::pi);
    return {p.lon + dLon, p.lat + dLat};
}
} // namespace

bool InChina(LonLat p)
{
    // The box is inclusive. A point just outside it, such as longitude 72.0, passes through
    // Wgs84ToGcj02 and Gcj02ToWgs84 unchanged.
    return p.lon >= 72.004 && p.lon <= 137.8347 && p.lat >= 0.8293 && p.lat <= 55.8271;
}

LonLat Wgs84ToGcj02(LonLat p)
{
    return InChina(p) ? Shifted(p) : p;
}

LonLat Gcj02ToWgs84(LonLat p)
{
    if (!InChina(p))
        return p;
    // The shift changes slowly, so w = p - (shift(w) - w) converges in a few steps.
    LonLat w = p;
    // Each step moves w by the error between its shifted image and p. It stops once a step changes
    // both coordinates by under 1e-12 degrees; otherwise the value after the 30th step is
    // returned.
    for (int i = 0; i < 30; ++i) {
        LonLat g = Shifted(w);
        LonLat next{w.lon - (g.lon - p.lon), w.lat - (g.lat - p.lat)};
        bool done = std::fabs(next.lon - w.lon) < 1e-12 && std::fabs(next.lat - w.lat) < 1e-12;
        w = next;
        if (done)
            break;
    }
    return w;
}

LonLat Gcj02ToBd09(LonLat p)
{
    double z = std::sqrt(p.lon * p.lon + p.lat * p.lat) + 0.00002 * std::sin(p.lat * kBdPi);
    double theta = std::atan2(p.lat, p.lon) + 0.000003 * std::cos(p.lon * kBdPi);
    return {z * std::cos(theta) + 0.0065, z * std::sin(theta) + 0.006};
}

LonLat Bd09ToGcj02(LonLat p)
{
    // Subtracts the fixed offset first. The perturbations are then evaluated at this shifted point
    // rather than at the unknown GCJ-02 point, so the result only approximately inverts
    // Gcj02ToBd09.
    double x = p.lon - 0.0065, y = p.lat - 0.006;
    double z = std::sqrt(x * x + y * y) - 0.00002 * std::sin(y * kBdPi);
    double theta = std::atan2(y, x) - 0.000003 * std::cos(x * kBdPi);
    return {z * std::cos(theta), z * std::sin(theta)};
}

bool ConvertBetween(int from, int to, LonLat in, LonLat* out)
{
    if (from < 0 || from > 2 || to < 0 || to > 2 || !out)
        return false;
    // Every route goes through GCJ-02. For example, 0 to 2 is Wgs84ToGcj02 then Gcj02ToBd09, and
    // from 1 the input is already GCJ-02.
    LonLat gcj = in;
    if (from == 0)
        gcj = Wgs84ToGcj02(in);
    else if (from == 2)
        gcj = Bd09ToGcj02(in);
    if (to == 1)
        *out = gcj;
    else if (to == 2)
        *out = Gcj02ToBd09(gcj);
    else
        *out = from == 0 ? in : Gcj02ToWgs84(gcj);
    return true;
}
} // namespace geomo

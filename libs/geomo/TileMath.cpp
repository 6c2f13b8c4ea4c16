/*
 * Converts between longitude/latitude and the Web Mercator unit square, derives pixel scales per
 * zoom, and parses degree text independently of locale.
 */
#include "libs/geomo/TileMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <charconv>
#include <string>

namespace geomo
{
namespace
{
constexpr double kEarthCircumference = 40075016.686; // metres at the equator
} // namespace

QPointF ToUnit(double lon, double lat)
{
    lat = std::clamp(lat, -kMaxLatitude, kMaxLatitude);
    double s = std::sin(lat * std::numbers::pi / 180.0);
    double x = (lon + 180.0) / 360.0;
    // At the equator s is 0 and the log is 0, so y is 0.5; longitude 0 gives x 0.5, the square's
    // centre.
    double y = 0.5 - std::log((1.0 + s) / (1.0 - s)) / (4.0 * std::numbers::pi);
    return {x, y};
}

void FromUnit(QPointF unit, double* lon, double* lat)
{
    *lon = unit.x() * 360.0 - 180.0;
    double n = std::numbers::pi - 2.0 * std::numbers::pi * unit.y();
    *lat = 180.0 / std::numbers::pi * std::atan(std::sinh(n));
}

double WorldPixels(int zoom)
{
    // 256 times 2^zoom: zoom 1 gives 512.
    return static_cast<double>(kTileSize) * std::ldexp(1.0, zoom);
}

double MetresPerPixel(double lat, int zoom)
{
    return kEarthCircumference * std::cos(lat * std::numbers::pi / 180.0) / WorldPixels(zoom);
}

bool ParseDegrees(const wchar_t* text, double limit, double* out)
{
    if (!text || !out)
        return false;
    // The decimal point is '.', whatever the process locale says.
    std::string narrow;
    for (const wchar_t* p = text; *p && narrow.size() < 64; ++p) {
        if (*p > 127)
            return false;
        narrow += static_cast<char>(*p);
    }
    std::size_t first = narrow.find_first_not_of(" \t");
    std::size_t last = narrow.find_last_not_of(" \t");
    if (first == std::string::npos)
        return false;
    // A leading '+' is skipped because from_chars does not accept it.
    const char* begin = narrow.data() + first + (narrow[first] == '+' ? 1 : 0);
    const char* end = narrow.data() + last + 1;
    double v = 0;
    auto [ptr, ec] = std::from_chars(begin, end, v);
    // The whole trimmed text must be a number, so "12.5abc" fails; so do infinities and values
    // beyond the limit.
    if (ec != std::errc() || ptr != end || !std::isfinite(v) || std::fabs(v) > limit)
        return false;
    *out = v;
    return true;
}
} // namespace geomo

#pragma once

// Web Mercator, the projection of slippy-map tiles: a position becomes a point of the unit
// square (x east, y south), and zoom z lays 2^z x 2^z tiles of 256 pixels over it.

#include <QPointF>

namespace geomo
{
constexpr int kTileSize = 256;
constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 19;
// Mercator's square ends here; beyond it y runs off to infinity.
constexpr double kMaxLatitude = 85.05112878;

QPointF ToUnit(double lon, double lat);
// Longitude and latitude of a unit-square point.
void FromUnit(QPointF unit, double* lon, double* lat);
// Pixels across the whole world at a zoom.
double WorldPixels(int zoom);
// Ground metres per pixel at a latitude and zoom.
double MetresPerPixel(double lat, int zoom);
// Reads a decimal-degree text; false when it is not a finite number in range.
bool ParseDegrees(const wchar_t* text, double limit, double* out);
} // namespace geomo

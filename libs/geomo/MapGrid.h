#pragma once

// The map's own background: a paper-coloured plain with lines of longitude and latitude at
// a round step for the zoom, labelled along the top and left edges. It is what the map
// shows where no tile can be had.

#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSize>

class QPainter;

namespace geomo
{
// The step in degrees that puts grid lines about `minPixels` apart at this scale.
double GridStep(double world, double minPixels);
// "13.40°E", "52.500°N": the decimals the step needs.
QString FormatDegrees(double value, double step, bool longitude);
// Labels that would fall on one of `keepOut` (the tool bar, the scale) are left out.
void DrawGrid(QPainter& painter, QPointF origin, double world, QSize size, bool labels,
              const std::vector<QRectF>& keepOut = {});
} // namespace geomo

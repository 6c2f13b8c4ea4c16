/*
 * Paints the fallback map background. It fills the area with paper colour, picks a degree step
 * from the pixel scale, and turns the view's corners from world pixels into longitude and
 * latitude. It then draws major lines at each step and minor lines half way between, then optional
 * degree labels along the top and left. `world` is the pixel width of 360 degrees at the current
 * zoom; `origin` is the view's top left in those pixels, and dividing by `world` gives unit
 * coordinates.
 */
#include "libs/geomo/MapGrid.h"

#include <cmath>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include "libs/geomo/TileMath.h"

namespace geomo
{
namespace
{
const QColor kPaper(244, 241, 234);
const QColor kMinorLine(222, 216, 204);
const QColor kMajorLine(200, 192, 178);
const QColor kLabel(110, 100, 86);

void DrawLabel(QPainter& painter, const QString& text, QPointF at, bool alongTop,
               const std::vector<QRectF>& keepOut)
{
    QFontMetrics fm(painter.font());
    // The box is the text width plus 8 by the line height plus 2. Longitude labels sit 3 px below
    // the top, right of their line; latitude labels sit 3 px from the left, just above theirs.
    QRectF box(0, 0, fm.horizontalAdvance(text) + 8, fm.height() + 2);
    if (alongTop)
        box.moveTopLeft(QPointF(at.x() + 3, 3));
    else
        box.moveTopLeft(QPointF(3, at.y() - box.height() - 2));
    // A label that touches any keep-out rectangle is skipped rather than moved.
    for (const QRectF& r : keepOut) {
        if (r.intersects(box))
            return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(244, 241, 234, 220));
    painter.drawRoundedRect(box, 3, 3);
    painter.setPen(kLabel);
    painter.drawText(box, Qt::AlignCenter, text);
}
} // namespace

double GridStep(double world, double minPixels)
{
    static const double kSteps[] = {0.0001, 0.0002, 0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05,
                                    0.1,    0.2,    0.5,    1,     2,     5,     10,   15,   30};
    // For example, with world 36000 a pixel is 0.01 degrees, so 90 px needs 0.9 degrees and the
    // first step reaching that is 1.
    const double degreesPerPixel = 360.0 / world;
    for (double step : kSteps) {
        if (step / degreesPerPixel >= minPixels)
            return step;
    }
    // Also returned when even 30 degrees spans fewer than minPixels.
    return 30;
}

QString FormatDegrees(double value, double step, bool longitude)
{
    int decimals = 0;
    // Counts the decimals needed to show the step exactly, up to four. For example, 0.5 needs 1,
    // 0.05 needs 2, and 1 or 15 need 0.
    while (decimals < 4 &&
           std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-9)
        ++decimals;
    QChar hemisphere = longitude ? (value < 0 ? 'W' : 'E') : (value < 0 ? 'S' : 'N');
    // Lines are reached by repeated addition, so zero may arrive as a tiny remainder. Anything
    // within a thousandth of a step of zero gets no hemisphere letter.
    if (std::fabs(value) < step / 1000)
        hemisphere = QChar();
    // QChar 0x00B0 is the degree sign.
    QString text = QString::number(std::fabs(value), 'f', decimals) + QChar(0x00B0);
    if (!hemisphere.isNull())
        text += hemisphere;
    return text;
}

void DrawGrid(QPainter& painter, QPointF origin, double world, QSize size, bool labels,
              const std::vector<QRectF>& keepOut)
{
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), size), kPaper);
    const double step = GridStep(world, 90.0);
    double lonLeft, latTop, lonRight, latBottom;
    // The top-left corner gives the smallest longitude and the top latitude; the bottom-right
    // corner gives the opposite pair.
    FromUnit(QPointF(origin.x() / world, origin.y() / world), &lonLeft, &latTop);
    FromUnit(QPointF((origin.x() + size.width()) / world, (origin.y() + size.height()) / world), &lonRight,
             &latBottom);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Vertical lines of longitude, with a lighter line half way between.
    const double firstLon = std::floor(lonLeft / step) * step;
    for (double lon = firstLon; lon <= lonRight + step; lon += step / 2) {
        const double x = ToUnit(lon, 0).x() * world - origin.x();
        if (x < 0 || x > size.width())
            continue;
        // Lines come every half step. A line is major when it lies within a quarter step of a
        // multiple of the step, which absorbs the rounding from repeated addition.
        const bool major = std::fabs(std::remainder(lon, step)) < step / 4;
        painter.setPen(QPen(major ? kMajorLine : kMinorLine, 1));
        painter.drawLine(QPointF(x, 0), QPointF(x, size.height()));
    }
    const double firstLat = std::floor(latBottom / step) * step;
    for (double lat = firstLat; lat <= latTop + step; lat += step / 2) {
        // Latitudes beyond kMaxLatitude are skipped before they are projected.
        if (std::fabs(lat) > kMaxLatitude)
            continue;
        const double y = ToUnit(0, lat).y() * world - origin.y();
        if (y < 0 || y > size.height())
            continue;
        const bool major = std::fabs(std::remainder(lat, step)) < step / 4;
        painter.setPen(QPen(major ? kMajorLine : kMinorLine, 1));
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
    }
    if (labels) {
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        for (double lon = firstLon; lon <= lonRight + step; lon += step) {
            const double x = ToUnit(lon, 0).x() * world - origin.x();
            // Longitude labels stop 40 px short of the right edge. Latitude labels need y above
            // 40, which leaves the top strip to the longitude row.
            if (x >= 0 && x < size.width() - 40)
                DrawLabel(painter, FormatDegrees(lon, step, true), QPointF(x, 0), true, keepOut);
        }
        for (double lat = firstLat; lat <= latTop + step; lat += step) {
            if (std::fabs(lat) > kMaxLatitude)
                continue;
            const double y = ToUnit(0, lat).y() * world - origin.y();
            if (y > 40 && y <= size.height())
                DrawLabel(painter, FormatDegrees(lat, step, false), QPointF(0, y), false, keepOut);
        }
    }
    // Restores the font, pen, brush and render hints changed above.
    painter.restore();
}
} // namespace geomo

#pragma once

// A vehicle on the map: its marker pointing into one of eight compass sectors, its name and
// texts beside it as plain text, and its popup as rich text. The popup document loads no
// resource and runs nothing: images, links and scripts in the text stay inert.

#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace geomo
{
struct MapVehicle
{
    QPointF unit;        // position in the unit square
    bool placed = false; // a position was given
    int sector = 0;      // 0 north, clockwise in eighths
    bool alarm = false;
    QString name;
    QString text1;
    QString text2;
    QString popupHtml;
    bool popupOpen = false;
};

// Radius of the marker's disc; a click within it toggles the popup.
constexpr double kMarkerRadius = 11.0;

void DrawVehicle(QPainter& painter, const MapVehicle& vehicle, QPointF at);
// The popup's box for a vehicle at `at` in a view of `size` (kept inside the view).
QRectF PopupRect(const MapVehicle& vehicle, QPointF at, QSizeF size);
void DrawPopup(QPainter& painter, const MapVehicle& vehicle, QPointF at, QSizeF size);
} // namespace geomo

/*
 * Paints a vehicle's marker with its heading arrow, its name and texts as haloed plain text, and
 * its popup as a bubble of rich text with a pointer. PopupRect and DrawPopup each lay the popup
 * out afresh through Layout into an InertDocument, so the placed box and the painted text come
 * from the same steps. Each drawing function saves and restores the painter.
 */
#include "libs/geomo/MapVehicle.h"

#include <algorithm>
#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

namespace geomo
{
namespace
{
constexpr double kPopupWidth = 260.0;
constexpr double kPopupPad = 10.0;
constexpr double kPointer = 10.0;
// Popups longer than this are cut: a text from a recording never lays out pages.
constexpr int kMaxPopupChars = 4096;

const QColor kVehicleBlue(22, 96, 196);
const QColor kVehicleAlarm(208, 48, 40);

// Rich text with every resource refused: no file, image or link is ever read. An image
// gets a blank picture, since the text layout reads a file itself when it gets none.
class InertDocument : public QTextDocument
{
protected:
    // Non-image resources get an empty variant, so nothing is loaded for them.
    QVariant loadResource(int type, const QUrl&) override
    {
        if (type != QTextDocument::ImageResource)
            return {};
        QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        return blank;
    }
};

// Sets the default font and style, cuts the text to kMaxPopupChars, then sets the width twice. The
// first width makes the text wrap at the widest allowed; the second shrinks it to the text's ideal
// width. Example: 260 − 2 × 10 allows 240, and an ideal width of 150.3 gives 152.
void Layout(InertDocument& doc, const QString& html)
{
    doc.setDocumentMargin(0);
    doc.setDefaultStyleSheet(QStringLiteral(".b { font-weight: bold; color: #30363d; }"));
    QFont font;
    font.setPixelSize(12);
    doc.setDefaultFont(font);
    QString text = html.left(kMaxPopupChars);
    // A label's colon is followed by a space, which the popup's text leaves out.
    text.replace(QStringLiteral(":</span>"), QStringLiteral(":</span>&nbsp;"));
    // Trailing breaks and blanks would only add an empty line at the bottom.
    for (bool trimmed = true; trimmed;) {
        // Passes repeat until nothing comes off, since removing one tail can uncover another. For
        // example, "x&nbsp;<br/>" loses the break in the first pass but the &nbsp; only in the
        // second.
        trimmed = false;
        for (const QString& tail : {QStringLiteral("&nbsp;"), QStringLiteral("<br/>"), QStringLiteral(" ")}) {
            if (text.endsWith(tail)) {
                text.chop(tail.size());
                trimmed = true;
            }
        }
    }
    doc.setHtml(text);
    doc.setTextWidth(kPopupWidth - 2 * kPopupPad);
    // Narrower texts get a narrower box.
    doc.setTextWidth(std::min(kPopupWidth - 2 * kPopupPad, std::ceil(doc.idealWidth()) + 1));
}

// The text becomes a path that is stroked with a wide white pen and then filled in the colour on
// top, so it stays readable over any tile.
void DrawHaloText(QPainter& painter, QPointF at, const QString& text, const QColor& colour)
{
    QPainterPath path;
    path.addText(at, painter.font(), text);
    painter.setPen(QPen(QColor(255, 255, 255, 235), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(path);
}
} // namespace

void DrawVehicle(QPainter& painter, const MapVehicle& v, QPointF at)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor body = v.alarm ? kVehicleAlarm : kVehicleBlue;
    // Soft shadow, white ring, coloured disc, then the heading arrow.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawEllipse(at + QPointF(0, 1.5), kMarkerRadius + 2, kMarkerRadius + 2);
    painter.setBrush(Qt::white);
    painter.drawEllipse(at, kMarkerRadius + 2, kMarkerRadius + 2);
    painter.setBrush(body);
    painter.drawEllipse(at, kMarkerRadius, kMarkerRadius);
    painter.translate(at);
    // Before rotation the arrow points up. Each sector turns it 45 degrees clockwise, and only the
    // low three bits count: sector 2 points east, and sector 9 acts as sector 1.
    painter.rotate(45.0 * (v.sector & 7));
    QPolygonF arrow;
    arrow << QPointF(0, -7.5) << QPointF(5.5, 5.5) << QPointF(0, 2.5) << QPointF(-5.5, 5.5);
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow);
    painter.resetTransform();
    painter.restore();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    QFontMetricsF fm(font);
    // The name is centred below the marker and cut at 200 px. A name of only blanks draws nothing.
    if (!v.name.trimmed().isEmpty()) {
        const QString name = fm.elidedText(v.name, Qt::ElideRight, 200);
        DrawHaloText(painter, QPointF(at.x() - fm.horizontalAdvance(name) / 2, at.y() + kMarkerRadius + 16),
                     name, QColor(40, 44, 52));
    }
    font.setBold(false);
    painter.setFont(font);
    // Texts start right of the marker, level with its centre. Each drawn text moves the next one
    // line down, and an empty text takes no line.
    double y = at.y() - 2;
    for (const QString& text : {v.text1, v.text2}) {
        if (text.isEmpty())
            continue;
        DrawHaloText(painter, QPointF(at.x() + kMarkerRadius + 6, y),
                     fm.elidedText(text, Qt::ElideRight, 200), body);
        y += fm.height();
    }
    painter.restore();
}

QRectF PopupRect(const MapVehicle& v, QPointF at, QSizeF size)
{
    InertDocument doc;
    Layout(doc, v.popupHtml);
    const double height = std::ceil(doc.size().height()) + 2 * kPopupPad;
    const double width = std::max(60.0, doc.textWidth() + 2 * kPopupPad);
    // The box sits centred above the marker, clear of the pointer. In the clamp below, the upper
    // bound is kept at 4 or more, because std::clamp needs it not below the lower bound when the
    // view is narrower than the box.
    QRectF box(at.x() - width / 2, at.y() - kMarkerRadius - kPointer - 4 - height, width, height);
    // Kept inside the view where it fits; the pointer still aims at the vehicle.
    box.moveLeft(std::clamp(box.left(), 4.0, std::max(4.0, size.width() - width - 4)));
    // Example: a marker at y 100 with a 120 px box gives a top of −45, so the box moves to 125,
    // below the marker.
    if (box.top() < 4)
        box.moveTop(at.y() + kMarkerRadius + kPointer + 4);
    return box;
}

void DrawPopup(QPainter& painter, const MapVehicle& v, QPointF at, QSizeF size)
{
    InertDocument doc;
    Layout(doc, v.popupHtml);
    const QRectF box = PopupRect(v, at, size);
    // PopupRect moves the box below only when it would leave the top, so a box starting under the
    // vehicle puts the pointer on its top edge.
    const bool below = box.top() > at.y();
    // The tip stays 14 px in from the box's ends, clear of the rounded corners, even when the box
    // was shifted sideways.
    const double tipX = std::clamp(at.x(), box.left() + 14, box.right() - 14);

    QPainterPath bubble;
    bubble.addRoundedRect(box, 6, 6);
    QPolygonF pointer;
    // The pointer's base reaches 1 px into the box, so the united path has no gap at the seam.
    if (below)
        pointer << QPointF(tipX - 8, box.top() + 1) << QPointF(tipX, box.top() - kPointer)
                << QPointF(tipX + 8, box.top() + 1);
    else
        pointer << QPointF(tipX - 8, box.bottom() - 1) << QPointF(tipX, box.bottom() + kPointer)
                << QPointF(tipX + 8, box.bottom() - 1);
    QPainterPath tip;
    tip.addPolygon(pointer);
    bubble = bubble.united(tip);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 45));
    painter.drawPath(bubble.translated(0, 2));
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(196, 200, 206), 1));
    painter.drawPath(bubble);
    // The text is painted from the box's corner plus the padding that PopupRect added to the size.
    painter.translate(box.topLeft() + QPointF(kPopupPad, kPopupPad));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, QColor(48, 54, 61));
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}
} // namespace geomo

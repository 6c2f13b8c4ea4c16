/*
 * Lays out, paints and hit-tests the map's tool bar, which is just a vector of ToolButton values.
 * LayoutToolbar builds it from the view's size and the kind captions, DrawToolbar paints it, and
 * HitToolbar finds the button under a point. Nothing is kept between calls, so drawing and
 * hit-testing agree only when they are given a list laid out for the same size and captions.
 */
#include "libs/geomo/MapToolbar.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace geomo
{
namespace
{
constexpr double kZoomButton = 30.0;
constexpr double kKindHeight = 28.0;
} // namespace

// Zoom buttons stack at the top left. Kind buttons are placed leftwards from the right margin,
// last caption first, so the first caption ends up leftmost. Example: width 400, margin 8 and one
// caption 40 px wide give a 64 px button whose left edge is at 328.
std::vector<ToolButton> LayoutToolbar(QSizeF size, int margin, const std::vector<QString>& captions,
                                      int currentIndex)
{
    std::vector<ToolButton> buttons;
    const double m = margin;
    buttons.push_back(
        {QRectF(m, m, kZoomButton, kZoomButton), ToolButton::ZoomIn, QStringLiteral("+"), false});
    buttons.push_back({QRectF(m, m + kZoomButton, kZoomButton, kZoomButton), ToolButton::ZoomOut,
                       QString(QChar(0x2212)), false});
    QFont font;
    font.setPixelSize(12);
    QFontMetricsF fm(font);
    double right = size.width() - m;
    for (int i = static_cast<int>(captions.size()) - 1; i >= 0; --i) {
        const double width = fm.horizontalAdvance(captions[i]) + 24;
        buttons.push_back({QRectF(right - width, m, width, kKindHeight), i, captions[i], i == currentIndex});
        right -= width;
    }
    return buttons;
}

void DrawToolbar(QPainter& painter, const std::vector<ToolButton>& buttons, int pressed)
{
    if (buttons.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The zoom pair shares one rounded frame, as do the kind buttons.
    QRectF zoomFrame, kindFrame;
    // Negative actions are zoom buttons. Uniting the rects gives each group one frame, and a group
    // with no buttons leaves its frame empty, so it is skipped.
    for (const ToolButton& b : buttons)
        (b.action < 0 ? zoomFrame : kindFrame) |= b.rect;
    for (const QRectF& frame : {zoomFrame, kindFrame}) {
        if (frame.isEmpty())
            continue;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 40));
        // The shadow goes first, 1.5 px lower, and the white frame is drawn over it.
        painter.drawRoundedRect(frame.translated(0, 1.5), 5, 5);
        painter.setBrush(Qt::white);
        painter.setPen(QPen(QColor(190, 194, 200), 1));
        painter.drawRoundedRect(frame, 5, 5);
    }
    for (const ToolButton& b : buttons) {
        QFont font = painter.font();
        font.setPixelSize(b.action < 0 ? 18 : 12);
        font.setBold(b.action < 0 || b.checked);
        painter.setFont(font);
        // A checked kind is filled blue with white text; a button held down but not checked gets a
        // light grey fill.
        if (b.checked || b.action == pressed) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(b.checked ? QColor(22, 96, 196) : QColor(226, 230, 236));
            painter.drawRoundedRect(b.rect.adjusted(2, 2, -2, -2), 4, 4);
        }
        painter.setPen(b.checked ? Qt::white : QColor(52, 58, 66));
        painter.drawText(b.rect, Qt::AlignCenter, b.label);
    }
    // Separators between neighbouring buttons of a frame.
    painter.setPen(QPen(QColor(214, 218, 224), 1));
    // Relies on the layout's order. ZoomIn directly before ZoomOut gets a line on their shared
    // edge. Each kind button follows its right neighbour, so a line at the earlier button's left
    // edge falls between the two. ZoomOut followed by a kind gets no line.
    for (std::size_t i = 1; i < buttons.size(); ++i) {
        const ToolButton& a = buttons[i - 1];
        const ToolButton& b = buttons[i];
        if (a.action == ToolButton::ZoomIn && b.action == ToolButton::ZoomOut)
            painter.drawLine(QPointF(b.rect.left() + 5, b.rect.top()),
                             QPointF(b.rect.right() - 5, b.rect.top()));
        else if (a.action >= 0 && b.action >= 0)
            painter.drawLine(QPointF(a.rect.left(), a.rect.top() + 5),
                             QPointF(a.rect.left(), a.rect.bottom() - 5));
    }
    painter.restore();
}

// The first match in list order wins. The pointer points into `buttons` and is only good while
// that vector lives unchanged.
const ToolButton* HitToolbar(const std::vector<ToolButton>& buttons, QPointF point)
{
    for (const ToolButton& b : buttons) {
        if (b.rect.contains(point))
            return &b;
    }
    return nullptr;
}
} // namespace geomo

#pragma once

// The map's tool bar: zoom buttons at the top left and, when the map offers several kinds,
// one button per kind at the top right with the current kind marked.

#include <vector>

#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace geomo
{
struct ToolButton
{
    enum Action
    {
        ZoomIn = -1,
        ZoomOut = -2
    };
    QRectF rect;
    int action = 0; // an Action, or the kind's position in the kind list
    QString label;
    bool checked = false;
};

// The buttons for a view of `size`; `captions` the kinds' names (none when no kind buttons).
std::vector<ToolButton> LayoutToolbar(QSizeF size, int margin, const std::vector<QString>& captions,
                                      int currentIndex);
void DrawToolbar(QPainter& painter, const std::vector<ToolButton>& buttons, int pressed);
// The button under a point; null when none.
const ToolButton* HitToolbar(const std::vector<ToolButton>& buttons, QPointF point);
} // namespace geomo

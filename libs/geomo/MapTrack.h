#pragma once

// One track: the points pushed to it in unit-square coordinates, how many of them are
// shown, and its drawing. A day at one point a second is 86,400 points; drawing skips
// points that fall on the pixel of the one before and segments wholly outside the view,
// so a repaint costs one pass over the points and a few thousand line segments.

#include <cstddef>
#include <vector>

#include <QPointF>

class QPainter;
class QRectF;

namespace geomo
{
class MapTrack
{
public:
    void Push(QPointF unit) { m_points.push_back(unit); }
    void ShowAll() { m_shown = m_points.size(); }
    std::size_t Size() const { return m_points.size(); }
    std::size_t Shown() const { return m_shown; }

    // Draws the shown points; `origin` is the view's top left in world pixels, `world` the
    // world's size in pixels.
    void Draw(QPainter& painter, QPointF origin, double world, const QRectF& view) const;

private:
    std::vector<QPointF> m_points;
    std::size_t m_shown = 0;
};
} // namespace geomo

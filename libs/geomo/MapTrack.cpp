#include "libs/geomo/MapTrack.h"

#include <cmath>

#include <QPainter>
#include <QPen>
#include <QPolygonF>

namespace geomo
{
namespace
{
// Which side of the view a point lies beyond (Cohen-Sutherland outcode).
int Outcode(QPointF p, const QRectF& r)
{
    int code = 0;
    if (p.x() < r.left())
        code |= 1;
    else if (p.x() > r.right())
        code |= 2;
    if (p.y() < r.top())
        code |= 4;
    else if (p.y() > r.bottom())
        code |= 8;
    return code;
}

void Flush(std::vector<QPolygonF>& runs, QPolygonF& run)
{
    if (run.size() > 1)
        runs.push_back(run);
    run.clear();
}
} // namespace

void MapTrack::Draw(QPainter& painter, QPointF origin, double world, const QRectF& view) const
{
    if (m_shown < 2)
        return;
    // A margin keeps the pen's width from showing the cut at the view's edge.
    const QRectF clip = view.adjusted(-8, -8, 8, 8);
    std::vector<QPolygonF> runs;
    QPolygonF run;
    QPointF last(std::nan(""), 0);
    int lastCode = 0;
    for (std::size_t i = 0; i < m_shown; ++i) {
        const QPointF p(m_points[i].x() * world - origin.x(), m_points[i].y() * world - origin.y());
        const int code = Outcode(p, clip);
        if (std::isnan(last.x())) {
            last = p;
            lastCode = code;
            run << p;
            continue;
        }
        if (std::fabs(p.x() - last.x()) < 1.0 && std::fabs(p.y() - last.y()) < 1.0 && i + 1 < m_shown)
            continue;
        if (code & lastCode) {
            // Both ends beyond the same edge: the segment cannot show.
            Flush(runs, run);
            run << p;
        } else {
            if (run.isEmpty())
                run << last;
            run << p;
        }
        last = p;
        lastCode = code;
    }
    Flush(runs, run);
    if (runs.empty())
        return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    QPen casing(QColor(255, 255, 255, 230), 6.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(casing);
    for (const QPolygonF& r : runs)
        painter.drawPolyline(r);
    QPen line(QColor(30, 111, 217), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(line);
    for (const QPolygonF& r : runs)
        painter.drawPolyline(r);
    painter.restore();
}
} // namespace geomo

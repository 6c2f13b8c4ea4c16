#include "libs/geomo/MapTrack.h"

#include <cmath>
#include <cstdint>
#include <unordered_set>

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

// Douglas-Peucker: keeps the points that stray more than `tolerance` pixels from the chord.
void Simplify(const QPolygonF& in, double tolerance, QPolygonF& out)
{
    const int n = static_cast<int>(in.size());
    std::vector<char> keep(n, 0);
    keep[0] = keep[n - 1] = 1;
    std::vector<std::pair<int, int>> stack{{0, n - 1}};
    const double tol2 = tolerance * tolerance;
    while (!stack.empty()) {
        auto [a, b] = stack.back();
        stack.pop_back();
        const QPointF pa = in[a], d = in[b] - pa;
        const double len2 = d.x() * d.x() + d.y() * d.y();
        double worst = -1;
        int at = -1;
        for (int i = a + 1; i < b; ++i) {
            const QPointF v = in[i] - pa;
            double dist2;
            if (len2 <= 0) {
                dist2 = v.x() * v.x() + v.y() * v.y();
            } else {
                const double cross = v.x() * d.y() - v.y() * d.x();
                dist2 = cross * cross / len2;
            }
            if (dist2 > worst) {
                worst = dist2;
                at = i;
            }
        }
        if (at >= 0 && worst > tol2) {
            keep[at] = 1;
            stack.push_back({a, at});
            stack.push_back({at, b});
        }
    }
    out.clear();
    for (int i = 0; i < n; ++i) {
        if (keep[i])
            out << in[i];
    }
}

void Flush(std::vector<QPolygonF>& runs, QPolygonF& run)
{
    if (run.size() > 1) {
        QPolygonF simple;
        // Within three quarters of a pixel the eye sees no difference.
        Simplify(run, 0.75, simple);
        runs.push_back(std::move(simple));
    }
    run.clear();
}
} // namespace

void MapTrack::Draw(QPainter& painter, QPointF origin, double world, const QRectF& view) const
{
    if (m_shown < 2)
        return;
    // A margin keeps the pen's width from showing the cut at the view's edge.
    const QRectF clip = view.adjusted(-8, -8, 8, 8);
    // Points are kept on a grid of kCell pixels: a point in the cell of the one before adds
    // nothing, and a segment between two cells that was drawn once (a route driven again)
    // is not drawn twice. A day's track within a town collapses to the streets it used.
    constexpr double kCell = 2.0;
    std::unordered_set<std::uint64_t> drawn;
    std::vector<QPolygonF> runs;
    QPolygonF run;
    QPointF last;
    std::int64_t lastCx = 0, lastCy = 0;
    int lastCode = 0;
    bool first = true;
    for (std::size_t i = 0; i < m_shown; ++i) {
        const QPointF p(m_points[i].x() * world - origin.x(), m_points[i].y() * world - origin.y());
        const std::int64_t cx = static_cast<std::int64_t>(std::floor(p.x() / kCell));
        const std::int64_t cy = static_cast<std::int64_t>(std::floor(p.y() / kCell));
        const int code = Outcode(p, clip);
        if (first) {
            first = false;
        } else {
            if (cx == lastCx && cy == lastCy)
                continue;
            bool skip = (code & lastCode) != 0; // both ends beyond the same edge
            if (!skip) {
                // The segment's two cells, in either direction, as one key.
                std::uint64_t a = (static_cast<std::uint64_t>(lastCx & 0xFFFF) << 16) | (lastCy & 0xFFFF);
                std::uint64_t b = (static_cast<std::uint64_t>(cx & 0xFFFF) << 16) | (cy & 0xFFFF);
                if (a > b)
                    std::swap(a, b);
                skip = !drawn.insert((a << 32) | b).second;
            }
            if (skip) {
                Flush(runs, run);
            } else {
                if (run.isEmpty())
                    run << last;
                run << p;
            }
        }
        last = p;
        lastCx = cx;
        lastCy = cy;
        lastCode = code;
    }
    Flush(runs, run);
    if (runs.empty())
        return;

    painter.save();
    painter.setBrush(Qt::NoBrush);
    // Opaque pens, square caps and bevel joins: a translucent casing costs several times the
    // whole paint, round ends an arc at each of thousands of joins that look the same here.
    // The white casing's edge hardly shows on the light map, so only the line is smoothed.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen casing(QColor(255, 255, 255), 6.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(casing);
    for (const QPolygonF& r : runs)
        painter.drawPolyline(r);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen line(QColor(30, 111, 217), 3.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(line);
    for (const QPolygonF& r : runs)
        painter.drawPolyline(r);
    painter.restore();
}
} // namespace geomo

// Regions: QRegion values behind HRGN handles, in device coordinates.

#include <QPainterPath>
#include <QPolygon>

#include "platform/win/GdiObjects.h"

using namespace vantor::gdi;

namespace
{
// The region is stored by value, so later edits to the caller's QRegion do not reach the handle.
HRGN NewRegion(const QRegion& region)
{
    auto r = std::make_shared<Region>();
    r->region = region;
    return reinterpret_cast<HRGN>(Register(r));
}

QRect Normal(int left, int top, int right, int bottom)
{
    // Corners may come in any order; the exclusive right and bottom become QRect's inclusive edge
    // at max - 1. E.g. (30, 50, 10, 20) gives (10, 20) to (29, 49), that is 20 x 30, and equal
    // edges give an empty rectangle.
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

int TypeOf(const QRegion& r)
{
    // One rectangle counts as simple and more than one as complex, matching the region return
    // codes.
    return r.isEmpty() ? NULLREGION : r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRegion FromPath(const QPainterPath& path)
{
    // The curve is flattened into a polygon and its points are rounded to integers.
    return QRegion(path.toFillPolygon().toPolygon(), path.fillRule());
}
} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return NewRegion(QRegion(Normal(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    QRect r = Normal(left, top, right, bottom);
    if (r.isEmpty())
        return NewRegion(QRegion());
    QPainterPath path;
    // The ellipse size gives the full corner diameters, so they are halved into radii; negative
    // sizes count by magnitude.
    path.addRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height()), std::abs(ellipseWidth) / 2.0,
                        std::abs(ellipseHeight) / 2.0);
    // Intersecting with the rectangle stops rounded polygon points from spilling outside its
    // bounds.
    return NewRegion(FromPath(path) & QRegion(r));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    QRect r = Normal(left, top, right, bottom);
    return NewRegion(r.isEmpty() ? QRegion() : QRegion(r, QRegion::Ellipse));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect)
{
    return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    // A count of zero gives an empty region; any fill mode other than WINDING means alternate
    // (odd-even).
    if (!points || count < 0)
        return nullptr;
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    return NewRegion(QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode)
{
    auto d = GetRegion(destination);
    auto a = GetRegion(source1);
    auto b = GetRegion(source2);
    // source2 may be null only for RGN_COPY.
    if (!d || !a || (mode != RGN_COPY && !b))
        return ERROR;
    QRegion result;
    switch (mode) {
    case RGN_AND:
        result = a->region & b->region;
        break;
    case RGN_OR:
        result = a->region | b->region;
        break;
    case RGN_XOR:
        result = a->region ^ b->region;
        break;
    case RGN_DIFF:
        result = a->region - b->region;
        break;
    case RGN_COPY:
        result = a->region;
        break;
    default:
        // An unknown mode leaves the destination unchanged.
        return ERROR;
    }
    // The result is built before the assignment, so the destination may also be one of the
    // sources.
    d->region = result;
    return TypeOf(result);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    auto r = GetRegion(region);
    if (!r)
        return FALSE;
    r->region = QRegion(Normal(left, top, right, bottom));
    return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    auto r = GetRegion(region);
    if (!r)
        return ERROR;
    r->region.translate(dx, dy);
    return TypeOf(r->region);
}

int GetRgnBox(HRGN region, RECT* box)
{
    auto r = GetRegion(region);
    if (!r || !box)
        return ERROR;
    QRect b = r->region.boundingRect();
    *box = r->region.isEmpty() ? RECT{0, 0, 0, 0}
                               : RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    return TypeOf(r->region);
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    auto r = GetRegion(region);
    return r && r->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect)
{
    auto r = GetRegion(region);
    // The RECT goes through ToQRect, so its right and bottom edges are exclusive.
    return r && rect && r->region.intersects(ToQRect(*rect)) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    auto x = GetRegion(a);
    auto y = GetRegion(b);
    return x && y && x->region == y->region ? TRUE : FALSE;
}

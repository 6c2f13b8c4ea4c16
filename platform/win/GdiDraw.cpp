// Drawing: fills, frames, shapes, lines, pixels, blits and gradients.

#include <QPainterPath>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "platform/win/GdiObjects.h"
#include "platform/win/WinUser.h"

using namespace vantor::gdi;

namespace
{
// GDI's cosmetic dash patterns, in pixels on and off.
std::vector<int> DashPattern(int style)
{
    // Lengths alternate on, off, on, ..., starting with on. An empty vector means solid:
    // DrawSegment then treats every pixel as on, and DrawClosed leaves the pen solid.
    switch (style) {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    case PS_DASHDOT:
        return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

bool HasPen(const Dc& dc)
{
    // A null pen and PS_NULL both mean no outline. Callers check this before PenColor, which
    // dereferences the pen.
    return dc.state.pen && dc.state.pen->style != PS_NULL;
}

QColor PenColor(const Dc& dc)
{
    const Pen& p = *dc.state.pen;
    // Only R2_BLACK and R2_WHITE change the colour here. A pen flagged dcPen takes the colour set
    // on the DC instead of its own.
    if (dc.state.rop2 == R2_BLACK)
        return Qt::black;
    if (dc.state.rop2 == R2_WHITE)
        return Qt::white;
    return Color(p.dcPen ? dc.state.dcPenColor : p.color);
}

std::optional<QBrush> DcBrush(const Dc& dc)
{
    // With no brush selected the result is empty, so callers skip the fill. An empty result from
    // QBrushFor passes through the same way.
    if (!dc.state.brush)
        return std::nullopt;
    return QBrushFor(dc, *dc.state.brush);
}

// Fills with a GDI brush; a hatch in OPAQUE mode first lays the background colour.
void FillWith(const Dc& dc, QPainter& p, const QRect& r, const Brush& brush)
{
    auto qb = QBrushFor(dc, brush);
    if (!qb || r.isEmpty())
        return;
    if (brush.style == BS_HATCHED && dc.state.bkMode == OPAQUE)
        p.fillRect(r, Color(dc.state.bkColor));
    if (brush.style == 3)
        p.setBrushOrigin(dc.state.brushOrg);
    p.fillRect(r, *qb);
}

// Pixels of a 1-pixel line from a to b, the end point left out.
std::vector<QPoint> LinePixels(QPoint a, QPoint b)
{
    // Bresenham's line with one combined error term. For (0,0) to (3,1): dx = 3, dy = -1 and err
    // starts at 2, giving (0,0), (1,0), (2,1) before p reaches b. Equal end points give an empty
    // vector.
    std::vector<QPoint> out;
    int dx = std::abs(b.x() - a.x()), sx = a.x() < b.x() ? 1 : -1;
    int dy = -std::abs(b.y() - a.y()), sy = a.y() < b.y() ? 1 : -1;
    int err = dx + dy;
    QPoint p = a;
    while (p != b) {
        out.push_back(p);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.rx() += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.ry() += sy;
        }
    }
    return out;
}

// Draws one segment with the DC's pen; returns how far along the dash
// pattern the next segment starts.
int DrawSegment(Dc& dc, QPainter& p, QPoint a, QPoint b, int phase)
{
    const Pen& pen = *dc.state.pen;
    QColor color = PenColor(dc);
    // Wide pens are drawn solid with Qt and ignore the dash style, so the phase passes through
    // unchanged.
    if (pen.width > 1) {
        QPen qpen(color, pen.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        p.setPen(qpen);
        p.drawLine(a, b);
        return phase;
    }
    std::vector<int> dashes = DashPattern(pen.style);
    int period = 0;
    for (int d : dashes)
        period += d;
    // Maps a pixel index to on or off within the pattern. With PS_DASH (18, 6) and phase 0, pixel
    // 20 gives k = 20, which passes the 18-pixel dash and lands 2 pixels into the gap, so it is
    // off.
    auto on = [&](int i) {
        if (period == 0)
            return true;
        int k = (i + phase) % period;
        for (size_t j = 0; j < dashes.size(); ++j) {
            if (k < dashes[j])
                return j % 2 == 0;
            k -= dashes[j];
        }
        return true;
    };
    std::vector<QPoint> pixels = LinePixels(a, b);
    // In OPAQUE mode the gaps of a dashed line are painted in the background colour; in
    // TRANSPARENT mode they are left alone.
    bool opaqueGaps = period > 0 && dc.state.bkMode == OPAQUE;
    for (size_t i = 0; i < pixels.size();) {
        // Runs of pixels in one row with the same dash state become one rectangle.
        bool state = on(static_cast<int>(i));
        size_t j = i + 1;
        // A run grows only while the pixels stay in one row, keep the same dash state and lie next
        // to each other in x, so it always maps to a solid rectangle.
        while (j < pixels.size() && pixels[j].y() == pixels[i].y() && on(static_cast<int>(j)) == state &&
               std::abs(pixels[j].x() - pixels[i].x()) == static_cast<int>(j - i))
            ++j;
        // Taking the smaller x lets leftward lines, whose pixels run from right to left, make the
        // same rectangle.
        int x0 = std::min(pixels[i].x(), pixels[j - 1].x());
        QRect run(x0, pixels[i].y(), static_cast<int>(j - i), 1);
        if (state)
            p.fillRect(run, color);
        else if (opaqueGaps)
            p.fillRect(run, Color(dc.state.bkColor));
        i = j;
    }
    // For PS_DOT (period 6), phase 0 and 10 pixels, the next segment starts at 4, in the middle of
    // a gap. Solid pens always return 0.
    return period > 0 ? (phase + static_cast<int>(pixels.size())) % period : 0;
}

// Outline and fill of a closed shape given as a path in pixel-centre space.
void DrawClosed(Dc& dc, QPainter& p, const QPainterPath& path)
{
    // Fills take the pixels whose centres lie inside, so the right and bottom
    // edges stay out; the pen runs through the centres of the named pixels.
    auto brush = DcBrush(dc);
    // The fill passes run without a pen, so the outline drawn afterwards is not covered by the
    // fill.
    p.setPen(Qt::NoPen);
    if (brush && dc.state.brush->style == BS_HATCHED && dc.state.bkMode == OPAQUE) {
        p.setBrush(Color(dc.state.bkColor));
        p.drawPath(path);
    }
    if (brush) {
        p.setBrush(*brush);
        p.drawPath(path);
    }
    if (HasPen(dc)) {
        const Pen& pen = *dc.state.pen;
        // A width of 0 makes a cosmetic one-pixel Qt pen for GDI's width 0 and 1.
        QPen qpen(PenColor(dc), pen.width <= 1 ? 0 : pen.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        if (pen.width <= 1 && pen.style != PS_SOLID && pen.style != PS_INSIDEFRAME) {
            QList<qreal> dashes;
            for (int d : DashPattern(pen.style))
                dashes << d;
            if (!dashes.isEmpty())
                qpen.setDashPattern(dashes);
        }
        p.setPen(qpen);
        p.setBrush(Qt::NoBrush);
        // The half-pixel shift puts the stroke through pixel centres, so the outline covers the
        // named pixels and no neighbouring ones.
        p.drawPath(path.translated(0.5, 0.5));
    }
}

QRect Normal(int left, int top, int right, int bottom)
{
    // GDI accepts corners in either order. Right and bottom are excluded: Normal(10, 10, 5, 20)
    // covers x 5 to 9 and y 10 to 19.
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

// The rectangle a shape's outline runs through: inside the bounds when the
// DC has a pen, as GDI places it; without a pen the fill loses the right and bottom pixel.
QRectF OutlineBox(const QRect& r)
{
    // For pixels 0 to 9 this gives 0 to 9 in floating point. Once shifted by half a pixel, the pen
    // runs through the centres of pixels 0 and 9, while the fill takes only the centres 0.5 to
    // 8.5, which are pixels 0 to 8.
    return QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1);
}

bool NeedsSource(DWORD rop)
{
    // A ternary raster code keeps its truth table in bits 16 to 23. Shifting by 2 lines up the
    // entries that differ only in the source bit, and a set bit after the XOR means the source
    // matters. SRCCOPY (0xCC) gives 0xCC ^ 0x33 = 0xFF, which needs a source; PATCOPY (0xF0) gives
    // 0xF0 ^ 0x3C = 0xCC, which masks to 0, so it needs none.
    return ((rop >> 2) ^ rop) & 0x330000;
}

std::optional<QPainter::CompositionMode> SourceMode(DWORD rop)
{
    // Only these eight source codes are supported. Any other code yields nullopt, and PutImage
    // then returns FALSE.
    switch (rop) {
    case SRCCOPY:
        return QPainter::CompositionMode_Source;
    case SRCAND:
        return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT:
        return QPainter::RasterOp_SourceOrDestination;
    case SRCINVERT:
        return QPainter::RasterOp_SourceXorDestination;
    case SRCERASE:
        return QPainter::RasterOp_SourceAndNotDestination;
    case NOTSRCCOPY:
        return QPainter::RasterOp_NotSource;
    case NOTSRCERASE:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case MERGEPAINT:
        return QPainter::RasterOp_NotSourceOrDestination;
    default:
        return std::nullopt;
    }
}

BOOL PatternBlt(Dc& dc, const QRect& r, DWORD rop)
{
    Paint p(dc);
    if (!p)
        return FALSE;
    // An empty rectangle still counts as success, while a failed Paint returns FALSE.
    if (r.isEmpty())
        return TRUE;
    switch (rop) {
    case BLACKNESS:
        p->fillRect(r, Qt::black);
        return TRUE;
    case WHITENESS:
        p->fillRect(r, Qt::white);
        return TRUE;
    case DSTINVERT:
        if (!dc.Printing()) {
            p->setCompositionMode(QPainter::RasterOp_NotDestination);
            p->fillRect(r, Qt::black);
        }
        return TRUE;
    case PATCOPY:
    case PATINVERT:
        // With no brush selected there is nothing to copy, so the call succeeds without drawing.
        if (!dc.state.brush)
            return TRUE;
        if (rop == PATINVERT && !dc.Printing())
            p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        FillWith(dc, *p, r, *dc.state.brush);
        return TRUE;
    // Any other code that needs no source fails instead of being approximated.
    default:
        return FALSE;
    }
}

// Copies src (already the destination's size and orientation) to dest with the raster operation.
BOOL PutImage(Dc& dc, const QRect& dest, const QImage& src, DWORD rop)
{
    auto mode = SourceMode(rop);
    if (!mode)
        return FALSE;
    Paint p(dc);
    if (!p)
        return FALSE;
    if (dc.Printing()) {
        // Printers know no raster operations: inverted copies still invert, the rest copy.
        QImage img = src;
        if (rop == NOTSRCCOPY)
            img.invertPixels();
        // Only the top-left of dest is used, because src must already be dest's size.
        p->drawImage(dest.topLeft(), img);
        return TRUE;
    }
    p->setCompositionMode(*mode);
    p->drawImage(dest.topLeft(), src);
    return TRUE;
}

// A blit's rectangle: a negative extent runs leftwards (upwards) from the
// pixel at x, so (15, -16) covers 0 to 15.
QRect Span(int x, int y, int w, int h)
{
    int left = w < 0 ? x + w + 1 : x;
    int top = h < 0 ? y + h + 1 : y;
    return QRect(left, top, std::abs(w), std::abs(h));
}

struct BlitSource
{
    QImage image;
    QRect dest;
};

// Grabs and scales the source rectangle to the destination's size; negative
// extents on one side only mirror the picture.
std::optional<BlitSource> PrepareSource(int x, int y, int w, int h, Dc& src, int sx, int sy, int sw, int sh,
                                        bool keepAlpha, bool smooth)
{
    // Any zero extent gives nothing to copy. StretchBlt turns that into TRUE only when the
    // destination extent is zero.
    if (w == 0 || h == 0 || sw == 0 || sh == 0)
        return std::nullopt;
    QRect from = Span(sx, sy, sw, sh);
    QImage image = GrabSource(src, from, keepAlpha);
    if (image.isNull())
        return std::nullopt;
    QRect dest = Span(x, y, w, h);
    if (dest.size() != from.size())
        image = image.scaled(dest.size(), Qt::IgnoreAspectRatio,
                             smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    // Mirroring happens only when the signs differ. With w = -10 and sw = 10 the picture flips
    // horizontally; with both negative it keeps its orientation.
    bool flipX = (w < 0) != (sw < 0);
    bool flipY = (h < 0) != (sh < 0);
    if (flipX || flipY)
        image = image.mirrored(flipX, flipY);
    return BlitSource{image, dest};
}
} // namespace

namespace
{
// A brush handle may also be a system colour index plus one, as window classes use them.
std::shared_ptr<Brush> BrushOrSysColor(HBRUSH handle)
{
    auto value = reinterpret_cast<uintptr_t>(handle);
    // Handles 1 to 31 are taken as system colour index plus one, so handle 6 uses GetSysColor(5).
    // The top byte is cleared, and the new brush keeps its other fields at their defaults.
    if (value >= 1 && value <= 31) {
        auto b = std::make_shared<Brush>();
        b->color = ::GetSysColor(static_cast<int>(value - 1)) & 0x00FFFFFF;
        return b;
    }
    return GetBrush(handle);
}
} // namespace

int FillRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    auto dc = GetDc(handle);
    auto b = BrushOrSysColor(brush);
    if (!dc || !rect || !b)
        return 0;
    Paint p(*dc);
    if (!p)
        return 0;
    FillWith(*dc, *p, ToQRect(*rect), *b);
    return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    auto dc = GetDc(handle);
    auto b = BrushOrSysColor(brush);
    if (!dc || !rect || !b)
        return 0;
    QRect r = ToQRect(*rect);
    if (r.width() <= 0 || r.height() <= 0)
        return 1;
    Paint p(*dc);
    if (!p)
        return 0;
    // Four one-pixel strips along the edges, with each corner pixel filled by two of them.
    FillWith(*dc, *p, QRect(r.left(), r.top(), r.width(), 1), *b);
    FillWith(*dc, *p, QRect(r.left(), r.bottom(), r.width(), 1), *b);
    FillWith(*dc, *p, QRect(r.left(), r.top(), 1, r.height()), *b);
    FillWith(*dc, *p, QRect(r.right(), r.top(), 1, r.height()), *b);
    return 1;
}

BOOL InvertRect(HDC handle, const RECT* rect)
{
    auto dc = GetDc(handle);
    if (!dc || !rect)
        return FALSE;
    return PatternBlt(*dc, ToQRect(*rect), DSTINVERT);
}

BOOL DrawFocusRect(HDC handle, const RECT* rect)
{
    auto dc = GetDc(handle);
    if (!dc || !rect)
        return FALSE;
    QRect r = ToQRect(*rect);
    if (r.width() <= 0 || r.height() <= 0)
        return TRUE;
    Paint p(*dc);
    if (!p)
        return FALSE;
    if (dc->Printing())
        return TRUE;
    // Every other pixel of the frame inverted, so a second call takes it away.
    p->setCompositionMode(QPainter::RasterOp_NotDestination);
    auto dot = [&](int x, int y) {
        // Parity is counted from the top-left corner, so the dots line up the same way on each
        // call with the same rectangle.
        if (((x - r.left()) + (y - r.top())) % 2 == 0)
            p->fillRect(QRect(x, y, 1, 1), Qt::black);
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        dot(x, r.top());
        // On a one-row rectangle top and bottom are the same row; inverting it twice would cancel
        // out. The same holds for the columns below.
        if (r.bottom() != r.top())
            dot(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        dot(r.left(), y);
        if (r.right() != r.left())
            dot(r.right(), y);
    }
    return TRUE;
}

BOOL DrawEdge(HDC handle, RECT* rect, UINT edge, UINT flags)
{
    auto dc = GetDc(handle);
    if (!dc || !rect)
        return FALSE;
    Paint p(*dc);
    if (!p)
        return FALSE;
    // The classic three-dimensional colours: highlight, light, shadow, dark shadow.
    const QColor hilight(255, 255, 255), light(227, 227, 227), shadow(160, 160, 160), dark(105, 105, 105);
    QRect r = ToQRect(*rect);
    // Each ring draws the chosen sides, then shrinks r on those sides, so the inner ring sits just
    // inside the outer one.
    auto ring = [&](const QColor& topLeft, const QColor& bottomRight) {
        if (r.width() <= 0 || r.height() <= 0)
            return;
        if (flags & BF_TOP)
            p->fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        if (flags & BF_LEFT)
            p->fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        if (flags & BF_BOTTOM)
            p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        if (flags & BF_RIGHT)
            p->fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
        r.adjust(flags & BF_LEFT ? 1 : 0, flags & BF_TOP ? 1 : 0, flags & BF_RIGHT ? -1 : 0,
                 flags & BF_BOTTOM ? -1 : 0);
    };
    // If both raised and sunken bits are set for one ring, raised wins.
    if (edge & BDR_RAISEDOUTER)
        ring(light, dark);
    else if (edge & BDR_SUNKENOUTER)
        ring(shadow, hilight);
    if (edge & BDR_RAISEDINNER)
        ring(hilight, shadow);
    else if (edge & BDR_SUNKENINNER)
        ring(dark, light);
    return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    auto dc = GetDc(handle);
    if (!dc)
        return FALSE;
    Paint p(*dc, true);
    if (!p)
        return FALSE;
    QRect r = Normal(left, top, right, bottom);
    if (r.width() < 1 || r.height() < 1 || !p.Visible())
        return TRUE;
    const Pen* pen = HasPen(*dc) ? dc->state.pen.get() : nullptr;
    // Both the dashed path and the wide-pen path below need a pen, so without one only the fill is
    // drawn.
    if (!pen) {
        // Without a pen the fill stops one pixel short at the right and bottom.
        if (dc->state.brush)
            FillWith(*dc, *p, QRect(r.left(), r.top(), r.width() - 1, r.height() - 1), *dc->state.brush);
        return TRUE;
    }
    int w = std::max(1, pen->width);
    if (dc->state.brush)
        FillWith(*dc, *p, r.adjusted(w, w, -w, -w), *dc->state.brush);
    if (w == 1 && pen->style != PS_SOLID && pen->style != PS_INSIDEFRAME) {
        int phase = 0;
        // The corners go around the rectangle, and DrawSegment leaves each end point out, so every
        // corner pixel is drawn exactly once. The phase carries on so the dashes run around the
        // corners.
        QPoint c[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()};
        for (int i = 0; i < 4; ++i)
            phase = DrawSegment(*dc, *p, c[i], c[i + 1], phase);
        return TRUE;
    }
    QColor color = PenColor(*dc);
    // The clamp keeps the top and bottom bands from reaching past the middle. For a 5-pixel-high
    // rectangle and a width-10 pen, w becomes 3, and the side strips have a height of 5 - 6, which
    // is empty.
    w = std::min({w, (r.width() + 1) / 2, (r.height() + 1) / 2});
    p->fillRect(QRect(r.left(), r.top(), r.width(), w), color);
    p->fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), color);
    p->fillRect(QRect(r.left(), r.top() + w, w, r.height() - 2 * w), color);
    p->fillRect(QRect(r.right() - w + 1, r.top() + w, w, r.height() - 2 * w), color);
    return TRUE;
}

BOOL RoundRect(HDC handle, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    auto dc = GetDc(handle);
    if (!dc)
        return FALSE;
    Paint p(*dc, true);
    if (!p)
        return FALSE;
    QRect r = Normal(left, top, right, bottom);
    // Shapes narrower or lower than 2 pixels draw nothing but still succeed.
    if (r.width() < 2 || r.height() < 2 || !p.Visible())
        return TRUE;
    QPainterPath path;
    // GDI gives the corner ellipse's full width and height; Qt wants radii, so each is halved.
    path.addRoundedRect(OutlineBox(r), std::abs(ellipseWidth) / 2.0, std::abs(ellipseHeight) / 2.0);
    DrawClosed(*dc, *p, path);
    return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom)
{
    auto dc = GetDc(handle);
    if (!dc)
        return FALSE;
    Paint p(*dc, true);
    if (!p)
        return FALSE;
    QRect r = Normal(left, top, right, bottom);
    if (r.width() < 2 || r.height() < 2 || !p.Visible())
        return TRUE;
    QPainterPath path;
    path.addEllipse(OutlineBox(r));
    DrawClosed(*dc, *p, path);
    return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count)
{
    auto dc = GetDc(handle);
    // Fewer than two points fail instead of drawing nothing.
    if (!dc || !points || count < 2)
        return FALSE;
    Paint p(*dc, true);
    if (!p)
        return FALSE;
    if (!p.Visible())
        return TRUE;
    QPolygonF polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPointF(points[i].x, points[i].y);
    QPainterPath path;
    path.addPolygon(polygon);
    // Closing the subpath joins the last point back to the first, so callers need not repeat it.
    path.closeSubpath();
    path.setFillRule(dc->state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    DrawClosed(*dc, *p, path);
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count)
{
    auto dc = GetDc(handle);
    if (!dc || !points || count < 2)
        return FALSE;
    Paint p(*dc, true);
    if (!p)
        return FALSE;
    if (!HasPen(*dc) || !p.Visible())
        return TRUE;
    int phase = 0;
    // The phase carries across segments, so the dash pattern runs on through the joints. The final
    // end point is not drawn, as with LineTo.
    for (int i = 1; i < count; ++i)
        phase = DrawSegment(*dc, *p, QPoint(points[i - 1].x, points[i - 1].y),
                            QPoint(points[i].x, points[i].y), phase);
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y)
{
    auto dc = GetDc(handle);
    if (!dc)
        return FALSE;
    QPoint from = dc->state.position;
    // The position moves before painting, so it advances even when Paint fails or nothing is
    // visible.
    dc->state.position = QPoint(x, y);
    Paint p(*dc, true);
    if (!p)
        return FALSE;
    if (HasPen(*dc) && p.Visible())
        DrawSegment(*dc, *p, from, QPoint(x, y), 0);
    return TRUE;
}

BOOL AngleArc(HDC handle, int x, int y, DWORD radius, FLOAT startAngle, FLOAT sweepAngle)
{
    auto dc = GetDc(handle);
    // Radii above the largest int fail. A smaller radius still goes through the double math below.
    if (!dc || radius > 0x7FFFFFFFu)
        return FALSE;
    // Angles run counter-clockwise as seen on the screen, y growing downwards.
    const double pi = 3.14159265358979323846;
    const double r = static_cast<double>(radius);
    auto at = [&](double degrees) {
        const double a = degrees * pi / 180.0;
        return QPoint(x + static_cast<int>(std::lround(r * std::cos(a))),
                      y - static_cast<int>(std::lround(r * std::sin(a))));
    };
    // The current position comes first, so Polyline also draws the straight line from it to the
    // arc's start.
    std::vector<QPoint> points{dc->state.position, at(startAngle)};
    // Steps of at most one pixel along the curve keep the arc one pixel thin.
    const double length = std::fabs(sweepAngle) * pi / 180.0 * r;
    // For radius 10 and a sweep of 90 degrees, length is about 15.7, so 16 steps. Points that
    // round to the previous one are dropped.
    const int steps = std::max(1, static_cast<int>(std::ceil(length)));
    for (int i = 1; i <= steps; ++i) {
        const QPoint next = at(startAngle + sweepAngle * static_cast<double>(i) / steps);
        if (next != points.back())
            points.push_back(next);
    }
    // The position ends at the arc's last point, computed directly and not taken from the rounded
    // steps.
    dc->state.position = at(static_cast<double>(startAngle) + sweepAngle);
    std::vector<POINT> line;
    for (const QPoint& point : points)
        line.push_back(POINT{point.x(), point.y()});
    // There are always at least two points, so Polyline draws them with the DC's pen and its own
    // checks.
    return Polyline(handle, line.data(), static_cast<int>(line.size()));
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color)
{
    auto dc = GetDc(handle);
    if (!dc)
        return CLR_INVALID;
    Paint p(*dc);
    if (!p)
        return CLR_INVALID;
    p->fillRect(QRect(x, y, 1, 1), Color(color));
    // The colour asked for is returned with its top byte cleared, not read back from the surface.
    return color & 0x00FFFFFF;
}

COLORREF GetPixel(HDC handle, int x, int y)
{
    auto dc = GetDc(handle);
    if (!dc)
        return CLR_INVALID;
    QTransform toImage;
    QImage* image = dc->PixelImage(&toImage);
    if (!image)
        return CLR_INVALID;
    // The DC offset turns the logical point into device space, where the clip region is checked.
    // toImage then maps the point into the pixel image. A point outside the clip or the image
    // gives CLR_INVALID.
    QPoint device = QPoint(x, y) + dc->Offset();
    if (dc->state.clip && !dc->state.clip->contains(device))
        return CLR_INVALID;
    QPoint at = toImage.map(device);
    if (!image->rect().contains(at))
        return CLR_INVALID;
    QRgb c = image->pixel(at);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop)
{
    auto dc = GetDc(handle);
    // Codes that read a source are refused here; BitBlt and StretchBlt handle those.
    if (!dc || NeedsSource(rop))
        return FALSE;
    return PatternBlt(*dc, Normal(x, y, x + width, y + height), rop);
}

BOOL StretchBlt(HDC handle, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                DWORD rop)
{
    auto dc = GetDc(handle);
    if (!dc)
        return FALSE;
    // Codes that need no source ignore the source DC entirely.
    if (!NeedsSource(rop))
        return PatternBlt(*dc, Normal(x, y, x + width, y + height), rop);
    auto src = GetDc(source);
    if (!src)
        return FALSE;
    // HALFTONE asks for smooth scaling; every other stretch mode uses the fast one.
    bool smooth = dc->state.stretchMode == HALFTONE;
    auto prepared = PrepareSource(x, y, width, height, *src, sx, sy, sw, sh, false, smooth);
    if (!prepared)
        return width == 0 || height == 0 ? TRUE : FALSE;
    return PutImage(*dc, prepared->dest, prepared->image, rop);
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop)
{
    return StretchBlt(dc, x, y, width, height, source, sx, sy, width, height, rop);
}

BOOL TransparentBlt(HDC handle, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                    int sh, UINT transparent)
{
    auto dc = GetDc(handle);
    auto src = GetDc(source);
    // Negative extents fail here, so this call never mirrors.
    if (!dc || !src || width < 0 || height < 0 || sw < 0 || sh < 0)
        return FALSE;
    // Fast scaling copies pixels without blending them, so the key colour survives scaling
    // exactly.
    auto prepared = PrepareSource(x, y, width, height, *src, sx, sy, sw, sh, false, false);
    if (!prepared)
        return FALSE;
    QImage image = prepared->image.convertToFormat(QImage::Format_ARGB32);
    QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
    for (int row = 0; row < image.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int col = 0; col < image.width(); ++col)
            if ((line[col] & 0x00FFFFFFu) == (key & 0x00FFFFFFu))
                line[col] = 0;
    }
    Paint p(*dc);
    if (!p)
        return FALSE;
    p->drawImage(prepared->dest.topLeft(), image);
    return TRUE;
}

BOOL AlphaBlend(HDC handle, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend)
{
    auto dc = GetDc(handle);
    auto src = GetDc(source);
    if (!dc || !src || width < 0 || height < 0 || sw < 0 || sh < 0 || blend.BlendOp != AC_SRC_OVER)
        return FALSE;
    // Per-pixel alpha is kept from the source only with AC_SRC_ALPHA. The constant alpha then
    // scales the whole image through the painter's opacity.
    bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    auto prepared =
        PrepareSource(x, y, width, height, *src, sx, sy, sw, sh, perPixel, dc->state.stretchMode == HALFTONE);
    if (!prepared)
        return FALSE;
    Paint p(*dc);
    if (!p)
        return FALSE;
    p->setOpacity(blend.SourceConstantAlpha / 255.0);
    p->drawImage(prepared->dest.topLeft(), prepared->image);
    return TRUE;
}

BOOL GradientFill(HDC handle, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                  ULONG mode)
{
    auto dc = GetDc(handle);
    if (!dc || !vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V))
        return FALSE;
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    // Every index is checked before anything is drawn, so one bad rectangle leaves the DC
    // untouched.
    for (ULONG i = 0; i < meshCount; ++i)
        if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount)
            return FALSE;
    Paint p(*dc);
    if (!p)
        return FALSE;
    bool vertical = mode == GRADIENT_FILL_RECT_V;
    for (ULONG i = 0; i < meshCount; ++i) {
        TRIVERTEX a = vertices[rects[i].UpperLeft];
        TRIVERTEX b = vertices[rects[i].LowerRight];
        QRect r = Normal(a.x, a.y, b.x, b.y);
        if (r.isEmpty())
            continue;
        // Each colour belongs to its vertex, whichever corner it names.
        if (vertical ? a.y > b.y : a.x > b.x)
            std::swap(a, b);
        int steps = vertical ? r.height() : r.width();
        for (int s = 0; s < steps; ++s) {
            auto mix = [&](COLOR16 from, COLOR16 to) {
                // TRIVERTEX colours run 0 to 0xFF00, and the shift brings them down to 8 bits.
                // From 0 to 0xFF00 over 4 steps, step 2 gives 0x7F80, which becomes 127. The last
                // band stops one step short of the end colour.
                return (static_cast<int>(from) +
                        (static_cast<int>(to) - static_cast<int>(from)) * s / steps) >>
                       8;
            };
            QColor c(mix(a.Red, b.Red), mix(a.Green, b.Green), mix(a.Blue, b.Blue));
            QRect band = vertical ? QRect(r.left(), r.top() + s, r.width(), 1)
                                  : QRect(r.left() + s, r.top(), 1, r.height());
            p->fillRect(band, c);
        }
    }
    return TRUE;
}

namespace
{
BOOL PaintRegion(HDC handle, HRGN region, std::function<void(Dc&, QPainter&, const QRegion&)> draw)
{
    auto dc = GetDc(handle);
    auto r = GetRegion(region);
    if (!dc || !r)
        return FALSE;
    Paint p(*dc);
    if (!p)
        return FALSE;
    // An empty region succeeds without drawing.
    if (!r->region.isEmpty())
        draw(*dc, *p, r->region);
    return TRUE;
}
} // namespace

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    auto b = GetBrush(brush);
    if (!b)
        return FALSE;
    return PaintRegion(dc, region, [&](Dc& d, QPainter& p, const QRegion& rgn) {
        // IntersectClip combines the region with any clip already on the painter, so the fill of
        // the bounding box stays inside both.
        p.setClipRegion(rgn, Qt::IntersectClip);
        FillWith(d, p, rgn.boundingRect(), *b);
    });
}

BOOL PaintRgn(HDC dc, HRGN region)
{
    return PaintRegion(dc, region, [&](Dc& d, QPainter& p, const QRegion& rgn) {
        if (!d.state.brush)
            return;
        p.setClipRegion(rgn, Qt::IntersectClip);
        FillWith(d, p, rgn.boundingRect(), *d.state.brush);
    });
}

BOOL InvertRgn(HDC dc, HRGN region)
{
    return PaintRegion(dc, region, [&](Dc& d, QPainter& p, const QRegion& rgn) {
        // Inversion is skipped on printers but still reported as success.
        if (d.Printing())
            return;
        p.setClipRegion(rgn, Qt::IntersectClip);
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.fillRect(rgn.boundingRect(), Qt::black);
    });
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height)
{
    auto b = GetBrush(brush);
    if (!b || width < 1 || height < 1)
        return FALSE;
    return PaintRegion(dc, region, [&](Dc& d, QPainter& p, const QRegion& rgn) {
        // The frame is what the region loses when shrunk by the width and height.
        QRegion inner = rgn & rgn.translated(width, 0) & rgn.translated(-width, 0) &
                        rgn.translated(0, height) & rgn.translated(0, -height);
        QRegion frame = rgn - inner;
        p.setClipRegion(frame, Qt::IntersectClip);
        FillWith(d, p, frame.boundingRect(), *b);
    });
}

/*
 * Draws onto a device context or a Bitmap's pixels through QPainter. Every drawing call goes
 * through Paint, which applies the interpolation, smoothing and compositing modes and scales page
 * units to device pixels using the page unit, page scale and the DC's DPI, or 96 without a DC.
 * Failures are kept in m_lastStatus until GetLastStatus reads and clears them. The DrawImage
 * overloads all end in the RectF form with a source rectangle, which may average the source down
 * and frame it for clamped edges before painting.
 */
#include "platform/gdiplus/Graphics.h"

#include <QImage>
#include <QPainter>

#include <cmath>

#include "platform/win/GdiObjects.h"

namespace Gdiplus
{
namespace
{
QColor ToQColor(const Color& c)
{
    return QColor(c.GetR(), c.GetG(), c.GetB(), c.GetA());
}

// The source with a one-pixel frame of the border colour, so that scaling
// blends the edges with it.
QImage WithBorder(const QImage& source, const Color& border)
{
    // Premultiplied, as the fill and drawing expect; Source mode below copies the picture, alpha
    // included, into the interior instead of blending it over the border colour.
    QImage framed(source.width() + 2, source.height() + 2, QImage::Format_ARGB32_Premultiplied);
    framed.fill(ToQColor(border));
    QPainter p(&framed);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(1, 1, source);
    return framed;
}
} // namespace

Graphics::Graphics(HDC dc) : m_dc(dc)
{
    // An unknown DC marks the Graphics failed now; Paint looks the DC up again on each call and
    // fails then too.
    if (!vantor::gdi::GetDc(dc))
        m_lastStatus = InvalidParameter;
}

Graphics::Graphics(Image* image) : m_target(image)
{
    // Only a Bitmap with pixels can be drawn on; other images are refused here and again in Paint.
    if (!image || !image->Pixels() || !dynamic_cast<Bitmap*>(image))
        m_lastStatus = InvalidParameter;
}

Status Graphics::SetStatus(Status status)
{
    // Only failures are kept, so a later success does not hide an earlier error.
    if (status != Ok)
        m_lastStatus = status;
    return status;
}

// Reading clears the stored status, so a second call returns Ok.
Status Graphics::GetLastStatus()
{
    Status s = m_lastStatus;
    m_lastStatus = Ok;
    return s;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode)
{
    if (mode == InterpolationModeInvalid)
        return SetStatus(InvalidParameter);
    m_interpolation = mode;
    return Ok;
}

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    if (mode == SmoothingModeInvalid)
        return SetStatus(InvalidParameter);
    m_smoothing = mode;
    return Ok;
}

Status Graphics::SetCompositingMode(CompositingMode mode)
{
    m_compositing = mode;
    return Ok;
}

bool Graphics::Printing() const
{
    auto dc = m_dc ? vantor::gdi::GetDc(m_dc) : nullptr;
    return dc && dc->Printing();
}

REAL Graphics::GetDpiX() const
{
    auto dc = m_dc ? vantor::gdi::GetDc(m_dc) : nullptr;
    // Without a DC 96 DPI is assumed, so physical units on a bitmap convert at that rate.
    return dc ? REAL(dc->dpiX) : REAL(96);
}

REAL Graphics::GetDpiY() const
{
    auto dc = m_dc ? vantor::gdi::GetDc(m_dc) : nullptr;
    return dc ? REAL(dc->dpiY) : REAL(96);
}

// Device pixels per page unit times the page scale: at 96 DPI UnitPoint gives 96/72, about 1.333,
// and with scale 2 about 2.667.
double Graphics::UnitScale(bool vertical) const
{
    double dpi = vertical ? GetDpiY() : GetDpiX();
    double perUnit = 1;
    switch (m_pageUnit) {
    case UnitDisplay:
        // Display units are hundredths of an inch on a printer and pixels elsewhere.
        perUnit = Printing() ? dpi / 100 : 1;
        break;
    case UnitPoint:
        perUnit = dpi / 72;
        break;
    case UnitInch:
        perUnit = dpi;
        break;
    case UnitDocument:
        perUnit = dpi / 300;
        break;
    case UnitMillimeter:
        perUnit = dpi / 25.4;
        break;
    default:
        break;
    }
    return perUnit * m_pageScale;
}

Status Graphics::SetPageUnit(Unit unit)
{
    // UnitWorld is no page unit, and values past UnitMillimeter are refused.
    if (unit == UnitWorld || unit > UnitMillimeter)
        return SetStatus(InvalidParameter);
    m_pageUnit = unit;
    return Ok;
}

Status Graphics::SetPageScale(REAL scale)
{
    // Negated so that NaN is refused along with zero and negatives.
    if (!(scale > 0))
        return SetStatus(InvalidParameter);
    m_pageScale = scale;
    return Ok;
}

Status Graphics::TransformPoints(CoordinateSpace destination, CoordinateSpace source, PointF* points,
                                 INT count)
{
    if (!points || count < 0)
        return SetStatus(InvalidParameter);
    auto toDevice = [](CoordinateSpace space) { return space == CoordinateSpaceDevice; };
    // World and page space are treated alike, having no world transform; only crossing to or from
    // device space moves points.
    if (toDevice(destination) == toDevice(source))
        return Ok;
    double sx = UnitScale(false), sy = UnitScale(true);
    for (INT i = 0; i < count; ++i) {
        // At UnitPoint and 96 DPI, X 72 becomes 96 device pixels, and 96 goes back to 72.
        points[i].X = REAL(toDevice(destination) ? points[i].X * sx : points[i].X / sx);
        points[i].Y = REAL(toDevice(destination) ? points[i].Y * sy : points[i].Y / sy);
    }
    return Ok;
}

// Runs draw on a painter set up for the current modes and page scale, over the DC or begun on the
// target's pixels; begin fails, giving ObjectBusy, when Qt cannot paint there, such as while
// another painter is active.
template <class Draw> Status Graphics::Paint(Draw draw)
{
    auto setup = [&](QPainter& p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, m_interpolation != InterpolationModeNearestNeighbor);
        p.setRenderHint(QPainter::Antialiasing,
                        m_smoothing == SmoothingModeAntiAlias || m_smoothing == SmoothingModeHighQuality);
        p.setCompositionMode(m_compositing == CompositingModeSourceCopy
                                 ? QPainter::CompositionMode_Source
                                 : QPainter::CompositionMode_SourceOver);
    };
    if (m_dc) {
        auto dc = vantor::gdi::GetDc(m_dc);
        if (!dc)
            return SetStatus(InvalidParameter);
        vantor::gdi::Paint p(*dc);
        if (!p)
            return SetStatus(WrongState);
        setup(*p);
        // Scaling after setup lets draw work in page units.
        p->scale(UnitScale(false), UnitScale(true));
        draw(*p);
        return Ok;
    }
    QImage* pixels = m_target ? m_target->Pixels() : nullptr;
    if (!pixels || !dynamic_cast<Bitmap*>(m_target))
        return SetStatus(InvalidParameter);
    QPainter p;
    if (!p.begin(pixels))
        return SetStatus(ObjectBusy);
    setup(p);
    p.scale(UnitScale(false), UnitScale(true));
    draw(p);
    p.end();
    return Ok;
}

Status Graphics::Clear(const Color& color)
{
    return Paint([&](QPainter& p) {
        // Source mode and an identity transform make the fill replace every device pixel, alpha
        // included, whatever the page unit.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.resetTransform();
        p.fillRect(QRect(0, 0, p.device()->width(), p.device()->height()), ToQColor(color));
    });
}

Status Graphics::FillRectangle(const Brush* brush, const RectF& rect)
{
    if (!brush)
        return SetStatus(InvalidParameter);
    return Paint([&](QPainter& p) {
        p.fillRect(QRectF(rect.X, rect.Y, rect.Width, rect.Height), ToQColor(brush->FillColor()));
    });
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height)
{
    return FillRectangle(brush, RectF(REAL(x), REAL(y), REAL(width), REAL(height)));
}

Status Graphics::DrawImage(Image* image, const RectF& dest, REAL sx, REAL sy, REAL sw, REAL sh, Unit,
                           const ImageAttributes* attributes, void*, void*)
{
    QImage* pixels = image ? image->Pixels() : nullptr;
    // A zero destination extent draws nothing yet succeeds, while a non-positive source extent is
    // an error.
    if (!pixels || sw <= 0 || sh <= 0)
        return SetStatus(InvalidParameter);
    if (dest.Width == 0 || dest.Height == 0)
        return Ok;
    QImage source = *pixels;
    if (image == m_target)
        source = pixels->copy(); // drawing a picture onto itself reads a snapshot
    QRectF from(sx, sy, sw, sh);
    bool smooth = m_interpolation != InterpolationModeNearestNeighbor;
    // Uses the destination's absolute size, so mirroring does not change the choice.
    double scaleX = std::abs(dest.Width) / sw, scaleY = std::abs(dest.Height) / sh;
    if (smooth && (scaleX < 0.5 || scaleY < 0.5)) {
        // Strong shrinking: average the source down first, as bilinear sampling alone would alias.
        QRect whole = from.toAlignedRect().intersected(source.rect());
        if (!whole.isEmpty()) {
            // A 400 by 300 source into 100 by 100 gives factors 0.25 and 0.333, so it is averaged
            // down to 100 by 100 first.
            int w = std::max(1, static_cast<int>(std::lround(whole.width() * scaleX)));
            int h = std::max(1, static_cast<int>(std::lround(whole.height() * scaleY)));
            // The whole picture is scaled as it is; only a part needs a copy of its own first.
            if (whole != source.rect())
                source = source.copy(whole);
            source = source.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // Maps the source rectangle into the shrunk picture: 400 wide shrunk to 100 turns x
            // 40, width 200 into x 10, width 50.
            from = QRectF((from.x() - whole.x()) * w / whole.width(),
                          (from.y() - whole.y()) * h / whole.height(), from.width() * w / whole.width(),
                          from.height() * h / whole.height());
        }
    }
    // Qt samples only inside the source rectangle; for the clamp mode the
    // rectangle grows by one framed pixel and the drawing is cut back to dest.
    bool framed = attributes && attributes->GetWrapMode() == WrapModeClamp;
    QRectF target(0, 0, std::abs(dest.Width), std::abs(dest.Height));
    QRectF clip = target;
    if (framed) {
        source = WithBorder(source, attributes->GetBorderColor());
        // One source pixel's size in the destination, so the frame pixels land just outside target
        // and the clip cuts them off.
        double px = target.width() / from.width(), py = target.height() / from.height();
        // Skips the one-pixel frame and widens by a pixel on each side: 10 pixels onto 50 give px
        // 5, so 12 pixels go onto 60 starting at -5, keeping the ratio.
        from = from.translated(1, 1).adjusted(-1, -1, 1, 1);
        target.adjust(-px, -py, px, py);
    }
    return Paint([&](QPainter& p) {
        // Negative extents mirror the picture about the rectangle's origin.
        p.translate(dest.X, dest.Y);
        p.scale(dest.Width < 0 ? -1 : 1, dest.Height < 0 ? -1 : 1);
        if (framed)
            p.setClipRect(clip, Qt::IntersectClip);
        p.drawImage(target, source, from);
    });
}

Status Graphics::DrawImage(Image* image, const Rect& dest, INT sx, INT sy, INT sw, INT sh, Unit unit,
                           const ImageAttributes* attributes, void* callback, void* data)
{
    return DrawImage(image, RectF(REAL(dest.X), REAL(dest.Y), REAL(dest.Width), REAL(dest.Height)), REAL(sx),
                     REAL(sy), REAL(sw), REAL(sh), unit, attributes, callback, data);
}

Status Graphics::DrawImage(Image* image, const RectF& dest)
{
    if (!image || !image->Pixels())
        return SetStatus(InvalidParameter);
    // The whole picture in pixels is the source.
    return DrawImage(image, dest, 0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, const Rect& dest)
{
    return DrawImage(image, RectF(REAL(dest.X), REAL(dest.Y), REAL(dest.Width), REAL(dest.Height)));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height)
{
    return DrawImage(image, RectF(x, y, width, height));
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height)
{
    return DrawImage(image, RectF(REAL(x), REAL(y), REAL(width), REAL(height)));
}

// At the picture's own size in pixels, whatever resolution its file records.
Status Graphics::DrawImage(Image* image, REAL x, REAL y)
{
    if (!image || !image->Pixels())
        return SetStatus(InvalidParameter);
    return DrawImage(image, RectF(x, y, REAL(image->GetWidth()), REAL(image->GetHeight())));
}

Status Graphics::DrawImage(Image* image, INT x, INT y)
{
    return DrawImage(image, REAL(x), REAL(y));
}
} // namespace Gdiplus

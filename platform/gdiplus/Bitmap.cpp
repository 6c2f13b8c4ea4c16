/*
 * Gives Image writable pixels. A Bitmap is made from a file or stream through Image, at a given
 * size, or as an opaque copy of a GDI bitmap, and the From* factories only wrap those constructors
 * in new. Failures are reported through SetStatus and leave the picture null, which GetHBITMAP,
 * GetPixel and SetPixel then answer with InvalidParameter. Pixels are kept as premultiplied ARGB
 * or opaque RGB32, so pixel access converts to and from straight Color values.
 */
#include "platform/gdiplus/Bitmap.h"

#include <QImage>
#include <QPainter>

#include "platform/win/GdiBridge.h"

namespace Gdiplus
{
Bitmap::Bitmap(const WCHAR* filename, BOOL icm) : Image(filename, icm)
{
}

Bitmap::Bitmap(IStream* stream, BOOL icm) : Image(stream, icm)
{
}

Bitmap::Bitmap(INT width, INT height, PixelFormat format)
{
    // Caps the area at 2^28 pixels, multiplied in 64 bits so large sides cannot overflow; 16384 by
    // 16384 is exactly the limit and passes.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > (1LL << 28)) {
        SetStatus(InvalidParameter);
        return;
    }
    // Only the two 32-bit alpha formats keep alpha; every other format, 24-bit included, is stored
    // as opaque 32-bit RGB.
    bool alpha = format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB;
    *m_image = QImage(width, height, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (m_image->isNull()) {
        SetStatus(OutOfMemory);
        return;
    }
    m_image->fill(alpha ? Qt::transparent : Qt::black);
}

Bitmap::Bitmap(HBITMAP bitmap, HPALETTE)
{
    QImage* pixels = vantor::gdi::ImageOf(bitmap);
    if (!pixels) {
        SetStatus(InvalidParameter);
        return;
    }
    // GDI bitmaps carry no alpha that counts: the copy is opaque.
    *m_image = pixels->convertToFormat(QImage::Format_RGB32);
    // Converting to the format an image already has shares its buffer, so this forces a private
    // copy that drawing on the Bitmap cannot write through.
    if (m_image->constBits() == pixels->constBits())
        *m_image = pixels->copy();
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL icm)
{
    return new Bitmap(filename, icm);
}

Bitmap* Bitmap::FromStream(IStream* stream, BOOL icm)
{
    return new Bitmap(stream, icm);
}

Bitmap* Bitmap::FromHBITMAP(HBITMAP bitmap, HPALETTE palette)
{
    return new Bitmap(bitmap, palette);
}

Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* bitmap) const
{
    if (!bitmap)
        return SetStatus(InvalidParameter);
    *bitmap = nullptr;
    if (m_image->isNull())
        return SetStatus(InvalidParameter);
    // Drawing source-over onto an opaque fill drops alpha: a half-transparent red pixel over white
    // comes out pink.
    QImage flat(m_image->size(), QImage::Format_RGB32);
    flat.fill(QColor(background.GetR(), background.GetG(), background.GetB()));
    QPainter painter(&flat);
    painter.drawImage(0, 0, *m_image);
    painter.end();
    *bitmap = vantor::gdi::CreateBitmapFromImage(flat);
    return *bitmap ? Ok : SetStatus(OutOfMemory);
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const
{
    if (!color || m_image->isNull() || !m_image->rect().contains(x, y))
        return SetStatus(InvalidParameter);
    // A pixel with alpha 128 and red 64 reads back with red about 128; opaque RGB32 pixels read
    // with alpha 255 and pass unchanged.
    QRgb c = qUnpremultiply(m_image->pixel(x, y));
    *color = Color(static_cast<BYTE>(qAlpha(c)), static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)),
                   static_cast<BYTE>(qBlue(c)));
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color)
{
    if (m_image->isNull() || !m_image->rect().contains(x, y))
        return SetStatus(InvalidParameter);
    QRgb c = qRgba(color.GetR(), color.GetG(), color.GetB(), color.GetA());
    // Alpha images store premultiplied values, so red 255 at alpha 128 is stored as red 128;
    // opaque images ignore the given alpha and keep 255.
    m_image->setPixel(x, y, m_image->hasAlphaChannel() ? qPremultiply(c) : (c | 0xFF000000u));
    return Ok;
}
} // namespace Gdiplus

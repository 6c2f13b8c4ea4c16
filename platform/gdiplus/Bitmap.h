#pragma once

// An image whose pixels can be drawn on, read and turned into a GDI bitmap.

#include "platform/gdiplus/Image.h"

namespace Gdiplus
{
class Bitmap : public Image
{
public:
    explicit Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    explicit Bitmap(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    // A new bitmap: 32-bit ARGB formats start transparent, the others black.
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    Bitmap(HBITMAP bitmap, HPALETTE palette);

    static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Bitmap* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    static Bitmap* FromHBITMAP(HBITMAP bitmap, HPALETTE palette);

    // A new GDI bitmap of the picture laid over the background colour; the caller deletes it.
    Status GetHBITMAP(const Color& background, HBITMAP* bitmap) const;
    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);
};
} // namespace Gdiplus

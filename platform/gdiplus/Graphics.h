#pragma once

// Drawing pictures onto a device context or into a bitmap. Coordinates are in
// the page unit: by default the display unit, which is a pixel on screens and
// bitmaps and 1/100 inch on a printer.

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/GdiPlusTypes.h"
#include "platform/gdiplus/Image.h"
#include "platform/gdiplus/ImageAttributes.h"

class QPainter;

namespace Gdiplus
{
class Graphics
{
public:
    explicit Graphics(HDC dc);
    // Draws into a bitmap; any other image leaves the object failed (InvalidParameter).
    explicit Graphics(Image* image);
    ~Graphics() = default;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    static Graphics* FromHDC(HDC dc) { return new Graphics(dc); }
    static Graphics* FromImage(Image* image) { return new Graphics(image); }
    Status GetLastStatus();

    Status SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const { return m_interpolation; }
    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return m_smoothing; }
    Status SetCompositingMode(CompositingMode mode);
    CompositingMode GetCompositingMode() const { return m_compositing; }

    Status SetPageUnit(Unit unit);
    Unit GetPageUnit() const { return m_pageUnit; }
    Status SetPageScale(REAL scale);
    REAL GetPageScale() const { return m_pageScale; }
    REAL GetDpiX() const;
    REAL GetDpiY() const;
    // Page and device coordinates (world and page are the same here).
    Status TransformPoints(CoordinateSpace destination, CoordinateSpace source, PointF* points, INT count);

    Status Clear(const Color& color);
    Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
    Status FillRectangle(const Brush* brush, const RectF& rect);

    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Image* image, const Rect& dest);
    Status DrawImage(Image* image, const RectF& dest);
    Status DrawImage(Image* image, const Rect& dest, INT sx, INT sy, INT sw, INT sh, Unit unit,
                     const ImageAttributes* attributes = nullptr, void* callback = nullptr,
                     void* callbackData = nullptr);
    Status DrawImage(Image* image, const RectF& dest, REAL sx, REAL sy, REAL sw, REAL sh, Unit unit,
                     const ImageAttributes* attributes = nullptr, void* callback = nullptr,
                     void* callbackData = nullptr);

private:
    template <class Draw> Status Paint(Draw draw);
    bool Printing() const;
    // Device pixels per page unit, across and down.
    double UnitScale(bool vertical) const;
    Status SetStatus(Status status);

    HDC m_dc = nullptr;
    Image* m_target = nullptr;
    InterpolationMode m_interpolation = InterpolationModeBilinear;
    SmoothingMode m_smoothing = SmoothingModeNone;
    CompositingMode m_compositing = CompositingModeSourceOver;
    Unit m_pageUnit = UnitDisplay;
    REAL m_pageScale = 1;
    Status m_lastStatus = Ok;
};
} // namespace Gdiplus

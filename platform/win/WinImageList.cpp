// Image lists as 32-bit images with alpha: a masked pixel is a transparent
// one. Handles are ids in a table, so a stale handle fails instead of
// reaching freed memory. The table may be used from any thread; a list's
// images are changed and drawn on the UI thread.

#include "platform/win/WinImageList.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QPainter>

#include "platform/win/GdiBridge.h"
#include "platform/win/WinUser.h"

namespace
{
// Each image is its own cx by cy ARGB32 QImage whose masked pixels are stored as fully
// transparent, so drawing needs no separate mask.
struct ImageList
{
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    // CLR_NONE means nothing is painted under transparent pixels; Rendered fills only when another
    // colour is set.
    COLORREF background = CLR_NONE;
    std::vector<QImage> images; // ARGB32, cx by cy
};

struct Table
{
    std::mutex lock;
    std::unordered_map<ULONG_PTR, std::shared_ptr<ImageList>> lists;
    // Pre-incremented before use, so the first list gets 0x1001, and ids are not handed out twice.
    ULONG_PTR last = 0x1000;
};

Table& Lists()
{
    static Table table;
    return table;
}

// Returns a shared pointer copy, so a list stays alive for this caller even if another thread
// destroys its handle meanwhile.
std::shared_ptr<ImageList> Find(HIMAGELIST handle)
{
    Table& t = Lists();
    std::lock_guard<std::mutex> guard(t.lock);
    const auto it = t.lists.find(reinterpret_cast<ULONG_PTR>(handle));
    return it == t.lists.end() ? nullptr : it->second;
}

QRgb Opaque(QRgb pixel)
{
    // Forces alpha to 255 so every kept pixel draws fully opaque.
    return pixel | 0xFF000000u;
}

// Cuts a bitmap into images; transparent(x, y) tells which pixels the mask removes.
template <class Transparent> int Append(ImageList& list, const QImage& strip, Transparent transparent)
{
    // The count rounds down: a 100-pixel strip with cx 16 gives 6 images and drops the last 4
    // columns. A strip narrower than cx or shorter than cy adds nothing and gives -1, and rows
    // below cy are ignored.
    const int count = strip.width() / list.cx;
    if (count <= 0 || strip.height() < list.cy)
        return -1;
    const int first = static_cast<int>(list.images.size());
    for (int i = 0; i < count; ++i) {
        QImage image(list.cx, list.cy, QImage::Format_ARGB32);
        for (int y = 0; y < list.cy; ++y) {
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < list.cx; ++x) {
                const int sx = i * list.cx + x;
                // The transparency test is only consulted for a list made with ILC_MASK; otherwise
                // every pixel is kept.
                out[x] = (list.flags & ILC_MASK) && transparent(sx, y) ? 0u : Opaque(strip.pixel(sx, y));
            }
        }
        list.images.push_back(std::move(image));
    }
    // The index of the first new image: a list holding 3 images that gains 6 returns 3.
    return first;
}

// Gives a null QImage for an unknown bitmap, which callers turn into -1; the RGB32 conversion
// drops any alpha the bitmap had.
QImage PixelsOf(HBITMAP bitmap)
{
    const QImage* image = vantor::gdi::ImageOf(bitmap);
    // A copy: the bitmap may sit in a memory DC whose painter is open on it.
    return image ? image->copy().convertToFormat(QImage::Format_RGB32) : QImage();
}

// What ImageList_Draw puts on the DC for one image.
QImage Rendered(const ImageList& list, const QImage& image, UINT style)
{
    QImage out = image;
    // Any pixel with nonzero alpha becomes black and a transparent one white; background and blend
    // flags are ignored in this case.
    if (style & ILD_MASK) {
        for (int y = 0; y < out.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                row[x] = qAlpha(row[x]) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
        return out;
    }
    // Painting the image over a filled copy lets the background colour show through the
    // transparent pixels; ILD_TRANSPARENT skips the fill.
    if (!(style & ILD_TRANSPARENT) && list.background != CLR_NONE) {
        QImage filled(out.size(), QImage::Format_ARGB32);
        filled.fill(vantor::gdi::ColorOf(list.background));
        QPainter p(&filled);
        p.drawImage(0, 0, out);
        p.end();
        out = filled;
    }
    // SourceAtop tints only where the image already has alpha, so transparent pixels stay clear;
    // when both bits are set, the 50 percent tint wins.
    if (style & (ILD_BLEND25 | ILD_BLEND50)) {
        QColor tint = vantor::gdi::ColorOf(GetSysColor(COLOR_HIGHLIGHT));
        tint.setAlphaF((style & ILD_BLEND50) ? 0.5 : 0.25);
        QPainter p(&out);
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.fillRect(out.rect(), tint);
    }
    return out;
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int /*initial*/, int /*grow*/)
{
    // The initial and grow sizes are ignored because the image vector grows as needed.
    if (cx <= 0 || cy <= 0)
        return nullptr;
    auto list = std::make_shared<ImageList>();
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    Table& t = Lists();
    std::lock_guard<std::mutex> guard(t.lock);
    const ULONG_PTR id = ++t.last;
    t.lists[id] = std::move(list);
    return reinterpret_cast<HIMAGELIST>(id);
}

BOOL ImageList_Destroy(HIMAGELIST handle)
{
    Table& t = Lists();
    std::lock_guard<std::mutex> guard(t.lock);
    // A list still held through Find by another caller lives on until that caller lets go.
    return t.lists.erase(reinterpret_cast<ULONG_PTR>(handle)) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST handle)
{
    const auto list = Find(handle);
    return list ? static_cast<int>(list->images.size()) : -1;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy)
{
    const auto list = Find(handle);
    if (!list || !cx || !cy)
        return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask)
{
    const auto list = Find(handle);
    const QImage strip = PixelsOf(image);
    if (!list || strip.isNull())
        return -1;
    const QImage maskPixels = mask ? PixelsOf(mask) : QImage();
    return Append(*list, strip, [&](int x, int y) {
        // A mask pixel whose grey is 128 or more counts as white, that is transparent. Pixels
        // outside a smaller mask fail valid and stay opaque.
        return maskPixels.valid(x, y) && qGray(maskPixels.pixel(x, y)) >= 128;
    });
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP image, COLORREF mask)
{
    const auto list = Find(handle);
    const QImage strip = PixelsOf(image);
    if (!list || strip.isNull())
        return -1;
    // Only the 24 colour bits are compared, so the alpha byte never keeps a pixel from matching
    // the key.
    const QRgb key = vantor::gdi::ColorOf(mask).rgb() & 0x00FFFFFFu;
    return Append(*list, strip, [&](int x, int y) { return (strip.pixel(x, y) & 0x00FFFFFFu) == key; });
}

BOOL ImageList_Remove(HIMAGELIST handle, int index)
{
    const auto list = Find(handle);
    if (!list)
        return FALSE;
    // Index -1 empties the list. Removing one image shifts every later index down by one.
    if (index == -1) {
        list->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(list->images.size()))
        return FALSE;
    list->images.erase(list->images.begin() + index);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dc, int x, int y, UINT style)
{
    const auto list = Find(handle);
    if (!list || !dc || index < 0 || index >= static_cast<int>(list->images.size()))
        return FALSE;
    // The image is rendered into a temporary bitmap, selected into a memory DC and alpha-blended
    // per pixel (AC_SRC_ALPHA) at the list's own size without stretching. Both temporaries are
    // then released.
    HBITMAP bitmap =
        vantor::gdi::CreateBitmapFromImage(Rendered(*list, list->images[static_cast<size_t>(index)], style));
    HDC source = CreateCompatibleDC(dc);
    // If either temporary could not be made, the other is freed before failing.
    if (!bitmap || !source) {
        if (source)
            DeleteDC(source);
        if (bitmap)
            DeleteObject(ToGdiObject(bitmap));
        return FALSE;
    }
    HGDIOBJ old = SelectObject(source, ToGdiObject(bitmap));
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const BOOL ok = AlphaBlend(dc, x, y, list->cx, list->cy, source, 0, 0, list->cx, list->cy, blend);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(ToGdiObject(bitmap));
    return ok;
}

COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color)
{
    const auto list = Find(handle);
    if (!list)
        return CLR_NONE;
    const COLORREF old = list->background;
    list->background = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST handle)
{
    const auto list = Find(handle);
    return list ? list->background : CLR_NONE;
}

HIMAGELIST ImageList_LoadBitmapW(HINSTANCE instance, LPCWSTR name, int cx, int /*grow*/, COLORREF mask)
{
    HBITMAP bitmap = LoadBitmapW(instance, name);
    if (!bitmap)
        return nullptr;
    BITMAP info{};
    GetObjectW(ToGdiObject(bitmap), sizeof(info), &info);
    // With cx 0 the images are square: a 64 by 16 bitmap gives four 16 by 16 images.
    HIMAGELIST list = ImageList_Create(cx > 0 ? cx : info.bmHeight, info.bmHeight,
                                       ILC_COLOR32 | (mask != CLR_NONE ? ILC_MASK : 0), 0, 0);
    const int first = !list              ? -1
                      : mask != CLR_NONE ? ImageList_AddMasked(list, bitmap, mask)
                                         : ImageList_Add(list, bitmap, nullptr);
    // The bitmap can go at once because Append copied its pixels into the list's images.
    DeleteObject(ToGdiObject(bitmap));
    // When nothing was added, for example because the bitmap was narrower than cx, the empty list
    // is destroyed and null is returned.
    if (first < 0 && list) {
        ImageList_Destroy(list);
        return nullptr;
    }
    return list;
}

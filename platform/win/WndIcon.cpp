// Icons over QImage: the table behind HICON, icon files and resources, and the
// drawing calls (DrawIconEx, DrawState).

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QThread>

#include "platform/win/GdiBridge.h"
#include "platform/win/GdiObjects.h"
#include "platform/win/WinIcon.h"

using namespace vantor::gdi;

namespace
{
// One icon or cursor in the handle table. color and mask hold the Windows-style pair that
// GetIconInfo hands back, and look is the composed image that the drawing calls paint.
struct Icon
{
    QImage color; // ARGB32, black where the mask is set
    QImage mask;  // RGB32, white where the background shows
    QImage look;  // ARGB32 premultiplied: what DrawIconEx paints
    int hotX = 0;
    int hotY = 0;
    // False only for a cursor made through CreateIconIndirect; only then are hotX and hotY taken
    // from the caller instead of the image centre.
    bool isIcon = true;
    // Set for system icons and registered resources. DestroyIcon returns TRUE for such a handle
    // but leaves the entry, so every later LoadIcon of the same id still returns a live handle.
    bool shared = false;
};

// Guards the four maps and g_nextIcon; every function below that reads or writes them takes it
// first.
std::mutex g_lock;
// Each icon is held through a shared_ptr to const, so an icon got from FindIcon stays alive for
// its caller even if the entry is erased meanwhile.
std::map<HICON, std::shared_ptr<const Icon>> g_icons;
// Resource id to the shared handle that RegisterIconImage made; LoadIcon looks here before the
// stock ids.
std::map<UINT, HICON> g_iconResources;
// Resource id to an opaque RGB32 image; LoadBitmapW makes a new bitmap from it on each call.
std::map<UINT, QImage> g_bitmapResources;
// One shared handle per stock icon id, made once by SystemIcon and reused afterwards.
std::map<ULONG_PTR, HICON> g_systemIcons;
// Apart from the cursor handles (0x20000 upwards) and GDI's.
UINT_PTR g_nextIcon = 0x7A000000;

// The counter is read and advanced under the lock, so two threads never get the same handle.
// Stepping by 4 means a handle is not handed out twice in a run, even after its icon is destroyed.
HICON AddIcon(std::shared_ptr<Icon> icon)
{
    std::lock_guard<std::mutex> guard(g_lock);
    HICON handle = reinterpret_cast<HICON>(g_nextIcon);
    g_nextIcon += 4;
    g_icons.emplace(handle, std::move(icon));
    return handle;
}

// Returns a strong reference rather than a raw pointer, so the icon outlives the lock and any
// later erase; an unknown handle gives null.
std::shared_ptr<const Icon> FindIcon(HICON handle)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_icons.find(handle);
    return it == g_icons.end() ? nullptr : it->second;
}

// A mask pixel counts as set when any colour channel is non-zero and alpha is ignored, so white
// and any non-black grey both count.
bool MaskBit(const QImage& mask, int x, int y)
{
    return (mask.pixel(x, y) & 0x00FFFFFFu) != 0;
}

// The look of an icon from its colour image and mask. A colour image with an
// alpha channel of its own is drawn with it; else the mask decides, and pixels
// where both are set (the screen-inverting ones) are left out.
void Compose(Icon& icon)
{
    const int w = icon.color.width();
    const int h = icon.color.height();
    bool ownAlpha = false;
    // An alpha channel counts as the icon's own only if some pixel is not fully opaque. A colour
    // bitmap converted from RGB32 has alpha 255 everywhere, so it falls back to the mask.
    if (icon.color.hasAlphaChannel())
        for (int y = 0; y < h && !ownAlpha; ++y)
            for (int x = 0; x < w && !ownAlpha; ++x)
                ownAlpha = qAlpha(icon.color.pixel(x, y)) != 255;
    QImage look(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = icon.color.pixel(x, y);
            // Without own alpha, a mask pixel 0xFFFFFFFF gives alpha 0 whatever the colour, and
            // 0xFF000000 gives 255, which keeps the colour.
            const int alpha = ownAlpha ? qAlpha(c) : (MaskBit(icon.mask, x, y) ? 0 : 255);
            look.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), alpha));
        }
    // look is built only here, so any change to color or mask needs another Compose before
    // drawing.
    icon.look = look.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// An icon from an image with alpha (PNG, ICO): the mask is where it is see-through.
std::shared_ptr<Icon> IconFromImage(const QImage& source)
{
    if (source.isNull())
        return nullptr;
    auto icon = std::make_shared<Icon>();
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    icon->color = argb;
    icon->mask = QImage(argb.size(), QImage::Format_RGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            // Alpha below 128 marks background. For example, alpha 100 gives a white mask bit and
            // alpha 200 gives a black one.
            const bool clear = qAlpha(argb.pixel(x, y)) < 128;
            icon->mask.setPixel(x, y, clear ? 0xFFFFFFFFu : 0xFF000000u);
            // Only fully clear pixels are zeroed in color. Pixels with alpha 1 to 127 get a set
            // mask bit but keep their colour.
            if (qAlpha(argb.pixel(x, y)) == 0)
                icon->color.setPixel(x, y, 0);
        }
    // Image files carry no hot spot, so the centre is used: a 32x32 image gives (16, 16).
    icon->hotX = argb.width() / 2;
    icon->hotY = argb.height() / 2;
    // Compose sees any alpha below 255 and keeps it for look, so soft edges survive even though
    // the mask is only on or off.
    Compose(*icon);
    return icon;
}

// The pixels of a bitmap, copied: it may sit in a memory DC that paints on it.
QImage PixelsOf(HBITMAP bitmap)
{
    // A handle that ImageOf does not resolve gives a null QImage, which each caller checks.
    const QImage* image = ImageOf(bitmap);
    return image ? image->copy() : QImage();
}

// Reads an image file; for an icon file the frame nearest the wanted size.
QImage ReadImageFile(const QString& path, int cx, int cy)
{
    QImageReader reader(path);
    // A reported count of zero or less still tries one read.
    const int frames = std::max(1, reader.imageCount());
    QImage best;
    int bestScore = -1;
    for (int i = 0; i < frames; ++i) {
        // Frame 0 is read without a jump. For later frames a failed jump ends the search with the
        // best frame so far.
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage frame = reader.read();
        if (frame.isNull())
            continue;
        // With no wanted size the first readable frame is taken as it is.
        if (cx <= 0 && cy <= 0)
            return frame;
        // Score is the summed size distance. Wanting 32x32 from frames 16x16 and 48x48 gives 32
        // for both, and the tie goes to the deeper frame; with equal depth the earlier frame
        // stays.
        const int score = std::abs(frame.width() - cx) + std::abs(frame.height() - cy);
        if (bestScore < 0 || score < bestScore || (score == bestScore && frame.depth() > best.depth())) {
            best = frame;
            bestScore = score;
        }
    }
    return best;
}

QImage SizedTo(const QImage& image, int cx, int cy)
{
    // A size of zero or less keeps that dimension, and aspect is not kept: a 48x48 image sized to
    // (32, 0) becomes 32x48.
    if (image.isNull() || (cx <= 0 && cy <= 0))
        return image;
    const int w = cx > 0 ? cx : image.width();
    const int h = cy > 0 ? cy : image.height();
    if (w == image.width() && h == image.height())
        return image;
    return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QStyle::StandardPixmap StandardPixmapOf(ULONG_PTR id)
{
    switch (id) {
    case 32513:
        return QStyle::SP_MessageBoxCritical; // IDI_HAND
    case 32514:
        return QStyle::SP_MessageBoxQuestion; // IDI_QUESTION
    case 32515:
        return QStyle::SP_MessageBoxWarning; // IDI_EXCLAMATION
    case 32516:
        return QStyle::SP_MessageBoxInformation; // IDI_ASTERISK
    default:
        return QStyle::SP_DesktopIcon; // IDI_APPLICATION and the rest
    }
}

// The cache lookup and the final insert are separate locked sections, so the style draws with the
// lock free.
HICON SystemIcon(ULONG_PTR id)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto it = g_systemIcons.find(id);
        if (it != g_systemIcons.end())
            return it->second;
    }
    // The style draws only on the UI thread; elsewhere a plain square stands in.
    QImage image;
    // Whatever image is made first is cached for the id, so if the first call is off the UI
    // thread, later calls for that id also get the plain square.
    if (qApp && QThread::currentThread() == qApp->thread() && QApplication::style())
        image = QApplication::style()->standardIcon(StandardPixmapOf(id)).pixmap(32, 32).toImage();
    if (image.isNull()) {
        image = QImage(32, 32, QImage::Format_ARGB32);
        image.fill(QColor(0x40, 0x60, 0xA0));
    }
    // The image here is never null, so IconFromImage cannot return null and the dereference below
    // holds.
    auto icon = IconFromImage(SizedTo(image, 32, 32));
    icon->shared = true;
    HICON handle = AddIcon(std::move(icon));
    std::lock_guard<std::mutex> guard(g_lock);
    // If another thread inserted first, its handle is kept and returned, so each id ends with a
    // single handle.
    auto [it, added] = g_systemIcons.emplace(id, handle);
    if (!added)
        g_icons.erase(handle); // another thread made it first
    return it->second;
}

// The icon's shape (where it is not see-through) in one colour.
QImage Silhouette(const QImage& look, COLORREF color)
{
    // The 128 threshold matches the mask cut in IconFromImage. Pixels at or above it take the
    // colour fully opaque and the rest become transparent.
    QImage out(look.size(), QImage::Format_ARGB32_Premultiplied);
    const QColor c = ColorOf(color);
    for (int y = 0; y < look.height(); ++y)
        for (int x = 0; x < look.width(); ++x)
            out.setPixel(x, y, qAlpha(look.pixel(x, y)) >= 128 ? c.rgb() : 0u);
    return out;
}
} // namespace

HICON CreateIconIndirect(PICONINFO info)
{
    // The mask bitmap is required and the colour bitmap is optional. Both are read through
    // PixelsOf copies, so the icon does not depend on the caller's bitmaps afterwards.
    if (!info || !info->hbmMask)
        return nullptr;
    QImage mask = PixelsOf(info->hbmMask);
    if (mask.isNull())
        return nullptr;
    auto icon = std::make_shared<Icon>();
    if (info->hbmColor) {
        icon->color = PixelsOf(info->hbmColor);
        // A colour bitmap whose size differs from the mask is refused rather than scaled.
        if (icon->color.isNull() || icon->color.size() != mask.size())
            return nullptr;
        icon->color = icon->color.convertToFormat(QImage::Format_ARGB32);
    } else {
        // A monochrome icon: the AND mask on top of the XOR image.
        if (mask.height() < 2)
            return nullptr;
        // Example: a 32x64 mask gives a 32x32 icon, with rows 0 to 31 as the mask and rows 32 to
        // 63 as color.
        const int h = mask.height() / 2;
        icon->color = mask.copy(0, h, mask.width(), h).convertToFormat(QImage::Format_ARGB32);
        mask = mask.copy(0, 0, mask.width(), h);
    }
    icon->mask = mask.convertToFormat(QImage::Format_RGB32);
    icon->isIcon = info->fIcon != FALSE;
    // For icons the hot spot fields are ignored and the centre is used; for cursors the caller's
    // values pass through without a check against the size.
    icon->hotX = icon->isIcon ? icon->color.width() / 2 : static_cast<int>(info->xHotspot);
    icon->hotY = icon->isIcon ? icon->color.height() / 2 : static_cast<int>(info->yHotspot);
    Compose(*icon);
    return AddIcon(std::move(icon));
}

// The copy is a separate entry that is not shared, so DestroyIcon erases it even when the source
// is a stock or registered icon.
HICON CopyIcon(HICON handle)
{
    auto icon = FindIcon(handle);
    if (!icon)
        return nullptr;
    auto copy = std::make_shared<Icon>(*icon);
    copy->shared = false;
    return AddIcon(std::move(copy));
}

// A shared handle stays valid after this returns TRUE; only unshared entries are erased.
BOOL DestroyIcon(HICON handle)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_icons.find(handle);
    if (it == g_icons.end())
        return FALSE;
    if (!it->second->shared)
        g_icons.erase(it);
    return TRUE;
}

BOOL GetIconInfo(HICON handle, PICONINFO info)
{
    auto icon = FindIcon(handle);
    if (!icon || !info)
        return FALSE;
    const int w = icon->mask.width();
    const int h = icon->mask.height();
    // Makes two new bitmaps for the caller: a mask bitmap whose pixels are then replaced by a copy
    // of the stored mask, and an RGB32 copy of color.
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    HBITMAP color = CreateBitmapFromImage(icon->color.convertToFormat(QImage::Format_RGB32));
    QImage* maskPixels = ImageOf(mask);
    // On any failure, whatever bitmaps were made are deleted and info is left untouched.
    if (!mask || !color || !maskPixels) {
        if (mask)
            DeleteObject(mask);
        if (color)
            DeleteObject(color);
        return FALSE;
    }
    *maskPixels = icon->mask.copy();
    info->fIcon = icon->isIcon ? TRUE : FALSE;
    info->xHotspot = static_cast<DWORD>(icon->hotX);
    info->yHotspot = static_cast<DWORD>(icon->hotY);
    info->hbmMask = mask;
    info->hbmColor = color;
    return TRUE;
}

// The step index and background brush are ignored. Both DI_IMAGE and DI_MASK draw look, DI_IMAGE
// alone draws the colour image as opaque, and DI_MASK alone ANDs the mask into the target.
BOOL DrawIconEx(HDC handle, int x, int y, HICON iconHandle, int cx, int cy, UINT, HBRUSH, UINT flags)
{
    auto dc = GetDc(handle);
    auto icon = FindIcon(iconHandle);
    if (!dc || !icon || !(flags & DI_NORMAL))
        return FALSE;
    // A size of zero or less takes the system icon metric under DI_DEFAULTSIZE, or else the icon's
    // own size. The image is then scaled into the target rect.
    if (cx <= 0)
        cx = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : icon->look.width();
    if (cy <= 0)
        cy = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : icon->look.height();
    Paint p(*dc);
    if (!p)
        return FALSE;
    const QRect target(x, y, cx, cy);
    if ((flags & DI_NORMAL) == DI_NORMAL)
        p->drawImage(target, icon->look);
    else if (flags & DI_IMAGE)
        p->drawImage(target, icon->color.convertToFormat(QImage::Format_RGB32));
    else {
        // The mask alone combines as SRCAND does.
        p->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p->drawImage(target, icon->mask);
    }
    return TRUE;
}

// A 0,0 size with DI_DEFAULTSIZE resolves to SM_CXICON by SM_CYICON, so this always draws at the
// system icon size.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

// Only the low four flag bits choose the kind of data. The callback and wParam are ignored, so
// only DST_ICON and DST_BITMAP draw anything.
BOOL DrawStateW(HDC handle, HBRUSH brush, DRAWSTATEPROC, LPARAM data, WPARAM, int x, int y, int cx, int cy,
                UINT flags)
{
    auto dc = GetDc(handle);
    if (!dc)
        return FALSE;
    QImage look;
    switch (flags & 0x000F) {
    case DST_ICON: {
        auto icon = FindIcon(reinterpret_cast<HICON>(data));
        if (!icon)
            return FALSE;
        look = icon->look;
        break;
    }
    case DST_BITMAP:
        look = PixelsOf(reinterpret_cast<HBITMAP>(data)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (look.isNull())
            return FALSE;
        break;
    default:
        return FALSE; // text and owner-drawn forms are not needed
    }
    // Unlike DrawIconEx, cx and cy do not scale here. The image is drawn at its own size and cut
    // to the rect, which defaults to that size.
    if (cx <= 0)
        cx = look.width();
    if (cy <= 0)
        cy = look.height();
    Paint p(*dc);
    if (!p)
        return FALSE;
    p->setClipRect(QRect(x, y, cx, cy), Qt::IntersectClip);
    // The highlight copy goes one pixel down and to the right, under a shadow copy at the spot,
    // and both are clipped to the rect.
    if (flags & DSS_DISABLED) {
        p->drawImage(QPoint(x + 1, y + 1), Silhouette(look, GetSysColor(COLOR_BTNHIGHLIGHT)));
        p->drawImage(QPoint(x, y), Silhouette(look, GetSysColor(COLOR_BTNSHADOW)));
    } else if (flags & DSS_MONO) {
        bool ok = false;
        // Only the brush's colour is used, not its pattern. A brush that BrushOf cannot read falls
        // back to the DC's text colour.
        const QBrush b = BrushOf(brush, &ok);
        const COLORREF color = ok ? ColorRefOf(b.color()) : GetTextColor(handle);
        p->drawImage(QPoint(x, y), Silhouette(look, color));
    } else
        p->drawImage(QPoint(x, y), look);
    return TRUE;
}

// The instance is ignored. A registered id is found before the stock range is checked, so
// registering a stock id replaces its picture. A string name or unknown id gives null.
HICON LoadIcon(HINSTANCE, LPCTSTR name)
{
    if (!IS_INTRESOURCE(name))
        return nullptr;
    const auto id = reinterpret_cast<ULONG_PTR>(name);
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto it = g_iconResources.find(static_cast<UINT>(id));
        if (it != g_iconResources.end())
            return it->second;
    }
    // Only ids in this range build a stock icon, through SystemIcon and StandardPixmapOf.
    if (id >= 32512 && id <= 32518)
        return SystemIcon(id);
    return nullptr;
}

HICON LoadIconImage(HINSTANCE instance, LPCWSTR name, int cx, int cy, UINT flags)
{
    if (!name)
        return nullptr;
    // LR_DEFAULTSIZE applies only when both sizes are unset. A given cx with cy 0 keeps cy at 0,
    // which later means keep the image's height.
    if ((flags & LR_DEFAULTSIZE) && cx <= 0 && cy <= 0) {
        cx = GetSystemMetrics(SM_CXICON);
        cy = GetSystemMetrics(SM_CYICON);
    }
    if (!(flags & LR_LOADFROMFILE)) {
        HICON shared = LoadIcon(instance, name);
        if (!shared)
            return nullptr;
        auto icon = FindIcon(shared);
        // Under LR_SHARED the shared handle is returned as it is, whatever size was asked. Without
        // it, a matching or unset size gets an unshared copy, and any other size gets a newly
        // scaled icon.
        if (!icon || (flags & LR_SHARED) ||
            ((cx <= 0 || cx == icon->look.width()) && (cy <= 0 || cy == icon->look.height())))
            return (flags & LR_SHARED) ? shared : CopyIcon(shared);
        // Scales the stored colour image and derives a new mask and look from its alpha, the same
        // way a file is loaded.
        return AddIcon(IconFromImage(SizedTo(icon->color, cx, cy)));
    }
    // A file load needs a real path string; an integer id gives null here.
    if (IS_INTRESOURCE(name))
        return nullptr;
    const QString path = QString::fromWCharArray(name);
    if (!QFileInfo(path).isFile())
        return nullptr;
    // The frame nearest cx by cy is chosen and then scaled to exactly that size where a size was
    // given.
    auto icon = IconFromImage(SizedTo(ReadImageFile(path, cx, cy), cx, cy));
    return icon ? AddIcon(std::move(icon)) : nullptr;
}

// Reads the file's first frame at its own size. Registering an id again erases the old entry, so
// handles returned earlier for that id no longer resolve.
BOOL RegisterIconImage(UINT id, LPCTSTR imageFile)
{
    if (!imageFile)
        return FALSE;
    auto icon = IconFromImage(ReadImageFile(QString::fromWCharArray(imageFile), 0, 0));
    if (!icon)
        return FALSE;
    icon->shared = true;
    HICON handle = AddIcon(std::move(icon));
    std::lock_guard<std::mutex> guard(g_lock);
    // For a new id, operator[] inserts a null slot, which the check below treats as empty.
    auto& slot = g_iconResources[id];
    if (slot)
        g_icons.erase(slot);
    slot = handle;
    return TRUE;
}

BOOL RegisterBitmapImage(UINT id, LPCTSTR imageFile)
{
    if (!imageFile)
        return FALSE;
    QImage image(QString::fromWCharArray(imageFile));
    if (image.isNull())
        return FALSE;
    // Bitmaps are opaque: a see-through pixel keeps its colour channels.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Setting the top byte keeps the stored RGB: a clear pixel 0x00112233 becomes 0xFF112233.
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    // Both formats use 32-bit pixels, so relabelling the bytes is enough; RGB32 expects a top byte
    // of 0xFF, which the loop just set.
    image.reinterpretAsFormat(QImage::Format_RGB32);
    std::lock_guard<std::mutex> guard(g_lock);
    g_bitmapResources[id] = image;
    return TRUE;
}

// The image is copied under the lock and the bitmap is made after it is released. Each call gives
// the caller a new bitmap.
HBITMAP LoadBitmapW(HINSTANCE, LPCWSTR name)
{
    if (!IS_INTRESOURCE(name))
        return nullptr;
    QImage image;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto it = g_bitmapResources.find(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
        if (it == g_bitmapResources.end())
            return nullptr;
        image = it->second;
    }
    return CreateBitmapFromImage(image);
}

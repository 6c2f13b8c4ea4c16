// Device contexts: creation over Qt paint devices, state, coordinates, clipping, printing.

#include <QGuiApplication>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QScreen>

#include <cmath>

#include "platform/win/GdiBridge.h"
#include "platform/win/GdiObjects.h"

namespace vantor::gdi
{
namespace
{
// Fills the pen, brush and font slots from creation on, so SelectObject's first swap of each
// returns a stock handle rather than null.
void InitState(Dc& dc)
{
    dc.state.pen = std::static_pointer_cast<Pen>(Stock(BLACK_PEN));
    dc.state.brush = std::static_pointer_cast<Brush>(Stock(WHITE_BRUSH));
    dc.state.font = std::static_pointer_cast<Font>(Stock(SYSTEM_FONT));
}

// Rounded to whole dots and kept at least 1, so the millimetre conversion in GetDeviceCaps never
// divides by zero; 96 when Qt reports no primary screen.
int ScreenDpi()
{
    if (auto* screen = QGuiApplication::primaryScreen())
        return std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchX())));
    return 96;
}

// Acts only when this DC is the one holding the bitmap: it closes the painter open on the bitmap's
// pixels and clears selectedIn, so another DC may select it. This file never marks a stock bitmap
// as held, so a stock bitmap passes through untouched.
void ReleaseBitmap(Dc& dc)
{
    if (dc.state.bitmap && dc.state.bitmap->selectedIn == dc.handle) {
        dc.state.bitmap->ClosePainter();
        dc.state.bitmap->selectedIn = 0;
    }
}
} // namespace

// Also runs for a DC that dies without DeleteDC: it releases the held bitmap and ends any painter
// the DC opened itself.
Dc::~Dc()
{
    ReleaseBitmap(*this);
    if (own && own->isActive())
        own->end();
}

// Gives the DC its stock pen, brush and font before registering it, and returns the registry key
// as the HDC. Memory and screen DCs set their stock bitmap after this call, through the shared
// pointer they still hold.
HDC NewDc(std::shared_ptr<Dc> dc)
{
    InitState(*dc);
    return reinterpret_cast<HDC>(Register(std::move(dc)));
}

// Picks the painter that drawing goes through, by DC kind. Painter DCs use the borrowed painter
// only while it is active. Image DCs open their own painter on first use and keep it until
// release. Printer DCs start the document implicitly on first draw. Memory and screen DCs draw
// with the selected bitmap's painter, but only while this DC is the one holding it. Null means
// nothing can be drawn.
QPainter* Dc::Surface()
{
    switch (dcKind) {
    case DcKind::Painter:
        return borrowed && borrowed->isActive() ? borrowed : nullptr;
    case DcKind::Image:
        if (!own) {
            own = std::make_unique<QPainter>();
            // A failed begin leaves no painter behind, so the next call tries again instead of
            // returning an inactive one.
            if (!image || image->isNull() || !own->begin(image)) {
                own.reset();
                return nullptr;
            }
        }
        return own.get();
    case DcKind::Printer:
        // After EndDoc, docEnded keeps a later draw from silently starting a second document; the
        // result is then null.
        if (!docStarted && !docEnded)
            StartDocW(reinterpret_cast<HDC>(handle), nullptr);
        return own && own->isActive() ? own.get() : nullptr;
    case DcKind::Memory:
    case DcKind::Screen:
        if (state.bitmap && state.bitmap->selectedIn == handle)
            return state.bitmap->Painter();
        return nullptr;
    }
    return nullptr;
}

// Returns the pixels a blit reads and, through toImage, how device coordinates map onto them. The
// transform stays identity for every kind except painter DCs, whose captured device transform
// carries the scale of a high-DPI backing store. Printers give nothing to read.
QImage* Dc::PixelImage(QTransform* toImage)
{
    *toImage = QTransform();
    switch (dcKind) {
    case DcKind::Image:
        return image && !image->isNull() ? image : nullptr;
    case DcKind::Memory:
    case DcKind::Screen:
        return state.bitmap && !state.bitmap->image.isNull() ? &state.bitmap->image : nullptr;
    case DcKind::Painter: {
        // A window's painter draws into a backing-store image; read that.
        if (!borrowed || !borrowed->isActive() || !borrowed->paintEngine())
            return nullptr;
        QPaintDevice* target = borrowed->paintEngine()->paintDevice();
        // Only an image target can be read pixel by pixel; a painter working on a pixmap or any
        // other device gives null.
        if (!target || target->devType() != QInternal::Image)
            return nullptr;
        *toImage = toPixels;
        return static_cast<QImage*>(target);
    }
    case DcKind::Printer:
        return nullptr;
    }
    return nullptr;
}

// Sets up a single drawing call. It saves the painter and replaces its transform with the DC's
// base. It then intersects the DC's clip, which is kept in device space and so must be applied
// before the origin offset, and then translates by the logical-to-device offset. Rendering is
// reset to aliased, opaque source-over, so earlier painter state does not leak into GDI output.
Paint::Paint(Dc& dc, bool useRop2)
{
    m_painter = dc.Surface();
    if (!m_painter)
        return;
    m_painter->save();
    m_painter->setTransform(dc.base);
    if (dc.state.clip)
        m_painter->setClipRegion(*dc.state.clip, Qt::IntersectClip);
    m_painter->translate(dc.Offset());
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setOpacity(1.0);
    // Raster operations are ignored on printers. Only XOR, NOT and NOP have a Qt counterpart, NOP
    // by marking the call invisible; every other ROP2 draws as a plain copy.
    if (useRop2 && !dc.Printing()) {
        switch (dc.state.rop2) {
        case R2_XORPEN:
            m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            break;
        case R2_NOT:
            m_painter->setCompositionMode(QPainter::RasterOp_NotDestination);
            break;
        case R2_NOP:
            m_visible = false;
            break;
        default:
            break;
        }
    }
}

// Undoes every change the constructor made, clip and transform included, so DC state never piles
// up in the borrowed or shared painter.
Paint::~Paint()
{
    if (m_painter)
        m_painter->restore();
}

// Copies a logical rectangle of a DC's pixels into a new image of the same size, for use as a blit
// source. A window reader's image, when not null, is used in place of the DC's own pixels. With
// keepAlpha, areas outside the source are transparent; without it they are black, and every copied
// pixel gets an opaque alpha byte.
QImage GrabSource(Dc& source, const QRect& logical, bool keepAlpha)
{
    QTransform toImage;
    QImage shown;
    if (source.readWindow)
        shown = source.readWindow();
    // The reader's image is already in device coordinates, so toImage stays identity for it.
    QImage* image = shown.isNull() ? source.PixelImage(&toImage) : &shown;
    if (!image)
        return QImage();
    // Logical to device by the DC offset, then device to image pixels. Example: logical (10,10,
    // 20x20) with offset (5,0) and a 2x device transform gives device (15,10) and image rect
    // (30,20, 40x40).
    QRect device = logical.translated(source.Offset());
    QRect inImage = toImage.mapRect(device);
    QImage out(logical.size(), keepAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const auto blank = [&] { out.fill(keepAlpha ? Qt::transparent : Qt::black); };
    QRect part = inImage.intersected(image->rect());
    if (part.isEmpty()) {
        blank();
        return out;
    }
    // GDI ignores the alpha byte when copying: take colours as they stand.
    const QRgb opaque = keepAlpha ? 0u : 0xFF000000u;
    // sx and sy scale image pixels back to logical ones; in the 2x example both are 0.5, so a
    // 40x40 image part shrinks to 20x20.
    const double sx = inImage.width() > 0 ? double(logical.width()) / inImage.width() : 1.0;
    const double sy = inImage.height() > 0 ? double(logical.height()) / inImage.height() : 1.0;
    // Where the visible part lands in out. Example: an image rect starting at x = -6, clipped to x
    // = 0 at scale 0.5, starts at column 3.
    const QPoint at(int(std::lround((part.left() - inImage.left()) * sx)),
                    int(std::lround((part.top() - inImage.top()) * sy)));
    // Direct reading needs 32-bit pixels at scale 1; any other source is copied, converted and
    // scaled into piece first.
    const bool direct =
        sx == 1.0 && sy == 1.0 &&
        (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied);
    QImage piece;
    if (!direct) {
        piece = image->copy(part);
        if (piece.format() != QImage::Format_RGB32 && piece.format() != QImage::Format_ARGB32_Premultiplied)
            piece =
                piece.convertToFormat(keepAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        if (sx != 1.0 || sy != 1.0) // high-DPI backing store
            piece = piece.scaled(std::max(1, int(std::lround(piece.width() * sx))),
                                 std::max(1, int(std::lround(piece.height() * sy))));
    }
    // Rows are read where they stand in the source when no scaling is needed: a window's
    // backing store is large, and copying it whole first doubles the cost of every blit.
    const int width = direct ? part.width() : piece.width();
    const int height = direct ? part.height() : piece.height();
    // Clamped to what fits in out, because rounding the scaled size or the landing point can
    // overshoot it by a pixel.
    const int rows = std::min(height, out.height() - at.y());
    const int cols = std::min(width, out.width() - at.x());
    // What the source does not cover stays blank; a source that covers it all needs no fill.
    if (at != QPoint(0, 0) || rows < out.height() || cols < out.width())
        blank();
    for (int y = 0; y < rows; ++y) {
        const QRgb* from =
            direct ? reinterpret_cast<const QRgb*>(image->constScanLine(part.top() + y)) + part.left()
                   : reinterpret_cast<const QRgb*>(piece.constScanLine(y));
        QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y + at.y())) + at.x();
        for (int x = 0; x < cols; ++x)
            to[x] = from[x] | opaque;
    }
    return out;
}

// Captures the painter's world and device transforms as they stand at this call. base becomes the
// DC's device space for every later Paint, and toPixels maps that space onto the backing image for
// reads. Later transform changes on the painter do not move the DC. Without a device, bounds and
// dpi keep the values a new Dc starts with.
HDC CreateDcForPainter(QPainter* painter, QPaintDevice* device)
{
    if (!painter)
        return nullptr;
    auto dc = std::make_shared<Dc>();
    dc->dcKind = DcKind::Painter;
    dc->borrowed = painter;
    dc->device = device ? device : painter->device();
    dc->base = painter->worldTransform();
    dc->toPixels = painter->deviceTransform();
    if (dc->device) {
        dc->bounds = QRect(0, 0, dc->device->width(), dc->device->height());
        dc->dpiX = dc->device->logicalDpiX();
        dc->dpiY = dc->device->logicalDpiY();
    }
    return NewDc(std::move(dc));
}

// Refuses a null pointer or an empty image. Surface opens the painter on the image only when the
// DC first draws.
HDC CreateDcForImage(QImage* image)
{
    if (!image || image->isNull())
        return nullptr;
    auto dc = std::make_shared<Dc>();
    dc->dcKind = DcKind::Image;
    dc->image = image;
    dc->device = image;
    dc->bounds = image->rect();
    dc->dpiX = dc->dpiY = ScreenDpi(); // images stand in for windows: the screen's resolution
    return NewDc(std::move(dc));
}

// Stale handles are ignored. The reader is asked at each grab, and whenever its image is not null
// it replaces the DC's own pixels as the source.
void SetWindowReader(HDC dc, std::function<QImage()> reader)
{
    if (auto object = GetDc(dc))
        object->readWindow = std::move(reader);
}

// Opens no painter yet; StartDocW, or the first draw through Surface, does that. Bounds and dpi
// come from the device as it is configured at this call.
HDC CreateDcForPagedDevice(QPagedPaintDevice* device)
{
    if (!device)
        return nullptr;
    auto dc = std::make_shared<Dc>();
    dc->dcKind = DcKind::Printer;
    dc->paged = device;
    dc->device = device;
    dc->bounds = QRect(0, 0, device->width(), device->height());
    dc->dpiX = device->logicalDpiX();
    dc->dpiY = device->logicalDpiY();
    return NewDc(std::move(dc));
}

void ReleaseBridgeDc(HDC dc)
{
    DeleteDC(dc);
}

QPainter* PainterOf(HDC handle)
{
    // May start a printer document or open an image painter as a side effect, just as Surface
    // does.
    auto dc = GetDc(handle);
    return dc ? dc->Surface() : nullptr;
}

QImage* ImageOfDc(HDC handle)
{
    // Painter DCs give null here, even though PixelImage can reach their backing store.
    auto dc = GetDc(handle);
    if (!dc || dc->dcKind == DcKind::Painter)
        return nullptr;
    QTransform unused;
    return dc->PixelImage(&unused);
}

HFONT CurrentFont(HDC handle)
{
    // Null for a stale handle; when nothing else was selected, this is the stock system font
    // InitState put there.
    auto dc = GetDc(handle);
    return dc && dc->state.font ? HandleOf<HFONT>(*dc->state.font) : nullptr;
}
} // namespace vantor::gdi

using namespace vantor::gdi;

// A memory DC copies the reference DC's resolution. A non-null handle that is not a live DC makes
// creation fail, while a null one means the screen's resolution. The DC starts with the stock
// default bitmap, which it never holds, so it has no painter until a bitmap is selected.
HDC CreateCompatibleDC(HDC reference)
{
    auto dc = std::make_shared<Dc>();
    dc->dcKind = DcKind::Memory;
    if (auto ref = GetDc(reference)) {
        dc->dpiX = ref->dpiX;
        dc->dpiY = ref->dpiY;
    } else if (reference)
        return nullptr;
    else
        dc->dpiX = dc->dpiY = ScreenDpi();
    HDC handle = NewDc(dc);
    dc->state.bitmap = std::static_pointer_cast<Bitmap>(Stock(kDefaultBitmap));
    return handle;
}

// Bounds fall back to 1024x768 when there is no screen. SelectObject accepts bitmaps only for
// memory DCs, so this DC keeps the unheld stock bitmap and Surface gives it no painter.
HDC CreateScreenDC()
{
    auto dc = std::make_shared<Dc>();
    dc->dcKind = DcKind::Screen;
    dc->dpiX = dc->dpiY = ScreenDpi();
    if (auto* screen = QGuiApplication::primaryScreen())
        dc->bounds = screen->geometry();
    else
        dc->bounds = QRect(0, 0, 1024, 768);
    HDC handle = NewDc(dc);
    dc->state.bitmap = std::static_pointer_cast<Bitmap>(Stock(kDefaultBitmap));
    return handle;
}

// Returns FALSE for a stale handle. An open print document is ended first, so its output is
// completed. The held bitmap is then freed and any own painter ended. Clearing the state and the
// saved stack drops this DC's references to the objects selected into it before the handle is
// unregistered.
BOOL DeleteDC(HDC handle)
{
    auto dc = GetDc(handle);
    if (!dc)
        return FALSE;
    if (dc->dcKind == DcKind::Printer && dc->docStarted)
        EndDoc(handle);
    ReleaseBitmap(*dc);
    if (dc->own && dc->own->isActive())
        dc->own->end();
    dc->own.reset();
    dc->state = DcState{};
    dc->saved.clear();
    Unregister(dc->handle);
    return TRUE;
}

// Both handles must be live. Pens, brushes and fonts swap into their slot and return the previous
// handle. A region is copied into the clip, and its region type comes back cast to a handle. A DC
// is never selectable.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object)
{
    auto dc = GetDc(handle);
    auto o = Find(reinterpret_cast<uintptr_t>(object));
    if (!dc || !o)
        return nullptr;
    DcState& s = dc->state;
    // Gives back the handle of what the slot held, or null if it was empty.
    auto swap = [&](auto& slot, auto next) {
        HGDIOBJ old = slot ? reinterpret_cast<HGDIOBJ>(slot->handle) : nullptr;
        slot = std::move(next);
        return old;
    };
    switch (o->kind) {
    case Kind::Pen:
        return swap(s.pen, std::static_pointer_cast<Pen>(o));
    case Kind::Brush:
        return swap(s.brush, std::static_pointer_cast<Brush>(o));
    case Kind::Font:
        return swap(s.font, std::static_pointer_cast<Font>(o));
    case Kind::Region: {
        int type = SelectClipRgn(handle, reinterpret_cast<HRGN>(object));
        return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(type));
    }
    case Kind::Bitmap: {
        if (dc->dcKind != DcKind::Memory)
            return nullptr;
        auto bitmap = std::static_pointer_cast<Bitmap>(o);
        // A bitmap lives in one memory DC at a time.
        if (bitmap->selectedIn != 0 && bitmap->selectedIn != dc->handle)
            return nullptr;
        // The old bitmap is freed only once selection is certain to succeed. A stock bitmap stays
        // unclaimed, so any number of DCs may hold it. Reselecting the bitmap already held closes
        // its painter and claims it again.
        ReleaseBitmap(*dc);
        if (!bitmap->stock)
            bitmap->selectedIn = dc->handle;
        return swap(s.bitmap, bitmap);
    }
    case Kind::Dc:
        return nullptr;
    }
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type)
{
    auto dc = GetDc(handle);
    if (!dc)
        return nullptr;
    const Object* o = nullptr;
    // Any other type, regions included, gives null; the clip is not an object kept in these slots.
    switch (type) {
    case OBJ_PEN:
        o = dc->state.pen.get();
        break;
    case OBJ_BRUSH:
        o = dc->state.brush.get();
        break;
    case OBJ_FONT:
        o = dc->state.font.get();
        break;
    case OBJ_BITMAP:
        o = dc->state.bitmap.get();
        break;
    default:
        break;
    }
    return o ? reinterpret_cast<HGDIOBJ>(o->handle) : nullptr;
}

// A memory DC reports the size of its selected bitmap's pixels, other DCs their bounds.
// Millimetres come from pixels and DPI: 2480 pixels at 300 dpi give 210 mm. Paper size and
// printable offset are read from a paged device's layout at the horizontal DPI; DCs that are not
// printing report 0 for them.
int GetDeviceCaps(HDC handle, int index)
{
    auto dc = GetDc(handle);
    if (!dc)
        return 0;
    QRect area = dc->bounds;
    if (dc->dcKind == DcKind::Memory && dc->state.bitmap && !dc->state.bitmap->image.isNull())
        area = dc->state.bitmap->image.rect();
    auto mm = [](int pixels, int dpi) {
        return static_cast<int>(std::lround(pixels * 25.4 / std::max(1, dpi)));
    };
    QRect paper = area;
    QPoint offset;
    if (dc->paged) {
        QPageLayout layout = dc->paged->pageLayout();
        paper = layout.fullRectPixels(dc->dpiX);
        offset = layout.paintRectPixels(dc->dpiX).topLeft() - paper.topLeft();
    }
    switch (index) {
    case TECHNOLOGY:
        return dc->Printing() ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES:
        return area.width();
    case VERTRES:
        return area.height();
    case HORZSIZE:
        return mm(area.width(), dc->dpiX);
    case VERTSIZE:
        return mm(area.height(), dc->dpiY);
    case LOGPIXELSX:
        return dc->dpiX;
    case LOGPIXELSY:
        return dc->dpiY;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_STRETCHBLT;
    case PHYSICALWIDTH:
        return dc->Printing() ? paper.width() : 0;
    case PHYSICALHEIGHT:
        return dc->Printing() ? paper.height() : 0;
    case PHYSICALOFFSETX:
        return dc->Printing() ? offset.x() : 0;
    case PHYSICALOFFSETY:
        return dc->Printing() ? offset.y() : 0;
    default:
        return 0;
    }
}

// Pushes a copy of the whole state and returns the new depth, 1 for the first save; that is the
// level RestoreDC takes.
int SaveDC(HDC handle)
{
    auto dc = GetDc(handle);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

// Negative levels count back from the top: with three states saved, -1 is level 3 and -3 is level
// 1. The chosen state and every one saved after it are dropped from the stack. The bitmap needs
// reconciling by hand, because a saved state may name a bitmap another DC has claimed since.
BOOL RestoreDC(HDC handle, int saved)
{
    auto dc = GetDc(handle);
    if (!dc)
        return FALSE;
    int count = static_cast<int>(dc->saved.size());
    int level = saved < 0 ? count + saved + 1 : saved; // -1 is the latest
    if (level < 1 || level > count)
        return FALSE;
    DcState next = dc->saved[static_cast<size_t>(level - 1)];
    dc->saved.resize(static_cast<size_t>(level - 1));
    // An unchanged bitmap stays claimed as it is; only a different one has to move.
    if (next.bitmap != dc->state.bitmap) {
        if (next.bitmap && next.bitmap->selectedIn != 0 && next.bitmap->selectedIn != dc->handle)
            next.bitmap = dc->state.bitmap; // held by another DC meanwhile: keep ours
        else {
            ReleaseBitmap(*dc);
            if (next.bitmap && !next.bitmap->stock)
                next.bitmap->selectedIn = dc->handle;
        }
    }
    dc->state = std::move(next);
    return TRUE;
}

// Each generated pair sets one plain state field and returns its previous value; both the setter
// and the getter give 0 for a stale handle.
#define VANTOR_DC_FIELD(Set, Get, field, Type)                                                               \
    Type Set(HDC handle, Type value)                                                                         \
    {                                                                                                        \
        auto dc = GetDc(handle);                                                                             \
        if (!dc)                                                                                             \
            return 0;                                                                                        \
        Type old = static_cast<Type>(dc->state.field);                                                       \
        dc->state.field = value;                                                                             \
        return old;                                                                                          \
    }                                                                                                        \
    Type Get(HDC handle)                                                                                     \
    {                                                                                                        \
        auto dc = GetDc(handle);                                                                             \
        return dc ? static_cast<Type>(dc->state.field) : 0;                                                  \
    }

VANTOR_DC_FIELD(SetBkMode, GetBkMode, bkMode, int)
VANTOR_DC_FIELD(SetTextAlign, GetTextAlign, textAlign, UINT)
VANTOR_DC_FIELD(SetROP2, GetROP2, rop2, int)
VANTOR_DC_FIELD(SetStretchBltMode, GetStretchBltMode, stretchMode, int)
VANTOR_DC_FIELD(SetPolyFillMode, GetPolyFillMode, polyFillMode, int)
#undef VANTOR_DC_FIELD

#define VANTOR_DC_COLOR(Set, Get, field)                                                                     \
    COLORREF Set(HDC handle, COLORREF value)                                                                 \
    {                                                                                                        \
        auto dc = GetDc(handle);                                                                             \
        if (!dc)                                                                                             \
            return CLR_INVALID;                                                                              \
        COLORREF old = dc->state.field;                                                                      \
        dc->state.field = value & 0x00FFFFFF;                                                                \
        return old;                                                                                          \
    }                                                                                                        \
    COLORREF Get(HDC handle)                                                                                 \
    {                                                                                                        \
        auto dc = GetDc(handle);                                                                             \
        return dc ? dc->state.field : CLR_INVALID;                                                           \
    }

VANTOR_DC_COLOR(SetBkColor, GetBkColor, bkColor)
VANTOR_DC_COLOR(SetTextColor, GetTextColor, textColor)
#undef VANTOR_DC_COLOR

COLORREF SetDCBrushColor(HDC handle, COLORREF color)
{
    // The top byte is masked off on storing, as in the colour setters above; the old colour comes
    // back, or CLR_INVALID for a stale handle.
    auto dc = GetDc(handle);
    if (!dc)
        return CLR_INVALID;
    COLORREF old = dc->state.dcBrushColor;
    dc->state.dcBrushColor = color & 0x00FFFFFF;
    return old;
}

COLORREF SetDCPenColor(HDC handle, COLORREF color)
{
    auto dc = GetDc(handle);
    if (!dc)
        return CLR_INVALID;
    COLORREF old = dc->state.dcPenColor;
    dc->state.dcPenColor = color & 0x00FFFFFF;
    return old;
}

namespace
{
// Shared by the origin, brush-origin and current-position calls through a member pointer. It
// reports the old point when asked, then either sets the new point or, for the Offset calls, adds
// the delta: origin (10,5) offset by (-3,2) becomes (7,7).
BOOL SetPoint(HDC handle, QPoint DcState::*field, int x, int y, bool relative, POINT* previous)
{
    auto dc = GetDc(handle);
    if (!dc)
        return FALSE;
    QPoint& p = dc->state.*field;
    if (previous)
        *previous = POINT{p.x(), p.y()};
    p = relative ? p + QPoint(x, y) : QPoint(x, y);
    return TRUE;
}

// Fails instead of writing when the output pointer is null.
BOOL GetPoint(HDC handle, QPoint DcState::*field, POINT* out)
{
    auto dc = GetDc(handle);
    if (!dc || !out)
        return FALSE;
    const QPoint& p = dc->state.*field;
    *out = POINT{p.x(), p.y()};
    return TRUE;
}
} // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return SetPoint(dc, &DcState::windowOrg, x, y, false, previous);
}
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous)
{
    return SetPoint(dc, &DcState::windowOrg, dx, dy, true, previous);
}
BOOL GetWindowOrgEx(HDC dc, POINT* origin)
{
    return GetPoint(dc, &DcState::windowOrg, origin);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return SetPoint(dc, &DcState::viewportOrg, x, y, false, previous);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous)
{
    return SetPoint(dc, &DcState::viewportOrg, dx, dy, true, previous);
}
BOOL GetViewportOrgEx(HDC dc, POINT* origin)
{
    return GetPoint(dc, &DcState::viewportOrg, origin);
}
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return SetPoint(dc, &DcState::brushOrg, x, y, false, previous);
}
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    return SetPoint(dc, &DcState::position, x, y, false, previous);
}
BOOL GetCurrentPositionEx(HDC dc, POINT* position)
{
    return GetPoint(dc, &DcState::position, position);
}

namespace
{
// Converts between logical and device points by adding (sign 1) or subtracting (sign -1) the DC's
// offset. Only that translation is applied; any scale in base plays no part. A null array with a
// count of zero succeeds.
BOOL MapPoints(HDC handle, POINT* points, int count, int sign)
{
    auto dc = GetDc(handle);
    if (!dc || (!points && count > 0))
        return FALSE;
    QPoint d = dc->Offset() * sign;
    for (int i = 0; i < count; ++i) {
        points[i].x += d.x();
        points[i].y += d.y();
    }
    return TRUE;
}

int RegionType(const QRegion& r)
{
    return r.isEmpty() ? NULLREGION : r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The area clipping starts from when no clip is set: a memory DC's bitmap, a painter DC's current
// paint clip, or else the bounds.
QRegion WholeDevice(Dc& dc)
{
    if (dc.dcKind == DcKind::Memory && dc.state.bitmap && !dc.state.bitmap->image.isNull())
        return QRegion(dc.state.bitmap->image.rect());
    if (dc.dcKind == DcKind::Painter && dc.borrowed && dc.borrowed->isActive() &&
        dc.borrowed->hasClipping()) {
        // The paint event's own clip, in the DC's device space.
        QTransform now = dc.borrowed->worldTransform();
        QRegion clip = dc.borrowed->clipRegion();
        // Maps the clip through the painter's current world transform to device pixels, then
        // through the inverse of the transform captured at creation, so it lands in the DC's
        // device space even if the painter has moved since.
        return (now * dc.base.inverted()).map(clip);
    }
    return QRegion(dc.bounds);
}
} // namespace

BOOL LPtoDP(HDC dc, POINT* points, int count)
{
    return MapPoints(dc, points, count, 1);
}
BOOL DPtoLP(HDC dc, POINT* points, int count)
{
    return MapPoints(dc, points, count, -1);
}

// A null region with RGN_COPY turns clipping off; any other missing region is an error. The
// combining modes start from the current clip or, with none, the whole device, so RGN_AND on an
// unclipped DC yields just the region's part of the device. The region is copied by value, so
// later edits to it leave the clip alone, and it is taken as device coordinates, untouched by the
// offset.
int ExtSelectClipRgn(HDC handle, HRGN region, int mode)
{
    auto dc = GetDc(handle);
    if (!dc)
        return ERROR;
    auto r = GetRegion(region);
    if (!r) {
        if (mode != RGN_COPY || region)
            return ERROR;
        dc->state.clip.reset(); // no region: clipping off
        return SIMPLEREGION;
    }
    QRegion current = dc->state.clip ? *dc->state.clip : WholeDevice(*dc);
    QRegion next;
    switch (mode) {
    case RGN_COPY:
        next = r->region;
        break;
    case RGN_AND:
        next = current & r->region;
        break;
    case RGN_OR:
        next = current | r->region;
        break;
    case RGN_XOR:
        next = current ^ r->region;
        break;
    case RGN_DIFF:
        next = current - r->region;
        break;
    default:
        return ERROR;
    }
    dc->state.clip = next;
    return RegionType(next);
}

int SelectClipRgn(HDC dc, HRGN region)
{
    return ExtSelectClipRgn(dc, region, RGN_COPY);
}

namespace
{
// The rectangle arrives in logical coordinates and is shifted by the offset into the device space
// the clip is kept in. An empty or inverted rectangle counts as empty: intersecting with it
// empties the clip, and excluding it changes nothing.
int ClipWithRect(HDC handle, int left, int top, int right, int bottom, bool exclude)
{
    auto dc = GetDc(handle);
    if (!dc)
        return ERROR;
    QRegion rect(QRect(left, top, right - left, bottom - top).normalized().translated(dc->Offset()));
    if (right <= left || bottom <= top)
        rect = QRegion();
    QRegion current = dc->state.clip ? *dc->state.clip : WholeDevice(*dc);
    QRegion next = exclude ? current - rect : current & rect;
    dc->state.clip = next;
    return RegionType(next);
}
} // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    return ClipWithRect(dc, left, top, right, bottom, false);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    return ClipWithRect(dc, left, top, right, bottom, true);
}

int OffsetClipRgn(HDC handle, int dx, int dy)
{
    auto dc = GetDc(handle);
    if (!dc)
        return ERROR;
    // With no clip set there is nothing to move; otherwise the shift is in device units.
    if (!dc->state.clip)
        return SIMPLEREGION;
    dc->state.clip->translate(dx, dy);
    return RegionType(*dc->state.clip);
}

int GetClipBox(HDC handle, RECT* box)
{
    auto dc = GetDc(handle);
    if (!dc || !box)
        return ERROR;
    // Visible area is the whole device cut by the clip. Its bounding box comes back in logical
    // coordinates, and an empty area gives an all-zero box and NULLREGION.
    QRegion visible = WholeDevice(*dc);
    if (dc->state.clip)
        visible &= *dc->state.clip;
    QRect r = visible.boundingRect().translated(-dc->Offset());
    if (visible.isEmpty())
        r = QRect();
    *box = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return RegionType(visible);
}

int GetClipRgn(HDC handle, HRGN region)
{
    auto dc = GetDc(handle);
    auto r = GetRegion(region);
    // Copies the clip into an existing region. Returns -1 for a bad handle, 0 with the region left
    // as it was when no clip is set, and 1 after copying.
    if (!dc || !r)
        return -1;
    if (!dc->state.clip)
        return 0;
    r->region = *dc->state.clip;
    return 1;
}

BOOL PtVisible(HDC handle, int x, int y)
{
    // A one-pixel rectangle at the point, so the test matches RectVisible's.
    RECT r{x, y, x + 1, y + 1};
    return RectVisible(handle, &r);
}

BOOL RectVisible(HDC handle, const RECT* rect)
{
    auto dc = GetDc(handle);
    if (!dc || !rect)
        return FALSE;
    // The logical rectangle is shifted into device space and tested against the same visible area
    // GetClipBox uses; any overlap counts.
    QRegion visible = WholeDevice(*dc);
    if (dc->state.clip)
        visible &= *dc->state.clip;
    return visible.intersects(ToQRect(*rect).translated(dc->Offset())) ? TRUE : FALSE;
}

// ---- printing ----

int StartDocW(HDC handle, const DOCINFOW*)
{
    // Only a printer DC without an open document may start one. The painter begun on the paged
    // device carries the document, and a failed begin leaves the DC able to try again. The
    // DOCINFOW is ignored.
    auto dc = GetDc(handle);
    if (!dc || dc->dcKind != DcKind::Printer || dc->docStarted)
        return -1;
    dc->own = std::make_unique<QPainter>();
    if (!dc->own->begin(dc->paged)) {
        dc->own.reset();
        return -1;
    }
    dc->docStarted = true;
    dc->pagesStarted = 0;
    dc->pageOpen = false;
    return 1;
}

int StartPage(HDC handle)
{
    auto dc = GetDc(handle);
    // Needs an open document with its painter.
    if (!dc || !dc->docStarted || !dc->own)
        return 0;
    // The first page comes with the document; later ones are asked for.
    if (dc->pagesStarted > 0 && !dc->paged->newPage())
        return 0;
    ++dc->pagesStarted;
    dc->pageOpen = true;
    return 1;
}

int EndPage(HDC handle)
{
    auto dc = GetDc(handle);
    if (!dc || !dc->docStarted)
        return 0;
    // Only clears pageOpen; no output call is made here.
    dc->pageOpen = false;
    return 1;
}

int EndDoc(HDC handle)
{
    // Ending the painter completes the document, and docEnded stops Surface from starting another.
    // The result is 1 only when a painter existed and ended cleanly, but the document counts as
    // ended either way.
    auto dc = GetDc(handle);
    if (!dc || !dc->docStarted)
        return 0;
    bool ok = dc->own && dc->own->end();
    dc->own.reset();
    dc->docStarted = false;
    dc->docEnded = true;
    return ok ? 1 : 0;
}

int AbortDoc(HDC handle)
{
    // Runs EndDoc, so the pages drawn so far are ended the same way, and maps its result onto 1
    // for success or -1 for failure.
    return EndDoc(handle) > 0 ? 1 : -1;
}

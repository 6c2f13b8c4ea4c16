/*
 * Keeps every GDI object in one process-wide table keyed by integer handles, and implements the
 * Win32-style calls that create, query and delete pens, brushes, fonts and bitmaps on top of Qt
 * types. Each create call builds an Object subclass and passes it to Register, which returns the
 * handle. Later calls turn the handle back into an object with Find, or with the typed Get
 * helpers, which return null for a handle of the wrong kind. Stock objects are built lazily once
 * and flagged stock, so DeleteObject leaves them registered. Fonts keep both their LOGFONTW and a
 * QFont derived from it by QFontFromLog. Brushes become a QBrush only at draw time, through
 * QBrushFor, because a DC_BRUSH takes its colour from the DC.
 */
#include "platform/win/GdiObjects.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainterPath>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/win/GdiBridge.h"

namespace vantor::gdi
{
namespace
{
// One mutex guards both the map and the next-id counter; the map holds the owning reference to
// each registered object.
struct Table
{
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::shared_ptr<Object>> objects;
    // Ids start high so that small integers cast to handles never match.
    uintptr_t next = 0x1000;
};

Table& TheTable()
{
    // Heap-allocated and leaked, like the stock cache below, so lookups made during static
    // destruction still find a live table.
    static Table* table = new Table; // never destroyed: handles may be freed during exit
    return *table;
}
} // namespace

uintptr_t Register(std::shared_ptr<Object> object)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    // The handle is the counter shifted left four bits, ORed with the Kind value (1..6 fits the
    // low nibble); e.g. the first Pen (Kind 3) with next 0x1000 gets 0x10003.
    uintptr_t handle = (t.next++ << 4) | static_cast<uintptr_t>(object->kind);
    object->handle = handle;
    t.objects.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<Object> Find(uintptr_t handle)
{
    // Null handles return null without taking the lock; a found object comes back as a new
    // shared_ptr, so it stays alive for the caller even if it is unregistered meanwhile.
    if (handle == 0)
        return nullptr;
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.objects.find(handle);
    return it == t.objects.end() ? nullptr : it->second;
}

bool Unregister(uintptr_t handle)
{
    // Declared before the lock, so it is destroyed after the lock is released; an object's
    // destructor therefore runs without holding the non-recursive table mutex.
    std::shared_ptr<Object> doomed; // released outside the lock
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.objects.find(handle);
    if (it == t.objects.end())
        return false;
    doomed = std::move(it->second);
    t.objects.erase(it);
    return true;
}

QColor Color(COLORREF c)
{
    // COLORREF stores red in the low byte; the top byte is ignored and the QColor is always
    // opaque.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QRect ToQRect(const RECT& r)
{
    // RECT right and bottom are exclusive; e.g. {10, 20, 30, 50} becomes QRect(10, 20, 20, 30).
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

Bitmap::~Bitmap()
{
    ClosePainter();
}

// Opens one QPainter on the image the first time it is asked for and reuses it after that; a null
// image or a failed begin returns null and leaves no painter stored.
QPainter* Bitmap::Painter()
{
    if (image.isNull())
        return nullptr;
    if (!painter) {
        painter = std::make_unique<QPainter>();
        if (!painter->begin(&image)) {
            painter.reset();
            return nullptr;
        }
    }
    return painter.get();
}

void Bitmap::ClosePainter()
{
    // Does nothing when no painter is open, so the destructor can call it unconditionally.
    if (painter) {
        painter->end();
        painter.reset();
    }
}

namespace
{
LOGFONTW MakeLog(int height, int weight, const wchar_t* face, BYTE pitch)
{
    LOGFONTW log{};
    log.lfHeight = height;
    log.lfWeight = weight;
    log.lfPitchAndFamily = pitch;
    // The record is zero-filled and at most LF_FACESIZE - 1 characters are copied, so the face
    // name always ends in a terminator.
    std::wcsncpy(log.lfFaceName, face, LF_FACESIZE - 1);
    return log;
}

// Builds a new object for a stock index each time it is called, or returns null for an index it
// does not know; Stock caches the result.
std::shared_ptr<Object> MakeStock(int index)
{
    auto pen = [](int style, COLORREF c) {
        auto p = std::make_shared<Pen>();
        p->style = style;
        p->color = c;
        return p;
    };
    auto brush = [](UINT style, COLORREF c) {
        auto b = std::make_shared<Brush>();
        b->style = style;
        b->color = c;
        return b;
    };
    auto font = [](const LOGFONTW& log) {
        auto f = std::make_shared<Font>();
        f->log = log;
        f->font = QFontFromLog(log);
        return f;
    };
    switch (index) {
    case WHITE_BRUSH:
        return brush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH:
        return brush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH:
        return brush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH:
        return brush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH:
        return brush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH:
        return brush(BS_NULL, 0);
    case WHITE_PEN:
        return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN:
        return pen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN:
        return pen(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        // A positive height of 16 is a cell height, fitted by QFontFromLog, while the -11 below is
        // a character height of 11 pixels.
        return font(MakeLog(16, FW_NORMAL, L"Monospace", FIXED_PITCH | FF_MODERN));
    case ANSI_VAR_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FONT:
        return font(MakeLog(16, FW_BOLD, L"Sans Serif", VARIABLE_PITCH | FF_SWISS));
    case DEFAULT_GUI_FONT:
        return font(MakeLog(-11, FW_NORMAL, L"Tahoma", VARIABLE_PITCH | FF_SWISS));
    // The zero colour is a placeholder: dcBrush makes QBrushFor use the DC's dcBrushColor instead.
    case DC_BRUSH: {
        auto b = brush(BS_SOLID, 0);
        b->dcBrush = true;
        return b;
    }
    case DC_PEN: {
        auto p = pen(PS_SOLID, 0);
        p->dcPen = true;
        return p;
    }
    // This object has no pixels; GetObjectW reports it as 1 x 1 with declaredBits bits per pixel.
    case kDefaultBitmap: {
        auto b = std::make_shared<Bitmap>();
        b->declaredBits = 1;
        return b;
    }
    default:
        return nullptr;
    }
}
} // namespace

std::shared_ptr<Object> Stock(int index)
{
    // A separate mutex from the handle table's; Register is called while it is held, so the locks
    // are always taken in the order stock, then table.
    static std::mutex mutex;
    static std::unordered_map<int, std::shared_ptr<Object>>* stock =
        new std::unordered_map<int, std::shared_ptr<Object>>;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = stock->find(index);
    if (it != stock->end())
        return it->second;
    auto object = MakeStock(index);
    // Unknown indexes are not cached, so they are retried, and fail, on every call.
    if (!object)
        return nullptr;
    // Set before Register, so the object is never visible in the table without the stock flag.
    object->stock = true;
    Register(object);
    stock->emplace(index, object);
    return object;
}

QFont QFontFromLog(const LOGFONTW& log)
{
    QFont font;
    QString face =
        QString::fromWCharArray(log.lfFaceName, static_cast<int>(wcsnlen(log.lfFaceName, LF_FACESIZE)));
    // The low two bits hold the pitch and the high nibble the family; FIXED_PITCH or FF_MODERN
    // picks monospace, FF_ROMAN picks serif, and anything else picks sans-serif.
    int family = log.lfPitchAndFamily & 0xF0;
    bool fixed = (log.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN;
    QFont::StyleHint hint = fixed ? QFont::Monospace : family == FF_ROMAN ? QFont::Serif : QFont::SansSerif;
    // Faces the system lacks (Tahoma and friends) fall back through
    // fontconfig to its default font of the same kind.
    QStringList families;
    if (!face.isEmpty())
        families << face;
    // The generic family goes after the face, so an empty face name leaves only the generic
    // family.
    families << (fixed                  ? QStringLiteral("monospace")
                 : hint == QFont::Serif ? QStringLiteral("serif")
                                        : QStringLiteral("sans-serif"));
    font.setFamilies(families);
    font.setStyleHint(hint);
    // Zero or negative weight (FW_DONTCARE) becomes FW_NORMAL; other values are clamped to 1..1000
    // and passed to Qt unchanged.
    int weight = log.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(log.lfWeight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(log.lfItalic != 0);
    font.setUnderline(log.lfUnderline != 0);
    font.setStrikeOut(log.lfStrikeOut != 0);
    font.setKerning(false);
    if (log.lfQuality == NONANTIALIASED_QUALITY)
        font.setStyleStrategy(QFont::NoAntialias);
    // A negative height is the character height in pixels, so it is used directly; zero falls back
    // to 12 pixels.
    if (log.lfHeight < 0)
        font.setPixelSize(-log.lfHeight);
    else if (log.lfHeight == 0)
        font.setPixelSize(12);
    else {
        // A positive height is the cell (ascent + descent): find the pixel size giving it.
        int size = std::max(1, static_cast<int>(log.lfHeight));
        // Up to four rounds of proportional correction; e.g. lfHeight 16 at size 16 measuring a
        // cell of 19 gives round(16 * 16 / 19) = 13 for the next try. The loop stops on an exact
        // match, a zero cell, or no change in size.
        for (int i = 0; i < 4; ++i) {
            font.setPixelSize(size);
            int cell = QFontMetrics(font).height();
            if (cell == log.lfHeight || cell <= 0)
                break;
            int next = std::max(1, static_cast<int>(std::lround(double(size) * log.lfHeight / cell)));
            if (next == size)
                break;
            size = next;
        }
        // Needed because the last loop round may have computed a new size without applying it.
        font.setPixelSize(size);
    }
    return font;
}

std::optional<QBrush> QBrushFor(const Dc& dc, const Brush& brush)
{
    switch (brush.style) {
    // nullopt tells the caller not to fill at all.
    case BS_NULL:
        return std::nullopt;
    case BS_HATCHED: {
        static const Qt::BrushStyle styles[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::BDiagPattern,
                                                Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // The table follows HS_HORIZONTAL to HS_DIAGCROSS; the clamp keeps any stored hatch value
        // inside the six entries.
        return QBrush(Color(brush.color), styles[std::clamp(brush.hatch, 0, 5)]);
    }
    // Style 3 is the pattern style, whose image CreatePatternBrush copied in.
    case 3: // BS_PATTERN
        return QBrush(brush.pattern);
    default:
        // Solid and any other style end here; a DC brush reads the DC's current colour each time
        // it is turned into a QBrush.
        return QBrush(Color(brush.dcBrush ? dc.state.dcBrushColor : brush.color));
    }
}
} // namespace vantor::gdi

using namespace vantor::gdi;

HGDIOBJ GetStockObject(int index)
{
    auto object = Stock(index);
    // Stock caches objects, so the same index always yields the same handle.
    return object ? reinterpret_cast<HGDIOBJ>(object->handle) : nullptr;
}

DWORD GetObjectType(HGDIOBJ handle)
{
    auto object = Find(reinterpret_cast<uintptr_t>(handle));
    if (!object)
        return 0;
    switch (object->kind) {
    case Kind::Pen:
        return OBJ_PEN;
    case Kind::Brush:
        return OBJ_BRUSH;
    case Kind::Font:
        return OBJ_FONT;
    case Kind::Bitmap:
        return OBJ_BITMAP;
    case Kind::Region:
        return OBJ_REGION;
    case Kind::Dc:
        // Memory DCs report OBJ_MEMDC; every other DC kind reports OBJ_DC.
        return static_cast<Dc&>(*object).dcKind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

BOOL DeleteObject(HGDIOBJ handle)
{
    auto object = Find(reinterpret_cast<uintptr_t>(handle));
    // DCs cannot be deleted through this call and unknown handles fail.
    if (!object || object->kind == Kind::Dc)
        return FALSE;
    // Stock objects and permanent brushes report success but stay in the table.
    if (object->stock)
        return TRUE;
    // A DC still holding the object keeps it alive until it lets go.
    return Unregister(object->handle) ? TRUE : FALSE;
}

int GetObjectW(HGDIOBJ handle, int bytes, LPVOID buffer)
{
    auto object = Find(reinterpret_cast<uintptr_t>(handle));
    if (!object)
        return 0;
    // With no buffer, returns the size the record needs; otherwise copies at most bytes of it and
    // returns the count copied, or 0 when bytes is zero or negative.
    auto put = [&](const void* data, int size) {
        if (!buffer)
            return size;
        int n = std::min(bytes, size);
        if (n <= 0)
            return 0;
        std::memcpy(buffer, data, static_cast<size_t>(n));
        return n;
    };
    switch (object->kind) {
    case Kind::Pen: {
        auto& p = static_cast<Pen&>(*object);
        // LOGPEN carries the width in the x member of a POINT; y is always 0.
        LOGPEN log{static_cast<UINT>(p.style), POINT{p.width, 0}, p.color};
        return put(&log, sizeof log);
    }
    case Kind::Brush: {
        auto& b = static_cast<Brush&>(*object);
        LOGBRUSH log{b.style, b.color, static_cast<ULONG_PTR>(b.hatch)};
        return put(&log, sizeof log);
    }
    case Kind::Font:
        return put(&static_cast<Font&>(*object).log, sizeof(LOGFONTW));
    case Kind::Bitmap: {
        auto& b = static_cast<Bitmap&>(*object);
        // Pixels are kept as 32-bit rows top-down; the record says so.
        DIBSECTION ds{};
        ds.dsBm.bmWidth = b.image.width();
        ds.dsBm.bmHeight = b.image.height();
        ds.dsBm.bmPlanes = 1;
        // An object without pixels (the default stock bitmap) is reported as 1 x 1 at its declared
        // depth, with 2-byte (word-aligned) rows.
        ds.dsBm.bmBitsPixel = b.image.isNull() ? static_cast<WORD>(b.declaredBits) : 32;
        ds.dsBm.bmWidthBytes = b.image.isNull() ? 2 : static_cast<LONG>(b.image.bytesPerLine());
        if (b.image.isNull())
            ds.dsBm.bmWidth = ds.dsBm.bmHeight = 1;
        // The buffer as it is: bits() could detach it from a painter drawing into it.
        ds.dsBm.bmBits = b.dibSection ? const_cast<uchar*>(b.image.constBits()) : nullptr;
        // The full DIBSECTION is returned only for DIB sections when the buffer can hold all of
        // it; a size query with a null buffer gets sizeof(BITMAP). The negative biHeight marks the
        // rows as top-down.
        if (b.dibSection && buffer && bytes >= static_cast<int>(sizeof(DIBSECTION))) {
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            ds.dsBmih.biWidth = ds.dsBm.bmWidth;
            ds.dsBmih.biHeight = -ds.dsBm.bmHeight;
            ds.dsBmih.biPlanes = 1;
            ds.dsBmih.biBitCount = 32;
            ds.dsBmih.biSizeImage = static_cast<DWORD>(b.image.sizeInBytes());
            return put(&ds, sizeof ds);
        }
        return put(&ds.dsBm, sizeof(BITMAP));
    }
    default:
        return 0;
    }
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    auto pen = std::make_shared<Pen>();
    // Flags outside PS_STYLE_MASK are dropped, a negative width becomes 0, and the colour's top
    // byte is cleared.
    pen->style = style & PS_STYLE_MASK;
    pen->width = std::max(width, 0);
    pen->color = color & 0x00FFFFFF;
    return reinterpret_cast<HPEN>(Register(pen));
}

HPEN CreatePenIndirect(const LOGPEN* log)
{
    // Only lopnWidth.x is used as the width.
    return log ? CreatePen(static_cast<int>(log->lopnStyle), log->lopnWidth.x, log->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto brush = std::make_shared<Brush>();
    brush->color = color & 0x00FFFFFF;
    return reinterpret_cast<HBRUSH>(Register(brush));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    // Hatch values outside HS_HORIZONTAL..HS_DIAGCROSS are refused with a null handle.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    auto brush = std::make_shared<Brush>();
    brush->style = BS_HATCHED;
    brush->hatch = hatch;
    brush->color = color & 0x00FFFFFF;
    return reinterpret_cast<HBRUSH>(Register(brush));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    auto source = GetBitmap(bitmap);
    if (!source || source->image.isNull())
        return nullptr;
    auto brush = std::make_shared<Brush>();
    brush->style = 3;
    // A copy, so the brush does not change when the bitmap is later drawn into or deleted.
    brush->pattern = source->image.copy();
    return reinterpret_cast<HBRUSH>(Register(brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* log)
{
    if (!log)
        return nullptr;
    // Only solid, hatched and null styles are built; any other style returns null.
    switch (log->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(log->lbColor);
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(log->lbHatch), log->lbColor);
    case BS_NULL: {
        auto brush = std::make_shared<Brush>();
        brush->style = BS_NULL;
        return reinterpret_cast<HBRUSH>(Register(brush));
    }
    default:
        return nullptr;
    }
}

HFONT CreateFontIndirectW(const LOGFONTW* log)
{
    if (!log)
        return nullptr;
    auto font = std::make_shared<Font>();
    font->log = *log;
    // Forces a terminator in case the caller filled every face character.
    font->log.lfFaceName[LF_FACESIZE - 1] = 0;
    font->font = QFontFromLog(font->log);
    return reinterpret_cast<HFONT>(Register(font));
}

// Each DWORD flag is truncated to the BYTE field of the record; a null face leaves the name empty.
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face)
{
    LOGFONTW log{};
    log.lfHeight = height;
    log.lfWidth = width;
    log.lfEscapement = escapement;
    log.lfOrientation = orientation;
    log.lfWeight = weight;
    log.lfItalic = static_cast<BYTE>(italic);
    log.lfUnderline = static_cast<BYTE>(underline);
    log.lfStrikeOut = static_cast<BYTE>(strikeOut);
    log.lfCharSet = static_cast<BYTE>(charSet);
    log.lfOutPrecision = static_cast<BYTE>(outPrecision);
    log.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    log.lfQuality = static_cast<BYTE>(quality);
    log.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (face)
        std::wcsncpy(log.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&log);
}

namespace
{
HBITMAP NewBitmap(QImage image, int declaredBits, bool dib)
{
    // A null image yields a null handle, which is how the callers below report failure.
    if (image.isNull())
        return nullptr;
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->image = std::move(image);
    bitmap->declaredBits = declaredBits;
    bitmap->dibSection = dib;
    return reinterpret_cast<HBITMAP>(Register(bitmap));
}

bool SaneSize(int width, int height)
{
    // 32 bits per pixel; refuse sizes whose buffer would not fit an int.
    return width > 0 && height > 0 && static_cast<long long>(width) * height <= (1LL << 28);
}
} // namespace

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    // The DC must be a live handle even though the result never depends on it.
    if (!GetDc(dc) || !SaneSize(width, height))
        return nullptr;
    // Always a colour bitmap, even for a memory DC that still holds its
    // 1 x 1 default bitmap: a monochrome surface is never what the caller meant.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return NewBitmap(std::move(image), 32, false);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (!SaneSize(width, height) || planes != 1)
        return nullptr;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    // 32-bit source rows are taken as tightly packed (width * 4 bytes); the alpha byte is then
    // forced to 0xFF so the RGB32 pixels are opaque.
    if (bits && bitsPerPixel == 32) {
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y),
                        static_cast<const BYTE*>(bits) + static_cast<size_t>(y) * width * 4,
                        static_cast<size_t>(width) * 4);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                row[x] |= 0xFF000000u;
        }
    } else if (bits && bitsPerPixel == 1) {
        // E.g. width 20 gives (35 / 16) * 2 = 4 bytes per row; the most significant bit is the
        // leftmost pixel, a set bit is white and a clear bit is black.
        int stride = ((width + 15) / 16) * 2; // rows are WORD-aligned
        for (int y = 0; y < height; ++y) {
            const BYTE* row = static_cast<const BYTE*>(bits) + static_cast<size_t>(y) * stride;
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFFu : 0xFF000000u);
        }
    }
    // Other depths, or no bits, leave the image black, but declaredBits still records the depth
    // requested.
    return NewBitmap(std::move(image), static_cast<int>(bitsPerPixel), false);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD)
{
    // Cleared first so every failure leaves the caller with a null pointer.
    if (bits)
        *bits = nullptr;
    if (!info)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // A negative (top-down) height is used by its magnitude; the pixels are always kept top-down.
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if ((h.biBitCount != 32 && h.biBitCount != 24) || !SaneSize(h.biWidth, height))
        return nullptr;
    // 32-bit DIB sections keep their alpha byte for AlphaBlend; start all zero as GDI does.
    QImage image(h.biWidth, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    // 24-bit requests are also stored as 32-bit pixels; only declaredBits keeps the 24.
    HBITMAP handle = NewBitmap(std::move(image), h.biBitCount, true);
    if (handle && bits)
        *bits = GetBitmap(handle)->image.bits();
    return handle;
}

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags)
{
    // Icons and bitmap resource ids live with the icon table.
    if (type == IMAGE_ICON)
        return reinterpret_cast<HANDLE>(LoadIconImage(instance, name, cx, cy, flags));
    if (type == IMAGE_BITMAP && !(flags & LR_LOADFROMFILE))
        return reinterpret_cast<HANDLE>(LoadBitmapW(instance, name));
    // Only a bitmap loaded from a file reaches the reader below.
    if (!name || type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE))
        return nullptr;
    QImageReader reader(QString::fromWCharArray(name), "bmp");
    // The file is always decoded as BMP, whatever its contents.
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    if (image.hasAlphaChannel()) {
        // GDI ignores a BMP's alpha byte: keep the colours as stored, opaque.
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] |= 0xFF000000u;
        }
        image.reinterpretAsFormat(QImage::Format_RGB32);
    } else
        image = image.convertToFormat(QImage::Format_RGB32);
    // Scales when either size is positive, keeping the source size for a zero one, with
    // nearest-pixel sampling and the aspect ratio ignored.
    if ((cx > 0 || cy > 0) && !(flags & LR_DEFAULTSIZE && cx == 0 && cy == 0))
        image = image.scaled(cx > 0 ? cx : image.width(), cy > 0 ? cy : image.height(), Qt::IgnoreAspectRatio,
                             Qt::FastTransformation);
    return reinterpret_cast<HANDLE>(NewBitmap(std::move(image), 32, (flags & LR_CREATEDIBSECTION) != 0));
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size)
{
    if (!GetBitmap(bitmap))
        return FALSE;
    // A valid bitmap always reports a 0 x 0 dimension.
    if (size)
        *size = SIZE{0, 0};
    return TRUE;
}

namespace vantor::gdi
{
QImage* ImageOf(HBITMAP bitmap)
{
    auto b = GetBitmap(bitmap);
    // Null for an unknown handle or for a bitmap with no pixels, such as the default 1 x 1 bitmap.
    return b && !b->image.isNull() ? &b->image : nullptr;
}

HBITMAP CreateBitmapFromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    bool alpha = image.hasAlphaChannel();
    QImage copy = image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // convertToFormat can hand back the same shared buffer when no conversion is needed; a deep
    // copy keeps the bitmap from sharing pixels with the caller's image.
    if (copy.constBits() == image.constBits())
        copy = image.copy();
    return NewBitmap(std::move(copy), 32, true);
}

HBRUSH CreatePermanentBrush(COLORREF color)
{
    auto brush = std::make_shared<Brush>();
    brush->color = color & 0x00FFFFFF;
    // Flagged stock so DeleteObject reports success without ever removing it.
    brush->stock = true;
    return reinterpret_cast<HBRUSH>(Register(brush));
}

QColor ColorOf(COLORREF color)
{
    return Color(color);
}

COLORREF ColorRefOf(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

QFont FontOf(HFONT font, bool* ok)
{
    auto f = GetFont(font);
    if (ok)
        *ok = f != nullptr;
    if (!f)
        return QFontFromLog(static_cast<Font&>(*Stock(DEFAULT_GUI_FONT)).log);
    return f->font;
}

HFONT CreateFontFromQFont(const QFont& qfont)
{
    LOGFONTW log{};
    // Stored as a negative pixel height; a point size is converted at 96 dpi, e.g. 9 pt becomes
    // round(12) = 12 and lfHeight is -12, and the height is never smaller than 1.
    log.lfHeight =
        -std::max(1, qfont.pixelSize() > 0 ? qfont.pixelSize()
                                           : static_cast<int>(std::lround(qfont.pointSizeF() * 96 / 72)));
    log.lfWeight = static_cast<LONG>(qfont.weight());
    log.lfItalic = qfont.italic();
    log.lfUnderline = qfont.underline();
    log.lfStrikeOut = qfont.strikeOut();
    QString family = qfont.family();
    int n = std::min<int>(static_cast<int>(family.size()), LF_FACESIZE - 1);
    // Truncated to LF_FACESIZE - 1 characters; the record was zero-filled, so a terminator
    // follows.
    family.left(n).toWCharArray(log.lfFaceName);
    auto font = std::make_shared<Font>();
    font->log = log;
    // The caller's QFont is kept as is rather than rebuilt from the record.
    font->font = qfont;
    return reinterpret_cast<HFONT>(Register(font));
}

QBrush BrushOf(HBRUSH brush, bool* ok)
{
    auto b = GetBrush(brush);
    if (ok)
        *ok = b != nullptr;
    if (!b)
        return QBrush();
    // A default DC, so a DC brush resolves to the default dcBrushColor (white).
    Dc none;
    auto q = QBrushFor(none, *b);
    // A null-style brush becomes Qt::NoBrush; an unknown handle gives a default QBrush with ok
    // false.
    return q ? *q : QBrush(Qt::NoBrush);
}

QRegion RegionOf(HRGN region, bool* ok)
{
    auto r = GetRegion(region);
    if (ok)
        *ok = r != nullptr;
    // Returns a copy, so changes to it do not reach the registered region.
    return r ? r->region : QRegion();
}
} // namespace vantor::gdi

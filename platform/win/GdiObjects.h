#pragma once

// Inside the GDI layer: the objects behind the handles and the table that
// maps handles to them. Not for the program's code.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/win/WinGdi.h"

class QPagedPaintDevice;

namespace vantor::gdi
{
enum class Kind
{
    Dc = 1,
    Bitmap,
    Pen,
    Brush,
    Font,
    Region
};

struct Object
{
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;
    uintptr_t handle = 0;
};

struct Pen : Object
{
    Pen() : Object(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    bool dcPen = false; // DC_PEN: the colour comes from the DC
};

struct Brush : Object
{
    Brush() : Object(Kind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    QImage pattern; // pattern brushes only
    bool dcBrush = false;
};

struct Font : Object
{
    Font() : Object(Kind::Font) {}
    LOGFONTW log{};
    QFont font;
};

struct Region : Object
{
    Region() : Object(Kind::Region) {}
    QRegion region;
};

struct Bitmap : Object
{
    Bitmap() : Object(Kind::Bitmap) {}
    ~Bitmap() override;
    QImage image;
    int declaredBits = 32;
    bool dibSection = false;
    uintptr_t selectedIn = 0; // the memory DC holding it, 0 when free
    std::unique_ptr<QPainter> painter;
    QPainter* Painter(); // opened on first use, closed by ClosePainter
    void ClosePainter();
};

// What SaveDC keeps and RestoreDC brings back.
struct DcState
{
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<Font> font;
    std::shared_ptr<Bitmap> bitmap;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    UINT textAlign = TA_LEFT | TA_TOP;
    QPoint windowOrg;
    QPoint viewportOrg;
    QPoint position;
    QPoint brushOrg;
    std::optional<QRegion> clip; // device coordinates
};

enum class DcKind
{
    Painter, // borrowed painter (window paint)
    Image,   // caller's image
    Memory,  // compatible DC with a selected bitmap
    Printer,
    Screen
};

struct Dc : Object
{
    Dc() : Object(Kind::Dc) {}
    ~Dc() override;
    DcKind dcKind = DcKind::Memory;
    QPainter* borrowed = nullptr;
    QPaintDevice* device = nullptr;
    QImage* image = nullptr;            // Image kind
    std::unique_ptr<QPainter> own;      // Image and Printer kinds
    QPagedPaintDevice* paged = nullptr; // Printer kind
    bool docStarted = false;
    bool docEnded = false; // a finished document is not reopened by stray drawing
    bool pageOpen = false;
    int pagesStarted = 0;
    QTransform base;     // device space of a borrowed painter
    QTransform toPixels; // from that space to the painter's pixels
    QRect bounds;        // device area in device coordinates
    int dpiX = 96;
    int dpiY = 96;
    DcState state;
    std::vector<DcState> saved;
    // A window DC outside a paint reads what the window shows, not its drawing layer.
    std::function<QImage()> readWindow;

    bool Printing() const { return dcKind == DcKind::Printer; }
    // The painter to draw with, or null when the DC has nowhere to draw.
    QPainter* Surface();
    // The image holding the DC's pixels and the map from device coordinates to it.
    QImage* PixelImage(QTransform* toImage);
    QPoint Offset() const { return state.viewportOrg - state.windowOrg; }
};

// ---- handle table ----
uintptr_t Register(std::shared_ptr<Object> object);
std::shared_ptr<Object> Find(uintptr_t handle);
bool Unregister(uintptr_t handle);

template <class T> std::shared_ptr<T> Get(const void* handle, Kind kind)
{
    auto object = Find(reinterpret_cast<uintptr_t>(handle));
    if (!object || object->kind != kind)
        return nullptr;
    return std::static_pointer_cast<T>(object);
}
inline std::shared_ptr<Dc> GetDc(HDC dc)
{
    return Get<Dc>(dc, Kind::Dc);
}
inline std::shared_ptr<Pen> GetPen(const void* h)
{
    return Get<Pen>(h, Kind::Pen);
}
inline std::shared_ptr<Brush> GetBrush(const void* h)
{
    return Get<Brush>(h, Kind::Brush);
}
inline std::shared_ptr<Font> GetFont(const void* h)
{
    return Get<Font>(h, Kind::Font);
}
inline std::shared_ptr<Bitmap> GetBitmap(const void* h)
{
    return Get<Bitmap>(h, Kind::Bitmap);
}
inline std::shared_ptr<Region> GetRegion(const void* h)
{
    return Get<Region>(h, Kind::Region);
}

template <class H> H HandleOf(const Object& o)
{
    return reinterpret_cast<H>(o.handle);
}

// ---- shared helpers ----
// Stock objects by GetStockObject index, and the 1 x 1 bitmap every new memory DC starts with.
constexpr int kDefaultBitmap = 0x100;
std::shared_ptr<Object> Stock(int index);
HDC NewDc(std::shared_ptr<Dc> dc);
QFont QFontFromLog(const LOGFONTW& log);
QColor Color(COLORREF c);
QRect ToQRect(const RECT& r);
// A QBrush for a GDI brush in a DC (hatches take the DC's background).
std::optional<QBrush> QBrushFor(const Dc& dc, const Brush& brush);

// Sets up a DC's painter for one drawing call and restores it afterwards:
// device space, clip region, logical origin, no antialiasing, the pen's ROP2.
class Paint
{
public:
    explicit Paint(Dc& dc, bool useRop2 = false);
    ~Paint();
    Paint(const Paint&) = delete;
    Paint& operator=(const Paint&) = delete;
    explicit operator bool() const { return m_painter != nullptr; }
    QPainter* operator->() const { return m_painter; }
    QPainter& operator*() const { return *m_painter; }
    // False when the pen's ROP2 leaves the target untouched.
    bool Visible() const { return m_visible; }

private:
    QPainter* m_painter = nullptr;
    bool m_visible = true;
};

// Pixels of the source DC's rectangle (logical coordinates): opaque RGB32, or
// premultiplied with the source's alpha kept; a null image when the source
// has no readable pixels.
QImage GrabSource(Dc& source, const QRect& logical, bool keepAlpha = false);
} // namespace vantor::gdi

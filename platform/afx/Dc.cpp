/*
 * Wraps a device context handle. Attach and Detach move a handle in and out, and a CDC still
 * holding one deletes it when destroyed. FromHandle returns borrowed wrappers for handles owned
 * elsewhere, and these detach instead of deleting. The drawing methods pass straight through to
 * GDI on m_hDC; they return the previous origin, position or selected object, and build filled and
 * 3-D rectangles from ExtTextOut fills.
 */
#include "platform/afx/Dc.h"

#include <memory>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CDC, CObject)

CDC::~CDC()
{
    // Any attached handle is deleted here, so a handle owned elsewhere has to be detached before
    // this object is destroyed.
    if (m_hDC)
        ::DeleteDC(Detach());
}

BOOL CDC::Attach(HDC dc)
{
    // Refusing a second attach means a handle already held is never overwritten and lost.
    if (!dc || m_hDC)
        return FALSE;
    m_hDC = m_hAttribDC = dc;
    m_bPrinting = ::GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    m_bPrinting = FALSE;
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    HDC made = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    // If Attach refuses because this object already holds a DC, the new DC is deleted rather than
    // left behind.
    if (!made || !Attach(made)) {
        ::DeleteDC(made);
        return FALSE;
    }
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

namespace
{
// A temporary wrapper lets go of its DC instead of deleting it.
struct TemporaryDC : CDC
{
    // Detach clears m_hDC before ~CDC runs, so the base destructor finds nothing to delete.
    ~TemporaryDC() override { Detach(); }
};
} // namespace

CDC* CDC::FromHandle(HDC dc)
{
    if (!dc)
        return nullptr;
    // Temporary wrappers that own nothing, one per thread and handle; those of
    // dead DCs are dropped as the map grows.
    thread_local std::unordered_map<HDC, std::unique_ptr<TemporaryDC>> map;
    auto it = map.find(dc);
    if (it != map.end())
        return it->second.get();
    // Once the map holds 64 wrappers, every entry whose handle GetObjectType no longer recognises
    // is erased first. With 10 dead DCs among 64 entries, 54 remain plus the new one; if all are
    // live, the map simply grows.
    if (map.size() >= 64)
        for (auto i = map.begin(); i != map.end();)
            i = ::GetObjectType(reinterpret_cast<HGDIOBJ>(i->first)) == 0 ? map.erase(i) : std::next(i);
    auto wrapper = std::make_unique<TemporaryDC>();
    wrapper->Attach(dc);
    // The pointer stays valid until a later sweep erases its entry after its DC is gone.
    CDC* result = wrapper.get();
    map.emplace(dc, std::move(wrapper));
    return result;
}

CPen* CDC::SelectObject(CPen* pen)
{
    // The previously selected object comes back through the type's FromHandle. A null argument
    // selects nothing and gives null.
    return pen ? CPen::FromHandle(reinterpret_cast<HPEN>(::SelectObject(m_hDC, pen->m_hObject))) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    return brush ? CBrush::FromHandle(reinterpret_cast<HBRUSH>(::SelectObject(m_hDC, brush->m_hObject)))
                 : nullptr;
}

CFont* CDC::SelectObject(CFont* font)
{
    return font ? CFont::FromHandle(reinterpret_cast<HFONT>(::SelectObject(m_hDC, font->m_hObject)))
                : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return bitmap ? CBitmap::FromHandle(reinterpret_cast<HBITMAP>(::SelectObject(m_hDC, bitmap->m_hObject)))
                  : nullptr;
}

int CDC::SelectObject(CRgn* region)
{
    return SelectClipRgn(region);
}

CGdiObject* CDC::SelectStockObject(int index)
{
    HGDIOBJ stock = ::GetStockObject(index);
    return stock ? CGdiObject::FromHandle(::SelectObject(m_hDC, stock)) : nullptr;
}

CPen* CDC::GetCurrentPen() const
{
    return CPen::FromHandle(reinterpret_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
}

CBrush* CDC::GetCurrentBrush() const
{
    return CBrush::FromHandle(reinterpret_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}

CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle(reinterpret_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT old{};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::GetWindowOrg() const
{
    POINT p{};
    ::GetWindowOrgEx(m_hDC, &p);
    return p;
}

CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    POINT old{};
    ::OffsetWindowOrgEx(m_hDC, dx, dy, &old);
    return old;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT old{};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::GetViewportOrg() const
{
    POINT p{};
    ::GetViewportOrgEx(m_hDC, &p);
    return p;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    POINT old{};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
    return old;
}

int CDC::SelectClipRgn(CRgn* region, int mode)
{
    return ::ExtSelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr, mode);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT old{};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::GetCurrentPosition() const
{
    POINT p{};
    ::GetCurrentPositionEx(m_hDC, &p);
    return p;
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    // A null rectangle draws nothing. ExtTextOut with ETO_OPAQUE and no text fills the rectangle
    // with the background colour, and that colour stays set on the DC afterwards.
    if (!rect)
        return;
    ::SetBkColor(m_hDC, color);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (rect)
        Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
                   bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    return region && brush && ::FillRgn(m_hDC, *region, *brush);
}

BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int w, int h)
{
    return region && brush && ::FrameRgn(m_hDC, *region, *brush, w, h);
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const
{
    // Text is measured on the attribute DC, which Attach makes the same handle as m_hDC.
    SIZE size{0, 0};
    ::GetTextExtentPoint32W(m_hAttribDC, text, count, &size);
    return size;
}

int CDC::StartDoc(LPCTSTR name)
{
    // Zero-initialising leaves the output name null, so the document goes to the device the DC was
    // made for.
    DOCINFOW info{};
    info.cbSize = sizeof info;
    info.lpszDocName = name;
    return StartDoc(&info);
}

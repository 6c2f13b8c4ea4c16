/*
 * Implements the GDI wrapper classes. Every Create method hands its new handle to Attach, which
 * accepts only a non-null handle into an empty wrapper, and the destructor deletes whatever is
 * still attached. FromHandle returns per-thread cached wrappers from TemporaryFor whose destructor
 * detaches instead, so dropping the cache never deletes a GDI object. CreatePointFontIndirect
 * converts a size in tenths of a point to a pixel height.
 */
#include "platform/afx/GdiObject.h"

#include <cstdlib>
#include <cwchar>
#include <memory>
#include <unordered_map>

#include "platform/afx/Dc.h"
#include "platform/win/WinUser.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace
{
// Temporary wrappers handed out by FromHandle, one per thread and handle.
// They own nothing; wrappers of handles that died are dropped as the map grows.
template <class T> T* TemporaryFor(HGDIOBJ handle)
{
    if (!handle)
        return nullptr;
    // Each thread keeps its own map, so a pointer is valid only on the thread that asked for it,
    // until the thread ends or the pruning below drops it.
    thread_local std::unordered_map<HGDIOBJ, std::unique_ptr<T>> map;
    auto it = map.find(handle);
    if (it != map.end())
        return it->second.get();
    // Pruning only starts at 256 entries and erases just the entries whose handle GetObjectType no
    // longer recognises, so live handles keep the map above 256. A wrapper erased here is
    // destroyed, so callers must not hold FromHandle results across later calls.
    if (map.size() >= 256)
        for (auto i = map.begin(); i != map.end();)
            i = ::GetObjectType(i->first) == 0 ? map.erase(i) : std::next(i);
    auto wrapper = std::make_unique<T>();
    // Set directly instead of through Attach, since the new wrapper is known to be empty.
    wrapper->m_hObject = handle;
    T* result = wrapper.get();
    map.emplace(handle, std::move(wrapper));
    return result;
}
} // namespace

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (!object || m_hObject)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    // An empty wrapper reports FALSE. Detach clears the member before the delete, so the wrapper
    // is empty afterwards even if the delete fails.
    if (!m_hObject)
        return FALSE;
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index)
{
    return Attach(::GetStockObject(index));
}

namespace
{
// A temporary wrapper lets go of its handle instead of deleting it.
template <class T> struct Temporary : T
{
    // Detaching first leaves m_hObject null, so the base destructor's DeleteObject returns FALSE
    // without touching the handle.
    ~Temporary() override { this->Detach(); }
};
} // namespace

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object)
{
    return TemporaryFor<Temporary<CGdiObject>>(object);
}
CPen* CPen::FromHandle(HPEN pen)
{
    return TemporaryFor<Temporary<CPen>>(ToGdiObject(pen));
}
CBrush* CBrush::FromHandle(HBRUSH brush)
{
    return TemporaryFor<Temporary<CBrush>>(ToGdiObject(brush));
}
CFont* CFont::FromHandle(HFONT font)
{
    return TemporaryFor<Temporary<CFont>>(ToGdiObject(font));
}
CBitmap* CBitmap::FromHandle(HBITMAP bitmap)
{
    return TemporaryFor<Temporary<CBitmap>>(ToGdiObject(bitmap));
}
CRgn* CRgn::FromHandle(HRGN region)
{
    return TemporaryFor<Temporary<CRgn>>(ToGdiObject(region));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    // A null bitmap fails without creating anything. Otherwise *bitmap converts through operator
    // HBITMAP.
    return bitmap && Attach(::CreatePatternBrush(*bitmap));
}

BOOL CBrush::CreateSysColorBrush(int index)
{
    // Creates a new solid brush of the colour, owned and later deleted by this object.
    return Attach(::CreateSolidBrush(::GetSysColor(index)));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCWSTR face)
{
    return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                charSet, outPrecision, clipPrecision, quality, pitchAndFamily, face));
}

BOOL CFont::CreatePointFont(int pointSize, LPCWSTR face, CDC* dc)
{
    LOGFONTW log{};
    log.lfCharSet = DEFAULT_CHARSET;
    // Tenths of a point are stored in lfHeight; CreatePointFontIndirect does the conversion.
    log.lfHeight = pointSize;
    if (face)
        std::wcsncpy(log.lfFaceName, face, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&log, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTW* font, CDC* dc)
{
    if (!font)
        return FALSE;
    LOGFONTW log = *font;
    // Starts from 96 and is replaced by the DC's vertical resolution, or the screen's when no
    // usable DC is given. The temporary screen DC is deleted straight away.
    int dpi = 96;
    if (dc && dc->GetSafeHdc())
        dpi = dc->GetDeviceCaps(LOGPIXELSY);
    else {
        HDC screen = ::CreateScreenDC();
        dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::DeleteDC(screen);
    }
    // Tenths of a point to a character height in pixels.
    log.lfHeight = -static_cast<LONG>((static_cast<long long>(std::abs(font->lfHeight)) * dpi + 360) / 720);
    // For example, lfHeight 120 (12 pt) at 96 dpi gives -((120*96+360)/720) = -(11880/720) = -16.
    // The +360 rounds halves up, and abs lets a negative input work the same way. The negative
    // height asks for character height rather than cell height.
    return CreateFontIndirect(&log);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    // A null DC fails. The bitmap matches the format of the DC's HDC.
    return dc && Attach(::CreateCompatibleBitmap(dc->GetSafeHdc(), width, height));
}

CSize CBitmap::GetBitmapDimension() const
{
    // Zero-initialised, so a failed query yields 0 by 0.
    SIZE size{0, 0};
    ::GetBitmapDimensionEx(*this, &size);
    return CSize(size);
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    // The first source is required. The second may be null for one-source modes such as RGN_COPY.
    if (!a)
        return ERROR;
    return ::CombineRgn(*this, *a, b ? static_cast<HRGN>(*b) : nullptr, mode);
}

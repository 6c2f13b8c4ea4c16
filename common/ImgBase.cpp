/*
 * Each CImgBase owns at most one GDI+ image in m_pImage, and every load path ends in Adopt. Adopt
 * swaps in a decoded bitmap only when it has a non-zero width and height, so a failed load keeps
 * the old picture. Drawing stretches the whole picture into a target rectangle, using tile wrap so
 * the edges stay sharp. Saving maps a save type to a MIME string, looks up the matching encoder
 * and saves at quality 100; a scaled save first draws into a temporary 32-bit ARGB bitmap. The
 * process-wide GDI+ token is kept in one file-level variable.
 */
#include "common/ImgBase.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/CharsetConv.h"

namespace
{
// Set by GdiplusStartup and cleared by UninitGdiPlus, so GetGdiPlusToken returns 0 whenever no
// session is running.
ULONG_PTR g_gdiplusToken = 0;

// Gives the three save types MIME strings that GetEncoderClsid must match exactly. Any other value
// gives nullptr, which Save and SaveScaled turn into FALSE.
const wchar_t* MimeOfSaveType(int type)
{
    switch (type) {
    case CImgBase::SAVE_JPEG:
        return L"image/jpeg";
    case CImgBase::SAVE_BMP:
        return L"image/bmp";
    case CImgBase::SAVE_PNG:
        return L"image/png";
    default:
        return nullptr;
    }
}

// Saves with quality 100, the one parameter every format is given.
BOOL SaveWithQuality(Gdiplus::Image* image, const wchar_t* mime, const wchar_t* path)
{
    CLSID encoder{};
    GetEncoderClsid(mime, &encoder);
    Gdiplus::EncoderParameters params{};
    ULONG quality = 100;
    params.Count = 1;
    params.Parameter[0].Guid = Gdiplus::EncoderQuality;
    params.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
    params.Parameter[0].NumberOfValues = 1;
    // Value points at a local, which only has to live until Save below returns.
    params.Parameter[0].Value = &quality;
    return image->Save(path, &encoder, &params) == Gdiplus::Ok;
}

// Tile wrap keeps the edge pixels of a stretched picture from fading into the border.
Gdiplus::ImageAttributes TileAttributes()
{
    Gdiplus::ImageAttributes attributes;
    attributes.SetWrapMode(Gdiplus::WrapModeTile, Gdiplus::Color(255, 0, 0, 0), FALSE);
    return attributes;
}
} // namespace

Gdiplus::Status InitGdiPlus()
{
    Gdiplus::GdiplusStartupInput input;
    return Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr);
}

Gdiplus::Status UninitGdiPlus()
{
    Gdiplus::GdiplusShutdown(g_gdiplusToken);
    g_gdiplusToken = 0;
    return Gdiplus::Ok;
}

ULONG_PTR GetGdiPlusToken()
{
    return g_gdiplusToken;
}

// The buffer is sized by the byte total from GetImageEncodersSize, not by count entries, because
// the codec records and the strings they point to share the same block.
int GetEncoderClsid(const wchar_t* mimeType, CLSID* out)
{
    if (!mimeType)
        return -1;
    UINT count = 0;
    UINT bytes = 0;
    Gdiplus::GetImageEncodersSize(&count, &bytes);
    if (bytes == 0)
        return -1;
    std::vector<BYTE> buffer;
    // An allocation failure is reported as -1 like any other miss, so no exception leaves this
    // function.
    try {
        buffer.resize(bytes);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok)
        return -1;
    // The first encoder with an exact MIME match wins. out may be null when the caller only needs
    // the index.
    for (UINT i = 0; i < count; ++i) {
        if (encoders[i].MimeType && std::wcscmp(encoders[i].MimeType, mimeType) == 0) {
            if (out)
                *out = encoders[i].Clsid;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Returns nullptr when allocation fails. The constructor is protected, so outside code gets
// instances only through here.
CImgBase* CImgBase::Create()
{
    return new (std::nothrow) CImgBase();
}

CImgBase::~CImgBase()
{
    Release();
}

// The pointer is cleared after delete, so a second Release, or the destructor after Release,
// deletes nothing.
void CImgBase::Release()
{
    delete m_pImage;
    m_pImage = nullptr;
}

// Takes ownership in every case. A null bitmap is rejected, and a bitmap with zero width or height
// is deleted, both leaving the current picture untouched. Only a usable bitmap replaces the old
// one.
BOOL CImgBase::Adopt(Gdiplus::Bitmap* decoded)
{
    if (!decoded)
        return FALSE;
    if (decoded->GetWidth() == 0 || decoded->GetHeight() == 0) {
        delete decoded;
        return FALSE;
    }
    Release();
    m_pImage = decoded;
    return TRUE;
}

BOOL CImgBase::Load(const wchar_t* path)
{
    if (!path || !*path)
        return FALSE;
    // The nothrow new yields null on allocation failure, and Adopt turns that into FALSE.
    return Adopt(new (std::nothrow) Gdiplus::Bitmap(path));
}

BOOL CImgBase::LoadA(const char* path)
{
    if (!path || !*path)
        return FALSE;
    // The 8-bit path is converted by Acsii2UnicodeStr and passed to Load, so the same
    // keep-on-failure rule applies.
    return Load(Acsii2UnicodeStr(path).c_str());
}

BOOL CImgBase::LoadFromMemory(const BYTE* data, int bytes)
{
    if (!data || bytes <= 0)
        return FALSE;
    // The stream holds its own copy of the bytes and lives only while decoding.
    IStream* stream = SHCreateMemStream(data, static_cast<UINT>(bytes));
    if (!stream)
        return FALSE;
    Gdiplus::Bitmap* decoded = new (std::nothrow) Gdiplus::Bitmap(stream);
    stream->Release();
    return Adopt(decoded);
}

BOOL CImgBase::IsValid() const
{
    // An empty holder reports 0 for both sizes, so this also covers the case of no image.
    return GetWidth() != 0 && GetHeight() != 0;
}

UINT CImgBase::GetWidth() const
{
    return m_pImage ? m_pImage->GetWidth() : 0;
}

UINT CImgBase::GetHeight() const
{
    return m_pImage ? m_pImage->GetHeight() : 0;
}

Gdiplus::ImageType CImgBase::GetType() const
{
    return m_pImage ? m_pImage->GetType() : Gdiplus::ImageTypeUnknown;
}

// The last parameter is unused. Example: a 64x32 picture drawn with width -1 and height 100 fills
// 64x100 at (x, y).
int CImgBase::Draw(HDC hdc, int x, int y, int width, int height, int)
{
    if (!m_pImage)
        return 1;
    Gdiplus::Graphics graphics(hdc);
    const int w = static_cast<int>(m_pImage->GetWidth());
    const int h = static_cast<int>(m_pImage->GetHeight());
    if (width == -1)
        width = w;
    if (height == -1)
        height = h;
    const Gdiplus::ImageAttributes attributes = TileAttributes();
    graphics.DrawImage(m_pImage, Gdiplus::Rect(x, y, width, height), 0, 0, w, h, Gdiplus::UnitPixel,
                       &attributes);
    return 0;
}

int CImgBase::DrawToRect(HDC hdc, const RECT* rect, int ignored)
{
    // With no rectangle nothing is drawn; the result only says whether the holder is empty.
    if (!rect)
        return m_pImage ? 0 : 1;
    // Example: rect (10,20)-(110,70) becomes Draw(hdc, 10, 20, 100, 50).
    return Draw(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, ignored);
}

BOOL CImgBase::DrawImage(Gdiplus::Image* source)
{
    if (!source || !IsValid())
        return FALSE;
    // The Graphics object targets this picture's own pixels. The destination spans the whole
    // picture, so the source is stretched to this picture's size.
    Gdiplus::Graphics graphics(m_pImage);
    const Gdiplus::ImageAttributes attributes = TileAttributes();
    const Gdiplus::Rect dest(0, 0, static_cast<INT>(GetWidth()), static_cast<INT>(GetHeight()));
    return graphics.DrawImage(source, dest, 0, 0, static_cast<INT>(source->GetWidth()),
                              static_cast<INT>(source->GetHeight()), Gdiplus::UnitPixel,
                              &attributes) == Gdiplus::Ok;
}

BOOL CImgBase::DrawImageFrom(CImgBase* source)
{
    if (!source || !source->IsValid())
        return FALSE;
    return DrawImage(source->m_pImage);
}

BOOL CImgBase::Save(int type, const wchar_t* path)
{
    const wchar_t* mime = MimeOfSaveType(type);
    if (!IsValid() || !mime || !path)
        return FALSE;
    return SaveWithQuality(m_pImage, mime, path);
}

// Example: for a 200x100 picture, width 0 and height 50 writes a 200x50 copy. Width 200 and height
// 100 falls through to a plain Save without a temporary bitmap.
BOOL CImgBase::SaveScaled(int type, const wchar_t* path, int width, int height)
{
    if (!IsValid())
        return FALSE;
    const int w = static_cast<int>(GetWidth());
    const int h = static_cast<int>(GetHeight());
    if (width < 1)
        width = w;
    if (height < 1)
        height = h;
    if (width == w && height == h)
        return Save(type, path);
    const wchar_t* mime = MimeOfSaveType(type);
    if (!mime || !path)
        return FALSE;
    // The scaled copy is drawn with default Graphics settings, without the tile attributes that
    // Draw and DrawImage use.
    Gdiplus::Bitmap scaled(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&scaled);
    graphics.DrawImage(m_pImage, Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(width),
                                                static_cast<Gdiplus::REAL>(height)));
    return SaveWithQuality(&scaled, mime, path);
}

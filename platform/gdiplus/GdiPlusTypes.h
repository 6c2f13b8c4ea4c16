/*
 * Declares the value types shared by the GDI+ layer: a reference-counted byte stream, status
 * codes, pixel formats and mode enumerations, integer and float geometry, and a packed ARGB
 * colour. Color keeps alpha, red, green and blue in one 32-bit value, and the geometry types use
 * origin plus extent. EncoderParameters and ImageCodecInfo carry encoder settings and descriptions
 * between callers and Codecs.
 */
#pragma once

// Value types of the GDI+ subset: GUIDs, a byte stream, status codes, points,
// sizes, rectangles and colours.

#include "platform/win/WinGdi.h"
#include "platform/win/WinTypes.h"

#ifndef STREAM_SEEK_SET
// Guarded, so definitions already made by platform headers take precedence; these are the origin
// values Seek takes.
#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2
#endif
#ifndef E_FAIL
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057u))
#endif

// A reference-counted byte stream, the shape images are read from and saved to.
class IStream
{
public:
    // Reference counting owns a stream: the destructor is protected, so it is destroyed through
    // Release, never by delete.
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT Read(void* buffer, ULONG bytes, ULONG* read) = 0;
    virtual HRESULT Write(const void* buffer, ULONG bytes, ULONG* written) = 0;
    // move is signed and applied relative to origin, one of the STREAM_SEEK values; position, when
    // given, receives the new offset.
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;

protected:
    virtual ~IStream() = default;
};

// A stream over a copy of the bytes (none for an empty stream); the caller releases it.
IStream* SHCreateMemStream(const BYTE* data, UINT bytes);

namespace Gdiplus
{
using REAL = float;
using ARGB = DWORD;
using PixelFormat = INT;
using GraphicsState = UINT;

// Graphics keeps the last nonzero one of these until GetLastStatus clears it.
enum Status
{
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20
};

constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
// Bitmap gives an alpha channel only to this format and PixelFormat32bppPARGB.
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

// SetPageUnit accepts every value but UnitWorld; UnitPixel and UnitDisplay on screen scale by 1.
enum Unit
{
    UnitWorld,
    UnitDisplay,
    UnitPixel,
    UnitPoint,
    UnitInch,
    UnitDocument,
    UnitMillimeter
};

enum CoordinateSpace
{
    CoordinateSpaceWorld,
    CoordinateSpacePage,
    CoordinateSpaceDevice
};

// Only WrapModeClamp changes drawing: it frames the source with the border colour.
enum WrapMode
{
    WrapModeTile,
    WrapModeTileFlipX,
    WrapModeTileFlipY,
    WrapModeTileFlipXY,
    WrapModeClamp
};

// Only NearestNeighbor turns off smooth sampling, and Invalid is refused; the other modes draw
// alike.
enum InterpolationMode
{
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7
};

// AntiAlias and HighQuality turn antialiasing on; Invalid is refused.
enum SmoothingMode
{
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4
};

// SourceCopy replaces destination pixels, alpha included, instead of blending over them.
enum CompositingMode
{
    CompositingModeSourceOver,
    CompositingModeSourceCopy
};

enum ImageType
{
    ImageTypeUnknown,
    ImageTypeBitmap,
    ImageTypeMetafile
};

enum EncoderParameterValueType
{
    EncoderParameterValueTypeByte = 1,
    EncoderParameterValueTypeASCII = 2,
    EncoderParameterValueTypeShort = 3,
    EncoderParameterValueTypeLong = 4,
    EncoderParameterValueTypeRational = 5,
    EncoderParameterValueTypeLongRange = 6,
    EncoderParameterValueTypeUndefined = 7,
    EncoderParameterValueTypeRationalRange = 8
};

struct Point
{
    Point() = default;
    Point(INT x, INT y) : X(x), Y(y) {}
    INT X = 0;
    INT Y = 0;
};

struct PointF
{
    PointF() = default;
    PointF(REAL x, REAL y) : X(x), Y(y) {}
    REAL X = 0;
    REAL Y = 0;
};

struct Size
{
    Size() = default;
    Size(INT w, INT h) : Width(w), Height(h) {}
    INT Width = 0;
    INT Height = 0;
};

struct SizeF
{
    SizeF() = default;
    SizeF(REAL w, REAL h) : Width(w), Height(h) {}
    REAL Width = 0;
    REAL Height = 0;
};

struct Rect
{
    Rect() = default;
    Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
    INT GetLeft() const { return X; }
    INT GetTop() const { return Y; }
    // Exclusive: X 10 with Width 5 gives 15, one past the last column.
    INT GetRight() const { return X + Width; }
    INT GetBottom() const { return Y + Height; }
    // A negative extent also counts as empty.
    BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    INT X = 0;
    INT Y = 0;
    INT Width = 0;
    INT Height = 0;
};

struct RectF
{
    RectF() = default;
    RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
    REAL GetLeft() const { return X; }
    REAL GetTop() const { return Y; }
    REAL GetRight() const { return X + Width; }
    REAL GetBottom() const { return Y + Height; }
    BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    REAL X = 0;
    REAL Y = 0;
    REAL Width = 0;
    REAL Height = 0;
};

// Holds one packed value in the order alpha, red, green, blue from the high byte down.
class Color
{
public:
    Color() = default;
    explicit Color(ARGB argb) : m_argb(argb) {}
    Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}
    // E.g. 255, 255, 0, 0 gives 0xFFFF0000, opaque red.
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
    {
        return (static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(r) << 16) | (static_cast<ARGB>(g) << 8) | b;
    }
    ARGB GetValue() const { return m_argb; }
    void SetValue(ARGB argb) { m_argb = argb; }
    BYTE GetA() const { return static_cast<BYTE>(m_argb >> 24); }
    BYTE GetR() const { return static_cast<BYTE>(m_argb >> 16); }
    BYTE GetG() const { return static_cast<BYTE>(m_argb >> 8); }
    BYTE GetB() const { return static_cast<BYTE>(m_argb); }
    BYTE GetAlpha() const { return GetA(); }
    BYTE GetRed() const { return GetR(); }
    BYTE GetGreen() const { return GetG(); }
    BYTE GetBlue() const { return GetB(); }
    // Alpha is dropped.
    COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
    // The result is always opaque.
    void SetFromCOLORREF(COLORREF c) { m_argb = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c)); }

    enum : ARGB
    {
        Black = 0xFF000000u,
        White = 0xFFFFFFFFu,
        // White with zero alpha.
        Transparent = 0x00FFFFFFu
    };

private:
    ARGB m_argb = 0xFF000000u; // opaque black
};

struct EncoderParameter
{
    GUID Guid;
    ULONG NumberOfValues;
    ULONG Type;
    // For the quality parameter Encode reads one ULONG through this pointer.
    void* Value;
};

struct EncoderParameters
{
    UINT Count;
    // A trailing array: Count entries are read from here, so the caller must allocate room for all
    // of them.
    EncoderParameter Parameter[1];
};

struct ImageCodecInfo
{
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    // The built-in table fills only Clsid, FormatID, the names, extensions, MIME type and Version
    // 1; the rest are zero or null.
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

extern const GUID EncoderQuality;
extern const GUID ImageFormatBMP;
extern const GUID ImageFormatJPEG;
extern const GUID ImageFormatPNG;
extern const GUID ImageFormatGIF;
} // namespace Gdiplus

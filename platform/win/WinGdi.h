/*
 * Declares, for code written against the Windows GDI, the record layouts that callers fill or
 * read, the numeric constants they pass, and the drawing entry points over device contexts. The
 * wide "W" functions are the declared implementations; the unsuffixed names are inline forwarders
 * to them, and no narrow-character forms exist. Typed handles reach the HGDIOBJ-based object calls
 * through ToGdiObject overloads and thin templates, so SelectObject, DeleteObject and GetObject
 * accept a pen, brush, font, bitmap or region directly. Icon declarations follow through the
 * WinIcon.h include at the end.
 */
#pragma once

// The GDI subset: device contexts and drawing objects over Qt's painter.
// Handles are ids in a thread-safe table, so a stale or foreign handle fails
// the call instead of being dereferenced. Right and bottom edges of rectangles
// are exclusive everywhere; COLORREF is 0x00BBGGRR.

#include "platform/win/WinTypes.h"

// HPALETTE is the only handle type this header declares itself; HDC, HPEN, HBRUSH, HFONT, HBITMAP
// and HRGN come from the included WinTypes.h.
VANTOR_DECLARE_HANDLE(HPALETTE);

// ---- records -------------------------------------------------------------

#define LF_FACESIZE 32

// The font description read by CreateFontIndirectW; CreateFontW takes the same values as
// parameters, in the same order as these fields.
struct LOGFONTW
{
    LONG lfHeight; // < 0: character height in pixels, > 0: cell height, 0: default
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    // Takes the FW_ weights below, for example FW_NORMAL 400 or FW_BOLD 700.
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // Holds LF_FACESIZE (32) characters including the terminator, so a face name can have at most
    // 31 characters.
    WCHAR lfFaceName[LF_FACESIZE];
};
using LOGFONT = LOGFONTW;
using PLOGFONT = LOGFONTW*;
using LPLOGFONT = LOGFONTW*;

// The metrics GetTextMetricsW fills in for the font selected into a DC.
struct TEXTMETRICW
{
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using TEXTMETRIC = TEXTMETRICW;
using LPTEXTMETRIC = TEXTMETRICW*;

// Read by CreatePenIndirect; lopnStyle takes the PS_ values.
struct LOGPEN
{
    UINT lopnStyle;
    POINT lopnWidth; // x is the width
    COLORREF lopnColor;
};

// Read by CreateBrushIndirect; lbHatch matters for BS_HATCHED and takes an HS_ value, and being
// ULONG_PTR it can also hold a pointer-sized value.
struct LOGBRUSH
{
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

// Filled in by GetObjectW for a bitmap handle.
struct BITMAP
{
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // Bytes per row of pixels.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits; // the pixels of a DIB section, null for other bitmaps
};
using PBITMAP = BITMAP*;
using LPBITMAP = BITMAP*;

// The header of a device-independent bitmap; biSize is expected to hold the header's size.
struct BITMAPINFOHEADER
{
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // > 0: rows bottom-up, < 0: rows top-down
    WORD biPlanes;
    // CreateDIBSection takes 24 or 32 here.
    WORD biBitCount;
    // BI_RGB or BI_BITFIELDS.
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
// Keeps the layout at the 40 bytes that BMP file headers and callers' biSize values use, so
// padding or a changed field fails the build.
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// Byte order is blue, green, red, the reverse of COLORREF: red 0x12, green 0x34, blue 0x56 is
// COLORREF 0x00563412 but bytes 56 34 12 00 here.
struct RGBQUAD
{
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// The one-element bmiColors is the start of a table that can run past the struct; a caller who
// needs more entries allocates the extra room after the header.
struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
using LPBITMAPINFO = BITMAPINFO*;

// A bitmap record, its DIB header and three DWORD masks in one structure.
struct DIBSECTION
{
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

using COLOR16 = USHORT;
// The corner points GradientFill reads; the mesh entries index into an array of these.
struct TRIVERTEX
{
    LONG x;
    LONG y;
    COLOR16 Red; // 16-bit channels: the 8-bit value shifted left by 8
    COLOR16 Green;
    COLOR16 Blue;
    // Alpha uses the same 16-bit scale, so opaque 0xFF is 0xFF00.
    COLOR16 Alpha;
};
using PTRIVERTEX = TRIVERTEX*;

// Two indexes into the vertex array, used as the mesh in GRADIENT_FILL_RECT_H or
// GRADIENT_FILL_RECT_V mode.
struct GRADIENT_RECT
{
    ULONG UpperLeft;
    ULONG LowerRight;
};

// Three vertex indexes, used as the mesh in GRADIENT_FILL_TRIANGLE mode.
struct GRADIENT_TRIANGLE
{
    ULONG Vertex1;
    ULONG Vertex2;
    ULONG Vertex3;
};

// Passed by value to AlphaBlend; BlendOp and AlphaFormat take the AC_ values, SourceConstantAlpha
// a whole-image alpha from 0 to 255.
struct BLENDFUNCTION
{
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};

// Passed to StartDocW; cbSize is the structure's size.
struct DOCINFOW
{
    int cbSize;
    LPCWSTR lpszDocName;
    LPCWSTR lpszOutput;
    LPCWSTR lpszDatatype;
    DWORD fwType;
};
using DOCINFO = DOCINFOW;

// ---- constants -----------------------------------------------------------

// Stock objects
#define WHITE_BRUSH 0
// Indexes for GetStockObject.
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
// The same index as NULL_BRUSH, so both names fetch one stock object.
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// Object types (GetObjectType)
#define OBJ_PEN 1
// Codes returned by GetObjectType and taken as the type of GetCurrentObject.
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// Pen styles
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
// Keeps the low four bits, where the styles 0 to 6 fit: 0x00010002 & PS_STYLE_MASK gives PS_DOT
// (2).
#define PS_STYLE_MASK 0x0000000F

// Brush styles and hatches
#define BS_SOLID 0
// BS_HOLLOW and BS_NULL are one value.
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
// Hatch patterns for CreateHatchBrush or LOGBRUSH.lbHatch.
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Background modes
#define TRANSPARENT 1
// Values of SetBkMode and GetBkMode.
#define OPAQUE 2

// Binary raster operations of pens (SetROP2)
#define R2_BLACK 1
// Values of SetROP2 and GetROP2.
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOP 11
#define R2_COPYPEN 13
#define R2_WHITE 16

// Ternary raster operations of blits
#define SRCCOPY 0x00CC0020u
// Values for the rop argument of BitBlt, StretchBlt and PatBlt.
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGEPAINT 0x00BB0226u
#define PATCOPY 0x00F00021u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

// Stretch modes
#define BLACKONWHITE 1
// Values of SetStretchBltMode; each STRETCH_ name is an alias of one of these four.
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

// Polygon fill modes
#define ALTERNATE 1
// Taken by SetPolyFillMode and by CreatePolygonRgn's fillMode.
#define WINDING 2

// Gradient fill modes
#define GRADIENT_FILL_RECT_H 0x00000000u
// GradientFill's mode, which also decides whether mesh points at GRADIENT_RECT or
// GRADIENT_TRIANGLE entries.
#define GRADIENT_FILL_RECT_V 0x00000001u
#define GRADIENT_FILL_TRIANGLE 0x00000002u

// Alpha blending
#define AC_SRC_OVER 0x00
// Values for BLENDFUNCTION's BlendOp and AlphaFormat.
#define AC_SRC_ALPHA 0x01

// Region results and combine modes
#define ERROR 0
// ERROR is a plain macro, so any other identifier named ERROR in a file including this header
// turns into 0; RGN_ERROR is the same value.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
// Modes for CombineRgn and ExtSelectClipRgn.
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// Text alignment (SetTextAlign)
#define TA_NOUPDATECP 0
// Combine one horizontal value, one vertical value and TA_UPDATECP by OR: TA_RIGHT | TA_BASELINE
// is 26. Since TA_CENTER (6) contains TA_RIGHT's bit and TA_BASELINE (24) contains TA_BOTTOM's,
// test a group by masking it whole, for example (align & 6) == TA_CENTER, not by a single bit.
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

// ExtTextOut options
#define ETO_OPAQUE 0x0002
// Options for ExtTextOutW, used with its rect argument.
#define ETO_CLIPPED 0x0004

// DrawText formats
#define DT_TOP 0x00000000
// Bits combined by OR; DT_TOP and DT_LEFT are 0, so they hold whenever no other vertical or
// horizontal bit is set.
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_NOFULLWIDTHCHARBREAK 0x00080000
#define DT_HIDEPREFIX 0x00100000

// Font weights, character sets, qualities, pitch and family
#define FW_DONTCARE 0
// Weights for lfWeight and CreateFontW's weight.
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
// Values for lfCharSet.
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define GB2312_CHARSET 134
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
// Pitch sits in the low bits and family in the high nibble of lfPitchAndFamily: VARIABLE_PITCH |
// FF_SWISS is 0x22.
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

// GetDeviceCaps indexes
#define TECHNOLOGY 2
// Indexes for GetDeviceCaps. DT_RASDISPLAY and DT_RASPRINTER are answers for TECHNOLOGY and RC_
// bits for RASTERCAPS; DT_RASDISPLAY shares the value 1 with DT_CENTER, so the two DT_ groups must
// not be mixed.
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define RC_BITBLT 1
#define RC_STRETCHBLT 0x0800

// Bitmaps
#define BI_RGB 0
// BI_ values go in biCompression; DIB_RGB_COLORS is CreateDIBSection's usage.
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0

// LoadImage
#define IMAGE_BITMAP 0
// LoadImageW's type; the LR_ flags are single bits combined by OR.
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x00000000
#define LR_MONOCHROME 0x00000001
#define LR_LOADFROMFILE 0x00000010
#define LR_LOADTRANSPARENT 0x00000020
#define LR_DEFAULTSIZE 0x00000040
#define LR_CREATEDIBSECTION 0x00002000
#define LR_SHARED 0x00008000

// DrawEdge
#define BDR_RAISEDOUTER 0x0001
// An edge is an outer and an inner border bit: EDGE_ETCHED is 2 | 4 = 6.
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
// Sides for DrawEdge's flags; BF_RECT, all four, is 15.
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)

// All bits set, so with a nonzero top byte it can never equal a color of the form 0x00BBGGRR.
#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu
// The all-ones handle, distinct from a null handle, so a caller must compare against it and not
// only against null.
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(-1)))

// ---- objects -------------------------------------------------------------

HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
// Bytes written (or needed, with a null buffer); 0 for an unknown handle.
int GetObjectW(HGDIOBJ object, int bytes, LPVOID buffer);
// Answers with the OBJ_ codes.
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// Every GDI handle converts to HGDIOBJ, as the calls above expect.
inline HGDIOBJ ToGdiObject(HPEN h)
{
    // The cast keeps the handle's bits, so the table id passes through unchanged.
    return reinterpret_cast<HGDIOBJ>(h);
}
inline HGDIOBJ ToGdiObject(HBRUSH h)
{
    return reinterpret_cast<HGDIOBJ>(h);
}
inline HGDIOBJ ToGdiObject(HFONT h)
{
    return reinterpret_cast<HGDIOBJ>(h);
}
inline HGDIOBJ ToGdiObject(HBITMAP h)
{
    return reinterpret_cast<HGDIOBJ>(h);
}
inline HGDIOBJ ToGdiObject(HRGN h)
{
    return reinterpret_cast<HGDIOBJ>(h);
}
// The identity overload lets the templates below also take an HGDIOBJ.
inline HGDIOBJ ToGdiObject(HGDIOBJ h)
{
    return h;
}
// For an HGDIOBJ argument the non-template SelectObject matches equally and is preferred; a handle
// type without a ToGdiObject overload fails to compile.
template <class H> inline HGDIOBJ SelectObject(HDC dc, H object)
{
    return SelectObject(dc, ToGdiObject(object));
}
template <class H> inline BOOL DeleteObject(H object)
{
    return DeleteObject(ToGdiObject(object));
}
template <class H> inline int GetObjectW(H object, int bytes, LPVOID buffer)
{
    return GetObjectW(ToGdiObject(object), bytes, buffer);
}
// Forwards to GetObjectW; there is no separate narrow form.
template <class H> inline int GetObject(H object, int bytes, LPVOID buffer)
{
    return GetObjectW(ToGdiObject(object), bytes, buffer);
}
template <class H> inline DWORD GetObjectType(H object)
{
    return GetObjectType(ToGdiObject(object));
}

// style takes a PS_ value and color a COLORREF.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HFONT CreateFontIndirectW(const LOGFONTW* font);
inline HFONT CreateFontIndirect(const LOGFONTW* font)
{
    return CreateFontIndirectW(font);
}
// Parameters mirror the LOGFONTW fields in declaration order.
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
inline HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                        DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                        DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face)
{
    return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                       outPrecision, clipPrecision, quality, pitchAndFamily, face);
}

// Bitmaps are 32-bit images whatever their declared depth.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// 24- and 32-bit DIB sections held as 32-bit pixels; *bits gets them with
// rows always top-down (a positive biHeight does not turn them over).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// Reads BMP files (IMAGE_BITMAP with LR_LOADFROMFILE; the alpha channel is ignored), bitmap
// resource ids, and icons as LoadIconImage does.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
// Forwards to LoadImageW, so name is always a wide string.
inline HANDLE LoadImage(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags)
{
    return LoadImageW(instance, name, type, cx, cy, flags);
}
BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size);

// ---- regions -------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom);
// The Indirect forms take the four edges from a RECT, right and bottom exclusive.
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
// fillMode is ALTERNATE or WINDING.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// mode is an RGN_ value; the result is one of the region codes.
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* box);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
BOOL PaintRgn(HDC dc, HRGN region);
BOOL InvertRgn(HDC dc, HRGN region);

// ---- device contexts -----------------------------------------------------

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// A DC over the screen, for measuring text and making compatible objects.
HDC CreateScreenDC();
int GetDeviceCaps(HDC dc, int index);
// RestoreDC takes a value SaveDC returned.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);

// The setters take the constant groups above: background and polygon fill modes, ROP2, stretch
// modes and TA_ flags.
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);

// With only origins involved, device = logical - window origin + viewport origin: window origin
// (10,0), viewport origin (0,0) maps logical (15,5) to device (5,5).
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);

// Clipping. Clip regions are in device coordinates, clip rectangles in logical ones.
int SelectClipRgn(HDC dc, HRGN region);
// mode is an RGN_ combine value.
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipBox(HDC dc, RECT* box);
// 1 with the clip region copied into region, 0 when the DC has none, -1 on error.
int GetClipRgn(HDC dc, HRGN region);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);

// ---- drawing -------------------------------------------------------------

int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL DrawFocusRect(HDC dc, const RECT* rect);
// rect is not const, unlike FillRect and FrameRect.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL GetCurrentPositionEx(HDC dc, POINT* position);
BOOL LineTo(HDC dc, int x, int y);
// An arc of the circle from start through sweep degrees (counter-clockwise), joined
// by a line from the current position, which then ends at the arc's end.
BOOL AngleArc(HDC dc, int x, int y, DWORD radius, FLOAT startAngle, FLOAT sweepAngle);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// rop is one of the ternary raster operations above.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                DWORD rop);
// transparent is a COLORREF.
BOOL TransparentBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                    UINT transparent);
BOOL AlphaBlend(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend);
// mesh points at meshCount GRADIENT_RECT or GRADIENT_TRIANGLE entries, chosen by mode, and their
// indexes must lie below vertexCount.
BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                  ULONG mode);

// ---- text ----------------------------------------------------------------

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
inline BOOL TextOut(HDC dc, int x, int y, LPCWSTR text, int count)
{
    return TextOutW(dc, x, y, text, count);
}
// count is unsigned here, unlike TextOutW; dx, when given, holds per-character advances.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx);
inline BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                       const INT* dx)
{
    return ExtTextOutW(dc, x, y, options, rect, text, count, dx);
}
// count -1 takes the text up to its NUL. Returns the text's height (with
// DT_VCENTER or DT_BOTTOM: from the rectangle's top to the text's bottom).
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);
inline int DrawText(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format)
{
    return DrawTextW(dc, text, count, rect, format);
}
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
inline BOOL GetTextExtentPoint32(HDC dc, LPCWSTR text, int count, SIZE* size)
{
    return GetTextExtentPoint32W(dc, text, count, size);
}
// The old and 32 forms forward to one implementation.
inline BOOL GetTextExtentPointW(HDC dc, LPCWSTR text, int count, SIZE* size)
{
    return GetTextExtentPoint32W(dc, text, count, size);
}
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
inline BOOL GetTextMetrics(HDC dc, TEXTMETRICW* metrics)
{
    return GetTextMetricsW(dc, metrics);
}
// count is the size of face in characters.
int GetTextFaceW(HDC dc, int count, LPWSTR face);

// ---- printing ------------------------------------------------------------

int StartDocW(HDC dc, const DOCINFOW* info);
// Forwards to StartDocW.
inline int StartDoc(HDC dc, const DOCINFOW* info)
{
    return StartDocW(dc, info);
}
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
int StartPage(HDC dc);
int EndPage(HDC dc);

#include "platform/win/WinIcon.h"

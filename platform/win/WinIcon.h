#pragma once

// Icons and image resources. An icon is a colour image with a mask: mask bits
// of 1 leave the background showing (drawn with alpha, so anti-aliased PNG and
// ICO images keep their soft edges). HICON handles are ids in a thread-safe
// table; a stale handle fails the call. The system icons (IDI_*) are shared and
// DestroyIcon leaves them alone. The program's own icons and bitmaps by
// resource id come from image files that res/ registers at start-up.

#include "platform/win/WinGdi.h"
#include "platform/win/WinUser.h"

struct ICONINFO
{
    BOOL fIcon; // TRUE: an icon, its hot spot is its centre; FALSE: a cursor
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask; // 1 where the background shows; twice the height when hbmColor is null
    HBITMAP hbmColor;
};
using PICONINFO = ICONINFO*;

// Takes copies of both bitmaps; the caller keeps and deletes its own.
HICON CreateIconIndirect(PICONINFO info);
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);
// New copies of the colour and mask bitmaps, which the caller deletes.
BOOL GetIconInfo(HICON icon, PICONINFO info);

#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008

// cx or cy of 0: the icon's own size (DI_DEFAULTSIZE: the system icon size).
// The icon is stretched to cx x cy. Step and flicker brush are not used: the
// drawing goes straight to the DC, which is double-buffered anyway.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flickerFreeBrush,
                UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// DrawState for icons and bitmaps: drawn at their own size and clipped to
// cx x cy (0: the image's size). DSS_DISABLED embosses the image's shape in
// the 3D highlight and shadow colours; DSS_MONO fills it with the brush.
using DRAWSTATEPROC = BOOL (*)(HDC dc, LPARAM data, WPARAM wData, int cx, int cy);
#define DST_COMPLEX 0x0000
#define DST_TEXT 0x0001
#define DST_PREFIXTEXT 0x0002
#define DST_ICON 0x0003
#define DST_BITMAP 0x0004
#define DSS_NORMAL 0x0000
#define DSS_UNION 0x0010
#define DSS_DISABLED 0x0020
#define DSS_MONO 0x0080
#define DSS_RIGHT 0x8000
BOOL DrawStateW(HDC dc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wData, int x, int y, int cx,
                int cy, UINT flags);
inline BOOL DrawState(HDC dc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wData, int x, int y,
                      int cx, int cy, UINT flags)
{
    return DrawStateW(dc, brush, proc, data, wData, x, y, cx, cy, flags);
}

// ---- image resources ------------------------------------------------------
// An icon or bitmap resource id stands for an image file (PNG, ICO, BMP).
// A file that cannot be read leaves the id unknown and returns FALSE.
BOOL RegisterIconImage(UINT id, LPCTSTR imageFile);
BOOL RegisterBitmapImage(UINT id, LPCTSTR imageFile);
inline HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    return LoadIcon(instance, name);
}
// A new bitmap of the resource's pixels (opaque), or null for an unknown id.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
inline HBITMAP LoadBitmap(HINSTANCE instance, LPCWSTR name)
{
    return LoadBitmapW(instance, name);
}
// LoadImage's icon half: a resource id, or with LR_LOADFROMFILE an .ico or
// image file. An .ico's image nearest to cx x cy is taken and sized to it;
// cx, cy of 0 take its first image (LR_DEFAULTSIZE: the system icon size).
HICON LoadIconImage(HINSTANCE instance, LPCWSTR name, int cx, int cy, UINT flags);

#pragma once

// Image lists: a row of equally sized images, optionally with a mask, that
// tree and list controls draw their state and item images from. Bitmap
// resources, which image lists are mostly made from, are BMP files.

#include "platform/win/WinGdi.h"

#define ILC_MASK 0x00000001
#define ILC_COLOR 0x00000000
#define ILC_COLORDDB 0x000000FE
#define ILC_COLOR4 0x00000004
#define ILC_COLOR8 0x00000008
#define ILC_COLOR16 0x00000010
#define ILC_COLOR24 0x00000018
#define ILC_COLOR32 0x00000020

#define ILD_NORMAL 0x00000000
#define ILD_TRANSPARENT 0x00000001
#define ILD_BLEND25 0x00000002
#define ILD_FOCUS ILD_BLEND25
#define ILD_BLEND50 0x00000004
#define ILD_SELECTED ILD_BLEND50
#define ILD_BLEND ILD_BLEND50
#define ILD_MASK 0x00000010
#define ILD_IMAGE 0x00000020

#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

// Null when cx or cy is not positive.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// -1 for a stale handle.
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Appends the bitmap cut into images of the list's width (a narrower rest is
// dropped). The mask bitmap, when given, is white where the image is
// transparent. Returns the index of the first new image, or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The same with every pixel of colour mask made transparent (for a list
// made with ILC_MASK; without it the colour stays).
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
// Removes one image, or all with index -1.
BOOL ImageList_Remove(HIMAGELIST list, int index);
// Draws image index with its top left at (x, y). A masked list draws its
// transparent pixels in the background colour under ILD_NORMAL when one is
// set, else leaves them; ILD_BLEND25/50 tint the image with the highlight
// colour; ILD_MASK draws the mask in black and white.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
// A list of images cx wide made from a bitmap resource (LoadBitmap) with
// colour mask transparent, or none when mask is CLR_NONE. cx 0 takes the
// bitmap's height as width.
HIMAGELIST ImageList_LoadBitmapW(HINSTANCE instance, LPCWSTR bitmap, int cx, int grow, COLORREF mask);
inline HIMAGELIST ImageList_LoadBitmap(HINSTANCE instance, LPCWSTR bitmap, int cx, int grow, COLORREF mask)
{
    return ImageList_LoadBitmapW(instance, bitmap, cx, grow, mask);
}

#pragma once

// Shared GDI, window and system helpers. Every GDI object a function creates it
// deletes, and every object it selects it deselects before returning.

#include <string>
#include <vector>

#include "platform/afx/String.h"
#include "platform/win/Win32.h"

HFONT CreateFontByFace(int height, const wchar_t* face, int weight);
HFONT CreateUiFont(int pixelHeight, int weight);
void FillSolidRect(HDC dc, const RECT* rect, COLORREF colour);
void DrawRectFrame(HDC dc, int left, int top, int right, int bottom, COLORREF colour);
void FillRoundRect(HDC dc, int left, int top, int right, int bottom, int cornerW, int cornerH,
                   COLORREF colour);
BOOL DrawRoundRectFrame(HDC dc, int left, int top, int right, int bottom, int cornerW, int cornerH,
                        COLORREF colour);
void DrawCornerMarks(HDC dc, int left, int top, int right, int bottom, COLORREF colour, BOOL topLeft,
                     BOOL topRight, BOOL bottomLeft, BOOL bottomRight);
// An arc of the circle around (x, y) from the start angle through the sweep (degrees,
// counter-clockwise), joined to the current position by a line; the position ends at its end.
void DrawArc(HDC dc, COLORREF colour, int x, int y, int radius, float startAngle, float sweepAngle);
HBITMAP LoadBitmapFile(const wchar_t* path);
void DrawImageFile(HDC dc, const wchar_t* path, const RECT* rect);
int GetTextWidth(HDC dc, const wchar_t* text, int length, int* height);
int GetTextWidthStr(HDC dc, const CString& text, int* height);
int GetTextWidthForSize(HDC dc, int pixelHeight, const wchar_t* text, int length, int* height);
void FitWindowToAspect(HWND hwnd, int left, int top, int right, int bottom, int mode);
void SetWindowRoundRgn(HWND hwnd, int left, int top, int right, int bottom, int cornerW, int cornerH);
void SetClientRoundRgn(HWND hwnd, int cornerW, int cornerH);
BOOL FitWindowToScreen(HWND hwnd);
// Half-transparent on the first call, opaque again on the next.
void ToggleWindowTranslucency(HWND hwnd);
BOOL DrawRectangle(HDC dc, int left, int top, int right, int bottom);
BITMAP GetBitmapInfo(HBITMAP bitmap);
BOOL GetOwnFileVersion(wchar_t* buffer, int* capacity);
// Starts the command line as a process of its own; nothing for an empty one.
void RunCommandLine(const wchar_t* commandLine);

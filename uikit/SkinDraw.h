#pragma once

// Fills, lines and shapes the skinned windows share. Each makes its own pen or
// brush, restores what was selected before and deletes what it made.

#include "platform/win/WinGdi.h"
#include "platform/win/WinTypes.h"

class CWnd;

void FillRectColor(HDC hdc, const RECT* rect, COLORREF color);
void FillClientColor(HDC hdc, CWnd* pWnd, COLORREF color);
void FrameClientColor(CWnd* pWnd, HDC hdc, COLORREF color);
// The end point itself is left out, as LineTo does.
void DrawLine(HDC hdc, const POINT* from, const POINT* to, COLORREF color, int penStyle = PS_SOLID);
void FillEllipseColor(HDC hdc, const RECT* rect, COLORREF color);
// Top colour at the top edge to bottom colour at the bottom edge.
void FillGradientV(HDC hdc, const RECT* rect, COLORREF top, COLORREF bottom);
void FillCheckMark(HDC hdc, const RECT* rect, COLORREF color);
// The corner points of the check mark FillCheckMark fills.
void CheckMarkPolygon(const RECT* rect, POINT out[6]);
// Replaces the brush in *slot by a solid brush of the colour and returns it.
HBRUSH ResetSolidBrush(HBRUSH* slot, COLORREF color);

/*
 * GDI helpers for the skinned windows: each returns silently on a null device context, rectangle,
 * point or window, and most create a pen, brush or region for one call and release it before
 * returning. ResetSolidBrush instead leaves its new brush in the caller's slot.
 */
#include "uikit/SkinDraw.h"

#include "platform/afx/Wnd.h"
#include "platform/win/WinUser.h"

void FillRectColor(HDC hdc, const RECT* rect, COLORREF color)
{
    if (!hdc || !rect)
        return;
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(hdc, rect, brush);
    ::DeleteObject(brush);
}

// The rectangle is in client coordinates, so hdc must share the window's client origin; a null hdc
// is caught by FillRectColor.
void FillClientColor(HDC hdc, CWnd* pWnd, COLORREF color)
{
    if (!pWnd || !pWnd->GetSafeHwnd())
        return;
    RECT rc{};
    pWnd->GetClientRect(&rc);
    FillRectColor(hdc, &rc, color);
}

// FrameRect paints a one-pixel border just inside the client rectangle.
void FrameClientColor(CWnd* pWnd, HDC hdc, COLORREF color)
{
    if (!pWnd || !pWnd->GetSafeHwnd() || !hdc)
        return;
    RECT rc{};
    pWnd->GetClientRect(&rc);
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FrameRect(hdc, &rc, brush);
    ::DeleteObject(brush);
}

void DrawLine(HDC hdc, const POINT* from, const POINT* to, COLORREF color, int penStyle)
{
    if (!hdc || !from || !to)
        return;
    HPEN pen = ::CreatePen(penStyle, 1, color);
    HGDIOBJ old = ::SelectObject(hdc, pen);
    ::MoveToEx(hdc, from->x, from->y, nullptr);
    ::LineTo(hdc, to->x, to->y);
    ::SelectObject(hdc, old);
    ::DeleteObject(pen);
}

void FillEllipseColor(HDC hdc, const RECT* rect, COLORREF color)
{
    if (!hdc || !rect)
        return;
    HPEN pen = ::CreatePen(PS_SOLID, 1, color);
    HBRUSH brush = ::CreateSolidBrush(color);
    HGDIOBJ oldPen = ::SelectObject(hdc, pen);
    HGDIOBJ oldBrush = ::SelectObject(hdc, brush);
    ::Ellipse(hdc, rect->left, rect->top, rect->right, rect->bottom);
    ::SelectObject(hdc, oldBrush);
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
}

// An empty or inverted rectangle is skipped before GradientFill is reached.
void FillGradientV(HDC hdc, const RECT* rect, COLORREF top, COLORREF bottom)
{
    if (!hdc || !rect || rect->right <= rect->left || rect->bottom <= rect->top)
        return;
    // TRIVERTEX colours are 16 bits per channel: the byte goes to the high half.
    TRIVERTEX v[2]{};
    v[0].x = rect->left;
    v[0].y = rect->top;
    v[0].Red = static_cast<COLOR16>(GetRValue(top) << 8);
    v[0].Green = static_cast<COLOR16>(GetGValue(top) << 8);
    v[0].Blue = static_cast<COLOR16>(GetBValue(top) << 8);
    v[1].x = rect->right;
    v[1].y = rect->bottom;
    v[1].Red = static_cast<COLOR16>(GetRValue(bottom) << 8);
    v[1].Green = static_cast<COLOR16>(GetGValue(bottom) << 8);
    v[1].Blue = static_cast<COLOR16>(GetBValue(bottom) << 8);
    // One rectangle from vertex 0 at the top-left to vertex 1 at the bottom-right; the vertical
    // mode varies colour only from top to bottom.
    GRADIENT_RECT mesh{0, 1};
    ::GradientFill(hdc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
}

// The upper edge runs left point, bottom vertex, right tip; the lower edge is the same three
// points moved down by thick, making a band. For 0,0,16,16 the points are
// (2,6),(6,10),(14,2),(14,6),(6,14),(2,10). rect is not checked for null here.
void CheckMarkPolygon(const RECT* rect, POINT out[6])
{
    const int l = rect->left;
    const int t = rect->top;
    const int w = rect->right - rect->left;
    const int h = rect->bottom - rect->top;
    int thick, x1, x2, x3, ya, yb, yc;
    if (w >= 16 && h >= 16) {
        thick = 2 * h / 8;
        x1 = l + w / 8;
        x2 = l + 3 * w / 8;
        x3 = l + 7 * w / 8;
        ya = t + 3 * h / 8;
        yb = t + 5 * h / 8;
        yc = t + h / 8;
    } else {
        thick = 3;
        x1 = l + w / 8;
        x2 = l + 3 * w / 8;
        x3 = rect->right;
        ya = t + 3 * h / 8 - 1;
        yb = t + 6 * h / 8 - 1;
        yc = t + h / 8 - 1;
    }
    out[0] = POINT{x1, ya};
    out[1] = POINT{x2, yb};
    out[2] = POINT{x3, yc};
    out[3] = POINT{x3, yc + thick};
    out[4] = POINT{x2, yb + thick};
    out[5] = POINT{x1, ya + thick};
}

void FillCheckMark(HDC hdc, const RECT* rect, COLORREF color)
{
    if (!hdc || !rect)
        return;
    POINT points[6];
    CheckMarkPolygon(rect, points);
    HBRUSH brush = ::CreateSolidBrush(color);
    HRGN region = ::CreatePolygonRgn(points, 6, ALTERNATE);
    ::FillRgn(hdc, region, brush);
    ::DeleteObject(region);
    ::DeleteObject(brush);
}

// The previous brush is deleted first, so the slot holds at most one brush, which the caller must
// delete at the end; the slot is left null if CreateSolidBrush fails.
HBRUSH ResetSolidBrush(HBRUSH* slot, COLORREF color)
{
    if (!slot)
        return nullptr;
    if (*slot)
        ::DeleteObject(*slot);
    *slot = ::CreateSolidBrush(color);
    return *slot;
}

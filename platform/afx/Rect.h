/*
 * CRect adds value helpers to the Win32 RECT: constructors, measurements, hit tests, moves,
 * growing and shrinking, and the & and | operators, which go through IntersectRect and UnionRect.
 * It adds no fields of its own, so a CRect can stand wherever a RECT is expected, and the pointer
 * conversions let it pass to any RECT* parameter without a cast. Edits change the four edges in
 * place; only Width, Height and CenterPoint guard against int overflow.
 */
#pragma once

// A rectangle whose right and bottom edges are exclusive: (0,0,10,10) holds
// 10 x 10 pixels, and a point on the right edge is outside.

#include <climits>

#include "platform/afx/Point.h"
#include "platform/afx/Size.h"
#include "platform/win/WinTypes.h"

class CRect : public RECT
{
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // A null pointer gives the empty rectangle (0,0,0,0) instead of being dereferenced.
    CRect(const RECT* r) : RECT(r ? *r : RECT{0, 0, 0, 0}) {}
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    // Extents and the centre are worked out in 64 bits: edges far apart (a
    // rectangle standing for "everything") would overflow an int. An extent
    // beyond the int range is cut to it.
    int Width() const { return Clamp(static_cast<long long>(right) - left); }
    // Example: left INT_MIN and right INT_MAX differ by 4294967295 in 64 bits, which is cut to
    // INT_MAX.
    int Height() const { return Clamp(static_cast<long long>(bottom) - top); }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    CPoint CenterPoint() const
    {
        // Halves the 64-bit sum, so left 2000000000 and right 2100000000 give 2050000000 where an
        // int sum would have overflowed; the division truncates toward zero, so (-3, 0) gives -1.
        return CPoint(static_cast<int>((static_cast<long long>(left) + right) / 2),
                      static_cast<int>((static_cast<long long>(top) + bottom) / 2));
    }
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }

    // Empty: no area (width or height not positive). Null: all four values 0.
    BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    BOOL EqualRect(const RECT* r) const;

    void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    // A null pointer leaves the rectangle unchanged, unlike the RECT* constructor, which zeroes
    // it.
    void CopyRect(const RECT* r)
    {
        if (r)
            *static_cast<RECT*>(this) = *r;
    }
    void NormalizeRect();

    void OffsetRect(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    // Width is read before left moves, so the width is kept: (2,0,12,5) moved to x 20 becomes
    // (20,0,30,5).
    void MoveToX(int x)
    {
        right = x + Width();
        left = x;
    }
    // Same order as MoveToX: the height is read from the old edges before top is overwritten.
    void MoveToY(int y)
    {
        bottom = y + Height();
        top = y;
    }
    void MoveToXY(int x, int y)
    {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }

    void InflateRect(int d) { InflateRect(d, d); }
    void InflateRect(int dx, int dy)
    {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
    // Each edge moves outward by its own amount; negative amounts pull that edge inward.
    void InflateRect(int l, int t, int r, int b)
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    // The RECT's four fields are read as four margins, not as a rectangle.
    void InflateRect(const RECT* r) { InflateRect(r->left, r->top, r->right, r->bottom); }
    void DeflateRect(int d) { InflateRect(-d, -d); }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void DeflateRect(const RECT* r) { DeflateRect(r->left, r->top, r->right, r->bottom); }

    // Each returns whether the result is non-empty; an empty result is (0,0,0,0).
    BOOL IntersectRect(const RECT* a, const RECT* b);
    BOOL UnionRect(const RECT* a, const RECT* b);

    bool operator==(const RECT& r) const { return EqualRect(&r) != FALSE; }
    // Exact for two CRects, so C++20 does not weigh it against its own reversed form.
    bool operator==(const CRect& r) const { return *this == static_cast<const RECT&>(r); }
    bool operator!=(const RECT& r) const { return !(*this == r); }
    // Goes through CopyRect, so assigning from a RECT copies all four edges.
    CRect& operator=(const RECT& r)
    {
        CopyRect(&r);
        return *this;
    }
    CRect operator+(POINT p) const
    {
        CRect r(*this);
        r.OffsetRect(p);
        return r;
    }
    CRect operator-(POINT p) const
    {
        CRect r(*this);
        r.OffsetRect(-p.x, -p.y);
        return r;
    }
    CRect& operator+=(POINT p)
    {
        OffsetRect(p);
        return *this;
    }
    CRect& operator-=(POINT p)
    {
        OffsetRect(-p.x, -p.y);
        return *this;
    }
    // The result is built in a new CRect, so this rectangle is left unchanged; no overlap gives
    // (0,0,0,0).
    CRect operator&(const RECT& o) const
    {
        CRect r;
        r.IntersectRect(this, &o);
        return r;
    }
    CRect operator|(const RECT& o) const
    {
        CRect r;
        r.UnionRect(this, &o);
        return r;
    }
    CRect& operator&=(const RECT& o)
    {
        // A copy of this rectangle is the first input, and the result is written back into this
        // one.
        CRect a(*this);
        IntersectRect(&a, &o);
        return *this;
    }
    CRect& operator|=(const RECT& o)
    {
        CRect a(*this);
        UnionRect(&a, &o);
        return *this;
    }

private:
    // Saturates instead of wrapping, so a huge extent stays positive.
    static int Clamp(long long v)
    {
        return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    }
};

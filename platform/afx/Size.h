/*
 * CSize adds comparison and arithmetic to the Win32 SIZE without adding fields, so it passes
 * freely as a SIZE. Sums and differences work component by component: (3,4) + (1,-2) is (4,2).
 */
#pragma once

#include "platform/win/WinTypes.h"

class CSize : public SIZE
{
public:
    CSize() : SIZE{0, 0} {}
    CSize(int x, int y) : SIZE{x, y} {}
    CSize(SIZE s) : SIZE(s) {}

    bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
    // Exact for two CSizes, so C++20 does not weigh it against its own reversed form.
    bool operator==(const CSize& o) const { return *this == static_cast<const SIZE&>(o); }
    bool operator!=(const SIZE& o) const { return !(*this == o); }
    CSize operator+(SIZE o) const { return CSize(cx + o.cx, cy + o.cy); }
    CSize operator-(SIZE o) const { return CSize(cx - o.cx, cy - o.cy); }
    // Negates both components: (3,-4) becomes (-3,4).
    CSize operator-() const { return CSize(-cx, -cy); }
    CSize& operator+=(SIZE o)
    {
        cx += o.cx;
        cy += o.cy;
        return *this;
    }
    CSize& operator-=(SIZE o)
    {
        cx -= o.cx;
        cy -= o.cy;
        return *this;
    }
};

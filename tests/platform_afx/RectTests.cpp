/*
 * Checks CRect and the Win32 rectangle functions against the same expectations: point tests,
 * intersection and union, moving and resizing, and results at the int limits. Where a member and a
 * free function do the same job, both run on one input and must agree. Rects are half-open: left
 * and top belong to them, right and bottom don't.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/afx/Rect.h"
#include "platform/win/WinUser.h"

namespace
{
struct PtCase
{
    POINT pt;
    bool inside;
};

TEST(CRect, RightAndBottomEdgesAreExclusive)
{
    const CRect r(10, 20, 30, 40);
    // Each point sits one step from an edge: x 29 is the last column inside a right edge of 30,
    // while x 30 and y 40 fall just outside.
    const PtCase cases[] = {
        {{10, 20}, true}, {{29, 39}, true}, {{30, 20}, false}, {{10, 40}, false}, {{9, 25}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.PtInRect(c.pt) != FALSE, c.inside) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(PtInRect(&r, c.pt) != FALSE, c.inside) << c.pt.x << "," << c.pt.y;
    }
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 20);
    EXPECT_EQ(r.CenterPoint(), CPoint(20, 30));
}

struct SetOpCase
{
    const char* name;
    RECT a;
    RECT b;
    RECT intersect;
    BOOL intersectResult;
    RECT unite;
};

TEST(CRect, IntersectAndUnion)
{
    // Rects that only touch share no cell because right is exclusive, so the intersection is all
    // zeros with FALSE. Union skips an empty operand instead of stretching to its corner.
    const SetOpCase cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, TRUE, {0, 0, 15, 15}},
        {"touching edges do not intersect",
         {0, 0, 10, 10},
         {10, 0, 20, 10},
         {0, 0, 0, 0},
         FALSE,
         {0, 0, 20, 10}},
        {"empty one is ignored by union", {0, 0, 0, 0}, {2, 2, 4, 4}, {0, 0, 0, 0}, FALSE, {2, 2, 4, 4}},
        {"contained", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, TRUE, {0, 0, 10, 10}},
    };
    for (const auto& c : cases) {
        CRect i;
        EXPECT_EQ(i.IntersectRect(&c.a, &c.b), c.intersectResult) << c.name;
        EXPECT_EQ(i, CRect(c.intersect)) << c.name;
        RECT w;
        EXPECT_EQ(IntersectRect(&w, &c.a, &c.b), c.intersectResult) << c.name;
        EXPECT_EQ(CRect(w), CRect(c.intersect)) << c.name;
        CRect u;
        u.UnionRect(&c.a, &c.b);
        EXPECT_EQ(u, CRect(c.unite)) << c.name;
        EXPECT_EQ(CRect(c.a) | c.b, CRect(c.unite)) << c.name;
    }
}

TEST(CRect, MovesAndResizes)
{
    CRect r(0, 0, 10, 5);
    r.OffsetRect(3, 4);
    EXPECT_EQ(r, CRect(3, 4, 13, 9));
    r.InflateRect(1, 2);
    EXPECT_EQ(r, CRect(2, 2, 14, 11));
    r.DeflateRect(1, 1, 2, 2);
    EXPECT_EQ(r, CRect(3, 3, 12, 9));
    r.MoveToXY(0, 0);
    EXPECT_EQ(r, CRect(0, 0, 9, 6));
    CRect n(10, 10, 0, 0);
    EXPECT_TRUE(n.IsRectEmpty());
    n.NormalizeRect();
    EXPECT_EQ(n, CRect(0, 0, 10, 10));
    EXPECT_EQ(CPoint(5, 5) - CPoint(2, 1), CSize(3, 4));
    // The low word of the packed LPARAM is read back as signed, so -3 survives the round trip.
    EXPECT_EQ(CPoint(MAKELPARAM(-3, 7)), CPoint(-3, 7));
}

TEST(CRect, ExtremeEdgesNeitherOverflowNorLookEmpty)
{
    // Width and height clamp instead of wrapping: INT_MAX minus INT_MIN would need 2^32-1, so
    // INT_MAX is expected, and the reversed rect gets INT_MIN. The centre comes from the true sum,
    // truncated toward zero: (INT_MIN+INT_MAX)/2 is -1/2, giving 0, and (INT_MAX-1+INT_MAX)/2
    // gives INT_MAX-1 without overflow.
    struct Case
    {
        CRect r;
        int width, height;
        CPoint centre;
        bool empty;
    } cases[] = {
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, INT_MAX, INT_MAX, {0, 0}, false},
        {{-2, -4, INT_MAX, INT_MAX}, INT_MAX, INT_MAX, {INT_MAX / 2 - 1, INT_MAX / 2 - 2}, false},
        {{INT_MAX, INT_MAX, INT_MIN, INT_MIN}, INT_MIN, INT_MIN, {0, 0}, true},
        {{INT_MAX - 1, 0, INT_MAX, 1}, 1, 1, {INT_MAX - 1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom);
        EXPECT_EQ(c.r.Width(), c.width);
        EXPECT_EQ(c.r.Height(), c.height);
        EXPECT_EQ(c.r.CenterPoint(), c.centre);
        EXPECT_EQ(c.r.IsRectEmpty() != FALSE, c.empty);
    }
}

TEST(SubtractRect, OnlyAWholeSideShrinks)
{
    const RECT a{0, 0, 10, 10};
    RECT out;
    const RECT leftStrip{0, 0, 4, 10};
    // A strip covering the whole left side cuts that side off. A hole in the middle can't be
    // expressed as one rect, so the result is a, unchanged.
    SubtractRect(&out, &a, &leftStrip);
    EXPECT_EQ(CRect(out), CRect(4, 0, 10, 10));
    const RECT hole{2, 2, 4, 4};
    SubtractRect(&out, &a, &hole);
    EXPECT_EQ(CRect(out), CRect(a));
}
} // namespace

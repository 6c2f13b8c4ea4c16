// Regions, clipping and the DC's saved states.

#include <gtest/gtest.h>

#include "tests/support/Surface.h"

using vantor::test::Surface;

namespace
{
// Checks GDI regions and clipping on `Surface` bitmaps: combining rectangles, containment at the
// edges, clip regions against clip rectangles under a shifted window origin, and the
// `SaveDC`/`RestoreDC` stack. Each test creates and deletes its own GDI objects and checks results
// by counting or sampling red pixels.
constexpr COLORREF kRed = RGB(255, 0, 0);

struct CombineCase
{
    int mode;
    int type;
    int area;
};

TEST(GdiRegion, CombineGivesTheRegionAndItsKind)
{
    // a is 0..10 and b is 5..15, so they overlap in 5 x 5 = 25. OR = 100 + 100 - 25 = 175, XOR =
    // 175 - 25 = 150, DIFF = 100 - 25 = 75, and COPY is a alone, 100.
    const CombineCase cases[] = {
        {RGN_AND, SIMPLEREGION, 25},   {RGN_OR, COMPLEXREGION, 175},  {RGN_XOR, COMPLEXREGION, 150},
        {RGN_DIFF, COMPLEXREGION, 75}, {RGN_COPY, SIMPLEREGION, 100},
    };
    for (const CombineCase& c : cases) {
        HRGN a = CreateRectRgn(0, 0, 10, 10);
        HRGN b = CreateRectRgn(5, 5, 15, 15);
        HRGN out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.type) << c.mode;
        int area = 0;
        // The 20 x 20 grid covers both rectangles, so the count is the full area of the result.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                area += PtInRegion(out, x, y) ? 1 : 0;
        EXPECT_EQ(area, c.area) << c.mode;
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(out);
    }
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    HRGN other = CreateRectRgn(3, 3, 4, 4);
    // An empty region ANDed with anything is empty and is reported as NULLREGION.
    EXPECT_EQ(CombineRgn(empty, empty, other, RGN_AND), NULLREGION);
    // 0x55 names no region, so the combine fails with ERROR.
    EXPECT_EQ(CombineRgn(empty, empty, reinterpret_cast<HRGN>(0x55), RGN_AND), ERROR);
    DeleteObject(empty);
    DeleteObject(other);
}

TEST(GdiRegion, RectangleRegionsExcludeTheirRightAndBottomEdges)
{
    HRGN r = CreateRectRgn(2, 2, 6, 6);
    // Left and top are inside and right and bottom are outside, so the region is x 2..5 and y
    // 2..5.
    EXPECT_TRUE(PtInRegion(r, 2, 2));
    EXPECT_TRUE(PtInRegion(r, 5, 5));
    EXPECT_FALSE(PtInRegion(r, 6, 5));
    EXPECT_FALSE(PtInRegion(r, 5, 6));
    RECT box{};
    EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 6);
    // Shifting by 10 moves the region to x 12..15.
    EXPECT_EQ(OffsetRgn(r, 10, 0), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(r, 12, 2));
    DeleteObject(r);

    HRGN round = CreateRoundRectRgn(0, 0, 40, 20, 10, 10);
    EXPECT_FALSE(PtInRegion(round, 0, 0)) << "the corners are cut off";
    EXPECT_TRUE(PtInRegion(round, 20, 10));
    // The midpoint of the left side is not rounded away, but the right edge at x 40 stays
    // exclusive.
    EXPECT_TRUE(PtInRegion(round, 0, 10));
    EXPECT_FALSE(PtInRegion(round, 40, 10));
    DeleteObject(round);
}

TEST(GdiRegion, ClipRegionLimitsDrawingAndGetClipBoxReportsIt)
{
    Surface s(30, 30);
    HRGN clip = CreateRoundRectRgn(5, 5, 25, 25, 12, 12);
    // The round corners make a complex region.
    EXPECT_EQ(SelectClipRgn(s.Dc(), clip), COMPLEXREGION);
    DeleteObject(clip); // the DC keeps its own copy
    RECT box{};
    EXPECT_EQ(GetClipBox(s.Dc(), &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 25);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT all{0, 0, 30, 30};
    FillRect(s.Dc(), &all, red);
    s.Save("platform_gdi/clip_roundrect.png");
    EXPECT_EQ(s.At(15, 15), kRed);
    // (5,5) lies in a cut corner, (25,15) on the exclusive right edge, and (15,4) above the
    // region.
    EXPECT_NE(s.At(5, 5), kRed) << "corner";
    EXPECT_NE(s.At(25, 15), kRed);
    EXPECT_NE(s.At(15, 4), kRed);
    EXPECT_EQ(s.Count(kRed, 0, 0, 30, 5) + s.Count(kRed, 0, 25, 30, 30), 0);

    // Clip rectangles are logical; clip regions device coordinates.
    Surface t(30, 30);
    // With window origin 10, logical x equals device x plus 10.
    SetWindowOrgEx(t.Dc(), 10, 0, nullptr);
    IntersectClipRect(t.Dc(), 10, 0, 15, 30); // device 0..5
    FillRect(t.Dc(), &all, red);              // logical 0..30 is device -10..20
    // Only device columns 0..4 are painted: 5 columns times 30 rows.
    EXPECT_EQ(t.Count(kRed), 5 * 30);
    GetClipBox(t.Dc(), &box);
    // `GetClipBox` answers in logical coordinates, so it reports 10..15, not device 0..5.
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 15);
    ExcludeClipRect(t.Dc(), 10, 0, 15, 10);
    // Removing the top 10 rows leaves the rectangle y 10..30, which is still simple.
    EXPECT_EQ(GetClipBox(t.Dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.top, 10);
    SelectClipRgn(t.Dc(), nullptr);
    GetClipBox(t.Dc(), &box);
    EXPECT_EQ(box.left, 10) << "no clip: the whole bitmap, in logical coordinates";
    // The whole bitmap is device 0..30, which is logical 10..40.
    EXPECT_EQ(box.right, 40);
    DeleteObject(red);
}

TEST(GdiRegion, RestoreDcBringsBackObjectsColoursOriginsAndClip)
{
    Surface s(20, 20);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    int saved = SaveDC(s.Dc());
    // `SaveDC` returns the new stack depth, starting at 1.
    EXPECT_EQ(saved, 1);
    HGDIOBJ before = GetCurrentObject(s.Dc(), OBJ_PEN);
    SelectObject(s.Dc(), pen);
    SetTextColor(s.Dc(), kRed);
    SetBkMode(s.Dc(), TRANSPARENT);
    SetWindowOrgEx(s.Dc(), 3, 3, nullptr);
    IntersectClipRect(s.Dc(), 3, 3, 5, 5);
    EXPECT_EQ(SaveDC(s.Dc()), 2);
    SetTextColor(s.Dc(), RGB(1, 1, 1));
    // -1 pops only the latest save, which was taken while the text colour was red.
    EXPECT_TRUE(RestoreDC(s.Dc(), -1));
    EXPECT_EQ(GetTextColor(s.Dc()), kRed);
    // Restoring to level 1 also discards every later save and brings back the state from before
    // the first save.
    EXPECT_TRUE(RestoreDC(s.Dc(), saved));
    EXPECT_EQ(GetCurrentObject(s.Dc(), OBJ_PEN), before);
    // The DC defaults are black text and an opaque background.
    EXPECT_EQ(GetTextColor(s.Dc()), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(s.Dc()), OPAQUE);
    POINT org{};
    GetWindowOrgEx(s.Dc(), &org);
    EXPECT_EQ(org.x, 0);
    RECT box{};
    GetClipBox(s.Dc(), &box);
    EXPECT_EQ(box.right, 20);
    EXPECT_FALSE(RestoreDC(s.Dc(), -1)) << "nothing left to restore";
    // Level 5 was never saved.
    EXPECT_FALSE(RestoreDC(s.Dc(), 5));
    DeleteObject(pen);
}

TEST(GdiRegion, FillRgnPaintsTheRegionInLogicalCoordinates)
{
    Surface s(20, 20);
    // The ellipse's bounding box is 2..18, so its corner (2,2) lies outside it.
    HRGN r = CreateEllipticRgn(2, 2, 18, 18);
    HBRUSH red = CreateSolidBrush(kRed);
    EXPECT_TRUE(FillRgn(s.Dc(), r, red));
    s.Save("platform_gdi/fillrgn_ellipse.png");
    EXPECT_EQ(s.At(10, 10), kRed);
    EXPECT_NE(s.At(2, 2), kRed);
    RECT ink = s.Ink();
    EXPECT_GE(ink.left, 2);
    EXPECT_LE(ink.right, 18);
    DeleteObject(r);
    DeleteObject(red);
}
} // namespace

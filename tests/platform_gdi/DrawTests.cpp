// Pixel rules of fills, frames, shapes and lines on a memory surface.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/support/RectText.h"
#include "tests/support/Surface.h"

using vantor::test::Surface;

namespace
{
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The default pen draws kBlack, which the line tests count.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

using vantor::test::RectText;
using vantor::test::SameRect;

// One draw call, run on a fresh surface. ink is compared with the bounding box of changed pixels,
// and inside tells a filled shape from an outline.
struct EdgeCase
{
    const char* name;
    std::function<void(HDC)> draw;
    RECT ink;     // what the call covers, right and bottom exclusive
    POINT inside; // a pixel that must hold `insideColor`
    COLORREF insideColor;
};

TEST(GdiDraw, RightAndBottomEdgesAreExclusive)
{
    // An 8 x 5 rectangle whose last inside column is 9 and last inside row is 7.
    const RECT r{2, 3, 10, 8};
    const EdgeCase cases[] = {
        {"fillrect",
         [&](HDC dc) {
             HBRUSH b = CreateSolidBrush(kRed);
             // FillRect covers r exactly, so (9,7) is the last red pixel.
             FillRect(dc, &r, b);
             DeleteObject(b);
         },
         r,
         {9, 7},
         kRed},
        {"framerect",
         [&](HDC dc) {
             HBRUSH b = CreateSolidBrush(kRed);
             // FrameRect draws only a one-pixel border, so the interior pixel (3,4) stays white.
             FrameRect(dc, &r, b);
             DeleteObject(b);
         },
         r,
         {3, 4},
         kWhite},
        {"rectangle_pen",
         [&](HDC dc) {
             HBRUSH b = CreateSolidBrush(kRed);
             HGDIOBJ old = SelectObject(dc, b);
             // With the default pen, the outline and the red fill together cover exactly r.
             Rectangle(dc, r.left, r.top, r.right, r.bottom);
             SelectObject(dc, old);
             DeleteObject(b);
         },
         r,
         {3, 4},
         kRed},
        {"rectangle_nullpen",
         [&](HDC dc) {
             HBRUSH b = CreateSolidBrush(kRed);
             HGDIOBJ oldBrush = SelectObject(dc, b);
             HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
             // With NULL_PEN, Rectangle fills one pixel less on the right and bottom: ink is
             // {2,3,9,7}, and (8,6) is the last filled pixel.
             Rectangle(dc, r.left, r.top, r.right, r.bottom);
             SelectObject(dc, oldPen);
             SelectObject(dc, oldBrush);
             DeleteObject(b);
         },
         {2, 3, 9, 7},
         {8, 6},
         kRed},
        {"ellipse", [&](HDC dc) { Ellipse(dc, r.left, r.top, r.right, r.bottom); }, r, {6, 5}, kWhite},
        {"roundrect",
         [&](HDC dc) { RoundRect(dc, r.left, r.top, r.right, r.bottom, 4, 4); },
         r,
         {6, 5},
         kWhite},
        {"polygon_nullpen",
         [&](HDC dc) {
             // The corners span r, and a pen-less polygon fills exactly r with its exclusive
             // edges.
             const POINT corners[] = {
                 {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
             SelectObject(dc, GetStockObject(BLACK_BRUSH));
             SelectObject(dc, GetStockObject(NULL_PEN));
             Polygon(dc, corners, 4);
             SelectObject(dc, GetStockObject(BLACK_PEN));
             SelectObject(dc, GetStockObject(WHITE_BRUSH));
         },
         r,
         {9, 7},
         kBlack},
        {"polygon_pen",
         [&](HDC dc) {
             const POINT corners[] = {
                 {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
             // The default pen also draws the vertices at x = 10 and y = 8, so ink grows to
             // {2,3,11,9}, one past r. The default white brush leaves the inside white.
             Polygon(dc, corners, 4);
         },
         {2, 3, 11, 9},
         {6, 5},
         kWhite},
        {"patblt",
         [&](HDC dc) {
             SelectObject(dc, GetStockObject(BLACK_BRUSH));
             // PatBlt takes a width and height, here 8 x 5, and covers exactly r.
             PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
         },
         r,
         {9, 7},
         kBlack},
    };
    for (const EdgeCase& c : cases) {
        // Each case draws on its own new surface, so no case sees another's pixels or selections.
        Surface s(16, 12);
        c.draw(s.Dc());
        s.Save("platform_gdi/edges_" + std::string(c.name) + ".png");
        EXPECT_TRUE(SameRect(s.Ink(), c.ink)) << c.name << " covers " << RectText(s.Ink());
        EXPECT_EQ(s.At(c.inside.x, c.inside.y), c.insideColor) << c.name;
    }
}

TEST(GdiDraw, RectangleOutlineUsesThePenAndFillsTheInsideWithTheBrush)
{
    Surface s(16, 12);
    HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
    HBRUSH brush = CreateSolidBrush(kRed);
    SelectObject(s.Dc(), pen);
    SelectObject(s.Dc(), brush);
    Rectangle(s.Dc(), 2, 3, 10, 8);
    s.Save("platform_gdi/rectangle_pen_brush.png");
    // The blue outline is the top and bottom rows (8 each) plus the left and right columns between
    // them (3 each), giving 22. The red interior is 6 x 3.
    EXPECT_EQ(s.Count(kBlue), 2 * 8 + 2 * 3);
    EXPECT_EQ(s.Count(kRed), 6 * 3);
    SelectObject(s.Dc(), GetStockObject(BLACK_PEN));
    SelectObject(s.Dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
}

struct LineCase
{
    POINT from, to;
    // The count of black pixels drawn.
    int pixels; // drawn, the end point left out
};

TEST(GdiDraw, LineToLeavesOutTheLastPixelAndMovesTheCurrentPosition)
{
    // Horizontal runs give 5, the vertical run gives 9 (y 0..8), and the diagonal gives 5. (9,9)
    // to (1,5) steps mainly in x, 8 pixels. A zero-length line draws nothing.
    const LineCase cases[] = {
        {{1, 1}, {6, 1}, 5}, {{6, 2}, {1, 2}, 5}, {{3, 0}, {3, 9}, 9},
        {{0, 0}, {5, 5}, 5}, {{9, 9}, {1, 5}, 8}, {{4, 4}, {4, 4}, 0},
    };
    for (const LineCase& c : cases) {
        Surface s(12, 12);
        MoveToEx(s.Dc(), c.from.x, c.from.y, nullptr);
        EXPECT_TRUE(LineTo(s.Dc(), c.to.x, c.to.y));
        EXPECT_EQ(s.Count(kBlack), c.pixels)
            << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        // The end point is left out in every case.
        EXPECT_EQ(s.At(c.to.x, c.to.y), kWhite);
        // The start pixel is drawn only when the line draws anything at all.
        if (c.pixels > 0) {
            EXPECT_EQ(s.At(c.from.x, c.from.y), kBlack);
        }
        POINT at{};
        // The current position moves to the end point even for the zero-length line.
        GetCurrentPositionEx(s.Dc(), &at);
        EXPECT_EQ(at.x, c.to.x);
        EXPECT_EQ(at.y, c.to.y);
    }
    // Two joined lines draw their shared corner once and leave out only the final point.
    Surface s(12, 12);
    MoveToEx(s.Dc(), 1, 1, nullptr);
    LineTo(s.Dc(), 8, 1);
    LineTo(s.Dc(), 8, 6);
    s.Save("platform_gdi/lineto_corner.png");
    // The first line draws x 1..7 (7 pixels). The second starts at (8,1) and draws y 1..5 (5
    // pixels), so the corner comes from the second line.
    EXPECT_EQ(s.Count(kBlack), 7 + 5);
    EXPECT_EQ(s.At(8, 1), kBlack);
    EXPECT_EQ(s.At(8, 6), kWhite);
}

TEST(GdiDraw, DottedPenInTransparentModeLeavesGaps)
{
    Surface s(40, 4);
    HPEN dot = CreatePen(PS_DOT, 1, kBlack);
    SelectObject(s.Dc(), dot);
    // In TRANSPARENT mode the gaps keep the white background, so fewer than 36 pixels turn black.
    SetBkMode(s.Dc(), TRANSPARENT);
    MoveToEx(s.Dc(), 0, 1, nullptr);
    LineTo(s.Dc(), 36, 1);
    int drawn = s.Count(kBlack);
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, 36);
    SetBkMode(s.Dc(), OPAQUE);
    SetBkColor(s.Dc(), kRed);
    MoveToEx(s.Dc(), 0, 2, nullptr);
    LineTo(s.Dc(), 36, 2);
    // Counting in the rectangle 0..40 x 2..3 covers only row 2. In OPAQUE mode every one of its 36
    // line pixels is either black or red.
    EXPECT_EQ(s.Count(kBlack, 0, 2, 40, 3) + s.Count(kRed, 0, 2, 40, 3), 36)
        << "gaps take the background colour";
    SelectObject(s.Dc(), GetStockObject(BLACK_PEN));
    DeleteObject(dot);
}

TEST(GdiDraw, XorPenDrawnTwiceLeavesNoTrace)
{
    Surface s(20, 20, RGB(10, 200, 30));
    QImage before = s.Image().copy();
    SetROP2(s.Dc(), R2_XORPEN);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    SelectObject(s.Dc(), pen);
    // With NULL_BRUSH only the outline is XORed, and the interior is never touched.
    SelectObject(s.Dc(), GetStockObject(NULL_BRUSH));
    Rectangle(s.Dc(), 2, 2, 15, 15);
    // White XOR (10,200,30) gives (245,55,225).
    EXPECT_EQ(s.At(2, 2), RGB(245, 55, 225));
    Rectangle(s.Dc(), 2, 2, 15, 15);
    // XORing the same outline a second time restores every pixel.
    EXPECT_EQ(s.Image(), before);
    SelectObject(s.Dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(GdiDraw, FocusRectangleInvertsEveryOtherFramePixelAndUndoesItself)
{
    Surface s(20, 20);
    QImage before = s.Image().copy();
    RECT r{2, 2, 12, 10};
    DrawFocusRect(s.Dc(), &r);
    s.Save("platform_gdi/focus_rect.png");
    // The dotted frame inverts (2,2) to black and skips (3,2). (12,2) lies past the exclusive
    // right edge.
    EXPECT_EQ(s.At(2, 2), kBlack);
    EXPECT_EQ(s.At(3, 2), kWhite);
    EXPECT_EQ(s.At(12, 2), kWhite);
    RECT ink = s.Ink();
    EXPECT_TRUE(SameRect(ink, r)) << RectText(ink);
    // The frame works by inverting pixels, so drawing it again restores the original image.
    DrawFocusRect(s.Dc(), &r);
    EXPECT_EQ(s.Image(), before);
}

TEST(GdiDraw, PolygonAlternateLeavesTheOverlapEmpty)
{
    Surface s(30, 30);
    SelectObject(s.Dc(), GetStockObject(BLACK_BRUSH));
    SelectObject(s.Dc(), GetStockObject(NULL_PEN));
    // A five-pointed star: with ALTERNATE its centre is a hole.
    const POINT star[] = {{15, 1}, {24, 28}, {1, 10}, {29, 10}, {6, 28}};
    EXPECT_EQ(GetPolyFillMode(s.Dc()), ALTERNATE);
    Polygon(s.Dc(), star, 5);
    s.Save("platform_gdi/polygon_alternate.png");
    EXPECT_EQ(s.At(15, 16), kWhite);
    EXPECT_EQ(s.At(15, 6), kBlack);
    // WINDING fills every area the outline winds around, the centre included.
    SetPolyFillMode(s.Dc(), WINDING);
    Polygon(s.Dc(), star, 5);
    EXPECT_EQ(s.At(15, 16), kBlack);
}

TEST(GdiDraw, GradientsRunFromTheFirstColourToTheSecondBothWays)
{
    for (ULONG mode : {GRADIENT_FILL_RECT_V, GRADIENT_FILL_RECT_H}) {
        bool vertical = mode == GRADIENT_FILL_RECT_V;
        Surface s(64, 64);
        // The fields are x, y, red, green, blue and alpha, each colour 16-bit, so 0xFF00 is 255.
        // The rectangle is 56 wide and 32 tall.
        TRIVERTEX v[2] = {{4, 4, 0xFF00, 0, 0, 0}, {60, 36, 0, 0, 0xFF00, 0}};
        GRADIENT_RECT mesh{0, 1};
        ASSERT_TRUE(GradientFill(s.Dc(), v, 2, &mesh, 1, mode));
        s.Save(std::string("platform_gdi/gradient_") + (vertical ? "v" : "h") + ".png");
        RECT ink = s.Ink();
        EXPECT_TRUE(SameRect(ink, RECT{4, 4, 60, 36})) << RectText(ink);
        EXPECT_EQ(s.At(4, 4), kRed);
        // The number of columns or rows along the ramp: 32 rows for vertical, 56 columns for
        // horizontal.
        int steps = vertical ? 32 : 56;
        int previousRed = 255;
        for (int i = 1; i < steps; ++i) {
            COLORREF px = vertical ? s.At(10, 4 + i) : s.At(4 + i, 10);
            int red = GetRValue(px);
            EXPECT_LE(red, previousRed) << i;
            // Red falling as blue rises, with a sum near 255, means a straight linear mix.
            EXPECT_NEAR(GetRValue(px) + GetBValue(px), 255, 1) << "a straight mix at step " << i;
            previousRed = red;
            // Across the ramp every pixel has the same colour.
            EXPECT_EQ(px, vertical ? s.At(50, 4 + i) : s.At(4 + i, 30));
        }
        // The last row or column is one step short of the second vertex, so it comes close to pure
        // blue without having to reach it.
        COLORREF last = vertical ? s.At(10, 35) : s.At(59, 10);
        EXPECT_LE(GetRValue(last), 10);
        EXPECT_GE(GetBValue(last), 245);

        // Each colour belongs to its vertex: naming the corners the other way round changes nothing.
        Surface swapped(64, 64);
        // The swapped vertices name the same rectangle from the opposite corner and must give an
        // identical image.
        std::swap(v[0], v[1]);
        ASSERT_TRUE(GradientFill(swapped.Dc(), v, 2, &mesh, 1, mode));
        EXPECT_EQ(swapped.Image(), s.Image());
    }
}

TEST(GdiDraw, GradientWithAnEmptyRectangleOrBadIndexDrawsNothing)
{
    Surface s(8, 8);
    // Both vertices share x = 2, so the rectangle has zero width. The call succeeds and draws
    // nothing.
    TRIVERTEX v[2] = {{2, 2, 0, 0, 0, 0}, {2, 6, 0, 0, 0, 0}};
    GRADIENT_RECT mesh{0, 1};
    EXPECT_TRUE(GradientFill(s.Dc(), v, 2, &mesh, 1, GRADIENT_FILL_RECT_V));
    // Index 2 is past the two vertices given, so the call fails.
    GRADIENT_RECT bad{0, 2};
    EXPECT_FALSE(GradientFill(s.Dc(), v, 2, &bad, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(s.Count(kWhite), 64);
}

TEST(GdiDraw, OriginsMoveLogicalCoordinates)
{
    Surface s(20, 20);
    HBRUSH b = CreateSolidBrush(kRed);
    // Device = logical - window origin + viewport origin, so logical (10,10) maps to (0 + 2, 0 +
    // 0) = (2,0).
    SetWindowOrgEx(s.Dc(), 10, 10, nullptr);
    SetViewportOrgEx(s.Dc(), 2, 0, nullptr);
    RECT r{10, 10, 12, 12}; // device (2,0)-(4,2)
    FillRect(s.Dc(), &r, b);
    EXPECT_TRUE(SameRect(s.Ink(), RECT{2, 0, 4, 2})) << RectText(s.Ink());
    POINT p{10, 10};
    LPtoDP(s.Dc(), &p, 1);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 0);
    // GetPixel takes logical coordinates. (11,11) is device (3,1), which lies inside the fill.
    EXPECT_EQ(GetPixel(s.Dc(), 11, 11), kRed);
    DeleteObject(b);
}

TEST(GdiDraw, StaleOrForeignHandlesFailWithoutDrawing)
{
    Surface s(8, 8);
    HBRUSH b = CreateSolidBrush(kRed);
    DeleteObject(b);
    RECT r{0, 0, 8, 8};
    // A deleted brush is refused, and so is a brush handle passed where a DC is expected.
    EXPECT_EQ(FillRect(s.Dc(), &r, b), 0);
    EXPECT_EQ(FillRect(reinterpret_cast<HDC>(b), &r, static_cast<HBRUSH>(nullptr)), 0);
    // Selecting a number that names no object returns nullptr.
    EXPECT_EQ(SelectObject(s.Dc(), reinterpret_cast<HGDIOBJ>(12345)), nullptr);
    // DeleteObject on a stock object returns nonzero, and the object stays usable afterwards.
    EXPECT_FALSE(DeleteObject(GetStockObject(NULL_PEN)) == FALSE) << "stock objects ignore deletion";
    EXPECT_NE(GetObjectType(GetStockObject(NULL_PEN)), 0u);
    EXPECT_EQ(s.Count(kWhite), 64);
}

TEST(GdiDraw, ABitmapSitsInOneMemoryDcAtATime)
{
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(a, 4, 4);
    HGDIOBJ oldA = SelectObject(a, bmp);
    EXPECT_NE(oldA, nullptr);
    // While a holds the bitmap, selecting it into b fails.
    EXPECT_EQ(SelectObject(b, bmp), nullptr);
    SelectObject(a, oldA);
    // Once a has restored its old bitmap, b can take it.
    HGDIOBJ oldB = SelectObject(b, bmp);
    EXPECT_NE(oldB, nullptr);
    SelectObject(b, oldB);
    DeleteObject(bmp);
    DeleteDC(a);
    DeleteDC(b);
}
} // namespace

TEST(GdiDraw, AngleArcJoinsTheCurrentPositionAndFollowsTheCircle)
{
    struct Case
    {
        float sweep;
        POINT onArc;  // 45 degrees along the sweep
        POINT offArc; // the mirror image, never drawn
        POINT end;
    } cases[] = {
        {90.0f, {27, 13}, {27, 27}, {20, 10}},
        {-90.0f, {27, 27}, {27, 13}, {20, 30}},
    };
    for (const Case& c : cases) {
        Surface s(41, 41);
        // The current position at the centre makes AngleArc draw a joining line from (20,20) to
        // the arc's start at (30,20).
        MoveToEx(s.Dc(), 20, 20, nullptr);
        ASSERT_TRUE(AngleArc(s.Dc(), 20, 20, 10, 0.0f, c.sweep));
        EXPECT_EQ(s.At(25, 20), kBlack) << "the joining line from the centre";
        EXPECT_EQ(s.At(30, 20), kBlack) << "the arc's start";
        EXPECT_EQ(s.At(c.onArc.x, c.onArc.y), kBlack) << c.sweep;
        EXPECT_EQ(s.At(c.offArc.x, c.offArc.y), kWhite) << c.sweep;
        POINT at{};
        GetCurrentPositionEx(s.Dc(), &at);
        EXPECT_EQ(at.x, c.end.x);
        EXPECT_EQ(at.y, c.end.y);
        // Every pixel lies on the joining line or within a pixel of the circle.
        int arcPixels = 0;
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 41; ++x) {
                // The joining line along row 20 from x 20 to 30 is excluded, so only arc pixels
                // are measured.
                if (s.At(x, y) != kBlack || (y == 20 && x >= 20 && x <= 30))
                    continue;
                const double d = std::hypot(x - 20.0, y - 20.0);
                EXPECT_NEAR(d, 10.0, 1.0) << x << "," << y;
                ++arcPixels;
            }
        // A quarter of a circle of radius 10, one pixel thin.
        EXPECT_GE(arcPixels, 12);
        // A quarter circumference is 2π·10/4, about 15.7 pixels, so 12 to 17 allows for
        // rasterising.
        EXPECT_LE(arcPixels, 17);
    }
    Surface s(10, 10);
    // A radius of DWORD(-1), the largest DWORD, makes the call fail without drawing anything.
    EXPECT_FALSE(AngleArc(s.Dc(), 5, 5, static_cast<DWORD>(-1), 0.0f, 90.0f));
    EXPECT_EQ(s.Count(kBlack), 0);
}

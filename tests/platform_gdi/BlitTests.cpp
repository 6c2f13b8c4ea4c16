// Raster operations, stretching, transparency and alpha between memory surfaces.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "tests/support/Surface.h"

using vantor::test::Surface;

namespace
{
// Fixed colours for the destination fill, the source fill and the brush; each expected lambda
// combines these same three values bit by bit.
constexpr COLORREF kDest = RGB(0xF0, 0x0F, 0x33);
constexpr COLORREF kSource = RGB(0x3C, 0xAA, 0x55);
constexpr COLORREF kPattern = RGB(0x81, 0x42, 0x18);

// One raster-operation case: the ROP code and a lambda that computes the expected pixel from the
// source, destination and pattern colours.
struct RopCase
{
    const char* name;
    DWORD rop;
    // The lambda takes the colours as DWORDs, so cases such as ~s also set the top byte; the
    // caller masks that byte off before comparing.
    std::function<DWORD(DWORD s, DWORD d, DWORD p)> expected;
};

TEST(GdiBlit, RasterOperationsCombineSourcePatternAndDestination)
{
    const RopCase cases[] = {
        {"srccopy", SRCCOPY, [](DWORD s, DWORD, DWORD) { return s; }},
        {"srcand", SRCAND, [](DWORD s, DWORD d, DWORD) { return s & d; }},
        {"srcpaint", SRCPAINT, [](DWORD s, DWORD d, DWORD) { return s | d; }},
        {"srcinvert", SRCINVERT, [](DWORD s, DWORD d, DWORD) { return s ^ d; }},
        {"notsrccopy", NOTSRCCOPY, [](DWORD s, DWORD, DWORD) { return ~s; }},
        {"srcerase", SRCERASE, [](DWORD s, DWORD d, DWORD) { return s & ~d; }},
        {"dstinvert", DSTINVERT, [](DWORD, DWORD d, DWORD) { return ~d; }},
        {"patcopy", PATCOPY, [](DWORD, DWORD, DWORD p) { return p; }},
        {"patinvert", PATINVERT, [](DWORD, DWORD d, DWORD p) { return p ^ d; }},
        {"blackness", BLACKNESS, [](DWORD, DWORD, DWORD) { return DWORD(0); }},
        {"whiteness", WHITENESS, [](DWORD, DWORD, DWORD) { return DWORD(0xFFFFFF); }},
    };
    // One source is shared by every case, while each case gets a new destination so it starts from
    // plain kDest.
    Surface source(8, 8, kSource);
    for (const RopCase& c : cases) {
        Surface dest(12, 12, kDest);
        // PATCOPY and PATINVERT read the brush selected in the destination DC, so the brush is
        // selected before the blit, then the old brush is restored and the new one deleted.
        HBRUSH pattern = CreateSolidBrush(kPattern);
        HGDIOBJ old = SelectObject(dest.Dc(), pattern);
        // The 8 x 8 copy at (2,2) writes pixels (2,2) through (9,9), so (10,10) and (1,1) lie just
        // outside it.
        EXPECT_TRUE(BitBlt(dest.Dc(), 2, 2, 8, 8, source.Dc(), 0, 0, c.rop)) << c.name;
        SelectObject(dest.Dc(), old);
        DeleteObject(pattern);
        dest.Save("platform_gdi/rop_" + std::string(c.name) + ".png");
        // For NOTSRCCOPY, ~0x0055AA3C is 0xFFAA55C3, and the mask gives 0x00AA55C3, which is
        // RGB(0xC3, 0x55, 0xAA).
        COLORREF want = c.expected(kSource, kDest, kPattern) & 0xFFFFFF;
        EXPECT_EQ(dest.At(2, 2), want) << c.name;
        EXPECT_EQ(dest.At(9, 9), want) << c.name;
        EXPECT_EQ(dest.At(10, 10), kDest) << c.name << ": the right and bottom edges stay untouched";
        EXPECT_EQ(dest.At(1, 1), kDest) << c.name;
        // Inverting and zeroing ROPs act on the colour bits only and must not touch the alpha byte
        // of the backing QImage.
        EXPECT_EQ(qAlpha(dest.Image().pixel(5, 5)), 255) << c.name << ": the surface stays opaque";
    }
}

TEST(GdiBlit, SourceOutsideItsBitmapCopiesNothingStrange)
{
    Surface source(4, 4, kSource);
    Surface dest(8, 8, kDest);
    // Half the source rectangle lies outside the source bitmap.
    EXPECT_TRUE(BitBlt(dest.Dc(), 0, 0, 8, 8, source.Dc(), 2, 2, SRCCOPY));
    // Source pixels (2,2) and (3,3) land at destination (0,0) and (1,1). The rest of the 8 x 8
    // area has no source pixels behind it and is not checked.
    EXPECT_EQ(dest.At(0, 0), kSource);
    EXPECT_EQ(dest.At(1, 1), kSource);
    Surface untouched(8, 8, kDest);
    // Copying a 2 x 2 area from a DC that holds only its default bitmap is expected to fail, as is
    // copying from a handle that names no DC.
    HDC bare = CreateCompatibleDC(nullptr); // still on its 1 x 1 default bitmap
    EXPECT_FALSE(BitBlt(untouched.Dc(), 0, 0, 2, 2, bare, 0, 0, SRCCOPY));
    DeleteDC(bare);
    EXPECT_FALSE(BitBlt(untouched.Dc(), 0, 0, 2, 2, reinterpret_cast<HDC>(0x777), 0, 0, SRCCOPY));
    // Both failed calls left all 8 x 8 = 64 pixels at kDest.
    EXPECT_EQ(untouched.Count(kDest), 64);
}

// A 2 x 1 source, black then white, stretched to 16 x 2.
std::set<int> StretchedGreys(int mode, bool mirror)
{
    // The source has no fill colour, so both of its pixels are set explicitly.
    Surface source(2, 1);
    SetPixel(source.Dc(), 0, 0, RGB(0, 0, 0));
    SetPixel(source.Dc(), 1, 0, RGB(255, 255, 255));
    // The red fill marks any destination pixel the stretch fails to reach.
    Surface dest(16, 2, RGB(255, 0, 0));
    // A mode of 0 keeps the DC's default stretch mode.
    if (mode)
        SetStretchBltMode(dest.Dc(), mode);
    // A negative width drawn from x = 15 flips the image horizontally, so the black end should
    // finish on the right.
    if (mirror)
        EXPECT_TRUE(StretchBlt(dest.Dc(), 15, 0, -16, 2, source.Dc(), 0, 0, 2, 1, SRCCOPY));
    else
        EXPECT_TRUE(StretchBlt(dest.Dc(), 0, 0, 16, 2, source.Dc(), 0, 0, 2, 1, SRCCOPY));
    dest.Save("platform_gdi/stretch_mode" + std::to_string(mode) + (mirror ? "_mirror" : "") + ".png");
    std::set<int> greys;
    // Only the green channel of row 1 is sampled. Nearest-neighbour copying yields just 0 and 255,
    // while smoothing adds greys in between.
    for (int x = 0; x < 16; ++x)
        greys.insert(GetGValue(dest.At(x, 1)));
    // No red left means the stretch covered all 32 destination pixels.
    EXPECT_EQ(dest.Count(RGB(255, 0, 0)), 0);
    EXPECT_EQ(GetGValue(dest.At(mirror ? 15 : 0, 0)), 0) << "the black end stays on its side";
    return greys;
}

TEST(GdiBlit, StretchIsNearestByDefaultAndSmoothUnderHalftone)
{
    EXPECT_EQ(StretchedGreys(0, false), (std::set<int>{0, 255}));
    EXPECT_EQ(StretchedGreys(COLORONCOLOR, false), (std::set<int>{0, 255}));
    // HALFTONE has to produce at least one grey between pure black and pure white.
    EXPECT_GT(StretchedGreys(HALFTONE, false).size(), 2u);
    EXPECT_EQ(StretchedGreys(0, true), (std::set<int>{0, 255}));
}

TEST(GdiBlit, TransparentBltSkipsTheKeyColour)
{
    // Magenta is the key colour. Only (1,1) holds another colour.
    Surface source(4, 4, RGB(255, 0, 255));
    SetPixel(source.Dc(), 1, 1, RGB(0, 128, 0));
    Surface dest(8, 8, kDest);
    // Stretching 4 x 4 to 8 x 8 turns each source pixel into a 2 x 2 block. The green pixel
    // therefore covers 4 destination pixels, and the other 60 keep kDest because magenta is
    // skipped.
    EXPECT_TRUE(TransparentBlt(dest.Dc(), 0, 0, 8, 8, source.Dc(), 0, 0, 4, 4, RGB(255, 0, 255)));
    dest.Save("platform_gdi/transparent_blt.png");
    EXPECT_EQ(dest.Count(RGB(0, 128, 0)), 4);
    EXPECT_EQ(dest.Count(kDest), 60);
}

TEST(GdiBlit, AlphaBlendHonoursConstantAndPerPixelAlpha)
{
    Surface source(4, 4, RGB(0, 0, 0));
    Surface dest(4, 4, RGB(200, 200, 200));
    // The fields are operation, flags, constant alpha and alpha format. Constant alpha 128 without
    // AC_SRC_ALPHA blends every pixel by about half.
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    EXPECT_TRUE(AlphaBlend(dest.Dc(), 0, 0, 4, 4, source.Dc(), 0, 0, 4, 4, half));
    // 200 * (1 - 128/255) is about 99.6, so the red channel lands near 100, within 2.
    EXPECT_NEAR(GetRValue(dest.At(2, 2)), 100, 2);

    // A 32-bit DIB section starts fully transparent: per-pixel alpha leaves the target alone.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 4;
    // A negative height makes the DIB top-down, so px[0] is the top-left pixel (0,0).
    info.bmiHeader.biHeight = -4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    auto* px = static_cast<DWORD*>(bits);
    px[0] = 0xFF0000FFu; // opaque blue at (0,0), premultiplied BGRA
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, dib);
    Surface target(4, 4, RGB(200, 200, 200));
    // With AC_SRC_ALPHA and a constant of 255, each pixel's own alpha decides the result: alpha
    // 255 replaces the target, and alpha 0 leaves it as it was.
    BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(AlphaBlend(target.Dc(), 0, 0, 4, 4, mem, 0, 0, 4, 4, perPixel));
    EXPECT_EQ(target.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(target.At(1, 0), RGB(200, 200, 200));
    BITMAP bm{};
    // GetObject on a DIB section reports the same bits pointer that CreateDIBSection returned.
    EXPECT_EQ(GetObject(dib, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBits, bits);
    EXPECT_EQ(bm.bmWidth, 4);
    // The DIB is deselected before the DC and the bitmap are deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(dib);
}

TEST(GdiBlit, WindowOriginOfTheSourceSelectsWhatIsCopied)
{
    // A memory surface with its window origin moved copies back to the same logical place.
    Surface screen(20, 20, RGB(255, 255, 255));
    HDC mem = CreateCompatibleDC(screen.Dc());
    HBITMAP bmp = CreateCompatibleBitmap(screen.Dc(), 6, 6);
    HGDIOBJ old = SelectObject(mem, bmp);
    // Window origin (10,10) maps logical (10,10) to bitmap pixel (0,0). The FillRect on logical
    // 10..16 therefore covers the whole 6 x 6 bitmap.
    SetWindowOrgEx(mem, 10, 10, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{10, 10, 16, 16};
    FillRect(mem, &r, red);
    // The source point (10,10) is logical, so the copy reads the bitmap from its (0,0) and writes
    // it to screen (10,10).
    BitBlt(screen.Dc(), 10, 10, 6, 6, mem, 10, 10, SRCCOPY);
    screen.Save("platform_gdi/memdc_origin.png");
    // The drawn area must be exactly the 6 x 6 square at screen (10,10), with nothing shifted by
    // the origin.
    RECT ink = screen.Ink();
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.right, 16);
    EXPECT_EQ(ink.bottom, 16);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteObject(red);
    DeleteDC(mem);
}
} // namespace

namespace
{
TEST(GdiBlit, OverlappingCopyWithinOneSurfaceScrollsCleanly)
{
    Surface s(4, 8);
    // Row y is filled with red y * 30, so rows 0..7 run from 0 to 210.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel(s.Dc(), x, y, RGB(y * 30, 0, 0));
    // Scroll down by two rows: each row lands where the row two above was, read before any write.
    EXPECT_TRUE(BitBlt(s.Dc(), 0, 2, 4, 6, s.Dc(), 0, 0, SRCCOPY));
    // Row y must hold the old row y - 2. A top-down in-place copy would instead hand row 4 the
    // already-overwritten row 2, which holds row 0's value, and this loop would catch that.
    for (int y = 2; y < 8; ++y)
        EXPECT_EQ(s.At(1, y), RGB((y - 2) * 30, 0, 0)) << y;
    // Row 1 is outside the destination rectangle and keeps its own value of 30.
    EXPECT_EQ(s.At(1, 1), RGB(30, 0, 0));
}
} // namespace

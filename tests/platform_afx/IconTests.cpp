/*
 * Checks icon handling against the Win32 calls it goes through: building an icon from a colour
 * bitmap and a mask, reading it back, copying and destroying it, drawing it whole, stretched,
 * clipped or disabled, and loading icons and bitmaps from files and registered resource ids. Each
 * drawing test paints into a Canvas, a white memory DC. It then reads single pixels, or the
 * bounding box of the non-white pixels, and compares them with numbers worked out from the 8 x 6
 * test icon. The tests release the handles they take, including the bitmap copies that GetIconInfo
 * returns.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>

#include "WindowTestSupport.h"
#include "platform/win/WinIcon.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
// Colours compared with pixels read back through GetPixel, whose results the readers here mask to
// the low 24 bits.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(220, 20, 30);
constexpr COLORREF kBlue = RGB(10, 40, 200);

// A white memory surface to draw icons on.
class Canvas
{
public:
    // Creates the DC and a bitmap compatible with it, selects the bitmap in and paints it white,
    // so Ink counts anything drawn later in another colour.
    Canvas(int w, int h) : m_w(w), m_h(h)
    {
        m_dc = ::CreateCompatibleDC(nullptr);
        m_bitmap = ::CreateCompatibleBitmap(m_dc, w, h);
        m_old = ::SelectObject(m_dc, m_bitmap);
        RECT all{0, 0, w, h};
        HBRUSH white = ::CreateSolidBrush(kWhite);
        ::FillRect(m_dc, &all, white);
        ::DeleteObject(white);
    }
    // Reselects the DC's original bitmap before deleting its own, because DeleteObject does not
    // delete a bitmap that is still selected into a DC.
    ~Canvas()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }
    // Drops the top byte of the COLORREF so that comparisons with RGB() constants hold.
    COLORREF At(int x, int y) const { return ::GetPixel(m_dc, x, y) & 0xFFFFFF; }
    // The bounding box of the pixels that are not white.
    RECT Ink() const
    {
        // Starts inverted (left at the width, right at 0) so the first ink pixel sets every edge;
        // with no ink the rectangle stays inverted. right and bottom are exclusive: a single ink
        // pixel at (3,4) gives {3,4,4,5}.
        RECT r{m_w, m_h, 0, 0};
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x)
                if (At(x, y) != kWhite)
                    r = RECT{std::min<LONG>(r.left, x), std::min<LONG>(r.top, y),
                             std::max<LONG>(r.right, x + 1), std::max<LONG>(r.bottom, y + 1)};
        return r;
    }

private:
    int m_w, m_h;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

// An 8 x 6 icon: red with a blue pixel at (5, 2); its left column is see-through.
HICON MakeTestIcon()
{
    // A 32-bit colour bitmap and a 1-bit mask of the same 8 x 6 size; CreateIconIndirect pairs
    // them pixel for pixel.
    HBITMAP color = ::CreateBitmap(8, 6, 1, 32, nullptr);
    HBITMAP mask = ::CreateBitmap(8, 6, 1, 1, nullptr);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, color);
    // Column 0 is black in the colour bitmap and white in the mask below, a pair that leaves the
    // screen unchanged there. Every other pixel is opaque red, except blue at (5,2).
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ::SetPixel(dc, x, y, x == 0 ? RGB(0, 0, 0) : (x == 5 && y == 2 ? kBlue : kRed));
    ::SelectObject(dc, mask);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ::SetPixel(dc, x, y, x == 0 ? kWhite : RGB(0, 0, 0));
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // fIcon TRUE makes an icon rather than a cursor, so the zero hot spot given here is not what
    // GetIconInfo reports back.
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = ::CreateIconIndirect(&info);
    // The icon took copies: the caller's bitmaps are its own to delete.
    ::DeleteObject(color);
    ::DeleteObject(mask);
    return icon;
}

// Reads one pixel of a bitmap by selecting it into a temporary DC. The bitmap must not be selected
// into another DC at the time, and it is selected out again before the DC is deleted.
COLORREF PixelOfBitmap(HBITMAP bitmap, int x, int y)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const COLORREF c = ::GetPixel(dc, x, y) & 0xFFFFFF;
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return c;
}

TEST(Icon, InfoGivesCopiesOfTheColourAndMask)
{
    HICON icon = MakeTestIcon();
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    // GetIconInfo returns new bitmaps that the caller must delete, which is why every call in this
    // file is followed by DeleteObject on both.
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    // An icon's hot spot is its centre.
    EXPECT_EQ(info.xHotspot, 4u);
    EXPECT_EQ(info.yHotspot, 3u);
    BITMAP bm{};
    ASSERT_TRUE(::GetObject(info.hbmColor, sizeof(bm), &bm));
    EXPECT_EQ(bm.bmWidth, 8);
    EXPECT_EQ(bm.bmHeight, 6);
    EXPECT_EQ(PixelOfBitmap(info.hbmColor, 5, 2), kBlue);
    EXPECT_EQ(PixelOfBitmap(info.hbmColor, 3, 3), kRed);
    // In the mask, column 0 reads white (see-through) and column 1 reads black (opaque).
    EXPECT_EQ(PixelOfBitmap(info.hbmMask, 0, 4), kWhite);
    EXPECT_EQ(PixelOfBitmap(info.hbmMask, 1, 4), RGB(0, 0, 0));
    // Copies: changing them leaves the icon alone.
    ICONINFO again{};
    ASSERT_TRUE(::GetIconInfo(icon, &again));
    // Two calls give two distinct colour bitmaps, so each call returns a fresh copy.
    EXPECT_NE(again.hbmColor, info.hbmColor);
    for (HBITMAP b : {info.hbmColor, info.hbmMask, again.hbmColor, again.hbmMask})
        EXPECT_TRUE(::DeleteObject(b));

    HICON copy = ::CopyIcon(icon);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, icon);
    // After DestroyIcon the handle is stale: reading it fails and so does a second destroy, while
    // the CopyIcon result is a separate icon that still reads.
    ASSERT_TRUE(::DestroyIcon(icon));
    EXPECT_FALSE(::GetIconInfo(icon, &info)); // stale
    EXPECT_FALSE(::DestroyIcon(icon));
    EXPECT_TRUE(::GetIconInfo(copy, &info)); // the copy lives on
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(copy);
}

TEST(Icon, DrawIconExHonoursTheMaskAndSize)
{
    HICON icon = MakeTestIcon();
    struct Case
    {
        const char* name;
        int cx, cy;
        RECT ink; // where the icon shows (its masked column stays white)
        POINT blue;
    };
    // Ink boxes worked out for the 8 x 6 icon drawn at (10,10). At its own size the opaque columns
    // 1 to 7 cover x 11..17 and rows 10..15, giving {11,10,18,16}, with blue at (15,12). Stretched
    // to 16 x 12, each pixel becomes 2 x 2, so column 1 starts at 12, the box is {12,10,26,22} and
    // blue (5,2) lands at (20,14).
    const Case cases[] = {
        {"own size", 0, 0, RECT{11, 10, 18, 16}, POINT{15, 12}},
        {"stretched twice", 16, 12, RECT{12, 10, 26, 22}, POINT{20, 14}},
    };
    for (const Case& c : cases) {
        Canvas canvas(40, 30);
        // A cx and cy of 0 draw the icon at its own size.
        ASSERT_TRUE(::DrawIconEx(canvas.Dc(), 10, 10, icon, c.cx, c.cy, 0, nullptr, DI_NORMAL)) << c.name;
        const RECT ink = canvas.Ink();
        EXPECT_EQ(ink.left, c.ink.left) << c.name;
        EXPECT_EQ(ink.top, c.ink.top) << c.name;
        EXPECT_EQ(ink.right, c.ink.right) << c.name;
        EXPECT_EQ(ink.bottom, c.ink.bottom) << c.name;
        EXPECT_EQ(canvas.At(c.blue.x, c.blue.y), kBlue) << c.name;
        // One pixel in from the ink's top-left corner is red in both cases: it lies inside column
        // 1, or its stretched copy, and away from the blue pixel.
        EXPECT_EQ(canvas.At(c.ink.left + 1, c.ink.top + 1), kRed) << c.name;
    }
    // The mask alone: black where the icon is, white (unchanged) where it is see-through.
    Canvas maskOnly(20, 20);
    ASSERT_TRUE(::DrawIconEx(maskOnly.Dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_MASK));
    EXPECT_EQ(maskOnly.At(0, 0), kWhite);
    EXPECT_EQ(maskOnly.At(3, 3), RGB(0, 0, 0));
    // A null icon makes DrawIconEx fail.
    EXPECT_FALSE(::DrawIconEx(maskOnly.Dc(), 0, 0, nullptr, 0, 0, 0, nullptr, DI_NORMAL));
    ::DestroyIcon(icon);
}

TEST(Icon, DrawStateClipsAndEmbossesWhenDisabled)
{
    HICON icon = MakeTestIcon();
    Canvas clipped(20, 20);
    // Clipped to 4 x 3: the rest of the icon does not show.
    ASSERT_TRUE(::DrawState(clipped.Dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 2, 2, 4, 3,
                            DST_ICON | DSS_NORMAL));
    // The icon is drawn at (2,2) and clipped to 4 x 3. Column 0 is see-through, so the ink starts
    // at x 3 and ends at 2+4=6 across and at 2+3=5 down.
    const RECT ink = clipped.Ink();
    EXPECT_EQ(ink.left, 3);
    EXPECT_EQ(ink.right, 6);
    EXPECT_EQ(ink.bottom, 5);

    Canvas disabled(20, 20);
    // A size of 0 x 0 draws the whole icon.
    ASSERT_TRUE(::DrawState(disabled.Dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 2, 2, 0, 0,
                            DST_ICON | DSS_DISABLED));
    int red = 0;
    int shadow = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            red += disabled.At(x, y) == kRed;
            // The disabled look is compared with the system's button-shadow colour, read at the
            // time of the test.
            shadow += disabled.At(x, y) == (::GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF);
        }
    // A red count of 0 shows that none of the icon's own colour survives; the shadow count of 7 by
    // 6 is the opaque columns 1 to 7 over all 6 rows.
    EXPECT_EQ(red, 0);
    EXPECT_EQ(shadow, 7 * 6); // the icon's shape in the shadow colour
    // An icon handle of 0 makes DrawState fail.
    EXPECT_FALSE(::DrawState(disabled.Dc(), nullptr, nullptr, 0, 0, 0, 0, 0, 0, DST_ICON));
    ::DestroyIcon(icon);
}

TEST(Icon, FilesAndResourcesLoad)
{
    TempDir dir;
    // A 20 x 10 picture: green, with its left half see-through.
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(QColor(0, 160, 0));
    // setPixel with 0 writes transparent black in ARGB32, which makes columns 0..9 see-through.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, y, 0);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.Child("half.png")), "PNG"));
    // The ICO is the same picture scaled to 32 x 32, so it is square; broken.ico holds plain text.
    ASSERT_TRUE(picture.scaled(32, 32).save(QString::fromStdString(dir.Child("square.ico")), "ICO"));
    WriteFile(dir.Child("broken.ico"), "not an icon at all");

    struct Case
    {
        const char* name;
        std::string file;
        int cx, cy;
        UINT flags;
        int width, height; // 0: no icon
    };
    // The loaded size is checked through the hot spot, which sits at the centre, so twice the hot
    // spot gives the width and height: a 40 x 20 load has a hot spot of (20,10).
    const Case cases[] = {
        {"png at its size", "half.png", 0, 0, LR_LOADFROMFILE, 20, 10},
        {"png sized", "half.png", 40, 20, LR_LOADFROMFILE, 40, 20},
        {"ico", "square.ico", 0, 0, LR_LOADFROMFILE, 32, 32},
        {"ico at the default size", "square.ico", 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE, 32, 32},
        {"ico sized", "square.ico", 16, 16, LR_LOADFROMFILE, 16, 16},
        {"missing", "none.ico", 0, 0, LR_LOADFROMFILE, 0, 0},
        {"broken", "broken.ico", 0, 0, LR_LOADFROMFILE, 0, 0},
    };
    for (const Case& c : cases) {
        // The wide path for LoadImage is built through std::filesystem.
        const std::wstring path = std::filesystem::path(dir.Child(c.file)).wstring();
        HICON icon = static_cast<HICON>(::LoadImage(nullptr, path.c_str(), IMAGE_ICON, c.cx, c.cy, c.flags));
        // An expected width of zero marks a file that must not load, either missing or not an
        // icon.
        if (!c.width) {
            EXPECT_EQ(icon, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(icon, nullptr) << c.name;
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(icon, &info)) << c.name;
        EXPECT_EQ(static_cast<int>(info.xHotspot) * 2, c.width) << c.name;
        EXPECT_EQ(static_cast<int>(info.yHotspot) * 2, c.height) << c.name;
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(icon);
    }

    // The see-through half of the picture leaves the background.
    HICON half = static_cast<HICON>(
        ::LoadImage(nullptr, std::filesystem::path(dir.Child("half.png")).wstring().c_str(), IMAGE_ICON, 0, 0,
                    LR_LOADFROMFILE));
    // The canvas is larger than the 20 x 10 picture. (4,4) falls in the see-through half and keeps
    // the white background, and (14,4) falls in the green half.
    Canvas canvas(30, 20);
    ASSERT_TRUE(::DrawIconEx(canvas.Dc(), 0, 0, half, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.At(4, 4), kWhite);
    EXPECT_EQ(canvas.At(14, 4), RGB(0, 160, 0));
    ::DestroyIcon(half);

    // By resource id: registered image files, shared icons, new bitmaps.
    ASSERT_TRUE(RegisterIconImage(9401, std::filesystem::path(dir.Child("half.png")).wstring().c_str()));
    // The test expects broken.ico to be refused for id 9402, and that id then loads no icon.
    EXPECT_FALSE(RegisterIconImage(9402, std::filesystem::path(dir.Child("broken.ico")).wstring().c_str()));
    HICON shared = ::LoadIcon(nullptr, MAKEINTRESOURCE(9401));
    ASSERT_NE(shared, nullptr);
    // LoadIcon returns the same shared handle for the same id each time.
    EXPECT_EQ(::LoadIcon(nullptr, MAKEINTRESOURCE(9401)), shared);
    EXPECT_TRUE(::DestroyIcon(shared));
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(shared, &info)); // a shared icon outlives DestroyIcon
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    EXPECT_EQ(::LoadIcon(nullptr, MAKEINTRESOURCE(9402)), nullptr);
    // LoadImage with an explicit 10 x 5 size builds a new icon rather than returning the shared
    // one, and its hot spot x of 5 confirms the width of 10.
    HICON sized = static_cast<HICON>(::LoadImage(nullptr, MAKEINTRESOURCE(9401), IMAGE_ICON, 10, 5, 0));
    ASSERT_NE(sized, nullptr);
    EXPECT_NE(sized, shared);
    ASSERT_TRUE(::GetIconInfo(sized, &info));
    EXPECT_EQ(info.xHotspot, 5u);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(sized);
    // A stock icon id loads without any registration.
    EXPECT_NE(::LoadIcon(nullptr, IDI_APPLICATION), nullptr);

    ASSERT_TRUE(RegisterBitmapImage(9403, std::filesystem::path(dir.Child("half.png")).wstring().c_str()));
    HBITMAP bitmap = ::LoadBitmap(nullptr, MAKEINTRESOURCE(9403));
    ASSERT_NE(bitmap, nullptr);
    // The loaded bitmap keeps the picture's pixels: (14,4) is in the green half.
    EXPECT_EQ(PixelOfBitmap(bitmap, 14, 4), RGB(0, 160, 0));
    HBITMAP second = static_cast<HBITMAP>(::LoadImage(nullptr, MAKEINTRESOURCE(9403), IMAGE_BITMAP, 0, 0, 0));
    EXPECT_NE(second, bitmap); // each load is a bitmap of its own
    ::DeleteObject(bitmap);
    ::DeleteObject(second);
    // An id that was never registered loads no bitmap.
    EXPECT_EQ(::LoadBitmap(nullptr, MAKEINTRESOURCE(9404)), nullptr);
}
} // namespace

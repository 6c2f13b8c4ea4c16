// Bitmaps from BMP files, DIB sections, device capabilities, and the handle
// table under several threads.

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/win/GdiBridge.h"
#include "tests/support/Surface.h"
#include "platform/win/WinUser.h"
#include "tests/support/TestPaths.h"

using vantor::test::Surface;
using vantor::test::TempDir;

namespace
{
std::wstring Wide(const std::string& s)
{
    // Copies each byte into one wide character, so a path converts unchanged only when it is plain
    // ASCII.
    return std::wstring(s.begin(), s.end());
}

// A 32-bit BMP with an alpha mask, rows top-down, every pixel with alpha 0
// except as given: the kind of file whose alpha GDI ignores.
std::string Bmp32WithAlpha(int w, int h, QRgb fill, QRgb last)
{
    std::string out;
    // Writes the value little-endian, low byte first, as BMP fields are stored.
    auto u16 = [&](unsigned v) {
        out.push_back(char(v & 0xFF));
        out.push_back(char(v >> 8 & 0xFF));
    };
    auto u32 = [&](unsigned v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // A 14-byte file header plus a 124-byte info header. The pixels take 4 bytes each, so a 7 by 5
    // image gives 140 bytes and a 278-byte file.
    const unsigned header = 14 + 124, pixels = unsigned(w * h * 4);
    out += "BM";
    u32(header + pixels);
    u32(0);
    u32(header);
    u32(124);
    u32(unsigned(w));
    // A negative height marks rows stored top-down.
    u32(unsigned(-h));
    u16(1);
    u16(32);
    u32(3); // bit fields
    u32(pixels);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    // Masks for red, green, blue and alpha, in that order.
    u32(0x00FF0000);
    u32(0x0000FF00);
    u32(0x000000FF);
    u32(0xFF000000);
    u32(0x73524742); // sRGB
    // Zero-fills the remaining 64 bytes so the info header is exactly 124 bytes long.
    out.append(36 + 12 + 16, '\0');
    for (int i = 0; i < w * h; ++i)
        u32(i == w * h - 1 ? last : fill);
    return out;
}

TEST(GdiBitmap, LoadImageReadsBmpFilesAsOpaqueDibSections)
{
    TempDir dir;
    QImage rgb(7, 5, QImage::Format_RGB888);
    rgb.fill(QColor(10, 20, 30));
    rgb.setPixel(6, 4, qRgb(200, 100, 50));
    ASSERT_TRUE(rgb.save(QString::fromStdString(dir.Child("rgb24.bmp")), "BMP"));
    // The colours match the 24-bit file's pixels apart from their alpha, so both files must
    // produce the same output below.
    vantor::test::WriteFile(dir.Child("argb32.bmp"), Bmp32WithAlpha(7, 5, 0x000A141E, 0x40C86432));
    for (const char* name : {"rgb24.bmp", "argb32.bmp"}) {
        std::string path = dir.Child(name);
        HBITMAP bmp =
            static_cast<HBITMAP>(LoadImageW(nullptr, Wide(path).c_str(), IMAGE_BITMAP, 0, 0,
                                            LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
        ASSERT_NE(bmp, nullptr) << name;
        BITMAP info{};
        ASSERT_EQ(GetObject(bmp, sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, 7);
        // The height reads as positive 5 even though the 32-bit file stores its rows top-down.
        EXPECT_EQ(info.bmHeight, 5);
        EXPECT_NE(info.bmBits, nullptr) << "a DIB section exposes its pixels";

        // Alpha is ignored: the picture copies opaquely with its colours as stored.
        Surface s(10, 10);
        HDC mem = CreateCompatibleDC(s.Dc());
        HGDIOBJ old = SelectObject(mem, bmp);
        // Copies the bitmap to the surface so the stored colours can be compared as they land on a
        // real target.
        BitBlt(s.Dc(), 0, 0, 7, 5, mem, 0, 0, SRCCOPY);
        EXPECT_EQ(s.At(0, 0), RGB(10, 20, 30)) << name;
        EXPECT_EQ(s.At(6, 4), RGB(200, 100, 50)) << name;
        // Reads the pixel from the bitmap itself, not the copy.
        EXPECT_EQ(GetPixel(mem, 6, 4), RGB(200, 100, 50));
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(bmp);
    }
}

TEST(GdiBitmap, LoadImageRefusesWhatIsNotABmpFile)
{
    TempDir dir;
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(QString::fromStdString(dir.Child("really.png")), "PNG"));
    // A PNG under a .bmp name must be refused, so the loader checks the content, not the
    // extension.
    std::rename(dir.Child("really.png").c_str(), dir.Child("named.bmp").c_str());
    // Six bytes: the signature and the first bytes of a file size, with no headers following.
    vantor::test::WriteFile(dir.Child("cut.bmp"), std::string("BM\x36\x00\x00\x00", 6));
    vantor::test::WriteFile(dir.Child("empty.bmp"), "");
    for (const char* name : {"named.bmp", "cut.bmp", "empty.bmp", "missing.bmp"})
        EXPECT_EQ(LoadImageW(nullptr, Wide(dir.Child(name)).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
                  nullptr)
            << name;
    // A null path fails rather than reading anything.
    EXPECT_EQ(LoadImageW(nullptr, nullptr, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST(GdiBitmap, DeviceCapsDescribeTheSurface)
{
    Surface s(33, 21);
    EXPECT_EQ(GetDeviceCaps(s.Dc(), HORZRES), 33);
    EXPECT_EQ(GetDeviceCaps(s.Dc(), VERTRES), 21);
    EXPECT_EQ(GetDeviceCaps(s.Dc(), BITSPIXEL), 32);
    EXPECT_GT(GetDeviceCaps(s.Dc(), LOGPIXELSX), 0);
    EXPECT_EQ(GetDeviceCaps(s.Dc(), TECHNOLOGY), DT_RASDISPLAY);
    HDC screen = CreateScreenDC();
    // The screen DC reports the same vertical DPI as the surface.
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), GetDeviceCaps(s.Dc(), LOGPIXELSY));
    EXPECT_GT(GetDeviceCaps(screen, HORZRES), 0);
    DeleteDC(screen);
    // The handle is queried after deletion on purpose, to check that a stale DC answers 0.
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 0) << "a deleted DC answers nothing";
}

TEST(GdiBitmap, SystemColourIndexesWorkAsBrushes)
{
    Surface s(4, 4);
    RECT r{0, 0, 4, 4};
    // A system colour index plus one, cast to a brush, fills with that system colour.
    EXPECT_NE(FillRect(s.Dc(), &r, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1))), 0);
    EXPECT_EQ(s.At(1, 1), GetSysColor(COLOR_BTNFACE));
    HBRUSH shared = vantor::gdi::CreatePermanentBrush(RGB(1, 2, 3));
    EXPECT_TRUE(DeleteObject(shared));
    // Deleting a permanent brush returns TRUE, yet the brush stays usable.
    EXPECT_NE(FillRect(s.Dc(), &r, shared), 0) << "a permanent brush outlives DeleteObject";
    EXPECT_EQ(s.At(1, 1), RGB(1, 2, 3));
}

TEST(GdiBitmap, PainterDcReadsBackWhatIsUnderIt)
{
    // A memory surface that copies its background from a window's painter first.
    QImage window(50, 40, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::white);
    QPainter painter(&window);
    painter.fillRect(20, 10, 5, 5, QColor(0, 0, 255));
    // The translate and clip together stand in for a child placed at (15,5) that is 20 by 20 in
    // size.
    painter.translate(15, 5); // the painter of a child placed at (15,5)
    painter.setClipRect(0, 0, 20, 20);
    HDC dc = vantor::gdi::CreateDcForPainter(&painter, &window);
    RECT clip{};
    // The clip box is in the child's coordinates, from (0,0) to (20,20).
    EXPECT_EQ(GetClipBox(dc, &clip), SIMPLEREGION);
    EXPECT_EQ(clip.right, 20) << "the paint's own clip";
    EXPECT_EQ(clip.bottom, 20);

    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 20, 20);
    HGDIOBJ old = SelectObject(mem, bmp);
    // Copying from the painter DC reads back what the window already holds under the child.
    ASSERT_TRUE(BitBlt(mem, 0, 0, 20, 20, dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(mem, 5, 5), RGB(0, 0, 255)) << "window (20,10) is the child's (5,5)";
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(255, 255, 255));
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    // The bridge DC is released through the bridge rather than with DeleteDC.
    vantor::gdi::ReleaseBridgeDc(dc);
}

TEST(GdiBitmap, HandlesAndMemorySurfacesWorkFromManyThreads)
{
    constexpr int kThreads = 6;
    constexpr int kRounds = 200;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread has its own colour, for example t = 5 gives RGB(200, 55, 7), so a handle
            // mixed up between threads shows as a wrong pixel.
            COLORREF colour = RGB(t * 40, 255 - t * 40, 7);
            // A memory DC with no reference DC, owned by this thread alone; only the handle table
            // is shared.
            HDC dc = CreateCompatibleDC(nullptr);
            HBITMAP bmp = CreateCompatibleBitmap(dc, 16, 16);
            HGDIOBJ old = SelectObject(dc, bmp);
            for (int i = 0; i < kRounds; ++i) {
                HBRUSH brush = CreateSolidBrush(colour);
                HPEN pen = CreatePen(PS_SOLID, 1, colour);
                RECT r{0, 0, 16, 16};
                if (!FillRect(dc, &r, brush))
                    ++failures;
                HGDIOBJ oldPen = SelectObject(dc, pen);
                MoveToEx(dc, 0, 0, nullptr);
                LineTo(dc, 15, 15);
                SelectObject(dc, oldPen);
                // (3,9) lies off the diagonal line, so it shows the fill colour written by this
                // thread.
                if (GetPixel(dc, 3, 9) != colour)
                    ++failures;
                SIZE size{};
                if (!GetTextExtentPoint32W(dc, L"12:34", 5, &size) || size.cx <= 0 ||
                    !TextOutW(dc, 0, 0, L"12:34", 5))
                    ++failures;
                DeleteObject(brush);
                DeleteObject(pen);
                // A deleted handle must read as no object right away, even while other threads are
                // creating and deleting handles.
                if (GetObjectType(brush) != 0)
                    ++failures;
            }
            SelectObject(dc, old);
            DeleteObject(bmp);
            DeleteDC(dc);
        });
    for (auto& t : threads)
        t.join();
    // Failures are counted in an atomic inside the threads and checked once, after every thread
    // has joined.
    EXPECT_EQ(failures.load(), 0);
}
} // namespace

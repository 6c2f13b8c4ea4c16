/*
 * Image helpers for the uikit tests: grabbing a window's picture, finding the box of pixels that
 * differ from a background, writing a four-colour test image through GDI+, and comparing colours
 * channel by channel.
 */
#include "UikitTestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdlib>

#include "common/ImgBase.h"
#include "platform/win/GdiBridge.h"
#include "tests/support/TestPaths.h"

namespace vantor::test
{
QImage Grab(HWND hwnd, const std::string& artifact)
{
    return GrabWindow(hwnd, artifact);
}

RECT InkOf(const QImage& image, COLORREF background)
{
    // Starts inverted so the first differing pixel sets all four edges; right and bottom are
    // exclusive, so a single pixel at (3,4) gives {3,4,4,5}.
    RECT r{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelOf(image, x, y) != background) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    // With no differing pixel, right stays 0 and the result is the empty rect.
    return r.right > r.left ? r : RECT{0, 0, 0, 0};
}

void WriteQuadrants(const std::filesystem::path& path, const wchar_t* mime, int width, int height)
{
    Gdiplus::Bitmap bitmap(width, height, Gdiplus::PixelFormat32bppRGB);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // An odd size gives its extra column or row to the right or lower half: width 5 puts
            // columns 2 to 4 on the right.
            const bool right = x >= width / 2;
            const bool lower = y >= height / 2;
            const COLORREF c = lower ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
            bitmap.SetPixel(x, y, Gdiplus::Color(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    CLSID encoder{};
    // An ASSERT in a void function ends it at once on failure, so no file is written.
    ASSERT_GE(GetEncoderClsid(mime, &encoder), 0);
    ASSERT_EQ(bitmap.Save(path.wstring().c_str(), &encoder), Gdiplus::Ok);
}

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    // Each channel must be within tolerance: (10,20,30) and (18,12,30) are near at 8.
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}
} // namespace vantor::test

/*
 * Backs the pixel-test surface: the constructor selects a bitmap into a new memory DC and fills it
 * with the background, and the destructor undoes that selection before freeing both. Every read
 * goes through the bitmap's QImage from the GDI bridge, so At, Count, Ink and Save see whatever
 * has been drawn on the DC.
 */
#include "tests/support/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win/GdiBridge.h"
#include "tests/support/TestPaths.h"

namespace vantor::test
{
Surface::Surface(int width, int height, COLORREF background) : m_background(background)
{
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateCompatibleBitmap(m_dc, width, height);
    m_old = SelectObject(m_dc, m_bitmap);
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, width, height};
    FillRect(m_dc, &all, brush);
    DeleteObject(brush);
}

Surface::~Surface()
{
    // The old object goes back in first, so the bitmap is no longer selected into the DC when it
    // is deleted.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

const QImage& Surface::Image() const
{
    return *gdi::ImageOf(m_bitmap);
}

COLORREF Surface::At(int x, int y) const
{
    QRgb c = Image().pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

int Surface::Count(COLORREF c, int x0, int y0, int x1, int y1) const
{
    int n = 0;
    // The bounds are clamped to the image, so a rectangle partly outside counts only the pixels
    // inside it.
    for (int y = std::max(0, y0); y < std::min(y1, Image().height()); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, Image().width()); ++x)
            n += At(x, y) == c;
    return n;
}

int Surface::Count(COLORREF c) const
{
    return Count(c, 0, 0, Image().width(), Image().height());
}

RECT Surface::Ink() const
{
    // The box starts inverted so that the first ink pixel sets all four edges; e.g. a lone pixel
    // at (3,5) gives (3,5,4,6).
    RECT r{Image().width(), Image().height(), 0, 0};
    for (int y = 0; y < Image().height(); ++y)
        for (int x = 0; x < Image().width(); ++x)
            if (At(x, y) != m_background) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    // Right is still 0 only when no pixel differed from the background.
    if (r.right == 0)
        r = RECT{0, 0, 0, 0};
    return r;
}

void Surface::Save(const std::string& name) const
{
    const std::filesystem::path path = ArtifactDir() / name;
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(Image().save(QString::fromStdString(path.string()), "PNG")) << path;
}
} // namespace vantor::test

#pragma once

// A white memory surface for pixel tests: a memory DC with a 32-bit bitmap
// selected, pixel reads as COLORREF (device coordinates, whatever the DC's
// origin), and the picture saved for people to see.

#include <QImage>

#include <string>

#include "platform/win/WinGdi.h"

namespace vantor::test
{
class Surface
{
public:
    Surface(int width, int height, COLORREF background = RGB(255, 255, 255));
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    const QImage& Image() const;
    COLORREF At(int x, int y) const;
    // Pixels of colour c inside the rectangle [x0,x1) x [y0,y1).
    int Count(COLORREF c, int x0, int y0, int x1, int y1) const;
    int Count(COLORREF c) const;
    // Bounding box of the pixels that differ from the background; empty when none.
    RECT Ink() const;
    // Saved as PNG under the artifact folder; name is a path below it, ending in .png.
    void Save(const std::string& name) const;

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    COLORREF m_background;
};
} // namespace vantor::test

/*
 * Answers GDI's GetDIBits for a bitmap whose pixels are held in a QImage looked up through the
 * bitmap handle. Without a bits buffer it only fills in the header (size, 24 or 32 bits, BI_RGB,
 * byte count) and returns the height. With a buffer it copies the asked-for rows into
 * 4-byte-aligned rows as blue, green and red bytes. A positive biHeight means a bottom-up DIB, so
 * memory row 0 comes from the image's last line.
 */
#include "platform/win/WinDib.h"

#include <algorithm>
#include <cstring>

#include <QImage>

#include "platform/win/GdiBridge.h"

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT)
{
    const QImage* source = vantor::gdi::ImageOf(bitmap);
    if (!source || source->isNull() || !info)
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (!bits) {
        h.biWidth = source->width();
        h.biHeight = source->height();
        h.biPlanes = 1;
        if (h.biBitCount != 24)
            h.biBitCount = 32;
        h.biCompression = BI_RGB;
        // Rows are padded to a multiple of 4 bytes: a 10-pixel row at 24 bits is (240 + 31) / 32 *
        // 4 = 32 bytes.
        h.biSizeImage = static_cast<DWORD>((source->width() * h.biBitCount + 31) / 32 * 4 * source->height());
        return source->height();
    }
    if ((h.biBitCount != 24 && h.biBitCount != 32) || h.biCompression != BI_RGB || h.biWidth <= 0)
        return 0;
    // A copy: the bitmap may still be selected into a DC that paints on it.
    const QImage image = source->copy().convertToFormat(QImage::Format_RGB32);
    const int width = std::min<int>(h.biWidth, image.width());
    const int height = std::abs(h.biHeight);
    const bool bottomUp = h.biHeight > 0;
    const int bytesPerPixel = h.biBitCount / 8;
    const size_t stride = static_cast<size_t>((h.biWidth * h.biBitCount + 31) / 32 * 4);
    auto* out = static_cast<BYTE*>(bits);
    int copied = 0;
    for (UINT i = 0; i < lines; ++i) {
        const int dibRow = static_cast<int>(start + i);
        if (dibRow >= height)
            break;
        // Row dibRow of the DIB, counted from its first row in memory.
        const int y = bottomUp ? height - 1 - dibRow : dibRow;
        BYTE* row = out + stride * i;
        // Zeroing the row first leaves the padding, the fourth byte of 32-bit pixels and any
        // column or row past the image at 0.
        std::memset(row, 0, stride);
        if (y < image.height()) {
            const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                row[x * bytesPerPixel] = static_cast<BYTE>(qBlue(from[x]));
                row[x * bytesPerPixel + 1] = static_cast<BYTE>(qGreen(from[x]));
                row[x * bytesPerPixel + 2] = static_cast<BYTE>(qRed(from[x]));
            }
        }
        ++copied;
    }
    return copied;
}

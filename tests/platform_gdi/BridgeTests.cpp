/*
 * Tests the bridge between GDI handles and Qt objects. A DC can wrap a caller's QImage or an
 * active QPainter, and GDI drawing calls on it land in that Qt target. GDI fonts, brushes, regions
 * and bitmaps can be read back as Qt values. Each bridge DC is drawn on, released with
 * ReleaseBridgeDc, and only then are the target's pixels inspected. Handles that have been
 * released or deleted are refused afterwards.
 */
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/win/GdiBridge.h"
#include "platform/win/WinGdi.h"

namespace
{
TEST(GdiBridge, ImageDcDrawsIntoTheCallersImage)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The DC draws into the QImage passed in, and ImageOfDc hands back that same pointer.
    HDC dc = vantor::gdi::CreateDcForImage(&image);
    ASSERT_NE(dc, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{2, 3, 5, 6};
    EXPECT_NE(FillRect(dc, &r, red), 0);
    EXPECT_EQ(vantor::gdi::ImageOfDc(dc), &image);
    // The pixels are checked after release. FillRect leaves out the right and bottom edges, so
    // (4,5) is red while (5,5) and (4,6) stay white.
    vantor::gdi::ReleaseBridgeDc(dc);
    DeleteObject(red);
    EXPECT_EQ(image.pixel(2, 3), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(4, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(4, 6), qRgb(255, 255, 255));
    EXPECT_EQ(GetBkColor(dc), CLR_INVALID) << "a released DC is stale";
}

TEST(GdiBridge, PainterDcDrawsInThePaintersSpaceAndLeavesItsStateAlone)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(10, 10); // a child widget's offset in its window
    painter.setPen(Qt::green);
    // This DC draws through the painter, so the painter's translation of 10 is added to every
    // device coordinate.
    HDC dc = vantor::gdi::CreateDcForPainter(&painter, &image);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(vantor::gdi::PainterOf(dc), &painter);
    // Window origin (5,5) maps logical (5,5) to painter (0,0), which the painter's translation
    // puts at image (10,10). The 2 x 2 fill therefore lands on image (10,10)-(11,11).
    SetWindowOrgEx(dc, 5, 5, nullptr);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT r{5, 5, 7, 7}; // logical (5,5) is the painter's (0,0)
    FillRect(dc, &r, blue);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 255));
    // GetPixel reads back through the same mapping. Logical (7,7) lies past the exclusive edge.
    EXPECT_EQ(GetPixel(dc, 7, 7), RGB(255, 255, 255));
    vantor::gdi::ReleaseBridgeDc(dc);
    DeleteObject(blue);
    // After release, the painter's pen and transform are unchanged by the brush and origin the DC
    // used.
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    EXPECT_EQ(painter.worldTransform(), QTransform::fromTranslate(10, 10));
    // The image pixels are read only after the painter has ended.
    painter.end();
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(11, 11), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(12, 12), qRgb(255, 255, 255));
}

TEST(GdiBridge, ObjectsTurnIntoQtValuesAndStaleHandlesAreRefused)
{
    LOGFONTW log{};
    log.lfHeight = -14;
    log.lfWeight = FW_BOLD;
    wcscpy(log.lfFaceName, L"Tahoma");
    HFONT font = CreateFontIndirectW(&log);
    bool ok = false;
    // FontOf reports success through ok. On the same handle after DeleteObject it reports failure,
    // and a second DeleteObject fails too.
    QFont qfont = vantor::gdi::FontOf(font, &ok);
    EXPECT_TRUE(ok);
    // An lfHeight of -14 is a character height of 14, which becomes the QFont pixel size.
    EXPECT_EQ(qfont.pixelSize(), 14);
    EXPECT_EQ(qfont.weight(), QFont::Bold);
    EXPECT_TRUE(DeleteObject(font));
    vantor::gdi::FontOf(font, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(DeleteObject(font));

    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(vantor::gdi::BrushOf(brush).color(), QColor(1, 2, 3));
    DeleteObject(brush);

    HRGN rgn = CreateRectRgn(0, 0, 4, 4);
    EXPECT_EQ(vantor::gdi::RegionOf(rgn), QRegion(0, 0, 4, 4));
    DeleteObject(rgn);

    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(9, 8, 7));
    HBITMAP bitmap = vantor::gdi::CreateBitmapFromImage(picture);
    ASSERT_NE(vantor::gdi::ImageOf(bitmap), nullptr);
    EXPECT_EQ(vantor::gdi::ImageOf(bitmap)->size(), QSize(3, 2));
    picture.fill(Qt::black);
    // Refilling the QImage after the bitmap was made does not change the bitmap's pixels.
    EXPECT_EQ(vantor::gdi::ImageOf(bitmap)->pixel(0, 0), qRgb(9, 8, 7)) << "the bitmap holds its own copy";
    DeleteObject(bitmap);
    // Once the bitmap is deleted, ImageOf returns nullptr for its handle.
    EXPECT_EQ(vantor::gdi::ImageOf(bitmap), nullptr);
}
} // namespace

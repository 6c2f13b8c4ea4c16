// The CDC family and the drawing-object classes on memory and printer DCs.

#include <QPrinter>
#include <gtest/gtest.h>

#include "platform/win/GdiBridge.h"
#include "tests/support/Surface.h"
#include "platform/afx/Dc.h"
#include "platform/afx/GdiObject.h"
#include "tests/support/TestPaths.h"

using vantor::test::Surface;

namespace
{
// Surfaces made without a colour are checked against kWhite wherever nothing was drawn.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLight = RGB(250, 250, 0);
constexpr COLORREF kDark = RGB(0, 0, 128);

TEST(CDCTest, FillSolidRectAndDraw3dRectPaintExactEdges)
{
    Surface s(20, 20);
    // FromHandle returns a wrapper the caller does not own, and the same pointer comes back for
    // the same handle.
    CDC* dc = CDC::FromHandle(s.Dc());
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(CDC::FromHandle(s.Dc()), dc) << "one temporary wrapper per handle";
    // The arguments are x, y, width and height, so 5 x 4 = 20 pixels turn red. The call also
    // leaves the DC background colour set to red.
    dc->FillSolidRect(2, 2, 5, 4, RGB(255, 0, 0));
    EXPECT_EQ(s.Count(RGB(255, 0, 0)), 20);
    EXPECT_EQ(dc->GetBkColor(), RGB(255, 0, 0)) << "the background colour stays set";

    Surface t(20, 20);
    CDC* d = CDC::FromHandle(t.Dc());
    CRect r(3, 4, 13, 10);
    d->Draw3dRect(&r, kLight, kDark);
    t.Save("platform_gdi/draw3drect.png");
    // Top and left edges stop one pixel short; right and bottom take the corners.
    EXPECT_EQ(t.Count(kLight), (10 - 1) + (6 - 1) - 1);
    // Dark covers the right column (6) plus the bottom row (10), with the shared corner (12,9)
    // counted once, giving 15. Light is 9 + 5 - 1 = 13.
    EXPECT_EQ(t.Count(kDark), 10 + 6 - 1);
    EXPECT_EQ(t.At(3, 4), kLight);
    EXPECT_EQ(t.At(12, 4), kDark);
    EXPECT_EQ(t.At(3, 9), kDark);
    EXPECT_EQ(t.At(12, 9), kDark);
    // (13,10) is just past the rectangle's exclusive right and bottom edges.
    EXPECT_EQ(t.At(13, 10), kWhite);
    RECT ink = t.Ink();
    EXPECT_EQ(ink.right, 13);
    EXPECT_EQ(ink.bottom, 10);
}

TEST(CDCTest, MemoryDcWithBitmapCopiesBackLikeAnOffscreenSurface)
{
    Surface screen(30, 20);
    CDC* target = CDC::FromHandle(screen.Dc());
    {
        // The block makes the CDC and CBitmap destructors run before the screen is checked.
        CDC mem;
        ASSERT_TRUE(mem.CreateCompatibleDC(target));
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(target, 10, 10));
        // The previous bitmap is kept so that it can be selected back in before the bitmap is
        // destroyed; the bitmap is declared after mem, so it is destroyed first.
        CBitmap* old = mem.SelectObject(&bitmap);
        ASSERT_NE(old, nullptr);
        CBrush brush(RGB(0, 160, 0));
        CRect all(0, 0, 10, 10);
        mem.FillRect(&all, &brush);
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* oldPen = mem.SelectObject(&pen);
        // The line covers x 0..9 on row 5, so 10 black pixels reach the screen on row 10.
        mem.MoveTo(0, 5);
        mem.LineTo(10, 5);
        EXPECT_EQ(mem.GetCurrentPosition(), CPoint(10, 5));
        mem.SelectObject(oldPen);
        // The 10 x 10 copy to (5,5) covers screen pixels (5,5) through (14,14).
        EXPECT_TRUE(target->BitBlt(5, 5, 10, 10, &mem, 0, 0, SRCCOPY));
        BITMAP info{};
        EXPECT_EQ(bitmap.GetBitmap(&info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, 10);
        // For a memory DC, HORZRES reports the width of the selected bitmap.
        EXPECT_EQ(mem.GetDeviceCaps(HORZRES), 10);
        mem.SelectObject(old);
    } // the DC and the bitmap are deleted here
    screen.Save("platform_gdi/memdc_copy_back.png");
    EXPECT_EQ(screen.At(5, 5), RGB(0, 160, 0));
    EXPECT_EQ(screen.At(14, 14), RGB(0, 160, 0));
    EXPECT_EQ(screen.At(15, 15), kWhite);
    EXPECT_EQ(screen.Count(RGB(0, 0, 0)), 10);
}

TEST(CDCTest, ObjectsDeleteWhatTheyMadeAndTemporariesDeleteNothing)
{
    HPEN handle;
    {
        CPen pen(PS_SOLID, 2, RGB(1, 2, 3));
        // Only the raw handle is kept, so the test can ask about it after the CPen is gone.
        handle = pen;
        LOGPEN log{};
        EXPECT_GT(pen.GetLogPen(&log), 0);
        EXPECT_EQ(log.lopnWidth.x, 2);
        EXPECT_EQ(log.lopnColor, RGB(1, 2, 3));
    }
    // An object type of 0 means the handle no longer names a live object.
    EXPECT_EQ(GetObjectType(handle), 0u) << "the pen went with its object";

    HBRUSH brush = CreateSolidBrush(RGB(5, 5, 5));
    {
        // A FromHandle wrapper does not own the brush, so the brush outlives this scope.
        CBrush* temporary = CBrush::FromHandle(brush);
        EXPECT_EQ(static_cast<HBRUSH>(*temporary), brush);
    }
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    {
        CBrush owner;
        // Attach takes ownership. A second Attach on an object that already holds a handle fails,
        // and the owner's destructor deletes the brush.
        EXPECT_TRUE(owner.Attach(brush));
        EXPECT_FALSE(owner.Attach(brush)) << "one handle per object";
    }
    EXPECT_EQ(GetObjectType(brush), 0u);

    CRgn a, b, c;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 0, 15, 10);
    c.CreateRectRgn(0, 0, 0, 0);
    // The squares overlap on x 5..10. That is one rectangle, so the result is SIMPLEREGION, and c
    // receives the intersection.
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
    CRect box;
    c.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(5, 0, 10, 10));
}

TEST(CDCTest, PointFontsFollowTheDcResolution)
{
    Surface s(4, 4);
    CDC* dc = CDC::FromHandle(s.Dc());
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, L"Tahoma", dc));
    LOGFONTW log{};
    font.GetLogFont(&log);
    int dpi = dc->GetDeviceCaps(LOGPIXELSY);
    // 90 tenths of a point at dpi pixels per inch, rounded. At 96 dpi, (8640 + 360) / 720 = 12, so
    // lfHeight is -12.
    EXPECT_EQ(log.lfHeight, -((90 * dpi + 360) / 720));
    CFont* old = dc->SelectObject(&font);
    ASSERT_NE(old, nullptr);
    CSize ext = dc->GetTextExtent(CString(L"Hello"));
    EXPECT_GT(ext.cx, 0);
    TEXTMETRICW tm{};
    dc->GetTextMetrics(&tm);
    // The extent's height equals the selected font's tmHeight.
    EXPECT_EQ(ext.cy, tm.tmHeight);
    dc->SelectObject(old);
}

TEST(CDCTest, PrinterDcPrintsPagesInDevicePixels)
{
    vantor::test::TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.Child("out.pdf")));
    printer.setResolution(300);
    HDC hdc = vantor::gdi::CreateDcForPrinter(&printer);
    ASSERT_NE(hdc, nullptr);
    {
        CDC dc;
        // The CDC borrows the bridge DC. It is detached before its destructor runs, and
        // ReleaseBridgeDc releases the DC before the PDF is read.
        dc.Attach(hdc);
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
        EXPECT_GT(dc.GetDeviceCaps(HORZRES), 1500) << "a page is thousands of pixels wide at 300 dpi";
        EXPECT_GE(dc.GetDeviceCaps(PHYSICALWIDTH), dc.GetDeviceCaps(HORZRES));
        EXPECT_GT(dc.StartDoc(L"test"), 0);
        for (int page = 0; page < 2; ++page) {
            EXPECT_GT(dc.StartPage(), 0);
            // A font sized in device pixels: 100 pixels at 300 dpi is a third of an inch.
            LOGFONTW log{};
            log.lfHeight = -100;
            wcscpy(log.lfFaceName, L"Tahoma");
            CFont font;
            // A new font is made for each page and deselected before its CFont is destroyed at the
            // end of the loop body.
            font.CreateFontIndirect(&log);
            CFont* old = dc.SelectObject(&font);
            TEXTMETRICW tm{};
            dc.GetTextMetrics(&tm);
            // A negative lfHeight asks for a character height, which leaves out the internal
            // leading.
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 100);
            dc.TextOut(100, 100, CString(L"Page"));
            dc.Rectangle(100, 300, 1000, 600);
            dc.SelectObject(old);
            EXPECT_GT(dc.EndPage(), 0);
        }
        EXPECT_GT(dc.EndDoc(), 0);
        dc.Detach();
    }
    vantor::gdi::ReleaseBridgeDc(hdc);
    std::string pdf = vantor::test::ReadFile(dir.Child("out.pdf"));
    ASSERT_GT(pdf.size(), 500u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // A PDF page tree records its page count as /Count, so two StartPage/EndPage pairs give /Count
    // 2.
    EXPECT_NE(pdf.find("/Count 2"), std::string::npos) << "two pages";
}
} // namespace

namespace
{
TEST(CDCTest, ADcDeletesWhatItHoldsUnlessDetached)
{
    HDC kept = CreateCompatibleDC(nullptr);
    HDC given = CreateCompatibleDC(nullptr);
    {
        CDC a, b;
        a.Attach(kept);
        b.Attach(given);
        // b already holds given, so attaching kept to it fails.
        EXPECT_FALSE(b.Attach(kept)) << "one DC per object";
        // Detach gives kept back, and a no longer deletes it.
        EXPECT_EQ(a.Detach(), kept);
        // The temporary wrapper does not own kept either, so leaving the scope deletes only given.
        CDC* temporary = CDC::FromHandle(kept);
        EXPECT_EQ(temporary->GetSafeHdc(), kept);
    }
    EXPECT_NE(GetObjectType(reinterpret_cast<HGDIOBJ>(kept)), 0u) << "detached: still alive";
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(given)), 0u) << "attached: deleted with the object";
    // kept survived every wrapper, so the test deletes it itself.
    DeleteDC(kept);
}
} // namespace

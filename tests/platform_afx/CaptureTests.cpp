// Pictures of windows: a window DC read as a blit source and PrintWindow give
// what the window shows, with its child windows and a library's own widget.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "WindowTestSupport.h"
#include "platform/win/WinCapture.h"
#include "platform/win/WinHost.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
// The top window's colour differs from the child's, so each pixel check shows which window drew
// that pixel.
const COLORREF kBack = RGB(200, 40, 40);
const COLORREF kChild = RGB(40, 160, 60);

// Fills its client area with one colour and draws m_caption in white at (8, 6); only the top
// window has a caption.
class CFilledWnd : public CWnd
{
public:
    explicit CFilledWnd(COLORREF color) : m_color(color) {}

protected:
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, m_color);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        if (!m_caption.empty())
            dc.TextOut(8, 6, m_caption.c_str(), static_cast<int>(m_caption.size()));
    }
    DECLARE_MESSAGE_MAP()

public:
    std::wstring m_caption;

private:
    COLORREF m_color;
};

BEGIN_MESSAGE_MAP(CFilledWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

// Stands in for a library's picture laid over a window: a plain widget with no window handle.
class LibraryPicture : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Draws a blue-to-cyan gradient. Red stays at 20 and blue stays between 200 and 220, so the
    // checks test only for low red and high blue rather than an exact colour.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(20, 60, 200));
        g.setColorAt(1, QColor(20, 200, 220));
        p.fillRect(rect(), g);
        p.setPen(Qt::white);
        p.drawEllipse(rect().adjusted(10, 10, -10, -10));
    }
};

// Turns a COLORREF into a QRgb so it can be compared with QImage pixels.
QRgb Rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

class CaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The width of 241 is not a multiple of 4; the print-page capture must round it down to
        // 240. The child covers x 10–89 and y 30–89, and the picture covers x 120–219 and y
        // 30–129; the pixel probes are chosen inside or outside these areas.
        ASSERT_TRUE(top.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 30, 30, 241, 160, nullptr, nullptr));
        top.m_caption = L"Report page";
        ASSERT_TRUE(
            child.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, 10, 30, 80, 60, top.m_hWnd, nullptr));
        // The picture is a child of the top window's host widget and has no handle of its own, so
        // only a capture that includes Qt-drawn content will show it.
        picture = new LibraryPicture(vantor::win::HostWidgetOf(top.m_hWnd));
        picture->setGeometry(120, 30, 100, 100);
        picture->show();
        // Gives the windows and the widget time to paint before any test reads their pixels.
        PumpFor(20);
    }
    void TearDown() override { top.DestroyWindow(); }

    CFilledWnd top{kBack};
    CFilledWnd child{kChild};
    QWidget* picture = nullptr;
};

// Copies the window DC's pixels the way the print page does: a 24-bit DIB
// section and a stretch copy of one pixel more than the picture in each direction.
std::vector<BYTE> CaptureLikeThePrintPage(HWND hwnd, int& width, int& height)
{
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    // Rounding the width down to a multiple of 4 makes each 24-bit row exactly width * 3 bytes,
    // with no padding. The buffer of width * height * 3 then matches what GetDIBits writes. For
    // example, 240 * 3 = 720 bytes per row.
    width = (rc.right - rc.left) / 4 * 4;
    height = rc.bottom - rc.top;
    PAINTSTRUCT ps;
    HDC windowDc = ::BeginPaint(hwnd, &ps);
    HDC memory = ::CreateCompatibleDC(windowDc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A positive height makes a bottom-up DIB, so row 0 of the output is the window's bottom row.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, dib);
    ::StretchBlt(memory, 0, 0, width, height, windowDc, 0, 0, width + 1, height + 1, SRCCOPY);
    std::vector<BYTE> out(static_cast<size_t>(width) * height * 3);
    EXPECT_NE(bits, nullptr);
    // GetDIBits returns the number of scan lines it copied, so equality means every row arrived.
    EXPECT_EQ(::GetDIBits(memory, dib, 0, static_cast<UINT>(height), out.data(), &info, DIB_RGB_COLORS),
              height);
    ::SelectObject(memory, old);
    ::DeleteObject(dib);
    ::DeleteDC(memory);
    ::EndPaint(hwnd, &ps);
    return out;
}

TEST_F(CaptureTest, AWindowDcReadsWhatTheWindowShowsWithItsChildren)
{
    HDC windowDc = ::GetWindowDC(top.m_hWnd);
    HDC memory = ::CreateCompatibleDC(windowDc);
    HBITMAP bitmap = ::CreateCompatibleBitmap(windowDc, 241, 160);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ASSERT_TRUE(::BitBlt(memory, 0, 0, 241, 160, windowDc, 0, 0, SRCCOPY));
    // (3, 150) is outside both the child and the picture, (50, 60) is inside the child, and (170,
    // 80) is inside the picture.
    EXPECT_EQ(::GetPixel(memory, 3, 150), kBack);
    EXPECT_EQ(::GetPixel(memory, 50, 60), kChild);
    const COLORREF onPicture = ::GetPixel(memory, 170, 80);
    EXPECT_LT(GetRValue(onPicture), 60);
    EXPECT_GT(GetBValue(onPicture), 150);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(top.m_hWnd, windowDc);
    // The window is still drawn as before afterwards.
    PumpFor(20);
    // Grabs the host widget after the DCs are released, to show the window's own painting is
    // unchanged.
    const QImage after = vantor::win::HostWidgetOf(top.m_hWnd)->grab().toImage();
    EXPECT_EQ(after.pixel(3, 150), Rgb(kBack));
}

TEST_F(CaptureTest, ThePrintPagesCaptureGivesRowsBottomUpOfTheRealPixels)
{
    int width = 0;
    int height = 0;
    const std::vector<BYTE> bgr = CaptureLikeThePrintPage(top.m_hWnd, width, height);
    ASSERT_EQ(width, 240); // 241 rounded down to a multiple of 4
    ASSERT_EQ(height, 160);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are bottom-up, so image row y comes from DIB row height - 1 - y. Bytes are in
            // blue, green, red order, so p[2] is red.
            const BYTE* p = &bgr[(static_cast<size_t>(height - 1 - y) * width + x) * 3];
            image.setPixel(x, y, qRgb(p[2], p[1], p[0]));
        }
    image.save(QString::fromStdString((ArtifactDir() / "platform_window_capture.png").string()));
    // Stretching 241 x 161 source pixels onto 240 x 160 keeps the colours where they are.
    EXPECT_EQ(image.pixel(3, 150), Rgb(kBack));
    EXPECT_EQ(image.pixel(50, 60), Rgb(kChild));
    const QRgb onPicture = image.pixel(170, 80);
    EXPECT_GT(qBlue(onPicture), 150);
    EXPECT_LT(qRed(onPicture), 60);
    int captionPixels = 0;
    // The caption starts at (8, 6), so its white text falls inside the first 26 rows and 120
    // columns. The red background and green child contain no pure white.
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 120; ++x)
            captionPixels += image.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(captionPixels, 20);
}

TEST_F(CaptureTest, PrintWindowDrawsTheWindowIntoAnyDc)
{
    QImage target(241, 160, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    CBitmap bitmap;
    CClientDC screen(&top);
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 241, 160));
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    CBitmap* old = memory.SelectObject(&bitmap);
    // With flags 0, PrintWindow draws the top window and its child into the memory DC. (200, 150)
    // lies below the picture and right of the child.
    EXPECT_TRUE(::PrintWindow(top.m_hWnd, memory.GetSafeHdc(), 0));
    EXPECT_EQ(memory.GetPixel(200, 150), kBack);
    EXPECT_EQ(memory.GetPixel(20, 40), kChild);
    // A null window handle makes PrintWindow fail.
    EXPECT_FALSE(::PrintWindow(nullptr, memory.GetSafeHdc(), 0));
    memory.SelectObject(old);
}

TEST_F(CaptureTest, DrawingThroughGetDcIsInThePicture)
{
    // Draws outside any paint cycle through GetDC. The mark covers x 200–229 and y 5–19, and (210,
    // 10) is inside it.
    HDC drawn = ::GetDC(top.m_hWnd);
    RECT mark{200, 5, 230, 20};
    HBRUSH yellow = ::CreateSolidBrush(RGB(250, 220, 0));
    ::FillRect(drawn, &mark, yellow);
    HDC reader = ::GetWindowDC(top.m_hWnd);
    HDC memory = ::CreateCompatibleDC(reader);
    HBITMAP bitmap = ::CreateCompatibleBitmap(reader, 241, 160);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, 241, 160, reader, 0, 0, SRCCOPY);
    EXPECT_EQ(::GetPixel(memory, 210, 10), RGB(250, 220, 0));
    // A point away from the mark still shows the background, so the fill stayed within its
    // rectangle.
    EXPECT_EQ(::GetPixel(memory, 150, 150), kBack);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(top.m_hWnd, reader);
    ::ReleaseDC(top.m_hWnd, drawn);
    ::DeleteObject(yellow);
}
} // namespace

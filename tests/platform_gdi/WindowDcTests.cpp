// The window-bound DCs on real offscreen windows: what a paint handler draws
// through CPaintDC is what the window shows.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/afx/Dc.h"
#include "platform/afx/Wnd.h"
#include "platform/win/WndTable.h"
#include "tests/support/TestPaths.h"

namespace
{
// Runs the Qt event loop in 10 ms slices, sleeping 1 ms between them, until done returns true or
// 10000 ms have passed. It then asks done once more, so a condition met during the last slice
// still counts as success.
bool PumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

// Handles WM_PAINT itself and passes every other message on to CWnd. It records the paint DC's
// clip box and counts paints, so the test can wait for the first one and check the clip box
// afterwards.
class CPaintedWnd : public CWnd
{
public:
    int paints = 0;
    CRect clipBox;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_PAINT)
            return CWnd::WindowProc(message, wParam, lParam);
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.GetClipBox(&clipBox);
        dc.FillSolidRect(&client, RGB(240, 240, 240));
        // The top and left edges take the first colour and the bottom and right edges the second;
        // the test expects the top-right corner pixel to be the second colour.
        dc.Draw3dRect(&client, RGB(255, 0, 0), RGB(0, 0, 255));
        // Right and bottom are exclusive, so this fills x 10..29 and y 10..19: pixel (29,19) is
        // green and (30,20) keeps the background.
        CRect inner(10, 10, 30, 20);
        dc.FillSolidRect(&inner, RGB(0, 128, 0));
        ++paints;
        return 0;
    }
};

// Finds the Qt widget behind the handle through the window table and grabs what it shows; with no
// entry or no widget it returns a null image, which the test asserts against.
QImage Picture(HWND hwnd)
{
    vantor::win::WndEntry* e = vantor::win::Lookup(hwnd);
    return e && e->widget ? e->widget->grab().toImage() : QImage();
}

// Drops alpha so the pixel compares equal to an RGB() value.
COLORREF At(const QImage& image, int x, int y)
{
    QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

TEST(WindowDc, PaintDcDrawsWhatTheWindowShows)
{
    CPaintedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"paint", WS_POPUP | WS_VISIBLE, 20, 20, 60, 40, nullptr, nullptr));
    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow();
    // Waits for a real paint, because creating, showing and updating the window do not guarantee
    // the handler has run yet.
    ASSERT_TRUE(PumpUntil([&] { return wnd.paints > 0; }));
    QImage picture = Picture(wnd.GetSafeHwnd());
    ASSERT_FALSE(picture.isNull());
    auto dir = vantor::test::ArtifactDir() / "platform_gdi";
    std::filesystem::create_directories(dir);
    picture.save(QString::fromStdString((dir / "window_paintdc.png").string()));
    EXPECT_EQ(picture.width(), 60);
    EXPECT_EQ(At(picture, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(At(picture, 59, 0), RGB(0, 0, 255)) << "the right edge takes the corner";
    EXPECT_EQ(At(picture, 0, 39), RGB(0, 0, 255));
    EXPECT_EQ(At(picture, 5, 5), RGB(240, 240, 240));
    EXPECT_EQ(At(picture, 10, 10), RGB(0, 128, 0));
    EXPECT_EQ(At(picture, 29, 19), RGB(0, 128, 0));
    EXPECT_EQ(At(picture, 30, 20), RGB(240, 240, 240));
    EXPECT_LE(wnd.clipBox.right, 60);
    EXPECT_GT(wnd.clipBox.Width(), 0);
    wnd.DestroyWindow();
}

TEST(WindowDc, ClientDcMeasuresWithTheWindowsResolution)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"client", WS_POPUP, 0, 0, 50, 30, nullptr, nullptr));
    {
        CClientDC dc(&wnd);
        ASSERT_NE(dc.GetSafeHdc(), nullptr);
        EXPECT_FALSE(dc.IsPrinting());
        EXPECT_GT(dc.GetDeviceCaps(LOGPIXELSX), 0);
        CFont font;
        font.CreatePointFont(100, L"Tahoma", &dc);
        CFont* old = dc.SelectObject(&font);
        EXPECT_GT(dc.GetTextExtent(CString(L"Width")).cx, 0);
        // The old font goes back before the scope ends; font is declared after dc and is destroyed
        // first, so dc must not still hold it.
        dc.SelectObject(old);
    }
    wnd.DestroyWindow();
}
} // namespace

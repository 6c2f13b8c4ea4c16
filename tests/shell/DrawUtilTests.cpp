/*
 * Checks the drawing helpers on small Surfaces: corner marks and frames by probing and counting
 * pixels, text widths and their empty input, the failure paths for unreadable or missing pictures
 * and an empty font face, fitting a window into a box by mode, and toggling a window's
 * translucency.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "AppTestEnv.h"
#include "platform/win/WndTable.h"
#include "platform/afx/Afx.h"

#include "shell/DrawUtil.h"
#include "tests/support/Surface.h"

using namespace apptest;

using vantor::test::Surface;

TEST(DrawUtil, CornerMarksAreEightStrokesInsideTheBox)
{
    Surface s(40, 30);
    const COLORREF red = RGB(255, 0, 0);
    SetBkColor(s.Dc(), RGB(1, 2, 3));
    DrawCornerMarks(s.Dc(), 5, 4, 35, 26, red, TRUE, TRUE, TRUE, TRUE);
    EXPECT_EQ(s.Count(red), 4 * 5); // each L is 3 + 3 pixels sharing its corner
    // The helper draws without leaving the DC's background colour changed.
    EXPECT_EQ(GetBkColor(s.Dc()), RGB(1, 2, 3));
    struct
    {
        int x, y;
    } corners[] = {{5, 4}, {34, 4}, {5, 25}, {34, 25}};
    for (const auto& c : corners)
        EXPECT_EQ(GetPixel(s.Dc(), c.x, c.y), red) << c.x << "," << c.y;
    EXPECT_NE(GetPixel(s.Dc(), 35, 4), red);
    EXPECT_NE(GetPixel(s.Dc(), 5, 26), red);

    Surface one(40, 30);
    // With only one of the four flags set, a single L of 5 pixels is drawn.
    DrawCornerMarks(one.Dc(), 5, 4, 35, 26, red, FALSE, TRUE, FALSE, FALSE);
    EXPECT_EQ(one.Count(red), 5);
}

TEST(DrawUtil, FramesFollowTheExclusiveEdges)
{
    Surface s(20, 20);
    const COLORREF blue = RGB(0, 0, 255);
    DrawRectFrame(s.Dc(), 2, 3, 12, 9, blue);
    EXPECT_EQ(GetPixel(s.Dc(), 2, 3), blue);
    EXPECT_EQ(GetPixel(s.Dc(), 11, 8), blue);
    // x = 12 is the exclusive right edge and stays undrawn.
    EXPECT_NE(GetPixel(s.Dc(), 12, 8), blue);
    EXPECT_NE(GetPixel(s.Dc(), 6, 6), blue); // hollow
    // The frame covers x 2 to 11 and y 3 to 8: two rows of 10 pixels, plus two sides of 6 - 2 = 4
    // each, make 28.
    EXPECT_EQ(s.Count(blue), 2 * 10 + 2 * 4);
}

TEST(DrawUtil, TextWidthAndMissingPictures)
{
    Surface s(50, 20);
    int height = 77;
    EXPECT_EQ(GetTextWidth(s.Dc(), L"", 0, &height), 0);
    EXPECT_EQ(GetTextWidth(s.Dc(), nullptr, 3, &height), 0);
    // Empty or null text returns 0 and leaves the height untouched.
    EXPECT_EQ(height, 77);
    int w1 = GetTextWidthForSize(s.Dc(), 12, L"Vantor", 6, &height);
    // A null height pointer is accepted.
    int w2 = GetTextWidthForSize(s.Dc(), 24, L"Vantor", 6, nullptr);
    EXPECT_GT(w1, 0);
    EXPECT_GT(w2, w1);
    EXPECT_GT(height, 0);

    vantor::test::TempDir dir;
    vantor::test::WriteFile(dir.Child("not.bmp"), "not a bitmap");
    RECT rc{0, 0, 50, 20};
    DrawImageFile(s.Dc(), W(dir.Child("not.bmp")).c_str(), &rc);
    // A file that is not a bitmap draws nothing: all 1000 pixels stay white.
    EXPECT_EQ(s.Count(RGB(255, 255, 255)), 50 * 20);
    EXPECT_EQ(LoadBitmapFile(W(dir.Child("missing.bmp")).c_str()), nullptr);
    EXPECT_EQ(CreateFontByFace(-11, L"", 400), nullptr);
}

TEST(DrawUtil, WindowFitsTheBoxByMode)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"fit", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    struct Case
    {
        RECT box;
        int mode;
        RECT expected;
    } cases[] = {
        {{0, 0, 1600, 600}, 3, {400, 0, 1200, 600}},   {{0, 0, 400, 600}, 2, {0, 187, 400, 412}},
        {{10, 20, 410, 320}, 0, {10, 20, 410, 320}},   {{10, 20, 410, 320}, 1, {10, 20, 410, 320}},
        {{0, 0, 1920, 1080}, 3, {240, 0, 1680, 1080}},
    };
    // Mode 3 keeps 4:3 centred here: 600 high gives 800 wide at x 400. Mode 2 fits 400 wide to 225
    // high, at y (600 - 225) / 2, rounded down to 187. Modes 0 and 1 fill the box.
    for (const auto& c : cases) {
        FitWindowToAspect(wnd.m_hWnd, c.box.left, c.box.top, c.box.right, c.box.bottom, c.mode);
        CRect rc;
        wnd.GetWindowRect(&rc);
        EXPECT_EQ(rc, CRect(c.expected)) << c.mode;
    }
    CRect before;
    wnd.GetWindowRect(&before);
    // A box with no width, like a null window, leaves the window where it was.
    FitWindowToAspect(wnd.m_hWnd, 50, 50, 50, 90, 1); // an empty box changes nothing
    FitWindowToAspect(nullptr, 0, 0, 10, 10, 1);
    CRect after;
    wnd.GetWindowRect(&after);
    EXPECT_EQ(before, after);
    wnd.DestroyWindow();
}

TEST(DrawUtil, TranslucencyTogglesAndComesBackOpaque)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(WS_EX_TOOLWINDOW, nullptr, L"glass", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr));
    const HWND hwnd = wnd.m_hWnd;
    const LONG before = GetWindowLong(hwnd, GWL_EXSTYLE);
    QWidget* widget = vantor::win::Lookup(hwnd)->widget;

    // The first toggle adds WS_EX_LAYERED at alpha 128, about half opacity; the second restores
    // both the style and full opacity.
    ToggleWindowTranslucency(hwnd);
    EXPECT_EQ(GetWindowLong(hwnd, GWL_EXSTYLE), before | WS_EX_LAYERED);
    BYTE alpha = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(hwnd, nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 128);
    EXPECT_NEAR(widget->windowOpacity(), 128 / 255.0, 0.01);

    ToggleWindowTranslucency(hwnd);
    EXPECT_EQ(GetWindowLong(hwnd, GWL_EXSTYLE), before);
    EXPECT_FALSE(GetLayeredWindowAttributes(hwnd, nullptr, &alpha, nullptr));
    EXPECT_DOUBLE_EQ(widget->windowOpacity(), 1.0);

    ToggleWindowTranslucency(nullptr);
    wnd.DestroyWindow();
}

/*
 * Tests where the tick-text strip places its labels, and how PairNotEqual handles nulls.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "BarsTestSupport.h"
#include "UikitTestSupport.h"
#include "uikit/PairCompare.h"
#include "uikit/WndTickText.h"

using namespace vantor::test;

namespace
{
// Counts pixels in columns x0..x1, clipped to the image, that are not RGB(44, 44, 44).
int Ink(const QImage& image, int x0, int x1)
{
    int n = 0;
    for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
        for (int y = 0; y < image.height(); ++y)
            n += PixelOf(image, x, y) != RGB(44, 44, 44);
    return n;
}

TEST(TickText, LabelsSitOnEvenlySpacedTicks)
{
    ReportWindow owner{{}};
    ASSERT_TRUE(owner.Open(460, 60));
    CWndTickText ticks;
    for (int i = 0; i <= 8; ++i)
        ticks.SetLabel(i, (std::to_wstring(i * 3) + L"h").c_str());
    ASSERT_TRUE(ticks.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 440, 16), &owner, 4));
    // Span 360 over 8 ticks: 45 pixels apart from x = 40.
    EXPECT_EQ(ticks.TickX(0, 440), 40);
    EXPECT_EQ(ticks.TickX(8, 440), 400);
    const QImage image = Grab(ticks.m_hWnd, "tick_text.png");
    for (int i = 0; i <= 8; ++i) {
        const int x = ticks.TickX(i, 440);
        // Each label must put some ink within 8 px of its tick.
        EXPECT_GT(Ink(image, x - 8, x + 8), 0) << i;
    }
    // Nothing between two labels' reach.
    EXPECT_EQ(Ink(image, 0, 25), 0);

    // A strip no wider than its two margins draws no labels.
    ticks.MoveWindow(0, 0, 80, 16);
    EXPECT_EQ(Ink(Grab(ticks.m_hWnd, "tick_text_narrow.png"), 0, 80), 0);
    owner.DestroyWindow();
}

TEST(PairCompare, DiffersWhenEitherMemberDiffers)
{
    struct Case
    {
        INT_PAIR a, b;
        BOOL differ;
    };
    for (const Case& c :
         {Case{{1, 2}, {1, 2}, FALSE}, Case{{1, 2}, {1, 3}, TRUE}, Case{{0, 2}, {1, 2}, TRUE}})
        EXPECT_EQ(PairNotEqual(&c.a, &c.b), c.differ) << c.a.nFirst << "," << c.a.nSecond;
    INT_PAIR p{1, 1};
    // A null compared with a pair counts as different, while two nulls count as equal.
    EXPECT_TRUE(PairNotEqual(&p, nullptr));
    EXPECT_FALSE(PairNotEqual(nullptr, nullptr));
}
} // namespace

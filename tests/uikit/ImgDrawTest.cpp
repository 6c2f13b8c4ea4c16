/*
 * Tests that CImgBase paints a loaded picture onto a surface: stretched to a size, at its own
 * size, into a rectangle, or copied from another holder, and that an empty holder paints nothing.
 * Before each test the fixture writes two four-colour quadrant pictures and a text file with a
 * picture name into a temporary folder. Loaded makes one Load call and ignores its result, so each
 * test checks IsValid itself. The tests expect Draw to return 0 when it painted and 1 when the
 * holder has no picture, and the surface's ink rectangle shows where paint landed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UikitTestSupport.h"
#include "common/ImgBase.h"
#include "tests/support/TestPaths.h"

using namespace vantor::test;

namespace
{
class ImgDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // quad.png is 4 x 4 and quad.bmp is 6 x 2, so own-size drawing of the BMP shows up as a 6
        // by 2 ink rectangle.
        WriteQuadrants(Path("quad.png"), L"image/png", 4, 4);
        WriteQuadrants(Path("quad.bmp"), L"image/bmp", 6, 2);
        // The PNG name on text content makes every load of this file fail.
        WriteFile(Path("text.png"), "not a picture");
    }
    std::filesystem::path Path(const char* name) const { return m_dir.Path() / name; }
    std::unique_ptr<CImgBase> Loaded(const char* name) const
    {
        std::unique_ptr<CImgBase> img(CImgBase::Create());
        // A failed load leaves a holder with no picture, which the text.png cases rely on.
        img->Load(Path(name).wstring().c_str());
        return img;
    }

    TempDir m_dir;
};

TEST_F(ImgDrawTest, StretchesTheWholePictureWithCleanEdges)
{
    auto img = Loaded("quad.png");
    ASSERT_TRUE(img->IsValid());
    Surface s(60, 50);
    // A 40 by 40 draw at (10,5) gives exclusive ink edges right 50 and bottom 45.
    EXPECT_EQ(img->Draw(s.Dc(), 10, 5, 40, 40), 0);
    s.Save("imgbase_stretch.png");
    const RECT ink = s.Ink();
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 5);
    EXPECT_EQ(ink.right, 50);
    EXPECT_EQ(ink.bottom, 45);
    struct Probe
    {
        int x, y;
        COLORREF color;
    };
    // The corners keep their colours: the picture tiles at its edges instead of fading into a border.
    const Probe probes[] = {{10, 5, kRed},  {49, 5, kGreen},  {10, 44, kBlue}, {49, 44, kYellow},
                            {20, 15, kRed}, {40, 15, kGreen}, {20, 35, kBlue}, {40, 35, kYellow}};
    // The tolerance of 8 allows for smoothing from stretching; the second four probes sit well
    // inside each quadrant.
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(s.At(p.x, p.y), p.color, 8))
            << p.x << "," << p.y << " " << std::hex << s.At(p.x, p.y);
}

TEST_F(ImgDrawTest, OwnSizeEmptyRectanglesAndEmptyHolders)
{
    auto img = Loaded("quad.bmp");
    ASSERT_TRUE(img->IsValid());
    {
        Surface s(20, 20);
        // Width and height of -1 draw at the picture's own size: 6 x 2 from (3,4) gives ink right
        // 9 and bottom 6.
        EXPECT_EQ(img->Draw(s.Dc(), 3, 4, -1, -1), 0);
        const RECT ink = s.Ink();
        EXPECT_EQ(ink.left, 3);
        EXPECT_EQ(ink.top, 4);
        EXPECT_EQ(ink.right, 9);
        EXPECT_EQ(ink.bottom, 6);
    }
    {
        Surface s(20, 20);
        // Left equals right, so the rectangle is empty: Draw still returns 0, and ink right 0
        // shows the surface stayed untouched.
        const RECT empty{5, 5, 5, 15};
        EXPECT_EQ(img->DrawToRect(s.Dc(), &empty), 0);
        EXPECT_EQ(s.Ink().right, 0);
        const RECT rc{2, 2, 14, 6};
        EXPECT_EQ(img->DrawToRect(s.Dc(), &rc), 0);
        const RECT ink = s.Ink();
        EXPECT_EQ(ink.left, 2);
        EXPECT_EQ(ink.right, 14);
        EXPECT_EQ(ink.bottom, 6);
    }
    {
        Surface s(10, 10);
        auto never = Loaded("text.png");
        EXPECT_EQ(never->Draw(s.Dc(), 0, 0, 10, 10), 1);
        // After Release the holder behaves like one that never loaded: Draw returns 1 and leaves
        // no ink.
        img->Release();
        EXPECT_EQ(img->Draw(s.Dc(), 0, 0, 10, 10), 1);
        EXPECT_EQ(s.Ink().right, 0);
    }
}

TEST_F(ImgDrawTest, AFailedLoadStillDrawsThePreviousPicture)
{
    auto img = Loaded("quad.png");
    // The previous picture survives the failed load: in an 8 x 8 draw, (1,1) lies in the red
    // top-left quadrant and (6,6) in the yellow bottom-right one, matched exactly.
    EXPECT_FALSE(img->Load(Path("text.png").wstring().c_str()));
    Surface s(8, 8);
    EXPECT_EQ(img->Draw(s.Dc(), 0, 0, 8, 8), 0);
    EXPECT_EQ(s.At(1, 1), kRed);
    EXPECT_EQ(s.At(6, 6), kYellow);
}

TEST_F(ImgDrawTest, DrawImageCoversThisPicture)
{
    auto target = Loaded("quad.bmp");
    auto source = Loaded("quad.png");
    std::unique_ptr<CImgBase> empty(CImgBase::Create());
    // DrawImage fails on a null source, and DrawImageFrom fails when either the source or the
    // target is empty.
    EXPECT_FALSE(target->DrawImage(nullptr));
    EXPECT_FALSE(target->DrawImageFrom(empty.get()));
    EXPECT_FALSE(empty->DrawImageFrom(source.get()));
    EXPECT_TRUE(target->DrawImageFrom(source.get()));
    // The 4 x 4 quadrants squeezed onto 6 x 2: top row red then green.
    Surface s(6, 2);
    // Own-size draw of the target, which is still 6 x 2 but now holds the source's quadrants.
    target->Draw(s.Dc(), 0, 0, -1, -1);
    s.Save("imgbase_drawimage.png");
    EXPECT_TRUE(Near(s.At(0, 0), kRed, 8));
    EXPECT_TRUE(Near(s.At(5, 0), kGreen, 8));
    EXPECT_TRUE(Near(s.At(0, 1), kBlue, 8));
    EXPECT_TRUE(Near(s.At(5, 1), kYellow, 8));
}
} // namespace

/*
 * Tests the image-skinned slider's three-slice drawing of track and thumb. SetUp writes
 * flat-coloured caps and middles into a temporary skin folder. Make builds a 300×14 slider over
 * range 0..86400 with thumb ratio 0.2 and loads the track images. It then loads either all three
 * thumb images or a set whose middle file does not exist. Pixels are sampled along row 7 with a
 * tolerance of 10, which allows for the JPEG coding of the track slices.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "BarsTestSupport.h"
#include "UikitTestSupport.h"
#include "tests/support/TestPaths.h"
#include "uikit/WndSliderEx.h"

using namespace vantor::test;

namespace
{
// The light style's chart slider: pale track, blue-grey thumb with darker caps.
const QColor kTrackCap(0xC9, 0xD0, 0xD9);
const QColor kTrackMid(0xE4, 0xE8, 0xED);
const QColor kThumbCap(0x8F, 0xA3, 0xBD);
const QColor kThumbMid(0xB9, 0xC7, 0xD8);

// Converts the QColor constants for Near, which compares COLORREF values.
COLORREF Ref(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

class SliderEx : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.Open(320, 80));
        const auto slider = m_dir.Path() / "slider";
        // Caps are 5 px wide (6 for the thumb's right cap) and middles 4 px, all 12 px high.
        WriteFlatSkin(slider / "slider_bk_left.jpg", 5, 12, kTrackCap);
        WriteFlatSkin(slider / "slider_bk_mid.jpg", 4, 12, kTrackMid);
        WriteFlatSkin(slider / "slider_bk_right.jpg", 5, 12, kTrackCap);
        WriteFlatSkin(slider / "slider_thumb_left.png", 5, 12, kThumbCap);
        WriteFlatSkin(slider / "slider_thumb_mid.png", 4, 12, kThumbMid);
        WriteFlatSkin(slider / "slider_thumb_right.png", 6, 12, kThumbCap);
    }
    void TearDown() override { m_owner.DestroyWindow(); }

    std::wstring Skin(const char* name) const { return (m_dir.Path() / "slider" / name).wstring(); }
    void Make(CWndSliderEx& s, bool thumb)
    {
        ASSERT_TRUE(s.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 24), &m_owner, 5));
        s.SetRange(0, 86400);
        s.SetThumbRatio(0.2);
        s.SetTrackImages(Skin("slider_bk_left.jpg").c_str(), Skin("slider_bk_mid.jpg").c_str(),
                         Skin("slider_bk_right.jpg").c_str());
        if (thumb)
            s.SetThumbImages(Skin("slider_thumb_left.png").c_str(), Skin("slider_thumb_mid.png").c_str(),
                             Skin("slider_thumb_right.png").c_str());
        else
            s.SetThumbImages(Skin("slider_thumb_left.png").c_str(), Skin("missing.png").c_str(),
                             Skin("slider_thumb_right.png").c_str());
    }

    TempDir m_dir;
    ReportWindow m_owner{{}};
};

TEST_F(SliderEx, DrawsThreeSliceTrackAndThumb)
{
    CWndSliderEx slider;
    Make(slider, true);
    slider.SetPos(43200); // thumb 58 wide centred at 150: 121..179
    const QImage image = Grab(slider.m_hWnd, "slider_ex_half.png");
    struct Probe
    {
        int x;
        QColor colour;
    };
    // x = 2 and x = 297 hit the track caps, and x = 123 and x = 176 hit the thumb caps at either
    // end of 121..179. x = 150 hits the thumb's middle, and x = 60 and x = 190 hit the track
    // middle outside the thumb.
    for (const Probe& p :
         {Probe{2, kTrackCap}, Probe{60, kTrackMid}, Probe{297, kTrackCap}, Probe{123, kThumbCap},
          Probe{150, kThumbMid}, Probe{176, kThumbCap}, Probe{190, kTrackMid}})
        EXPECT_TRUE(Near(PixelOf(image, p.x, 7), Ref(p.colour), 10)) << "x=" << p.x;
}

TEST_F(SliderEx, AThumbImageThatFailedToLoadDrawsNoThumb)
{
    CWndSliderEx slider;
    Make(slider, false);
    slider.SetPos(43200);
    const QImage image = Grab(slider.m_hWnd, "slider_ex_no_thumb.png");
    // With the middle slice missing, even the caps that did load are not drawn, so all three
    // points show the track middle.
    for (int x : {123, 150, 176})
        EXPECT_TRUE(Near(PixelOf(image, x, 7), Ref(kTrackMid), 10)) << "x=" << x;
}
} // namespace

/*
 * Tests the stretched-picture button, which takes a normal and an active picture and scales them
 * to fill its client area. Pictures are solid 20 by 10 colours so that a pixel in the 80 by 30
 * button shows which picture was drawn. Tests go through hover, press, check and disable, where
 * the disabled look is the normal picture blended with the control background as Faded computes
 * it. Caption tests check text colours per state, centring, a set left offset and no caption, and
 * one test compares against the shipped theme pictures when the build has made them.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "SkinFixture.h"
#include "UikitTestSupport.h"
#include "tests/support/TestPaths.h"
#include "uikit/CxOrvexButton.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

using namespace vantor::test;

namespace
{
constexpr COLORREF kNormal = RGB(30, 30, 30);
constexpr COLORREF kActive = RGB(0, 120, 215);

// A colour of a disabled button: 150 parts of 255 of the control background over it.
COLORREF Faded(COLORREF c, COLORREF background)
{
    // Weighs the colour by 105 and the background by 150 out of 255, rounding to nearest; with a
    // colour part of 30 over 255 this gives (3150+38250+127)/255 = 162.
    auto mix = [](int a, int b) { return (a * 105 + b * 150 + 127) / 255; };
    return RGB(mix(GetRValue(c), GetRValue(background)), mix(GetGValue(c), GetGValue(background)),
               mix(GetBValue(c), GetBValue(background)));
}

class CxOrvexButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            m_parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, nullptr, nullptr));
        // Created through the class: it makes itself owner-drawn.
        ASSERT_TRUE(m_button.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), &m_parent, 7));
        // Pictures smaller than the button, so a pixel at the far corner proves they were
        // stretched.
        m_normal = m_skin.Solid("normal.png", kNormal, 20, 10);
        m_active = m_skin.Solid("active.png", kActive, 20, 10);
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        m_parent.DestroyWindow();
    }
    int Count(const QImage& image, COLORREF c) const
    {
        // Counts pixels within 40 of a colour, wide enough for anti-aliased text.
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += Near(PixelOf(image, x, y), c, 40) ? 1 : 0;
        return n;
    }

    SkinFixture m_skin;
    CWnd m_parent;
    CCxOrvexButton m_button;
    std::wstring m_normal;
    std::wstring m_active;
};

TEST_F(CxOrvexButtonTest, ImagesStretchAndTheSizeStays)
{
    EXPECT_TRUE(m_button.GetStyle() & BS_OWNERDRAW);
    m_button.SetImages(m_normal.c_str(), m_active.c_str());
    CRect rc;
    m_button.GetClientRect(&rc);
    // Setting pictures keeps the 80 by 30 client size instead of shrinking the button to 20 by 10.
    EXPECT_EQ(rc.Size(), CSize(80, 30));

    struct Step
    {
        const char* name;
        std::function<void()> act;
        COLORREF expected;
    };
    // Each step builds on the previous state.
    const std::vector<Step> steps = {
        {"normal", [] {}, kNormal},
        {"hover", [&] { MouseMove(m_button.m_hWnd, 4, 4, false); }, kActive},
        {"left", [&] { MouseMove(m_button.m_hWnd, 200, 4, false); }, kNormal},
        {"pressed", [&] { m_button.SetState(TRUE); }, kActive},
        {"released", [&] { m_button.SetState(FALSE); }, kNormal},
        {"checked", [&] { m_button.SetChecked(TRUE); }, kActive},
        {"checked_disabled", [&] { m_button.EnableWindow(FALSE); }, kActive},
        // The normal picture, faded into the control background.
        {"disabled", [&] { m_button.SetChecked(FALSE); }, Faded(kNormal, SkinFixture::kCtrlBk)},
    };
    for (const Step& s : steps) {
        s.act();
        const QImage image = Grab(m_button.m_hWnd, std::string("orvex_") + s.name + ".png");
        ASSERT_EQ(image.size(), QSize(80, 30));
        // The bottom-right pixel is sampled, which the 20 by 10 picture reaches only when
        // stretched.
        EXPECT_TRUE(Near(PixelOf(image, 79, 29), s.expected, 6)) << s.name;
    }
}

TEST_F(CxOrvexButtonTest, CaptionColourFollowsTheState)
{
    m_button.SetImages(m_normal.c_str(), m_active.c_str());
    constexpr COLORREF kTextNormal = RGB(255, 255, 255);
    constexpr COLORREF kTextActive = RGB(255, 220, 0);
    m_button.SetTextColors(kTextNormal, kTextActive);
    m_button.SetText(L"Video");
    EXPECT_EQ(m_button.GetText(), L"Video");
    const QImage normal = Grab(m_button.m_hWnd, "orvex_caption_normal.png");
    EXPECT_GT(Count(normal, kTextNormal), 5);
    EXPECT_EQ(Count(normal, kTextActive), 0);
    // The ink box is measured against the normal picture colour, so its centre should sit near
    // (40,15), the middle of 80 by 30.
    const RECT ink = InkOf(normal, kNormal);
    // Centred both ways.
    EXPECT_NEAR((ink.left + ink.right) / 2, 40, 4);
    EXPECT_NEAR((ink.top + ink.bottom) / 2, 15, 4);

    m_button.SetChecked(TRUE);
    const QImage checked = Grab(m_button.m_hWnd, "orvex_caption_checked.png");
    EXPECT_GT(Count(checked, kTextActive), 5);

    m_button.SetChecked(FALSE);
    // SetTextLeft returns the button, so calls chain; with the left set to 50, no caption ink may
    // start before x = 50.
    m_button.SetTextLeft(50)->SetTextTop(0);
    m_button.SetText(L"V");
    const QImage left = Grab(m_button.m_hWnd, "orvex_caption_left.png");
    EXPECT_GE(InkOf(left, kNormal).left, 50);

    m_button.SetText(nullptr);
    // A null caption draws no text at all.
    EXPECT_EQ(Count(Grab(m_button.m_hWnd, "orvex_caption_none.png"), kTextNormal), 0);
}

TEST_F(CxOrvexButtonTest, SkinnedPicturesOfTheShippedStyle)
{
    // The theme folder sits beside the artifact folder under bin/Theme; the test skips if either
    // picture is absent.
    const std::filesystem::path theme = ArtifactDir().parent_path() / "bin" / "Theme";
    const std::wstring normal = (theme / "btn_common.jpg").wstring();
    const std::wstring active = (theme / "btn_common_sel.jpg").wstring();
    if (!std::filesystem::exists(normal) || !std::filesystem::exists(active))
        GTEST_SKIP() << "the skin generator's pictures are not built";
    m_button.MoveWindow(10, 10, 96, 28);
    m_button.SetImages(normal.c_str(), active.c_str());
    // The program's windows give their buttons the theme's text colours.
    m_button.SetTextColors(RGB(33, 37, 43), RGB(0, 94, 184));
    m_button.SetText(L"Search");
    const QImage plain = Grab(m_button.m_hWnd, "skin_orvex_normal.png");
    MouseMove(m_button.m_hWnd, 4, 4, false);
    const QImage hover = Grab(m_button.m_hWnd, "skin_orvex_hover.png");
    ::ReleaseCapture();
    m_button.SetChecked(TRUE);
    const QImage checked = Grab(m_button.m_hWnd, "skin_orvex_checked.png");
    m_button.SetChecked(FALSE);
    m_button.EnableWindow(FALSE);
    const QImage disabled = Grab(m_button.m_hWnd, "skin_orvex_disabled.png");
    EXPECT_NE(plain, hover);
    // Hover and checked both use the active picture, so the grabs must match.
    EXPECT_EQ(hover, checked);
    // The disabled state shows the normal picture and caption, faded into the control
    // background so that it reads as disabled.
    ASSERT_EQ(plain.size(), disabled.size());
    // Every pixel of the disabled grab must be its normal-state pixel faded with the theme's
    // control background, within 3.
    const COLORREF background = SkinTheme().GetCtrlBkColor();
    int away = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            away += Near(PixelOf(disabled, x, y), Faded(PixelOf(plain, x, y), background), 3) ? 0 : 1;
    EXPECT_EQ(away, 0) << "pixels of the disabled button that are not the normal ones faded";
}

TEST_F(CxOrvexButtonTest, WithoutImagesTheControlBackgroundShows)
{
    // With no pictures set, the corners show the control background.
    const QImage image = Grab(m_button.m_hWnd, "orvex_no_images.png");
    EXPECT_EQ(PixelOf(image, 0, 0), SkinFixture::kCtrlBk);
    EXPECT_EQ(PixelOf(image, 79, 29), SkinFixture::kCtrlBk);
}
} // namespace

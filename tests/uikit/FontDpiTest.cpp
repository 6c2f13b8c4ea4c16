/*
 * Checks DPI scaling and the shared fonts. A CDpiScale built with a DPI value and a CGlobalFont
 * rescales that font set, while the free functions and CGlobalFont::GetInstance follow the
 * screen's DPI. LogOf and IconTitleFont read back LOGFONTs so heights, weights and the attributes
 * taken from the system's icon title font can be compared. The last test resolves the font through
 * Qt and draws text to see that it grows with the DPI.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

#include "UikitTestSupport.h"
#include "platform/win/GdiBridge.h"
#include "uikit/DpiScale.h"
#include "uikit/GlobalFont.h"

using namespace vantor::test;

namespace
{
LOGFONTW LogOf(HFONT font)
{
    LOGFONTW lf{};
    EXPECT_NE(::GetObjectW(font, sizeof(lf), &lf), 0);
    return lf;
}

LOGFONTW IconTitleFont()
{
    LOGFONTW lf{};
    ::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0);
    return lf;
}

TEST(FontDpi, ScalingFollowsTheDpiValue)
{
    struct Case
    {
        int dpi;
        int scaled30, half30;
        LONG normalHeight;
        bool normalBold;
    };
    // Values scale by dpi/96 and truncate, and nothing shrinks below 96. At 120, 30·120/96 = 37.5
    // gives 37, half scaling adds half the growth for 30 + 3 = 33, and −11·120/96 = −13.75 gives
    // −13. At 97 only the weight changes, to bold, because 30·97/96 and 11·97/96 still truncate to
    // 30 and 11.
    const Case cases[] = {
        {0, 30, 30, -11, false},  {72, 30, 30, -11, false}, {96, 30, 30, -11, false}, {97, 30, 30, -11, true},
        {120, 37, 33, -13, true}, {144, 45, 37, -16, true}, {192, 60, 45, -22, true},
    };
    const LONG iconWeight = IconTitleFont().lfWeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // A fresh font set for each case, because the CDpiScale rescales the set it is given.
        CGlobalFont fonts;
        CDpiScale dpi(c.dpi, &fonts);
        EXPECT_EQ(dpi.GetDpi(), c.dpi);
        EXPECT_EQ(dpi.ScaleByDpi(30), c.scaled30);
        EXPECT_EQ(dpi.HalfScaleByDpi(30), c.half30);
        EXPECT_EQ(dpi.ScaleByDpi(0), 0);
        const LOGFONTW normal = LogOf(fonts.GetNormalFont());
        EXPECT_EQ(normal.lfHeight, c.normalHeight);
        EXPECT_EQ(normal.lfWeight, c.normalBold ? FW_BOLD : iconWeight);
        EXPECT_STREQ(normal.lfFaceName, L"Tahoma");
        // Bold and large do not follow the screen.
        EXPECT_EQ(LogOf(fonts.GetBoldFont()).lfHeight, -11);
        EXPECT_EQ(LogOf(fonts.GetLargeFont()).lfHeight, -18);
    }
}

TEST(FontDpi, TheScreenGivesTheDpiAndTheSharedObjectsFollowIt)
{
    // The offscreen screen reports 96 DPI.
    EXPECT_EQ(CDpiScale::ReadScreenDpi(), 96);
    EXPECT_EQ(GetDpi(), 96);
    EXPECT_EQ(ScaleByDpi(30), 30);
    EXPECT_EQ(HalfScaleByDpi(30), 30);
    EXPECT_EQ(LogOf(CGlobalFont::GetInstance().GetNormalFont()).lfHeight, -11);
}

TEST(FontDpi, FontsKeepTheIconTitleAttributes)
{
    CGlobalFont fonts;
    const LOGFONTW icon = IconTitleFont();
    struct Case
    {
        HFONT font;
        LONG height, weight;
    };
    // The normal font keeps the icon title weight, and bold and large use FW_BOLD. Every font also
    // takes Tahoma, the ANSI charset and the icon font's italic and quality.
    const Case cases[] = {{fonts.GetNormalFont(), -11, icon.lfWeight},
                          {fonts.GetBoldFont(), -11, FW_BOLD},
                          {fonts.GetLargeFont(), -18, FW_BOLD}};
    for (const Case& c : cases) {
        const LOGFONTW lf = LogOf(c.font);
        EXPECT_EQ(lf.lfHeight, c.height);
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
        EXPECT_EQ(lf.lfItalic, icon.lfItalic);
        EXPECT_EQ(lf.lfQuality, icon.lfQuality);
        EXPECT_STREQ(lf.lfFaceName, L"Tahoma");
    }
}

TEST(FontDpi, TahomaResolvesToAnInstalledSansFontAndDrawsAtItsSize)
{
    CGlobalFont fonts;
    // FontOf turns the GDI font into a Qt font. The family Qt resolves must be installed, at the
    // 11 pixels given by lfHeight −11.
    const QFontInfo info(vantor::gdi::FontOf(fonts.GetNormalFont()));
    EXPECT_TRUE(QFontDatabase::families().contains(info.family())) << info.family().toStdString();
    EXPECT_EQ(info.pixelSize(), 11);
    // Without Tahoma installed, the resolved family must be the one Qt picks for a generic
    // sans-serif font.
    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
        QFont sans;
        sans.setFamilies({QStringLiteral("sans-serif")});
        sans.setStyleHint(QFont::SansSerif);
        EXPECT_EQ(info.family(), QFontInfo(sans).family());
    }

    // Text in the normal font at 96 and at 144 DPI: the scaled one is taller and wider.
    CGlobalFont scaled;
    CDpiScale dpi144(144, &scaled);
    RECT ink[2]{};
    HFONT faces[2] = {fonts.GetNormalFont(), scaled.GetNormalFont()};
    for (int i = 0; i < 2; ++i) {
        Surface s(200, 40);
        HGDIOBJ old = ::SelectObject(s.Dc(), faces[i]);
        ::SetBkMode(s.Dc(), TRANSPARENT);
        ::TextOutW(s.Dc(), 4, 4, L"Hamburg 1234", 12);
        ::SelectObject(s.Dc(), old);
        s.Save(i == 0 ? "font_normal_96.png" : "font_normal_144.png");
        ink[i] = s.Ink();
    }
    const LONG h96 = ink[0].bottom - ink[0].top;
    const LONG h144 = ink[1].bottom - ink[1].top;
    EXPECT_GE(h96, 7);
    EXPECT_LE(h96, 14);
    EXPECT_GT(h144, h96);
    EXPECT_GT(ink[1].right - ink[1].left, ink[0].right - ink[0].left);
}
} // namespace

/*
 * Tests how CButtonSTEX picks and draws its state images. WriteFace makes 40 x 20 BMP skins with a
 * one-pixel line and black corners, which the button treats as see-through. The fixture loads them
 * as the hover, normal, selected and disabled images. Each check grabs the 60 x 30 button and
 * probes a pixel to tell which image was drawn. Other tests cover overlay text, images made from
 * the hover image, a missing hover file, focus and click counts, and the bounds of the colour
 * setters.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <string>
#include <vector>

#include "BarsTestSupport.h"
#include "UikitTestSupport.h"
#include "tests/support/TestPaths.h"
#include "uikit/ButtonSTEX.h"

using namespace vantor::test;

namespace
{
constexpr UINT kButtonId = 1201;
// The light style's filter-bar faces.
const QColor kNormalFace(0xF4, 0xF6, 0xF8);
const QColor kHoverFace(0xE3, 0xEE, 0xFB);
const QColor kSelFace(0x1F, 0x6F, 0xD1);
const QColor kLine(0xC4, 0xCB, 0xD4);

// Converts the test's QColor faces to the COLORREF values the button's API and Near expect.
COLORREF Ref(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

// A 40 x 20 face with a 1-pixel line and black (see-through) corners.
void WriteFace(const std::filesystem::path& file, const QColor& face)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(face);
    QPainter p(&image);
    p.setPen(kLine);
    p.drawRect(0, 0, 39, 19);
    p.end();
    // Two pixels at each end of the top and bottom rows become black, so the corners show the
    // button's background.
    for (int x : {0, 1, 38, 39})
        for (int y : {0, 19})
            image.setPixel(x, y, qRgb(0, 0, 0));
    image.save(QString::fromStdString(file.string()), "BMP");
}

class FeatureButton : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.Open(200, 80));
        WriteFace(Skin("btn_hover.bmp"), kHoverFace);
        WriteFace(Skin("btn_normal.bmp"), kNormalFace);
        WriteFace(Skin("btn_sel.bmp"), kSelFace);
        // The button sits at (10, 10)-(70, 40), which makes its client area 60 x 30.
        ASSERT_TRUE(m_button.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 40), &m_owner, kButtonId));
    }
    void TearDown() override { m_owner.DestroyWindow(); }

    std::filesystem::path Skin(const char* name) const { return m_dir.Path() / name; }
    int LoadFilterBarImages()
    {
        // The argument order is hover, normal, selected, disabled; the normal file is given again
        // as the disabled image.
        return m_button.SetImageFiles(
            Skin("btn_hover.bmp").wstring().c_str(), Skin("btn_normal.bmp").wstring().c_str(),
            Skin("btn_sel.bmp").wstring().c_str(), Skin("btn_normal.bmp").wstring().c_str());
    }
    void Hover(bool on)
    {
        ::SendMessage(m_button.m_hWnd, WM_MOUSEMOVE, 0, on ? MAKELPARAM(20, 10) : MAKELPARAM(90, 50));
    }

    TempDir m_dir;
    ReportWindow m_owner{{WM_COMMAND}};
    CButtonSTEX m_button;
};

TEST_F(FeatureButton, EachStateShowsItsImageAndSelectedWinsOverAll)
{
    ASSERT_EQ(LoadFilterBarImages(), CButtonSTEX::kOk);
    m_button.SetOverlayText(L"10", FALSE, FALSE, 0, 0, 40, 22, 0, 0);
    struct Case
    {
        const char* name;
        bool hover, selected, disabled;
        QColor face;
    };
    // Selected shows kSelFace whether hovered or disabled, and "deselected" checks that clearing
    // the selection restores the normal image.
    const Case cases[] = {
        {"normal", false, false, false, kNormalFace},       {"hover", true, false, false, kHoverFace},
        {"disabled", false, false, true, kNormalFace}, // the normal image given as disabled, not a grey one
        {"selected", false, true, false, kSelFace},         {"selected_hover", true, true, false, kSelFace},
        {"selected_disabled", false, true, true, kSelFace}, {"deselected", false, false, false, kNormalFace},
    };
    for (const Case& c : cases) {
        m_button.EnableWindow(!c.disabled);
        Hover(c.hover);
        m_button.SetSelected(c.selected);
        EXPECT_EQ(m_button.IsHovering(), c.hover ? TRUE : FALSE) << c.name;
        const QImage image = Grab(m_button.m_hWnd, std::string("feature_button_") + c.name + ".png");
        ASSERT_EQ(image.width(), 60);
        // The image is centred: 40 x 20 at (10, 5); probe its face beside the text.
        EXPECT_TRUE(Near(PixelOf(image, 13, 8), Ref(c.face), 6)) << c.name;
        // Black corners of the skin show the button's background.
        EXPECT_TRUE(Near(PixelOf(image, 10, 5), ::GetSysColor(COLOR_BTNFACE), 6)) << c.name;
    }
}

TEST_F(FeatureButton, OverlayTextReplacesTheCaption)
{
    m_button.SetWindowText(L"caption");
    LoadFilterBarImages();
    // A null text takes over the caption and empties the window text; the text is drawn in dark
    // grey.
    m_button.SetOverlayText(nullptr, TRUE, TRUE, 0, 0, 40, 22, RGB(0x3C, 0x46, 0x54), RGB(0x3C, 0x46, 0x54));
    CString text;
    m_button.GetWindowText(text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(m_button.GetOverlayText(), CString(L"caption"));
    ASSERT_TRUE(m_button.IsOverlayEnabled());
    const RECT rc = m_button.GetOverlayRect();
    EXPECT_GT(rc.right - rc.left, 10);
    // The rectangle's midpoint should sit near x = 30, half the 60-pixel width.
    EXPECT_NEAR((rc.left + rc.right) / 2, 30, 2); // centred in the 60-pixel button

    const QImage image = Grab(m_button.m_hWnd, "feature_button_overlay.png");
    int ink = 0;
    // Counts the dark-grey pixels over the 40 x 20 image area, with a wide tolerance for
    // antialiased text.
    for (int x = 10; x < 50; ++x)
        for (int y = 5; y < 25; ++y)
            ink += Near(PixelOf(image, x, y), RGB(0x3C, 0x46, 0x54), 40);
    EXPECT_GT(ink, 5);
}

TEST_F(FeatureButton, WithoutADisabledImageTheDisabledLookIsGrey)
{
    HBITMAP hover =
        static_cast<HBITMAP>(::LoadImage(nullptr, Skin("btn_sel.bmp").wstring().c_str(), IMAGE_BITMAP, 0, 0,
                                         LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_NE(hover, nullptr);
    // Only a hover image is given, so the button makes a grey image and shows it when disabled.
    ASSERT_EQ(m_button.SetStateBitmaps(hover, 0, nullptr, 0, nullptr, 0, nullptr, 0), CButtonSTEX::kOk);
    EXPECT_TRUE(m_button.HasImage(CButtonSTEX::kImgGrey));
    m_button.EnableWindow(FALSE);
    const QImage image = Grab(m_button.m_hWnd, "feature_button_grey.png");
    // Luma of (0x1F, 0x6F, 0xD1): 0.299 * 31 + 0.587 * 111 + 0.114 * 209 = 98.25, which truncates
    // to 98.
    const int level = static_cast<int>(0.299 * 0x1F + 0.587 * 0x6F + 0.114 * 0xD1);
    EXPECT_TRUE(Near(PixelOf(image, 13, 8), RGB(level, level, level), 3));
}

TEST_F(FeatureButton, ANormalImageCanBeMadeFromTheHoverImage)
{
    const int level = static_cast<int>(0.299 * 0x1F + 0.587 * 0x6F + 0.114 * 0xD1);
    struct Case
    {
        const char* name;
        HBITMAP normal;
        COLORREF face;
    };
    // kDarker and kGrey in the normal slot make the normal image from the hover image; darker is
    // expected to match DarkenColor with 0.25.
    const Case cases[] = {
        {"darker", CButtonSTEX::kDarker, CButtonSTEX::DarkenColor(Ref(kSelFace), 0.25)},
        {"grey", CButtonSTEX::kGrey, RGB(level, level, level)},
    };
    for (const Case& c : cases) {
        HBITMAP hover =
            static_cast<HBITMAP>(::LoadImage(nullptr, Skin("btn_sel.bmp").wstring().c_str(), IMAGE_BITMAP, 0,
                                             0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        ASSERT_EQ(m_button.SetStateBitmaps(hover, 0, c.normal, 0, nullptr, 0, nullptr, 0), CButtonSTEX::kOk);
        ASSERT_TRUE(m_button.HasImage(CButtonSTEX::kImgNormal)) << c.name;
        Hover(false);
        const QImage image = Grab(m_button.m_hWnd, std::string("feature_button_made_") + c.name + ".png");
        EXPECT_TRUE(Near(PixelOf(image, 13, 8), c.face, 3)) << c.name;
        // The see-through corners stay see-through.
        EXPECT_TRUE(Near(PixelOf(image, 10, 5), ::GetSysColor(COLOR_BTNFACE), 6)) << c.name;
    }
}

TEST_F(FeatureButton, AMissingHoverImageLeavesNoImages)
{
    ASSERT_EQ(LoadFilterBarImages(), CButtonSTEX::kOk);
    // A hover file that cannot be loaded still returns kOk, but every image slot ends up empty, as
    // the loop over entries 0 to 4 checks.
    EXPECT_EQ(m_button.SetImageFiles((m_dir.Path() / "none.bmp").wstring().c_str(),
                                     Skin("btn_normal.bmp").wstring().c_str(), nullptr, nullptr),
              CButtonSTEX::kOk);
    for (int entry = 0; entry < 5; ++entry)
        EXPECT_FALSE(m_button.HasImage(entry)) << entry;
}

TEST_F(FeatureButton, ClickTakesTheFocusAndReachesTheParent)
{
    CButton other;
    ASSERT_TRUE(other.Create(L"x", WS_CHILD | WS_VISIBLE, CRect(100, 10, 150, 40), &m_owner, 5));
    // Focus starts on the other button, so the check shows that BM_CLICK moves it to this one.
    other.SetFocus();
    ::SendMessage(m_button.m_hWnd, BM_CLICK, 0, 0);
    EXPECT_EQ(CWnd::GetFocus(), &m_button);
    int clicks = 0;
    for (const Report& r : m_owner.Take())
        clicks += r.message == WM_COMMAND && LOWORD(r.wParam) == kButtonId && HIWORD(r.wParam) == BN_CLICKED;
    EXPECT_EQ(clicks, 1);
}

TEST_F(FeatureButton, DoubleClickCountsAsTwoClicks)
{
    LoadFilterBarImages();
    // A double click is reported to the owner as two BN_CLICKED commands.
    DoubleClickAt(m_button.m_hWnd, 30, 15);
    PumpFor(50);
    int clicks = 0;
    for (const Report& r : m_owner.Take())
        clicks += r.message == WM_COMMAND && LOWORD(r.wParam) == kButtonId && HIWORD(r.wParam) == BN_CLICKED;
    EXPECT_EQ(clicks, 2);
}

TEST(FeatureButtonColours, SettersKeepTheirBounds)
{
    CButtonSTEX button;
    // Index 8, align 4, pressed style 3 and shade 256 are each out of range and refused with a
    // distinct code.
    EXPECT_EQ(button.SetStateColor(8, 0, FALSE), CButtonSTEX::kBadColorIndex);
    EXPECT_EQ(button.SetImageAlign(4, FALSE), CButtonSTEX::kBadAlign);
    EXPECT_EQ(button.SetPressedShift(3, FALSE), CButtonSTEX::kBadPressedStyle);
    EXPECT_EQ(button.ShiftStateColor(0, 256, FALSE), CButtonSTEX::kBadArgument);

    struct Shift
    {
        COLORREF from;
        short shade;
        COLORREF to;
    };
    // The shade is added to each channel and clamped to 0..255: 250 + 20 gives 255, 10 - 30 gives
    // 0, and 200 + 40 gives 240.
    for (const Shift& s :
         {Shift{RGB(10, 100, 250), 20, RGB(15, 105, 255)}, Shift{RGB(10, 100, 250), -30, RGB(0, 90, 240)},
          Shift{RGB(10, 100, 200), 40, RGB(50, 140, 240)}}) {
        button.SetStateColor(CButtonSTEX::kBackNormal, s.from, FALSE);
        ASSERT_EQ(button.ShiftStateColor(CButtonSTEX::kBackNormal, s.shade, FALSE), CButtonSTEX::kOk);
        COLORREF got = 0;
        button.GetStateColor(CButtonSTEX::kBackNormal, &got);
        EXPECT_EQ(got, s.to) << s.shade;
    }

    struct Dark
    {
        double f;
        COLORREF to;
    };
    // Each channel is scaled by 1 - f: 100 * 0.75 = 75, 200 * 0.75 = 150, 4 * 0.75 = 3. f = 1
    // gives black, f = 0 leaves the colour as it is, and f = 1.5 also leaves it unchanged.
    for (const Dark& d : {Dark{0.25, RGB(75, 150, 3)}, Dark{1.0, RGB(0, 0, 0)}, Dark{0.0, RGB(100, 200, 4)},
                          Dark{1.5, RGB(100, 200, 4)}})
        EXPECT_EQ(CButtonSTEX::DarkenColor(RGB(100, 200, 4), d.f), d.to) << d.f;
}
} // namespace

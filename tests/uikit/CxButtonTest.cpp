/*
 * Tests the skinned owner-drawn buttons by driving them with real mouse input or state calls and
 * grabbing their painted pixels. SkinFixture writes solid-colour pictures, one colour per state,
 * so a sampled pixel tells which picture was drawn, within a small tolerance. CParent records the
 * hover and PTZ notifications the button subclasses send, so message tests read its seen list. The
 * tests cover state order and latching, pictures that do not load, default pictures taken from the
 * style folder, caption colours, and the real shipped skin when it has been built.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "SkinFixture.h"
#include "UikitTestSupport.h"
#include "uikit/CxButton.h"
#include "uikit/CxLongTextButton.h"
#include "uikit/CxMenuButton.h"
#include "uikit/CxPTZButton.h"
#include "uikit/CxTextButton.h"

using namespace vantor::test;

namespace
{
constexpr COLORREF kNormal = RGB(220, 40, 40);
constexpr COLORREF kHover = RGB(40, 180, 40);
constexpr COLORREF kPressed = RGB(40, 40, 220);
constexpr COLORREF kDisabled = RGB(128, 128, 128);
constexpr int kButtonId = 101;

// Records the toolkit notifications it is sent.
class CParent : public CWnd
{
public:
    // One recorded notification with the parameters it carried.
    struct Seen
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Seen> seen;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only the two toolkit notifications are kept; everything still goes on to the default
        // handling.
        if (message == WM_PTZBUTTON_PRESS || message == WM_MENUBUTTON_HOVER)
            seen.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CxButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            m_parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr));
    }
    // Releases capture first, since some tests end with a button still holding the mouse.
    void TearDown() override
    {
        ::ReleaseCapture();
        m_parent.DestroyWindow();
    }
    // The default 60 by 24 rectangle differs from the 40 by 20 pictures, so a resize to the
    // picture size can be seen.
    void Create(CCxButton& button, const RECT& rect = CRect(10, 10, 70, 34))
    {
        ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, &m_parent, kButtonId));
    }
    void SetFourImages(CCxButton& button)
    {
        m_files[0] = m_skin.Solid("n.png", kNormal, 40, 20);
        m_files[1] = m_skin.Solid("h.png", kHover, 40, 20);
        m_files[2] = m_skin.Solid("p.png", kPressed, 40, 20);
        m_files[3] = m_skin.Solid("d.png", kDisabled, 40, 20);
        // SetImages takes normal, pressed, hover and disabled in that order, unlike the file
        // order, which is normal, hover, pressed, disabled.
        button.SetImages(m_files[0].c_str(), m_files[2].c_str(), m_files[1].c_str(), m_files[3].c_str());
    }
    static CRect Place(CWnd& w)
    {
        CRect rc;
        w.GetWindowRect(&rc);
        w.GetParent()->ScreenToClient(&rc);
        return rc;
    }

    SkinFixture m_skin;
    CParent m_parent;
    std::wstring m_files[4];
};

TEST_F(CxButtonTest, DrawsTheImageOfEachStateThroughRealInput)
{
    CCxButton button;
    Create(button);
    SetFourImages(button);
    EXPECT_EQ(Place(button), CRect(10, 10, 50, 30)) << "sized to the normal image";

    // One state change and the colour the whole button should then show.
    struct Step
    {
        const char* name;
        std::function<void()> act;
        COLORREF expected;
    };
    // Steps build on one another: each starts from the state the previous step left.
    const std::vector<Step> steps = {
        {"normal", [] {}, kNormal},
        {"hover", [&] { MouseMove(button.m_hWnd, 5, 5, false); }, kHover},
        {"hover, moving inside", [&] { MouseMove(button.m_hWnd, 30, 15, false); }, kHover},
        {"left", [&] { MouseMove(button.m_hWnd, 60, 40, false); }, kNormal},
        {"pressed", [&] { button.SetState(TRUE); }, kPressed},
        {"released", [&] { button.SetState(FALSE); }, kNormal},
        {"disabled", [&] { button.EnableWindow(FALSE); }, kDisabled},
        {"latched and disabled", [&] { button.SetLatched(TRUE); }, kPressed},
        {"latched, holding the mouse", [&] { button.SetCapture(); }, kHover},
        {"disabled, holding the mouse", [&] { button.SetLatched(FALSE); }, kHover},
    };
    for (const Step& s : steps) {
        s.act();
        // Spaces and commas become underscores, so "latched, holding the mouse" gives
        // "cxbutton_latched__holding_the_mouse.png".
        std::string artifact = std::string("cxbutton_") + s.name + ".png";
        for (char& ch : artifact)
            if (ch == ' ' || ch == ',')
                ch = '_';
        const QImage image = Grab(button.m_hWnd, artifact);
        ASSERT_EQ(image.size(), QSize(40, 20)) << s.name;
        // Both the centre and the corner are checked, so a picture drawn at the wrong size or
        // offset shows up.
        EXPECT_TRUE(Near(PixelOf(image, 20, 10), s.expected, 6)) << s.name;
        EXPECT_TRUE(Near(PixelOf(image, 0, 0), s.expected, 6)) << s.name;
    }
    // The last step's capture is still held here; TearDown releases it.
    EXPECT_EQ(::GetCapture(), button.m_hWnd);
}

TEST_F(CxButtonTest, HoverHooksAndMessagesOfTheSubclasses)
{
    CCxMenuButton menu;
    Create(menu);
    SetFourImages(menu);
    MouseMove(menu.m_hWnd, 5, 5, false);
    MouseMove(menu.m_hWnd, 6, 6, false);
    // The second move stays inside the button, so it must not send another hover notification.
    ASSERT_EQ(m_parent.seen.size(), 1u) << "one hover message per entry";
    EXPECT_EQ(m_parent.seen[0].message, static_cast<UINT>(WM_MENUBUTTON_HOVER));
    EXPECT_EQ(m_parent.seen[0].wParam, static_cast<WPARAM>(kButtonId));
    // A move with the left button held is no hover change.
    MouseMove(menu.m_hWnd, 80, 80, true);
    // Leaving the button with the left button down keeps the capture.
    EXPECT_EQ(::GetCapture(), menu.m_hWnd);
    MouseMove(menu.m_hWnd, 80, 80, false);
    // Leaving without a held button releases the capture, ending the hover.
    EXPECT_NE(::GetCapture(), menu.m_hWnd);
    menu.DestroyWindow();

    m_parent.seen.clear();
    CCxPTZButton ptz;
    Create(ptz);
    SetFourImages(ptz);
    MousePress(ptz.m_hWnd, 5, 5);
    MouseRelease(ptz.m_hWnd, 5, 5);
    // A press and a release each send WM_PTZBUTTON_PRESS, with the mouse message in lParam and the
    // control id in wParam.
    ASSERT_EQ(m_parent.seen.size(), 2u);
    EXPECT_EQ(m_parent.seen[0].message, static_cast<UINT>(WM_PTZBUTTON_PRESS));
    EXPECT_EQ(m_parent.seen[0].lParam, static_cast<LPARAM>(WM_LBUTTONDOWN));
    EXPECT_EQ(m_parent.seen[1].lParam, static_cast<LPARAM>(WM_LBUTTONUP));
    EXPECT_EQ(m_parent.seen[1].wParam, static_cast<WPARAM>(kButtonId));
}

TEST_F(CxButtonTest, MissingPicturesKeepTheSizeAndShowTheControlBackground)
{
    CCxButton button;
    Create(button);
    const std::wstring missing = m_skin.StyleFolder() + L"missing.png";
    const std::wstring pressed = m_skin.Solid("p.png", kPressed, 40, 20);
    // The normal picture does not load while the pressed one does, which tells the normal state's
    // fallback apart from an empty image list.
    button.SetImages(missing.c_str(), pressed.c_str());
    EXPECT_TRUE(button.IsImageEmpty(CCxButton::STATE_NORMAL));
    EXPECT_FALSE(button.IsImageEmpty(CCxButton::STATE_PRESSED));
    // A state outside the known ones is reported as not empty.
    EXPECT_FALSE(button.IsImageEmpty(-1));
    // With no normal picture to size to, the button keeps its created 60 by 24 rectangle.
    EXPECT_EQ(Place(button), CRect(10, 10, 70, 34)) << "no 0 x 0 button";

    const QImage image = Grab(button.m_hWnd, "cxbutton_missing_normal.png");
    ASSERT_EQ(image.size(), QSize(60, 24));
    // Opposite corners match and equal the control background, so nothing was drawn over it.
    EXPECT_EQ(image.pixel(0, 0), image.pixel(59, 23));
    EXPECT_EQ(PixelOf(image, 30, 2), SkinFixture::kCtrlBk);
    EXPECT_EQ(PixelOf(image, 59, 23), SkinFixture::kCtrlBk);
}

TEST_F(CxButtonTest, DefaultSkinsOfTheStyleFolder)
{
    struct Case
    {
        const char* name;
        bool longSkin;
        bool withPressed;
        COLORREF normal, hover, disabled;
    };
    // Default pictures in the style folder, plain and long, each with their own colour so the
    // chosen set is visible.
    m_skin.Solid("btn_bk.jpg", RGB(1, 100, 1), 30, 18);
    m_skin.Solid("btn_bk_over.jpg", RGB(2, 2, 200), 30, 18);
    m_skin.Solid("btn_bk_unenable.jpg", RGB(150, 150, 150), 30, 18);
    m_skin.Solid("btn_long_bk.jpg", RGB(200, 100, 1), 90, 18);
    m_skin.Solid("btn_long_bk_over.jpg", RGB(200, 2, 200), 90, 18);
    m_skin.Solid("btn_long_bk_unenable.jpg", RGB(90, 90, 90), 90, 18);
    const std::wstring own = m_skin.Solid("own.png", kNormal, 40, 20);
    const std::wstring ownPressed = m_skin.Solid("own_p.png", kPressed, 40, 20);
    // With only a normal picture, the button is expected to ignore its own picture and use the
    // style folder's set for all three states; with its own pair, hover shows the pressed picture
    // and disabled falls back to the normal one.
    const Case cases[] = {
        {"only a normal image", false, false, RGB(1, 100, 1), RGB(2, 2, 200), RGB(150, 150, 150)},
        {"long, only a normal image", true, false, RGB(200, 100, 1), RGB(200, 2, 200), RGB(90, 90, 90)},
        {"long with its own pair", true, true, kNormal, kPressed, kNormal},
    };
    for (const Case& c : cases) {
        CCxLongTextButton longButton;
        CCxButton plain;
        // Both objects exist in each pass, but only the one chosen is created as a window.
        CCxButton& button = c.longSkin ? static_cast<CCxButton&>(longButton) : plain;
        Create(button);
        button.SetImages(own.c_str(), c.withPressed ? ownPressed.c_str() : nullptr);
        const COLORREF expected[] = {c.normal, c.hover, c.disabled};
        // Hover is grabbed first; releasing the capture then gives the normal state, and disabling
        // comes last.
        MouseMove(button.m_hWnd, 2, 2, false);
        const QImage hover = Grab(button.m_hWnd, "cxbutton_default_hover.png");
        ::ReleaseCapture();
        const QImage normal = Grab(button.m_hWnd, "cxbutton_default_normal.png");
        button.EnableWindow(FALSE);
        const QImage disabled = Grab(button.m_hWnd, "cxbutton_default_disabled.png");
        const QImage* images[] = {&normal, &hover, &disabled};
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(Near(PixelOf(*images[i], 5, 5), expected[i], 8)) << c.name << " state " << i;
        button.DestroyWindow();
    }
}

TEST_F(CxButtonTest, TextsAndTheirColours)
{
    CCxTextButton button;
    Create(button);
    SetFourImages(button);
    button.SetWindowText(L"Window");
    // No text of its own: the text button draws its window text.
    const QImage windowText = Grab(button.m_hWnd, "cxbutton_window_text.png");
    // Counts pixels within 40 of a colour, which catches anti-aliased text strokes.
    auto count = [](const QImage& image, COLORREF c) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += Near(PixelOf(image, x, y), c, 40) ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(windowText, SkinFixture::kBtnNormalText), 5);

    // Clearing the text and setting an alternate text makes GetText report a single space while
    // the window text becomes the alternate one.
    button.SetText(nullptr);
    button.SetAltText(L"Alt");
    EXPECT_EQ(button.GetText(), L" ");
    CString window;
    button.GetWindowText(window);
    EXPECT_EQ(std::wstring(window), L"Alt") << "a single space gives the window text to the alternate text";

    // SetText also sets the window text.
    button.SetText(L"Go");
    button.GetWindowText(window);
    EXPECT_EQ(std::wstring(window), L"Go");
    MouseMove(button.m_hWnd, 5, 5, false);
    const QImage hover = Grab(button.m_hWnd, "cxbutton_text_hover.png");
    EXPECT_GT(count(hover, SkinFixture::kBtnOverText), 5) << "hover text in the over colour";
    // No pixel may be left in the normal text colour while hovered.
    EXPECT_EQ(count(hover, SkinFixture::kBtnNormalText), 0);
}

TEST_F(CxButtonTest, SkinnedPicturesOfTheShippedStyle)
{
    // A fixture that looks for the skin pictures produced by the build.
    SkinFixture real(true, true);
    if (!real.HasRealSkin())
        GTEST_SKIP() << "the skin generator's pictures are not built";
    CCxTextButton button;
    Create(button);
    // Null pictures make the button use its default skin.
    button.SetImages(nullptr, nullptr);
    button.SetText(L"OK");
    const QImage normal = Grab(button.m_hWnd, "skin_button_normal.png");
    MouseMove(button.m_hWnd, 3, 3, false);
    const QImage hover = Grab(button.m_hWnd, "skin_button_hover.png");
    button.SetState(TRUE);
    const QImage pressed = Grab(button.m_hWnd, "skin_button_pressed.png");
    button.SetState(FALSE);
    ::ReleaseCapture();
    button.EnableWindow(FALSE);
    const QImage disabled = Grab(button.m_hWnd, "skin_button_disabled.png");
    EXPECT_EQ(normal.size(), QSize(76, 26));
    EXPECT_NE(normal, hover);
    EXPECT_NE(normal, disabled);
    // The pressed grab matches the hover one, so the default skin has no separate pressed picture.
    EXPECT_EQ(hover, pressed) << "the default skin shares its over picture";
}
} // namespace

// A disabled skinned button looks disabled: with the shipped skin, its caption or icon is
// drawn lighter than the same button's when it is enabled. A button whose window is disabled
// (behind a modal box) keeps its own look.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "SkinFixture.h"
#include "UikitTestSupport.h"
#include "tests/support/TestPaths.h"
#include "uikit/CxOrvexButton.h"
#include "uikit/CxTextButton.h"

using namespace vantor::test;

namespace
{
int DarkestGrey(const QImage& image)
{
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

std::wstring Skin(const char* name)
{
    return (ArtifactDir().parent_path() / "bin" / "Theme" / name).wstring();
}

struct Case
{
    const char* name;
    // Makes the button under the parent and gives it its pictures and caption.
    std::function<CButton*(CWnd& parent)> make;
};

class DisabledButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_skin.HasRealSkin())
            GTEST_SKIP() << "the skin generator's pictures are not built";
        ASSERT_TRUE(
            m_parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, nullptr, nullptr));
    }
    void TearDown() override
    {
        if (m_parent.GetSafeHwnd())
            m_parent.DestroyWindow();
    }

    SkinFixture m_skin{true, true};
    CWnd m_parent;
    CCxTextButton m_text;
    CCxOrvexButton m_pageButton;
    CCxOrvexButton m_iconButton;
};

TEST_F(DisabledButtonTest, ItsCaptionOrIconIsDrawnLighter)
{
    const Case cases[] = {
        // The OK button of the themed dialogs: the default skin and a caption.
        {"text-button",
         [&](CWnd& parent) {
             m_text.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 86, 36), &parent, 11);
             m_text.SetImages(nullptr, nullptr);
             m_text.SetText(L"OK");
             return &m_text;
         }},
        // A page button of the preview grid: its pictures and a blue caption.
        {"page-button",
         [&](CWnd& parent) {
             m_pageButton.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 50, 36, 72), &parent, 12);
             m_pageButton.SetImages(Skin("panel_file/btn_normal.jpg").c_str(),
                                    Skin("panel_file/btn_sel_small.jpg").c_str());
             m_pageButton.SetTextColors(RGB(0, 0, 255), RGB(0, 0, 255));
             m_pageButton.SetText(L">|");
             return &m_pageButton;
         }},
        // A button of the control bar: an icon, no caption.
        {"icon-button",
         [&](CWnd& parent) {
             m_iconButton.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 90, 40, 120), &parent, 13);
             m_iconButton.SetImages(Skin("play_ctrl_bar/play.jpg").c_str(),
                                    Skin("play_ctrl_bar/play_sel.jpg").c_str());
             return &m_iconButton;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CButton* button = c.make(m_parent);
        ASSERT_TRUE(button->GetSafeHwnd());
        const QImage enabled = Grab(button->m_hWnd, std::string("disabled_look_") + c.name + "_enabled.png");
        // Its window disabled behind a modal box leaves the button as it looks.
        m_parent.EnableWindow(FALSE);
        const QImage behindBox =
            Grab(button->m_hWnd, std::string("disabled_look_") + c.name + "_window_disabled.png");
        m_parent.EnableWindow(TRUE);
        EXPECT_EQ(DarkestGrey(behindBox), DarkestGrey(enabled))
            << "a disabled window faded its enabled button";
        button->EnableWindow(FALSE);
        const QImage disabled =
            Grab(button->m_hWnd, std::string("disabled_look_") + c.name + "_disabled.png");
        EXPECT_GT(DarkestGrey(disabled), DarkestGrey(enabled) + 40)
            << "enabled ink " << DarkestGrey(enabled) << ", disabled ink " << DarkestGrey(disabled);
    }
}
} // namespace

namespace
{
int DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + b.width() * b.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}
} // namespace

// A skinned button disabled while the pointer hovers over it (it holds the mouse for its
// hover) draws its disabled picture at once, the same as a twin that was never hovered.
TEST_F(DisabledButtonTest, AButtonDisabledUnderThePointerLooksDisabledAtOnce)
{
    struct Twin
    {
        const char* name;
        CButton* hovered;
        CButton* untouched;
        std::function<void(CButton&, const CRect&, int)> make;
    };
    CCxTextButton textA, textB;
    CCxOrvexButton pageA, pageB;
    const Twin twins[] = {
        {"text-button", &textA, &textB,
         [&](CButton& b, const CRect& rc, int id) {
             auto& button = static_cast<CCxTextButton&>(b);
             button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rc, &m_parent, id);
             button.SetImages(nullptr, nullptr);
             button.SetText(L"OK");
         }},
        {"page-button", &pageA, &pageB,
         [&](CButton& b, const CRect& rc, int id) {
             auto& button = static_cast<CCxOrvexButton&>(b);
             button.Create(L"", WS_CHILD | WS_VISIBLE, rc, &m_parent, id);
             button.SetImages(Skin("panel_file/btn_normal.jpg").c_str(),
                              Skin("panel_file/btn_sel_small.jpg").c_str());
             button.SetTextColors(RGB(0, 0, 255), RGB(0, 0, 255));
             button.SetText(L">|");
         }},
    };
    int id = 20;
    for (const Twin& t : twins) {
        SCOPED_TRACE(t.name);
        t.make(*t.hovered, CRect(10, 10, 86, 36), ++id);
        t.make(*t.untouched, CRect(100, 10, 176, 36), ++id);
        const QImage normal = Grab(t.hovered->m_hWnd, "");
        SendMouse(t.hovered->m_hWnd, 20, 10, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
        ASSERT_EQ(::GetCapture(), t.hovered->m_hWnd) << "the button took no hover";
        const QImage hover = Grab(t.hovered->m_hWnd, std::string("disabled_hover_") + t.name + "_hover.png");
        ASSERT_GT(DifferingPixels(hover, normal), 0) << "hover draws as normal: nothing to tell apart";
        t.hovered->EnableWindow(FALSE);
        t.untouched->EnableWindow(FALSE);
        const QImage disabled =
            Grab(t.hovered->m_hWnd, std::string("disabled_hover_") + t.name + "_after.png");
        const QImage reference = Grab(t.untouched->m_hWnd, "");
        EXPECT_EQ(DifferingPixels(disabled, reference), 0) << "it keeps a hovered or enabled look";
        EXPECT_NE(::GetCapture(), t.hovered->m_hWnd) << "a disabled button holds the mouse";
    }
}

/*
 * Checks a popup dialog base through a subclass built from an in-memory template. It covers the
 * title bar's place, the frame pixels, dragging, control colours, the close button, the corner
 * region and the bottom gradient. SetUp registers the template and, when the real skin is absent,
 * writes solid close-button pictures. Open creates and shows the dialog and records its client
 * rectangle, and TearDown releases the mouse and destroys any window left. The constructor flags
 * choose a flat or rounded theme and the real skin, and two derived fixtures set them for their
 * own tests.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "SkinFixture.h"
#include "UikitTestSupport.h"
#include "platform/afx/Edit.h"
#include "uikit/DlgPopupBase.h"
#include "uikit/PathManager.h"
#include "uikit/WndPopoTitle.h"

using namespace vantor::test;

namespace
{
constexpr UINT kTemplateId = 9310;
constexpr int kReadOnlyEditId = 1001;
constexpr int kStaticId = 1002;
constexpr int kEditId = 1003;

// A read-only edit, a static and an editable edit, so the colour test can compare the three kinds
// of control. The ids must match the constants above.
const DIALOG_ITEM kItems[] = {
    {L"EDIT", kReadOnlyEditId, L"read only", 20, 100, 80, 12, WS_VISIBLE | ES_READONLY | WS_BORDER, 0},
    {L"STATIC", kStaticId, L"Name:", 20, 120, 40, 10, WS_VISIBLE, 0},
    {L"EDIT", kEditId, L"", 70, 120, 80, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0},
};
// A 200 by 150 popup with a set font. The last field, 3, is the count of kItems and must change
// with it.
const DIALOG_RESOURCE kTemplate = {kTemplateId, 0, 0,       200,    150, WS_POPUP | DS_SETFONT, 0, L"Options",
                                   L"Tahoma",   8, nullptr, kItems, 3};

class CTestPopup : public CDlgPopupBase
{
public:
    CTestPopup() : CDlgPopupBase(kTemplateId) {}
    int paints = 0;
    int sizes = 0;

protected:
    void OnPaintEx(HDC) override { ++paints; }
    void OnSizeEx(UINT, int, int) override { ++sizes; }
};

class DlgPopupBaseTest : public ::testing::Test
{
protected:
    explicit DlgPopupBaseTest(bool flat = true, bool realSkin = false) : m_skin(flat, realSkin) {}
    void SetUp() override
    {
        AfxRegisterDialogTemplate(&kTemplate);
        if (!m_skin.HasRealSkin()) {
            m_skin.Solid("dlg_btn_exit.jpg", RGB(90, 90, 90), 20, 18);
            m_skin.Solid("dlg_btn_exit_over.jpg", RGB(232, 75, 75), 20, 18);
        }
    }
    void Open()
    {
        // An ASSERT inside this helper leaves only Open, not the test, so the calling test goes on
        // after a failed Create.
        ASSERT_TRUE(m_dlg.Create(kTemplateId, nullptr));
        m_dlg.ShowWindow(SW_SHOW);
        m_dlg.GetClientRect(&m_client);
        // Later checks sample the middle of the client and a 60-pixel caption strip, which need a
        // client wider than 100.
        ASSERT_GT(m_client.Width(), 100);
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        // The close test may already have destroyed the window.
        if (m_dlg.GetSafeHwnd())
            m_dlg.DestroyWindow();
    }
    CRect TitlePlace() const
    {
        CRect rc;
        m_dlg.GetTitleBar()->GetWindowRect(&rc);
        m_dlg.ScreenToClient(&rc);
        return rc;
    }
    CPoint Pos() const
    {
        CRect rc;
        m_dlg.GetWindowRect(&rc);
        return rc.TopLeft();
    }

    SkinFixture m_skin;
    CTestPopup m_dlg;
    CRect m_client;
};

TEST_F(DlgPopupBaseTest, DrawsItsFrameBackgroundAndTitle)
{
    Open();
    ASSERT_NE(m_dlg.GetTitleBar(), nullptr);
    EXPECT_EQ(m_dlg.GetDlgItem(CDlgPopupBase::kTitleBarId), m_dlg.GetTitleBar());
    // The bar is inset by the one-pixel frame on the left, top and right and is 30 pixels tall, so
    // its bottom is 1 + 30 = 31.
    EXPECT_EQ(TitlePlace(), CRect(1, 1, m_client.right - 1, 31));
    EXPECT_GE(m_dlg.sizes, 1);

    const QImage image = Grab(m_dlg.m_hWnd, "popup_frame.png");
    const int w = m_client.Width(), h = m_client.Height();
    ASSERT_EQ(image.size(), QSize(w, h));
    EXPECT_GE(m_dlg.paints, 1) << "subclasses paint into the same surface";
    for (const QPoint p : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1), QPoint(w / 2, 0)})
        EXPECT_EQ(PixelOf(image, p.x(), p.y()), SkinFixture::kFrame) << p.x() << "," << p.y();
    // Near the bottom-left corner, well below the title, the dialog shows its background colour.
    EXPECT_EQ(PixelOf(image, 5, h - 5), SkinFixture::kBk);
    EXPECT_EQ(PixelOf(image, w / 2, 15), SkinFixture::kTitleTop);
    const QImage caption = image.copy(1, 1, 60, 30);
    EXPECT_NE(InkOf(caption, SkinFixture::kTitleTop).right, 0) << "the caption is drawn";
}

TEST_F(DlgPopupBaseTest, NewCaptionRepaintsTheTitleBar)
{
    Open();
    const QImage before = Grab(m_dlg.GetTitleBar()->m_hWnd, "popup_caption_before.png");
    m_dlg.SetWindowText(L"Users and passwords");
    // Lets the bar's repaint run before the second grab; the test itself invalidates nothing.
    PumpFor(50);
    const QImage after = Grab(m_dlg.GetTitleBar()->m_hWnd, "popup_caption_after.png");
    // The caption's part of the bar, left of the close button.
    const int width = CWndPopoTitle::CaptionRect(CRect(0, 0, before.width(), 30)).right;
    // The longer caption must reach more than 20 pixels further right, which shows the new text
    // was drawn.
    EXPECT_GT(InkOf(after.copy(0, 0, width, 30), SkinFixture::kTitleTop).right,
              InkOf(before.copy(0, 0, width, 30), SkinFixture::kTitleTop).right + 20);
}

TEST_F(DlgPopupBaseTest, HiddenTitleCollapsesAtTheFirstSize)
{
    // Called before Create: the flag is kept and applied at the first size, where the bar stays a
    // child but takes no height.
    m_dlg.ShowTitle(FALSE);
    EXPECT_FALSE(m_dlg.IsTitleShown());
    Open();
    ASSERT_NE(m_dlg.GetTitleBar(), nullptr);
    EXPECT_EQ(TitlePlace().Height(), 0);
    // Turning the title on again after creation restores the 30-pixel bar at once, without pumping
    // messages.
    m_dlg.ShowTitle(TRUE);
    EXPECT_EQ(TitlePlace().Height(), 30);
}

TEST_F(DlgPopupBaseTest, TheBackgroundDragsTheDialog)
{
    Open();
    CRect window;
    m_dlg.GetWindowRect(&window);
    // WM_NCHITTEST takes screen coordinates. The points are therefore built from the window
    // rectangle: one 10 pixels in from the bottom-left corner, one well outside.
    const POINT background{window.left + 10, window.bottom - 10};
    // Answering HTCAPTION over the background lets the system move the window as if the title were
    // dragged.
    EXPECT_EQ(m_dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(background.x, background.y)), HTCAPTION);
    const POINT outside{window.right + 50, window.bottom + 50};
    EXPECT_NE(m_dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(outside.x, outside.y)), HTCAPTION);

    const CPoint start = Pos();
    ScreenMouse(m_dlg.m_hWnd, kPress, background);
    ScreenMouse(m_dlg.m_hWnd, kMove, POINT{background.x + 30, background.y + 20}, true);
    ScreenMouse(m_dlg.m_hWnd, kRelease, POINT{background.x + 30, background.y + 20});
    EXPECT_EQ(Pos(), start + CPoint(30, 20));
}

TEST_F(DlgPopupBaseTest, StaticsTakeTheThemeColoursButReadOnlyEditsKeepTheirs)
{
    Open();
    const CPathManager& theme = m_skin.Theme();
    HDC dc = ::GetDC(m_dlg.m_hWnd);
    // Sends a colour message as the system would, with the test's DC as wParam and the control as
    // lParam; id 0 stands for the dialog itself. Returns the brush the dialog answers with.
    auto brushFor = [&](UINT message, int id) {
        HWND control = id ? m_dlg.GetDlgItem(id)->m_hWnd : m_dlg.m_hWnd;
        return reinterpret_cast<HBRUSH>(
            m_dlg.SendMessage(message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    };
    EXPECT_EQ(brushFor(WM_CTLCOLORSTATIC, kStaticId), theme.GetCtrlBkBrush());
    // The handler also sets the DC's text colour and a transparent background, which are read back
    // from the same DC.
    EXPECT_EQ(::GetTextColor(dc), theme.GetCtrlTextColor());
    EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(brushFor(WM_CTLCOLORDLG, 0), theme.GetCtrlBkBrush());
    // A read-only edit asks through WM_CTLCOLORSTATIC like a static does, yet it must not get the
    // theme brush. Neither does the editable edit.
    EXPECT_NE(brushFor(WM_CTLCOLORSTATIC, kReadOnlyEditId), theme.GetCtrlBkBrush());
    EXPECT_NE(brushFor(WM_CTLCOLOREDIT, kEditId), theme.GetCtrlBkBrush());
    ::ReleaseDC(m_dlg.m_hWnd, dc);
}

TEST_F(DlgPopupBaseTest, CloseButtonCancelsTheDialog)
{
    Open();
    CCxButton& close = m_dlg.GetTitleBar()->GetCloseButton();
    ASSERT_TRUE(::IsWindow(close.m_hWnd));
    ClickAt(close.m_hWnd, 5, 5);
    PumpFor(50);
    EXPECT_TRUE(!m_dlg.GetSafeHwnd() || !m_dlg.IsWindowVisible());
}

TEST_F(DlgPopupBaseTest, FlatThemeKeepsSquareCorners)
{
    Open();
    EXPECT_FALSE(HasRegion(m_dlg.m_hWnd));
}

// A popup with the resize border on, which no dialog of the program turns on.
class CResizablePopup : public CTestPopup
{
public:
    // Set in the constructor so it is already in effect when Create runs.
    CResizablePopup() { m_bResizable = TRUE; }
    using CDlgPopupBase::MoveChild;
};

TEST_F(DlgPopupBaseTest, ResizeBorderInsetsTheTitleAndSizesFromTheEdges)
{
    CResizablePopup dlg;
    ASSERT_TRUE(dlg.Create(kTemplateId, nullptr));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_TRUE(dlg.IsResizable());
    CRect client;
    dlg.GetClientRect(&client);
    CRect bar;
    dlg.GetTitleBar()->GetWindowRect(&bar);
    dlg.ScreenToClient(&bar);
    // With the resize border, the bar moves in by 3 pixels on its left, top and right.
    EXPECT_EQ(bar, CRect(3, 3, client.right - 3, 31)) << "the bar's bottom edge stays at 1 + its height";

    CRect window;
    dlg.GetWindowRect(&window);
    struct Case
    {
        POINT at;
        LRESULT hit;
    };
    // Two pixels inside an edge give that edge's sizing code, and two inside a corner give the
    // corner's code. A point 60 pixels in on both axes gives the caption code.
    const Case cases[] = {
        {{window.left + 2, window.top + 60}, HTLEFT},
        {{window.right - 2, window.top + 60}, HTRIGHT},
        {{window.left + 60, window.bottom - 2}, HTBOTTOM},
        {{window.right - 2, window.bottom - 2}, HTBOTTOMRIGHT},
        {{window.left + 2, window.top + 2}, HTTOPLEFT},
        {{window.left + 60, window.top + 60}, HTCAPTION},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(c.at.x, c.at.y)), c.hit)
            << c.at.x - window.left << "," << c.at.y - window.top;

    // The strip around the inset bar shows the title gradient too.
    const QImage image = Grab(dlg.m_hWnd, "popup_frame_resizable.png");
    EXPECT_EQ(PixelOf(image, 1, 1), SkinFixture::kTitleTop);
    EXPECT_EQ(PixelOf(image, 2, 20), SkinFixture::kTitleTop);
    // Column 0 is still the one-pixel frame.
    EXPECT_EQ(PixelOf(image, 0, 20), SkinFixture::kFrame);

    CWnd* edit = dlg.GetDlgItem(kEditId);
    CRect before;
    edit->GetWindowRect(&before);
    // MoveChild puts the child's top-left at client point (7,140) and keeps its size.
    dlg.MoveChild(7, 140, edit);
    CRect after;
    edit->GetWindowRect(&after);
    dlg.ScreenToClient(&after);
    EXPECT_EQ(after, CRect(7, 140, 7 + before.Width(), 140 + before.Height()));
    dlg.DestroyWindow();
}

TEST_F(DlgPopupBaseTest, BottomBandIsAGradientOverTheLast41Pixels)
{
    m_dlg.SetBottomColors(RGB(255, 0, 0), RGB(0, 0, 255));
    Surface surface(50, 100, kWhite);
    // The band covers the bottom 41 rows of the given rectangle: 100 − 41 = 59. Row 58 stays
    // white, row 59 starts red and row 99 ends blue, across the full 50-pixel width.
    m_dlg.DrawBottomBand(0, 0, 50, 100, surface.Dc());
    EXPECT_EQ(surface.At(25, 58), kWhite);
    EXPECT_TRUE(Near(surface.At(25, 59), RGB(255, 0, 0), 10));
    EXPECT_TRUE(Near(surface.At(25, 99), RGB(0, 0, 255), 10));
    EXPECT_EQ(CRect(surface.Ink()), CRect(0, 59, 50, 100));
}

class DlgPopupBaseRoundTest : public DlgPopupBaseTest
{
protected:
    // false turns the flat theme off, so the dialog gets rounded corners.
    DlgPopupBaseRoundTest() : DlgPopupBaseTest(false) {}
};

TEST_F(DlgPopupBaseRoundTest, RoundedAfterEverySizeChange)
{
    Open();
    ASSERT_TRUE(HasRegion(m_dlg.m_hWnd));
    // The rounding cuts away the top-left corner pixel, while the centre stays inside.
    EXPECT_FALSE(RegionContains(m_dlg.m_hWnd, 0, 0));
    const int w = m_client.Width(), h = m_client.Height();
    EXPECT_TRUE(RegionContains(m_dlg.m_hWnd, w / 2, h / 2));
    EXPECT_FALSE(RegionContains(m_dlg.m_hWnd, w + 50, h + 20));
    // Growing by 100 by 40 puts the point (w+50, h+20), outside the old region, inside the new
    // one.
    m_dlg.SetWindowPos(nullptr, 0, 0, w + 100, h + 40, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_FALSE(RegionContains(m_dlg.m_hWnd, 0, 0));
    EXPECT_TRUE(RegionContains(m_dlg.m_hWnd, w + 50, h + 20)) << "the region follows the new size";
}

class DlgPopupBaseSkinTest : public DlgPopupBaseTest
{
protected:
    DlgPopupBaseSkinTest() : DlgPopupBaseTest(false, true) {}
};

TEST_F(DlgPopupBaseSkinTest, PictureInTheShippedStyle)
{
    // The real skin pictures may be absent from the build, and then the test is skipped.
    if (!m_skin.HasRealSkin())
        GTEST_SKIP() << "the skin generator's pictures are not built";
    Open();
    const QImage image = Grab(m_dlg.m_hWnd, "skin_popup_frame.png");
    EXPECT_EQ(PixelOf(image, m_client.Width() / 2, 0), m_skin.Theme().GetFrameColor());
    // Hovers the close button without a press. The grab of the whole dialog is only saved as a
    // picture.
    MouseMove(m_dlg.GetTitleBar()->GetCloseButton().m_hWnd, 3, 3, false);
    Grab(m_dlg.m_hWnd, "skin_popup_frame_close_hover.png");
    const QImage bar = Grab(m_dlg.GetTitleBar()->m_hWnd, "skin_title_bar_close_hover.png");
    EXPECT_TRUE(Near(PixelOf(bar, bar.width() - 15, 12), RGB(0xE8, 0x4B, 0x4B), 12))
        << "the close button's hover";
}
} // namespace

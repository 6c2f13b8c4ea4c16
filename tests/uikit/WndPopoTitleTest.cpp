/*
 * Tests the popup title bar on a plain popup host: its close button, painted caption, mouse drag
 * of the host, hand-off of the drag to the desktop, and its rounded window region. The host
 * records WM_CLOSE and WM_NCLBUTTONDOWN and swallows both. That lets a test see what the bar asked
 * for without the dialog closing or entering a system move. Drag points are given relative to
 * m_start, which each drag test sets to the host's position before pressing, so expected host
 * moves are plain offsets.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

#include "SkinFixture.h"
#include "UikitTestSupport.h"
#include "uikit/CxButton.h"
#include "uikit/WndPopoTitle.h"

using namespace vantor::test;

namespace
{
constexpr COLORREF kExit = RGB(90, 90, 90);
constexpr COLORREF kExitOver = RGB(232, 75, 75);

// The dialog the bar sits on: records the messages the bar sends it.
class CHost : public CWnd
{
public:
    std::vector<UINT> seen;
    // wParam of the last WM_NCLBUTTONDOWN, the hit-test code the bar sent.
    WPARAM ncHit = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CLOSE) {
            seen.push_back(message);
            return 0;
        }
        if (message == WM_NCLBUTTONDOWN) {
            // Stands in for the desktop's own move.
            seen.push_back(message);
            ncHit = wParam;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class WndPopoTitleTest : public ::testing::Test
{
protected:
    // The flag chooses the skin fixture's flat skin; WndPopoTitleRoundTest passes false to get the
    // rounded one.
    explicit WndPopoTitleTest(bool flat = true) : m_skin(flat) {}
    void SetUp() override
    {
        // Close-button skins of 20×18 in solid colours, so the button's two states can be told
        // apart.
        m_skin.Solid("dlg_btn_exit.jpg", kExit, 20, 18);
        m_skin.Solid("dlg_btn_exit_over.jpg", kExitOver, 20, 18);
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, L"Settings", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                                    nullptr, nullptr));
        // The bar fills the host's width less one pixel on each side, which makes it 298×30.
        ASSERT_TRUE(m_bar.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(1, 1, 299, 31), &m_host, 300));
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        m_host.DestroyWindow();
    }
    CPoint HostPos() const
    {
        CRect rc;
        m_host.GetWindowRect(&rc);
        return rc.TopLeft();
    }
    // Mouse input at a screen point, as the bar sees it.
    void At(MouseKind kind, POINT screen, bool left, bool shift = false)
    {
        ScreenMouse(m_bar.m_hWnd, kind, screen, left, shift);
    }
    // Offsets are taken from m_start, not from the host's current spot, so each move's expected
    // result is a fixed delta from where the press happened.
    POINT Screen(int x, int y) const
    {
        const CPoint start = m_start;
        return POINT{start.x + x, start.y + y};
    }

    SkinFixture m_skin;
    CHost m_host;
    CWndPopoTitle m_bar;
    CPoint m_start{100, 100};
};

TEST_F(WndPopoTitleTest, CloseButtonSitsRightAndClosesTheDialog)
{
    CCxButton& close = m_bar.GetCloseButton();
    ASSERT_TRUE(::IsWindow(close.m_hWnd));
    CRect rc;
    close.GetWindowRect(&rc);
    m_bar.ScreenToClient(&rc);
    // The button is 20×18, placed 5 px in from the right edge of the 298 px bar and 4 px down,
    // which gives (273, 4, 293, 22).
    EXPECT_EQ(rc, CRect(298 - 20 - 5, 4, 298 - 5, 22));
    // WS_EX_CONTROLPARENT lets dialog navigation reach the close button inside the bar.
    EXPECT_TRUE(m_bar.GetExStyle() & WS_EX_CONTROLPARENT);

    ClickAt(close.m_hWnd, 5, 5);
    ASSERT_EQ(m_host.seen.size(), 1u);
    EXPECT_EQ(m_host.seen[0], static_cast<UINT>(WM_CLOSE));
}

TEST_F(WndPopoTitleTest, PaintsTheGradientAndTheDialogsCaption)
{
    const QImage image = Grab(m_bar.m_hWnd, "title_bar.png");
    ASSERT_EQ(image.size(), QSize(298, 30));
    EXPECT_EQ(PixelOf(image, 2, 2), SkinFixture::kTitleTop);
    const CRect caption = CWndPopoTitle::CaptionRect(CRect(0, 0, 298, 30));
    // The caption's ink lies inside its rectangle, left-aligned.
    const QImage left = image.copy(0, 0, caption.right, 30);
    const RECT ink = InkOf(left, SkinFixture::kTitleTop);
    EXPECT_GE(ink.left, caption.left);
    // Ink must begin within 4 px of the caption's left edge; this is how left alignment is
    // checked.
    EXPECT_LT(ink.left, caption.left + 4);
    EXPECT_GE(ink.top, caption.top);
    EXPECT_LE(ink.bottom, caption.bottom);

    m_host.SetWindowText(L"");
    m_bar.Invalidate();
    const QImage empty = Grab(m_bar.m_hWnd, "title_bar_empty.png");
    // The test reads a right edge of 0 as no ink found.
    EXPECT_EQ(InkOf(empty.copy(0, 0, caption.right, 30), SkinFixture::kTitleTop).right, 0)
        << "an empty caption draws no text";
}

TEST_F(WndPopoTitleTest, DraggingMovesTheDialogUntilReleaseOrLostCapture)
{
    m_start = HostPos();
    At(kPress, Screen(50, 10), true);
    EXPECT_TRUE(m_bar.IsDragging());
    EXPECT_EQ(::GetCapture(), m_bar.m_hWnd);
    At(kMove, Screen(70, 25), true);
    // The host moves by the pointer's delta from the press: (70,25) - (50,10) = (20,15).
    EXPECT_EQ(HostPos(), m_start + CPoint(20, 15));
    // Shift held, or no button held: nothing moves.
    At(kMove, Screen(90, 45), true, true);
    EXPECT_EQ(HostPos(), m_start + CPoint(20, 15));
    At(kMove, Screen(95, 45), false);
    EXPECT_EQ(HostPos(), m_start + CPoint(20, 15));
    // The release makes one last move.
    At(kRelease, Screen(100, 50), false);
    // The release at (100,50) moves the host to (50,40), then ends the drag and gives up capture.
    EXPECT_EQ(HostPos(), m_start + CPoint(50, 40));
    EXPECT_FALSE(m_bar.IsDragging());
    EXPECT_NE(::GetCapture(), m_bar.m_hWnd);
    At(kMove, Screen(140, 60), true);
    EXPECT_EQ(HostPos(), m_start + CPoint(50, 40)) << "no drag after the release";

    struct Loss
    {
        const char* name;
        std::function<void()> take;
    };
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr));
    const Loss losses[] = {
        {"another window captures", [&] { other.SetCapture(); }},
        {"cancel mode", [&] { m_bar.SendMessage(WM_CANCELMODE); }},
    };
    // Each loss case starts a fresh drag from the host's current spot, moves 5 px and then loses
    // capture. Later moves must not follow.
    for (const Loss& loss : losses) {
        m_start = HostPos();
        At(kPress, Screen(10, 10), true);
        At(kMove, Screen(15, 10), true);
        EXPECT_EQ(HostPos(), m_start + CPoint(5, 0)) << loss.name;
        loss.take();
        EXPECT_FALSE(m_bar.IsDragging()) << loss.name;
        At(kMove, Screen(60, 60), true);
        EXPECT_EQ(HostPos(), m_start + CPoint(5, 0)) << loss.name << ": a lost drag moves nothing";
        ::ReleaseCapture();
    }
    other.DestroyWindow();
}

TEST_F(WndPopoTitleTest, WhereTheDesktopPlacesWindowsTheDragIsHandedToIt)
{
    const char* old = std::getenv("QT_QPA_PLATFORM");
    const std::string saved = old ? old : "";
    ::setenv("QT_QPA_PLATFORM", "wayland", 1);
    EXPECT_FALSE(CWndChildBase::CanPlaceTopLevel());
    MousePress(m_bar.m_hWnd, 40, 10);
    // The results are stored in locals so the variable can be restored, or unset if it was absent,
    // before any check runs. CanPlaceTopLevel turning true again afterwards shows the variable is
    // read on each call.
    const bool handed = !m_host.seen.empty() && m_host.seen.back() == static_cast<UINT>(WM_NCLBUTTONDOWN);
    const bool dragging = m_bar.IsDragging();
    MouseRelease(m_bar.m_hWnd, 40, 10);
    if (old)
        ::setenv("QT_QPA_PLATFORM", saved.c_str(), 1);
    else
        ::unsetenv("QT_QPA_PLATFORM");
    EXPECT_TRUE(handed);
    EXPECT_EQ(m_host.ncHit, static_cast<WPARAM>(HTCAPTION));
    EXPECT_FALSE(dragging);
    EXPECT_TRUE(CWndChildBase::CanPlaceTopLevel());
}

class WndPopoTitleRoundTest : public WndPopoTitleTest
{
protected:
    WndPopoTitleRoundTest() : WndPopoTitleTest(false) {}
};

TEST_F(WndPopoTitleRoundTest, TopCornersRoundedBottomSquare)
{
    // The rounded skin clips both top corners, while the bottom corners and the middle of the top
    // edge stay inside the region.
    ASSERT_TRUE(HasRegion(m_bar.m_hWnd));
    EXPECT_FALSE(RegionContains(m_bar.m_hWnd, 0, 0));
    EXPECT_FALSE(RegionContains(m_bar.m_hWnd, 297, 0));
    EXPECT_TRUE(RegionContains(m_bar.m_hWnd, 0, 29));
    EXPECT_TRUE(RegionContains(m_bar.m_hWnd, 297, 29));
    EXPECT_TRUE(RegionContains(m_bar.m_hWnd, 150, 0));
}
} // namespace

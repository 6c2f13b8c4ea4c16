/*
 * Tests the picker slider's thumb sizing, value clamping, mouse and wheel handling, and painting.
 * Each windowed test creates its sliders as id-31 children of a recording owner and sets them up
 * through Make: orientation, range 0..100, thumb ratio 0.1, and the click and drag messages posted
 * to the owner. Positions map linearly from the pointer over the whole track length, so on a 200
 * px track x = 50 gives 25. The tests compare the posted message sequence with that mapping.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "BarsTestSupport.h"
#include "UikitTestSupport.h"
#include "uikit/WndPickerSlider.h"

using namespace vantor::test;

namespace
{
constexpr UINT kSliderId = 31;

class PickerSlider : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_owner.Open(320, 240)); }
    void TearDown() override { m_owner.DestroyWindow(); }

    // The setters run after Create, and tests that need another range or ratio call them again
    // afterwards.
    void Make(CWndPickerSlider& slider, const CRect& rc, BOOL vertical)
    {
        ASSERT_TRUE(slider.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, rc, &m_owner, kSliderId));
        slider.SetVertical(vertical);
        slider.SetRange(0, 100);
        slider.SetThumbRatio(0.1);
        slider.SetNotify(m_owner.m_hWnd, WM_SLIDEREX_CLICK, WM_SLIDEREX_DRAG);
    }
    static void Mouse(CWndPickerSlider& s, UINT message, CPoint pt, WPARAM keys)
    {
        ::SendMessage(s.m_hWnd, message, keys, MAKELPARAM(pt.x, pt.y));
    }
    static void Wheel(CWndPickerSlider& s, short delta)
    {
        ::SendMessage(s.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0);
    }

    // Records the slider's two notifications plus WM_MOUSEWHEEL, which appears only when the
    // slider passes a wheel step on to its parent.
    ReportWindow m_owner{{WM_SLIDEREX_CLICK, WM_SLIDEREX_DRAG, WM_MOUSEWHEEL}};
};

TEST_F(PickerSlider, ThumbLengthFollowsTheRatioWithAFloor)
{
    struct Case
    {
        BOOL vertical;
        CRect rc;
        double ratio;
        int length;
    };
    // The expected lengths are not plain shares of the ratio. 0.5 of 200 gives 98. 0.01 of 200
    // would be 2, yet 20 is expected. 0.1 of 100 would be 10, yet 50 is expected.
    for (const Case& c :
         {Case{FALSE, CRect(0, 0, 200, 12), 0.5, 98}, Case{FALSE, CRect(0, 0, 200, 12), 0.01, 20},
          Case{TRUE, CRect(0, 0, 12, 100), 0.1, 50}, Case{TRUE, CRect(0, 0, 12, 200), 0.5, 98}}) {
        CWndPickerSlider slider;
        Make(slider, c.rc, c.vertical);
        slider.SetRange(0, 86400);
        slider.SetThumbRatio(c.ratio);
        const SIZE size = slider.GetThumbSize();
        EXPECT_EQ(c.vertical ? size.cy : size.cx, c.length) << c.ratio;
        // The thumb's cross size always equals the control's cross size.
        EXPECT_EQ(c.vertical ? size.cx : size.cy, c.vertical ? c.rc.Width() : c.rc.Height());
        slider.DestroyWindow();
    }
}

// No window is created, because the setters clamp and validate on their own.
TEST(PickerSliderValues, RatioRangeAndPositionAreKeptInBounds)
{
    CWndPickerSlider slider;
    struct Ratio
    {
        double in, stored;
    };
    // The ratio is clamped to 0.01..0.99, so 1.0 stores 0.99, and both 0 and -3 store 0.01.
    for (const Ratio& r : {Ratio{1.0, 0.99}, Ratio{0.0, 0.01}, Ratio{-3.0, 0.01}, Ratio{0.4, 0.4}}) {
        slider.SetThumbRatio(r.in);
        EXPECT_DOUBLE_EQ(slider.GetThumbRatio(), r.stored) << r.in;
    }
    // An empty range (10,10) and a reversed range (50,20) are both refused, which leaves the
    // 0..100 range in place.
    slider.SetRange(10, 10);
    slider.SetRange(50, 20);
    EXPECT_EQ(slider.GetMin(), 0);
    EXPECT_EQ(slider.GetMax(), 100);
    slider.SetRange(-10, 10);
    // SetPos clamps into -10..10 from both sides.
    slider.SetPos(500);
    EXPECT_EQ(slider.GetPos(), 10);
    slider.SetPos(-500);
    EXPECT_EQ(slider.GetPos(), -10);
}

TEST_F(PickerSlider, ClicksAndDragsPostThePosition)
{
    CWndPickerSlider slider;
    Make(slider, CRect(10, 10, 210, 22), FALSE); // 200 wide, thumb 20
    // x = 50 on a 200 px track maps to 25. The press also takes capture and focus and posts a
    // click.
    Mouse(slider, WM_LBUTTONDOWN, {50, 5}, MK_LBUTTON);
    EXPECT_EQ(CWnd::GetCapture(), &slider);
    EXPECT_EQ(CWnd::GetFocus(), &slider);
    Mouse(slider, WM_MOUSEMOVE, {51, 5}, MK_LBUTTON); // the same position is reported again
    Mouse(slider, WM_MOUSEMOVE, {120, 5}, MK_LBUTTON);
    Mouse(slider, WM_MOUSEMOVE, {-30, 5}, MK_LBUTTON);
    // Button-up releases capture and posts nothing, and the move after it, made with no button
    // held, posts nothing either.
    Mouse(slider, WM_LBUTTONUP, {-30, 5}, 0);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    Mouse(slider, WM_MOUSEMOVE, {150, 5}, 0);
    // Within half a thumb of the right end the press snaps to the maximum.
    Mouse(slider, WM_LBUTTONDOWN, {191, 5}, MK_LBUTTON);
    Mouse(slider, WM_LBUTTONUP, {191, 5}, 0);

    struct Want
    {
        UINT message;
        LPARAM pos;
    };
    // x = 51 gives 25.5, which is cut to 25, yet a drag is still posted. x = 120 gives 60 and x =
    // -30 clamps to 0. x = 191 is past 190, half a thumb from the end, so that press yields 100.
    const std::vector<Want> want = {{WM_SLIDEREX_CLICK, 25},
                                    {WM_SLIDEREX_DRAG, 25},
                                    {WM_SLIDEREX_DRAG, 60},
                                    {WM_SLIDEREX_DRAG, 0},
                                    {WM_SLIDEREX_CLICK, 100}};
    const std::vector<Report> got = m_owner.Take();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].message, want[i].message) << i;
        EXPECT_EQ(got[i].lParam, want[i].pos) << i;
        // wParam carries the control id.
        EXPECT_EQ(got[i].wParam, kSliderId) << i;
    }
    EXPECT_EQ(slider.GetPos(), 100);
}

TEST_F(PickerSlider, DesktopClickMovesTheSlider)
{
    CWndPickerSlider slider;
    Make(slider, CRect(10, 10, 210, 22), FALSE);
    // Uses real desktop input rather than SendMessage. x = 100 of 200 gives 50, and after the full
    // click the slider is no longer pressed.
    ClickAt(slider.m_hWnd, 100, 6);
    EXPECT_EQ(slider.GetPos(), 50);
    EXPECT_FALSE(slider.IsPressed());
    const std::vector<Report> got = m_owner.Take();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_SLIDEREX_CLICK));
    EXPECT_EQ(got[0].lParam, 50);
}

TEST_F(PickerSlider, VerticalClickMapsTheY)
{
    CWndPickerSlider slider;
    Make(slider, CRect(0, 0, 12, 200), TRUE); // thumb 50 high
    // The vertical slider maps y over 200 px. y = 40 gives 20, and y = 175 lies within 25 px of
    // the end (half the 50 px thumb), so it snaps to 100.
    Mouse(slider, WM_LBUTTONDOWN, {5, 40}, MK_LBUTTON);
    EXPECT_EQ(slider.GetPos(), 20);
    Mouse(slider, WM_MOUSEMOVE, {5, 175}, MK_LBUTTON);
    EXPECT_EQ(slider.GetPos(), 100);
    Mouse(slider, WM_LBUTTONUP, {5, 175}, 0);
}

TEST_F(PickerSlider, LostCaptureEndsThePress)
{
    CWndPickerSlider slider;
    Make(slider, CRect(10, 10, 210, 22), FALSE);
    // Each of the two ways of losing the press must end it: another window taking capture, or
    // WM_CANCELMODE.
    for (const char* how : {"capture", "cancel"}) {
        SCOPED_TRACE(how);
        Mouse(slider, WM_LBUTTONDOWN, {40, 5}, MK_LBUTTON);
        ASSERT_TRUE(slider.IsPressed());
        if (std::string(how) == "capture")
            m_owner.SetCapture();
        else
            ::SendMessage(slider.m_hWnd, WM_CANCELMODE, 0, 0);
        EXPECT_FALSE(slider.IsPressed());
        m_owner.Take();
        // A move with the button flag still set must not drag once the press has ended, so the
        // position stays at the press's 20 and nothing is posted.
        Mouse(slider, WM_MOUSEMOVE, {150, 5}, MK_LBUTTON);
        EXPECT_EQ(slider.GetPos(), 20);
        EXPECT_TRUE(m_owner.Take().empty());
        ::ReleaseCapture();
    }
}

TEST_F(PickerSlider, WheelStepsMoveByOneAndStayHere)
{
    CWndPickerSlider slider;
    Make(slider, CRect(10, 10, 210, 22), FALSE);
    // Range 0..2 reaches the end within two steps, so the case where the slider cannot move
    // further gets tested.
    slider.SetRange(0, 2);
    struct Step
    {
        short delta;
        int pos;
        bool clicked;  // a click message with the new position
        bool passedOn; // the parent saw the wheel
    };
    const Step steps[] = {
        {-120, 1, true, false}, // down moves forward
        {-360, 2, true, false}, // one unit whatever the delta
        {-120, 2, false, true}, // at the end: nothing to do here, the parent scrolls
        {120, 1, true, false},
    };
    for (const Step& s : steps) {
        Wheel(slider, s.delta);
        EXPECT_EQ(slider.GetPos(), s.pos) << s.delta;
        const std::vector<Report> got = m_owner.Take();
        int clicks = 0, wheels = 0;
        for (const Report& r : got) {
            if (r.message == WM_SLIDEREX_CLICK) {
                ++clicks;
                EXPECT_EQ(r.lParam, s.pos);
            }
            wheels += r.message == WM_MOUSEWHEEL;
        }
        EXPECT_EQ(clicks, s.clicked ? 1 : 0) << s.delta;
        EXPECT_EQ(wheels, s.passedOn ? 1 : 0) << s.delta;
    }
}

TEST_F(PickerSlider, PaintsFlatTrackAndRoundedThumb)
{
    CWndPickerSlider horz, vert;
    Make(horz, CRect(10, 10, 210, 24), FALSE);
    Make(vert, CRect(250, 10, 264, 210), TRUE);
    horz.SetPos(50);
    vert.SetPos(100);
    const QImage h = Grab(horz.m_hWnd, "picker_slider_horz.png");
    const QImage v = Grab(vert.m_hWnd, "picker_slider_vert.png");
    // Horizontal thumb 20 wide centred at 100; vertical thumb 50 high at the bottom.
    EXPECT_EQ(PixelOf(h, 100, 7), CWndPickerSlider::kThumbFill);
    EXPECT_EQ(PixelOf(h, 85, 7), CWndPickerSlider::kTrackColor);
    EXPECT_EQ(PixelOf(h, 115, 7), CWndPickerSlider::kTrackColor);
    EXPECT_EQ(PixelOf(h, 100, 0), CWndPickerSlider::kThumbLine);
    EXPECT_EQ(PixelOf(v, 7, 175), CWndPickerSlider::kThumbFill);
    EXPECT_EQ(PixelOf(v, 7, 140), CWndPickerSlider::kTrackColor);
}
} // namespace

/*
 * Checks four hosting and painting helpers on real windows and offscreen surfaces. CWndFrame keeps
 * its own child one pixel inside its border. CWndImg shows a stretched picture with a caption and
 * posts clicks to chosen windows. CMemDCEx buffers drawing for a rectangle of a target DC and
 * copies it back when destroyed, and PaintBuffered hands a paint callback a surface for the
 * invalid area. Test pictures go to temporary files, and receivers record posted messages so their
 * order and wParam can be checked.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QPdfWriter>

#include <filesystem>
#include <vector>

#include "UikitTestSupport.h"
#include "platform/win/GdiBridge.h"
#include "tests/support/TestPaths.h"
#include "uikit/MemDCEx.h"
#include "uikit/WndFrame.h"
#include "uikit/WndImg.h"

using namespace vantor::test;

namespace
{
CRect PlaceInParent(CWnd* w)
{
    CRect rc;
    w->GetWindowRect(&rc);
    w->GetParent()->ScreenToClient(&rc);
    return rc;
}

TEST(WndFrame, HostsItsChildOnePixelInside)
{
    CWndFrame frame;
    // No child exists until the frame is created.
    EXPECT_EQ(frame.GetChildHwnd(), nullptr);
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(frame.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 130), &owner, 50));
    HWND child = frame.GetChildHwnd();
    ASSERT_TRUE(::IsWindow(child));
    CWnd* childWnd = CWnd::FromHandle(child);
    EXPECT_EQ(childWnd->GetDlgCtrlID(), static_cast<int>(CWndFrame::kChildId));
    // A 200 by 120 frame puts its child at 1,1 to 199,119.
    EXPECT_EQ(PlaceInParent(childWnd), CRect(1, 1, 199, 119));

    struct Size
    {
        int w, h;
    };
    // Each size keeps the one-pixel inset, down to a 3 by 3 frame with a 1 by 1 child.
    for (const Size& s : {Size{300, 100}, Size{3, 3}, Size{120, 240}}) {
        frame.MoveWindow(0, 0, s.w, s.h, TRUE);
        EXPECT_EQ(PlaceInParent(childWnd), CRect(1, 1, s.w - 1, s.h - 1)) << s.w << "x" << s.h;
    }

    // The grab is of the last size, 120 by 240.
    const QImage image = Grab(frame.m_hWnd, "wndframe.png");
    ASSERT_EQ(image.width(), 120);
    // The border shows on every side around the child.
    EXPECT_EQ(PixelOf(image, 0, 120), CWndFrame::kBorderColor);
    EXPECT_EQ(PixelOf(image, 119, 120), CWndFrame::kBorderColor);
    EXPECT_EQ(PixelOf(image, 60, 0), CWndFrame::kBorderColor);
    EXPECT_EQ(PixelOf(image, 60, 239), CWndFrame::kBorderColor);
    owner.DestroyWindow();
    // Destroying the owner destroys the frame and its child with it.
    EXPECT_FALSE(::IsWindow(child));
}

// A frame whose child cannot be made.
class CNoChildFrame : public CWndFrame
{
protected:
    // Failing here makes the frame's own creation fail and leave no window behind.
    BOOL CreateChild() override { return FALSE; }
};

TEST(WndFrame, FailsWhenItsChildCannotBeMade)
{
    CNoChildFrame frame;
    EXPECT_FALSE(frame.CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 100, 80, nullptr, nullptr));
    EXPECT_EQ(frame.m_hWnd, nullptr);
    EXPECT_EQ(frame.GetChildHwnd(), nullptr);
}

// Records the notifications it is posted.
class CReceiver : public CWnd
{
public:
    struct Seen
    {
        UINT message;
        WPARAM wParam;
    };
    std::vector<Seen> seen;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Keeps only messages from 0x5F0 to 0x5FF, so the thumb notifications the tests check must
        // fall in that range to be seen.
        if (message >= 0x5F0 && message <= 0x5FF)
            seen.push_back({message, wParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

constexpr UINT kThumbLButtonDown = WM_THUMB_LBUTTONDOWN;
constexpr UINT kThumbDblClk = WM_THUMB_DBLCLK;
constexpr UINT kThumbRButtonDown = WM_THUMB_RBUTTONDOWN;

class WndImgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An 8 by 8 PNG and a 2 by 2 BMP in four colour quadrants, plus a .jpg the loader must
        // reject.
        WriteQuadrants(m_dir.Path() / "quad.png", L"image/png", 8, 8);
        WriteQuadrants(m_dir.Path() / "small.bmp", L"image/bmp", 2, 2);
        WriteFile(m_dir.Path() / "broken.jpg", "\xFF\xD8\xFF\xE0 not really");
        ASSERT_TRUE(
            m_owner.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr));
        ASSERT_TRUE(m_img.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 60), &m_owner, 7));
    }
    // Destroying the owner also destroys m_img, its child.
    void TearDown() override { m_owner.DestroyWindow(); }
    std::wstring Path(const char* name) const { return (m_dir.Path() / name).wstring(); }
    QImage Picture(const char* artifact) { return Grab(m_img.m_hWnd, artifact); }

    TempDir m_dir;
    CReceiver m_owner;
    CWndImg m_img;
};

// The 80 by 60 window shows red, green, blue and yellow quadrants. The corner pixels show the
// picture is stretched over the whole client.
void ExpectQuadrants(const QImage& image)
{
    ASSERT_EQ(image.size(), QSize(80, 60));
    EXPECT_TRUE(Near(PixelOf(image, 5, 5), kRed, 8));
    EXPECT_TRUE(Near(PixelOf(image, 75, 5), kGreen, 8));
    EXPECT_TRUE(Near(PixelOf(image, 5, 55), kBlue, 8));
    EXPECT_TRUE(Near(PixelOf(image, 75, 55), kYellow, 8));
    EXPECT_TRUE(Near(PixelOf(image, 0, 0), kRed, 8));
    EXPECT_TRUE(Near(PixelOf(image, 79, 59), kYellow, 8));
}

TEST_F(WndImgTest, ShowsThePictureStretchedAndKeepsItWhenANewOneFails)
{
    EXPECT_FALSE(m_img.HasImage());
    // With no picture, the window is all black.
    const QImage black = Picture("wndimg_empty.png");
    EXPECT_EQ(InkOf(black, kBlack).right, 0);

    EXPECT_TRUE(m_img.SetImageFile(Path("quad.png").c_str()));
    EXPECT_TRUE(m_img.HasImage());
    ExpectQuadrants(Picture("wndimg_picture.png"));

    const std::wstring folder = m_dir.Path().wstring();
    // A missing file, a broken one, a folder and an empty path each fail and leave the last good
    // picture showing.
    for (const std::wstring& bad : {Path("missing.png"), Path("broken.jpg"), folder, std::wstring()}) {
        EXPECT_FALSE(m_img.SetImageFile(bad.c_str()));
        EXPECT_TRUE(m_img.HasImage());
    }
    EXPECT_FALSE(m_img.SetImageFile(nullptr));
    ExpectQuadrants(Picture("wndimg_kept.png"));

    m_img.ClearImage();
    EXPECT_FALSE(m_img.HasImage());
    EXPECT_EQ(InkOf(Picture("wndimg_cleared.png"), kBlack).right, 0);
}

TEST_F(WndImgTest, CaptionIsWhiteAndCentred)
{
    m_img.SetCaption(L"CH 3");
    const QImage image = Picture("wndimg_caption.png");
    const RECT ink = InkOf(image, kBlack);
    ASSERT_GT(ink.right, ink.left);
    // The caption is centred on the window's middle, (40,30), within a few pixels.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 40.0, 2.5);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30.0, 4.0);
    int white = 0;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x)
            white += PixelOf(image, x, y) == kWhite;
    EXPECT_GT(white, 10);

    // Over a picture too.
    ASSERT_TRUE(m_img.SetImageFile(Path("small.bmp").c_str()));
    const QImage over = Picture("wndimg_caption_picture.png");
    // The caption sits in the middle, so the small picture's red quadrant still shows at (2,2).
    EXPECT_TRUE(Near(PixelOf(over, 2, 2), kRed, 8));
    m_img.SetCaption(nullptr);
    EXPECT_TRUE(m_img.GetCaption().empty());
}

TEST_F(WndImgTest, ClicksArePostedToTheChosenWindows)
{
    // The item index is sent as wParam of every notification.
    m_img.SetItemIndex(7);
    m_img.SetLButtonDownNotify(m_owner.m_hWnd, kThumbLButtonDown);
    m_img.SetDblClkNotify(m_owner.m_hWnd, kThumbDblClk);
    m_img.SetRButtonDownNotify(m_owner.m_hWnd, kThumbRButtonDown);

    // A double-click gives a left press and then a double-click notification, and the right click
    // gives its own, so three arrive in that order.
    DoubleClickAt(m_img.m_hWnd, 10, 10);
    RightClickAt(m_img.m_hWnd, 20, 20);
    ASSERT_TRUE(PumpUntil([&] { return m_owner.seen.size() >= 3; }));
    // Pumps a little longer so that a fourth, unwanted notification would be caught.
    PumpFor(50);
    ASSERT_EQ(m_owner.seen.size(), 3u);
    const UINT order[] = {kThumbLButtonDown, kThumbDblClk, kThumbRButtonDown};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m_owner.seen[i].message, order[i]) << i;
        EXPECT_EQ(m_owner.seen[i].wParam, 7u) << i;
    }

    // Without a receiver nothing is posted.
    m_owner.seen.clear();
    // A second image with no receivers set.
    CWndImg quiet;
    ASSERT_TRUE(quiet.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(100, 0, 140, 40), &m_owner, 8));
    DoubleClickAt(quiet.m_hWnd, 5, 5);
    RightClickAt(quiet.m_hWnd, 5, 5);
    PumpFor(100);
    EXPECT_TRUE(m_owner.seen.empty());
}

class MemDCExTest : public ::testing::Test
{
protected:
    CDC* Target(Surface& s)
    {
        // Attaches the Surface's DC. TearDown detaches it again so the CDC destructor does not
        // delete the Surface's DC.
        m_target.Attach(s.Dc());
        return &m_target;
    }
    void TearDown() override { m_target.Detach(); }
    CDC m_target;
};

TEST_F(MemDCExTest, CopiesBackOnlyItsRectangle)
{
    Surface s(50, 50);
    {
        CMemDCEx mem(Target(s), RECT{10, 10, 30, 30}, FALSE);
        EXPECT_TRUE(mem.IsMemDC());
        // Drawn in the target's coordinates; what falls outside is lost.
        mem.FillSolidRect(0, 0, 50, 50, kRed);
        EXPECT_EQ(s.At(15, 15), kWhite); // nothing reaches the target before the end
    }
    s.Save("memdc_rect.png");
    // Only the 20 by 20 rectangle is copied back: 400 pixels, with ink from 10 to 30 both ways.
    EXPECT_EQ(s.Count(kRed, 0, 0, 50, 50), 400);
    const RECT ink = s.Ink();
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.right, 30);
    EXPECT_EQ(ink.bottom, 30);
}

TEST_F(MemDCExTest, CopyBackgroundStartsFromTheTargetsPixels)
{
    Surface s(50, 50);
    const RECT blue{0, 0, 20, 20};
    HBRUSH brush = ::CreateSolidBrush(kBlue);
    ::FillRect(s.Dc(), &blue, brush);
    ::DeleteObject(brush);
    {
        // TRUE copies the target's pixels into the buffer first, so the part of the blue square
        // inside 10 to 20 survives the copy back.
        CMemDCEx mem(Target(s), RECT{10, 10, 30, 30}, TRUE);
        mem.FillSolidRect(10, 25, 20, 1, kGreen);
    }
    s.Save("memdc_copybk.png");
    EXPECT_EQ(s.At(15, 15), kBlue);
    EXPECT_EQ(s.At(25, 15), kWhite);
    EXPECT_EQ(s.At(15, 25), kGreen);
    EXPECT_EQ(s.At(29, 25), kGreen);
    // (5,5) lies outside the rectangle and is never touched.
    EXPECT_EQ(s.At(5, 5), kBlue);
}

TEST_F(MemDCExTest, AnEmptyRectangleTakesTheClipBox)
{
    Surface s(50, 50);
    CDC* target = Target(s);
    target->IntersectClipRect(5, 8, 15, 28);
    {
        // An empty rectangle takes the target's clip box, 10 by 20, so 200 pixels end up red.
        CMemDCEx mem(target, RECT{0, 0, 0, 0}, FALSE);
        EXPECT_EQ(mem.GetRect(), CRect(5, 8, 15, 28));
        mem.FillSolidRect(0, 0, 50, 50, kRed);
    }
    target->SelectClipRgn(nullptr);
    EXPECT_EQ(s.Count(kRed, 0, 0, 50, 50), 200);
    EXPECT_EQ(s.At(5, 8), kRed);
    // The right edge, 15, is exclusive.
    EXPECT_EQ(s.At(15, 8), kWhite);
}

TEST_F(MemDCExTest, APrinterIsDrawnOnDirectly)
{
    TempDir dir;
    const std::string pdf = dir.Child("page.pdf");
    {
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(72);
        // A GDI DC that draws into the PDF writer at 72 DPI.
        HDC hdc = vantor::gdi::CreateDcForPagedDevice(&writer);
        ASSERT_NE(hdc, nullptr);
        CDC printer;
        printer.Attach(hdc);
        ASSERT_TRUE(printer.IsPrinting());
        {
            // On a printing DC no buffer is made, and the object draws on the printer's own HDC.
            CMemDCEx mem(&printer, RECT{0, 0, 100, 100}, FALSE);
            EXPECT_FALSE(mem.IsMemDC());
            EXPECT_EQ(mem.GetSafeHdc(), hdc);
            EXPECT_TRUE(mem.IsPrinting());
            mem.FillSolidRect(10, 10, 50, 50, kRed);
        }
        // The printer's DC is still there after the surface went.
        EXPECT_GT(printer.GetDeviceCaps(LOGPIXELSX), 0);
        printer.FillSolidRect(20, 20, 10, 10, kBlue);
        printer.EndDoc();
        printer.Detach();
        ::DeleteDC(hdc);
    }
    EXPECT_GT(std::filesystem::file_size(pdf), 100u);
}

// A window painted through PaintBuffered: vertical bands whose colour depends on x, drawn
// over the whole client area every time; it notes the part its surface covered.
class CBandsWnd : public CWnd
{
public:
    std::vector<CRect> surfaces;

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint()
    {
        // Records the clip box of the surface it is given, then fills the whole client in 10-pixel
        // bands whose colour depends only on x.
        PaintBuffered(this, [this](HDC hdc, const RECT& client) {
            CRect box;
            ::GetClipBox(hdc, &box);
            surfaces.push_back(box);
            for (int x = client.left; x < client.right; x += 10) {
                const RECT band{x, client.top, std::min<LONG>(x + 10, client.right), client.bottom};
                HBRUSH brush = ::CreateSolidBrush(RGB(x % 256, (x * 3) % 256, 128));
                ::FillRect(hdc, &band, brush);
                ::DeleteObject(brush);
            }
        });
    }
    // Returning TRUE skips erasing, so the only pixels are the ones PaintBuffered copies in.
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
};

BEGIN_MESSAGE_MAP(CBandsWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// A part of the window painted again costs a surface of that part only, and the window's
// picture is the same as after the whole paint.
TEST(PaintBufferedTest, APartRepaintedDrawsOnlyThatPartAndMatchesTheWhole)
{
    CBandsWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    wnd.Invalidate();
    wnd.UpdateWindow();
    PumpFor(50);
    ASSERT_FALSE(wnd.surfaces.empty());
    // A full invalidation gives a surface of the whole 300 by 200 client.
    EXPECT_EQ(wnd.surfaces.back(), CRect(0, 0, 300, 200));
    const QImage whole = Grab(wnd.m_hWnd, "paintbuffered_whole.png");

    wnd.surfaces.clear();
    // The edges are not on band boundaries, so a wrong x offset in the partial surface would shift
    // the band colours and show in the comparison.
    const CRect part(95, 40, 137, 71);
    wnd.InvalidateRect(&part);
    wnd.UpdateWindow();
    PumpFor(50);
    ASSERT_FALSE(wnd.surfaces.empty());
    for (const CRect& box : wnd.surfaces)
        EXPECT_EQ(box, part) << box.left << "," << box.top << "," << box.right << "," << box.bottom;
    // The partly repainted picture must equal the whole one, pixel for pixel.
    EXPECT_EQ(Grab(wnd.m_hWnd, "paintbuffered_part.png"), whole);
    wnd.DestroyWindow();
}
} // namespace

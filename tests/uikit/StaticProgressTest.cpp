/*
 * Tests CStaticProgress in two ways: the range, position and step rules on a bar with no window,
 * then a SeekBar fixture that creates the bar as a 200-pixel-wide child of a ReportWindow and
 * drives it with mouse and timer messages. The fixture routes the bar's notifications to that
 * owner, which records them as reports. It also swaps the track timer for a recorder, so no real
 * timer is armed and each test delivers ticks itself with Tick. Positions follow 1000 * x / 200
 * for the 0..1000 range, so x 50 gives 250 and x 120 gives 600.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "BarsTestSupport.h"
#include "UikitTestSupport.h"
#include "tests/support/TestPaths.h"
#include "platform/win/GdiBridge.h"
#include "uikit/GlobalFont.h"
#include "uikit/StaticProgress.h"

using namespace vantor::test;

namespace
{
// Control ID given at Create; each owner report is checked to carry it back as wParam.
constexpr UINT kBarId = 77;

TEST(StaticProgressRange, BoundsAndPositions)
{
    struct Case
    {
        int setMin, setMax, wantMin, wantMax;
    };
    // Equal bounds leave the range at 1..100, reversed bounds come back in order (100..0 reads
    // 0..100), and a negative low bound is kept as given.
    for (const Case& c : {Case{5, 5, 1, 100}, Case{100, 0, 0, 100}, Case{-20, 40, -20, 40}}) {
        CStaticProgress bar;
        // Set before the range so each case can check that SetRange leaves 50 untouched, even when
        // 50 falls outside -20..40.
        bar.SetPos(50);
        bar.SetRange(c.setMin, c.setMax);
        int lo = 0, hi = 0;
        bar.GetRange(&lo, &hi);
        EXPECT_EQ(lo, c.wantMin) << c.setMin << ".." << c.setMax;
        EXPECT_EQ(hi, c.wantMax) << c.setMin << ".." << c.setMax;
        // A new range leaves the position where it was.
        EXPECT_EQ(bar.GetPos(), 50);
    }

    CStaticProgress bar;
    bar.SetRange(0, 10);
    // Positions outside the range are refused and leave the position alone; the bound itself is
    // accepted.
    EXPECT_FALSE(bar.SetPos(11));
    EXPECT_FALSE(bar.SetPos(-1));
    EXPECT_TRUE(bar.SetPos(10));
    EXPECT_EQ(bar.GetPos(), 10);
    EXPECT_FALSE(bar.SetStep(0));
    EXPECT_TRUE(bar.SetStep(4));
    bar.SetPos(5);
    // From 5 a step of 4 lands on 9 inside 0..10; the next step would reach 13, so StepIt returns
    // false but still stops the position at the upper bound 10.
    EXPECT_TRUE(bar.StepIt());
    EXPECT_EQ(bar.GetPos(), 9);
    EXPECT_FALSE(bar.StepIt());
    EXPECT_EQ(bar.GetPos(), 10);
    // OffsetPos, unlike StepIt, refuses an offset that leaves the range and does not move the
    // position at all.
    EXPECT_FALSE(bar.OffsetPos(25));
    EXPECT_EQ(bar.GetPos(), 10);
}

class SeekBar : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The bar spans x 10..210 of the owner, which gives the 200-pixel track that the position
        // arithmetic in every test relies on.
        ASSERT_TRUE(m_owner.Open(260, 60));
        ASSERT_TRUE(m_bar.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BITMAP, CRect(10, 10, 210, 30),
                                 &m_owner, kBarId));
        m_bar.SetRange(0, 1000);
        m_bar.SetPos(0);
        m_bar.SetNotifyWnd(m_owner.m_hWnd);
        // Each arming interval is appended to m_armed instead of starting a real timer, so tests
        // can see the first interval and every later one.
        m_bar.SetTrackTimer([this](UINT ms) { m_armed.push_back(ms); });
        // probe is read when each report arrives, so a report shows the bar position as the owner
        // would see it at that moment.
        m_owner.probe = [this] { return m_bar.GetPos(); };
    }
    void TearDown() override { m_owner.DestroyWindow(); }

    // Sends straight to the bar at y 10, inside its 20-pixel height; keys becomes wParam, so
    // MK_LBUTTON or 0 tells the bar whether the left button is held.
    void Mouse(UINT message, int x, WPARAM keys)
    {
        ::SendMessage(m_bar.m_hWnd, message, keys, MAKELPARAM(x, 10));
    }
    void Press(int x) { Mouse(WM_LBUTTONDOWN, x, MK_LBUTTON); }
    void Drag(int x) { Mouse(WM_MOUSEMOVE, x, MK_LBUTTON); }
    void Release(int x) { Mouse(WM_LBUTTONUP, x, 0); }
    // Delivers one tick of the track timer synchronously, by its timer ID.
    void Tick() { ::SendMessage(m_bar.m_hWnd, WM_TIMER, CStaticProgress::kTrackTimer, 0); }

    ReportWindow m_owner{
        {WM_PROGRESS_PRESSED, WM_PROGRESS_TRACKING, WM_PROGRESS_RELEASED, WM_PROGRESS_MOUSEMOVE}};
    CStaticProgress m_bar;
    std::vector<UINT> m_armed;
};

TEST_F(SeekBar, PressTrackingAndReleaseReachTheOwnerInOrder)
{
    Press(50); // a quarter of the 200-pixel bar
    EXPECT_EQ(CWnd::GetCapture(), &m_bar);
    EXPECT_TRUE(m_bar.IsDragging());
    // The press seeks at once: x 50 of 200 is a quarter of 1000.
    EXPECT_EQ(m_bar.GetPos(), 250);
    // The press arms the timer exactly once, at the first interval.
    EXPECT_EQ(m_armed, std::vector<UINT>{CStaticProgress::kFirstTrackMs});
    std::vector<Report> got = m_owner.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_PROGRESS_PRESSED));
    EXPECT_EQ(got[0].wParam, kBarId);
    // The press point is the position when the owner hears of it.
    EXPECT_EQ(got[0].probed, 250);

    // A tick with nothing new reports nothing and re-arms at the slower pace.
    Tick();
    EXPECT_TRUE(m_owner.reports.empty());
    EXPECT_EQ(m_armed.back(), CStaticProgress::kTrackMs);

    // Each move is reported right away with its raw mouse point, but only changes the pending
    // position.
    Drag(100);
    Drag(120);
    // Tracking is sent at the tick, not at each move.
    EXPECT_TRUE(m_owner.Of(WM_PROGRESS_TRACKING).empty());
    Tick();
    // Sent, so the owner has it before the tick returns.
    ASSERT_EQ(m_owner.Of(WM_PROGRESS_TRACKING).size(), 1u);
    // Only the last drag point counts: x 120 gives 600.
    EXPECT_EQ(m_owner.Of(WM_PROGRESS_TRACKING)[0].lParam, 600);
    // A second tick with the position unchanged sends no second tracking report.
    Tick();
    EXPECT_EQ(m_owner.Of(WM_PROGRESS_TRACKING).size(), 1u);
    got = m_owner.Take();
    // Take returns the tracking report ahead of the two mouse-move reports.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_PROGRESS_TRACKING));
    EXPECT_EQ(got[1].message, static_cast<UINT>(WM_PROGRESS_MOUSEMOVE));
    EXPECT_EQ(got[1].lParam, MAKELPARAM(100, 10));
    EXPECT_EQ(got[2].lParam, MAKELPARAM(120, 10));

    Release(120);
    EXPECT_FALSE(m_bar.IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    const size_t armedBefore = m_armed.size();
    Tick(); // the timer dies at the first tick after the release
    // No arming after the release, so the timer is not restarted.
    EXPECT_EQ(m_armed.size(), armedBefore);
    got = m_owner.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_PROGRESS_RELEASED));
    // The release carries the final position, 600.
    EXPECT_EQ(got[0].lParam, 600);
}

TEST_F(SeekBar, DesktopClickReachesTheBarAndItHasItsTip)
{
    // Mouse input from the desktop, not sent messages: the bar takes it (SS_NOTIFY).
    ClickAt(m_bar.m_hWnd, 150, 10);
    const std::vector<Report> got = m_owner.Take();
    std::vector<UINT> order;
    for (const Report& r : got)
        if (r.message != WM_PROGRESS_MOUSEMOVE)
            order.push_back(r.message);
    // Mouse-move reports from the synthetic click are dropped; press and release must each appear
    // once, in that order.
    EXPECT_EQ(order, (std::vector<UINT>{WM_PROGRESS_PRESSED, WM_PROGRESS_RELEASED}));
    // x 150 of 200 seeks to 750.
    EXPECT_EQ(m_bar.GetPos(), 750);
    EXPECT_FALSE(m_bar.IsDragging());

    EXPECT_TRUE(m_bar.GetToolTip().IsCreated());
    EXPECT_EQ(m_bar.GetToolTip().GetDefaultTipPlacement(), 0u);
    EXPECT_EQ(m_bar.GetToolTip().GetDefaultBehaviour(), 1u);
}

// The bar's own tip covers the whole bar, and shows in the program's normal font whatever
// font the tip window was last given.
TEST_F(SeekBar, ItsTipTextShowsOverTheWholeBarInTheNormalFont)
{
    const HFONT normal = CGlobalFont::GetInstance().GetNormalFont();
    CPPToolTip& tip = m_bar.GetToolTip();
    // A null text removes the bar's tool from its tip.
    m_bar.SetTipText(nullptr);
    EXPECT_FALSE(tip.HasTool(&m_bar));
    m_bar.SetTipText(L"Seek");
    EXPECT_EQ(tip.GetTipText(&m_bar), CString(L"Seek"));
    // A short 20 ms delay keeps each PumpUntil wait brief.
    tip.SetDelayTime(20);

    // A large Courier font is set beforehand, so the check after the loop shows that the tip
    // replaced it with the normal font.
    QToolTip::setFont(QFont(QStringLiteral("Courier"), 30));
    for (int x : {1, 100, 198}) {
        SCOPED_TRACE(x);
        // A relayed leave lets the tip show afresh at each point; x 1, 100 and 198 cover the
        // start, middle and end of the bar.
        MSG leave{m_bar.m_hWnd, WM_MOUSELEAVE, 0, 0, 0, {0, 0}};
        tip.RelayEvent(&leave);
        SendMouse(m_bar.m_hWnd, x, 10, QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons());
        ASSERT_TRUE(PumpUntil([&] { return !tip.GetShownText().IsEmpty(); }));
        EXPECT_EQ(tip.GetShownText(), CString(L"Seek"));
    }
    // Converted through the GDI bridge so it compares as a Qt font.
    const QFont want = vantor::gdi::FontOf(normal);
    EXPECT_EQ(QToolTip::font().family(), want.family());
    EXPECT_EQ(QToolTip::font().pixelSize(), want.pixelSize());
    EXPECT_EQ(QToolTip::font().bold(), want.bold());
    tip.Pop();
}

TEST_F(SeekBar, DraggingPastTheEndsGivesTheBounds)
{
    // While captured, dragging keeps clamping: x -40 gives 0 and x 400 gives 1000.
    Press(100);
    Drag(-40);
    EXPECT_EQ(m_bar.GetPos(), 0);
    Drag(400);
    EXPECT_EQ(m_bar.GetPos(), 1000);
    Release(400);
}

TEST_F(SeekBar, LostCaptureEndsTheDragWithOneRelease)
{
    struct Case
    {
        const char* name;
        std::function<void(SeekBar&)> interrupt;
    };
    // Three ways of ending a drag: the owner takes capture, WM_CANCELMODE arrives, or a move comes
    // with no button in its key state.
    const std::vector<Case> cases = {
        {"another window captures", [](SeekBar& t) { t.m_owner.SetCapture(); }},
        {"cancel mode", [](SeekBar& t) { ::SendMessage(t.m_bar.m_hWnd, WM_CANCELMODE, 0, 0); }},
        {"button came up unseen", [](SeekBar& t) { t.Mouse(WM_MOUSEMOVE, 150, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_bar.SetPos(0);
        Press(40);
        Drag(80);
        // Clears the press and move reports, so only what the interrupt produces is counted.
        m_owner.Take();
        // In the first case the owner keeps capture, which the ReleaseCapture at the end of each
        // pass gives up.
        c.interrupt(*this);
        EXPECT_FALSE(m_bar.IsDragging());
        EXPECT_NE(CWnd::GetCapture(), &m_bar);
        std::vector<Report> got = m_owner.Take();
        std::erase_if(got, [](const Report& r) { return r.message == WM_PROGRESS_MOUSEMOVE; });
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].message, static_cast<UINT>(WM_PROGRESS_RELEASED));
        // The release carries 400, the position set by Drag(80).
        EXPECT_EQ(got[0].lParam, 400);

        // Afterwards the mouse no longer seeks and the late release is not a second one.
        Drag(180);
        Tick();
        Release(180);
        // Neither the late move nor the late release seeks.
        EXPECT_EQ(m_bar.GetPos(), 400);
        EXPECT_TRUE(m_owner.Take().size() == 1u) << "only the mouse-move report";
        ::ReleaseCapture();
    }
}

TEST_F(SeekBar, MouseWithoutAPressNeverSeeksNorReleases)
{
    // Starts mid-range so any unwanted seek would show.
    m_bar.SetPos(300);
    Mouse(WM_MOUSEMOVE, 150, 0);
    Mouse(WM_MOUSEMOVE, 160, MK_LBUTTON); // a button held since before it came over the bar
    // A release with no press before it is not reported.
    Release(160);
    EXPECT_EQ(m_bar.GetPos(), 300);
    const std::vector<Report> got = m_owner.Take();
    // Only the two moves are reported, whatever their key state.
    ASSERT_EQ(got.size(), 2u);
    for (const Report& r : got)
        EXPECT_EQ(r.message, static_cast<UINT>(WM_PROGRESS_MOUSEMOVE));
}

TEST_F(SeekBar, TrackingRunsOnTheRealTimer)
{
    // Null restores the bar's real timer, so tracking now depends on the message loop that
    // PumpUntil runs.
    m_bar.SetTrackTimer(nullptr);
    Press(20);
    Drag(160);
    EXPECT_TRUE(PumpUntil([&] { return !m_owner.Of(WM_PROGRESS_TRACKING).empty(); }));
    Release(160);
    ASSERT_FALSE(m_owner.Of(WM_PROGRESS_TRACKING).empty());
    // x 160 of 200 gives 800.
    EXPECT_EQ(m_owner.Of(WM_PROGRESS_TRACKING).back().lParam, 800);
}

TEST_F(SeekBar, PaintsTrackDoneLayerAndThumb)
{
    TempDir dir;
    const auto back = dir.Path() / "progress.bmp";
    const auto done = dir.Path() / "progress_sel.bmp";
    const auto thumb = dir.Path() / "progress_thumb.bmp";
    WriteBarSkin(back, 200, 8, QColor(0xD5, 0xDA, 0xE0));
    WriteBarSkin(done, 200, 8, QColor(0x1F, 0x6F, 0xD1));
    WriteKnobSkin(thumb, 12, Qt::white, QColor(0x1F, 0x6F, 0xD1));
    // Track picture and done-layer picture, each a solid 200 by 8 bar.
    m_bar.SetBitmapFiles(back.wstring().c_str(), done.wstring().c_str());
    m_bar.SetThumbBitmapFile(thumb.wstring().c_str());
    m_bar.SetThumbBitmapFile(L"/nonexistent/thumb.bmp"); // keeps the thumb it has

    struct Case
    {
        int pos;
        const char* picture;
    };
    for (const Case& c :
         {Case{0, "seekbar_start.png"}, Case{500, "seekbar_half.png"}, Case{1000, "seekbar_end.png"}}) {
        m_bar.SetPos(c.pos);
        const QImage image = Grab(m_bar.m_hWnd, c.picture);
        ASSERT_EQ(image.width(), 200);
        // The row through the middle of the picture.
        const int mid = image.height() / 2;
        // The thumb's white face sits inside the bar at its centre point.
        int whiteFrom = -1, whiteTo = -1;
        // Finds the first and last white pixel in that row.
        for (int x = 0; x < image.width(); ++x)
            if (PixelOf(image, x, mid) == kWhite) {
                whiteFrom = whiteFrom < 0 ? x : whiteFrom;
                whiteTo = x;
            }
        ASSERT_GE(whiteFrom, 0) << c.picture;
        // The 12-pixel thumb centres on the position and is pushed inside at the ends.
        const int left = std::clamp(200 * c.pos / 1000 - 6, 0, 200 - 12);
        EXPECT_GE(whiteFrom, left) << c.picture;
        EXPECT_LT(whiteTo, left + 12) << c.picture;
        // At least five white pixels, so a single stray white pixel cannot pass.
        EXPECT_GE(whiteTo - whiteFrom, 4) << c.picture;
        if (c.pos == 500) {
            // At half, x 50 lies left of the position and shows the done layer; x 150 lies right
            // and shows the bare track.
            EXPECT_TRUE(Near(PixelOf(image, 50, mid), kSkinAccent, 8));
            EXPECT_TRUE(Near(PixelOf(image, 150, mid), kSkinTrack, 8));
        }
    }
}

TEST_F(SeekBar, PositionBeyondANewRangePaintsInsideTheBar)
{
    TempDir dir;
    WriteFlatSkin(dir.Path() / "b.bmp", 20, 8, QColor(0xD5, 0xDA, 0xE0));
    WriteFlatSkin(dir.Path() / "d.bmp", 20, 8, QColor(0x1F, 0x6F, 0xD1));
    m_bar.SetBitmapFiles((dir.Path() / "b.bmp").wstring().c_str(), (dir.Path() / "d.bmp").wstring().c_str());
    struct Case
    {
        int pos;
        COLORREF painted;
        const char* picture;
    };
    for (const Case& c :
         {Case{900, kSkinAccent, "seekbar_over.png"}, Case{-50, kSkinTrack, "seekbar_under.png"}}) {
        // A wide range first, so SetPos accepts 900 and -50.
        m_bar.SetRange(-100, 1000);
        ASSERT_TRUE(m_bar.SetPos(c.pos));
        m_bar.SetRange(0, 100); // the position stays outside until the owner sets one
        const QImage image = Grab(m_bar.m_hWnd, c.picture);
        // Left end, middle and right end: above the top the whole bar shows the done layer, below
        // the bottom the whole bar shows bare track.
        for (int x : {0, 100, 199})
            EXPECT_TRUE(Near(PixelOf(image, x, 10), c.painted, 8)) << c.picture << " x=" << x;
    }
}
} // namespace

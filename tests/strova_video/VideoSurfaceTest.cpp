// Pictures handed straight to a window's sink, so every pixel the window should show is known.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "VideoTestSupport.h"
#include "libs/strova/VideoSurface.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

using namespace vantor::test;

namespace
{
// The window is exactly twice the picture each way, so each picture pixel covers 2x2 window pixels
// and each picture quadrant fills a 160x80 quadrant of the window.
constexpr int kPicW = 160;
constexpr int kPicH = 80;
constexpr int kWinW = 320;
constexpr int kWinH = 160;

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// Quadrants red (or topLeft), green / blue, white.
std::vector<std::uint32_t> Quadrants(QRgb topLeft = qRgb(255, 0, 0))
{
    // QRgb is 0xAARRGGBB, so on little-endian Windows each value lies in memory as B, G, R, A,
    // which is why Show hands the buffer over as BGRA.
    std::vector<std::uint32_t> px(kPicW * kPicH);
    for (int y = 0; y < kPicH; ++y)
        for (int x = 0; x < kPicW; ++x) {
            const bool right = x >= kPicW / 2;
            const bool bottom = y >= kPicH / 2;
            px[y * kPicW + x] = bottom ? (right ? kWhite : kBlue) : (right ? kGreen : topLeft);
        }
    return px;
}

bool Near(QRgb a, QRgb b)
{
    // A difference under 40 per channel absorbs the blur of scaling and the YUV round trip of the
    // planes path.
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 &&
           std::abs(qBlue(a) - qBlue(b)) < 40;
}

// Formats a colour as r,g,b for failure messages.
std::string Name(QRgb c)
{
    return std::to_string(qRed(c)) + "," + std::to_string(qGreen(c)) + "," + std::to_string(qBlue(c));
}

class VideoSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pane.CreatePopup(kWinW, kWinH));
        // The sink is made for the pane's window and fed directly by the tests, with no player in
        // between.
        m_sink = strova::MakeVideoSink(m_pane.m_hWnd, nullptr);
        ASSERT_TRUE(m_sink);
    }
    void TearDown() override
    {
        // The sink is released before the window it draws into is destroyed.
        m_sink.reset();
        m_pane.DestroyWindow();
    }

    void Show(const std::vector<std::uint32_t>& px, const STROVA_VIEW& view)
    {
        const auto* bgra = reinterpret_cast<const std::uint8_t*>(px.data());
        if (m_asPlanes) {
            // The planes the decoder would give: YUV 4:2:0 of the same pixels.
            auto yuv = std::make_shared<std::vector<std::uint8_t>>(kPicW * kPicH * 3 / 2);
            // For 160x80 the luma plane is 12800 bytes and each 80x40 chroma plane 3200, so 19200
            // in all, with the planes starting at offsets 0, 12800 and 16000.
            std::uint8_t* planes[3] = {yuv->data(), yuv->data() + kPicW * kPicH,
                                       yuv->data() + kPicW * kPicH * 5 / 4};
            int strides[3] = {kPicW, kPicW / 2, kPicW / 2};
            SwsContext* sws = sws_getContext(kPicW, kPicH, AV_PIX_FMT_BGRA, kPicW, kPicH, AV_PIX_FMT_YUV420P,
                                             SWS_BILINEAR, nullptr, nullptr, nullptr);
            const std::uint8_t* src[1] = {bgra};
            const int srcStride[1] = {kPicW * 4};
            sws_scale(sws, src, srcStride, 0, kPicH, planes, strides);
            sws_freeContext(sws);
            // The buffer goes in as shared ownership because the planes are turned into pixels
            // only when painted, after Show has returned.
            const STROVA_PLANES p{0,
                                  kPicW,
                                  kPicH,
                                  AV_PIX_FMT_YUV420P,
                                  {planes[0], planes[1], planes[2]},
                                  {strides[0], strides[1], strides[2]},
                                  ++m_stamp,
                                  1,
                                  &view,
                                  yuv};
            ASSERT_TRUE(m_sink->OnPlanes(p));
            return;
        }
        // Each picture, in either path, gets a larger stamp than the one before.
        STROVA_PICTURE p{0, kPicW, kPicH, kPicW * 4, bgra, ++m_stamp, 1, &view};
        m_sink->OnPicture(p);
    }

    // Shows the picture and waits until the window shows every probe's colour (the check itself
    // follows; the previous picture may still be up for a moment).
    QImage ShowAndGrab(const std::vector<std::uint32_t>& px, const STROVA_VIEW& view,
                       const std::vector<std::pair<QPoint, QRgb>>& probes)
    {
        Show(px, view);
        QImage shot;
        // The wait's own result is ignored: callers check the probes themselves so that a failure
        // names the pixel and its colour.
        PumpUntil(
            [&] {
                shot = Grab(m_pane.m_hWnd);
                if (shot.isNull())
                    return false;
                for (const auto& [at, colour] : probes)
                    if (!Near(shot.pixel(at), colour))
                        return false;
                return true;
            },
            5000);
        return shot;
    }

    CPaneWnd m_pane;
    std::shared_ptr<IStrovaFrameSink> m_sink;
    std::uint64_t m_stamp = 0;
    bool m_asPlanes = false; // pictures as the decoder's planes, turned into pixels when painted
};

using Probe = std::pair<QPoint, QRgb>;

struct LookCase
{
    const char* name;
    STROVA_VIEW view;
    std::vector<Probe> probes;
};

STROVA_VIEW Zoomed(int factor, int cx, int cy)
{
    STROVA_VIEW v{};
    v.nZoomFactor = factor;
    v.nZoomX = cx;
    v.nZoomY = cy;
    return v;
}

TEST_F(VideoSurfaceTest, PictureIsScaledZoomedCutAndMirrored)
{
    STROVA_VIEW plain{};
    STROVA_VIEW mirror{};
    mirror.bMirror = TRUE;
    STROVA_VIEW play{};
    // Play rectangles are in picture pixels: this one is the bottom-right, white quadrant.
    play.rcPlay = RECT{kPicW / 2, kPicH / 2, kPicW, kPicH};
    STROVA_VIEW playMirror = play;
    playMirror.bMirror = TRUE;
    // Worked cases: 2x on (250,250) centres on picture pixel (40,20) and shows 80x40 from (0,0),
    // the whole red quadrant; 4x on the middle shows 40x20 from (60,30), keeping all four
    // quadrants in place; 4x on (800,800) shows (108,54) to (148,74), all white.
    const LookCase cases[] = {
        {"scaled to the window",
         plain,
         {{{40, 40}, kRed}, {{280, 40}, kGreen}, {{40, 120}, kBlue}, {{280, 120}, kWhite}}},
        {"mirrored",
         mirror,
         {{{40, 40}, kGreen}, {{280, 40}, kRed}, {{40, 120}, kWhite}, {{280, 120}, kBlue}}},
        {"zoom 2x on the top-left quarter",
         Zoomed(200, 250, 250),
         {{{10, 10}, kRed}, {{310, 150}, kRed}, {{160, 80}, kRed}}},
        {"zoom 4x on the middle",
         Zoomed(400, 500, 500),
         {{{40, 40}, kRed}, {{280, 40}, kGreen}, {{40, 120}, kBlue}, {{280, 120}, kWhite}}},
        {"zoom 4x, centre off the middle", Zoomed(400, 800, 800), {{{10, 10}, kWhite}, {{310, 150}, kWhite}}},
        {"play rectangle of the bottom-right quarter", play, {{{10, 10}, kWhite}, {{310, 150}, kWhite}}},
        {"play rectangle mirrored", playMirror, {{{10, 10}, kWhite}, {{310, 150}, kWhite}}},
    };
    const auto px = Quadrants();
    // Every case runs once from BGRA pixels and once from YUV planes.
    for (const bool planes : {false, true})
        for (const LookCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (planes ? ", from planes" : ""));
            m_asPlanes = planes;
            const QImage shot = ShowAndGrab(px, c.view, c.probes);
            ASSERT_FALSE(shot.isNull());
            std::string file = std::string("video_") + c.name + (planes ? " planes" : "") + ".png";
            // Spaces and commas become underscores in the artifact file name.
            std::replace_if(
                file.begin(), file.end(), [](char ch) { return ch == ' ' || ch == ','; }, '_');
            SaveArtifact(shot, file);
            for (const auto& [at, want] : c.probes)
                EXPECT_TRUE(Near(shot.pixel(at), want))
                    << "at " << at.x() << "," << at.y() << " got " << Name(shot.pixel(at));
        }
}

TEST_F(VideoSurfaceTest, DragMovesTheZoomedPictureAndTheMoveStays)
{
    m_asPlanes = true;
    const auto px = Quadrants();
    // 2x around the middle: the red/green edge sits in the window's middle column.
    STROVA_VIEW v = Zoomed(200, 500, 500);
    // The shown part is x 40..120 of the picture at 4 window pixels each, so the edge at picture x
    // 80 lands at window x 160 and the probe at 200 is green.
    const QPoint probe(200, 40);
    QImage shot = ShowAndGrab(px, v, {{probe, kGreen}});
    EXPECT_TRUE(Near(shot.pixel(probe), kGreen)) << Name(shot.pixel(probe));

    // A quarter of the window to the right carries the edge to x = 240.
    v.bDragging = TRUE;
    // A pan of -0.25/2 = -0.125 of the picture moves the shown part 20 pixels left to x 20..100,
    // putting the edge at (80-20)*4 = 240.
    v.ptDragStart = POINT{500, 500};
    v.ptDragNow = POINT{750, 500};
    shot = ShowAndGrab(px, v, {{probe, kRed}, {QPoint(260, 40), kGreen}});
    EXPECT_TRUE(Near(shot.pixel(probe), kRed)) << Name(shot.pixel(probe));
    EXPECT_TRUE(Near(shot.pixel(260, 40), kGreen)) << Name(shot.pixel(260, 40));
    SaveArtifact(shot, "video_drag.png");

    // The drag ends as the library reports it: no drag, both points 0. The next picture (its
    // top-left quarter blue now) still shows the moved part.
    v.bDragging = FALSE;
    v.ptDragStart = v.ptDragNow = POINT{0, 0};
    shot = ShowAndGrab(Quadrants(kBlue), v, {{QPoint(40, 40), kBlue}});
    // Blue at the probe needs both the new picture and the kept pan; without the pan the probe
    // would fall in the green quadrant.
    EXPECT_TRUE(Near(shot.pixel(probe), kBlue)) << "the move was lost: " << Name(shot.pixel(probe));

    // Back to the whole picture: the kept move goes with the zoom.
    shot = ShowAndGrab(px, STROVA_VIEW{}, {{QPoint(40, 40), kRed}, {QPoint(200, 40), kGreen}});
    // With no zoom the kept pan has no effect, so x 200 is in the green quadrant again.
    EXPECT_TRUE(Near(shot.pixel(200, 40), kGreen)) << Name(shot.pixel(200, 40));
}

TEST_F(VideoSurfaceTest, OnScreenTextsAreDrawnWhereAndHowAsked)
{
    // Blue picture, yellow texts: one at the top-left, one measured from the bottom-right.
    std::vector<std::uint32_t> px(kPicW * kPicH, kBlue);
    STROVA_VIEW v{};
    const QRgb yellow = qRgb(255, 255, 0);
    auto setItem = [&](int i, const char* text, int left, int top, int pos) {
        std::strncpy(v.osd[i].szText, text, sizeof v.osd[i].szText - 1);
        v.osd[i].nLeft = left;
        v.osd[i].nTop = top;
        v.osd[i].nPosition = pos;
        v.osd[i].crColour = RGB(255, 255, 0);
    };
    // Item 0 is set to position 0 and item 3 to position 3; the top-left and bottom-right boxes
    // below show where each lands.
    setItem(0, "MMMM", 10, 10, 0);
    setItem(3, "WWWW", 10, 10, 3);
    Show(px, v);
    QImage shot;
    auto yellowIn = [&](QRect box) {
        // Counts the pixels near yellow in box, both edges included.
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                n += Near(shot.pixel(x, y), yellow);
        return n;
    };
    const QRect topLeft(0, 0, 120, 40);
    const QRect bottomRight(kWinW - 120, kWinH - 40, 120, 40);
    const QRect middle(100, 50, 120, 60);
    PumpUntil(
        [&] {
            shot = Grab(m_pane.m_hWnd);
            return !shot.isNull() && yellowIn(topLeft) > 0 && yellowIn(bottomRight) > 0;
        },
        5000);
    SaveArtifact(shot, "video_osd.png");
    EXPECT_GT(yellowIn(topLeft), 20);
    EXPECT_GT(yellowIn(bottomRight), 20);
    EXPECT_EQ(0, yellowIn(middle));
    EXPECT_EQ(0, yellowIn(QRect(0, 0, 9, 9))); // the text starts at left/top
    EXPECT_TRUE(Near(shot.pixel(160, 80), kBlue));

    // An empty text takes its item off the picture.
    v.osd[0].szText[0] = 0;
    Show(px, v);
    PumpUntil(
        [&] {
            shot = Grab(m_pane.m_hWnd);
            return yellowIn(topLeft) == 0;
        },
        5000);
    EXPECT_EQ(0, yellowIn(topLeft));
    // Item 3 must stay while item 0 goes, so clearing one text leaves the others.
    EXPECT_GT(yellowIn(bottomRight), 20);
}

TEST_F(VideoSurfaceTest, NewestPictureWinsAndClosingGivesTheWindowBack)
{
    // Pictures pile up on a library thread while the UI thread is busy: only the last is shown.
    const QRgb colours[] = {kRed, kGreen, kBlue, kWhite, kGreen};
    // All five pictures are handed over before the test pumps any message; green also comes second
    // in the list, so the check after PumpFor(200) would catch an older picture coming back.
    std::thread producer([&] {
        STROVA_VIEW v{};
        for (QRgb c : colours) {
            std::vector<std::uint32_t> px(kPicW * kPicH, c);
            Show(px, v);
        }
    });
    producer.join();
    QImage shot;
    PumpUntil(
        [&] {
            shot = Grab(m_pane.m_hWnd);
            return Near(shot.pixel(160, 80), kGreen);
        },
        5000);
    EXPECT_TRUE(Near(shot.pixel(160, 80), kGreen)) << Name(shot.pixel(160, 80));
    PumpFor(200);
    shot = Grab(m_pane.m_hWnd);
    EXPECT_TRUE(Near(shot.pixel(160, 80), kGreen)) << "an older picture came back";

    // OnClosed(0) ends the pictures for the window, after which it shows black again.
    m_sink->OnClosed(0);
    PumpUntil(
        [&] {
            shot = Grab(m_pane.m_hWnd);
            return Near(shot.pixel(160, 80), kBlack);
        },
        5000);
    EXPECT_TRUE(Near(shot.pixel(160, 80), kBlack)) << Name(shot.pixel(160, 80));
}

TEST_F(VideoSurfaceTest, PictureFollowsTheWindowSize)
{
    const auto px = Quadrants();
    ShowAndGrab(px, STROVA_VIEW{}, {{QPoint(280, 120), kWhite}});
    // The window becomes 160x320, taller than wide; the picture is stretched to fill it, so each
    // quadrant covers 80x160 and the probes sit inside their quadrants.
    ASSERT_TRUE(::SetWindowPos(m_pane.m_hWnd, nullptr, 0, 0, 160, 320, SWP_NOMOVE | SWP_NOZORDER));
    QImage shot;
    PumpUntil(
        [&] {
            shot = Grab(m_pane.m_hWnd);
            return shot.size() == QSize(160, 320) && Near(shot.pixel(140, 300), kWhite);
        },
        5000);
    SaveArtifact(shot, "video_resized.png");
    EXPECT_TRUE(Near(shot.pixel(20, 20), kRed)) << Name(shot.pixel(20, 20));
    EXPECT_TRUE(Near(shot.pixel(140, 300), kWhite)) << Name(shot.pixel(140, 300));
    EXPECT_TRUE(Near(shot.pixel(20, 300), kBlue)) << Name(shot.pixel(20, 300));
}

TEST(VideoSinkFactory, SinkMadeOnAWorkerShowsPicturesOnceTheUiRuns)
{
    // The preview worker opens its groups on its own thread.
    CPaneWnd pane;
    ASSERT_TRUE(pane.CreatePopup(kWinW, kWinH));
    std::shared_ptr<IStrovaFrameSink> sink;
    const std::vector<std::uint32_t> px(kPicW * kPicH, kGreen);
    // The sink is made and fed on the worker while the window belongs to the test thread; the
    // check waits for the test thread's pumping to show the picture.
    std::thread worker([&] {
        sink = strova::MakeVideoSink(pane.m_hWnd, nullptr);
        if (!sink)
            return;
        STROVA_VIEW v{};
        STROVA_PICTURE p{0, kPicW, kPicH, kPicW * 4, reinterpret_cast<const std::uint8_t*>(px.data()),
                         1, 1,     &v};
        sink->OnPicture(p);
    });
    worker.join();
    ASSERT_TRUE(sink);
    QImage shot;
    EXPECT_TRUE(PumpUntil(
        [&] {
            shot = Grab(pane.m_hWnd);
            return Near(shot.pixel(160, 80), kGreen);
        },
        5000))
        << Name(shot.pixel(160, 80));
    sink.reset();
    pane.DestroyWindow();
}

TEST(VideoSinkFactory, StaleWindowGetsNoSink)
{
    CPaneWnd pane;
    ASSERT_TRUE(pane.CreatePopup(64, 64));
    // The handle is kept past DestroyWindow so it names a window that no longer exists.
    HWND hwnd = pane.m_hWnd;
    pane.DestroyWindow();
    EXPECT_EQ(nullptr, strova::MakeVideoSink(hwnd, nullptr));
    EXPECT_EQ(nullptr, strova::MakeVideoSink(nullptr, nullptr));
}
} // namespace

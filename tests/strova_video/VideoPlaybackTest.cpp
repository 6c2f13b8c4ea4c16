// A real recording played into real windows: the pictures arrive, the init-draw message comes once
// per channel, and the display callback draws into the picture in video pixels.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "VideoTestSupport.h"
#include "libs/strova/strova.h"
#include "libs/strova/VideoSurface.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestRecording.h"

using namespace vantor::test;

namespace
{
// kShapes is indexed by the channel the display callback reports (0 or 1), while the channel field
// holds the recordings' channel numbers 1 and 2.
struct Shape
{
    int channel;
    int width;
    int height;
};
const Shape kShapes[] = {{1, 192, 96}, {2, 160, 128}};

// Writes a one-channel recording of the given size at 25 fps into the directory and returns its
// path; SetUp treats an empty path as failure.
std::string WriteChannel(const TempDir& dir, const Shape& s)
{
    return RecordingBuilder(dir.Str())
        .Channels({s.channel})
        .Duration(20000)
        .Size(s.width, s.height)
        .Fps(25)
        .Write();
}

// Filled by the display callback and read by the test, so the counters sit behind lock; paint is
// atomic because it is read without the lock, letting the test switch the red corner off during
// play.
struct DisplayLog
{
    std::mutex lock;
    int calls[2] = {0, 0};
    int width[2] = {0, 0};
    int height[2] = {0, 0};
    int wrongSize = 0;
    int noDc = 0;
    std::atomic<bool> paint{true};
};

// Paints the top-left eighth of each picture red through the lent DC.
void OnDisplay(int channel, HDC dc, int width, int height, int, int, int, int, int, void* user)
{
    auto* log = static_cast<DisplayLog*>(user);
    // Channels other than 0 and 1 are dropped so they never index past the two-entry arrays or
    // kShapes.
    if (channel < 0 || channel > 1)
        return;
    {
        std::lock_guard lk(log->lock);
        ++log->calls[channel];
        log->width[channel] = width;
        log->height[channel] = height;
        // Any size other than the recording's own is counted, showing whether the callback works
        // in video pixels rather than the 320x240 pane.
        if (width != kShapes[channel].width || height != kShapes[channel].height)
            ++log->wrongSize;
        if (!dc)
            ++log->noDc;
    }
    if (dc && log->paint) {
        // For the 192x96 channel this is 48x24 pixels, a quarter of each side.
        RECT rc{0, 0, width / 4, height / 4};
        // The brush is made and deleted on each call so no GDI object outlives it.
        HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
        ::FillRect(dc, &rc, red);
        ::DeleteObject(red);
    }
}

bool IsRed(QRgb c)
{
    // Loose thresholds allow for the colour drift of scaling and colour conversion.
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

class VideoPlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        strova::RegisterVideoSurfaces();
        for (int i = 0; i < 2; ++i) {
            const std::string path = WriteChannel(m_dir, kShapes[i]);
            ASSERT_FALSE(path.empty());
            std::strncpy(m_group.szPath[i], path.c_str(), sizeof m_group.szPath[i] - 1);
            m_group.nChannel[i] = kShapes[i].channel;
            // Panes are 320x240, larger than either picture, so each picture is scaled up to fill
            // its pane.
            ASSERT_TRUE(m_panes[i].CreatePopup(320, 240));
        }
        m_group.nCount = 2;
    }
    void TearDown() override
    {
        // Tests that close the player themselves zero m_player so it is not closed a second time
        // here.
        if (m_player) {
            EXPECT_EQ(0, STROVA_CloseFile(m_player));
        }
        StrovaSetSinkFactory(nullptr, nullptr);
        StrovaSetPostMessage(nullptr);
        StrovaSetPictureDC(nullptr, nullptr, nullptr);
        for (CPaneWnd& p : m_panes)
            p.DestroyWindow();
    }

    int Open()
    {
        const int channels[] = {m_group.nChannel[0], m_group.nChannel[1]};
        const HWND windows[] = {m_panes[0].m_hWnd, m_panes[1].m_hWnd};
        return STROVA_OpenFile(nullptr, &m_group, channels, windows, 2, nullptr, 0, 1, &m_player);
    }

    TempDir m_dir;
    FILE_GROUP m_group{};
    CPaneWnd m_panes[2];
    STROVA_HPLAYER m_player = 0;
};

TEST_F(VideoPlaybackTest, PanesShowThePlayingChannelsWithTheCallbacksDrawing)
{
    ASSERT_EQ(0, Open());
    DisplayLog log;
    ASSERT_EQ(0, STROVA_SetMsgInitDraw(m_player, m_panes[0].m_hWnd, kInitDrawMessage));
    ASSERT_EQ(0, STROVA_SetDisplayCallBack(m_player, &log, &OnDisplay));
    const char* plate = "B-VT 1234";
    ASSERT_EQ(0, STROVA_ShowOSDText(m_player, -1, 3, plate, 10, 70, 0, RGB(255, 255, 255)));
    ASSERT_EQ(0, STROVA_Play(m_player));

    // Both panes show a picture with the callback's red corner.
    QImage shots[2];
    const bool shown = PumpUntil([&] {
        for (int i = 0; i < 2; ++i) {
            shots[i] = Grab(m_panes[i].m_hWnd);
            if (shots[i].isNull() || !IsRed(shots[i].pixel(10, 10)))
                return false;
        }
        return true;
    });
    for (int i = 0; i < 2; ++i)
        SaveArtifact(shots[i], "video_playing_pane" + std::to_string(i) + ".png");
    ASSERT_TRUE(shown);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The red eighth covers the left quarter of the pane, the picture the rest.
        EXPECT_TRUE(IsRed(shots[i].pixel(60, 40)));
        EXPECT_FALSE(IsRed(shots[i].pixel(100, 40)));
        EXPECT_FALSE(IsRed(shots[i].pixel(300, 220)));
        EXPECT_NE(shots[i].pixel(300, 220), qRgb(0, 0, 0)) << "the picture did not cover the pane";
    }
    {
        std::lock_guard lk(log.lock);
        EXPECT_GT(log.calls[0], 0);
        EXPECT_GT(log.calls[1], 0);
        EXPECT_EQ(0, log.wrongSize) << log.width[0] << "x" << log.height[0] << ", " << log.width[1] << "x"
                                    << log.height[1];
        EXPECT_EQ(0, log.noDc);
    }

    // Mirrored, the red corner of channel 0 moves to the right; channel 1 stays.
    ASSERT_EQ(0, STROVA_SetMirrorMode(m_player, 0, TRUE));
    // Only channel 0 is mirrored, so its red corner must reach the right edge and leave the left
    // one.
    const bool mirrored = PumpUntil([&] {
        shots[0] = Grab(m_panes[0].m_hWnd);
        return IsRed(shots[0].pixel(310, 10)) && !IsRed(shots[0].pixel(10, 10));
    });
    SaveArtifact(shots[0], "video_playing_mirrored.png");
    EXPECT_TRUE(mirrored);
    EXPECT_TRUE(IsRed(Grab(m_panes[1].m_hWnd).pixel(10, 10)));

    // Each channel's first picture was announced once, to the window asked for.
    PumpFor(500);
    ASSERT_EQ(2u, m_panes[0].initDraws.size());
    EXPECT_EQ(1, std::count(m_panes[0].initDraws.begin(), m_panes[0].initDraws.end(), WPARAM{0}));
    EXPECT_EQ(1, std::count(m_panes[0].initDraws.begin(), m_panes[0].initDraws.end(), WPARAM{1}));
    EXPECT_TRUE(m_panes[1].initDraws.empty());

    // Closing gives the panes their own painting back.
    ASSERT_EQ(0, STROVA_CloseFile(m_player));
    m_player = 0;
    EXPECT_TRUE(PumpUntil([&] { return Grab(m_panes[1].m_hWnd).pixel(160, 120) == qRgb(0, 0, 0); }));
}

TEST_F(VideoPlaybackTest, ZoomAndPlayRectangleShowInThePane)
{
    ASSERT_EQ(0, Open());
    DisplayLog log;
    ASSERT_EQ(0, STROVA_SetDisplayCallBack(m_player, &log, &OnDisplay));
    ASSERT_EQ(0, STROVA_Play(m_player));
    ASSERT_TRUE(PumpUntil([&] { return IsRed(Grab(m_panes[0].m_hWnd).pixel(10, 10)); }));

    // Zoomed 4x on the top-left corner, the red eighth fills the pane.
    ASSERT_EQ(0, STROVA_SetZoom(m_player, 0, 0, 0, 400));
    QImage shot;
    EXPECT_TRUE(PumpUntil([&] {
        shot = Grab(m_panes[0].m_hWnd);
        return IsRed(shot.pixel(300, 220)) && IsRed(shot.pixel(10, 10));
    }));
    SaveArtifact(shot, "video_playing_zoomed.png");

    // Back to the whole picture, then only its red corner as the play rectangle.
    ASSERT_EQ(0, STROVA_SetZoom(m_player, 0, 500, 500, 100));
    const RECT corner{0, 0, kShapes[0].width / 4, kShapes[0].height / 4};
    // The play rectangle is in picture pixels, so the 48x24 corner stretched over the whole pane
    // leaves both probes red.
    ASSERT_EQ(0, STROVA_SetPlayRect(m_player, 0, &corner));
    EXPECT_TRUE(PumpUntil([&] {
        shot = Grab(m_panes[0].m_hWnd);
        return IsRed(shot.pixel(300, 220)) && IsRed(shot.pixel(160, 120));
    }));
    SaveArtifact(shot, "video_playing_play_rect.png");

    // A null rectangle shows the whole picture again, so red is back to the top-left corner only.
    ASSERT_EQ(0, STROVA_SetPlayRect(m_player, 0, nullptr));
    EXPECT_TRUE(PumpUntil([&] {
        shot = Grab(m_panes[0].m_hWnd);
        return IsRed(shot.pixel(10, 10)) && !IsRed(shot.pixel(300, 220));
    }));
}
} // namespace

namespace
{
TEST_F(VideoPlaybackTest, PaneDestroyedWhilePlayingLeavesTheOtherPlaying)
{
    ASSERT_EQ(0, Open());
    DisplayLog log;
    ASSERT_EQ(0, STROVA_SetDisplayCallBack(m_player, &log, &OnDisplay));
    ASSERT_EQ(0, STROVA_Play(m_player));
    ASSERT_TRUE(PumpUntil([&] { return IsRed(Grab(m_panes[0].m_hWnd).pixel(10, 10)); }));

    m_panes[0].DestroyWindow();
    // Channel 1's count is taken after pane 0 is gone, so the wait below needs callbacks that came
    // later.
    int before = 0;
    {
        std::lock_guard lk(log.lock);
        before = log.calls[1];
    }
    // Pictures keep coming for both channels; the remaining pane goes on showing them.
    EXPECT_TRUE(PumpUntil([&] {
        std::lock_guard lk(log.lock);
        return log.calls[1] > before + 10;
    }));
    // Once the callback stops painting, only fresh pictures can clear the red corner, which shows
    // the remaining pane still updates.
    log.paint = false;
    EXPECT_TRUE(PumpUntil([&] { return !IsRed(Grab(m_panes[1].m_hWnd).pixel(10, 10)); }));
}
} // namespace

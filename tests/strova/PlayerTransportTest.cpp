/*
 * Tests a player's transport controls against the generator recording: 100 pictures at 25 frames
 * per second, 40 ms each, with key frames every 25. The fixture writes the recording and opens it
 * on window id 1, so that window's sink receives every picture, and it counts end reports through
 * the end callback. Each test drives play, pause, seek, step, rate and frame-mode calls, then
 * compares the marks seen and the play time with what those calls should show. A picture's play
 * time is its mark times 40.
 */
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerTestMedia.h"
#include "tests/support/TestPaths.h"

using namespace strova::test;

namespace
{
// One message the player posted, as captured by RecordPost in place of a real window.
struct Posted
{
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
};
std::mutex g_postLock;
std::vector<Posted> g_posted;

// Returns TRUE as a successful post would; the lock keeps g_posted consistent with the test's
// reads.
BOOL RecordPost(HWND hwnd, UINT msg, WPARAM wParam, LPARAM)
{
    std::lock_guard lk(g_postLock);
    g_posted.push_back({hwnd, msg, wParam});
    return TRUE;
}

// Atomics, since the hook writes them while the test reads them.
struct DisplaySeen
{
    std::atomic<int> calls{0};
    std::atomic<int> width{0};
    std::atomic<int> mirror{-1};
};

// Keeps only the last width and mirror flag and counts calls, to compare with the number of
// pictures the sink received.
void OnDisplay(int channel, HDC, int width, int, int, int, int, int, int mirror, void* user)
{
    auto* d = static_cast<DisplaySeen*>(user);
    d->width = width;
    d->mirror = mirror;
    ++d->calls;
}

// A recording of 4 seconds at 25 frames per second, a key frame every second.
class PlayerTransportTest : public ::testing::Test
{
protected:
    // m_board is built with the fixture, before SetUp runs, so the factory is registered when
    // STROVA_OpenFile asks for window 1's sink.
    void SetUp() override
    {
        m_path = MakeRecording(m_dir.Str(), VideoShape{});
        ASSERT_FALSE(m_path.empty());
        FILE_GROUP group = GroupOf({m_path});
        const int channels[] = {1};
        const HWND windows[] = {SinkBoard::Window(1)};
        // Opens one file as channel 1 on window 1; an ASSERT failure stops SetUp and leaves
        // m_player 0, which TearDown checks.
        ASSERT_EQ(0, STROVA_OpenFile(nullptr, &group, channels, windows, 1, nullptr, 0, 1, &m_player));
        ASSERT_NE(0u, m_player);
        // Counts each end report and keeps the latest code; WaitEnds polls m_ends.
        STROVA_SetEndCallBack(m_player, this, [](int code, void* user) {
            auto* self = static_cast<PlayerTransportTest*>(user);
            self->m_endCode = code;
            ++self->m_ends;
        });
        // Returns the same sink the player's factory got, because SinkBoard::Sink creates one per
        // window id.
        m_sink = m_board.Sink(1);
    }
    void TearDown() override
    {
        if (m_player) {
            EXPECT_EQ(0, STROVA_CloseFile(m_player));
        }
    }
    // Only the newest picture is tested, so having passed the number earlier does not count.
    bool WaitShown(int number)
    {
        return m_sink->WaitFor(
            [&](const std::vector<SeenPicture>& s) { return !s.empty() && s.back().mark == number; });
    }
    int PlayTime()
    {
        int ms = -1;
        EXPECT_EQ(0, STROVA_GetPlayTime(m_player, &ms));
        return ms;
    }
    bool WaitEnds()
    {
        // Polls at most 400 times 50 ms, 20 seconds, the same as WaitFor's default.
        for (int i = 0; i < 400 && m_ends == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return m_ends > 0;
    }

    // Members are destroyed in reverse order after TearDown has closed the player, so the board
    // and its sinks outlive the player and the directory goes last.
    vantor::test::TempDir m_dir;
    SinkBoard m_board;
    std::shared_ptr<RecordingSink> m_sink;
    std::string m_path;
    STROVA_HPLAYER m_player = 0;
    std::atomic<int> m_ends{0};
    std::atomic<int> m_endCode{-1};
};

TEST_F(PlayerTransportTest, NothingShowsBeforePlayAndTheFirstPictureIsReadyOnReturn)
{
    // The pause gives any background decoding time to show a picture, so a count of 0 means
    // nothing shows before a play call.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(0, m_sink->Count());
    // The first picture must already be delivered when the call returns, so no wait comes before
    // the checks.
    ASSERT_EQ(0, STROVA_PlayFirstFrame(m_player));
    ASSERT_GE(m_sink->Count(), 1);
    EXPECT_EQ(0, m_sink->Last().mark);
    EXPECT_EQ(192, m_sink->Last().width);
    EXPECT_EQ(96, m_sink->Last().height);
    EXPECT_EQ(0, PlayTime());
}

TEST_F(PlayerTransportTest, FirstPictureIsAnnouncedOnceAndTheDisplayHookSeesEveryPicture)
{
    {
        std::lock_guard lk(g_postLock);
        g_posted.clear();
    }
    // Every post goes to g_posted until the hook is reset; the init-draw message is expected once,
    // with wParam 0, and not again for the steps.
    StrovaSetPostMessage(RecordPost);
    DisplaySeen display;
    ASSERT_EQ(0, STROVA_SetMsgInitDraw(m_player, SinkBoard::Window(7), 0x1413));
    ASSERT_EQ(0, STROVA_SetDisplayCallBack(m_player, &display, OnDisplay));
    ASSERT_EQ(0, STROVA_SetMirrorMode(m_player, 0, TRUE));
    ASSERT_EQ(0, STROVA_PlayFirstFrame(m_player));
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(0, STROVA_PlayOneFrame(m_player, FALSE, FALSE));
    StrovaSetPostMessage(nullptr);
    // One display call per picture: the first frame plus three steps.
    EXPECT_EQ(m_sink->Count(), display.calls.load());
    EXPECT_EQ(192, display.width.load());
    EXPECT_EQ(TRUE, display.mirror.load());
    std::lock_guard lk(g_postLock);
    ASSERT_EQ(1u, g_posted.size());
    EXPECT_EQ(SinkBoard::Window(7), g_posted[0].hwnd);
    EXPECT_EQ(0x1413u, g_posted[0].msg);
    EXPECT_EQ(0u, g_posted[0].wParam);
}

TEST_F(PlayerTransportTest, RenderOptionsReachTheWindowWithEveryPicture)
{
    const RECT rect{10, 20, 110, 80};
    ASSERT_EQ(0, STROVA_SetMirrorMode(m_player, 0, TRUE));
    ASSERT_EQ(0, STROVA_SetPlayRect(m_player, 0, &rect));
    ASSERT_EQ(0, STROVA_SetZoom(m_player, 0, 500, 500, 250));
    // Index -1 with item 2 is read back as osd[2]; index 0 with item 0 fills osd[0] with its own
    // colour.
    ASSERT_EQ(0, STROVA_ShowOSDText(m_player, -1, 2, "Driver A", 10, 30, 1, 0x00FFFFFF));
    ASSERT_EQ(0, STROVA_ShowOSDText(m_player, 0, 0, "IO 3", 10, 10, 0, 0x000000FF));
    ASSERT_EQ(0, STROVA_PlaySound(m_player, 0));
    ASSERT_EQ(0, STROVA_SetVolume(m_player, 1234));
    ASSERT_EQ(0, STROVA_PlayFirstFrame(m_player));
    STROVA_VIEW v = m_sink->Last().view;
    EXPECT_TRUE(v.bMirror);
    EXPECT_EQ(110, v.rcPlay.right);
    EXPECT_EQ(250, v.nZoomFactor);
    EXPECT_STREQ("Driver A", v.osd[2].szText);
    EXPECT_EQ(30, v.osd[2].nTop);
    EXPECT_STREQ("IO 3", v.osd[0].szText);
    EXPECT_EQ(0x000000FFu, v.osd[0].crColour);
    EXPECT_TRUE(v.bSoundOn);
    EXPECT_EQ(1234, v.nVolume);

    // An empty text takes the item off; a null rectangle plays the whole picture again.
    ASSERT_EQ(0, STROVA_ShowOSDText(m_player, 0, 0, "", 0, 0, 0, 0));
    ASSERT_EQ(0, STROVA_SetPlayRect(m_player, 0, nullptr));
    ASSERT_EQ(0, STROVA_SetMirrorMode(m_player, 0, FALSE));
    ASSERT_EQ(0, STROVA_StopSound(m_player));
    ASSERT_EQ(0, STROVA_PlayOneFrame(m_player, FALSE, FALSE));
    v = m_sink->Last().view;
    EXPECT_STREQ("", v.osd[0].szText);
    EXPECT_STREQ("Driver A", v.osd[2].szText);
    // A null play rectangle is expected to clear rcPlay to zeros.
    EXPECT_EQ(0, v.rcPlay.right);
    EXPECT_FALSE(v.bMirror);
    EXPECT_FALSE(v.bSoundOn);
}

TEST_F(PlayerTransportTest, AViewChangedWhilePausedShowsTheSamePictureAgain)
{
    ASSERT_EQ(0, STROVA_PlayFirstFrame(m_player));
    ASSERT_EQ(0, STROVA_PlayOneFrame(m_player, FALSE, FALSE));
    ASSERT_TRUE(WaitShown(1));
    // While paused, a view change alone repaints; the mark staying 1 proves it is the same picture
    // and not a step.
    ASSERT_EQ(0, STROVA_SetMirrorMode(m_player, 0, TRUE));
    EXPECT_TRUE(
        m_sink->WaitFor([](const std::vector<SeenPicture>& s) { return s.back().view.bMirror != 0; }));
    EXPECT_EQ(1, m_sink->Last().mark);
    ASSERT_EQ(0, STROVA_ShowOSDText(m_player, 0, 1, "Plate", 4, 4, 0, 0x00FFFFFF));
    EXPECT_TRUE(m_sink->WaitFor([](const std::vector<SeenPicture>& s) {
        return std::string(s.back().view.osd[1].szText) == "Plate";
    }));
    EXPECT_EQ(1, m_sink->Last().mark);
}

TEST_F(PlayerTransportTest, StopGoesBackToTheStartAndShowsNothingUntilPlay)
{
    ASSERT_EQ(0, STROVA_PlayFirstFrame(m_player));
    ASSERT_EQ(0, STROVA_SetPlayTime(m_player, 2000));
    ASSERT_TRUE(WaitShown(50));
    ASSERT_EQ(0, STROVA_Stop(m_player));
    // Count taken right after Stop; nothing more may arrive while stopped.
    const int shown = m_sink->Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(shown, m_sink->Count());
    EXPECT_EQ(0, PlayTime());
    ASSERT_EQ(0, STROVA_Play(m_player));
    // The first picture after the stop must be frame 0, so Play restarts from the start and not
    // from the 2000 ms seek.
    EXPECT_TRUE(m_sink->WaitFor(
        [&](const auto& s) { return static_cast<int>(s.size()) > shown && s[shown].mark == 0; }));
}

TEST_F(PlayerTransportTest, PlaysEveryPictureInOrderAndEndsOnce)
{
    // Rates are powers of two (6 is 64 times, -2 a quarter), so rate 1 plays the 4-second
    // recording in about 2.
    ASSERT_EQ(0, STROVA_SetPlayRate(m_player, 1));
    ASSERT_EQ(0, STROVA_Play(m_player));
    ASSERT_TRUE(WaitEnds());
    // Extra wait so a second end report would have time to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(1, m_ends.load());
    EXPECT_EQ(STROVA_END_FORWARD, m_endCode.load());
    const auto seen = m_sink->Seen();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(0, seen.front().mark);
    EXPECT_EQ(99, seen.back().mark);
    // Strictly rising marks mean no picture repeated or went backwards; skipped pictures are
    // allowed.
    for (std::size_t i = 1; i < seen.size(); ++i)
        ASSERT_LT(seen[i - 1].mark, seen[i].mark) << "at " << i;
    // At the end the play time is the recording's full 4000 ms, not the last picture's 3960.
    EXPECT_EQ(4000, PlayTime());
    // Playing on at the end reports no second end.
    ASSERT_EQ(0, STROVA_Play(m_player));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(1, m_ends.load());
}

TEST_F(PlayerTransportTest, PausedSeekShowsTheTargetPicture)
{
    ASSERT_EQ(0, STROVA_PlayFirstFrame(m_player));
    struct Case
    {
        int ms;
        int picture;
    };
    // Targets inside a key-frame interval, on a key frame, between two pictures, and past the end.
    for (const Case c : {Case{1520, 38}, Case{1000, 25}, Case{2059, 51}, Case{40, 1}, Case{3960, 99},
                         Case{9000, 99}, Case{0, 0}}) {
        // Each target shows picture floor(ms / 40): 1520 gives 38, 2059 gives 51.475 and so 51,
        // and 9000, past the end, stays on the last picture, 99.
        ASSERT_EQ(0, STROVA_SetPlayTime(m_player, c.ms));
        EXPECT_TRUE(WaitShown(c.picture)) << c.ms << " ms shows " << m_sink->Last().mark;
    }
}

TEST_F(PlayerTransportTest, AStepRightAfterTheOpenStartsFromTheFirstPicture)
{
    const auto t0 = std::chrono::steady_clock::now();
    // With no earlier play call, the step must still decode from picture 0 and show picture 1.
    ASSERT_EQ(0, STROVA_PlayOneFrame(m_player, FALSE, FALSE));
    EXPECT_EQ(1, m_sink->Last().mark);
    // It did not sit out a time-out waiting for a Play that never came.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(8));
}

TEST_F(PlayerTransportTest, StepsByFramesAndKeyFramesBothWays)
{
    ASSERT_EQ(0, STROVA_PlayFirstFrame(m_player));
    struct Step
    {
        BOOL backwards;
        BOOL key;
        int picture;
    };
    // Fields are backwards, key and expected picture. Key steps forwards from 2 reach 25 then 50;
    // single steps back give 49, 48; key steps back give 25 then 0; at 0 both kinds of backward
    // step stay put.
    const Step steps[] = {{0, 0, 1},  {0, 0, 2}, {0, 1, 25}, {0, 1, 50}, {1, 0, 49}, {1, 0, 48},
                          {1, 1, 25}, {1, 1, 0}, {1, 1, 0},  {1, 0, 0},  {0, 0, 1}};
    for (const Step& s : steps) {
        EXPECT_EQ(0, STROVA_PlayOneFrame(m_player, s.backwards, s.key));
        EXPECT_EQ(s.picture, m_sink->Last().mark) << "back " << s.backwards << " key " << s.key;
        // Picture 25, for example, is at 1000 ms.
        EXPECT_EQ(s.picture * 40, PlayTime());
    }
}

TEST_F(PlayerTransportTest, PauseHoldsThePictureAndPlayGoesOn)
{
    ASSERT_EQ(0, STROVA_Play(m_player));
    ASSERT_TRUE(m_sink->WaitFor([](const auto& s) { return !s.empty() && s.back().mark >= 5; }));
    ASSERT_EQ(0, STROVA_Pause(m_player, TRUE));
    // Count and time snapshot right after Pause; both must stay the same for 400 ms.
    const int held = m_sink->Count();
    const int at = PlayTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(held, m_sink->Count());
    EXPECT_EQ(at, PlayTime());
    ASSERT_EQ(0, STROVA_Pause(m_player, FALSE));
    EXPECT_TRUE(m_sink->WaitFor([&](const auto& s) { return static_cast<int>(s.size()) > held + 3; }));
}

TEST_F(PlayerTransportTest, SeekWhilePlayingGoesOnFromTheTarget)
{
    ASSERT_EQ(0, STROVA_Play(m_player));
    ASSERT_TRUE(m_sink->WaitFor([](const auto& s) { return !s.empty() && s.back().mark >= 3; }));
    ASSERT_EQ(0, STROVA_SetPlayTime(m_player, 3000));
    // Counted when the seek returned; at most one picture decoded before the seek may still
    // follow.
    const std::size_t from = m_sink->Seen().size();
    ASSERT_TRUE(m_sink->WaitFor([&](const auto& s) { return s.size() >= from + 5; }));
    const auto seen = m_sink->Seen();
    // Possibly one picture from before the seek, then 75 and on, in order.
    std::size_t i = from;
    while (i < seen.size() && seen[i].mark < 75)
        ++i;
    EXPECT_LE(i, from + 1);
    ASSERT_LT(i, seen.size());
    EXPECT_EQ(75, seen[i].mark);
    for (++i; i < seen.size(); ++i)
        EXPECT_LT(seen[i - 1].mark, seen[i].mark);
}

TEST_F(PlayerTransportTest, BackToEveryFrameAfterKeyFramesBackwards)
{
    ASSERT_EQ(0, STROVA_PlayFirstFrame(m_player));
    ASSERT_EQ(0, STROVA_SetPlayTime(m_player, 3000));
    ASSERT_TRUE(WaitShown(75));
    // In mode 1 a key step back from 75 lands on the previous key frame, 50.
    ASSERT_EQ(0, STROVA_SetFrameMode(m_player, 1));
    ASSERT_EQ(0, STROVA_PlayOneFrame(m_player, TRUE, TRUE));
    EXPECT_EQ(50, m_sink->Last().mark);
    ASSERT_EQ(0, STROVA_SetFrameMode(m_player, 0));
    const std::size_t from = m_sink->Seen().size();
    ASSERT_EQ(0, STROVA_Play(m_player));
    ASSERT_TRUE(m_sink->WaitFor([&](const auto& s) { return s.size() >= from + 6; }));
    // Key frames only would step a whole second (25 pictures); a loaded machine may
    // drop a late picture here and there, so most steps, not all, are single ones.
    const auto seen = m_sink->Seen();
    int singleSteps = 0;
    for (std::size_t i = from + 1; i < seen.size(); ++i) {
        const int step = seen[i].mark - seen[i - 1].mark;
        EXPECT_GT(step, 0) << "forwards";
        EXPECT_LT(step, 25) << "not key frames only";
        singleSteps += step == 1;
    }
    // At least half the steps must be single ones: this tolerates dropped pictures but rejects
    // playback of key frames only.
    EXPECT_GE(singleSteps * 2, static_cast<int>(seen.size() - from - 1)) << "every frame again";
}

TEST_F(PlayerTransportTest, KeyFrameModesShowOnlyKeyFrames)
{
    // Mode 2 shows key frames only while playing forwards; rate 2 plays at four times.
    ASSERT_EQ(0, STROVA_SetFrameMode(m_player, 2));
    ASSERT_EQ(0, STROVA_SetPlayRate(m_player, 2));
    ASSERT_EQ(0, STROVA_Play(m_player));
    ASSERT_TRUE(WaitEnds());
    auto seen = m_sink->Seen();
    ASSERT_GE(seen.size(), 3u);
    for (const auto& s : seen)
        EXPECT_EQ(0, s.mark % 25) << s.mark;

    // Backwards from the last second to the start, on key frames, and one end report.
    m_ends = 0;
    ASSERT_EQ(0, STROVA_Pause(m_player, TRUE));
    // 3500 / 40 = 87.5, so picture 87, between key frames 75 and 100.
    ASSERT_EQ(0, STROVA_SetPlayTime(m_player, 3500));
    ASSERT_TRUE(WaitShown(87));
    const std::size_t before = m_sink->Seen().size();
    ASSERT_EQ(0, STROVA_SetFrameMode(m_player, 1));
    ASSERT_EQ(0, STROVA_Play(m_player));
    ASSERT_TRUE(WaitEnds());
    seen = m_sink->Seen();
    std::vector<int> back;
    // Only key-frame marks are kept, so the non-key picture 87 shown before the reverse run does
    // not affect the check.
    for (std::size_t i = before; i < seen.size(); ++i)
        if (seen[i].mark % 25 == 0)
            back.push_back(seen[i].mark);
    EXPECT_EQ((std::vector<int>{75, 50, 25, 0}), back);
    EXPECT_EQ(0, PlayTime());
    EXPECT_EQ(STROVA_END_REVERSE, m_endCode.load());
}

TEST_F(PlayerTransportTest, ReversePlayFromTheEndWalksBackToTheStart)
{
    // The end reached by playing, then by a seek to the last picture.
    ASSERT_EQ(0, STROVA_SetPlayRate(m_player, 3));
    ASSERT_EQ(0, STROVA_Play(m_player));
    ASSERT_TRUE(WaitEnds());
    ASSERT_EQ(STROVA_END_FORWARD, m_endCode.load());
    // Round 0 starts where forward play ended; round 1 starts from a paused seek to 3960 ms,
    // picture 99.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            ASSERT_EQ(0, STROVA_Pause(m_player, TRUE));
            ASSERT_EQ(0, STROVA_SetPlayTime(m_player, 3960));
            ASSERT_TRUE(WaitShown(99));
        }
        m_ends = 0;
        m_endCode = -1;
        const std::size_t before = m_sink->Seen().size();
        ASSERT_EQ(0, STROVA_SetFrameMode(m_player, 1));
        ASSERT_EQ(0, STROVA_SetPlayRate(m_player, 1));
        ASSERT_EQ(0, STROVA_Play(m_player));
        ASSERT_TRUE(WaitEnds()) << "round " << round;
        const auto seen = m_sink->Seen();
        std::vector<int> back;
        for (std::size_t i = before; i < seen.size(); ++i)
            if (seen[i].mark % 25 == 0)
                back.push_back(seen[i].mark);
        EXPECT_EQ((std::vector<int>{75, 50, 25, 0}), back) << "round " << round;
        EXPECT_EQ(STROVA_END_REVERSE, m_endCode.load());
        EXPECT_EQ(0, PlayTime());
        // Back to mode 0 so that round 1's seek, and the next test step, run in every-frame mode.
        ASSERT_EQ(0, STROVA_SetFrameMode(m_player, 0));
    }
}

TEST_F(PlayerTransportTest, ASeekBeforeTheFirstPlayOutlastsAModeChange)
{
    ASSERT_EQ(0, STROVA_SetPlayTime(m_player, 2000));
    ASSERT_EQ(0, STROVA_SetFrameMode(m_player, 2));
    EXPECT_EQ(2000, PlayTime());
    ASSERT_EQ(0, STROVA_Play(m_player));
    ASSERT_TRUE(m_sink->WaitFor([](const auto& s) { return !s.empty(); }));
    // 2000 / 40 is picture 50, a key frame, so mode 2 can show it as the first picture.
    EXPECT_EQ(50, m_sink->Seen().front().mark);
}

TEST_F(PlayerTransportTest, RatesOutsideTheStepsAreRefusedAndFastRatesKeepTheClock)
{
    // 7 and -7 are refused as rates and 3 as a frame mode, while 6 is accepted below.
    EXPECT_EQ(STROVA_ERR_ARGUMENT, STROVA_SetPlayRate(m_player, 7));
    EXPECT_EQ(STROVA_ERR_ARGUMENT, STROVA_SetPlayRate(m_player, -7));
    EXPECT_EQ(STROVA_ERR_ARGUMENT, STROVA_SetFrameMode(m_player, 3));
    // At 64 times the whole recording is over in well under its own length.
    ASSERT_EQ(0, STROVA_SetPlayRate(m_player, 6));
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(0, STROVA_Play(m_player));
    ASSERT_TRUE(WaitEnds());
    // At 64 times, 4000 ms of recording takes about 63 ms, so the 3500 ms bound leaves room for
    // start-up and the end report.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(3500));
    // It ran to the end: at least its last key frame (a second before the end) was shown.
    // A machine that cannot decode 1,600 pictures a second falls back to key frames only.
    EXPECT_GE(m_sink->Last().mark, 75);
}

TEST_F(PlayerTransportTest, SlowMotionRunsBehindTheWallClock)
{
    ASSERT_EQ(0, STROVA_SetPlayRate(m_player, -2));
    ASSERT_EQ(0, STROVA_Play(m_player));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    // A quarter of the speed: about 300 ms of the recording, surely less than the wall's 1200.
    const int at = PlayTime();
    // A positive time proves playback started at all.
    EXPECT_GT(at, 0);
    EXPECT_LT(at, 1000);
    // The last picture shown may lead the clock by at most one picture, 40 ms.
    EXPECT_LE(m_sink->Last().mark * 40, at + 40);
}
} // namespace

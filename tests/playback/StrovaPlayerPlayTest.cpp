// The wrapper over the real playback library on generated recordings: transport, every rate
// step against the pictures' clock, stepping, frame modes, captures and what is heard.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "PlaybackTestSupport.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/TestPaths.h"

#include "playback/StrovaPlayer.h"

using namespace playtest;

namespace
{
constexpr int kFps = 25;
constexpr std::uint64_t kFrameUs = 1000000 / kFps;

class PlayerPlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::UseEnglishTexts();
        auto options = SmallDisk(m_dir.Child("disk"), 2);
        options.spansPerDay = 1;
        options.spanSeconds = 40;
        m_groups = MakeGroups(options);
        ASSERT_EQ(1u, m_groups.size());
    }
    void Open(int count = 2)
    {
        const HWND windows[] = {PictureBoard::Window(1), PictureBoard::Window(2)};
        ASSERT_EQ(0, m_player.OpenFile(&m_groups[0], m_groups[0].nChannel, windows, count, 1));
        FILE_INFO info{};
        ASSERT_TRUE(m_player.GetFileInfo(&info));
        m_start = info.ullStartStamp;
    }
    // Frame number of the picture window 1 shows last.
    int Frame() { return static_cast<int>((m_board.Last(1).stamp - m_start) / kFrameUs); }
    bool WaitFrame(int frame)
    {
        return m_board.WaitFor(
            1, [&](const Seen& s) { return s.stamp == m_start + frame * kFrameUs; }, 10000);
    }
    // How fast the pictures' clock runs against the wall for a while.
    double MeasureSpeed(int wallMs)
    {
        const auto t0 = std::chrono::steady_clock::now();
        const std::uint64_t s0 = m_board.Last(1).stamp;
        std::this_thread::sleep_for(std::chrono::milliseconds(wallMs));
        const std::uint64_t s1 = m_board.Last(1).stamp;
        const double wall =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        return static_cast<double>(s1 - s0) / wall;
    }

    vantor::test::TempDir m_dir;
    apptest::PrivateTree m_tree{false};
    ScriptedApp m_app;
    PictureBoard m_board;
    std::vector<FILE_GROUP> m_groups;
    CStrovaPlayer m_player;
    std::uint64_t m_start = 0;
};
} // namespace

TEST_F(PlayerPlayTest, PlaysPausesAndSeeks)
{
    Open();
    EXPECT_EQ(40000, m_player.GetFileLength());
    ASSERT_TRUE(m_player.Play());
    ASSERT_TRUE(m_board.WaitFor(2, [](const Seen&) { return true; }));
    ASSERT_TRUE(m_board.WaitFor(1, [&](const Seen& s) { return s.stamp >= m_start + 5 * kFrameUs; }));
    ASSERT_TRUE(m_player.Pause(TRUE));
    EXPECT_TRUE(m_player.IsPaused());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const int held = Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(held, Frame());
    EXPECT_NEAR(held * 40, m_player.GetPlayTime(), 40);

    // Paused, a seek shows the target picture.
    ASSERT_TRUE(m_player.SetPlayTime(12000));
    EXPECT_TRUE(WaitFrame(300)) << Frame();
    EXPECT_EQ(12000, m_player.GetPlayTime());
    ASSERT_TRUE(m_player.Pause(FALSE));
    EXPECT_TRUE(m_board.WaitFor(1, [&](const Seen& s) { return s.stamp > m_start + 305 * kFrameUs; }));
    EXPECT_FALSE(m_player.IsPaused());
}

TEST_F(PlayerPlayTest, EveryRateStepRunsThePicturesAtItsSpeed)
{
    Open(1);
    ASSERT_TRUE(m_player.Play());
    ASSERT_TRUE(m_board.WaitFor(1, [](const Seen&) { return true; }));
    for (int step = kMinPlayRate; step <= kMaxPlayRate; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(m_player.SetPlayRate(step));
        EXPECT_EQ(step, m_player.GetPlayRate());
        const double expected = std::pow(2.0, step);
        // From the start again, and measured over at most a third of the recording, so the
        // fast steps do not run into its end.
        m_player.SetPlayTime(0);
        const int wallMs = std::clamp(static_cast<int>(40000 / 3 / expected), 250, step < -2 ? 1000 : 500);
        std::this_thread::sleep_for(std::chrono::milliseconds(step < -2 ? 300 : 60));
        if (step >= 4) {
            // Pictures come from key frames only this fast; the clock shows the speed.
            const auto t0 = std::chrono::steady_clock::now();
            const int p0 = m_player.GetPlayTime();
            std::this_thread::sleep_for(std::chrono::milliseconds(wallMs));
            const double wall =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            const double speed = (m_player.GetPlayTime() - p0) / wall;
            EXPECT_GT(speed, expected / 3);
            EXPECT_LT(speed, expected * 3);
            continue;
        }
        const double speed = MeasureSpeed(wallMs);
        if (step <= -4) {
            // Fewer than a few pictures a second: the clock may not have shown the next one.
            EXPECT_LT(speed, 2 * expected + 0.05);
        } else {
            EXPECT_GT(speed, expected / 3);
            EXPECT_LT(speed, expected * 3);
        }
    }
}

TEST_F(PlayerPlayTest, StepsAndFrameModesFollowThePictures)
{
    Open(1);
    ASSERT_TRUE(m_player.PlayFirstFrame());
    struct Step
    {
        BOOL backwards, key;
        int frame;
    } steps[] = {{0, 0, 1}, {0, 0, 2}, {0, 1, 25}, {0, 1, 50}, {1, 0, 49}, {1, 1, 25}, {1, 1, 0}};
    for (const Step& s : steps) {
        EXPECT_EQ(0, m_player.PlayOneFrame(s.backwards, s.key));
        EXPECT_TRUE(WaitFrame(s.frame)) << "back " << s.backwards << " key " << s.key << " shows " << Frame();
        EXPECT_TRUE(m_player.IsPaused());
    }

    // Key frames forwards at 4x: only key frames show.
    EXPECT_EQ(0, m_player.SetFrameMode(2));
    EXPECT_EQ(2, m_player.GetFrameMode());
    ASSERT_TRUE(m_player.SetPlayRate(2));
    const std::size_t from = m_board.Pictures(1).size();
    ASSERT_TRUE(m_player.Play());
    ASSERT_TRUE(m_board.WaitFor(1, [&](const Seen& s) { return s.stamp >= m_start + 150 * kFrameUs; }));
    const auto seen = m_board.Pictures(1);
    ASSERT_GT(seen.size(), from + 2);
    for (std::size_t i = from + 1; i < seen.size(); ++i)
        EXPECT_EQ(0u, (seen[i].stamp - m_start) / kFrameUs % 25) << i;
    // Every frame again.
    EXPECT_EQ(0, m_player.SetFrameMode(0));
    ASSERT_TRUE(m_player.SetPlayRate(0));
    const std::size_t again = m_board.Pictures(1).size();
    ASSERT_TRUE(m_board.WaitCount(1, again + 8));
    const auto all = m_board.Pictures(1);
    int odd = 0;
    for (std::size_t i = again; i < all.size(); ++i)
        odd += (all[i].stamp - m_start) / kFrameUs % 25 != 0;
    EXPECT_GT(odd, 4);
}

TEST_F(PlayerPlayTest, CapturesWriteBothFilesOrSayTheyFailed)
{
    Open(1);
    ASSERT_TRUE(m_player.PlayFirstFrame());
    const std::string base = m_dir.Child("shot");
    EXPECT_TRUE(m_player.Capture(0, apptest::W(base).c_str(), 2));
    EXPECT_GT(std::filesystem::file_size(base + ".jpg"), 100u);
    EXPECT_GT(std::filesystem::file_size(base + ".bmp"), 192u * 96u * 3u);
    // Into a folder that does not exist, nothing is written and it says so.
    const std::string missing = m_dir.Child("nowhere/shot");
    EXPECT_FALSE(m_player.Capture(0, apptest::W(missing).c_str(), 2));
    EXPECT_FALSE(std::filesystem::exists(missing + ".jpg"));
    EXPECT_FALSE(std::filesystem::exists(missing + ".bmp"));
}

TEST_F(PlayerPlayTest, WhatIsHeardIsWhatIsShown)
{
    Open();
    ASSERT_TRUE(m_player.Play());
    ASSERT_TRUE(m_board.WaitFor(1, [](const Seen& s) { return s.view.nVolume == 50; }));
    ASSERT_TRUE(m_player.SetVolume(80));
    EXPECT_EQ(0, m_player.PlayChannelSound(1));
    EXPECT_TRUE(m_board.WaitFor(2, [](const Seen& s) { return s.view.bSoundOn && s.view.nVolume == 80; }));

    // Stopped and played again, the group is silent.
    ASSERT_TRUE(m_player.Stop());
    ASSERT_TRUE(m_player.Play());
    const std::size_t from = m_board.Pictures(2).size();
    ASSERT_TRUE(m_board.WaitCount(2, from + 3));
    EXPECT_FALSE(m_board.Last(2).view.bSoundOn);

    // The next record opens at the volume shown, and a mute holds across it.
    EXPECT_EQ(0, m_player.PlayChannelSound(1));
    ASSERT_TRUE(m_player.StopSound());
    m_player.CloseFile();
    Open();
    EXPECT_TRUE(m_player.ResumeSound(1));
    ASSERT_TRUE(m_player.Play());
    ASSERT_TRUE(m_board.WaitFor(2, [](const Seen& s) { return s.view.nVolume == 80; }));
    EXPECT_FALSE(m_board.Last(2).view.bSoundOn);
    EXPECT_TRUE(m_player.IsSoundOff());
}

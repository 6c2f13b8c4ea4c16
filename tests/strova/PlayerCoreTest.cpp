#include <chrono>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "PlayerTestMedia.h"
#include "libs/strova/PlayerChannel.h"
#include "libs/strova/PlayerClock.h"
#include "tests/support/TestPaths.h"

using namespace strova;

namespace
{
TEST(PlayerClockTest, RunsAtTwoToTheStepAndHoldsWhenStopped)
{
    std::int64_t wall = 5000000;
    PlayerClock clock([&] { return wall; });
    for (int step = -6; step <= 6; ++step) {
        clock.SetRunning(false);
        clock.SetPosition(1000000);
        clock.SetSpeed(PlayerClock::SpeedOfStep(step));
        clock.SetRunning(true);
        wall += 1000000;
        EXPECT_EQ(1000000 + std::llround(1000000 * std::ldexp(1.0, step)), clock.Position()) << step;
    }
    clock.SetRunning(false);
    const std::int64_t held = clock.Position();
    wall += 3000000;
    EXPECT_EQ(held, clock.Position());
}

TEST(PlayerClockTest, ChangesOfSpeedNeverMoveThePositionAndBackwardsCountsDown)
{
    std::int64_t wall = 0;
    PlayerClock clock([&] { return wall; });
    clock.SetPosition(10000000);
    clock.SetRunning(true);
    wall += 500000;
    EXPECT_EQ(10500000, clock.Position());
    clock.SetSpeed(4.0);
    EXPECT_EQ(10500000, clock.Position());
    wall += 250000;
    EXPECT_EQ(11500000, clock.Position());
    clock.SetSpeed(-2.0);
    wall += 1000000;
    EXPECT_EQ(9500000, clock.Position());
    // Backwards, a stamp behind the position is ahead in time.
    EXPECT_EQ(500000, clock.WallUntil(8500000));
    EXPECT_EQ(0, clock.WallUntil(9600000));
    clock.SetRunning(false);
    EXPECT_EQ(-1, clock.WallUntil(1000));
}

// Nobody takes pictures off a channel: its decoder stops once the queue is full, whatever the
// length of the file, so memory stays bounded.
TEST(PlayerQueueTest, AChannelNobodyShowsHoldsOnlyAFewPictures)
{
    vantor::test::TempDir dir;
    const std::string path = dir.Child("long.mdv");
    ASSERT_TRUE(test::MakeCountingVideo(path, test::VideoShape{.frames = 400}));
    GroupSync sync;
    PlayerChannel channel(0, sync);
    ASSERT_EQ(0, channel.Open(path, nullptr, nullptr, 0, 1));
    {
        std::lock_guard lk(sync.mutex);
        channel.Start(SeekCommand{0, SeekKind::Exact, channel.FirstStamp(), RunMode::Forward});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    int pictures = 0;
    {
        std::lock_guard lk(sync.mutex);
        for (const PlayerEntry& e : channel.Queue())
            pictures += e.frame ? 1 : 0;
        EXPECT_FALSE(channel.AtEnd());
        channel.RequestStop();
    }
    channel.Join();
    EXPECT_GE(pictures, 1);
    EXPECT_LE(pictures, 6);
}
} // namespace

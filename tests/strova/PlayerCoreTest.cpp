#include <chrono>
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
    // Each rate step doubles or halves the speed: -6 is 1/64 of normal speed, 6 is 64 times it.
    struct Step
    {
        int step;
        double rate;
        std::int64_t afterOneSecond; // the position one wall second after 1 000 000
    };
    const Step steps[] = {
        {-6, 0.015625, 1015625}, {-5, 0.03125, 1031250}, {-4, 0.0625, 1062500}, {-3, 0.125, 1125000},
        {-2, 0.25, 1250000},     {-1, 0.5, 1500000},     {0, 1.0, 2000000},     {1, 2.0, 3000000},
        {2, 4.0, 5000000},       {3, 8.0, 9000000},      {4, 16.0, 17000000},   {5, 32.0, 33000000},
        {6, 64.0, 65000000},
    };
    std::int64_t wall = 5000000;
    PlayerClock clock([&] { return wall; });
    for (const Step& s : steps) {
        EXPECT_EQ(s.rate, PlayerClock::SpeedOfStep(s.step)) << s.step;
        clock.SetRunning(false);
        clock.SetPosition(1000000);
        clock.SetSpeed(PlayerClock::SpeedOfStep(s.step));
        clock.SetRunning(true);
        wall += 1000000;
        EXPECT_EQ(s.afterOneSecond, clock.Position()) << s.step;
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

// A channel on a long file that nobody takes pictures from.
class PlayerQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string path = m_dir.Child("long.mdv");
        ASSERT_TRUE(test::MakeCountingVideo(path, test::VideoShape{.frames = 400}));
        ASSERT_EQ(0, m_channel.Open(path, nullptr, nullptr, 0, 1));
    }
    void TearDown() override
    {
        {
            std::lock_guard lk(m_sync.mutex);
            m_channel.RequestStop();
        }
        m_channel.Join();
    }
    // Group lock held by the caller.
    int PicturesLocked() const
    {
        int n = 0;
        for (const PlayerEntry& e : m_channel.Queue())
            n += e.frame ? 1 : 0;
        return n;
    }
    void StartLocked()
    {
        m_channel.Start(SeekCommand{0, SeekKind::Exact, m_channel.FirstStamp(), RunMode::Forward});
    }

    vantor::test::TempDir m_dir;
    GroupSync m_sync;
    PlayerChannel m_channel{0, m_sync};
};

// Its decoder stops once the queue is full, whatever the length of the file, so memory stays
// bounded.
TEST_F(PlayerQueueTest, AChannelNobodyShowsHoldsOnlyAFewPictures)
{
    {
        std::lock_guard lk(m_sync.mutex);
        StartLocked();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    std::lock_guard lk(m_sync.mutex);
    const int pictures = PicturesLocked();
    EXPECT_FALSE(m_channel.AtEnd());
    EXPECT_GE(pictures, 1);
    EXPECT_LE(pictures, 6);
}

// The preview's open holds one picture: its decoder stops after the first until it may hold
// more, and then fills up to the limit and no further.
TEST_F(PlayerQueueTest, AChannelDecodesNoFurtherAheadThanItMay)
{
    // Waits for at least `n` pictures, then long enough for a decoder that would not stop there
    // to make several more.
    auto settle = [&](int n) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            {
                std::lock_guard lk(m_sync.mutex);
                if (PicturesLocked() >= n || std::chrono::steady_clock::now() > end)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::lock_guard lk(m_sync.mutex);
        return PicturesLocked();
    };
    {
        std::lock_guard lk(m_sync.mutex);
        m_channel.SetPicturesAhead(1);
        StartLocked();
    }
    EXPECT_EQ(1, settle(1));
    {
        std::lock_guard lk(m_sync.mutex);
        m_channel.SetPicturesAhead(PlayerChannel::kMaxPicturesAhead);
    }
    EXPECT_EQ(PlayerChannel::kMaxPicturesAhead, settle(PlayerChannel::kMaxPicturesAhead));
    std::lock_guard lk(m_sync.mutex);
    EXPECT_FALSE(m_channel.AtEnd());
}
} // namespace

/*
 * Drives the player API from several threads: four groups play at once and are closed in parallel,
 * a group is closed from inside its own end callback, and three threads keep calling into a handle
 * while it is closed. Callbacks run on the player's threads, so Counter keeps what they see in
 * atomics, and Open ties one group's display and end callbacks to one Counter. After CloseFile
 * returns, the tests expect no further callbacks and STROVA_ERR_HANDLE for any later call on that
 * handle.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "PlayerTestMedia.h"
#include "tests/support/TestPaths.h"

using namespace strova::test;

namespace
{
struct Counter
{
    std::atomic<int> display{0};
    std::atomic<int> ends{0};
    // A handle the end callback closes; exchange(0) makes sure only the first end report closes
    // it.
    std::atomic<STROVA_HPLAYER> closeFromEnd{0};
    // Stays -99 if the end callback never closed anything.
    std::atomic<int> closeResult{-99};
};

void OnDisplay(int, HDC, int, int, int, int, int, int, int, void* user)
{
    ++static_cast<Counter*>(user)->display;
}

void OnEnd(int, void* user)
{
    auto* c = static_cast<Counter*>(user);
    // The video dialog's neighbour may close the group from its own callback.
    if (STROVA_HPLAYER h = c->closeFromEnd.exchange(0))
        c->closeResult = STROVA_CloseFile(h);
    ++c->ends;
}

class PlayerConcurrencyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = MakeRecording(m_dir.Str(), VideoShape{.frames = 150});
        ASSERT_FALSE(m_path.empty());
    }
    STROVA_HPLAYER Open(int window, Counter& counter)
    {
        FILE_GROUP group = GroupOf({m_path});
        const int channels[] = {1};
        const HWND windows[] = {SinkBoard::Window(window)};
        STROVA_HPLAYER h = 0;
        EXPECT_EQ(0, STROVA_OpenFile(nullptr, &group, channels, windows, 1, nullptr, 0, 1, &h));
        STROVA_SetDisplayCallBack(h, &counter, OnDisplay);
        STROVA_SetEndCallBack(h, &counter, OnEnd);
        return h;
    }

    vantor::test::TempDir m_dir;
    SinkBoard m_board;
    std::string m_path;
};

TEST_F(PlayerConcurrencyTest, GroupsPlayAtOnceAndCloseFencesTheirCallbacks)
{
    constexpr int kGroups = 4;
    Counter counters[kGroups];
    STROVA_HPLAYER handles[kGroups];
    for (int i = 0; i < kGroups; ++i) {
        handles[i] = Open(i + 1, counters[i]);
        ASSERT_NE(0u, handles[i]);
        // i % 3 gives rate steps 0, 1, 2, 0, so the groups run at normal, double and four times
        // speed.
        ASSERT_EQ(0, STROVA_SetPlayRate(handles[i], i % 3));
        ASSERT_EQ(0, STROVA_Play(handles[i]));
    }
    for (int i = 0; i < kGroups; ++i)
        ASSERT_TRUE(m_board.Sink(i + 1)->WaitFor([](const auto& s) { return s.size() >= 5; }));

    std::vector<std::thread> closers;
    int after[kGroups] = {};
    for (int i = 0; i < kGroups; ++i)
        closers.emplace_back([&, i] {
            EXPECT_EQ(0, STROVA_CloseFile(handles[i]));
            // Reads the display count right after the close returns; the 300 ms sleep that follows
            // gives any late callback time to raise the count and fail the check below.
            after[i] = counters[i].display.load();
        });
    for (auto& t : closers)
        t.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < kGroups; ++i) {
        EXPECT_EQ(after[i], counters[i].display.load()) << "a callback ran after the close returned";
        EXPECT_TRUE(m_board.Sink(i + 1)->Closed());
        // Each group showed its own pictures in order.
        const auto seen = m_board.Sink(i + 1)->Seen();
        for (std::size_t k = 1; k < seen.size(); ++k)
            EXPECT_LT(seen[k - 1].mark, seen[k].mark);
        EXPECT_EQ(STROVA_ERR_HANDLE, STROVA_Play(handles[i]));
    }
}

TEST_F(PlayerConcurrencyTest, AGroupClosedFromItsOwnCallbackEndsCleanly)
{
    Counter counter;
    const STROVA_HPLAYER h = Open(1, counter);
    counter.closeFromEnd = h;
    // Step 6 runs at 64 times speed, so the 150-frame recording ends quickly; the loop waits at
    // most 400 × 50 ms = 20 s for the end report.
    ASSERT_EQ(0, STROVA_SetPlayRate(h, 6));
    ASSERT_EQ(0, STROVA_Play(h));
    for (int i = 0; i < 400 && counter.ends == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(1, counter.ends.load());
    EXPECT_EQ(0, counter.closeResult.load());
    // A second close being refused shows that the close inside the callback took effect.
    EXPECT_EQ(STROVA_ERR_HANDLE, STROVA_CloseFile(h));
}

TEST_F(PlayerConcurrencyTest, CallsRacingWithACloseNeitherCrashNorHang)
{
    for (int round = 0; round < 3; ++round) {
        Counter counter;
        const STROVA_HPLAYER h = Open(1, counter);
        ASSERT_EQ(0, STROVA_Play(h));
        std::atomic<bool> go{true};
        std::atomic<int> refused{0};
        std::vector<std::thread> callers;
        for (int t = 0; t < 3; ++t)
            callers.emplace_back([&, t] {
                int ms = 0;
                for (int i = 0; go; ++i) {
                    int r = 0;
                    // Adding t offsets the threads, so at any moment they tend to be in different
                    // calls.
                    switch ((i + t) % 5) {
                    case 0:
                        // Seeks step by 370 ms and wrap within 0 to 5999 ms.
                        r = STROVA_SetPlayTime(h, (i * 370) % 6000);
                        break;
                    case 1:
                        r = STROVA_GetPlayTime(h, &ms);
                        break;
                    case 2:
                        r = STROVA_PlayOneFrame(h, i % 2, (i / 2) % 2);
                        break;
                    case 3:
                        r = STROVA_SetFrameMode(h, i % 3);
                        break;
                    default:
                        r = STROVA_Play(h);
                        break;
                    }
                    if (r == STROVA_ERR_HANDLE)
                        ++refused;
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_EQ(0, STROVA_CloseFile(h));
        // The callers keep calling for 100 ms after the close, so some calls must come back
        // refused with STROVA_ERR_HANDLE.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        go = false;
        for (auto& c : callers)
            c.join();
        EXPECT_GT(refused.load(), 0);
    }
}
} // namespace

// Playing faster than the decoders can follow: each channel keeps as many frames as it can decode
// in time, spread over the recording, while the clock runs on. The decoders are slowed down by a
// fixed cost per frame, so what they can keep up with does not depend on this machine's speed.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <ostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerTestMedia.h"
#include "libs/strova/PlayerChannel.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TestPaths.h"

using namespace strova::test;

namespace
{
constexpr int kFps = 25;
constexpr int kGop = 25;
constexpr int kFrames = 250;
constexpr std::int64_t kFrameMicros = 1000000 / kFps;

// What one window was shown, with where the group's clock stood as it came.
struct Showing
{
    int number = -1;
    std::int64_t stamp = 0;
    std::int64_t clock = 0; // where the clock stood, from the start
};

class ClockedSink : public IStrovaFrameSink
{
public:
    explicit ClockedSink(std::atomic<STROVA_HPLAYER>& player) : m_player(player) {}
    void OnPicture(const STROVA_PICTURE& p) override
    {
        int ms = -1;
        STROVA_GetPlayTime(m_player, &ms);
        Showing s;
        s.number = ReadFrameNumber(p.pBgra, p.nWidth, p.nHeight, p.nStride);
        s.stamp = static_cast<std::int64_t>(p.ullStamp);
        s.clock = static_cast<std::int64_t>(ms) * 1000;
        std::lock_guard lk(m_lock);
        m_seen.push_back(s);
    }
    std::vector<Showing> Seen()
    {
        std::lock_guard lk(m_lock);
        return m_seen;
    }

private:
    std::atomic<STROVA_HPLAYER>& m_player;
    std::mutex m_lock;
    std::vector<Showing> m_seen;
};

struct Board
{
    std::atomic<STROVA_HPLAYER> player{0};
    std::vector<std::shared_ptr<ClockedSink>> sinks;
    std::atomic<int> ends{0};
    std::int64_t start = 0; // the recording's first stamp
};

std::shared_ptr<IStrovaFrameSink> MakeSink(HWND hwnd, void* user)
{
    auto* board = static_cast<Board*>(user);
    return board->sinks[static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(hwnd)) - 1];
}

// Opens the recording in `count` channels, each in a window of its own whose sink notes where
// the clock stood, and counts the group's end reports.
void OpenClocked(Board& board, const std::string& path, int count)
{
    std::vector<int> channels;
    std::vector<HWND> windows;
    for (int i = 0; i < count; ++i) {
        board.sinks.push_back(std::make_shared<ClockedSink>(board.player));
        channels.push_back(i + 1);
        windows.push_back(SinkBoard::Window(i + 1));
    }
    StrovaSetSinkFactory(&MakeSink, &board);
    FILE_GROUP group = GroupOf(std::vector<std::string>(static_cast<std::size_t>(count), path));
    STROVA_HPLAYER h = 0;
    ASSERT_EQ(0, STROVA_OpenFile(nullptr, &group, channels.data(), windows.data(), count, nullptr, 0, 1, &h));
    board.player = h;
    STROVA_SetEndCallBack(h, &board.ends, [](int, void* user) { ++*static_cast<std::atomic<int>*>(user); });
    FILE_INFO info{};
    ASSERT_EQ(0, STROVA_GetFileInfo(h, &info));
    board.start = static_cast<std::int64_t>(info.ullStartStamp);
}

// The decoders' added cost and the sink factory are the process's: each test leaves them unset.
template <typename Param> class ClockedTest : public ::testing::TestWithParam<Param>
{
protected:
    void TearDown() override
    {
        strova::PlayerChannel::SetExtraDecodeCost(0);
        StrovaSetSinkFactory(nullptr, nullptr);
    }
    vantor::test::TempDir m_dir;
};

struct Case
{
    const char* name;
    int bframes;                   // of the recording
    int step;                      // rate step: 2 = 4x, 3 = 8x
    int costMicros;                // added to every frame's decoding
    double minShare;               // of the frames, on every channel
    double maxShare;               // what the decoders can do at that cost, with room for the real decoding
    bool reachesGopEnds;           // pictures from the end of most key-frame runs show too
    const char* format = "mpegts"; // FFmpeg muxer name
};

using vantor::test::PrintTo;

// Frames a channel can decode per frame of the recording at that rate: budget over cost.
// 8x: 5 ms a frame; 4x: 10 ms.
const Case kCases[] = {
    {"EightTimesAtTwoAndAHalfBudgets", 0, 3, 12000, 0.2, 0.5, false},
    {"FourTimesAtOneAndAHalfBudgets", 0, 2, 15000, 0.35, 0.75, false},
    {"FourTimesWithinBudget", 0, 2, 4000, 0.6, 1.0, true},
    // Two B-frames between references: leaving out the unreferenced ones first lets every
    // reference, to the end of each run, be decoded in time.
    {"FourTimesWithBFramesNonReferencesFirst", 2, 2, 13000, 0.5, 0.95, true},
    // Without presentation times a picture's time is counted in decode order, which holds only
    // while every packet's picture comes out: an unreferenced frame is not left out on its own.
    {"FourTimesWithBFramesInAvi", 2, 2, 13000, 0.3, 0.9, false, "avi"},
};

class PlayerDegradeTest : public ClockedTest<Case>
{
};

TEST_P(PlayerDegradeTest, KeepsWhatTheDecodersCanOnTimeAndSpreadOverTheRecording)
{
    const Case& c = GetParam();
    const std::string path = m_dir.Str() + "/counting." + c.format;
    VideoShape shape;
    shape.frames = kFrames;
    shape.fps = kFps;
    shape.gop = kGop;
    shape.format = c.format;
    CameraTraits traits;
    traits.bframes = c.bframes;
    ASSERT_TRUE(MakeCountingVideo(path, shape, traits));

    constexpr int kChannels = 3;
    Board board;
    ASSERT_NO_FATAL_FAILURE(OpenClocked(board, path, kChannels));
    const STROVA_HPLAYER h = board.player;
    const std::atomic<int>& ends = board.ends;
    const std::int64_t start = board.start;

    strova::PlayerChannel::SetExtraDecodeCost(c.costMicros);
    ASSERT_EQ(0, STROVA_SetPlayRate(h, c.step));
    ASSERT_EQ(0, STROVA_Play(h));
    for (int i = 0; i < 600 && ends == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(1, ends.load());
    // The clock ran to the end whatever the decoders managed.
    int ms = 0;
    EXPECT_EQ(0, STROVA_GetPlayTime(h, &ms));
    EXPECT_EQ(kFrames * 1000 / kFps, ms);
    EXPECT_EQ(0, STROVA_CloseFile(h));

    const double speed = 1 << c.step;
    for (int ch = 0; ch < kChannels; ++ch) {
        SCOPED_TRACE("channel " + std::to_string(ch + 1));
        // The first picture shows before Play, when the clock stands.
        std::vector<Showing> seen = board.sinks[ch]->Seen();
        ASSERT_GT(seen.size(), 1u);
        seen.erase(seen.begin());
        std::map<int, int> perRun; // key-frame run -> pictures shown
        int gopEnds = 0;
        double worstLateWallMicros = 0;
        int worstLateFrame = -1;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const Showing& s = seen[i];
            ASSERT_EQ(s.number, static_cast<int>((s.stamp - start) / kFrameMicros)) << "picture " << i;
            if (i > 0) {
                ASSERT_LT(seen[i - 1].number, s.number) << "picture " << i;
            }
            // Never later than the frame after it was due, give or take the slack of a busy
            // presenter thread (in wall time).
            const double lateWallMicros =
                static_cast<double>(start + s.clock - s.stamp - kFrameMicros) / speed;
            if (lateWallMicros > worstLateWallMicros) {
                worstLateWallMicros = lateWallMicros;
                worstLateFrame = s.number;
            }
            ++perRun[s.number / kGop];
            if (s.number % kGop >= kGop - 3)
                ++gopEnds;
        }
        EXPECT_LT(worstLateWallMicros, 250000) << "frame " << worstLateFrame;
        const double share = static_cast<double>(seen.size() + 1) / kFrames;
        EXPECT_GE(share, c.minShare);
        EXPECT_LE(share, c.maxShare);
        // Spread over the recording: nearly every key-frame run shows pictures, not a few
        // runs everything and the rest nothing.
        const int runs = kFrames / kGop;
        EXPECT_GE(static_cast<int>(perRun.size()), runs - 2);
        for (const auto& [run, count] : perRun)
            EXPECT_LE(count, std::max(3.0, 2.5 * share * kGop)) << "run " << run;
        if (c.reachesGopEnds) {
            EXPECT_GE(gopEnds, runs * 6 / 10);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, PlayerDegradeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// The choice a late channel makes for its next frame, by the lead it has on the clock.
TEST(PlayerDegradePlan, LeavesOutUnreferencedFramesFirstThenTheRunThenKeyFrames)
{
    using Plan = strova::PlayerChannel::Plan;
    using Timing = strova::PlayerChannel::Timing;
    const std::int64_t f = kFrameMicros;
    struct Row
    {
        const char* what;
        Timing t;
        Plan plan;
    };
    const Row rows[] = {
        {"ahead, referenced", {5 * f, f / 2, f, 10, 25, false, false}, Plan::Decode},
        {"ahead, unreferenced", {5 * f, f / 2, f, 10, 25, false, true}, Plan::Decode},
        {"thin lead, unreferenced", {f, f / 2, f, 10, 25, false, true}, Plan::Skip},
        {"thin lead, referenced", {f, f / 2, f, 10, 25, false, false}, Plan::Decode},
        {"late, catches up before the key frame", {-f, f / 2, f, 10, 25, false, false}, Plan::Decode},
        {"late, catches up only after the key frame",
         {-8 * f, f / 2, f, 10, 25, false, false},
         Plan::SkipToKey},
        {"late, decodes slower than it plays", {-f, 2 * f, f, 20, 25, false, false}, Plan::SkipToKey},
        {"late key frame, its run still to come", {-10 * f, 2 * f, f, 25, 25, true, false}, Plan::Decode},
        {"key frame whose next one is due", {-24 * f, 2 * f, f, 25, 25, true, false}, Plan::Skip},
        {"run length not known yet", {-f, f / 2, f, 0, 0, false, false}, Plan::Decode},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.plan, strova::PlayerChannel::PlanFor(r.t)) << r.what;
}
// A hold-up of the decoder early in a clip with a single key frame: while late the channel
// leaves frames out, and no later key frame follows to start again from. Once the hold-up has
// passed, the rest of the clip shows as far as it is still on time, and the clip ends on its
// own last picture. The containers differ in how the channel gets back to the key frame: by
// time, by the reader's rewind (AVI), from the top (bare streams).
struct HoldUpCase
{
    const char* name;
    const char* format; // FFmpeg muxer name
    const char* extension;
    int bframes;
};

class PlayerHoldUpTest : public ClockedTest<HoldUpCase>
{
};

TEST_P(PlayerHoldUpTest, AClipWithOneKeyFrameShowsItsRestAndItsLastPicture)
{
    const HoldUpCase& c = GetParam();
    const std::string path = m_dir.Str() + "/one-key." + c.extension;
    VideoShape shape;
    shape.frames = 50;
    shape.fps = kFps;
    shape.gop = shape.frames;
    shape.format = c.format;
    CameraTraits traits;
    traits.bframes = c.bframes;
    ASSERT_TRUE(MakeCountingVideo(path, shape, traits));

    Board board;
    ASSERT_NO_FATAL_FAILURE(OpenClocked(board, path, 1));
    const STROVA_HPLAYER h = board.player;
    const std::atomic<int>& ends = board.ends;
    const std::int64_t start = board.start;

    // 4x: a frame is due every 10 ms; for the first 150 ms each decode takes 60 ms more.
    strova::PlayerChannel::SetExtraDecodeCost(60000);
    ASSERT_EQ(0, STROVA_SetPlayRate(h, 2));
    ASSERT_EQ(0, STROVA_Play(h));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    strova::PlayerChannel::SetExtraDecodeCost(0);
    for (int i = 0; i < 200 && ends == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(1, ends.load());
    EXPECT_EQ(0, STROVA_CloseFile(h));

    const std::vector<Showing> seen = board.sinks[0]->Seen();
    ASSERT_FALSE(seen.empty());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].number, static_cast<int>((seen[i].stamp - start) / kFrameMicros))
            << "picture " << i;
        if (i > 0) {
            EXPECT_LT(seen[i - 1].number, seen[i].number) << "picture " << i;
        }
    }
    EXPECT_EQ(seen.back().number, shape.frames - 1);
    // What was due during the hold-up is gone; what came after shows, spread over the rest of
    // the clip. How much of it shows depends on how busy the machine is: with every frame
    // referenced, a channel that is still behind decodes each frame but shows only some.
    constexpr int kAfterHoldUp = 20; // 150 ms at 10 ms a frame, and some room
    int after = 0;
    int last = kAfterHoldUp;
    int widest = 0;
    for (const Showing& s : seen) {
        if (s.number < kAfterHoldUp)
            continue;
        ++after;
        widest = std::max(widest, s.number - last);
        last = s.number;
    }
    const int rest = shape.frames - kAfterHoldUp;
    EXPECT_GE(after, rest / 5) << "pictures shown after the hold-up";
    EXPECT_LE(widest, rest / 3) << "widest gap between pictures after the hold-up";
}

const HoldUpCase kHoldUpCases[] = {
    {"TransportStream", "mpegts", "ts", 0},
    {"TransportStreamWithBFrames", "mpegts", "ts", 2},
    {"Avi", "avi", "avi", 0},
    {"AviWithBFrames", "avi", "avi", 2},
    {"BareStream", "h264", "264", 0},
};
INSTANTIATE_TEST_SUITE_P(Containers, PlayerHoldUpTest, ::testing::ValuesIn(kHoldUpCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace

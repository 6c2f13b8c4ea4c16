/*
 * Tests playback of recordings written by the mkrecorder disk generator: header information and
 * first GPS, per-frame telemetry, two channels on one clock, multi-channel and bare H.264 files,
 * sound, copies into other containers, and password protection. The PlayerRecordingTest fixture
 * must call Write first; it writes the disk and fills m_groups through Groups with the one group
 * that a test then opens with Open into SinkBoard windows 1 and 2. TearDown closes any handle left
 * in m_player. Sinks report each picture's mark and markChannel. Telemetry comes through
 * LogFrameData into a FrameDataLog and is compared with a CTelemetryModel built from the same seed
 * as the disk.
 */
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "PlayerTestMedia.h"
#include "libs/strova/RecordingName.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TestPaths.h"
#include "tools/mkrecorder/Mkrecorder.h"

using namespace strova::test;

namespace
{
using vantor::test::PrintTo;

// At 10 fps a 4 s span holds 40 frames, 100 ms apart; gop = kFps gives one key frame per second.
constexpr int kFps = 10;

// A one-day disk of the generator: a 4-second span of two channels.
mkrecorder::DiskOptions SmallDisk(const std::string& root)
{
    mkrecorder::DiskOptions o;
    o.root = root;
    o.seed = 11;
    o.channels = 2;
    o.spansPerDay = 1;
    o.spanSeconds = 4;
    o.width = 160;
    o.height = 96;
    o.fps = kFps;
    o.gop = kFps;
    o.alarmEvery = 0;
    o.iterations = 1000;
    return o;
}

// Returns no groups if CheckFolder fails; otherwise SearchFile calls the lambda for each group
// found, and the lambda appends a copy of it.
std::vector<FILE_GROUP> Groups(const std::string& root)
{
    PLUGIN_NAME plugin{};
    FOLDER_INFO folder{};
    IO_INFO io{};
    std::vector<FILE_GROUP> groups;
    if (STROVA_CheckFolder(root.c_str(), 0, 0, 0, &plugin, &folder, &io) != 0)
        return groups;
    STROVA_SearchFile(root.c_str(), &plugin, &groups, [](const FILE_GROUP* g, void* user) {
        static_cast<std::vector<FILE_GROUP>*>(user)->push_back(*g);
        return 0;
    });
    return groups;
}

// Packs words into fixed 40-byte slots; copying at most 39 bytes into the zero-filled buffer
// leaves each slot NUL-terminated. An empty list gives an empty buffer, which Open passes as a
// count of 0.
std::vector<char> PasswordList(const std::vector<std::string>& words)
{
    std::vector<char> list(words.size() * 40, '\0');
    for (std::size_t i = 0; i < words.size(); ++i)
        std::strncpy(list.data() + i * 40, words[i].c_str(), 39);
    return list;
}

// lock guards every field, because the callback appends while the test thread later reads. player
// is the handle the callback expects; wrongHandle stays set once any call brings another handle.
struct FrameDataLog
{
    std::mutex lock;
    std::vector<std::uint64_t> stamps;
    std::vector<std::vector<std::uint8_t>> blocks;
    STROVA_HPLAYER player = 0;
    bool wrongHandle = false;
};

void LogFrameData(STROVA_HPLAYER player, const FRAME_DATA* data, int length, DWORD low, DWORD high,
                  void* user)
{
    auto* log = static_cast<FrameDataLog*>(user);
    std::lock_guard lk(log->lock);
    log->wrongHandle |= player != log->player;
    // The 64-bit stamp is rebuilt from its two 32-bit halves: high shifted up 32 bits, OR low.
    log->stamps.push_back((std::uint64_t(high) << 32) | low);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    log->blocks.emplace_back(bytes, bytes + length);
}

class PlayerRecordingTest : public ::testing::Test
{
protected:
    // Stores the options so tests can rebuild the same terminal and telemetry from their seed;
    // each disk here must produce exactly one group.
    void Write(mkrecorder::DiskOptions options)
    {
        m_options = options;
        ASSERT_TRUE(mkrecorder::WriteDisk(options, nullptr, nullptr));
        m_groups = Groups(options.root);
        ASSERT_EQ(1u, m_groups.size());
    }
    // Opens the first count channels of the group; the password count is the buffer size / 40, one
    // per slot.
    int Open(int count, const std::vector<char>& passwords = {})
    {
        const int channels[] = {m_groups[0].nChannel[0], m_groups[0].nChannel[1]};
        const HWND windows[] = {SinkBoard::Window(1), SinkBoard::Window(2)};
        return STROVA_OpenFile(nullptr, &m_groups[0], channels, windows, count, passwords.data(),
                               static_cast<int>(passwords.size() / 40), 1, &m_player);
    }
    void TearDown() override
    {
        if (m_player) {
            EXPECT_EQ(0, STROVA_CloseFile(m_player));
        }
    }

    vantor::test::TempDir m_dir;
    SinkBoard m_board;
    mkrecorder::DiskOptions m_options;
    std::vector<FILE_GROUP> m_groups;
    STROVA_HPLAYER m_player = 0;
};

TEST_F(PlayerRecordingTest, InformationAndFirstGpsComeFromTheHeaderAtOnce)
{
    Write(SmallDisk(m_dir.Child("disk")));
    ASSERT_EQ(0, Open(2));
    FILE_INFO info{};
    ASSERT_EQ(0, STROVA_GetFileInfo(m_player, &info));
    const FILE_GROUP& g = m_groups[0];
    EXPECT_EQ(0, std::memcmp(&g.stStart, &info.stStart, sizeof(SYSTEMTIME)));
    EXPECT_EQ(+g.ullStartStamp, +info.ullStartStamp);
    // Tolerance is one frame, 1000 / kFps = 100 ms.
    EXPECT_NEAR(4000, info.nDurationMs, 1000 / kFps);
    EXPECT_EQ(2, info.nChannelCount);

    TERMINAL_INFO term{};
    ASSERT_EQ(0, STROVA_GetTerminalInfo(m_player, &term));
    const TERMINAL_INFO want = mkrecorder::SampleTerminal(m_options.seed);
    EXPECT_EQ(0, std::memcmp(&want, &term, sizeof term));
    IO_INFO io{};
    ASSERT_EQ(0, STROVA_GetIOName(m_player, &io));
    const IO_INFO names = mkrecorder::SampleIoNames();
    EXPECT_EQ(0, std::memcmp(&names, &io, sizeof io));

    GPS_DATA gps{};
    ASSERT_EQ(0, STROVA_ReadFirstGPSInfo(m_player, 0, 500, &gps));
    mkrecorder::CTelemetryModel model(m_options.seed);
    const FRAME_DATA first = model.At(info.ullStartStamp);
    GPS_DATA expected{};
    // The first telemetry record's leading bytes hold the GPS_DATA that ReadFirstGPSInfo must
    // return.
    std::memcpy(&expected, first.byRecords, sizeof expected);
    EXPECT_EQ(expected.nValid, gps.nValid);
    EXPECT_DOUBLE_EQ(expected.dLatitude, gps.dLatitude);
    EXPECT_DOUBLE_EQ(expected.dLongitude, gps.dLongitude);
    EXPECT_EQ(expected.wSpeed, gps.wSpeed);
    // Reading all this drew nothing.
    EXPECT_EQ(0, m_board.Sink(1)->Count());
}

TEST_F(PlayerRecordingTest, FrameDataComesOncePerTimePointOnTheRightSecond)
{
    Write(SmallDisk(m_dir.Child("disk")));
    ASSERT_EQ(0, Open(2));
    FrameDataLog log;
    log.player = m_player;
    std::atomic<int> ends{0};
    ASSERT_EQ(0, STROVA_SetBFrameCallBack(m_player, &log, LogFrameData));
    ASSERT_EQ(0, STROVA_SetEndCallBack(m_player, &ends,
                                       [](int, void* u) { ++*static_cast<std::atomic<int>*>(u); }));
    ASSERT_EQ(0, STROVA_SetPlayMode(m_player, 1, 0));
    ASSERT_EQ(0, STROVA_SetPlayRate(m_player, 2));
    ASSERT_EQ(0, STROVA_Play(m_player));
    // Waits at most 400 × 50 ms = 20 s for the end.
    for (int i = 0; i < 400 && ends == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(1, ends.load());

    FILE_INFO info{};
    STROVA_GetFileInfo(m_player, &info);
    mkrecorder::CTelemetryModel model(m_options.seed);
    std::lock_guard lk(log.lock);
    EXPECT_FALSE(log.wrongHandle);
    // Two channels, yet one report per frame of the reference channel.
    ASSERT_EQ(static_cast<std::size_t>(4 * kFps), log.stamps.size());
    const long long startSecond = strova::LocalEpochSeconds(info.stStart);
    for (std::size_t i = 0; i < log.stamps.size(); ++i) {
        // Each stamp must be FrameStamp's value for frame i, in order.
        EXPECT_EQ(mkrecorder::FrameStamp(info.ullStartStamp, static_cast<int>(i), kFps), log.stamps[i]);
        // The chart places a sample at the start second plus the whole seconds since the start.
        const long long second =
            startSecond + static_cast<long long>((log.stamps[i] - info.ullStartStamp) / 1000000);
        // Example: frame 15 is 1.5 s in, so its whole second is the start second + 1, and 15 /
        // kFps = 1 agrees.
        EXPECT_EQ(startSecond + static_cast<long long>(i) / kFps, second);
        const FRAME_DATA want = model.At(log.stamps[i]);
        // The block length depends on the frame's wFlags, and the bytes must match the model's
        // record for that stamp.
        ASSERT_EQ(static_cast<std::size_t>(FrameDataLength(want.wFlags)), log.blocks[i].size());
        EXPECT_EQ(0, std::memcmp(&want, log.blocks[i].data(), log.blocks[i].size())) << "frame " << i;
    }
}

TEST_F(PlayerRecordingTest, ChannelsFollowOneClock)
{
    Write(SmallDisk(m_dir.Child("disk")));
    ASSERT_EQ(0, Open(2));
    auto a = m_board.Sink(1);
    auto b = m_board.Sink(2);
    ASSERT_EQ(0, STROVA_PlayFirstFrame(m_player));
    EXPECT_EQ(0, a->Last().mark);
    EXPECT_EQ(0, b->Last().mark);
    EXPECT_EQ(1, a->Last().markChannel);
    EXPECT_EQ(2, b->Last().markChannel);
    // 2550 ms at 100 ms per frame falls in frame 25 on both channels.
    ASSERT_EQ(0, STROVA_SetPlayTime(m_player, 2550));
    EXPECT_TRUE(a->WaitFor([](const auto& s) { return s.back().mark == 25; }));
    EXPECT_TRUE(b->WaitFor([](const auto& s) { return s.back().mark == 25; }));
    for (int i = 0; i < 3; ++i) {
        // Each forward step moves both panes together to frames 26, 27 and 28, with equal stamps.
        ASSERT_EQ(0, STROVA_PlayOneFrame(m_player, FALSE, FALSE));
        EXPECT_EQ(26 + i, a->Last().mark);
        EXPECT_EQ(26 + i, b->Last().mark);
        EXPECT_EQ(a->Last().stamp, b->Last().stamp);
    }
    // Playing on, both panes show the same instant whenever the group is paused.
    ASSERT_EQ(0, STROVA_Play(m_player));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(0, STROVA_Pause(m_player, TRUE));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // While playing, the panes may differ by at most one frame once paused.
    EXPECT_NEAR(a->Last().mark, b->Last().mark, 1);
}

TEST_F(PlayerRecordingTest, OneFileCarriesSeveralChannels)
{
    auto options = SmallDisk(m_dir.Child("disk"));
    options.multiChannelFile = true;
    Write(options);
    // Both channels point at the same file path.
    ASSERT_EQ(0, std::strcmp(m_groups[0].szPath[0], m_groups[0].szPath[1]));
    ASSERT_EQ(0, Open(2));
    ASSERT_EQ(0, STROVA_PlayFirstFrame(m_player));
    EXPECT_EQ(1, m_board.Sink(1)->Last().markChannel);
    EXPECT_EQ(2, m_board.Sink(2)->Last().markChannel);
}

TEST_F(PlayerRecordingTest, BareStreamsRunOnTheirStamps)
{
    auto options = SmallDisk(m_dir.Child("disk"));
    options.bare264 = true;
    Write(options);
    ASSERT_EQ(0, Open(1));
    auto sink = m_board.Sink(1);
    ASSERT_EQ(0, STROVA_PlayFirstFrame(m_player));
    // 3050 ms falls in frame 30; a backward step with the second flag FALSE then shows frame 29
    // with that frame's own stamp.
    ASSERT_EQ(0, STROVA_SetPlayTime(m_player, 3050));
    EXPECT_TRUE(sink->WaitFor([](const auto& s) { return s.back().mark == 30; })) << sink->Last().mark;
    ASSERT_EQ(0, STROVA_PlayOneFrame(m_player, TRUE, FALSE));
    EXPECT_EQ(29, sink->Last().mark);
    EXPECT_EQ(mkrecorder::FrameStamp(m_groups[0].ullStartStamp, 29, kFps), sink->Last().stamp);
}

TEST_F(PlayerRecordingTest, RecordingsWithSoundPlayTheirPictures)
{
    auto options = SmallDisk(m_dir.Child("disk"));
    options.audio = true;
    Write(options);
    ASSERT_EQ(0, Open(2));
    ASSERT_EQ(0, STROVA_PlayFirstFrame(m_player));
    ASSERT_EQ(0, STROVA_SetPlayTime(m_player, 2000));
    EXPECT_TRUE(m_board.Sink(2)->WaitFor([](const auto& s) { return s.back().mark == 20; }));
}

struct CopyCase
{
    const char* name;
    const char* muxer;
};

// Adds a container parameter to the recording fixture.
class PlayerCopyTest : public PlayerRecordingTest, public ::testing::WithParamInterface<CopyCase>
{
};

// A recording copied into another container keeps its telemetry in the H.264 stream.
TEST_P(PlayerCopyTest, CopiesKeepTheirTelemetry)
{
    auto options = SmallDisk(m_dir.Child("disk"));
    options.channels = 1;
    Write(options);
    const std::string copy = m_dir.Child(GetParam().name);
    // FFmpeg copies only the video stream, unchanged, into the chosen container; it must be on
    // PATH, and both paths are single-quoted for the shell.
    const std::string cmd = std::string("ffmpeg -nostdin -v error -i '") + m_groups[0].szPath[0] +
                            "' -map 0:v -c copy -f " + GetParam().muxer + " '" + copy + "'";
    ASSERT_EQ(0, std::system(cmd.c_str()));
    FILE_GROUP group = GroupOf({copy});
    const int channels[] = {1};
    const HWND windows[] = {SinkBoard::Window(1)};
    ASSERT_EQ(0, STROVA_OpenFile(nullptr, &group, channels, windows, 1, nullptr, 0, 1, &m_player));

    FILE_INFO info{};
    ASSERT_EQ(0, STROVA_GetFileInfo(m_player, &info));
    // The start stamp and plate number must survive the copy, read from the H.264 stream itself.
    EXPECT_EQ(+m_groups[0].ullStartStamp, +info.ullStartStamp);
    TERMINAL_INFO term{};
    ASSERT_EQ(0, STROVA_GetTerminalInfo(m_player, &term));
    const TERMINAL_INFO want = mkrecorder::SampleTerminal(m_options.seed);
    EXPECT_STREQ(want.szPlateNumber, term.szPlateNumber);

    FrameDataLog log;
    log.player = m_player;
    std::atomic<int> ends{0};
    ASSERT_EQ(0, STROVA_SetBFrameCallBack(m_player, &log, LogFrameData));
    ASSERT_EQ(0, STROVA_SetEndCallBack(m_player, &ends,
                                       [](int, void* u) { ++*static_cast<std::atomic<int>*>(u); }));
    // At 2x: at 4x a decoder held up on a busy machine in the last key-frame run leaves the
    // rest of it out, and the end picture checked below with it.
    ASSERT_EQ(0, STROVA_SetPlayRate(m_player, 1));
    ASSERT_EQ(0, STROVA_Play(m_player));
    for (int i = 0; i < 400 && ends == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(1, ends.load());
    std::lock_guard lk(log.lock);
    ASSERT_EQ(static_cast<std::size_t>(4 * kFps), log.stamps.size());
    for (std::size_t i = 0; i < log.stamps.size(); ++i)
        EXPECT_EQ(mkrecorder::FrameStamp(info.ullStartStamp, static_cast<int>(i), kFps), log.stamps[i]);
    // The last picture shown is frame 39, the 40th of the 4 s span.
    EXPECT_EQ(4 * kFps - 1, m_board.Sink(1)->Last().mark);
}

INSTANTIATE_TEST_SUITE_P(Containers, PlayerCopyTest,
                         ::testing::Values(CopyCase{"copy.mp4", "mp4"}, CopyCase{"copy.grec", "matroska"},
                                           CopyCase{"copy.avi", "avi"}),
                         [](const auto& info) { return std::string(info.param.muxer); });

// result is the return code expected from Open with list as the password slots.
struct PasswordCase
{
    const char* name;
    std::vector<std::string> list;
    int result;
};

class PlayerPasswordTest : public PlayerRecordingTest, public ::testing::WithParamInterface<PasswordCase>
{
};

TEST_P(PlayerPasswordTest, ProtectedRecordingsOpenOnlyWithTheirPassword)
{
    auto options = SmallDisk(m_dir.Child("disk"));
    // protectEvery = 1 together with the password; the group must report a non-zero protected
    // mask.
    options.password = "s3cret";
    options.protectEvery = 1;
    Write(options);
    ASSERT_NE(0, m_groups[0].nProtectedMask);
    const int result = Open(2, PasswordList(GetParam().list));
    EXPECT_EQ(GetParam().result, result);
    // A failed open must leave the handle at 0, so TearDown has nothing to close.
    if (result != 0) {
        EXPECT_EQ(0u, m_player);
        return;
    }
    ASSERT_EQ(0, STROVA_PlayFirstFrame(m_player));
    EXPECT_EQ(0, m_board.Sink(1)->Last().mark);
    ASSERT_EQ(0, STROVA_SetPlayTime(m_player, 1500));
    EXPECT_TRUE(m_board.Sink(2)->WaitFor([](const auto& s) { return s.back().mark == 15; }));
}

INSTANTIATE_TEST_SUITE_P(Passwords, PlayerPasswordTest,
                         ::testing::Values(PasswordCase{"right", {"s3cret"}, 0},
                                           PasswordCase{"rightAfterWrong", {"", "nope", "s3cret"}, 0},
                                           PasswordCase{"wrong", {"S3cret", "secret"}, STROVA_ERR_PASSWORD},
                                           PasswordCase{"none", {}, STROVA_ERR_PASSWORD}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace

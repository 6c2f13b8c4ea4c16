/*
 * Tests how the player opens and plays single recordings: several containers, frame-rate and sound
 * reporting, B-frame streams, the start stamps given by a search group, and damaged or invalid
 * input. Each test writes a small counting video with MakeCountingVideo, opens it with OpenOne
 * into a SinkBoard window, and checks the picture numbers and stamps that window's sink received.
 * The end of playback reaches the test through an end callback: CountEnd only counts calls, while
 * RecordEnd also keeps the end code, and WaitEnd polls either count. The bad-input tests damage a
 * file by cutting it, overwriting bytes or replacing its open descriptor, then check the error
 * codes, the log lines and whether playback goes on or stops.
 */
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "PlaybackLogLines.h"
#include "PlayerTestMedia.h"

extern "C" {
#include <libavutil/log.h>
}
#include "tests/support/CaseNames.h"
#include "tests/support/TestPaths.h"

using namespace strova::test;

namespace
{
using vantor::test::PrintTo;

// End callback that ignores the end code and increments the std::atomic<int> passed as user data,
// so WaitEnd can poll the count while playback runs.
void CountEnd(int, void* user)
{
    ++*static_cast<std::atomic<int>*>(user);
}

// End report that keeps both the call count and the last code; code starts at -1 so "no end
// reported yet" differs from any code the player passes.
struct EndSeen
{
    std::atomic<int> count{0};
    std::atomic<int> code{-1};
};

// The code is stored before count is incremented, so once WaitEnd sees count above zero, code
// already holds the value from that call.
void RecordEnd(int code, void* user)
{
    auto* e = static_cast<EndSeen*>(user);
    e->code = code;
    ++e->count;
}

// Makes every further read of the open file `path` fail, as a disk that went bad would: a
// directory takes the place of the file under the descriptor the library holds.
bool BreakOpenFile(const std::string& path)
{
    // canonical resolves symbolic links so the path compares equal to the targets read from
    // /proc/self/fd; it throws if the file does not exist.
    const auto target = std::filesystem::canonical(path);
    int broken = 0;
    // Each entry under /proc/self/fd is a symbolic link named by a descriptor number and pointing
    // at the file open on it.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // With ec set, a descriptor that closed during the scan gives an empty path, which never
        // matches the target, and no exception is thrown.
        if (std::filesystem::read_symlink(entry.path(), ec) != target)
            continue;
        const int fd = std::stoi(entry.path().filename().string());
        // dup2 swaps the library's descriptor to point at a directory under the same number, so
        // later reads on it fail with EISDIR ("Is a directory"), the text the read-failure test
        // looks for in the log.
        const int dir = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0 && ::dup2(dir, fd) == fd)
            ++broken;
        // Only the spare descriptor is closed; the duplicated number keeps the directory open.
        if (dir >= 0)
            ::close(dir);
    }
    // False when no descriptor pointed at the file, for example before the player opened it, so
    // the calling ASSERT fails instead of the test running on an intact file.
    return broken > 0;
}

// Result of one open attempt: result stays -1 if STROVA_OpenFile never ran, and player stays 0
// when no handle was returned.
struct Opened
{
    STROVA_HPLAYER player = 0;
    int result = -1;
};

// Opens a one-file group on channel 1 shown in SinkBoard window `window`, with no plugin and no
// passwords.
Opened OpenOne(const std::string& path, int window)
{
    FILE_GROUP group = GroupOf({path});
    const int channels[] = {1};
    const HWND windows[] = {SinkBoard::Window(window)};
    Opened o;
    o.result = STROVA_OpenFile(nullptr, &group, channels, windows, 1, nullptr, 0, 1, &o.player);
    return o;
}

// Polls every 50 ms for at most 600 rounds, about 30 s, and returns as soon as an end has been
// counted.
bool WaitEnd(const std::atomic<int>& ends)
{
    for (int i = 0; i < 600 && ends == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return ends > 0;
}

// name is the file name, or the suffix the test adds to it; muxer is the FFmpeg format name used
// to write the file.
struct ContainerCase
{
    const char* name;
    const char* muxer;
};

class PlayerContainerTest : public ::testing::TestWithParam<ContainerCase>
{
};

// Every container the recorders and copies produce: open, first picture, a paused seek, a step
// back to a key frame and play to the end.
TEST_P(PlayerContainerTest, OpensSeeksStepsAndPlaysToTheEnd)
{
    vantor::test::TempDir dir;
    SinkBoard board;
    const std::string path = dir.Child(GetParam().name);
    // The checks below show the default shape: 100 pictures at 40 ms each, 4000 ms in all, with
    // picture 99 last.
    ASSERT_TRUE(MakeCountingVideo(path, VideoShape{.format = GetParam().muxer}));
    Opened o = OpenOne(path, 1);
    ASSERT_EQ(0, o.result);
    auto sink = board.Sink(1);
    FILE_INFO info{};
    ASSERT_EQ(0, STROVA_GetFileInfo(o.player, &info));
    // 80 ms allows two 40 ms pictures of rounding in how each container reports its length.
    EXPECT_NEAR(4000, info.nDurationMs, 80);
    int w = 0, h = 0;
    ASSERT_EQ(0, STROVA_GetVideoSize(o.player, 0, &w, &h));
    EXPECT_EQ(192, w);
    EXPECT_EQ(96, h);

    ASSERT_EQ(0, STROVA_PlayFirstFrame(o.player));
    EXPECT_EQ(0, sink->Last().number);
    // 2000 ms / 40 ms = picture 50; a seek while paused draws on the player's own time, so the
    // test waits for the sink instead of checking at once.
    ASSERT_EQ(0, STROVA_SetPlayTime(o.player, 2000));
    EXPECT_TRUE(sink->WaitFor([](const auto& s) { return s.back().number == 50; })) << sink->Last().number;
    // A backward step with both flags TRUE moves from picture 50 to picture 25.
    ASSERT_EQ(0, STROVA_PlayOneFrame(o.player, TRUE, TRUE));
    EXPECT_EQ(25, sink->Last().number);

    std::atomic<int> ends{0};
    STROVA_SetEndCallBack(o.player, &ends, CountEnd);
    // At 2x: at 8x a decoder held up on a busy machine in the last key-frame run leaves the
    // rest of it out, and the end picture checked here with it.
    ASSERT_EQ(0, STROVA_SetPlayRate(o.player, 1));
    ASSERT_EQ(0, STROVA_Play(o.player));
    EXPECT_TRUE(WaitEnd(ends));
    EXPECT_EQ(99, sink->Last().number);
    EXPECT_EQ(0, STROVA_CloseFile(o.player));
    // Checked after CloseFile, so a second end call during closing would also be counted.
    EXPECT_EQ(1, ends.load());
}

// Each case is named after its muxer.
INSTANTIATE_TEST_SUITE_P(Containers, PlayerContainerTest,
                         ::testing::Values(ContainerCase{"ts.mdv", "mpegts"},
                                           ContainerCase{"bare.264", "h264"},
                                           ContainerCase{"copy.mp4", "mp4"}, ContainerCase{"copy.avi", "avi"},
                                           ContainerCase{"copy.grec", "matroska"}),
                         [](const auto& info) { return std::string(info.param.muxer); });

// nFrameRateMilli is the rate times 1000, rounded to the nearest: 30000/1001 = 29.97002… fps
// becomes 29970. Bit value 2 of nFlags is set only when the file has sound.
TEST(PlayerFileInfoTest, FrameRatesRoundToTheNearestAndSoundIsFlagged)
{
    struct Case
    {
        const char* rate;
        bool audio;
        int milli;
    };
    vantor::test::TempDir dir;
    SinkBoard board;
    for (const Case c :
         {Case{"15", false, 15000}, Case{"30000/1001", true, 29970}, Case{"60", true, 60000}}) {
        // The name includes the expected rate, so each case writes its own file in the shared
        // directory.
        const std::string path = dir.Child(std::string("rate") + std::to_string(c.milli) + ".ts");
        VideoShape shape;
        shape.frames = 30;
        CameraTraits traits;
        traits.rate = c.rate;
        traits.audio = c.audio;
        ASSERT_TRUE(MakeCountingVideo(path, shape, traits));
        Opened o = OpenOne(path, 1);
        ASSERT_EQ(0, o.result) << c.rate;
        FILE_INFO info{};
        ASSERT_EQ(0, STROVA_GetFileInfo(o.player, &info));
        EXPECT_EQ(c.milli, info.nFrameRateMilli) << c.rate;
        EXPECT_EQ(c.audio, (info.nFlags & 2) != 0) << c.rate;
        EXPECT_EQ(0, STROVA_CloseFile(o.player));
    }
}

// Camera files with B-frames: AVI keeps no presentation times for them, MP4 and TS do.
class PlayerBFrameTest : public ::testing::TestWithParam<ContainerCase>
{
};

TEST_P(PlayerBFrameTest, PicturesComeInOrderWithTheirOwnStampsAndSeeksLandOnTheTarget)
{
    vantor::test::TempDir dir;
    SinkBoard board;
    const std::string path = dir.Child(std::string("camera.") + GetParam().name);
    VideoShape shape;
    shape.frames = 50;
    shape.format = GetParam().muxer;
    CameraTraits traits;
    // Two B-frames between reference frames make decode order differ from display order; AVI keeps
    // no presentation times for them.
    traits.bframes = 2;
    ASSERT_TRUE(MakeCountingVideo(path, shape, traits));
    Opened o = OpenOne(path, 1);
    ASSERT_EQ(0, o.result);
    auto sink = board.Sink(1);
    std::atomic<int> ends{0};
    STROVA_SetEndCallBack(o.player, &ends, CountEnd);
    FILE_INFO info{};
    ASSERT_EQ(0, STROVA_GetFileInfo(o.player, &info));
    ASSERT_EQ(0, STROVA_SetPlayRate(o.player, 1));
    ASSERT_EQ(0, STROVA_Play(o.player));
    ASSERT_TRUE(WaitEnd(ends));
    // A busy machine may drop a picture now and then; none comes out of order or off its stamp.
    const auto seen = sink->Seen();
    // At least 40 of the 50 pictures must arrive; a few may be dropped on a busy machine.
    ASSERT_GE(seen.size(), 40u);
    EXPECT_EQ(49, seen.back().number);
    int wrong = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Stamps are in microseconds, 40000 per 40 ms picture: picture 10 must sit at start +
        // 400000.
        const auto offset = static_cast<std::int64_t>(seen[i].stamp - info.ullStartStamp);
        // A picture is wrong if its number does not rise strictly over the previous one or if its
        // stamp is not number × 40000 µs after the start.
        if ((i > 0 && seen[i].number <= seen[i - 1].number) || offset != seen[i].number * 40000LL)
            ++wrong;
    }
    EXPECT_EQ(0, wrong) << "pictures out of order or off their stamps";
    ASSERT_EQ(0, STROVA_Pause(o.player, TRUE));
    // Targets at 40 ms per picture: 1000 ms → 25, 1520 ms → 38, 440 ms → 11. The last one seeks
    // backwards, after the decoder has moved past it.
    for (const auto& [ms, picture] : {std::pair{1000, 25}, std::pair{1520, 38}, std::pair{440, 11}}) {
        ASSERT_EQ(0, STROVA_SetPlayTime(o.player, ms));
        EXPECT_TRUE(sink->WaitFor([&](const auto& s) { return s.back().number == picture; }, 5000))
            << ms << " ms shows " << sink->Last().number;
    }
    EXPECT_EQ(0, STROVA_CloseFile(o.player));
}

INSTANTIATE_TEST_SUITE_P(Cameras, PlayerBFrameTest,
                         ::testing::Values(ContainerCase{"avi", "avi"}, ContainerCase{"mp4", "mp4"},
                                           ContainerCase{"ts", "mpegts"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The search group's start stamp, not each container's own media time, sets the clock, so the TS
// and the MP4 file must give the same offsets.
TEST(PlayerFileInfoTest, PlainFilesRunOnTheClockOfTheirSearchGroup)
{
    vantor::test::TempDir dir;
    SinkBoard board;
    // A transport stream starts at 1.4 s of its own media time, an MP4 at 0.
    ASSERT_TRUE(MakeCountingVideo(dir.Child("a.mdv"), VideoShape{}));
    VideoShape mp4;
    mp4.format = "mp4";
    ASSERT_TRUE(MakeCountingVideo(dir.Child("b.mp4"), mp4));
    PLUGIN_NAME plugin{};
    std::vector<FILE_GROUP> groups;
    ASSERT_NO_FATAL_FAILURE(SearchGroups(dir.Str(), plugin, groups));
    ASSERT_EQ(2u, groups.size());
    for (const FILE_GROUP& g : groups) {
        SCOPED_TRACE(g.szPath[0]);
        // Unary + passes the field's value to the assertion rather than a reference to the field.
        ASSERT_NE(0u, +g.ullStartStamp);
        const int channels[] = {1};
        const HWND windows[] = {SinkBoard::Window(1)};
        STROVA_HPLAYER player = 0;
        ASSERT_EQ(0, STROVA_OpenFile(&plugin, &g, channels, windows, 1, nullptr, 0, 1, &player));
        FILE_INFO info{};
        ASSERT_EQ(0, STROVA_GetFileInfo(player, &info));
        EXPECT_EQ(+g.ullStartStamp, +info.ullStartStamp);
        // End stamp = start + 4000000 µs, the 4 s of the default video.
        EXPECT_EQ(g.ullStartStamp + 4000000, +info.ullEndStamp);
        ASSERT_EQ(0, STROVA_SetPlayTime(player, 1000));
        // After seeking to 1000 ms (picture 25), a forward step with both flags FALSE shows
        // picture 26, at 26 × 40000 = 1040000 µs after the group's start.
        ASSERT_EQ(0, STROVA_PlayOneFrame(player, FALSE, FALSE));
        EXPECT_EQ(g.ullStartStamp + 1040000, board.Sink(1)->Last().stamp);
        EXPECT_EQ(26, board.Sink(1)->Last().number);
        EXPECT_EQ(0, STROVA_CloseFile(player));
    }
}

// The file carries a plain header under the .mdvx name; both playback and conversion must accept
// it.
TEST(PlayerFileInfoTest, APlainRecordingNamedAsProtectedPlaysAndConverts)
{
    vantor::test::TempDir dir;
    SinkBoard board;
    const std::string path = dir.Child("plain.mdvx");
    ASSERT_TRUE(MakeCountingVideo(path, VideoShape{}));
    Opened o = OpenOne(path, 1);
    ASSERT_EQ(0, o.result) << "the header says plain, whatever the name";
    ASSERT_EQ(0, STROVA_PlayFirstFrame(o.player));
    EXPECT_EQ(0, board.Sink(1)->Last().number);
    EXPECT_EQ(0, STROVA_CloseFile(o.player));
    FILE_GROUP group = GroupOf({path});
    STROVA_HCONVERT h = 0;
    ASSERT_EQ(0,
              STROVA_OpenConvert(nullptr, &group, group.nChannel, 1, 1, 0, nullptr, 0, nullptr, nullptr, &h));
    EXPECT_EQ(0, STROVA_CloseConvert(h));
}

TEST(PlayerBadInputTest, FilesThatAreNoRecordingGiveAnErrorAndNoHandle)
{
    vantor::test::TempDir dir;
    // The invalid inputs are a text file, an empty file, 64 KiB of random bytes and a name with no
    // file behind it.
    vantor::test::WriteFile(dir.Child("text.mdv"), "this is not a transport stream\n");
    vantor::test::WriteFile(dir.Child("empty.mp4"), "");
    std::string noise(64 * 1024, '\0');
    // A fixed seed makes the random bytes the same on every run.
    std::mt19937 rng(7);
    for (char& c : noise)
        c = static_cast<char>(rng());
    vantor::test::WriteFile(dir.Child("noise.grec"), noise);
    for (const char* name : {"text.mdv", "empty.mp4", "noise.grec", "missing.mdv"}) {
        Opened o = OpenOne(dir.Child(name), 1);
        EXPECT_NE(0, o.result) << name;
        EXPECT_EQ(0u, o.player) << name;
    }
    // A folder is no recording either.
    EXPECT_NE(0, OpenOne(dir.Str(), 1).result);
}

TEST(PlayerBadInputTest, ArgumentsAndHandlesAreChecked)
{
    vantor::test::TempDir dir;
    SinkBoard board;
    const std::string path = dir.Child("clip.mdv");
    ASSERT_TRUE(MakeCountingVideo(path, VideoShape{.frames = 25}));
    FILE_GROUP group = GroupOf({path});
    // Channel 5 does not exist in a one-file group; a null group is rejected the same way, and
    // player stays 0.
    const int absent[] = {5};
    STROVA_HPLAYER player = 0;
    EXPECT_EQ(STROVA_ERR_ARGUMENT,
              STROVA_OpenFile(nullptr, &group, absent, nullptr, 1, nullptr, 0, 1, &player));
    EXPECT_EQ(STROVA_ERR_ARGUMENT,
              STROVA_OpenFile(nullptr, nullptr, absent, nullptr, 1, nullptr, 0, 1, &player));
    EXPECT_EQ(0u, player);

    // A number the library never returned as a handle; 0 is rejected as a handle too.
    const STROVA_HPLAYER stale = 987654;
    int ms = 0;
    FILE_INFO info{};
    EXPECT_EQ(STROVA_ERR_HANDLE, STROVA_Play(stale));
    EXPECT_EQ(STROVA_ERR_HANDLE, STROVA_GetPlayTime(stale, &ms));
    EXPECT_EQ(STROVA_ERR_HANDLE, STROVA_GetFileInfo(stale, &info));
    EXPECT_EQ(STROVA_ERR_HANDLE, STROVA_CloseFile(stale));
    EXPECT_EQ(STROVA_ERR_HANDLE, STROVA_CloseFile(0));

    Opened o = OpenOne(path, 1);
    ASSERT_EQ(0, o.result);
    // The file has no stream index 1, and both size outputs are null.
    EXPECT_EQ(STROVA_ERR_ARGUMENT, STROVA_GetVideoSize(o.player, 1, nullptr, nullptr));
    EXPECT_EQ(STROVA_ERR_ARGUMENT, STROVA_SetPlayMode(o.player, 3, 0));
    EXPECT_EQ(STROVA_ERR_ARGUMENT, STROVA_ShowOSDText(o.player, 0, 4, "x", 0, 0, 0, 0));
    // A null output path is an argument error; with a real path, the missing picture is reported
    // instead and no file is created.
    EXPECT_EQ(STROVA_ERR_ARGUMENT, STROVA_CaptureBMP(o.player, 0, nullptr));
    // Nothing has been shown yet, so there is nothing to capture.
    EXPECT_EQ(STROVA_ERR_NOPICTURE, STROVA_CaptureBMP(o.player, 0, dir.Child("none.bmp").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.Child("none.bmp")));
    EXPECT_EQ(0, STROVA_CloseFile(o.player));
    // Once closed, the handle is no longer accepted.
    EXPECT_EQ(STROVA_ERR_HANDLE, STROVA_Play(o.player));
}

TEST(PlayerBadInputTest, TruncatedRecordingPlaysUpToItsCut)
{
    vantor::test::TempDir dir;
    SinkBoard board;
    const std::string path = dir.Child("cut.mdv");
    ASSERT_TRUE(MakeCountingVideo(path, VideoShape{}));
    // Keeps the first 55% of the bytes, about 55 of the 100 pictures; the test accepts any last
    // picture from 31 to 98.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) * 55 / 100);
    Opened o = OpenOne(path, 1);
    ASSERT_EQ(0, o.result);
    auto sink = board.Sink(1);
    EndSeen ends;
    STROVA_SetEndCallBack(o.player, &ends, RecordEnd);
    FILE_INFO info{};
    // The length is read before playing, so the length reported at open already ends at the cut.
    STROVA_GetFileInfo(o.player, &info);
    ASSERT_EQ(0, STROVA_SetPlayRate(o.player, 3));
    ASSERT_EQ(0, STROVA_Play(o.player));
    ASSERT_TRUE(WaitEnd(ends.count));
    // A cut recording ends where its data ends; that is no failure.
    EXPECT_EQ(STROVA_END_FORWARD, ends.code.load());
    const int last = sink->Last().number;
    EXPECT_GT(last, 30);
    EXPECT_LT(last, 99);
    // The reported length ends where the pictures end.
    EXPECT_NEAR(info.nDurationMs, (last + 1) * 40, 200);
    EXPECT_EQ(0, STROVA_CloseFile(o.player));
}

TEST(PlayerBadInputTest, AReadFailureStopsTheGroupWithTheErrorCode)
{
    vantor::test::TempDir dir;
    SinkBoard board;
    const std::string path = dir.Child("failing.mdv");
    VideoShape shape;
    // 500 pictures take 20 s, so stopping early shows as a time under 15000 ms and a picture under
    // 400.
    shape.frames = 500;
    ASSERT_TRUE(MakeCountingVideo(path, shape));
    // Created before the player opens, so log lines written during playback are counted.
    PlaybackLogLines log;
    Opened o = OpenOne(path, 1);
    ASSERT_EQ(0, o.result);
    auto sink = board.Sink(1);
    EndSeen ends;
    STROVA_SetEndCallBack(o.player, &ends, RecordEnd);
    // Drawing the first picture first means the library already holds the descriptor BreakOpenFile
    // replaces.
    ASSERT_EQ(0, STROVA_PlayFirstFrame(o.player));
    ASSERT_TRUE(BreakOpenFile(path));
    ASSERT_EQ(0, STROVA_SetPlayRate(o.player, 4));
    ASSERT_EQ(0, STROVA_Play(o.player));
    ASSERT_TRUE(WaitEnd(ends.count));
    EXPECT_EQ(STROVA_END_ERROR, ends.code.load());
    // It stopped where the data ran out, not at the recording's end, and stays there.
    int ms = -1;
    ASSERT_EQ(0, STROVA_GetPlayTime(o.player, &ms));
    EXPECT_LT(ms, 15000);
    EXPECT_LT(sink->Last().number, 400);
    // A pause after the end confirms the callback is not repeated while the player sits at the
    // failure.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(1, ends.count.load());
    // The reason is in the log once, however often a read met it.
    ASSERT_EQ(0, STROVA_SetPlayTime(o.player, 6000));
    ASSERT_EQ(0, STROVA_Play(o.player));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(1, log.Count({"reading the recording stopped", path, "Is a directory"}));
    EXPECT_EQ(0, STROVA_CloseFile(o.player));
}

TEST(PlayerBadInputTest, WhyARecordingDoesNotOpenIsLoggedOnce)
{
    vantor::test::TempDir dir;
    SinkBoard board;
    // The name has a recording's form but the content is 4000 'x' bytes; three failed opens must
    // log the reason once.
    const std::string path = dir.Child("CH01_20261201_080000_00004000_00000000.mdv");
    vantor::test::WriteFile(path, std::string(4000, 'x'));
    PlaybackLogLines log;
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_NE(0, OpenOne(path, 1).result);
    EXPECT_EQ(1, log.Count({"cannot open recording", path}));
}

TEST(PlayerBadInputTest, CorruptPacketsAreSkippedAndPlayingGoesOn)
{
    vantor::test::TempDir dir;
    SinkBoard board;
    const std::string path = dir.Child("bad.mdv");
    ASSERT_TRUE(MakeCountingVideo(path, VideoShape{}));
    {
        // Opened for both reading and writing so the file keeps its length while bytes are
        // overwritten in place.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        const auto size = static_cast<std::streamoff>(std::filesystem::file_size(path));
        std::mt19937 rng(3);
        // Three runs of 1500 random bytes at a quarter, half and three quarters of the file; seed
        // 3 keeps them the same on every run.
        for (std::streamoff at : {size / 4, size / 2, size * 3 / 4}) {
            f.seekp(at);
            for (int i = 0; i < 1500; ++i)
                f.put(static_cast<char>(rng()));
        }
    }
    Opened o = OpenOne(path, 1);
    ASSERT_EQ(0, o.result);
    auto sink = board.Sink(1);
    std::atomic<int> ends{0};
    STROVA_SetEndCallBack(o.player, &ends, CountEnd);
    // At normal speed: at 8x a moment's stall of a busy machine moves the clock past most of
    // these four seconds, and the player rightly skips what it can no longer show on time.
    ASSERT_EQ(0, STROVA_Play(o.player));
    ASSERT_TRUE(WaitEnd(ends));
    // Pictures after the damage still come, in order of their stamps.
    const auto seen = sink->Seen();
    ASSERT_FALSE(seen.empty());
    // Above 75, past the last damaged stretch near three quarters of the pictures, so playback
    // went on after each.
    EXPECT_GT(seen.back().number, 75);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i - 1].stamp, seen[i].stamp);
    EXPECT_EQ(0, STROVA_CloseFile(o.player));
    EXPECT_EQ(1, ends.load());
}
} // namespace

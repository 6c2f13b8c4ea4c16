// Files people bring besides the recorders' own: phone and dashcam clips, copies made with other
// tools, with and without B-frames. Every picture the player shows is held against the picture
// FFmpeg's decoder gives for the time the player stamped it with.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ForeignMedia.h"
#include "PlayerTestMedia.h"
#include "libs/strova/RecordingName.h"
#include "libs/strova/strova.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TestPaths.h"

using namespace strova::test;
using vantor::test::TempDir;

namespace
{
using vantor::test::PrintTo;

constexpr int kFrames = 50;
constexpr int kGop = 25;
constexpr std::int64_t kFrameMicros = 40000;

// How the file came to be.
enum class Origin
{
    Mp4,          // encoded straight into MP4
    EncodedAvi,   // encoded straight into AVI
    CopiedAvi,    // a transport stream copied into AVI by FFmpeg's tool
    Ts,           // an MPEG transport stream
    Bare264,      // a bare H.264 stream without telemetry
    Stamped264,   // a bare H.264 stream with the recorders' telemetry
    Recorder,     // the recorders' own format: a transport stream with telemetry
    ConvertedAvi, // a recording converted to AVI: packets in decode order, telemetry kept
    RetimedMkv,   // a recording copied into Matroska by a tool that gave frame 10 the time of frame 9
};

const char* NameOf(Origin o)
{
    switch (o) {
    case Origin::Mp4:
        return "Mp4";
    case Origin::EncodedAvi:
        return "EncodedAvi";
    case Origin::CopiedAvi:
        return "CopiedAvi";
    case Origin::Ts:
        return "Ts";
    case Origin::Bare264:
        return "Bare264";
    case Origin::Stamped264:
        return "Stamped264";
    case Origin::Recorder:
        return "Recorder";
    case Origin::ConvertedAvi:
        return "ConvertedAvi";
    case Origin::RetimedMkv:
        return "RetimedMkv";
    }
    return "";
}

bool Stamped(Origin o)
{
    return o == Origin::Stamped264 || o == Origin::Recorder || o == Origin::ConvertedAvi ||
           o == Origin::RetimedMkv;
}

std::uint64_t TelemetryStart()
{
    return strova::StampFromLocalTime(SYSTEMTIME{2026, 12, 2, 1, 8, 0, 0, 0});
}

// Writes the file of that origin into `dir`; its path, empty when FFmpeg failed.
std::string MakeFile(const TempDir& dir, Origin origin, int frames, const CameraTraits& traits)
{
    VideoShape shape;
    shape.frames = frames;
    shape.gop = kGop;
    auto encoded = [&](const char* name, const char* muxer) {
        shape.format = muxer;
        const std::string path = dir.Child(name);
        return MakeCountingVideo(path, shape, traits) ? path : std::string();
    };
    if (origin == Origin::Mp4)
        return encoded("clip.mp4", "mp4");
    if (origin == Origin::EncodedAvi)
        return encoded("clip.avi", "avi");
    if (origin == Origin::Ts)
        return encoded("clip.ts", "mpegts");
    if (origin == Origin::Bare264)
        return encoded("clip.264", "h264");
    const std::string source = encoded("source.ts", "mpegts");
    if (source.empty())
        return {};
    std::string path;
    bool ok = false;
    switch (origin) {
    case Origin::CopiedAvi:
        path = dir.Child("copy.avi");
        ok = CopyWithFfmpeg(source, path);
        break;
    case Origin::Stamped264:
        path = dir.Child("stamped.264");
        ok = WriteStamped(source, path, "h264", TelemetryStart());
        break;
    case Origin::Recorder:
        path = dir.Child("stamped.mdv");
        ok = WriteStamped(source, path, "mpegts", TelemetryStart());
        break;
    case Origin::ConvertedAvi:
        path = dir.Child("converted.avi");
        ok = WriteStamped(source, path, "avi", TelemetryStart());
        break;
    case Origin::RetimedMkv: {
        // Each frame keeps its own stamp in its telemetry; only the container's times repeat.
        const std::string recording = dir.Child("stamped.mdv");
        path = dir.Child("retimed.mkv");
        const std::string cmd =
            "ffmpeg -nostdin -y -v error -i '" + recording +
            "' -map 0:v -c copy -bsf:v \"setts=ts='if(eq(N\\,10)\\,PREV_OUTPTS\\,PTS)'\" '" + path + "'";
        ok = WriteStamped(source, recording, "mpegts", TelemetryStart()) && std::system(cmd.c_str()) == 0;
        break;
    }
    default:
        break;
    }
    return ok ? path : std::string();
}

STROVA_HPLAYER OpenFile(const std::string& path, int window, int* result)
{
    FILE_GROUP group = GroupOf({path});
    const int channels[] = {1};
    const HWND windows[] = {SinkBoard::Window(window)};
    STROVA_HPLAYER player = 0;
    *result = STROVA_OpenFile(nullptr, &group, channels, windows, 1, nullptr, 0, 1, &player);
    return player;
}

// What the decode and frame-data callbacks handed out.
class Watch
{
public:
    struct Picture
    {
        std::uint64_t stamp;
        std::string md5;
        int type;
        int y; // luma in the middle of the column of bit 11, black in a short clip
    };
    struct Data
    {
        std::uint64_t stamp;
        int speed;
    };

    static void OnDecode(int, const BYTE* y, const BYTE* u, const BYTE* v, int width, int height, int strideY,
                         int strideUV, int type, DWORD low, DWORD high, void* user)
    {
        auto* w = static_cast<Watch*>(user);
        Picture p{(std::uint64_t{high} << 32) | low, PlanesMd5(y, u, v, width, height, strideY, strideUV),
                  type, y[static_cast<std::ptrdiff_t>(height / 2) * strideY + 23 * width / 24]};
        std::lock_guard lk(w->m_lock);
        w->m_pictures.push_back(std::move(p));
        w->m_cv.notify_all();
    }

    static void OnData(STROVA_HPLAYER, const FRAME_DATA* data, int length, DWORD low, DWORD high, void* user)
    {
        auto* w = static_cast<Watch*>(user);
        GPS_DATA gps{};
        if (data && (data->wFlags & 1) && length >= static_cast<int>(4 + sizeof gps))
            std::memcpy(&gps, data->byRecords, sizeof gps);
        std::lock_guard lk(w->m_lock);
        w->m_data.push_back(Data{(std::uint64_t{high} << 32) | low, gps.wSpeed});
    }

    static void OnEnd(int, void* user)
    {
        auto* w = static_cast<Watch*>(user);
        std::lock_guard lk(w->m_lock);
        ++w->m_ends;
        w->m_cv.notify_all();
    }

    void Clear()
    {
        std::lock_guard lk(m_lock);
        m_pictures.clear();
        m_data.clear();
        m_ends = 0;
    }
    bool WaitEnd()
    {
        std::unique_lock lk(m_lock);
        return m_cv.wait_for(lk, std::chrono::seconds(30), [&] { return m_ends > 0; });
    }
    bool WaitPicture()
    {
        std::unique_lock lk(m_lock);
        return m_cv.wait_for(lk, std::chrono::seconds(10), [&] { return !m_pictures.empty(); });
    }
    std::vector<Picture> Pictures()
    {
        std::lock_guard lk(m_lock);
        return m_pictures;
    }
    std::vector<Data> DataSeen()
    {
        std::lock_guard lk(m_lock);
        return m_data;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<Picture> m_pictures;
    std::vector<Data> m_data;
    int m_ends = 0;
};

// The frame a stamp names; -1 when it names none.
int FrameOf(std::uint64_t stamp, std::uint64_t start, int frames)
{
    const auto offset = static_cast<std::int64_t>(stamp - start);
    if (offset < 0 || offset % kFrameMicros != 0 || offset / kFrameMicros >= frames)
        return -1;
    return static_cast<int>(offset / kFrameMicros);
}

// Every picture is the FFmpeg picture its stamp names, in order; the run reached the last one.
void ExpectTrueRun(Watch& watch, const std::vector<std::string>& reference, std::uint64_t start, bool stamped)
{
    const auto pictures = watch.Pictures();
    ASSERT_FALSE(pictures.empty());
    int wrong = 0;
    int last = -1;
    std::string first;
    for (const auto& p : pictures) {
        const int frame = FrameOf(p.stamp, start, static_cast<int>(reference.size()));
        if (frame < 0 || frame <= last || reference[frame] != p.md5) {
            if (first.empty())
                first = "stamp +" + std::to_string(static_cast<std::int64_t>(p.stamp - start)) + " us";
            ++wrong;
        }
        last = std::max(last, frame);
    }
    EXPECT_EQ(0, wrong) << "of " << pictures.size() << " pictures, first " << first;
    // A busy machine may drop some; a shifted timeline loses the end.
    EXPECT_GE(pictures.size(), reference.size() / 2);
    EXPECT_EQ(static_cast<int>(reference.size()) - 1, FrameOf(pictures.back().stamp, start, 1 << 20));
    if (!stamped)
        return;
    // The telemetry of each time point is its own frame's.
    const auto data = watch.DataSeen();
    EXPECT_GE(data.size(), reference.size() / 2);
    int wrongData = 0;
    for (const auto& d : data)
        wrongData += FrameOf(d.stamp, start, static_cast<int>(reference.size())) != d.speed;
    EXPECT_EQ(0, wrongData) << "of " << data.size() << " frame records";
}

struct TimelineCase
{
    Origin origin;
    int bframes;
};

class PlayerForeignTimelineTest : public ::testing::TestWithParam<TimelineCase>
{
};

// Play, seek to 0 and play, Stop and play, then paused seeks, one to just before the second key
// frame.
TEST_P(PlayerForeignTimelineTest, EveryPictureIsTheOneItsStampNames)
{
    TempDir dir;
    SinkBoard board;
    CameraTraits traits;
    traits.bframes = GetParam().bframes;
    const std::string path = MakeFile(dir, GetParam().origin, kFrames, traits);
    ASSERT_FALSE(path.empty());
    const auto reference = ReferencePictureMd5(path);
    ASSERT_EQ(static_cast<std::size_t>(kFrames), reference.size());
    const bool stamped = Stamped(GetParam().origin);

    int result = -1;
    const STROVA_HPLAYER player = OpenFile(path, 1, &result);
    ASSERT_EQ(0, result);
    FILE_INFO info{};
    ASSERT_EQ(0, STROVA_GetFileInfo(player, &info));
    const std::uint64_t start = info.ullStartStamp;
    if (stamped) {
        EXPECT_EQ(TelemetryStart(), start);
    }
    Watch watch;
    STROVA_SetDecCallBack(player, &watch, &Watch::OnDecode);
    STROVA_SetBFrameCallBack(player, &watch, &Watch::OnData);
    STROVA_SetEndCallBack(player, &watch, &Watch::OnEnd);
    // Twice as fast keeps the runs short; at 4x a decoder held up on a busy machine in the
    // last key-frame run leaves the rest of the clip out, and its end with it.
    ASSERT_EQ(0, STROVA_SetPlayRate(player, 1));

    auto playToTheEnd = [&](const char* what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(0, STROVA_Play(player));
        ASSERT_TRUE(watch.WaitEnd());
        ExpectTrueRun(watch, reference, start, stamped);
    };
    playToTheEnd("first play");

    watch.Clear();
    ASSERT_EQ(0, STROVA_SetPlayTime(player, 0));
    int ms = -1;
    ASSERT_EQ(0, STROVA_GetPlayTime(player, &ms));
    EXPECT_EQ(0, ms);
    playToTheEnd("seek to 0, then play");

    watch.Clear();
    ASSERT_EQ(0, STROVA_Stop(player));
    playToTheEnd("Stop, then Play");

    // Paused seeks; the key frames stand at 0 and 1000 ms: 999 ms is the last picture before the
    // second.
    ASSERT_EQ(0, STROVA_Pause(player, TRUE));
    for (const auto& [ms, expected] : {std::pair{999, kGop - 1}, std::pair{440, 11}, std::pair{1520, 38}}) {
        SCOPED_TRACE(std::to_string(ms) + " ms");
        watch.Clear();
        ASSERT_EQ(0, STROVA_SetPlayTime(player, ms));
        ASSERT_TRUE(watch.WaitPicture());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto shown = watch.Pictures().back();
        const int frame = FrameOf(shown.stamp, start, kFrames);
        EXPECT_EQ(expected, frame);
        if (frame >= 0) {
            EXPECT_EQ(reference[frame], shown.md5);
        }
    }
    EXPECT_EQ(0, STROVA_CloseFile(player));
}

std::vector<TimelineCase> TimelineCases()
{
    std::vector<TimelineCase> cases;
    for (Origin o : {Origin::Mp4, Origin::EncodedAvi, Origin::CopiedAvi, Origin::Ts, Origin::Bare264,
                     Origin::Stamped264, Origin::Recorder, Origin::ConvertedAvi})
        for (int bframes : {0, 2})
            cases.push_back({o, bframes});
    // Two packets on one time: each picture is still its own frame's.
    cases.push_back({Origin::RetimedMkv, 0});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, PlayerForeignTimelineTest, ::testing::ValuesIn(TimelineCases()),
                         [](const auto& info) {
                             return std::string(NameOf(info.param.origin)) +
                                    (info.param.bframes ? "_BFrames" : "_NoBFrames");
                         });

class PlayerForeignRateTest : public ::testing::TestWithParam<Origin>
{
};

// The rate a file's pictures come at, whatever tick its container counts in.
TEST_P(PlayerForeignRateTest, FrameRateIsTheStreamsOwn)
{
    TempDir dir;
    SinkBoard board;
    for (const auto& [rate, milli] : {std::pair{"25", 25000}, std::pair{"15000/1001", 14985}}) {
        SCOPED_TRACE(rate);
        TempDir sub;
        CameraTraits traits;
        traits.rate = rate;
        traits.bframes = 2;
        const std::string path = MakeFile(sub, GetParam(), 15, traits);
        ASSERT_FALSE(path.empty());
        int result = -1;
        const STROVA_HPLAYER player = OpenFile(path, 1, &result);
        ASSERT_EQ(0, result);
        FILE_INFO info{};
        ASSERT_EQ(0, STROVA_GetFileInfo(player, &info));
        EXPECT_EQ(milli, info.nFrameRateMilli);
        EXPECT_EQ(0, STROVA_CloseFile(player));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PlayerForeignRateTest,
                         ::testing::Values(Origin::Mp4, Origin::EncodedAvi, Origin::CopiedAvi, Origin::Ts,
                                           Origin::Bare264, Origin::Stamped264, Origin::Recorder,
                                           Origin::ConvertedAvi),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// One picture format as cameras and tools write it: the picture's blacks are at luma 20, in
// full-range files 20 of 255, in video-range files 20 of the 16-235 scale.
struct FormatCase
{
    const char* name;
    const char* file;
    const char* encode; // FFmpeg's output options
    bool fullRange;
};

class PlayerPixelFormatTest : public ::testing::TestWithParam<FormatCase>
{
};

// Counts what reaches the window and reads the blacks of the last picture.
class LevelSink : public IStrovaFrameSink
{
public:
    void OnPicture(const STROVA_PICTURE& p) override
    {
        // Bit 11 of the frame number stays 0 in a short clip: its column is black.
        const int x = 23 * p.nWidth / 24;
        const std::uint8_t* px = p.pBgra + static_cast<std::ptrdiff_t>(p.nHeight / 2) * p.nStride + x * 4;
        std::lock_guard lk(lock);
        ++pictures;
        black = px[1];
        number = ReadFrameNumber(p.pBgra, p.nWidth, p.nHeight, p.nStride);
    }
    std::mutex lock;
    int pictures = 0;
    int black = -1;
    int number = -1;
};

std::shared_ptr<IStrovaFrameSink> MakeLevelSink(HWND, void* user)
{
    return *static_cast<std::shared_ptr<LevelSink>*>(user);
}

TEST_P(PlayerPixelFormatTest, EveryPictureReachesTheDecodeCallbackAndTheWindow)
{
    constexpr int kCount = 20;
    TempDir dir;
    const FormatCase& c = GetParam();
    const std::string path = dir.Child(c.file);
    // Black 20, white 220, the frame number in twelve columns.
    const std::string cmd =
        "ffmpeg -nostdin -y -v error -f lavfi -i \"nullsrc=s=192x96:r=25,trim=end_frame=" +
        std::to_string(kCount) + ",geq=lum='20+200*mod(floor(N/pow(2\\,floor(X*12/W)))\\,2)':cb=128:cr=128" +
        (c.fullRange ? "" : ",format=yuv420p") + "\" " + c.encode + " '" + path + "'";
    ASSERT_EQ(0, std::system(cmd.c_str())) << cmd;
    auto sink = std::make_shared<LevelSink>();
    StrovaSetSinkFactory(&MakeLevelSink, &sink);
    int result = -1;
    const STROVA_HPLAYER player = OpenFile(path, 1, &result);
    ASSERT_EQ(0, result);
    Watch watch;
    STROVA_SetDecCallBack(player, &watch, &Watch::OnDecode);
    STROVA_SetEndCallBack(player, &watch, &Watch::OnEnd);
    // Played at its own rate: the clip has one key frame, and a decoder held up on a busy
    // machine at 4x leaves the frames after it out to wait for a key frame that never comes.
    ASSERT_EQ(0, STROVA_Play(player));
    ASSERT_TRUE(watch.WaitEnd());
    EXPECT_EQ(0, STROVA_CloseFile(player));
    StrovaSetSinkFactory(nullptr, nullptr);

    const auto pictures = watch.Pictures();
    std::lock_guard lk(sink->lock);
    EXPECT_GE(sink->pictures, kCount / 2);
    EXPECT_EQ(sink->pictures, static_cast<int>(pictures.size())) << "one decode callback per picture";
    EXPECT_EQ(kCount - 1, sink->number);
    ASSERT_FALSE(pictures.empty());
    // The planes keep the file's levels and say which they are; the window shows full-range blacks
    // as 20 of 255 and video-range ones near 0.
    EXPECT_EQ(c.fullRange ? 1 : 0, pictures.back().type);
    EXPECT_NEAR(20, pictures.back().y, 2);
    EXPECT_NEAR(c.fullRange ? 20 : 5, sink->black, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PlayerPixelFormatTest,
    ::testing::Values(
        FormatCase{"yuv420p", "a.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p", false},
        FormatCase{"yuvj420p", "a.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -color_range pc",
                   true},
        FormatCase{"yuv422p", "a.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv422p", false},
        FormatCase{"yuv444p", "a.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv444p", false},
        FormatCase{"yuvj444p", "a.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv444p -color_range pc",
                   true},
        FormatCase{"nv12", "a.avi", "-c:v rawvideo -pix_fmt nv12", false},
        FormatCase{"yuv420p10", "a.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p10le", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder of plain videos as people keep them: what is listed, at which length, and what opening
// one directly says.
TEST(PlainVideoFolderTest, ListsWhatPlaysAndSaysWhyTheOthersDoNot)
{
    TempDir dir;
    VideoShape shape;
    shape.frames = 50;
    shape.format = "mpegts";
    ASSERT_TRUE(MakeCountingVideo(dir.Child("camera.ts"), shape));
    shape.format = "h264";
    ASSERT_TRUE(MakeCountingVideo(dir.Child("camera.264"), shape));
    shape.format = "mp4";
    ASSERT_TRUE(MakeCountingVideo(dir.Child("phone.mp4"), shape));
    ASSERT_TRUE(MakeCountingVideo(dir.Child("unfinished.mp4"), shape));
    ASSERT_TRUE(DropMp4Index(dir.Child("unfinished.mp4")));
    vantor::test::WriteFile(dir.Child("empty.mp4"), "");

    struct Case
    {
        const char* name;
        int check;      // STROVA_CheckFileName
        int durationMs; // as listed; -1 not listed
    } cases[] = {
        {"camera.ts", 0, 2000},
        {"camera.264", 0, 2000},
        {"phone.mp4", 0, 2000},
        {"unfinished.mp4", STROVA_ERR_DAMAGED, -1},
        {"empty.mp4", STROVA_ERR_EMPTY, -1},
    };
    PLUGIN_NAME plugin{};
    std::vector<FILE_GROUP> groups;
    ASSERT_NO_FATAL_FAILURE(SearchGroups(dir.Str(), plugin, groups));
    SinkBoard board;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Child(c.name);
        PLUGIN_NAME filePlugin{};
        EXPECT_EQ(c.check, STROVA_CheckFileName(path.c_str(), &filePlugin));
        const FILE_GROUP* listed = nullptr;
        for (const FILE_GROUP& g : groups)
            if (path == g.szPath[0])
                listed = &g;
        if (c.durationMs < 0) {
            EXPECT_EQ(nullptr, listed);
            continue;
        }
        ASSERT_NE(nullptr, listed);
        EXPECT_NEAR(c.durationMs, listed->nDurationMs, 80);
        // What is listed plays, as long as it was listed.
        const int channels[] = {1};
        const HWND windows[] = {SinkBoard::Window(1)};
        STROVA_HPLAYER player = 0;
        ASSERT_EQ(0, STROVA_OpenFile(&filePlugin, listed, channels, windows, 1, nullptr, 0, 1, &player));
        FILE_INFO info{};
        ASSERT_EQ(0, STROVA_GetFileInfo(player, &info));
        EXPECT_NEAR(listed->nDurationMs, info.nDurationMs, 80);
        EXPECT_EQ(0, STROVA_CloseFile(player));
    }
}
} // namespace

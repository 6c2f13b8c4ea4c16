// Seeks in AVI files as cameras and FFmpeg's tool write them, whole or cut short: by a lost index,
// or by a power loss that left the header's sizes unwritten and the last chunk half on the disk.
// The picture each seek shows must be the one FFmpeg's tool decodes for that time, at its time.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ForeignMedia.h"
#include "PlayerTestMedia.h"
#include "libs/strova/strova.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TestPaths.h"

extern "C" {
#include <libavutil/mathematics.h>
}

using namespace strova::test;
using vantor::test::TempDir;

namespace
{
using vantor::test::PrintTo;

constexpr int kFrames = 90;
constexpr int kGop = 25;

// What became of the file after the muxer started it.
enum class Cut
{
    Whole,     // finished: sizes written, index at the end
    AtIndex,   // cut where the index begins
    PowerLoss, // never finished: sizes as the muxer first wrote them, no index, last chunk cut in half
};

// Each cut under the name the cases carry.
const struct
{
    const char* name;
    Cut cut;
} kCuts[] = {{"Whole", Cut::Whole}, {"CutAtIndex", Cut::AtIndex}, {"PowerLoss", Cut::PowerLoss}};

struct SeekCase
{
    const char* name;
    const char* rate;     // frame rate as FFmpeg reads it
    const char* timeBase; // the encoder's tick ("1:1000"); empty: one tick per frame
    Cut cut;
};

// Reads the file as chunks: tag and little-endian size.
struct ChunkFile
{
    explicit ChunkFile(const std::string& path) : bytes(vantor::test::ReadFile(path)) {}
    bool Tag(std::size_t at, const char* tag) const
    {
        return at + 8 <= bytes.size() && std::memcmp(bytes.data() + at, tag, 4) == 0;
    }
    std::size_t Size(std::size_t at) const
    {
        std::size_t n = 0;
        for (int i = 3; i >= 0; --i)
            n = n << 8 | static_cast<unsigned char>(bytes[at + 4 + static_cast<std::size_t>(i)]);
        return n;
    }
    std::string bytes;
};

// Cuts the file where its index chunk starts; false when it has none.
bool CutAtIndex(const std::string& path)
{
    const ChunkFile f(path);
    if (!f.Tag(0, "RIFF"))
        return false;
    for (std::size_t at = 12; at + 8 <= f.bytes.size(); at += 8 + f.Size(at) + (f.Size(at) & 1)) {
        if (f.Tag(at, "idx1")) {
            std::filesystem::resize_file(path, at);
            return true;
        }
    }
    return false;
}

// Cuts the file in the middle of the first picture chunk that starts past `share` of its length.
bool CutInsideChunk(const std::string& path, double share)
{
    const ChunkFile f(path);
    const std::size_t movi = f.bytes.find("movi");
    if (movi == std::string::npos)
        return false;
    const auto from = static_cast<std::size_t>(static_cast<double>(f.bytes.size()) * share);
    for (std::size_t at = movi + 4; at + 8 <= f.bytes.size(); at += 8 + f.Size(at) + (f.Size(at) & 1)) {
        if (at >= from && f.Tag(at, "00dc") && f.Size(at) > 64 && at + 8 + f.Size(at) <= f.bytes.size()) {
            std::filesystem::resize_file(path, at + 8 + f.Size(at) / 2);
            return true;
        }
    }
    return false;
}

// Runs the tool's command `cmd` (without its output) into the AVI `path`, then cuts the file.
bool WriteAvi(std::string cmd, const std::string& path, Cut cut)
{
    // Written through a pipe the muxer cannot go back to fill in the sizes, nor add the index:
    // the file stays as a recorder that lost its power leaves it.
    cmd += cut == Cut::PowerLoss ? " -f avi - > '" + path + "'" : " -f avi '" + path + "'";
    if (std::system(cmd.c_str()) != 0)
        return false;
    switch (cut) {
    case Cut::Whole:
        return true;
    case Cut::AtIndex:
        return CutAtIndex(path);
    case Cut::PowerLoss:
        return CutInsideChunk(path, 0.8);
    }
    return false;
}

// An H.264 AVI whose frame n shows the number n, in the shape the case names.
bool MakeAvi(const std::string& path, const SeekCase& c)
{
    char filter[512];
    std::snprintf(filter, sizeof filter,
                  "nullsrc=s=192x96:r=%s,trim=end_frame=%d,geq=lum='255*mod(floor(N/pow(2\\,floor(X*12/"
                  "W)))\\,2)':cb=128:cr=128",
                  c.rate, kFrames);
    std::string cmd = "ffmpeg -nostdin -y -v error -f lavfi -i \"" + std::string(filter) +
                      "\" -c:v libx264 -preset ultrafast -bf 0 -g " + std::to_string(kGop) + " -keyint_min " +
                      std::to_string(kGop) + " -sc_threshold 0 -pix_fmt yuv420p";
    if (*c.timeBase)
        cmd += std::string(" -enc_time_base ") + c.timeBase;
    return WriteAvi(cmd, path, c.cut);
}

// A picture as FFmpeg's tool decodes it: its time from the first picture, and the MD5 of its planes.
struct ToolFrame
{
    std::int64_t micros;
    std::string md5;
};

// What `ffmpeg -i F -f framemd5 -` says of the file, in its order; empty when it fails. The
// chunk a power loss cut in half is no picture the camera made: the player leaves it out, and the
// tool is told to as well. `options` go to the tool's output; `tb` (may be null) gets the time
// base its times are in.
std::vector<ToolFrame> ToolFrames(const std::string& path, const std::string& options = "",
                                  AVRational* tb = nullptr)
{
    std::vector<ToolFrame> frames;
    const std::string cmd = "ffmpeg -nostdin -v error -fflags +discardcorrupt -i '" + path + "' -map 0:v " +
                            options + " -f framemd5 - 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe)
        return frames;
    AVRational own{0, 1};
    if (!tb)
        tb = &own;
    *tb = AVRational{0, 1};
    std::int64_t first = 0;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        int num = 0;
        int den = 0;
        if (std::sscanf(line, "#tb 0: %d/%d", &num, &den) == 2) {
            *tb = AVRational{num, den};
            continue;
        }
        long long dts = 0;
        long long pts = 0;
        long long duration = 0;
        long long size = 0;
        char md5[64] = {};
        if (line[0] == '#' ||
            std::sscanf(line, "0, %lld, %lld, %lld, %lld, %63s", &dts, &pts, &duration, &size, md5) != 5 ||
            tb->den == 0)
            continue;
        const std::int64_t micros = av_rescale_q(pts, *tb, AVRational{1, 1000000});
        if (frames.empty())
            first = micros;
        frames.push_back({micros - first, md5});
    }
    if (pclose(pipe) != 0)
        frames.clear();
    return frames;
}

// The pictures the decode callback was handed.
class Shown
{
public:
    struct Picture
    {
        std::uint64_t stamp;
        std::string md5;
    };
    static void OnDecode(int, const BYTE* y, const BYTE* u, const BYTE* v, int width, int height, int strideY,
                         int strideUV, int, DWORD low, DWORD high, void* user)
    {
        auto* s = static_cast<Shown*>(user);
        Picture p{(std::uint64_t{high} << 32) | low, PlanesMd5(y, u, v, width, height, strideY, strideUV)};
        std::lock_guard lk(s->m_lock);
        s->m_pictures.push_back(std::move(p));
        s->m_cv.notify_all();
    }
    static void OnEnd(int, void* user)
    {
        auto* s = static_cast<Shown*>(user);
        std::lock_guard lk(s->m_lock);
        s->m_ended = true;
        s->m_cv.notify_all();
    }
    void Clear()
    {
        std::lock_guard lk(m_lock);
        m_pictures.clear();
    }
    bool WaitEnd()
    {
        std::unique_lock lk(m_lock);
        return m_cv.wait_for(lk, std::chrono::seconds(30), [&] { return m_ended; });
    }
    // The first picture since Clear; false when none came.
    bool First(Picture& out)
    {
        std::unique_lock lk(m_lock);
        if (!m_cv.wait_for(lk, std::chrono::seconds(10), [&] { return !m_pictures.empty(); }))
            return false;
        out = m_pictures.front();
        return true;
    }
    // The pictures since Clear; a step or a first picture has called back by the time it returns.
    std::vector<Picture> All()
    {
        std::lock_guard lk(m_lock);
        return m_pictures;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<Picture> m_pictures;
    bool m_ended = false;
};

// Twelve seek positions in ms over the whole file, forwards and backwards: for six pictures
// spread to the last one, the first ms at which the tool shows it and the last ms before.
std::vector<int> SeekPositions(const std::vector<ToolFrame>& frames)
{
    std::vector<int> positions;
    const int last = static_cast<int>(frames.size()) - 1;
    for (int i : {6, 2, 4, 1, 5, 3}) {
        const std::int64_t due = frames[static_cast<std::size_t>(last * i / 6)].micros;
        const int ms = static_cast<int>((due + 999) / 1000);
        positions.push_back(ms);
        positions.push_back(ms - 1);
    }
    return positions;
}

// The tool's picture at `micros`: the last one due by then.
int ToolFrameAt(const std::vector<ToolFrame>& frames, std::int64_t micros)
{
    int at = 0;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].micros <= micros)
            at = static_cast<int>(i);
    return at;
}

int ToolFrameOf(const std::vector<ToolFrame>& frames, const std::string& md5)
{
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].md5 == md5)
            return static_cast<int>(i);
    return -1;
}

class PlayerForeignSeekTest : public ::testing::TestWithParam<SeekCase>
{
};

TEST_P(PlayerForeignSeekTest, EverySeekShowsTheToolsPictureAtThatTime)
{
    const SeekCase& c = GetParam();
    TempDir dir;
    SinkBoard board;
    const std::string path = dir.Child("clip.avi");
    ASSERT_TRUE(MakeAvi(path, c));
    const auto frames = ToolFrames(path);
    ASSERT_GE(frames.size(), static_cast<std::size_t>(kFrames / 2));

    FILE_GROUP group = GroupOf({path});
    const int channels[] = {1};
    const HWND windows[] = {SinkBoard::Window(1)};
    STROVA_HPLAYER player = 0;
    ASSERT_EQ(0, STROVA_OpenFile(nullptr, &group, channels, windows, 1, nullptr, 0, 1, &player));
    FILE_INFO info{};
    ASSERT_EQ(0, STROVA_GetFileInfo(player, &info));
    const std::uint64_t start = info.ullStartStamp;
    // As long as the tool's pictures run, the last one for a frame's time, whatever length the
    // header of a cut file claims.
    const std::int64_t step = frames.back().micros / static_cast<std::int64_t>(frames.size() - 1);
    EXPECT_NEAR((frames.back().micros + step) / 1000, info.nDurationMs, 1);
    Shown shown;
    STROVA_SetDecCallBack(player, &shown, &Shown::OnDecode);
    STROVA_SetEndCallBack(player, &shown, &Shown::OnEnd);
    // Played through once, fast, so that nothing more is presented while the seeks are checked:
    // paused, a seek presents its own picture alone.
    ASSERT_EQ(0, STROVA_SetPlayRate(player, 2));
    ASSERT_EQ(0, STROVA_Play(player));
    ASSERT_TRUE(shown.WaitEnd());
    ASSERT_EQ(0, STROVA_Pause(player, TRUE));

    int wrong = 0;
    std::ostringstream report;
    for (const int ms : SeekPositions(frames)) {
        shown.Clear();
        ASSERT_EQ(0, STROVA_SetPlayTime(player, ms));
        Shown::Picture p;
        ASSERT_TRUE(shown.First(p)) << "no picture after the seek to " << ms << " ms";
        const int want = ToolFrameAt(frames, std::int64_t{ms} * 1000);
        const auto micros = static_cast<std::int64_t>(p.stamp - start);
        if (p.md5 != frames[static_cast<std::size_t>(want)].md5 ||
            micros != frames[static_cast<std::size_t>(want)].micros) {
            ++wrong;
            report << "\n  " << ms << " ms: frame " << ToolFrameOf(frames, p.md5) << " at " << micros
                   << " us, the tool's frame " << want << " at "
                   << frames[static_cast<std::size_t>(want)].micros << " us";
        }
    }
    EXPECT_EQ(0, wrong) << "of 12 seeks:" << report.str();
    EXPECT_EQ(0, STROVA_CloseFile(player));
}

std::vector<SeekCase> SeekCases()
{
    std::vector<SeekCase> cases;
    static const struct
    {
        const char* name;
        const char* rate;
        const char* timeBase;
    } shapes[] = {
        {"25", "25", ""},
        {"25InMs", "25", "1:1000"},
        {"25In90k", "25", "1:90000"},
        {"2997", "30000/1001", ""},
        {"2997InMs", "30000/1001", "1:1000"},
        {"2997In90k", "30000/1001", "1:90000"},
    };
    static std::vector<std::string> names;
    names.reserve(std::size(shapes) * std::size(kCuts));
    for (const auto& s : shapes)
        for (const auto& k : kCuts) {
            names.push_back(std::string("Fps") + s.name + "_" + k.name);
            cases.push_back({names.back().c_str(), s.rate, s.timeBase, k.cut});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Avi, PlayerForeignSeekTest, ::testing::ValuesIn(SeekCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Files as recorders with sound, or with frames that came late or not at all, write them; each
// picture is held against FFmpeg's straight read in the stream's own ticks, within one tick.
namespace timed
{
using vantor::test::PrintTo;

constexpr int kFrames = 120;

// What the file carries besides its pictures.
enum class Sound
{
    None,
    Pcm,
    Mp3,
};

// How the pictures' times run.
enum class Pace
{
    Even,      // one frame step apart
    Late,      // every 20th frame from the 45th comes a tick before the next one is due
    EarlyDrop, // the sixth frame is missing: a gap among the packets read at open
};

struct TimedCase
{
    const char* name;
    const char* rate;     // frame rate as FFmpeg reads it
    const char* timeBase; // the encoder's tick, "1:1000"
    Cut cut;
    Sound sound;
    Pace pace;
};

// An H.264 AVI of a pattern that differs in every frame, with the sound and pace the case names.
bool MakeAvi(const std::string& path, const TimedCase& c)
{
    std::string tick = c.timeBase;
    std::replace(tick.begin(), tick.end(), ':', '/');
    std::string filter =
        "testsrc2=size=352x288:rate=" + std::string(c.rate) + ",trim=end_frame=" + std::to_string(kFrames);
    if (c.pace == Pace::Late) {
        // 1 for a late frame: it takes the next frame's time less one tick.
        const std::string late = "if(gte(N\\,30)*eq(mod(N\\,20)\\,5)\\,1\\,0)";
        filter +=
            ",settb=1/90000,setpts='(N+" + late + ")/(" + c.rate + ")/TB-" + late + "*(" + tick + ")/TB'";
    } else if (c.pace == Pace::EarlyDrop) {
        filter += ",select='not(eq(n\\,5))'";
    }
    std::string cmd = "ffmpeg -nostdin -y -v error -f lavfi -i \"" + filter + "\"";
    if (c.sound != Sound::None)
        cmd += " -f lavfi -i sine=sample_rate=22050 -map 0:v -map 1:a -shortest";
    cmd += " -fps_mode passthrough -c:v libx264 -preset ultrafast -bf 0 -g " + std::to_string(kGop) +
           " -keyint_min " + std::to_string(kGop) + " -sc_threshold 0 -pix_fmt yuv420p -enc_time_base " +
           c.timeBase;
    if (c.sound == Sound::Pcm)
        cmd += " -c:a pcm_s16le";
    else if (c.sound == Sound::Mp3)
        cmd += " -c:a libmp3lame";
    return WriteAvi(cmd, path, c.cut);
}

// FFmpeg's straight read: each picture at the time its packet carries, in the stream's ticks.
struct StraightRead
{
    std::vector<ToolFrame> frames;
    std::int64_t tick = 0; // one tick in microseconds, rounded up
};

StraightRead ReadStraight(const std::string& path)
{
    StraightRead r;
    AVRational tb{0, 1};
    r.frames = ToolFrames(path, "-fps_mode passthrough -enc_time_base -1", &tb);
    if (tb.num > 0 && tb.den > 0)
        r.tick = av_rescale_rnd(1000000, tb.num, tb.den, AV_ROUND_UP);
    return r;
}

// How the player's pictures stand against the tool's: the tool's frame each one is (by its MD5)
// and whether its time is within a tick of the tool's.
class Tally
{
public:
    Tally(const StraightRead& read, std::uint64_t start) : m_read(read), m_start(start) {}
    // False, with the reason in the report, when `p` is not the tool's picture `want` at its time.
    bool Check(const Shown::Picture& p, int want, const char* what)
    {
        const auto micros = static_cast<std::int64_t>(p.stamp - m_start);
        const int is = ToolFrameOf(m_read.frames, p.md5);
        const ToolFrame& due = m_read.frames[static_cast<std::size_t>(want)];
        if (is == want && std::abs(micros - due.micros) <= m_read.tick)
            return true;
        // The first dozen are enough to see the fault by.
        if (++m_wrong <= 12)
            m_report << "\n  " << what << ": frame " << is << " at " << micros << " us, the tool's frame "
                     << want << " at " << due.micros << " us";
        return false;
    }
    std::string Report() const { return m_report.str(); }

private:
    const StraightRead& m_read;
    std::uint64_t m_start;
    std::ostringstream m_report;
    int m_wrong = 0;
};

// Whether frame `i` can be told from its neighbours by a seek a tick either side of its time:
// a late frame a tick before the next cannot.
bool StandsApart(const StraightRead& r, std::size_t i)
{
    const std::int64_t room = 2 * r.tick + 1000;
    return i > 0 && r.frames[i].micros - r.frames[i - 1].micros > room &&
           (i + 1 == r.frames.size() || r.frames[i + 1].micros - r.frames[i].micros > room);
}

// Paused seeks to six pictures spread over the file, forwards and backwards: the first ms a tick
// past a picture's time shows it, the last ms a tick before it shows the one before.
struct Seek
{
    int ms;
    int frame; // the tool's picture for that time
};

std::vector<Seek> Seeks(const StraightRead& r)
{
    std::vector<Seek> seeks;
    const std::size_t last = r.frames.size() - 1;
    for (std::size_t i : {6, 2, 4, 1, 5, 3}) {
        std::size_t at = last * i / 6;
        while (at < last && !StandsApart(r, at))
            ++at;
        const std::int64_t due = r.frames[at].micros;
        seeks.push_back({static_cast<int>((due + r.tick + 999) / 1000), static_cast<int>(at)});
        seeks.push_back({static_cast<int>((due - r.tick + 999) / 1000) - 1, static_cast<int>(at) - 1});
    }
    return seeks;
}

class PlayerForeignTimesTest : public ::testing::TestWithParam<TimedCase>
{
};

// Stepped through from the first picture, every picture of the tool's comes once, in its order and
// at its time; after each paused seek the picture shown, and the one a step after it, are the
// tool's for that time.
TEST_P(PlayerForeignTimesTest, EveryPictureKeepsTheToolsTimeStraightAndAfterASeek)
{
    const TimedCase& c = GetParam();
    TempDir dir;
    SinkBoard board;
    const std::string path = dir.Child("clip.avi");
    ASSERT_TRUE(MakeAvi(path, c));
    const StraightRead read = ReadStraight(path);
    ASSERT_GE(read.frames.size(), static_cast<std::size_t>(kFrames / 2));
    ASSERT_GT(read.tick, 0);

    FILE_GROUP group = GroupOf({path});
    const int channels[] = {1};
    const HWND windows[] = {SinkBoard::Window(1)};
    STROVA_HPLAYER player = 0;
    ASSERT_EQ(0, STROVA_OpenFile(nullptr, &group, channels, windows, 1, nullptr, 0, 1, &player));
    FILE_INFO info{};
    ASSERT_EQ(0, STROVA_GetFileInfo(player, &info));
    Tally tally(read, info.ullStartStamp);
    Shown shown;
    STROVA_SetDecCallBack(player, &shown, &Shown::OnDecode);

    // A step shows the next picture however busy the machine is; one step more than the tool has
    // pictures finds none.
    ASSERT_EQ(0, STROVA_PlayFirstFrame(player));
    for (std::size_t i = 0; i < read.frames.size(); ++i)
        if (STROVA_PlayOneFrame(player, FALSE, FALSE) != 0)
            break;
    const auto run = shown.All();
    std::vector<int> times(read.frames.size(), 0);
    int wrong = 0;
    int sameTime = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const int is = ToolFrameOf(read.frames, run[i].md5);
        if (is >= 0)
            ++times[static_cast<std::size_t>(is)];
        wrong += !tally.Check(run[i], is >= 0 ? is : 0, "straight");
        sameTime += i > 0 && run[i].stamp <= run[i - 1].stamp;
    }
    EXPECT_EQ(0, std::count(times.begin(), times.end(), 0)) << "pictures of the tool's never shown";
    EXPECT_EQ(read.frames.size(), run.size());
    EXPECT_EQ(0, sameTime) << "pictures not after the one before";
    EXPECT_EQ(0, wrong) << "of " << run.size() << " pictures:" << tally.Report();

    Tally seekTally(read, info.ullStartStamp);
    const auto seeks = Seeks(read);
    int wrongSeeks = 0;
    for (const Seek& s : seeks) {
        const std::string at = std::to_string(s.ms) + " ms";
        shown.Clear();
        ASSERT_EQ(0, STROVA_SetPlayTime(player, s.ms));
        Shown::Picture p;
        ASSERT_TRUE(shown.First(p)) << "no picture after the seek to " << at;
        bool right = seekTally.Check(p, s.frame, at.c_str());
        if (static_cast<std::size_t>(s.frame) + 1 < read.frames.size()) {
            shown.Clear();
            ASSERT_EQ(0, STROVA_PlayOneFrame(player, FALSE, FALSE));
            ASSERT_TRUE(shown.First(p)) << "no picture a step after " << at;
            right = seekTally.Check(p, s.frame + 1, ("a step after " + at).c_str()) && right;
        }
        wrongSeeks += !right;
    }
    EXPECT_EQ(0, wrongSeeks) << "of " << seeks.size() << " seeks:" << seekTally.Report();
    EXPECT_EQ(0, STROVA_CloseFile(player));
}

std::vector<TimedCase> TimedCases()
{
    std::vector<TimedCase> cases;
    static const struct
    {
        const char* name;
        const char* rate;
        const char* timeBase;
    } shapes[] = {
        {"25InMs", "25", "1:1000"},
        {"25In600", "25", "1:600"},
        {"2997InMs", "30000/1001", "1:1000"},
        {"2997In600", "30000/1001", "1:600"},
    };
    // Where the case names live: a deque keeps them in place as it grows.
    static std::deque<std::string> names;
    auto add = [&](const std::string& name, const auto& shape, Cut cut, Sound sound, Pace pace) {
        names.push_back(name);
        cases.push_back({names.back().c_str(), shape.rate, shape.timeBase, cut, sound, pace});
    };
    // PCM sound in every shape and cut.
    for (const auto& s : shapes)
        for (const auto& k : kCuts)
            add(std::string("Pcm_") + s.name + "_" + k.name, s, k.cut, Sound::Pcm, Pace::Even);
    // MP3, whose encoder delay moves the pictures' start, once in each shape.
    add("Mp3_25InMs_Whole", shapes[0], Cut::Whole, Sound::Mp3, Pace::Even);
    add("Mp3_25In600_PowerLoss", shapes[1], Cut::PowerLoss, Sound::Mp3, Pace::Even);
    add("Mp3_2997InMs_CutAtIndex", shapes[2], Cut::AtIndex, Sound::Mp3, Pace::Even);
    add("Mp3_2997In600_PowerLoss", shapes[3], Cut::PowerLoss, Sound::Mp3, Pace::Even);
    // Late frames, without sound.
    add("Late_25InMs_Whole", shapes[0], Cut::Whole, Sound::None, Pace::Late);
    add("Late_2997InMs_Whole", shapes[2], Cut::Whole, Sound::None, Pace::Late);
    add("Late_2997In600_CutAtIndex", shapes[3], Cut::AtIndex, Sound::None, Pace::Late);
    add("Late_25In600_PowerLoss", shapes[1], Cut::PowerLoss, Sound::None, Pace::Late);
    // A frame missing among the first packets, with sound: the times stay as the ticks give them.
    add("EarlyDropPcm_2997InMs_Whole", shapes[2], Cut::Whole, Sound::Pcm, Pace::EarlyDrop);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Avi, PlayerForeignTimesTest, ::testing::ValuesIn(TimedCases()),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace timed
} // namespace

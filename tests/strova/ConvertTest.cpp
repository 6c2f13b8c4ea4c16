// Conversion to AVI and MP4 through the library's C API, checked by reading the written files
// back with libavformat/libavcodec: streams, length, pictures (frame marks) and telemetry.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "FormatMedia.h"
#include "ForeignMedia.h"
#include "PlaybackLogLines.h"
#include "PlayerTestMedia.h"
#include "libs/strova/MdvxCrypto.h"
#include "libs/strova/RecordingName.h"
#include "libs/strova/SeiCodec.h"
#include "libs/strova/strova_convert.h"
#include "tests/support/CaseNames.h"
#include "tests/support/EndingFile.h"
#include "tests/support/FailingFile.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestRecording.h"
#include "tools/mkrecorder/RecordingWriter.h"

namespace fs = std::filesystem;
using vantor::test::PrintTo;
using vantor::test::ReadFile;
using vantor::test::TempDir;
using vantor::test::WriteFile;

namespace
{
// Picture n lies at n × 100 ms, so key frames fall on whole seconds; the cut cases' frame numbers
// rest on this.
constexpr int kFps = 10; // a key frame every 10 pictures
// Upper bound for every wait on the library's thread, so a hung conversion fails the wait instead
// of blocking the test run.
constexpr auto kWait = std::chrono::seconds(120);
// Every recording, group start and expected stamp is derived from this one local start time.
const SYSTEMTIME kStart = {2026, 12, 0, 1, 8, 0, 0, 0};

// Adds whole seconds by going through the local epoch in milliseconds, so day and month carries
// come from the library's conversion. The 1000LL keeps the sum in 64 bits.
SYSTEMTIME Plus(SYSTEMTIME t, int seconds)
{
    return strova::SystemTimeFromLocalEpochMs(strova::LocalEpochSeconds(t) * 1000 + seconds * 1000LL);
}

// Group and Stamps both build on this, so a group's start stamp and the expected picture stamps
// are computed alike.
std::uint64_t StampAt(const SYSTEMTIME& t)
{
    return strova::StampFromLocalTime(t);
}

// A recording of `channels` (in one file when several) named as the recorder names it.
std::string MakeRecording(const TempDir& dir, const SYSTEMTIME& start, int durationMs,
                          std::vector<int> channels, bool audio = false,
                          strova::RecordingKind kind = strova::RECORDING_MDV,
                          const std::string& password = {})
{
    // Write fills this only when it fails; it is shown only with the expectation below.
    std::string error;
    // The 192×128 size is what ConvertWhole later expects back from the open call.
    const std::string path = vantor::test::RecordingBuilder(dir.Str())
                                 .Channels(std::move(channels))
                                 .Start(start)
                                 .Duration(durationMs)
                                 .Size(192, 128)
                                 .Fps(kFps)
                                 .Audio(audio)
                                 .Kind(kind)
                                 .Password(password)
                                 .Write(&error);
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void;
    // an empty path then fails later steps.
    EXPECT_FALSE(path.empty()) << error;
    return path;
}

FILE_GROUP Group(const std::vector<std::pair<std::string, int>>& entries, const SYSTEMTIME& start,
                 int durationMs)
{
    // Zero-initialized, so nCount starts at 0 and every unused path slot is empty.
    FILE_GROUP g{};
    for (const auto& [path, channel] : entries) {
        // Copies at most one byte less than the slot, so the zero left by g{} ends each path; a
        // longer path is cut short.
        std::strncpy(g.szPath[g.nCount], path.c_str(), sizeof g.szPath[0] - 1);
        g.nChannel[g.nCount++] = channel;
    }
    g.stStart = start;
    g.nDurationMs = durationMs;
    // The stamp comes from the same start as stStart, so the two describe one moment.
    g.ullStartStamp = StampAt(start);
    return g;
}

// What a written file holds, read back through libavformat.
struct OutputFile
{
    // True only when libavformat could also read the stream info, not merely open the file.
    bool opened = false;
    std::string format;
    // Codec ids in stream order, video and sound kept apart.
    std::vector<AVCodecID> video, audio;
    // Container duration in seconds, or 0 when libavformat reports none.
    double seconds = 0;
    std::vector<std::vector<std::uint64_t>> stamps; // per video stream, in file order
    int headers = 0;                                // recording headers seen
    double audioSeconds = 0;                        // summed length of the sound packets
    // Compared against the source's count to show that no sound packet was lost.
    int audioPackets = 0;
};

// On an open failure it returns an OutputFile with opened false and all lists empty.
OutputFile ReadOutput(const std::string& path)
{
    OutputFile out;
    AVFormatContext* fc = nullptr;
    if (avformat_open_input(&fc, path.c_str(), nullptr, nullptr) < 0)
        return out;
    out.opened = avformat_find_stream_info(fc, nullptr) >= 0;
    // The demuxer's name, which can be a list such as "mov,mp4,m4a,3gp,3g2,mj2"; callers therefore
    // search within it.
    out.format = fc->iformat->name;
    // fc->duration is in AV_TIME_BASE units (microseconds), so 4,000,000 becomes 4.0 s.
    out.seconds = fc->duration > 0 ? fc->duration / double(AV_TIME_BASE) : 0;
    // Maps each stream index to its position among the video streams, and to -1 for any other
    // stream, so packets land in the right stamps list.
    std::vector<int> videoRank(fc->nb_streams, -1);
    for (unsigned i = 0; i < fc->nb_streams; ++i) {
        const AVCodecParameters* par = fc->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            videoRank[i] = static_cast<int>(out.video.size());
            out.video.push_back(par->codec_id);
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            out.audio.push_back(par->codec_id);
        }
    }
    out.stamps.resize(out.video.size());
    AVPacket* pkt = av_packet_alloc();
    while (av_read_frame(fc, pkt) >= 0) {
        const int rank = videoRank[static_cast<std::size_t>(pkt->stream_index)];
        // Empty video packets are skipped, so each entry stands for a picture that was written.
        if (rank >= 0 && pkt->size > 0) {
            const AVCodecParameters* par = fc->streams[pkt->stream_index]->codecpar;
            strova::SeiTelemetry t;
            // An extradata that starts with 1 is an avcC record (MP4-style H.264 with
            // length-prefixed NAL units). Its low two bits at byte 4 give the length size minus
            // one, so 3 means 4-byte lengths. Anything else is scanned as Annex B start codes.
            const bool lengthPrefixed = par->extradata_size > 4 && par->extradata[0] == 1;
            const bool found =
                lengthPrefixed ? strova::ScanLengthPrefixed(pkt->data, static_cast<std::size_t>(pkt->size),
                                                            (par->extradata[4] & 3) + 1, t)
                               : strova::ScanAnnexB(pkt->data, static_cast<std::size_t>(pkt->size), t);
            // A picture without frame telemetry is recorded as 0, so positions still line up with
            // the expected stamps.
            out.stamps[static_cast<std::size_t>(rank)].push_back(found && t.bHasFrame ? t.ullStamp : 0);
            out.headers += t.bHasHeader;
        } else if (rank < 0 && fc->streams[pkt->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            // Each sound packet adds its duration in its stream's time base; for example, 1024
            // ticks at 1/8000 add 0.128 s.
            out.audioSeconds += pkt->duration * av_q2d(fc->streams[pkt->stream_index]->time_base);
            ++out.audioPackets;
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&fc);
    return out;
}

// A plain video file (no recording name) holding the pictures of `mdv` and a PCM tone, which
// MP4 cannot take as it is.
std::string MakePlainWithPcm(const TempDir& dir, const std::string& mdv, int seconds)
{
    // The name is not a recording name, so the search treats the file as a plain video and
    // Leftovers lists it.
    const std::string path = dir.Child("plain.avi");
    AVFormatContext* in = nullptr;
    AVFormatContext* out = nullptr;
    if (avformat_open_input(&in, mdv.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(in, nullptr) < 0 ||
        avformat_alloc_output_context2(&out, nullptr, "avi", path.c_str()) < 0)
        return {};
    AVStream* v = avformat_new_stream(out, nullptr);
    // Copies stream 0 of the recording as the picture stream. Clearing codec_tag below lets the
    // AVI muxer pick its own tag rather than keep the source container's.
    avcodec_parameters_copy(v->codecpar, in->streams[0]->codecpar);
    v->codecpar->codec_tag = 0;
    v->time_base = {1, kFps};
    AVStream* a = avformat_new_stream(out, nullptr);
    a->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    a->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
    // Mono 8000 Hz signed 16-bit PCM; block_align 2 is one sample of one channel.
    a->codecpar->sample_rate = 8000;
    a->codecpar->format = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&a->codecpar->ch_layout, 1);
    a->codecpar->block_align = 2;
    a->codecpar->bits_per_coded_sample = 16;
    a->time_base = {1, 8000};
    // The muxer may replace the streams' time bases while writing the header, so the pts below are
    // rescaled into v->time_base after this point.
    if (avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(out, nullptr) < 0)
        return {};
    AVPacket* pkt = av_packet_alloc();
    int frame = 0;
    while (av_read_frame(in, pkt) >= 0) {
        // Only stream 0's pictures are copied; the recording's own sound packets are dropped so
        // the tone is the only sound.
        if (pkt->stream_index != 0) {
            av_packet_unref(pkt);
            continue;
        }
        pkt->stream_index = 0;
        // Picture n gets pts n/kFps s in whatever base the muxer chose, and the source's duration
        // and position are not carried over.
        pkt->pts = pkt->dts = av_rescale_q(frame, AVRational{1, kFps}, v->time_base);
        pkt->duration = 0;
        pkt->pos = -1;
        av_interleaved_write_frame(out, pkt);
        // 100 ms of tone with every picture.
        AVPacket* s = av_packet_alloc();
        // 1600 bytes is 800 samples of 2 bytes, 100 ms at 8000 Hz, which matches one picture at 10
        // fps.
        av_new_packet(s, 1600);
        for (int i = 0; i < 800; ++i) {
            // The sign flips every 10 samples, giving a square wave with a 20-sample period: 400
            // Hz at 8000 Hz, with amplitude 8000.
            const auto sample = static_cast<std::int16_t>(8000 * ((i / 10) % 2 ? 1 : -1));
            std::memcpy(s->data + 2 * i, &sample, 2);
        }
        s->stream_index = 1;
        // Sound pts counts samples in the 1/8000 base, so picture n's tone starts at n × 800.
        s->pts = s->dts = frame * 800LL;
        av_interleaved_write_frame(out, s);
        av_packet_free(&s);
        ++frame;
    }
    av_write_trailer(out);
    avio_closep(&out->pb);
    avformat_free_context(out);
    avformat_close_input(&in);
    av_packet_free(&pkt);
    // Succeeds only when every picture was copied; for example, 3 s needs exactly 30.
    return frame == seconds * kFps ? path : std::string();
}

// Frame numbers of the pictures of each video stream, decoded.
std::vector<std::vector<int>> FrameNumbers(const std::string& path, std::vector<int>* channels = nullptr)
{
    std::vector<formattest::DecodedMark> marks;
    EXPECT_TRUE(formattest::DecodeMarks(path, marks));
    std::vector<std::vector<int>> frames;
    for (const auto& m : marks) {
        // Grows the per-stream lists as higher stream indices appear; channels gets -1 for streams
        // with no mark yet.
        if (static_cast<std::size_t>(m.stream) >= frames.size()) {
            frames.resize(static_cast<std::size_t>(m.stream) + 1);
            if (channels)
                channels->resize(frames.size(), -1);
        }
        // Frame numbers are kept in the order DecodeMarks returns them; IsRun then checks that
        // they count up.
        frames[static_cast<std::size_t>(m.stream)].push_back(m.frame);
        if (channels)
            (*channels)[static_cast<std::size_t>(m.stream)] = m.channel;
    }
    return frames;
}

bool IsRun(const std::vector<int>& v, int first, int last)
{
    // The length must match first..last inclusive; for example, 30..62 needs 33 entries.
    if (v.size() != static_cast<std::size_t>(last - first + 1))
        return false;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] != first + static_cast<int>(i))
            return false;
    return true;
}

// Names in a folder other than the inputs: what a conversion left there.
std::vector<std::string> Leftovers(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path())) {
        const std::string n = e.path().filename().string();
        strova::RecordingName rn;
        // Names that parse as recording names are the test's inputs; everything else is listed,
        // including outputs and temporaries.
        if (!strova::ParseRecordingName(n, rn))
            names.push_back(n);
    }
    // Sorted, so comparisons with literal lists do not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
}

// Collects the reports of one conversion.
struct Reports
{
    // Guards progress, finished and result, which the library's thread writes and the test thread
    // reads.
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<int> progress;
    int finished = 0;
    // Stays -999 until a finished report arrives, so a missing report shows as that value in
    // Convert's result.
    int result = -999;
    int delayMs = 0;                     // slows the conversion down: each report waits
    std::function<void(int)> onProgress; // runs on the library's thread
    std::atomic<int> inside{0};          // reports under way

    // Registered with the library as a plain function; `user` is the Reports it was registered
    // with.
    static void Callback(int type, int value, void* user)
    {
        auto* r = static_cast<Reports*>(user);
        // Counted first, so WaitOutside sees a report as under way from its first step.
        ++r->inside;
        // Runs before the lock is taken, so onProgress may call back into the library, for example
        // to close the conversion, without holding mutex.
        if (type == STROVA_CONVERT_PROGRESS && r->onProgress)
            r->onProgress(value);
        {
            std::lock_guard lock(r->mutex);
            if (type == STROVA_CONVERT_PROGRESS)
                r->progress.push_back(value);
            if (type == STROVA_CONVERT_FINISHED) {
                ++r->finished;
                r->result = value;
            }
        }
        // Notifies after the lock is released, and the delay below comes after the notify, so
        // waiters are not held back by it.
        r->cv.notify_all();
        if (r->delayMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(r->delayMs));
        --r->inside; // the last touch of the reports
    }

    // A conversion closed from its own report is not waited for: the report's caller waits
    // until that report has returned before it lets the reports go.
    bool WaitOutside()
    {
        // Polls every 5 ms until no report is inside or kWait runs out; it returns whether the
        // reports are now untouched.
        const auto until = std::chrono::steady_clock::now() + kWait;
        while (inside.load() != 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return inside.load() == 0;
    }

    bool WaitFinished()
    {
        std::unique_lock lock(mutex);
        // The predicate covers spurious wakeups; false means kWait passed without a finished
        // report.
        return cv.wait_for(lock, kWait, [&] { return finished > 0; });
    }
    bool WaitProgress()
    {
        std::unique_lock lock(mutex);
        // Waits for a progress value above 0, which shows that the conversion has moved past its
        // opening report.
        return cv.wait_for(lock, kWait, [&] { return !progress.empty() && progress.back() > 0; });
    }
};

// Runs a whole conversion of an open handle and closes it; the finished report's value. The
// source the library names as the one that failed goes to `failedSource` (empty: none).
int Convert(STROVA_HCONVERT h, int startMs, int endMs, const std::string& out, int gapMs, Reports& r,
            std::string* failedSource = nullptr)
{
    // Set before the start, so no report of this run is missed.
    EXPECT_EQ(0, STROVA_SetConvertCallBack(h, &r, &Reports::Callback));
    const int rc = STROVA_StartConvert(h, startMs, endMs, out.c_str(), gapMs);
    // Waits only when the start was accepted; a refused start produces no finished report.
    if (rc == 0) {
        EXPECT_TRUE(r.WaitFinished());
    }
    if (failedSource) {
        char path[STROVA_PATH_SIZE] = {};
        // Besides 0, only STROVA_ERR_NOTHING (no failed source) is accepted; the path is kept only
        // when the call succeeded.
        const int asked = STROVA_GetConvertFailedSource(h, path, sizeof path);
        EXPECT_TRUE(asked == 0 || asked == STROVA_ERR_NOTHING) << asked;
        *failedSource = asked == 0 ? path : "";
    }
    // The handle is closed in every case, even after a refusal.
    STROVA_CloseConvert(h);
    // A refused start's code is returned as is; otherwise the value carried by the finished report
    // is returned.
    return rc == 0 ? r.result : rc;
}

void ExpectProgressComplete(const Reports& r)
{
    // ASSERT here stops only this helper; the rest of the calling test still runs.
    ASSERT_FALSE(r.progress.empty());
    // Progress never goes back, ends at exactly 100 and is followed by a single finished report.
    EXPECT_TRUE(std::is_sorted(r.progress.begin(), r.progress.end()));
    EXPECT_EQ(100, r.progress.back());
    EXPECT_EQ(1, r.finished);
}

// The stamps a recording of `durationMs` from `start` carries, pictures first..last.
std::vector<std::uint64_t> Stamps(const SYSTEMTIME& start, int first, int last)
{
    std::vector<std::uint64_t> v;
    for (int i = first; i <= last; ++i)
        v.push_back(mkrecorder::FrameStamp(StampAt(start), i, kFps));
    return v;
}
} // namespace

struct WholeCase
{
    // Used as the generated test's name.
    const char* name;
    bool mp4;
    bool multiChannelFile; // both channels in one file
    int channels;          // 1 or 2
    bool audio;
    // Index into the test's entries whose file's sound goes into the output; for example, 1 takes
    // the second channel's sound.
    int audioIndex;
    const char* format; // as libavformat names what it reads back
};

// Parameterized over WholeCase; the fixture adds nothing of its own.
class ConvertWhole : public ::testing::TestWithParam<WholeCase>
{
};

TEST_P(ConvertWhole, FileHasItsStreamsLengthPicturesAndTelemetry)
{
    const WholeCase& c = GetParam();
    TempDir dir;
    // 4000 ms at 10 fps gives 40 pictures, numbered 0..39.
    const int durationMs = 4000, frames = durationMs * kFps / 1000;
    std::vector<std::pair<std::string, int>> entries;
    // One file is listed twice, once per channel, so both video streams come from the same
    // recording.
    if (c.multiChannelFile) {
        const std::string p = MakeRecording(dir, kStart, durationMs, {1, 2}, c.audio);
        entries = {{p, 1}, {p, 2}};
    } else {
        for (int ch = 1; ch <= c.channels; ++ch)
            entries.push_back({MakeRecording(dir, kStart, durationMs, {ch}, c.audio), ch});
    }
    const FILE_GROUP g = Group(entries, kStart, durationMs);
    // The open call fills one width and height per requested channel.
    int widths[16] = {}, heights[16] = {};
    STROVA_HCONVERT h = 0;
    ASSERT_EQ(0, STROVA_OpenConvert(nullptr, &g, g.nChannel, c.channels, c.mp4, c.audioIndex, nullptr, 0,
                                    widths, heights, &h));
    ASSERT_NE(0u, h);
    for (int i = 0; i < c.channels; ++i) {
        EXPECT_EQ(192, widths[i]);
        EXPECT_EQ(128, heights[i]);
    }
    Reports r;
    const std::string out = dir.Child(c.mp4 ? "out.mp4" : "out.avi");
    // The gap of 300000 ms is far larger than any hole in these recordings.
    ASSERT_EQ(0, Convert(h, 0, durationMs, out, 300000, r));
    ExpectProgressComplete(r);
    // Only the output remains beside the inputs: no temporary file was left behind.
    EXPECT_EQ(std::vector<std::string>{fs::path(out).filename().string()}, Leftovers(dir));

    const OutputFile f = ReadOutput(out);
    ASSERT_TRUE(f.opened);
    EXPECT_NE(std::string::npos, std::string(f.format).find(c.format)) << f.format;
    // One H.264 stream per requested channel.
    EXPECT_EQ(std::vector<AVCodecID>(static_cast<std::size_t>(c.channels), AV_CODEC_ID_H264), f.video);
    EXPECT_EQ(c.audio ? 1u : 0u, f.audio.size());
    // Silent cases expect no sound at all; the others expect the whole 4 s within 0.1 s.
    EXPECT_NEAR(c.audio ? durationMs / 1000.0 : 0.0, f.audioSeconds, 0.1);
    // The whole recording converts with every sound packet, the last one included.
    if (c.audio) {
        const std::string source = entries[static_cast<std::size_t>(c.audioIndex)].first;
        // Compares packet counts, so even a dropped last packet of sound shows.
        EXPECT_EQ(ReadOutput(source).audioPackets, f.audioPackets);
    }
    EXPECT_NEAR(durationMs / 1000.0, f.seconds, 1.0); // within one GOP
    ASSERT_EQ(static_cast<std::size_t>(c.channels), f.stamps.size());
    for (const auto& s : f.stamps)
        EXPECT_EQ(Stamps(kStart, 0, frames - 1), s);
    // One recording header per channel stream.
    EXPECT_EQ(c.channels, f.headers);

    std::vector<int> channelOf;
    const auto numbers = FrameNumbers(out, &channelOf);
    ASSERT_EQ(static_cast<std::size_t>(c.channels), numbers.size());
    for (int i = 0; i < c.channels; ++i) {
        EXPECT_TRUE(IsRun(numbers[i], 0, frames - 1));
        // Each stream's marks name the channel asked for at the same position.
        EXPECT_EQ(g.nChannel[i], channelOf[i]);
    }
}

// The lambda makes each case's name the generated test's name.
INSTANTIATE_TEST_SUITE_P(Forms, ConvertWhole,
                         ::testing::Values(WholeCase{"AviWithSound", false, false, 1, true, 0, "avi"},
                                           WholeCase{"AviSilent", false, false, 1, false, 0, "avi"},
                                           WholeCase{"Mp4OneChannel", true, false, 1, true, 0, "mp4"},
                                           WholeCase{"Mp4TwoFilesSoundOfSecond", true, false, 2, true, 1,
                                                     "mp4"},
                                           WholeCase{"Mp4MultiChannelFile", true, true, 2, false, 0, "mp4"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CutCase
{
    const char* name;
    // Offsets in milliseconds from the recording's first picture.
    int startMs, endMs;
    int firstFrame, lastFrame; // pictures in the output
};

class ConvertCut : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(ConvertCut, StartsAtTheKeyFrameAtOrBeforeTheStart)
{
    const CutCase& c = GetParam();
    TempDir dir;
    // 8 s at 10 fps gives pictures 0..79, with key frames at 0, 10, …, 70.
    const std::string p = MakeRecording(dir, kStart, 8000, {1}, true);
    for (bool mp4 : {false, true}) {
        SCOPED_TRACE(mp4 ? "mp4" : "avi");
        // The job a dialog hands over for one channel carries no start of its own.
        FILE_GROUP g{};
        std::strcpy(g.szPath[0], p.c_str());
        g.nChannel[0] = 1;
        g.nCount = 1;
        STROVA_HCONVERT h = 0;
        ASSERT_EQ(0,
                  STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, mp4, 0, nullptr, 0, nullptr, nullptr, &h));
        Reports r;
        const std::string out = dir.Child(mp4 ? "cut.mp4" : "cut.avi");
        ASSERT_EQ(0, Convert(h, c.startMs, c.endMs, out, 300000, r));
        ExpectProgressComplete(r);
        const auto numbers = FrameNumbers(out);
        ASSERT_EQ(1u, numbers.size());
        // Prints the actual first and last numbers and the count when the run does not match.
        EXPECT_TRUE(IsRun(numbers[0], c.firstFrame, c.lastFrame))
            << numbers[0].front() << ".." << numbers[0].back() << " (" << numbers[0].size() << ")";
        const OutputFile f = ReadOutput(out);
        EXPECT_EQ(Stamps(kStart, c.firstFrame, c.lastFrame), f.stamps.at(0));
        // The sound spans the pictures, to within a packet of sound at either end.
        EXPECT_NEAR((c.lastFrame - c.firstFrame + 1) / double(kFps), f.audioSeconds, 0.1);
    }
}

// The start moves back to the key frame at or before it, and the end keeps its own picture.
// InsideAGop: 3500 ms moves back to the key at 3000 ms (picture 30), and 6200 ms is picture 62.
// JustBeforeAKeyFrame: 2950 ms moves back to 2000 ms (picture 20). ZeroLength: 4200..4200 gives
// 40..42. An end past the recording stops at picture 79.
INSTANTIATE_TEST_SUITE_P(Ranges, ConvertCut,
                         // Both ends are inclusive: a picture at the end's time is part of the range.
                         ::testing::Values(CutCase{"InsideAGop", 3500, 6200, 30, 62},
                                           CutCase{"OnAKeyFrame", 3000, 5000, 30, 50},
                                           CutCase{"JustBeforeAKeyFrame", 2950, 4000, 20, 40},
                                           CutCase{"ZeroLength", 4200, 4200, 40, 42},
                                           CutCase{"EndBeyondTheRecording", 7000, 60000, 70, 79},
                                           // Long enough that the reader seeks rather than reads.
                                           CutCase{"LateStartSeeks", 7300, 7900, 70, 79}),
                         [](const auto& info) { return std::string(info.param.name); });

// A camera's file with B-frames and sound: decode times go back against presentation times in
// file order, which is no break of the recording.
struct Decoded
{
    // Each number is read from the picture's own pixels, so it follows display order whatever the
    // decode order was.
    std::vector<int> numbers; // the counting pictures, in presentation order
    int dtsBackwards = 0;     // video packets whose decode time does not increase
    double seconds = 0;       // of the video stream
    // Summed durations of the sound packets, in seconds.
    double audioSeconds = 0;
};

Decoded DecodeCounting(const std::string& path)
{
    Decoded d;
    AVFormatContext* fc = nullptr;
    if (avformat_open_input(&fc, path.c_str(), nullptr, nullptr) < 0)
        return d;
    avformat_find_stream_info(fc, nullptr);
    const int v = av_find_best_stream(fc, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // The video stream's own duration, converted from its time base.
    d.seconds = static_cast<double>(fc->streams[v]->duration) * av_q2d(fc->streams[v]->time_base);
    const AVCodec* codec = avcodec_find_decoder(fc->streams[v]->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, fc->streams[v]->codecpar);
    avcodec_open2(dec, codec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::int64_t lastDts = INT64_MIN;
    // Reads a 12-bit number from the middle row of each decoded picture. Bit b is sampled at x =
    // (2b+1)·width/24, the centre of the b-th of 12 equal columns, and is set when the luma there
    // is above 128. At width 192, bit 0 is at x 8 and bit 11 at x 184.
    auto drain = [&] {
        while (avcodec_receive_frame(dec, frame) == 0) {
            int n = 0;
            const std::uint8_t* row = frame->data[0] + frame->height / 2 * frame->linesize[0];
            for (int b = 0; b < 12; ++b)
                if (row[(2 * b + 1) * frame->width / 24] > 128)
                    n |= 1 << b;
            d.numbers.push_back(n);
        }
    };
    while (av_read_frame(fc, pkt) >= 0) {
        if (pkt->stream_index == v) {
            if (pkt->dts != AV_NOPTS_VALUE) {
                // Counts video packets whose decode time does not rise above the previous one;
                // packets without a decode time are skipped.
                d.dtsBackwards += pkt->dts <= lastDts;
                lastDts = pkt->dts;
            }
            avcodec_send_packet(dec, pkt);
            drain();
        } else if (fc->streams[pkt->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            d.audioSeconds += pkt->duration * av_q2d(fc->streams[pkt->stream_index]->time_base);
        }
        av_packet_unref(pkt);
    }
    // A null packet flushes the decoder, so pictures held back for B-frame reordering still get
    // counted.
    avcodec_send_packet(dec, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fc);
    return d;
}

TEST(Convert, BFramesKeepTheSourcesTimingAndSound)
{
    TempDir dir;
    const std::string src = dir.Child("camera.mp4");
    strova::test::VideoShape shape;
    shape.format = "mp4";
    strova::test::CameraTraits traits;
    // Two B-frames in a row make decode order differ from display order.
    traits.bframes = 2;
    traits.audio = true;
    ASSERT_TRUE(strova::test::MakeCountingVideo(src, shape, traits));
    const Decoded source = DecodeCounting(src);
    // The source must decode to its 100 counted pictures before the conversions are compared with
    // it.
    ASSERT_EQ(100u, source.numbers.size());
    const FILE_GROUP g = Group({{src, 1}}, kStart, 4000);
    for (const bool mp4 : {true, false}) {
        // Both a gap of 0 and one of 1000 ms must keep the source's pace unchanged.
        for (const int gapMs : {0, 1000}) {
            SCOPED_TRACE(std::string(mp4 ? "mp4" : "avi") + " gap " + std::to_string(gapMs));
            STROVA_HCONVERT h = 0;
            ASSERT_EQ(
                0, STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, mp4, 0, nullptr, 0, nullptr, nullptr, &h));
            Reports r;
            const std::string out = dir.Child("out" + std::to_string(gapMs) + (mp4 ? ".mp4" : ".avi"));
            ASSERT_EQ(0, Convert(h, 0, 4000, out, gapMs, r));
            const Decoded d = DecodeCounting(out);
            // The same numbers in the same order: no picture is lost, repeated or reordered.
            EXPECT_EQ(source.numbers, d.numbers);
            EXPECT_EQ(0, d.dtsBackwards);
            EXPECT_NEAR(4.0, d.seconds, 0.1);
            if (mp4) {
                // Only the MP4 output's sound length is compared with the source's.
                EXPECT_NEAR(source.audioSeconds, d.audioSeconds, 0.15);
            }
        }
    }
}

TEST(Convert, MergeJoinsFilesAndClosesHolesLargerThanTheGap)
{
    TempDir dir;
    // Three contiguous spans of 3 s, then one after a 20 s hole.
    const int starts[] = {0, 3, 6, 29};
    // Each path takes a fixed 260-byte slot in one flat buffer, zero-filled so every path ends
    // inside its slot.
    std::vector<char> paths(4 * 260, 0);
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) {
        files.push_back(MakeRecording(dir, Plus(kStart, starts[i]), 3000, {2}, true));
        std::strcpy(&paths[static_cast<std::size_t>(i) * 260], files.back().c_str());
    }
    struct
    {
        int gapMs;
        bool mp4;
        double seconds; // of the output
    } cases[] = {{5000, true, 12.0}, {60000, true, 32.0}, {0, true, 12.0}, {60000, false, 32.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.gapMs) + (c.mp4 ? " mp4" : " avi"));
        STROVA_HCONVERT h = 0;
        ASSERT_EQ(0, STROVA_OpenConvertMerge(nullptr, paths.data(), 2, 4, c.mp4, nullptr, 0, &h));
        Reports r;
        const std::string out = dir.Child("merge" + std::to_string(c.gapMs) + (c.mp4 ? ".mp4" : ".avi"));
        // End offset counts from the last file's start.
        ASSERT_EQ(0, Convert(h, 0, 3000, out, c.gapMs, r));
        ExpectProgressComplete(r);
        const OutputFile f = ReadOutput(out);
        ASSERT_EQ(1u, f.video.size());
        EXPECT_EQ(1u, f.audio.size());
        EXPECT_NEAR(c.seconds, f.audioSeconds, 0.3); // sound keeps the pictures' holes too
        EXPECT_NEAR(c.seconds, f.seconds, 1.0);
        std::vector<std::uint64_t> expected;
        // Expected stamps are each file's 30 pictures from its own start, in file order, whether
        // or not the hole was closed.
        for (int s : starts) {
            const auto part = Stamps(Plus(kStart, s), 0, 29);
            expected.insert(expected.end(), part.begin(), part.end());
        }
        EXPECT_EQ(expected, f.stamps.at(0));
        // One recording header per joined file.
        EXPECT_EQ(4, f.headers);
    }

    // A range inside the merge: from 4.5 s into the first file to 1 s into the last.
    STROVA_HCONVERT h = 0;
    ASSERT_EQ(0, STROVA_OpenConvertMerge(nullptr, paths.data(), 2, 4, 0, nullptr, 0, &h));
    Reports r;
    const std::string out = dir.Child("range.avi");
    // Starts 4.5 s into the first file's timeline and ends 1 s into the last file, with a 5 s gap.
    ASSERT_EQ(0, Convert(h, 4500, 1000, out, 5000, r));
    const auto stamps = ReadOutput(out).stamps.at(0);
    ASSERT_FALSE(stamps.empty());
    // 4.5 s lies 1.5 s into the second file (which starts at 3 s); the key frame at or before it
    // is that file's picture 10, at 4.0 s.
    EXPECT_EQ(mkrecorder::FrameStamp(StampAt(Plus(kStart, 3)), 10, kFps), stamps.front()); // key at 4.0 s
    // The end is 1 s into the file that starts at 29 s, which is its picture 10 at 30.0 s; the end
    // is inclusive, so it is kept.
    EXPECT_EQ(mkrecorder::FrameStamp(StampAt(Plus(kStart, 29)), 10, kFps), stamps.back()); // 30.0 s is in
}

TEST(Convert, MergeLeavesOutUnreadableFilesAndRefusesWhenNoneIsLeft)
{
    TempDir dir;
    const std::string good = MakeRecording(dir, kStart, 2000, {1});
    // A file named like a recording but holding only 5000 filler bytes, which cannot be read as
    // one.
    WriteFile(dir.Child("CH01_20261201_080002_00002000_00000000.mdv"), std::string(5000, 'x'));
    std::vector<char> paths(3 * 260, 0);
    std::strcpy(&paths[0], good.c_str());
    std::strcpy(&paths[260], dir.Child("CH01_20261201_080002_00002000_00000000.mdv").c_str());
    std::strcpy(&paths[520], dir.Child("missing.mdv").c_str());

    STROVA_HCONVERT h = 0;
    // Of three entries only the first is readable; the merge opens with it alone.
    ASSERT_EQ(0, STROVA_OpenConvertMerge(nullptr, paths.data(), 1, 3, 1, nullptr, 0, &h));
    Reports r;
    ASSERT_EQ(0, Convert(h, 0, 60000, dir.Child("m.mp4"), 5000, r));
    // 2 s at 10 fps: pictures 0..19 from the good file only.
    EXPECT_TRUE(IsRun(FrameNumbers(dir.Child("m.mp4")).at(0), 0, 19));

    h = 0;
    // Starting from the second slot leaves only the two bad entries, so the open is refused and
    // the handle stays 0.
    EXPECT_EQ(STROVA_ERR_FAILED, STROVA_OpenConvertMerge(nullptr, &paths[260], 1, 2, 1, nullptr, 0, &h));
    EXPECT_EQ(0u, h);
}

TEST(Convert, SoundTheContainerCannotTakeIsEncodedAgain)
{
    TempDir dir;
    // Turns a 3 s recording into a plain AVI with a PCM tone; 3 s means 30 pictures must be
    // copied.
    const std::string plain = MakePlainWithPcm(dir, MakeRecording(dir, kStart, 3000, {1}), 3);
    ASSERT_FALSE(plain.empty());
    const FILE_GROUP g = Group({{plain, 1}}, kStart, 3000);
    struct
    {
        bool mp4;
        AVCodecID audio;
    } cases[] = {{true, AV_CODEC_ID_AAC}, {false, AV_CODEC_ID_PCM_S16LE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mp4);
        STROVA_HCONVERT h = 0;
        ASSERT_EQ(0,
                  STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, c.mp4, 0, nullptr, 0, nullptr, nullptr, &h));
        Reports r;
        const std::string out = dir.Child(c.mp4 ? "pcm.mp4" : "pcm.avi");
        ASSERT_EQ(0, Convert(h, 0, 3000, out, 300000, r));
        const OutputFile f = ReadOutput(out);
        EXPECT_EQ(std::vector<AVCodecID>{c.audio}, f.audio);
        EXPECT_NEAR(3.0, f.seconds, 0.5);
        // The telemetry travels inside the copied picture packets, so the plain file still yields
        // all 30 recording stamps.
        EXPECT_EQ(Stamps(kStart, 0, 29), f.stamps.at(0));
    }
}

TEST(Convert, BareStreamKeepsItsPaceAndTelemetry)
{
    TempDir dir;
    // RECORDING_264 writes a bare H.264 stream instead of the usual container.
    const std::string p = MakeRecording(dir, kStart, 3000, {1}, false, strova::RECORDING_264);
    const FILE_GROUP g = Group({{p, 1}}, kStart, 3000);
    for (bool mp4 : {false, true}) {
        SCOPED_TRACE(mp4);
        STROVA_HCONVERT h = 0;
        ASSERT_EQ(0,
                  STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, mp4, 0, nullptr, 0, nullptr, nullptr, &h));
        Reports r;
        const std::string out = dir.Child(mp4 ? "bare.mp4" : "bare.avi");
        // 1500 ms moves back to the key frame at 1000 ms (picture 10); 3000 ms reaches the last
        // picture, 29.
        ASSERT_EQ(0, Convert(h, 1500, 3000, out, 300000, r));
        const OutputFile f = ReadOutput(out);
        EXPECT_NEAR(2.0, f.seconds, 0.3); // from the key frame at 1 s
        EXPECT_EQ(Stamps(kStart, 10, 29), f.stamps.at(0));
        EXPECT_TRUE(IsRun(FrameNumbers(out).at(0), 10, 29));
    }
}

TEST(Convert, ConvertedFileIsListedAtItsRecordingTimeAndConvertsAgain)
{
    TempDir dir;
    const std::string p = MakeRecording(dir, kStart, 3000, {1}, true);
    const FILE_GROUP g = Group({{p, 1}}, kStart, 3000);
    // A separate folder, so the search finds only the converted file.
    fs::create_directory(dir.Path() / "out");
    const std::string out = (dir.Path() / "out" / "first.mp4").string();
    STROVA_HCONVERT h = 0;
    ASSERT_EQ(0, STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, 1, 0, nullptr, 0, nullptr, nullptr, &h));
    Reports r;
    ASSERT_EQ(0, Convert(h, 0, 3000, out, 300000, r));

    // The folder of converted files is a folder of plain videos to the search.
    PLUGIN_NAME plugin{};
    FOLDER_INFO folder{};
    IO_INFO io{};
    // CheckFolder fills plugin, folder and io; plugin then drives the search and the second open.
    ASSERT_EQ(0, STROVA_CheckFolder((dir.Path() / "out").c_str(), 0, 0, 0, &plugin, &folder, &io));
    std::vector<FILE_GROUP> found;
    // The callback adds each group found to the vector passed as `user`, and returns 0 for every
    // group.
    STROVA_SearchFile((dir.Path() / "out").c_str(), &plugin, &found, [](const FILE_GROUP* fg, void* user) {
        static_cast<std::vector<FILE_GROUP>*>(user)->push_back(*fg);
        return 0;
    });
    ASSERT_EQ(1u, found.size());
    // The converted file is listed at the recording's start, not at the time it was written.
    EXPECT_EQ(strova::LocalEpochSeconds(kStart), strova::LocalEpochSeconds(found[0].stStart));

    // Its range offsets count from its first picture.
    ASSERT_EQ(0, STROVA_OpenConvert(&plugin, &found[0], found[0].nChannel, 1, 0, 0, nullptr, 0, nullptr,
                                    nullptr, &h));
    Reports r2;
    const std::string again = dir.Child("again.avi");
    // 1500 ms moves back to the key frame at 1000 ms (picture 10), and 2500 ms is picture 25, kept
    // because the end is inclusive.
    ASSERT_EQ(0, Convert(h, 1500, 2500, again, 300000, r2));
    EXPECT_EQ(Stamps(kStart, 10, 25), ReadOutput(again).stamps.at(0));
}

TEST(Convert, ConversionsRunSideBySide)
{
    TempDir dir;
    const std::string p1 = MakeRecording(dir, kStart, 3000, {1}, true);
    const std::string p2 = MakeRecording(dir, kStart, 3000, {2}, true);
    const FILE_GROUP g = Group({{p1, 1}, {p2, 2}}, kStart, 3000);
    STROVA_HCONVERT h[2] = {};
    Reports r[2];
    const std::string out[2] = {dir.Child("a.avi"), dir.Child("b.mp4")};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(
            0, STROVA_OpenConvert(nullptr, &g, &g.nChannel[i], 1, i, 0, nullptr, 0, nullptr, nullptr, &h[i]));
        ASSERT_EQ(0, STROVA_SetConvertCallBack(h[i], &r[i], &Reports::Callback));
    }
    EXPECT_NE(h[0], h[1]);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(0, STROVA_StartConvert(h[i], 0, 3000, out[i].c_str(), 300000));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(r[i].WaitFinished());
        EXPECT_EQ(0, r[i].result);
        EXPECT_EQ(0, STROVA_CloseConvert(h[i]));
        std::vector<int> channel;
        EXPECT_TRUE(IsRun(FrameNumbers(out[i], &channel).at(0), 0, 29));
        // Each output carries only its own channel's mark.
        EXPECT_EQ(std::vector<int>{i + 1}, channel);
    }
}

TEST(Convert, ProtectedRecordingNeedsItsPassword)
{
    TempDir dir;
    const std::string p = MakeRecording(dir, kStart, 2000, {1}, false, strova::RECORDING_MDVX, "secret");
    const FILE_GROUP g = Group({{p, 1}}, kStart, 2000);
    // Entries of kPasswordEntrySize bytes each; a count of 1 offers only "wrong", and a count of 2
    // also offers "secret".
    char passwords[2][strova::kPasswordEntrySize] = {"wrong", "secret"};
    STROVA_HCONVERT h = 0;
    EXPECT_EQ(STROVA_ERR_PASSWORD,
              STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, 1, 0, passwords[0], 1, nullptr, nullptr, &h));
    // A refused open leaves the handle at 0.
    EXPECT_EQ(0u, h);
    ASSERT_EQ(0, STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, 1, 0, passwords[0], 2, nullptr, nullptr, &h));
    Reports r;
    ASSERT_EQ(0, Convert(h, 0, 2000, dir.Child("p.mp4"), 300000, r));
    EXPECT_EQ(Stamps(kStart, 0, 19), ReadOutput(dir.Child("p.mp4")).stamps.at(0));

    // The same for a merge, whose password list is optional.
    std::vector<char> paths(260, 0);
    std::strcpy(paths.data(), p.c_str());
    // With no password list the protected file is refused the same way.
    EXPECT_EQ(STROVA_ERR_PASSWORD, STROVA_OpenConvertMerge(nullptr, paths.data(), 1, 1, 1, nullptr, 0, &h));
}

TEST(Convert, TruncatedInputConvertsUpToItsCut)
{
    TempDir dir;
    const std::string p = MakeRecording(dir, kStart, 6000, {1}, true);
    const auto size = fs::file_size(p);
    // Keeping 60% of the file plus 77 bytes cuts it in the middle of a packet.
    fs::resize_file(p, size * 6 / 10 + 77); // mid-packet
    const FILE_GROUP g = Group({{p, 1}}, kStart, 6000);
    for (bool mp4 : {false, true}) {
        STROVA_HCONVERT h = 0;
        ASSERT_EQ(0,
                  STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, mp4, 0, nullptr, 0, nullptr, nullptr, &h));
        Reports r;
        const std::string out = dir.Child(mp4 ? "t.mp4" : "t.avi");
        std::string failedSource = "unset";
        ASSERT_EQ(0, Convert(h, 0, 6000, out, 300000, r, &failedSource));
        EXPECT_EQ("", failedSource); // ending at its cut is no failure
        ExpectProgressComplete(r);
        const auto numbers = FrameNumbers(out).at(0);
        ASSERT_FALSE(numbers.empty());
        // The output starts at picture 0 and has no holes up to where the file was cut.
        EXPECT_TRUE(IsRun(numbers, 0, numbers.back()));
        EXPECT_GT(numbers.back(), 20);
        // The cut falls within the 60 pictures (0..59), so the last one kept lies strictly between
        // 20 and 59.
        EXPECT_LT(numbers.back(), 59);
    }
}

// A source that stops being readable part-way through the conversion: its reads fail as on a
// pulled disk, it is cut shorter than it was when it opened, or its reads find the end before
// the bytes it held at the open (a share or mount that dropped; the file keeps its size). None
// is the end of the recording: the conversion fails as a source failure naming the file, leaves
// no file under its name nor beside it, and says why in one log line. Some break the source at
// the first report after it opened, so that its first read after priming already fails.
TEST(Convert, ASourceThatFailsPartWayFailsTheConversion)
{
    enum How
    {
        kReadsFail,
        kCutShort,
        kEndsEarly,
    };
    struct Case
    {
        const char* name;
        How how;
        bool mp4;
        bool protect; // a protected recording, read through its decryption
        // Lowest progress percent at which the source is broken; 0 breaks it at the first report
        // after it opened.
        int fromPercent;
        // Text the single log line must contain.
        const char* logged;
    };
    const char* const kReadFault = "reading the recording failed during its conversion";
    const char* const kCut = "the recording was cut short while it was converted";
    const char* const kEarly = "the recording ended early while it was converted";
    const Case cases[] = {
        {"reads fail, AVI", kReadsFail, false, false, 2, kReadFault},
        {"reads fail, MP4", kReadsFail, true, false, 2, kReadFault},
        {"reads fail after priming, protected MP4", kReadsFail, true, true, 0, kReadFault},
        {"cut short, AVI", kCutShort, false, false, 2, kCut},
        {"cut short, MP4", kCutShort, true, false, 2, kCut},
        {"cut short, protected AVI", kCutShort, false, true, 2, kCut},
        {"ends early, AVI", kEndsEarly, false, false, 2, kEarly},
        {"ends early, MP4", kEndsEarly, true, false, 2, kEarly},
        {"ends early, protected AVI", kEndsEarly, false, true, 2, kEarly},
        {"ends early, protected MP4", kEndsEarly, true, true, 2, kEarly},
        {"ends early after priming, AVI", kEndsEarly, false, false, 0, kEarly},
        {"ends early after priming, protected MP4", kEndsEarly, true, true, 0, kEarly},
    };
    // A long recording gives many reports in which the break can land before the end.
    constexpr int kLengthMs = 60000;
    // A single entry, passed with count 1; unprotected recordings receive it too.
    char passwords[1][strova::kPasswordEntrySize] = {"secret"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string p = MakeRecording(dir, kStart, kLengthMs, {1}, true,
                                            c.protect ? strova::RECORDING_MDVX : strova::RECORDING_MDV,
                                            c.protect ? "secret" : "");
        // The size at the open, before any break; the ends-early line must quote the readable part
        // of it.
        const auto size = fs::file_size(p);
        // What the demuxer reads: a protected file's payload follows its header.
        const auto readable = c.protect ? size - sizeof(strova::MDVX_HEADER) : size;
        const FILE_GROUP g = Group({{p, 1}}, kStart, kLengthMs);
        STROVA_HCONVERT h = 0;
        ASSERT_EQ(0, STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, c.mp4, 0, passwords[0], 1, nullptr,
                                        nullptr, &h));
        Reports r;
        // Stays -1 until the break is made; each way of breaking sets 1 on success, which the
        // expectation below requires.
        int broken = -1;
        // On the conversion's own thread between two packets, once the source is open.
        r.onProgress = [&](int percent) {
            // Breaks the source only once, only from fromPercent on, and only when the file has an
            // open descriptor, so the library really has it open.
            if (percent < c.fromPercent || broken >= 0 || vantor::test::DescriptorsOf(p).empty())
                return;
            switch (c.how) {
            case kReadsFail:
                broken = vantor::test::FailReadsOf(p);
                break;
            case kCutShort:
                // Cut to half the size it had at the open.
                fs::resize_file(p, size / 2);
                broken = 1;
                break;
            case kEndsEarly:
                broken = vantor::test::EndReadsOf(p);
                break;
            }
        };
        PlaybackLogLines log;
        const std::string out = dir.Child(c.mp4 ? "failed.mp4" : "failed.avi");
        std::string failedSource;
        const int result = Convert(h, 0, kLengthMs, out, 300000, r, &failedSource);
        EXPECT_EQ(1, broken) << "the open source was not found, or its reads could not be broken";
        // A source failure, naming the recording that broke.
        EXPECT_EQ(STROVA_ERR_CONVERT_SOURCE, result);
        EXPECT_EQ(p, failedSource);
        EXPECT_EQ(1, r.finished);
        // Progress never reached 100 and exactly one finished report came.
        EXPECT_TRUE(std::find(r.progress.begin(), r.progress.end(), 100) == r.progress.end());
        EXPECT_FALSE(fs::exists(out));
        // Neither the output nor any temporary file is left beside the input.
        EXPECT_TRUE(Leftovers(dir).empty());
        const auto lines = log.Take();
        EXPECT_EQ(1u, lines.size());
        for (const std::string& line : lines) {
            EXPECT_NE(std::string::npos, line.find(c.logged)) << line;
            EXPECT_NE(std::string::npos, line.find(p)) << line;
            if (c.how == kEndsEarly) {
                // For ends early, the line states the byte count as " of " followed by the
                // readable size; for a protected file that is the size without its header.
                EXPECT_NE(std::string::npos, line.find(" of " + std::to_string(readable))) << line;
            }
        }
    }
}

// A file of a merge that opened with the conversion but no longer opens when its turn comes (its
// disk is gone) leaves a hole: the conversion fails instead of joining the rest.
TEST(Convert, AMergeFileThatNoLongerOpensFailsTheConversion)
{
    TempDir dir;
    std::vector<char> paths(3 * 260, 0);
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        // Three 2 s files starting at 0, 2 and 4 s, which join without holes.
        files.push_back(MakeRecording(dir, Plus(kStart, 2 * i), 2000, {1}));
        std::strcpy(&paths[260 * static_cast<std::size_t>(i)], files.back().c_str());
    }
    STROVA_HCONVERT h = 0;
    ASSERT_EQ(0, STROVA_OpenConvertMerge(nullptr, paths.data(), 1, 3, 0, nullptr, 0, &h));
    Reports r;
    // Removes the third file at the first report past 0, after the merge has opened and before the
    // third file's turn.
    r.onProgress = [&](int percent) {
        if (percent > 0)
            fs::remove(files[2]);
    };
    const std::string out = dir.Child("merge.avi");
    std::string failedSource;
    EXPECT_EQ(STROVA_ERR_CONVERT_SOURCE, Convert(h, 0, 2000, out, 5000, r, &failedSource));
    // The failed source names the file that vanished.
    EXPECT_EQ(files[2], failedSource);
    EXPECT_FALSE(fs::exists(files[2]));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(Leftovers(dir).empty());
}

TEST(Convert, ExistingDestinationIsNeverOverwritten)
{
    TempDir dir;
    const std::string p = MakeRecording(dir, kStart, 3000, {1});
    const FILE_GROUP g = Group({{p, 1}}, kStart, 3000);
    const std::string out = dir.Child("taken.mp4");

    // There before the start: refused, nothing runs.
    WriteFile(out, "keep");
    STROVA_HCONVERT h = 0;
    ASSERT_EQ(0, STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, 1, 0, nullptr, 0, nullptr, nullptr, &h));
    Reports r;
    // Refused at the start, so the file is left as it was.
    EXPECT_EQ(STROVA_ERR_CONVERT_EXISTS, Convert(h, 0, 3000, out, 300000, r));
    // The start was refused, so no finished report arrives.
    EXPECT_EQ(0, r.finished);
    EXPECT_EQ("keep", ReadFile(out));

    // Appearing while the conversion runs: the conversion fails and leaves it alone.
    const std::string late = dir.Child("late.mp4");
    Reports r2;
    // The destination appears at the first report, while the conversion is running.
    r2.onProgress = [&](int) {
        if (!fs::exists(late))
            WriteFile(late, "mine");
    };
    ASSERT_EQ(0, STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, 1, 0, nullptr, 0, nullptr, nullptr, &h));
    EXPECT_EQ(STROVA_ERR_CONVERT_EXISTS, Convert(h, 0, 3000, late, 300000, r2));
    // The start was accepted, so the failure still arrives as one finished report.
    EXPECT_EQ(1, r2.finished);
    EXPECT_EQ("mine", ReadFile(late));
    // Only the two files the test wrote remain, with their own content.
    EXPECT_EQ((std::vector<std::string>{"late.mp4", "taken.mp4"}), Leftovers(dir));
}

TEST(Convert, StoppedConversionLeavesNoFileAndReportsNothingMore)
{
    TempDir dir;
    const std::string p = MakeRecording(dir, kStart, 10000, {1}, true);
    const FILE_GROUP g = Group({{p, 1}}, kStart, 10000);
    STROVA_HCONVERT h = 0;
    ASSERT_EQ(0, STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, 0, 0, nullptr, 0, nullptr, nullptr, &h));
    Reports r;
    r.delayMs = 300; // a hundred reports of this take far longer than the test needs to stop it
    ASSERT_EQ(0, STROVA_SetConvertCallBack(h, &r, &Reports::Callback));
    const std::string out = dir.Child("stopped.avi");
    ASSERT_EQ(0, STROVA_StartConvert(h, 0, 10000, out.c_str(), 300000));
    // A second start on a running handle is refused as busy, and the first run goes on.
    EXPECT_EQ(STROVA_ERR_CONVERT_BUSY, STROVA_StartConvert(h, 0, 10000, dir.Child("other.avi").c_str(), 0));
    // Waits until the conversion is past its first report before stopping it.
    ASSERT_TRUE(r.WaitProgress());
    EXPECT_EQ(0, STROVA_StopConvert(h));
    std::size_t reports;
    {
        std::lock_guard lock(r.mutex);
        // Takes a snapshot of the report count right after the stop; no finished report may have
        // come.
        reports = r.progress.size();
        EXPECT_EQ(0, r.finished) << r.result;
    }
    EXPECT_TRUE(Leftovers(dir).empty());
    EXPECT_EQ(0, STROVA_CloseConvert(h));
    // Gives any late report time to arrive; the count must not have changed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::lock_guard lock(r.mutex);
    EXPECT_EQ(reports, r.progress.size());
    EXPECT_EQ(0, r.finished);
    // After the close the handle is no longer known.
    EXPECT_EQ(STROVA_ERR_CONVERT_HANDLE, STROVA_StopConvert(h));
}

TEST(Convert, ConversionClosedFromItsOwnCallbackEndsWithoutAFile)
{
    TempDir dir;
    const std::string p = MakeRecording(dir, kStart, 6000, {1});
    const FILE_GROUP g = Group({{p, 1}}, kStart, 6000);
    STROVA_HCONVERT h = 0;
    ASSERT_EQ(0, STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, 1, 0, nullptr, 0, nullptr, nullptr, &h));
    Reports r;
    r.onProgress = [&](int percent) {
        // Closes the conversion from inside its own report on the library's thread.
        if (percent > 0)
            STROVA_CloseConvert(h);
    };
    ASSERT_EQ(0, STROVA_SetConvertCallBack(h, &r, &Reports::Callback));
    ASSERT_EQ(0, STROVA_StartConvert(h, 0, 6000, dir.Child("c.mp4").c_str(), 300000));
    // The thread ends by itself; its temporary file goes with it.
    const auto until = std::chrono::steady_clock::now() + kWait;
    // Polls until no temporary file is left in the folder, or kWait runs out.
    while (!Leftovers(dir).empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(Leftovers(dir).empty());
    // Waits until no report is inside r before r goes out of scope.
    EXPECT_TRUE(r.WaitOutside());
    std::lock_guard lock(r.mutex);
    EXPECT_EQ(0, r.finished);
}

// A callback may wait for another thread that calls into the same conversion (a window asked
// synchronously from the report, say): the report holds no lock those calls need.
TEST(Convert, CallbackWaitingForAnotherThreadsCallsDoesNotBlockThem)
{
    TempDir dir;
    const std::string p = MakeRecording(dir, kStart, 6000, {1});
    const FILE_GROUP g = Group({{p, 1}}, kStart, 6000);
    STROVA_HCONVERT h = 0;
    ASSERT_EQ(0, STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, 1, 0, nullptr, 0, nullptr, nullptr, &h));
    Reports r;
    std::atomic<int> asked{0}, answeredInTime{0};
    std::atomic<int> busy{0}, setCallback{-1};
    r.onProgress = [&](int percent) {
        // Acts on the first report above 0 only; exchange makes that hold even if reports overlap.
        if (percent == 0 || asked.exchange(1) != 0)
            return;
        // Shared, so the promise outlives whichever of the two threads finishes last.
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> answered = done->get_future();
        // Calls into the same handle from another thread while this report is still running.
        std::thread other([&, done] {
            setCallback = STROVA_SetConvertCallBack(h, &r, &Reports::Callback);
            busy = STROVA_StartConvert(h, 0, 6000, dir.Child("second.mp4").c_str(), 300000);
            done->set_value();
        });
        // If those calls needed a lock held by the report, this wait would time out and
        // answeredInTime would stay 0.
        answeredInTime = answered.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        other.join();
    };
    ASSERT_EQ(0, STROVA_SetConvertCallBack(h, &r, &Reports::Callback));
    ASSERT_EQ(0, STROVA_StartConvert(h, 0, 6000, dir.Child("c.mp4").c_str(), 300000));
    ASSERT_TRUE(r.WaitFinished());
    EXPECT_EQ(0, r.result);
    EXPECT_EQ(1, answeredInTime.load());
    // Setting the callback during a run is accepted, while a second start is refused as busy.
    EXPECT_EQ(0, setCallback.load());
    EXPECT_EQ(STROVA_ERR_CONVERT_BUSY, busy.load());
    EXPECT_EQ(0, STROVA_CloseConvert(h));
}

// Conversions stopped, closed and started again from several threads and from their own
// callbacks: every call returns, and nothing is reported after a close has returned.
TEST(Convert, ConcurrentStopsClosesAndRestartsEndCleanly)
{
    TempDir dir;
    const std::string p = MakeRecording(dir, kStart, 4000, {1}, true);
    const FILE_GROUP g = Group({{p, 1}}, kStart, 4000);
    constexpr int kConversions = 6;
    struct Job
    {
        STROVA_HCONVERT h = 0;
        Reports r;
        std::atomic<bool> closed{false};
        // Reports seen after closed was set, which comes only once CloseConvert has returned.
        std::atomic<int> afterClose{0};
    };
    std::vector<std::unique_ptr<Job>> jobs;
    for (int i = 0; i < kConversions; ++i) {
        auto j = std::make_unique<Job>();
        ASSERT_EQ(
            0, STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, i % 2, 0, nullptr, 0, nullptr, nullptr, &j->h));
        Job* raw = j.get();
        // Captures the Job's address; each Job lives in a unique_ptr, so the address stays put
        // while jobs grows.
        j->r.onProgress = [raw, i](int percent) {
            if (raw->closed.load())
                ++raw->afterClose;
            // Jobs 0 and 3 close themselves from their first report past 0.
            if (i % 3 == 0 && percent > 0) // every third closes itself from its report
                STROVA_CloseConvert(raw->h);
        };
        ASSERT_EQ(0, STROVA_SetConvertCallBack(j->h, &j->r, &Reports::Callback));
        jobs.push_back(std::move(j));
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < kConversions; ++i) {
        threads.emplace_back([&, i] {
            Job& j = *jobs[static_cast<std::size_t>(i)];
            const std::string name = "out" + std::to_string(i);
            for (int round = 0; round < 3; ++round) {
                // Results are not checked: a job may already have closed itself from its own
                // report. The sleeps of 0, 5 and 10 ms vary how far each run gets before its stop.
                STROVA_StartConvert(j.h, 0, 4000, dir.Child(name + "_" + std::to_string(round)).c_str(), 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(5 * round));
                STROVA_StopConvert(j.h);
            }
            STROVA_StartConvert(j.h, 0, 4000, dir.Child(name + "_last").c_str(), 0);
            // Even jobs close from their worker thread right after the last start; the rest are
            // closed below.
            if (i % 2 == 0) {
                STROVA_CloseConvert(j.h);
                j.closed = true;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    for (auto& j : jobs) {
        if (!j->closed) {
            STROVA_CloseConvert(j->h);
            j->closed = true;
        }
    }
    // Gives any late report time to arrive and be counted in afterClose.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (auto& j : jobs) {
        // No report may still be inside a Reports before the jobs are destroyed.
        EXPECT_TRUE(j->r.WaitOutside());
        EXPECT_EQ(0, j->afterClose.load());
        EXPECT_EQ(STROVA_ERR_CONVERT_HANDLE, STROVA_StopConvert(j->h));
    }
}

// A file copied from a transport stream into AVI counts its times in the stream's finer ticks,
// so its average rate is a multiple of the real one: the conversion keeps the real rate.
TEST(Convert, ACopiedFileConvertsAtItsOwnFrameRate)
{
    // A whole rate and an NTSC-style rate of about 14.985 fps.
    for (const auto& [rate, fps] : {std::pair{"25", 25.0}, std::pair{"15000/1001", 15000.0 / 1001}}) {
        SCOPED_TRACE(rate);
        TempDir dir;
        const std::string ts = dir.Child("camera.ts");
        // Uses the ffmpeg command line to write 40 test pictures without B-frames into a transport
        // stream.
        const std::string cmd = std::string("ffmpeg -nostdin -y -v error -f lavfi -i testsrc=s=192x96:r=") +
                                rate + " -frames:v 40 -c:v libx264 -preset ultrafast -bf 0 '" + ts + "'";
        ASSERT_EQ(0, std::system(cmd.c_str())) << cmd;
        const std::string avi = dir.Child("copied.avi");
        ASSERT_TRUE(strova::test::CopyWithFfmpeg(ts, avi));
        const FILE_GROUP g = Group({{avi, 1}}, kStart, 3000);
        STROVA_HCONVERT h = 0;
        ASSERT_EQ(0, STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, 1, 0, nullptr, 0, nullptr, nullptr, &h));
        Reports r;
        const std::string out = dir.Child("out.mp4");
        ASSERT_EQ(0, Convert(h, 0, 3000, out, 300000, r));

        AVFormatContext* fc = nullptr;
        ASSERT_EQ(0, avformat_open_input(&fc, out.c_str(), nullptr, nullptr));
        ASSERT_GE(avformat_find_stream_info(fc, nullptr), 0);
        ASSERT_GE(fc->nb_streams, 1u);
        // The MP4's average rate must match the source rate within 0.05 fps.
        EXPECT_NEAR(fps, av_q2d(fc->streams[0]->avg_frame_rate), 0.05);
        avformat_close_input(&fc);
    }
}

TEST(Convert, RefusesWhatItCannotConvert)
{
    TempDir dir;
    const std::string p = MakeRecording(dir, kStart, 2000, {1});
    const std::string p2 = MakeRecording(dir, kStart, 2000, {2});
    const FILE_GROUP g = Group({{p, 1}, {p2, 2}}, kStart, 2000);
    // Named like a recording, but no such file exists.
    const FILE_GROUP missing =
        Group({{dir.Child("CH01_20261201_090000_00002000_00000000.mdv"), 1}}, kStart, 2000);
    // Channel 3 is not in the group.
    const int other[] = {3};
    STROVA_HCONVERT h = 0;
    // AVI takes one channel; a channel the group lacks; a file that is not there.
    EXPECT_EQ(STROVA_ERR_FAILED,
              STROVA_OpenConvert(nullptr, &g, g.nChannel, 2, 0, 0, nullptr, 0, nullptr, nullptr, &h));
    EXPECT_EQ(STROVA_ERR_FAILED,
              STROVA_OpenConvert(nullptr, &g, other, 1, 1, 0, nullptr, 0, nullptr, nullptr, &h));
    EXPECT_EQ(STROVA_ERR_FAILED, STROVA_OpenConvert(nullptr, &missing, missing.nChannel, 1, 1, 0, nullptr, 0,
                                                    nullptr, nullptr, &h));
    EXPECT_EQ(0u, h);
    // 12345 is not an open handle.
    EXPECT_EQ(STROVA_ERR_CONVERT_HANDLE, STROVA_StartConvert(12345, 0, 1000, dir.Child("x.mp4").c_str(), 0));

    // A range after the recording's end converts nothing and leaves no file.
    ASSERT_EQ(0, STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, 1, 0, nullptr, 0, nullptr, nullptr, &h));
    Reports r;
    // 30–40 s lies past the 2 s recording; the run is accepted, then ends with a nonzero finished
    // report and no file.
    EXPECT_NE(0, Convert(h, 30000, 40000, dir.Child("late.mp4"), 300000, r));
    EXPECT_EQ(1, r.finished);
    EXPECT_TRUE(Leftovers(dir).empty());
    // A folder that does not exist.
    ASSERT_EQ(0, STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, 1, 0, nullptr, 0, nullptr, nullptr, &h));
    EXPECT_EQ(STROVA_ERR_FAILED, STROVA_StartConvert(h, 0, 1000, dir.Child("no/such.mp4").c_str(), 0));
    // A start after the end is refused at once.
    EXPECT_EQ(STROVA_ERR_FAILED, STROVA_StartConvert(h, 2000, 1000, dir.Child("back.mp4").c_str(), 0));
    STROVA_CloseConvert(h);
}

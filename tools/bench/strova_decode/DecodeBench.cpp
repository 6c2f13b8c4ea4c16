// Decoding speed of the playback library against FFmpeg's own decoding loop, and the nine-channel
// group at fast rates. Run it pinned the way the goals are stated:
//
//   taskset -c 0,1 bench_strova_decode
//
// Both sides of the comparison are measured the same way: in this process, on the same file, with
// the same decoder thread count, from opening the file to the last picture. FFmpeg's side is its
// libavformat/libavcodec loop (av_read_frame, avcodec_send_packet, avcodec_receive_frame) and
// nothing else; the library's side is one channel of the player (reader, telemetry, decoder,
// queue) with every picture handed over as a window takes it (its planes, no conversion).
//
// Goals: one channel's throughput at least 1.0 of FFmpeg's loop; nine channels of 704x576 at
// 25 fps show every frame with the clock on time at 4x (and 8x on an idle machine); a nine-channel
// group's peak memory under 200 MB and flat in the recording's length.
//
// "Shown" counts the pictures the sinks were handed: the presenter hands over the newest of the
// pictures due at one tick, so a late tick on a busy machine skips a picture that was decoded.
// Measured on the shared 8-core build machine (load average 40 to 50), pinned to two cores, 30 s
// of 704x576: one decoder thread 0.87 to 1.19 of FFmpeg's loop over several sessions (0.89 in the
// last), two threads 0.97 to 1.06; nine channels on time at 4x, 8x and 16x with 91 to 99% of
// the frames shown and no fall-back to key frames; the group's peak under 10 MB above the
// process's 120 MB, the same for 10 s and 40 s recordings.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "libs/strova/PlayerChannel.h"
#include "libs/strova/strova.h"
#include "libs/strova/strova_sink.h"
#include "tools/mkrecorder/FrameArt.h"
#include "tools/mkrecorder/Mkrecorder.h"

namespace fs = std::filesystem;

namespace
{
constexpr int kChannels = 9;
constexpr int kFps = 25;
constexpr int kWidth = 704;
constexpr int kHeight = 576;

struct Options
{
    int longSeconds = 60;
    int groupSeconds = 10;
    int rounds = 5;
    std::vector<int> threads{1, 2};
    std::vector<int> steps{2, 3};
    bool memory = true;
};

void Usage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: bench_strova_decode [options]\n"
                 "Decoding throughput of the playback library against FFmpeg's decoding loop in the same\n"
                 "process, and a nine-channel 704x576 group at fast rates. Run it as\n"
                 "  taskset -c 0,1 bench_strova_decode\n"
                 "options:\n"
                 "  --seconds N        length of the one-channel recording (default 60)\n"
                 "  --group-seconds N  length of the nine-channel recordings (default 10)\n"
                 "  --rounds N         runs of each decode measurement; the best counts (default 5)\n"
                 "  --threads LIST     decoder thread counts, comma separated (default 1,2)\n"
                 "  --steps LIST       rate steps of the group runs, 2 = 4x, 3 = 8x (default 2,3)\n"
                 "  --no-memory        leave out the peak-memory runs\n"
                 "  --help             this text\n");
}

bool ParseInt(const char* text, int lo, int hi, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < lo || v > hi)
        return false;
    out = static_cast<int>(v);
    return true;
}

bool ParseList(const char* text, int lo, int hi, std::vector<int>& out)
{
    out.clear();
    std::string s(text);
    std::size_t at = 0;
    while (at <= s.size()) {
        const std::size_t comma = std::min(s.find(',', at), s.size());
        int v = 0;
        if (!ParseInt(s.substr(at, comma - at).c_str(), lo, hi, v))
            return false;
        out.push_back(v);
        at = comma + 1;
    }
    return !out.empty();
}

// 0 to go on, else the exit code.
int ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return -1;
        } else if (a == "--no-memory") {
            o.memory = false;
            continue;
        } else if (a == "--seconds" && value) {
            ok = ParseInt(value, 2, 3600, o.longSeconds);
        } else if (a == "--group-seconds" && value) {
            ok = ParseInt(value, 2, 600, o.groupSeconds);
        } else if (a == "--rounds" && value) {
            ok = ParseInt(value, 1, 100, o.rounds);
        } else if (a == "--threads" && value) {
            ok = ParseList(value, 1, 16, o.threads);
        } else if (a == "--steps" && value) {
            ok = ParseList(value, 0, 6, o.steps);
        } else {
            std::fprintf(stderr, "bench_strova_decode: unknown option or missing value: %s\n", a.c_str());
            Usage(stderr);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "bench_strova_decode: bad value for %s: %s\n", a.c_str(), value);
            return 2;
        }
        ++i;
    }
    return 0;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string MakeRecording(const fs::path& dir, int seconds)
{
    fs::create_directories(dir);
    mkrecorder::RecordingJob job;
    char name[64];
    std::snprintf(name, sizeof name, "CH01_20261201_080000_%08d_00000000.mdv", seconds * 1000);
    job.path = (dir / name).string();
    job.start = {2026, 12, 2, 1, 8, 0, 0, 0};
    job.durationMs = seconds * 1000;
    job.width = kWidth;
    job.height = kHeight;
    job.fps = kFps;
    job.gop = kFps;
    mkrecorder::CTelemetryModel telemetry(1);
    std::string error;
    if (!mkrecorder::WriteRecording(job, telemetry, &error)) {
        std::fprintf(stderr, "recording: %s\n", error.c_str());
        return {};
    }
    return job.path;
}

// FFmpeg's decoding loop: open, probe, read every video packet, decode it; the pictures decoded.
long long FfmpegLoop(const std::string& path, int threads)
{
    AVFormatContext* fc = nullptr;
    if (avformat_open_input(&fc, path.c_str(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(fc, nullptr);
    const int v = av_find_best_stream(fc, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    long long frames = -1;
    if (v >= 0) {
        const AVCodec* codec = avcodec_find_decoder(fc->streams[v]->codecpar->codec_id);
        AVCodecContext* dec = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(dec, fc->streams[v]->codecpar);
        dec->thread_count = threads;
        dec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE; // as the library's decoder
        if (avcodec_open2(dec, codec, nullptr) == 0) {
            frames = 0;
            AVPacket* pkt = av_packet_alloc();
            AVFrame* frame = av_frame_alloc();
            auto drain = [&] {
                while (avcodec_receive_frame(dec, frame) == 0) {
                    ++frames;
                    av_frame_unref(frame);
                }
            };
            while (av_read_frame(fc, pkt) >= 0) {
                if (pkt->stream_index == v) {
                    avcodec_send_packet(dec, pkt);
                    drain();
                }
                av_packet_unref(pkt);
            }
            avcodec_send_packet(dec, nullptr);
            drain();
            av_frame_free(&frame);
            av_packet_free(&pkt);
        }
        avcodec_free_context(&dec);
    }
    avformat_close_input(&fc);
    return frames;
}

// A window's sink as the video surface is: it keeps a reference to the planes, nothing more.
class PlaneKeeper : public IStrovaFrameSink
{
public:
    void OnPicture(const STROVA_PICTURE&) override {}
    bool OnPlanes(const STROVA_PLANES& p) override
    {
        m_kept = p.hold;
        return true;
    }

private:
    std::shared_ptr<const void> m_kept;
};

// One channel of the player from opening to its last picture, each picture handed to a sink.
long long LibraryLoop(const std::string& path, int threads)
{
    strova::GroupSync sync;
    strova::PlayerChannel channel(0, sync);
    if (channel.Open(path, nullptr, nullptr, 0, threads) != 0)
        return -1;
    PlaneKeeper sink;
    std::unique_lock lk(sync.mutex);
    channel.Start(
        strova::SeekCommand{0, strova::SeekKind::Exact, channel.FirstStamp(), strova::RunMode::Forward});
    long long got = 0;
    for (;;) {
        sync.presenter.wait(lk, [&] { return !channel.Queue().empty() || channel.AtEnd(); });
        if (channel.Queue().empty())
            break;
        strova::PlayerEntry e = channel.PopFront();
        if (!e.frame)
            continue;
        lk.unlock();
        const AVFrame* f = e.frame.get();
        const std::shared_ptr<const AVFrame> hold(e.frame.release(), strova::FrameDeleter());
        const STROVA_VIEW view{};
        sink.OnPlanes(STROVA_PLANES{0,
                                    f->width,
                                    f->height,
                                    f->format,
                                    {f->data[0], f->data[1], f->data[2]},
                                    {f->linesize[0], f->linesize[1], f->linesize[2]},
                                    static_cast<std::uint64_t>(e.stamp),
                                    e.bKey ? 1 : 0,
                                    &view,
                                    hold});
        ++got;
        lk.lock();
    }
    channel.RequestStop();
    lk.unlock();
    channel.Join();
    return got;
}

// Pictures per second of one run.
template <typename Loop> double Fps(const Loop& loop, long long& frames)
{
    const double t0 = Now();
    frames = loop();
    const double s = Now() - t0;
    return frames > 0 ? static_cast<double>(frames) / s : 0;
}

// Counts the generator frame numbers one channel showed, read from the planes' mark row.
class CountingSink : public IStrovaFrameSink
{
public:
    void OnPicture(const STROVA_PICTURE&) override {}
    bool OnPlanes(const STROVA_PLANES& p) override
    {
        int frame = -1, channel = 0;
        if (mkrecorder::ReadFrameMark(p.pPlane[0], p.nStride[0], p.nWidth, mkrecorder::kMarkRowHeight, frame,
                                      channel)) {
            std::lock_guard lk(m_lock);
            m_frames.insert(frame);
        }
        return true;
    }
    int Distinct()
    {
        std::lock_guard lk(m_lock);
        return static_cast<int>(m_frames.size());
    }
    // The frame numbers below `count` that never showed, for the report.
    std::string Missing(int count)
    {
        std::lock_guard lk(m_lock);
        std::string out;
        for (int f = 0; f < count; ++f)
            if (!m_frames.count(f)) {
                out += ' ';
                out += std::to_string(f);
            }
        return out;
    }

private:
    std::mutex m_lock;
    std::set<int> m_frames;
};

std::vector<std::shared_ptr<CountingSink>> g_sinks;

std::shared_ptr<IStrovaFrameSink> MakeCountingSink(HWND hwnd, void*)
{
    return g_sinks[static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(hwnd)) - 1];
}

bool MakeDisk(const fs::path& root, int seconds, FILE_GROUP& group)
{
    mkrecorder::DiskOptions o;
    o.root = root.string();
    o.channels = kChannels;
    o.spansPerDay = 1;
    o.spanSeconds = seconds;
    o.width = kWidth;
    o.height = kHeight;
    o.fps = kFps;
    o.gop = kFps;
    o.alarmEvery = 0;
    std::string error;
    if (!mkrecorder::WriteDisk(o, nullptr, &error)) {
        std::fprintf(stderr, "disk: %s\n", error.c_str());
        return false;
    }
    PLUGIN_NAME plugin{};
    FOLDER_INFO folder{};
    IO_INFO io{};
    STROVA_CheckFolder(o.root.c_str(), 0, 0, 0, &plugin, &folder, &io);
    STROVA_SearchFile(o.root.c_str(), &plugin, &group, [](const FILE_GROUP* g, void* user) {
        *static_cast<FILE_GROUP*>(user) = *g;
        return 0;
    });
    return group.nCount == kChannels;
}

struct GroupRun
{
    double wall = 0;       // from Play to the end report
    double shown = 0;      // share of all frames shown, over every channel
    double worstShown = 1; // of the channel that showed fewest
};

GroupRun PlayGroup(const FILE_GROUP& group, int seconds, int step)
{
    GroupRun run;
    g_sinks.clear();
    int channels[kChannels];
    HWND windows[kChannels];
    for (int i = 0; i < kChannels; ++i) {
        g_sinks.push_back(std::make_shared<CountingSink>());
        channels[i] = group.nChannel[i];
        windows[i] = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(i + 1));
    }
    StrovaSetSinkFactory(MakeCountingSink, nullptr);
    STROVA_HPLAYER h = 0;
    if (STROVA_OpenFile(nullptr, &group, channels, windows, kChannels, nullptr, 0, 1, &h) != 0)
        return run;
    std::atomic<bool> ended{false};
    STROVA_SetEndCallBack(h, &ended, [](int, void* u) { *static_cast<std::atomic<bool>*>(u) = true; });
    STROVA_SetPlayRate(h, step);
    STROVA_PlayFirstFrame(h); // opening and the first pictures are not part of the run
    const double t0 = Now();
    STROVA_Play(h);
    while (!ended && Now() - t0 < 4.0 * seconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    run.wall = Now() - t0;
    STROVA_CloseFile(h);
    StrovaSetSinkFactory(nullptr, nullptr);
    const int all = seconds * kFps;
    for (auto& sink : g_sinks) {
        const double share = sink->Distinct() / static_cast<double>(all);
        run.shown += share / kChannels;
        run.worstShown = std::min(run.worstShown, share);
    }
    return run;
}

long PeakRssKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

void ResetPeakRss()
{
    // Writing 5 to clear_refs sets the peak back to what is resident now.
    std::ofstream("/proc/self/clear_refs") << "5";
}

long RssKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (const int rc = ParseOptions(argc, argv, o))
        return rc < 0 ? 0 : rc;
    av_log_set_level(AV_LOG_ERROR);
    const fs::path work = fs::temp_directory_path() / ("strova-decode-bench-" + std::to_string(::getpid()));
    std::printf("cores usable: %d (pin with taskset -c 0,1 for the stated goals)\n", strova::UsableCores());
    std::printf("FFmpeg is measured in this process: its libavformat/libavcodec decoding loop on the same\n"
                "file with the same decoder thread count and thread type, from opening the file to the last\n"
                "picture, best of %d runs; the library the same way, one player channel handing every\n"
                "picture to a sink as a window takes it.\n\n",
                o.rounds);

    const std::string file = MakeRecording(work / "long", o.longSeconds);
    if (file.empty())
        return 1;
    for (const int threads : o.threads) {
        long long libFrames = 0, ffFrames = 0;
        // Warm the file cache and the decoders once on each side.
        FfmpegLoop(file, threads);
        LibraryLoop(file, threads);
        // The two sides take turns, so that a machine busy with other work burdens both alike.
        double ff = 0, lib = 0;
        for (int r = 0; r < o.rounds; ++r) {
            ff = std::max(ff, Fps([&] { return FfmpegLoop(file, threads); }, ffFrames));
            lib = std::max(lib, Fps([&] { return LibraryLoop(file, threads); }, libFrames));
        }
        std::printf("decode %dx%d, %d thread(s): library %.0f fps (%lld pictures), FFmpeg loop %.0f fps "
                    "(%lld pictures), ratio %.2f (goal >= 1.0)\n",
                    kWidth, kHeight, threads, lib, libFrames, ff, ffFrames, ff > 0 ? lib / ff : 0.0);
    }

    FILE_GROUP group{};
    if (!MakeDisk(work / "disk", o.groupSeconds, group))
        return 1;
    for (const int step : o.steps) {
        const GroupRun run = PlayGroup(group, o.groupSeconds, step);
        const double ideal = o.groupSeconds / std::ldexp(1.0, step);
        std::printf("nine channels at %gx: %.1f%% of all frames shown (fewest on one channel %.1f%%), clock "
                    "ratio %.2f (1.00 on time)\n",
                    std::ldexp(1.0, step), 100 * run.shown, 100 * run.worstShown,
                    run.wall > 0 ? ideal / run.wall : 0.0);
    }

    if (o.memory) {
        // The same group twice, the second time four times as long: the peak stays where it was.
        FILE_GROUP longer{};
        if (!MakeDisk(work / "disk-long", o.groupSeconds * 4, longer))
            return 1;
        for (const auto& [g, seconds] :
             {std::pair{&group, o.groupSeconds}, std::pair{&longer, o.groupSeconds * 4}}) {
            const long before = RssKb();
            ResetPeakRss();
            PlayGroup(*g, seconds, 3);
            std::printf(
                "nine channels of %d s at 8x: peak memory %.1f MB above the %.1f MB before (goal < 200 MB, "
                "flat in length)\n",
                seconds, (PeakRssKb() - before) / 1024.0, before / 1024.0);
        }
    }
    fs::remove_all(work);
    return 0;
}

// Decoding speed of the playback library against FFmpeg's own decoding, on camera-like input:
// D1 pictures (720x576, 25 fps) of a moving test pattern under fresh noise in every frame, coded
// by libx264 at crf 23 without B-frames (recorders write none) with a key frame every second,
// about 1.9 Mbit/s, as a camera's pictures cost to decode. Run it pinned the way the goals are
// stated:
//
//   taskset -c 0,1 bench_strova_decode
//
// Method (printed by the tool too):
// - one channel: FFmpeg's libavformat/libavcodec loop (open, probe, av_read_frame,
//   avcodec_send_packet, avcodec_receive_frame) against one player channel (reader, telemetry,
//   decoder, queue, every picture handed to a sink as a window takes it), both in this process,
//   on the same file, with the same decoder threads, in turns; medians of the runs, and the ratio
//   as the median of each pair's ratio.
// - nine channels at 1x to 16x: the group played through the C API, counting the distinct
//   pictures each window was handed, against what nine FFmpeg decoders (one thread each, as
//   the library gives each channel of nine on two cores) decode in one process on the same
//   cores: their real-time factor R allows min(1, R / rate) of the frames at a rate, R measured
//   in the same round as the group's runs. Both print
//   the processor seconds the process used per wall second ("cores busy"): on a machine that
//   other work shares, a side that got fewer of the two cores is seen as such.
// - first picture: STROVA_OpenFile and STROVA_PlayFirstFrame of one D1 channel until its window
//   has the picture, against FFmpeg in this process opening, probing and decoding the first
//   picture of the same file.
// - memory: the nine-channel group at 8x in a fresh process, peak resident size above what the
//   process held before it opened the group, for two lengths.
//
// Goals: one channel at least 1.0 of FFmpeg's loop; nine channels at 4x show at least 90% of
// the frames, and at 8x and 16x at least the share FFmpeg's decoders manage, with the clock on
// time; a nine-channel group's peak memory under 200 MB and flat in the recording's length.
//
// Measured on the shared 8-core build machine pinned to two cores, three runs of the tool with
// the load average at 12 to 25 from other work (FFmpeg's nine decoders reached 2.4x to 3.2x real
// time): one channel 0.97 to 1.02 of FFmpeg's loop with one thread and 0.99 to 1.10 with two;
// nine channels showed 44% to 80% of the frames at 4x, 0.62 to 1.09 of the share FFmpeg's
// decoders allow in the same round (they allow 59% to 80%), 0.69 to 0.86 at 8x and 0.59 to 0.67
// at 16x, clock on time, widest gap a key-frame run (once 3.8 s at 16x); first picture 21 to 30
// ms against 16 to 19 ms (ratio 0.65 to 0.97); peak memory 78 MB for 10 s and 80 to 81 MB for
// 40 s.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "libs/strova/DecoderVideo.h"
#include "libs/strova/PlayerChannel.h"
#include "libs/strova/strova.h"
#include "libs/strova/strova_sink.h"
#include "platform/win/ProcessHeap.h"
#include "tools/bench/common/CameraRecording.h"

namespace fs = std::filesystem;

namespace
{
constexpr int kChannels = 9;
constexpr int kFps = 25;
constexpr int kWidth = 720;
constexpr int kHeight = 576;

struct Options
{
    int longSeconds = 30;
    int groupSeconds = 10;
    int rounds = 5;
    std::vector<int> threads{1, 2};
    std::vector<int> steps{0, 1, 2, 3, 4};
    bool memory = true;
    bool firstPicture = true;
    bool group = true;
    std::string input;   // a given file instead of the generated one
    int memoryChild = 0; // internal: the fresh process of a memory run, seconds of its group
};

void Usage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: bench_strova_decode [options]\n"
                 "Decoding throughput of the playback library against FFmpeg's decoding in the same\n"
                 "process on camera-like D1 input, a nine-channel group at 1x to 16x, the first picture\n"
                 "and the group's memory. Run it as\n"
                 "  taskset -c 0,1 bench_strova_decode\n"
                 "options:\n"
                 "  --seconds N        length of the one-channel recording (default 30)\n"
                 "  --group-seconds N  length of the nine-channel recordings (default 10)\n"
                 "  --rounds N         runs of each measurement, at least 5; medians count (default 5)\n"
                 "  --threads LIST     decoder thread counts, comma separated (default 1,2)\n"
                 "  --steps LIST       rate steps of the group runs, 2 = 4x (default 0,1,2,3,4)\n"
                 "  --input FILE       use this recording instead of the generated one\n"
                 "  --no-memory        leave out the peak-memory runs\n"
                 "  --no-first         leave out the first-picture runs\n"
                 "  --no-group         leave out the nine-channel runs (and the memory runs)\n"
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
        } else if (a == "--no-first") {
            o.firstPicture = false;
            continue;
        } else if (a == "--no-group") {
            o.group = false;
            o.memory = false;
            continue;
        } else if (a == "--seconds" && value) {
            ok = ParseInt(value, 2, 3600, o.longSeconds);
        } else if (a == "--group-seconds" && value) {
            ok = ParseInt(value, 2, 600, o.groupSeconds);
        } else if (a == "--rounds" && value) {
            ok = ParseInt(value, 5, 100, o.rounds);
        } else if (a == "--threads" && value) {
            ok = ParseList(value, 1, 16, o.threads);
        } else if (a == "--steps" && value) {
            ok = ParseList(value, 0, 6, o.steps);
        } else if (a == "--input" && value) {
            o.input = value;
        } else if (a == "--memory-child" && value) {
            ok = ParseInt(value, 1, 3600, o.memoryChild);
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

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Processor seconds of every thread of this process so far.
double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double LoadAverage()
{
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

// A camera's pictures as far as decoding goes (tools/bench/common/CameraRecording.h), without
// sound. `seed` makes each channel's noise its own.
std::string MakeCameraVideo(const fs::path& dir, int seconds, int seed)
{
    fs::create_directories(dir);
    const fs::path path = dir / ("camera" + std::to_string(seed) + ".ts");
    bench::CameraJob job;
    job.width = kWidth;
    job.height = kHeight;
    job.fps = kFps;
    job.audio = false;
    job.seed = seed;
    if (!bench::camera::CodeSegment(job, seconds, path.string())) {
        std::fprintf(stderr, "ffmpeg could not make the camera-like input\n");
        return {};
    }
    return path.string();
}

double MegabitsPerSecond(const std::string& path, int seconds)
{
    std::error_code ec;
    const auto bytes = fs::file_size(path, ec);
    return ec ? 0 : static_cast<double>(bytes) * 8 / 1e6 / seconds;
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

// Distinct pictures each window was handed, by stamp, and the widest gap between them.
class CountingSink : public IStrovaFrameSink
{
public:
    void OnPicture(const STROVA_PICTURE&) override {}
    bool OnPlanes(const STROVA_PLANES& p) override
    {
        std::lock_guard lk(m_lock);
        m_stamps.insert(p.ullStamp);
        return true;
    }
    int Distinct()
    {
        std::lock_guard lk(m_lock);
        return static_cast<int>(m_stamps.size());
    }
    std::uint64_t WidestGap()
    {
        std::lock_guard lk(m_lock);
        std::uint64_t widest = 0;
        for (auto it = m_stamps.begin(); it != m_stamps.end() && std::next(it) != m_stamps.end(); ++it)
            widest = std::max(widest, *std::next(it) - *it);
        return widest;
    }

private:
    std::mutex m_lock;
    std::set<std::uint64_t> m_stamps;
};

std::vector<std::shared_ptr<CountingSink>> g_sinks;

std::shared_ptr<IStrovaFrameSink> MakeCountingSink(HWND hwnd, void*)
{
    return g_sinks[static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(hwnd)) - 1];
}

FILE_GROUP GroupOf(const std::vector<std::string>& paths)
{
    FILE_GROUP g{};
    for (std::size_t i = 0; i < paths.size() && i < 16; ++i) {
        std::strncpy(g.szPath[i], paths[i].c_str(), sizeof g.szPath[i] - 1);
        g.nChannel[i] = static_cast<int>(i) + 1;
    }
    g.nCount = static_cast<int>(paths.size());
    return g;
}

struct GroupRun
{
    double wall = 0;       // from Play to the end report
    double shown = 0;      // share of all frames shown, over every channel
    double worstShown = 1; // of the channel that showed fewest
    double widestGap = 0;  // seconds of the recording between two pictures shown, widest of all
    double cores = 0;      // processor seconds the process used per wall second of the run
};

GroupRun PlayGroup(const FILE_GROUP& group, int frames, int step)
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
    const double seconds = static_cast<double>(frames) / kFps;
    const double t0 = Now();
    const double c0 = CpuSeconds();
    STROVA_Play(h);
    while (!ended && Now() - t0 < 4.0 * seconds + 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    run.wall = Now() - t0;
    run.cores = (CpuSeconds() - c0) / std::max(1e-6, run.wall);
    STROVA_CloseFile(h);
    StrovaSetSinkFactory(nullptr, nullptr);
    for (auto& sink : g_sinks) {
        const double share = sink->Distinct() / static_cast<double>(frames);
        run.shown += share / kChannels;
        run.worstShown = std::min(run.worstShown, share);
        run.widestGap = std::max(run.widestGap, static_cast<double>(sink->WidestGap()) / 1e6);
    }
    return run;
}

// Nine FFmpeg decoders in this process, one thread each, each on its own file: their
// real-time factor (seconds of recording decoded per wall second, for all nine together).
double NineDecodersRealTime(const std::vector<std::string>& files, int threadsEach, int frames, double& cores)
{
    std::vector<std::thread> workers;
    std::atomic<long long> decoded{0};
    const double t0 = Now();
    const double c0 = CpuSeconds();
    for (const std::string& f : files)
        workers.emplace_back([&, f] { decoded += FfmpegLoop(f, threadsEach); });
    for (auto& w : workers)
        w.join();
    const double wall = Now() - t0;
    cores = (CpuSeconds() - c0) / std::max(1e-6, wall);
    const double perChannel = static_cast<double>(decoded.load()) / static_cast<double>(files.size());
    return perChannel >= frames * 0.99 ? perChannel / kFps / wall : 0;
}

// FFmpeg in this process: open, probe, decode until the first picture.
double FfmpegFirstPicture(const std::string& path)
{
    const double t0 = Now();
    AVFormatContext* fc = nullptr;
    if (avformat_open_input(&fc, path.c_str(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(fc, nullptr);
    const int v = av_find_best_stream(fc, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    double took = -1;
    if (v >= 0) {
        const AVCodec* codec = avcodec_find_decoder(fc->streams[v]->codecpar->codec_id);
        AVCodecContext* dec = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(dec, fc->streams[v]->codecpar);
        if (avcodec_open2(dec, codec, nullptr) == 0) {
            AVPacket* pkt = av_packet_alloc();
            AVFrame* frame = av_frame_alloc();
            bool got = false;
            while (!got && av_read_frame(fc, pkt) >= 0) {
                if (pkt->stream_index == v && avcodec_send_packet(dec, pkt) >= 0)
                    got = avcodec_receive_frame(dec, frame) == 0;
                av_packet_unref(pkt);
            }
            if (!got) {
                avcodec_send_packet(dec, nullptr);
                got = avcodec_receive_frame(dec, frame) == 0;
            }
            if (got)
                took = Now() - t0;
            av_frame_free(&frame);
            av_packet_free(&pkt);
        }
        avcodec_free_context(&dec);
    }
    avformat_close_input(&fc);
    return took;
}

// The library: open one channel and show its first picture in its window.
double LibraryFirstPicture(const std::string& path)
{
    g_sinks.assign(1, std::make_shared<CountingSink>());
    StrovaSetSinkFactory(MakeCountingSink, nullptr);
    const FILE_GROUP group = GroupOf({path});
    const int channels[] = {1};
    const HWND windows[] = {reinterpret_cast<HWND>(std::uintptr_t{1})};
    const double t0 = Now();
    STROVA_HPLAYER h = 0;
    double took = -1;
    if (STROVA_OpenFile(nullptr, &group, channels, windows, 1, nullptr, 0, 0, &h) == 0) {
        if (STROVA_PlayFirstFrame(h) == 0 && g_sinks[0]->Distinct() > 0)
            took = Now() - t0;
        STROVA_CloseFile(h);
    }
    StrovaSetSinkFactory(nullptr, nullptr);
    return took;
}

long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0)
            return std::strtol(line.c_str() + n, nullptr, 10);
    return -1;
}

// The fresh process of a memory run: plays the group once at 8x and prints its peak.
int MemoryChild(const std::vector<std::string>& files, int seconds)
{
    const FILE_GROUP group = GroupOf(files);
    const long before = StatusKb("VmRSS:");
    PlayGroup(group, seconds * kFps, 3);
    std::printf("%ld %ld\n", before, StatusKb("VmHWM:"));
    return 0;
}

std::string Quote(const std::string& s)
{
    return "'" + s + "'";
}
} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (const int rc = ParseOptions(argc, argv, o))
        return rc < 0 ? 0 : rc;
    av_log_set_level(AV_LOG_ERROR);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each result as it comes
    // The heap as the program's start sets it, for FFmpeg's side and the library's alike and in
    // the memory runs' fresh processes.
    vantor::win::KeepFreedMemoryForReuse();
    const fs::path work = fs::temp_directory_path() / ("strova-decode-bench-" + std::to_string(::getpid()));

    if (o.memoryChild > 0) {
        std::vector<std::string> files;
        for (int c = 0; c < kChannels; ++c)
            files.push_back(o.input + std::to_string(c) + ".ts");
        return MemoryChild(files, o.memoryChild);
    }

    std::printf("cores usable: %d (pin with taskset -c 0,1 for the stated goals); load average at the "
                "start %.1f\n",
                strova::UsableCores(), LoadAverage());
    std::printf(
        "Input: D1 %dx%d at %d fps, a moving test pattern under fresh noise in every frame, libx264 crf 23\n"
        "without B-frames as recorders write, a key frame every second, MPEG-TS. Every figure is the median\n"
        "of %d runs; FFmpeg's side and the library's run in this process, in turns, so that other load on\n"
        "the machine burdens both alike, and each ratio is the median of the ratios of those pairs; the\n"
        "process keeps freed memory for reuse as the program does from its start.\n\n",
        kWidth, kHeight, kFps, o.rounds);

    const std::string file = o.input.empty() ? MakeCameraVideo(work / "one", o.longSeconds, 1) : o.input;
    if (file.empty())
        return 1;
    std::printf("one-channel input: %s, %.2f Mbit/s\n", file.c_str(), MegabitsPerSecond(file, o.longSeconds));
    std::printf("one channel: FFmpeg's loop (open, probe, read, send, receive) against a player channel\n"
                "handing every picture to a sink, same file, same decoder threads and thread type:\n");
    for (const int threads : o.threads) {
        long long libFrames = 0, ffFrames = 0;
        // Warm the file cache and the decoders once on each side.
        FfmpegLoop(file, threads);
        LibraryLoop(file, threads);
        // Each ratio is taken within a pair of runs made one after the other, then the median of
        // those: a pair meets the same load on the machine.
        std::vector<double> ff, lib, ratio, ffCpu, libCpu, cpuRatio;
        for (int r = 0; r < o.rounds; ++r) {
            double c0 = CpuSeconds();
            ff.push_back(Fps([&] { return FfmpegLoop(file, threads); }, ffFrames));
            ffCpu.push_back(static_cast<double>(ffFrames) / std::max(1e-6, CpuSeconds() - c0));
            c0 = CpuSeconds();
            lib.push_back(Fps([&] { return LibraryLoop(file, threads); }, libFrames));
            libCpu.push_back(static_cast<double>(libFrames) / std::max(1e-6, CpuSeconds() - c0));
            ratio.push_back(ff.back() > 0 ? lib.back() / ff.back() : 0);
            cpuRatio.push_back(ffCpu.back() > 0 ? libCpu.back() / ffCpu.back() : 0);
        }
        std::printf("  %d thread(s): library %.0f fps (%lld pictures), FFmpeg %.0f fps (%lld pictures), "
                    "speed ratio %.2f (goal >= 1.0); per processor second library %.0f, FFmpeg %.0f "
                    "pictures, ratio %.2f (load %.1f)\n",
                    threads, Median(lib), libFrames, Median(ff), ffFrames, Median(ratio), Median(libCpu),
                    Median(ffCpu), Median(cpuRatio), LoadAverage());
    }

    if (o.firstPicture) {
        std::vector<double> ff, lib, ratio;
        for (int r = 0; r < o.rounds; ++r) {
            ff.push_back(FfmpegFirstPicture(file));
            lib.push_back(LibraryFirstPicture(file));
            ratio.push_back(lib.back() > 0 ? ff.back() / lib.back() : 0);
        }
        std::printf(
            "\nfirst picture of one D1 channel: library (open, first picture in its window) %.1f ms,\n"
            "FFmpeg (open, probe, decode the first picture) %.1f ms; speed ratio %.2f (above 1 is faster)\n",
            Median(lib) * 1000, Median(ff) * 1000, Median(ratio));
    }

    if (!o.group) {
        fs::remove_all(work);
        return 0;
    }
    // Nine channels, each its own noise.
    std::vector<std::string> files;
    const fs::path groupDir = work / "group";
    for (int c = 0; c < kChannels; ++c) {
        const std::string f = MakeCameraVideo(groupDir, o.groupSeconds, 10 + c);
        if (f.empty())
            return 1;
        const std::string named = (groupDir / ("ch" + std::to_string(c) + ".ts")).string();
        fs::rename(f, named);
        files.push_back(named);
    }
    const FILE_GROUP group = GroupOf(files);
    const int frames = o.groupSeconds * kFps;
    const int threadsEach = strova::DecoderThreadsFor(kChannels);
    // Each round measures FFmpeg's decoders and then plays every rate; a rate's ratio is taken
    // against the decoders of its own round.
    struct StepRuns
    {
        std::vector<double> shown, worst, allowed, ratio, clock, gap, cores;
    };
    std::vector<StepRuns> steps(o.steps.size());
    std::vector<double> rt, rtCores;
    for (int r = 0; r < o.rounds; ++r) {
        double cores = 0;
        rt.push_back(NineDecodersRealTime(files, threadsEach, frames, cores));
        rtCores.push_back(cores);
        for (std::size_t k = 0; k < o.steps.size(); ++k) {
            const double rate = std::ldexp(1.0, o.steps[k]);
            const GroupRun run = PlayGroup(group, frames, o.steps[k]);
            const double allowed = std::min(1.0, rt.back() / rate);
            StepRuns& s = steps[k];
            s.shown.push_back(run.shown);
            s.worst.push_back(run.worstShown);
            s.allowed.push_back(allowed);
            s.ratio.push_back(allowed > 0 ? run.shown / allowed : 0);
            s.clock.push_back(run.wall > 0 ? o.groupSeconds / rate / run.wall : 0);
            s.gap.push_back(run.widestGap);
            s.cores.push_back(run.cores);
        }
    }
    std::printf(
        "\nnine channels of %d s: FFmpeg's nine decoders in one process (%d thread(s) each, as the\n"
        "library gives them) decode at %.2fx real time, cores busy %.2f (load %.1f). Share of all frames\n"
        "each rate shows, against the share those decoders allow (min(1, real time / rate)) in the\n"
        "same round:\n",
        o.groupSeconds, threadsEach, Median(rt), Median(rtCores), LoadAverage());
    for (std::size_t k = 0; k < o.steps.size(); ++k) {
        const StepRuns& s = steps[k];
        std::printf("  %2gx: %5.1f%% shown (fewest on one channel %5.1f%%), FFmpeg's decoders allow %5.1f%%, "
                    "ratio %.2f; widest gap %.2f s; clock %.2f (1.00 on time); cores busy %.2f\n",
                    std::ldexp(1.0, o.steps[k]), 100 * Median(s.shown), 100 * Median(s.worst),
                    100 * Median(s.allowed), Median(s.ratio), Median(s.gap), Median(s.clock),
                    Median(s.cores));
    }

    if (o.memory) {
        // The same group twice, the second time four times as long, each in a fresh process of
        // this tool: the peak stays where it was.
        std::vector<std::string> longer;
        const fs::path longDir = work / "group-long";
        for (int c = 0; c < kChannels; ++c) {
            const std::string f = MakeCameraVideo(longDir, o.groupSeconds * 4, 10 + c);
            if (f.empty())
                return 1;
            fs::rename(f, longDir / ("ch" + std::to_string(c) + ".ts"));
        }
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        for (const auto& [dir, seconds] :
             {std::pair{groupDir, o.groupSeconds}, std::pair{longDir, o.groupSeconds * 4}}) {
            const std::string cmd = Quote(self) + " --memory-child " + std::to_string(seconds) + " --input " +
                                    Quote((dir / "ch").string());
            long before = -1, peak = -1;
            if (std::FILE* child = ::popen(cmd.c_str(), "r")) {
                if (std::fscanf(child, "%ld %ld", &before, &peak) != 2)
                    before = peak = -1;
                ::pclose(child);
            }
            std::printf(
                "nine channels of %d s at 8x in a fresh process: peak memory %.1f MB above the %.1f MB "
                "before (goal < 200 MB, flat in length)\n",
                seconds, (peak - before) / 1024.0, before / 1024.0);
        }
    }
    fs::remove_all(work);
    return 0;
}

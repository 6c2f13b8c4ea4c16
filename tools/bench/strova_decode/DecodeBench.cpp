// Decoding speed of the playback library against FFmpeg's own tool on the same files.
//
// Makes a generator recording of one channel of 704x576 at 25 fps (60 s) and a generator disk
// of 9 such channels (10 s each), then measures:
// - LibraryDecode/T: the long recording read and decoded as fast as the channel thread can, with
//   T decoder threads, a consumer taking every picture off its queue;
// - FfmpegNull/T: `ffmpeg -threads T -i FILE -f null -` on the same file;
// - NineChannelsRealTime: the whole 9-channel group played at 1x through the C API, counting
//   the pictures that never showed (late frames);
// - NineChannelsFast/S: the same group at rate step S, timing how long it takes against the
//   length of the recording divided by 2^S: the clock is kept (ratio near 1) even where the
//   decoders cannot decode every frame and the group falls back to key frames.
// At the end it prints the ratio of the two decode rates per thread count.
// Goals: ratio >= 0.9; no late frames. Run pinned to two cores as `taskset -c 0,1 bench_strova_decode`.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "libs/strova/PlayerChannel.h"
#include "libs/strova/strova.h"
#include "libs/strova/strova_sink.h"
#include "tools/mkrecorder/FrameArt.h"
#include "tools/mkrecorder/Mkrecorder.h"

namespace fs = std::filesystem;

namespace
{
constexpr int kChannels = 9;
constexpr int kSeconds = 10;
constexpr int kFps = 25;

struct Disk
{
    fs::path root;
    FILE_GROUP group{};
    bool ok = false;
};

Disk& TheDisk()
{
    static Disk disk = [] {
        Disk d;
        d.root = fs::temp_directory_path() / ("strova-decode-bench-" + std::to_string(::getpid()));
        mkrecorder::DiskOptions o;
        o.root = d.root.string();
        o.channels = kChannels;
        o.spansPerDay = 1;
        o.spanSeconds = kSeconds;
        o.width = 704;
        o.height = 576;
        o.fps = kFps;
        o.gop = kFps;
        o.alarmEvery = 0;
        std::string error;
        if (!mkrecorder::WriteDisk(o, nullptr, &error)) {
            std::fprintf(stderr, "disk: %s\n", error.c_str());
            return d;
        }
        PLUGIN_NAME plugin{};
        FOLDER_INFO folder{};
        IO_INFO io{};
        STROVA_CheckFolder(o.root.c_str(), 0, 0, 0, &plugin, &folder, &io);
        STROVA_SearchFile(o.root.c_str(), &plugin, &d.group, [](const FILE_GROUP* g, void* user) {
            *static_cast<FILE_GROUP*>(user) = *g;
            return 0;
        });
        d.ok = d.group.nCount == kChannels;
        return d;
    }();
    return disk;
}

constexpr int kLongSeconds = 60;

// The long one-channel recording of the decode benchmarks.
const std::string& LongFile()
{
    static const std::string path = [] {
        const fs::path dir = fs::temp_directory_path() / ("strova-decode-long-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        mkrecorder::RecordingJob job;
        job.path = (dir / "CH01_20261201_080000_00060000_00000000.mdv").string();
        job.start = {2026, 12, 2, 1, 8, 0, 0, 0};
        job.durationMs = kLongSeconds * 1000;
        job.width = 704;
        job.height = 576;
        job.fps = kFps;
        job.gop = kFps;
        mkrecorder::CTelemetryModel telemetry(1);
        std::string error;
        if (!mkrecorder::WriteRecording(job, telemetry, &error)) {
            std::fprintf(stderr, "recording: %s\n", error.c_str());
            return std::string();
        }
        return job.path;
    }();
    return path;
}

std::mutex g_lock;
std::map<int, double> g_libraryFps; // by thread count
std::map<int, double> g_ffmpegFps;

void LibraryDecode(benchmark::State& state)
{
    const std::string& file = LongFile();
    if (file.empty()) {
        state.SkipWithError("no recording");
        return;
    }
    const int threads = static_cast<int>(state.range(0));
    long long frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        strova::GroupSync sync;
        strova::PlayerChannel channel(0, sync);
        if (channel.Open(file, nullptr, nullptr, 0, threads) != 0) {
            state.SkipWithError("open");
            return;
        }
        const auto t0 = std::chrono::steady_clock::now();
        std::unique_lock lk(sync.mutex);
        channel.Start(
            strova::SeekCommand{0, strova::SeekKind::Exact, channel.FirstStamp(), strova::RunMode::Forward});
        long long got = 0;
        for (;;) {
            sync.presenter.wait(lk, [&] { return !channel.Queue().empty() || channel.AtEnd(); });
            if (channel.Queue().empty())
                break;
            got += channel.PopFront().frame ? 1 : 0;
        }
        channel.RequestStop();
        lk.unlock();
        channel.Join();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        frames += got;
        seconds += s;
    }
    state.counters["fps"] = static_cast<double>(frames) / seconds;
    std::lock_guard lk(g_lock);
    g_libraryFps[threads] = static_cast<double>(frames) / seconds;
}

void FfmpegNull(benchmark::State& state)
{
    const std::string& file = LongFile();
    if (file.empty()) {
        state.SkipWithError("no recording");
        return;
    }
    const int threads = static_cast<int>(state.range(0));
    const std::string cmd = "ffmpeg -nostdin -v error -threads " + std::to_string(threads) + " -i '" + file +
                            "' -map 0:v:0 -f null -";
    double seconds = 0;
    long long frames = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        seconds += s;
        frames += kLongSeconds * kFps;
    }
    state.counters["fps"] = static_cast<double>(frames) / seconds;
    std::lock_guard lk(g_lock);
    g_ffmpegFps[threads] = static_cast<double>(frames) / seconds;
}

// Counts the generator frame numbers each channel showed.
class CountingSink : public IStrovaFrameSink
{
public:
    void OnPicture(const STROVA_PICTURE& p) override
    {
        std::vector<std::uint8_t> luma(static_cast<std::size_t>(p.nWidth) * mkrecorder::kMarkRowHeight);
        for (int y = 0; y < mkrecorder::kMarkRowHeight; ++y)
            for (int x = 0; x < p.nWidth; ++x) {
                const std::uint8_t* px = p.pBgra + static_cast<std::ptrdiff_t>(y) * p.nStride + x * 4;
                luma[static_cast<std::size_t>(y) * p.nWidth + x] =
                    static_cast<std::uint8_t>(16 + (66 * px[2] + 129 * px[1] + 25 * px[0] + 128) / 256);
            }
        int frame = -1, channel = 0;
        if (mkrecorder::ReadFrameMark(luma.data(), p.nWidth, p.nWidth, mkrecorder::kMarkRowHeight, frame,
                                      channel)) {
            std::lock_guard lk(m_lock);
            m_frames.insert(frame);
        }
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

void NineChannelsRealTime(benchmark::State& state)
{
    Disk& disk = TheDisk();
    if (!disk.ok) {
        state.SkipWithError("no disk");
        return;
    }
    long long late = 0;
    for (auto _ : state) {
        g_sinks.clear();
        int channels[kChannels];
        HWND windows[kChannels];
        for (int i = 0; i < kChannels; ++i) {
            g_sinks.push_back(std::make_shared<CountingSink>());
            channels[i] = disk.group.nChannel[i];
            windows[i] = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(i + 1));
        }
        StrovaSetSinkFactory(MakeCountingSink, nullptr);
        STROVA_HPLAYER h = 0;
        if (STROVA_OpenFile(nullptr, &disk.group, channels, windows, kChannels, nullptr, 0, 1, &h) != 0) {
            state.SkipWithError("open");
            return;
        }
        std::atomic<bool> ended{false};
        STROVA_SetEndCallBack(h, &ended, [](int, void* u) { *static_cast<std::atomic<bool>*>(u) = true; });
        const auto t0 = std::chrono::steady_clock::now();
        STROVA_Play(h);
        while (!ended && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(4 * kSeconds))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        STROVA_CloseFile(h);
        StrovaSetSinkFactory(nullptr, nullptr);
        for (std::size_t i = 0; i < g_sinks.size(); ++i) {
            const int missing = kSeconds * kFps - g_sinks[i]->Distinct();
            late += missing;
            if (missing > 0)
                std::fprintf(stderr, "channel %zu missed:%s\n", i + 1,
                             g_sinks[i]->Missing(kSeconds * kFps).c_str());
        }
    }
    state.counters["late_frames"] = static_cast<double>(late) / static_cast<double>(state.iterations());
}
void NineChannelsFast(benchmark::State& state)
{
    Disk& disk = TheDisk();
    if (!disk.ok) {
        state.SkipWithError("no disk");
        return;
    }
    const int step = static_cast<int>(state.range(0));
    double wall = 0;
    double shownPerChannel = 0;
    for (auto _ : state) {
        g_sinks.clear();
        int channels[kChannels];
        HWND windows[kChannels];
        for (int i = 0; i < kChannels; ++i) {
            g_sinks.push_back(std::make_shared<CountingSink>());
            channels[i] = disk.group.nChannel[i];
            windows[i] = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(i + 1));
        }
        StrovaSetSinkFactory(MakeCountingSink, nullptr);
        STROVA_HPLAYER h = 0;
        if (STROVA_OpenFile(nullptr, &disk.group, channels, windows, kChannels, nullptr, 0, 1, &h) != 0) {
            state.SkipWithError("open");
            return;
        }
        std::atomic<bool> ended{false};
        STROVA_SetEndCallBack(h, &ended, [](int, void* u) { *static_cast<std::atomic<bool>*>(u) = true; });
        STROVA_SetPlayRate(h, step);
        STROVA_PlayFirstFrame(h); // opening and the first pictures are not part of the run
        const auto t0 = std::chrono::steady_clock::now();
        STROVA_Play(h);
        while (!ended && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(4 * kSeconds))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        wall += s;
        STROVA_CloseFile(h);
        StrovaSetSinkFactory(nullptr, nullptr);
        for (auto& sink : g_sinks)
            shownPerChannel += sink->Distinct() / static_cast<double>(kChannels);
    }
    const double iterations = static_cast<double>(state.iterations());
    const double ideal = kSeconds / std::ldexp(1.0, step);
    state.counters["clock_ratio"] = ideal / (wall / iterations);
    state.counters["pictures_per_channel"] = shownPerChannel / iterations;
}
} // namespace

BENCHMARK(LibraryDecode)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(FfmpegNull)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(NineChannelsRealTime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(NineChannelsFast)
    ->Arg(2)
    ->Arg(4)
    ->Arg(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [threads, fps] : g_libraryFps)
        if (g_ffmpegFps.count(threads))
            std::printf("threads %d: library %.0f fps, ffmpeg %.0f fps, ratio %.2f\n", threads, fps,
                        g_ffmpegFps[threads], fps / g_ffmpegFps[threads]);
    if (!TheDisk().root.empty())
        fs::remove_all(TheDisk().root);
    if (!LongFile().empty())
        fs::remove_all(fs::path(LongFile()).parent_path());
    return 0;
}

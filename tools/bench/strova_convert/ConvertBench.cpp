// Conversion speed of the playback library against FFmpeg's own tool on the same recording.
//
// Makes a generator recording of one channel, one hour long (352x288 at 15 fps with sound, as a
// recorder writes it; the length can be given in seconds as STROVA_BENCH_SECONDS), then times,
// both as processes started from here, from the start of the process to its end:
// - the library: this tool started again as a child that makes STROVA_OpenConvert +
//   STROVA_StartConvert of the whole range and waits for the finished report;
// - FFmpeg's tool: `ffmpeg -i IN -c copy OUT` on the same file;
// in turns, five times per container (Alternating/1 MP4, /0 AVI). At the end it prints per
// container the median wall and processor times and their ratios.
// Goal: ratio (library / ffmpeg) <= 1. Run pinned to two cores as `taskset -c 0,1 bench_strova_convert`.
// Measured on the shared 8-core build machine (load about 25), pinned to two cores, 15 minutes
// of 55 MB: AVI 0.74 s against 0.94 s (ratio 0.78), MP4 0.96 s against 0.98 s (ratio 0.97).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "libs/strova/RecordingName.h"
#include "libs/strova/strova_convert.h"
#include "tools/mkrecorder/RecordingWriter.h"

namespace fs = std::filesystem;

namespace
{
constexpr int kRuns = 5;

struct Input
{
    fs::path dir;
    std::string path;
    int durationMs = 0;
    bool ok = false;
};

Input& TheInput()
{
    static Input in = [] {
        Input i;
        const char* env = std::getenv("STROVA_BENCH_SECONDS");
        const int seconds = env && std::atoi(env) > 0 ? std::atoi(env) : 3600;
        i.durationMs = seconds * 1000;
        i.dir = fs::temp_directory_path() / ("strova-convert-bench-" + std::to_string(::getpid()));
        fs::create_directories(i.dir);
        strova::RecordingName name;
        name.uChannelMask = 1;
        name.stStart = {2026, 12, 0, 1, 8, 0, 0, 0};
        name.nDurationMs = i.durationMs;
        mkrecorder::RecordingJob job;
        job.path = (i.dir / strova::FormatRecordingName(name)).string();
        job.start = name.stStart;
        job.durationMs = i.durationMs;
        job.fps = 15;
        job.audio = true;
        mkrecorder::CTelemetryModel model(1);
        std::string error;
        std::fprintf(stderr, "writing a %d s recording...\n", seconds);
        i.ok = mkrecorder::WriteRecording(job, model, &error);
        if (!i.ok)
            std::fprintf(stderr, "recording: %s\n", error.c_str());
        i.path = job.path;
        return i;
    }();
    return in;
}

struct Sample
{
    double wall = 0; // seconds
    double cpu = 0;  // user + system seconds of every thread (or of the child process)
};
std::map<std::string, std::vector<Sample>> g_library, g_ffmpeg;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double CpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Finished
{
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    int result = 0;
};

// One conversion of the whole recording through the C API, in the child process; false when it
// failed.
bool ConvertOnce(const std::string& in, int durationMs, bool mp4, const std::string& out)
{
    FILE_GROUP g{};
    std::strncpy(g.szPath[0], in.c_str(), sizeof g.szPath[0] - 1);
    g.nChannel[0] = 1;
    g.nCount = 1;
    fs::remove(out);
    STROVA_HCONVERT h = 0;
    if (STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, mp4, 0, nullptr, 0, nullptr, nullptr, &h) != 0)
        return false;
    Finished f;
    STROVA_SetConvertCallBack(h, &f, [](int type, int value, void* user) {
        auto* fin = static_cast<Finished*>(user);
        if (type != STROVA_CONVERT_FINISHED)
            return;
        std::lock_guard lock(fin->mutex);
        fin->done = true;
        fin->result = value;
        fin->cv.notify_all();
    });
    STROVA_StartConvert(h, 0, durationMs, out.c_str(), 300000);
    {
        std::unique_lock lock(f.mutex);
        f.cv.wait(lock, [&] { return f.done; });
    }
    STROVA_CloseConvert(h);
    return f.result == 0;
}

std::string Quote(const std::string& s)
{
    return "'" + s + "'";
}

// The library's side as a process of its own, as FFmpeg's tool is.
bool RunLibrary(const Input& in, bool mp4, Sample& sample)
{
    const std::string out = (in.dir / (mp4 ? "library.mp4" : "library.avi")).string();
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string cmd = Quote(self) + " --convert-child " + Quote(in.path) + " " +
                            std::to_string(in.durationMs) + " " + (mp4 ? "mp4 " : "avi ") + Quote(out);
    const double cpu0 = CpuSeconds(RUSAGE_CHILDREN);
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = std::system(cmd.c_str()) == 0;
    sample.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    sample.cpu = CpuSeconds(RUSAGE_CHILDREN) - cpu0;
    return ok;
}

bool RunFfmpeg(const Input& in, bool mp4, Sample& sample)
{
    const std::string out = (in.dir / (mp4 ? "ffmpeg.mp4" : "ffmpeg.avi")).string();
    const std::string cmd = "ffmpeg -nostdin -v error -y -i '" + in.path + "' -c copy '" + out + "'";
    const double cpu0 = CpuSeconds(RUSAGE_CHILDREN);
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = std::system(cmd.c_str()) == 0;
    sample.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    sample.cpu = CpuSeconds(RUSAGE_CHILDREN) - cpu0;
    return ok;
}

// The library and FFmpeg's tool in turns, so that a change of the machine's load meets both.
void Alternating(benchmark::State& state)
{
    const bool mp4 = state.range(0) != 0;
    Input& in = TheInput();
    if (!in.ok) {
        state.SkipWithError("no recording");
        return;
    }
    const std::string key = mp4 ? "mp4" : "avi";
    for (auto _ : state) {
        Sample lib, ff;
        if (!RunLibrary(in, mp4, lib) || !RunFfmpeg(in, mp4, ff)) {
            state.SkipWithError("a conversion failed");
            return;
        }
        g_library[key].push_back(lib);
        g_ffmpeg[key].push_back(ff);
        state.SetIterationTime(lib.wall);
    }
    state.counters["MB"] = static_cast<double>(fs::file_size(in.path)) / 1e6;
}
} // namespace

// Time shown: the library's conversion; FFmpeg's runs and the ratios are printed at the end.
BENCHMARK(Alternating)->Arg(1)->Arg(0)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--convert-child") == 0)
        return ConvertOnce(argv[2], std::atoi(argv[3]), std::strcmp(argv[4], "mp4") == 0, argv[5]) ? 0 : 1;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: bench_strova_convert [--benchmark_* options of Google Benchmark]\n"
                        "Converts a one-hour recording (STROVA_BENCH_SECONDS sets another length) with the\n"
                        "library and with `ffmpeg -c copy`, both as processes started from here, in turns,\n"
                        "and prints the medians and ratios.\n"
                        "Run pinned: taskset -c 0,1 bench_strova_convert\n");
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [container, lib] : g_library) {
        const auto& ff = g_ffmpeg[container];
        std::vector<double> libWall, ffWall, libCpu, ffCpu, ratios;
        for (std::size_t i = 0; i < lib.size() && i < ff.size(); ++i) {
            libWall.push_back(lib[i].wall);
            ffWall.push_back(ff[i].wall);
            libCpu.push_back(lib[i].cpu);
            ffCpu.push_back(ff[i].cpu);
            ratios.push_back(lib[i].wall / ff[i].wall);
        }
        std::printf(
            "%s, both as processes from start to end: library %.2f s (cpu %.2f s), ffmpeg -c copy "
            "%.2f s (cpu %.2f s); medians of %zu alternating runs; ratio of times %.2f, median of pair "
            "ratios %.2f, cpu ratio %.2f\n",
            container.c_str(), Median(libWall), Median(libCpu), Median(ffWall), Median(ffCpu), libWall.size(),
            Median(libWall) / Median(ffWall), Median(ratios), Median(libCpu) / Median(ffCpu));
    }
    if (!TheInput().dir.empty())
        fs::remove_all(TheInput().dir);
    return 0;
}

// Conversion speed of the playback library against FFmpeg's own tool on the same recording.
//
// Makes two camera-like recordings of one channel, one hour long each (the length can be given
// in seconds as STROVA_BENCH_SECONDS), as a recorder writes them: CIF (352x288 at 15 fps) and D1
// (720x576 at 25 fps), a moving test pattern under fresh noise in every frame, libx264 at crf 23
// without B-frames, a key frame every second, an MP2 tone, the recorder's telemetry in every
// picture (tools/bench/common/CameraRecording.h). Then it times, both as processes started from
// here, from the start of the process to its end:
// - the library: this tool started again as a child that makes STROVA_OpenConvert +
//   STROVA_StartConvert of the whole range and waits for the finished report;
// - FFmpeg's tool: `ffmpeg -i IN -c copy OUT` on the same file;
// in turns, five times per size and container (Alternating/d1:0 CIF, d1:1 D1; mp4:1 MP4, mp4:0
// AVI). At the end it prints per case the median wall and processor times and the ratio of each
// pair's times, as the median of those ratios.
// Goal: ratio (library / ffmpeg) <= 1. Run pinned to two cores as `taskset -c 0,1 bench_strova_convert`.
// Measured on the shared 8-core build machine pinned to two cores, three runs of the tool with
// the load average at 15 to 21 from other work, an hour each: CIF (322 MB) AVI 1.4 to 1.8 s
// against 1.5 to 1.9 s (ratio 0.84 to 1.18), MP4 1.6 to 1.8 s against 1.7 to 2.1 s (ratio 0.88
// to 1.06); D1 (914 MB) AVI 3.2 to 5.4 s against 3.5 to 6.6 s (ratio 0.83 to 0.99), MP4 4.1 to
// 4.3 s against 4.1 to 4.7 s (ratio 0.94 to 1.06).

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

#include "libs/strova/strova_convert.h"
#include "tools/bench/common/CameraRecording.h"

namespace fs = std::filesystem;

namespace
{
constexpr int kRuns = 5;

struct Input
{
    const char* name = "";
    fs::path dir;
    std::string path;
    int durationMs = 0;
    bool ok = false;
};

Input MakeInput(const char* name, int width, int height, int fps)
{
    Input i;
    i.name = name;
    const char* env = std::getenv("STROVA_BENCH_SECONDS");
    const int seconds = env && std::atoi(env) > 0 ? std::atoi(env) : 3600;
    i.durationMs = seconds * 1000;
    i.dir = fs::temp_directory_path() / ("strova-convert-bench-" + std::to_string(::getpid())) / name;
    std::fprintf(stderr, "writing a %d s %s recording...\n", seconds, name);
    bench::CameraJob job;
    job.folder = i.dir;
    job.width = width;
    job.height = height;
    job.fps = fps;
    job.seconds = seconds;
    i.path = bench::WriteCameraRecording(job);
    i.ok = !i.path.empty();
    return i;
}

Input& TheInput(bool d1)
{
    static Input cif = MakeInput("CIF", 352, 288, 15);
    if (!d1)
        return cif;
    static Input full = MakeInput("D1", 720, 576, 25);
    return full;
}

struct Sample
{
    double wall = 0; // seconds
    double cpu = 0;  // user + system seconds of every thread (or of the child process)
};
std::map<std::string, std::vector<Sample>> g_library, g_ffmpeg;
std::map<std::string, double> g_megabytes;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double LoadAverage()
{
    double load = 0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0;
        std::fclose(f);
    }
    return load;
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
    const bool d1 = state.range(0) != 0;
    const bool mp4 = state.range(1) != 0;
    Input& in = TheInput(d1);
    if (!in.ok) {
        state.SkipWithError("no recording");
        return;
    }
    const std::string key = std::string(in.name) + (mp4 ? " mp4" : " avi");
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
    g_megabytes[key] = static_cast<double>(fs::file_size(in.path)) / 1e6;
    state.counters["MB"] = g_megabytes[key];
}
} // namespace

// Time shown: the library's conversion; FFmpeg's runs and the ratios are printed at the end.
BENCHMARK(Alternating)
    ->ArgNames({"d1", "mp4"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Iterations(kRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--convert-child") == 0)
        return ConvertOnce(argv[2], std::atoi(argv[3]), std::strcmp(argv[4], "mp4") == 0, argv[5]) ? 0 : 1;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "usage: bench_strova_convert [--benchmark_* options of Google Benchmark]\n"
                "Converts a one-hour camera-like recording in CIF and one in D1 (STROVA_BENCH_SECONDS\n"
                "sets another length) with the library and with `ffmpeg -c copy`, both as processes\n"
                "started from here, in turns, and prints the medians and the ratios.\n"
                "Run pinned: taskset -c 0,1 bench_strova_convert\n");
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("load average at the end %.1f\n", LoadAverage());
    for (const auto& [key, lib] : g_library) {
        const auto& ff = g_ffmpeg[key];
        // Each ratio within a pair of runs made one after the other, which met the same load.
        std::vector<double> libWall, ffWall, libCpu, ffCpu, ratios, cpuRatios;
        for (std::size_t i = 0; i < lib.size() && i < ff.size(); ++i) {
            libWall.push_back(lib[i].wall);
            ffWall.push_back(ff[i].wall);
            libCpu.push_back(lib[i].cpu);
            ffCpu.push_back(ff[i].cpu);
            ratios.push_back(lib[i].wall / ff[i].wall);
            cpuRatios.push_back(lib[i].cpu / ff[i].cpu);
        }
        std::printf("%s (%.0f MB), both as processes from start to end: library %.2f s (cpu %.2f s), "
                    "ffmpeg -c copy %.2f s (cpu %.2f s); medians of %zu alternating runs; ratio %.2f, "
                    "cpu ratio %.2f\n",
                    key.c_str(), g_megabytes[key], Median(libWall), Median(libCpu), Median(ffWall),
                    Median(ffCpu), libWall.size(), Median(ratios), Median(cpuRatios));
    }
    fs::remove_all(fs::temp_directory_path() / ("strova-convert-bench-" + std::to_string(::getpid())));
    return 0;
}

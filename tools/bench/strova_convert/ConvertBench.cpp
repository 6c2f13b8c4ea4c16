// Conversion speed of the playback library against FFmpeg's own tool on the same recording.
//
// Makes a generator recording of one channel, one hour long (352x288 at 15 fps with sound, as a
// recorder writes it; the length can be given in seconds as STROVA_BENCH_SECONDS), then times:
// - LibraryConvert/mp4 and /avi: STROVA_OpenConvert + STROVA_StartConvert of the whole range,
//   until the finished report;
// - FfmpegCopy/mp4 and /avi: `ffmpeg -i IN -c copy OUT` on the same file.
// Each is run a few times; at the end the ratio of the median times is printed per container.
// Goal: ratio (library / ffmpeg) <= 1. Run pinned to two cores as `taskset -c 0,1 bench_strova_convert`.
// Measured on the 8-core build machine under load, pinned to two cores (222 MB, one hour):
// AVI 1.10 s against 1.32 s (0.83), MP4 1.20 s against 2.10 s (0.57).

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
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

std::map<std::string, std::vector<double>> g_library, g_ffmpeg;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Finished
{
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    int result = 0;
};

void LibraryConvert(benchmark::State& state)
{
    const bool mp4 = state.range(0) != 0;
    Input& in = TheInput();
    if (!in.ok) {
        state.SkipWithError("no recording");
        return;
    }
    FILE_GROUP g{};
    std::strncpy(g.szPath[0], in.path.c_str(), sizeof g.szPath[0] - 1);
    g.nChannel[0] = 1;
    g.nCount = 1;
    const std::string out = (in.dir / (mp4 ? "library.mp4" : "library.avi")).string();
    for (auto _ : state) {
        fs::remove(out);
        STROVA_HCONVERT h = 0;
        if (STROVA_OpenConvert(nullptr, &g, g.nChannel, 1, mp4, 0, nullptr, 0, nullptr, nullptr, &h) != 0) {
            state.SkipWithError("open failed");
            return;
        }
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
        const auto t0 = std::chrono::steady_clock::now();
        STROVA_StartConvert(h, 0, in.durationMs, out.c_str(), 300000);
        {
            std::unique_lock lock(f.mutex);
            f.cv.wait(lock, [&] { return f.done; });
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        STROVA_CloseConvert(h);
        if (f.result != 0) {
            state.SkipWithError("conversion failed");
            return;
        }
        state.SetIterationTime(s);
        g_library[mp4 ? "mp4" : "avi"].push_back(s);
    }
    state.counters["MB"] = static_cast<double>(fs::file_size(in.path)) / 1e6;
}

void FfmpegCopy(benchmark::State& state)
{
    const bool mp4 = state.range(0) != 0;
    Input& in = TheInput();
    if (!in.ok) {
        state.SkipWithError("no recording");
        return;
    }
    const std::string out = (in.dir / (mp4 ? "ffmpeg.mp4" : "ffmpeg.avi")).string();
    const std::string cmd = "ffmpeg -nostdin -v error -y -i '" + in.path + "' -c copy '" + out + "'";
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        g_ffmpeg[mp4 ? "mp4" : "avi"].push_back(s);
    }
}
} // namespace

BENCHMARK(LibraryConvert)->Arg(1)->Arg(0)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FfmpegCopy)->Arg(1)->Arg(0)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [container, times] : g_library)
        if (!g_ffmpeg[container].empty())
            std::printf("%s: library %.2f s, ffmpeg -c copy %.2f s (medians of %zu runs), ratio %.2f\n",
                        container.c_str(), Median(times), Median(g_ffmpeg[container]), times.size(),
                        Median(times) / Median(g_ffmpeg[container]));
    if (!TheInput().dir.empty())
        fs::remove_all(TheInput().dir);
    return 0;
}

// The conversion road of the conversion dialog (CAVConvertor: open with the remembered passwords,
// start with the output path and the frame gap, wait for the finished report) against FFmpeg's
// own tool on the same input.
//
// Makes a generator recording of one channel, one hour long (352x288 at 15 fps with sound; the
// length in seconds can be given as VANTOR_BENCH_SECONDS), then converts it by stream copy to MP4
// through the wrapper and with `ffmpeg -c copy`, in turns, five times each, and prints the
// median wall times and their ratio (goal: at most 1). The wrapper runs in this process and
// FFmpeg's tool as a process, so FFmpeg's side carries its process start (some 50 to 100 ms):
// the library's conversion alone against the tool, both as processes, is bench_strova_convert.
// Run pinned to two cores: taskset -c 0,1 bench_convert_wrapper

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "libs/strova/RecordingName.h"
#include "shell/Setting.h"
#include "export/AVConvertor.h"
#include "tools/mkrecorder/RecordingWriter.h"

namespace fs = std::filesystem;

namespace
{
constexpr int kRuns = 5;

struct Finished
{
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    int result = 0;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool RunWrapper(const FILE_GROUP& g, int durationMs, const fs::path& out, double& seconds)
{
    fs::remove(out);
    CAVConvertor conv;
    PLUGIN_NAME plugin{};
    int widths[16] = {}, heights[16] = {};
    const auto t0 = std::chrono::steady_clock::now();
    if (conv.OpenConvert(&plugin, &g, g.nChannel, 1, TRUE, 0, widths, heights) != 0 || !conv.IsOpen())
        return false;
    Finished f;
    conv.SetConvertCallBack(&f, [](int type, int value, void* user) {
        if (type != STROVA_CONVERT_FINISHED)
            return;
        auto* fin = static_cast<Finished*>(user);
        std::lock_guard lock(fin->mutex);
        fin->done = true;
        fin->result = value;
        fin->cv.notify_all();
    });
    const int gap = std::max(0, CSetting::GetInstance()->GetTwoFrameDiffTime());
    if (!conv.StartConvert(0, durationMs, out.wstring().c_str(), gap))
        return false;
    {
        std::unique_lock lock(f.mutex);
        f.cv.wait(lock, [&] { return f.done; });
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    conv.StopConvert();
    conv.CloseConvert();
    return f.result == 0;
}

bool RunFfmpeg(const std::string& in, const fs::path& out, double& seconds)
{
    const std::string cmd = "ffmpeg -nostdin -v error -y -i '" + in + "' -c copy '" + out.string() + "'";
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = std::system(cmd.c_str()) == 0;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return ok;
}
} // namespace

int main()
{
    const char* env = std::getenv("VANTOR_BENCH_SECONDS");
    const int secondsLong = env && std::atoi(env) > 0 ? std::atoi(env) : 3600;
    const fs::path dir = fs::temp_directory_path() / ("vantor-convert-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "config");
    // The settings store writes its files under the bench's own folder.
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "config").c_str(), 1);
    CSetting::GetInstance()->Load(L"");

    strova::RecordingName name;
    name.uChannelMask = 1;
    name.stStart = {2026, 12, 0, 1, 8, 0, 0, 0};
    name.nDurationMs = secondsLong * 1000;
    mkrecorder::RecordingJob job;
    job.path = (dir / strova::FormatRecordingName(name)).string();
    job.start = name.stStart;
    job.durationMs = name.nDurationMs;
    job.fps = 15;
    job.audio = true;
    mkrecorder::CTelemetryModel model(1);
    std::string error;
    std::fprintf(stderr, "writing a %d s recording...\n", secondsLong);
    if (!mkrecorder::WriteRecording(job, model, &error)) {
        std::fprintf(stderr, "recording: %s\n", error.c_str());
        return 1;
    }
    FILE_GROUP g{};
    std::snprintf(g.szPath[0], sizeof g.szPath[0], "%s", job.path.c_str());
    g.nChannel[0] = 1;
    g.nCount = 1;
    g.stStart = name.stStart;
    g.nDurationMs = name.nDurationMs;

    std::vector<double> wrapper, ffmpeg;
    for (int i = 0; i < kRuns; ++i) {
        double a = 0, b = 0;
        if (!RunWrapper(g, g.nDurationMs, dir / "wrapper.mp4", a) ||
            !RunFfmpeg(job.path, dir / "ffmpeg.mp4", b)) {
            std::fprintf(stderr, "a conversion failed\n");
            fs::remove_all(dir);
            return 1;
        }
        wrapper.push_back(a);
        ffmpeg.push_back(b);
        fs::remove(dir / "wrapper.mp4");
    }
    std::printf(
        "%.0f MB, %d s: wrapper in this process %.2f s, ffmpeg -c copy as a process (its start counted) %.2f "
        "s (medians of %d alternating runs), ratio %.2f\n",
        static_cast<double>(fs::file_size(job.path)) / 1e6, secondsLong, Median(wrapper), Median(ffmpeg),
        kRuns, Median(wrapper) / Median(ffmpeg));
    fs::remove_all(dir);
    return 0;
}

// GPS export of long recordings: time and peak memory of the KML and the spreadsheet export,
// for recordings of several lengths, so that a memory that grows with the length shows.
//
//   bench_gps_export [folder] [fps=N] [minutes...]   (default: a temporary folder, 10 fps, 10 and 60)
//   taskset -c 0,1 build/bin/bench_gps_export /tmp/gpsbench fps=25 10 60
//
// Each export runs in a child process of its own; its peak resident memory is the child's
// maximum resident set. The recordings (one channel, 128x64, N frames a second) are made once
// and kept in the folder. The spreadsheet rows go through the same callback path as in the
// program: the library's frame callback hands each frame to the sheet writer on its thread.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/afx/String.h"

#include "export/ExcelWriter.h"
#include "libs/strova/RecordingName.h"
#include "libs/trakdump/trakdump.h"
#include "tools/mkrecorder/RecordingWriter.h"
#include "tools/mkrecorder/TelemetryModel.h"

namespace fs = std::filesystem;

namespace
{
int g_fps = 10;
const SYSTEMTIME kStart = {2026, 12, 2, 1, 8, 0, 0, 0};

struct Done
{
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
    int code = -1;
    CExcelWriter::Sheet* sheet = nullptr;
    long long frames = 0;
};

void OnFrame(int, const FRAME_DATA* data, int length, DWORD low, DWORD high, void* user)
{
    auto* d = static_cast<Done*>(user);
    ++d->frames;
    CExcelWriter::InsertRow(d->sheet, data, length, low, high);
}

void OnEnd(int code, void* user)
{
    auto* d = static_cast<Done*>(user);
    std::lock_guard lk(d->lock);
    d->code = code;
    d->done = true;
    d->cv.notify_all();
}

std::string MakeRecording(const std::string& folder, int minutes)
{
    char name[64];
    std::snprintf(name, sizeof name, "CH01_20261201_080000_%08d_00000000.mdv", minutes * 60000);
    const std::string path = folder + "/" + std::to_string(g_fps) + "fps_" + name;
    if (fs::exists(path))
        return path;
    mkrecorder::RecordingJob job;
    job.path = path;
    job.start = kStart;
    job.durationMs = minutes * 60000;
    job.width = 128;
    job.height = 64;
    job.fps = g_fps;
    job.gop = 10 * g_fps;
    mkrecorder::CTelemetryModel telemetry(3);
    std::string error;
    if (!mkrecorder::WriteRecording(job, telemetry, &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
        return {};
    }
    return path;
}

// Runs one export in this process; 0 on success.
int Export(const std::string& recording, const std::string& out, bool sheet)
{
    FILE_GROUP group;
    std::memset(&group, 0, sizeof group);
    std::strncpy(group.szPath[0], recording.c_str(), sizeof group.szPath[0] - 1);
    group.nChannel[0] = 1;
    group.nCount = 1;
    group.stStart = kStart;
    group.ullStartStamp = strova::StampFromLocalTime(kStart);
    Trakdump_Initialize();
    TRAKDUMP_HANDLE h = 0;
    if (Trakdump_OpenFile(nullptr, &group, group.nChannel, 1, &h) != 0)
        return 1;
    Done done;
    if (sheet) {
        done.sheet = CExcelWriter::Open(CString(out.c_str()));
        if (!done.sheet)
            return 2;
    } else {
        char path[260] = {};
        std::strncpy(path, out.c_str(), sizeof path - 1);
        if (Trakdump_ExportFile(h, GPS_EXPORT_KML, path) != 0)
            return 2;
    }
    Trakdump_SetBFrameCallBack(h, &done, OnFrame);
    Trakdump_SetEndCallBack(h, &done, OnEnd);
    Trakdump_Start(h, 0, 24 * 3600 * 1000);
    {
        std::unique_lock lk(done.lock);
        done.cv.wait(lk, [&] { return done.done; });
    }
    Trakdump_Stop(h);
    Trakdump_CloseFile(h);
    const bool closed = !sheet || CExcelWriter::Close(done.sheet);
    Trakdump_UnInitialize();
    std::fprintf(stderr, "    frames %lld\n", done.frames);
    return done.code == TRAKDUMP_END_DONE && closed ? 0 : 3;
}

void Measure(const std::string& recording, const std::string& out, bool sheet, int minutes)
{
    fs::remove(out);
    fs::remove(out + ".kml");
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(Export(recording, out, sheet));
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::error_code ec;
    const auto bytes = fs::file_size(sheet ? out : out + ".kml", ec);
    std::printf("%-5s %3d min %2d fps  %7.2f s  peak %7.1f MiB  file %8.1f MiB  %s\n", sheet ? "XLSX" : "KML",
                minutes, g_fps, seconds, usage.ru_maxrss / 1024.0, ec ? 0.0 : bytes / 1048576.0,
                WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "ok" : "FAILED");
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : (fs::temp_directory_path() / "vantor-gps-bench").string();
    fs::create_directories(folder);
    std::vector<int> lengths;
    for (int i = 2; i < argc; ++i) {
        if (std::strncmp(argv[i], "fps=", 4) == 0)
            g_fps = std::max(1, std::atoi(argv[i] + 4));
        else
            lengths.push_back(std::atoi(argv[i]));
    }
    if (lengths.empty())
        lengths = {10, 60};
    for (int minutes : lengths) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::string recording = MakeRecording(folder, minutes);
        if (recording.empty())
            return 1;
        std::fprintf(stderr, "recording of %d min ready (%.1f s)\n", minutes,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        Measure(recording, folder + "/out_" + std::to_string(minutes), false, minutes);
        Measure(recording, folder + "/out_" + std::to_string(minutes) + ".xlsx", true, minutes);
    }
    return 0;
}

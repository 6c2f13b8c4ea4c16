// Start-up benchmark of the real program. Each run starts `vantor` from the same folder as
// this tool with a fresh settings tree and measures, on the monotonic clock, the time from
// the process start to the main window's first paint and, when a record is given on the
// command line, to the first picture of that record in a video pane. The program reports
// both marks to the file VANTOR_STARTUP_REPORT names.
//
//   bench_startup [--runs N] [--xcb]
//
// Without --xcb the program draws offscreen; with it, on the X server of $DISPLAY. Two disks
// are made in a temporary folder: `mkrecorder`'s sample disk (CIF, flat pictures) and a D1
// disk whose pictures are a camera's as far as decoding goes (720x576, 25 fps, a moving pattern
// under fresh noise, libx264 crf 23, a key frame every second, the recorder's SEI carried over).
// Each run of the program on a D1 record is paired with `ffmpeg -frames:v 1` on the same file,
// started right after it, so that both see the same load. Pin to two cores to compare with CI:
//   taskset -c 0,1 build/bin/bench_startup --runs 10

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
long long NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

fs::path ToolFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// The marks the program wrote so far: name to monotonic milliseconds.
std::map<std::string, long long> ReadMarks(const fs::path& report)
{
    std::map<std::string, long long> marks;
    std::ifstream in(report);
    std::string name;
    long long ms = 0;
    while (in >> name >> ms)
        marks.emplace(name, ms);
    return marks;
}

struct Run
{
    std::optional<long long> painted;
    std::optional<long long> picture;
};

// One start of the program with `argument` (a folder or a record file).
Run StartOnce(const fs::path& program, const fs::path& work, const std::string& argument, bool wantPicture,
              bool xcb, int index)
{
    const fs::path home = work / ("run" + std::to_string(index));
    for (const char* sub : {"config", "state", "cache", "data", "runtime", "home"})
        fs::create_directories(home / sub);
    fs::permissions(home / "runtime", fs::perms::owner_all);
    const fs::path report = home / "marks.txt";
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (home / "config").string(),
                                          "XDG_STATE_HOME=" + (home / "state").string(),
                                          "XDG_CACHE_HOME=" + (home / "cache").string(),
                                          "XDG_DATA_HOME=" + (home / "data").string(),
                                          "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
                                          "HOME=" + (home / "home").string(),
                                          "VANTOR_STARTUP_REPORT=" + report.string(),
                                          std::string("QT_QPA_PLATFORM=") + (xcb ? "xcb" : "offscreen")};

    const long long start = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& e : env)
            putenv(strdup(e.c_str()));
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Run run;
    const long long deadline = start + 20000;
    while (NowMs() < deadline) {
        const auto marks = ReadMarks(report);
        if (auto it = marks.find("painted"); it != marks.end())
            run.painted = it->second - start;
        if (auto it = marks.find("picture"); it != marks.end())
            run.picture = it->second - start;
        if (run.painted && (!wantPicture || run.picture))
            break;
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return run; // ended by itself
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return run;
}

void Report(const char* what, std::vector<long long> values, int runs)
{
    if (values.empty()) {
        std::printf("%-36s none of %d runs\n", what, runs);
        return;
    }
    std::sort(values.begin(), values.end());
    std::printf("%-36s median %5lld ms  min %5lld ms  max %5lld ms  (%zu of %d runs)\n", what,
                values[values.size() / 2], values.front(), values.back(), values.size(), runs);
}

fs::path FirstRecord(const fs::path& disk)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(disk))
        if (entry.is_regular_file() &&
            (entry.path().extension() == ".mdv" || entry.path().extension() == ".264"))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files.empty() ? fs::path() : files.front();
}

// `ffmpeg -frames:v 1` on the record: process start to its end, the first picture decoded.
std::optional<long long> FfmpegFirstPicture(const fs::path& record)
{
    const std::string cmd = "ffmpeg -nostdin -v error -i '" + record.string() +
                            "' -map 0:v:0 -frames:v 1 -f null - >/dev/null 2>&1";
    const long long start = NowMs();
    if (std::system(cmd.c_str()) != 0)
        return std::nullopt;
    return NowMs() - start;
}

// A D1 disk as a recorder writes it, each recording coded again with camera-like pictures: the
// generator's pictures under a moving test pattern and fresh noise, x264 at crf 23 (its
// defaults otherwise), the recorder's SEI (stamps, telemetry, header) kept.
bool MakeCameraDisk(const fs::path& tools, const fs::path& disk, int seconds)
{
    const std::string make = "'" + (tools / "mkrecorder").string() +
                             "' --days 1 --channels 4 --spans 1 --span-seconds " + std::to_string(seconds) +
                             " --size 720x576 --fps 25 '" + disk.string() + "' >/dev/null";
    if (std::system(make.c_str()) != 0)
        return false;
    int seed = 0;
    for (const auto& entry : fs::recursive_directory_iterator(disk)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".mdv")
            continue;
        const std::string path = entry.path().string();
        const std::string cmd =
            "ffmpeg -nostdin -v error -y -i '" + path +
            "' -f lavfi -i testsrc2=size=720x576:rate=25 -filter_complex "
            "\"[0:v][1:v]overlay=shortest=1,noise=alls=9:allf=t+u:all_seed=" +
            std::to_string(++seed) +
            "\" -c:v libx264 -crf 23 -g 25 -keyint_min 25 -sc_threshold 0 -udu_sei 1 -pix_fmt yuv420p "
            "-f mpegts '" +
            path + ".new' && mv '" + path + ".new' '" + path + "'";
        if (std::system(cmd.c_str()) != 0)
            return false;
    }
    return seed > 0;
}
} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    bool xcb = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--xcb") == 0)
            xcb = true;
        else {
            std::fprintf(stderr, "usage: %s [--runs N] [--xcb]\n", argv[0]);
            return 2;
        }
    }
    const fs::path tools = ToolFolder();
    const fs::path program = tools / "vantor";
    if (!fs::exists(program) || !fs::exists(tools / "mkrecorder")) {
        std::fprintf(stderr, "vantor and mkrecorder must be built beside this tool\n");
        return 1;
    }
    char pattern[] = "/tmp/vantor-startup-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const fs::path work = pattern;
    const fs::path disk = work / "disk";
    const std::string make = "'" + (tools / "mkrecorder").string() +
                             "' --days 1 --channels 4 --spans 3 --span-seconds 6 '" + disk.string() +
                             "' >/dev/null";
    if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "the sample disk could not be made\n");
        return 1;
    }
    const fs::path record = FirstRecord(disk);
    constexpr int kD1Seconds = 10;
    const fs::path d1disk = work / "d1";
    if (!MakeCameraDisk(tools, d1disk, kD1Seconds)) {
        std::fprintf(stderr, "the D1 disk could not be made (ffmpeg with libx264 is needed)\n");
        return 1;
    }
    const fs::path d1record = FirstRecord(d1disk);
    std::error_code ec;
    const double mbits = static_cast<double>(fs::file_size(d1record, ec)) * 8 / 1e6 / kD1Seconds;

    std::vector<long long> folderPainted, filePainted, filePicture, d1Painted, d1Picture, ffmpegPicture;
    int index = 0;
    for (int r = 0; r < runs; ++r) {
        const Run folder = StartOnce(program, work, disk.string(), false, xcb, index++);
        if (folder.painted)
            folderPainted.push_back(*folder.painted);
        if (!record.empty()) {
            const Run file = StartOnce(program, work, record.string(), true, xcb, index++);
            if (file.painted)
                filePainted.push_back(*file.painted);
            if (file.picture)
                filePicture.push_back(*file.picture);
        }
        const Run d1 = StartOnce(program, work, d1record.string(), true, xcb, index++);
        if (d1.painted)
            d1Painted.push_back(*d1.painted);
        if (d1.picture)
            d1Picture.push_back(*d1.picture);
        if (const auto ff = FfmpegFirstPicture(d1record))
            ffmpegPicture.push_back(*ff);
    }
    std::printf("vantor start-up, %d runs, %s, medians; each D1 run is followed by ffmpeg on the same file\n",
                runs, xcb ? "X server" : "offscreen");
    std::printf("sample disk: mkrecorder, 4 channels, 352x288; D1 disk: 4 channels, 720x576 25 fps, "
                "pattern under fresh noise, x264 crf 23, %.1f Mbit/s a channel\n",
                mbits);
    Report("folder: main window painted", folderPainted, runs);
    Report("sample record: main window painted", filePainted, runs);
    Report("sample record: first picture", filePicture, runs);
    Report("D1 record: main window painted", d1Painted, runs);
    Report("D1 record: first picture", d1Picture, runs);
    Report("D1 record: ffmpeg -frames:v 1", ffmpegPicture, runs);
    fs::remove_all(work);
    return 0;
}

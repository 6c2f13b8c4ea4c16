// Start-up benchmark of the real program. Each run starts `vantor` from the same folder as
// this tool with a fresh settings tree and measures, on the monotonic clock, the time from
// the process start to the main window's first paint and, when a record is given on the
// command line, to the first picture of that record in a video pane. The program reports
// both marks to the file VANTOR_STARTUP_REPORT names.
//
//   bench_startup [--runs N] [--xcb]
//
// Without --xcb the program draws offscreen; with it, on the X server of $DISPLAY. A sample
// disk is made with `mkrecorder` in a temporary folder. Pin to two cores to compare with CI:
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
        std::printf("%-34s none of %d runs\n", what, runs);
        return;
    }
    std::sort(values.begin(), values.end());
    std::printf("%-34s median %5lld ms  min %5lld ms  max %5lld ms  (%zu of %d runs)\n", what,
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

    std::vector<long long> folderPainted, filePainted, filePicture;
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
    }
    std::printf("vantor start-up, %d runs, %s\n", runs, xcb ? "X server" : "offscreen");
    Report("folder: main window painted", folderPainted, runs);
    Report("record: main window painted", filePainted, runs);
    Report("record: first picture", filePicture, runs);
    fs::remove_all(work);
    return 0;
}

// Search of a large recorder disk against a plain walk of the same tree.
//
// Builds a disk of 30 days x 8 channels x 96 spans (23 040 recording names; the
// search never opens a recording, so the files are empty) with a device file and
// an events index per day, then times, as the program's search road does it,
// CheckFolder + SearchDay + SearchFile + SearchEvent on the root, and a plain
// recursive readdir walk that only collects the names. Reports the median of
// several alternating runs of each and the median of their ratios. Goal: under 1 s, within 3x the walk.
//
// A second case: a folder of 20 000 files that carry video names but are no videos (the search
// looks at names and headers and opens none of them with FFmpeg). Goal: under 1 s.
//
// Usage: bench_strova_search [--help] [FOLDER]   (default: a fresh folder under /tmp, removed after)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <dirent.h>

#include "libs/strova/RecordingName.h"
#include "tools/bench/common/NamesOnlyDisk.h"
#include "libs/strova/strova_search.h"

namespace fs = std::filesystem;

namespace
{
constexpr int kRuns = 15;

long long WalkNames(const std::string& dir)
{
    long long count = 0;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return 0;
    std::vector<std::string> subdirs;
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        ++count;
        if (e->d_type == DT_DIR)
            subdirs.push_back(dir + "/" + e->d_name);
    }
    closedir(d);
    for (const auto& s : subdirs)
        count += WalkNames(s);
    return count;
}

struct Counts
{
    long long days = 0, groups = 0, events = 0;
};

int OnDay(const DAY_RECORD*, void* user)
{
    ++static_cast<Counts*>(user)->days;
    return 0;
}
int OnFile(const FILE_GROUP*, void* user)
{
    ++static_cast<Counts*>(user)->groups;
    return 0;
}
int OnEvent(const EVENT_RECORD*, void* user)
{
    ++static_cast<Counts*>(user)->events;
    return 0;
}

Counts Search(const std::string& root)
{
    Counts c;
    PLUGIN_NAME plugin{};
    FOLDER_INFO folder{};
    IO_INFO io{};
    if (STROVA_CheckFolder(root.c_str(), 0, 0, 0, &plugin, &folder, &io) != 0)
        return c;
    STROVA_SearchDay(root.c_str(), &plugin, &c, OnDay);
    STROVA_SearchFile(root.c_str(), &plugin, &c, OnFile);
    STROVA_SearchEvent(root.c_str(), &plugin, &c, OnEvent);
    return c;
}

double Seconds(const std::function<void()>& fn)
{
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

void Usage(std::FILE* out)
{
    std::fprintf(out, "usage: bench_strova_search [--help] [FOLDER]\n"
                      "Times the search of a large recorder disk against a plain walk of the same tree, and\n"
                      "the search of a folder of 20000 files with video names that are no videos.\n"
                      "FOLDER holds the disk (built there when it has no DEVICE.INF); by default a fresh\n"
                      "folder under /tmp, removed afterwards.\n");
}

// The folder of files named as videos that are none: documents and pictures of every kind.
double NoVideosSeconds(const fs::path& dir, long long& groups)
{
    fs::create_directories(dir);
    const char* names[] = {".mp4", ".avi", ".mdv", ".264"};
    for (int i = 0; i < 20000; ++i)
        std::ofstream(dir / ("note" + std::to_string(i) + names[i % 4])) << "not a video, file " << i << "\n";
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back(Seconds([&] {
            Counts c;
            PLUGIN_NAME plugin{};
            FOLDER_INFO folder{};
            IO_INFO io{};
            if (STROVA_CheckFolder(dir.c_str(), 0, 0, 0, &plugin, &folder, &io) == 0)
                STROVA_SearchFile(dir.c_str(), &plugin, &c, OnFile);
            groups = c.groups;
        }));
    return Median(runs);
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        }
        if (a.rfind("-", 0) == 0 || i > 1) {
            std::fprintf(stderr, "bench_strova_search: unknown option or extra argument: %s\n", a.c_str());
            Usage(stderr);
            return 2;
        }
    }
    const bool own = argc < 2;
    fs::path root;
    if (own) {
        char tmpl[] = "/tmp/strova-search-bench-XXXXXX";
        if (!mkdtemp(tmpl)) {
            std::perror("mkdtemp");
            return 1;
        }
        root = fs::path(tmpl) / "disk";
    } else {
        root = argv[1];
    }
    if (!fs::exists(root / "DEVICE.INF")) {
        std::printf("building %d days x %d channels x %d spans in %s\n", bench::kNamesOnlyDays,
                    bench::kNamesOnlyChannels, bench::kNamesOnlySpans, root.c_str());
        bench::WriteNamesOnlyDisk(root);
    }
    const std::string r = root.string();
    // Warm the directory cache once, as a second search of the same disk would find it.
    const long long names = WalkNames(r);
    const Counts counts = Search(r);
    std::printf("tree: %lld names; search found %lld days, %lld groups, %lld events\n", names, counts.days,
                counts.groups, counts.events);

    // Walk and search alternate, so that both meet the same load of the machine.
    long long sink = 0;
    std::vector<double> walks, searches, ratios;
    for (int i = 0; i < kRuns; ++i) {
        walks.push_back(Seconds([&] { sink += WalkNames(r); }));
        searches.push_back(Seconds([&] { sink += Search(r).groups; }));
        ratios.push_back(searches.back() / walks.back());
    }
    const double walk = Median(walks), search = Median(searches), ratio = Median(ratios);
    std::printf("plain directory walk: %8.2f ms (median of %d)\n", walk * 1000, kRuns);
    std::printf("strova search:        %8.2f ms (median of %d)\n", search * 1000, kRuns);
    std::printf(
        "ratio search/walk:    %8.2f   (median of the runs' ratios; goal: <= 3.0, search < 1000 ms)\n",
        ratio);
    std::printf("%s\n", search < 1.0 && ratio <= 3.0 ? "GOAL MET" : "GOAL MISSED");

    long long noVideoGroups = 0;
    char noVideosTmpl[] = "/tmp/strova-search-novideo-XXXXXX";
    if (!mkdtemp(noVideosTmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path noVideos = noVideosTmpl;
    const double noVideoSeconds = NoVideosSeconds(noVideos, noVideoGroups);
    std::printf("20000 files with video names that are none: %8.2f ms (median of 5), %lld groups; %s\n",
                noVideoSeconds * 1000, noVideoGroups, noVideoSeconds < 1.0 ? "GOAL MET" : "GOAL MISSED");
    fs::remove_all(noVideos);
    if (own)
        fs::remove_all(root.parent_path());
    return sink > 0 ? 0 : 1;
}

// The search road end to end through the main window, offscreen.
//
// Builds a recorder disk of 30 days x 8 channels x 96 spans (23 040 recording names with a
// device file and an events index per day; the search never opens a recording, so the files
// are empty), opens the real main window and times, from CVantorDlg::StartSearch on the root
// until the lists are filled and the loading popup is hidden: the check, the day, file and
// event searches on the worker, the sort, the day selection and the list fill. Reports the
// median of several runs. Goal: under 2 s on two cores.
//
// A second figure: sorting 30 000 shuffled search results by their cached starts (the worst
// arrival order the library could give). Goal: well under 1 s.
//
// Usage: taskset -c 0,1 bench_search_road [--help] [RUNS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>

#include "libs/strova/RecordingName.h"
#include "tools/bench/common/NamesOnlyDisk.h"
#include "platform/afx/WinApp.h"

#include "app/VantorDlg.h"
#include "playback/DlgPanelVideo.h"
#include "common/SysUtil.h"
#include "res/ResourceTables.h"
#include "shell/Setting.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr int kSortRecords = 30000;

void ServeUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && Clock::now() < end)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double SortSeconds()
{
    std::mt19937 random(11);
    std::vector<SEARCH_FILE_RECORD> files;
    std::vector<LONGLONG> starts;
    files.reserve(kSortRecords);
    starts.reserve(kSortRecords);
    FILE_GROUP group{};
    group.nCount = 1;
    group.nDurationMs = 60000;
    for (int i = 0; i < kSortRecords; ++i) {
        const unsigned minute = random() % (30 * 1440);
        group.stStart = SYSTEMTIME{};
        group.stStart.wYear = 2026;
        group.stStart.wMonth = 11;
        group.stStart.wDay = static_cast<WORD>(1 + minute / 1440);
        group.stStart.wHour = static_cast<WORD>(minute % 1440 / 60);
        group.stStart.wMinute = static_cast<WORD>(minute % 60);
        std::snprintf(group.szPath[0], sizeof group.szPath[0], "/disk/%d.mdv", i);
        CFolderSearch::AppendFileRecord(&files, &starts, group);
    }
    const auto t0 = Clock::now();
    CFolderSearch::SortFileRecords(&files, &starts);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!std::is_sorted(starts.begin(), starts.end()))
        std::fprintf(stderr, "the sort left the records out of order\n");
    return seconds;
}
} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: bench_search_road [RUNS]\nSearch and list fill of a 23 040-file disk through "
                        "the main window, and the sort of 30 000 results.\nRun pinned: taskset -c 0,1 "
                        "bench_search_road\n");
            return 0;
        }
        runs = std::max(1, std::atoi(argv[i]));
    }
    const fs::path work =
        fs::temp_directory_path() / ("vantor-search-road-bench-" + std::to_string(::getpid()));
    fs::create_directories(work / "config");
    // The bench's settings stay in its own folder.
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (work / "state").c_str(), 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::printf("sort of %d shuffled results: %.3f s\n", kSortRecords, SortSeconds());

    std::fprintf(stderr, "making a disk of %d recording names...\n", bench::kNamesOnlyFiles);
    const fs::path root = work / "disk";
    bench::WriteNamesOnlyDisk(root);

    // The program folder is the build's, which holds the assets beside the executable.
    const std::wstring appDir = fs::path(argv[0]).parent_path().lexically_normal().wstring() + L"/";
    CSetting::SetAppFolderForTest(appDir.c_str());
    vantor::res::RegisterResourceTables(appDir.c_str());
    CPathManager theme(appDir.c_str());
    SetSkinTheme(&theme);
    CWinApp winApp;
    CSetting::GetInstance()->Load(L"");
    CVantorDlg::RegisterWindowClass();
    {
        CVantorDlg dlg;
        dlg.Create(CVantorDlg::IDD);
        dlg.ShowWindow(SW_SHOW);
        ServeUntil([] { return false; }, 200);
        std::vector<double> seconds;
        size_t records = 0;
        for (int r = 0; r < runs; ++r) {
            const auto t0 = Clock::now();
            dlg.StartSearch(CString(root.wstring()), TRUE);
            ServeUntil([&] { return !dlg.IsSearchBusy() && !dlg.IsLoadingVisible(); }, 60000);
            seconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
            records = dlg.GetSearch().GetAllFiles().size();
        }
        const size_t shown =
            dlg.GetVideoPanel() ? dlg.GetVideoPanel()->GetVideoDlg().GetFileList()->size() : 0;
        std::printf(
            "search and list fill of %d files (%zu records, %zu days, %zu listed): median %.3f s of %d "
            "runs (min %.3f, max %.3f)\n",
            bench::kNamesOnlyFiles, records, dlg.GetSearch().GetDays().size(), shown, Median(seconds), runs,
            *std::min_element(seconds.begin(), seconds.end()),
            *std::max_element(seconds.begin(), seconds.end()));
        dlg.DestroyWindow();
    }
    SetSkinTheme(nullptr);
    fs::remove_all(work);
    return 0;
}

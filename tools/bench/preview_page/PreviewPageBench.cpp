// The preview grid making the pictures of one page: eight D1 recordings (704x576, 25 fps,
// 20 s, one channel each), each opened through the player wrapper, its first picture
// captured to a BMP and shown in its tile, from the page command to the grid's end of page.
// FFmpeg's side is its own tool on the same eight files, one after the other:
// `ffmpeg -i FILE -frames:v 1 OUT.bmp`. Five alternating runs each; medians.
//
// Goal: the page in under 1 s on two cores. Run offscreen and pinned:
//
//   taskset -c 0,1 bench_preview_page
//
// Measured on the shared 8-core build machine pinned to two cores: grid 0.106 s for the page,
// ffmpeg 1.56 s for the eight files (ratio 0.07). Most of FFmpeg's time is starting its
// process eight times; the grid opens each file in the running program.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>

#include "libs/strova/strova.h"
#include "platform/afx/Afx.h"
#include "res/ResourceTables.h"
#include "shell/MainServices.h"
#include "shell/Setting.h"
#include "search/DlgPreview.h"
#include "tools/mkrecorder/Mkrecorder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr int kRuns = 5;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void ServeUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && Clock::now() < end)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool AllShown(CDlgPreview& grid, const std::vector<SEARCH_FILE_RECORD>& list)
{
    for (int j = 0; j < CDlgPreview::kPageSize; ++j) {
        if (grid.GetTile(j).GetRecordIndex() != j || !list[j].szPreview[0])
            return false;
    }
    return !grid.IsPreviewThreadStarted();
}

double RunGrid(CDlgPreview& grid, std::vector<SEARCH_FILE_RECORD>& list)
{
    for (SEARCH_FILE_RECORD& r : list)
        std::memset(r.szPreview, 0, sizeof r.szPreview);
    grid.ResetTiles();
    grid.SetRecords(&list);
    const auto t0 = Clock::now();
    grid.GoToPage(1);
    ServeUntil([&] { return AllShown(grid, list); }, 60000);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    return AllShown(grid, list) ? s : -1;
}

double RunFfmpeg(const std::vector<SEARCH_FILE_RECORD>& list, const fs::path& out)
{
    const auto t0 = Clock::now();
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string cmd = std::string("ffmpeg -nostdin -v error -y -i '") + list[i].group.szPath[0] +
                                "' -frames:v 1 '" + (out / ("ff" + std::to_string(i) + ".bmp")).string() +
                                "'";
        if (std::system(cmd.c_str()) != 0)
            return -1;
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The main window's part that the grid asks for: the plug-in and where to send requests.
class BenchServices : public CMainServices
{
public:
    HWND GetMainHwnd() const override { return nullptr; }
    BOOL TranslatePlayKey(MSG*) override { return FALSE; }
    void SetPlayFileInfo(const FILE_INFO*) override {}
    void CenterMapOnFirstGps(CStrovaPlayer*) override {}
    void ClearMapVehicle() override {}
    STROVA_FRAMEDATA_CALLBACK GetFrameDataCallback() override { return nullptr; }
    void* GetFrameDataUser() override { return nullptr; }
    PLUGIN_NAME GetPluginName() const override { return plugin; }
    CGMap* GetMap() override { return nullptr; }
    CDlgPanelVideo* GetVideoPanel() override { return nullptr; }
    CDlgPanelFile* GetFilePanel() override { return nullptr; }
    CDlgTop* GetTopBar() override { return nullptr; }
    CImgBase* GetVideoBkImage() override { return nullptr; }
    BOOL IsLoadingVisible() const override { return FALSE; }
    void ShowLoading() override {}
    void HideLoading() override {}
    BOOL IsMaximized() const override { return TRUE; }
    void ToggleFullScreen() override {}
    BOOL OnKeyEscape() override { return FALSE; }
    void RecalcLayout() override {}
    void SetVideoWndNum(int) override {}
    const std::vector<SEARCH_FILE_RECORD>* GetFoundRecords() override { return nullptr; }
    PLUGIN_NAME plugin{};
};
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        std::printf("usage: bench_preview_page\nThe preview grid's page of eight D1 recordings against "
                    "ffmpeg -frames:v 1 on the same files.\nRun pinned: taskset -c 0,1 bench_preview_page\n");
        return 0;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path dir = fs::temp_directory_path() / ("vantor-preview-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "runtime");
    fs::permissions(dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    QApplication app(argc, argv);
    CSetting::GetInstance()->Load(L"");
    vantor::res::RegisterResourceTables();

    mkrecorder::DiskOptions o;
    o.root = (dir / "disk").string();
    o.channels = 1;
    o.spansPerDay = CDlgPreview::kPageSize;
    o.spanSeconds = 20;
    o.spanStepSeconds = 60;
    o.width = 704;
    o.height = 576;
    o.fps = 25;
    std::fprintf(stderr, "writing eight D1 recordings...\n");
    std::string error;
    if (!mkrecorder::WriteDisk(o, nullptr, &error)) {
        std::fprintf(stderr, "disk: %s\n", error.c_str());
        return 1;
    }
    STROVA_Initialize();
    BenchServices services;
    SetMainServices(&services);
    std::vector<SEARCH_FILE_RECORD> list;
    if (STROVA_CheckFolder(o.root.c_str(), 0, 0, 0, &services.plugin, nullptr, nullptr) == 0) {
        STROVA_SearchFile(o.root.c_str(), &services.plugin, &list, [](const FILE_GROUP* g, void* user) {
            SEARCH_FILE_RECORD r{};
            r.group = *g;
            static_cast<std::vector<SEARCH_FILE_RECORD>*>(user)->push_back(r);
            return 0;
        });
    }
    if (list.size() != static_cast<size_t>(CDlgPreview::kPageSize)) {
        std::fprintf(stderr, "the disk holds %zu recordings, not 8\n", list.size());
        return 1;
    }

    int rc = 0;
    {
        CWnd parent;
        parent.CreateEx(0, nullptr, L"page", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 560, nullptr, nullptr);
        CDlgPreview grid;
        grid.Create(CDlgPreview::IDD, &parent);
        grid.MoveWindow(0, 0, 1200, 560);
        grid.ShowWindow(SW_SHOW);
        ServeUntil([] { return false; }, 100);
        std::vector<double> ours, theirs;
        for (int i = 0; i < kRuns && rc == 0; ++i) {
            const double a = RunGrid(grid, list);
            const double b = RunFfmpeg(list, dir);
            if (a < 0 || b < 0) {
                std::fprintf(stderr, "a run failed (grid %.3f, ffmpeg %.3f)\n", a, b);
                rc = 1;
                break;
            }
            ours.push_back(a);
            theirs.push_back(b);
        }
        if (rc == 0)
            std::printf("page of eight D1 previews: grid %.3f s, ffmpeg -frames:v 1 %.3f s (medians of %d "
                        "alternating runs), ratio %.2f; goal under 1 s: %s\n",
                        Median(ours), Median(theirs), kRuns, Median(ours) / Median(theirs),
                        Median(ours) < 1.0 ? "met" : "missed");
        grid.DestroyWindow();
        parent.DestroyWindow();
    }
    SetMainServices(nullptr);
    STROVA_UnInitialize();
    fs::remove_all(dir);
    return rc;
}

// The video panes with the player wrapper on a 9-channel D1 group (704x576, 25 fps, 30 s), drawn
// by the playback library's own video surfaces into nine CWndVideo panes laid out 3 x 3:
// - OpenToNinePictures/0: from CStrovaPlayer::OpenFile, then Play, until every one of the nine
//   panes has painted a picture (goal: under 300 ms); /1 the same with PlayFirstFrame before Play.
//   Counters: the open call alone, the ninth first-picture message, and the ninth pane painted;
// - FourTimesEveryFrameDecoded: played at rate step 2 (4x) with every frame wanted: the pictures
//   decoded per channel against the frames the recording holds for that time, and how far the
//   play clock ran against 4x the wall clock (1.0 = on time);
// - TwiceEveryFramePainted: played at step 1 (2x): pictures handed to the panes and painted, and
//   the share of late pictures (handed over more than one frame period, 20 ms, after their due time).
// Run offscreen, pinned to two cores: `taskset -c 0,1 bench_playback_panes`.

#include <benchmark/benchmark.h>

#include <cstring>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include "libs/strova/VideoSurface.h"
#include "libs/strova/strova.h"
#include "platform/afx/Afx.h"
#include "platform/win/WndTable.h"
#include "tools/mkrecorder/Mkrecorder.h"

#include "playback/ArrangeWindow.h"
#include "playback/StrovaPlayer.h"
#include "playback/VideoPaneOwner.h"
#include "playback/WndVideo.h"

namespace fs = std::filesystem;

namespace
{
// Nine channels, one per pane in a 3 x 3 layout; the per-channel arrays in Tally and PaintCounter
// are sized by it, and MakeGroup succeeds only when the search yields a group of exactly this many
// files.
constexpr int kChannels = 9;
constexpr int kFps = 25;
constexpr int kSeconds = 30;
// The message id the player is told to post to the host window after a successful Open;
// Host::WindowProc counts each arrival in initDraws, and the open benchmark waits until nine have
// come.
constexpr UINT kInitDraw = WM_USER + 0x413;

using Clock = std::chrono::steady_clock;

// ---- the recording -------------------------------------------------------------------------

FILE_GROUP g_group{};

// Search callback: each group reported overwrites g_group, so the last one reported is kept.
int TakeGroup(const FILE_GROUP* group, void*)
{
    g_group = *group;
    return 0;
}

// Writes a disk with one 30 s span of nine 704x576 channels at 25 fps and no alarm recordings,
// checks the folder, then searches it into g_group.
bool MakeGroup(const fs::path& root)
{
    mkrecorder::DiskOptions o;
    o.root = root.string();
    o.channels = kChannels;
    o.spansPerDay = 1;
    o.spanSeconds = kSeconds;
    o.width = 704;
    o.height = 576;
    o.fps = kFps;
    o.alarmEvery = 0;
    std::string error;
    if (!mkrecorder::WriteDisk(o, nullptr, &error)) {
        std::fprintf(stderr, "disk: %s\n", error.c_str());
        return false;
    }
    PLUGIN_NAME plugin{};
    if (STROVA_CheckFolder(o.root.c_str(), 0, 0, 0, &plugin, nullptr, nullptr) != 0)
        return false;
    // The search result is not checked; if the callback never runs, g_group keeps its zeroed count
    // and the check below fails.
    STROVA_SearchFile(o.root.c_str(), &plugin, nullptr, &TakeGroup);
    return g_group.nCount == kChannels;
}

// ---- counting what reaches the panes ---------------------------------------------------------

struct Tally
{
    // Guards every field: OnPicture and OnDecoded write from the player's side while the
    // benchmarks reset and read under the same lock.
    std::mutex lock;
    Clock::time_point playStart;
    // Zero means no picture has been timed yet; the first picture after timing starts becomes the
    // reference for stamp and wall clock.
    std::uint64_t firstStamp = 0;
    int rateFactor = 1; // 2^step
    bool timing = false;
    long handed[kChannels] = {};
    long late = 0;
    long timed = 0;
    // Sets of stamps, so a picture decoded twice for a channel counts once.
    std::set<std::uint64_t> decoded[kChannels];
};
Tally g_tally;

// Wraps the library's video sink: each picture goes to the real sink first, then is tallied, so
// the panes still draw everything.
class CountingSink : public IStrovaFrameSink
{
public:
    CountingSink(std::shared_ptr<IStrovaFrameSink> inner) : m_inner(std::move(inner)) {}
    void OnPicture(const STROVA_PICTURE& p) override
    {
        m_inner->OnPicture(p);
        std::lock_guard lk(g_tally.lock);
        // A channel outside 0..8 is still drawn but not counted.
        if (p.nChannel < 0 || p.nChannel >= kChannels)
            return;
        ++g_tally.handed[p.nChannel];
        if (!g_tally.timing)
            return;
        if (g_tally.firstStamp == 0) {
            g_tally.firstStamp = p.ullStamp;
            g_tally.playStart = Clock::now();
            return;
        }
        // The stamp distance is treated as microseconds and divided by the rate; at 2x a picture
        // 1,000,000 after the first is due 500,000 us after playStart, and is late beyond 1e6 / 25
        // / 2 = 20,000 us past that.
        const double dueUs = static_cast<double>(p.ullStamp - g_tally.firstStamp) / g_tally.rateFactor;
        const double nowUs =
            std::chrono::duration<double, std::micro>(Clock::now() - g_tally.playStart).count();
        ++g_tally.timed;
        if (nowUs - dueUs > 1e6 / kFps / g_tally.rateFactor)
            ++g_tally.late;
    }
    void OnClosed(int channel) override { m_inner->OnClosed(channel); }

private:
    std::shared_ptr<IStrovaFrameSink> m_inner;
};

// Installed as the library's sink factory in main; when no inner sink can be made it returns null
// rather than a counter around nothing.
std::shared_ptr<IStrovaFrameSink> MakeCountingSink(HWND hwnd, void* user)
{
    auto inner = strova::MakeVideoSink(hwnd, user);
    return inner ? std::make_shared<CountingSink>(inner) : nullptr;
}

// Decode callback: joins the two 32-bit halves into one 64-bit stamp as the set key for that
// channel.
void OnDecoded(int channel, const BYTE*, const BYTE*, const BYTE*, int, int, int, int, int, DWORD low,
               DWORD high, void*)
{
    if (channel < 0 || channel >= kChannels)
        return;
    std::lock_guard lk(g_tally.lock);
    g_tally.decoded[channel].insert((std::uint64_t(high) << 32) | low);
}

// Paints of the surfaces the library lays over the panes, by pane.
class PaintCounter : public QObject
{
public:
    // Handle of each pane's view in pane order; it must hold all nine before the filter is
    // installed, since eventFilter indexes every one.
    std::vector<HWND> views;
    long paints[kChannels] = {};
    // Counts paints of widgets that have no window handle of their own and whose parent is a pane
    // view, which is how the library's surfaces sit over the panes; it always returns false so
    // painting goes on.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !object->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(object);
        if (vantor::win::HandleOf(w) || !w->parentWidget())
            return false;
        const HWND parent = vantor::win::HandleOf(w->parentWidget());
        for (int i = 0; i < kChannels; ++i)
            if (views[i] == parent)
                ++paints[i];
        return false;
    }
};

// ---- the panes -------------------------------------------------------------------------------

class Host : public CWnd, public CVideoPaneOwner
{
public:
    // Creates a 1280x720 host, nine child panes with ids 1101 to 1109 owned by this object, and
    // lets the arranger lay them out in the mode for nine windows.
    BOOL Make()
    {
        if (!CreateEx(0, nullptr, L"video", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1280, 720, nullptr,
                      nullptr))
            return FALSE;
        for (int i = 0; i < kChannels; ++i) {
            auto pane = std::make_unique<CWndVideo>();
            pane->SetOwner(this);
            pane->SetIndex(i);
            if (!pane->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 1101 + i))
                return FALSE;
            arrange.AddWindow(pane.get(), FALSE);
            panes.push_back(std::move(pane));
        }
        const CRect area(0, 0, 1280, 720);
        arrange.Arrange(&area, ModeFromCount(kChannels), SW_SHOW, TRUE);
        return TRUE;
    }
    // Pane order matches channel order, so channel i of the group draws into pane i.
    std::vector<HWND> Views() const
    {
        std::vector<HWND> v;
        for (const auto& p : panes)
            v.push_back(p->GetView()->m_hWnd);
        return v;
    }
    // The panes query their owner through these; this host only supplies the player and the group,
    // and every other request is a fixed answer or does nothing.
    CStrovaPlayer* GetPlayer() override { return &player; }
    const FILE_GROUP* GetCurrentGroup() override { return &g_group; }
    int GetMouseMode() override { return 0; }
    BOOL IsFullScreen() override { return FALSE; }
    BOOL IsMirrored(int) override { return FALSE; }
    BOOL IsAllMirrored() override { return FALSE; }
    void SelectVideoWnd(int) override {}
    void ToggleMaxVideoWnd(int) override {}
    void TogglePlayRect(int, const RECT*) override {}
    void OnPaneCommand(int, UINT) override {}

    // Counts the first-picture messages from the player; everything else goes to the normal window
    // procedure.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kInitDraw) {
            ++initDraws;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    CStrovaPlayer player;
    CArrangeWindow arrange;
    std::vector<std::unique_ptr<CWndVideo>> panes;
    int initDraws = 0;
};

Host* g_host = nullptr;

// Pumps Qt events in slices of up to 5 ms until the condition holds or the timeout passes; the
// caller is not told which ended it.
void ServeUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void ServeFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The message for first pictures is registered only when the open succeeded.
int Open()
{
    const std::vector<HWND> views = g_host->Views();
    const int result = g_host->player.OpenFile(&g_group, g_group.nChannel, views.data(), kChannels, 1);
    if (result == 0)
        g_host->player.SetMsgInitDraw(g_host->m_hWnd, kInitDraw);
    return result;
}

void BM_OpenToNinePictures(benchmark::State& state)
{
    PaintCounter counter;
    counter.views = g_host->Views();
    qApp->installEventFilter(&counter);
    std::vector<double> ms, opened, announced;
    for (auto _ : state) {
        // Closing and serving 200 ms lets the last run's queued messages and paints drain before
        // the counters are cleared.
        g_host->player.CloseFile();
        ServeFor(200);
        std::fill(std::begin(counter.paints), std::end(counter.paints), 0);
        QElapsedTimer t;
        t.start();
        g_host->initDraws = 0;
        if (Open() != 0) {
            state.SkipWithError("open failed");
            break;
        }
        opened.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        // Argument 1 shows the first frame before Play.
        if (state.range(0))
            g_host->player.PlayFirstFrame();
        g_host->player.Play();
        // Up to 10 s each for the nine messages and then for a paint in every pane; a run that
        // times out is still recorded with its elapsed time.
        ServeUntil([&] { return g_host->initDraws >= kChannels; }, 10000);
        announced.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        ServeUntil(
            [&] {
                return std::all_of(std::begin(counter.paints), std::end(counter.paints),
                                   [](long n) { return n > 0; });
            },
            10000);
        const double took = static_cast<double>(t.nsecsElapsed()) / 1e6;
        // Manual time is given in seconds.
        state.SetIterationTime(took / 1000.0);
        ms.push_back(took);
    }
    qApp->removeEventFilter(&counter);
    g_host->player.CloseFile();
    // Medians by the middle index; with 7 iterations that is the fourth sorted value.
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["max_ms"] = ms.back();
        std::sort(opened.begin(), opened.end());
        std::sort(announced.begin(), announced.end());
        state.counters["open_call_ms"] = opened[opened.size() / 2];
        state.counters["first_pictures_ms"] = announced[announced.size() / 2];
    }
}
BENCHMARK(BM_OpenToNinePictures)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Timing stays off until a benchmark turns it on; step 2 gives a rate factor of 4, step 1 a factor
// of 2.
void ResetTally(int step)
{
    std::lock_guard lk(g_tally.lock);
    g_tally.timing = false;
    g_tally.firstStamp = 0;
    g_tally.rateFactor = 1 << step;
    g_tally.late = g_tally.timed = 0;
    for (int i = 0; i < kChannels; ++i) {
        g_tally.handed[i] = 0;
        g_tally.decoded[i].clear();
    }
}

void BM_FourTimesEveryFrameDecoded(benchmark::State& state)
{
    const int wallMs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        g_host->player.CloseFile();
        if (Open() != 0) {
            state.SkipWithError("open failed");
            break;
        }
        g_host->player.SetDecCallBack(nullptr, &OnDecoded);
        g_host->player.SetFrameMode(0);
        g_host->player.SetPlayRate(2);
        g_host->player.PlayFirstFrame();
        // The first frame is shown and served before the tally is cleared, so its decode is not
        // counted.
        ServeFor(300);
        ResetTally(2);
        const int t0 = g_host->player.GetPlayTime();
        QElapsedTimer t;
        t.start();
        g_host->player.Play();
        ServeFor(wallMs);
        const double wall = static_cast<double>(t.nsecsElapsed()) / 1e6;
        const int t1 = g_host->player.GetPlayTime();
        g_host->player.Pause(TRUE);
        // The lock is held to the end of the iteration while the sets are read.
        std::lock_guard lk(g_tally.lock);
        // Frames the recording holds for the played span: 5000 ms of wall time at 4x and 25 fps is
        // 5 * 4 * 25 = 500 per channel, well inside the 30 s recording.
        const double expectedFrames = wall / 1000.0 * 4 * kFps;
        double minShare = 1e9, sum = 0;
        for (int i = 0; i < kChannels; ++i) {
            const double share = static_cast<double>(g_tally.decoded[i].size()) / expectedFrames;
            minShare = std::min(minShare, share);
            sum += share;
        }
        state.counters["decoded_share_min"] = minShare;
        state.counters["decoded_share_mean"] = sum / kChannels;
        // Play time and wall time are compared in the same unit: 1.0 when the play clock advances
        // 4 per wall millisecond.
        state.counters["clock_ratio"] = (t1 - t0) / (4.0 * wall);
    }
    g_host->player.CloseFile();
}
BENCHMARK(BM_FourTimesEveryFrameDecoded)->Arg(5000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_TwiceEveryFramePainted(benchmark::State& state)
{
    const int wallMs = static_cast<int>(state.range(0));
    PaintCounter counter;
    counter.views = g_host->Views();
    for (auto _ : state) {
        g_host->player.CloseFile();
        if (Open() != 0) {
            state.SkipWithError("open failed");
            break;
        }
        g_host->player.SetPlayRate(1);
        g_host->player.PlayFirstFrame();
        ServeFor(300);
        ResetTally(1);
        {
            std::lock_guard lk(g_tally.lock);
            // Timing is enabled only after the reset, so pictures from the first-frame step are
            // not timed.
            g_tally.timing = true;
        }
        // The paint filter is installed just for the played span, so paints before Play are not
        // counted.
        qApp->installEventFilter(&counter);
        QElapsedTimer t;
        t.start();
        g_host->player.Play();
        ServeFor(wallMs);
        const double wall = static_cast<double>(t.nsecsElapsed()) / 1e6;
        qApp->removeEventFilter(&counter);
        g_host->player.Pause(TRUE);
        std::lock_guard lk(g_tally.lock);
        long handed = 0, paints = 0;
        for (int i = 0; i < kChannels; ++i) {
            handed += g_tally.handed[i];
            paints += counter.paints[i];
        }
        // At 2x for 5000 ms: 5 * 2 * 25 * 9 = 2250 pictures across the nine panes.
        const double expected = wall / 1000.0 * 2 * kFps * kChannels;
        state.counters["handed_share"] = handed / expected;
        state.counters["painted_share"] = paints / expected;
        // Zero when no picture was timed, so an empty run does not divide by zero.
        state.counters["late_share"] = g_tally.timed ? static_cast<double>(g_tally.late) / g_tally.timed : 0;
    }
    g_host->player.CloseFile();
}
BENCHMARK(BM_TwiceEveryFramePainted)->Arg(5000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: bench_playback_panes [--benchmark_* options of Google Benchmark]\n"
                        "Nine video panes on a 9-channel D1 group: opening, 4x with every frame, 2x "
                        "painted.\nRun pinned: taskset -c 0,1 bench_playback_panes\n");
            return 0;
        }
    // Offscreen unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    const fs::path root = fs::temp_directory_path() / ("vantor-panes-bench-" + std::to_string(::getpid()));
    std::fprintf(stderr, "making a 9-channel D1 group of %d s...\n", kSeconds);
    if (!MakeGroup(root)) {
        fs::remove_all(root);
        return 1;
    }
    // The sink factory, message poster and picture DC hooks are set before the host and its player
    // exist, so the first open already uses the counting sink.
    StrovaSetSinkFactory(&MakeCountingSink, nullptr);
    StrovaSetPostMessage(&strova::PostVideoMessage);
    StrovaSetPictureDC(&strova::LendVideoPictureDc, &strova::ReturnVideoPictureDc, nullptr);
    {
        // The host lives in this block so the player and windows are gone before benchmark
        // shutdown and the folder removal; g_host is cleared with it.
        Host host;
        g_host = &host;
        if (host.Make()) {
            ServeFor(200);
            benchmark::RunSpecifiedBenchmarks();
        }
        host.player.CloseFile();
        host.DestroyWindow();
        g_host = nullptr;
    }
    benchmark::Shutdown();
    fs::remove_all(root);
    return 0;
}

// What painting the panes costs: nine windows of 320x240 each get a 704x576 picture at 25 fps
// from library-like threads (one per channel, as the presenting threads hand them over), and
// the UI thread paints them scaled, with an on-screen text, for a few seconds at a time.
//
// Reported per run: cores = processor time of the whole process / wall time (goal: under one
// core at 1x on two cores), the pictures handed over and the surfaces' paints (a newer picture
// replaces one not yet painted, so a few less is no fault; far fewer means painting falls behind).
// Run offscreen, pinned to two cores: `QT_QPA_PLATFORM=offscreen taskset -c 0,1 bench_video_paint`.

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include "platform/afx/Afx.h"
#include "libs/strova/VideoSurface.h"
#include "platform/win/WndTable.h"

namespace
{
constexpr int kPanes = 9;
constexpr int kVideoW = 704;
constexpr int kVideoH = 576;
constexpr int kFps = 25;

double ProcessSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// Counts the pictures handed over to a window's sink.
class CountingSink : public IStrovaFrameSink
{
public:
    explicit CountingSink(std::shared_ptr<IStrovaFrameSink> inner) : m_inner(std::move(inner)) {}
    void OnPicture(const STROVA_PICTURE& p) override
    {
        m_inner->OnPicture(p);
        ++handed;
    }
    bool OnPlanes(const STROVA_PLANES& p) override
    {
        ++handed;
        return m_inner->OnPlanes(p);
    }
    std::atomic<long> handed{0};

private:
    std::shared_ptr<IStrovaFrameSink> m_inner;
};

// Counts paint events of widgets without a window handle: the surfaces laid over the panes.
class PaintCounter : public QObject
{
public:
    long paints = 0;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType() &&
            !vantor::win::HandleOf(static_cast<QWidget*>(object)))
            ++paints;
        return false;
    }
};

void BM_NinePanesAtNormalSpeed(benchmark::State& state)
{
    const int seconds = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<CWnd>> panes;
    std::vector<std::shared_ptr<CountingSink>> sinks;
    for (int i = 0; i < kPanes; ++i) {
        auto w = std::make_unique<CWnd>();
        w->CreateEx(0, nullptr, L"pane", WS_POPUP | WS_VISIBLE, (i % 3) * 320, (i / 3) * 240, 320, 240,
                    nullptr, nullptr);
        sinks.push_back(std::make_shared<CountingSink>(strova::MakeVideoSink(w->m_hWnd, nullptr)));
        panes.push_back(std::move(w));
    }
    // The decoder's planes, as the library hands them over: YUV 4:2:0.
    auto yuv = std::make_shared<std::vector<std::uint8_t>>(kVideoW * kVideoH * 3 / 2);
    for (int y = 0; y < kVideoH; ++y)
        for (int x = 0; x < kVideoW; ++x)
            (*yuv)[y * kVideoW + x] = static_cast<std::uint8_t>(16 + (x + y) % 220);
    for (int i = kVideoW * kVideoH; i < kVideoW * kVideoH * 3 / 2; ++i)
        (*yuv)[i] = static_cast<std::uint8_t>(64 + i % 128);
    const std::uint8_t* planes[3] = {yuv->data(), yuv->data() + kVideoW * kVideoH,
                                     yuv->data() + kVideoW * kVideoH * 5 / 4};
    STROVA_VIEW view{};
    view.nZoomFactor = 100;
    std::strcpy(view.osd[3].szText, "B-VT 1234");
    view.osd[3].nLeft = 10;
    view.osd[3].nTop = 70;
    view.osd[3].crColour = 0xFFFFFF;

    double cores = 0;
    long handed = 0;
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::vector<std::thread> feeders;
        for (int i = 0; i < kPanes; ++i)
            feeders.emplace_back([&, i] {
                auto next = std::chrono::steady_clock::now();
                std::uint64_t stamp = 0;
                while (!stop) {
                    const STROVA_PLANES p{i,
                                          kVideoW,
                                          kVideoH,
                                          AV_PIX_FMT_YUV420P,
                                          {planes[0], planes[1], planes[2]},
                                          {kVideoW, kVideoW / 2, kVideoW / 2},
                                          stamp,
                                          0,
                                          &view,
                                          yuv};
                    stamp += 1000000 / kFps;
                    sinks[i]->OnPlanes(p);
                    next += std::chrono::microseconds(1000000 / kFps);
                    std::this_thread::sleep_until(next);
                }
            });
        const double cpu0 = ProcessSeconds();
        QElapsedTimer wall;
        wall.start();
        // The UI thread idles in its event loop as the program's does.
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = ProcessSeconds() - cpu0;
        cores = cpu / (wall.elapsed() / 1000.0);
        stop = true;
        for (auto& t : feeders)
            t.join();
    }
    for (auto& s : sinks)
        handed += s->handed;
    state.counters["cores"] = cores;
    state.counters["pictures_handed"] = static_cast<double>(handed);
    state.counters["surface_paints"] = static_cast<double>(counter.paints);
    qApp->removeEventFilter(&counter);
    for (auto& w : panes)
        w->DestroyWindow();
}
BENCHMARK(BM_NinePanesAtNormalSpeed)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "usage: bench_video_paint [--benchmark_* options of Google Benchmark]\n"
                "Nine 320x240 panes painting 704x576 pictures at 25 fps for a few seconds; reports the\n"
                "cores used, the pictures handed over and the paints. Run offscreen, pinned:\n"
                "  QT_QPA_PLATFORM=offscreen taskset -c 0,1 bench_video_paint\n");
            return 0;
        }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

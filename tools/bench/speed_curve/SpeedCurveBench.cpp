// What a full day of speed samples costs the speed chart: 25 samples a second for 24 hours
// (2 160 000 points) are added as the main window adds them, then the chart is repainted
// through its window at each of the eight zoom levels, the window centred on noon.
//
// Reported: the time to add the day, and per zoom level the time of one repaint (goal: under
// one frame time, 40 ms, at every level) with the points in view. For comparison the G-sensor
// chart gets the same day of the generator's three axes and is repainted at the whole day and
// at one hour.
// Run offscreen, pinned to two cores: `QT_QPA_PLATFORM=offscreen taskset -c 0,1 bench_speed_curve`.

#include <benchmark/benchmark.h>

#include <cstdio>

#include <cstring>
#include <memory>
#include <string>

#include <QApplication>

#include "platform/afx/Afx.h"
#include "libs/strova/RecordingName.h"
#include "telemetry/WndSensor.h"
#include "telemetry/WndSpeedCurve.h"
#include "tools/mkrecorder/TelemetryModel.h"

namespace
{
constexpr int kSamplesPerSecond = 25;
constexpr int kDay = 86400;

// The speed chart with a count of its data paints.
class CountingSpeedChart : public CWndSpeedCurve
{
public:
    long paints = 0;

protected:
    void DrawData(HDC hdc, const RECT* plot, double start, double end) override
    {
        ++paints;
        CWndSpeedCurve::DrawData(hdc, plot, start, end);
    }
};

struct Bench
{
    CWnd host;
    CountingSpeedChart chart;
    CWndSensor sensor;
    FILE_INFO info{};
};

Bench& Shared()
{
    static std::unique_ptr<Bench> bench;
    if (!bench) {
        bench = std::make_unique<Bench>();
        bench->host.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 260, nullptr, nullptr);
        bench->chart.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 260), &bench->host, 201);
        bench->sensor.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 260), &bench->host, 203);
        SYSTEMTIME start{};
        start.wYear = 2026;
        start.wMonth = 3;
        start.wDay = 5;
        bench->info.stStart = start;
        bench->info.nDurationMs = kDay * 1000 - 1;
        bench->info.ullStartStamp = strova::StampFromLocalTime(start);
        // Shown and exposed before the first repaint is asked for.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }
    return *bench;
}

void AddDay(Bench& b)
{
    mkrecorder::CTelemetryModel model(5);
    b.chart.Clear();
    b.chart.SetFileInfo(&b.info);
    const ULONGLONG step = 1000000 / kSamplesPerSecond;
    for (long i = 0; i < static_cast<long>(kDay) * kSamplesPerSecond; ++i) {
        const double t = static_cast<double>(i) / kSamplesPerSecond;
        b.chart.AddPoint(b.info.ullStartStamp + static_cast<ULONGLONG>(i) * step,
                         static_cast<unsigned>(model.SpeedKmh(t)));
    }
}

void BM_AddFullDay(benchmark::State& state)
{
    Bench& b = Shared();
    for (auto _ : state)
        AddDay(b);
    state.counters["points"] = static_cast<double>(b.chart.GetCurve().GetPointCount());
}

void BM_RepaintAtLevel(benchmark::State& state)
{
    Bench& b = Shared();
    if (b.chart.GetCurve().GetPointCount() == 0)
        AddDay(b);
    const int level = static_cast<int>(state.range(0));
    const int span = b.chart.GetTimeScale().GetLevelInfo(level).nSpan;
    b.chart.SetTimeRange(kDay / 2 - span / 2, kDay / 2 + span / 2);
    const long before = b.chart.paints;
    for (auto _ : state) {
        b.chart.Invalidate(TRUE);
        b.chart.UpdateWindow();
    }
    if (b.chart.paints - before != static_cast<long>(state.iterations()))
        state.SkipWithError(("the window repainted " + std::to_string(b.chart.paints - before) +
                             " times in " + std::to_string(state.iterations()) + " iterations")
                                .c_str());
    state.SetLabel(QString::fromStdWString(b.chart.GetTimeScale().GetLevelName().Str()).toStdString());
    state.counters["points_in_view"] = static_cast<double>(span) * kSamplesPerSecond;
}

void BM_SensorRepaint(benchmark::State& state)
{
    Bench& b = Shared();
    if (b.sensor.GetDays().empty()) {
        mkrecorder::CTelemetryModel model(5);
        b.sensor.SetFileInfo(&b.info, 0);
        b.sensor.Clear();
        const ULONGLONG step = 1000000 / kSamplesPerSecond;
        for (long i = 0; i < static_cast<long>(kDay) * kSamplesPerSecond; ++i) {
            const ULONGLONG stamp = b.info.ullStartStamp + static_cast<ULONGLONG>(i) * step;
            const FRAME_DATA frame = model.At(stamp);
            GSENSOR_DATA g{};
            std::memcpy(&g, frame.byRecords + sizeof(GPS_DATA), sizeof g);
            b.sensor.AddSample(stamp, g.nX * 1024 / g.nDivisor, g.nY * 1024 / g.nDivisor,
                               g.nZ * 1024 / g.nDivisor);
        }
    }
    const int level = static_cast<int>(state.range(0));
    const int span = b.sensor.GetTimeScale().GetLevelInfo(level).nSpan;
    b.sensor.SetTimeRange(kDay / 2 - span / 2, kDay / 2 + span / 2);
    for (auto _ : state) {
        b.sensor.Invalidate(TRUE);
        b.sensor.UpdateWindow();
    }
    const SENSOR_DAY& day = b.sensor.GetDays().front();
    state.counters["stored_points"] =
        static_cast<double>(day.vecX.size() + day.vecY.size() + day.vecZ.size());
    state.SetLabel(QString::fromStdWString(b.sensor.GetTimeScale().GetLevelName().Str()).toStdString());
}

BENCHMARK(BM_AddFullDay)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RepaintAtLevel)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SensorRepaint)->Arg(7)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: bench_speed_curve [--benchmark_* options of Google Benchmark]\n"
                        "A full day of speed samples added to the speed chart, then repainted at every zoom "
                        "level.\nRun pinned: QT_QPA_PLATFORM=offscreen taskset -c 0,1 bench_speed_curve\n");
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

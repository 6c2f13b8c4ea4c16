// What a day's track costs the map: 86,400 points (a day at one point a second, the
// generated recorder's route) pushed through the C API and drawn, then the repaint of a
// 1280x800 map while it is panned by drags and zoomed by the wheel, as a person does it.
// Goal: every repaint under 40 ms on two cores. Offline map (the grid), so no network.
// Run pinned to two cores: `QT_QPA_PLATFORM=offscreen taskset -c 0,1 bench_map_draw`.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>
#include <QWidget>

#include "platform/afx/Afx.h"
#include "platform/win/WinHost.h"
#include "libs/geomo/geomo.h"
#include "tools/mkrecorder/TelemetryModel.h"

namespace
{
constexpr int kW = 1280;
constexpr int kH = 800;
constexpr int kDaySeconds = 86400;

struct Position
{
    wchar_t lon[24];
    wchar_t lat[24];
};

// The route as the program hands it over: seven-decimal texts.
const std::vector<Position>& DayRoute()
{
    static std::vector<Position> route = [] {
        std::vector<Position> r(kDaySeconds);
        mkrecorder::CTelemetryModel model(3);
        const std::uint64_t day = 19860ull * 86400ull * 1000000ull;
        for (int s = 0; s < kDaySeconds; ++s) {
            FRAME_DATA frame = model.At(day + static_cast<std::uint64_t>(s) * 1000000ull);
            GPS_DATA gps;
            std::memcpy(&gps, frame.byRecords, sizeof(gps));
            swprintf(r[s].lon, 24, L"%.07f", gps.dLongitude);
            swprintf(r[s].lat, 24, L"%.07f", gps.dLatitude);
        }
        return r;
    }();
    return route;
}

class CHostWnd : public CWnd
{
public:
    BOOL CreateHost()
    {
        return CreateEx(0, nullptr, L"map", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr);
    }
};

// A map with the whole day's track and the vehicle at the day's end, centred on it.
struct DayMap
{
    CHostWnd host;
    int map = 0;
    int track = 0;
    QWidget* widget = nullptr;

    explicit DayMap(int zoom)
    {
        host.CreateHost();
        const auto& route = DayRoute();
        MAP_InitMap(0, host.m_hWnd, zoom, route.back().lon, route.back().lat, 0, L"default", 1, L"0,1", &map);
        MAP_ShowToolbar(map, 8, 1);
        MAP_TKInsertTrack(map, &track);
        for (const Position& p : route)
            MAP_TKPushPoint(track, p.lon, p.lat);
        MAP_TKDrawPoint(track);
        MAP_InsertVehicle(map, 0);
        MAP_UpdateVehicle(map, 0, route.back().lon, route.back().lat, 2, 0, L"42.0 km/h", L"",
                          L"<b>Time:</b> 23:59:59");
        MAP_SelectVehicle(map, 0);
        for (QWidget* child : vantor::win::HostWidgetOf(host.m_hWnd)->findChildren<QWidget*>())
            widget = child;
    }
    ~DayMap()
    {
        MAP_FreeMap(map);
        host.DestroyWindow();
        QApplication::processEvents();
    }
    // One full repaint of the map into an off-screen picture, as a window capture does.
    void Repaint(QPixmap& target) { widget->render(&target); }
};

void Send(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void BM_PushDayTrack(benchmark::State& state)
{
    CHostWnd host;
    host.CreateHost();
    const auto& route = DayRoute();
    int map = 0;
    MAP_InitMap(0, host.m_hWnd, 14, route[0].lon, route[0].lat, 0, L"default", 1, L"0", &map);
    for (auto _ : state) {
        int track = 0;
        MAP_TKInsertTrack(map, &track);
        for (const Position& p : route)
            MAP_TKPushPoint(track, p.lon, p.lat);
        MAP_TKDrawPoint(track);
        state.PauseTiming();
        MAP_TKDeleteTrack(track);
        state.ResumeTiming();
    }
    state.counters["points"] = kDaySeconds;
    MAP_FreeMap(map);
    host.DestroyWindow();
}
BENCHMARK(BM_PushDayTrack)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole day drawn at a zoom: 12 shows most of the route, 16 (the program's centre
// zoom) a few streets of it.
void BM_RepaintDayTrack(benchmark::State& state)
{
    DayMap day(static_cast<int>(state.range(0)));
    QPixmap target(kW, kH);
    for (auto _ : state)
        day.Repaint(target);
}
BENCHMARK(BM_RepaintDayTrack)->Arg(10)->Arg(12)->Arg(14)->Arg(16)->Unit(benchmark::kMillisecond);

// A drag by 40 pixels, then the repaint it causes.
void BM_PanRepaint(benchmark::State& state)
{
    DayMap day(static_cast<int>(state.range(0)));
    QPixmap target(kW, kH);
    int step = 0;
    for (auto _ : state) {
        const QPointF from(kW / 2.0, kH / 2.0);
        const QPointF by = (step++ % 2) ? QPointF(40, 25) : QPointF(-40, -25);
        Send(day.widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
        Send(day.widget, QEvent::MouseMove, from + by, Qt::LeftButton);
        Send(day.widget, QEvent::MouseButtonRelease, from + by, Qt::NoButton);
        day.Repaint(target);
    }
}
BENCHMARK(BM_PanRepaint)->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);

// One wheel step in or out about a point off the middle, then the repaint it causes.
void BM_ZoomRepaint(benchmark::State& state)
{
    DayMap day(13);
    QPixmap target(kW, kH);
    int step = 0;
    for (auto _ : state) {
        const QPointF at(kW * 0.4, kH * 0.6);
        QWheelEvent wheel(at, day.widget->mapToGlobal(at), QPoint(), QPoint(0, (step++ % 2) ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(day.widget, &wheel);
        day.Repaint(target);
    }
}
BENCHMARK(BM_ZoomRepaint)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: bench_map_draw [--benchmark_* options of Google Benchmark]\n"
                        "A day's track through the map's C API, then repaints while panning and "
                        "zooming.\nRun pinned: QT_QPA_PLATFORM=offscreen taskset -c 0,1 bench_map_draw\n");
            return 0;
        }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    DayRoute();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MAP_UnInitialize();
    return 0;
}

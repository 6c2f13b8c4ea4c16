// The map through its C API in a real window: the offline grid with a track and a vehicle,
// handles, the tool bar's callback, following the host, and what it refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <QWidget>

#include "MapTestSupport.h"
#include "libs/geomo/geomo.h"

using namespace maptest;
using vantor::test::PumpUntil;

namespace
{
constexpr int kW = 640;
constexpr int kH = 480;
// Colours the map is expected to draw for its background, a track and the vehicle's disc; each
// check allows a tolerance around them.
const QRgb kPaper = qRgb(244, 241, 234);
const QRgb kTrackBlue = qRgb(30, 111, 217);
const QRgb kVehicleBlue = qRgb(22, 96, 196);

// The API takes coordinates as text, so each one is printed with seven decimals.
std::wstring Deg(double v)
{
    wchar_t buf[32];
    swprintf(buf, 32, L"%.7f", v);
    return buf;
}

class MapViewTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_host.CreateHost(kW, kH)); }
    // The map is freed before its host window is destroyed; a test that frees the map itself sets
    // m_nMap to 0 first.
    void TearDown() override
    {
        if (m_nMap)
            MAP_FreeMap(m_nMap);
        m_host.DestroyWindow();
    }

    // Returns 0 when initialising fails, which the EXPECT reports; the map goes into m_host unless
    // another host is given.
    int MakeMap(double lon, double lat, int zoom, CHostWnd* host = nullptr)
    {
        int map = 0;
        EXPECT_EQ(MAP_InitMap(0, (host ? host : &m_host)->m_hWnd, zoom, Deg(lon).c_str(), Deg(lat).c_str(), 0,
                              L"default", 1, L"0,1", &map),
                  0);
        return map;
    }

    MapFixture m_fixture;
    CHostWnd m_host;
    int m_nMap = 0;
};

TEST_F(MapViewTest, OfflineMapDrawsGridTrackAndVehicle)
{
    const double lon0 = 13.40, lat0 = 52.50;
    m_nMap = MakeMap(lon0, lat0, 15);
    ASSERT_NE(m_nMap, 0);
    int track = 0;
    ASSERT_EQ(MAP_TKInsertTrack(m_nMap, &track), 0);
    // An L-shaped route: east along the latitude, then north.
    std::vector<std::pair<double, double>> route;
    // 41 points stepping 0.0002° east from lon0 − 0.004 to lon0 + 0.004, at lat0 − 0.002.
    for (int i = 0; i <= 40; ++i)
        route.push_back({lon0 - 0.004 + i * 0.0002, lat0 - 0.002});
    // 30 points north from there, ending at lat0 + 0.001, where the vehicle is then put.
    for (int i = 1; i <= 30; ++i)
        route.push_back({lon0 + 0.004, lat0 - 0.002 + i * 0.0001});
    for (auto [lon, lat] : route)
        ASSERT_EQ(MAP_TKPushPoint(track, Deg(lon).c_str(), Deg(lat).c_str()), 0);
    ASSERT_EQ(MAP_TKDrawPoint(track), 0);
    ASSERT_EQ(MAP_InsertVehicle(m_nMap, 0), 0);
    ASSERT_EQ(MAP_SetVehicleName(m_nMap, 0, L"B-VT 2024"), 0);
    auto [vLon, vLat] = route.back();
    ASSERT_EQ(MAP_UpdateVehicle(m_nMap, 0, Deg(vLon).c_str(), Deg(vLat).c_str(), 0, 0, L"42.0 km/h", L"",
                                L"<b>Speed</b>: 42"),
              0);

    QImage image = Grab(m_host.m_hWnd);
    SaveArtifact(image, "geomo_offline_track.png");
    ASSERT_EQ(image.size(), QSize(kW, kH));
    // The track shows in its blue halfway along both legs; the paper shows away from it.
    QPointF east = ScreenOf(route[20].first, route[20].second, lon0, lat0, 15, kW, kH);
    QPointF north = ScreenOf(route[55].first, route[55].second, lon0, lat0, 15, kW, kH);
    // route[20] lies at lon0 itself on the east leg; route[55] is the 15th step north, at lat0 −
    // 0.0005.
    EXPECT_TRUE(ColourNear(image, east, kTrackBlue, 1)) << east.x() << "," << east.y();
    EXPECT_TRUE(ColourNear(image, north, kTrackBlue, 1)) << north.x() << "," << north.y();
    // At zoom 15 the vehicle is about 93 pixels right of centre (0.004° × 23,302 px per degree);
    // its disc is sampled 9 pixels below that point.
    QPointF vehicle = ScreenOf(vLon, vLat, lon0, lat0, 15, kW, kH);
    // The marker's disc is blue around its white arrow.
    EXPECT_TRUE(ColourNear(image, vehicle + QPointF(0, 9), kVehicleBlue, 1, 30));
    EXPECT_TRUE(ColourNear(image, vehicle, qRgb(255, 255, 255), 2, 30));
    // (160, 360) lies left of where the route starts, about x 227, so it should show plain paper.
    EXPECT_TRUE(Near(image.pixel(kW / 4, kH * 3 / 4), kPaper, 12));
    // Grid lines run through the plain: some pixel rows hold the darker line colour.
    int lineRows = 0;
    // Column kW/5 is scanned from y 40 to 439 for the grid line colour, within 10.
    for (int y = 40; y < kH - 40; ++y)
        lineRows += Near(image.pixel(kW / 5, y), qRgb(200, 192, 178), 10) ? 1 : 0;
    EXPECT_GE(lineRows, 1);
}

TEST_F(MapViewTest, TrackShowsOnlyUpToTheLastDrawnPoint)
{
    const double lon0 = 13.40, lat0 = 52.50;
    m_nMap = MakeMap(lon0, lat0, 15);
    int track = 0;
    ASSERT_EQ(MAP_TKInsertTrack(m_nMap, &track), 0);
    // Only the first two points are drawn; the third is pushed after the draw, so the segment
    // toward lon0 + 0.005 stays hidden until the next draw.
    MAP_TKPushPoint(track, Deg(lon0 - 0.005).c_str(), Deg(lat0).c_str());
    MAP_TKPushPoint(track, Deg(lon0 - 0.001).c_str(), Deg(lat0).c_str());
    MAP_TKDrawPoint(track);
    MAP_TKPushPoint(track, Deg(lon0 + 0.005).c_str(), Deg(lat0).c_str());
    QImage image = Grab(m_host.m_hWnd);
    EXPECT_TRUE(ColourNear(image, ScreenOf(lon0 - 0.003, lat0, lon0, lat0, 15, kW, kH), kTrackBlue, 1));
    EXPECT_FALSE(ColourNear(image, ScreenOf(lon0 + 0.003, lat0, lon0, lat0, 15, kW, kH), kTrackBlue, 1));
    MAP_TKDrawPoint(track);
    image = Grab(m_host.m_hWnd);
    EXPECT_TRUE(ColourNear(image, ScreenOf(lon0 + 0.003, lat0, lon0, lat0, 15, kW, kH), kTrackBlue, 1));
    // Deleting removes the drawn line as well and makes the handle stale.
    ASSERT_EQ(MAP_TKDeleteTrack(track), 0);
    image = Grab(m_host.m_hWnd);
    EXPECT_FALSE(ColourNear(image, ScreenOf(lon0 - 0.003, lat0, lon0, lat0, 15, kW, kH), kTrackBlue, 1));
    EXPECT_EQ(MAP_TKPushPoint(track, L"13.4", L"52.5"), MAP_ERR_HANDLE);
}

TEST_F(MapViewTest, TwoMapsNeverShareATrackHandle)
{
    CHostWnd second;
    ASSERT_TRUE(second.CreateHost(320, 240));
    m_nMap = MakeMap(13.4, 52.5, 14);
    // A second map in its own window, so handles from two maps can be compared.
    int other = MakeMap(116.4, 39.9, 14, &second);
    ASSERT_NE(other, m_nMap);
    std::vector<int> handles;
    for (int i = 0; i < 3; ++i) {
        int a = 0, b = 0;
        ASSERT_EQ(MAP_TKInsertTrack(m_nMap, &a), 0);
        ASSERT_EQ(MAP_TKInsertTrack(other, &b), 0);
        // Handles alternate between the maps: even indexes belong to m_nMap, odd ones to `other`.
        handles.push_back(a);
        handles.push_back(b);
    }
    for (std::size_t i = 0; i < handles.size(); ++i)
        for (std::size_t j = i + 1; j < handles.size(); ++j)
            EXPECT_NE(handles[i], handles[j]);
    // A point pushed through one map's handle lands on that map only; a freed map's tracks
    // are gone with it and their handles are not given again.
    EXPECT_EQ(MAP_TKPushPoint(handles[1], L"116.4", L"39.9"), 0);
    ASSERT_EQ(MAP_FreeMap(other), 0);
    // handles[1] and handles[3] belonged to `other`, so after the free both are refused.
    EXPECT_EQ(MAP_TKPushPoint(handles[1], L"116.4", L"39.9"), MAP_ERR_HANDLE);
    EXPECT_EQ(MAP_TKDeleteTrack(handles[3]), MAP_ERR_HANDLE);
    int fresh = 0;
    ASSERT_EQ(MAP_TKInsertTrack(m_nMap, &fresh), 0);
    for (int h : handles)
        EXPECT_NE(fresh, h);
    EXPECT_EQ(MAP_TKPushPoint(handles[0], L"13.4", L"52.5"), 0);
    second.DestroyWindow();
}

struct CallbackLog
{
    int calls = 0;
    int event = 0;
    std::wstring text;
    int index = -1;
    void* user = nullptr;
};
// Set only around the synchronous Click; g_calledInsideClick records whether any callback ran
// while it was set.
thread_local bool t_inClick = false;
bool g_calledInsideClick = false;

void MarkerCallback(int event, const wchar_t* text, int index, int, void* user)
{
    auto* log = static_cast<CallbackLog*>(user);
    ++log->calls;
    log->event = event;
    // A null text is logged as empty; the fourth argument is ignored.
    log->text = text ? text : L"";
    log->index = index;
    log->user = user;
    g_calledInsideClick = g_calledInsideClick || t_inClick;
}

TEST_F(MapViewTest, KindCallbackArrivesAfterTheClickWasHandled)
{
    m_nMap = MakeMap(13.4, 52.5, 14);
    CallbackLog log;
    ASSERT_EQ(MAP_SetMapMarkerCB(m_nMap, &log, MarkerCallback), 0);
    ASSERT_EQ(MAP_ShowToolbar(m_nMap, 8, 1), 0);
    QWidget* map = MapWidgetOf(m_host.m_hWnd);
    ASSERT_NE(map, nullptr);
    QImage image = Grab(m_host.m_hWnd);
    SaveArtifact(image, "geomo_toolbar.png");
    // The kind buttons sit at the top right, the current kind (0, the left one) marked blue;
    // find the second one by walking left from the right edge past the white button.
    const int y = 8 + 14;
    // x starts at 622, inside the rightmost kind button, which must be white; the walk left stops
    // at the first pixel in the marked blue.
    int x = kW - 8 - 10;
    ASSERT_TRUE(Near(image.pixel(x, y), qRgb(255, 255, 255), 20));
    while (x > kW / 2 && !Near(image.pixel(x, y), qRgb(22, 96, 196), 20))
        --x;
    ASSERT_GT(x, kW / 2) << "no marked kind button";
    g_calledInsideClick = false;
    t_inClick = true;
    // kW − 8 − 20 = 612 hits the right, unmarked button, which is kind 1.
    Click(map, QPointF(kW - 8 - 20, y));
    t_inClick = false;
    // No call yet: the callback is queued, and only pumping the event loop, for up to 5000 ms,
    // delivers it.
    EXPECT_EQ(log.calls, 0);
    ASSERT_TRUE(PumpUntil([&] { return log.calls > 0; }, 5000));
    EXPECT_FALSE(g_calledInsideClick);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.event, MAP_EVENT_KIND);
    EXPECT_EQ(log.text, L"1");
    // Kind 1 comes back both as the text "1" and as the index.
    EXPECT_EQ(log.index, 1);
    EXPECT_EQ(log.user, &log);
}

TEST_F(MapViewTest, CallbackOfAFreedMapNeverArrives)
{
    m_nMap = MakeMap(13.4, 52.5, 14);
    CallbackLog log;
    MAP_SetMapMarkerCB(m_nMap, &log, MarkerCallback);
    MAP_ShowToolbar(m_nMap, 8, 1);
    // The click queues a callback, then the map is freed before any pumping, so 100 ms of events
    // must deliver nothing.
    Click(MapWidgetOf(m_host.m_hWnd), QPointF(kW - 8 - 20, 8 + 14));
    ASSERT_EQ(MAP_FreeMap(m_nMap), 0);
    m_nMap = 0;
    vantor::test::PumpFor(100);
    EXPECT_EQ(log.calls, 0);
}

TEST_F(MapViewTest, ZoomButtonsDragAndClickOnTheVehicle)
{
    m_nMap = MakeMap(13.4, 52.5, 14);
    MAP_ShowToolbar(m_nMap, 8, 0);
    MAP_InsertVehicle(m_nMap, 0);
    MAP_UpdateVehicle(m_nMap, 0, L"13.4", L"52.5", 2, 0, L"", L"", L"<span class='b'>Time:</span>12:00<br/>");
    QWidget* map = MapWidgetOf(m_host.m_hWnd);
    ASSERT_NE(map, nullptr);
    const QPointF centre(kW / 2.0, kH / 2.0);
    // Closed at first: the area above the marker is paper; a click opens the white popup.
    auto popupShows = [&] {
        QImage image = Grab(m_host.m_hWnd);
        int white = 0;
        // Counts near-white pixels in a 60 × 20 box from 50 to 30 pixels above the centre; the
        // popup counts as shown when more than half, 600 of 1200, are white.
        for (int y = kH / 2 - 50; y < kH / 2 - 30; ++y)
            for (int x = kW / 2 - 30; x < kW / 2 + 30; ++x)
                white += Near(image.pixel(x, y), qRgb(255, 255, 255), 6) ? 1 : 0;
        return white > 20 * 60 / 2;
    };
    EXPECT_FALSE(popupShows());
    Click(map, centre);
    EXPECT_TRUE(popupShows());
    Click(map, centre);
    EXPECT_FALSE(popupShows());
    // Zoom in with the "+" button keeps the vehicle in the middle; a drag moves it along.
    Click(map, QPointF(8 + 15, 8 + 15));
    // The "+" button was clicked at (23, 23) and the vehicle stays centred, so after dragging by
    // (100, 50) its disc is expected 9 pixels below the moved point and gone from the centre.
    Drag(map, centre, centre + QPointF(100, 50));
    QImage moved = Grab(m_host.m_hWnd);
    EXPECT_TRUE(ColourNear(moved, centre + QPointF(100, 50 + 9), kVehicleBlue, 1, 30));
    EXPECT_FALSE(ColourNear(moved, centre + QPointF(0, 9), kVehicleBlue, 1, 30));
}

TEST_F(MapViewTest, PopupLoadsNothingItsTextNames)
{
    // A picture the popup's text points at, by path and by URL: neither may be read.
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    const std::string file = m_fixture.Dir().Child("red.png");
    ASSERT_TRUE(red.save(QString::fromStdString(file)));
    const std::wstring html = L"<b>Plate:</b> X<br/><img src=\"" +
                              QString::fromStdString(file).toStdWString() +
                              L"\" width=40 height=40><img src=\"file://" +
                              QString::fromStdString(file).toStdWString() + L"\" width=40 height=40>";
    m_nMap = MakeMap(13.4, 52.5, 14);
    MAP_InsertVehicle(m_nMap, 0);
    MAP_UpdateVehicle(m_nMap, 0, L"13.4", L"52.5", 0, 0, L"", L"", html.c_str());
    MAP_SelectVehicle(m_nMap, 0);
    QImage image = Grab(m_host.m_hWnd);
    int redPixels = 0;
    // Any pixel within 60 of pure red counts; SelectVehicle has opened the popup, so a loaded
    // picture would show.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            redPixels += Near(image.pixel(x, y), qRgb(255, 0, 0), 60) ? 1 : 0;
    EXPECT_EQ(redPixels, 0);
}

TEST_F(MapViewTest, FollowsItsHostAndReportsLoaded)
{
    m_nMap = MakeMap(13.4, 52.5, 14);
    // Nonzero means still loading: right after init the map reports not loaded, and the pump waits
    // up to 5000 ms for 0.
    EXPECT_NE(MAP_IsLoadComplete(m_nMap), 0);
    ASSERT_TRUE(PumpUntil([&] { return MAP_IsLoadComplete(m_nMap) == 0; }, 5000));
    // Handle 0 does not report loaded.
    EXPECT_NE(MAP_IsLoadComplete(0), 0);
    m_host.MoveWindow(0, 0, 400, 300);
    EXPECT_EQ(MAP_MoveWnd(m_nMap), 0);
    QWidget* map = MapWidgetOf(m_host.m_hWnd);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->size(), QSize(400, 300));
    QImage image = Grab(m_host.m_hWnd);
    EXPECT_EQ(image.size(), QSize(400, 300));
    // Paper at x 395, near the new right edge, shows that the map painted the area it gained.
    EXPECT_TRUE(ColourNear(image, QPointF(395, 150), kPaper, 4, 12));
}

TEST_F(MapViewTest, RefusesBadArgumentsAndStaleHandles)
{
    int map = 0;
    // A null window fails with MAP_ERR_WINDOW and leaves the output at 0.
    EXPECT_EQ(MAP_InitMap(0, nullptr, 14, L"13.4", L"52.5", 0, L"default", 1, L"0", &map), MAP_ERR_WINDOW);
    EXPECT_EQ(map, 0);
    EXPECT_EQ(MAP_InitMap(0, m_host.m_hWnd, 14, L"13.4", L"52.5", 0, L"default", 1, L"0", nullptr),
              MAP_ERR_ARGUMENT);
    // Settings that hold no position still give a map, of the whole world.
    ASSERT_EQ(MAP_InitMap(0, m_host.m_hWnd, 14, L"east", L"", 0, L"default", 1, L"", &m_nMap), 0);
    // Trailing characters and a longitude past 180 are refused; surrounding spaces and a negative
    // latitude are accepted.
    EXPECT_EQ(MAP_SetCenter(m_nMap, L"13.4x", L"52.5", 16, 0), MAP_ERR_ARGUMENT);
    EXPECT_EQ(MAP_SetCenter(m_nMap, L"181", L"52.5", 16, 0), MAP_ERR_ARGUMENT);
    EXPECT_EQ(MAP_SetCenter(m_nMap, L" 13.4 ", L"-52.5", 16, 0), 0);
    // Vehicles 5 and 0 were never inserted, so both give stale-handle errors, while −1 is refused
    // as an argument.
    EXPECT_EQ(MAP_UpdateVehicle(m_nMap, 5, L"13.4", L"52.5", 0, 0, L"", L"", L""), MAP_ERR_HANDLE);
    EXPECT_EQ(MAP_InsertVehicle(m_nMap, -1), MAP_ERR_ARGUMENT);
    EXPECT_EQ(MAP_DeleteVehicle(m_nMap, 0), MAP_ERR_HANDLE);
    EXPECT_EQ(MAP_SetCenter(m_nMap + 1000, L"13.4", L"52.5", 16, 0), MAP_ERR_HANDLE);
    int result = 0;
    std::thread([&] { result = MAP_SetCenter(m_nMap, L"13.4", L"52.5", 16, 0); }).join();
    EXPECT_EQ(result, MAP_ERR_THREAD);
    const int freed = m_nMap;
    ASSERT_EQ(MAP_FreeMap(freed), 0);
    m_nMap = 0;
    EXPECT_EQ(MAP_FreeMap(freed), MAP_ERR_HANDLE);
    EXPECT_EQ(MAP_SetCenter(freed, L"13.4", L"52.5", 16, 0), MAP_ERR_HANDLE);
}

TEST_F(MapViewTest, MapGoesWithItsHostWindow)
{
    CHostWnd host;
    ASSERT_TRUE(host.CreateHost(200, 200));
    int map = MakeMap(13.4, 52.5, 14, &host);
    // Destroying the host and pumping for 50 ms frees the map along with it, so its handle is
    // refused afterwards.
    host.DestroyWindow();
    vantor::test::PumpFor(50);
    EXPECT_EQ(MAP_SetCenter(map, L"13.4", L"52.5", 16, 0), MAP_ERR_HANDLE);
    EXPECT_EQ(MAP_FreeMap(map), MAP_ERR_HANDLE);
}
} // namespace

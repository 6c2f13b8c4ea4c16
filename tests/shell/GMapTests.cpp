// The map wrapper over the real map library in a real window: the kind list, the vehicle
// and track life, the snapshot popup, the coordinate conversions handed to the shell, and
// the map of a generated recording's route, offline and with tiles from a loopback server.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <QImage>
#include <QString>
#include <QWidget>

#include "platform/afx/Afx.h"
#include "platform/win/WinHost.h"
#include "common/Language.h"
#include "shell/Setting.h"
#include "shell/ShellText.h"
#include "shell/GMap.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPump.h"
#include "tests/support/TestTileServer.h"
#include "tools/mkrecorder/Mkrecorder.h"
#include "tools/mkrecorder/TelemetryModel.h"

using vantor::test::PumpFor;
using vantor::test::PumpUntil;
using vantor::test::TempDir;

namespace
{
// The host window's size in pixels; the colour checks measure their rectangles from its centre (kW
// / 2, kH / 2), which is where the map centre and the vehicle are expected to land.
constexpr int kW = 720;
constexpr int kH = 480;

// Sets an environment variable for the object's lifetime. The destructor puts back the earlier
// value if there was one, and removes the variable otherwise.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        // Records whether the variable existed, so the destructor can tell an empty old value from
        // an absent one.
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { m_had ? (void)setenv(m_name.c_str(), m_old.c_str(), 1) : (void)unsetenv(m_name.c_str()); }

private:
    std::string m_name, m_old;
    bool m_had = false;
};

// A borderless, visible popup window at the screen origin with the requested size. It is the map's
// parent, and Grab captures the widget behind it.
class CHostWnd : public CWnd
{
public:
    BOOL CreateHost(int width, int height)
    {
        return CreateEx(0, nullptr, L"map frame", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                        nullptr);
    }
};

// Converts UTF-8 text to a wide string through QString, so non-ASCII bytes in temporary paths
// reach the wide settings and language calls intact.
std::wstring W(const std::string& s)
{
    return QString::fromStdString(s).toStdWString();
}

// Renders the Qt widget behind a native host handle into a 32-bit RGB image. It returns a null
// image when the handle has no widget.
QImage Grab(HWND host)
{
    QWidget* widget = vantor::win::HostWidgetOf(host);
    return widget ? widget->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

void SaveArtifact(const QImage& image, const std::string& name)
{
    std::filesystem::create_directories(vantor::test::ArtifactDir());
    image.save(QString::fromStdString((vantor::test::ArtifactDir() / name).string()));
}

// Compares each channel with a strict bound and ignores alpha: with a tolerance of 30, channels
// may differ by at most 29.
bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) < tolerance && std::abs(qGreen(a) - qGreen(b)) < tolerance &&
           std::abs(qBlue(a) - qBlue(b)) < tolerance;
}

// Counts matching pixels over the rectangle's inclusive edges. QRect(300, 238, 40, 5) has right()
// 339 and bottom() 242, so it visits 40 × 5 = 200 pixels. The rectangle must lie inside the image.
int CountColour(const QImage& image, QRect area, QRgb colour, int tolerance)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += Near(image.pixel(x, y), colour, tolerance) ? 1 : 0;
    return n;
}

// A private program folder (with the MapType.ini a test writes), settings, cache and
// English texts; the map library started as the application starts it.
class GMapTest : public ::testing::Test
{
protected:
    // m_dir is declared before m_config and m_cache, so it exists when they are built from its
    // children. Order matters here: the app folder is set first, then the settings singleton is
    // released so its next instance reads the new folder, then the language file is chosen, and
    // only then is the map library started and given its language.
    GMapTest()
        : m_config("XDG_CONFIG_HOME", m_dir.Child("config")), m_cache("XDG_CACHE_HOME", m_dir.Child("cache"))
    {
        std::filesystem::create_directories(m_dir.Child("app"));
        CSetting::SetAppFolderForTest(W(m_dir.Child("app") + "/").c_str());
        CSetting::ReleaseInstance();
        CLanguage::GetInstance()->SetLanguageFile(
            W(std::string(VANTOR_SOURCE_DIR) + "/assets/language/english").c_str());
        CGMap::Initialize();
        CGMap::InitLangague(L"english");
    }
    // Undoes the constructor in reverse. The map library is released, then the settings singleton,
    // and the test app folder is cleared so later suites do not see this one.
    ~GMapTest() override
    {
        CGMap::UnInitialize();
        CSetting::ReleaseInstance();
        CSetting::SetAppFolderForTest(L"");
    }
    void SetUp() override { ASSERT_TRUE(m_host.CreateHost(kW, kH)); }
    // The map is freed while its host window still exists, and only then is the window destroyed.
    void TearDown() override
    {
        m_map.FreeMap();
        m_host.DestroyWindow();
    }

    void WriteMapTypes(const std::string& text)
    {
        vantor::test::WriteFile(m_dir.Child("app") + "/MapType.ini", text);
    }

    TempDir m_dir;
    ScopedEnv m_config, m_cache;
    CHostWnd m_host;
    CGMap m_map;
};

// Each case deletes MapType.ini before writing its own, so no case sees the previous one's file.
// Without a file the list is just "0". A zero or negative COUNT gives the same "0,1,3" as a full
// three-entry file. COUNT=2 with only MAP_0 present gives "5,0".
TEST_F(GMapTest, KindListFollowsMapTypeIni)
{
    struct Case
    {
        const char* ini; // null: no MapType.ini
        const wchar_t* list;
    };
    const Case cases[] = {
        {nullptr, L"0"},
        {"[CONFIG]\nCOUNT=0\n", L"0,1,3"},
        {"[CONFIG]\nCOUNT=-2\n", L"0,1,3"},
        {"[CONFIG]\nCOUNT=3\n[MAP_0]\nVALUE=0\n[MAP_1]\nVALUE=1\n[MAP_2]\nVALUE=3\n", L"0,1,3"},
        {"[CONFIG]\nCOUNT=2\n[MAP_0]\nVALUE=5\n", L"5,0"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(m_dir.Child("app") + "/MapType.ini");
        if (c.ini)
            WriteMapTypes(c.ini);
        EXPECT_EQ(std::wstring(m_map.GetMapTypeList()), c.list) << (c.ini ? c.ini : "no file");
    }
}

// Before InitMap succeeds, every call must leave the empty state untouched: map handle 0, track
// and vehicle ids -1, and not loaded.
TEST_F(GMapTest, CallsWithoutAMapChangeNothing)
{
    GPS_DATA gps{};
    gps.nValid = 1;
    SYSTEMTIME st{};
    m_map.SetCenter(L"13.4", L"52.5");
    m_map.MoveWnd();
    m_map.TKInsertTrack();
    m_map.UpdateVehicleTrack(0, L"car", L"13.4", L"52.5", L"1 km/h", 0, &gps, nullptr, &st, L"");
    m_map.UpdateVehicle(0, L" ", L"13.4", L"52.5", L"1 km/h", L"", 0);
    m_map.DeleteVehicle(0);
    m_map.TKDeleteTrack();
    m_map.FreeMap();
    EXPECT_EQ(m_map.GetMapHandle(), 0);
    EXPECT_EQ(m_map.GetTrackId(), -1);
    EXPECT_EQ(m_map.GetVehicleId(), -1);
    EXPECT_FALSE(m_map.IsLoadComplete());
    // A host that is not a window gives no map.
    EXPECT_FALSE(m_map.InitMap(0, nullptr, L"13.4", L"52.5", 16));
    EXPECT_EQ(m_map.GetMapHandle(), 0);
}

// The map must report load complete within 5000 ms before tracks and vehicles are added.
TEST_F(GMapTest, VehicleAndTrackLifecycle)
{
    ASSERT_TRUE(m_map.InitMap(0, m_host.m_hWnd, L"13.4000000", L"52.5000000", 16));
    ASSERT_TRUE(PumpUntil([&] { return m_map.IsLoadComplete() == TRUE; }, 5000));
    m_map.TKInsertTrack();
    const int track = m_map.GetTrackId();
    ASSERT_GT(track, 0);
    // A second insert while a track exists keeps the same id.
    m_map.TKInsertTrack();
    EXPECT_EQ(m_map.GetTrackId(), track);
    GPS_DATA gps{};
    gps.nValid = 1;
    SYSTEMTIME st{2024, 5, 0, 17, 8, 30, 0, 0};
    // Twenty points 0.0001 degrees apart, from 13.3990 to 13.3999, all on latitude 52.5. That is
    // just west of the 13.4 centre, so the blue strip is sampled 60 to 21 pixels left of centre.
    for (int i = 0; i < 20; ++i) {
        wchar_t lon[32];
        swprintf(lon, 32, L"%.07f", 13.3990 + i * 0.0001);
        m_map.UpdateVehicleTrack(0, L"B-VT 1", lon, L"52.5000000", L"30.0 km/h", 2, &gps, nullptr, &st, L"");
    }
    // The vehicle id is the index passed to UpdateVehicleTrack, here 0.
    EXPECT_EQ(m_map.GetVehicleId(), 0);
    QImage image = Grab(m_host.m_hWnd);
    // The track's blue runs west of the vehicle along its latitude.
    EXPECT_GT(CountColour(image, QRect(kW / 2 - 60, kH / 2 - 2, 40, 5), qRgb(30, 111, 217), 30), 40);

    // A seek drops the track; the next insert makes a new one with a new handle.
    m_map.ResetTrack();
    // After ResetTrack the id is -1, and the same strip must hold no track blue at all.
    EXPECT_EQ(m_map.GetTrackId(), -1);
    image = Grab(m_host.m_hWnd);
    EXPECT_EQ(CountColour(image, QRect(kW / 2 - 60, kH / 2 - 2, 40, 5), qRgb(30, 111, 217), 30), 0);
    m_map.TKInsertTrack();
    EXPECT_GT(m_map.GetTrackId(), 0);
    // A track rebuilt after a reset must get a different handle from the first one.
    EXPECT_NE(m_map.GetTrackId(), track);

    // Stop: the vehicle and the track go.
    m_map.DeleteVehicle(0);
    m_map.TKDeleteTrack();
    EXPECT_EQ(m_map.GetVehicleId(), -1);
    EXPECT_EQ(m_map.GetTrackId(), -1);
    m_map.FreeMap();
    EXPECT_EQ(m_map.GetMapHandle(), 0);
}

// An empty time still yields a "Time:" line, a null one drops that line, and two nulls yield an
// empty string. Values are escaped for <, >, & and the single quote.
TEST_F(GMapTest, SnapshotPopupIsTwoEscapedLines)
{
    EXPECT_EQ(std::wstring(m_map.MakePopupHtml(L"", L"42.0 km/h")),
              L"<span class='b'>Time:</span><br/><span class='b'>Speed:</span>42.0 km/h<br/>");
    EXPECT_EQ(std::wstring(m_map.MakePopupHtml(nullptr, L"1")), L"<span class='b'>Speed:</span>1<br/>");
    EXPECT_EQ(std::wstring(m_map.MakePopupHtml(nullptr, nullptr)), L"");
    EXPECT_EQ(std::wstring(m_map.MakePopupHtml(L"<img src=x onerror='a()'>&", nullptr)),
              L"<span class='b'>Time:</span>&lt;img src=x onerror=&#39;a()&#39;&gt;&amp;<br/>");
    // A value longer than a line is cut at a whole character or escape.
    const std::wstring lines =
        m_map.MakePopupHtml(std::wstring(300, L'&').c_str(), std::wstring(400, L'x').c_str()).Str();
    // Splits after the first "<br/>" (5 characters) into the time line and the speed line.
    const std::size_t split = lines.find(L"<br/>") + 5;
    const std::wstring first = lines.substr(0, split), second = lines.substr(split);
    // 300 '&' characters would escape to 1500, so the line is cut. It must stay within 259
    // characters and end on a whole "&amp;" followed by "<br/>", 10 characters in all.
    EXPECT_LE(first.size(), 259u);
    EXPECT_LE(second.size(), 259u);
    EXPECT_EQ(first.substr(first.size() - 10), L"&amp;<br/>");
    EXPECT_EQ(second.substr(second.size() - 6), L"x<br/>");
}

// The expected text comes from MAP_ConvertGps turning the WGS84 fix into the target system, or
// from the recorded pair when to is -1, formatted to seven decimals. Map kind 3 converts to BD09.
// Kind 0 with m_bFixGps converts to GCJ02. Kind 0 without it, and kind 1 even with it, show the
// recorded values.
TEST_F(GMapTest, PositionTextsFollowTheMapKindsSystem)
{
    GPS_DATA gps{};
    gps.nValid = 1;
    gps.dLongitude = 116.404;
    gps.dLatitude = 39.915;
    CSetting* setting = CSetting::GetInstance();
    struct Case
    {
        int mapType;
        int fixGps;
        int to; // -1: the recorded pair
    };
    for (Case c : {Case{3, 0, MAP_GPS_BD09}, Case{0, 1, MAP_GPS_GCJ02}, Case{0, 0, -1}, Case{1, 1, -1}}) {
        setting->m_nMapType = c.mapType;
        setting->m_bFixGps = c.fixGps;
        double lon = gps.dLongitude, lat = gps.dLatitude;
        if (c.to >= 0) {
            ASSERT_EQ(MAP_ConvertGps(MAP_GPS_WGS84, gps.dLongitude, gps.dLatitude, c.to, &lon, &lat), 0);
        }
        CString wantLon, wantLat, gotLon, gotLat;
        wantLon.Format(L"%.07f", lon);
        wantLat.Format(L"%.07f", lat);
        ASSERT_TRUE(FormatGpsPosition(&gps, &gotLon, &gotLat));
        EXPECT_EQ(gotLon.Str(), wantLon.Str()) << c.mapType << "/" << c.fixGps;
        EXPECT_EQ(gotLat.Str(), wantLat.Str()) << c.mapType << "/" << c.fixGps;
    }
    // With the library released the recorded pair shows again.
    setting->m_nMapType = 3;
    // With the library released, kind 3 shows the raw 116.4040000. The library is started again
    // and the settings restored because the fixture's destructor calls UnInitialize, and later
    // tests expect the defaults.
    CGMap::UnInitialize();
    CString lon, lat;
    FormatGpsPosition(&gps, &lon, &lat);
    EXPECT_EQ(lon.Str(), L"116.4040000");
    CGMap::Initialize();
    setting->m_nMapType = 0;
    setting->m_bFixGps = 0;
}

// Plays the generated recording's route into the map as the main window does: a track point,
// the vehicle with its popup and the centre at every second.
class RecordingMapTest : public GMapTest
{
protected:
    // Timestamps are in microseconds. Second i is dayStart + (8 × 3600 + 20 × 60 + i) × 1,000,000,
    // so i = 0 gives 30,000,000,000 µs after dayStart. The model and the sample terminal are built
    // from the same argument. Each frame holds the GPS record first and the status record after
    // the GPS and G-sensor records. Frames whose position does not format are skipped.
    void PlayRoute(int seconds)
    {
        mkrecorder::CTelemetryModel model(11);
        const TERMINAL_INFO terminal = mkrecorder::SampleTerminal(11);
        const CString name(terminal.szPlateNumber), driver(terminal.szDriverNumber);
        SYSTEMTIME start{2024, 5, 5, 17, 8, 0, 0, 0};
        const std::uint64_t dayStart = 19860ull * 86400ull * 1000000ull; // 2024-05-17
        for (int i = 0; i < seconds; ++i) {
            const std::uint64_t stamp = dayStart + (8ull * 3600 + 20 * 60 + i) * 1000000ull;
            const FRAME_DATA frame = model.At(stamp);
            GPS_DATA gps;
            std::memcpy(&gps, frame.byRecords, sizeof(gps));
            STATUS_DATA status;
            std::memcpy(&status, frame.byRecords + sizeof(GPS_DATA) + sizeof(GSENSOR_DATA), sizeof(status));
            CString lon, lat;
            if (!FormatGpsPosition(&gps, &lon, &lat))
                continue;
            SYSTEMTIME now{};
            // The popup time is start (08:00:00) plus 20 minutes plus i seconds, the same offset
            // the timestamp carries.
            OffsetSystemTime(&now, &start, 20 * 60 + i);
            // Inserting on every second is harmless: the lifecycle test shows a second insert
            // keeps the existing track.
            m_map.TKInsertTrack();
            m_map.UpdateVehicleTrack(0, name, lon, lat, FormatSpeedText(gps.wSpeed, gps.nSpeedUnit),
                                     HeadingToSector(gps.wAngle), &gps, &status, &now, driver);
            m_map.SetCenter(lon, lat);
        }
    }

    // Each attempt grabs the widget and pumps for 40 ms until the map reports load complete, for
    // up to 20 s. A final 100 ms pump lets the last drawing finish.
    void Settle()
    {
        PumpUntil(
            [&] {
                Grab(m_host.m_hWnd);
                PumpFor(40);
                return m_map.IsLoadComplete() == TRUE;
            },
            20000);
        PumpFor(100);
    }

    // The popup above the vehicle in the middle, and the track leading to it.
    void ExpectVehicleWithPopup(const QImage& image)
    {
        // The centre pixel must be popup white, or the pixel 8 below it must be vehicle blue.
        EXPECT_TRUE(Near(image.pixel(kW / 2, kH / 2), qRgb(255, 255, 255), 40) ||
                    Near(image.pixel(kW / 2, kH / 2 + 8), qRgb(22, 96, 196), 40));
        // A 200 × 60 box lying 130 to 70 pixels above centre must hold more than 4000 of its
        // 12,000 pixels in near-white, which is the popup.
        EXPECT_GT(CountColour(image, QRect(kW / 2 - 100, kH / 2 - 130, 200, 60), qRgb(255, 255, 255), 4),
                  4000);
        // Track blue anywhere in the frame must exceed 150 pixels, showing the route leading up to
        // the vehicle.
        EXPECT_GT(CountColour(image, QRect(0, 0, kW, kH), qRgb(30, 111, 217), 30), 150);
    }
};

TEST_F(RecordingMapTest, OfflineMapShowsTheRecordingsRouteAndPopup)
{
    ASSERT_TRUE(m_map.InitMap(0, m_host.m_hWnd, L"13.4", L"52.5", 16));
    PlayRoute(120);
    Settle();
    QImage image = Grab(m_host.m_hWnd);
    SaveArtifact(image, "map_recording_offline.png");
    ExpectVehicleWithPopup(image);
}

TEST_F(RecordingMapTest, TiledMapShowsTheRecordingsRouteAndPopup)
{
    // The server must be listening before its URL template goes into MapType.ini as the first
    // kind's TILEURL. The map reads that file in InitMap.
    vantor::test::TestTileServer server;
    ASSERT_TRUE(server.Listening());
    WriteMapTypes("[CONFIG]\nCOUNT=2\n[MAP_0]\nCaption_1=Street map\nVALUE=0\nTILEURL=" +
                  QString::fromStdWString(server.UrlTemplate()).toStdString() +
                  "\nATTRIBUTION=Map tiles: loopback test server\n[MAP_1]\nCaption_1=Satellite\nVALUE=1\n");
    ASSERT_TRUE(m_map.InitMap(0, m_host.m_hWnd, L"13.4", L"52.5", 16));
    PlayRoute(120);
    Settle();
    // The toolbar is shown after settling and before the grab, so the capture includes it.
    m_map.ShowToolbar();
    QImage image = Grab(m_host.m_hWnd);
    SaveArtifact(image, "map_recording_tiles.png");
    // At least one tile must have been fetched from the loopback server.
    EXPECT_GT(server.Requests(), 0);
    ExpectVehicleWithPopup(image);
    // The test server's street yellow shows between the paper-free tiles.
    EXPECT_GT(CountColour(image, QRect(0, 0, kW, kH), qRgb(252, 214, 138), 8), 500);
}
// A whole day at one point a second, seen from above: the route stays one clean line.
TEST_F(RecordingMapTest, DayOverviewShowsTheWholeRoute)
{
    // One point per second for 86,400 seconds goes straight onto the track through
    // MAP_TKPushPoint, with a bounding box kept as it goes. The map is then drawn once, centred on
    // the box's midpoint at zoom 12, and must show more than 2000 track-blue pixels.
    ASSERT_TRUE(m_map.InitMap(0, m_host.m_hWnd, L"13.4", L"52.5", 16));
    m_map.TKInsertTrack();
    mkrecorder::CTelemetryModel model(11);
    const std::uint64_t dayStart = 19860ull * 86400ull * 1000000ull;
    double minLon = 180, maxLon = -180, minLat = 90, maxLat = -90;
    for (int s = 0; s < 86400; ++s) {
        const FRAME_DATA frame = model.At(dayStart + static_cast<std::uint64_t>(s) * 1000000ull);
        GPS_DATA gps;
        std::memcpy(&gps, frame.byRecords, sizeof(gps));
        wchar_t lon[24], lat[24];
        swprintf(lon, 24, L"%.07f", gps.dLongitude);
        swprintf(lat, 24, L"%.07f", gps.dLatitude);
        ASSERT_EQ(MAP_TKPushPoint(m_map.GetTrackId(), lon, lat), 0);
        // By value: std::min/max take references and the packed record leaves these unaligned.
        const double lonValue = gps.dLongitude, latValue = gps.dLatitude;
        minLon = std::min(minLon, lonValue), maxLon = std::max(maxLon, lonValue);
        minLat = std::min(minLat, latValue), maxLat = std::max(maxLat, latValue);
    }
    MAP_TKDrawPoint(m_map.GetTrackId());
    wchar_t lon[24], lat[24];
    swprintf(lon, 24, L"%.07f", (minLon + maxLon) / 2);
    swprintf(lat, 24, L"%.07f", (minLat + maxLat) / 2);
    ASSERT_EQ(MAP_SetCenter(m_map.GetMapHandle(), lon, lat, 12, 0), 0);
    QImage image = Grab(m_host.m_hWnd);
    SaveArtifact(image, "map_recording_day_overview.png");
    EXPECT_GT(CountColour(image, QRect(0, 0, kW, kH), qRgb(30, 111, 217), 30), 2000);
}
} // namespace

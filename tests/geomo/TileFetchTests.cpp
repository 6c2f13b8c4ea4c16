// Tiles from a tile server on 127.0.0.1: fetched once, kept in the disk cache, reused by a
// new map, a damaged cached tile fetched again, the cache kept under its bound, and no
// request at all without a configured server. A hostile server (bodies without end or of
// 50 MB, a byte a second, redirect loops, a picture of gigabytes) is cut off while it
// answers: memory stays bounded, the other tiles still come, and nothing cut is cached.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <QTimer>
#include <QWidget>

#include "MapTestSupport.h"
#include "libs/geomo/geomo.h"
#include "tests/support/TestTileServer.h"

using namespace maptest;
using vantor::test::PumpFor;
using vantor::test::PumpUntil;
using vantor::test::TestTileServer;
using Answer = vantor::test::TestTileServer::Answer;

namespace
{
constexpr int kW = 512;
constexpr int kH = 384;

// What a hostile server may cost the map in resident memory. AddressSanitizer keeps
// freed blocks in its quarantine (256 MB by default) before it hands them out again.
#if defined(__SANITIZE_ADDRESS__)
constexpr long long kMemoryBound = (100ll + 256) * 1024 * 1024;
#else
constexpr long long kMemoryBound = 100ll * 1024 * 1024;
#endif

long long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The largest growth of resident memory over its value at construction, sampled while
// the test pumps events.
class PeakMemory
{
public:
    PeakMemory() : m_start(ResidentBytes()), m_peak(m_start)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_peak = std::max(m_peak, ResidentBytes()); });
        m_timer.start(10);
    }
    long long Growth() const { return std::max(m_peak, ResidentBytes()) - m_start; }

private:
    long long m_start, m_peak;
    QTimer m_timer;
};

class TileFetchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Listening());
        ASSERT_TRUE(m_host.CreateHost(kW, kH));
    }
    void TearDown() override
    {
        if (m_nMap)
            MAP_FreeMap(m_nMap);
        m_host.DestroyWindow();
    }

    // A map of kind 0 at zoom 16 centred on a tile corner, so the view holds whole tiles;
    // waits until every tile it asked for has settled.
    int ShowMap()
    {
        int map = 0;
        EXPECT_EQ(
            MAP_InitMap(0, m_host.m_hWnd, 16, L"13.4143066", L"52.5262481", 0, L"default", 1, L"0,1", &map),
            0);
        Settle(map);
        return map;
    }

    // Repaints until every tile the view asked for has settled and the server is quiet.
    void Settle(int map)
    {
        int last = -1;
        PumpUntil(
            [&] {
                Grab(m_host.m_hWnd);
                PumpFor(40);
                const bool quiet = m_server.Requests() == last;
                last = m_server.Requests();
                return quiet && MAP_IsLoadComplete(map) == 0;
            },
            20000);
        Grab(m_host.m_hWnd);
    }

    // Shows the map and waits until the server has had at least `requests` requests, is
    // quiet and has no answer open: every reply was taken whole or given up.
    int ShowMapUntilServerIsDone(int requests)
    {
        int map = 0;
        EXPECT_EQ(
            MAP_InitMap(0, m_host.m_hWnd, 16, L"13.4143066", L"52.5262481", 0, L"default", 1, L"0,1", &map),
            0);
        int last = -1;
        EXPECT_TRUE(PumpUntil(
            [&] {
                Grab(m_host.m_hWnd);
                PumpFor(100);
                const bool quiet = m_server.Requests() == last && m_server.OpenAnswers() == 0;
                last = m_server.Requests();
                return quiet && last >= requests;
            },
            20000))
            << m_server.Requests() << " requests, " << m_server.OpenAnswers() << " answers open";
        return map;
    }

    TestTileServer m_server;
    MapFixture m_fixture;
    CHostWnd m_host;
    int m_nMap = 0;
};

TEST_F(TileFetchTest, TilesAreFetchedOnceAndReusedByANewMap)
{
    m_fixture.WriteConfig(m_server.UrlTemplate(), 64, L"Tiles: loopback test server");
    m_nMap = ShowMap();
    const int fetched = m_server.Requests();
    // A 512 x 384 view over a tile corner needs 3 x 3 tiles at most, each asked for once.
    EXPECT_GE(fetched, 4);
    EXPECT_LE(fetched, 9);
    EXPECT_EQ(m_server.RequestsFor("/16/35210/21491.png"), 1);
    EXPECT_EQ(CountFiles(m_fixture.CacheRoot()), fetched);
    QImage first = Grab(m_host.m_hWnd);
    SaveArtifact(first, "geomo_tiles.png");
    // The tile's picture shows where the server drew it.
    QImage tile = TestTileServer::DrawTile(16, 35210, 21491);
    EXPECT_TRUE(Near(first.pixel(kW / 2 + 100, kH / 2 + 100), tile.pixel(100, 100), 16));

    // A new map instance ("after a restart") draws the same tiles from the disk cache.
    ASSERT_EQ(MAP_FreeMap(m_nMap), 0);
    MAP_UnInitialize();
    m_nMap = ShowMap();
    EXPECT_EQ(m_server.Requests(), fetched);
    QImage second = Grab(m_host.m_hWnd);
    EXPECT_EQ(second.pixel(kW / 2 + 100, kH / 2 + 100), first.pixel(kW / 2 + 100, kH / 2 + 100));
}

TEST_F(TileFetchTest, DamagedCachedTileIsDroppedAndFetchedAgain)
{
    m_fixture.WriteConfig(m_server.UrlTemplate());
    m_nMap = ShowMap();
    const int fetched = m_server.Requests();
    ASSERT_EQ(MAP_FreeMap(m_nMap), 0);
    MAP_UnInitialize();
    // Cut one cached tile short, as a crash mid-write by another program would.
    std::string damaged;
    for (auto& entry : std::filesystem::recursive_directory_iterator(m_fixture.CacheRoot())) {
        if (entry.path().filename() == "21491.tile" && entry.path().parent_path().filename() == "35210")
            damaged = entry.path().string();
    }
    ASSERT_FALSE(damaged.empty());
    const auto size = std::filesystem::file_size(damaged);
    std::filesystem::resize_file(damaged, size / 2);

    m_nMap = ShowMap();
    EXPECT_EQ(m_server.Requests(), fetched + 1);
    EXPECT_EQ(m_server.RequestsFor("/16/35210/21491.png"), 2);
    EXPECT_EQ(std::filesystem::file_size(damaged), size);
    QImage image = Grab(m_host.m_hWnd);
    QImage tile = TestTileServer::DrawTile(16, 35210, 21491);
    EXPECT_TRUE(Near(image.pixel(kW / 2 + 100, kH / 2 + 100), tile.pixel(100, 100), 16));
}

TEST_F(TileFetchTest, NoTileServerMeansNoRequest)
{
    // Kind 1 names the server; the map of kind 0 has none and must not ask it.
    std::wstring text =
        L"[CONFIG]\nCOUNT=2\n[MAP_0]\nVALUE=0\n[MAP_1]\nVALUE=1\nTILEURL=" + m_server.UrlTemplate() + L"\n";
    vantor::test::WriteFile(m_fixture.Dir().Child("MapType.ini"),
                            QString::fromStdWString(text).toStdString());
    m_nMap = ShowMap();
    PumpFor(200);
    EXPECT_EQ(m_server.Requests(), 0);
    EXPECT_EQ(CountFiles(m_fixture.CacheRoot()), 0);
    // A template that is not http(s) with {z}, {x} and {y} counts as none.
    m_fixture.WriteConfig(L"file:///etc/{z}/{x}/{y}");
    MAP_FreeMap(m_nMap);
    m_nMap = ShowMap();
    EXPECT_EQ(m_server.Requests(), 0);
    EXPECT_TRUE(Near(Grab(m_host.m_hWnd).pixel(kW / 2 + 100, kH / 2 + 100), qRgb(244, 241, 234), 50));
}

TEST_F(TileFetchTest, FailedTilesLeaveTheGridAndAreNotCached)
{
    m_server.SetFailing(true);
    m_fixture.WriteConfig(m_server.UrlTemplate());
    m_nMap = ShowMap();
    const int asked = m_server.Requests();
    EXPECT_GE(asked, 4);
    EXPECT_EQ(CountFiles(m_fixture.CacheRoot()), 0);
    // Failed tiles are not asked for again at every repaint.
    for (int i = 0; i < 5; ++i)
        Grab(m_host.m_hWnd);
    PumpFor(100);
    EXPECT_EQ(m_server.Requests(), asked);
}

TEST_F(TileFetchTest, CacheStaysUnderItsBound)
{
    // Noise tiles are about 200 KB each; a bound of 1 MB holds only a few.
    m_server.SetNoise(true);
    m_fixture.WriteConfig(m_server.UrlTemplate(), 1);
    m_nMap = ShowMap();
    ASSERT_GE(m_server.Requests(), 6);
    long long total = 0;
    const int files = CountFiles(m_fixture.CacheRoot(), &total);
    EXPECT_LE(total, 1024 * 1024);
    EXPECT_GE(files, 1);
    EXPECT_LT(files, m_server.Requests());
}
TEST_F(TileFetchTest, HostileAnswersAreCutOffWhileTheyArriveAndNeverCached)
{
    struct Case
    {
        Answer answer;
        const char* name;
        bool tiles; // the tiles reach the map and the cache
    } cases[] = {
        {Answer::Endless, "a body without end", false},
        {Answer::Huge, "bodies of 50 MB", false},
        {Answer::NotFound, "404", false},
        {Answer::RedirectLoop, "redirects without end", false},
        {Answer::BigPicture, "a PNG of 16000 x 16000 pixels", false},
        {Answer::Redirect, "a redirect to the tile", true},
    };
    constexpr long long kBound = 1024 * 1024;
    m_fixture.WriteConfig(m_server.UrlTemplate(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.SetAnswer(c.answer);
        const int asked = m_server.Requests();
        const int filesBefore = CountFiles(m_fixture.CacheRoot());
        long long growth = 0;
        {
            PeakMemory memory;
            m_nMap = ShowMapUntilServerIsDone(asked + 4);
            growth = memory.Growth();
        }
        EXPECT_LT(growth, kMemoryBound);
        long long total = 0;
        const int added = CountFiles(m_fixture.CacheRoot(), &total) - filesBefore;
        EXPECT_LE(total, kBound);
        if (c.tiles) {
            EXPECT_GE(added, 1);
            // The last answer is in; the map may still be drawing it on a busy machine.
            EXPECT_TRUE(PumpUntil(
                [&] {
                    return Near(Grab(m_host.m_hWnd).pixel(kW / 2 + 100, kH / 2 + 100),
                                TestTileServer::DrawTile(16, 35210, 21491).pixel(100, 100), 16);
                },
                10000));
        } else {
            EXPECT_EQ(added, 0);
        }
        ASSERT_EQ(MAP_FreeMap(m_nMap), 0);
        m_nMap = 0;
        MAP_UnInitialize();
    }
}

TEST_F(TileFetchTest, TricklingRepliesDoNotHoldTheOtherTiles)
{
    // A view of at least 4 x 3 tiles; the first six requests, one per connection the map
    // opens, get a byte a second, the rest their tiles.
    m_host.DestroyWindow();
    ASSERT_TRUE(m_host.CreateHost(1024, 768));
    m_server.SetAnswer(Answer::Trickle, 6);
    m_fixture.WriteConfig(m_server.UrlTemplate());
    // The tiles that were not trickled arrive; the trickled ones are given up, not kept cut.
    m_nMap = ShowMapUntilServerIsDone(12);
    EXPECT_EQ(CountFiles(m_fixture.CacheRoot()), m_server.Requests() - 6);
    const QImage image = Grab(m_host.m_hWnd);
    SaveArtifact(image, "geomo_tiles_after_trickle.png");
    // The main streets' yellow is on the tiles only, not on the blank grid.
    int street = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            street += Near(image.pixel(x, y), qRgb(252, 214, 138), 20);
    EXPECT_GT(street, 1000);
}
} // namespace

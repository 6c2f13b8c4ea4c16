#pragma once

// Host windows for the map, the map widget inside one, a private MapType.ini and tile
// cache, input on the map, and where a position lands on the screen.

#include <cstdlib>
#include <string>

#include <QImage>
#include <QPointF>

#include "platform/afx/Afx.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPump.h"

class QWidget;

namespace maptest
{
// A top-level window of a given size that paints itself grey, as the program's frames do.
class CHostWnd : public CWnd
{
public:
    BOOL CreateHost(int width, int height);
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();

private:
    std::string m_name, m_old;
    bool m_had = false;
};

// A private MapType.ini and tile cache for one test; restores the library's defaults after.
class MapFixture
{
public:
    MapFixture();
    ~MapFixture();
    // Writes MapType.ini: kinds 0 and 1, kind 0 with `tileUrl` (none when empty).
    void WriteConfig(const std::wstring& tileUrl, int cacheMb = 64, const std::wstring& attribution = L"");
    std::string CacheRoot() const { return m_dir.Child("cache") + "/vantor/tiles"; }
    const vantor::test::TempDir& Dir() const { return m_dir; }

private:
    vantor::test::TempDir m_dir;
    ScopedEnv m_cache;
};

QWidget* MapWidgetOf(HWND host);
QImage Grab(HWND host);
void SaveArtifact(const QImage& image, const std::string& name);
// A left click at a point of the map widget, as the window system delivers it.
void Click(QWidget* widget, QPointF at);
void Drag(QWidget* widget, QPointF from, QPointF to);
// Where a position shows in a view of `width` x `height` centred on (lon0, lat0) at `zoom`.
QPointF ScreenOf(double lon, double lat, double lon0, double lat0, int zoom, int width, int height);
bool Near(QRgb a, QRgb b, int tolerance = 40);
// Whether a colour near `colour` shows within `radius` pixels of a point.
bool ColourNear(const QImage& image, QPointF at, QRgb colour, int radius = 3, int tolerance = 40);
// Files below a folder and their total size.
int CountFiles(const std::string& folder, long long* totalBytes = nullptr);
} // namespace maptest

/*
 * Test helpers for the map: a bare window to host it, an environment variable set for one scope,
 * and a fixture that writes its own MapType.ini and points XDG_CACHE_HOME into a temporary folder.
 * The rest works on the hosted Qt widget: it finds the map child, grabs RGB32 pixels, sends mouse
 * input and projects a position to the pixel where it should land.
 */
#include "MapTestSupport.h"

#include <cmath>
#include <filesystem>

#include <QApplication>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

#include "platform/win/WinHost.h"
#include "libs/geomo/geomo.h"

namespace maptest
{
BOOL CHostWnd::CreateHost(int width, int height)
{
    return CreateEx(0, nullptr, L"map host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name)
{
    // Whether the variable existed is kept apart from its value, so an empty old value is restored
    // rather than removed.
    if (const char* old = std::getenv(name)) {
        m_had = true;
        m_old = old;
    }
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (m_had)
        setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

// m_dir is declared before m_cache, so the temporary folder exists when the cache variable is
// pointed below it.
MapFixture::MapFixture() : m_cache("XDG_CACHE_HOME", m_dir.Child("cache"))
{
    WriteConfig(L"");
}

MapFixture::~MapFixture()
{
    // The library is shut down before its config file is cleared, and before the members remove
    // the folder and restore the variable.
    MAP_UnInitialize();
    MAP_SetConfigFile(nullptr);
}

void MapFixture::WriteConfig(const std::wstring& tileUrl, int cacheMb, const std::wstring& attribution)
{
    std::wstring text = L"[CONFIG]\nCOUNT=2\nTILECACHEMB=" + std::to_wstring(cacheMb) +
                        L"\n\n[MAP_0]\nCaption_0=Street map\nCaption_1=Streets\nVALUE=0\nTILEURL=" + tileUrl +
                        L"\nATTRIBUTION=" + attribution + L"\n\n[MAP_1]\nCaption_0=Satellite\nVALUE=1\n";
    std::string path = m_dir.Child("MapType.ini");
    vantor::test::WriteFile(path, QString::fromStdWString(text).toStdString());
    MAP_SetConfigFile(QString::fromStdString(path).toStdWString().c_str());
}

QWidget* MapWidgetOf(HWND host)
{
    QWidget* widget = vantor::win::HostWidgetOf(host);
    if (!widget)
        return nullptr;
    // The first visible direct child is taken as the map; hidden children are passed over.
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

QImage Grab(HWND host)
{
    QWidget* widget = vantor::win::HostWidgetOf(host);
    // RGB32 lets pixel() compare directly with qRgb colours; without a host widget the result is a
    // null image.
    return widget ? widget->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

void SaveArtifact(const QImage& image, const std::string& name)
{
    std::filesystem::create_directories(vantor::test::ArtifactDir());
    image.save(QString::fromStdString((vantor::test::ArtifactDir() / name).string()));
}

static void Send(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    // LeftButton is the button that changed; `buttons` is what is held afterwards, so a release
    // passes NoButton and a move passes LeftButton.
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget, QPointF at)
{
    Send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void Drag(QWidget* widget, QPointF from, QPointF to)
{
    Send(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
        Send(widget, QEvent::MouseMove, from + (to - from) * (i / 4.0), Qt::LeftButton);
    Send(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

QPointF ScreenOf(double lon, double lat, double lon0, double lat0, int zoom, int width, int height)
{
    auto unit = [](double lo, double la) {
        const double pi = 3.14159265358979324;
        const double s = std::sin(la * pi / 180);
        return QPointF((lo + 180) / 360, 0.5 - std::log((1 + s) / (1 - s)) / (4 * pi));
    };
    // The world is 256 × 2^zoom pixels wide, e.g. 8,388,608 at zoom 15, where 0.0002° of longitude
    // is about 4.7 pixels.
    const double world = 256.0 * std::ldexp(1.0, zoom);
    return (unit(lon, lat) - unit(lon0, lat0)) * world + QPointF(width / 2.0, height / 2.0);
}

bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) < tolerance && std::abs(qGreen(a) - qGreen(b)) < tolerance &&
           std::abs(qBlue(a) - qBlue(b)) < tolerance;
}

bool ColourNear(const QImage& image, QPointF at, QRgb colour, int radius, int tolerance)
{
    // Scans (2·radius+1)² pixels around the rounded point, 9 for radius 1; pixels outside the
    // image are skipped.
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p(static_cast<int>(std::lround(at.x())) + dx,
                           static_cast<int>(std::lround(at.y())) + dy);
            if (image.rect().contains(p) && Near(image.pixel(p), colour, tolerance))
                return true;
        }
    }
    return false;
}

int CountFiles(const std::string& folder, long long* totalBytes)
{
    int count = 0;
    long long total = 0;
    // With the error_code overloads a missing folder does not throw; the walk stops and 0 files
    // are counted.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file()) {
            ++count;
            total += static_cast<long long>(it->file_size());
        }
    }
    if (totalBytes)
        *totalBytes = total;
    return count;
}
} // namespace maptest

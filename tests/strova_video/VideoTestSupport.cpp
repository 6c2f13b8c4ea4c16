/*
 * Implements the picture-test pane and image helpers. The pane is a popup that fills its client
 * area with black on every paint and records the wParam of each init-draw message in the order it
 * arrives. Grab renders a window's Qt widget as an RGB32 image, and SaveArtifact writes images
 * under the artifact folder.
 */
#include "VideoTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include "platform/win/WndTable.h"
#include "tests/support/TestPaths.h"

namespace vantor::test
{
BOOL CPaneWnd::CreatePopup(int width, int height)
{
    if (!CreateEx(0, nullptr, L"pane", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr))
        return FALSE;
    return TRUE;
}

LRESULT CPaneWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps{};
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        RECT rc{};
        ::GetClientRect(m_hWnd, &rc);
        HBRUSH black = ::CreateSolidBrush(RGB(0, 0, 0));
        ::FillRect(dc, &rc, black);
        ::DeleteObject(black);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    // Init-draw messages stop here and are not passed to CWnd, so each one adds one entry to
    // initDraws.
    if (message == kInitDrawMessage) {
        initDraws.push_back(wParam);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

QImage Grab(HWND hwnd)
{
    vantor::win::WndEntry* e = vantor::win::Lookup(hwnd);
    // A handle missing from the window table, or an entry without a widget, gives a null QImage.
    if (!e || !e->widget)
        return {};
    return e->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void SaveArtifact(const QImage& image, const std::string& name)
{
    std::filesystem::create_directories(ArtifactDir());
    image.save(QString::fromStdString((ArtifactDir() / name).string()));
}
} // namespace vantor::test

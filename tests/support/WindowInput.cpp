/*
 * Mouse events and pictures for a platform window are sent to or taken from the Qt widget that the
 * window table records for its handle; SendMouse fails the test and GrabWindow returns an empty
 * image when the handle has no entry.
 */
#include "tests/support/WindowInput.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/win/WinGdi.h"
#include "platform/win/WinUser.h"
#include "platform/win/WndTable.h"
#include "tests/support/TestPaths.h"

namespace vantor::test
{
void SendMouse(HWND hwnd, int x, int y, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    win::WndEntry* e = win::Lookup(hwnd);
    if (!e) {
        ADD_FAILURE() << "mouse input for a window that does not exist";
        return;
    }
    // The global position is the client point offset by the client origin on screen: an origin of
    // (100, 50) and a point of (10, 20) give (110, 70).
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    const QPointF local(x, y);
    const QPointF global(origin.x + x, origin.y + y);
    QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(e->widget, &event);
}

void ClickAt(HWND hwnd, int x, int y, Qt::MouseButton button)
{
    SendMouse(hwnd, x, y, QEvent::MouseButtonPress, button, button);
    // The release names the button that changed but leaves it out of the held set, since it is up
    // by then.
    SendMouse(hwnd, x, y, QEvent::MouseButtonRelease, button, Qt::NoButton);
}

void RightClickAt(HWND hwnd, int x, int y)
{
    ClickAt(hwnd, x, y, Qt::RightButton);
}

void DoubleClickAt(HWND hwnd, int x, int y)
{
    ClickAt(hwnd, x, y);
    // A double click arrives as press, release, double click, release, so the double-click event
    // takes the place of the second press.
    SendMouse(hwnd, x, y, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    SendMouse(hwnd, x, y, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

QImage GrabWindow(HWND hwnd, const std::string& artifact)
{
    win::WndEntry* e = win::Lookup(hwnd);
    if (!e)
        return {};
    // RGB32 gives PixelOf the same pixel format whatever format the grab came in.
    QImage image = e->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!artifact.empty()) {
        const auto path = ArtifactDir() / artifact;
        std::filesystem::create_directories(path.parent_path());
        image.save(QString::fromStdString(path.string()));
    }
    return image;
}

COLORREF PixelOf(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    // Only the colour channels are copied into the COLORREF, so alpha is dropped.
    return RGB(qRed(c), qGreen(c), qBlue(c));
}
} // namespace vantor::test

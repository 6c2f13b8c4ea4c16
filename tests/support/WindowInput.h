#pragma once

// Mouse input and pictures of the platform's windows for GUI tests: events go to the
// window's widget as Qt delivers real input, pictures are the widget rendered with its
// children.

#include <QEvent>
#include <QImage>

#include <string>

#include "platform/win/WinTypes.h"

namespace vantor::test
{
// One mouse event at client point (x, y) of the window; a window that is gone fails the test.
void SendMouse(HWND hwnd, int x, int y, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons);
// A press and a release of the button at client point (x, y).
void ClickAt(HWND hwnd, int x, int y, Qt::MouseButton button = Qt::LeftButton);
void RightClickAt(HWND hwnd, int x, int y);
// A left click followed by the double click and its release, as a double click arrives.
void DoubleClickAt(HWND hwnd, int x, int y);
// The window as drawn, 32-bit RGB; saved under the artifact folder when a name is given.
QImage GrabWindow(HWND hwnd, const std::string& artifact = "");
COLORREF PixelOf(const QImage& image, int x, int y);
} // namespace vantor::test

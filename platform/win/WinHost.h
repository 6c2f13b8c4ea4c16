#pragma once

// For the libraries that draw inside the program's windows (the playback library's
// video surfaces, the map library's map page): the Qt widget that hosts a window.

#include "platform/win/WinTypes.h"

class QWidget;

namespace vantor::win
{
// The widget of a live window; null for a stale handle or a window being destroyed.
// UI thread only: the widget may go with its window at any later message.
QWidget* HostWidgetOf(HWND hwnd);

// True on the thread that runs the windows (Qt's GUI thread).
bool OnWindowThread();
} // namespace vantor::win

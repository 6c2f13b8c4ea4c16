#pragma once

// What a window shows, rendered with its children. Window layer only.

#include "platform/win/WinUser.h"

class QImage;

namespace vantor::win
{
// Null while the window itself is painting (no picture of a half-painted window).
QImage RenderWindow(HWND hwnd);
} // namespace vantor::win

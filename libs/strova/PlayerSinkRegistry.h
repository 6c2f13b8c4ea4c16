#pragma once

#include <memory>

#include "libs/strova/strova_sink.h"

namespace strova
{
// The process-wide hooks of the window platform, read when a group opens or a picture shows.
std::shared_ptr<IStrovaFrameSink> MakeSink(HWND hwnd);
BOOL PostToWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
HDC LendPictureDC(const STROVA_PICTURE& picture);
void ReturnPictureDC(HDC dc);
} // namespace strova

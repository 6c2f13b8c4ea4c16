#pragma once

#include "tests/support/TestPump.h"

// Helpers of the toolkit's tests: a white memory surface with pixel reads, the
// picture of a window, synthetic mouse input and waiting on the UI loop.

#include <QImage>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/afx/Afx.h"
#include "tests/support/Surface.h"
#include "tests/support/WindowInput.h"

namespace vantor::test
{
// The window's picture as it is on screen, saved under the artifact folder.
QImage Grab(HWND hwnd, const std::string& artifact);
// Bounding box of the pixels of image that are not colour c.
RECT InkOf(const QImage& image, COLORREF background);

// A picture with red, green, blue and yellow quadrants, written as the MIME type says.
void WriteQuadrants(const std::filesystem::path& path, const wchar_t* mime, int width, int height);
bool Near(COLORREF a, COLORREF b, int tolerance);

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
} // namespace vantor::test

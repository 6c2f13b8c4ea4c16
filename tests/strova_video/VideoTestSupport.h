#pragma once

#include "tests/support/TestPump.h"

// Panes for the picture tests: a window that paints itself black, as the player's render surface
// does, and notes the init-draw messages it is posted; the UI loop and grabs of what it shows.

#include <functional>
#include <string>
#include <vector>

#include <QImage>

#include "platform/afx/Afx.h"

namespace vantor::test
{
constexpr UINT kInitDrawMessage = WM_USER + 0x321;

class CPaneWnd : public CWnd
{
public:
    BOOL CreatePopup(int width, int height);
    std::vector<WPARAM> initDraws; // channel of every init-draw message, in order
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// What the window shows now, its child widgets included.
QImage Grab(HWND hwnd);
void SaveArtifact(const QImage& image, const std::string& name);
} // namespace vantor::test

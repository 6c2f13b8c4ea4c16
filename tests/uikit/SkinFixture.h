#pragma once

// A theme of the test's own in a temporary folder, put in place of the
// process's theme store while the object lives, and a few window helpers for
// the skinned-window tests.

#include <QImage>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/afx/Afx.h"
#include "tests/support/TestPaths.h"

class CPathManager;

namespace vantor::test
{
class SkinFixture
{
public:
    // flat: the m_nFlatDesign value of the colour file.
    explicit SkinFixture(bool flat = true, bool realSkin = false);
    ~SkinFixture();
    SkinFixture(const SkinFixture&) = delete;
    SkinFixture& operator=(const SkinFixture&) = delete;

    const CPathManager& Theme() const { return *m_theme; }
    std::wstring StyleFolder() const;
    // A solid picture of the colour in the style folder; returns its full path.
    std::wstring Solid(const std::string& name, COLORREF color, int width, int height) const;
    bool HasRealSkin() const { return m_realSkin; }

    static constexpr COLORREF kCtrlBk = RGB(10, 20, 30);
    static constexpr COLORREF kFrame = RGB(200, 0, 0);
    static constexpr COLORREF kBk = RGB(0, 200, 0);
    static constexpr COLORREF kTitleText = RGB(0, 0, 0);
    static constexpr COLORREF kTitleTop = RGB(40, 60, 200);
    static constexpr COLORREF kTitleBottom = RGB(40, 60, 200);
    static constexpr COLORREF kBtnNormalText = RGB(255, 255, 255);
    static constexpr COLORREF kBtnOverText = RGB(255, 255, 0);

private:
    TempDir m_dir;
    std::unique_ptr<CPathManager> m_theme;
    bool m_realSkin = false;
};

// Synthetic mouse input with the key state the message should carry.
void MouseAt(HWND hwnd, int x, int y, int type, int button, int buttons, int modifiers = 0);
void MouseMove(HWND hwnd, int x, int y, bool leftDown, bool shift = false);
void MousePress(HWND hwnd, int x, int y);
void MouseRelease(HWND hwnd, int x, int y);
// Input at a screen point, wherever the window is when it arrives.
enum MouseKind
{
    kMove,
    kPress,
    kRelease
};
void ScreenMouse(HWND hwnd, MouseKind kind, POINT screen, bool leftDown = false, bool shift = false);
// The window's region mask in its own coordinates; empty when it has none.
bool HasRegion(HWND hwnd);
bool RegionContains(HWND hwnd, int x, int y);
} // namespace vantor::test

#pragma once

// Helpers of the bar and slider tests: a parent window that records the
// reports it receives, and skin pictures written in the light style's colours.

#include <QColor>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/afx/Afx.h"

namespace vantor::test
{
struct Report
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // What the probe read while the report was being handled.
    int probed;
};

class ReportWindow : public CWnd
{
public:
    explicit ReportWindow(std::set<UINT> watched) : m_watched(std::move(watched)) {}
    BOOL Open(int width, int height);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    std::vector<Report> Take();
    // Reports of one kind, in order.
    std::vector<Report> Of(UINT message) const;

    std::function<int()> probe;
    std::vector<Report> reports;

private:
    std::set<UINT> m_watched;
};

// A light-style skin picture: a rounded bar of the colour on the face colour,
// or a round knob with a ring.
void WriteBarSkin(const std::filesystem::path& file, int width, int height, QColor fill);
void WriteKnobSkin(const std::filesystem::path& file, int size, QColor fill, QColor ring);
void WriteFlatSkin(const std::filesystem::path& file, int width, int height, QColor fill);

constexpr COLORREF kSkinFace = RGB(0xEE, 0xF1, 0xF4);
constexpr COLORREF kSkinTrack = RGB(0xD5, 0xDA, 0xE0);
constexpr COLORREF kSkinAccent = RGB(0x1F, 0x6F, 0xD1);
} // namespace vantor::test

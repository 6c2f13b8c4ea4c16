#pragma once

// What the chart tests share: a private program folder with the built skin and the
// English texts, a host window, pictures of windows and painted surfaces, synthetic
// mouse input, and the main window's frame handlers as the charts see them.

#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "platform/afx/Afx.h"
#include "libs/strova/strova_types.h"
#include "tests/shell/AppTestEnv.h"
#include "tests/support/WindowInput.h"

class CDrawColorCell;
class CWndSpeedCurve;
class CWndSensor;
class CWndIO;

namespace charttest
{
// UTF-8 of a wide text, for readable comparisons.
std::string Utf8(const CString& text);

// A top-level window for charts to live in, and the settings tree they read.
class ChartEnv
{
public:
    ChartEnv();
    ~ChartEnv();
    CWnd& Host() { return m_host; }
    // MapType.ini [CONFIG] SeekGraphs.
    void SetSeekGraphs(int value);
    // Player.ini [VIDEO] SPEEDUNIT.
    void SetSpeedUnit(int unit);
    apptest::PrivateTree& Tree() { return m_tree; }

private:
    apptest::PrivateTree m_tree;
    CWnd m_host;
};

// A bitmap-backed device context with pixel reads.
class Canvas
{
public:
    Canvas(int width, int height, COLORREF background = RGB(255, 255, 255));
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC Dc() const { return m_dc; }
    COLORREF At(int x, int y) const { return ::GetPixel(m_dc, x, y); }
    // Pixels of colour c inside [x0,x1) x [y0,y1).
    int Count(COLORREF c, int x0, int y0, int x1, int y1) const;
    // Pixels that are not the background inside [x0,x1) x [y0,y1).
    int Ink(int x0, int y0, int x1, int y1) const;
    QImage Image() const;
    void Save(const std::string& name) const;

private:
    int m_width;
    int m_height;
    COLORREF m_background;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// The window's picture as painted, saved under the artifact folder when a name is given.
using vantor::test::PixelOf;
inline QImage Grab(HWND hwnd, const std::string& artifact = "")
{
    return vantor::test::GrabWindow(hwnd, artifact);
}
void MouseDown(HWND hwnd, int x, int y);
void MouseMoveHeld(HWND hwnd, int x, int y);
void MouseUp(HWND hwnd, int x, int y);
using vantor::test::ClickAt;

// A group's FILE_INFO: its local start, length, and the stamp of that start.
FILE_INFO FileInfo(int year, int month, int day, int hour, int minute, int second, int durationMs);
// The stamp `seconds` after the group's start stamp.
ULONGLONG StampAfter(const FILE_INFO& info, double seconds);

// A coloured run of a channel-record row, in seconds of the day.
struct Span
{
    int start, end;
    COLORREF color;
    bool operator==(const Span&) const = default;
};
std::vector<Span> Spans(CDrawColorCell& row);
// "[start,end]" a run, " red" after the end of an alarm run, for readable comparisons.
std::string SpanText(const std::vector<Span>& spans);

// One frame's extra data handed to the charts the way the main window's handlers do.
void FeedFrame(const BYTE* block, int length, ULONGLONG stamp, CWndSpeedCurve* speed, CWndSensor* sensor,
               CWndIO* io);
} // namespace charttest

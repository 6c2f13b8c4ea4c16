#pragma once

// CDrawTimeScale: the 24-hour axis every chart holds. It keeps the visible window
// (seconds of the day, 0 to 86400), one of eight zoom levels, a cursor second and
// the rectangle it was last drawn into, which the pixel mapping uses. UI thread only.

#include <vector>

#include "platform/afx/String.h"
#include "platform/win/Win32.h"

struct TIME_SCALE_LEVEL
{
    int nSpan;          // seconds the window covers
    int nMajorCount;    // major ticks across the span
    int nMinorPerMajor; // minor intervals between two major ticks
    wchar_t szLevelName[64];
};

class CDrawTimeScale
{
public:
    static constexpr int kDaySeconds = 86400;
    static constexpr int kLevelCount = 8;
    static constexpr COLORREF kAxisColor = 0x7B7B7B;

    CDrawTimeScale();
    virtual ~CDrawTimeScale();

    void ZoomIn();
    void ZoomOut();
    void ApplyLevel(int level);
    void SetRange(double start, double end);
    static int LevelForSpan(double seconds);
    void Scroll(int delta);
    void ScrollLeft();
    void ScrollRight();
    void ScrollEndTo(int second);
    BOOL IsAtEdge(BOOL left) const;

    double PixelToTime(int x) const;
    int TimeToPixel() const;
    void SetCursor(int second) { m_nCursor = second; }
    int GetCursor() const { return m_nCursor; }
    void SetCursorFromX(const POINT* point);

    double GetStart() const { return m_dStart; }
    double GetEnd() const { return m_dEnd; }
    int GetLevel() const { return m_nLevel; }
    const TIME_SCALE_LEVEL& GetLevelInfo(int level) const { return m_levels[level]; }
    double GetSpanFraction() const;
    CString GetLevelName() const;
    CString GetCursorText() const;
    static CString FormatLabel(double seconds);
    static CString FormatTime(unsigned seconds);
    int GetTickSeconds() const;
    int GetFirstTick(int* firstSecond, double* pixelsPerTick, int* tickSeconds) const;
    RECT GetAxisRect() const { return m_rcAxis; }
    // Where the labels of the last drawing lie, from left to right.
    const std::vector<RECT>& GetLabelRects() const { return m_vecLabels; }

    void Draw(HDC hdc, const RECT* rc);

    // Not used by the charts.
    void GetWindow(int* start, int* end) const;
    BOOL IsMaxLevel() const { return m_nLevel == kLevelCount - 1; }
    BOOL IsMinLevel() const { return m_nLevel == 0; }

private:
    double XOf(double second) const;
    void SetWindowCentred(double centre, int half);
    void DrawTicks(HDC hdc, const RECT& r, const RECT& rcBand);

    int m_nLevel = kLevelCount - 1;
    TIME_SCALE_LEVEL m_levels[kLevelCount];
    int m_nCursor = 0;
    double m_dStart = 0.0;
    double m_dEnd = kDaySeconds;
    RECT m_rcAxis{};
    std::vector<RECT> m_vecLabels;
};

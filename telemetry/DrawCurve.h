#pragma once

// CDrawCurve: a value curve over seconds of the day with a Y grid, Y labels and a unit,
// drawn into a rectangle. Adding, clearing and trimming take the lock; drawing and
// InsertPoint do not (their users call them on the UI thread only).

#include <map>
#include <string>
#include <vector>

#include "platform/afx/String.h"
#include "platform/win/Win32.h"
#include "common/MutexLock.h"

struct CURVE_POINT
{
    int nSecond;     // second of the day; negative before the shown day
    unsigned nValue; // km/h for the speed chart
};

class CDrawCurve
{
public:
    static constexpr COLORREF kGridColor = 0xAEAEAE;
    static constexpr COLORREF kCurveColor = 0x0000FF;
    static constexpr COLORREF kMarkerColor = 0xFA8C64;

    CDrawCurve();
    virtual ~CDrawCurve();

    void SetXRange(double min, double max);
    void SetYRange(double min, double max);
    double GetXMin() const { return m_dXMin; }
    double GetXMax() const { return m_dXMax; }
    double GetYMin() const { return m_dYMin; }
    double GetYMax() const { return m_dYMax; }
    void SetXTickCount(int count) { m_nXTicks = count; }
    void SetYTickCount(int count) { m_nYTicks = count; }
    int GetYTickCount() const { return m_nYTicks; }
    void SetXLabel(int key, const wchar_t* text);
    void SetYLabel(int key, const wchar_t* text);
    CString FindXLabel(int key) const;
    CString FindYLabel(int key) const;
    void ClearXLabels() { m_mapXLabels.clear(); }
    void ClearYLabels() { m_mapYLabels.clear(); }
    void SetTitle(const wchar_t* text);
    CString GetTitle() const { return m_strTitle; }
    void SetUnit(const wchar_t* text);
    CString GetUnit() const { return m_strUnit; }
    RECT GetUnitRect() const { return m_rcUnit; }
    // Values are km/h and are drawn in the configured speed unit. Only the speed chart
    // sets it; other curves draw their values as they are.
    void SetSpeedValues(BOOL bSpeed) { m_bSpeedValues = bSpeed; }

    void AddPoint(const CURVE_POINT* point);
    void InsertPoint(int second, unsigned value);
    void Clear();
    void RemoveAfter(int second);
    std::vector<CURVE_POINT> GetPoints();
    size_t GetPointCount() const { return m_points.size(); }

    void Draw(HDC hdc, RECT rc, int from, int to);

    // Hover helpers; nothing in the charts calls them.
    void PointToValue(POINT pt, double* second, double* value) const;
    void SetHoverText(const wchar_t* text);
    RECT MoveHoverBox(int x, int y);
    RECT GetHoverBox() const { return m_rcHover; }

private:
    void DrawGrid(HDC hdc, const RECT& rc, double yStep);
    void DrawPoints(HDC hdc, const RECT& rc, int from, int to);
    size_t FirstIndexFrom(int from) const;

    CMutexLock m_lock;
    std::vector<CURVE_POINT> m_points;
    bool m_bSorted = true; // seconds never fall: the window's first point is found by bisection
    std::map<int, std::wstring> m_mapXLabels;
    std::map<int, std::wstring> m_mapYLabels; // by grid line, from the bottom
    double m_dXMax = 86400;
    double m_dXMin = 0;
    double m_dYMax = 100;
    double m_dYMin = 0;
    int m_nXTicks = 10;
    int m_nYTicks = 5;
    CString m_strTitle;
    CString m_strUnit;
    RECT m_rcHit{};
    RECT m_rcUnit{};
    RECT m_rcHover{};
    CString m_strHover;
    BOOL m_bSpeedValues = FALSE;
};

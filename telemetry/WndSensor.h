#pragma once

// CWndSensor: the three G-sensor axes along the 24-hour axis on a fixed scale of -2 g to
// +2 g, with a dotted grid, a legend and a marker at each axis's latest value. Samples
// are kept per day record and steady runs are stored as their two ends. UI thread only.

#include <vector>

#include "libs/strova/strova_types.h"
#include "telemetry/DrawCurve.h"
#include "telemetry/WndCurveBase.h"

struct SENSOR_DAY
{
    int nDayKey; // seconds from the midnight before the recording start: 0, 86400, ...
    std::vector<CURVE_POINT> vecX;
    std::vector<CURVE_POINT> vecY;
    std::vector<CURVE_POINT> vecZ;
};

class CWndSensor : public CWndCurveBase
{
    DECLARE_DYNAMIC(CWndSensor)
public:
    static constexpr COLORREF kColorX = 0xE61414;
    static constexpr COLORREF kColorY = 0x201AEB;
    static constexpr COLORREF kColorZ = 0x327C1C;
    static constexpr COLORREF kMarkerColor = 0xFA8C64;
    static constexpr COLORREF kGridColor = 0xAEAEAE;
    static constexpr COLORREF kBackground = 0xFEFEFE;

    CWndSensor();
    ~CWndSensor() override;

    void SetShowDate(const SYSTEMTIME* pDate);
    void SetShowDay(int year, int month, int day);
    void SetFileInfo(const FILE_INFO* pInfo, int unused);
    void Clear();
    void AddSample(ULONGLONG stamp, int x, int y, int z);
    // Not called by the program.
    void SetMarkers(const SENSOR_DAY& day, int second, int x, int y, int z);
    void SetMarkersFromRecord(const GSENSOR_DATA* record, int second);
    void SetCursorFromTime(LONGLONG time);

    // Stored by the main window before SetFileInfo; the chart does not read it.
    int m_nDurationMs = 0;

    const std::vector<SENSOR_DAY>& GetDays() const { return m_days; }
    POINT GetMarker(int axis) const
    {
        return axis == 0 ? m_ptMarkerX : axis == 1 ? m_ptMarkerY : m_ptMarkerZ;
    }
    SYSTEMTIME GetDay() const { return m_stDay; }
    LONGLONG GetShownDay() const { return m_llShownDay; }
    int GetBaseSecond() const { return m_nBaseSecond; }

    // Run compression of one axis.
    static void AppendCompressed(std::vector<CURVE_POINT>& series, const CURVE_POINT& point);
    // +2 g (2048) at the plot's top edge, -2 g at its bottom.
    static int ValueToY(const RECT& plot, int value);

protected:
    void DrawData(HDC hdc, const RECT* plot, double start, double end) override;
    void OnTimeRangeChanged(double start, double end) override;
    CString GetTimeText(double cursorSecond, const POINT* mouse) override;
    void DrawBackground(HDC hdc, const RECT* client) override;
    void OnDblClickTime(double cursorSecond, const POINT* mouse) override;

private:
    void DrawGrid(HDC hdc, int left, int top, int right, int bottom);
    void DrawLegend(HDC hdc, const RECT& plot);
    void DrawSeries(HDC hdc, const RECT& plot, const std::vector<CURVE_POINT>& series, COLORREF color,
                    POINT marker);

    int m_nYMin = -2;
    int m_nYMax = 2;
    HFONT m_fontLegend = nullptr;
    std::vector<SENSOR_DAY> m_days;
    POINT m_ptMarkerX{-1, 0};
    POINT m_ptMarkerY{-1, 0};
    POINT m_ptMarkerZ{-1, 0};
    SYSTEMTIME m_stDay{};
    LONGLONG m_llShownDay = 0;
    int m_nBaseSecond = 0;
    ULONGLONG m_ullBaseStamp = 0;
};

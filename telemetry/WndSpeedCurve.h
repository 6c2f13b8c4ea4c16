#pragma once

// CWndSpeedCurve: the vehicle's speed along the 24-hour axis while a recording plays:
// one red curve of the GPS speeds with five labelled grid lines, the speed unit and a
// marker at the latest point. Points are kept in km/h and drawn in the configured unit.
// The main window feeds it on the UI thread.

#include "libs/strova/strova_types.h"
#include "telemetry/DrawCurve.h"
#include "telemetry/WndCurveBase.h"

class CWndSpeedCurve : public CWndCurveBase
{
    DECLARE_DYNAMIC(CWndSpeedCurve)
public:
    static constexpr int kDefaultMaxKmh = 150;

    CWndSpeedCurve();
    ~CWndSpeedCurve() override;

    void SetFileInfo(const FILE_INFO* pInfo);
    void Clear();
    void UpdateTimeLabels();
    void AddPoint(ULONGLONG stamp, unsigned speedKmh);
    void RemoveAfter(int second);
    void SetSpeedUnit(int unit);
    void SetYAxis(double min, double max);

    // Puts "value unit,offset" into the curve's hover box above a point; nothing calls it.
    void HoverAt(POINT point, unsigned value, unsigned offsetSeconds);

    CDrawCurve& GetCurve() { return m_curve; }
    int GetBaseSecond() const { return m_nBaseSecond; }

protected:
    void DrawData(HDC hdc, const RECT* plot, double start, double end) override;
    void OnTimeRangeChanged(double start, double end) override;
    CString GetTimeText(double cursorSecond, const POINT* mouse) override;

private:
    CDrawCurve m_curve;
    SYSTEMTIME m_stStart{};
    int m_nBaseSecond = 0;
    ULONGLONG m_ullBaseStamp = 0;
    // Highest speed since Clear: the axis never shrinks below it.
    unsigned m_nPeakKmh = 0;
};

#pragma once

// CWndCurveTemplate: the preview of the chart kinds that have no chart of their own.
// The chooser picks the kind; the preview draws one of eight demonstration curves, made
// from a seeded random source and captioned as sample data so that nobody mistakes them
// for recorded telemetry, or, for the event kinds, a grid of nine levels with the day's
// events. UI thread only.

#include <random>
#include <vector>

#include "libs/strova/strova_types.h"
#include "telemetry/DrawCurve.h"
#include "telemetry/WndCurveBase.h"

class CImgBase;

class CWndCurveTemplate : public CWndCurveBase
{
    DECLARE_DYNAMIC(CWndCurveTemplate)
public:
    static constexpr int kCurveCount = 8;
    static constexpr int kDemoPoints = 100;
    static constexpr int kDemoStepSeconds = 864;
    // The fixed seed: the preview shows the same sample every time.
    static constexpr unsigned kDemoSeed = 20260101;
    static constexpr int kEventLevels = 9;

    CWndCurveTemplate();
    ~CWndCurveTemplate() override;

    void SetCurveType(int kind);
    int GetCurveType() const { return m_nCurveType; }
    void SetStartTime(const SYSTEMTIME* start);
    // The cursor follows play: ms into the recording that started at the start time.
    void SetPlayTime(int ms);
    void SetEventList(const std::vector<EVENT_RECORD>& events);
    // The curve a kind draws; -1 for the event grid or nothing.
    static int CurveForKind(int kind);
    static bool IsEventKind(int kind) { return kind == 2000 || kind == 2001; }

    CDrawCurve& GetCurve(int i) { return m_curves[i]; }
    const std::vector<EVENT_RECORD>& GetEvents() const { return m_vecEvents; }
    // Where the sample-data caption was last drawn; empty when none was.
    RECT GetCaptionRect() const { return m_rcCaption; }

protected:
    void DrawData(HDC hdc, const RECT* plot, double start, double end) override;

private:
    void SetUpCurves();
    void GenerateDemoData();
    void DrawEventGrid(HDC hdc, const RECT& plot, int t0, int t1);
    void DrawEventMarkers(HDC hdc, const RECT& plot, int t0, int t1);
    void DrawSampleCaption(HDC hdc, const RECT& plot);

    int m_nDayYear = 0;
    int m_nDayMonth = 0;
    int m_nDay = 0;
    SYSTEMTIME m_stStart{};
    int m_nStartSecond = 0;
    int m_nCurveType = 2001;
    std::vector<EVENT_RECORD> m_vecEvents;
    CDrawCurve m_curves[kCurveCount];
    std::mt19937 m_random{kDemoSeed};
    CImgBase* m_pEventImage = nullptr;
    RECT m_rcCaption{};
};

/*
 * Draws a preview for chart kinds that have no chart of their own. At construction, eight
 * CDrawCurve objects get fixed Y ranges and tick labels. They are filled with seeded pseudo-random
 * points only when SetEventList runs, so they stay empty until then. On each paint, DrawData
 * either draws the nine-level event grid with the day's markers or the one curve that CurveForKind
 * picks for the current kind. SetStartTime and SetPlayTime move the inherited cursor along the
 * start's day, and that day also filters the event markers.
 */
#include "telemetry/WndCurveTemplate.h"

#include <algorithm>

#include "common/ImgBase.h"
#include "common/Language.h"
#include "shell/DrawUtil.h"
#include "shell/Setting.h"
#include "shell/ShellUtil.h"
#include "telemetry/ChartTime.h"

IMPLEMENT_DYNAMIC(CWndCurveTemplate, CWndCurveBase)

namespace
{
// The caption over the demonstration curves.
constexpr int kSampleDataText = 10990;
constexpr COLORREF kCaptionInk = 0x3C7AD9;  // amber-brown, not a data colour
constexpr COLORREF kCaptionFill = 0xE6F6FF; // pale amber
constexpr int kMarkerSize = 22;

struct CURVE_SETUP
{
    double yMin;
    double yMax;
    int gridLines;
};
const CURVE_SETUP kCurves[CWndCurveTemplate::kCurveCount] = {
    {0, 9, 8},      {-10, 50, 10}, {0, 400, 5},  {0, 10, 5},
    {0, 10000, 10}, {0, 80, 8},    {0, 5000, 5}, {0, 10000, 5},
};
} // namespace

// The marker image is owned here and freed in the destructor. m_stStart takes the local time, but
// m_nStartSecond and the marker day fields keep their zero defaults until SetStartTime runs.
CWndCurveTemplate::CWndCurveTemplate() : m_pEventImage(CImgBase::Create())
{
    ::GetLocalTime(&m_stStart);
    SetUpCurves();
}

CWndCurveTemplate::~CWndCurveTemplate()
{
    delete m_pEventImage;
}

void CWndCurveTemplate::SetUpCurves()
{
    for (int c = 0; c < kCurveCount; ++c) {
        const CURVE_SETUP& setup = kCurves[c];
        CDrawCurve& curve = m_curves[c];
        curve.SetYRange(setup.yMin, setup.yMax);
        curve.SetYTickCount(setup.gridLines);
        for (int i = 0; i < setup.gridLines; ++i) {
            // Curve 0 is labelled 1 to gridLines, which gives 1..8. The others are labelled in
            // even steps from yMin, and the last label stops one step short of yMax. For {-10, 50,
            // 10} the step is 6, giving -10, -4, ... 44.
            const int value =
                c == 0 ? i + 1
                       : static_cast<int>(setup.yMin + (setup.yMax - setup.yMin) / setup.gridLines * i);
            CString label;
            label.Format(L"%d", value);
            curve.SetYLabel(i, label);
        }
        // Curve 0 gets no X range here, but DrawData resets every curve's X range on each paint
        // anyway.
        if (c > 0)
            curve.SetXRange(0, CDrawTimeScale::kDaySeconds);
    }
}

int CWndCurveTemplate::CurveForKind(int kind)
{
    switch (kind) {
    case 2004:
        return 0;
    case 2005:
    case 3001:
        return 1;
    case 3002:
        return 2;
    case 4001:
        return 3;
    case 4002:
        return 4;
    case 4003:
        return 5;
    case 4004:
        return 6;
    case 4005:
        return 7;
    // Unknown kinds, including both event kinds, draw no curve.
    default:
        return -1;
    }
}

void CWndCurveTemplate::SetCurveType(int kind)
{
    m_nCurveType = kind;
    // Stores the kind even before the window exists, so it can be set ahead of creation.
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CWndCurveTemplate::SetStartTime(const SYSTEMTIME* start)
{
    if (!start)
        return;
    m_stStart = *start;
    m_nStartSecond = SecondOfDay(*start);
    // The event markers follow the day of the recording that plays.
    m_nDayYear = start->wYear;
    m_nDayMonth = start->wMonth;
    m_nDay = start->wDay;
    // Puts the cursor back on the start second.
    SetPlayTime(0);
}

void CWndCurveTemplate::SetPlayTime(int ms)
{
    // The axis is the start's day: play past midnight stays at its end.
    const int second =
        std::clamp(m_nStartSecond + std::max(ms, 0) / 1000, 0, static_cast<int>(CDrawTimeScale::kDaySeconds));
    // The empty-text check forces the first call through even when the cursor already sits on that
    // second.
    if (second == m_timeScale.GetCursor() && !m_strCursorText.IsEmpty())
        return;
    SetCursorTime(second);
    UpdateCursorText();
}

void CWndCurveTemplate::SetEventList(const std::vector<EVENT_RECORD>& events)
{
    m_vecEvents.clear();
    m_vecEvents = events;
    // Every new event list regenerates the sample. Because the seed is reset, the sample comes out
    // identical each time.
    GenerateDemoData();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CWndCurveTemplate::GenerateDemoData()
{
    for (CDrawCurve& curve : m_curves)
        curve.Clear();
    m_random.seed(kDemoSeed);
    auto random = [this](unsigned n) { return m_random() % n; };
    // r6 and r7 are random walks. Over 100 points r6 falls at most 39 per step, so it stays at or
    // above 4500 - 3900 = 600 before the unsigned cast. r7 rises at most 19 per step, ending no
    // higher than 3900.
    int r6 = 4500;
    int r7 = 2000;
    for (int i = 0; i < kDemoPoints; ++i) {
        // Points run from second 0 to 99 * 864 = 85536.
        const int s = i * kDemoStepSeconds;
        m_curves[0].InsertPoint(s, random(9));
        m_curves[1].InsertPoint(s, random(15) + 16);
        m_curves[2].InsertPoint(s, random(40) + 200);
        m_curves[3].InsertPoint(s, random(10));
        m_curves[4].InsertPoint(s, random(8000));
        m_curves[5].InsertPoint(s, random(40));
        r6 -= static_cast<int>(random(40));
        m_curves[6].InsertPoint(s, static_cast<unsigned>(r6));
        r7 += static_cast<int>(random(20));
        m_curves[7].InsertPoint(s, static_cast<unsigned>(r7));
    }
}

void CWndCurveTemplate::DrawData(HDC hdc, const RECT* plot, double start, double end)
{
    // Cleared first so GetCaptionRect is empty whenever this paint draws no caption.
    m_rcCaption = RECT{};
    for (CDrawCurve& curve : m_curves)
        curve.SetXRange(start, end);
    const int t0 = static_cast<int>(start);
    const int t1 = static_cast<int>(end);
    // Event kinds are checked first, so they never reach CurveForKind.
    if (IsEventKind(m_nCurveType)) {
        DrawEventGrid(hdc, *plot, t0, t1);
        return;
    }
    const int c = CurveForKind(m_nCurveType);
    if (c < 0)
        return;
    m_curves[c].Draw(hdc, *plot, t0, t1);
    // The caption marks drawn sample data only, so an empty curve gets none.
    if (m_curves[c].GetPointCount() > 0)
        DrawSampleCaption(hdc, *plot);
}

void CWndCurveTemplate::DrawSampleCaption(HDC hdc, const RECT& plot)
{
    const CString text = CLanguage::GetInstance()->GetText(kSampleDataText).c_str();
    // Without caption text, no tag is drawn and m_rcCaption stays empty.
    if (text.IsEmpty())
        return;
    HFONT font = CreateUiFont(12, 700);
    HGDIOBJ oldFont = ::SelectObject(hdc, font);
    int height = 0;
    const int width = GetTextWidthStr(hdc, text, &height);
    // A tag in the plot's top right corner, clear of the latest-value marker's row.
    m_rcCaption = RECT{plot.right - width - 20, plot.top + 6, plot.right - 8, plot.top + 6 + height + 6};
    FillRoundRect(hdc, m_rcCaption.left, m_rcCaption.top, m_rcCaption.right, m_rcCaption.bottom, 6, 6,
                  kCaptionFill);
    DrawRoundRectFrame(hdc, m_rcCaption.left, m_rcCaption.top, m_rcCaption.right, m_rcCaption.bottom, 6, 6,
                       kCaptionInk);
    // Each DC setting is restored below because the base class keeps painting on the same hdc.
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(hdc, kCaptionInk);
    RECT box = m_rcCaption;
    ::DrawText(hdc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SetTextColor(hdc, oldColor);
    ::SetBkMode(hdc, oldMode);
    ::SelectObject(hdc, oldFont);
    ::DeleteObject(font);
}

void CWndCurveTemplate::DrawEventGrid(HDC hdc, const RECT& plot, int t0, int t1)
{
    // An empty plot or time window draws neither the grid nor the markers.
    if (plot.right <= plot.left || plot.bottom <= plot.top || t0 >= t1)
        return;
    // Lines sit at the bottom and every plot-height/9 above it. For a 270 px plot they sit every
    // 30 px, and level 8 is at bottom-240, so no line lies on the plot's top.
    const double levelHeight = (plot.bottom - plot.top) / static_cast<double>(kEventLevels);
    HFONT font = CreateUiFont(12, 700);
    HPEN pen = ::CreatePen(PS_SOLID, 1, 0xAEAEAE);
    HGDIOBJ oldFont = ::SelectObject(hdc, font);
    HGDIOBJ oldPen = ::SelectObject(hdc, pen);
    int labelHeight = 0;
    // Only the height is kept. The mixed Latin and CJK sample sizes the label boxes to the tallest
    // glyphs.
    GetTextWidthStr(hdc, L"ABC中文", &labelHeight);
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    for (int m = 0; m < kEventLevels; ++m) {
        const int y = static_cast<int>(plot.bottom - m * levelHeight);
        CString label;
        label.Format(L"%d", m);
        // A 38 px box that ends 2 px left of the plot, vertically centred on its line.
        RECT box{plot.left - 40, y - labelHeight / 2, plot.left - 2, y - labelHeight / 2 + labelHeight};
        ::DrawText(hdc, label, -1, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        ::MoveToEx(hdc, plot.left, y, nullptr);
        ::LineTo(hdc, plot.right, y);
    }
    ::SetBkMode(hdc, oldMode);
    ::SelectObject(hdc, oldPen);
    ::SelectObject(hdc, oldFont);
    ::DeleteObject(pen);
    ::DeleteObject(font);
    // Drawn after the lines so the markers sit on top of them.
    DrawEventMarkers(hdc, plot, t0, t1);
}

void CWndCurveTemplate::DrawEventMarkers(HDC hdc, const RECT& plot, int t0, int t1)
{
    if (m_vecEvents.empty() || !m_pEventImage)
        return;
    // The image loads on first use from the theme. If loading fails, no markers are drawn and the
    // load is retried on the next paint.
    if (!m_pEventImage->IsValid())
        m_pEventImage->Load(CSetting::GetInstance()->GetThemeRoot() + L"curve/round_point.png");
    if (!m_pEventImage->IsValid())
        return;
    const int mid = (plot.top + plot.bottom) / 2;
    for (size_t k = 0; k < m_vecEvents.size(); ++k) {
        const SYSTEMTIME& t = m_vecEvents[k].stTime;
        if (t.wYear != m_nDayYear || t.wMonth != m_nDayMonth || t.wDay != m_nDay)
            continue;
        const int second = SecondOfDay(t);
        // Both window ends are inclusive.
        if (second < t0 || second > t1)
            continue;
        // Markers are staggered by k%6 steps of (plotHeight-22)/20, where k counts every event
        // including skipped ones. With a 222 px plot the step is 10, so k=3 drops 30 px. k=0 and
        // k=1 sit at or above the middle, and k=6 returns to the middle.
        int d = static_cast<int>(k % 6) * ((plot.bottom - plot.top - kMarkerSize) / 20);
        if (k < 2)
            d = -d;
        // The marker's left edge sits on the event's time, and its bottom edge sits at mid+d.
        const int x = ValueToX(&plot, second, t0, t1);
        const RECT box{x, mid + d - kMarkerSize, x + kMarkerSize, mid + d};
        m_pEventImage->DrawToRect(hdc, &box);
    }
}

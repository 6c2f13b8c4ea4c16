/*
 * Keeps a visible window of seconds within one day and draws it as a time axis with major and
 * minor ticks and HH:MM labels. The window's width comes from one of eight zoom levels. ZoomIn,
 * ZoomOut and SetRange choose a level, while Scroll and its helpers move the window without
 * changing its width; every move is clamped to 0..kDaySeconds. Draw records the axis rectangle and
 * the label boxes it paints. PixelToTime, TimeToPixel and XOf convert through that rectangle, so
 * before the first Draw they return 0 or the axis left.
 */
#include "telemetry/DrawTimeScale.h"

#include <cmath>
#include <cstring>

#include "shell/DrawUtil.h"

namespace
{
// Span, major ticks, minor intervals per major tick and name of each zoom level.
// The 3-hour level has nine 20-minute ticks so that the labels fall on whole hours
// every third tick; the day has two-hour ticks split in hours.
const TIME_SCALE_LEVEL kLevels[CDrawTimeScale::kLevelCount] = {
    {300, 5, 6, L"5M"},    {600, 10, 6, L"10M"}, {1800, 10, 6, L"30M"},  {3600, 10, 6, L"1H"},
    {10800, 9, 10, L"3H"}, {21600, 6, 6, L"6H"}, {43200, 12, 6, L"12H"}, {86400, 12, 2, L"24H"},
};

constexpr double kEpsilon = 0.000001;

bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}
} // namespace

CDrawTimeScale::CDrawTimeScale()
{
    // Each instance takes its own copy of the level table.
    std::memcpy(m_levels, kLevels, sizeof m_levels);
}

CDrawTimeScale::~CDrawTimeScale() = default;

void CDrawTimeScale::ZoomIn()
{
    if (m_nLevel > 0)
        ApplyLevel(m_nLevel - 1);
}

void CDrawTimeScale::ZoomOut()
{
    if (m_nLevel < kLevelCount - 1)
        ApplyLevel(m_nLevel + 1);
}

// Sets a window of 2*half centred on centre and slides it back inside the day if it would pass
// either end. For example, centre 86000 with half 900 gives 85100..86900, which is moved to
// 84600..86400.
void CDrawTimeScale::SetWindowCentred(double centre, int half)
{
    m_dStart = centre - half;
    m_dEnd = centre + half;
    if (m_dEnd > kDaySeconds) {
        m_dStart = kDaySeconds - 2.0 * half;
        m_dEnd = kDaySeconds;
    } else if (m_dStart < 0) {
        m_dStart = 0;
        m_dEnd = 2.0 * half;
    }
}

void CDrawTimeScale::ApplyLevel(int level)
{
    if (level < 0 || level >= kLevelCount)
        return;
    m_nLevel = level;
    const int half = m_levels[level].nSpan / 2;
    // For example, with the cursor at 1000 and a zoom to the 1H level (half 1800), the centre is
    // raised to 1800. The window is then 0..3600 rather than one starting before midnight.
    if (m_nCursor >= m_dStart && m_nCursor <= m_dEnd) {
        // The cursor stays in view: the window is centred on it.
        SetWindowCentred(m_nCursor < half ? half : m_nCursor, half);
        return;
    }
    // The user scrolled away from the cursor: zoom around what is in view.
    SetWindowCentred((m_dStart + m_dEnd) / 2.0, half);
}

// Picks the smallest level whose span covers s. For example, s = 4000 is over 3600 but not over
// 10800, so it gets level 4, the 3-hour span.
int CDrawTimeScale::LevelForSpan(double s)
{
    if (s > 43200)
        return 7;
    if (s > 21600)
        return 6;
    if (s > 10800)
        return 5;
    if (s > 3600)
        return 4;
    if (s > 1800)
        return 3;
    if (s > 600)
        return 2;
    if (s > 300)
        return 1;
    return 0;
}

void CDrawTimeScale::SetRange(double t0, double t1)
{
    // Ranges outside the day, reversed or empty are ignored.
    if (!(t0 >= 0 && t1 <= kDaySeconds && t0 < t1))
        return;
    m_nLevel = LevelForSpan(t1 - t0);
    const int span = m_levels[m_nLevel].nSpan;
    // The window keeps its level's full span and starts at t0 unless that would pass the end of
    // the day. For example, t0 = 85000 at the 1H level gives 82800..86400.
    if (t0 + span > kDaySeconds) {
        m_dStart = kDaySeconds - span;
        m_dEnd = kDaySeconds;
    } else {
        m_dStart = t0;
        m_dEnd = t0 + span;
    }
}

void CDrawTimeScale::Scroll(int delta)
{
    // The width is kept, and a move past either end is pinned to that end. For example, a window
    // of 100..700 scrolled by -200 becomes 0..600.
    const double w = m_dEnd - m_dStart;
    double start = m_dStart + delta;
    double end = m_dEnd + delta;
    if (start < kEpsilon) {
        start = 0;
        end = w;
    } else if (end > kDaySeconds) {
        start = kDaySeconds - w;
        end = kDaySeconds;
    }
    // The window is written only when it moved by more than kEpsilon.
    if (std::fabs(start - m_dStart) > kEpsilon || std::fabs(end - m_dEnd) > kEpsilon) {
        m_dStart = start;
        m_dEnd = end;
    }
}

void CDrawTimeScale::ScrollLeft()
{
    // At the 24H level the window is already the whole day. At every other level, one step is a
    // tenth of the width.
    if (m_nLevel != kLevelCount - 1)
        Scroll(-static_cast<int>((m_dEnd - m_dStart) * 0.1));
}

void CDrawTimeScale::ScrollRight()
{
    if (m_nLevel != kLevelCount - 1)
        Scroll(static_cast<int>((m_dEnd - m_dStart) * 0.1));
}

void CDrawTimeScale::ScrollEndTo(int second)
{
    // Moves the window so that it ends at second, within the bounds of the day.
    Scroll(static_cast<int>(second - m_dEnd));
}

BOOL CDrawTimeScale::IsAtEdge(BOOL left) const
{
    return left ? m_dStart <= 0 : m_dEnd >= kDaySeconds;
}

double CDrawTimeScale::PixelToTime(int x) const
{
    if (IsEmpty(m_rcAxis))
        return 0;
    // Linear over the last drawn axis: the left edge maps to m_dStart and the right edge to
    // m_dEnd.
    return m_dStart + (x - m_rcAxis.left) * ((m_dEnd - m_dStart) / (m_rcAxis.right - m_rcAxis.left));
}

int CDrawTimeScale::TimeToPixel() const
{
    if (m_dStart >= m_dEnd || IsEmpty(m_rcAxis))
        return 0;
    return static_cast<int>(m_rcAxis.left + (m_rcAxis.right - m_rcAxis.left) *
                                                ((m_nCursor - m_dStart) / (m_dEnd - m_dStart)));
}

void CDrawTimeScale::SetCursorFromX(const POINT* point)
{
    if (point)
        m_nCursor = static_cast<int>(PixelToTime(point->x));
}

double CDrawTimeScale::GetSpanFraction() const
{
    return static_cast<double>(m_levels[m_nLevel].nSpan) / kDaySeconds;
}

CString CDrawTimeScale::GetLevelName() const
{
    return CString(m_levels[m_nLevel].szLevelName);
}

CString CDrawTimeScale::GetCursorText() const
{
    return FormatTime(static_cast<unsigned>(m_nCursor));
}

CString CDrawTimeScale::FormatLabel(double seconds)
{
    // Rounds to the nearest second and then shows hours and minutes only, so 59.6 seconds reads
    // 00:01.
    const unsigned s = static_cast<unsigned>(seconds + 0.5);
    CString text;
    text.Format(L"%02d:%02d", s / 3600, (s % 3600) / 60);
    return text;
}

CString CDrawTimeScale::FormatTime(unsigned seconds)
{
    CString text;
    text.Format(L"%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
    return text;
}

int CDrawTimeScale::GetTickSeconds() const
{
    // For example, the 3H level has 10800 / 9 = 1200 seconds between major ticks.
    return m_levels[m_nLevel].nSpan / m_levels[m_nLevel].nMajorCount;
}

double CDrawTimeScale::XOf(double t) const
{
    if (m_dEnd <= m_dStart)
        return m_rcAxis.left;
    return m_rcAxis.left + (m_rcAxis.right - m_rcAxis.left) * ((t - m_dStart) / (m_dEnd - m_dStart));
}

// Steps up one second at a time from the window start to the first multiple of the tick.
// pixelsPerTick is measured over three ticks and divided by three. For example, a window of
// 1000..4600 at the 1H level has 360-second ticks, so the first tick is at 1080.
int CDrawTimeScale::GetFirstTick(int* firstSecond, double* pixelsPerTick, int* tickSeconds) const
{
    const int tick = GetTickSeconds();
    int i = static_cast<int>(m_dStart);
    while (i <= m_dEnd && i % tick != 0)
        ++i;
    const double x = XOf(i);
    if (firstSecond)
        *firstSecond = i;
    if (pixelsPerTick)
        *pixelsPerTick = (XOf(i + 3.0 * tick) - x) / 3.0;
    if (tickSeconds)
        *tickSeconds = tick;
    return static_cast<int>(x);
}

void CDrawTimeScale::GetWindow(int* start, int* end) const
{
    if (start)
        *start = static_cast<int>(m_dStart);
    if (end)
        *end = static_cast<int>(m_dEnd);
}

namespace
{
void Tick(HDC hdc, int x, int bottom, int length)
{
    ::MoveToEx(hdc, x, bottom, nullptr);
    ::LineTo(hdc, x, bottom - length);
}

// Draws the label and returns where its ink lies.
RECT Label(HDC hdc, const CString& text, RECT box, UINT align)
{
    ::DrawText(hdc, text, -1, &box, align | DT_SINGLELINE | DT_BOTTOM | DT_NOCLIP);
    // DT_NOCLIP lets the text paint beyond the box. The returned rectangle is built from the
    // measured text size, and a right-aligned label is measured back from box.right.
    int height = 0;
    const int width = GetTextWidthStr(hdc, text, &height);
    const int left = align & DT_RIGHT ? box.right - width : box.left;
    return RECT{left, box.bottom - height, left + width, box.bottom};
}
} // namespace

void CDrawTimeScale::Draw(HDC hdc, const RECT* rc)
{
    if (!hdc || !rc)
        return;
    RECT r = *rc;
    r.right -= 1;
    if (IsEmpty(r))
        return;
    HPEN pen = ::CreatePen(PS_SOLID, 1, kAxisColor);
    HFONT font = CreateUiFont(14, 400);
    HGDIOBJ oldPen = ::SelectObject(hdc, pen);
    HGDIOBJ oldFont = ::SelectObject(hdc, font);

    // The axis rectangle is kept for the pixel conversions, and the label list is rebuilt on every
    // draw.
    m_rcAxis = r;
    m_vecLabels.clear();
    ::MoveToEx(hdc, r.left, r.bottom, nullptr);
    ::LineTo(hdc, r.right, r.bottom);
    DrawTicks(hdc, r, *rc);

    ::SelectObject(hdc, oldPen);
    ::SelectObject(hdc, oldFont);
    ::DeleteObject(pen);
    ::DeleteObject(font);
}

void CDrawTimeScale::DrawTicks(HDC hdc, const RECT& r, const RECT& band)
{
    const TIME_SCALE_LEVEL& level = m_levels[m_nLevel];
    // Spacing is the full axis width divided by the level's major count. Ticks pushed past the
    // right edge by the first tick's offset are cut by the x checks below.
    const double perMajor = static_cast<double>(r.right - r.left) / level.nMajorCount;
    const double perMinor = perMajor / level.nMinorPerMajor;
    int first = 0;
    int tick = 0;
    const int x0 = GetFirstTick(&first, nullptr, &tick);
    const int labelTop = band.top - 8;
    const int labelBottom = r.bottom - 10;

    RECT firstBox{};
    RECT lastBox{};
    CString lastText;
    bool haveLabel = false;
    bool done = false;
    // Draws up to nMajorCount+1 major ticks from the first one, with minor ticks between them. A
    // minor tick past the right edge also ends the outer loop.
    for (int i = 0; i <= level.nMajorCount && !done; ++i) {
        const double x = x0 + i * perMajor;
        if (x > r.right)
            break;
        Tick(hdc, static_cast<int>(x), r.bottom, 10);
        // The label of major tick i is the first tick's time plus i ticks.
        const CString text = FormatLabel(first + static_cast<double>(i) * tick);
        const RECT box{static_cast<int>(x + 1), labelTop, static_cast<int>(x + perMajor), labelBottom};
        m_vecLabels.push_back(Label(hdc, text, box, DT_LEFT));
        if (!haveLabel)
            firstBox = box;
        haveLabel = true;
        lastBox = box;
        lastText = text;
        if (i >= level.nMajorCount)
            break;
        for (int j = 1; j < level.nMinorPerMajor; ++j) {
            const double xm = x + j * perMinor;
            if (xm > r.right) {
                done = true;
                break;
            }
            Tick(hdc, static_cast<int>(xm), r.bottom, 5);
        }
    }
    // Minor ticks are also drawn left of the first major tick, down to the axis's left edge.
    for (int j = 1; j < level.nMinorPerMajor; ++j) {
        const double xm = x0 - j * perMinor;
        if (xm < r.left)
            break;
        Tick(hdc, static_cast<int>(xm), r.bottom, 5);
    }
    if (!haveLabel)
        return;
    if (firstBox.left > r.left)
        Tick(hdc, r.left, r.bottom, 10);
    // When the first major label starts more than 3 pixels in from the left, the window start is
    // labelled right-aligned just left of the axis and placed at the front of the label list.
    if (firstBox.left > r.left + 3)
        m_vecLabels.insert(m_vecLabels.begin(),
                           Label(hdc, FormatLabel(m_dStart),
                                 RECT{r.left - 40, firstBox.top, r.left, firstBox.bottom}, DT_RIGHT));
    const int w = GetTextWidthStr(hdc, lastText, nullptr);
    // An end tick and label are added only when at least 10 pixels remain between the last major
    // label's text and the right edge. The label shows m_dEnd plus 59 seconds before the minutes
    // are cut, so an end of 3599 reads 01:00.
    if (r.right - (lastBox.left + w) >= 10) {
        Tick(hdc, r.right, r.bottom, 10);
        m_vecLabels.push_back(Label(hdc, FormatLabel(m_dEnd + 59),
                                    RECT{r.right - 10, firstBox.top, r.right + 50, firstBox.bottom},
                                    DT_LEFT));
    }
}

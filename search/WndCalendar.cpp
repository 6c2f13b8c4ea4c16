/*
 * Keeps a set of recorded dates keyed by year*10000+month*100+day and turns it into clickable year
 * and month cells above a month calendar child window. LoadDates fills the set from a day list or
 * from records; BuildCells lays out one cell per year, and for each year one cell per month, in
 * three columns. Paint draws the cells and moves the month calendar under the selected year's last
 * month row. A click on a year or month cell changes the selection and pushes it, with that
 * month's day mask, to the month calendar, and GetSelectedDate reads its date back from there.
 * Cells exist only once the window has a size; until then the selection falls back to the month
 * calendar's date.
 */
#include "search/WndCalendar.h"

#include <cstring>

#include "platform/afx/Dc.h"
#include "platform/win/WinTime.h"
#include "common/Language.h"
#include "uikit/SkinDraw.h"
#include "shell/DrawUtil.h"
#include "shell/MainServices.h"
#include "search/CalendarFrm.h"
#include "search/LunarCalendar.h"
#include "uikit/MemDCEx.h"

namespace
{

constexpr COLORREF kBackColour = RGB(254, 253, 251);
constexpr COLORREF kFrameColour = RGB(127, 127, 127);
constexpr COLORREF kCornerColour = RGB(230, 230, 230);
constexpr COLORREF kCellText = RGB(0, 99, 255);
constexpr COLORREF kSelTop = RGB(225, 225, 225);
constexpr COLORREF kSelBottom = RGB(187, 187, 187);
// Rows are 27 px apart and cells 25 px high, which leaves 2 px between rows; kCellGap is the
// horizontal space between columns.
constexpr int kCellHeight = 25;
constexpr int kRowStep = 27;
constexpr int kCellGap = 4;
constexpr int kColumns = 3;
// The month calendar stands this far below the top of the last month row.
constexpr int kFrameBelowCells = 54;
// Text ids: the header title, and the month names as base plus month, so month 3 reads text 11143.
constexpr int kTitleText = 11101;
constexpr int kMonthTextBase = 11140;

// The folder of a path: up to and including its last '/', else its last '\'.
std::string FolderOf(const char* path)
{
    // A forward slash takes precedence wherever it stands: "C:/a\b.mp4" gives "C:/",
    // "D:\rec\a.mp4" gives "D:\rec\", and a bare name gives an empty string.
    const char* slash = std::strrchr(path, '/');
    if (!slash)
        slash = std::strrchr(path, '\\');
    return slash ? std::string(path, slash + 1) : std::string();
}

} // namespace

BEGIN_MESSAGE_MAP(CWndCalendar, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CWndCalendar::CWndCalendar()
{
    // Before the first search the chooser offers the current month of the local clock.
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    // Every day of the current month is marked, so the chooser shows that month before any search
    // has run.
    const int days = GetSolarMonthDays(now.wYear, now.wMonth);
    for (int d = 1; d <= days; ++d)
        m_mapDates[Key({now.wYear, now.wMonth, d})] = DATE{now.wYear, now.wMonth, d};
    m_nSelYear = now.wYear;
    m_nSelMonth = now.wMonth;
    m_nSelDay = 1;
}

CWndCalendar::~CWndCalendar()
{
    delete m_pFrame;
}

// ---- dates

void CWndCalendar::AddDate(const DATE& date)
{
    // The first date added to an empty set becomes the selection; later additions leave the
    // selection alone.
    if (m_mapDates.empty()) {
        m_nSelYear = date.nYear;
        m_nSelMonth = date.nMonth;
        m_nSelDay = date.nDay;
    }
    m_mapDates[Key(date)] = date;
}

void CWndCalendar::ClearDates()
{
    m_mapDates.clear();
    m_vecYears.clear();
    // Zero means no selection until a build or a click sets one.
    m_nSelYear = m_nSelMonth = m_nSelDay = 0;
}

void CWndCalendar::LoadDates(std::vector<DAY_RECORD>* days, const std::vector<SEARCH_FILE_RECORD>* files,
                             std::vector<DAY_RECORD> fileDays)
{
    // A non-empty day list wins, and fileDays followed by it builds the cells. An empty day list
    // with records builds from the records and appends their days to it. With days null, nothing
    // changes.
    if (days && !days->empty()) {
        fileDays.insert(fileDays.end(), days->begin(), days->end());
        BuildFromDays(fileDays);
    } else if (days && files)
        BuildFromFiles(days, *files);
}

void CWndCalendar::BuildFromDays(const std::vector<DAY_RECORD>& days)
{
    ClearDates();
    if (days.empty()) {
        Invalidate(TRUE);
        return;
    }
    for (const DAY_RECORD& day : days)
        m_mapDates[Key({day.nYear, day.nMonth, day.nDay})] = DATE{day.nYear, day.nMonth, day.nDay};
    RecalcLayout();
    // Starting at bit 1 picks the earliest recorded day of the earliest month.
    SelectFirstCell(1);
    Invalidate(TRUE);
}

void CWndCalendar::BuildFromFiles(std::vector<DAY_RECORD>* days, const std::vector<SEARCH_FILE_RECORD>& files)
{
    ClearDates();
    if (files.empty()) {
        Invalidate(TRUE);
        return;
    }
    for (const SEARCH_FILE_RECORD& file : files) {
        const SYSTEMTIME& start = file.group.stStart;
        const DATE date{start.wYear, start.wMonth, start.wDay};
        // A repeated date is skipped, so days gains one entry per distinct day, in record order,
        // carrying the folder of that day's first record's first channel path.
        if (!m_mapDates.emplace(Key(date), date).second)
            continue;
        DAY_RECORD day{};
        day.nYear = date.nYear;
        day.nMonth = date.nMonth;
        day.nDay = date.nDay;
        const std::string folder = FolderOf(file.group.szPath[0]);
        // day{} zeroed the buffer, and copying at most size-1 bytes keeps the last byte zero, so a
        // cut-off folder stays terminated.
        std::strncpy(day.szDir, folder.c_str(), sizeof day.szDir - 1);
        days->push_back(day);
    }
    RecalcLayout();
    // Bit 0 is set only for a day of 0 or 32, so for days 1 to 31 this finds the same day as
    // starting at 1.
    SelectFirstCell(0);
    Invalidate(TRUE);
}

int CWndCalendar::FirstMarkedDay(DWORD mask, int firstBit)
{
    // Scans bits upwards from firstBit: a mask with bits 5 and 9 set and firstBit 1 gives 5, and
    // an empty mask gives 32.
    int day = firstBit;
    while (day < 32 && !(mask & (1u << day)))
        ++day;
    return day;
}

void CWndCalendar::SelectFirstCell(int firstBit)
{
    // The front year is the earliest one because the map orders its keys as dates, and each kept
    // month has at least one marked day.
    if (!m_vecYears.empty() && !m_vecYears.front().months.empty()) {
        const YEAR_CELL& year = m_vecYears.front();
        const MONTH_CELL& month = year.months.front();
        m_nSelYear = year.nYear;
        m_nSelMonth = month.nMonth;
        m_nSelDay = FirstMarkedDay(month.dwDayMask, firstBit);
        m_dwSelMonthMask = month.dwDayMask;
        UpdateFrame(FALSE);
        return;
    }
    // No cells yet (the window has no size): the month calendar's date stands.
    if (m_pFrame) {
        WORD y = 0, m = 0, d = 0;
        m_pFrame->m_calendar.GetDate(&y, &m, &d);
        m_nSelYear = y;
        m_nSelMonth = m;
        m_nSelDay = d;
    }
}

void CWndCalendar::SelectDate(int year, int month, int day)
{
    m_nSelYear = year;
    m_nSelMonth = month;
    m_nSelDay = day;
    // The mask stays 0 when no month cell matches, so the month calendar then marks no days.
    m_dwSelMonthMask = 0;
    for (const YEAR_CELL& y : m_vecYears)
        for (const MONTH_CELL& m : y.months)
            if (y.nYear == year && m.nMonth == month)
                m_dwSelMonthMask = m.dwDayMask;
    // Without a frame window only the chooser's own fields change; GetSelectedDate still reads the
    // frame object whenever one exists.
    if (m_pFrame && m_pFrame->GetSafeHwnd()) {
        m_pFrame->m_calendar.m_dwDayMask = m_dwSelMonthMask;
        m_pFrame->m_calendar.SetDate(static_cast<WORD>(year), static_cast<WORD>(month),
                                     static_cast<WORD>(day), FALSE);
        m_pFrame->m_calendar.Invalidate(TRUE);
    }
}

void CWndCalendar::GetSelectedDate(int* year, int* month, int* day) const
{
    if (!m_pFrame) {
        // Only before the window exists: the chooser's own selection.
        *year = m_nSelYear;
        *month = m_nSelMonth;
        *day = m_nSelDay;
        return;
    }
    WORD y = 0, m = 0, d = 0;
    m_pFrame->m_calendar.GetDate(&y, &m, &d);
    *year = y;
    *month = m;
    *day = d;
}

SYSTEMTIME CWndCalendar::GetDayStart() const
{
    int y = 0, m = 0, d = 0;
    GetSelectedDate(&y, &m, &d);
    // Zero-initialised, so the start is midnight with 0 milliseconds; wDayOfWeek is left 0.
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(m);
    t.wDay = static_cast<WORD>(d);
    return t;
}

SYSTEMTIME CWndCalendar::GetDayEnd() const
{
    SYSTEMTIME t = GetDayStart();
    // The end is 23:59:59 with 0 milliseconds, so the last second of the day is included only up
    // to its start.
    t.wHour = 23;
    t.wMinute = 59;
    t.wSecond = 59;
    return t;
}

void CWndCalendar::UpdateFrame(BOOL post)
{
    if (!m_pFrame || !m_pFrame->GetSafeHwnd())
        return;
    // The mask is set before SetDate so that the repaint marks the new month's recorded days; post
    // is passed through unchanged, FALSE from selections made in code and TRUE from a click.
    m_pFrame->m_calendar.m_dwDayMask = m_dwSelMonthMask;
    m_pFrame->m_calendar.SetDate(static_cast<WORD>(m_nSelYear), static_cast<WORD>(m_nSelMonth),
                                 static_cast<WORD>(m_nSelDay), post);
    m_pFrame->m_calendar.Invalidate(TRUE);
}

CString CWndCalendar::GetMonthLabel(int month)
{
    // Month 0 shows "00" and any other value outside 1 to 12 an empty label.
    if (month == 0)
        return CString(L"00");
    if (month < 1 || month > 12)
        return CString();
    return CString(CLanguage::GetInstance()->GetText(kMonthTextBase + month).c_str());
}

// ---- layout

void CWndCalendar::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CWndCalendar::RecalcLayout()
{
    if (!GetSafeHwnd())
        return;
    RECT c{};
    GetClientRect(&c);
    // A zero-sized client builds no cells and leaves the old ones in place.
    if (c.right <= c.left || c.bottom <= c.top)
        return;
    // The header is inset 10 px at the top-left and is 25 px high; the cells start 2 px below it,
    // inset 10 px on the other three sides.
    m_rcHeader = RECT{c.left + 10, c.top + 10, c.right, c.top + 35};
    m_rcCells = RECT{c.left + 10, c.top + 37, c.right - 10, c.bottom - 10};
    BuildCells(m_rcCells);
}

void CWndCalendar::BuildCells(const RECT& area)
{
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    // Each cell is two sevenths of the width minus 4: a width of 210 gives w 28, cells 56 wide at
    // x offsets 0, 60 and 120.
    const int w = static_cast<int>((area.right - area.left) * 1.0 / 7 - 2);
    const int cellWidth = 2 * w;
    auto cellAt = [&](int column, int top) {
        const int x = area.left + column * (cellWidth + kCellGap);
        return RECT{x, top, x + cellWidth, top + kCellHeight};
    };

    m_vecYears.clear();
    int top = area.top;
    int g = 0;
    // The map's keys ascend as dates, so each year's dates are contiguous and one year cell is
    // added per year, three to a row.
    for (const auto& [key, date] : m_mapDates) {
        if (!m_vecYears.empty() && m_vecYears.back().nYear == date.nYear)
            continue;
        if (g > 0 && g % kColumns == 0)
            top += kRowStep;
        m_vecYears.push_back(YEAR_CELL{date.nYear, cellAt(g % kColumns, top), {}});
        ++g;
    }
    // Month rows are measured from one row step below the last year row.
    const int base = m_vecYears.empty() ? 0 : m_vecYears.back().rc.top + kRowStep;

    // Every year's months share the same places below the year rows.
    size_t yearIndex = 0;
    MONTH_CELL month{};
    // With count 0 the first month already adds a row step, so the first month row sits two steps
    // (54 px) below the top of the last year row.
    int monthTop = base;
    int count = 0;
    auto flush = [&]() {
        if (month.nMonth != 0 && month.dwDayMask != 0)
            m_vecYears[yearIndex].months.push_back(month);
    };
    for (const auto& [key, date] : m_mapDates) {
        // A new year flushes the last month and restarts count and monthTop, so every year's
        // months take the same places; only the selected year's months are drawn and hit.
        if (m_vecYears[yearIndex].nYear != date.nYear) {
            flush();
            month = MONTH_CELL{};
            // Years were added in the map's order, so the matching year is always ahead of
            // yearIndex.
            while (m_vecYears[yearIndex].nYear != date.nYear)
                ++yearIndex;
            count = 0;
            monthTop = base;
        }
        if (month.nMonth != date.nMonth) {
            flush();
            if (count % kColumns == 0)
                monthTop += kRowStep;
            month = MONTH_CELL{date.nMonth, cellAt(count % kColumns, monthTop), 0};
            ++count;
        }
        // Days 1 to 31 land on bits 1 to 31.
        month.dwDayMask |= 1u << (date.nDay % 32);
    }
    // The loop flushes a month only when the next one starts, so the final month is added here.
    flush();
}

// ---- clicks

BOOL CWndCalendar::HitCell(POINT point, DATE* out, DWORD* mask) const
{
    for (const YEAR_CELL& year : m_vecYears) {
        // A year cell hit is refused when that year is already selected or has no months;
        // otherwise it selects the year's earliest month and that month's first recorded day.
        if (::PtInRect(&year.rc, point)) {
            if (year.nYear == m_nSelYear || year.months.empty())
                return FALSE;
            const MONTH_CELL& first = year.months.front();
            *out = DATE{year.nYear, first.nMonth, FirstMarkedDay(first.dwDayMask, 1)};
            *mask = first.dwDayMask;
            return TRUE;
        }
        // Other years' month cells share these places, so only the selected year's months are
        // tested.
        if (year.nYear != m_nSelYear)
            continue;
        for (const MONTH_CELL& month : year.months) {
            if (!::PtInRect(&month.rc, point))
                continue;
            // Clicking the month already selected changes nothing.
            if (month.nMonth == m_nSelMonth)
                return FALSE;
            *out = DATE{year.nYear, month.nMonth, FirstMarkedDay(month.dwDayMask, 1)};
            *mask = month.dwDayMask;
            return TRUE;
        }
    }
    return FALSE;
}

void CWndCalendar::OnLButtonDown(UINT nFlags, CPoint point)
{
    CMainServices* services = GetMainServices();
    // Clicks are ignored while the loading indicator is visible, and also outside the cell area.
    const BOOL loading = services && services->IsLoadingVisible();
    DATE date{};
    DWORD mask = 0;
    if (!loading && ::PtInRect(&m_rcCells, point) && HitCell(point, &date, &mask)) {
        m_dwSelMonthMask = mask;
        m_nSelYear = date.nYear;
        m_nSelMonth = date.nMonth;
        m_nSelDay = date.nDay;
        // The chosen date goes to the month calendar and the cells repaint, so the new year's
        // month cells and the highlight appear.
        UpdateFrame(TRUE);
        InvalidateRect(&m_rcCells, TRUE);
    }
    CWnd::OnLButtonDown(nFlags, point);
}

// ---- window

int CWndCalendar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The frame starts with an empty rectangle; PlaceFrame moves it on each paint. It is kept even
    // if Create fails.
    m_pFrame = new CCalendarFrm;
    if (m_pFrame->Create(RECT{}, this, kFrameId))
        m_pFrame->ShowWindow(SW_SHOW);
    return 0;
}

void CWndCalendar::OnDestroy()
{
    // Nulling the pointer makes the destructor's delete a no-op when the window was destroyed
    // first.
    CWnd::OnDestroy();
    if (m_pFrame) {
        if (m_pFrame->GetSafeHwnd())
            m_pFrame->DestroyWindow();
        delete m_pFrame;
        m_pFrame = nullptr;
    }
}

BOOL CWndCalendar::OnEraseBkgnd(CDC*)
{
    // The paint covers every pixel off-screen.
    return TRUE;
}

void CWndCalendar::OnPaint()
{
    // PaintTo draws into the device context that PaintBuffered hands it, along with the client
    // rectangle.
    PaintBuffered(this, [this](HDC hdc, const RECT& client) { PaintTo(hdc, client); });
}

void CWndCalendar::DrawCell(HDC hdc, const RECT& rc, const CString& text, BOOL selected)
{
    if (selected) {
        FillGradientV(hdc, &rc, kSelTop, kSelBottom);
        DrawRoundRectFrame(hdc, rc.left, rc.top, rc.right, rc.bottom, 2, 2, kFrameColour);
    }
    // A copy, because DrawTextW takes a non-const rectangle.
    RECT box = rc;
    ::DrawTextW(hdc, text.GetString(), text.GetLength(), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

int CWndCalendar::DrawMonthCells(HDC hdc)
{
    for (const YEAR_CELL& year : m_vecYears) {
        if (year.nYear != m_nSelYear)
            continue;
        int lastTop = -1;
        for (const MONTH_CELL& month : year.months) {
            DrawCell(hdc, month.rc, GetMonthLabel(month.nMonth), month.nMonth == m_nSelMonth);
            lastTop = month.rc.top;
        }
        // The top of the selected year's last month cell positions the month calendar; a selected
        // year without months returns -1.
        return lastTop;
    }
    return -1;
}

void CWndCalendar::PaintTo(HDC hdc, const RECT& client)
{
    FillSolidRect(hdc, &client, kBackColour);
    DrawRoundRectFrame(hdc, client.left, client.top, client.right, client.bottom, 7, 7, kFrameColour);
    DrawCornerMarks(hdc, client.left, client.top, client.right, client.bottom, kCornerColour, TRUE, TRUE,
                    TRUE, TRUE);

    HFONT font = CreateUiFont(14, 400);
    HGDIOBJ oldFont = ::SelectObject(hdc, font);
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, RGB(0, 0, 0));
    const std::wstring title = CLanguage::GetInstance()->GetText(kTitleText);
    RECT header = m_rcHeader;
    ::DrawTextW(hdc, title.c_str(), static_cast<int>(title.size()), &header,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    const POINT from{client.left, m_rcHeader.bottom};
    const POINT to{client.right, m_rcHeader.bottom};
    // A line across the full client width closes the header.
    DrawLine(hdc, &from, &to, kFrameColour);

    ::SetTextColor(hdc, kCellText);
    for (const YEAR_CELL& year : m_vecYears) {
        CString text;
        text.Format(L"%d", year.nYear);
        DrawCell(hdc, year.rc, text, year.nYear == m_nSelYear);
    }
    // With no year cells, -1 hides the month calendar.
    const int lastTop = m_vecYears.empty() ? -1 : DrawMonthCells(hdc);
    ::SelectObject(hdc, oldFont);
    ::DeleteObject(font);
    PlaceFrame(lastTop);
}

void CWndCalendar::PlaceFrame(int lastMonthTop)
{
    if (!m_pFrame || !m_pFrame->GetSafeHwnd())
        return;
    if (lastMonthTop < 0) {
        m_pFrame->ShowWindow(SW_HIDE);
        return;
    }
    RECT rc{};
    m_pFrame->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // The month calendar hangs 54 px below the last month row's top: a top of 118 puts it at 172,
    // at x 1 and with its current size.
    const int y = lastMonthTop + kFrameBelowCells;
    // Moving only on a change keeps this paint from asking for another one.
    if (rc.left != 1 || rc.top != y)
        m_pFrame->MoveWindow(1, y, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    m_pFrame->ShowWindow(SW_SHOW);
}

/*
 * Draws one month as a seven-column day grid under a row of weekday names and turns a click into a
 * chosen day. The shown date is held in m_wYear, m_wMonth and m_wDay. HitTest and DrawDays map day
 * numbers to cells by the same position formula, so the two must change together. Days whose bit
 * is set in m_dwDayMask get the marked fill, and m_nMarkDay keeps one marked day highlighted. Each
 * pick is posted to the parent as WM_CALENDAR_PICK.
 */
#include "search/Calendar.h"

#include "platform/afx/Dc.h"
#include "platform/win/WinTime.h"
#include "common/Language.h"
#include "uikit/GlobalFont.h"
#include "search/LunarCalendar.h"

namespace
{

constexpr int kGridLeft = 8;
constexpr int kGridTop = 26;
constexpr int kCellWidth = 22;
constexpr int kCellHeight = 20;
// Sunday first: the weekday names' text ids in column order.
constexpr int kWeekdayTexts[7] = {20507, 20501, 20502, 20503, 20504, 20505, 20506};

} // namespace

BEGIN_MESSAGE_MAP(CCalendar, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CCalendar::CCalendar()
{
    // Today by the local clock: the user's day, not UTC's.
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    m_wYear = now.wYear;
    m_wMonth = now.wMonth;
    m_wDay = now.wDay;
    // The brushes are made once from the colour fields as initialised, and the destructor deletes
    // all four.
    m_brCurrent = ::CreateSolidBrush(m_crCurrentFill);
    m_brHeader = ::CreateSolidBrush(m_crHeaderFill);
    m_brMarked = ::CreateSolidBrush(m_crMarkedFill);
    m_brHighlight = ::CreateSolidBrush(m_crHighlightFill);
}

CCalendar::~CCalendar()
{
    for (HBRUSH brush : {m_brCurrent, m_brHeader, m_brMarked, m_brHighlight})
        ::DeleteObject(brush);
}

BOOL CCalendar::Create(const RECT& rect, CWnd* pParent, UINT nID)
{
    LPCTSTR cls = AfxRegisterWndClass(CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW, nullptr,
                                      reinterpret_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // Only the top-left corner of rect is used; the window always gets kWidth by kHeight.
    const RECT sized{rect.left, rect.top, rect.left + kWidth, rect.top + kHeight};
    if (!CWnd::Create(cls, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, sized, pParent, nID))
        return FALSE;
    UpdateWindow();
    return TRUE;
}

BOOL CCalendar::SetDate(WORD year, WORD month, WORD day, BOOL post)
{
    // Day 0, and a day past what GetSolarMonthDays gives for that month, fail before any field
    // changes.
    if (year > kMaxYear || month > 12 || day == 0 || day > GetSolarMonthDays(year, month))
        return FALSE;
    if (year == m_wYear && month == m_wMonth && day == m_wDay)
        return FALSE;
    m_wYear = year;
    m_wMonth = month;
    m_wDay = day;
    // A new date drops the kept highlight. The post packs year and month into wParam, so 2024 and
    // 3 give 0x07E80003, and the day goes in lParam.
    m_nMarkDay = -1;
    if (post && GetParent())
        GetParent()->PostMessage(WM_CALENDAR_PICK, (static_cast<WPARAM>(year) << 16) | month, day);
    return TRUE;
}

void CCalendar::GetDate(WORD* year, WORD* month, WORD* day) const
{
    *year = m_wYear;
    *month = m_wMonth;
    *day = m_wDay;
}

int CCalendar::FirstColumnOffset() const
{
    int e = GetWeekday(m_wYear, m_wMonth, 1);
    // A weekday of 0 becomes 7, so such a month's 1st lands in column 0 of the second row and the
    // first row stays empty.
    return e == 0 ? 7 : e;
}

int CCalendar::HitTest(POINT point) const
{
    // Truncation toward zero lets the band above the first row and left of the first
    // column count as row 0 and column 0.
    const int row = (point.y - kGridTop) / kCellHeight;
    const int column = (point.x - kGridLeft) / kCellWidth;
    if (column >= 7 || column < 0 || row < 0)
        return 0;
    const int e = FirstColumnOffset();
    const int days = GetSolarMonthDays(m_wYear, m_wMonth);
    // Reverses DrawDays' position = d + e - 1. With e = 2, a click at (79, 51) gives column 3 and
    // row 1, and so day 7 + 3 - 2 + 1 = 9.
    const int day = 7 * row + column - e + 1;
    const int lastRow = (days + e - 1) / 7;
    if (day < 1 || row > lastRow || day > days)
        return 0;
    return day;
}

void CCalendar::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int d = HitTest(point);
    if (d >= 1 && d <= 31 && d != m_wDay) {
        // Leaving a marked current day for an unmarked one keeps that day highlighted: going from
        // marked 5 to unmarked 12 sets m_nMarkDay to 5. Clicking a marked day drops the kept
        // highlight.
        if (m_dwDayMask & (1u << d))
            m_nMarkDay = -1;
        else if (m_dwDayMask & (1u << m_wDay))
            m_nMarkDay = static_cast<short>(m_wDay);
        m_wDay = static_cast<WORD>(d);
        if (GetParent())
            GetParent()->PostMessage(WM_CALENDAR_PICK, (static_cast<WPARAM>(m_wYear) << 16) | m_wMonth, d);
    }
    SetFocus();
    CWnd::OnLButtonDown(nFlags, point);
}

void CCalendar::OnPaint()
{
    CPaintDC paintDC(this);
    HDC hdc = paintDC.GetSafeHdc();
    RECT client{};
    GetClientRect(&client);
    HFONT font = CGlobalFont::GetInstance().GetNormalFont();
    HGDIOBJ oldFont = font ? ::SelectObject(hdc, font) : nullptr;
    DrawHeader(hdc, client);
    DrawDays(hdc);
    if (oldFont)
        ::SelectObject(hdc, oldFont);
}

void CCalendar::DrawHeader(HDC hdc, const RECT& client)
{
    const RECT band{client.left + 1, client.top + 1, client.right - 1, client.top + 21};
    ::FillRect(hdc, &band, m_brHeader);
    ::SetBkColor(hdc, m_crHeaderFill);
    ::SetTextColor(hdc, m_crHeaderText);
    for (int i = 0; i < 7; ++i) {
        std::wstring name = CLanguage::GetInstance()->GetText(kWeekdayTexts[i]);
        RECT box{9 + kCellWidth * i, client.top + 3, 31 + kCellWidth * i, client.top + 21};
        ::DrawTextW(hdc, name.c_str(), static_cast<int>(name.size()), &box, DT_CENTER);
    }
}

void CCalendar::DrawDays(HDC hdc)
{
    const int e = FirstColumnOffset();
    const int days = GetSolarMonthDays(m_wYear, m_wMonth);
    ::SetBkMode(hdc, TRANSPARENT);
    for (int d = 1; d <= days; ++d) {
        const int position = d + e - 1;
        const int x = kGridLeft + kCellWidth * (position % 7);
        const int y = kGridTop + kCellHeight * (position / 7);
        const RECT cell{x, y, x + kCellWidth, y + kCellHeight};
        const bool marked = (m_dwDayMask & (1u << d)) != 0;
        const bool current = d == m_wDay;
        const bool highlighted = d == m_nMarkDay && marked;
        COLORREF text = m_crText;
        // The highlight fill wins over the marked fill, which in turn wins over the current fill.
        if (highlighted || (marked && current)) {
            ::FillRect(hdc, &cell, m_brHighlight);
            text = m_crHighlightText;
        } else if (marked) {
            ::FillRect(hdc, &cell, m_brMarked);
            text = m_crMarkedText;
        } else if (current) {
            ::FillRect(hdc, &cell, m_brCurrent);
            text = m_crCurrentText;
        }
        ::SetTextColor(hdc, text);
        wchar_t number[8];
        // %2d pads days 1 to 9 with a space so the digits line up inside their cells.
        const int length = swprintf_s(number, L"%2d", d);
        ::TextOutW(hdc, x + 4, y + 2, number, length);
    }
}

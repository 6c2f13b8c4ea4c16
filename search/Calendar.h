#pragma once

// CCalendar: the day grid of the month calendar. One month under a row of weekday
// names; days with recordings (m_dwDayMask) are marked, a click picks a day and posts
// WM_CALENDAR_PICK to the parent. UI thread only.

#include "platform/afx/Wnd.h"

// The grid tells its frame about a picked day: wParam (year << 16) | month, lParam day.
#define WM_CALENDAR_PICK 0x0465

class CCalendar : public CWnd
{
public:
    static constexpr int kWidth = 170;
    static constexpr int kHeight = 150;
    static constexpr WORD kMaxYear = 5000;

    CCalendar();
    ~CCalendar() override;

    using CWnd::Create;
    BOOL Create(const RECT& rect, CWnd* pParent, UINT nID);
    // FALSE, nothing changed, for an impossible date or the shown one.
    BOOL SetDate(WORD year, WORD month, WORD day, BOOL post);
    void GetDate(WORD* year, WORD* month, WORD* day) const;

    // The day under a client point, 0 for none.
    int HitTest(POINT point) const;
    short GetMarkDay() const { return m_nMarkDay; }

    // Bit d set when day d of the shown month has recordings (bit 0 stays clear). The
    // date chooser writes it directly.
    DWORD m_dwDayMask = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);

private:
    // Column of the 1st's weekday, Sunday counted as 7.
    int FirstColumnOffset() const;
    void DrawHeader(HDC hdc, const RECT& client);
    void DrawDays(HDC hdc);

    WORD m_wYear = 0;
    WORD m_wMonth = 0;
    WORD m_wDay = 0;
    // A marked day that stays highlighted while an unmarked day is current; -1 none.
    short m_nMarkDay = -1;

    COLORREF m_crText = RGB(0, 0, 0);
    COLORREF m_crCurrentFill = RGB(211, 209, 207);
    COLORREF m_crCurrentText = RGB(26, 85, 233);
    COLORREF m_crHeaderFill = RGB(125, 124, 123);
    COLORREF m_crHeaderText = RGB(255, 255, 255);
    COLORREF m_crMarkedFill = RGB(0, 255, 255);
    COLORREF m_crMarkedText = RGB(255, 255, 255);
    COLORREF m_crHighlightFill = RGB(255, 0, 0);
    COLORREF m_crHighlightText = RGB(255, 255, 0);

    HBRUSH m_brCurrent = nullptr;
    HBRUSH m_brHeader = nullptr;
    HBRUSH m_brMarked = nullptr;
    HBRUSH m_brHighlight = nullptr;
};

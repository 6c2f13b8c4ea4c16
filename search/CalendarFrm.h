#pragma once

// CCalendarFrm: the frame of the month calendar that the date chooser places under its
// month cells. It holds the day grid as its only child and turns the grid's pick into
// WM_CALENDAR_DATE (1026, 0) to the main window. UI thread only.

#include "search/Calendar.h"

class CCalendarFrm : public CWnd
{
public:
    static constexpr UINT kGridId = 1536;

    CCalendarFrm() = default;
    ~CCalendarFrm() override = default;

    // The size is forced to the grid's 170 x 150.
    using CWnd::Create;
    BOOL Create(const RECT& rect, CWnd* pParent, UINT nID);

    CCalendar m_calendar;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnPaint();
    LRESULT OnCalendarPick(WPARAM wParam, LPARAM lParam);
};

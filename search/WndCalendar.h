#pragma once

// CWndCalendar: the date chooser, the left column of the file page. One cell per year
// with recordings, one per month of the selected year with recordings, and below them
// the month calendar (CCalendarFrm) with that month's recorded days marked. The chosen
// day that the rest of the program reads is the one the month calendar shows.
// UI thread only.

#include <map>
#include <vector>

#include "platform/afx/String.h"
#include "platform/afx/Wnd.h"
#include "libs/strova/strova_types.h"

class CCalendarFrm;

class CWndCalendar : public CWnd
{
public:
    static constexpr UINT kFrameId = 4042;

    struct DATE
    {
        int nYear;
        int nMonth;
        int nDay;
    };

    struct MONTH_CELL
    {
        int nMonth;
        RECT rc;
        // Bit d set when day d has recordings; bit 0 stays clear.
        DWORD dwDayMask;
    };

    struct YEAR_CELL
    {
        int nYear;
        RECT rc;
        std::vector<MONTH_CELL> months; // ascending, only months with recordings
    };

    CWndCalendar();
    ~CWndCalendar() override;

    // After every folder search: the day list when the search found days, else the
    // records (the day list is then filled from them); fileDays goes before the days.
    void LoadDates(std::vector<DAY_RECORD>* days, const std::vector<SEARCH_FILE_RECORD>* files,
                   std::vector<DAY_RECORD> fileDays);
    // Selects a date without telling anyone.
    void SelectDate(int year, int month, int day);
    void GetSelectedDate(int* year, int* month, int* day) const;
    SYSTEMTIME GetDayStart() const;
    SYSTEMTIME GetDayEnd() const;

    void AddDate(const DATE& date);
    void ClearDates();
    void BuildFromDays(const std::vector<DAY_RECORD>& days);
    void BuildFromFiles(std::vector<DAY_RECORD>* days, const std::vector<SEARCH_FILE_RECORD>& files);
    void RecalcLayout();
    void BuildCells(const RECT& area);
    // TRUE when the point chose a new date (returned in out).
    BOOL HitCell(POINT point, DATE* out, DWORD* mask) const;
    void UpdateFrame(BOOL post);
    static CString GetMonthLabel(int month);

    const std::vector<YEAR_CELL>& GetYears() const { return m_vecYears; }
    const std::map<int, DATE>& GetDates() const { return m_mapDates; }
    int GetSelYear() const { return m_nSelYear; }
    int GetSelMonth() const { return m_nSelMonth; }
    int GetSelDay() const { return m_nSelDay; }
    DWORD GetSelMonthMask() const { return m_dwSelMonthMask; }
    CCalendarFrm* GetFrame() const { return m_pFrame; }

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);

private:
    static int Key(const DATE& date) { return date.nYear * 10000 + date.nMonth * 100 + date.nDay; }
    // Selects the first year cell, its first month and the first marked day from
    // firstBit upwards; without cells, the month calendar's date.
    void SelectFirstCell(int firstBit);
    void PaintTo(HDC hdc, const RECT& client);
    void DrawCell(HDC hdc, const RECT& rc, const CString& text, BOOL selected);
    // Paints the month cells of the selected year; the top of the last one drawn, or -1.
    int DrawMonthCells(HDC hdc);
    static int FirstMarkedDay(DWORD mask, int firstBit);
    // Shows the month calendar under the last month row, or hides it (-1: no cells).
    void PlaceFrame(int lastMonthTop);

    std::map<int, DATE> m_mapDates;
    std::vector<YEAR_CELL> m_vecYears;
    int m_nSelYear = 0;
    int m_nSelMonth = 0;
    int m_nSelDay = 0;
    DWORD m_dwSelMonthMask = 0;
    RECT m_rcCells{};
    RECT m_rcHeader{};
    CCalendarFrm* m_pFrame = nullptr;
};

#pragma once

// CDateTimeCtrl: the date-time picker. It keeps a whole date and time whatever
// its format shows; the parent hears of the user's changes by
// DTN_DATETIMECHANGE in WM_NOTIFY.

#include "platform/afx/OleDateTime.h"
#include "platform/afx/Wnd.h"
#include "platform/win/WinDateTime.h"

class CDateTimeCtrl : public CWnd
{
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    using CWnd::Create;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // GDT_VALID with the value, GDT_NONE when a DTS_SHOWNONE picker holds none.
    DWORD GetTime(LPSYSTEMTIME pTimeDest) const;
    // A picker without a value gives a null COleDateTime; FALSE on failure.
    BOOL GetTime(COleDateTime& timeDest) const;
    // Null clears a DTS_SHOWNONE picker; a value outside the range goes to its nearer end.
    BOOL SetTime(const SYSTEMTIME* pTimeNew = nullptr);
    // A null value clears the picker; an invalid one is refused.
    BOOL SetTime(const COleDateTime& timeNew);
    // The display format (yyyy, MM, dd, HH, mm, ss, 'literal'); null restores the style's own.
    BOOL SetFormat(LPCTSTR pstrFormat);
    // A null or non-valid end leaves that end open.
    BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
    // GDTR_MIN and GDTR_MAX for the ends that are set; open ends come back null.
    DWORD GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const;

    // The field keys (arrows and digits) go to the picker before any window above it can
    // take them as its own commands.
    BOOL PreTranslateMessage(MSG* pMsg) override;
};

#pragma once

// The process-wide pair of display formats the date-time pickers of the
// dialogs are given, so every picker shows dates and times the same way.

#include <string>

#include "platform/win/WinTypes.h"

class CWnd;

class CDateTimeFormats
{
public:
    CDateTimeFormats();

    // Null or empty makes the format empty; an empty format is never sent.
    void SetDateFormat(const wchar_t* format);
    void SetTimeFormat(const wchar_t* format);
    const std::wstring& GetDateFormat() const { return m_strDate; }
    const std::wstring& GetTimeFormat() const { return m_strTime; }

    // The picker's answer to the format message; 0 without sending when the format is empty.
    LRESULT ApplyDateFormat(CWnd* picker) const;
    LRESULT ApplyTimeFormat(CWnd* picker) const;
    // TRUE only when both were applied; the time format is tried even when the date format failed.
    BOOL ApplyFormats(CWnd* datePicker, CWnd* timePicker) const;

private:
    static LRESULT Apply(CWnd* picker, const std::wstring& format);

    std::wstring m_strDate;
    std::wstring m_strTime;
};

CDateTimeFormats& GetDateTimeFormats();

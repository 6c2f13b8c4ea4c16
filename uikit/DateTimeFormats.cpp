/*
 * Keeps one date and one time format in a single object made on first use, and sends them to
 * date-time pickers with DTM_SETFORMATW. The default formats quote their separators so the picker
 * shows them as literal characters.
 */
#include "uikit/DateTimeFormats.h"

#include "platform/afx/Wnd.h"
#include "platform/win/WinDateTime.h"

CDateTimeFormats::CDateTimeFormats() : m_strDate(L"yyyy'-'MM'-'dd'"), m_strTime(L"HH':'mm':'ss'")
{
}

void CDateTimeFormats::SetDateFormat(const wchar_t* format)
{
    m_strDate = format ? format : L"";
}

void CDateTimeFormats::SetTimeFormat(const wchar_t* format)
{
    m_strTime = format ? format : L"";
}

LRESULT CDateTimeFormats::Apply(CWnd* picker, const std::wstring& format)
{
    // A null picker, one without a window or an empty format returns 0 with nothing sent.
    if (!picker || !picker->GetSafeHwnd() || format.empty())
        return 0;
    return picker->SendMessage(DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format.c_str()));
}

LRESULT CDateTimeFormats::ApplyDateFormat(CWnd* picker) const
{
    return Apply(picker, m_strDate);
}

LRESULT CDateTimeFormats::ApplyTimeFormat(CWnd* picker) const
{
    return Apply(picker, m_strTime);
}

BOOL CDateTimeFormats::ApplyFormats(CWnd* datePicker, CWnd* timePicker) const
{
    const bool date = ApplyDateFormat(datePicker) != 0;
    const bool time = ApplyTimeFormat(timePicker) != 0;
    return date && time;
}

CDateTimeFormats& GetDateTimeFormats()
{
    // Each caller gets this same object, so a format set anywhere changes what later pickers
    // receive.
    static CDateTimeFormats formats;
    return formats;
}

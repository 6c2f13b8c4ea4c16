/*
 * Wraps the date-time picker through DTM_ messages and converts between its SYSTEMTIME values and
 * COleDateTime. A picker with no value maps to a null COleDateTime, and a null one clears the
 * picker. PreTranslateMessage sends field keys straight to the picker.
 */
#include "platform/afx/DateTimeCtrl.h"

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

namespace
{
bool IsFieldKey(WPARAM vk)
{
    return vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || (vk >= '0' && vk <= '9') ||
           (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9);
}
} // namespace

BOOL CDateTimeCtrl::PreTranslateMessage(MSG* pMsg)
{
    // GetKeyState is negative while Ctrl is held, so Ctrl with a digit or arrow still takes the
    // normal route, where it can reach accelerators.
    if (pMsg->hwnd == m_hWnd && pMsg->message == WM_KEYDOWN && IsFieldKey(pMsg->wParam) &&
        ::GetKeyState(VK_CONTROL) >= 0) {
        ::SendMessage(m_hWnd, pMsg->message, pMsg->wParam, pMsg->lParam);
        // The key was already delivered by SendMessage, so returning TRUE keeps it from being
        // dispatched a second time.
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(DATETIMEPICK_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

DWORD CDateTimeCtrl::GetTime(LPSYSTEMTIME pTimeDest) const
{
    return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pTimeDest)));
}

BOOL CDateTimeCtrl::GetTime(COleDateTime& timeDest) const
{
    SYSTEMTIME st{};
    const LRESULT result = SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    if (result == GDT_VALID) {
        timeDest = st;
        // The picker may hold a SYSTEMTIME outside what COleDateTime can represent, so the result
        // follows the converted status.
        return timeDest.GetStatus() == COleDateTime::valid;
    }
    if (result == GDT_NONE) {
        timeDest.m_dt = 0;
        timeDest.SetStatus(COleDateTime::null);
        return TRUE;
    }
    // Any other result code gives FALSE and leaves timeDest unchanged.
    return FALSE;
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* pTimeNew)
{
    return static_cast<BOOL>(
        SendMessage(DTM_SETSYSTEMTIME, pTimeNew ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(pTimeNew)));
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& timeNew)
{
    if (timeNew.GetStatus() == COleDateTime::null)
        return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    SYSTEMTIME st{};
    if (!timeNew.GetAsSystemTime(st))
        return FALSE;
    return SetTime(&st);
}

BOOL CDateTimeCtrl::SetFormat(LPCTSTR pstrFormat)
{
    return static_cast<BOOL>(SendMessage(DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(pstrFormat)));
}

BOOL CDateTimeCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange)
{
    // range[0] holds the minimum and range[1] the maximum. The picker reads a slot only when its
    // flag is set, so zeroed unused slots are ignored.
    SYSTEMTIME range[2] = {};
    WPARAM flags = 0;
    if (pMinRange && pMinRange->GetAsSystemTime(range[0]))
        flags |= GDTR_MIN;
    if (pMaxRange && pMaxRange->GetAsSystemTime(range[1]))
        flags |= GDTR_MAX;
    return static_cast<BOOL>(SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
}

DWORD CDateTimeCtrl::GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const
{
    SYSTEMTIME range[2] = {};
    const auto flags = static_cast<DWORD>(SendMessage(DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)));
    COleDateTime* ends[2] = {pMinRange, pMaxRange};
    const DWORD bits[2] = {GDTR_MIN, GDTR_MAX};
    for (int i = 0; i < 2; ++i) {
        if (!ends[i])
            continue;
        // For example, flags holding only GDTR_MIN fill the minimum and make the maximum null.
        if (flags & bits[i]) {
            *ends[i] = range[i];
        } else {
            ends[i]->m_dt = 0;
            ends[i]->SetStatus(COleDateTime::null);
        }
    }
    return flags;
}

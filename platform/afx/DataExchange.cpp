/*
 * Implements the helpers that a DoDataExchange calls in sequence with one shared CDataExchange.
 * Each helper first finds its control through PrepareCtrl, which also records it as the last
 * control. It returns at once if an earlier helper has already failed. On save it reads or parses
 * the control into the member; otherwise it writes the member into the control. Fail focuses the
 * recorded control, so a DDV_ check placed right after its DDX_ points the user at that field.
 */
#include "platform/afx/DataExchange.h"

#include <cerrno>
#include <climits>
#include <cwchar>

#include "platform/afx/OleDateTime.h"
#include "platform/afx/Wnd.h"
#include "platform/win/WinDateTime.h"

namespace
{
// GetBufferSetLength reserves room for the terminator. ReleaseBuffer then takes the length from
// the first null, so text that shrank between the two calls still gives a proper string.
CString ControlText(HWND control)
{
    const int n = ::GetWindowTextLength(control);
    CString text;
    ::GetWindowText(control, text.GetBufferSetLength(n + 1), n + 1);
    text.ReleaseBuffer();
    return text;
}

// Whole-text integer parsing: blanks around the number are allowed, nothing else.
bool ParseInteger(const CString& text, bool isSigned, long long minValue, long long maxValue, long long* out)
{
    CString t(text);
    t.Trim();
    // Unsigned targets refuse any leading minus, so even "-0" fails.
    if (t.IsEmpty() || (!isSigned && t[0] == L'-'))
        return false;
    errno = 0;
    wchar_t* end = nullptr;
    const long long v = std::wcstoll(t.GetString(), &end, 10);
    // Because the text was trimmed, a nonzero *end means characters followed the number: " 42 "
    // passes, while "42x" and "4 2" fail. The range check then rejects values too big for the
    // target, such as 3000000000 for an int.
    if (errno == ERANGE || !end || *end || v < minValue || v > maxValue)
        return false;
    *out = v;
    return true;
}

template <class T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, bool isSigned, long long minValue,
                     long long maxValue, const wchar_t* format)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control || pDX->m_bFailed)
        return;
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (!ParseInteger(ControlText(control), isSigned, minValue, maxValue, &v)) {
            pDX->Fail();
            return;
        }
        value = static_cast<T>(v);
    } else {
        wchar_t text[32];
        // Unsigned values are widened through unsigned long long before %lld prints them, so a
        // UINT of 4000000000 prints as 4000000000.
        std::swprintf(text, 32, format,
                      isSigned ? static_cast<long long>(value)
                               : static_cast<long long>(static_cast<unsigned long long>(value)));
        ::SetWindowText(control, text);
    }
}
} // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
    if (control)
        m_hWndLastControl = control;
    return control;
}

void CDataExchange::Fail()
{
    m_bFailed = TRUE;
    if (m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control || pDX->m_bFailed)
        return;
    if (pDX->m_bSaveAndValidate)
        value = ControlText(control);
    else
        ::SetWindowText(control, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeInteger(pDX, nIDC, value, true, INT_MIN, INT_MAX, L"%lld");
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    ExchangeInteger(pDX, nIDC, value, true, LONG_MIN, LONG_MAX, L"%lld");
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    // UINT takes the unsigned path with bounds 0 and UINT_MAX, both of which fit in long long for
    // the parse.
    ExchangeInteger(pDX, nIDC, value, false, 0, UINT_MAX, L"%lld");
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control || pDX->m_bFailed)
        return;
    if (pDX->m_bSaveAndValidate) {
        CString text = ControlText(control);
        text.Trim();
        wchar_t* end = nullptr;
        errno = 0;
        // Unlike the integers, any form wcstod reads is accepted, such as "1e3" or " 2.5 ". Empty
        // or partly numeric text fails, and so does a value beyond double's range.
        const double v = std::wcstod(text.GetString(), &end);
        if (text.IsEmpty() || errno == ERANGE || !end || *end) {
            pDX->Fail();
            return;
        }
        value = v;
    } else {
        wchar_t text[64];
        std::swprintf(text, 64, L"%.15g", value);
        ::SetWindowText(control, text);
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control || pDX->m_bFailed)
        return;
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control || pDX->m_bFailed)
        return;
    // Starting at -1 on save means a group with no checked button gives -1.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    // index counts every window in the group, radio or not. So for button, static, button, the
    // second button has index 2.
    int index = 0;
    // The group runs from this button to the next control that starts a group.
    for (HWND h = control; h; h = ::GetWindow(h, GW_HWNDNEXT), ++index) {
        if (h != control && (GetWindowLongPtr(h, GWL_STYLE) & WS_GROUP))
            break;
        if (!(::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else
            ::SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // An attached control is skipped, so a repeated UpdateData does not subclass twice. A missing
    // or refused control sets the flag directly, without Fail, so the focus does not move.
    if (rControl.m_hWnd)
        return;
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control || !rControl.SubclassWindow(control))
        pDX->m_bFailed = TRUE;
}

void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, COleDateTime& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control || pDX->m_bFailed)
        return;
    if (pDX->m_bSaveAndValidate) {
        SYSTEMTIME st{};
        const LRESULT result = ::SendMessage(control, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
        if (result == GDT_NONE) {
            value.m_dt = 0;
            value.SetStatus(COleDateTime::null);
            return;
        }
        const COleDateTime taken(st);
        // Converting to COleDateTime first means a date that type cannot hold also fails the
        // exchange.
        if (result != GDT_VALID || taken.GetStatus() != COleDateTime::valid) {
            pDX->Fail();
            return;
        }
        value = taken;
        return;
    }
    if (value.GetStatus() == COleDateTime::null) {
        ::SendMessage(control, DTM_SETSYSTEMTIME, GDT_NONE, 0);
        return;
    }
    SYSTEMTIME st{};
    if (!value.GetAsSystemTime(st) ||
        !::SendMessage(control, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st)))
        pDX->Fail();
}

void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, SYSTEMTIME& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control || pDX->m_bFailed)
        return;
    if (pDX->m_bSaveAndValidate) {
        SYSTEMTIME st{};
        // This form has no null value: a picker showing no date fails the exchange.
        if (::SendMessage(control, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_VALID)
            value = st;
        else
            pDX->Fail();
        return;
    }
    if (!::SendMessage(control, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value)))
        pDX->Fail();
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bFailed)
        return;
    // On load the limit goes to the control prepared last, so this call must follow the DDX_Text
    // of the same field.
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars)
            pDX->Fail();
    } else if (pDX->m_hWndLastControl)
        ::SendMessage(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    // Range checks act only on save, and they check the member value that the preceding DDX_
    // stored.
    if (!pDX->m_bFailed && pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        pDX->Fail();
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    if (!pDX->m_bFailed && pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        pDX->Fail();
}

/*
 * Each CSpinButtonCtrl method sends one up-down message to its own window and converts the reply:
 * handles come back as CWnd pointers, and 16-bit positions are sign-extended.
 */
#include "platform/afx/SpinButtonCtrl.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(UPDOWN_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    // The reply is the previous buddy's handle, 0 when there was none, which becomes a null
    // pointer.
    const LRESULT old =
        SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->GetSafeHwnd() : nullptr));
    return old ? CWnd::FromHandle(reinterpret_cast<HWND>(old)) : nullptr;
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    const LRESULT buddy = SendMessage(UDM_GETBUDDY);
    return buddy ? CWnd::FromHandle(reinterpret_cast<HWND>(buddy)) : nullptr;
}

void CSpinButtonCtrl::SetRange(short nLower, short nUpper)
{
    // The upper end goes in the low word and the lower end in the high word, the reverse of the
    // parameter order: SetRange(0, 100) sends 100 low and 0 high.
    SendMessage(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nUpper), static_cast<WORD>(nLower)));
}

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper)
{
    SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(nLower), static_cast<LPARAM>(nUpper));
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const
{
    // The control writes both ends through the two pointers.
    SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}

int CSpinButtonCtrl::SetPos32(int nPos)
{
    return static_cast<int>(SendMessage(UDM_SETPOS32, 0, static_cast<LPARAM>(nPos)));
}

int CSpinButtonCtrl::GetPos32(LPBOOL lpbError) const
{
    return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)));
}

int CSpinButtonCtrl::SetPos(int nPos)
{
    // nPos is cut to 16 bits on the way in, and only the low word of the reply holds the old
    // position; the short cast brings back negatives, so 0xFFFF reads as -1.
    return static_cast<short>(LOWORD(SendMessage(UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(nPos), 0))));
}

int CSpinButtonCtrl::GetPos() const
{
    return static_cast<int>(SendMessage(UDM_GETPOS));
}

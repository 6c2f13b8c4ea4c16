#pragma once

// CSpinButtonCtrl: the up-down control, usually paired with a buddy edit that
// shows its position.

#include "platform/afx/Wnd.h"
#include "platform/win/WinUpDown.h"

class CSpinButtonCtrl : public CWnd
{
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    using CWnd::Create;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The previous buddy, or null.
    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const;
    // 16-bit range; the lower end may lie above the upper, which turns the arrows round.
    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    void GetRange32(int& lower, int& upper) const;
    // The previous position; the new one is brought into the range.
    int SetPos32(int nPos);
    // Read again from the buddy's text when the control shows it there; *lpbError
    // is TRUE when that text holds no position within the range.
    int GetPos32(LPBOOL lpbError = nullptr) const;
    int SetPos(int nPos);
    int GetPos() const;
};

#pragma once

#include "platform/afx/Dialog.h"
#include "platform/kits/MRUComboBox.h"

#include "uikit/CxTextButton.h"

class CImgBase;

// The login: a frameless dialog over the style's background picture, dragged by
// any point, with the names that logged in before. A valid login makes the user the
// store's logged-in user. Refused logins slow the next attempt down more each time.
class CDlgLogin : public CDialog
{
public:
    explicit CDlgLogin(CWnd* pParent = nullptr);
    ~CDlgLogin() override;

    // The profile section and entry names of the remembered user names.
    static constexpr const wchar_t* kMruSection = L"Player-User";
    static constexpr const wchar_t* kMruFormat = L"#%d";

    // The wait after the n-th refused login in a row, in units: 1, 2, 4, ... at most 30.
    static int RetryDelayUnits(int failures);
    // The length of one unit in milliseconds (1000; tests shorten it).
    static void SetRetryDelayUnit(int ms);
    // Refused logins in a row in this process; a valid login resets it.
    static int GetFailureCount();
    static void ResetFailures();

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();
    void OnTimer(UINT_PTR nIDEvent);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    LRESULT OnNcHitTest(CPoint point);

    void Refuse();

    CCxTextButton m_btnOK;
    CCxTextButton m_btnCancel;
    CMRUComboBox m_cbUser;
    CString m_strPwd;
    CString m_strUser;
    CImgBase* m_pBkImage = nullptr;
};

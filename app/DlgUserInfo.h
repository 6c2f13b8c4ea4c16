#pragma once

#include "uikit/CxTextButton.h"
#include "uikit/DlgPopupBase.h"

// The user form: a new account (mode 0) or a new password for an existing one
// (mode 1, the name fixed). Every field takes at most 16 characters.
class CDlgUserInfo : public CDlgPopupBase
{
public:
    static constexpr int kMaxChars = 16;

    explicit CDlgUserInfo(CWnd* pParent = nullptr);

    void SetMode(int mode) { m_nMode = mode; }
    // The second text is not used.
    void SetUserName(const CString& name, const CString& = CString()) { m_strName = name; }
    CString GetUserName() const { return m_strName; }
    CString GetPassword() const { return m_strPwd; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    CCxTextButton m_btnOK;
    CCxTextButton m_btnCancel;
    CString m_strPwd;
    CString m_strPwdConfirm;
    CString m_strName;
    int m_nMode = 0;
};

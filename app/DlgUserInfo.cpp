/*
 * Runs the add-user and change-password form. OnInitDialog sets the captions, disables the name in
 * mode 1 and puts focus in the first editable field. OnOK reads the three fields back and rejects
 * empty or differing entries with a message, leaving the form open; otherwise it stores the
 * account through CUserMgr before closing with IDOK.
 */
#include "app/DlgUserInfo.h"

#include "platform/afx/DataExchange.h"
#include "platform/afx/Dc.h"
#include "platform/afx/WinApp.h"
#include "res/Resource.h"

#include "common/Language.h"
#include "common/TextIds.h"
#include "shell/UserMgr.h"

BEGIN_MESSAGE_MAP(CDlgUserInfo, CDlgPopupBase)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDlgUserInfo::CDlgUserInfo(CWnd* pParent) : CDlgPopupBase(IDD_USER_INFO, pParent)
{
}

void CDlgUserInfo::DoDataExchange(CDataExchange* pDX)
{
    CDlgPopupBase::DoDataExchange(pDX);
    // DDV_MaxChars also limits the edit fields when data flows into the dialog, and rejects longer
    // text when it flows back out.
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Text(pDX, IDC_USERINFO_PWD, m_strPwd);
    DDV_MaxChars(pDX, m_strPwd, kMaxChars);
    DDX_Text(pDX, IDC_USERINFO_CONFIRM, m_strPwdConfirm);
    DDV_MaxChars(pDX, m_strPwdConfirm, kMaxChars);
    DDX_Text(pDX, IDC_USERINFO_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxChars);
}

BOOL CDlgUserInfo::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    // Mode 1 fixes the name set through SetUserName; any other mode is shown as adding a user.
    if (m_nMode == 1) {
        GetDlgItem(IDC_USERINFO_NAME)->EnableWindow(FALSE);
        SetWindowText(LangText(TextId::ChangePassword));
    } else
        SetWindowText(LangText(TextId::AddUser));
    m_btnOK.SetText(LangText(TextId::Ok));
    m_btnCancel.SetText(LangText(TextId::Cancel));
    m_btnOK.SetImages(nullptr, nullptr);
    m_btnCancel.SetImages(nullptr, nullptr);
    SetDlgItemText(IDC_USERINFO_NAME_LABEL, LangText(TextId::UserName));
    SetDlgItemText(IDC_USERINFO_PWD_LABEL, LangText(TextId::Password));
    SetDlgItemText(IDC_USERINFO_CONFIRM_LABEL, LangText(TextId::ConfirmPassword));
    UpdateData(FALSE);
    if (m_nMode == 1)
        GotoDlgCtrl(GetDlgItem(IDC_USERINFO_PWD));
    else
        GotoDlgCtrl(GetDlgItem(IDC_USERINFO_NAME));
    // FALSE because focus was set by GotoDlgCtrl: the password field in mode 1, the name field
    // otherwise.
    return FALSE;
}

void CDlgUserInfo::OnOK()
{
    // UpdateData fails when a field breaks its length limit, and the form then stays open.
    if (!UpdateData(TRUE))
        return;
    if (m_strName.IsEmpty() || m_strPwd.IsEmpty() || m_strPwdConfirm.IsEmpty()) {
        AfxMessageBox(LangText(TextId::WrongUserOrPassword), MB_OK);
        return;
    }
    if (m_strPwd != m_strPwdConfirm) {
        AfxMessageBox(LangText(TextId::PasswordsDiffer), MB_OK);
        return;
    }
    // Modes other than 0 and 1 close with IDOK without storing anything.
    if (m_nMode == 0 || m_nMode == 1) {
        // A refused store (no rights to the user store) leaves the form open.
        if (!CUserMgr::GetInstance()->SetUser(m_strName, m_strPwd))
            return;
        AfxMessageBox(LangText(TextId::UserSaved), MB_OK);
    }
    EndDialog(IDOK);
}

HBRUSH CDlgUserInfo::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CDlgPopupBase::OnCtlColor(pDC, pWnd, nCtlColor);
    // Labels and check boxes show the frame's own background through.
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetBkMode(TRANSPARENT);
        return reinterpret_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
    }
    return brush;
}

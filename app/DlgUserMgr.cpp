/*
 * Shows the stored user names in a one-column list and opens the user form to add an account or
 * change a password. FillList rebuilds the list from CUserMgr and selects the first row.
 * SelectedName, shared by modify and delete, shows a message and returns empty when no row is
 * selected. The list is rebuilt only after a store or delete succeeds.
 */
#include "app/DlgUserMgr.h"

#include "platform/afx/DataExchange.h"
#include "platform/afx/WinApp.h"
#include "res/Resource.h"

#include "app/DlgUserInfo.h"
#include "common/Language.h"
#include "common/TextIds.h"
#include "shell/UserMgr.h"

BEGIN_MESSAGE_MAP(CDlgUserMgr, CDlgPopupBase)
    ON_BN_CLICKED(IDC_USERMGR_MODIFY, OnModify)
    ON_BN_CLICKED(IDC_USERMGR_DELETE, OnDelete)
END_MESSAGE_MAP()

CDlgUserMgr::CDlgUserMgr(CWnd* pParent) : CDlgPopupBase(IDD_USER_MGR, pParent)
{
}

void CDlgUserMgr::DoDataExchange(CDataExchange* pDX)
{
    CDlgPopupBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_USERMGR_LIST, m_list);
    DDX_Control(pDX, IDOK, m_btnAdd);
    DDX_Control(pDX, IDC_USERMGR_DELETE, m_btnDelete);
    DDX_Control(pDX, IDC_USERMGR_MODIFY, m_btnModify);
}

BOOL CDlgUserMgr::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    for (CCxTextButton* button : {&m_btnAdd, &m_btnDelete, &m_btnModify})
        button->SetImages(nullptr, nullptr);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, LangText(TextId::UserName), LVCFMT_LEFT, 180);
    SetWindowText(LangText(TextId::Users));
    FillList();
    m_btnAdd.SetText(LangText(TextId::AddUserButton));
    m_btnModify.SetText(LangText(TextId::ModifyUserButton));
    m_btnDelete.SetText(LangText(TextId::DeleteUserButton));
    // FALSE since focus was moved to the list by hand.
    GotoDlgCtrl(&m_list);
    return FALSE;
}

void CDlgUserMgr::FillList()
{
    m_list.DeleteAllItems();
    // Names only: the store keeps password hashes, which are never shown.
    for (const auto& [name, stored] : CUserMgr::GetInstance()->GetUsers())
        m_list.InsertItem(m_list.GetItemCount(), name);
    // The first row is selected and focused, so modify and delete work without a click.
    if (m_list.GetItemCount() > 0)
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

CString CDlgUserMgr::SelectedName()
{
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    // GetNextItem from -1 finds the first selected row.
    if (row < 0) {
        AfxMessageBox(LangText(TextId::SelectUserFirst), MB_OK);
        return {};
    }
    return m_list.GetItemText(row, 0);
}

void CDlgUserMgr::OnOK()
{
    CDlgUserInfo form(this);
    form.SetMode(0);
    if (form.DoModal() != IDOK)
        return;
    // The form's own OK has already stored the account; the list is refilled only when this second
    // SetUser succeeds.
    if (CUserMgr::GetInstance()->SetUser(form.GetUserName(), form.GetPassword()))
        FillList();
}

void CDlgUserMgr::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDlgUserMgr::OnModify()
{
    const CString name = SelectedName();
    if (name.IsEmpty())
        return;
    CDlgUserInfo form(this);
    form.SetMode(1);
    // Only the password changes in mode 1, so the list of names is not refilled.
    form.SetUserName(name);
    form.DoModal();
}

void CDlgUserMgr::OnDelete()
{
    const CString name = SelectedName();
    // The signed-in user cannot be deleted; that case returns without a message.
    if (name.IsEmpty() || CUserMgr::GetInstance()->IsCurrentUser(name))
        return;
    if (AfxMessageBox(LangText(TextId::DeleteUserQuestion), MB_OKCANCEL) != IDOK)
        return;
    // The list is refilled only if the store removed the name.
    if (CUserMgr::GetInstance()->DeleteUser(name))
        FillList();
}

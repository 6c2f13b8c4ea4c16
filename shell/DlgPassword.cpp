/*
 * Shows the password prompt, takes the typed password and keep-passwords choice through data
 * exchange, and on OK turns the password into the library's ANSI entry before handing it to the
 * settings singleton. The password is cleared from the dialog and from the local entry as soon as
 * it has been handed on.
 */
#include "shell/DlgPassword.h"

#include <cstring>
#include <string>
#include <utility>

#include "common/CharsetConv.h"
#include "common/Language.h"
#include "common/TextIds.h"
#include "res/Resource.h"

namespace
{
enum
{
    kTextTitle = 10651,
    kTextMessage = 10652,
    kTextLabel = 10653,
    kTextSave = 10654,
    kTextEmpty = 10655,
};
} // namespace

CDlgPassword::CDlgPassword(CWnd* pParent)
    : CDlgPopupBase(IDD_PASSWORD, pParent), m_bSave(CSetting::GetInstance()->IsSavePassword())
{
    // The dialog template is registered once per process; later prompts find it already
    // registered.
    if (AfxFindDialogTemplate(IDD_PASSWORD) == nullptr)
        AfxRegisterDialogTemplate(&vantor::res::kDlgPassword);
}

CDlgPassword::~CDlgPassword()
{
    // The typed password is emptied here as well, for a dialog closed by Cancel, which never
    // reaches OnOK.
    m_strPassword.Empty();
}

void CDlgPassword::DoDataExchange(CDataExchange* pDX)
{
    CDlgPopupBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Text(pDX, IDC_PASSWORD_EDIT, m_strPassword);
    // Validation fails when the text exceeds kMaxChars, so UpdateData(TRUE) in OnOK returns FALSE.
    DDV_MaxChars(pDX, m_strPassword, kMaxChars);
    DDX_Check(pDX, IDC_PASSWORD_SAVE, m_bSave);
}

BOOL CDlgPassword::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetWindowText(LangText(kTextTitle));
    SetDlgItemText(IDC_PASSWORD_MESSAGE, LangText(kTextMessage));
    SetDlgItemText(IDC_PASSWORD_LABEL, LangText(kTextLabel));
    SetDlgItemText(IDC_PASSWORD_SAVE, LangText(kTextSave));
    for (auto [button, text] : {std::pair{&m_btnOK, int(TextId::Ok)}, {&m_btnCancel, int(TextId::Cancel)}}) {
        // No picture files: the style folder's default button skin. Made owner-drawn, a
        // button has to be shown again.
        button->SetImages(nullptr, nullptr);
        button->SetText(LangText(text));
        button->ShowWindow(SW_SHOW);
    }
    if (CWnd* edit = GetDlgItem(IDC_PASSWORD_EDIT))
        edit->SetFocus();
    // FALSE because focus was set to the edit by hand; TRUE would let the framework move it to the
    // first control.
    return FALSE;
}

PASSWORD_ENTRY CDlgPassword::MakeEntry(const wchar_t* password)
{
    PASSWORD_ENTRY entry;
    // Zeroing first makes every byte past the converted text a NUL, which gives the padding.
    std::memset(&entry, 0, sizeof(entry));
    // The converter leaves a cut text whole up to the last character that fits.
    Unicode2Acsii(password ? password : L"", entry.szPassword, kMaxBytes + 1);
    return entry;
}

void CDlgPassword::OnOK()
{
    // A failed exchange, such as an over-long text, keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    // An empty password is refused with a message, and the prompt stays open.
    if (m_strPassword.IsEmpty()) {
        AfxMessageBox(LangText(kTextEmpty), MB_OK);
        return;
    }
    PASSWORD_ENTRY entry = MakeEntry(m_strPassword);
    m_strPassword.Empty();
    CSetting* setting = CSetting::GetInstance();
    // The switch is passed with the password, so the setting decides whether to keep it beyond
    // this open.
    setting->AddPassword(entry.szPassword, m_bSave);
    setting->SetSavePassword(m_bSave);
    // The stack copy of the ANSI password is wiped before the dialog closes.
    std::memset(&entry, 0, sizeof(entry));
    EndDialog(IDOK);
}

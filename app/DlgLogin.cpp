/*
 * Signs a user in and makes each refused attempt cost a growing wait. OnOK reads the name from the
 * remembered-name box and the password, and asks the user store to check them. On success it adds
 * the name to the remembered list and sets the store's current user. On refusal, Refuse counts the
 * failure, stamps when the next try is allowed, disables OK and arms a timer, and OnTimer later
 * enables OK again. The count and retry time are file globals, so a new dialog picks up a running
 * wait in OnInitDialog.
 */
#include "app/DlgLogin.h"

#include <algorithm>

#include "platform/afx/DataExchange.h"
#include "platform/afx/Dc.h"
#include "platform/afx/WinApp.h"
#include "platform/win/WinTime.h"
#include "res/Resource.h"

#include "common/ImgBase.h"
#include "common/Language.h"
#include "common/TextIds.h"
#include "shell/UserMgr.h"
#include "uikit/ControlUtil.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"

namespace
{
constexpr UINT_PTR kRetryTimer = 1;
constexpr int kMaxPasswordChars = 128;
constexpr int kLongestWaitUnits = 30;

// Kept for the process, so closing and reopening the dialog does not reset the wait.
int g_failures = 0;
DWORD g_retryAt = 0;
int g_unitMs = 1000;

// Milliseconds until the next attempt is taken; 0 when it may be made now.
DWORD WaitLeft()
{
    if (g_failures == 0)
        return 0;
    // Unsigned subtraction and then a signed cast. Example: with the retry time 500 ms past the
    // tick counter's wrap and now 100 ms before it, the difference is 600. A negative difference
    // means the time has passed.
    const LONG left = LONG(g_retryAt - GetTickCount()); // survives the counter's wrap
    return left > 0 ? DWORD(left) : 0;
}
} // namespace

int CDlgLogin::RetryDelayUnits(int failures)
{
    if (failures <= 0)
        return 0;
    // Failures 1 to 6 give 1, 2, 4, 8, 16 and 32 units, and from the sixth failure on the result
    // is cut to 30.
    const int shift = std::min(failures - 1, 5);
    return std::min(1 << shift, kLongestWaitUnits);
}

void CDlgLogin::SetRetryDelayUnit(int ms)
{
    // At least 1 ms, so a counted failure never gives a zero-length wait.
    g_unitMs = std::max(ms, 1);
}

int CDlgLogin::GetFailureCount()
{
    return g_failures;
}

void CDlgLogin::ResetFailures()
{
    g_failures = 0;
    g_retryAt = 0;
}

BEGIN_MESSAGE_MAP(CDlgLogin, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CDlgLogin::CDlgLogin(CWnd* pParent) : CDialog(IDD_LOGIN, pParent)
{
    m_pBkImage = CImgBase::Create();
}

CDlgLogin::~CDlgLogin()
{
    delete m_pBkImage;
}

void CDlgLogin::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_LOGIN_USER, m_cbUser);
    DDX_Text(pDX, IDC_LOGIN_PWD, m_strPwd);
    DDV_MaxChars(pDX, m_strPwd, kMaxPasswordChars);
    // The user box is not bound by DDX, so its text is copied by hand in the direction of the
    // exchange.
    if (pDX->m_bSaveAndValidate)
        m_cbUser.GetWindowText(m_strUser);
    else
        m_cbUser.SetWindowText(m_strUser);
}

BOOL CDlgLogin::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The window takes the background picture's size. Without a valid picture it keeps the
    // template's size.
    if (m_pBkImage && m_pBkImage->Load(CString(SkinTheme().GetThemePath().c_str()) + L"login_bg.png") &&
        m_pBkImage->IsValid())
        MoveWindow(0, 0, int(m_pBkImage->GetWidth()), int(m_pBkImage->GetHeight()), TRUE);
    m_btnOK.SetText(LangText(TextId::Ok));
    m_btnCancel.SetText(LangText(TextId::CancelSignIn));
    m_btnOK.SetImages(nullptr, nullptr);
    m_btnCancel.SetImages(nullptr, nullptr);
    SetDlgItemText(IDC_LOGIN_USER_LABEL, LangText(TextId::UserName));
    SetDlgItemText(IDC_LOGIN_PWD_LABEL, LangText(TextId::Password));

    m_cbUser.SetMRURegKey(kMruSection);
    m_cbUser.SetMRUValueFormat(kMruFormat);
    m_cbUser.SetAutoRefreshAfterAdd(TRUE);
    m_cbUser.SetAutoSaveAfterAdd(TRUE);
    m_cbUser.LoadMRU();
    m_cbUser.RefreshCtrl();
    if (m_cbUser.GetCount() > 0)
        m_cbUser.SetCurSel(0);

    // Focus goes to the first field still needed: the name box when no remembered name is
    // selected, else the password, else OK. Returning FALSE keeps that focus.
    if (m_cbUser.GetCurSel() == CB_ERR)
        GotoDlgCtrl(&m_cbUser);
    else if (m_strPwd.IsEmpty())
        GotoDlgCtrl(GetDlgItem(IDC_LOGIN_PWD));
    else
        GotoDlgCtrl(&m_btnOK);
    // A wait still running from an earlier refusal holds the OK button.
    if (const DWORD left = WaitLeft()) {
        m_btnOK.EnableWindow(FALSE);
        SetTimer(kRetryTimer, left, nullptr);
    }
    return FALSE;
}

void CDlgLogin::OnOK()
{
    if (WaitLeft() > 0)
        return; // Enter during the wait: the attempt is not made
    HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    // UpdateData fails when validation fails, such as on a password over 128 characters. The
    // cursor is then put back and no login is tried.
    if (!UpdateData(TRUE)) {
        ::SetCursor(old);
        return;
    }
    CUserMgr* users = CUserMgr::GetInstance();
    const BOOL valid = users->Login(m_strUser, m_strPwd);
    ::SetCursor(old);
    if (!valid) {
        Refuse();
        return;
    }
    ResetFailures();
    m_cbUser.AddToMRU(m_strUser);
    users->SetCurrentUser(m_strUser, m_strPwd);
    EndDialog(IDOK);
}

void CDlgLogin::Refuse()
{
    ++g_failures;
    // Example: the third refusal with 1000 ms units waits 4 units, which is 4000 ms.
    const DWORD wait = DWORD(RetryDelayUnits(g_failures)) * DWORD(g_unitMs);
    g_retryAt = GetTickCount() + wait;
    // Guessing costs time: OK stays disabled until the wait is over.
    m_btnOK.EnableWindow(FALSE);
    SetTimer(kRetryTimer, wait, nullptr);
    AfxMessageBox(LangText(TextId::WrongUserOrPassword), MB_OK);
}

void CDlgLogin::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kRetryTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // If the timer fires before g_retryAt, it is re-armed for the time left instead of enabling OK
    // early.
    if (const DWORD left = WaitLeft()) {
        SetTimer(kRetryTimer, left, nullptr);
        return;
    }
    KillTimer(kRetryTimer);
    m_btnOK.EnableWindow(TRUE);
}

void CDlgLogin::OnPaint()
{
    CPaintDC dc(this);
    if (m_pBkImage == nullptr || !m_pBkImage->IsValid())
        return;
    CRect client;
    GetClientRect(&client);
    m_pBkImage->DrawToRect(dc.GetSafeHdc(), &client);
}

void CDlgLogin::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    SetRoundRegion(this);
}

LRESULT CDlgLogin::OnNcHitTest(CPoint point)
{
    const LRESULT hit = CDialog::OnNcHitTest(point);
    // Clicks on the dialog's own surface count as the title bar, so the frameless window drags
    // from any point not covered by a control.
    return hit == HTCLIENT ? HTCAPTION : hit;
}

HBRUSH CDlgLogin::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
    // The two labels show the background picture through.
    if (id == IDC_LOGIN_USER_LABEL || id == IDC_LOGIN_PWD_LABEL) {
        pDC->SetBkMode(TRANSPARENT);
        return reinterpret_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CDlgLogin::OnDestroy()
{
    CDialog::OnDestroy();
    // Nulled after deleting, so the destructor's delete does nothing.
    delete m_pBkImage;
    m_pBkImage = nullptr;
}

#include "app/AboutDlg.h"

#include <cwchar>

#include "platform/afx/DataExchange.h"
#include "platform/afx/Dc.h"
#include "platform/afx/WinApp.h"
#include "platform/win/WinIcon.h"
#include "platform/win/WinProfile.h"
#include "res/Resource.h"

#include "common/Language.h"
#include "common/TextIds.h"
#include "shell/Setting.h"

namespace
{
constexpr int kVersionChars = 260;
// The program's file version, as its build names it.
constexpr const wchar_t* kFileVersion = L"" VANTOR_FILE_VERSION;
} // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CDlgPopupBase)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDlgPopupBase(IDD_ABOUT, nullptr)
{
}

CString CAboutDlg::GetIniVersion()
{
    wchar_t text[kVersionChars] = {};
    // The program folder as the settings store knows it (GetAppPath, or a test's folder).
    const CString file = CSetting::GetInstance()->GetAppPath() + L"ver.ini";
    GetPrivateProfileStringW(L"FILE", L"VERSION", L"", text, kVersionChars, file);
    return text;
}

int CAboutDlg::GetFileVersionText(wchar_t* buffer, int* capacity)
{
    if (buffer == nullptr || capacity == nullptr)
        return 0;
    const int length = int(std::wcslen(kFileVersion));
    const int room = *capacity;
    *capacity = length;
    if (length == 0 || length >= room)
        return 0;
    std::wcscpy(buffer, kFileVersion);
    return 1;
}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDlgPopupBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
}

BOOL CAboutDlg::OnInitDialog()
{
    // The plain dialog's initialisation: the about box attaches no drop shadow.
    CDialogBase::OnInitDialog();
    m_btnOK.SetImages(nullptr, nullptr);
    if (HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_APP)))
        ::SendMessage(::GetDlgItem(m_hWnd, IDC_ABOUT_ICON), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    InitTexts();
    // The OK button, not the title bar's close button, takes the keys.
    GotoDlgCtrl(&m_btnOK);
    return FALSE;
}

void CAboutDlg::InitTexts()
{
    CLanguage* texts = CLanguage::GetInstance();
    SetWindowText(texts->GetText(TextId::About).c_str());
    CString version = GetIniVersion();
    if (version.IsEmpty()) {
        wchar_t buffer[kVersionChars] = {};
        int capacity = kVersionChars;
        if (GetFileVersionText(buffer, &capacity))
            version = buffer;
    }
    SetDlgItemText(IDC_ABOUT_VERSION, version);
    SetDlgItemText(IDC_ABOUT_TEXT, texts->GetText(TextId::PlayerTitle).c_str());
    m_btnOK.SetText(texts->GetText(TextId::Ok).c_str());
}

HBRUSH CAboutDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CDlgPopupBase::OnCtlColor(pDC, pWnd, nCtlColor);
    // Labels and check boxes show the frame's own background through.
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetBkMode(TRANSPARENT);
        return reinterpret_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
    }
    return brush;
}

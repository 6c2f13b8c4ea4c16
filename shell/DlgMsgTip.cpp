#include "shell/DlgMsgTip.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/Win32.h"

#include "common/ImgBase.h"
#include "common/Language.h"
#include "uikit/SkinTheme.h"
#include "uikit/GlobalFont.h"
#include "uikit/PathManager.h"

namespace
{
const DIALOG_ITEM kMsgTipItems[] = {
    {L"BUTTON", IDOK, L"", 7, 75, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"BUTTON", IDCANCEL, L"", 64, 75, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"BUTTON", IDNO, L"", 130, 75, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
};
const DIALOG_RESOURCE kMsgTip = {IDD_MSG_TIP, 0,         0, 187,     96,           WS_POPUP | DS_SETFONT,  0,
                                 L"",         L"Tahoma", 8, nullptr, kMsgTipItems, std::size(kMsgTipItems)};

constexpr COLORREF kTextColour = RGB(60, 60, 60);

} // namespace

BEGIN_MESSAGE_MAP(CDlgMsgTip, CDlgPopupBase)
    ON_BN_CLICKED(IDNO, OnNo)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgMsgTip::CDlgMsgTip(UINT nType, CWnd* pParent) : CDlgPopupBase(IDD_MSG_TIP, pParent), m_nType(nType)
{
    if (AfxFindDialogTemplate(IDD_MSG_TIP) == nullptr)
        AfxRegisterDialogTemplate(&kMsgTip);
    // A theme without the picture leaves the holder empty; drawing an empty holder draws nothing.
    m_pImgTip = CImgBase::Create();
    if (m_pImgTip)
        m_pImgTip->Load(CString(SkinTheme().GetThemePath().c_str()) + L"msg_tip.png");
}

CDlgMsgTip::~CDlgMsgTip()
{
    delete m_pImgTip;
}

void CDlgMsgTip::SetText(const wchar_t* text, const wchar_t* caption)
{
    // Lengths count bytes of the 8-bit form, so a wide character counts as it would print.
    std::string bytes = CString(text ? text : L"").ToUtf8();
    int rows = 0;
    size_t start = 0;
    for (;;) {
        size_t end = bytes.find('\n', start);
        size_t stop = end == std::string::npos ? bytes.size() : end;
        int length = int(stop - start);
        if (length > 0 && bytes[stop - 1] == '\r')
            --length;
        if (length <= 100) {
            ++rows;
            if (length > m_nTextCols)
                m_nTextCols = length;
        } else {
            m_nTextCols = 100;
            rows += (length + 99) / 100;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    m_nTextRows = rows < 3 ? 3 : rows > 50 ? 50 : rows;
    m_strText = text ? text : L"";
    m_strCaption = caption ? caption : L"";
}

SIZE CDlgMsgTip::GetBoxSize() const
{
    return SIZE{6 * m_nTextCols + 120, 13 * m_nTextRows + 135};
}

BOOL CDlgMsgTip::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    for (auto [button, id] : {std::pair{&m_btnOK, IDOK}, {&m_btnCancel, IDCANCEL}, {&m_btnNo, IDNO}}) {
        button->SubclassDlgItem(id, this);
        button->ShowWindow(SW_HIDE);
        // No picture files: the style folder's default button skin.
        button->SetImages(nullptr, nullptr);
    }
    SetWindowText(m_strCaption);
    SIZE size = GetBoxSize();
    MoveWindow(0, 0, size.cx, size.cy, TRUE);
    CenterWindow();
    LayoutButtons();
    return TRUE;
}

void CDlgMsgTip::LayoutButtons()
{
    CRect client;
    GetClientRect(&client);
    CRect rc;
    m_btnOK.GetWindowRect(&rc);
    int w = rc.Width(), h = rc.Height();
    int y = client.bottom - 12 - h;
    struct Shown
    {
        CCxTextButton* button;
        int text;
    };
    std::vector<Shown> row;
    int gap = 30;
    if (m_nType == MB_OKCANCEL)
        row = {{&m_btnOK, 10001}, {&m_btnCancel, 10003}};
    else if (m_nType == MB_YESNOCANCEL) {
        row = {{&m_btnOK, 11117}, {&m_btnNo, 11118}, {&m_btnCancel, 10003}};
        gap = 15;
    } else if (m_nType == MB_YESNO)
        row = {{&m_btnOK, 11117}, {&m_btnNo, 11118}};
    else
        row = {{&m_btnOK, 10001}};
    int total = int(row.size()) * w + int(row.size() - 1) * gap;
    int x = client.left + client.Width() / 2 - total / 2;
    for (const Shown& s : row) {
        s.button->SetText(LangText(s.text));
        s.button->MoveWindow(x, y, w, h, FALSE);
        s.button->ShowWindow(SW_SHOW);
        x += w + gap;
    }
}

void CDlgMsgTip::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(m_nType == MB_YESNO || m_nType == MB_YESNOCANCEL ? IDYES : IDOK);
}

void CDlgMsgTip::OnCancel()
{
    // Esc or closing a Yes/No box declines; a plain box has only its OK to give.
    switch (m_nType) {
    case MB_OK:
        EndDialog(IDOK);
        break;
    case MB_YESNO:
        EndDialog(IDNO);
        break;
    default:
        EndDialog(IDCANCEL);
        break;
    }
}

void CDlgMsgTip::OnNo()
{
    EndDialog(IDNO);
}

BOOL CDlgMsgTip::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_SPACE || pMsg->wParam == VK_RETURN)) {
        OnOK();
        return TRUE;
    }
    return CDlgPopupBase::PreTranslateMessage(pMsg);
}

void CDlgMsgTip::OnPaintEx(HDC hdc)
{
    if (m_pImgTip && m_pImgTip->IsValid()) {
        const RECT at{50, 70, 50 + int(m_pImgTip->GetWidth()), 70 + int(m_pImgTip->GetHeight())};
        m_pImgTip->DrawToRect(hdc, &at);
    }
    if (m_strText.IsEmpty())
        return;
    CRect client;
    GetClientRect(&client);
    RECT rc{100, 75, client.right - 20, client.bottom - 60};
    HGDIOBJ oldFont = ::SelectObject(hdc, CGlobalFont::GetInstance().GetNormalFont());
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, kTextColour);
    ::DrawTextW(hdc, m_strText, -1, &rc,
                DT_VCENTER | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL);
    ::SelectObject(hdc, oldFont);
}

void CDlgMsgTip::OnDestroy()
{
    CDlgPopupBase::OnDestroy();
    delete m_pImgTip;
    m_pImgTip = nullptr;
}

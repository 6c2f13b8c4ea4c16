#include "shell/DlgMsgTip.h"

#include <algorithm>
#include <iterator>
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
// The text lies right of the tip picture, under the title bar and above the button row.
constexpr int kTextLeft = 100;
constexpr int kTextTop = 75;
constexpr int kTextRight = 20;
constexpr int kTextBottom = 60;
constexpr SIZE kMinBox{300, 174};

RECT WorkArea()
{
    RECT work{0, 0, 1024, 768};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// The text's size in the normal font: its widest line by the height of all its lines, a line
// wider than maxWidth wrapped as the box will draw it. Paths are long and have no spaces to
// wrap at, so the box may be as wide as the screen.
SIZE MeasureText(const CString& text, int maxWidth)
{
    if (text.IsEmpty())
        return SIZE{0, 0};
    HDC dc = ::GetDC(nullptr);
    if (!dc)
        return SIZE{0, 0};
    HGDIOBJ oldFont = ::SelectObject(dc, CGlobalFont::GetInstance().GetNormalFont());
    RECT rc{0, 0, std::max(1, maxWidth), 0};
    ::DrawTextW(dc, text, -1, &rc, CDlgMsgTip::kTextFormat | DT_CALCRECT);
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(nullptr, dc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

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
    m_strText = text ? text : L"";
    m_strCaption = caption ? caption : L"";
    const RECT work = WorkArea();
    m_sizeText = MeasureText(m_strText, (work.right - work.left) - kTextLeft - kTextRight);
}

SIZE CDlgMsgTip::GetBoxSize() const
{
    const RECT work = WorkArea();
    const int cx = std::max<int>(kMinBox.cx, m_sizeText.cx + kTextLeft + kTextRight);
    const int cy = std::max<int>(kMinBox.cy, m_sizeText.cy + kTextTop + kTextBottom);
    // A text taller than the screen is cut off at the text rectangle's bottom; the buttons stay.
    return SIZE{std::min<int>(cx, work.right - work.left), std::min<int>(cy, work.bottom - work.top)};
}

RECT CDlgMsgTip::TextRectOf(SIZE box)
{
    return RECT{kTextLeft, kTextTop, box.cx - kTextRight, box.cy - kTextBottom};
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
    RECT rc = TextRectOf(SIZE{client.right, client.bottom});
    HGDIOBJ oldFont = ::SelectObject(hdc, CGlobalFont::GetInstance().GetNormalFont());
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, kTextColour);
    ::DrawTextW(hdc, m_strText, -1, &rc, kTextFormat);
    ::SelectObject(hdc, oldFont);
}

void CDlgMsgTip::OnDestroy()
{
    CDlgPopupBase::OnDestroy();
    delete m_pImgTip;
    m_pImgTip = nullptr;
}

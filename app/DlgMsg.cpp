/*
 * Sizes a message box to its text and picks its title, picture and buttons from a message-box type
 * word. OnInitDialog first runs LayoutText, which measures the lines, sizes and centres the
 * window, and then has LoadIconPicture set the title and picture. Next it runs LayoutButtons,
 * which needs the final client size to place the button row and chooses the button that counts
 * down. A one-second timer then rewrites that button's caption with the seconds left and presses
 * it when they run out. OnOK and OnCancel turn Yes/No presses into IDYES or IDNO.
 */
#include "app/DlgMsg.h"

#include <algorithm>

#include "platform/afx/DataExchange.h"
#include "platform/afx/Dc.h"
#include "platform/win/WinGdi.h"
#include "res/Resource.h"

#include "common/Language.h"
#include "common/TextIds.h"
#include "shell/DrawUtil.h"
#include "shell/Setting.h"
#include "uikit/GlobalFont.h"

namespace
{
constexpr int kPictureSize = 32;
constexpr int kMargin = 20;
constexpr int kGap = 14;
constexpr int kButtonWidth = 69;
constexpr int kButtonHeight = 22;
constexpr int kButtonBottom = 6;
constexpr int kMinWidth = 250;
constexpr int kMinHeight = 150;
} // namespace

// The skinned button draws its own text; the window text says the same to anyone who asks.
static void SetCaption(CCxOrvexButton& button, const CString& text)
{
    button.SetText(text);
    button.SetWindowText(text);
}

BEGIN_MESSAGE_MAP(CDlgMsg, CDlgPopupBase)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDlgMsg::CDlgMsg(CWnd* pParent) : CDlgPopupBase(IDD_MSG, pParent)
{
}

void CDlgMsg::SetText(const wchar_t* text)
{
    if (text)
        m_strText = text;
}

BOOL CDlgMsg::IsYesNo(UINT type)
{
    // True when bit 4 is set or both low bits are set. For example, MB_YESNO (4) and
    // MB_YESNOCANCEL (3) give true, and MB_OKCANCEL (1) gives false.
    return (type & 4) != 0 || (type & 3) == 3;
}

void CDlgMsg::GetIconOfType(UINT type, int* titleText, const wchar_t** file)
{
    int title = 11161;
    const wchar_t* picture = L"info.bmp";
    // Information is tested first and keeps the defaults. Warning needs both of its bits, because
    // the error and question values are each one of them. Example: MB_ICONQUESTION (0x20) fails
    // the warning and error tests, so it changes only the picture and keeps the default title.
    if (type & MB_ICONINFORMATION) {
    } else if ((type & MB_ICONWARNING) == MB_ICONWARNING) {
        title = 11162;
        picture = L"warning.bmp";
    } else if (type & MB_ICONERROR) {
        title = 11164;
        picture = L"error.bmp";
    } else if (type & MB_ICONQUESTION)
        picture = L"question.bmp";
    *titleText = title;
    *file = picture;
}

std::vector<CString> CDlgMsg::SplitLines(const CString& text)
{
    std::vector<CString> lines;
    if (text.IsEmpty())
        return lines;
    CString piece;
    bool first = true;
    for (int i = 0; i <= text.GetLength(); ++i) {
        // A break is added after the last character so the final piece is pushed by the same code.
        const wchar_t c = i < text.GetLength() ? text[i] : L'\n';
        if (c != L'\r' && c != L'\n') {
            piece += c;
            continue;
        }
        // Only the first piece is kept when empty, so CR LF counts as one break. For example,
        // "a\r\nb" gives {a, b} and "\nx" gives {"", x}.
        if (first || !piece.IsEmpty())
            lines.push_back(piece);
        first = false;
        piece.Empty();
    }
    return lines;
}

void CDlgMsg::DoDataExchange(CDataExchange* pDX)
{
    CDlgPopupBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_MSG_TEXT, m_stcText);
    DDX_Control(pDX, IDC_MSG_ICON, m_stcIcon);
}

BOOL CDlgMsg::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    m_nCountdown = kCountdownSeconds;
    LayoutText();
    LayoutButtons();
    SetTimer(kCountdownTimer, 1000, nullptr);
    GotoDlgCtrl(&m_btnOK);
    return FALSE;
}

void CDlgMsg::LayoutText()
{
    const std::vector<CString> lines = SplitLines(m_strText);
    HFONT font = CGlobalFont::GetInstance().GetNormalFont();
    int widest = 0, tallest = 0;
    {
        CClientDC dc(this);
        HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), font);
        for (const CString& line : lines) {
            int height = 0;
            widest = std::max(widest, GetTextWidthStr(dc.GetSafeHdc(), line, &height));
            tallest = std::max(tallest, height);
        }
        // With no lines measured, the height of a sample string sets the line height.
        if (tallest == 0)
            GetTextWidthStr(dc.GetSafeHdc(), L"Ag", &tallest);
        ::SelectObject(dc.GetSafeHdc(), old);
    }
    // Picture and text side by side between the title bar and the button row.
    const int textW = widest + 4;
    const int textH = std::max(1, int(lines.size())) * (tallest + 2);
    const int bodyH = std::max(kPictureSize, textH);
    const int width = std::max(kMinWidth, kMargin + kPictureSize + kGap + textW + kMargin);
    const int height =
        std::max(kMinHeight, m_nTitleHeight + kMargin + bodyH + kMargin + kButtonHeight + 2 * kButtonBottom);
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    CenterWindow();
    const int bodyTop = m_nTitleHeight + kMargin;
    const int bodyBottom = height - kButtonHeight - 2 * kButtonBottom - kMargin / 2;
    // Picture and text are centred on one line, halfway between the body's top and a point half a
    // margin above the buttons.
    const int mid = (bodyTop + bodyBottom) / 2;
    m_stcIcon.MoveWindow(kMargin, mid - kPictureSize / 2, kPictureSize, kPictureSize, FALSE);
    const int textLeft = kMargin + kPictureSize + kGap;
    m_stcText.ModifyStyle(SS_CENTER, SS_LEFT);
    m_stcText.MoveWindow(textLeft, mid - textH / 2, width - textLeft - kMargin, textH, FALSE);
    m_stcText.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    m_stcText.SetWindowText(m_strText);
    LoadIconPicture();
}

void CDlgMsg::LoadIconPicture()
{
    int title = 0;
    const wchar_t* file = nullptr;
    GetIconOfType(m_nType, &title, &file);
    // m_nType is read here, so SetType must come before the dialog is created.
    SetWindowText(LangText(title));
    const CString path = CSetting::GetInstance()->GetThemeRoot() + L"msgbox/" + file;
    // Without the picture file the icon static stays empty. The bitmap handle is kept so OnDestroy
    // can delete it.
    m_hBitmap = static_cast<HBITMAP>(LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0,
                                                LR_LOADFROMFILE | LR_DEFAULTSIZE | LR_CREATEDIBSECTION));
    if (m_hBitmap)
        m_stcIcon.SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_hBitmap));
}

void CDlgMsg::LayoutButtons()
{
    const CString root = CSetting::GetInstance()->GetThemeRoot();
    HFONT font = CGlobalFont::GetInstance().GetNormalFont();
    for (CCxOrvexButton* button : {&m_btnOK, &m_btnCancel}) {
        button->SetImages(root + L"btn_common.jpg", root + L"btn_common_sel.jpg");
        button->SetTextColors(RGB(0, 0, 0), RGB(0, 0, 50));
        button->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    bool two = true;
    // Yes/No types count down on No. Other types count down on Cancel when bit 1 makes them
    // two-button types, and otherwise on the single OK.
    if (IsYesNo(m_nType)) {
        m_strOK = LangText(TextId::Yes);
        m_strCancel = LangText(TextId::No);
        m_pCountdownBtn = &m_btnCancel;
    } else {
        m_strOK = LangText(TextId::Ok);
        m_strCancel = LangText(TextId::Cancel);
        two = (m_nType & 1) != 0;
        m_pCountdownBtn = two ? &m_btnCancel : &m_btnOK;
    }
    // Empty language texts fall back to English captions.
    if (m_strOK.IsEmpty())
        m_strOK = L"OK";
    if (m_strCancel.IsEmpty())
        m_strCancel = L"Cancel";
    SetCaption(m_btnOK, m_strOK);
    SetCaption(m_btnCancel, m_strCancel);

    CRect client;
    GetClientRect(&client);
    // Example with mid 150: OK spans 78 to 147 and Cancel 153 to 222, leaving a 6 px gap around
    // mid. Alone, OK spans 116 to 185.
    const int mid = (client.left + client.right + 4) / 2;
    const int top = client.bottom - kButtonBottom - kButtonHeight;
    if (two) {
        m_btnOK.MoveWindow(mid - 72, top, kButtonWidth, kButtonHeight, FALSE);
        m_btnCancel.MoveWindow(mid + 3, top, kButtonWidth, kButtonHeight, FALSE);
        m_btnCancel.ShowWindow(SW_SHOW);
    } else {
        m_btnOK.MoveWindow(mid - 34, top, kButtonWidth, kButtonHeight, FALSE);
        m_btnCancel.ShowWindow(SW_HIDE);
    }
    m_btnOK.ShowWindow(SW_SHOW);
}

void CDlgMsg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kCountdownTimer) {
        CDlgPopupBase::OnTimer(nIDEvent);
        return;
    }
    // The first tick shows 29, and the count runs down to 1. When it reaches 0 the timer stops and
    // the chosen button is pressed.
    --m_nCountdown;
    if (m_nCountdown < 1) {
        KillTimer(kCountdownTimer);
        if (m_pCountdownBtn == &m_btnOK)
            OnOK();
        else
            OnCancel();
        return;
    }
    if (m_pCountdownBtn) {
        CString caption;
        // The caption is built from the stored text on each tick, so the numbers do not pile up,
        // e.g. "No(12)".
        caption.Format(L"%s(%d)", (m_pCountdownBtn == &m_btnCancel ? m_strCancel : m_strOK).GetString(),
                       m_nCountdown);
        SetCaption(*m_pCountdownBtn, caption);
    }
}

void CDlgMsg::OnOK()
{
    if (IsYesNo(m_nType))
        EndDialog(IDYES);
    else
        CDlgPopupBase::OnOK();
}

void CDlgMsg::OnCancel()
{
    EndDialog(IsYesNo(m_nType) ? IDNO : IDCANCEL);
}

void CDlgMsg::OnSize(UINT nType, int cx, int cy)
{
    CDlgPopupBase::OnSize(nType, cx, cy);
    // A minimised window is given no new region.
    if (nType != SIZE_MINIMIZED)
        SetClientRoundRgn(m_hWnd, 7, 7);
}

void CDlgMsg::OnPaint()
{
    CDlgPopupBase::OnPaint();
}

void CDlgMsg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDlgPopupBase::OnLButtonDown(nFlags, point);
}

HBRUSH CDlgMsg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return CDialogBase::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CDlgMsg::OnDestroy()
{
    CDlgPopupBase::OnDestroy();
    KillTimer(kCountdownTimer);
    // The bitmap loaded in LoadIconPicture is deleted once the window is gone.
    if (m_hBitmap) {
        ::DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
    }
}

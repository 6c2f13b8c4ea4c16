/*
 * Shows a message box built from an in-memory dialog template, which is registered the first time
 * one is constructed. SetText must come before creation: it measures the text in rows and columns,
 * and OnInitDialog turns those into the window size through GetBoxSize. LayoutButtons then labels
 * and shows the buttons the type asks for. Painting draws its own frame and title bar, the
 * optional picture and the wrapped text into a memory bitmap. The IDOK button answers Yes or OK,
 * IDNO answers No, and IDCANCEL answers Cancel.
 */
#include "app/DlgMsgTip.h"

#include <iterator>
#include <string>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/Win32.h"

#include "common/Language.h"
#include "uikit/GlobalFont.h"
#include "uikit/PathManager.h"

namespace
{
const DIALOG_ITEM kMsgTipItems[] = {
    {L"BUTTON", IDOK, L"", 7, 75, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"BUTTON", IDCANCEL, L"", 64, 75, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"BUTTON", IDNO, L"", 130, 75, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0},
};
// The template is 187 by 96 dialog units in popup style. Its three buttons start in one row and
// are moved by LayoutButtons.
const DIALOG_RESOURCE kMsgTip = {IDD_MSG_TIP, 0,         0, 187,     96,           WS_POPUP | DS_SETFONT,  0,
                                 L"",         L"Tahoma", 8, nullptr, kMsgTipItems, std::size(kMsgTipItems)};

constexpr int kTitleHeight = 30;
constexpr COLORREF kTextColour = RGB(60, 60, 60);

CString Text(int id)
{
    return CString(CLanguage::GetInstance()->GetText(id));
}
} // namespace

BEGIN_MESSAGE_MAP(CDlgMsgTip, CDialog)
ON_BN_CLICKED(IDNO, OnNo)
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgMsgTip::CDlgMsgTip(UINT nType, CWnd* pParent) : CDialog(IDD_MSG_TIP, pParent), m_nType(nType)
{
    if (AfxFindDialogTemplate(IDD_MSG_TIP) == nullptr)
        AfxRegisterDialogTemplate(&kMsgTip);
    CString tip = CString(GetThemePath()) + L"msg_tip.png";
    if (GetFileAttributesW(tip) != INVALID_FILE_ATTRIBUTES) {
        m_pImgTip = Gdiplus::Image::FromFile(tip);
        // A zero width is taken as a failed load, so the image is dropped and nothing is painted
        // for it.
        if (m_pImgTip && m_pImgTip->GetWidth() == 0) {
            delete m_pImgTip;
            m_pImgTip = nullptr;
        }
    }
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
        // A CR before the LF is not counted.
        if (length > 0 && bytes[stop - 1] == '\r')
            --length;
        // A line of up to 100 bytes takes one row and may widen the box. A longer line fixes the
        // width at 100 columns and takes one row per 100 bytes. Example: "abc\r\n" followed by a
        // 250-byte line gives 1 + 3 = 4 rows.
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
    // Rows are held between 3 and 50.
    m_nTextRows = rows < 3 ? 3 : rows > 50 ? 50 : rows;
    m_strText = text ? text : L"";
    m_strCaption = caption ? caption : L"";
}

SIZE CDlgMsgTip::GetBoxSize() const
{
    // Uses 6 px per column and 13 px per row, plus fixed room. For example, 100 columns and 4 rows
    // give 720 by 187.
    return SIZE{6 * m_nTextCols + 120, 13 * m_nTextRows + 135};
}

BOOL CDlgMsgTip::OnInitDialog()
{
    CDialog::OnInitDialog();
    // All three buttons are hidden until LayoutButtons shows the ones the type needs.
    m_btnOK.SubclassDlgItem(IDOK, this);
    m_btnCancel.SubclassDlgItem(IDCANCEL, this);
    m_btnNo.SubclassDlgItem(IDNO, this);
    m_btnOK.ShowWindow(SW_HIDE);
    m_btnCancel.ShowWindow(SW_HIDE);
    m_btnNo.ShowWindow(SW_HIDE);
    SetWindowText(m_strCaption);
    SIZE size = GetBoxSize();
    // The box is sized before LayoutButtons, which places the row from the final client rectangle.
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
    // Every button takes the OK button's size from the template and sits 12 px above the client
    // bottom.
    int w = rc.Width(), h = rc.Height();
    int y = client.bottom - 12 - h;
    struct Shown
    {
        CButton* button;
        int text;
    };
    std::vector<Shown> row;
    int gap = 30;
    // The type is compared whole, so any other value, including one with icon bits added, gets the
    // single OK button.
    if (m_nType == MB_OKCANCEL)
        row = {{&m_btnOK, 10001}, {&m_btnCancel, 10003}};
    else if (m_nType == MB_YESNOCANCEL) {
        row = {{&m_btnOK, 11117}, {&m_btnNo, 11118}, {&m_btnCancel, 10003}};
        gap = 15;
    } else if (m_nType == MB_YESNO)
        row = {{&m_btnOK, 11117}, {&m_btnNo, 11118}};
    else
        row = {{&m_btnOK, 10001}};
    // The row is centred. For example, two 75 px buttons with a 30 px gap span 180 px and start 90
    // px left of the middle.
    int total = int(row.size()) * w + int(row.size() - 1) * gap;
    int x = client.left + client.Width() / 2 - total / 2;
    for (const Shown& s : row) {
        s.button->SetWindowText(Text(s.text));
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
    // Space and Enter answer as the IDOK button, whatever control has the focus.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_SPACE || pMsg->wParam == VK_RETURN)) {
        OnOK();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CDlgMsgTip::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CDC mem;
    CBitmap bitmap;
    mem.CreateCompatibleDC(&dc);
    bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* old = mem.SelectObject(&bitmap);
    // The frame is drawn first and the picture and text over it, all off screen, so the window is
    // updated in one copy.
    DrawFrame(&mem, client);
    OnPaintEx(&mem);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

// Stands in for the popup frame: background, border and the title bar with the caption.
void CDlgMsgTip::DrawFrame(CDC* pDC, const CRect& client)
{
    pDC->FillSolidRect(&client, RGB(248, 248, 248));
    CRect title(client.left, client.top, client.right, client.top + kTitleHeight);
    pDC->FillSolidRect(&title, RGB(45, 82, 128));
    CBrush border(RGB(120, 120, 120));
    pDC->FrameRect(&client, &border);
    if (!m_strCaption.IsEmpty()) {
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(255, 255, 255));
        CRect text = title;
        text.left += 10;
        pDC->DrawText(m_strCaption, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void CDlgMsgTip::OnPaintEx(CDC* pDC)
{
    if (m_pImgTip) {
        Gdiplus::Graphics graphics(pDC->GetSafeHdc());
        graphics.DrawImage(m_pImgTip, 50, 70, int(m_pImgTip->GetWidth()), int(m_pImgTip->GetHeight()));
    }
    if (m_strText.IsEmpty())
        return;
    CRect client;
    GetClientRect(&client);
    // The text sits right of the picture, 20 px from the right edge and 60 px above the bottom,
    // leaving room for the buttons.
    CRect rc(100, 75, client.right - 20, client.bottom - 60);
    HGDIOBJ oldFont = ::SelectObject(pDC->GetSafeHdc(), CGlobalFont::GetInstance().GetNormalFont());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(kTextColour);
    pDC->DrawText(m_strText, &rc, DT_VCENTER | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL);
    ::SelectObject(pDC->GetSafeHdc(), oldFont);
}

void CDlgMsgTip::OnDestroy()
{
    CDialog::OnDestroy();
    // Nulled after deleting, so the destructor's delete does nothing.
    delete m_pImgTip;
    m_pImgTip = nullptr;
}

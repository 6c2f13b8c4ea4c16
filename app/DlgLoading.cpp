/*
 * Shows a rounded busy card. OnInitDialog sets the tip text, the animated picture, the rounded
 * window region and the centred position. ShowLoading and HideLoading then start or stop the
 * animation and recentre the card each time it appears or goes. The paint covers the whole client
 * area, and the brush and font made in the constructor live until the destructor.
 */
#include "app/DlgLoading.h"

#include "platform/afx/DataExchange.h"
#include "platform/afx/Dc.h"

#include "common/Language.h"
#include "common/TextIds.h"
#include "res/Resource.h"
#include "shell/DrawUtil.h"
#include "shell/Setting.h"
#include "uikit/MemDCEx.h"

namespace
{
// The card fill colour is used for the painted background, the picture's background and the
// static's brush, so all three match.
constexpr COLORREF kCardColour = 0xE6E6E6;
constexpr COLORREF kFrameColour = 0x7F7F7F;
} // namespace

BEGIN_MESSAGE_MAP(CDlgLoading, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CDlgLoading::CDlgLoading(CWnd* pParent)
    : CDialog(IDD, pParent), m_brBk(::CreateSolidBrush(kCardColour)), m_fontTip(CreateUiFont(14, 400))
{
}

CDlgLoading::~CDlgLoading()
{
    ::DeleteObject(m_brBk);
    ::DeleteObject(m_fontTip);
}

void CDlgLoading::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOADING_TIP, m_staticTip);
    DDX_Control(pDX, IDC_LOADING_GIF, m_gifLoading);
}

BOOL CDlgLoading::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitControls();
    UpdateRegion();
    CenterWindow();
    return TRUE;
}

void CDlgLoading::InitControls()
{
    // SetText changes only m_strTip, so the static shows a new text only after the next
    // OnInitDialog.
    m_strTip = CString(CLanguage::GetInstance()->GetText(TextId::Loading).c_str()) + L"...";
    // A missing picture leaves the card with its text only.
    if (m_gifLoading.Load(CSetting::GetInstance()->GetThemeRoot() + L"loading.gif"))
        m_gifLoading.SetBkColor(kCardColour);
    m_staticTip.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fontTip), TRUE);
    m_staticTip.SetWindowText(m_strTip);
}

void CDlgLoading::UpdateRegion()
{
    CRect rc;
    GetClientRect(&rc);
    // The region is one pixel wider and taller than the client rectangle, with the same 6 by 6
    // corners that DrawBackground frames.
    SetWindowRoundRgn(m_hWnd, rc.left, rc.top, rc.right + 1, rc.bottom + 1, 6, 6);
}

BOOL CDlgLoading::ShowLoading()
{
    if (!m_gifLoading.IsPlaying())
        m_gifLoading.Draw();
    // Centred and above the pages of the main window, whatever size that took since.
    CenterWindow();
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // SWP_NOACTIVATE above raises the card without taking the focus. The result is ShowWindow's:
    // nonzero when the card was already visible.
    return ShowWindow(SW_SHOW);
}

void CDlgLoading::HideLoading()
{
    if (m_gifLoading.IsPlaying())
        m_gifLoading.Stop();
    // Centred again so that it shows over the main window wherever that moved.
    CenterWindow();
    ShowWindow(SW_HIDE);
}

BOOL CDlgLoading::IsVisible() const
{
    // False before the window exists, so this can be asked before creation.
    return m_hWnd != nullptr && ::IsWindowVisible(m_hWnd);
}

void CDlgLoading::SetText(LPCTSTR lpszText)
{
    if (lpszText != nullptr)
        m_strTip = lpszText;
}

void CDlgLoading::DrawBackground(HDC hdc, const RECT& rc)
{
    FillSolidRect(hdc, &rc, kCardColour);
    DrawRoundRectFrame(hdc, rc.left, rc.top, rc.right, rc.bottom, 6, 6, kFrameColour);
}

void CDlgLoading::OnPaint()
{
    PaintBuffered(this, [this](HDC hdc, const RECT& client) { DrawBackground(hdc, client); });
}

BOOL CDlgLoading::OnEraseBkgnd(CDC*)
{
    return TRUE; // the paint covers every pixel
}

void CDlgLoading::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    UpdateRegion();
}

void CDlgLoading::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    // Repaints at once on showing, so the card does not appear empty until the next paint pass.
    if (bShow)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

HBRUSH CDlgLoading::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetBkMode(TRANSPARENT);
        return m_brBk;
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CDlgLoading::OnDestroy()
{
    // The animation is stopped and its picture freed while the window still exists.
    m_gifLoading.Stop();
    m_gifLoading.UnLoad();
    CDialog::OnDestroy();
}

BOOL CDlgLoading::OnHelpInfo(HELPINFO*)
{
    // Returning TRUE swallows F1.
    return TRUE;
}

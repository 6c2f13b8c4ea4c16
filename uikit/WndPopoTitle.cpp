/*
 * Implements a title bar child window that paints a themed background and, unless it is in bottom
 * mode, the parent window's text plus a skinned close button on the right. The close button is
 * created in OnCreate, kept at the right edge in OnSize, and its command sends WM_CLOSE to the
 * parent. In non-flat themes OnSize also gives the window a region with rounded corners on one
 * edge only. Bottom mode skips the button and the caption and rounds the other edge.
 */
#include "uikit/WndPopoTitle.h"

#include "platform/afx/Dc.h"
#include "uikit/DpiScale.h"
#include "uikit/GlobalFont.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"
#include "uikit/MemDCEx.h"

BEGIN_MESSAGE_MAP(CWndPopoTitle, CWndChildBase)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_COMMAND(CWndPopoTitle::kCloseId, OnCloseCommand)
    ON_COMMAND(CWndPopoTitle::kSecondId, OnSecond)
END_MESSAGE_MAP()

CWndPopoTitle::CWndPopoTitle() : m_nHeight(HalfScaleByDpi(30))
{
}

CWndPopoTitle::~CWndPopoTitle() = default;

void CWndPopoTitle::SetColors(COLORREF top, COLORREF bottom)
{
    m_clrBar[0] = top;
    m_clrBar[1] = bottom;
}

CRect CWndPopoTitle::CaptionRect(const RECT& bar)
{
    // 22 pixels high whatever the bar's height; room on the right for the close button.
    return CRect(bar.left + 10, bar.top + 4, bar.right - HalfScaleByDpi(30), bar.top + 26);
}

int CWndPopoTitle::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWndChildBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    // WS_EX_CONTROLPARENT lets dialog keyboard navigation tab into the close button.
    ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    // A bottom bar has no close button, so creation ends here.
    if (m_bBottomMode)
        return 0;
    if (!m_btnClose.Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, CRect(0, 0, 0, 0), this,
                           kCloseId))
        return -1;
    const std::wstring folder = SkinTheme().GetThemePath();
    const std::wstring normal = folder + L"dlg_btn_exit.jpg";
    const std::wstring over = folder + L"dlg_btn_exit_over.jpg";
    m_btnClose.SetImages(normal.c_str(), over.c_str(), nullptr, nullptr);
    // The button takes its size from the image; OnSize reads that size back when placing it.
    m_btnClose.SizeToImage(TRUE);
    return 0;
}

void CWndPopoTitle::OnSize(UINT nType, int cx, int cy)
{
    if (m_btnClose.GetSafeHwnd()) {
        CRect button;
        m_btnClose.GetWindowRect(&button);
        // Keeps the button 5 pixels from the right edge and 4 from the top at its own size.
        m_btnClose.MoveWindow(cx - button.Width() - 5, 4, button.Width(), button.Height(), TRUE);
    }
    if (!SkinTheme().IsFlatDesign()) {
        CRect client;
        GetClientRect(&client);
        // Extended past one edge so only the other edge shows rounded corners.
        HRGN region =
            m_bBottomMode
                ? ::CreateRoundRectRgn(client.left, client.top - 6, client.right + 1, client.bottom + 1, 6, 6)
                : ::CreateRoundRectRgn(client.left, client.top, client.right + 1, client.bottom + 6, 6, 6);
        // On success the window owns the region; it is deleted here only when SetWindowRgn fails.
        if (region && !SetWindowRgn(region, TRUE))
            ::DeleteObject(region);
    }
    CWndChildBase::OnSize(nType, cx, cy);
}

void CWndPopoTitle::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // An empty client area paints nothing.
    if (client.IsRectEmpty())
        return;
    CMemDCEx memDC(&dc, client);
    SkinTheme().DrawTitleBk(memDC, client, m_bBottomMode);
    if (!m_bBottomMode)
        DrawCaption(client, memDC);
}

void CWndPopoTitle::DrawCaption(const RECT& rect, HDC hdc)
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CString text;
    // The caption is the parent's window text, read at each paint; empty text draws nothing.
    parent->GetWindowText(text);
    if (text.IsEmpty())
        return;
    HGDIOBJ oldFont = ::SelectObject(hdc, CGlobalFont::GetInstance().GetNormalFont());
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, SkinTheme().GetTitleTextColor());
    CRect box = CaptionRect(rect);
    ::DrawTextW(hdc, text, text.GetLength(), &box, DT_SINGLELINE | DT_VCENTER);
    ::SelectObject(hdc, oldFont);
}

void CWndPopoTitle::OnDestroy()
{
    CWndChildBase::OnDestroy();
    // A bottom bar created no buttons, so there is nothing more to destroy.
    if (m_bBottomMode)
        return;
    if (m_btnClose.GetSafeHwnd())
        m_btnClose.DestroyWindow();
    if (m_btnSecond.GetSafeHwnd())
        m_btnSecond.DestroyWindow();
}

void CWndPopoTitle::OnCloseCommand()
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_CLOSE, 0, 0);
}

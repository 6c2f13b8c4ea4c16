/*
 * Popup dialog base that makes a title bar child on creation, keeps it and an optional bottom bar
 * laid out on each size, paints the theme background through a memory DC and lets the client area
 * drag the window. Subclasses hook in through OnCreateEx, OnSizeEx and OnPaintEx, which run after
 * the base work in each handler, and through MoveChild.
 */
#include "uikit/DlgPopupBase.h"

#include "uikit/ControlUtil.h"
#include "uikit/DpiScale.h"
#include "uikit/SkinDraw.h"
#include "uikit/LayoutUtil.h"
#include "uikit/MemDCEx.h"
#include "uikit/PathManager.h"
#include "uikit/SkinTheme.h"
#include "uikit/WndPopoTitle.h"

BEGIN_MESSAGE_MAP(CDlgPopupBase, CDialogBase)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_NCHITTEST()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CDlgPopupBase::CDlgPopupBase(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialogBase(nIDTemplate, pParentWnd), m_nTitleHeight(HalfScaleByDpi(30))
{
}

// OnDestroy normally deletes the bars and nulls the pointers, so this only frees bars it left
// behind.
CDlgPopupBase::~CDlgPopupBase()
{
    delete m_pTitleBar;
    delete m_pBottomBar;
}

BOOL CDlgPopupBase::OnInitDialog()
{
    CDialogBase::OnInitDialog();
    // The shadow is attached once the dialog's window exists.
    m_shadow.Create(m_hWnd);
    return TRUE;
}

void CDlgPopupBase::SetWindowText(LPCTSTR lpszString)
{
    CDialogBase::SetWindowText(lpszString);
    // The title bar is repainted so its drawing follows the new text.
    if (m_pTitleBar && m_pTitleBar->GetSafeHwnd())
        m_pTitleBar->Invalidate(FALSE);
}

void CDlgPopupBase::ShowTitle(BOOL bShow)
{
    // Stored even before the bar exists, so OnCreate gives the bar the right height.
    m_bShowTitle = bShow;
    if (!m_pTitleBar)
        return;
    // A height of 0 leaves the bar no room; LayoutBars applies it at once.
    m_pTitleBar->m_nHeight = bShow ? m_nTitleHeight : 0;
    LayoutBars();
}

void CDlgPopupBase::SetTitleLogo(const wchar_t* file)
{
    if (m_pTitleBar)
        m_pTitleBar->SetLogo(file);
}

void CDlgPopupBase::SetTitleColors(COLORREF top, COLORREF bottom)
{
    m_clrTitle[0] = top;
    m_clrTitle[1] = bottom;
}

void CDlgPopupBase::SetBottomColors(COLORREF top, COLORREF bottom)
{
    m_clrBottom[0] = top;
    m_clrBottom[1] = bottom;
}

void CDlgPopupBase::DrawBottomBand(int left, int top, int right, int bottom, HDC hdc)
{
    (void)top;
    // The band is kBottomBandHeight tall and sits on the bottom edge; the top argument is not
    // used.
    const RECT band{left, bottom - kBottomBandHeight, right, bottom};
    FillGradientV(hdc, &band, m_clrBottom[0], m_clrBottom[1]);
}

int CDlgPopupBase::OnCreateEx(LPCREATESTRUCT)
{
    return 0;
}

void CDlgPopupBase::OnPaintEx(HDC)
{
}

void CDlgPopupBase::OnSizeEx(UINT, int, int)
{
}

void CDlgPopupBase::MoveChild(int x, int y, CWnd* pChild)
{
    // A null or windowless child is ignored.
    if (!pChild || !pChild->GetSafeHwnd())
        return;
    CRect rect;
    pChild->GetWindowRect(&rect);
    // Keeps the child's size and moves its top-left to (x, y) in this dialog's client coordinates.
    pChild->MoveWindow(x, y, rect.Width(), rect.Height(), TRUE);
    pChild->Invalidate();
}

int CDlgPopupBase::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialogBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    if (!m_pTitleBar) {
        m_pTitleBar = new CWndPopoTitle;
        // Inset one pixel on the left, top and right: a 400-wide client with a 30-pixel title
        // gives (1, 1, 399, 31).
        const CRect bar(client.left + 1, client.top + 1, client.right - 1, client.top + 1 + m_nTitleHeight);
        if (!m_pTitleBar->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, bar, this, kTitleBarId)) {
            // A failed bar is dropped, and every later use checks the pointer for null.
            delete m_pTitleBar;
            m_pTitleBar = nullptr;
        } else
            m_pTitleBar->m_nHeight = m_bShowTitle ? m_nTitleHeight : 0;
    }
    // Subclass creation runs after the bar exists; its return value is not used.
    OnCreateEx(lpCreateStruct);
    return 0;
}

void CDlgPopupBase::LayoutBars()
{
    if (!m_pTitleBar || !m_pTitleBar->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const int h = m_pTitleBar->m_nHeight;
    int x = client.left + 1;
    int width = client.Width() - 2;
    if (!m_bResizable)
        m_pTitleBar->MoveWindow(x, client.top + 1, width, h, TRUE);
    else {
        // Inset so the resize border stays free; the bottom edge stays at top + 1 + h.
        x = client.left + 3;
        width = client.Width() - 6;
        // With a client 400 wide and a 30-pixel bar this gives a 394 by 28 bar at (3, 3).
        m_pTitleBar->MoveWindow(x, client.top + 3, width, h > 2 ? h - 2 : 0, TRUE);
    }
    if (m_pBottomBar && m_pBottomBar->GetSafeHwnd())
        m_pBottomBar->MoveWindow(x, client.bottom - 11, width, 10, TRUE);
}

void CDlgPopupBase::OnSize(UINT nType, int cx, int cy)
{
    CDialogBase::OnSize(nType, cx, cy);
    // Bars are placed before OnSizeEx, so subclasses lay out around their final positions.
    LayoutBars();
    OnSizeEx(nType, cx, cy);
    if (!SkinTheme().IsFlatDesign())
        SetRoundRegion(this);
    Invalidate(TRUE);
}

void CDlgPopupBase::OnPaint()
{
    CPaintDC dc(this);
    CMemDCEx mem(&dc, CRect(0, 0, 0, 0), FALSE);
    CRect client;
    GetClientRect(&client);
    const CPathManager& theme = SkinTheme();
    theme.DrawDialogBk(mem, client);
    if (m_pTitleBar && m_pTitleBar->GetSafeHwnd() && m_bResizable) {
        CRect bar;
        m_pTitleBar->GetWindowRect(&bar);
        ScreenToClient(&bar);
        // The strip around the inset title bar shows the same gradient.
        theme.DrawTitleBk(mem, CRect(client.left + 1, client.top + 1, client.right - 1, bar.bottom), FALSE);
    }
    // Subclasses draw into the same memory DC, over the background.
    OnPaintEx(mem);
}

void CDlgPopupBase::OnDestroy()
{
    CDialogBase::OnDestroy();
    if (m_pTitleBar) {
        if (m_pTitleBar->GetSafeHwnd())
            m_pTitleBar->DestroyWindow();
        delete m_pTitleBar;
        m_pTitleBar = nullptr;
    }
    if (m_pBottomBar) {
        if (m_pBottomBar->GetSafeHwnd())
            m_pBottomBar->DestroyWindow();
        delete m_pBottomBar;
        m_pBottomBar = nullptr;
    }
}

LRESULT CDlgPopupBase::OnNcHitTest(CPoint point)
{
    if (m_bResizable) {
        CRect window;
        GetWindowRect(&window);
        const int hit = HitTestBorder(&window, point, m_nBorderWidth);
        // Any answer other than -2 is used, with client turned into caption; -2 falls through to
        // the default test.
        if (hit != -2)
            return hit == HTCLIENT ? HTCAPTION : hit;
    }
    const LRESULT hit = CDialogBase::OnNcHitTest(point);
    // The dialog's own surface drags the dialog.
    return hit == HTCLIENT ? HTCAPTION : hit;
}

void CDlgPopupBase::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CDialogBase::OnGetMinMaxInfo(lpMMI);
}

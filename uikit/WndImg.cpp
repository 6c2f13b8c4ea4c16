/*
 * Paints one CImgBase picture stretched over the client area, or black when there is none, with an
 * optional white caption centred on top. Left press, double click and right press each post a
 * message chosen by the owner to a window chosen by the owner, carrying the item index set with
 * SetItemIndex.
 */
#include "uikit/WndImg.h"

// The picture classes first: the file utilities' system header declares GUID without CLSID.
#include "common/ImgBase.h"
#include "common/FileUtil.h"
#include "platform/afx/Dc.h"
#include "uikit/MemDCEx.h"

BEGIN_MESSAGE_MAP(CWndImg, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CWndImg::CWndImg() : m_pImage(CImgBase::Create())
{
}

CWndImg::~CWndImg()
{
    delete m_pImage;
}

BOOL CWndImg::PreCreateWindow(CREATESTRUCT& cs)
{
    // CS_DBLCLKS lets WM_LBUTTONDBLCLK reach OnLButtonDblClk; a class the owner supplies is used
    // unchanged.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    return CWnd::PreCreateWindow(cs);
}

BOOL CWndImg::SetImageFile(const wchar_t* path)
{
    // A null path, a path that does not exist or a missing image object fails before any load is
    // tried.
    if (!path || !IsFileExist(path) || !m_pImage || !m_pImage->Load(path))
        return FALSE;
    if (GetSafeHwnd())
        Invalidate(TRUE);
    return TRUE;
}

void CWndImg::ClearImage()
{
    if (m_pImage)
        m_pImage->Release();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

BOOL CWndImg::HasImage() const
{
    return m_pImage && m_pImage->IsValid();
}

void CWndImg::SetCaption(const wchar_t* text)
{
    m_strCaption = text ? text : L"";
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CWndImg::SetDblClkNotify(HWND hWnd, UINT nMsg)
{
    m_hWndDblClk = hWnd;
    m_nMsgDblClk = nMsg;
}

void CWndImg::SetLButtonDownNotify(HWND hWnd, UINT nMsg)
{
    m_hWndLButtonDown = hWnd;
    m_nMsgLButtonDown = nMsg;
}

void CWndImg::SetRButtonDownNotify(HWND hWnd, UINT nMsg)
{
    m_hWndRButtonDown = hWnd;
    m_nMsgRButtonDown = nMsg;
}

void CWndImg::OnPaint()
{
    CPaintDC paintDC(this);
    CRect client;
    GetClientRect(&client);
    CMemDCEx dc(&paintDC, RECT{0, 0, 0, 0}, FALSE);
    dc.SetBkMode(TRANSPARENT);
    // The picture is stretched to the full client size, so its aspect ratio follows the window.
    if (HasImage())
        m_pImage->Draw(dc.GetSafeHdc(), 0, 0, client.Width(), client.Height());
    else
        ::FillRect(dc.GetSafeHdc(), &client, reinterpret_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    if (!m_strCaption.empty())
        DrawCaption(&dc, client);
}

void CWndImg::DrawCaption(CDC* pDC, const CRect& client)
{
    // The caption font is built once, on first use, from the system icon-title font with the
    // charset set to ANSI and a 12-pixel character height.
    if (!m_fontCaption.GetSafeHandle()) {
        LOGFONTW lf{};
        ::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0);
        lf.lfCharSet = ANSI_CHARSET;
        lf.lfHeight = -12;
        m_fontCaption.CreateFontIndirect(&lf);
    }
    CFont* oldFont = pDC->SelectObject(&m_fontCaption);
    const COLORREF oldColor = pDC->SetTextColor(RGB(255, 255, 255));
    const CString text(m_strCaption.c_str());
    const CSize extent = pDC->GetTextExtent(text);
    // Centres by halving both sizes: a 200x100 client and a 60x14 caption put the text at (70,
    // 43).
    pDC->TextOut(client.Width() / 2 - extent.cx / 2, client.Height() / 2 - extent.cy / 2, text);
    pDC->SetTextColor(oldColor);
    if (oldFont)
        pDC->SelectObject(oldFont);
}

void CWndImg::Notify(HWND hWnd, UINT nMsg) const
{
    // A null target means that notification was never set, so nothing is posted.
    if (hWnd)
        ::PostMessage(hWnd, nMsg, static_cast<WPARAM>(m_nItemIndex), 0);
}

void CWndImg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    Notify(m_hWndDblClk, m_nMsgDblClk);
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CWndImg::OnLButtonDown(UINT nFlags, CPoint point)
{
    Notify(m_hWndLButtonDown, m_nMsgLButtonDown);
    CWnd::OnLButtonDown(nFlags, point);
}

void CWndImg::OnRButtonDown(UINT nFlags, CPoint point)
{
    Notify(m_hWndRButtonDown, m_nMsgRButtonDown);
    CWnd::OnRButtonDown(nFlags, point);
}

/*
 * Render surface child of a video pane. While its pane shows a channel it paints black, because
 * the player draws over it; otherwise it paints the main window's no-video image or a dark fill.
 * Every click, move and double-click goes up to the pane in screen coordinates. With region
 * selection on, a left-drag tracks a rectangle under mouse capture. On release the rectangle goes
 * to the pane, which maps it to video pixels through MapRectToVideo, and DrawSelection draws the
 * same mapped rectangle into the player's frames.
 */
#include "playback/WndView.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win/WinGdi.h"

#include "common/ImgBase.h"
#include "shell/DrawUtil.h"
#include "shell/MainServices.h"
#include "uikit/MemDCEx.h"
#include "playback/VideoPaneOwner.h"
#include "playback/WndVideo.h"

namespace
{
constexpr int kCorner = 5;
// A selection smaller than this in either direction is no selection.
constexpr int kMinSelect = 5;
// What a pane shows when the skin has no no-video picture: the picture's own dark tone.
constexpr COLORREF kIdleFill = RGB(0x23, 0x27, 0x2D);
constexpr COLORREF kSelectionColour = 0x0000FF;
// The play region leaves this much of the selection's left and right edges out.
constexpr int kRegionInset = 50;
} // namespace

BEGIN_MESSAGE_MAP(CWndView, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CWndView::CWndView()
    : m_pOwner(nullptr), m_bRegionSelect(0), m_bTracking(0), m_ptStart(0, 0), m_rcSelect(0, 0, 0, 0),
      m_rcClient(0, 0, 0, 0), m_bHasSelection(0), m_bDrawSelection(1), m_rcPress(0, 0, 0, 0)
{
}

CWndView::~CWndView() = default;

BOOL CWndView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    return CWnd::PreCreateWindow(cs);
}

BOOL CWndView::ShowsChannel() const
{
    return m_pOwner && m_pOwner->ShowsChannel();
}

BOOL CWndView::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client through a memory DC, so the erase is skipped to avoid
    // flicker.
    return TRUE;
}

void CWndView::OnPaint()
{
    CPaintDC paintDC(this);
    CRect client;
    GetClientRect(&client);
    CMemDCEx dc(&paintDC, RECT{0, 0, 0, 0}, FALSE);
    if (ShowsChannel()) {
        // The library's picture lies over this.
        FillSolidRect(dc.GetSafeHdc(), &client, RGB(0, 0, 0));
        return;
    }
    CMainServices* main = GetMainServices();
    CImgBase* idle = main ? main->GetVideoBkImage() : nullptr;
    // Falls back to the solid fill when the main services, the image or the image's data is
    // missing.
    if (idle && idle->IsValid())
        idle->DrawToRect(dc.GetSafeHdc(), &client);
    else
        FillSolidRect(dc.GetSafeHdc(), &client, kIdleFill);
}

void CWndView::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The surface uses the same corner size as the pane, so its corners stay inside the pane's
    // rounded frame.
    SetClientRoundRgn(m_hWnd, kCorner, kCorner);
}

void CWndView::OnLButtonDown(UINT nFlags, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // The pane handles the press first, selecting itself and perhaps starting a drag, before any
    // region tracking begins.
    if (m_pOwner)
        m_pOwner->MouseDown(screen);
    if (!m_bRegionSelect)
        return;
    GetClientRect(&m_rcPress);
    m_bTracking = 1;
    m_ptStart = point;
    // Capture keeps the moves and the release coming here after the pointer leaves the surface, so
    // tracking always ends with a button-up.
    SetCapture();
}

void CWndView::OnLButtonDblClk(UINT, CPoint)
{
    if (m_pOwner && m_pOwner->GetOwner())
        m_pOwner->GetOwner()->ToggleMaxVideoWnd(m_pOwner->GetIndex());
}

void CWndView::OnRButtonDown(UINT, CPoint point)
{
    ClientToScreen(&point);
    if (m_pOwner)
        m_pOwner->ShowContextMenu(point);
}

void CWndView::OnLButtonUp(UINT, CPoint)
{
    // Any pane drag ends on every release, whether a region was tracked or not.
    if (m_pOwner)
        m_pOwner->EndDrag();
    if (!m_bTracking)
        return;
    m_bTracking = 0;
    // Only a selection that was still valid at the last move is reported. The flag is cleared
    // afterwards, which also stops DrawSelection drawing it.
    if (m_bHasSelection && m_pOwner)
        m_pOwner->OnRegionSelected(m_rcSelect, m_rcClient);
    m_bHasSelection = 0;
    ::ReleaseCapture();
}

void CWndView::OnMouseMove(UINT, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    if (m_pOwner)
        m_pOwner->MouseMove(screen);
    if (m_bTracking)
        TrackSelection(point);
}

void CWndView::TrackSelection(CPoint point)
{
    GetClientRect(&m_rcClient);
    // Leaving the client, or shrinking below kMinSelect in either direction, clears the selection.
    // Example: start (10,10) and pointer (40,12) give dy 2 < 5, so there is no selection.
    const bool inside = m_rcClient.PtInRect(point);
    if (inside && std::abs(point.x - m_ptStart.x) >= kMinSelect &&
        std::abs(point.y - m_ptStart.y) >= kMinSelect) {
        m_rcSelect = CRect(std::min(point.x, m_ptStart.x), std::min(point.y, m_ptStart.y),
                           std::max(point.x, m_ptStart.x), std::max(point.y, m_ptStart.y));
        m_bHasSelection = 1;
    } else {
        m_bHasSelection = 0;
    }
}

CRect CWndView::MapRectToVideo(const RECT& client, const RECT& select, int width, int height)
{
    CRect out(select);
    const int cw = client.right - client.left;
    const int ch = client.bottom - client.top;
    // A client with no width or height leaves the selection unscaled; only the inset is applied.
    if (cw >= 1 && ch >= 1) {
        out.left = select.left * width / cw;
        out.right = select.right * width / cw;
        out.top = select.top * height / ch;
        out.bottom = select.bottom * height / ch;
    }
    // Example: client 400x300, selection (100,75)-(300,225) and video 352x288 scale to
    // (88,72)-(264,216). The inset then makes left 138 and right 214.
    out.left += kRegionInset;
    out.right -= kRegionInset;
    return out;
}

void CWndView::DrawSelection(HDC dc, int width, int height, int mirror)
{
    if (!dc || !m_bHasSelection || !m_bDrawSelection)
        return;
    CRect rc = MapRectToVideo(m_rcClient, m_rcSelect, width, height);
    // Mirror 1 reflects the rectangle about the picture's vertical centre. In a 352-wide picture,
    // x from 60 to 100 becomes 252 to 292.
    if (mirror == 1) {
        const int left = width - rc.right;
        rc.right = width - rc.left;
        rc.left = left;
    }
    HPEN pen = ::CreatePen(PS_SOLID, 1, kSelectionColour);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, rc.left, rc.top, rc.right, rc.bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

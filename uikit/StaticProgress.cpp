/*
 * Runs the owner-drawn bar: range and position bookkeeping, bitmap loading, double-buffered
 * painting and mouse dragging with paced reports. PaintBar records the client rectangle and done
 * fraction of the last paint, and OffsetPos uses them to repaint only the strip that can change. A
 * press captures the mouse, sets the position and posts the pressed report; the timer then sends a
 * tracking report whenever the position differs from the last one. EndDrag, reached from
 * button-up, a move without the button, lost capture or cancel mode, stops the timer and posts the
 * release with the final position.
 */
#include "uikit/StaticProgress.h"

#include <algorithm>
#include <climits>

#include "platform/afx/Dc.h"
#include "platform/afx/WinApp.h"

IMPLEMENT_DYNAMIC(CStaticProgress, CStatic)

BEGIN_MESSAGE_MAP(CStaticProgress, CStatic)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_CAPTURECHANGED()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

CStaticProgress::CStaticProgress() = default;

// The bar owns every bitmap passed through TakeBitmap and frees them here.
CStaticProgress::~CStaticProgress()
{
    m_tip.DestroyToolTipCtrl();
    for (HBITMAP* slot : {&m_hBack, &m_hDone, &m_hThumb})
        if (*slot)
            ::DeleteObject(*slot);
}

void CStaticProgress::SetRange(int nMin, int nMax)
{
    // Equal bounds would give PaintBar a zero span to divide by, so they fall back to 1..100.
    // Swapped bounds are reordered, so (10, 0) becomes 0..10. The position is left as it is.
    if (nMin == nMax) {
        m_nMin = 1;
        m_nMax = 100;
        return;
    }
    m_nMin = std::min(nMin, nMax);
    m_nMax = std::max(nMin, nMax);
}

void CStaticProgress::GetRange(int* pMin, int* pMax) const
{
    if (pMin)
        *pMin = m_nMin;
    if (pMax)
        *pMax = m_nMax;
}

// A position outside [m_nMin, m_nMax] is rejected with nothing changed; a valid one repaints the
// whole bar.
BOOL CStaticProgress::SetPos(int nPos)
{
    if (!IsValidPos(nPos))
        return FALSE;
    m_nPos = nPos;
    if (GetSafeHwnd())
        Invalidate(TRUE);
    return TRUE;
}

BOOL CStaticProgress::SetStep(int nStep)
{
    if (nStep < 1)
        return FALSE;
    m_nStep = nStep;
    return TRUE;
}

BOOL CStaticProgress::StepIt()
{
    return OffsetPos(m_nStep);
}

// The sum is taken in long long so a large delta cannot wrap. Past the top it stops at m_nMax and
// returns FALSE: with range 1..100 at 95, OffsetPos(10) leaves 100.
BOOL CStaticProgress::OffsetPos(int nDelta)
{
    BOOL inside = TRUE;
    const long long next = static_cast<long long>(m_nPos) + nDelta;
    if (next > m_nMax) {
        m_nPos = m_nMax;
        inside = FALSE;
    } else
        m_nPos = static_cast<int>(std::max<long long>(next, INT_MIN));
    if (GetSafeHwnd()) {
        // Only the strip right of the done edge of the last paint can change.
        const float fraction = std::clamp(m_fFraction, 0.0f, 1.0f);
        RECT strip = m_rcClient;
        strip.left = static_cast<LONG>((m_rcClient.right - m_rcClient.left) * fraction);
        InvalidateRect(&strip, TRUE);
    }
    return inside;
}

// Reads a bitmap file at its own size as a DIB section; null when it cannot be loaded.
HBITMAP CStaticProgress::LoadFile(LPCTSTR lpszFile)
{
    return static_cast<HBITMAP>(::LoadImage(nullptr, lpszFile, IMAGE_BITMAP, 0, 0,
                                            LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
}

// info supplies the source width and height the painters stretch from, so it is refilled with each
// new handle; a null hNew leaves an empty layer with zeroed info.
void CStaticProgress::TakeBitmap(HBITMAP& slot, BITMAP& info, HBITMAP hNew)
{
    if (slot)
        ::DeleteObject(slot);
    slot = hNew;
    info = BITMAP{};
    if (hNew)
        ::GetObject(hNew, sizeof(BITMAP), &info);
}

// Both names are required. Each layer is replaced even when its load fails, leaving that layer
// undrawn.
void CStaticProgress::SetBitmapFiles(LPCTSTR lpszBack, LPCTSTR lpszDone)
{
    if (!lpszBack || !lpszDone)
        return;
    TakeBitmap(m_hBack, m_bmBack, LoadFile(lpszBack));
    TakeBitmap(m_hDone, m_bmDone, LoadFile(lpszDone));
}

// Unlike the track layers, a thumb file that fails to load keeps the previous thumb.
void CStaticProgress::SetThumbBitmapFile(LPCTSTR lpszThumb)
{
    if (!lpszThumb || !*lpszThumb)
        return;
    if (HBITMAP loaded = LoadFile(lpszThumb))
        TakeBitmap(m_hThumb, m_bmThumb, loaded);
}

void CStaticProgress::SetBitmaps(UINT nBackId, UINT nDoneId)
{
    auto load = [](UINT id) {
        return static_cast<HBITMAP>(::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_BITMAP, 0,
                                                0, LR_CREATEDIBSECTION));
    };
    TakeBitmap(m_hBack, m_bmBack, load(nBackId));
    TakeBitmap(m_hDone, m_bmDone, load(nDoneId));
}

void CStaticProgress::SetThumbBitmap(UINT nId)
{
    TakeBitmap(m_hThumb, m_bmThumb,
               static_cast<HBITMAP>(::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nId), IMAGE_BITMAP, 0,
                                                0, LR_CREATEDIBSECTION)));
}

// Maps x linearly onto the range: with client width 200 and range 0..100, x = 50 gives 25. Points
// right of the bar count as its right edge, and the final clamp puts points left of it at m_nMin.
// A zero-width window gives 0, which SetPos rejects when 0 is outside the range.
int CStaticProgress::PosFromX(int x) const
{
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    const int width = rc.right - rc.left;
    if (width < 1)
        return 0;
    x = std::min<int>(x, rc.right);
    const double fraction = static_cast<double>(x - rc.left) / width;
    const double pos = (static_cast<double>(m_nMax) - m_nMin) * fraction + m_nMin;
    return static_cast<int>(std::clamp(pos, static_cast<double>(m_nMin), static_cast<double>(m_nMax)));
}

void CStaticProgress::SetPosFromPoint(int x, int /*y*/)
{
    SetPos(PosFromX(x));
}

int CStaticProgress::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CStatic::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The tooltip is created only once, even if the window is created again.
    if (!m_tip.IsCreated()) {
        m_tip.Create(this, FALSE);
        m_tip.SetDefaultTipPlacement(0);
        m_tip.SetDefaultBehaviour(1);
    }
    return 0;
}

void CStaticProgress::SetTipText(LPCTSTR lpszText)
{
    if (lpszText)
        m_tip.AddTool(this, lpszText);
}

BOOL CStaticProgress::PreTranslateMessage(MSG* pMsg)
{
    // Mouse messages are relayed to the tooltip so it can tell when to show and hide.
    if (m_tip.IsCreated())
        m_tip.RelayEvent(pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}

BOOL CStaticProgress::PreCreateWindow(CREATESTRUCT& cs)
{
    // The window layer paints a static of its own kind itself; as owner-drawn it asks this bar.
    cs.style = (cs.style & ~static_cast<DWORD>(SS_TYPEMASK)) | SS_OWNERDRAW;
    return CStatic::PreCreateWindow(cs);
}

// Both paint paths go through PaintBar, so both refresh the rectangle and fraction OffsetPos
// relies on.
void CStaticProgress::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct && lpDrawItemStruct->hDC)
        PaintBar(lpDrawItemStruct->hDC, lpDrawItemStruct->rcItem);
}

void CStaticProgress::OnPaint()
{
    CPaintDC paintDC(this);
    RECT client{};
    GetClientRect(&client);
    PaintBar(paintDC.GetSafeHdc(), client);
}

void CStaticProgress::PaintBar(HDC target, const RECT& client)
{
    m_rcClient = client;
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // A position outside the range (set before a new range) still paints inside the bar.
    const double span = static_cast<double>(m_nMax) - m_nMin;
    // For range 1..100 at position 50 the fraction is 49/99, about 0.495. It is stored before the
    // size check, so an empty window still records it.
    m_fFraction = static_cast<float>(std::clamp((m_nPos - static_cast<double>(m_nMin)) / span, 0.0, 1.0));
    if (width < 1 || height < 1)
        return;

    // The whole bar is composed in memory and copied in one BitBlt, so no half-drawn layer appears
    // on screen.
    HDC mem = ::CreateCompatibleDC(target);
    HBITMAP surface = ::CreateCompatibleBitmap(target, width, height);
    HGDIOBJ oldSurface = ::SelectObject(mem, surface);
    HDC layer = ::CreateCompatibleDC(target);
    // A missing layer leaves the face colour, never stale memory.
    const RECT all{0, 0, width, height};
    ::FillRect(mem, &all, ::GetSysColorBrush(COLOR_BTNFACE));

    if (m_hBack) {
        HGDIOBJ old = ::SelectObject(layer, m_hBack);
        ::StretchBlt(mem, 0, 0, width, height, layer, 0, 0, m_bmBack.bmWidth, m_bmBack.bmHeight, SRCCOPY);
        ::SelectObject(layer, old);
    }
    // The done layer's destination and source widths both scale with the fraction, so the bitmap
    // is cut off at the position rather than squeezed: at 0.5, a 300-pixel bar and a 100-pixel
    // bitmap stretch the left 50 source columns over 150 pixels.
    const int doneWidth = static_cast<int>(width * m_fFraction);
    const int doneSource = static_cast<int>(m_fFraction * m_bmDone.bmWidth);
    if (m_hDone && doneWidth > 0 && doneSource > 0) {
        HGDIOBJ old = ::SelectObject(layer, m_hDone);
        ::StretchBlt(mem, 0, 0, doneWidth, height, layer, 0, 0, doneSource, m_bmDone.bmHeight, SRCCOPY);
        ::SelectObject(layer, old);
    }
    ::DeleteDC(layer);
    // The thumb goes last, over both layers.
    if (m_hThumb)
        DrawThumb(mem, client, m_fFraction);

    ::BitBlt(target, client.left, client.top, width, height, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, oldSurface);
    ::DeleteDC(mem);
    ::DeleteObject(surface);
}

// Centres the thumb on the done edge, keeping it from starting left of 0 or ending past the right
// edge: width 200, fraction 0.5 and a 10-pixel thumb give left 95. A thumb shorter than the bar is
// centred vertically; a taller one is squeezed to the bar's height.
void CStaticProgress::DrawThumb(HDC hdc, const RECT& client, float fraction)
{
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int thumbW = m_bmThumb.bmWidth;
    const int cx = static_cast<int>(width * fraction);
    int left = std::max(0, cx - thumbW / 2);
    if (cx + thumbW / 2 > client.right)
        left = client.right - thumbW;
    int top = 0;
    int drawH = height;
    if (m_bmThumb.bmHeight < height) {
        top = (height - m_bmThumb.bmHeight) / 2;
        drawH = m_bmThumb.bmHeight;
    }
    HDC layer = ::CreateCompatibleDC(hdc);
    HGDIOBJ old = ::SelectObject(layer, m_hThumb);
    ::StretchBlt(hdc, left, top, thumbW, drawH, layer, 0, 0, thumbW, m_bmThumb.bmHeight, SRCCOPY);
    ::SelectObject(layer, old);
    ::DeleteDC(layer);
}

// The test hook replaces SetTimer, so a test decides when OnTimer runs.
void CStaticProgress::ArmTimer(UINT nElapse)
{
    if (m_armTimer)
        m_armTimer(nElapse);
    else
        SetTimer(kTrackTimer, nElapse);
}

void CStaticProgress::ShowCursor() const
{
    // Without a cursor id the window keeps its current cursor.
    if (!m_nCursorId)
        return;
    HCURSOR cursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(m_nCursorId));
    // Without the resource the standard pointing hand stands in for it.
    ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, IDC_HAND));
}

// Posted, so the owner gets these reports after this handler returns; nothing is sent without a
// notify window.
void CStaticProgress::Post(UINT message, LPARAM lParam) const
{
    if (m_hWndNotify)
        ::PostMessage(m_hWndNotify, message, static_cast<WPARAM>(GetDlgCtrlID()), lParam);
}

void CStaticProgress::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Capture is taken even from another window, so moves and the button-up outside the bar still
    // arrive. The pressed position becomes the last reported one, so the first tick reports only
    // if the thumb has moved since.
    CWnd* holder = GetCapture();
    if (holder && holder != this)
        ::ReleaseCapture();
    SetCapture();
    SetPosFromPoint(point.x, point.y);
    m_bDragging = TRUE;
    Post(WM_PROGRESS_PRESSED, 0);
    m_nLastReported = m_nPos;
    ArmTimer(kFirstTrackMs);
    ShowCursor();
    CStatic::OnLButtonDown(nFlags, point);
}

void CStaticProgress::OnMouseMove(UINT nFlags, CPoint point)
{
    ShowCursor();
    // A button that came up where this bar could not see it ends the drag.
    if (m_bDragging && !(nFlags & MK_LBUTTON))
        EndDrag();
    if (m_bDragging)
        SetPosFromPoint(point.x, point.y);
    Post(WM_PROGRESS_MOUSEMOVE, MAKELPARAM(point.x, point.y));
    CStatic::OnMouseMove(nFlags, point);
}

void CStaticProgress::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTrackTimer) {
        // The timer is killed and re-armed on each tick, so the first period is kFirstTrackMs and
        // every later one kTrackMs. The tracking report is sent synchronously, unlike the posted
        // ones.
        KillTimer(kTrackTimer);
        if (m_bDragging) {
            if (m_nPos != m_nLastReported) {
                m_nLastReported = m_nPos;
                if (m_hWndNotify)
                    ::SendMessage(m_hWndNotify, WM_PROGRESS_TRACKING, static_cast<WPARAM>(GetDlgCtrlID()),
                                  m_nPos);
            }
            // The owner may have ended the drag while it handled the report.
            if (m_bDragging)
                ArmTimer(kTrackMs);
        }
    }
    CStatic::OnTimer(nIDEvent);
}

void CStaticProgress::EndDrag()
{
    if (!m_bDragging)
        return;
    // The flag is cleared before ReleaseCapture, whose capture-changed message comes back into
    // EndDrag and must find the drag over, so the release is posted only once.
    m_bDragging = FALSE;
    KillTimer(kTrackTimer);
    if (GetCapture() == this)
        ::ReleaseCapture();
    Post(WM_PROGRESS_RELEASED, m_nPos);
}

void CStaticProgress::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Only a press on this bar is answered by a release report.
    if (m_bDragging)
        EndDrag();
    else if (GetCapture() == this)
        ::ReleaseCapture();
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    CStatic::OnLButtonUp(nFlags, point);
}

void CStaticProgress::OnCaptureChanged(CWnd* pWnd)
{
    // Capture going to another window, or to none, ends the drag.
    if (pWnd != this)
        EndDrag();
    CStatic::OnCaptureChanged(pWnd);
}

void CStaticProgress::OnCancelMode()
{
    // Cancel mode ends any drag in progress; with none, EndDrag does nothing.
    EndDrag();
    CStatic::OnCancelMode();
}

/*
 * Implements the capture popup. The constructor registers the dialog template if it is missing and
 * creates the picture, SetImageFile loads a file and repaints, and OnPaint draws frame rings with
 * the picture inside them. Showing the popup starts the hide timer; the timer tick, a loss of
 * activation or a click hides it again. A click first posts WM_CAPTURE_CLICK with kClickCode and
 * the index to the owner window. OnDestroy stops the timer and releases the picture.
 */
#include "playback/DlgCapture.h"

#include "common/ImgBase.h"
#include "platform/afx/Dc.h"
#include "res/Resource.h"
#include "shell/DrawUtil.h"
#include "uikit/MemDCEx.h"

BEGIN_MESSAGE_MAP(CDlgCapture, CDialog)
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_WM_TIMER()
    ON_WM_ACTIVATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_HELPINFO()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgCapture::CDlgCapture(CWnd* pParent) : CDialog(IDD_CAPTURE, pParent), m_pPicture(CImgBase::Create())
{
    // The built-in template is registered only when none is found under IDD_CAPTURE, so an
    // existing template is kept and a second popup finds the first one's registration.
    if (AfxFindDialogTemplate(IDD_CAPTURE) == nullptr)
        AfxRegisterDialogTemplate(&vantor::res::kDlgCapture);
}

CDlgCapture::~CDlgCapture() = default;

void CDlgCapture::DoDataExchange(CDataExchange*)
{
}

BOOL CDlgCapture::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Forces the fixed kWidth x kHeight size whatever the template says; OnSize then rounds the
    // corners of that size.
    MoveWindow(0, 0, kWidth, kHeight);
    return TRUE;
}

// Enter and Esc leave the popup as it is.
void CDlgCapture::OnOK()
{
}
void CDlgCapture::OnCancel()
{
}

void CDlgCapture::SetImageFile(const wchar_t* path)
{
    // OnDestroy releases the picture, so a later call creates a fresh one before loading.
    if (!m_pPicture)
        m_pPicture.reset(CImgBase::Create());
    // A null path keeps the current picture and only repaints.
    if (path)
        m_pPicture->Load(path);
    // Before the window exists there is nothing to invalidate; the first paint draws whatever has
    // been loaded.
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

BOOL CDlgCapture::HasImage() const
{
    return m_pPicture && m_pPicture->IsValid();
}

void CDlgCapture::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // The rounded region is set again on every resize so it always matches the current size.
    SetClientRoundRgn(m_hWnd, 4, 4);
}

void CDlgCapture::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    // Each show restarts the two-second countdown, because SetTimer with an id already in use
    // replaces the pending timer.
    if (bShow)
        SetTimer(kHideTimer, kHideMs);
}

void CDlgCapture::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kHideTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // Killing the timer first makes it fire once per show.
    KillTimer(kHideTimer);
    ShowWindow(SW_HIDE);
}

void CDlgCapture::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE)
        ShowWindow(SW_HIDE);
}

void CDlgCapture::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Without an owner window the click only gets the default handling; with one, the message is
    // posted before the popup hides.
    if (m_hOwner) {
        ::PostMessage(m_hOwner, WM_CAPTURE_CLICK, kClickCode, m_nIndex);
        ShowWindow(SW_HIDE);
    }
    CDialog::OnLButtonDown(nFlags, point);
}

BOOL CDlgCapture::OnHelpInfo(HELPINFO*)
{
    return TRUE;
}

BOOL CDlgCapture::OnEraseBkgnd(CDC*)
{
    // The paint covers every pixel.
    return TRUE;
}

void CDlgCapture::OnPaint()
{
    PaintBuffered(this, [this](HDC mem, const RECT& rc) {
        // Outside the rounded region nothing shows; the corners start white like the ring.
        FillSolidRect(mem, &rc, RGB(255, 255, 255));
        // Layers from the outside in: a grey fill, a grey frame one pixel in, a white frame two
        // pixels in, then the dark panel seven pixels in. The picture goes three pixels inside the
        // panel.
        FillRoundRect(mem, rc.left, rc.top, rc.right, rc.bottom, 3, 3, RGB(180, 180, 180));
        DrawRoundRectFrame(mem, rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1, 3, 3,
                           RGB(180, 180, 180));
        DrawRoundRectFrame(mem, rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2, 3, 3,
                           RGB(255, 255, 255));
        FillRoundRect(mem, rc.left + 7, rc.top + 7, rc.right - 7, rc.bottom - 7, 3, 3, RGB(40, 40, 40));
        if (HasImage()) {
            const RECT inner{rc.left + 10, rc.top + 10, rc.right - 10, rc.bottom - 10};
            m_pPicture->DrawToRect(mem, &inner);
        }
    });
}

void CDlgCapture::OnDestroy()
{
    // The timer stops and the picture is dropped before the base handler runs; SetImageFile
    // recreates the picture if the popup is used again.
    KillTimer(kHideTimer);
    m_pPicture.reset();
    CDialog::OnDestroy();
}

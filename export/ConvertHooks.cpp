/*
 * Makes and keeps the three modeless export windows on demand and runs the snapshot report as a
 * modal dialog. Each window is created hidden, given its data, then shown; if creation fails, its
 * pointer stays null and the call does nothing more. IsConverting reports busy when either the
 * conversion dialog or the batch converter is working.
 */
#include "export/ConvertHooks.h"

#include "res/Resource.h"
#include "playback/DlgCtrlBar.h"

#include "export/DlgConvert.h"
#include "export/DlgConvertBatch.h"
#include "export/DlgGetPicture.h"
#include "export/GPSExport.h"
#include "export/ModelessDlg.h"

CConvertHooks::~CConvertHooks()
{
    // All three are destroyed with this object, whichever of them were ever made.
    DestroyModelessDlg(m_pGPSExport);
    DestroyModelessDlg(m_pBatch);
    DestroyModelessDlg(m_pConvert);
}

void CConvertHooks::ShowConvert(CWnd* pParent, const FILE_GROUP* pGroup, const TERMINAL_INFO* pTerminal)
{
    CreateModelessDlg(m_pConvert, pParent, SW_HIDE, TRUE);
    if (!m_pConvert)
        return;
    // Without a record the dialog still opens, with the one it was last given.
    if (pGroup)
        m_pConvert->SetConvertFile(pGroup, pTerminal);
    m_pConvert->ShowWindow(SW_SHOW);
}

BOOL CConvertHooks::IsConverting() const
{
    // A batch run counts through its m_bRunning flag, a single conversion through an open handle.
    return (m_pConvert && m_pConvert->IsConverting()) || (m_pBatch && m_pBatch->m_bRunning);
}

CDlgConvertBatch* CConvertHooks::Batch(CWnd* pParent)
{
    if (!m_pBatch) {
        // AddClip asks with no parent, and the control bar's owner is taken in that case.
        if (!pParent && m_pCtrlBar)
            pParent = m_pCtrlBar->GetParent();
        CreateModelessDlg(m_pBatch, pParent, SW_HIDE, TRUE);
        if (m_pBatch)
            m_pBatch->SetCtrlBar(m_pCtrlBar);
    }
    return m_pBatch;
}

int CConvertHooks::GetClipCount() const
{
    // With no batch window yet there are no clips.
    return m_pBatch ? m_pBatch->GetClipCount() : 0;
}

void CConvertHooks::AddClip(const FILE_GROUP& group, int nStart, int nEnd)
{
    // Adding a clip makes the batch window, hidden, if it does not exist yet.
    if (CDlgConvertBatch* batch = Batch(nullptr))
        batch->AddClip(&group, nStart, nEnd);
}

void CConvertHooks::RemoveAllClips()
{
    if (m_pBatch)
        m_pBatch->RemoveAllClips();
}

void CConvertHooks::ShowBatch(CWnd* pParent)
{
    if (CDlgConvertBatch* batch = Batch(pParent))
        batch->ShowWindow(SW_SHOW);
}

void CConvertHooks::RunReport(CWnd* pParent, const VIDEO_REPORT& report)
{
    CDlgGetPicture dlg(pParent);
    dlg.m_stTerminal = report.terminal;
    dlg.m_strLongitude = report.longitude.c_str();
    dlg.m_strLatitude = report.latitude.c_str();
    dlg.m_strSpeed = report.speed.c_str();
    dlg.m_nDirection = report.nDirection;
    // Every field is set before DoModal, which returns only when the page is closed.
    dlg.SetPictures(report.pictures);
    dlg.DoModal();
}

void CConvertHooks::ShowGPSExport(CWnd* pParent, const FILE_GROUP* pGroup)
{
    // The window goes with the video dialog it was made under; a later one gets a new window.
    if (m_pGPSExport && !m_pGPSExport->GetSafeHwnd())
        DestroyModelessDlg(m_pGPSExport);
    // A window that failed to create is freed at once, so the next call tries again from the
    // start.
    if (!m_pGPSExport) {
        m_pGPSExport = new CGPSExport(pParent);
        if (!m_pGPSExport->Create(IDD_GPS_EXPORT, pParent)) {
            delete m_pGPSExport;
            m_pGPSExport = nullptr;
            return;
        }
        m_pGPSExport->ShowWindow(SW_HIDE);
        // The window is centred once, when it is first made.
        m_pGPSExport->CenterWindow(pParent);
    }
    m_pGPSExport->ShowWindow(SW_SHOW);
    // The window is shown first and then given the group; a null group keeps the file it already
    // had.
    if (pGroup)
        m_pGPSExport->SetExportFile(pGroup);
}

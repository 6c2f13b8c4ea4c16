#include "playback/VideoDialogHooks.h"

#include "platform/afx/Afx.h"

#include "export/DlgGetPicture.h"
#include "shell/ConfigDlg.h"

#include "playback/DlgCtrlBar.h"

void CVideoDialogHooks::ShowConvert(CWnd*, const FILE_GROUP*, const TERMINAL_INFO*)
{
    // No conversion dialog in this build.
}

void CVideoDialogHooks::AddClip(const FILE_GROUP& group, int nStart, int nEnd)
{
    m_clips.push_back(VIDEO_CLIP{group, nStart, nEnd});
    if (m_pCtrlBar && m_pCtrlBar->GetSafeHwnd())
        m_pCtrlBar->AddClipMark(nStart, nEnd);
}

void CVideoDialogHooks::RemoveAllClips()
{
    m_clips.clear();
    if (m_pCtrlBar && m_pCtrlBar->GetSafeHwnd())
        m_pCtrlBar->ClearClipMarks();
}

void CVideoDialogHooks::ShowBatch(CWnd*)
{
    // No batch converter in this build: the clips stay listed and marked.
}

BOOL CVideoDialogHooks::RunOptions(CWnd* pParent)
{
    CConfigDlg dlg(pParent);
    return dlg.DoModal() == IDOK;
}

void CVideoDialogHooks::RunReport(CWnd* pParent, const VIDEO_REPORT& report)
{
    CDlgGetPicture dlg(pParent);
    dlg.m_stTerminal = report.terminal;
    dlg.m_strLongitude = report.longitude.c_str();
    dlg.m_strLatitude = report.latitude.c_str();
    dlg.m_strSpeed = report.speed.c_str();
    dlg.m_nDirection = report.nDirection;
    dlg.SetPictures(report.pictures);
    dlg.DoModal();
}

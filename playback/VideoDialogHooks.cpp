#include "playback/VideoDialogHooks.h"

#include "platform/afx/Afx.h"
#include "platform/win/WinFile.h"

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

void CVideoDialogHooks::RunReport(CWnd*, const VIDEO_REPORT& report)
{
    // No report page in this build: the pictures taken for it are not left behind.
    for (const std::wstring& base : report.pictures) {
        ::DeleteFileW((base + L".jpg").c_str());
        ::DeleteFileW((base + L".bmp").c_str());
    }
}

void CVideoDialogHooks::ShowGPSExport(CWnd*, const FILE_GROUP*)
{
    // No GPS export window in this build.
}

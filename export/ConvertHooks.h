#pragma once

// What the video dialog asks of the export folder, answered by the conversion dialog, the batch
// clip converter, the GPS export window and the snapshot report page. The video dialog is handed
// one of these by the main window; the modeless windows are made hidden on first use under the
// video dialog and live as long as this object (or that dialog). UI thread only.

#include "playback/VideoDialogHooks.h"

class CDlgConvert;
class CDlgConvertBatch;
class CGPSExport;

class CConvertHooks : public CVideoDialogHooks
{
public:
    CConvertHooks() = default;
    ~CConvertHooks() override;
    CConvertHooks(const CConvertHooks&) = delete;
    CConvertHooks& operator=(const CConvertHooks&) = delete;

    void ShowConvert(CWnd* pParent, const FILE_GROUP* pGroup, const TERMINAL_INFO* pTerminal) override;
    BOOL IsConverting() const override;
    BOOL HasBatch() const override { return TRUE; }
    int GetClipCount() const override;
    void AddClip(const FILE_GROUP& group, int nStart, int nEnd) override;
    void RemoveAllClips() override;
    void ShowBatch(CWnd* pParent) override;
    void RunReport(CWnd* pParent, const VIDEO_REPORT& report) override;
    void ShowGPSExport(CWnd* pParent, const FILE_GROUP* pGroup) override;

    CDlgConvert* GetConvertDlg() const { return m_pConvert; }
    CDlgConvertBatch* GetBatchDlg() const { return m_pBatch; }
    CGPSExport* GetGPSExport() const { return m_pGPSExport; }

private:
    // The batch converter under the control bar's owner (the video dialog), made once.
    CDlgConvertBatch* Batch(CWnd* pParent);

    CDlgConvert* m_pConvert = nullptr;
    CDlgConvertBatch* m_pBatch = nullptr;
    CGPSExport* m_pGPSExport = nullptr;
};

#pragma once

// The GPS export dialog: exports the GPS or G-sensor data of the recording group the video
// dialog plays to text, KML or spreadsheet files, per channel or all checked channels in one
// job. Modeless; closing only hides it while the video dialog lives.

#include "platform/afx/Afx.h"
#include "platform/afx/ComboBox.h"
#include "platform/afx/DateTimeCtrl.h"
#include "platform/afx/ListCtrl.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/ProgressCtrl.h"
#include "libs/trakdump/trakdump.h"
#include "uikit/DlgPopupBase.h"
#include "export/ExcelWriter.h"

class CGPSExport : public CDlgPopupBase
{
public:
    // Items of the type combo box; the index is the type.
    enum
    {
        TYPE_TXT_GPS = 0,
        TYPE_TXT_SENSOR = 1,
        TYPE_KML = 2,
        TYPE_EXCEL = 3,
    };

    explicit CGPSExport(CWnd* pParent = nullptr);
    ~CGPSExport() override;

    // Hands in the group to export; ignored while an export runs.
    void SetExportFile(const FILE_GROUP* pGroup);
    BOOL IsExporting() const { return m_hExport != 0; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // folder + name + ext, or with "_1", "_2", ... before ext while that name exists; the name
    // is created empty so that nothing else takes it. Empty when none can be made.
    static CString MakeUniquePath(const CString& folder, const CString& name, const CString& ext);

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    void OnStart();
    void OnBrowseFolder();
    void OnOpenFolder();
    void OnOpenFile();
    void OnDblclkChannelList(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnExportProgress(WPARAM wParam, LPARAM lParam);
    void OnDestroy();

    BOOL CheckInput();
    void StartAllInOne();
    void StartNextChannel();
    void StartJob(const FILE_GROUP& job);
    // Opens the job with the remembered passwords, asking for one while a protected recording
    // needs it; the library's last result.
    int OpenJob(const PLUGIN_NAME& plugin, const FILE_GROUP& job);
    // The modal password prompt; TRUE when the user confirmed a password (which the prompt has
    // made the remembered one).
    virtual BOOL AskPassword();
    void StopExport();
    void EnableControls(BOOL bEnable);
    CString BrowseFolder(const CString& initial);
    void SetTexts();
    void FitComboHeight();
    // The file manager through Explorer.exe with these parameters.
    void ShowInFileManager(const CString& parameter);
    CString ExportFolder() const;

    // On the library's thread: one spreadsheet row per frame.
    static void ExportFrameCallBack(int reserved, const FRAME_DATA* data, int length, DWORD stampLow,
                                    DWORD stampHigh, void* user);
    // On the library's thread: posts the end to the dialog.
    static void ExportEndCallBack(int code, void* user);

    CDateTimeCtrl m_dtcEnd;
    CDateTimeCtrl m_dtcStart;
    CButton m_chkOneFile;
    CComboBox m_cmbType;
    CListCtrl m_lstChannels;
    CProgressCtrl m_progress;
    COleDateTime m_dtStart;
    COleDateTime m_dtEnd;
    FILE_GROUP m_fileGroup;
    COleDateTime m_dtFileStart;
    COleDateTime m_dtFileEnd;
    int m_nQueue[16];
    TRAKDUMP_HANDLE m_hExport = 0;
    CExcelWriter::Sheet* m_pExcel = nullptr;
    int m_nType = 0;
    BOOL m_bWriteFailed = FALSE; // the running run could not complete a file
};

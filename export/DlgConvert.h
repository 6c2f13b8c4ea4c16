#pragma once

// The conversion dialog: converts a time range of one recording group into AVI files (one per
// checked channel) or one MP4 file (all checked channels, with the sound of one), or joins the
// recordings of the chosen day per channel (merge mode). Modeless; closing only hides it and a
// running conversion goes on. The video dialog owns one, the batch clip converter another.

#include <vector>

#include "platform/afx/Afx.h"
#include "platform/afx/ComboBox.h"
#include "platform/afx/DateTimeCtrl.h"
#include "platform/afx/ListCtrl.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/ProgressCtrl.h"
#include "libs/strova/strova_types.h"
#include "uikit/DlgPopupBase.h"

class CAVConvertor;

class CDlgConvert : public CDlgPopupBase
{
public:
    enum
    {
        IDD = 136
    };

    explicit CDlgConvert(CWnd* pParent = nullptr);
    ~CDlgConvert() override;

    // Hands in a group (and its vehicle record, all zero for clips); ignored while converting.
    void SetConvertFile(const FILE_GROUP* pGroup, const TERMINAL_INFO* pTerminal);
    // The group-mode range in seconds from the group's start.
    void SetTimeRange(int nStartSec, int nEndSec);
    // `notify`: end the run with the finished message; then as pressing Start.
    void StartConvert(BOOL bNotify);
    BOOL IsConverting() const;

    // How the last run ended. A run is active from its start until its last job has ended,
    // also between two of its jobs, while no conversion is open.
    enum
    {
        RUN_NONE = 0,
        RUN_ACTIVE = 1,
        RUN_DONE = 2,    // every job wrote its file
        RUN_FAILED = 3,  // input refused, or a job could not be opened, started or completed
        RUN_EMPTY = 4,   // a merge run found no recording of its channels in the range
        RUN_STOPPED = 5, // stopped by the user, or the password prompt was cancelled
    };
    int GetRunResult() const { return m_nRunResult; }

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    void OnStart();
    void OnBrowseFolder();
    void OnOpenFolder();
    void OnOpenFile();
    void OnCheckMerge();
    void OnDblclkChannelList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnItemchangedChannelList(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnConvertProgress(WPARAM wParam, LPARAM lParam);
    void OnDestroy();

    BOOL IsMerge() const;
    BOOL IsMp4() const;
    BOOL CheckInput();
    void StartMp4();
    void StartAvi();
    void StartMergeJob(BOOL bMp4);
    void StartJob(const FILE_GROUP& job, const int* rows, BOOL bMp4, int audioIndex);
    void StopJob();
    void FinishRun();
    void EnableControls(BOOL bEnable);
    void ShowFileTime();
    void ShowResolution(const FILE_GROUP& job, const int* rows, const int* widths, const int* heights);
    void FillAudioCombo();
    void SelectAudioChannel(int channel);
    void FillMergeList();
    CString OutputFolder() const;
    CString MakeOutputName(const FILE_GROUP& job, const CString& source) const;
    CString BrowseFolder(const CString& initial);
    void SetTexts();

    CListCtrl m_lstChannels;
    CListCtrl m_lstMerge;
    CComboBox m_cmbNaming;
    CComboBox m_cmbAudio;
    CDateTimeCtrl m_dtcEnd;
    CDateTimeCtrl m_dtcMergeEnd;
    CDateTimeCtrl m_dtcStart;
    CDateTimeCtrl m_dtcMergeStart;
    CProgressCtrl m_progress;
    COleDateTime m_dtStart;
    COleDateTime m_dtEnd;
    PLUGIN_NAME m_szPluginName;
    FILE_GROUP m_fileGroup;
    TERMINAL_INFO m_stTerminal;
    COleDateTime m_dtFileStart;
    COleDateTime m_dtFileEnd;
    CAVConvertor* m_pConvertor = nullptr;
    BOOL m_bFilling = FALSE;
    // Rows still to convert, ascending; -1 an empty slot. Merge mode takes every checked row.
    std::vector<int> m_nQueue;
    BOOL m_bNotifyDone = FALSE;
    int m_nCurRow = 0;
    std::vector<int> m_mergeChannels; // the channel of each merge-list row
    BOOL m_bEmptyJob = FALSE;         // a merge job with nothing to convert posted its own end
    BOOL m_bJobFailed = FALSE;        // a job of the run ended without its file
    CString m_strFailedSource;        // the first recording of the run that could not be read
    int m_nFilesWritten = 0;          // jobs of the run that completed their file
    int m_nRunResult = RUN_NONE;
    // The main window's records as the merge run found them when it started: a folder search
    // refills the main window's list on its worker while the run goes on.
    std::vector<SEARCH_FILE_RECORD> m_runRecords;
};

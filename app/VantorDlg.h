#pragma once

// The program's only top-level window: the title bar, the file and video pages, the
// loading popup and the map. It runs as the application's modal dialog and is what
// the subsystems reach through CMainServices.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/afx/Dialog.h"

#include "app/DlgTop.h"
#include "common/MutexLock.h"
#include "common/ThreadBase.h"
#include "export/ConvertHooks.h"
#include "libs/strova/strova_types.h"
#include "playback/DlgPanelVideo.h"
#include "search/DlgPanelFile.h"
#include "shell/MainServices.h"
#include "telemetry/GMap.h"

class CDlgLoading;
class CDlgVideo;
class CDlgPreview;
class CWndChannelRecord;
class CImgBase;

class CVantorDlg : public CDialog, public CMainServices
{
public:
    enum
    {
        IDD = 102,
        TIMER_MAP_LOAD = 1,
        PAGE_FILE = 0,
        PAGE_VIDEO = 1
    };

    explicit CVantorDlg(CWnd* pParent = nullptr);
    ~CVantorDlg() override;

    // The class the main window's template names; registered once before it opens.
    static void RegisterWindowClass();

    // CMainServices
    HWND GetMainHwnd() const override { return m_hMainHwnd.load(); }
    void SetPlayFileInfo(const FILE_INFO* pInfo) override;
    void CenterMapOnFirstGps(CStrovaPlayer* pPlayer) override;
    void ClearMapVehicle() override;
    STROVA_FRAMEDATA_CALLBACK GetFrameDataCallback() override;
    void* GetFrameDataUser() override { return this; }
    PLUGIN_NAME GetPluginName() const override { return m_szPluginName; }
    CGMap* GetMap() override { return &m_map; }
    CDlgPanelVideo* GetVideoPanel() override { return &m_dlgVideo; }
    CDlgPanelFile* GetFilePanel() override { return &m_dlgFile; }
    CDlgTop* GetTopBar() override { return &m_dlgTop; }
    CImgBase* GetVideoBkImage() override { return m_pVideoBk; }
    BOOL IsLoadingVisible() const override;
    void ShowLoading() override;
    void HideLoading() override;
    BOOL IsMaximized() const override { return m_bMaximized != 0; }
    void ToggleFullScreen() override;
    BOOL OnKeyEscape() override;
    void RecalcLayout() override;
    void SetVideoWndNum(int nWndNum) override;
    const std::vector<SEARCH_FILE_RECORD>* GetFoundRecords() override;

    void ShowTopBar(BOOL bShow);
    BOOL IsFullScreen() const { return m_bFullScreen; }
    int GetPage() const { return m_nPage; }
    BOOL IsVideoPageVisible() const;
    // The pages as windows.
    CWnd& GetFilePageWnd() { return m_dlgFile; }
    CWnd& GetVideoPageWnd() { return m_dlgVideo; }
    CConvertHooks& GetConvertHooks() { return m_convertHooks; }
    CDlgLoading* GetLoading() { return m_pLoading; }
    // Posts to the video dialog of the video page; nothing while there is none.
    void PostToVideoDlg(UINT message, WPARAM wParam, LPARAM lParam);
    // The path a hand-over or the command line gave, kept for the search.
    const CString& GetSearchPath() const { return m_strSearchPath; }
    const CString& GetOpenFile() const { return m_strOpenFile; }
    int GetHandoverCount() const { return m_nHandovers; }
    // The hand-overs taken off the queue and acted on.
    int GetHandoversTaken() const { return m_nHandoversTaken; }
    // A path as one log line: backslash, line feed, carriage return, tab and other
    // control characters written as C escapes.
    static CString EscapeForLog(const CString& text);
    // The latest live values (speed in the recording's unit, 32 bits).
    int GetLiveSpeed() const { return m_nSpeed; }
    // The latest G values in 1/1024 g (x, y, z).
    int GetLiveG(int axis) const { return m_nGValues[axis]; }
    const STATUS_DATA& GetLiveStatus() const { return m_curStatus; }
    int GetMapMoves() const { return m_nMapMoves; }

    // The map page reports a map type (its number as text); another type restarts the program.
    void OnMapTypeChanged(const wchar_t* text);
    // Starts a program; TRUE when its process was created. Its handles are not kept.
    static BOOL RunProgram(LPCTSTR application, LPCTSTR commandLine, LPCTSTR currentDirectory);

    void LoadCheckStates();
    void SaveCheckStates();
    void InitIONames();
    static void FillBackground(HDC hdc, const RECT* rc);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override;

protected:
    // The video dialog's conversion; FALSE while the video page is not there.
    virtual BOOL IsConverting();
    DECLARE_MESSAGE_MAP()
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();
    BOOL OnEraseBkgnd(CDC* pDC);
    LRESULT OnNcHitTest(CPoint point);
    BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    void OnTimer(UINT_PTR nIDEvent);
    LRESULT OnSwitchPage(WPARAM wParam, LPARAM lParam);
    LRESULT OnOpenHandover(WPARAM wParam, LPARAM lParam);
    LRESULT OnFrameGps(WPARAM wParam, LPARAM lParam);
    LRESULT OnFrameStatus(WPARAM wParam, LPARAM lParam);
    LRESULT OnFrameGSensor(WPARAM wParam, LPARAM lParam);
    LRESULT OnStatusSetupChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnSettingsChanged(WPARAM wParam, LPARAM lParam);

private:
    void CreateChildren();
    // Acts on every queued hand-over, oldest first.
    void DrainHandovers();
    void BringActiveForward();
    void StartMap();
    void ShowPage(int nPage) override; // 0 the file page, 1 the video page
    void UpdateMapPosition(const GPS_DATA& gps);
    void UpdateMapVehicle(const CString& longitude, const CString& latitude, const GPS_DATA& gps);
    void SetMapCenter(const CString& longitude, const CString& latitude);
    static void MapTypeCallback(int event, const wchar_t* text, int index, int reserved, void* user);
    static void CALLBACK FrameDataCallback(STROVA_HPLAYER player, const FRAME_DATA* data, int length,
                                           DWORD stampLow, DWORD stampHigh, void* user);

    CConvertHooks m_convertHooks; // outlives the video dialog that uses it
    CDlgPanelFile m_dlgFile;
    CDlgPanelVideo m_dlgVideo;
    CDlgTop m_dlgTop;
    CGMap m_map;
    CDlgLoading* m_pLoading;
    CImgBase* m_pVideoBk;
    HICON m_hIcon;
    std::atomic<HWND> m_hMainHwnd;
    BOOL m_bFullScreen;
    BOOL m_bMaximized;
    int m_nPage;
    DWORD m_dwLastMapTick;
    int m_nSpeed;
    int m_nSpeedUnit;
    int m_nMapMoves;
    GPS_DATA m_curGps;
    int m_nGValues[3];
    STATUS_DATA m_curStatus;
    CString m_strSearchPath;
    CString m_strOpenFile;
    CString m_strMapLongitude;
    CString m_strMapLatitude;
    CString m_strIONames[12];
    int m_nCheckStates[12];
    PLUGIN_NAME m_szPluginName;
    std::mutex m_lockHandover;
    int m_nHandoverDepth;
    int m_nHandovers;
    int m_nHandoversTaken;
    BOOL m_bPainted;
    // The search road ---------------------------------------------------------------
    // Folder search, day selection, record filter, list fill and the record menu; they
    // live in VantorDlgSearch.cpp and VantorDlgRecord.cpp.
public:
    enum
    {
        // The search worker's report of a check that found nothing to search (wParam
        // run id, lParam the check's result).
        WM_SEARCH_FAILED = 0x1451,
        // The file-open buttons' command and the find-files command.
        ID_FILE_OPEN = 57601,
        ID_FIND_FILE = 32776,
        // WM_FILEPANEL_COMMAND codes.
        kCmdSearchFolder = 1027,
        kCmdRefilter = 1032,
        // The record menu's commands.
        ID_RECORD_DELETE_FILE = 32789,
        ID_RECORD_DELETE_ALL = 32798,
        ID_RECORD_REMOVE = 32799,
        ID_RECORD_SAVE_FILE = 32800,
        kMenuChannels = 8,
    };
    // What a filter keeps; the filter bar's pairs (normal, alarm mask).
    struct RECORD_KIND
    {
        int nNormal;
        int nAlarmMask;
    };

    // 1 when the worker started, 0 for an empty path or a failed start.
    int StartSearch(const CString& path, BOOL bFolderMode);
    void StopSearch();
    // Searches the recording's folder; the recording plays as soon as the search has listed it.
    void OpenFile(const CString& path);
    void FillFileLists(BOOL bAllHours);
    void PlayOpenFile();
    void StopFileLists();
    void SelectDayFiles(BOOL bKeepAll);
    CString GetDayFolder(int year, int month, int day) const;
    void PlayRecord(int index);
    // Keeps the records of src that meet the range, the kind and the hour mask (-1: any
    // hour); a null from or to keeps every time. Returns 1.
    static int FilterFiles(const std::vector<SEARCH_FILE_RECORD>& src, std::vector<SEARCH_FILE_RECORD>* dst,
                           const SYSTEMTIME* from, const SYSTEMTIME* to, int normal, int alarmMask,
                           int hourMask);
    // Records arrive in any order: each is appended with its start (seconds) cached beside
    // it, and one stable sort by those starts orders them at the end of the search.
    static void AppendFileRecord(std::vector<SEARCH_FILE_RECORD>* files, std::vector<LONGLONG>* starts,
                                 const FILE_GROUP& group);
    static void SortFileRecords(std::vector<SEARCH_FILE_RECORD>* files, std::vector<LONGLONG>* starts);
    static void InsertDayRecord(std::vector<DAY_RECORD>* days, const DAY_RECORD& day);
    static void InsertEventRecord(std::vector<EVENT_RECORD>* events, const EVENT_RECORD& event);
    // TRUE while the search worker or the list-fill worker has work in hand.
    BOOL IsSearchBusy() const { return m_bSearchRunning.load() || m_bListRunning.load(); }
    DWORD GetSearchRunId() const { return m_dwSearchRun.load(); }
    const std::vector<SEARCH_FILE_RECORD>& GetDayFiles() const { return m_vecFiles; }
    const std::vector<SEARCH_FILE_RECORD>& GetAllFiles() const { return m_vecAllFiles; }
    const std::vector<DAY_RECORD>& GetDays() const { return m_vecDays; }
    const std::vector<DAY_RECORD>& GetFileDays() const { return m_vecFileDays; }
    const std::vector<EVENT_RECORD>& GetEvents() const { return m_vecEvents; }
    BOOL IsFolderMode() const { return m_bFolderMode; }
    // The picker chose a record: the preview grid shows its page.
    void ShowPreviewID(int nRecord) override;
    int GetSelRecord() const { return m_nSelRecord; }
    // Results dropped because a newer run had started.
    int GetStaleResults() const { return m_nStaleResults; }

protected:
    // The filter bar's kind and two-hour mask; all kinds, all periods without one.
    RECORD_KIND GetFilterKind();
    int GetFilterHourMask();
    void OnFileOpen();
    void OnFindFile();
    void OnDropFiles(HDROP hDropInfo);
    BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
    LRESULT OnFolderScanned(WPARAM wParam, LPARAM lParam);
    LRESULT OnSearchFailed(WPARAM wParam, LPARAM lParam);
    LRESULT OnSearchEvents(WPARAM wParam, LPARAM lParam);
    LRESULT OnSearchDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnVideoPanelUpdate(WPARAM wParam, LPARAM lParam);
    LRESULT OnVideoPanelRefresh(WPARAM wParam, LPARAM lParam);
    LRESULT OnListsReady(WPARAM wParam, LPARAM lParam);
    LRESULT OnListStop(WPARAM wParam, LPARAM lParam);
    LRESULT OnCalendarDate(WPARAM wParam, LPARAM lParam);
    LRESULT OnFilePanelCommand(WPARAM wParam, LPARAM lParam);
    LRESULT OnFileListItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnPreviewPlay(WPARAM wParam, LPARAM lParam);
    LRESULT OnPickerPlay(WPARAM wParam, LPARAM lParam);
    LRESULT OnRecordMenu(WPARAM wParam, LPARAM lParam);
    LRESULT OnRecordDeleteChannel(WPARAM wParam, LPARAM lParam);
    LRESULT OnRecordCopyChannel(WPARAM wParam, LPARAM lParam);
    void OnRemoveRecord();
    void OnDeleteRecordFiles();
    void OnDeleteChannelFile(UINT nID);
    void OnSaveChannelFileAs(UINT nID);

private:
    // What one run of the search worker works on, fixed when it starts.
    struct SEARCH_JOB
    {
        CString strPath;
        CString strOpenFile;
        DWORD dwRunId = 0;
        BOOL bFolderMode = TRUE;
        int nYear = 0, nMonth = 0, nDay = 0; // the chosen date, for a day-mode run
    };
    // A record as the user chose it: its first channel path and start.
    struct RECORD_KEY
    {
        std::string strPath;
        SYSTEMTIME stStart{};
        BOOL bValid = FALSE;
    };

    int StartSearchJob(const CString& path, BOOL bFolderMode, const CString& openFile);
    static DWORD WINAPI SearchThreadProc(LPVOID param);
    DWORD DoOpenFolder();
    // The check's result: 0 searched, STROVA_ERR_OLDER an older-generation disk,
    // STROVA_ERR_NOTHING nothing to search, another value unreadable.
    int OpenFolder(const SEARCH_JOB& job);
    void PostFromWorker(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL StopRequested() const;
    static int SearchDayCallback(const DAY_RECORD* day, void* user);
    static int SearchFileCallback(const FILE_GROUP* group, void* user);
    static int SearchEventCallback(const EVENT_RECORD* event, void* user);
    void AddFileRecord(const FILE_GROUP& group);
    void AddRecordDate(const SYSTEMTIME& date, const FILE_GROUP& group);
    void SelectDayFilesOf(BOOL bKeepAll, int year, int month, int day, DWORD runId);
    void LoadCalendarDates();
    void GetChosenDate(int* year, int* month, int* day);
    void SetPreviewList(std::vector<SEARCH_FILE_RECORD>* pFiles);
    void SetPickerList(std::vector<SEARCH_FILE_RECORD>* pFiles);
    void SetChannelRecordList(std::vector<SEARCH_FILE_RECORD>* pFiles);
    void EnableFilterBar(BOOL bEnable);
    CDlgVideo* GetVideoDlg();
    static DWORD WINAPI ListThreadProc(LPVOID param);
    DWORD DoFillLists();

    // The record the record menu chose, resolved again against both lists.
    BOOL ResolveSelRecord(SEARCH_FILE_RECORD** ppShown, SEARCH_FILE_RECORD** ppOwn);
    BOOL RefuseWhileBusy();
    static RECORD_KEY KeyOf(const SEARCH_FILE_RECORD& record);
    // Makes the record at this index of the shown list the record menu's; FALSE for an
    // index outside it.
    BOOL SelectShownRecord(LPARAM index);
    static BOOL Matches(const SEARCH_FILE_RECORD& record, const RECORD_KEY& key);
    int FindOwnRecord(const RECORD_KEY& key) const;
    // Deletes the walked entries' files and reports each; entries whose path is not
    // target (when given) stay untouched.
    CString DeleteEntries(FILE_GROUP* group, const char* target);
    void FinishDelete(int own, const RECORD_KEY& key);

    BOOL m_bFolderMode;
    SEARCH_JOB m_job;
    CThreadBase m_threadSearch;
    CThreadBase m_threadList;
    std::atomic<bool> m_bSearchRunning{false};
    std::atomic<bool> m_bListRunning{false};
    // The current runs of the two workers (0: none); results of other runs are stale.
    std::atomic<DWORD> m_dwSearchRun{0};
    std::atomic<DWORD> m_dwListRun{0};
    CMutexLock m_lockResult;
    IO_INFO m_ioInfo;
    FOLDER_INFO m_folderInfo;
    std::vector<SEARCH_FILE_RECORD> m_vecFiles;
    std::vector<LONGLONG> m_vecFileStarts; // start of each record of m_vecFiles while a search fills it
    std::vector<SEARCH_FILE_RECORD> m_vecAllFiles;
    std::vector<EVENT_RECORD> m_vecEvents;
    std::vector<DAY_RECORD> m_vecDays;
    std::vector<DAY_RECORD> m_vecFileDays;
    // What the list-fill worker needs of the windows, taken on the UI thread.
    HWND m_hFilePage = nullptr;
    CDlgPreview* m_pFillPreview = nullptr;
    CWndChannelRecord* m_pFillTimeline = nullptr;
    int m_nSelRecord = -1;
    RECORD_KEY m_selKey;
    int m_nStaleResults = 0;
    // End of the search road -------------------------------------------------------
};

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
#include "export/ConvertHooks.h"
#include "libs/strova/strova_types.h"
#include "playback/DlgPanelVideo.h"
#include "search/DlgPanelFile.h"
#include "search/FolderSearch.h"
#include "search/RecordMenu.h"
#include "shell/MainServices.h"
#include "shell/GMap.h"

class CDlgLoading;
class CDlgVideo;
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
    PLUGIN_NAME GetPluginName() const override { return m_search.GetPluginName(); }
    CGMap* GetMap() override { return &m_map; }
    CDlgPanelVideo* GetVideoPanel() override { return &m_dlgVideo; }
    CImgBase* GetVideoBkImage() override { return m_pVideoBk; }
    BOOL IsLoadingVisible() const override;
    BOOL IsMaximized() const override { return m_bMaximized != 0; }
    void ToggleFullScreen() override;
    BOOL OnKeyEscape() override;
    void SetVideoWndNum(int nWndNum) override;
    const std::vector<SEARCH_FILE_RECORD>* GetFoundRecords() override { return m_search.GetDayFilesPtr(); }
    void ReloadPreviewOf(int nRecord) override;
    void PlayVideoFromTime(LONGLONG time) override;
    BOOL GetChosenDate(int* pYear, int* pMonth, int* pDay) override;
    BOOL GetPageTabRects(RECT* pFileTab, RECT* pVideoTab) const override;
    BOOL IsClosing() const override { return m_bClosing; }

    CDlgPanelFile* GetFilePanel() { return &m_dlgFile; }
    CDlgTop* GetTopBar() { return &m_dlgTop; }
    void ShowLoading();
    void HideLoading();
    void RecalcLayout();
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
    std::mutex m_lockHandover;
    int m_nHandoverDepth;
    int m_nHandovers;
    int m_nHandoversTaken;
    BOOL m_bPainted;
    BOOL m_bClosing = FALSE;
    // The search road ---------------------------------------------------------------
    // The window side of the folder search (the search itself is m_search, the record
    // menu m_recordMenu): entries, the handlers of the workers' reports and the list
    // hand-over; they live in VantorDlgSearch.cpp.
public:
    enum
    {
        // The file-open buttons' command and the find-files command.
        ID_FILE_OPEN = 57601,
        ID_FIND_FILE = 32776,
        // WM_FILEPANEL_COMMAND codes.
        kCmdSearchFolder = 1027,
        kCmdRefilter = CRecordMenu::kCmdRefilter,
        // The first of the record menu's channel commands.
        ID_RECORD_DELETE_FILE = CRecordMenu::ID_RECORD_DELETE_FILE,
        ID_RECORD_SAVE_FILE = CRecordMenu::ID_RECORD_SAVE_FILE,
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
    void PlayRecord(int index);
    CFolderSearch& GetSearch() { return m_search; }
    BOOL IsSearchBusy() const { return m_search.IsBusy(); }
    DWORD GetSearchRunId() const { return m_search.GetRunId(); }
    BOOL IsFolderMode() const { return m_bFolderMode; }
    // The picker chose a record: the preview grid shows its page.
    void ShowPreviewID(int nRecord) override;
    int GetSelRecord() const { return m_recordMenu.GetSelRecord(); }
    // Results dropped because a newer run had started.
    int GetStaleResults() const { return m_nStaleResults; }

protected:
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
    // The record menu's messages name a position in the shown list.
    LRESULT OnRecordMenu(WPARAM wParam, LPARAM);
    LRESULT OnRecordDeleteChannel(WPARAM wParam, LPARAM lParam);
    LRESULT OnRecordCopyChannel(WPARAM wParam, LPARAM lParam);
    void OnRemoveRecord() { m_recordMenu.OnRemoveRecord(); }
    void OnDeleteRecordFiles() { m_recordMenu.OnDeleteRecordFiles(); }
    void OnDeleteChannelFile(UINT nID) { m_recordMenu.OnDeleteChannelFile(nID); }
    void OnSaveChannelFileAs(UINT nID) { m_recordMenu.OnSaveChannelFileAs(nID); }

private:
    int StartSearchJob(const CString& path, BOOL bFolderMode, const CString& openFile);
    // FALSE (and counted) for a report of a run that is no longer current.
    BOOL IsCurrentRun(WPARAM runId, DWORD current);
    void ShowFileList(std::vector<SEARCH_FILE_RECORD>* pFiles);
    // The strip and the timeline show no records: those of an earlier list would select but
    // never play.
    void ResetShownLists();
    // Fills the strip; the record playing is its marked item.
    void FillPicker();
    void EnableFilterBar(BOOL bEnable);
    CDlgVideo* GetVideoDlg();

    CFolderSearch m_search;
    CRecordMenu m_recordMenu;
    BOOL m_bFolderMode;
    int m_nStaleResults = 0;
};

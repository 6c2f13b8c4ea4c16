// The window side of the main window's search road: where a search starts, what the
// windows do with the workers' reports, the filter bar's choice and the list hand-over.
// The search, its workers and its records are the folder search m_search. UI thread.

#include "app/VantorDlg.h"

#include "platform/afx/WaitCursor.h"

#include "app/DlgLoading.h"
#include "common/AutoLock.h"
#include "common/Language.h"
#include "common/LogFile.h"
#include "playback/DlgPanelVideo.h"
#include "playback/DlgVideo.h"
#include "search/DlgFileType.h"
#include "search/DlgPanelFile.h"
#include "search/DlgSearchFile.h"
#include "search/DlgPreview.h"
#include "telemetry/WndChannelRecord.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "uikit/BrowseFolder.h"

namespace
{
constexpr wchar_t kSeparator = L'/';
// WM_FILELIST_ITEM, WM_PREVIEW_PLAY codes that play.
constexpr WPARAM kFileListPlay = 1021;
constexpr WPARAM kPreviewPlay = 1002;
constexpr WPARAM kCalendarDate = 1026;

void Trace(const wchar_t* text)
{
    CLogFile::GetInstance()->LogText(2, text);
}
} // namespace

// ---- Entries -------------------------------------------------------------------

void CVantorDlg::OnFileOpen()
{
    Trace(L"CVantorDlg::OnFileOpen()");
    CBrowseFolder browse;
    CString folder = browse.Browse(CSetting::GetInstance()->GetLastFolder(), m_hWnd);
    if (folder.IsEmpty())
        return;
    if (folder[folder.GetLength() - 1] != kSeparator)
        folder += kSeparator;
    CSetting::GetInstance()->SetLastFolder(folder);
    StartSearch(folder, TRUE);
    Trace(L"StartSearch( strFolder, TRUE);");
}

// The dialog's answer is not used: the file page's own search covers what it chooses.
void CVantorDlg::OnFindFile()
{
    CDlgSearchFile::ShowForToday(this, m_strIONames, m_nCheckStates);
}

// A disk came or went: the filter bar rebuilds its drive buttons.
BOOL CVantorDlg::OnDeviceChange(UINT nEventType, DWORD_PTR dwData)
{
    auto* header = reinterpret_cast<DEV_BROADCAST_HDR*>(dwData);
    CDlgPanelFile* page = GetFilePanel();
    if (!header || !page || !page->GetFilterBar())
        return FALSE;
    page->GetFilterBar()->OnDeviceChange(nEventType, header);
    return TRUE;
}

void CVantorDlg::OnDropFiles(HDROP hDropInfo)
{
    CWaitCursor wait;
    SetActiveWindow();
    wchar_t path[MAX_PATH + 1] = {};
    const UINT length = ::DragQueryFile(hDropInfo, 0, path, MAX_PATH);
    ::DragFinish(hDropInfo);
    if (length == 0)
        return;
    // A directory is a folder whatever its other attributes say.
    const DWORD attributes = ::GetFileAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CSetting::GetInstance()->SetLastFolder(path);
        StartSearch(path, TRUE);
    } else {
        OpenFile(path);
    }
}

void CVantorDlg::OpenFile(const CString& path)
{
    if (path.IsEmpty())
        return;
    CString full;
    const int checked = CFolderSearch::CheckFile(path, &full);
    if (checked != 0) {
        // Why, and of which file: a list of files dropped at once fails one by one.
        CString message = LangText(CFolderSearch::FileCheckText(checked));
        message += L"\n";
        message += full.Mid(full.ReverseFind(kSeparator) + 1);
        AfxMessageBox(message, MB_OK);
        return;
    }
    const CString folder = full.Left(full.ReverseFind(kSeparator) + 1);
    CSetting::GetInstance()->SetLastFolder(folder);
    StartSearchJob(folder, TRUE, full);
}

int CVantorDlg::StartSearch(const CString& path, BOOL bFolderMode)
{
    return StartSearchJob(path, bFolderMode, CString());
}

// A search started for anything but a single file forgets a file that was to play. A hand-over
// is served inside any box's loop, also after the window's close was accepted: then nothing starts.
int CVantorDlg::StartSearchJob(const CString& path, BOOL bFolderMode, const CString& openFile)
{
    if (IsClosing())
        return 0;
    Trace(L"CVantorDlg::StartSearch---1");
    StopSearch();
    if (path.IsEmpty())
        return 0;
    EnableFilterBar(FALSE);
    ShowLoading();
    if (CDlgVideo* video = GetVideoDlg())
        video->Stop();
    m_strSearchPath = path;
    m_bFolderMode = bFolderMode;
    m_strOpenFile = openFile;
    m_curStatus = STATUS_DATA{};
    m_curStatus.byAcc = 255; // no status until the next recording plays

    CFolderSearch::SEARCH_JOB job;
    job.strPath = path;
    job.strOpenFile = openFile;
    job.bFolderMode = bFolderMode;
    if (!bFolderMode)
        GetChosenDate(&job.nYear, &job.nMonth, &job.nDay);
    m_search.SetNotifyWindow(GetMainHwnd());
    const BOOL started = m_search.Start(job);
    if (!started) {
        HideLoading();
        EnableFilterBar(TRUE);
    }
    Trace(L"CVantorDlg::StartSearch---2");
    return started ? 1 : 0;
}

void CVantorDlg::StopSearch()
{
    m_search.Stop();
    StopFileLists();
    ResetShownLists();
}

BOOL CVantorDlg::IsCurrentRun(WPARAM runId, DWORD current)
{
    if (static_cast<DWORD>(runId) == current)
        return TRUE;
    ++m_nStaleResults;
    return FALSE;
}

// ---- Results on the UI thread -------------------------------------------------------

LRESULT CVantorDlg::OnSearchFailed(WPARAM wParam, LPARAM lParam)
{
    if (!IsCurrentRun(wParam, m_search.GetRunId()))
        return 0;
    HideLoading();
    EnableFilterBar(TRUE);
    // A recording that was to play leaves the video page it opened on.
    if (!m_strOpenFile.IsEmpty())
        m_dlgTop.OnBtnFile();
    // The older generation's viewer is no part of this player: the user is told, and
    // the window stays open.
    CLogFile::GetInstance()->Log(2, L"CVantorDlg::OnSearchFailed %s", m_strSearchPath.GetString());
    const int text = CFolderSearch::FolderCheckText(static_cast<int>(lParam));
    AfxMessageBox(LangText(text), MB_OK);
    return 0;
}

LRESULT CVantorDlg::OnFolderScanned(WPARAM wParam, LPARAM)
{
    CAutoLock lock(&m_search.GetLock());
    if (!IsCurrentRun(wParam, m_search.GetRunId()))
        return 0;
    if (CDlgVideo* video = GetVideoDlg()) {
        const PLUGIN_NAME plugin = m_search.GetPluginName();
        video->SetPluginName(&plugin);
    }
    CDlgPanelFile* page = GetFilePanel();
    if (page)
        m_search.LoadCalendarDates(&page->GetCalendar(), m_strOpenFile);
    // A recording opened on its own keeps its own date; otherwise the first event's wins.
    const std::vector<EVENT_RECORD>& events = m_search.GetEvents();
    if (!events.empty() && page && m_strOpenFile.IsEmpty()) {
        const SYSTEMTIME& t = events.front().stTime;
        page->GetCalendar().SelectDate(t.wYear, t.wMonth, t.wDay);
    }
    if (CDlgPanelVideo* videoPage = GetVideoPanel()) {
        videoPage->GetCurve().GetTemplateChart().SetEventList(events);
        videoPage->GetCurve().GetIoChart().SetIoNames(&m_search.GetIoInfo());
    }
    SelectDayFiles(TRUE);
    return 0;
}

BOOL CVantorDlg::GetChosenDate(int* pYear, int* pMonth, int* pDay)
{
    *pYear = *pMonth = *pDay = 0;
    CDlgPanelFile* page = GetFilePanel();
    if (!page || !page->GetSafeHwnd())
        return FALSE;
    page->GetCalendar().GetSelectedDate(pYear, pMonth, pDay);
    return TRUE;
}

void CVantorDlg::SelectDayFiles(BOOL bKeepAll)
{
    int year = 0, month = 0, day = 0;
    GetChosenDate(&year, &month, &day);
    m_search.SelectDayFiles(bKeepAll, year, month, day);
    PostMessage(WM_SEARCH_EVENTS, m_search.GetRunId(), 0);
    PostMessage(WM_SEARCH_DONE, m_search.GetRunId(), 0);
}

LRESULT CVantorDlg::OnSearchEvents(WPARAM wParam, LPARAM)
{
    if (!IsCurrentRun(wParam, m_search.GetRunId()))
        return 0;
    CAutoLock lock(&m_search.GetLock());
    CDlgPanelFile* page = GetFilePanel();
    if (page && page->GetFilterBar())
        page->GetFilterBar()->SetEventTypes();
    return 0;
}

LRESULT CVantorDlg::OnSearchDone(WPARAM wParam, LPARAM)
{
    if (!IsCurrentRun(wParam, m_search.GetRunId()))
        return 0;
    if (!m_bFolderMode)
        if (CDlgVideo* video = GetVideoDlg()) {
            const PLUGIN_NAME plugin = m_search.GetPluginName();
            video->SetPluginName(&plugin);
        }
    FillFileLists(TRUE);
    return 0;
}

// ---- Filter and list fill -------------------------------------------------------------

void CVantorDlg::FillFileLists(BOOL bAllHours)
{
    if (IsClosing())
        return;
    ShowLoading();
    StopFileLists();
    // The filter bar's kind and two-hour periods; without one, all kinds and all periods.
    int normal = 1, alarmMask = -1, hourMask = -1;
    CDlgPanelFile* page = GetFilePanel();
    if (page && page->GetFilterBar()) {
        page->GetFilterBar()->GetRecordKind(&normal, &alarmMask);
        if (!bAllHours)
            hourMask = page->GetFilterBar()->GetHourMask();
    }
    SYSTEMTIME from{}, to{};
    if (page) {
        from = page->GetCalendar().GetDayStart();
        to = page->GetCalendar().GetDayEnd();
    }
    std::vector<SEARCH_FILE_RECORD> shown;
    m_search.FilterDayFiles(&shown, page ? &from : nullptr, page ? &to : nullptr, normal, alarmMask,
                            hourMask);
    CDlgVideo* video = GetVideoDlg();
    if (video)
        video->SetFileList(shown);
    std::vector<SEARCH_FILE_RECORD>* list = video ? video->GetFileList() : nullptr;
    ShowFileList(list);
    if (page) {
        int year = 0, month = 0, day = 0;
        GetChosenDate(&year, &month, &day);
        page->GetFileListView().SetRecords(list);
        page->GetFileListView().SetEvents(&m_search.GetEvents(), year, month, day);
    }

    if (list && !list->empty()) {
        // A recording named at the start plays before the worker makes the grid's previews and the
        // timeline: the user waits for its first picture, not for them. Its boxes (the password,
        // a failed open) run a loop in which the window may close or go: the grid with it.
        PlayOpenFile();
        if (IsClosing())
            return;
        CFolderSearch::FILL_TARGETS targets;
        targets.hFilePage = page ? page->GetSafeHwnd() : nullptr;
        targets.pPreview = page ? page->GetPreview() : nullptr;
        targets.pTimeline = page ? &page->GetChannelRecord() : nullptr;
        m_search.SetNotifyWindow(GetMainHwnd());
        if (m_search.StartListFill(targets))
            return;
    }
    // Nothing listed to play: the recording named at the start leaves the video page it opened on.
    if (!m_strOpenFile.IsEmpty())
        m_dlgTop.OnBtnFile();
    EnableFilterBar(TRUE);
    HideLoading();
}

void CVantorDlg::StopFileLists()
{
    m_search.StopListFill();
    if (CDlgVideo* video = GetVideoDlg())
        video->Stop();
    CDlgPanelFile* page = GetFilePanel();
    if (page && page->GetPreview())
        page->GetPreview()->StopPreviewThread();
}

// The grid, the picker and the timeline show the new list; an empty one empties them.
void CVantorDlg::ShowFileList(std::vector<SEARCH_FILE_RECORD>* pFiles)
{
    CDlgPanelFile* page = GetFilePanel();
    CDlgPreview* grid = page ? page->GetPreview() : nullptr;
    if (grid) {
        grid->ResetTiles();
        if (pFiles && !pFiles->empty())
            grid->SetRecords(pFiles);
    }
    if (!pFiles || pFiles->empty()) {
        ResetShownLists();
        return;
    }
    if (CDlgPanelVideo* videoPage = GetVideoPanel()) {
        videoPage->SetFileList(pFiles);
        videoPage->ClearPicker();
    }
    if (page) {
        page->GetChannelRecord().SetFileList(pFiles);
        page->GetChannelRecord().Reset();
    }
}

void CVantorDlg::ResetShownLists()
{
    CDlgPanelVideo* videoPage = GetVideoPanel();
    if (videoPage && videoPage->GetSafeHwnd())
        videoPage->ResetFileList();
    CDlgPanelFile* page = GetFilePanel();
    if (page && page->GetSafeHwnd()) {
        page->GetChannelRecord().SetFileList(nullptr);
        page->GetChannelRecord().Reset();
    }
}

void CVantorDlg::ShowPreviewID(int nRecord)
{
    CDlgPanelFile* page = GetFilePanel();
    if (page && page->GetPreview())
        page->GetPreview()->ShowPreviewID(nRecord);
}

void CVantorDlg::ReloadPreviewOf(int nRecord)
{
    CDlgPanelFile* page = GetFilePanel();
    CDlgPreview* grid = page ? page->GetPreview() : nullptr;
    if (!grid || !grid->GetSafeHwnd())
        return;
    if (grid->GetPage() == CDlgPreview::PageOfRecord(nRecord))
        grid->GoToPage(grid->GetPage());
    else
        grid->ShowPreviewID(nRecord);
}

// A recording named at the start plays before the strip is filled (it does not wait for the
// list worker): the filled strip marks it, not its first item.
void CVantorDlg::FillPicker()
{
    CDlgPanelVideo* videoPage = GetVideoPanel();
    if (!videoPage)
        return;
    videoPage->FillPicker();
    CDlgVideo* video = GetVideoDlg();
    if (video && video->IsOpen())
        videoPage->SelectPickerItem(video->GetCurFileIndex());
}

LRESULT CVantorDlg::OnVideoPanelUpdate(WPARAM, LPARAM)
{
    FillPicker();
    return 0;
}

LRESULT CVantorDlg::OnVideoPanelRefresh(WPARAM, LPARAM)
{
    FillPicker();
    PostMessage(WM_LISTS_READY, 0, 0);
    return 0;
}

// Reached twice per fill (from the worker and through the preview grid); only the first
// finds a file to play. A worker's report of an older fill is dropped.
LRESULT CVantorDlg::OnListsReady(WPARAM wParam, LPARAM)
{
    if (wParam != 0 && !IsCurrentRun(wParam, m_search.GetListRunId()))
        return 0;
    PlayOpenFile();
    // The open's boxes may have let the window close: the windows below may be gone.
    if (IsClosing())
        return 0;
    EnableFilterBar(TRUE);
    HideLoading();
    if (CDlgPanelVideo* videoPage = GetVideoPanel()) {
        CWndFrame& map = videoPage->GetMapFrame();
        if (map.GetSafeHwnd()) {
            map.ShowWindow(SW_HIDE);
            map.ShowWindow(SW_SHOW);
            if (!CSetting::GetInstance()->IsShowMap())
                map.ShowWindow(SW_HIDE);
        }
    }
    return 0;
}

void CVantorDlg::PlayOpenFile()
{
    if (m_strOpenFile.IsEmpty())
        return;
    const CString file = m_strOpenFile;
    m_strOpenFile.Empty();
    if (CDlgVideo* video = GetVideoDlg())
        video->PlayFileByName(file);
    if (IsClosing())
        return;
    if (m_nPage != PAGE_VIDEO || !IsVideoPageVisible())
        m_dlgTop.OnBtnVideo();
}

LRESULT CVantorDlg::OnListStop(WPARAM, LPARAM)
{
    StopFileLists();
    return 0;
}

// ---- Date pick, file-page commands, play requests --------------------------------------

LRESULT CVantorDlg::OnCalendarDate(WPARAM wParam, LPARAM)
{
    if (wParam != kCalendarDate)
        return 0;
    int year = 0, month = 0, day = 0;
    GetChosenDate(&year, &month, &day);
    // A day without a folder of its own is chosen from the kept result.
    const CString folder = m_search.GetDayFolder(year, month, day);
    if (!folder.IsEmpty() && folder.Compare(m_strSearchPath) != 0)
        StartSearch(folder, FALSE);
    else
        SelectDayFiles(FALSE);
    return 0;
}

LRESULT CVantorDlg::OnFilePanelCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam == kCmdSearchFolder) {
        CDlgPanelFile* page = GetFilePanel();
        const CString folder = page ? page->GetFolder() : CString();
        if (folder.GetLength() > 3)
            CSetting::GetInstance()->SetLastFolder(folder);
        StartSearch(folder, TRUE);
    } else if (wParam == kCmdRefilter) {
        // A removal names a position in the shown list; the menu finds the record by its identity.
        m_recordMenu.RemoveShownRecord(lParam);
        FillFileLists(FALSE);
    }
    return 0;
}

void CVantorDlg::PlayRecord(int index)
{
    CDlgVideo* video = GetVideoDlg();
    if (video && index >= 0 && index < static_cast<int>(video->GetFileList()->size()))
        video->PlayFile(index);
}

LRESULT CVantorDlg::OnFileListItem(WPARAM wParam, LPARAM lParam)
{
    if (wParam == kFileListPlay)
        PlayRecord(static_cast<int>(lParam));
    return 0;
}

LRESULT CVantorDlg::OnPreviewPlay(WPARAM wParam, LPARAM lParam)
{
    if (wParam == kPreviewPlay)
        PlayRecord(static_cast<int>(lParam));
    return 0;
}

LRESULT CVantorDlg::OnPickerPlay(WPARAM wParam, LPARAM)
{
    PlayRecord(static_cast<int>(wParam));
    return 0;
}

LRESULT CVantorDlg::OnRecordMenu(WPARAM wParam, LPARAM)
{
    m_recordMenu.ShowMenu(wParam);
    return 0;
}

LRESULT CVantorDlg::OnRecordDeleteChannel(WPARAM wParam, LPARAM lParam)
{
    if (m_recordMenu.SelectShownRecord(lParam))
        OnDeleteChannelFile(static_cast<UINT>(wParam));
    return 0;
}

LRESULT CVantorDlg::OnRecordCopyChannel(WPARAM wParam, LPARAM lParam)
{
    if (m_recordMenu.SelectShownRecord(lParam))
        OnSaveChannelFileAs(static_cast<UINT>(wParam));
    return 0;
}

// ---- Helpers ------------------------------------------------------------------------

// Null while the video page or its dialog has no window.
CDlgVideo* CVantorDlg::GetVideoDlg()
{
    CDlgPanelVideo* videoPage = GetVideoPanel();
    if (!videoPage || !videoPage->GetVideoDlg().GetSafeHwnd())
        return nullptr;
    return &videoPage->GetVideoDlg();
}

void CVantorDlg::EnableFilterBar(BOOL bEnable)
{
    if (CDlgPanelFile* page = GetFilePanel())
        page->EnableFilterBar(bEnable);
}

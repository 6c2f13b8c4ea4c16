// The search road of the main window: the search worker and its results, the day
// selection, the record filter and the list-fill worker.
//
// Threads: the UI thread runs the entries, the handlers and the list hand-over; the
// search worker runs DoOpenFolder, the library's search calls and their callbacks; the
// list-fill worker runs DoFillLists. Workers never touch a window: what they find
// reaches the UI thread as a posted message stamped with their run id, and a message
// whose run is no longer current is dropped.

#include "app/VantorDlg.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <numeric>

#include <strings.h>

#include "platform/afx/WaitCursor.h"
#include "libs/strova/strova_search.h"

#include "app/DlgLoading.h"
#include "common/AutoLock.h"
#include "common/CharsetConv.h"
#include "common/Language.h"
#include "common/LogFile.h"
#include "common/SysUtil.h"
#include "playback/DlgPanelVideo.h"
#include "playback/DlgVideo.h"
#include "search/DlgFileType.h"
#include "search/DlgPanelFile.h"
#include "search/DlgSearchFile.h"
#include "search/DlgPreview.h"
#include "telemetry/WndChannelRecord.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "shell/ShellText.h"
#include "uikit/BrowseFolder.h"

namespace
{
constexpr wchar_t kSeparator = L'/';
// Texts of the search road's reports.
constexpr int kTextFileNotRead = 10501;
constexpr int kTextNoRecordings = 10502;
constexpr int kTextFolderNotRead = 10503;
constexpr int kTextOlderDisk = 10504;
constexpr int kTextFileEmpty = 10506;
constexpr int kTextFileDamaged = 10507;
// WM_FILELIST_ITEM, WM_PREVIEW_PLAY codes that play.
constexpr WPARAM kFileListPlay = 1021;
constexpr WPARAM kPreviewPlay = 1002;
constexpr WPARAM kCalendarDate = 1026;

// Run ids of both workers come from one counter, so no two runs ever share one.
DWORD NextRunId()
{
    static std::atomic<DWORD> counter{0};
    DWORD id = ++counter;
    return id ? id : ++counter;
}

void Trace(const wchar_t* text)
{
    CLogFile::GetInstance()->LogText(2, text);
}

std::string ToAnsi(const CString& text)
{
    char buffer[STROVA_PATH_SIZE] = {};
    Unicode2Acsii(text.GetString(), buffer, sizeof(buffer));
    return buffer;
}

BOOL SamePluginName(const PLUGIN_NAME& name, const char* text)
{
    return std::strncmp(name.szName, text, sizeof(name.szName)) == 0 ? TRUE : FALSE;
}

// Seconds since 1970 of a record's start, as the filter compares them.
DWORD StartSeconds(const SYSTEMTIME& st)
{
    return static_cast<DWORD>(SystemTimeToTimeT(&st));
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
    // The folder is cut from a full path; a bare name lies in the current folder.
    CString full = path;
    std::error_code error;
    if (path[0] != kSeparator) {
        const std::filesystem::path absolute = std::filesystem::absolute(path.Str(), error);
        if (!error)
            full = CString(absolute.wstring());
    }
    PLUGIN_NAME plugin{};
    const int checked = STROVA_CheckFileName(ToAnsi(full).c_str(), &plugin);
    if (checked != 0) {
        // Why, and of which file: a list of files dropped at once fails one by one.
        const int text = checked == STROVA_ERR_EMPTY     ? kTextFileEmpty
                         : checked == STROVA_ERR_DAMAGED ? kTextFileDamaged
                                                         : kTextFileNotRead;
        CString message = CLanguage::GetInstance()->GetText(text).c_str();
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

// A search started for anything but a single file forgets a file that was to play.
int CVantorDlg::StartSearchJob(const CString& path, BOOL bFolderMode, const CString& openFile)
{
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

    m_job = SEARCH_JOB{};
    m_job.strPath = path;
    m_job.strOpenFile = openFile;
    m_job.bFolderMode = bFolderMode;
    if (!bFolderMode)
        GetChosenDate(&m_job.nYear, &m_job.nMonth, &m_job.nDay);
    m_job.dwRunId = NextRunId();
    m_dwSearchRun = m_job.dwRunId;
    m_bSearchRunning = true;
    const BOOL started = m_threadSearch.Start(&CVantorDlg::SearchThreadProc, this);
    if (!started) {
        m_bSearchRunning = false;
        m_dwSearchRun = 0;
        HideLoading();
        EnableFilterBar(TRUE);
    }
    Trace(L"CVantorDlg::StartSearch---2");
    return started ? 1 : 0;
}

void CVantorDlg::StopSearch()
{
    // The library's search cannot be interrupted: the wait lasts until its call returns.
    if (m_threadSearch.IsStarted())
        m_threadSearch.Stop(INFINITE);
    m_dwSearchRun = 0;
    m_bSearchRunning = false;
    StopFileLists();
}

// ---- Search worker ---------------------------------------------------------------

DWORD WINAPI CVantorDlg::SearchThreadProc(LPVOID param)
{
    if (param)
        static_cast<CVantorDlg*>(param)->DoOpenFolder();
    return 0;
}

BOOL CVantorDlg::StopRequested() const
{
    return ::WaitForSingleObject(m_threadSearch.GetStopEvent(), 0) == WAIT_OBJECT_0;
}

void CVantorDlg::PostFromWorker(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND hwnd = GetMainHwnd();
    if (hwnd)
        ::PostMessage(hwnd, message, wParam, lParam);
}

DWORD CVantorDlg::DoOpenFolder()
{
    Trace(L"CVantorDlg::DoOpenFolder()---1");
    // The job stays as it is while this run lasts: a new one waits for this one to stop.
    const SEARCH_JOB& job = m_job;
    if (job.strPath.IsEmpty()) {
        m_bSearchRunning = false;
        return 0;
    }
    const int checkResult = OpenFolder(job);
    Trace(L"CVantorDlg::DoOpenFolder()---2");
    if (StopRequested()) {
        m_bSearchRunning = false;
        return 0;
    }
    if (checkResult != 0)
        PostFromWorker(WM_SEARCH_FAILED, job.dwRunId, checkResult);
    if (job.bFolderMode)
        PostFromWorker(WM_FOLDER_SCANNED, job.dwRunId, 0);
    else
        SelectDayFilesOf(TRUE, job.nYear, job.nMonth, job.nDay, job.dwRunId);
    m_bSearchRunning = false;
    return 0;
}

int CVantorDlg::OpenFolder(const SEARCH_JOB& job)
{
    Trace(L"CVantorDlg::OpenFolder---1");
    CString path = job.strPath;
    if (job.bFolderMode && path[path.GetLength() - 1] != kSeparator)
        path += kSeparator;
    {
        CAutoLock lock(&m_lockResult);
        m_vecFiles.clear();
        m_vecFileStarts.clear();
        m_vecEvents.clear();
        if (job.bFolderMode) {
            m_vecDays.clear();
            m_vecFileDays.clear();
        }
        m_szPluginName = PLUGIN_NAME{};
        m_folderInfo = FOLDER_INFO{};
        m_ioInfo = IO_INFO{};
        m_curStatus = STATUS_DATA{};
        m_curStatus.byAcc = 255;
    }
    const std::string ansiPath = ToAnsi(path);
    Trace(L"CVantorDlg::OpenFolder---2");
    int result = 0;
    if (!job.strOpenFile.IsEmpty())
        result = STROVA_CheckFileName(ToAnsi(job.strOpenFile).c_str(), &m_szPluginName);
    else
        result = STROVA_CheckFolder(ansiPath.c_str(), 0, 0, 0, &m_szPluginName, &m_folderInfo, &m_ioInfo);
    Trace(L"CVantorDlg::OpenFolder---3");
    if (result != 0) {
        CLogFile::GetInstance()->Log(2, L"CVantorDlg::OpenFolder---3 check result %d", result);
        // Only the plain plug-in's answer marks an older-generation disk.
        if (result == STROVA_ERR_OLDER && !SamePluginName(m_szPluginName, STROVA_PLUGIN_PLAIN))
            return STROVA_ERR_FAILED;
        return result;
    }

    if (job.bFolderMode) {
        STROVA_SearchDay(ansiPath.c_str(), &m_szPluginName, this, &CVantorDlg::SearchDayCallback);
        Trace(L"CVantorDlg::OpenFolder---4");
    }
    Trace(L"CVantorDlg::OpenFolder---5");
    STROVA_SearchFile(ansiPath.c_str(), &m_szPluginName, this, &CVantorDlg::SearchFileCallback);
    Trace(L"CVantorDlg::OpenFolder---6");
    STROVA_SearchEvent(ansiPath.c_str(), &m_szPluginName, this, &CVantorDlg::SearchEventCallback);
    Trace(L"CVantorDlg::OpenFolder---7");
    // A disk whose files lie only below its days: the earliest day is searched once more.
    if (job.bFolderMode && !m_vecDays.empty() && !SamePluginName(m_szPluginName, STROVA_PLUGIN_RECORDER) &&
        m_vecFiles.empty() && !StopRequested()) {
        Trace(L"CVantorDlg::OpenFolder---8");
        const std::string dayDir(m_vecDays.front().szDir);
        STROVA_SearchFile(dayDir.c_str(), &m_szPluginName, this, &CVantorDlg::SearchFileCallback);
        Trace(L"CVantorDlg::OpenFolder---9");
        STROVA_SearchEvent(dayDir.c_str(), &m_szPluginName, this, &CVantorDlg::SearchEventCallback);
        Trace(L"CVantorDlg::OpenFolder---10");
    }
    SortFileRecords(&m_vecFiles, &m_vecFileStarts);
    // The video dialog is a window: it takes the plug-in on the UI thread, with the results.
    return 0;
}

int CVantorDlg::SearchDayCallback(const DAY_RECORD* day, void* user)
{
    if (day && user)
        InsertDayRecord(&static_cast<CVantorDlg*>(user)->m_vecDays, *day);
    return 0;
}

int CVantorDlg::SearchFileCallback(const FILE_GROUP* group, void* user)
{
    if (group && user)
        static_cast<CVantorDlg*>(user)->AddFileRecord(*group);
    return 0;
}

int CVantorDlg::SearchEventCallback(const EVENT_RECORD* event, void* user)
{
    if (event && user)
        InsertEventRecord(&static_cast<CVantorDlg*>(user)->m_vecEvents, *event);
    return 0;
}

// Days by date key; a day already present goes in front of its twin.
void CVantorDlg::InsertDayRecord(std::vector<DAY_RECORD>* days, const DAY_RECORD& day)
{
    auto key = [](const DAY_RECORD& r) {
        return (static_cast<DWORD>(r.nYear) << 16) | ((static_cast<DWORD>(r.nMonth) & 0xFFFF) << 8) |
               (static_cast<DWORD>(r.nDay) & 0xFF);
    };
    const DWORD k = key(day);
    const auto at = std::lower_bound(days->begin(), days->end(), k,
                                     [&](const DAY_RECORD& r, DWORD v) { return key(r) < v; });
    days->insert(at, day);
}

// Events by time to the second; an event goes after those of the same second, and a
// time without a year before everything.
void CVantorDlg::InsertEventRecord(std::vector<EVENT_RECORD>* events, const EVENT_RECORD& event)
{
    const auto at = std::partition_point(events->begin(), events->end(), [&](const EVENT_RECORD& e) {
        return CompareSystemTime(&event.stTime, &e.stTime) >= 0;
    });
    events->insert(at, event);
}

void CVantorDlg::AppendFileRecord(std::vector<SEARCH_FILE_RECORD>* files, std::vector<LONGLONG>* starts,
                                  const FILE_GROUP& group)
{
    SEARCH_FILE_RECORD source{};
    std::memcpy(&source.group, &group, sizeof(group));
    files->emplace_back();
    CopyFileRecord(&files->back(), &source);
    starts->push_back(SystemTimeToTimeT(&group.stStart));
}

// Stable: records with equal starts keep their order of arrival.
void CVantorDlg::SortFileRecords(std::vector<SEARCH_FILE_RECORD>* files, std::vector<LONGLONG>* starts)
{
    if (std::is_sorted(starts->begin(), starts->end()))
        return;
    std::vector<size_t> order(files->size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return (*starts)[a] < (*starts)[b]; });
    // The records are large: each moves once, in place, along the cycles of the order.
    SEARCH_FILE_RECORD held;
    for (size_t first = 0; first < order.size(); ++first) {
        if (order[first] == first)
            continue;
        std::memcpy(&held, &(*files)[first], sizeof(held));
        const LONGLONG heldStart = (*starts)[first];
        size_t to = first;
        for (size_t from = order[to]; from != first; from = order[to]) {
            std::memcpy(&(*files)[to], &(*files)[from], sizeof(held));
            (*starts)[to] = (*starts)[from];
            order[to] = to;
            to = from;
        }
        std::memcpy(&(*files)[to], &held, sizeof(held));
        (*starts)[to] = heldStart;
        order[to] = to;
    }
}

void CVantorDlg::AddFileRecord(const FILE_GROUP& group)
{
    AddRecordDate(group.stStart, group);
    SEARCH_FILE_RECORD probe{};
    probe.group.stStart = group.stStart;
    probe.group.nDurationMs = group.nDurationMs;
    if (RecordCrossesMidnight(&probe)) {
        SYSTEMTIME next{};
        SystemTimeAddSeconds(&next, &group.stStart, 86400);
        AddRecordDate(next, group);
    }
    AppendFileRecord(&m_vecFiles, &m_vecFileStarts, group);
}

void CVantorDlg::AddRecordDate(const SYSTEMTIME& date, const FILE_GROUP& group)
{
    for (const DAY_RECORD& d : m_vecFileDays)
        if (d.nYear == date.wYear && d.nMonth == date.wMonth && d.nDay == date.wDay)
            return;
    const char* path = group.szPath[0];
    const char* cut = std::strrchr(path, '\\');
    if (!cut)
        cut = std::strrchr(path, '/');
    if (!cut)
        return;
    DAY_RECORD day{};
    day.nYear = date.wYear;
    day.nMonth = date.wMonth;
    day.nDay = date.wDay;
    const size_t length = std::min<size_t>(static_cast<size_t>(cut - path) + 1, sizeof(day.szDir) - 1);
    std::memcpy(day.szDir, path, length);
    m_vecFileDays.push_back(day);
}

// ---- Results on the UI thread -------------------------------------------------------

LRESULT CVantorDlg::OnSearchFailed(WPARAM wParam, LPARAM lParam)
{
    if (static_cast<DWORD>(wParam) != m_dwSearchRun.load()) {
        ++m_nStaleResults;
        return 0;
    }
    HideLoading();
    EnableFilterBar(TRUE);
    // A recording that was to play leaves the video page it opened on.
    if (!m_strOpenFile.IsEmpty())
        m_dlgTop.OnBtnFile();
    // The older generation's viewer is no part of this player: the user is told, and
    // the window stays open.
    int text = kTextFolderNotRead;
    if (lParam == STROVA_ERR_OLDER)
        text = kTextOlderDisk;
    else if (lParam == STROVA_ERR_NOTHING)
        text = kTextNoRecordings;
    CLogFile::GetInstance()->Log(2, L"CVantorDlg::OnSearchFailed %s", m_strSearchPath.GetString());
    AfxMessageBox(CLanguage::GetInstance()->GetText(text).c_str(), MB_OK);
    return 0;
}

LRESULT CVantorDlg::OnFolderScanned(WPARAM wParam, LPARAM)
{
    CAutoLock lock(&m_lockResult);
    if (static_cast<DWORD>(wParam) != m_dwSearchRun.load()) {
        ++m_nStaleResults;
        return 0;
    }
    if (CDlgVideo* video = GetVideoDlg())
        video->SetPluginName(&m_szPluginName);
    LoadCalendarDates();
    // A recording opened on its own keeps its own date; otherwise the first event's wins.
    CDlgPanelFile* page = GetFilePanel();
    if (!m_vecEvents.empty() && page && m_strOpenFile.IsEmpty()) {
        const SYSTEMTIME& t = m_vecEvents.front().stTime;
        page->GetCalendar().SelectDate(t.wYear, t.wMonth, t.wDay);
    }
    if (CDlgPanelVideo* videoPage = GetVideoPanel()) {
        videoPage->GetCurve().GetTemplateChart().SetEventList(m_vecEvents);
        videoPage->GetCurve().GetIoChart().SetIoNames(&m_ioInfo);
    }
    SelectDayFiles(TRUE);
    return 0;
}

void CVantorDlg::LoadCalendarDates()
{
    CDlgPanelFile* page = GetFilePanel();
    if (!page)
        return;
    CWndCalendar& calendar = page->GetCalendar();
    calendar.LoadDates(&m_vecDays, &m_vecFiles, m_vecFileDays);
    if (m_strOpenFile.IsEmpty())
        return;
    const std::string open = ToAnsi(m_strOpenFile);
    for (const SEARCH_FILE_RECORD& r : m_vecFiles)
        for (int i = 0; i < r.group.nCount && i < STROVA_MAX_CHANNELS; ++i)
            if (strcasecmp(r.group.szPath[i], open.c_str()) == 0)
                calendar.SelectDate(r.group.stStart.wYear, r.group.stStart.wMonth, r.group.stStart.wDay);
}

void CVantorDlg::GetChosenDate(int* year, int* month, int* day)
{
    *year = *month = *day = 0;
    if (CDlgPanelFile* page = GetFilePanel())
        page->GetCalendar().GetSelectedDate(year, month, day);
}

void CVantorDlg::SelectDayFiles(BOOL bKeepAll)
{
    int year = 0, month = 0, day = 0;
    GetChosenDate(&year, &month, &day);
    SelectDayFilesOf(bKeepAll, year, month, day, m_dwSearchRun.load());
}

// Runs on the UI thread, or on the search worker after a day-mode search.
void CVantorDlg::SelectDayFilesOf(BOOL bKeepAll, int year, int month, int day, DWORD runId)
{
    if (!m_vecDays.empty()) {
        if (!bKeepAll)
            m_vecFiles = m_vecAllFiles;
        std::vector<SEARCH_FILE_RECORD> chosen;
        for (const SEARCH_FILE_RECORD& r : m_vecFiles)
            if (RecordCoversDate(&r, year, month, day))
                chosen.push_back(r);
        if (bKeepAll)
            m_vecAllFiles = m_vecFiles;
        m_vecFiles.swap(chosen);
    }
    PostFromWorker(WM_SEARCH_EVENTS, runId, 0);
    PostFromWorker(WM_SEARCH_DONE, runId, 0);
}

LRESULT CVantorDlg::OnSearchEvents(WPARAM wParam, LPARAM)
{
    if (static_cast<DWORD>(wParam) != m_dwSearchRun.load()) {
        ++m_nStaleResults;
        return 0;
    }
    CAutoLock lock(&m_lockResult);
    CDlgPanelFile* page = GetFilePanel();
    if (page && page->GetFilterBar())
        page->GetFilterBar()->SetEventTypes();
    return 0;
}

LRESULT CVantorDlg::OnSearchDone(WPARAM wParam, LPARAM)
{
    if (static_cast<DWORD>(wParam) != m_dwSearchRun.load()) {
        ++m_nStaleResults;
        return 0;
    }
    if (!m_bFolderMode)
        if (CDlgVideo* video = GetVideoDlg())
            video->SetPluginName(&m_szPluginName);
    FillFileLists(TRUE);
    return 0;
}

// ---- Filter and list fill -------------------------------------------------------------

// Without a filter bar: all kinds, all periods.
CVantorDlg::RECORD_KIND CVantorDlg::GetFilterKind()
{
    RECORD_KIND kind{1, -1};
    CDlgPanelFile* page = GetFilePanel();
    if (page && page->GetFilterBar())
        page->GetFilterBar()->GetRecordKind(&kind.nNormal, &kind.nAlarmMask);
    return kind;
}

int CVantorDlg::GetFilterHourMask()
{
    CDlgPanelFile* page = GetFilePanel();
    return page && page->GetFilterBar() ? page->GetFilterBar()->GetHourMask() : -1;
}

int CVantorDlg::FilterFiles(const std::vector<SEARCH_FILE_RECORD>& src, std::vector<SEARCH_FILE_RECORD>* dst,
                            const SYSTEMTIME* from, const SYSTEMTIME* to, int normal, int alarmMask,
                            int hourMask)
{
    const BOOL timeTest = from && to;
    const DWORD first = timeTest ? StartSeconds(*from) : 0;
    const DWORD last = timeTest ? StartSeconds(*to) : 0;
    for (const SEARCH_FILE_RECORD& r : src) {
        const FILE_GROUP& g = r.group;
        if (timeTest) {
            const DWORD s = StartSeconds(g.stStart);
            const DWORD end = s + static_cast<DWORD>(g.nDurationMs / 1000);
            if (s > last || end < first)
                continue;
        }
        if (hourMask != -1 && ((static_cast<DWORD>(hourMask) >> (g.stStart.wHour & 31)) & 1u) == 0)
            continue;
        if (g.nAlarmFlags == 0) {
            if (!normal)
                continue;
        } else if (alarmMask != -1 && (g.nAlarmFlags & alarmMask) == 0) {
            continue;
        }
        dst->emplace_back();
        CopyFileRecord(&dst->back(), &r);
    }
    return 1;
}

void CVantorDlg::FillFileLists(BOOL bAllHours)
{
    ShowLoading();
    StopFileLists();
    const RECORD_KIND kind = GetFilterKind();
    const int hourMask = bAllHours ? -1 : GetFilterHourMask();
    CDlgPanelFile* page = GetFilePanel();
    SYSTEMTIME from{}, to{};
    if (page) {
        from = page->GetCalendar().GetDayStart();
        to = page->GetCalendar().GetDayEnd();
    }
    std::vector<SEARCH_FILE_RECORD> shown;
    FilterFiles(m_vecFiles, &shown, page ? &from : nullptr, page ? &to : nullptr, kind.nNormal,
                kind.nAlarmMask, hourMask);
    CDlgVideo* video = GetVideoDlg();
    std::vector<SEARCH_FILE_RECORD>* list = nullptr;
    if (video) {
        video->SetFileList(shown);
        list = video->GetFileList();
    }
    SetPreviewList(list);
    SetPickerList(list);
    SetChannelRecordList(list);
    if (page) {
        int year = 0, month = 0, day = 0;
        GetChosenDate(&year, &month, &day);
        page->GetFileListView().SetRecords(list);
        page->GetFileListView().SetEvents(&m_vecEvents, year, month, day);
    }

    if (list && !list->empty()) {
        m_hFilePage = page ? page->GetSafeHwnd() : nullptr;
        m_pFillPreview = page ? page->GetPreview() : nullptr;
        m_pFillTimeline = page ? &page->GetChannelRecord() : nullptr;
        // A recording named at the start plays before the worker makes the grid's previews and the
        // timeline: the user waits for its first picture, not for them.
        PlayOpenFile();
        m_dwListRun = NextRunId();
        m_bListRunning = true;
        if (m_threadList.Start(&CVantorDlg::ListThreadProc, this))
            return;
        m_bListRunning = false;
        m_dwListRun = 0;
    }
    // Nothing listed to play: the recording named at the start leaves the video page it opened on.
    if (!m_strOpenFile.IsEmpty())
        m_dlgTop.OnBtnFile();
    EnableFilterBar(TRUE);
    HideLoading();
}

void CVantorDlg::StopFileLists()
{
    if (m_threadList.IsStarted())
        m_threadList.Stop(INFINITE);
    m_bListRunning = false;
    m_dwListRun = 0;
    if (CDlgVideo* video = GetVideoDlg())
        video->Stop();
    CDlgPanelFile* page = GetFilePanel();
    if (page && page->GetPreview())
        page->GetPreview()->StopPreviewThread();
}

void CVantorDlg::SetPreviewList(std::vector<SEARCH_FILE_RECORD>* pFiles)
{
    CDlgPanelFile* page = GetFilePanel();
    CDlgPreview* grid = page ? page->GetPreview() : nullptr;
    if (!grid)
        return;
    grid->ResetTiles();
    if (pFiles && !pFiles->empty())
        grid->SetRecords(pFiles);
}

void CVantorDlg::SetPickerList(std::vector<SEARCH_FILE_RECORD>* pFiles)
{
    CDlgPanelVideo* videoPage = GetVideoPanel();
    if (!videoPage || !pFiles || pFiles->empty())
        return;
    videoPage->SetFileList(pFiles);
    videoPage->ClearPicker();
}

void CVantorDlg::SetChannelRecordList(std::vector<SEARCH_FILE_RECORD>* pFiles)
{
    CDlgPanelFile* page = GetFilePanel();
    if (!page || !pFiles || pFiles->empty())
        return;
    page->GetChannelRecord().SetFileList(pFiles);
    page->GetChannelRecord().Reset();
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

DWORD WINAPI CVantorDlg::ListThreadProc(LPVOID param)
{
    return param ? static_cast<CVantorDlg*>(param)->DoFillLists() : 0;
}

DWORD CVantorDlg::DoFillLists()
{
    const DWORD runId = m_dwListRun.load();
    const HANDLE stop = m_threadList.GetStopEvent();
    auto stopped = [&] { return ::WaitForSingleObject(stop, 0) == WAIT_OBJECT_0; };
    // The grid and the timeline do this part of their work away from their windows.
    if (m_pFillPreview)
        m_pFillPreview->MakePagePreviews(&m_threadList);
    if (!stopped()) {
        if (m_pFillTimeline)
            m_pFillTimeline->LoadRecords();
        if (m_hFilePage)
            ::PostMessage(m_hFilePage, WM_FILELIST_FILLED, 0, 0);
    }
    if (!stopped())
        PostFromWorker(WM_VIDEOPANEL_UPDATE, 0, 0);
    // Always: the loading popup must be hidden at the end of every fill.
    PostFromWorker(WM_LISTS_READY, runId, 0);
    m_bListRunning = false;
    return 0;
}

LRESULT CVantorDlg::OnVideoPanelUpdate(WPARAM, LPARAM)
{
    if (CDlgPanelVideo* videoPage = GetVideoPanel())
        videoPage->FillPicker();
    return 0;
}

LRESULT CVantorDlg::OnVideoPanelRefresh(WPARAM, LPARAM)
{
    if (CDlgPanelVideo* videoPage = GetVideoPanel())
        videoPage->FillPicker();
    PostMessage(WM_LISTS_READY, 0, 0);
    return 0;
}

// Reached twice per fill (from the worker and through the preview grid); only the first
// finds a file to play. A worker's report of an older fill is dropped.
LRESULT CVantorDlg::OnListsReady(WPARAM wParam, LPARAM)
{
    if (wParam != 0 && static_cast<DWORD>(wParam) != m_dwListRun.load()) {
        ++m_nStaleResults;
        return 0;
    }
    PlayOpenFile();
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
    if (m_nPage != PAGE_VIDEO || !IsVideoPageVisible())
        m_dlgTop.OnBtnVideo();
}

LRESULT CVantorDlg::OnListStop(WPARAM, LPARAM)
{
    StopFileLists();
    return 0;
}

// ---- Date pick, file-page commands, play requests --------------------------------------

// A day without a folder of its own is filtered from the kept result.
CString CVantorDlg::GetDayFolder(int year, int month, int day) const
{
    for (const std::vector<DAY_RECORD>* list : {&m_vecDays, &m_vecFileDays})
        for (const DAY_RECORD& d : *list)
            if (d.nYear == year && d.nMonth == month && d.nDay == day && d.szDir[0])
                return CString(Acsii2UnicodeStr(d.szDir));
    return CString();
}

LRESULT CVantorDlg::OnCalendarDate(WPARAM wParam, LPARAM)
{
    if (wParam != kCalendarDate)
        return 0;
    int year = 0, month = 0, day = 0;
    GetChosenDate(&year, &month, &day);
    const CString folder = GetDayFolder(year, month, day);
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
        // A removal names a position in the shown list: the record there is looked up
        // in the day's records by its identity, so a list changed meanwhile loses nothing else.
        CDlgVideo* video = GetVideoDlg();
        const std::vector<SEARCH_FILE_RECORD>* shown = video ? video->GetFileList() : nullptr;
        if (lParam >= 1 && shown && lParam <= static_cast<LPARAM>(shown->size()) && !RefuseWhileBusy()) {
            const RECORD_KEY key = KeyOf((*shown)[lParam - 1]);
            const BOOL chosen = !m_selKey.bValid || (m_selKey.strPath == key.strPath &&
                                                     CompareSystemTime(&m_selKey.stStart, &key.stStart) == 0);
            const int own = chosen ? FindOwnRecord(key) : -1;
            if (own >= 0) {
                m_vecFiles.erase(m_vecFiles.begin() + own);
                auto all = std::find_if(m_vecAllFiles.begin(), m_vecAllFiles.end(),
                                        [&](const SEARCH_FILE_RECORD& r) { return Matches(r, key); });
                if (all != m_vecAllFiles.end())
                    m_vecAllFiles.erase(all);
            }
            m_selKey = RECORD_KEY{};
        }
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

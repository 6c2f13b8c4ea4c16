/*
 * Searches a recording folder, or a single day, on a worker thread through the strova library. It
 * keeps the day, file and event records it finds under m_lockResult, for the UI thread to read.
 * Start copies the job and runs DoOpenFolder, which checks the folder, collects records through
 * static callbacks, sorts the files by start and posts result messages tagged with the run id. A
 * second worker, started by StartListFill, builds previews and timeline records at low priority
 * and ends by posting WM_LISTS_READY. Records are found again by a key of first path and start
 * time, so that one record can be copied, removed or have its files deleted in both the current
 * and the full list.
 */
#include "search/FolderSearch.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <numeric>

#include <strings.h>

#include "libs/strova/strova_search.h"

#include "common/AutoLock.h"
#include "common/CharsetConv.h"
#include "common/Language.h"
#include "common/LogFile.h"
#include "common/SysUtil.h"
#include "search/DlgPreview.h"
#include "search/WndCalendar.h"
#include "shell/Messages.h"
#include "shell/ShellText.h"
#include "telemetry/WndChannelRecord.h"

namespace
{
constexpr wchar_t kSeparator = L'/';
constexpr int kTextFileNotRead = 10501;
constexpr int kTextNoRecordings = 10502;
constexpr int kTextFolderNotRead = 10503;
constexpr int kTextOlderDisk = 10504;
constexpr int kTextFileEmpty = 10506;
constexpr int kTextFileDamaged = 10507;
constexpr int kTextDeleted = 20601;
constexpr int kTextNotDeleted = 20602;

// Run ids of both workers come from one counter, so no two runs ever share one.
DWORD NextRunId()
{
    static std::atomic<DWORD> counter{0};
    DWORD id = ++counter;
    // Zero is skipped when the counter wraps, because 0 marks no run in Start, Stop and the
    // list-fill pair.
    return id ? id : ++counter;
}

void Trace(const wchar_t* text)
{
    CLogFile::GetInstance()->LogText(2, text);
}

// The whole text: a path cut to fit a record would name another file, or none, and hide
// that the path itself does not fit.
std::string ToAnsi(const CString& text)
{
    return Unicode2AcsiiStr(text.GetString());
}

BOOL SamePluginName(const PLUGIN_NAME& name, const char* text)
{
    // At most the field's size is compared, so a name that fills the whole field without a
    // terminator still compares.
    return std::strncmp(name.szName, text, sizeof(name.szName)) == 0 ? TRUE : FALSE;
}

// Seconds since 1970 of a record's start, as the filter compares them.
DWORD StartSeconds(const SYSTEMTIME& st)
{
    // The time_t value is cut to 32 bits, the width the filter compares.
    return static_cast<DWORD>(SystemTimeToTimeT(&st));
}

CString DeleteText(BOOL deleted)
{
    return CString(CLanguage::GetInstance()->GetText(deleted ? kTextDeleted : kTextNotDeleted));
}

// Channel entry `to` takes entry `from`'s path and number.
void MoveEntry(FILE_GROUP* group, int from, int to)
{
    // Moving an entry onto itself is skipped; any other slot is copied whole, terminator included.
    if (from == to)
        return;
    std::memcpy(group->szPath[to], group->szPath[from], sizeof(group->szPath[to]));
    group->nChannel[to] = group->nChannel[from];
}
} // namespace

CFolderSearch::CFolderSearch() = default;

CFolderSearch::~CFolderSearch()
{
    // The window is cleared first, so the workers stopping below post nothing to it.
    m_hNotify = nullptr;
    Stop();
}

int CFolderSearch::CheckFile(const CString& path, CString* pFull)
{
    *pFull = path;
    std::error_code error;
    // Only a relative path is made absolute; if that fails, the path is checked as given.
    if (!path.IsEmpty() && path[0] != kSeparator) {
        const std::filesystem::path absolute = std::filesystem::absolute(path.Str(), error);
        if (!error)
            *pFull = CString(absolute.wstring());
    }
    // The search lists a recording only when a record can hold its full path with the
    // terminator: one that cannot be listed cannot be opened either.
    std::string ansi;
    if (!FitsRecord(*pFull, L"CFolderSearch::CheckFile recording not opened", &ansi))
        return STROVA_ERR_FAILED;
    PLUGIN_NAME plugin{};
    return STROVA_CheckFileName(ansi.c_str(), &plugin);
}

bool CFolderSearch::FitsRecord(const CString& path, const wchar_t* step, std::string* pAnsi)
{
    *pAnsi = ToAnsi(path);
    // The size must stay below STROVA_PATH_SIZE so the terminator still fits: with a limit of N
    // bytes, a path of N-1 bytes passes and one of N fails.
    if (pAnsi->size() < static_cast<size_t>(STROVA_PATH_SIZE))
        return true;
    CLogFile::GetInstance()->Log(2, L"%s: %s: its full path reaches the %d-byte limit of a record", step,
                                 path.GetString(), STROVA_PATH_SIZE);
    return false;
}

int CFolderSearch::FileCheckText(int checkResult)
{
    // Every code other than empty and damaged maps to the general not-read text.
    if (checkResult == STROVA_ERR_EMPTY)
        return kTextFileEmpty;
    return checkResult == STROVA_ERR_DAMAGED ? kTextFileDamaged : kTextFileNotRead;
}

// The older generation's viewer is no part of this player: an older disk is only named.
int CFolderSearch::FolderCheckText(int checkResult)
{
    if (checkResult == STROVA_ERR_OLDER)
        return kTextOlderDisk;
    return checkResult == STROVA_ERR_NOTHING ? kTextNoRecordings : kTextFolderNotRead;
}

// ---- Search worker -----------------------------------------------------------------

BOOL CFolderSearch::Start(const SEARCH_JOB& job)
{
    // The previous run is stopped and waited for before m_job is overwritten, because its worker
    // reads the job by reference.
    Stop();
    if (job.strPath.IsEmpty())
        return FALSE;
    // The job stays as it is while a run lasts: this one waited for the last to stop.
    m_job = job;
    // The id is set before the thread starts so that DoOpenFolder reads its own run's id; a failed
    // start puts both back to idle.
    m_dwSearchRun = NextRunId();
    m_bSearchRunning = true;
    if (m_threadSearch.Start(&CFolderSearch::SearchThreadProc, this))
        return TRUE;
    m_bSearchRunning = false;
    m_dwSearchRun = 0;
    return FALSE;
}

void CFolderSearch::Stop()
{
    // Stop(INFINITE) blocks the caller until the worker has returned; list filling is stopped as
    // well.
    if (m_threadSearch.IsStarted())
        m_threadSearch.Stop(INFINITE);
    m_dwSearchRun = 0;
    m_bSearchRunning = false;
    StopListFill();
}

DWORD WINAPI CFolderSearch::SearchThreadProc(LPVOID param)
{
    if (param)
        static_cast<CFolderSearch*>(param)->DoOpenFolder();
    return 0;
}

BOOL CFolderSearch::StopRequested() const
{
    // Polls the stop event without waiting; DoOpenFolder and OpenFolder check it between their
    // steps.
    return ::WaitForSingleObject(m_threadSearch.GetStopEvent(), 0) == WAIT_OBJECT_0;
}

void CFolderSearch::Post(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window, which the destructor sets, turns posting into a no-op.
    const HWND hwnd = m_hNotify.load();
    if (hwnd)
        ::PostMessage(hwnd, message, wParam, lParam);
}

DWORD CFolderSearch::DoOpenFolder()
{
    Trace(L"CFolderSearch::DoOpenFolder()---1");
    const SEARCH_JOB& job = m_job;
    // The id is read once, so every message from this run carries the same value.
    const DWORD runId = m_dwSearchRun.load();
    const int checkResult = OpenFolder(job);
    Trace(L"CFolderSearch::DoOpenFolder()---2");
    // A stopped run posts nothing, not even its failure.
    if (StopRequested()) {
        m_bSearchRunning = false;
        return 0;
    }
    // A failed check is posted, and the scanned or done messages still follow it.
    if (checkResult != 0)
        Post(WM_SEARCH_FAILED, runId, checkResult);
    if (job.bFolderMode) {
        Post(WM_FOLDER_SCANNED, runId, 0);
    } else {
        // Day mode saves the full result in m_vecAllFiles and narrows m_vecFiles to the job's
        // date; nothing is narrowed when there are no day records.
        SelectDayFiles(TRUE, job.nYear, job.nMonth, job.nDay);
        Post(WM_SEARCH_EVENTS, runId, 0);
        Post(WM_SEARCH_DONE, runId, 0);
    }
    m_bSearchRunning = false;
    return 0;
}

void CFolderSearch::ClearResults(BOOL bFolderMode)
{
    CAutoLock lock(&m_lockResult);
    m_vecFiles.clear();
    m_vecFileStarts.clear();
    m_vecEvents.clear();
    // The day lists are kept through a day-mode search, so the days from the last folder scan stay
    // available.
    if (bFolderMode) {
        m_vecDays.clear();
        m_vecFileDays.clear();
    }
    m_szPluginName = PLUGIN_NAME{};
    m_folderInfo = FOLDER_INFO{};
    m_ioInfo = IO_INFO{};
}

int CFolderSearch::OpenFolder(const SEARCH_JOB& job)
{
    Trace(L"CFolderSearch::OpenFolder---1");
    CString path = job.strPath;
    // The trailing separator is added in folder mode only; Start refused an empty path, so the
    // last character exists.
    if (job.bFolderMode && path[path.GetLength() - 1] != kSeparator)
        path += kSeparator;
    ClearResults(job.bFolderMode);
    const std::string ansiPath = ToAnsi(path);
    // The check fills its own copies: the results are only written under the lock.
    PLUGIN_NAME plugin{};
    FOLDER_INFO folder{};
    IO_INFO io{};
    int result = 0;
    // With a file to open, only that file is checked; the searches below still walk the folder
    // path.
    if (!job.strOpenFile.IsEmpty())
        result = STROVA_CheckFileName(ToAnsi(job.strOpenFile).c_str(), &plugin);
    else
        result = STROVA_CheckFolder(ansiPath.c_str(), 0, 0, 0, &plugin, &folder, &io);
    {
        CAutoLock lock(&m_lockResult);
        m_szPluginName = plugin;
        m_folderInfo = folder;
        m_ioInfo = io;
    }
    Trace(L"CFolderSearch::OpenFolder---3");
    if (result != 0) {
        CLogFile::GetInstance()->Log(2, L"CFolderSearch::OpenFolder---3 check result %d", result);
        // Only the plain plug-in's answer marks an older-generation disk.
        if (result == STROVA_ERR_OLDER && !SamePluginName(plugin, STROVA_PLUGIN_PLAIN))
            return STROVA_ERR_FAILED;
        return result;
    }

    // Day records are gathered only in folder mode, while files and events are gathered in both
    // modes.
    if (job.bFolderMode)
        STROVA_SearchDay(ansiPath.c_str(), &plugin, this, &CFolderSearch::SearchDayCallback);
    STROVA_SearchFile(ansiPath.c_str(), &plugin, this, &CFolderSearch::SearchFileCallback);
    STROVA_SearchEvent(ansiPath.c_str(), &plugin, this, &CFolderSearch::SearchEventCallback);
    Trace(L"CFolderSearch::OpenFolder---7");
    // A disk whose files lie only below its days: the earliest day is searched once more.
    std::string dayDir;
    {
        CAutoLock lock(&m_lockResult);
        // The front is the earliest day, because InsertDayRecord keeps the list in ascending date
        // order; the retry is skipped for the recorder plug-in and whenever files were already
        // found.
        if (job.bFolderMode && !m_vecDays.empty() && !SamePluginName(plugin, STROVA_PLUGIN_RECORDER) &&
            m_vecFiles.empty())
            dayDir = m_vecDays.front().szDir;
    }
    // The retry is also skipped once a stop has been requested.
    if (!dayDir.empty() && !StopRequested()) {
        Trace(L"CFolderSearch::OpenFolder---8");
        STROVA_SearchFile(dayDir.c_str(), &plugin, this, &CFolderSearch::SearchFileCallback);
        STROVA_SearchEvent(dayDir.c_str(), &plugin, this, &CFolderSearch::SearchEventCallback);
        Trace(L"CFolderSearch::OpenFolder---10");
    }
    CAutoLock lock(&m_lockResult);
    // The files are sorted once, after all searches, rather than on each insert.
    SortFileRecords(&m_vecFiles, &m_vecFileStarts);
    // Files that only carry a video's name pass the check: the folder still holds nothing to play.
    if (job.bFolderMode && m_vecFiles.empty() && m_vecDays.empty())
        return STROVA_ERR_NOTHING;
    return 0;
}

int CFolderSearch::SearchDayCallback(const DAY_RECORD* day, void* user)
{
    // Every callback returns 0 and ignores a null record or a null owner.
    if (!day || !user)
        return 0;
    auto* self = static_cast<CFolderSearch*>(user);
    CAutoLock lock(&self->m_lockResult);
    InsertDayRecord(&self->m_vecDays, *day);
    return 0;
}

int CFolderSearch::SearchFileCallback(const FILE_GROUP* group, void* user)
{
    if (group && user)
        static_cast<CFolderSearch*>(user)->AddFileRecord(*group);
    return 0;
}

int CFolderSearch::SearchEventCallback(const EVENT_RECORD* event, void* user)
{
    if (!event || !user)
        return 0;
    auto* self = static_cast<CFolderSearch*>(user);
    CAutoLock lock(&self->m_lockResult);
    InsertEventRecord(&self->m_vecEvents, *event);
    return 0;
}

void CFolderSearch::AddFileRecord(const FILE_GROUP& group)
{
    CAutoLock lock(&m_lockResult);
    // Each file adds the date of its start, and also the next date when it runs past midnight, so
    // a file that starts late in the evening is found on both days.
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

void CFolderSearch::AddRecordDate(const SYSTEMTIME& date, const FILE_GROUP& group)
{
    // A date that is already listed is not added again, so only the first file of a date supplies
    // its folder.
    for (const DAY_RECORD& d : m_vecFileDays)
        if (d.nYear == date.wYear && d.nMonth == date.wMonth && d.nDay == date.wDay)
            return;
    const char* path = group.szPath[0];
    const char* cut = std::strrchr(path, '/');
    // A path without a separator adds no date.
    if (!cut)
        return;
    DAY_RECORD day{};
    day.nYear = date.wYear;
    day.nMonth = date.wMonth;
    day.nDay = date.wDay;
    // The folder is the path up to and including its last separator, cut so that the last byte of
    // the zeroed record remains its terminator.
    const size_t length = std::min<size_t>(static_cast<size_t>(cut - path) + 1, sizeof(day.szDir) - 1);
    std::memcpy(day.szDir, path, length);
    m_vecFileDays.push_back(day);
}

// ---- Results ----------------------------------------------------------------------

// Runs on the UI thread, or on the search worker after a day-mode search.
void CFolderSearch::SelectDayFiles(BOOL bKeepAll, int year, int month, int day)
{
    CAutoLock lock(&m_lockResult);
    if (m_vecDays.empty())
        return;
    // With bKeepAll FALSE, the full list saved by an earlier TRUE call is restored before
    // filtering, so picking a new date does not filter an already narrowed list.
    if (!bKeepAll)
        m_vecFiles = m_vecAllFiles;
    std::vector<SEARCH_FILE_RECORD> chosen;
    for (const SEARCH_FILE_RECORD& r : m_vecFiles)
        if (RecordCoversDate(&r, year, month, day))
            chosen.push_back(r);
    // With bKeepAll TRUE, the current list becomes the full list, and then m_vecFiles keeps only
    // the records that cover the date.
    if (bKeepAll)
        m_vecAllFiles = m_vecFiles;
    m_vecFiles.swap(chosen);
}

PLUGIN_NAME CFolderSearch::GetPluginName() const
{
    CAutoLock lock(&m_lockResult);
    return m_szPluginName;
}

CString CFolderSearch::GetDayFolder(int year, int month, int day)
{
    CAutoLock lock(&m_lockResult);
    // Folders from day records are tried before those taken from file paths, and an entry with an
    // empty folder is passed over.
    for (const std::vector<DAY_RECORD>* list : {&m_vecDays, &m_vecFileDays})
        for (const DAY_RECORD& d : *list)
            if (d.nYear == year && d.nMonth == month && d.nDay == day && d.szDir[0])
                return CString(Acsii2UnicodeStr(d.szDir));
    return CString();
}

void CFolderSearch::LoadCalendarDates(CWndCalendar* calendar, const CString& openFile)
{
    if (!calendar)
        return;
    CAutoLock lock(&m_lockResult);
    // A disk without day folders: the calendar makes the days from the records.
    calendar->LoadDates(&m_vecDays, &m_vecFiles, m_vecFileDays);
    if (openFile.IsEmpty())
        return;
    const std::string open = ToAnsi(openFile);
    // Each channel path is compared without regard to case, and every matching record selects its
    // start date.
    for (const SEARCH_FILE_RECORD& r : m_vecFiles)
        for (int i = 0; i < r.group.nCount && i < STROVA_MAX_CHANNELS; ++i)
            if (strcasecmp(r.group.szPath[i], open.c_str()) == 0)
                calendar->SelectDate(r.group.stStart.wYear, r.group.stStart.wMonth, r.group.stStart.wDay);
}

void CFolderSearch::FilterDayFiles(std::vector<SEARCH_FILE_RECORD>* dst, const SYSTEMTIME* from,
                                   const SYSTEMTIME* to, int normal, int alarmMask, int hourMask)
{
    CAutoLock lock(&m_lockResult);
    FilterFiles(m_vecFiles, dst, from, to, normal, alarmMask, hourMask);
}

// ---- List-fill worker ----------------------------------------------------------------

BOOL CFolderSearch::StartListFill(const FILL_TARGETS& targets)
{
    // The previous fill is stopped and waited for before its targets are replaced.
    StopListFill();
    m_fill = targets;
    m_dwListRun = NextRunId();
    m_bListRunning = true;
    if (m_threadList.Start(&CFolderSearch::ListThreadProc, this))
        return TRUE;
    m_bListRunning = false;
    m_dwListRun = 0;
    return FALSE;
}

void CFolderSearch::StopListFill()
{
    if (m_threadList.IsStarted())
        m_threadList.Stop(INFINITE);
    m_bListRunning = false;
    m_dwListRun = 0;
}

DWORD WINAPI CFolderSearch::ListThreadProc(LPVOID param)
{
    return param ? static_cast<CFolderSearch*>(param)->DoFillLists() : 0;
}

DWORD CFolderSearch::DoFillLists()
{
    // The id is read before any work starts, so WM_LISTS_READY carries this fill's id.
    const DWORD runId = m_dwListRun.load();
    const HANDLE stop = m_threadList.GetStopEvent();
    auto stopped = [&] { return ::WaitForSingleObject(stop, 0) == WAIT_OBJECT_0; };
    // Background work: a recording playing at the same time (the one named at the start plays
    // while this runs) comes first on the cores.
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_LOWEST);
    // The grid and the timeline do this part of their work away from their windows.
    if (m_fill.pPreview)
        m_fill.pPreview->MakePagePreviews(&m_threadList);
    // The timeline and the file page are skipped once a stop is requested; the file page is told
    // directly, not through the notify window.
    if (!stopped()) {
        if (m_fill.pTimeline)
            m_fill.pTimeline->LoadRecords();
        if (m_fill.hFilePage)
            ::PostMessage(m_fill.hFilePage, WM_FILELIST_FILLED, 0, 0);
    }
    if (!stopped())
        Post(WM_VIDEOPANEL_UPDATE, 0, 0);
    // Always: the loading popup must be hidden at the end of every fill.
    Post(WM_LISTS_READY, runId, 0);
    m_bListRunning = false;
    return 0;
}

// ---- Records by identity -------------------------------------------------------------

CFolderSearch::RECORD_KEY CFolderSearch::KeyOf(const SEARCH_FILE_RECORD& record)
{
    RECORD_KEY key;
    // A record without entries is keyed by an empty path.
    key.strPath = record.group.nCount > 0 ? record.group.szPath[0] : "";
    key.stStart = record.group.stStart;
    key.bValid = TRUE;
    return key;
}

BOOL CFolderSearch::Matches(const SEARCH_FILE_RECORD& record, const RECORD_KEY& key)
{
    if (!key.bValid)
        return FALSE;
    const char* first = record.group.nCount > 0 ? record.group.szPath[0] : "";
    // The raw bytes of both start times must match as well, so every SYSTEMTIME field counts; an
    // invalid key never matches.
    return key.strPath == first && CompareSystemTime(&record.group.stStart, &key.stStart) == 0 &&
           std::memcmp(&record.group.stStart, &key.stStart, sizeof(SYSTEMTIME)) == 0;
}

int CFolderSearch::FindRecord(const RECORD_KEY& key)
{
    CAutoLock lock(&m_lockResult);
    // The first match wins. The index is valid only while the lock is held, so the callers below
    // keep the lock around FindRecord and around their use of the index.
    for (size_t i = 0; i < m_vecFiles.size(); ++i)
        if (Matches(m_vecFiles[i], key))
            return static_cast<int>(i);
    return -1;
}

BOOL CFolderSearch::CopyRecord(const RECORD_KEY& key, SEARCH_FILE_RECORD* pRecord)
{
    CAutoLock lock(&m_lockResult);
    const int own = FindRecord(key);
    if (own < 0)
        return FALSE;
    *pRecord = m_vecFiles[own];
    return TRUE;
}

BOOL CFolderSearch::RemoveRecord(const RECORD_KEY& key)
{
    CAutoLock lock(&m_lockResult);
    const int own = FindRecord(key);
    if (own < 0)
        return FALSE;
    m_vecFiles.erase(m_vecFiles.begin() + own);
    // The full list may hold the record at another index, so it is searched on its own, and only
    // its first match is erased.
    auto all = std::find_if(m_vecAllFiles.begin(), m_vecAllFiles.end(),
                            [&](const SEARCH_FILE_RECORD& r) { return Matches(r, key); });
    if (all != m_vecAllFiles.end())
        m_vecAllFiles.erase(all);
    return TRUE;
}

// The changed record replaces its copy in the whole result, found by the identity it
// had before; a record without entries leaves both lists.
CString CFolderSearch::DeleteRecordFiles(const RECORD_KEY& key, const char* target,
                                         SEARCH_FILE_RECORD* pChanged)
{
    CAutoLock lock(&m_lockResult);
    const int own = FindRecord(key);
    if (own < 0)
        return CString();
    const CString report = DeleteEntries(&m_vecFiles[own].group, target);
    // A copy is taken so that pChanged and the twin update do not depend on an element that may be
    // erased below.
    const SEARCH_FILE_RECORD changed = m_vecFiles[own];
    if (pChanged)
        *pChanged = changed;
    // The twin is found by the key's original identity, because deleting the first entry can
    // change the record's own key.
    auto twin = std::find_if(m_vecAllFiles.begin(), m_vecAllFiles.end(),
                             [&](const SEARCH_FILE_RECORD& r) { return Matches(r, key); });
    if (changed.group.nCount == 0) {
        m_vecFiles.erase(m_vecFiles.begin() + own);
        if (twin != m_vecAllFiles.end())
            m_vecAllFiles.erase(twin);
    } else if (twin != m_vecAllFiles.end()) {
        // Only the group is copied into the twin.
        std::memcpy(&twin->group, &changed.group, sizeof(FILE_GROUP));
    }
    return report;
}

// Walks the first `count` entries: a file is deleted once, and the entries right after
// it that name the same file leave with it; a file that stays keeps its entry.
CString CFolderSearch::DeleteEntries(FILE_GROUP* group, const char* target)
{
    // Entries beyond the channel limit are ignored, even when nCount is larger.
    const int count = std::min(group->nCount, static_cast<int>(STROVA_MAX_CHANNELS));
    int kept = 0;
    CString report;
    for (int j = 0; j < count;) {
        const char* path = group->szPath[j];
        // With a null target every entry's file is deleted; otherwise entries that name other
        // files are kept and move down to close the gaps.
        if (target && std::strncmp(path, target, STROVA_PATH_SIZE) != 0) {
            MoveEntry(group, j, kept++);
            ++j;
            continue;
        }
        const CString wide(Acsii2UnicodeStr(path));
        if (::DeleteFileW(wide)) {
            int next = j + 1;
            report.AppendFormat(L"%s %s\r\n", wide.GetString(), DeleteText(TRUE).GetString());
            // Example: for entries A, A, B with target A, A is deleted and reported twice, B moves
            // to slot 0, and nCount becomes 1.
            while (next < count && std::strncmp(group->szPath[next], path, STROVA_PATH_SIZE) == 0) {
                report.AppendFormat(L"%s %s\r\n", wide.GetString(), DeleteText(TRUE).GetString());
                ++next;
            }
            j = next;
        } else {
            // A file that could not be deleted stays, and a following entry with the same path
            // tries the deletion again.
            report.AppendFormat(L"%s %s\r\n", wide.GetString(), DeleteText(FALSE).GetString());
            MoveEntry(group, j, kept++);
            ++j;
        }
    }
    group->nCount = kept;
    // Freed slots are zeroed, so no stale path is left beyond the new count.
    for (int i = kept; i < count; ++i) {
        std::memset(group->szPath[i], 0, sizeof(group->szPath[i]));
        group->nChannel[i] = 0;
    }
    return report;
}

// ---- Record rules --------------------------------------------------------------------

int CFolderSearch::FilterFiles(const std::vector<SEARCH_FILE_RECORD>& src,
                               std::vector<SEARCH_FILE_RECORD>* dst, const SYSTEMTIME* from,
                               const SYSTEMTIME* to, int normal, int alarmMask, int hourMask)
{
    // The time test runs only when both bounds are given.
    const BOOL timeTest = from && to;
    const DWORD first = timeTest ? StartSeconds(*from) : 0;
    const DWORD last = timeTest ? StartSeconds(*to) : 0;
    for (const SEARCH_FILE_RECORD& r : src) {
        const FILE_GROUP& g = r.group;
        if (timeTest) {
            const DWORD s = StartSeconds(g.stStart);
            const DWORD end = s + static_cast<DWORD>(g.nDurationMs / 1000);
            // Overlap counts with both bounds included. Searching from 10:00 to 11:00, a record
            // that starts at 09:50 and lasts 15 minutes ends at 10:05 and is kept; one that ends
            // at 09:59 is not.
            if (s > last || end < first)
                continue;
        }
        // Bit h of hourMask admits start hour h, and -1 admits every hour; for example, hourMask
        // 0x3 admits hours 0 and 1.
        if (hourMask != -1 && ((static_cast<DWORD>(hourMask) >> (g.stStart.wHour & 31)) & 1u) == 0)
            continue;
        // Records without alarm flags pass only when normal is set; flagged records pass when
        // alarmMask is -1 or shares a bit with their flags.
        if (g.nAlarmFlags == 0) {
            if (!normal)
                continue;
        } else if (alarmMask != -1 && (g.nAlarmFlags & alarmMask) == 0) {
            continue;
        }
        dst->emplace_back();
        CopyFileRecord(&dst->back(), &r);
    }
    // Always returns 1; matches are appended to dst, which is not cleared first.
    return 1;
}

// Days by date key; a day already present goes in front of its twin.
void CFolderSearch::InsertDayRecord(std::vector<DAY_RECORD>* days, const DAY_RECORD& day)
{
    auto key = [](const DAY_RECORD& r) {
        // For example, month 3 and day 7 give (year << 16) | 0x0307, so the keys sort by year,
        // then month, then day.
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
void CFolderSearch::InsertEventRecord(std::vector<EVENT_RECORD>* events, const EVENT_RECORD& event)
{
    // The list must already be in time order; partition_point finds the first event later than the
    // new one.
    const auto at = std::partition_point(events->begin(), events->end(), [&](const EVENT_RECORD& e) {
        return CompareSystemTime(&event.stTime, &e.stTime) >= 0;
    });
    events->insert(at, event);
}

void CFolderSearch::AppendFileRecord(std::vector<SEARCH_FILE_RECORD>* files, std::vector<LONGLONG>* starts,
                                     const FILE_GROUP& group)
{
    SEARCH_FILE_RECORD source{};
    std::memcpy(&source.group, &group, sizeof(group));
    files->emplace_back();
    CopyFileRecord(&files->back(), &source);
    // starts stays aligned with files: entry i holds the start seconds of record i.
    starts->push_back(SystemTimeToTimeT(&group.stStart));
}

// Stable: records with equal starts keep their order of arrival.
void CFolderSearch::SortFileRecords(std::vector<SEARCH_FILE_RECORD>* files, std::vector<LONGLONG>* starts)
{
    // An already sorted list is left untouched.
    if (std::is_sorted(starts->begin(), starts->end()))
        return;
    // order[i] names the record that belongs at position i after sorting.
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
        // Example: starts 30, 10, 20 give order 1, 2, 0. The cycle from 0 moves record 1 to slot
        // 0, then record 2 to slot 1, then the held record 0 to slot 2, giving 10, 20, 30.
        for (size_t from = order[to]; from != first; from = order[to]) {
            std::memcpy(&(*files)[to], &(*files)[from], sizeof(held));
            (*starts)[to] = (*starts)[from];
            // Marking each filled slot as placed keeps later starting points from walking the same
            // cycle again.
            order[to] = to;
            to = from;
        }
        std::memcpy(&(*files)[to], &held, sizeof(held));
        (*starts)[to] = heldStart;
        order[to] = to;
    }
}

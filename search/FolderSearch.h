#pragma once

// The folder search behind the file page: the search worker that asks the playback
// library for a folder's days, recordings and events, the records it found and their
// lock, the day selection, the record filter, the list-fill worker and the record edits
// of a deletion. The main window owns one and does the window work around it.
//
// Threads: the UI thread calls every member except the library's callbacks, which run
// on the search worker. Workers never touch a window's state: what they find reaches
// the notify window as a posted message stamped with their run id (WM_SEARCH_FAILED,
// WM_FOLDER_SCANNED, WM_SEARCH_EVENTS and WM_SEARCH_DONE from a search; WM_VIDEOPANEL_UPDATE
// and WM_LISTS_READY from a list fill), and a message whose run is no longer current is
// stale. Every access to the records holds GetLock(), on the workers and on the UI thread
// while a worker may run.

#include <atomic>
#include <string>
#include <vector>

#include "platform/afx/String.h"
#include "platform/win/Win32.h"

#include "common/MutexLock.h"
#include "common/ThreadBase.h"
#include "libs/strova/strova_types.h"

class CDlgPreview;
class CWndCalendar;
class CWndChannelRecord;

class CFolderSearch
{
public:
    enum
    {
        // A check that found nothing to search (wParam run id, lParam the check's result).
        WM_SEARCH_FAILED = 0x1451,
    };
    // What one run of the search worker works on, fixed when it starts.
    struct SEARCH_JOB
    {
        CString strPath;
        CString strOpenFile; // a recording opened on its own: only it is checked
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
    // What the list-fill worker works on, taken from the windows on the UI thread.
    struct FILL_TARGETS
    {
        HWND hFilePage = nullptr; // told WM_FILELIST_FILLED when the timeline is loaded
        CDlgPreview* pPreview = nullptr;
        CWndChannelRecord* pTimeline = nullptr;
    };

    CFolderSearch();
    // Stops both workers.
    ~CFolderSearch();
    CFolderSearch(const CFolderSearch&) = delete;
    CFolderSearch& operator=(const CFolderSearch&) = delete;

    // The window the workers post to; null drops what they report.
    void SetNotifyWindow(HWND hwnd) { m_hNotify = hwnd; }

    // The playback library's check of a recording file: 0 when it plays, else why not
    // (STROVA_ERR_*). *pFull receives the path made absolute (a bare name lies in the
    // current folder). A full path that reaches STROVA_PATH_SIZE bytes fails
    // (STROVA_ERR_FAILED) with a log line that says why.
    static int CheckFile(const CString& path, CString* pFull);
    // The path as a record holds it (UTF-8), in *pAnsi. False, with one log line that starts with
    // `step` and gives the path and the reason, when a record cannot hold it with its terminator:
    // cut to fit, it would name another file.
    static bool FitsRecord(const CString& path, const wchar_t* step, std::string* pAnsi);
    // The language texts that say why a file does not play, and why a folder's check
    // (WM_SEARCH_FAILED) found nothing to search.
    static int FileCheckText(int checkResult);
    static int FolderCheckText(int checkResult);

    // ---- search worker
    // Stops a running search, then starts one for the job (not for an empty path).
    // TRUE when the worker started.
    BOOL Start(const SEARCH_JOB& job);
    // Stops the search worker and the list-fill worker. The library's search cannot be
    // interrupted: the wait lasts until its call returns.
    void Stop();
    // TRUE while the search worker or the list-fill worker has work in hand.
    BOOL IsBusy() const { return m_bSearchRunning.load() || m_bListRunning.load(); }
    // The current runs of the two workers (0: none); results of other runs are stale.
    DWORD GetRunId() const { return m_dwSearchRun.load(); }
    DWORD GetListRunId() const { return m_dwListRun.load(); }

    // ---- list-fill worker
    // Starts the worker that makes the grid's previews and loads the timeline; it ends
    // with WM_LISTS_READY in every case. FALSE when it did not start.
    BOOL StartListFill(const FILL_TARGETS& targets);
    void StopListFill();

    // ---- results; read on the UI thread while no worker runs, or under the lock
    CMutexLock& GetLock() { return m_lockResult; }
    // The records of the chosen day (all records until a day is chosen).
    const std::vector<SEARCH_FILE_RECORD>& GetDayFiles() const { return m_vecFiles; }
    const std::vector<SEARCH_FILE_RECORD>* GetDayFilesPtr() const { return &m_vecFiles; }
    // Every record of the last folder search.
    const std::vector<SEARCH_FILE_RECORD>& GetAllFiles() const { return m_vecAllFiles; }
    const std::vector<DAY_RECORD>& GetDays() const { return m_vecDays; }
    // The days the records start on (and end on, past midnight), with their folders.
    const std::vector<DAY_RECORD>& GetFileDays() const { return m_vecFileDays; }
    const std::vector<EVENT_RECORD>& GetEvents() const { return m_vecEvents; }
    // A copy, taken under the lock: the worker writes it while it checks a folder.
    PLUGIN_NAME GetPluginName() const;
    const IO_INFO& GetIoInfo() const { return m_ioInfo; }

    // Keeps the records of the date among the day's records; bKeepAll first keeps the
    // whole result, otherwise the whole result is chosen from again. Locks.
    void SelectDayFiles(BOOL bKeepAll, int year, int month, int day);
    // The folder of a day the search found; empty for a day without a folder of its own.
    CString GetDayFolder(int year, int month, int day);
    // Marks the found days on the calendar; a recording opened on its own selects its date.
    void LoadCalendarDates(CWndCalendar* calendar, const CString& openFile);
    // The day's records that the filter keeps (see FilterFiles). Locks.
    void FilterDayFiles(std::vector<SEARCH_FILE_RECORD>* dst, const SYSTEMTIME* from, const SYSTEMTIME* to,
                        int normal, int alarmMask, int hourMask);

    // ---- records by identity; UI thread
    static RECORD_KEY KeyOf(const SEARCH_FILE_RECORD& record);
    static BOOL Matches(const SEARCH_FILE_RECORD& record, const RECORD_KEY& key);
    // The index of the record among the day's records; -1 when it is not there.
    int FindRecord(const RECORD_KEY& key);
    // Copies the record out of the day's records; FALSE when it is not there.
    BOOL CopyRecord(const RECORD_KEY& key, SEARCH_FILE_RECORD* pRecord);
    // Takes the record out of the day's records and the whole result; FALSE when absent.
    BOOL RemoveRecord(const RECORD_KEY& key);
    // Deletes the files of the record the key names (only the entries of target when
    // given) and reports each. The record keeps the entries whose files stay, in the
    // day's records and the whole result; one without entries leaves both. *pChanged
    // receives the record as it now is. Empty report when the record is not there.
    CString DeleteRecordFiles(const RECORD_KEY& key, const char* target, SEARCH_FILE_RECORD* pChanged);
    // Deletes the walked entries' files and reports each; entries whose path is not
    // target (when given) stay untouched.
    static CString DeleteEntries(FILE_GROUP* group, const char* target);

    // ---- the record rules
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

    // The library's search callbacks; they run on the search worker and take the lock.
    static int SearchDayCallback(const DAY_RECORD* day, void* user);
    static int SearchFileCallback(const FILE_GROUP* group, void* user);
    static int SearchEventCallback(const EVENT_RECORD* event, void* user);

private:
    static DWORD WINAPI SearchThreadProc(LPVOID param);
    DWORD DoOpenFolder();
    // The check's result: 0 searched, STROVA_ERR_OLDER an older-generation disk,
    // STROVA_ERR_NOTHING nothing to search or a folder search that found no recording,
    // another value unreadable.
    int OpenFolder(const SEARCH_JOB& job);
    void ClearResults(BOOL bFolderMode);
    BOOL StopRequested() const;
    void Post(UINT message, WPARAM wParam, LPARAM lParam);
    void AddFileRecord(const FILE_GROUP& group);
    void AddRecordDate(const SYSTEMTIME& date, const FILE_GROUP& group);
    static DWORD WINAPI ListThreadProc(LPVOID param);
    DWORD DoFillLists();

    std::atomic<HWND> m_hNotify{nullptr};
    SEARCH_JOB m_job;
    CThreadBase m_threadSearch;
    CThreadBase m_threadList;
    std::atomic<bool> m_bSearchRunning{false};
    std::atomic<bool> m_bListRunning{false};
    std::atomic<DWORD> m_dwSearchRun{0};
    std::atomic<DWORD> m_dwListRun{0};
    FILL_TARGETS m_fill;
    // Guards everything below.
    mutable CMutexLock m_lockResult;
    PLUGIN_NAME m_szPluginName{};
    IO_INFO m_ioInfo{};
    FOLDER_INFO m_folderInfo{};
    std::vector<SEARCH_FILE_RECORD> m_vecFiles;
    std::vector<LONGLONG> m_vecFileStarts; // start of each record of m_vecFiles while a search fills it
    std::vector<SEARCH_FILE_RECORD> m_vecAllFiles;
    std::vector<EVENT_RECORD> m_vecEvents;
    std::vector<DAY_RECORD> m_vecDays;
    std::vector<DAY_RECORD> m_vecFileDays;
};

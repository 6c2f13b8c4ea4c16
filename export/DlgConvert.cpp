/*
 * Modeless dialog that converts recordings. It converts the checked channels of one group, either
 * each to its own AVI or all together to one MP4, or, in merge mode, each checked channel's
 * recordings of the day within a time-of-day range. OnStart checks the input into m_nQueue, a list
 * of rows that the start functions consume one slot at a time by setting the slot to -1. StartJob
 * opens a job through CAVConvertor, names its output and starts it. ConvertCallBack posts the
 * library's reports back as WM_EXPORT_PROGRESS, and OnConvertProgress closes the finished job and
 * then starts the next one or calls FinishRun. m_nRunResult, m_bJobFailed, m_nFilesWritten and
 * m_bNotifyDone carry the run's state from job to job.
 */
#include "export/DlgConvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/win/Win32.h"
#include "platform/win/WinShellShow.h"

#include "common/CharsetConv.h"
#include "common/FileUtil.h"
#include "common/Language.h"
#include "common/TextIds.h"
#include "res/Resource.h"
#include "shell/MainServices.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "uikit/BrowseFolder.h"
#include "uikit/ControlUtil.h"
#include "export/AVConvertor.h"
#include "export/ConvertNames.h"
#include "export/ModelessDlg.h"

namespace
{
// Each control id is paired with its text id; SetTexts sets every label through LangText.
const struct
{
    int id;
    int text;
} kControlTexts[] = {
    {IDC_CONVERT_MERGE, 11075},       {IDC_CONVERT_CHANNEL_LABEL, 11051},  {IDC_CONVERT_SPAN_LABEL, 11086},
    {IDC_CONVERT_RANGE_LABEL, 11089}, {IDC_CONVERT_TO_LABEL, 11093},       {IDC_CONVERT_NAMING_LABEL, 10106},
    {IDC_CONVERT_AUDIO_LABEL, 11091}, {IDC_CONVERT_MP4_LABEL, 11090},      {IDC_CONVERT_FOLDER_LABEL, 11054},
    {IDC_CONVERT_BROWSE, 11057},      {IDC_CONVERT_OPEN_FOLDER, 11058},    {IDC_CONVERT_FILE_LABEL, 11061},
    {IDC_CONVERT_OPEN_FILE, 11058},   {IDC_CONVERT_PROGRESS_LABEL, 11055}, {IDC_CONVERT_START_STOP, 11059},
};

constexpr std::size_t kPathBytes = STROVA_PATH_SIZE;
// Longest merge range, in seconds, checked in CheckInput.
constexpr int kMaxMergeSeconds = 3600;
constexpr int kTextFinished = 11082;
constexpr int kTextNotWritten = 11094;
constexpr int kTextNothingInRange = 11078;
constexpr int kTextSourceUnreadable = 11097;

// Reads at most 260 bytes, so a path field filled to its end is not overrun.
CString FieldText(const char* field)
{
    return CString(Acsii2UnicodeStr(field, static_cast<int>(strnlen(field, kPathBytes))).c_str());
}

// Uses the same split into days and leftover seconds as convert::AddSeconds.
COleDateTime PlusSeconds(const COleDateTime& t, long long seconds)
{
    COleDateTimeSpan span;
    span.SetDateTimeSpan(static_cast<LONG>(seconds / 86400), 0, 0, static_cast<int>(seconds % 86400));
    return t + span;
}

SYSTEMTIME AsSystemTime(const COleDateTime& t)
{
    SYSTEMTIME st{};
    t.GetAsSystemTime(st);
    return st;
}
} // namespace

// Besides the buttons and list notifications, WM_EXPORT_PROGRESS from ConvertCallBack is routed to
// OnConvertProgress.
BEGIN_MESSAGE_MAP(CDlgConvert, CDlgPopupBase)
    ON_BN_CLICKED(IDC_CONVERT_START_STOP, OnStart)
    ON_BN_CLICKED(IDC_CONVERT_BROWSE, OnBrowseFolder)
    ON_BN_CLICKED(IDC_CONVERT_OPEN_FOLDER, OnOpenFolder)
    ON_BN_CLICKED(IDC_CONVERT_OPEN_FILE, OnOpenFile)
    ON_BN_CLICKED(IDC_CONVERT_MERGE, OnCheckMerge)
    ON_NOTIFY(NM_DBLCLK, IDC_CONVERT_CHANNELS, OnDblclkChannelList)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_CONVERT_CHANNELS, OnItemchangedChannelList)
    ON_MESSAGE(WM_EXPORT_PROGRESS, OnConvertProgress)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgConvert::CDlgConvert(CWnd* pParent) : CDlgPopupBase(IDD_CONVERT, pParent)
{
    // Until a group is set, the range is the current moment, and the plugin name, group and
    // terminal are all zero.
    m_dtStart = COleDateTime::GetCurrentTime();
    m_dtEnd = m_dtStart;
    std::memset(&m_szPluginName, 0, sizeof m_szPluginName);
    std::memset(&m_fileGroup, 0, sizeof m_fileGroup);
    std::memset(&m_stTerminal, 0, sizeof m_stTerminal);
}

CDlgConvert::~CDlgConvert()
{
    delete m_pConvertor; // a window never created holds it still
}

void CDlgConvert::DoDataExchange(CDataExchange* pDX)
{
    CDlgPopupBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CONVERT_START, m_dtcStart);
    DDX_Control(pDX, IDC_CONVERT_END, m_dtcEnd);
    DDX_Control(pDX, IDC_CONVERT_MERGE_START, m_dtcMergeStart);
    DDX_Control(pDX, IDC_CONVERT_MERGE_END, m_dtcMergeEnd);
    DDX_Control(pDX, IDC_CONVERT_AUDIO, m_cmbAudio);
    DDX_Control(pDX, IDC_CONVERT_NAMING, m_cmbNaming);
    DDX_Control(pDX, IDC_CONVERT_CHANNELS, m_lstChannels);
    DDX_Control(pDX, IDC_CONVERT_MERGE_LIST, m_lstMerge);
    DDX_Control(pDX, IDC_CONVERT_PROGRESS, m_progress);
}

BOOL CDlgConvert::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    // The convertor is made here, so SetConvertFile and OnStart do nothing before the window
    // exists.
    m_pConvertor = new CAVConvertor;

    // The merge list and its pickers take the places of the channel list and its pickers.
    CRect channels, merge;
    m_lstChannels.GetWindowRect(&channels);
    m_lstMerge.GetWindowRect(&merge);
    const int moved[] = {IDC_CONVERT_MERGE_LIST, IDC_CONVERT_MERGE_START, IDC_CONVERT_MERGE_END};
    // The merge controls are shifted by the difference between the two lists' top-left corners, so
    // they sit where the channel controls are; OnCheckMerge then shows one set.
    OffsetDlgItems(this, moved, 3, channels.left - merge.left, channels.top - merge.top);

    const int pickers[] = {IDC_CONVERT_START, IDC_CONVERT_END, IDC_CONVERT_MERGE_START,
                           IDC_CONVERT_MERGE_END};
    for (int id : pickers)
        SetDlgItemTimeFormat(this, id);
    SetDlgItemTodayStart(this, IDC_CONVERT_START);
    SetDlgItemTodayStart(this, IDC_CONVERT_MERGE_START);
    SetDlgItemTodayEnd(this, IDC_CONVERT_END);
    SetDlgItemTodayEnd(this, IDC_CONVERT_MERGE_END);
    // Clearing WS_EX_APPWINDOW keeps the dialog from getting a taskbar button of its own.
    ModifyStyleEx(WS_EX_APPWINDOW, 0);

    const DWORD styles = LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;
    m_lstChannels.SetExtendedStyle(m_lstChannels.GetExtendedStyle() | styles);
    m_lstMerge.SetExtendedStyle(m_lstMerge.GetExtendedStyle() | styles);
    m_lstChannels.InsertColumn(0, LangText(TextId::Channel), LVCFMT_LEFT, 60);
    m_lstChannels.InsertColumn(1, LangText(TextId::ColumnResolution), LVCFMT_LEFT, 80);
    m_lstChannels.InsertColumn(2, LangText(TextId::FilePath), LVCFMT_LEFT, 360);
    m_lstMerge.InsertColumn(0, LangText(TextId::Channel), LVCFMT_LEFT, 60);
    m_lstMerge.InsertColumn(1, LangText(TextId::ColumnFileCount), LVCFMT_LEFT, 60);
    m_lstMerge.InsertColumn(2, LangText(TextId::ColumnTime), LVCFMT_LEFT, 260);
    OnCheckMerge();

    SetTexts();
    SetDlgItemText(IDC_CONVERT_FOLDER, CSetting::GetInstance()->GetOutputPath(FALSE));
    m_progress.SetRange(0, 100);
    m_cmbNaming.AddString(LangText(TextId::NameFromSource));
    m_cmbNaming.AddString(LangText(TextId::NameFromPlateAndTime));
    m_cmbNaming.SetCurSel(0);
    CheckDlgButton(IDC_CONVERT_MP4, BST_UNCHECKED);
    CheckDlgButton(IDC_CONVERT_MERGE, BST_UNCHECKED);
    return TRUE;
}

void CDlgConvert::SetTexts()
{
    SetWindowText(LangText(TextId::ConvertTitle));
    for (const auto& t : kControlTexts)
        SetDlgItemText(t.id, LangText(t.text));
}

BOOL CDlgConvert::IsMerge() const
{
    return IsDlgButtonChecked(IDC_CONVERT_MERGE) == BST_CHECKED;
}

BOOL CDlgConvert::IsMp4() const
{
    return IsDlgButtonChecked(IDC_CONVERT_MP4) == BST_CHECKED;
}

BOOL CDlgConvert::IsConverting() const
{
    return m_pConvertor && m_pConvertor->IsOpen();
}

void CDlgConvert::SetConvertFile(const FILE_GROUP* pGroup, const TERMINAL_INFO* pTerminal)
{
    // A group handed in while a job is open is ignored, so the running job's rows stay as they
    // are. m_bFilling is set because SetCheck raises LVN_ITEMCHANGED for each row.
    if (!m_pConvertor || m_pConvertor->IsOpen() || !pGroup || !m_hWnd)
        return;
    m_bFilling = TRUE;
    CMainServices* services = GetMainServices();
    // The plugin name is taken fresh with each group; without the services the name is zeroed.
    m_szPluginName = services ? services->GetPluginName() : PLUGIN_NAME{};
    m_fileGroup = *pGroup;
    if (pTerminal)
        m_stTerminal = *pTerminal;
    else
        std::memset(&m_stTerminal, 0, sizeof m_stTerminal);

    m_lstChannels.DeleteAllItems();
    m_cmbAudio.ResetContent();
    const int count = std::clamp(m_fileGroup.nCount, 0, STROVA_MAX_CHANNELS);
    for (int i = 0; i < count; ++i) {
        // The library numbers channels from 1.
        const int channel = m_fileGroup.nChannel[i];
        CString number;
        number.Format(L" %d", channel);
        const int row = m_lstChannels.InsertItem(i, number);
        m_lstChannels.SetItemText(row, 1, L"");
        m_lstChannels.SetItemText(row, 2, FieldText(m_fileGroup.szPath[i]));
        m_lstChannels.SetCheck(row, TRUE);
        CString item;
        item.Format(L"%s %d", LangText(TextId::Channel).GetString(), channel);
        // The item data is the channel number, which StartMp4 reads back to find the audio
        // channel.
        ComboAddItemData(&m_cmbAudio, item, static_cast<DWORD>(channel));
    }
    m_cmbAudio.SetCurSel(0);

    m_dtFileStart = COleDateTime(m_fileGroup.stStart);
    // Only whole seconds of the duration count: 65500 ms gives the start plus 65 s.
    m_dtFileEnd = PlusSeconds(m_dtFileStart, m_fileGroup.nDurationMs / 1000);
    m_dtStart = m_dtFileStart;
    m_dtEnd = m_dtFileEnd;
    m_dtcStart.SetTime(m_dtFileStart);
    m_dtcEnd.SetTime(m_dtFileEnd);
    m_progress.SetPos(0);
    ShowFileTime();
    FillMergeList();
    m_bFilling = FALSE;
}

void CDlgConvert::ShowFileTime()
{
    if (IsMerge()) {
        SetDlgItemText(IDC_CONVERT_SPAN, LangText(TextId::RecordingsOfTheDay));
        return;
    }
    // A group that was never set is zero-filled, with year 0, and shows no span.
    if (m_fileGroup.stStart.wYear < 1901) {
        SetDlgItemText(IDC_CONVERT_SPAN, L"");
        return;
    }
    const COleDateTime end = PlusSeconds(m_dtFileStart, m_fileGroup.nDurationMs / 1000);
    const SYSTEMTIME& s = m_fileGroup.stStart;
    CString span;
    span.Format(L"%04d-%02d-%02d %02d:%02d:%02d - %02d:%02d:%02d", s.wYear, s.wMonth, s.wDay, s.wHour,
                s.wMinute, s.wSecond, end.GetHour(), end.GetMinute(), end.GetSecond());
    SetDlgItemText(IDC_CONVERT_SPAN, span);
}

void CDlgConvert::OnCheckMerge()
{
    const BOOL merge = IsMerge();
    const int groupIds[] = {IDC_CONVERT_CHANNELS, IDC_CONVERT_START, IDC_CONVERT_END};
    const int mergeIds[] = {IDC_CONVERT_MERGE_LIST, IDC_CONVERT_MERGE_START, IDC_CONVERT_MERGE_END};
    for (int id : groupIds)
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(merge ? SW_HIDE : SW_SHOW);
    for (int id : mergeIds)
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(merge ? SW_SHOW : SW_HIDE);
    // Naming and audio do not apply to merged jobs.
    m_cmbNaming.EnableWindow(!merge);
    m_cmbAudio.EnableWindow(!merge);
    ShowFileTime();
}

void CDlgConvert::OnItemchangedChannelList(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // Skipped while SetConvertFile fills the list.
    if (m_bFilling)
        return;
    const int sel = m_cmbAudio.GetCurSel();
    // The selected channel is remembered by its item data, so it is selected again when that
    // channel is still checked.
    const int remembered = sel >= 0 ? static_cast<int>(m_cmbAudio.GetItemData(sel)) : -1;
    FillAudioCombo();
    SelectAudioChannel(remembered);
}

void CDlgConvert::FillAudioCombo()
{
    m_cmbAudio.ResetContent();
    // Rows beyond the group's channel count are not read.
    const int rows = std::min(m_lstChannels.GetItemCount(), std::clamp(m_fileGroup.nCount, 0, 16));
    for (int row = 0; row < rows; ++row) {
        if (!m_lstChannels.GetCheck(row))
            continue;
        CString item;
        item.Format(L"%s %d", LangText(TextId::Channel).GetString(), m_fileGroup.nChannel[row]);
        ComboAddItemData(&m_cmbAudio, item, static_cast<DWORD>(m_fileGroup.nChannel[row]));
    }
}

void CDlgConvert::SelectAudioChannel(int channel)
{
    // Uses 0 as the fallback when the channel is no longer listed.
    ComboSelectItemDataOr(&m_cmbAudio, static_cast<DWORD>(channel), 0);
}

void CDlgConvert::FillMergeList()
{
    m_lstMerge.DeleteAllItems();
    // m_mergeChannels[row] is the channel of merge-list row `row`; CheckInput and StartMergeJob
    // map rows through it.
    m_mergeChannels.clear();
    CMainServices* services = GetMainServices();
    const std::vector<SEARCH_FILE_RECORD>* records = services ? services->GetFoundRecords() : nullptr;
    if (!records)
        return;
    for (const convert::MERGE_ENTRY& e : convert::BuildMergeEntries(*records)) {
        CString number, count;
        number.Format(L"%s %d", LangText(TextId::Channel).GetString(), e.channel);
        count.Format(L"%d", e.count);
        const int row = m_lstMerge.InsertItem(m_lstMerge.GetItemCount(), number);
        m_lstMerge.SetItemText(row, 1, count);
        m_lstMerge.SetItemText(row, 2, convert::FormatMergeSpan(e));
        m_lstMerge.SetCheck(row, TRUE);
        m_mergeChannels.push_back(e.channel);
    }
}

void CDlgConvert::OnStart()
{
    if (!m_pConvertor)
        return;
    // The same button stops the run: StopJob closes the open job, so OnConvertProgress drops its
    // finished report, and clearing the queue keeps a next job from starting.
    if (m_pConvertor->IsOpen()) {
        // The run ends here; the channels still queued are dropped.
        StopJob();
        m_nQueue.clear();
        m_nRunResult = RUN_STOPPED;
        return;
    }
    // Set before the check, so refused input leaves the run marked failed.
    m_nRunResult = RUN_FAILED;
    if (!CheckInput())
        return;
    m_bJobFailed = FALSE;
    m_strFailedSource.Empty();
    m_nFilesWritten = 0;
    m_nRunResult = RUN_ACTIVE;
    // Merge jobs read this copy of the found records, taken once per run, rather than the live
    // list.
    m_runRecords.clear();
    if (IsMerge()) {
        CMainServices* services = GetMainServices();
        if (const std::vector<SEARCH_FILE_RECORD>* records = services ? services->GetFoundRecords() : nullptr)
            m_runRecords = *records;
    }
    if (IsMp4())
        StartMp4();
    else
        StartAvi();
}

void CDlgConvert::StartConvert(BOOL bNotify)
{
    // m_bNotifyDone decides whether a run that succeeds shows its message; FinishRun clears it
    // again.
    m_bNotifyDone = bNotify;
    OnStart();
}

BOOL CDlgConvert::CheckInput()
{
    // The queue is rebuilt on every call, and each refusal empties it again, so no stale row can
    // start.
    m_nQueue.clear();
    if (IsMerge()) {
        // Every checked row, whatever the list's length.
        const int rows = std::min<int>(m_lstMerge.GetItemCount(), static_cast<int>(m_mergeChannels.size()));
        for (int row = 0; row < rows; ++row)
            if (m_lstMerge.GetCheck(row))
                m_nQueue.push_back(row);
        if (m_nQueue.empty()) {
            AfxMessageBox(LangText(TextId::CheckOneChannelToMerge), MB_OK);
            m_lstMerge.SetFocus();
            return FALSE;
        }
        m_dtcMergeStart.GetTime(m_dtStart);
        m_dtcMergeEnd.GetTime(m_dtEnd);
        // Example: 10:00:00 to 11:00:00 is 3600 s and passes; an end of 11:00:01 is refused as too
        // long, and an end at or before the start is refused as outside.
        const long long span = convert::WholeSeconds(m_dtEnd - m_dtStart);
        if (span <= 0) {
            m_nQueue.clear();
            AfxMessageBox(LangText(TextId::ExportTimeOutside), MB_OK);
            m_dtcMergeStart.SetFocus();
            return FALSE;
        }
        if (span > kMaxMergeSeconds) {
            m_nQueue.clear();
            AfxMessageBox(LangText(TextId::MergeTooLong), MB_OK);
            m_dtcMergeStart.SetFocus();
            return FALSE;
        }
        return TRUE;
    }
    const int rows = std::min(m_lstChannels.GetItemCount(), std::clamp(m_fileGroup.nCount, 0, 16));
    for (int row = 0; row < rows; ++row)
        if (m_lstChannels.GetCheck(row))
            m_nQueue.push_back(row);
    if (m_nQueue.empty()) {
        AfxMessageBox(LangText(TextId::CheckOneChannel), MB_OK);
        m_lstChannels.SetFocus();
        return FALSE;
    }
    m_dtcStart.GetTime(m_dtStart);
    m_dtcEnd.GetTime(m_dtEnd);
    // The group range must lie within the recording, to the whole second.
    if (!convert::RangeWithinRecording(m_dtStart, m_dtEnd, m_dtFileStart, m_dtFileEnd)) {
        m_nQueue.clear();
        AfxMessageBox(LangText(TextId::ExportTimeOutside), MB_OK);
        m_dtcStart.SetFocus();
        return FALSE;
    }
    return TRUE;
}

void CDlgConvert::StartAvi()
{
    if (IsMerge()) {
        StartMergeJob(FALSE);
        return;
    }
    // Takes the first slot not yet used and marks it -1, so each call (one per finished job)
    // starts the next channel; when none are left, the run ends.
    for (int& slot : m_nQueue) {
        if (slot < 0)
            continue;
        const int row = slot;
        slot = -1;
        m_nCurRow = row;
        // Each AVI job is a one-channel group with the source group's start, duration and stamp,
        // so its offsets stay those of the group.
        FILE_GROUP job;
        std::memset(&job, 0, sizeof job);
        std::memcpy(job.szPath[0], m_fileGroup.szPath[row], kPathBytes);
        job.nChannel[0] = m_fileGroup.nChannel[row];
        job.nCount = 1;
        job.stStart = m_fileGroup.stStart;
        job.nDurationMs = m_fileGroup.nDurationMs;
        job.ullStartStamp = m_fileGroup.ullStartStamp;
        StartJob(job, nullptr, FALSE, 0);
        return;
    }
    FinishRun();
}

void CDlgConvert::StartMp4()
{
    if (IsMerge()) {
        StartMergeJob(TRUE);
        return;
    }
    const int sel = m_cmbAudio.GetCurSel();
    // -1 when the box is empty, which matches no channel.
    const int audioChannel = sel >= 0 ? static_cast<int>(m_cmbAudio.GetItemData(sel)) : -1;
    FILE_GROUP job;
    std::memset(&job, 0, sizeof job);
    int rows[STROVA_MAX_CHANNELS];
    int audioIndex = 0;
    int k = 0;
    for (int row : m_nQueue) {
        if (row < 0 || k >= STROVA_MAX_CHANNELS)
            continue;
        std::memcpy(job.szPath[k], m_fileGroup.szPath[row], kPathBytes);
        job.nChannel[k] = m_fileGroup.nChannel[row];
        // rows[k] maps the job slot back to its list row for ShowResolution.
        rows[k] = row;
        // audioIndex is the position in the job, not the row: rows 0 and 2 holding channels 1 and
        // 3, with audio channel 3, give 1. With no match it stays 0.
        if (job.nChannel[k] == audioChannel)
            audioIndex = k;
        ++k;
    }
    job.nCount = k;
    job.stStart = m_fileGroup.stStart;
    job.nDurationMs = m_fileGroup.nDurationMs;
    job.ullStartStamp = m_fileGroup.ullStartStamp;
    // This run is the one job.
    m_nQueue.clear();
    StartJob(job, rows, TRUE, audioIndex);
}

void CDlgConvert::StartMergeJob(BOOL bMp4)
{
    for (int& slot : m_nQueue) {
        if (slot < 0)
            continue;
        const int row = slot;
        slot = -1;
        FILE_GROUP job;
        std::memset(&job, 0, sizeof job);
        // A merge job carries only its channel; StartJob collects that channel's files.
        job.nChannel[0] = row < static_cast<int>(m_mergeChannels.size()) ? m_mergeChannels[row] : 0;
        job.nCount = 1;
        StartJob(job, nullptr, bMp4, 0);
        return;
    }
    FinishRun();
}

CString CDlgConvert::OutputFolder() const
{
    CString folder = CSetting::GetInstance()->GetOutputPath(TRUE);
    // Output names are appended directly to the folder, so the folder must end with '/'.
    if (!folder.IsEmpty() && folder.Right(1) != L"/")
        folder += L"/";
    return folder;
}

CString CDlgConvert::MakeOutputName(const FILE_GROUP& job, const CString& source) const
{
    if (!IsMerge() && m_cmbNaming.GetCurSel() == 1) {
        // The buffer is one byte longer than the plate field and zero-filled, so a plate that
        // fills its field still ends with a NUL.
        char plate[sizeof m_stTerminal.szPlateNumber + 1] = {};
        std::memcpy(plate, m_stTerminal.szPlateNumber, sizeof m_stTerminal.szPlateNumber);
        return convert::CleanName(
            convert::NameFromPlate(plate, AsSystemTime(COleDateTime::GetCurrentTime()), job.nChannel[0]));
    }
    return convert::CleanName(convert::NameFromSource(source));
}

void CDlgConvert::StartJob(const FILE_GROUP& job, const int* rows, BOOL bMp4, int audioIndex)
{
    const BOOL merge = IsMerge();
    convert::MERGE_COLLECTION collection;
    int result = 0;
    if (!merge) {
        int widths[STROVA_MAX_CHANNELS] = {}, heights[STROVA_MAX_CHANNELS] = {};
        result = m_pConvertor->OpenConvert(&m_szPluginName, &job, job.nChannel, job.nCount, bMp4, audioIndex,
                                           widths, heights);
        ShowResolution(job, rows, widths, heights);
    } else {
        // The range bounds are compared by time of day against the run's copy of the records.
        if (!convert::CollectMerge(m_runRecords, job.nChannel[0], AsSystemTime(m_dtStart),
                                   AsSystemTime(m_dtEnd), collection)) {
            // Nothing of this channel in the range: the run goes on with the next one.
            m_bEmptyJob = TRUE;
            // The finished report is posted to this dialog as for a real job, so OnConvertProgress
            // moves on to the next channel after this call returns; m_bEmptyJob lets the report
            // through with no job open and keeps it from counting a file.
            ConvertCallBack(STROVA_CONVERT_FINISHED, 0, static_cast<CWnd*>(this));
            return;
        }
        const std::vector<char> paths = convert::PackPaths(collection.paths);
        result = m_pConvertor->OpenConvertMerge(&m_szPluginName, paths.data(), job.nChannel[0],
                                                static_cast<int>(collection.paths.size()), IsMp4());
    }
    if (!m_pConvertor->IsOpen()) {
        // A cancelled password prompt says nothing; the run ends either way.
        const BOOL cancelled = !merge && result == 2;
        m_nRunResult = cancelled ? RUN_STOPPED : RUN_FAILED;
        if (!cancelled)
            AfxMessageBox(LangText(TextId::RecordingUnreadable), MB_OK);
        // The run ends here: the queue is not advanced and FinishRun is not called.
        return;
    }

    long long startMs = 0, endMs = 0;
    CString name;
    if (!merge) {
        // Offsets are whole seconds from the group start, then made milliseconds.
        const long long startSec = convert::WholeSeconds(m_dtStart - m_dtFileStart);
        const long long endSec = convert::WholeSeconds(m_dtEnd - m_dtFileStart);
        startMs = startSec * 1000;
        endMs = endSec * 1000;
        // An end at the group's last whole second becomes the exact duration, so the tail is kept:
        // with 65500 ms and an end at +65 s, endMs is 65500, not 65000.
        if (endSec == m_fileGroup.nDurationMs / 1000)
            endMs = m_fileGroup.nDurationMs;
        char first[kPathBytes] = {};
        // At most 259 bytes go into a zeroed buffer, so the copy is terminated whatever the field
        // holds.
        std::memcpy(first, job.szPath[0], kPathBytes - 1);
        std::string source = first;
        // A part of the group is named after its own start and length.
        if (startMs > 0 || endMs < m_fileGroup.nDurationMs)
            source =
                convert::SourceForRange(first, m_fileGroup.stStart, AsSystemTime(m_dtStart), endMs - startMs);
        name = MakeOutputName(job, CString(Acsii2UnicodeStr(source).c_str()));
    } else {
        // Merge offsets come from CollectMerge: the start counted from the first file's start, the
        // end from the last file's.
        startMs = collection.startSec * 1000LL;
        endMs = collection.endSec * 1000LL;
        // Named with the day of the recordings, not the day the pickers were set on.
        name = convert::CleanName(convert::MergeName(job.nChannel[0], collection.firstStart,
                                                     AsSystemTime(m_dtStart), AsSystemTime(m_dtEnd)));
    }
    // Nothing is reserved here; the name is only checked to be free.
    const CString path = convert::MakeUniquePath(OutputFolder(), name, bMp4 ? L".mp4" : L".avi");

    // Registered before the start, with this dialog as the user value that ConvertCallBack posts
    // to.
    m_pConvertor->SetConvertCallBack(static_cast<CWnd*>(this), ConvertCallBack);
    // A negative setting is passed as 0.
    const int gap = std::max(0, CSetting::GetInstance()->GetTwoFrameDiffTime());
    // An empty path (no free name that fits) skips the start and falls into the failure branch.
    if (!path.IsEmpty() && m_pConvertor->StartConvert(static_cast<int>(startMs), static_cast<int>(endMs),
                                                      path.GetString(), gap)) {
        SetDlgItemText(IDC_CONVERT_START_STOP, LangText(TextId::Stop));
        SetDlgItemText(IDC_CONVERT_FILE, path);
        m_progress.SetPos(0);
        EnableControls(FALSE);
        return;
    }
    SetDlgItemText(IDC_CONVERT_FILE, L"");
    // StopJob closes the handle opened above; as with an open failure, the run ends without
    // FinishRun.
    StopJob();
    m_nRunResult = RUN_FAILED;
    AfxMessageBox(LangText(kTextNotWritten), MB_OK);
}

void CDlgConvert::ShowResolution(const FILE_GROUP& job, const int* rows, const int* widths,
                                 const int* heights)
{
    for (int i = 0; i < std::clamp(job.nCount, 0, STROVA_MAX_CHANNELS); ++i) {
        // A zero width or height is not shown.
        if (!widths[i] || !heights[i])
            continue;
        // Without a row map (AVI jobs), only slot 0 is shown, in the row being converted.
        const int row = rows ? rows[i] : (i == 0 ? m_nCurRow : -1);
        if (row < 0 || row >= m_lstChannels.GetItemCount())
            continue;
        CString size;
        size.Format(L"%d X %d", widths[i], heights[i]);
        m_lstChannels.SetItemText(row, 1, size);
    }
}

void CDlgConvert::StopJob()
{
    // The job is stopped before it is closed, and the button and controls are restored whether or
    // not a job was open.
    if (m_pConvertor)
        m_pConvertor->StopConvert();
    SetDlgItemText(IDC_CONVERT_START_STOP, LangText(TextId::Start));
    EnableControls(TRUE);
    if (m_pConvertor)
        m_pConvertor->CloseConvert();
}

void CDlgConvert::FinishRun()
{
    // A job whose file could not be completed, or a run that wrote nothing, is not reported
    // as converted, and is always told.
    int text = kTextFinished;
    // A failed job takes precedence over an empty run, which takes precedence over success: three
    // AVI jobs with one failure report the failure even though two files were written.
    if (m_bJobFailed) {
        m_nRunResult = RUN_FAILED;
        text = m_strFailedSource.IsEmpty() ? kTextNotWritten : kTextSourceUnreadable;
    } else if (m_nFilesWritten == 0) {
        m_nRunResult = RUN_EMPTY;
        text = kTextNothingInRange;
    } else {
        m_nRunResult = RUN_DONE;
    }
    // The copied records are needed only during the run.
    m_runRecords.clear();
    // Only a plain success without m_bNotifyDone stays silent.
    if (m_nRunResult == RUN_DONE && !m_bNotifyDone)
        return;
    m_bNotifyDone = FALSE;
    CString message = LangText(text);
    // The user needs to know which recording to check (a disk or share that went away).
    if (text == kTextSourceUnreadable)
        message.Format(L"%s\n%s", LangText(text).GetString(), m_strFailedSource.GetString());
    AfxMessageBox(message, MB_OK);
}

void CDlgConvert::EnableControls(BOOL bEnable)
{
    // The Start/Stop button is not in this list, so a run can still be stopped.
    const int ids[] = {IDC_CONVERT_BROWSE, IDC_CONVERT_START, IDC_CONVERT_END,  IDC_CONVERT_AUDIO,
                       IDC_CONVERT_NAMING, IDC_CONVERT_MP4,   IDC_CONVERT_MERGE};
    for (int id : ids)
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(bEnable);
    // The boxes stay off in merge mode.
    if (bEnable && IsMerge()) {
        // The loop above re-enabled these two; merge mode keeps naming and audio off, as
        // OnCheckMerge set them.
        m_cmbNaming.EnableWindow(FALSE);
        m_cmbAudio.EnableWindow(FALSE);
    }
}

LRESULT CDlgConvert::OnConvertProgress(WPARAM wParam, LPARAM lParam)
{
    // The self-posted finish of an empty merge job is the only report taken while no job is open.
    const BOOL emptyJob = wParam == STROVA_CONVERT_FINISHED && m_bEmptyJob;
    // A report of a job already stopped.
    if (!IsConverting() && !emptyJob)
        return 0;
    if (wParam == STROVA_CONVERT_PROGRESS) {
        // lParam is the progress value, on the bar's 0..100 range.
        m_progress.SetPos(static_cast<int>(lParam));
        return 0;
    }
    if (wParam != STROVA_CONVERT_FINISHED)
        return 0;
    m_bEmptyJob = FALSE;
    // A nonzero finish value is the job's error code and marks the run failed; an empty merge job
    // counts neither as a failure nor as a written file.
    if (lParam != 0)
        m_bJobFailed = TRUE;
    else if (!emptyJob)
        ++m_nFilesWritten;
    // The first recording that could not be read is named; asked before the job is closed.
    if (lParam == STROVA_ERR_CONVERT_SOURCE && m_strFailedSource.IsEmpty() && m_pConvertor)
        m_strFailedSource = m_pConvertor->GetFailedSource();
    // A failed job leaves the bar where its work stopped.
    if (lParam == 0)
        m_progress.SetPos(100);
    // The job is closed only after GetFailedSource has been asked.
    StopJob();
    // Every AVI job, group or merge, is followed by the next queued one, and a merged MP4 run
    // moves to the next channel. A group MP4 was the only job, so the run ends. Setting
    // m_bNotifyDone makes the end of a run with further jobs tell its result.
    if (!IsMp4()) {
        m_bNotifyDone = TRUE;
        StartAvi();
    } else if (IsMerge()) {
        m_bNotifyDone = TRUE;
        StartMp4();
    } else {
        FinishRun();
    }
    return 0;
}

CString CDlgConvert::BrowseFolder(const CString& initial)
{
    CBrowseFolder browse;
    CString folder = browse.Browse(initial, m_hWnd);
    // Adds the same trailing '/' as OutputFolder.
    if (!folder.IsEmpty() && folder.Right(1) != L"/")
        folder += L"/";
    return folder;
}

void CDlgConvert::OnBrowseFolder()
{
    CString initial = CSetting::GetInstance()->GetOutputPath(FALSE);
    // Falls back to the program's folder when the saved folder no longer exists.
    if (!IsDirectory(initial))
        initial = CSetting::GetInstance()->GetAppPath();
    const CString folder = BrowseFolder(initial);
    // A cancelled browse, or the same folder, saves nothing.
    if (folder.IsEmpty() || folder == initial)
        return;
    SetDlgItemText(IDC_CONVERT_FOLDER, folder);
    CSetting::GetInstance()->SetOutputPath(folder);
}

void CDlgConvert::OnOpenFolder()
{
    CString folder = CSetting::GetInstance()->GetOutputPath(FALSE);
    if (!IsDirectory(folder))
        folder = CSetting::GetInstance()->GetAppPath();
    // A wait cursor shows while the folder window opens, and the previous cursor comes back
    // afterwards.
    HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    OpenFolderWindow(folder);
    ::SetCursor(previous);
}

void CDlgConvert::OnOpenFile()
{
    CString file;
    GetDlgItemText(IDC_CONVERT_FILE, file);
    if (!file.IsEmpty())
        ShowFileInFolder(file); // the path travels as one argument
}

void CDlgConvert::OnDblclkChannelList(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    const int row = m_lstChannels.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    const CString file = m_lstChannels.GetItemText(row, 2);
    // Only an existing file is shown, not a folder.
    if (!file.IsEmpty() && IsFileExist(file) && !IsDirectory(file))
        ShowFileInFolder(file);
}

void CDlgConvert::SetTimeRange(int nStartSec, int nEndSec)
{
    const int length = m_fileGroup.nDurationMs / 1000;
    const COleDateTime start = COleDateTime(m_fileGroup.stStart);
    // A start that is negative or at or after the length falls back to the group start, and an end
    // that is negative or past the length becomes the length. Example: with a length of 60 s, (10,
    // 90) gives start+10 s to start+60 s. SetConvertFile resets both values, so this holds only
    // when called after it.
    m_dtStart = nStartSec >= 0 && nStartSec < length ? PlusSeconds(start, nStartSec) : start;
    m_dtEnd = PlusSeconds(start, nEndSec < 0 || nEndSec > length ? length : nEndSec);
    // The members are set even without a window; the pickers are set only when it exists.
    if (!m_hWnd)
        return;
    m_dtcStart.SetTime(m_dtStart);
    m_dtcEnd.SetTime(m_dtEnd);
}

void CDlgConvert::OnCancel()
{
    // Asks only for a run started with notification; otherwise the dialog hides and the job goes
    // on.
    if (IsConverting() && m_bNotifyDone) {
        if (AfxMessageBox(LangText(TextId::ExportRunningClose), MB_OKCANCEL) != IDOK)
            return;
        StopJob();
        m_nQueue.clear();
        m_nRunResult = RUN_STOPPED;
    }
    // Hidden, not destroyed, so the job and the dialog's state remain.
    ShowWindow(SW_HIDE);
}

BOOL CDlgConvert::PreTranslateMessage(MSG* pMsg)
{
    if (HandleModelessKeys(this, pMsg))
        return TRUE;
    return CDlgPopupBase::PreTranslateMessage(pMsg);
}

void CDlgConvert::OnDestroy()
{
    CDlgPopupBase::OnDestroy();
    // Runs after the base handler; the convertor is freed and nulled here, so the destructor's
    // delete does nothing.
    if (m_pConvertor) {
        // Stopped first, so that the half-written file goes with it.
        m_pConvertor->StopConvert();
        m_pConvertor->CloseConvert();
        delete m_pConvertor;
        m_pConvertor = nullptr;
    }
}

/*
 * Runs the GPS export dialog. SetExportFile loads a recording group into the channel list and the
 * time pickers. OnStart checks the input and starts either one job holding all checked channels or
 * a queue of one-channel jobs. StartJob opens the recording through the export library, asking for
 * a password as needed, makes the output and starts the library over the chosen seconds. The
 * library's end callback posts WM_EXPORT_PROGRESS, whose handler stops the job and then reports or
 * starts the next queued channel. m_hExport is non-zero while a job runs, and it decides between
 * start and stop, blocks SetExportFile and guards closing.
 */
#include "export/GPSExport.h"
#include "export/ModelessDlg.h"

#include <cmath>
#include <cstring>

#include "platform/win/Win32.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinShell.h"

#include "common/CharsetConv.h"
#include "common/FileUtil.h"
#include "common/Language.h"
#include "common/TextIds.h"
#include "res/Resource.h"
#include "shell/DlgPassword.h"
#include "shell/MainServices.h"
#include "shell/Messages.h"
#include "shell/PasswordList.h"
#include "shell/Setting.h"
#include "uikit/BrowseFolder.h"
#include "uikit/ControlUtil.h"
#include "export/ConvertNames.h"

namespace
{
// The type items; the system's own texts, not translated.
const wchar_t* const kTypeItems[] = {L"TXT----GPS", L"TXT----SENSOR", L"KML----GPS", L"EXCEL----GPS,SENSOR"};
// The library's type code of each item; the spreadsheet is written by the program.
const int kTypeCodes[] = {GPS_EXPORT_TXT_GPS, GPS_EXPORT_TXT_SENSOR, GPS_EXPORT_KML, 0};

// Language texts of the labels and buttons.
const struct
{
    int id;
    int text;
} kControlTexts[] = {
    {IDC_GPS_CHANNEL_LABEL, 11051}, {IDC_GPS_SPAN_LABEL, 11086}, {IDC_GPS_RANGE_LABEL, 11089},
    {IDC_GPS_TO_LABEL, 11093},      {IDC_GPS_TYPE_LABEL, 11006}, {IDC_GPS_ONE_FILE_LABEL, 11007},
    {IDC_GPS_FOLDER_LABEL, 11054},  {IDC_GPS_BROWSE, 11057},     {IDC_GPS_OPEN_FOLDER, 11058},
    {IDC_GPS_FILE_LABEL, 11061},    {IDC_GPS_OPEN_FILE, 11058},  {IDC_GPS_PROGRESS_LABEL, 11008},
    {IDC_GPS_START_STOP, 11009},
};

// The ANSI path buffers of the library hold the path with its NUL.
constexpr std::size_t kPathBytes = STROVA_PATH_SIZE;

CString AnsiToWide(const char* text)
{
    return CString(text);
}
} // namespace

BEGIN_MESSAGE_MAP(CGPSExport, CDlgPopupBase)
    ON_BN_CLICKED(IDC_GPS_START_STOP, OnStart)
    ON_BN_CLICKED(IDC_GPS_BROWSE, OnBrowseFolder)
    ON_BN_CLICKED(IDC_GPS_OPEN_FOLDER, OnOpenFolder)
    ON_BN_CLICKED(IDC_GPS_OPEN_FILE, OnOpenFile)
    ON_NOTIFY(NM_DBLCLK, IDC_GPS_CHANNELS, OnDblclkChannelList)
    ON_MESSAGE(WM_EXPORT_PROGRESS, OnExportProgress)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGPSExport::CGPSExport(CWnd* pParent) : CDlgPopupBase(IDD_GPS_EXPORT, pParent)
{
    // Both ends begin at the current time until SetExportFile sets the recording's range.
    m_dtStart = COleDateTime::GetCurrentTime();
    m_dtEnd = m_dtStart;
    std::memset(&m_fileGroup, 0, sizeof m_fileGroup);
    // -1 marks an empty queue slot; StartAllInOne stops at the first one and StartNextChannel
    // skips them.
    for (int& q : m_nQueue)
        q = -1;
}

CGPSExport::~CGPSExport()
{
    // A window destroyed without its WM_DESTROY (never created) holds no job.
    if (m_hExport) {
        Trakdump_Stop(m_hExport);
        Trakdump_CloseFile(m_hExport);
    }
    // Close does nothing with a null sheet, so no check is needed here.
    CExcelWriter::Close(m_pExcel);
}

void CGPSExport::DoDataExchange(CDataExchange* pDX)
{
    CDlgPopupBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GPS_END, m_dtcEnd);
    DDX_Control(pDX, IDC_GPS_START, m_dtcStart);
    DDX_Control(pDX, IDC_GPS_ONE_FILE, m_chkOneFile);
    DDX_Control(pDX, IDC_GPS_TYPE, m_cmbType);
    DDX_Control(pDX, IDC_GPS_CHANNELS, m_lstChannels);
    DDX_Control(pDX, IDC_GPS_PROGRESS, m_progress);
    DDX_DateTimeCtrl(pDX, IDC_GPS_START, m_dtStart);
    DDX_DateTimeCtrl(pDX, IDC_GPS_END, m_dtEnd);
}

BOOL CGPSExport::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetDlgItemTimeFormat(this, IDC_GPS_START);
    SetDlgItemTimeFormat(this, IDC_GPS_END);
    ModifyStyleEx(0, WS_EX_APPWINDOW);
    // The writer always reports itself installed, so all four items, including TYPE_EXCEL, are
    // offered; with 3 only the library's own types would be.
    const int items = CExcelWriter::IsDriverInstalled() ? 4 : 3;
    for (int i = 0; i < items; ++i)
        m_cmbType.AddString(kTypeItems[i]);
    m_cmbType.SetCurSel(0);
    FitComboHeight();
    m_chkOneFile.SetCheck(BST_CHECKED);
    m_lstChannels.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
    m_lstChannels.InsertColumn(0, LangText(TextId::Channel), LVCFMT_LEFT, 60);
    m_lstChannels.InsertColumn(1, LangText(TextId::FilePath), LVCFMT_LEFT, 450);
    SetDlgItemText(IDC_GPS_FOLDER, CSetting::GetInstance()->GetGpsPath(FALSE));
    m_progress.SetRange(0, 100);
    SetTexts();
    return TRUE;
}

void CGPSExport::FitComboHeight()
{
    // The template's height is that of the dropped list; the closed box takes the height of
    // the edits beside it, as the window platform draws the control at its window height.
    CWnd* folder = GetDlgItem(IDC_GPS_FOLDER);
    if (!folder)
        return;
    CRect edit, combo;
    folder->GetWindowRect(&edit);
    m_cmbType.GetWindowRect(&combo);
    ScreenToClient(&combo);
    m_cmbType.SetWindowPos(nullptr, combo.left, combo.top, combo.Width(), edit.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
}

void CGPSExport::SetTexts()
{
    SetWindowText(LangText(TextId::GpsExportTitle));
    for (const auto& t : kControlTexts)
        SetDlgItemText(t.id, LangText(t.text));
}

void CGPSExport::SetExportFile(const FILE_GROUP* pGroup)
{
    // Ignored before the window exists, because the list and pickers are needed. Also ignored
    // while a job runs, because StartNextChannel keeps reading rows of m_fileGroup by index for
    // the queued channels.
    if (m_hExport || !pGroup || !m_hWnd)
        return;
    m_fileGroup = *pGroup;
    m_lstChannels.DeleteAllItems();
    // nCount is clamped to the 16 slots of the group's arrays; a negative count shows no rows.
    const int count = std::clamp(m_fileGroup.nCount, 0, 16);
    for (int i = 0; i < count; ++i) {
        CString channel;
        // The library numbers channels from 1 already.
        channel.Format(L" %d", m_fileGroup.nChannel[i]);
        const int row = m_lstChannels.InsertItem(i, channel);
        char path[kPathBytes] = {};
        // At most kPathBytes - 1 bytes go into a zeroed buffer, so the text ends in NUL even when
        // the library's path fills its whole buffer.
        std::memcpy(path, m_fileGroup.szPath[i], kPathBytes - 1);
        m_lstChannels.SetItemText(row, 1, AnsiToWide(path));
        m_lstChannels.SetCheck(row, TRUE);
    }
    m_dtFileStart = COleDateTime(m_fileGroup.stStart);
    COleDateTimeSpan length;
    // Whole seconds only: for example, 90500 ms gives 90 s, so the end is the start plus 1:30.
    length.SetDateTimeSpan(0, 0, 0, m_fileGroup.nDurationMs / 1000);
    m_dtFileEnd = m_dtFileStart + length;
    CString span;
    // Only the start carries a date; the end is shown as a time of day.
    span.Format(L"%04d-%02d-%02d %02d:%02d:%02d - %02d:%02d:%02d", m_dtFileStart.GetYear(),
                m_dtFileStart.GetMonth(), m_dtFileStart.GetDay(), m_dtFileStart.GetHour(),
                m_dtFileStart.GetMinute(), m_dtFileStart.GetSecond(), m_dtFileEnd.GetHour(),
                m_dtFileEnd.GetMinute(), m_dtFileEnd.GetSecond());
    SetDlgItemText(IDC_GPS_SPAN, span);
    // The pickers default to the whole recording.
    m_dtcStart.SetTime(m_dtFileStart);
    m_dtcEnd.SetTime(m_dtFileEnd);
    m_progress.SetPos(0);
}

void CGPSExport::OnStart()
{
    if (m_hExport) {
        StopExport();
        return;
    }
    if (!CheckInput())
        return;
    // Reset at each run so that a failure from an earlier run is not reported again.
    m_bWriteFailed = FALSE;
    if (m_chkOneFile.GetCheck() == BST_CHECKED)
        StartAllInOne();
    else
        StartNextChannel();
}

BOOL CGPSExport::CheckInput()
{
    if (!UpdateData(TRUE))
        return FALSE;
    // The queue is rebuilt from the checked rows at each start, in row order and at most 16. For
    // example, rows 0 and 2 checked give {0, 2, -1, ...}.
    for (int& q : m_nQueue)
        q = -1;
    int queued = 0;
    for (int row = 0; row < m_lstChannels.GetItemCount() && queued < 16; ++row)
        if (m_lstChannels.GetCheck(row))
            m_nQueue[queued++] = row;
    if (queued == 0) {
        AfxMessageBox(LangText(TextId::CheckOneChannel), MB_OK);
        m_lstChannels.SetFocus();
        return FALSE;
    }
    if (!convert::RangeWithinRecording(m_dtStart, m_dtEnd, m_dtFileStart, m_dtFileEnd)) {
        AfxMessageBox(LangText(TextId::ExportTimeOutside), MB_OK);
        m_dtcStart.SetFocus();
        return FALSE;
    }
    return TRUE;
}

void CGPSExport::StartAllInOne()
{
    FILE_GROUP job;
    std::memset(&job, 0, sizeof job);
    // The queue is packed from the front, so the first -1 ends it; each checked row becomes the
    // next slot of the single job.
    for (int i = 0; i < 16 && m_nQueue[i] >= 0; ++i) {
        const int row = m_nQueue[i];
        std::memcpy(job.szPath[job.nCount], m_fileGroup.szPath[row], kPathBytes);
        job.nChannel[job.nCount] = m_fileGroup.nChannel[row];
        ++job.nCount;
    }
    job.stStart = m_fileGroup.stStart;
    job.nDurationMs = m_fileGroup.nDurationMs;
    job.ullStartStamp = m_fileGroup.ullStartStamp;
    StartJob(job);
}

void CGPSExport::StartNextChannel()
{
    // Takes the first queued row and clears its slot before starting, so each call advances the
    // queue by one. When none is left, the whole run is over and one message reports it, as a
    // failure if any file of the run failed.
    for (int& entry : m_nQueue) {
        if (entry < 0)
            continue;
        const int row = entry;
        entry = -1;
        FILE_GROUP job;
        std::memset(&job, 0, sizeof job);
        std::memcpy(job.szPath[0], m_fileGroup.szPath[row], kPathBytes);
        job.nChannel[0] = m_fileGroup.nChannel[row];
        job.nCount = 1;
        job.stStart = m_fileGroup.stStart;
        job.nDurationMs = m_fileGroup.nDurationMs;
        job.ullStartStamp = m_fileGroup.ullStartStamp;
        StartJob(job);
        return;
    }
    AfxMessageBox(LangText(m_bWriteFailed ? TextId::ExportFileNotCreated : TextId::ExportFinished), MB_OK);
}

void CGPSExport::StartJob(const FILE_GROUP& job)
{
    CMainServices* services = GetMainServices();
    // Without the main services the library gets an empty plugin name.
    const PLUGIN_NAME plugin = services ? services->GetPluginName() : PLUGIN_NAME{};
    const int opened = OpenJob(plugin, job);
    // OpenJob leaves m_hExport zero when the recording could not be opened.
    if (!m_hExport) {
        // A cancelled password prompt, like a job without channels, is no failure to report.
        if (opened != TRAKDUMP_ERR_EMPTY && opened != TRAKDUMP_ERR_PASSWORD)
            AfxMessageBox(LangText(TextId::RecordingUnreadable), MB_OK);
        return;
    }
    const CString folder = CSetting::GetInstance()->GetGpsPath(TRUE);
    const char* first = job.szPath[0];
    const char* slash = std::strrchr(first, '/');
    // The base name is the text after the last '/' of the first path, for example ch1.mp4 from
    // a/b/ch1.mp4; a path without a slash gives "1".
    const CString base = slash ? AnsiToWide(slash + 1) : CString(L"1");
    m_nType = m_cmbType.GetCurSel();
    CString output;
    BOOL failed = FALSE;
    if (m_nType == TYPE_EXCEL) {
        // The name is reserved by creating it empty, so Open writes to a name nothing else took;
        // an empty result means no free name was found.
        output = MakeUniquePath(folder, base, L".xlsx");
        m_pExcel = output.IsEmpty() ? nullptr : CExcelWriter::Open(output);
        failed = m_pExcel == nullptr;
    } else {
        char path[kPathBytes] = {};
        Unicode2Acsii(folder + base, path, sizeof path);
        // A selection outside the library's three types, for example -1 with nothing selected,
        // passes code 0.
        const int code = m_nType >= 0 && m_nType < TYPE_EXCEL ? kTypeCodes[m_nType] : 0;
        failed = Trakdump_ExportFile(m_hExport, code, path) == TRAKDUMP_ERR_EXPORT;
        // The file box shows the path the library reports back, not the one passed in.
        Trakdump_GetFilePath(m_hExport, path, sizeof path);
        output = AnsiToWide(path);
    }
    if (failed) {
        StopExport();
        AfxMessageBox(LangText(TextId::ExportFileNotCreated), MB_OK);
        return;
    }
    // Both callbacks are set before Trakdump_Start, so the first frame and the end reach this
    // dialog.
    Trakdump_SetBFrameCallBack(m_hExport, this, ExportFrameCallBack);
    Trakdump_SetEndCallBack(m_hExport, this, ExportEndCallBack);
    // These are offsets from the recording's start in milliseconds. For example, a range from 1:00
    // to 2:30 after the file's start gives 60000 and 150000.
    const long long startMs = convert::WholeSeconds(m_dtStart - m_dtFileStart) * 1000;
    const long long endMs = convert::WholeSeconds(m_dtEnd - m_dtFileStart) * 1000;
    Trakdump_Start(m_hExport, static_cast<int>(startMs), static_cast<int>(endMs));
    SetDlgItemText(IDC_GPS_START_STOP, LangText(TextId::GpsStop));
    SetDlgItemText(IDC_GPS_FILE, output);
    // The start/stop button stays enabled, so the same button now stops the job.
    EnableControls(FALSE);
}

int CGPSExport::OpenJob(const PLUGIN_NAME& plugin, const FILE_GROUP& job)
{
    // Retries with TRAKDUMP_ERR_PASSWORD as the signal to ask again, for as long as AskPassword
    // confirms; cancelling the prompt ends with that code, which StartJob does not report.
    return OpenWithPasswords(
        [&](const char* passwords, int n) {
            return Trakdump_OpenFileEx(&plugin, &job, job.nChannel, job.nCount, passwords, n, &m_hExport);
        },
        TRAKDUMP_ERR_PASSWORD, [this] { return AskPassword(); });
}

BOOL CGPSExport::AskPassword()
{
    CDlgPassword prompt(nullptr);
    return prompt.DoModal() == IDOK;
}

CString CGPSExport::MakeUniquePath(const CString& folder, const CString& name, const CString& ext)
{
    return convert::MakeUniquePath(folder, name, ext, true);
}

void CGPSExport::StopExport()
{
    // The job is stopped before its handle is closed, so the library's thread no longer runs on a
    // closed handle; zeroing the handle marks the dialog idle.
    if (m_hExport) {
        Trakdump_Stop(m_hExport);
        Trakdump_CloseFile(m_hExport);
        m_hExport = 0;
    }
    if (m_pExcel) {
        // A spreadsheet that cannot be completed is only found here, when it is closed, and it
        // marks the whole run failed.
        if (!CExcelWriter::Close(m_pExcel))
            m_bWriteFailed = TRUE;
        m_pExcel = nullptr;
    }
    SetDlgItemText(IDC_GPS_START_STOP, LangText(TextId::GpsStart));
    EnableControls(TRUE);
}

void CGPSExport::EnableControls(BOOL bEnable)
{
    const int ids[] = {IDC_GPS_BROWSE, IDC_GPS_START, IDC_GPS_END, IDC_GPS_TYPE, IDC_GPS_ONE_FILE};
    for (int id : ids)
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(bEnable);
}

LRESULT CGPSExport::OnExportProgress(WPARAM wParam, LPARAM lParam)
{
    // The end arrives as a posted message, so it can come after a stop or close has already ended
    // the job; it is then dropped.
    if (!m_hExport)
        return 0;
    // TRAKDUMP_END_WRITE from the end callback marks a file that could not be written.
    if (lParam == TRAKDUMP_END_WRITE)
        m_bWriteFailed = TRUE;
    m_progress.SetPos(100);
    StopExport();
    // A single job reports at once; a queue moves on, and StartNextChannel reports when it runs
    // out.
    if (m_chkOneFile.GetCheck() == BST_CHECKED)
        AfxMessageBox(LangText(m_bWriteFailed ? TextId::ExportFileNotCreated : TextId::ExportFinished),
                      MB_OK);
    else
        StartNextChannel();
    return 0;
}

void CGPSExport::ExportFrameCallBack(int, const FRAME_DATA* data, int length, DWORD stampLow, DWORD stampHigh,
                                     void* user)
{
    // Runs on the library's thread; m_pExcel was set before the job started and is cleared only
    // after it is stopped.
    auto* self = static_cast<CGPSExport*>(user);
    if (self->m_pExcel)
        CExcelWriter::InsertRow(self->m_pExcel, data, length, stampLow, stampHigh);
}

void CGPSExport::ExportEndCallBack(int code, void* user)
{
    // Posted rather than handled here, so stopping and starting the next job run on the dialog's
    // thread after this callback returns.
    auto* self = static_cast<CGPSExport*>(user);
    // The code tells a file that could not be written from a finished one.
    ::PostMessage(self->GetSafeHwnd(), WM_EXPORT_PROGRESS, 1, code);
}

CString CGPSExport::ExportFolder() const
{
    const CString folder = CSetting::GetInstance()->GetGpsPath(FALSE);
    // The application's folder is used when the setting's folder is not a directory.
    return IsDirectory(folder) ? folder : CSetting::GetInstance()->GetAppPath();
}

CString CGPSExport::BrowseFolder(const CString& initial)
{
    CBrowseFolder browse;
    CString folder = browse.Browse(initial, m_hWnd);
    // A trailing '/' is added so a file name can be appended directly.
    if (!folder.IsEmpty() && folder.Right(1) != L"/")
        folder += L"/";
    return folder;
}

void CGPSExport::OnBrowseFolder()
{
    const CString folder = BrowseFolder(ExportFolder());
    if (folder.IsEmpty())
        return;
    SetDlgItemText(IDC_GPS_FOLDER, folder);
    CSetting::GetInstance()->SetGpsPath(folder);
}

void CGPSExport::ShowInFileManager(const CString& parameter)
{
    ::ShellExecuteW(nullptr, L"open", L"Explorer.exe", parameter, nullptr, SW_SHOWDEFAULT);
}

void CGPSExport::OnOpenFolder()
{
    HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    ShowInFileManager(ExportFolder());
    ::SetCursor(previous);
}

void CGPSExport::OnOpenFile()
{
    CString file;
    GetDlgItemText(IDC_GPS_FILE, file);
    if (file.IsEmpty())
        return;
    // Explorer's /select, switch opens the folder with this file selected.
    ShowInFileManager(L" /select," + file);
}

void CGPSExport::OnDblclkChannelList(NMHDR*, LRESULT* pResult)
{
    const int row = m_lstChannels.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0) {
        ShowInFileManager(L" /select," + m_lstChannels.GetItemText(row, 1));
    }
    *pResult = 0;
}

void CGPSExport::OnOK()
{
    // Enter does not close the dialog (PreTranslateMessage swallows it first).
}

void CGPSExport::OnCancel()
{
    // Closing during a run asks first; answering no leaves the job running and the dialog open.
    if (m_hExport) {
        if (AfxMessageBox(LangText(TextId::ExportRunningClose), MB_OKCANCEL) != IDOK)
            return;
        StopExport();
    }
    // Only hidden, so the dialog and its settings stay for the next time it is shown.
    ShowWindow(SW_HIDE);
}

BOOL CGPSExport::PreTranslateMessage(MSG* pMsg)
{
    if (HandleModelessKeys(this, pMsg))
        return TRUE;
    return CDlgPopupBase::PreTranslateMessage(pMsg);
}

void CGPSExport::OnDestroy()
{
    CDlgPopupBase::OnDestroy();
    if (m_hExport) {
        Trakdump_Stop(m_hExport);
        Trakdump_CloseFile(m_hExport);
        // Zeroed after closing, so the destructor does not stop or close the handle a second time.
        m_hExport = 0;
    }
    CExcelWriter::Close(m_pExcel);
    // Cleared for the same reason, since the destructor closes m_pExcel again.
    m_pExcel = nullptr;
}

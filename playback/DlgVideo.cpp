/*
 * Plays a group of per-channel recordings in up to kPanes panes and handles everything around
 * playing: the file list, the control bar, seeking, volume, on-screen texts, A-B clips, snapshots
 * and reports. SetFileList stores the list and PlayFile picks an entry. OpenFiles then stops any
 * open group, opens the channels into the pane views, starts play and sets the callbacks, the
 * timer and the bar. The player's end callback only posts WM_PLAY_END, so OnPlayEnd runs on the
 * dialog's thread and moves on, loops or stops. m_nCurIndex names the open record in m_vecFiles,
 * and m_openGroup keeps a copy of it in case the list changes. Converting, batches, reports and
 * options go through m_pHooks, which is never null.
 */
#include "playback/DlgVideo.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include <strings.h>

#include "platform/afx/Dc.h"
#include "platform/afx/FileDialog.h"
#include "platform/afx/WaitCursor.h"

#include "common/CharsetConv.h"
#include "common/DebugTrace.h"
#include "common/Language.h"
#include "common/TextIds.h"
#include "playback/ReportPosition.h"
#include "res/Resource.h"
#include "shell/DrawUtil.h"
#include "shell/MainServices.h"
#include "shell/Messages.h"
#include "shell/SaveFailure.h"
#include "shell/Setting.h"
#include "shell/ShellText.h"
#include "shell/ShellUtil.h"
#include "shell/GMap.h"
#include "uikit/MemDCEx.h"
#include "uikit/StaticProgress.h"

#include "playback/DlgCtrlBar.h"
#include "playback/DlgPanelVideo.h"
#include "playback/PlayCommands.h"

namespace
{
constexpr int kInset = 2;
constexpr int kBarMargin = 4;
constexpr COLORREF kFrameColour = 0x7F7F7F;
constexpr COLORREF kCornerColour = 0xE6E6E6;
constexpr COLORREF kAlarmColour = 0x0000FF;
constexpr COLORREF kTextColour = 0xFFFFFF;

// Shows a localised text by its id and returns the button pressed, for example IDOK.
int MessageBox(int textId, UINT type)
{
    return AfxMessageBox(LangText(textId), type);
}

// Two groups count as the same record when the channel count, the start time bytes and the first
// channel's path all match; the other paths are not compared.
BOOL SameRecord(const FILE_GROUP& a, const FILE_GROUP& b)
{
    return a.nCount == b.nCount && std::memcmp(&a.stStart, &b.stStart, sizeof(SYSTEMTIME)) == 0 &&
           std::strncmp(a.szPath[0], b.szPath[0], STROVA_PATH_SIZE) == 0;
}

// The video page that holds the dialog, when the main window has one.
CDlgPanelVideo* Page()
{
    CMainServices* main = GetMainServices();
    return main ? main->GetVideoPanel() : nullptr;
}

// The report page's vehicle: where the selected channel's recording was at the play position.
void FillReportPosition(VIDEO_REPORT* report, CStrovaPlayer& player, const FILE_GROUP& group, int index)
{
    // The plugin name and the play time feed ReadGpsAtPlayTime; for an index outside the group, or
    // when no GPS point is read, the report is left as it was.
    PLUGIN_NAME plugin{};
    player.GetPluginName(&plugin);
    GPS_DATA gps{};
    if (index >= 0 && index < group.nCount &&
        ReadGpsAtPlayTime(&plugin, group, group.nChannel[index], player.GetPlayTime(), &gps))
        FillReportGps(report, gps);
}
} // namespace

BEGIN_MESSAGE_MAP(CDlgVideo, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_CTRLBAR_COMMAND, OnCtrlBarCommand)
    ON_MESSAGE(WM_PLAY_INITDRAW, OnPlayInitDraw)
    ON_MESSAGE(WM_PLAY_END, OnPlayEnd)
    ON_MESSAGE(WM_PROGRESS_PRESSED, OnProgressPressed)
    ON_MESSAGE(WM_PROGRESS_TRACKING, OnProgressTracking)
    ON_MESSAGE(WM_PROGRESS_RELEASED, OnProgressReleased)
    ON_MESSAGE(WM_PROGRESS_MOUSEMOVE, OnProgressMouseMove)
    ON_MESSAGE(WM_CHANNEL_RECORD_PLAY, OnChannelRecordPlay)
END_MESSAGE_MAP()

CDlgVideo::CDlgVideo(CWnd* pParent)
    : CDialog(IDD, pParent), m_pCtrlBar(nullptr), m_pHooks(&m_defaultHooks), m_nSelWnd(0), m_bFullScreen(0),
      m_bSound(1), m_terminalInfo{}, m_fileInfo{}, m_nCurIndex(0), m_nSpeed(0), m_nSpeedUnit(1),
      m_nDirection(0), m_nMouseMode(0), m_nClipsAdded(0), m_nClipA(-1), m_nClipB(-1), m_bWaitClipB(0),
      m_bSavedPaused(0), m_bSliderDown(0), m_openGroup{}, m_bHasOpenGroup(0), m_dwLastSeek(0), m_nSeeks(0),
      m_nLastEnd(-1)
{
    // Mirror and region flags start off for every pane.
    std::fill(std::begin(m_bMirror), std::end(m_bMirror), 0);
    std::fill(std::begin(m_bPlayRect), std::end(m_bPlayRect), 0);
}

CDlgVideo::~CDlgVideo()
{
    // Normally freed and nulled already in OnDestroy; in that case this delete does nothing.
    delete m_pCtrlBar;
}

void CDlgVideo::SetHooks(CVideoDialogHooks* pHooks)
{
    // A null argument restores the built-in hooks, so m_pHooks is never null; the new hooks get
    // the current bar at once, as the first hooks do in OnInitDialog.
    m_pHooks = pHooks ? pHooks : &m_defaultHooks;
    m_pHooks->SetCtrlBar(m_pCtrlBar);
}

void CDlgVideo::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
}

BOOL CDlgVideo::PreTranslateMessage(MSG* pMsg)
{
    // A held arrow key at the fastest or slowest rate asks once, on its first press.
    if (pMsg->message == WM_KEYDOWN && (pMsg->lParam & (1 << 30)) && m_player.IsOpen()) {
        const int rate = m_player.GetPlayRate();
        if ((pMsg->wParam == VK_RIGHT && rate >= kMaxPlayRate) ||
            (pMsg->wParam == VK_LEFT && rate <= kMinPlayRate))
            return TRUE;
    }
    if (::TranslatePlayKey(pMsg, m_hWnd))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CDlgVideo::OnInitDialog()
{
    CDialog::OnInitDialog();
    CMainServices* main = GetMainServices();
    // Pane i gets id kFirstPaneId + i and this dialog as owner; the main services are passed on
    // only when they exist.
    for (int i = 0; i < kPanes; ++i) {
        m_wndVideo[i].SetOwner(this);
        if (main)
            m_wndVideo[i].SetMainDlg(main);
        m_wndVideo[i].Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kFirstPaneId + i);
        m_wndVideo[i].SetIndex(i);
        m_wndVideo[i].SetSelected(FALSE);
        // All panes join the arranger, which decides later which of them show.
        m_arrange.AddWindow(&m_wndVideo[i], FALSE);
    }
    // m_nSelWnd starts at 0, so the first pane begins selected.
    m_wndVideo[m_nSelWnd].SetSelected(TRUE);
    // The first layout comes from the saved pane count. SetLayoutMode needs the last pane's
    // window, which the loop above has just created.
    SetLayoutMode(ModeFromWndNum(CSetting::GetInstance()->m_nWndNum));

    m_pCtrlBar = new CDlgCtrlBar(this);
    // The bar reports its commands, seeks and volume changes to this dialog. If it cannot be
    // created, the pointer is null, and the bar's uses below check for that.
    if (m_pCtrlBar->Create(CDlgCtrlBar::IDD, this)) {
        m_pCtrlBar->ShowWindow(SW_SHOW);
        m_pCtrlBar->SetNotifyWnd(m_hWnd);
        m_pCtrlBar->GetSeekBar().SetNotifyWnd(m_hWnd);
        m_pCtrlBar->GetVolumeBar().SetNotifyWnd(m_hWnd);
        m_pCtrlBar->SetOwner(this);
        m_pCtrlBar->GetVolumeBar().SetPos(m_player.GetVolume());
    } else {
        delete m_pCtrlBar;
        m_pCtrlBar = nullptr;
    }
    // The hooks always get the bar pointer, which is null when the bar failed.
    m_pHooks->SetCtrlBar(m_pCtrlBar);

    RecalcLayout();
    return TRUE;
}

void CDlgVideo::OnDestroy()
{
    // Stop runs first, while the bar and the panes still exist for it to reset.
    Stop();
    // The hooks let go of the bar before it is freed.
    m_pHooks->SetCtrlBar(nullptr);
    if (m_pCtrlBar) {
        m_pCtrlBar->DestroyWindow();
        delete m_pCtrlBar;
        m_pCtrlBar = nullptr;
    }
    // Preview files on disk are removed with the dialog.
    DeletePreviews();
    for (CWndVideo& pane : m_wndVideo) {
        if (pane.GetSafeHwnd())
            pane.DestroyWindow();
    }
    CDialog::OnDestroy();
}

// ---- list and records

void CDlgVideo::DeletePreviews()
{
    // Records with an empty preview path have no file to delete.
    for (const SEARCH_FILE_RECORD& r : m_vecFiles) {
        if (!r.szPreview[0])
            continue;
        wchar_t path[MAX_PATH] = {};
        Acsii2Unicode(r.szPreview, path, MAX_PATH);
        ::DeleteFile(path);
    }
}

void CDlgVideo::SetFileList(const std::vector<SEARCH_FILE_RECORD>& files)
{
    // The previews belong to the records: those the new list keeps stay on disk.
    std::vector<SEARCH_FILE_RECORD> old;
    // The swap empties m_vecFiles, so the old records are checked only against the new list.
    old.swap(m_vecFiles);
    for (const SEARCH_FILE_RECORD& r : old) {
        if (!r.szPreview[0])
            continue;
        // A preview counts as kept when any new record has the same path, compared as narrow
        // strings up to STROVA_PATH_SIZE.
        const bool kept = std::any_of(files.begin(), files.end(), [&r](const SEARCH_FILE_RECORD& n) {
            return std::strncmp(n.szPreview, r.szPreview, STROVA_PATH_SIZE) == 0;
        });
        if (!kept) {
            wchar_t path[MAX_PATH] = {};
            Acsii2Unicode(r.szPreview, path, MAX_PATH);
            ::DeleteFile(path);
        }
    }
    m_vecFiles = files;
    // The index keeps naming the open record, so the commands that carry it hit that record;
    // an open record the new list lacks has no index at all.
    m_nCurIndex = 0;
    // With nothing open, the index stays 0. Otherwise an open record at 5 in the old list that is
    // found at 2 in the new list gives 2, and one not found gives -1.
    if (m_player.IsOpen() && m_bHasOpenGroup) {
        m_nCurIndex = -1;
        for (size_t i = 0; i < m_vecFiles.size(); ++i) {
            if (SameRecord(m_vecFiles[i].group, m_openGroup)) {
                m_nCurIndex = static_cast<int>(i);
                break;
            }
        }
    }
}

// Null when the index is -1 or lies past the list.
const FILE_GROUP* CDlgVideo::GetCurrentGroup()
{
    return ValidIndex() ? &m_vecFiles[m_nCurIndex].group : nullptr;
}

int CDlgVideo::GetChannelCount() const
{
    return ValidIndex() ? m_vecFiles[m_nCurIndex].group.nCount : 0;
}

int CDlgVideo::GetSoundChannel() const
{
    if (m_nSelWnd < 0)
        return 0;
    // Without a list, the selected pane stands for the sound channel; with a list, a pane past the
    // group's channel count falls back to channel 0.
    if (m_vecFiles.empty())
        return m_nSelWnd <= kPanes ? m_nSelWnd : 0;
    return m_nSelWnd < GetChannelCount() ? m_nSelWnd : 0;
}

int CDlgVideo::PlayFile(int index)
{
    // An index out of range, such as -1 from a search that found nothing, does nothing and returns
    // 0.
    if (index < 0 || index >= static_cast<int>(m_vecFiles.size()))
        return 0;
    m_nCurIndex = index;
    // The group is copied, so the open works on a value that later list changes cannot touch.
    const FILE_GROUP group = m_vecFiles[index].group;
    // Locked means some channel is protected and no preview exists yet, for example nProtectedMask
    // 0x2 with an empty preview path.
    const BOOL locked = group.nProtectedMask != 0 && !m_vecFiles[index].szPreview[0];
    const int result = OpenFiles(group);
    // Previews are remade only after a successful open, when the password has been given.
    if (result && locked)
        RemakePreviews(index);
    // The strip selection follows the index, and the G-sensor chart is cleared, whether or not the
    // open succeeded.
    if (CDlgPanelVideo* page = Page()) {
        page->SelectPickerItem(m_nCurIndex);
        if (page->GetCurve().GetSafeHwnd())
            page->GetCurve().GetSensorChart().Clear();
    }
    return result;
}

void CDlgVideo::RemakePreviews(int index)
{
    // The password of a protected record is known now: the pictures that could not be made
    // without it are made again, and the strip takes them when the grid is done.
    if (CMainServices* main = GetMainServices())
        main->ReloadPreviewOf(index);
}

int CDlgVideo::PlayFileByName(const wchar_t* path)
{
    // The wide path is narrowed and compared without case against each channel's path; the first
    // record with any matching channel plays.
    if (!path || !path[0])
        return 0;
    char ansi[MAX_PATH] = {};
    Unicode2Acsii(path, ansi, MAX_PATH);
    int hit = -1;
    for (size_t i = 0; i < m_vecFiles.size() && hit < 0; ++i) {
        const FILE_GROUP& g = m_vecFiles[i].group;
        for (int c = 0; c < g.nCount && c < STROVA_MAX_CHANNELS; ++c) {
            if (strcasecmp(g.szPath[c], ansi) == 0) {
                hit = static_cast<int>(i);
                break;
            }
        }
    }
    PlayFile(hit);
    return 1;
}

int CDlgVideo::PlayFromTime(LONGLONG t)
{
    int found = -1;
    LONGLONG offset = 0;
    for (size_t i = 0; i < m_vecFiles.size(); ++i) {
        const FILE_GROUP& g = m_vecFiles[i].group;
        // Start time in seconds; the end rounds the duration up to whole seconds, so 60001 ms
        // gives start + 61.
        const LONGLONG start = SystemTimeToTime64(&g.stStart, TRUE);
        const LONGLONG end = start + (g.nDurationMs + 999) / 1000;
        // Both ends are inclusive, so a time on the boundary between two records picks the earlier
        // one.
        if (start <= t && t <= end) {
            found = static_cast<int>(i);
            offset = t - start;
            break;
        }
    }
    if (found < 0) {
        // Within the slack: the last record that nearly holds the time. The time lies outside
        // it, so it plays from its own start.
        for (size_t i = 0; i < m_vecFiles.size(); ++i) {
            const FILE_GROUP& g = m_vecFiles[i].group;
            const LONGLONG start = SystemTimeToTime64(&g.stStart, TRUE);
            const LONGLONG end = start + (g.nDurationMs + 999) / 1000;
            // Each later match overwrites the earlier ones, so the last record within kTimeSlack
            // on either side wins.
            if (start - kTimeSlack <= t && t <= end + kTimeSlack) {
                found = static_cast<int>(i);
                offset = 0;
            }
        }
    }
    if (found < 0)
        return 0;
    if (!PlayFile(found))
        return 0;
    // offset is in seconds: the player and the seek bar take milliseconds and the clock text takes
    // seconds, so 75 s becomes 75000 and 75.
    if (offset > 0) {
        m_player.SetPlayTime(static_cast<int>(offset * 1000));
        if (m_pCtrlBar) {
            m_pCtrlBar->GetSeekBar().SetPos(static_cast<int>(offset * 1000));
            m_pCtrlBar->SetPlayPos(static_cast<unsigned>(offset));
        }
    }
    return 1;
}

int CDlgVideo::PlayFromSystemTime(const SYSTEMTIME* st)
{
    return st ? PlayFromTime(SystemTimeToTime64(st, TRUE)) : 0;
}

LRESULT CDlgVideo::OnChannelRecordPlay(WPARAM wParam, LPARAM lParam)
{
    // The index or the time arrives in lParam; a time is narrowed through int before it widens to
    // LONGLONG.
    if (wParam == kChannelPlayRecord)
        PlayFile(static_cast<int>(lParam));
    else if (wParam == CHANNEL_PLAY_FROM_TIME)
        PlayFromTime(static_cast<LONGLONG>(static_cast<int>(lParam)));
    return 0;
}

int CDlgVideo::OpenFiles(const FILE_GROUP& group)
{
    // The wait cursor lasts until this method returns, on every path.
    CWaitCursor wait;
    // Any open group is closed first; Stop does nothing when nothing is open.
    Stop();
    // Channels past kPanes get no window: a 12-channel group with 9 panes opens 9, and a group
    // with 0 channels still lays out one pane.
    const int n = std::clamp(group.nCount, 0, static_cast<int>(kPanes));
    HWND windows[kPanes] = {};
    for (int i = 0; i < n; ++i)
        windows[i] = m_wndVideo[i].GetView()->GetSafeHwnd();
    SetLayoutByCount(n > 0 ? n : 1);

    // 0 is success; 2 fails without a message box, and any other non-zero value shows text 10501.
    const int result = m_player.OpenFile(&group, group.nChannel, windows, n, 1);
    if (result != 0) {
        if (result != 2)
            MessageBox(10501, MB_OK);
        return 0;
    }
    // The password prompt runs a loop in which the main window may close or go: nothing plays then.
    const CMainServices* closing = GetMainServices();
    // Checked after the open, which can block. If the dialog's window is gone or the main window
    // is closing, the file is closed again and 0 is returned.
    if (!::IsWindow(m_hWnd) || (closing && closing->IsClosing())) {
        m_player.CloseFile();
        return 0;
    }
    // This copy outlives list changes; SetFileList searches the new list for it to find the index
    // again.
    m_openGroup = group;
    m_bHasOpenGroup = TRUE;
    // Clip marks and the count of added clips belong to the previous record.
    ClearClipState();
    // SetMsgInitDraw gives the player this window and WM_PLAY_INITDRAW, which OnPlayInitDraw
    // handles by sizing each pane.
    m_player.SetMsgInitDraw(m_hWnd, WM_PLAY_INITDRAW);
    // File and terminal info are read before the on-screen texts, which take the driver and plate
    // from the terminal info.
    m_player.GetFileInfo(&m_fileInfo);
    m_player.GetTerminalInfo(&m_terminalInfo);
    CMainServices* main = GetMainServices();
    if (main)
        main->CenterMapOnFirstGps(&m_player);
    ShowDriverOSD();
    ShowLicenseNumOSD();

    // Each callback gets this dialog as its user pointer; the end callback only posts a message,
    // so its work runs on the dialog's thread.
    m_player.SetDisplayCallBack(this, &CDlgVideo::DisplayCallBack);
    if (main && main->GetFrameDataCallback())
        m_player.SetBFrameCallBack(main->GetFrameDataUser(), main->GetFrameDataCallback());
    m_player.SetEndCallBack(this, &CDlgVideo::EndCallBack);

    // The seek bar's range is the file length, in the same units as the play time that OnTimer
    // feeds the bar.
    const int length = m_player.GetFileLength();
    if (m_pCtrlBar) {
        m_pCtrlBar->GetSeekBar().SetRange(0, length);
        m_pCtrlBar->GetSeekBar().SetPos(0);
    }
    // The rate read before Play is set again after it.
    const int rate = m_player.GetPlayRate();
    const int channel = GetSoundChannel();
    m_player.SetPlayMode(channel);
    m_player.Play();
    m_player.SetPlayRate(rate);

    // A mute outlasts the record it was made on; the bar shows what is heard.
    m_player.ResumeSound(channel);
    // The bar shows the mute state that the player actually has after ResumeSound.
    m_bSound = !m_player.IsMuted();
    if (m_pCtrlBar)
        m_pCtrlBar->GetVolumeBar().SetPos(m_player.GetVolume());
    UpdateSoundButton();

    // The one-second timer drives OnTimer's position updates; Stop kills it.
    SetTimer(kPositionTimer, 1000, nullptr);
    // Selection drawing and each pane's mirror flag are applied to the opened channels; the mirror
    // flags carry over from one record to the next.
    for (int i = 0; i < n; ++i) {
        m_wndVideo[i].GetView()->SetDrawSelection(TRUE);
        m_player.SetMirrorMode(i, m_bMirror[i]);
    }
    if (m_pCtrlBar) {
        m_pCtrlBar->SetPlayImage(FALSE);
        // Duration in whole seconds, rounded up: 90500 ms shows as 91.
        m_pCtrlBar->SetFileTime(&m_fileInfo.stStart, (m_fileInfo.nDurationMs + 999) / 1000);
        m_pCtrlBar->SetPlayPos(0);
        m_pCtrlBar->SetRateText();
    }
    if (main)
        main->SetPlayFileInfo(&m_fileInfo);
    // The G-sensor chart shows the day chosen in the calendar: a record that passes midnight is
    // listed under both of its dates.
    CDlgPanelVideo* page = Page();
    if (page && page->GetCurve().GetSafeHwnd()) {
        int year = 0, month = 0, day = 0;
        if (main && main->GetChosenDate(&year, &month, &day))
            page->GetCurve().GetSensorChart().SetShowDay(year, month, day);
        else
            page->GetCurve().GetSensorChart().SetShowDate(&m_fileInfo.stStart);
    }
    // The one-pane layout shows the selected pane, but the group plays from pane 0 on.
    if (m_arrange.GetMode() == 10 && m_arrange.GetSingle() != 0) {
        // Selecting pane 0 and showing it alone puts the first channel on screen in the one-pane
        // layout.
        SelectVideoWnd(0);
        CRect area = GetVideoRect();
        m_arrange.ShowSingle(&area, 0);
        m_player.AdjustedWnd();
    }
    return 1;
}

void CDlgVideo::ClearClipState()
{
    // Clears both marks and leaves no B mark pending.
    m_nClipsAdded = 0;
    m_nClipB = -1;
    m_nClipA = -1;
    m_bWaitClipB = 0;
    if (m_pCtrlBar)
        m_pCtrlBar->RefreshClipMarks();
}

void CDlgVideo::Stop()
{
    // Does nothing when no file is open, so a second Stop changes nothing.
    if (!m_player.IsOpen())
        return;
    // The timer is killed before closing, so no position update reads a closed player.
    KillTimer(kPositionTimer);
    m_player.Stop();
    m_player.CloseFile();
    // m_openGroup keeps its bytes, but this flag marks it as no longer open.
    m_bHasOpenGroup = FALSE;
    ResetVideoWnds();
    if (m_pCtrlBar) {
        m_pCtrlBar->SetPlayImage(TRUE);
        m_pCtrlBar->SetSoundImage(m_bSound);
    }
    // Region flags are cleared for every pane with the closed file.
    std::fill(std::begin(m_bPlayRect), std::end(m_bPlayRect), 0);
    // A record the list no longer holds is not replayed; play starts again at the first.
    if (!ValidIndex())
        m_nCurIndex = 0;
    if (CMainServices* main = GetMainServices())
        main->ClearMapVehicle();
}

int CDlgVideo::GetPlayTime()
{
    // Returns 0 with no file open.
    return m_player.IsOpen() ? m_player.GetPlayTime() : 0;
}

void CDlgVideo::GetFileInfo(FILE_INFO* pInfo) const
{
    if (pInfo)
        *pInfo = m_fileInfo;
}

void CDlgVideo::GetTerminalInfo(TERMINAL_INFO* pInfo) const
{
    if (pInfo)
        *pInfo = m_terminalInfo;
}

void CDlgVideo::GetClipMarks(int* pA, int* pB) const
{
    if (pA)
        *pA = m_nClipA;
    if (pB)
        *pB = m_nClipB;
}

BOOL CDlgVideo::IsConverting() const
{
    return m_pHooks->IsConverting();
}

// ---- library callbacks

void CDlgVideo::DisplayCallBack(int channel, HDC dc, int width, int height, int, int, int, int, int mirror,
                                void* user)
{
    // Called by the player; channels outside the panes are ignored.
    auto* self = static_cast<CDlgVideo*>(user);
    if (!self || channel < 0 || channel >= kPanes)
        return;
    self->m_wndVideo[channel].GetView()->DrawSelection(dc, width, height, mirror);
}

void CDlgVideo::EndCallBack(int code, void* user)
{
    auto* self = static_cast<CDlgVideo*>(user);
    // The post moves the end handling, which may open another file, out of the player's callback.
    if (self && self->m_hWnd)
        ::PostMessage(self->m_hWnd, WM_PLAY_END, static_cast<WPARAM>(code), 0);
}

LRESULT CDlgVideo::OnPlayEnd(WPARAM wParam, LPARAM)
{
    // The end code is recorded even when no file is open any more.
    m_nLastEnd = static_cast<int>(wParam);
    if (!m_player.IsOpen())
        return 0;
    if (wParam == STROVA_END_REVERSE) {
        // Back at the start: stay there, paused, rather than run on into the next record.
        m_player.Pause(TRUE);
        UpdatePlayButton();
        return 0;
    }
    if (wParam == STROVA_END_ERROR) {
        // The record could not be read on: another one is not what the user asked for.
        Stop();
        return 0;
    }
    // A normal end plays the next record; after the last, it plays the first when looping is on
    // and the list is not empty, and stops otherwise. At index 4 of 5 records without looping, it
    // stops.
    if (m_nCurIndex + 1 < static_cast<int>(m_vecFiles.size()))
        PlayFile(m_nCurIndex + 1);
    else if (CSetting::GetInstance()->IsLoop() && !m_vecFiles.empty())
        PlayFile(0);
    else
        Stop();
    return 0;
}

LRESULT CDlgVideo::OnPlayInitDraw(WPARAM wParam, LPARAM)
{
    const int channel = static_cast<int>(wParam);
    // Channels beyond the open group or beyond the panes are ignored.
    if (!m_player.IsOpen() || channel < 0 || channel >= GetChannelCount() || channel >= kPanes)
        return 0;
    // The default size stays when the player reports none.
    int width = CWndVideo::kDefaultVideoWidth;
    int height = CWndVideo::kDefaultVideoHeight;
    m_player.GetVideoSize(channel, &width, &height);
    m_wndVideo[channel].SetVideoSize(width, height);
    m_wndVideo[channel].FitView();
    m_player.AdjustedWnd();
    return 0;
}

void CDlgVideo::OnTimer(UINT_PTR nIDEvent)
{
    // Other timers go to the base class.
    if (nIDEvent != kPositionTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    int pos = m_player.GetPlayTime();
    // Clamped to the file length so that the thumb never passes the end of the bar.
    pos = std::min(pos, m_player.GetFileLength());
    // The event chart has no data line of its own to show where play is: its cursor does.
    CDlgPanelVideo* page = Page();
    // The chart cursor moves even while the seek bar is being dragged.
    if (page && page->GetCurve().GetSafeHwnd())
        page->GetCurve().GetTemplateChart().SetPlayTime(pos);
    if (!m_pCtrlBar)
        return;
    // While the user holds the seek bar, the timer leaves its thumb alone.
    if (!m_bSliderDown)
        m_pCtrlBar->GetSeekBar().SetPos(pos);
    // Seconds for the clock text, with a negative time shown as 0.
    m_pCtrlBar->SetPlayPos(static_cast<unsigned>(std::max(pos, 0) / 1000));
}

// ---- on-screen texts

void CDlgVideo::SendOsd(int item, const std::wstring& text, COLORREF colour)
{
    // Each slot has its own setting. A slot switched off gets an empty text, which still replaces
    // the old one on screen.
    const OSD_ITEM& o = CSetting::GetInstance()->m_osd[item];
    const std::wstring shown = o.m_bShow ? text : std::wstring();
    // m_strOsd keeps what was last sent to each slot.
    m_strOsd[item] = shown;
    m_player.ShowOSDText(-1, item, shown.c_str(), o.m_nLeft, o.m_nTop, o.m_nPos, colour);
}

void CDlgVideo::ShowIOAlarmOSD(const STATUS_DATA* pStatus)
{
    if (!pStatus)
        return;
    // The names of the inputs that are set, as the recording names them.
    std::wstring text;
    IO_INFO io{};
    // Only when some input bit is set and the recording names its inputs; otherwise the alarm text
    // is sent empty, which clears it.
    if (pStatus->byIoInputs && m_player.IsOpen() && m_player.GetIOName(&io)) {
        // At most 8 inputs, bit i for input i: byIoInputs 0x05 names inputs 0 and 2, when both
        // have names.
        for (int bit = 0; bit < 8 && bit < io.nCount; ++bit) {
            if (!(pStatus->byIoInputs & (1 << bit)) || !io.szName[bit][0])
                continue;
            // The copy goes into a buffer one byte longer, so a name that fills its whole field
            // still ends in a terminator.
            char name[sizeof(io.szName[bit]) + 1] = {};
            std::memcpy(name, io.szName[bit], sizeof(io.szName[bit]));
            wchar_t wide[64] = {};
            Acsii2Unicode(name, wide, 64);
            if (!text.empty())
                text += LangText(TextId::TextSeparator);
            text += wide;
        }
    }
    SendOsd(0, text, kAlarmColour);
}

void CDlgVideo::ShowAccOSD(const STATUS_DATA* pStatus)
{
    if (!pStatus)
        return;
    // The ACC state comes first, then the status label when its flag is set, then a text for each
    // of the four status bits that is set, all joined by the separator.
    std::wstring text = LangText(pStatus->byAcc ? TextId::AccOn : TextId::AccOff).GetString();
    if (pStatus->byStatusFlag)
        text += LangText(TextId::TextSeparator) + LangText(TextId::StatusLabel);
    for (int bit = 0; bit < 4; ++bit) {
        if (pStatus->byStatusBits & (1 << bit))
            text += LangText(TextId::TextSeparator) + LangText(TextId::StatusBitBase + bit);
    }
    SendOsd(1, text, kTextColour);
}

void CDlgVideo::ShowDriverOSD()
{
    if (!m_player.IsOpen())
        return;
    wchar_t name[64] = {};
    wchar_t number[64] = {};
    // Each fixed-size field is copied into a buffer one byte longer so that it always ends in a
    // terminator.
    char buf[sizeof(m_terminalInfo.szDriverName) + 1] = {};
    std::memcpy(buf, m_terminalInfo.szDriverName, sizeof(m_terminalInfo.szDriverName));
    Acsii2Unicode(buf, name, 64);
    char buf2[sizeof(m_terminalInfo.szDriverNumber) + 1] = {};
    std::memcpy(buf2, m_terminalInfo.szDriverNumber, sizeof(m_terminalInfo.szDriverNumber));
    Acsii2Unicode(buf2, number, 64);
    // Name, comma, then number; with no name only the number shows, and with no number the text
    // ends in the comma.
    std::wstring text = name;
    if (!text.empty())
        text += L", ";
    text += number;
    SendOsd(2, text, kTextColour);
}

void CDlgVideo::ShowLicenseNumOSD()
{
    if (!m_player.IsOpen())
        return;
    char buf[sizeof(m_terminalInfo.szPlateNumber) + 1] = {};
    std::memcpy(buf, m_terminalInfo.szPlateNumber, sizeof(m_terminalInfo.szPlateNumber));
    wchar_t plate[64] = {};
    Acsii2Unicode(buf, plate, 64);
    SendOsd(3, plate, kTextColour);
}

// ---- layout and painting

CWndVideo* CDlgVideo::GetVideoWnd(int i)
{
    // Null for an index outside the panes.
    return i >= 0 && i < kPanes ? &m_wndVideo[i] : nullptr;
}

CRect CDlgVideo::GetVideoRect()
{
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(kInset, kInset);
    // The bar's height is taken off unless the bar is hidden in full screen.
    if (!(m_bFullScreen && !CSetting::GetInstance()->IsShowBar()))
        rc.bottom -= kBarHeight;
    return rc;
}

void CDlgVideo::RecalcLayout()
{
    // The last pane is created last in OnInitDialog, so its window shows that all the panes exist.
    if (!m_wndVideo[kPanes - 1].GetSafeHwnd())
        return;
    CRect area = GetVideoRect();
    m_arrange.Relayout(&area, SW_SHOW);
    m_player.AdjustedWnd();
    if (m_pCtrlBar && m_pCtrlBar->GetSafeHwnd() &&
        !(m_bFullScreen && !CSetting::GetInstance()->IsShowBar())) {
        CRect client;
        GetClientRect(&client);
        // The bar spans the width less kBarMargin on each side and sits in the bottom kBarHeight,
        // kBarMargin shorter than that.
        m_pCtrlBar->MoveWindow(client.left + kBarMargin, client.bottom - kBarHeight,
                               client.Width() - 2 * kBarMargin, kBarHeight - kBarMargin);
    }
}

void CDlgVideo::SetLayoutMode(int mode)
{
    if (!m_wndVideo[kPanes - 1].GetSafeHwnd())
        return;
    CRect area = GetVideoRect();
    // A chosen layout ends a maximised pane.
    if (!m_arrange.IsGrid())
        m_arrange.ToggleSingle(m_nSelWnd);
    // Mode 10 shows the selected pane alone; any other mode goes to the arranger's grid.
    if (mode == 10)
        m_arrange.ShowSingle(&area, m_nSelWnd);
    else
        m_arrange.Arrange(&area, mode, SW_SHOW, TRUE);
    m_player.AdjustedWnd();
}

void CDlgVideo::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CDlgVideo::SetFullScreen(BOOL bFull)
{
    m_bFullScreen = bFull;
    // Without a bar window, only the flag changes.
    if (!m_pCtrlBar || !m_pCtrlBar->GetSafeHwnd())
        return;
    if (bFull) {
        const BOOL show = CSetting::GetInstance()->IsShowBar();
        // In full screen nothing more happens when the bar's visibility already matches the
        // setting; otherwise the bar is shown or hidden and the video area is laid out again.
        if (!m_pCtrlBar->IsWindowVisible() == !show)
            return;
        m_pCtrlBar->ShowWindow(show ? SW_SHOW : SW_HIDE);
        RecalcLayout();
    } else {
        m_pCtrlBar->ShowWindow(SW_SHOW);
    }
}

BOOL CDlgVideo::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CDlgVideo::OnPaint()
{
    // Fills white, then draws the rounded frame and the corner marks over it.
    PaintBuffered(this, [](HDC hdc, const RECT& client) {
        FillSolidRect(hdc, &client, RGB(255, 255, 255));
        DrawRoundRectFrame(hdc, client.left, client.top, client.right, client.bottom, 8, 8, kFrameColour);
        DrawCornerMarks(hdc, client.left, client.top, client.right, client.bottom, kCornerColour, TRUE, TRUE,
                        TRUE, TRUE);
    });
}

void CDlgVideo::ResetVideoWnds()
{
    // The mouse mode goes back to 0 and the bar's image follows.
    m_nMouseMode = 0;
    if (m_pCtrlBar)
        m_pCtrlBar->SetMouseModeImage(0);
    for (CWndVideo& pane : m_wndVideo) {
        if (!pane.GetSafeHwnd())
            continue;
        // Each pane that has a window loses its zoom and its selection drawing.
        pane.SetZoomLevel(0);
        pane.Invalidate(FALSE);
        pane.GetView()->SetDrawSelection(FALSE);
    }
}

void CDlgVideo::SetWnd1()
{
    // The setting stores 1, 2 or 3 for the layouts that SetLayoutMode takes as 10, 20 or 30.
    CSetting::GetInstance()->SetWndNum(1);
    SetLayoutMode(10);
}

void CDlgVideo::SetWnd4()
{
    CSetting::GetInstance()->SetWndNum(2);
    SetLayoutMode(20);
}

void CDlgVideo::SetWnd9()
{
    CSetting::GetInstance()->SetWndNum(3);
    SetLayoutMode(30);
}

void CDlgVideo::SelectVideoWnd(int index)
{
    // An index out of range, or the pane already selected, leaves everything as it is.
    if (index < 0 || index >= kPanes || index == m_nSelWnd)
        return;
    m_wndVideo[m_nSelWnd].SetSelected(FALSE);
    m_nSelWnd = index;
    m_wndVideo[m_nSelWnd].SetSelected(TRUE);
    // The audio follows the selected channel while sound is on.
    if (m_player.IsOpen()) {
        // The play mode follows the new channel even while sound is off.
        m_player.SetPlayMode(GetSoundChannel());
        if (m_bSound)
            m_player.PlayChannelSound(GetSoundChannel());
    }
}

void CDlgVideo::ToggleMaxVideoWnd(int index)
{
    if (index < 0 || index >= kPanes)
        return;
    SelectVideoWnd(index);
    // In the one-pane layout the pane is alone already.
    if (m_arrange.IsGrid() && m_arrange.GetMode() == 10)
        return;
    // Flips between the pane maximised and the grid.
    m_arrange.ToggleSingle(index);
    // The area may have changed since the grid was last arranged.
    CRect area = GetVideoRect();
    m_arrange.Relayout(&area, SW_SHOW);
    m_player.AdjustedWnd();
}

// ---- commands

LRESULT CDlgVideo::OnCtrlBarCommand(WPARAM wParam, LPARAM)
{
    // Unknown command ids are ignored; a known one runs its member function on this dialog.
    if (const PLAY_COMMAND* command = FindPlayCommand(static_cast<UINT>(wParam))) {
        DebugTrace(L"CDlgVideo: %ls\n", command->pszName);
        (this->*command->pfnRun)();
    }
    return 0;
}

void CDlgVideo::PlayPause()
{
    // With a file open this toggles pause; otherwise it plays the record at m_nCurIndex again,
    // which does nothing when the index is -1.
    if (m_player.IsOpen()) {
        m_player.Pause(!m_player.IsPaused());
        UpdatePlayButton();
    } else {
        PlayFile(m_nCurIndex);
    }
}

void CDlgVideo::ToggleFullScreen()
{
    if (CMainServices* main = GetMainServices())
        main->ToggleFullScreen();
}

void CDlgVideo::Convert()
{
    // The batch dialog opens when the hooks support batches and hold clips; otherwise the
    // single-record convert opens.
    if (m_pHooks->HasBatch() && m_pHooks->GetClipCount() > 0)
        m_pHooks->ShowBatch(this);
    else
        ShowConvert();
}

void CDlgVideo::ZoomIn()
{
    Zoom(+1);
}

void CDlgVideo::ZoomOut()
{
    Zoom(-1);
}

void CDlgVideo::Zoom(int nDelta)
{
    if (!m_player.IsOpen())
        return;
    // Zoom applies to the selected pane only.
    CWndVideo& pane = m_wndVideo[m_nSelWnd];
    pane.SetZoomLevel(pane.GetZoomLevel() + nDelta);
}

void CDlgVideo::VolumeUp()
{
    StepVolume(+1);
}

void CDlgVideo::VolumeDown()
{
    StepVolume(-1);
}

void CDlgVideo::StepVolume(int nDirection)
{
    if (!m_pCtrlBar)
        return;
    CStaticProgress& bar = m_pCtrlBar->GetVolumeBar();
    int lo = 0, hi = 0;
    bar.GetRange(&lo, &hi);
    // Each step is a tenth of the range and is clamped to its ends: a range of 0 to 100 moves by
    // 10.
    const int step = (hi - lo) / 10;
    bar.SetPos(std::clamp(bar.GetPos() + nDirection * step, lo, hi));
    // A key has no release: what the bar shows is heard at once.
    ApplyVolume();
}

void CDlgVideo::UpdatePlayButton()
{
    // Shows the play image when nothing is open or play is paused.
    if (m_pCtrlBar)
        m_pCtrlBar->SetPlayImage(!m_player.IsOpen() || m_player.IsPaused());
}

void CDlgVideo::UpdateSoundButton()
{
    if (m_pCtrlBar)
        m_pCtrlBar->SetSoundImage(m_bSound);
}

void CDlgVideo::Faster()
{
    m_player.Faster();
    if (m_pCtrlBar)
        m_pCtrlBar->SetRateText();
}

void CDlgVideo::Slower()
{
    m_player.Slower();
    if (m_pCtrlBar)
        m_pCtrlBar->SetRateText();
}

void CDlgVideo::NextSection()
{
    // Nothing past the last record; this does not wrap even when looping is on.
    if (m_nCurIndex + 1 < static_cast<int>(m_vecFiles.size()))
        PlayFile(m_nCurIndex + 1);
}

void CDlgVideo::PriorSection()
{
    // Also does nothing when the index is -1 or 0.
    if (m_nCurIndex - 1 >= 0 && m_nCurIndex - 1 < static_cast<int>(m_vecFiles.size()))
        PlayFile(m_nCurIndex - 1);
}

void CDlgVideo::ToggleSound()
{
    if (!m_player.IsOpen())
        return;
    SetSoundOn(!m_bSound);
    UpdateSoundButton();
}

void CDlgVideo::SetSoundOn(BOOL bOn)
{
    m_bSound = bOn ? 1 : 0;
    if (bOn)
        m_player.PlayChannelSound(GetSoundChannel());
    else
        m_player.StopSound();
}

void CDlgVideo::ApplyVolume()
{
    if (!m_pCtrlBar)
        return;
    const int value = m_pCtrlBar->GetVolumeBar().GetPos();
    // A position of 0 or less mutes. Anything higher unmutes, restarts sound if the player has it
    // off, and sets that level.
    if (value <= 0) {
        SetSoundOn(FALSE);
        UpdateSoundButton();
        return;
    }
    SetSoundOn(TRUE);
    UpdateSoundButton();
    if (m_player.IsSoundOff())
        m_player.PlayChannelSound(GetSoundChannel());
    m_player.SetVolume(value);
}

// ---- seek bar

LRESULT CDlgVideo::OnProgressPressed(WPARAM wParam, LPARAM)
{
    if (wParam != CDlgCtrlBar::IDC_SEEK_BAR)
        return 0;
    // Remembers whether play was paused and pauses while the thumb is held; the release restores
    // that state.
    m_bSliderDown = 1;
    m_bSavedPaused = m_player.IsPaused();
    m_player.Pause(TRUE);
    return 0;
}

void CDlgVideo::SeekTrack()
{
    if (m_player.IsOpen() && m_pCtrlBar) {
        const int pos = m_pCtrlBar->GetSeekBar().GetPos();
        // Seek bar positions are in the same units as the play time.
        m_player.SetPlayTime(pos);
        ++m_nSeeks;
        CMainServices* main = GetMainServices();
        // The map's track is reset after a jump.
        if (main && main->GetMap())
            main->GetMap()->ResetTrack();
        // The charts count seconds from their own base, which a group that passes midnight
        // moves back a day.
        CDlgPanelVideo* page = Page();
        if (page && page->GetCurve().GetSafeHwnd()) {
            CWndSpeedCurve& speed = page->GetCurve().GetSpeedChart();
            CWndIO& io = page->GetCurve().GetIoChart();
            // Chart data after the new position is dropped: pos 65000 with a base of 3600 removes
            // everything after second 3665.
            speed.RemoveAfter(speed.GetBaseSecond() + pos / 1000);
            io.RemoveAfter(io.GetBaseSecond() + pos / 1000);
        }
    }
    // The stamp is taken even when nothing is open, so the throttle counts from this call.
    m_dwLastSeek = ::GetTickCount();
}

LRESULT CDlgVideo::OnProgressTracking(WPARAM wParam, LPARAM)
{
    if (wParam != CDlgCtrlBar::IDC_SEEK_BAR)
        return 0;
    // Unsigned subtraction keeps the test correct across a wrap of GetTickCount; drag events
    // closer together than kSeekInterval are skipped.
    if (static_cast<DWORD>(::GetTickCount() - m_dwLastSeek) < kSeekInterval)
        return 0;
    SeekTrack();
    return 0;
}

LRESULT CDlgVideo::OnProgressReleased(WPARAM wParam, LPARAM)
{
    // Releasing the volume bar applies its level.
    if (wParam == CDlgCtrlBar::IDC_VOLUME_BAR) {
        ApplyVolume();
        return 0;
    }
    if (wParam != CDlgCtrlBar::IDC_SEEK_BAR)
        return 0;
    // The place the user let go is where playing goes on, however soon after the last seek.
    SeekTrack();
    // Play resumes only when the press was seen; a release with no press leaves the pause state
    // alone.
    if (m_bSliderDown) {
        m_bSliderDown = 0;
        m_player.Pause(m_bSavedPaused);
        UpdatePlayButton();
    }
    return 0;
}

LRESULT CDlgVideo::OnProgressMouseMove(WPARAM, LPARAM lParam)
{
    if (m_pCtrlBar)
        m_pCtrlBar->ShowPosTip(lParam);
    return 0;
}

// ---- A-B clips

void CDlgVideo::MarkClip()
{
    if (!m_player.IsOpen() || !m_pHooks->HasBatch())
        return;
    // When the hooks hold clips that were not added since this record opened, the user is asked
    // before they are removed; cancelling changes nothing.
    if (m_nClipsAdded < m_pHooks->GetClipCount()) {
        if (MessageBox(11068, MB_OKCANCEL) != IDOK)
            return;
        m_pHooks->RemoveAllClips();
        m_nClipsAdded = 0;
    }
    // Marks are in whole seconds.
    const int t = m_player.GetPlayTime() / 1000;
    // The first mark sets A and waits for B; the next one sets B.
    if (!m_bWaitClipB) {
        m_nClipA = t;
        m_bWaitClipB = 1;
        m_nClipB = -1;
    } else {
        // A B equal to A, or a B already set, is ignored and the wait for B goes on.
        if (m_nClipA == -1 || m_nClipA == t || m_nClipB != -1)
            return;
        m_nClipB = t;
        m_bWaitClipB = 0;
        // The swap puts A first: A=50 and B=20 become a clip from 20 to 50.
        if (m_nClipA > m_nClipB)
            std::swap(m_nClipA, m_nClipB);
        // The list's group is preferred; when the list no longer holds the open record, the copy
        // kept at open is used.
        if (const FILE_GROUP* group = GetCurrentGroup()) {
            m_pHooks->AddClip(*group, m_nClipA, m_nClipB);
            ++m_nClipsAdded;
        } else if (m_bHasOpenGroup) {
            m_pHooks->AddClip(m_openGroup, m_nClipA, m_nClipB);
            ++m_nClipsAdded;
        }
    }
    if (m_pCtrlBar)
        m_pCtrlBar->RefreshClipMarks();
}

// ---- snapshots and report

void CDlgVideo::Capture()
{
    const int channel = GetSoundChannel();
    // Needs an open file and a sound channel within the group's channels.
    if (!m_player.IsOpen() || channel >= GetChannelCount())
        return;
    const CString temp = MakeTempFileName(L"vantor", L"");
    if (!m_player.Capture(channel, temp.GetString(), 1)) {
        ::DeleteFile(temp.GetString());
        AfxMessageBox(L"Capture fail!", MB_OK);
        return;
    }
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    wchar_t name[64] = {};
    // The default name is the local time to the second followed by the channel counted from 1.
    std::swprintf(name, 64, L"%04d-%02d-%02d %02d-%02d-%02d_%d", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond, channel + 1);
    CFileDialog dlg(FALSE, L"*.jpg", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR,
                    L"JPG File(*.jpg)|*.jpg||", this);
    // A cancelled dialog counts as saved, so no failure is reported; the temporary file is deleted
    // either way.
    BOOL saved = TRUE;
    DWORD error = ERROR_SUCCESS;
    if (dlg.DoModal() == IDOK) {
        saved = ::CopyFile(temp.GetString(), dlg.GetPathName().GetString(), FALSE);
        // The error is read right after the copy, before DeleteFile can change it.
        error = ::GetLastError();
    }
    ::DeleteFile(temp.GetString());
    if (!saved)
        ReportSaveFailure(L"CDlgVideo::Capture---1", dlg.GetPathName(), error);
}

BOOL CDlgVideo::CaptureToTemp(int channel, std::wstring* name)
{
    // The name is set before the capture, so callers get it even when capturing fails; ShowReport
    // then deletes its .jpg and .bmp forms.
    const CString temp = MakeTempFileName(L"vantor", L"");
    *name = temp.GetString();
    return m_player.Capture(channel, temp.GetString(), 2);
}

void CDlgVideo::CaptureAll(std::vector<std::wstring>* names)
{
    // Captures each channel of the group up to kPanes; a name is kept only when a .jpg or .bmp
    // file with that name exists.
    for (int c = 0; c < GetChannelCount() && c < kPanes; ++c) {
        std::wstring name;
        CaptureToTemp(c, &name);
        // A channel without a picture has no file to show.
        if (::PathFileExistsW((name + L".jpg").c_str()) || ::PathFileExistsW((name + L".bmp").c_str()))
            names->push_back(name);
    }
}

void CDlgVideo::ShowReport()
{
    if (!m_player.IsOpen())
        return;
    VIDEO_REPORT report{};
    std::wstring one;
    // A single visible pane gives one picture of the sound channel. Otherwise, or when that
    // capture fails, every channel is captured after any partial file has been removed.
    if (m_arrange.GetWindowCount() == 1 && CaptureToTemp(GetSoundChannel(), &one)) {
        report.pictures.push_back(one);
    } else {
        if (!one.empty()) {
            ::DeleteFile((one + L".jpg").c_str());
            ::DeleteFile((one + L".bmp").c_str());
        }
        CaptureAll(&report.pictures);
    }
    report.terminal = m_terminalInfo;
    report.longitude = m_strLongitude;
    report.latitude = m_strLatitude;
    report.speed = FormatSpeedText(m_nSpeed, m_nSpeedUnit).GetString();
    report.nDirection = m_nDirection;
    // The recording's position is added only while a group is open.
    if (m_bHasOpenGroup)
        FillReportPosition(&report, m_player, m_openGroup, GetSoundChannel());
    m_pHooks->RunReport(this, report);
}

void CDlgVideo::ShowConvert()
{
    m_pHooks->ShowConvert(this, GetCurrentGroup(), &m_terminalInfo);
}

void CDlgVideo::ShowGPSExport()
{
    m_pHooks->ShowGPSExport(this, GetCurrentGroup());
}

void CDlgVideo::ShowConfig()
{
    // The main window hears of changed settings only when RunOptions returns non-zero.
    if (!m_pHooks->RunOptions(this))
        return;
    if (CMainServices* main = GetMainServices()) {
        if (main->GetMainHwnd())
            ::SendMessage(main->GetMainHwnd(), WM_SETTINGS_CHANGED, 0, 0);
    }
}

// ---- mirror, region, pane menu

BOOL CDlgVideo::IsMirrored(int index)
{
    // A pane counts as mirrored only when its flag is exactly 1.
    return index >= 0 && index < kPanes && m_bMirror[index] == 1;
}

BOOL CDlgVideo::IsAllMirrored()
{
    if (!m_player.IsOpen())
        return FALSE;
    // Counts only the open group's channels, up to kPanes; with none, the loop is skipped and the
    // result is TRUE.
    const int n = std::min(m_bHasOpenGroup ? m_openGroup.nCount : 0, static_cast<int>(kPanes));
    for (int i = 0; i < n; ++i) {
        if (m_bMirror[i] != 1)
            return FALSE;
    }
    return TRUE;
}

void CDlgVideo::ToggleMirror(int i)
{
    if (!m_player.IsOpen() || i < 0 || i >= kPanes)
        return;
    m_bMirror[i] = m_bMirror[i] == 1 ? 0 : 1;
    m_player.SetMirrorMode(i, m_bMirror[i]);
}

void CDlgVideo::ToggleMirrorAll()
{
    if (!m_player.IsOpen())
        return;
    // When all are mirrored, all turn off; otherwise all turn on.
    const int v = IsAllMirrored() ? 0 : 1;
    const int n = std::min(m_bHasOpenGroup ? m_openGroup.nCount : 0, static_cast<int>(kPanes));
    for (int i = 0; i < n; ++i) {
        m_bMirror[i] = v;
        m_player.SetMirrorMode(i, v);
    }
}

void CDlgVideo::TogglePlayRect(int index, const RECT* rect)
{
    if (!m_player.IsOpen() || index < 0 || index >= kPanes)
        return;
    // A second call for a pane clears its region and draws its selection again; the first call
    // sets the region and stops drawing the selection.
    if (m_bPlayRect[index]) {
        m_wndVideo[index].GetView()->SetDrawSelection(TRUE);
        m_player.SetPlayRect(index, nullptr);
    } else {
        m_wndVideo[index].GetView()->SetDrawSelection(FALSE);
        m_player.SetPlayRect(index, rect);
    }
    m_bPlayRect[index] = !m_bPlayRect[index];
}

void CDlgVideo::UpdateVideoWnds()
{
    for (CWndVideo& pane : m_wndVideo) {
        if (pane.GetSafeHwnd())
            pane.FitView();
    }
    m_player.AdjustedWnd();
}

void CDlgVideo::OnPaneCommand(int index, UINT id)
{
    CSetting* s = CSetting::GetInstance();
    CMainServices* main = GetMainServices();
    // Flips a boolean setting and tells the main window to apply it.
    auto toggleView = [&](BOOL (CSetting::*is)(), void (CSetting::*set)(int)) {
        (s->*set)((s->*is)() ? 0 : 1);
        if (main && main->GetMainHwnd())
            ::SendMessage(main->GetMainHwnd(), WM_SETTINGS_CHANGED, 0, 0);
    };
    switch (id) {
    case ID_PANE_WND1:
        SetWnd1();
        return;
    case ID_PANE_WND4:
        SetWnd4();
        return;
    case ID_PANE_WND9:
        SetWnd9();
        return;
    case ID_PANE_SETTINGS:
        ShowConfig();
        return;
    case ID_PANE_FILM_FILL:
    case ID_PANE_FILM_VIDEO:
    case ID_PANE_FILM_16_9:
    case ID_PANE_FILM_4_3: {
        // The chosen film mode is stored, then every pane is fitted again under it.
        const int mode = id == ID_PANE_FILM_FILL    ? 1
                         : id == ID_PANE_FILM_VIDEO ? 0
                         : id == ID_PANE_FILM_16_9  ? 2
                                                    : 3;
        s->SetFilmMode(mode);
        UpdateVideoWnds();
        return;
    }
    case ID_PANE_MIRROR:
        ToggleMirror(index);
        return;
    case ID_PANE_MIRROR_ALL:
        ToggleMirrorAll();
        return;
    case ID_PANE_FULLSCREEN:
        if (main)
            main->ToggleFullScreen();
        return;
    case ID_PANE_SHOW_MAP:
        toggleView(&CSetting::IsShowMap, &CSetting::SetShowMap);
        return;
    case ID_PANE_SHOW_CURVE:
        toggleView(&CSetting::IsShowCurve, &CSetting::SetShowCurve);
        return;
    case ID_PANE_SHOW_BAR:
        toggleView(&CSetting::IsShowBar, &CSetting::SetShowBar);
        return;
    case ID_PANE_STEP_FORWARD:
    case ID_PANE_STEP_KEY_FORWARD:
    case ID_PANE_STEP_KEY_BACKWARD:
        // Steps backward only for the key-frame backward entry, and by key frames for both
        // key-frame entries; the play button is refreshed either way.
        if (m_player.IsOpen())
            m_player.PlayOneFrame(id == ID_PANE_STEP_KEY_BACKWARD, id != ID_PANE_STEP_FORWARD);
        UpdatePlayButton();
        return;
    // Frame modes apply only while a file is open.
    case ID_PANE_FRAMES_ALL:
        if (m_player.IsOpen())
            m_player.SetFrameMode(0);
        return;
    case ID_PANE_FRAMES_KEY_FORWARD:
        if (m_player.IsOpen())
            m_player.SetFrameMode(2);
        return;
    case ID_PANE_FRAMES_KEY_BACKWARD:
        if (m_player.IsOpen())
            m_player.SetFrameMode(1);
        return;
    default:
        break;
    }
    // The delete and copy entries of every pane, the ninth's too: the record travels as its
    // place in this list, which the main window resolves against the same list.
    const UINT panes = kPanes;
    const UINT deleteFirst = ID_PANE_DELETE_CHANNEL;
    const UINT copyFirst = ID_PANE_COPY_CHANNEL;
    // Ids follow each other per pane, so ID_PANE_DELETE_CHANNEL + 3 is the fourth pane's entry;
    // the id itself travels as wParam.
    const UINT message = id >= deleteFirst && id < deleteFirst + panes ? WM_RECORD_DELETE_CHANNEL
                         : id >= copyFirst && id < copyFirst + panes   ? WM_RECORD_COPY_CHANNEL
                                                                       : 0;
    // Posted only while m_nCurIndex names a record in the list and the main window exists.
    if (message && ValidIndex() && main && main->GetMainHwnd())
        ::PostMessage(main->GetMainHwnd(), message, id, m_nCurIndex);
}

/*
 * Keeps a list of clips, each a recording group with a start and end second and a state, and
 * converts the checked ones one at a time through its own hidden conversion dialog. The list
 * control and m_vecClips are kept row for row, and each row also has a mark on the control bar.
 * OnStart queues the checked clips and starts the first of them. A timer then polls the conversion
 * dialog: once it is idle, the timer records the clip's result and starts the next queued clip, or
 * ends the run. Stopping is soft, so the clip in progress still finishes.
 */
#include "export/DlgConvertBatch.h"

#include <algorithm>
#include <cstring>

#include "platform/afx/Menu.h"
#include "platform/afx/OleDateTime.h"
#include "platform/win/Win32.h"

#include "common/CharsetConv.h"
#include "common/Language.h"
#include "common/TextIds.h"
#include "res/Resource.h"
#include "playback/DlgCtrlBar.h"
#include "export/DlgConvert.h"
#include "export/ModelessDlg.h"

namespace
{
// Every two seconds the timer checks whether the conversion dialog has finished the current clip.
constexpr UINT_PTR kWatchTimer = 1;
constexpr UINT kWatchMs = 2000;
// The state column's header.
constexpr int kTextState = 11070;
// A clip the run ended before: not converted, so not shown as done.
constexpr int kTextSkipped = 11074;
constexpr int kTextFailed = 11077;
constexpr int kTextFinished = 11082;
constexpr int kTextSomeFailed = 11079;

// The group's start plus `seconds`; a start outside the group shows the group's start (where its
// conversion begins), an end beyond it the group's end (where its conversion stops).
CString ClipTime(const FILE_GROUP& group, int seconds, bool end)
{
    // Milliseconds are truncated to whole seconds. With nDurationMs 65500, length is 65. An end of
    // -1 or 80 is clamped to 65 and shown as start+65s. A start of 65 or 70 fails the test below
    // and shows the group's start.
    const int length = group.nDurationMs / 1000;
    COleDateTime t(group.stStart);
    if (end)
        seconds = seconds < 0 || seconds > length ? length : seconds;
    // A start is shifted only when it is 0..length-1. An end is shifted when it is 0..length,
    // because an end equal to the length is a real stopping point.
    if (seconds >= 0 && (seconds < length || (end && seconds == length))) {
        COleDateTimeSpan span;
        span.SetDateTimeSpan(0, 0, 0, seconds);
        t += span;
    }
    CString text;
    text.Format(L"%02d:%02d:%02d", t.GetHour(), t.GetMinute(), t.GetSecond());
    return text;
}
} // namespace

BEGIN_MESSAGE_MAP(CDlgConvertBatch, CDlgPopupBase)
    ON_BN_CLICKED(IDC_BATCH_START_STOP, OnStart)
    ON_BN_CLICKED(IDC_BATCH_SHOW_CONVERT, OnShowConvert)
    ON_WM_TIMER()
    ON_NOTIFY(NM_CLICK, IDC_BATCH_CLIPS, OnClickClipList)
    ON_NOTIFY(NM_DBLCLK, IDC_BATCH_CLIPS, OnDblclkClipList)
    ON_NOTIFY(NM_RCLICK, IDC_BATCH_CLIPS, OnRclickClipList)
    ON_COMMAND(ID_BATCH_CHECK_ALL, OnCheckAll)
    ON_COMMAND(ID_BATCH_INVERT_CHECK, OnInvertCheck)
    ON_COMMAND(ID_BATCH_DELETE_CHECKED, OnDeleteChecked)
    ON_COMMAND(ID_BATCH_DELETE_UNCHECKED, OnDeleteUnchecked)
    ON_COMMAND(ID_BATCH_DELETE_SELECTED, OnDeleteSelected)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgConvertBatch::CDlgConvertBatch(CWnd* pParent) : CDlgPopupBase(IDD_CONVERT_BATCH, pParent)
{
}

CDlgConvertBatch::~CDlgConvertBatch()
{
    // OnDestroy makes the same call, so the conversion dialog is released whichever runs.
    DestroyModelessDlg(m_pDlgConvert);
}

void CDlgConvertBatch::DoDataExchange(CDataExchange* pDX)
{
    CDlgPopupBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BATCH_CLIPS, m_lstClips);
}

BOOL CDlgConvertBatch::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    // The row checkbox is the "convert this clip" flag that OnStart reads.
    m_lstClips.SetExtendedStyle(m_lstClips.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES |
                                LVS_EX_FULLROWSELECT);
    m_lstClips.InsertColumn(0, L"#", LVCFMT_LEFT, 40);
    m_lstClips.InsertColumn(1, LangText(kTextState), LVCFMT_LEFT, 80);
    m_lstClips.InsertColumn(2, LangText(TextId::ColumnChannels), LVCFMT_CENTER, 80);
    m_lstClips.InsertColumn(3, LangText(TextId::ColumnStart), LVCFMT_LEFT, 80);
    m_lstClips.InsertColumn(4, LangText(TextId::ColumnEnd), LVCFMT_LEFT, 80);
    m_lstClips.InsertColumn(5, LangText(TextId::FilePath), LVCFMT_LEFT, 360);
    SetWindowText(LangText(TextId::BatchTitle));
    SetDlgItemText(IDC_BATCH_FRAME, L"");
    SetDlgItemText(IDC_BATCH_START_STOP, LangText(TextId::Start));
    SetDlgItemText(IDC_BATCH_SHOW_CONVERT, LangText(TextId::ShowConvert));
    // The conversion dialog starts hidden; OnShowConvert and a double-click on a row show it.
    CreateModelessDlg(m_pDlgConvert, this, SW_HIDE, TRUE);
    return TRUE;
}

// Maps a clip state to a text id. CLIP_IDLE and any unknown state give 0, which RefreshRow shows
// as an empty cell.
int CDlgConvertBatch::GetStateText(int state)
{
    switch (state) {
    case CLIP_QUEUED:
        return 11071;
    case CLIP_CONVERTING:
        return 11072;
    case CLIP_DONE:
        return 11073;
    case CLIP_SKIPPED:
        return kTextSkipped;
    case CLIP_FAILED:
        return kTextFailed;
    default:
        return 0;
    }
}

void CDlgConvertBatch::RefreshRow(int row)
{
    // The guard covers clips that have no list row, such as a clip added before the list window
    // existed.
    if (row < 0 || row >= GetClipCount() || row >= m_lstClips.GetItemCount())
        return;
    const BATCH_CLIP& clip = m_vecClips[row];
    const int state = GetStateText(clip.nState);
    CString count;
    count.Format(L"%d", clip.group.nCount);
    m_lstClips.SetItemText(row, 1, state ? LangText(state) : CString());
    m_lstClips.SetItemText(row, 2, count);
    m_lstClips.SetItemText(row, 3, ClipTime(clip.group, clip.nStartSec, false));
    m_lstClips.SetItemText(row, 4, ClipTime(clip.group, clip.nEndSec, true));
    // The path column shows the group's first path. strnlen caps the length at STROVA_PATH_SIZE,
    // so a buffer without a terminator is not read past its end.
    m_lstClips.SetItemText(
        row, 5,
        CString(Acsii2UnicodeStr(clip.group.szPath[0],
                                 static_cast<int>(strnlen(clip.group.szPath[0], STROVA_PATH_SIZE)))
                    .c_str()));
}

void CDlgConvertBatch::AddClip(const FILE_GROUP* pGroup, int nStartSec, int nEndSec)
{
    if (!pGroup)
        return;
    BATCH_CLIP clip;
    // The clip keeps its own byte copy of the group, so later changes to the caller's group do not
    // reach it.
    std::memcpy(&clip.group, pGroup, sizeof clip.group);
    clip.nStartSec = nStartSec;
    clip.nEndSec = nEndSec;
    clip.nState = CLIP_IDLE;
    m_vecClips.push_back(clip);
    // A row is added only once the list exists. A new row starts checked, and its number is its
    // 1-based position.
    if (m_lstClips.GetSafeHwnd()) {
        CString number;
        number.Format(L"%d", m_lstClips.GetItemCount() + 1);
        const int row = m_lstClips.InsertItem(m_lstClips.GetItemCount(), number);
        m_lstClips.SetCheck(row, TRUE);
        RefreshRow(row);
    }
    if (m_pCtrlBar)
        m_pCtrlBar->AddClipMark(nStartSec, nEndSec);
}

void CDlgConvertBatch::RemoveAllClips()
{
    m_vecClips.clear();
    if (m_lstClips.GetSafeHwnd())
        m_lstClips.DeleteAllItems();
    if (m_pCtrlBar)
        m_pCtrlBar->ClearClipMarks();
}

void CDlgConvertBatch::SoftStop()
{
    // The clip being converted goes on to its end; the timer then ends the run.
    m_bRunning = FALSE;
    // The button is disabled until EndRun, so no second run can start while the current clip still
    // converts.
    SetDlgItemText(IDC_BATCH_START_STOP, LangText(TextId::Start));
    if (CWnd* button = GetDlgItem(IDC_BATCH_START_STOP))
        button->EnableWindow(FALSE);
}

void CDlgConvertBatch::OnStart()
{
    if (!m_pDlgConvert || !m_pDlgConvert->GetSafeHwnd())
        return;
    if (m_bRunning) {
        SoftStop();
        return;
    }
    m_nCurClip = 0;
    m_nFailedClips = 0;
    // The loop bound is the smaller count, so both m_vecClips[i] and row i are valid.
    const int rows = std::min(GetClipCount(), m_lstClips.GetItemCount());
    bool any = false;
    for (int i = 0; i < rows; ++i) {
        int& state = m_vecClips[i].nState;
        if (m_lstClips.GetCheck(i)) {
            state = CLIP_QUEUED;
            any = true;
        } else if (state == CLIP_QUEUED || state == CLIP_CONVERTING || state == CLIP_SKIPPED) {
            state = CLIP_IDLE;
        }
        RefreshRow(i);
    }
    if (!any) {
        AfxMessageBox(LangText(TextId::CheckOneChannel), MB_OK);
        return;
    }
    // Only the first queued clip is started here; the timer starts each later one.
    for (int i = 0; i < GetClipCount(); ++i) {
        if (m_vecClips[i].nState != CLIP_QUEUED)
            continue;
        SetDlgItemText(IDC_BATCH_START_STOP, LangText(TextId::Stop));
        m_bRunning = TRUE;
        m_nCurClip = i;
        StartClip(i);
        SetTimer(kWatchTimer, kWatchMs, nullptr);
        return;
    }
}

void CDlgConvertBatch::StartClip(int index)
{
    if (index < 0 || index >= GetClipCount() || !m_pDlgConvert)
        return;
    BATCH_CLIP& clip = m_vecClips[index];
    if (clip.nState == CLIP_QUEUED) {
        clip.nState = CLIP_CONVERTING;
        RefreshRow(index);
    }
    // A clip has no vehicle record, so a zeroed TERMINAL_INFO is passed.
    const TERMINAL_INFO none{};
    m_pDlgConvert->SetConvertFile(&clip.group, &none);
    m_pDlgConvert->SetTimeRange(clip.nStartSec, clip.nEndSec);
    // FALSE keeps the conversion dialog from showing its finished message after each clip; EndRun
    // shows a single message for the whole batch.
    m_pDlgConvert->StartConvert(FALSE);
}

// The own conversion dialog holds an open conversion, or its run goes on between two jobs.
BOOL CDlgConvertBatch::IsClipConverting() const
{
    // The run-result test covers the gap between two jobs of one run, when no conversion is open.
    // Without it, the timer would end the clip in that gap.
    return m_pDlgConvert->IsConverting() || m_pDlgConvert->GetRunResult() == CDlgConvert::RUN_ACTIVE;
}

void CDlgConvertBatch::EndClip(int index)
{
    if (index < 0 || index >= GetClipCount())
        return;
    // The row is unchecked whatever the outcome, so a later Start does not convert the clip again
    // unless it is re-checked.
    if (index < m_lstClips.GetItemCount())
        m_lstClips.SetCheck(index, FALSE);
    BATCH_CLIP& clip = m_vecClips[index];
    // Only a clip that actually started gets a result here.
    if (clip.nState != CLIP_CONVERTING)
        return;
    // The conversion dialog has told its own failure; the clip shows what came of it.
    if (m_pDlgConvert->GetRunResult() == CDlgConvert::RUN_DONE) {
        clip.nState = CLIP_DONE;
    } else {
        clip.nState = CLIP_FAILED;
        ++m_nFailedClips;
    }
    RefreshRow(index);
}

void CDlgConvertBatch::EndRun()
{
    for (int i = 0; i < GetClipCount(); ++i) {
        // Clips still queued when the run ends, after a soft stop, are marked skipped rather than
        // left queued.
        if (m_vecClips[i].nState == CLIP_QUEUED) {
            m_vecClips[i].nState = CLIP_SKIPPED;
            RefreshRow(i);
        }
    }
    m_bRunning = FALSE;
    SetDlgItemText(IDC_BATCH_START_STOP, LangText(TextId::Start));
    if (CWnd* button = GetDlgItem(IDC_BATCH_START_STOP))
        button->EnableWindow(TRUE);
    // The summary message depends only on whether any clip failed.
    AfxMessageBox(LangText(m_nFailedClips ? kTextSomeFailed : kTextFinished), MB_OK);
}

void CDlgConvertBatch::OnTimer(UINT_PTR nIDEvent)
{
    // While the clip still converts, nothing happens and the timer keeps firing.
    if (nIDEvent == kWatchTimer && m_pDlgConvert && m_pDlgConvert->GetSafeHwnd() && !IsClipConverting()) {
        KillTimer(kWatchTimer);
        EndClip(m_nCurClip);
        // After SoftStop, m_bRunning is FALSE, so no further clip starts and EndRun marks the rest
        // skipped.
        if (m_bRunning) {
            // The scan starts at the current clip. Earlier clips cannot be queued, because clips
            // start in ascending order and checks cannot change during a run.
            for (int i = std::max(0, m_nCurClip); i < GetClipCount(); ++i) {
                if (m_vecClips[i].nState != CLIP_QUEUED)
                    continue;
                m_nCurClip = i;
                StartClip(i);
                SetTimer(kWatchTimer, kWatchMs, nullptr);
                // The base handler is called before the early return, the same as on the
                // fall-through path.
                CDlgPopupBase::OnTimer(nIDEvent);
                return;
            }
        }
        EndRun();
    }
    CDlgPopupBase::OnTimer(nIDEvent);
}

void CDlgConvertBatch::OnCancel()
{
    if (m_bRunning) {
        // Confirming only stops the run softly; the current clip keeps converting, and the timer
        // still ends the run.
        if (AfxMessageBox(LangText(TextId::ExportRunningClose), MB_OKCANCEL) != IDOK)
            return;
        SoftStop();
    }
    CDlgPopupBase::OnCancel();
}

void CDlgConvertBatch::OnDestroy()
{
    CDlgPopupBase::OnDestroy();
    DestroyModelessDlg(m_pDlgConvert);
}

void CDlgConvertBatch::OnClickClipList(NMHDR*, LRESULT* pResult)
{
    // The checks stay as they are while a run uses them.
    *pResult = m_bRunning ? 1 : 0;
}

void CDlgConvertBatch::OnDblclkClipList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // A double-click on empty space gives iItem -1, which the check below rejects.
    const int row = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem;
    if (row < 0 || row >= GetClipCount() || !m_pDlgConvert || !m_pDlgConvert->GetSafeHwnd())
        return;
    // The clip is loaded only when idle. During a run, the dialog keeps its current clip and is
    // just shown so its progress can be watched.
    if (!m_bRunning) {
        const TERMINAL_INFO none{};
        m_pDlgConvert->SetConvertFile(&m_vecClips[row].group, &none);
        m_pDlgConvert->SetTimeRange(m_vecClips[row].nStartSec, m_vecClips[row].nEndSec);
    }
    m_pDlgConvert->ShowWindow(SW_SHOW);
}

void CDlgConvertBatch::OnRclickClipList(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    CMenu menu;
    if (!menu.LoadMenu(IDR_MENU_POPUPS))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup) {
        // The first popup of a shared menu resource is emptied and refilled for this list. Delete
        // is offered only when rows are selected.
        while (popup->GetMenuItemCount() > 0)
            popup->RemoveMenu(0, MF_BYPOSITION);
        popup->AppendMenu(MF_STRING, ID_BATCH_CHECK_ALL, LangText(TextId::CheckAll));
        popup->AppendMenu(MF_STRING, ID_BATCH_INVERT_CHECK, LangText(TextId::InvertChecks));
        popup->AppendMenu(MF_SEPARATOR);
        if (m_lstClips.GetSelectedCount() > 0)
            popup->AppendMenu(MF_STRING, ID_BATCH_DELETE_SELECTED, LangText(TextId::Delete));
        popup->AppendMenu(MF_STRING, ID_BATCH_DELETE_CHECKED, LangText(TextId::DeleteChecked));
        popup->AppendMenu(MF_STRING, ID_BATCH_DELETE_UNCHECKED, LangText(TextId::DeleteUnchecked));
        CPoint pt;
        ::GetCursorPos(&pt);
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
    }
    menu.DestroyMenu();
}

void CDlgConvertBatch::OnCheckAll()
{
    // Check edits are ignored during a run, as on a click in the list.
    if (m_bRunning)
        return;
    for (int i = 0; i < m_lstClips.GetItemCount(); ++i)
        m_lstClips.SetCheck(i, TRUE);
}

void CDlgConvertBatch::OnInvertCheck()
{
    if (m_bRunning)
        return;
    for (int i = 0; i < m_lstClips.GetItemCount(); ++i)
        m_lstClips.SetCheck(i, !m_lstClips.GetCheck(i));
}

void CDlgConvertBatch::DeleteRows(const std::vector<int>& ascending)
{
    // Rows are erased from the highest index down, so each erase leaves the lower indices still to
    // be erased unchanged. For {1,3}, row 3 goes first, then row 1. The input must be ascending.
    for (auto it = ascending.rbegin(); it != ascending.rend(); ++it) {
        const int row = *it;
        if (row < 0 || row >= GetClipCount())
            continue;
        m_vecClips.erase(m_vecClips.begin() + row);
        m_lstClips.DeleteItem(row);
        // The control bar mark is removed by the same index, which keeps it aligned with the list.
        if (m_pCtrlBar)
            m_pCtrlBar->RemoveClipMark(row);
    }
}

void CDlgConvertBatch::OnDeleteChecked()
{
    if (m_bRunning)
        return;
    std::vector<int> rows;
    for (int i = 0; i < m_lstClips.GetItemCount(); ++i)
        if (m_lstClips.GetCheck(i))
            rows.push_back(i);
    DeleteRows(rows);
}

void CDlgConvertBatch::OnDeleteUnchecked()
{
    if (m_bRunning)
        return;
    std::vector<int> rows;
    for (int i = 0; i < m_lstClips.GetItemCount(); ++i)
        if (!m_lstClips.GetCheck(i))
            rows.push_back(i);
    DeleteRows(rows);
}

void CDlgConvertBatch::OnDeleteSelected()
{
    if (m_bRunning)
        return;
    std::vector<int> rows;
    // GetNextItem walks rows in ascending order, which matches what DeleteRows needs.
    for (int i = m_lstClips.GetNextItem(-1, LVNI_SELECTED); i >= 0;
         i = m_lstClips.GetNextItem(i, LVNI_SELECTED))
        rows.push_back(i);
    DeleteRows(rows);
}

void CDlgConvertBatch::OnShowConvert()
{
    if (!m_pDlgConvert || !m_pDlgConvert->GetSafeHwnd())
        return;
    // The button toggles the conversion dialog's visibility; hiding it does not stop a conversion.
    m_pDlgConvert->ShowWindow(m_pDlgConvert->IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

/*
 * Shows search results as two list views that share one rectangle: a file list and an alarm list.
 * Two tab buttons show one list and hide the other. SetRecords and SetEvents rebuild the rows from
 * vectors the caller owns. They do nothing until the lists exist, so OnInitDialog must have run
 * first. Clicks and buttons never act here; they post WM_FILELIST_ITEM or WM_COMMAND to the main
 * window through PostToMain, and a file click passes its row index as lParam. Row colours come
 * from custom draw, not from the list settings.
 */
#include "search/DlgFileList.h"

#include <algorithm>

#include "platform/afx/DataExchange.h"
#include "common/Language.h"
#include "common/TextIds.h"
#include "res/Resource.h"
#include "shell/MainServices.h"
#include "shell/Messages.h"
#include "shell/Setting.h"
#include "shell/ShellText.h"

namespace
{

constexpr COLORREF kListBack = 0x464646;
constexpr COLORREF kListText = 0xA2A2A2;
constexpr COLORREF kTabText = RGB(64, 64, 64);
constexpr COLORREF kTabTextActive = RGB(255, 255, 255);
// The lists start below the row of buttons.
constexpr int kListTop = 30;

} // namespace

BEGIN_MESSAGE_MAP(CDlgFileList, CDialog)
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_FILELIST_FILES_TAB, OnFilesTab)
    ON_BN_CLICKED(IDC_FILELIST_ALARMS_TAB, OnAlarmsTab)
    ON_BN_CLICKED(IDC_FILELIST_OPEN, OnOpenFolder)
    ON_BN_CLICKED(IDC_FILELIST_FIND, OnFindFiles)
    ON_NOTIFY(NM_CLICK, IDC_FILELIST_FILES, OnClickFile)
    ON_NOTIFY(NM_DBLCLK, IDC_FILELIST_FILES, OnDblclkFile)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_FILELIST_FILES, OnCustomDrawList)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_FILELIST_ALARMS, OnCustomDrawList)
END_MESSAGE_MAP()

CDlgFileList::CDlgFileList(CWnd* pParent) : CDialog(IDD, pParent)
{
}

CDlgFileList::~CDlgFileList() = default;

void CDlgFileList::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // These controls are bound while CDialog::OnInitDialog runs, which is what lets the setup
    // calls after it reach real windows.
    DDX_Control(pDX, IDC_FILELIST_FILES, m_lstFiles);
    DDX_Control(pDX, IDC_FILELIST_ALARMS, m_lstAlarms);
    DDX_Control(pDX, IDC_FILELIST_FILES_TAB, m_btnFilesTab);
    DDX_Control(pDX, IDC_FILELIST_ALARMS_TAB, m_btnAlarmsTab);
}

BOOL CDlgFileList::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitTabs();
    InitList(m_lstFiles);
    m_lstFiles.InsertColumn(0, LangText(TextId::ColumnDate), LVCFMT_CENTER, 68);
    m_lstFiles.InsertColumn(1, LangText(TextId::ColumnTime), LVCFMT_CENTER, 68);
    m_lstFiles.InsertColumn(2, LangText(TextId::ColumnLength), LVCFMT_CENTER, 55);
    // The status column starts at width 0, so its text is filled in but stays hidden until the
    // column is widened.
    m_lstFiles.InsertColumn(3, LangText(TextId::ColumnStatus), LVCFMT_CENTER, 0);
    m_lstFiles.InsertColumn(4, LangText(TextId::ColumnKind), LVCFMT_CENTER, 68);
    m_lstAlarms.ShowWindow(SW_HIDE);
    InitList(m_lstAlarms);
    m_lstAlarms.InsertColumn(0, LangText(TextId::ColumnAlarmTime), LVCFMT_CENTER, 130);
    m_lstAlarms.InsertColumn(1, LangText(TextId::ColumnType), LVCFMT_CENTER, 68);
    return TRUE;
}

void CDlgFileList::SetRecords(const std::vector<SEARCH_FILE_RECORD>* records)
{
    if (!m_lstFiles.GetSafeHwnd())
        return;
    m_lstFiles.DeleteAllItems();
    if (!records)
        return;
    CString text;
    // Row i is record i, which is how the index posted on a click names a record.
    for (size_t i = 0; i < records->size(); ++i) {
        const FILE_GROUP& g = (*records)[i].group;
        const int row = static_cast<int>(i);
        // The year is the date chooser's; month and day fit the narrow column.
        text.Format(L"%02d-%02d", g.stStart.wMonth, g.stStart.wDay);
        m_lstFiles.InsertItem(row, text);
        text.Format(L"%02d:%02d:%02d", g.stStart.wHour, g.stStart.wMinute, g.stStart.wSecond);
        m_lstFiles.SetItemText(row, 1, text);
        text.Format(L"%d", g.nCount);
        m_lstFiles.SetItemText(row, 2, text);
        // Alarm names are fetched only when the group has alarm flags; other rows get an empty
        // cell.
        m_lstFiles.SetItemText(row, 3, g.nAlarmFlags ? GetAlarmTypeNames(&(*records)[i]) : CString());
        // Milliseconds are cut to whole seconds and a negative value becomes 0, so 90500 ms gives
        // 90 s.
        m_lstFiles.SetItemText(row, 4,
                               FormatDuration(static_cast<unsigned>(std::max(0, g.nDurationMs / 1000))));
    }
}

void CDlgFileList::SetEvents(const std::vector<EVENT_RECORD>* events, int year, int month, int day)
{
    if (!m_lstAlarms.GetSafeHwnd())
        return;
    m_lstAlarms.DeleteAllItems();
    if (!events)
        return;
    CString text;
    // Only events kept by the date filter count as rows, so the rows stay contiguous however many
    // events are skipped.
    int row = 0;
    for (const EVENT_RECORD& e : *events) {
        if (e.stTime.wYear != year || e.stTime.wMonth != month || e.stTime.wDay != day)
            continue;
        text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", e.stTime.wYear, e.stTime.wMonth, e.stTime.wDay,
                    e.stTime.wHour, e.stTime.wMinute, e.stTime.wSecond);
        m_lstAlarms.InsertItem(row, text);
        m_lstAlarms.SetItemText(row, 1, GetAlarmInputName(e.nType, nullptr));
        ++row;
    }
}

void CDlgFileList::InitTabs()
{
    const CString root = CSetting::GetInstance()->GetThemeRoot();
    const CString normal = root + L"btn_file_list_normal.jpg";
    const CString active = root + L"btn_file_list_over.jpg";
    for (CCxOrvexButton* tab : {&m_btnFilesTab, &m_btnAlarmsTab}) {
        tab->SetImages(normal, active);
        tab->SetTextColors(kTabText, kTabTextActive);
    }
    m_btnFilesTab.SetText(LangText(TextId::FilesTab));
    m_btnAlarmsTab.SetText(LangText(TextId::AlarmsTab));
    // The shown list's tab stays in its active look.
    m_btnFilesTab.SetChecked(TRUE);
}

void CDlgFileList::InitList(CListCtrl& list)
{
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    list.SetBkColor(kListBack);
    // The text colours are given row by row through custom draw.
}

void CDlgFileList::OnCustomDrawList(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    const DWORD stage = draw->nmcd.dwDrawStage;
    // Asking for item and then sub-item notifications lets each cell's colours be set in the last
    // branch, which takes every other stage.
    if (stage == CDDS_PREPAINT)
        *pResult = CDRF_NOTIFYITEMDRAW;
    else if (stage == CDDS_ITEMPREPAINT)
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
    else {
        // Selected cells keep the list's own selection colours.
        if (!(draw->nmcd.uItemState & CDIS_SELECTED)) {
            draw->clrText = kListText;
            draw->clrTextBk = kListBack;
        }
        *pResult = CDRF_DODEFAULT;
    }
}

void CDlgFileList::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (!m_lstFiles.GetSafeHwnd() || !m_lstAlarms.GetSafeHwnd())
        return;
    // The file list fills the view below the buttons; the alarm list lies on top of it.
    if (cx > 4 && cy > kListTop + 2)
        m_lstFiles.MoveWindow(2, kListTop, cx - 4, cy - kListTop - 2);
    // The alarm list copies the file list's current rectangle, so it follows even when the size is
    // too small to move the file list. With cx 300 and cy 200, both lists sit at (2, 30) and
    // measure 296 by 168.
    RECT rc{};
    m_lstFiles.GetWindowRect(&rc);
    ScreenToClient(&rc);
    m_lstAlarms.MoveWindow(&rc);
}

void CDlgFileList::OnFilesTab()
{
    // Showing one list and hiding the other, with the tab checks set to match, keeps exactly one
    // tab in its active look.
    m_lstFiles.ShowWindow(SW_SHOW);
    m_lstAlarms.ShowWindow(SW_HIDE);
    m_btnFilesTab.SetChecked(TRUE);
    m_btnAlarmsTab.SetChecked(FALSE);
}

void CDlgFileList::OnAlarmsTab()
{
    m_lstAlarms.ShowWindow(SW_SHOW);
    m_lstFiles.ShowWindow(SW_HIDE);
    m_btnAlarmsTab.SetChecked(TRUE);
    m_btnFilesTab.SetChecked(FALSE);
}

// Without main services the message is dropped.
void CDlgFileList::PostToMain(UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (CMainServices* services = GetMainServices())
        ::PostMessage(services->GetMainHwnd(), message, wParam, lParam);
}

void CDlgFileList::OnOpenFolder()
{
    PostToMain(WM_COMMAND, kCmdFileOpen, 0);
}

void CDlgFileList::OnFindFiles()
{
    PostToMain(WM_COMMAND, kCmdFindFiles, 0);
}

void CDlgFileList::OnClickFile(NMHDR* pNMHDR, LRESULT* pResult)
{
    // A click beside the rows names no record.
    const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    if (item->iItem >= 0)
        PostToMain(WM_FILELIST_ITEM, kItemSelect, item->iItem);
    *pResult = 0;
}

void CDlgFileList::OnDblclkFile(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    *pResult = 0;
    if (item->iItem < 0)
        return;
    // ShowPage runs at once, before the main window handles the posted play request.
    PostToMain(WM_FILELIST_ITEM, kItemPlay, item->iItem);
    if (CMainServices* services = GetMainServices())
        services->ShowPage(1);
}

/*
 * Runs a modal dialog in which the user picks a drive, one of its day folders, a time span and a
 * set of I/O rows, and turns the choice into a folder path. OnInitDialog fills the drive combo
 * first, then the day folders of the selected drive, then the check-box list. The last row of that
 * list checks or clears all the rows above it. Changing the drive refills the day folders, and
 * changing the drive or the day rereads the I/O names for the newly composed folder. OnOK checks
 * the drive, the folder and the time order before it stores the row states and the path that
 * GetCheckStates and GetResult return.
 */
#include "search/DlgSearchFile.h"

#include <cstring>

#include "platform/afx/DataExchange.h"
#include "platform/afx/WinApp.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinTime.h"
#include "common/CharsetConv.h"
#include "common/Language.h"
#include "res/Resource.h"
#include "shell/LocalDrives.h"
#include "shell/MainServices.h"

namespace
{
enum
{
    kTextDrive = 11100,
    kTextDay = 11101,
    kTextStart = 11102,
    kTextEnd = 11103,
    kTextOk = 10001,
    kTextCancel = 10003,
    kTextIoLabel = 10017,
    kTextIoColumn = 10018,
    kTextAllRow = 10019,
    kTextCaption = 11104,
    kTextStartAfterEnd = 11092,
    kTextNoFolder = 11114,
};
// ReadIONames fills a table of kIoNames names, each held in kIoNameBytes bytes; only as many rows
// as the dialog has take them.
constexpr int kIoNames = 16;
constexpr int kIoNameBytes = 20;

} // namespace

BEGIN_MESSAGE_MAP(CDlgSearchFile, CDialog)
    ON_CONTROL(CBN_SELCHANGE, IDC_SEARCHFILE_DRIVE, OnDriveChanged)
    ON_CONTROL(CBN_SELCHANGE, IDC_SEARCHFILE_DAY, OnDayChanged)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_SEARCHFILE_IO, OnIoItemChanged)
END_MESSAGE_MAP()

CDlgSearchFile::CDlgSearchFile(CWnd* pParent) : CDialog(IDD, pParent)
{
    // The template is registered only when it is not found yet, so later dialogs reuse it.
    if (AfxFindDialogTemplate(IDD) == nullptr)
        AfxRegisterDialogTemplate(&vantor::res::kDlgSearchFile);
    // The default span is one fixed day, from one second after midnight to its last second;
    // ShowForToday and SetTimes replace it.
    m_timeEnd.SetDateTime(2011, 3, 26, 23, 59, 59);
    m_timeStart.SetDateTime(2011, 3, 26, 0, 0, 1);
}

CDlgSearchFile::~CDlgSearchFile() = default;

void CDlgSearchFile::SetItems(const CString names[], const int states[], int count)
{
    // The rows have kMaxItems slots; a longer list is cut rather than overrun them.
    m_nItemCount = count < 0 ? 0 : count > kMaxItems ? kMaxItems : count;
    for (int i = 0; i < m_nItemCount; ++i) {
        m_strNames[i] = names[i];
        m_nStates[i] = states[i];
    }
}

void CDlgSearchFile::SetTimes(const COleDateTime& start, const COleDateTime& end)
{
    m_timeStart = start;
    m_timeEnd = end;
}

INT_PTR CDlgSearchFile::ShowForToday(CWnd* pParent, const CString names[kMaxItems],
                                     const int states[kMaxItems])
{
    SYSTEMTIME today{};
    ::GetLocalTime(&today);
    SYSTEMTIME start = today, end = today;
    start.wHour = 0;
    start.wMinute = 0;
    start.wSecond = 1;
    end.wHour = 23;
    end.wMinute = 59;
    end.wSecond = 59;
    start.wMilliseconds = end.wMilliseconds = 0;
    CDlgSearchFile dialog(pParent);
    dialog.SetTimes(COleDateTime(start), COleDateTime(end));
    // All kMaxItems rows are shown, which replaces the default count of 11.
    dialog.SetItems(names, states, kMaxItems);
    return dialog.DoModal();
}

void CDlgSearchFile::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SEARCHFILE_DAY, m_cmbDay);
    DDX_Control(pDX, IDC_SEARCHFILE_IO, m_lstIo);
    DDX_Control(pDX, IDC_SEARCHFILE_START, m_dtStart);
    DDX_Control(pDX, IDC_SEARCHFILE_END, m_dtEnd);
    DDX_Control(pDX, IDC_SEARCHFILE_DRIVE, m_cmbDrive);
    DDX_DateTimeCtrl(pDX, IDC_SEARCHFILE_END, m_timeEnd);
    DDX_DateTimeCtrl(pDX, IDC_SEARCHFILE_START, m_timeStart);
    DDX_Text(pDX, IDC_SEARCHFILE_DRIVE, m_strDrive);
    // A drive text longer than kMaxDriveChars fails validation, so UpdateData(TRUE) returns FALSE.
    DDV_MaxChars(pDX, m_strDrive, kMaxDriveChars);
    DDX_Text(pDX, IDC_SEARCHFILE_DAY, m_strDayFolder);
}

BOOL CDlgSearchFile::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_SEARCHFILE_DRIVE_LABEL, LangText(kTextDrive));
    SetDlgItemText(IDC_SEARCHFILE_DAY_LABEL, LangText(kTextDay));
    SetDlgItemText(IDC_SEARCHFILE_START_LABEL, LangText(kTextStart));
    SetDlgItemText(IDC_SEARCHFILE_END_LABEL, LangText(kTextEnd));
    SetDlgItemText(IDOK, LangText(kTextOk));
    SetDlgItemText(IDCANCEL, LangText(kTextCancel));
    SetDlgItemText(IDC_SEARCHFILE_IO_LABEL, LangText(kTextIoLabel));
    FillDrives();
    FillDayFolders();
    FillIoList();
    SetWindowText(LangText(kTextCaption));
    // Only a state of exactly 1 checks a row; any other value leaves it clear.
    for (int i = 0; i < m_nItemCount; ++i)
        m_lstIo.SetCheck(i, m_nStates[i] == 1);
    // The all row starts checked when every state is 1, which also holds for an empty list, where
    // it is the only row.
    bool every = true;
    for (int i = 0; i < m_nItemCount; ++i)
        every = every && m_nStates[i] == 1;
    if (every)
        m_lstIo.SetCheck(m_nItemCount, TRUE);
    // The names are read last, once the rows exist and the drive and day combos are filled.
    FillIoNames();
    return TRUE;
}

void CDlgSearchFile::FillDrives()
{
    // Mounted disks and cards; optical volumes are not offered.
    const std::vector<std::wstring> drives = GetLocalDrives();
    for (const std::wstring& root : drives)
        m_cmbDrive.AddString(root.c_str());
    // When there is no drive text yet, the last drive in the list is preselected; an empty list
    // leaves the combo without a selection.
    if (m_strDrive.IsEmpty() && !drives.empty())
        m_cmbDrive.SetCurSel(static_cast<int>(drives.size()) - 1);
}

CString CDlgSearchFile::DriveText() const
{
    // An empty combo gives an empty text; with items but no selection, the value that the last
    // UpdateData(TRUE) read into m_strDrive is used.
    if (m_cmbDrive.GetCount() <= 0)
        return {};
    const int selected = m_cmbDrive.GetCurSel();
    if (selected < 0)
        return m_strDrive;
    CString text;
    m_cmbDrive.GetLBText(selected, text);
    return text;
}

std::vector<std::wstring> CDlgSearchFile::ListDayFolders(const CString& drive)
{
    std::vector<std::wstring> folders;
    if (drive.IsEmpty())
        return folders;
    CString pattern = drive;
    // The separator is added only when it is missing, so the drive and the wildcard are joined by
    // exactly one.
    if (pattern.Right(1) != L"/")
        pattern += L"/";
    pattern += L"****-**-**";
    WIN32_FIND_DATAW data{};
    HANDLE find = ::FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE)
        return folders;
    do {
        // Only directories among the matches are kept, in the order the search returns them; files
        // with matching names are skipped.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            folders.push_back(data.cFileName);
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return folders;
}

void CDlgSearchFile::FillDayFolders()
{
    // The old entries are cleared first, so a drive without day folders leaves the combo empty and
    // unselected.
    m_cmbDay.ResetContent();
    m_vecDayFolders = ListDayFolders(DriveText());
    for (const std::wstring& name : m_vecDayFolders)
        m_cmbDay.AddString(name.c_str());
    if (!m_vecDayFolders.empty())
        m_cmbDay.SetCurSel(0);
}

void CDlgSearchFile::FillIoList()
{
    // Check boxes are added to the existing styles; the single column spans the control's width
    // less 5 pixels.
    m_lstIo.SetExtendedStyle(m_lstIo.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    m_lstIo.DeleteAllItems();
    RECT rc{};
    m_lstIo.GetWindowRect(&rc);
    m_lstIo.InsertColumn(0, LangText(kTextIoColumn), LVCFMT_CENTER, rc.right - rc.left - 5);
    for (int i = 0; i < m_nItemCount; ++i)
        m_lstIo.InsertItem(i, m_strNames[i]);
    // The all row always follows the named rows, at index m_nItemCount; OnIoItemChanged and OnOK
    // find it as the last item.
    m_lstIo.InsertItem(m_nItemCount, LangText(kTextAllRow));
}

CString CDlgSearchFile::NormaliseFolder(CString text)
{
    // Replace makes a single pass over non-overlapping pairs, so three slashes leave two; an empty
    // text becomes just the separator.
    text.Replace(L"//", L"/");
    if (text.IsEmpty() || text.Right(1) != L"/")
        text += L"/";
    return text;
}

void CDlgSearchFile::ComposeResult()
{
    CString drive = DriveText();
    drive.Trim();
    m_strResult.Empty();
    // The result stays empty when there are no day folders or the drive is blank.
    if (m_cmbDay.GetCount() <= 0 || drive.IsEmpty())
        return;
    CString day;
    const int selected = m_cmbDay.GetCurSel();
    if (selected >= 0)
        m_cmbDay.GetLBText(selected, day);
    // With no day selected the result is the drive folder alone; drive "/mnt/card" and day "day1"
    // give "/mnt/card/day1".
    m_strResult = NormaliseFolder(drive) + day;
}

void CDlgSearchFile::FillIoNames()
{
    // UpdateData(TRUE) refreshes m_strDrive and the times first; if validation fails, the row
    // names stay as they were.
    if (!UpdateData(TRUE))
        return;
    ComposeResult();
    char names[kIoNames][kIoNameBytes];
    // The table is zeroed so that names the service does not write come out empty and fall back to
    // the numbered label.
    std::memset(names, 0, sizeof(names));
    if (CMainServices* services = GetMainServices())
        services->ReadIONames(m_strResult, names);
    // The all row, and any row beyond kIoNames, keep their text.
    for (int i = 0; i < kIoNames && i < m_nItemCount; ++i) {
        // A name that fills its 20 bytes has no terminator of its own.
        std::string name(names[i], strnlen(names[i], kIoNameBytes));
        CString text;
        // Labels count from 1, so row 0 becomes "I/O_1".
        if (name.empty())
            text.Format(L"I/O_%d", i + 1);
        else
            text = Acsii2UnicodeStr(name.c_str()).c_str();
        m_lstIo.SetItemText(i, 0, text);
    }
}

void CDlgSearchFile::OnDriveChanged()
{
    FillDayFolders();
    FillIoNames();
}

void CDlgSearchFile::OnDayChanged()
{
    FillIoNames();
}

void CDlgSearchFile::OnIoItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    // Only check-box changes get past this test; other state changes, such as selection or focus,
    // are ignored.
    if (!(change->uChanged & LVIF_STATE) || !((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK))
        return;
    const int allRow = m_lstIo.GetItemCount() - 1;
    if (change->iItem == allRow) {
        const BOOL checked = m_lstIo.GetCheck(allRow);
        // Each SetCheck below sends its own notification, and m_bAllChecked keeps those echoes
        // from making the all row act twice.
        if (checked && !m_bAllChecked) {
            m_bAllChecked = 1;
            for (int i = 0; i < allRow; ++i)
                m_lstIo.SetCheck(i, TRUE);
        } else if (!checked && m_bAllChecked) {
            m_bAllChecked = 0;
            for (int i = 0; i < allRow; ++i)
                m_lstIo.SetCheck(i, FALSE);
        }
    } else if (change->iItem >= 0 && !m_lstIo.GetCheck(change->iItem) && m_lstIo.GetCheck(allRow)) {
        // The flag is cleared before the all row is unchecked, so the notification SetCheck sends
        // for it does not clear every other row.
        m_bAllChecked = 0;
        m_lstIo.SetCheck(allRow, FALSE);
    }
}

void CDlgSearchFile::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The folder probed below is the trimmed m_strDrive, while ComposeResult reads the combo
    // through DriveText.
    m_strDrive.Trim();
    if (m_strDrive.IsEmpty()) {
        AfxMessageBox(LangText(kTextNoFolder), MB_OK);
        return;
    }
    const CString folder = NormaliseFolder(m_strDrive);
    WIN32_FIND_DATAW data{};
    // The folder counts as present when the search finds at least one entry in it; the handle is
    // needed only for that answer.
    HANDLE find = ::FindFirstFileW(folder + L"*", &data);
    if (find == INVALID_HANDLE_VALUE) {
        AfxMessageBox(LangText(kTextNoFolder), MB_OK);
        return;
    }
    ::FindClose(find);
    // Equal times are allowed; only a start later than the end is refused.
    if (m_timeStart > m_timeEnd) {
        AfxMessageBox(LangText(kTextStartAfterEnd), MB_OK);
        return;
    }
    const int allRow = m_lstIo.GetItemCount() - 1;
    // The all row is left out, so states are stored only for the named rows.
    for (int i = 0; i < allRow && i < kMaxItems; ++i)
        m_nStates[i] = m_lstIo.GetCheck(i) ? 1 : 0;
    ComposeResult();
    EndDialog(IDOK);
}

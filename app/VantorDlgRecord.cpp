// The record menu of the main window and its channel-file commands: remove a record
// from the lists, delete one channel's file or all of them, save a copy of one.
//
// A record index names a position in the list the sender shows (the video dialog's
// list of the day's filtered records). The menu keeps the record's identity (first
// channel path and start) with it, and every command finds the record again by that
// identity, so a list that changed while a question was open never lets a command act
// on another record. Commands that change files refuse while a search or a list fill
// runs. UI thread only.

#include "app/VantorDlg.h"

#include <algorithm>
#include <cstring>

#include "platform/afx/FileDialog.h"
#include "platform/afx/Menu.h"
#include "libs/strova/strova_search.h"

#include "common/CharsetConv.h"
#include "common/Language.h"
#include "common/SysUtil.h"
#include "playback/DlgVideo.h"
#include "search/DlgPanelFile.h"
#include "search/DlgPreview.h"
#include "shell/Messages.h"

namespace
{
constexpr int kTextChannel = 10004;
constexpr int kTextRemove = 10040;
constexpr int kTextDelete = 10039;
constexpr int kTextBusy = 10505;
constexpr int kTextDeleteAll = 20600;
constexpr int kTextDeleted = 20601;
constexpr int kTextNotDeleted = 20602;
constexpr int kTextConfirmDelete = 20603;
constexpr int kTextSaveCopy = 20604;
constexpr int kTextSaveTitle = 20605;
constexpr int kTextAllFiles = 20606;
constexpr int kTextCopied = 20607;
constexpr int kTextNotCopied = 20608;

CString Text(int id)
{
    return CString(CLanguage::GetInstance()->GetText(id));
}

CString Wide(const char* ansi)
{
    return CString(Acsii2UnicodeStr(ansi));
}

// The file name of a channel path; empty when the path has no separator.
CString FileNameOf(const char* path)
{
    const char* cut = std::strrchr(path, '\\');
    if (!cut)
        cut = std::strrchr(path, '/');
    return cut ? Wide(cut + 1) : CString();
}

CString ChannelLine(const FILE_GROUP& group, int i, const CString& what)
{
    CString line;
    line.Format(L"%s%d:%s", Text(kTextChannel).GetString(), group.nChannel[i], what.GetString());
    return line;
}

// Channel entry `to` takes entry `from`'s path and number.
void MoveEntry(FILE_GROUP* group, int from, int to)
{
    if (from == to)
        return;
    std::memcpy(group->szPath[to], group->szPath[from], sizeof(group->szPath[to]));
    group->nChannel[to] = group->nChannel[from];
}
} // namespace

CVantorDlg::RECORD_KEY CVantorDlg::KeyOf(const SEARCH_FILE_RECORD& record)
{
    RECORD_KEY key;
    key.strPath = record.group.nCount > 0 ? record.group.szPath[0] : "";
    key.stStart = record.group.stStart;
    key.bValid = TRUE;
    return key;
}

BOOL CVantorDlg::Matches(const SEARCH_FILE_RECORD& record, const RECORD_KEY& key)
{
    if (!key.bValid)
        return FALSE;
    const char* first = record.group.nCount > 0 ? record.group.szPath[0] : "";
    return key.strPath == first && CompareSystemTime(&record.group.stStart, &key.stStart) == 0 &&
           std::memcmp(&record.group.stStart, &key.stStart, sizeof(SYSTEMTIME)) == 0;
}

int CVantorDlg::FindOwnRecord(const RECORD_KEY& key) const
{
    for (size_t i = 0; i < m_vecFiles.size(); ++i)
        if (Matches(m_vecFiles[i], key))
            return static_cast<int>(i);
    return -1;
}

BOOL CVantorDlg::ResolveSelRecord(SEARCH_FILE_RECORD** ppShown, SEARCH_FILE_RECORD** ppOwn)
{
    *ppShown = nullptr;
    *ppOwn = nullptr;
    CDlgVideo* video = GetVideoDlg();
    if (!video || !m_selKey.bValid)
        return FALSE;
    std::vector<SEARCH_FILE_RECORD>& shown = *video->GetFileList();
    int index = m_nSelRecord;
    if (index < 0 || index >= static_cast<int>(shown.size()) || !Matches(shown[index], m_selKey)) {
        index = -1;
        for (size_t i = 0; i < shown.size() && index < 0; ++i)
            if (Matches(shown[i], m_selKey))
                index = static_cast<int>(i);
    }
    const int own = FindOwnRecord(m_selKey);
    if (index < 0 || own < 0)
        return FALSE;
    m_nSelRecord = index;
    *ppShown = &shown[index];
    *ppOwn = &m_vecFiles[own];
    return TRUE;
}

BOOL CVantorDlg::RefuseWhileBusy()
{
    if (!IsSearchBusy())
        return FALSE;
    AfxMessageBox(Text(kTextBusy), MB_OK);
    return TRUE;
}

LRESULT CVantorDlg::OnRecordMenu(WPARAM wParam, LPARAM)
{
    CDlgVideo* video = GetVideoDlg();
    const std::vector<SEARCH_FILE_RECORD>* shown = video ? video->GetFileList() : nullptr;
    if (!shown || wParam >= shown->size())
        return 0;
    m_nSelRecord = static_cast<int>(wParam);
    m_selKey = KeyOf((*shown)[wParam]);
    const FILE_GROUP& group = (*shown)[wParam].group;

    CMenu menu, deleteMenu, saveMenu;
    menu.CreatePopupMenu();
    deleteMenu.CreatePopupMenu();
    saveMenu.CreatePopupMenu();
    menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_RECORD_REMOVE, Text(kTextRemove));
    for (int i = 0; i < group.nCount && i < kMenuChannels; ++i) {
        const char* path = group.szPath[i];
        if (!std::strchr(path, '\\') && !std::strchr(path, '/'))
            continue;
        const CString label = ChannelLine(group, i, FileNameOf(path));
        deleteMenu.InsertMenu(i, MF_BYPOSITION | MF_STRING, ID_RECORD_DELETE_FILE + i, label);
        saveMenu.InsertMenu(i, MF_BYPOSITION | MF_STRING, ID_RECORD_SAVE_FILE + i, label);
    }
    deleteMenu.InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_RECORD_DELETE_ALL, Text(kTextDeleteAll));
    // The menus' handles pass to the menu, which destroys them with itself.
    menu.InsertMenu(1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(deleteMenu.Detach()),
                    Text(kTextDelete));
    menu.InsertMenu(1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(saveMenu.Detach()),
                    Text(kTextSaveCopy));
    POINT cursor{};
    ::GetCursorPos(&cursor);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    menu.DestroyMenu();
    return 0;
}

BOOL CVantorDlg::SelectShownRecord(LPARAM index)
{
    CDlgVideo* video = GetVideoDlg();
    const std::vector<SEARCH_FILE_RECORD>* shown = video ? video->GetFileList() : nullptr;
    if (!shown || index < 0 || index >= static_cast<LPARAM>(shown->size()))
        return FALSE;
    m_nSelRecord = static_cast<int>(index);
    m_selKey = KeyOf((*shown)[index]);
    return TRUE;
}

LRESULT CVantorDlg::OnRecordDeleteChannel(WPARAM wParam, LPARAM lParam)
{
    if (SelectShownRecord(lParam))
        OnDeleteChannelFile(static_cast<UINT>(wParam));
    return 0;
}

LRESULT CVantorDlg::OnRecordCopyChannel(WPARAM wParam, LPARAM lParam)
{
    if (SelectShownRecord(lParam))
        OnSaveChannelFileAs(static_cast<UINT>(wParam));
    return 0;
}

void CVantorDlg::OnRemoveRecord()
{
    SEARCH_FILE_RECORD* shown = nullptr;
    SEARCH_FILE_RECORD* own = nullptr;
    if (!ResolveSelRecord(&shown, &own))
        return;
    PostMessage(WM_FILEPANEL_COMMAND, kCmdRefilter, m_nSelRecord + 1);
}

// Walks the first `count` entries: a file is deleted once, and the entries right after
// it that name the same file leave with it; a file that stays keeps its entry.
CString CVantorDlg::DeleteEntries(FILE_GROUP* group, const char* target)
{
    const int count = std::min(group->nCount, static_cast<int>(STROVA_MAX_CHANNELS));
    int kept = 0;
    CString report;
    for (int j = 0; j < count;) {
        const char* path = group->szPath[j];
        if (target && std::memcmp(path, target, STROVA_PATH_SIZE) != 0) {
            MoveEntry(group, j, kept++);
            ++j;
            continue;
        }
        const CString wide = Wide(path);
        if (::DeleteFileW(wide)) {
            int next = j + 1;
            report.AppendFormat(L"%s %s\r\n", wide.GetString(), Text(kTextDeleted).GetString());
            while (next < count && std::strncmp(group->szPath[next], path, STROVA_PATH_SIZE) == 0) {
                report.AppendFormat(L"%s %s\r\n", wide.GetString(), Text(kTextDeleted).GetString());
                ++next;
            }
            j = next;
        } else {
            report.AppendFormat(L"%s %s\r\n", wide.GetString(), Text(kTextNotDeleted).GetString());
            MoveEntry(group, j, kept++);
            ++j;
        }
    }
    group->nCount = kept;
    for (int i = kept; i < count; ++i) {
        std::memset(group->szPath[i], 0, sizeof(group->szPath[i]));
        group->nChannel[i] = 0;
    }
    return report;
}

// The changed record (at `own` in the day's records) replaces its copies in the shown
// list and in the kept result, found by the identity it had before; a record without
// entries leaves the lists.
void CVantorDlg::FinishDelete(int own, const RECORD_KEY& key)
{
    const SEARCH_FILE_RECORD changed = m_vecFiles[own];
    auto twin = std::find_if(m_vecAllFiles.begin(), m_vecAllFiles.end(),
                             [&](const SEARCH_FILE_RECORD& r) { return Matches(r, key); });
    if (changed.group.nCount == 0) {
        m_vecFiles.erase(m_vecFiles.begin() + own);
        if (twin != m_vecAllFiles.end())
            m_vecAllFiles.erase(twin);
        m_selKey = RECORD_KEY{};
        PostMessage(WM_FILEPANEL_COMMAND, kCmdRefilter, 0);
        return;
    }
    if (twin != m_vecAllFiles.end())
        std::memcpy(&twin->group, &changed.group, sizeof(FILE_GROUP));
    // The grid's picture worker reads the shown list; it stops before the list changes.
    CDlgPanelFile* page = GetFilePanel();
    if (page && page->GetPreview())
        page->GetPreview()->StopPreviewThread();
    if (CDlgVideo* video = GetVideoDlg()) {
        std::vector<SEARCH_FILE_RECORD>& shown = *video->GetFileList();
        if (m_nSelRecord >= 0 && m_nSelRecord < static_cast<int>(shown.size()) &&
            Matches(shown[m_nSelRecord], key))
            std::memcpy(&shown[m_nSelRecord].group, &changed.group, sizeof(FILE_GROUP));
    }
    m_selKey = KeyOf(changed);
}

void CVantorDlg::OnDeleteRecordFiles()
{
    SEARCH_FILE_RECORD* shown = nullptr;
    SEARCH_FILE_RECORD* own = nullptr;
    if (RefuseWhileBusy() || !ResolveSelRecord(&shown, &own))
        return;
    CString question;
    for (int i = 0; i < own->group.nCount && i < STROVA_MAX_CHANNELS; ++i)
        question += ChannelLine(own->group, i, Wide(own->group.szPath[i])) + L"\r\n";
    question += L"\r\n";
    question += Text(kTextConfirmDelete);
    const RECORD_KEY key = m_selKey;
    if (AfxMessageBox(question, MB_OKCANCEL) != IDOK)
        return;
    // The question's loop may have let a search start or the lists change.
    if (RefuseWhileBusy() || !ResolveSelRecord(&shown, &own) || !Matches(*own, key))
        return;
    const int ownIndex = static_cast<int>(own - m_vecFiles.data());
    const CString report = DeleteEntries(&own->group, nullptr);
    // The lists are right before the report's loop lets anything else run.
    FinishDelete(ownIndex, key);
    AfxMessageBox(report, MB_OK);
}

void CVantorDlg::OnDeleteChannelFile(UINT nID)
{
    SEARCH_FILE_RECORD* shown = nullptr;
    SEARCH_FILE_RECORD* own = nullptr;
    const int n = static_cast<int>(nID) - ID_RECORD_DELETE_FILE;
    if (n < 0 || n >= kMenuChannels || RefuseWhileBusy() || !ResolveSelRecord(&shown, &own))
        return;
    if (n >= own->group.nCount)
        return;
    CString question = ChannelLine(own->group, n, Wide(own->group.szPath[n])) + L"\r\n\r\n";
    question += Text(kTextConfirmDelete);
    const RECORD_KEY key = m_selKey;
    char target[STROVA_PATH_SIZE];
    std::memcpy(target, own->group.szPath[n], sizeof(target));
    if (AfxMessageBox(question, MB_OKCANCEL) != IDOK)
        return;
    if (RefuseWhileBusy() || !ResolveSelRecord(&shown, &own) || !Matches(*own, key))
        return;
    // The file must not be open while it is deleted.
    if (CDlgVideo* video = GetVideoDlg())
        video->Stop();
    const int ownIndex = static_cast<int>(own - m_vecFiles.data());
    const CString report = DeleteEntries(&own->group, target);
    // The lists are right before the report's loop lets anything else run.
    FinishDelete(ownIndex, key);
    AfxMessageBox(report, MB_OK);
}

void CVantorDlg::OnSaveChannelFileAs(UINT nID)
{
    SEARCH_FILE_RECORD* shown = nullptr;
    SEARCH_FILE_RECORD* own = nullptr;
    const int n = static_cast<int>(nID) - ID_RECORD_SAVE_FILE;
    if (n < 0 || n >= kMenuChannels || !ResolveSelRecord(&shown, &own) || n >= own->group.nCount)
        return;
    // The path is taken now: the dialog's loop may change the lists.
    const std::string source = own->group.szPath[n];
    const CString name = FileNameOf(source.c_str());
    CString filter;
    filter.Format(L"%s|*.*||", Text(kTextAllFiles).GetString());
    CFileDialog dialog(FALSE, nullptr, name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
    const CString title = Text(kTextSaveTitle);
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.nFilterIndex = 1;
    if (dialog.DoModal() != IDOK)
        return;
    const CString target = dialog.GetPathName();
    if (target == name || target == Wide(source.c_str()))
        return;
    char ansiTarget[STROVA_PATH_SIZE] = {};
    Unicode2Acsii(target, ansiTarget, sizeof(ansiTarget));
    const int result = STROVA_CopyFile(&m_szPluginName, source.c_str(), ansiTarget, 0);
    AfxMessageBox(Text(result == 0 ? kTextCopied : kTextNotCopied), MB_OK);
}

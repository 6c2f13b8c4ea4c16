/*
 * A popup menu and its handlers for one record in the video page's shown list: remove it, delete
 * all its files or one channel's file, or save a copy of a channel's file. The chosen record is
 * held as an index into the shown list plus a RECORD_KEY. Each handler finds the record again with
 * ResolveSelRecord and works on a copy taken from the search's day records, because modal loops
 * can change the lists in between. Deletions go through CFolderSearch::DeleteRecordFiles, and
 * FinishDelete then puts the changed record back into the shown list. Edits are refused while a
 * search or list-fill worker is busy.
 */
#include "search/RecordMenu.h"

#include <cstring>
#include <string>

#include "platform/afx/FileDialog.h"
#include "platform/afx/Menu.h"
#include "libs/strova/strova_search.h"

#include "common/CharsetConv.h"
#include "common/Language.h"
#include "common/SysUtil.h"
#include "playback/DlgPanelVideo.h"
#include "playback/DlgVideo.h"
#include "search/DlgPanelFile.h"
#include "search/DlgPreview.h"
#include "shell/Messages.h"

namespace
{
// Language text ids passed to LangText.
constexpr int kTextChannel = 10004;
constexpr int kTextRemove = 10040;
constexpr int kTextDelete = 10039;
constexpr int kTextBusy = 10505;
constexpr int kTextDeleteAll = 20600;
constexpr int kTextConfirmDelete = 20603;
constexpr int kTextSaveCopy = 20604;
constexpr int kTextSaveTitle = 20605;
constexpr int kTextAllFiles = 20606;
constexpr int kTextCopied = 20607;
constexpr int kTextNotCopied = 20608;
constexpr int kTextNameTaken = 20609;

CString Wide(const char* ansi)
{
    return CString(Acsii2UnicodeStr(ansi));
}

// The file name of a channel path; empty when the path has no separator ('\' is a
// character of a name).
CString FileNameOf(const char* path)
{
    const char* cut = std::strrchr(path, '/');
    return cut ? Wide(cut + 1) : CString();
}

CString NameTakenText(const CString& path)
{
    return path + L"\r\n\r\n" + LangText(kTextNameTaken);
}

// Channel label, the channel's number, a colon, then what is given, such as the file name or full
// path.
CString ChannelLine(const FILE_GROUP& group, int i, const CString& what)
{
    CString line;
    line.Format(L"%s%d:%s", LangText(kTextChannel).GetString(), group.nChannel[i], what.GetString());
    return line;
}
} // namespace

CRecordMenu::CRecordMenu(CFolderSearch* search, CWnd* owner, CDlgPanelFile* filePage,
                         CDlgPanelVideo* videoPage)
    : m_pSearch(search), m_pOwner(owner), m_pFilePage(filePage), m_pVideoPage(videoPage)
{
}

// Null when there is no video page or its dialog has no window yet. Every handler reads the shown
// list through this.
CDlgVideo* CRecordMenu::GetVideoDlg()
{
    if (!m_pVideoPage || !m_pVideoPage->GetVideoDlg().GetSafeHwnd())
        return nullptr;
    return &m_pVideoPage->GetVideoDlg();
}

BOOL CRecordMenu::ResolveSelRecord(SEARCH_FILE_RECORD* pOwn)
{
    CDlgVideo* video = GetVideoDlg();
    if (!video || !m_selKey.bValid)
        return FALSE;
    const std::vector<SEARCH_FILE_RECORD>& shown = *video->GetFileList();
    // The stored index is tried first; if it no longer holds the keyed record, the first shown
    // record that matches the key is used.
    int index = m_nSelRecord;
    if (index < 0 || index >= static_cast<int>(shown.size()) ||
        !CFolderSearch::Matches(shown[index], m_selKey)) {
        index = -1;
        for (size_t i = 0; i < shown.size() && index < 0; ++i)
            if (CFolderSearch::Matches(shown[i], m_selKey))
                index = static_cast<int>(i);
    }
    // Being shown is not enough: the record must still be among the search's day records, and the
    // copy comes from there.
    if (index < 0 || !m_pSearch->CopyRecord(m_selKey, pOwn))
        return FALSE;
    m_nSelRecord = index;
    return TRUE;
}

// TRUE, after telling the user, while either worker runs; the edits change records that the
// workers read.
BOOL CRecordMenu::RefuseWhileBusy()
{
    if (!m_pSearch->IsBusy())
        return FALSE;
    AfxMessageBox(LangText(kTextBusy), MB_OK);
    return TRUE;
}

void CRecordMenu::ShowMenu(WPARAM index)
{
    CDlgVideo* video = GetVideoDlg();
    const std::vector<SEARCH_FILE_RECORD>* shown = video ? video->GetFileList() : nullptr;
    // The index is unsigned, so only the upper bound needs a check.
    if (!shown || index >= shown->size())
        return;
    m_nSelRecord = static_cast<int>(index);
    m_selKey = CFolderSearch::KeyOf((*shown)[index]);
    const FILE_GROUP& group = (*shown)[index].group;

    CMenu menu, deleteMenu, saveMenu;
    menu.CreatePopupMenu();
    deleteMenu.CreatePopupMenu();
    saveMenu.CreatePopupMenu();
    menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_RECORD_REMOVE, LangText(kTextRemove));
    // Only channels whose path has a '/' get entries, at most kMenuChannels of them. Each command
    // id is its base id plus the channel index, which the handlers subtract back out.
    for (int i = 0; i < group.nCount && i < kMenuChannels; ++i) {
        const char* path = group.szPath[i];
        if (!std::strchr(path, '/'))
            continue;
        const CString label = ChannelLine(group, i, FileNameOf(path));
        deleteMenu.InsertMenu(i, MF_BYPOSITION | MF_STRING, ID_RECORD_DELETE_FILE + i, label);
        saveMenu.InsertMenu(i, MF_BYPOSITION | MF_STRING, ID_RECORD_SAVE_FILE + i, label);
    }
    // Inserted at position 0, so the delete-all item sits above the channel items.
    deleteMenu.InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_RECORD_DELETE_ALL, LangText(kTextDeleteAll));
    // The menus' handles pass to the menu, which destroys them with itself.
    menu.InsertMenu(1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(deleteMenu.Detach()),
                    LangText(kTextDelete));
    // Inserted at position 1 after the delete popup, which puts the save-copy popup between remove
    // and delete.
    menu.InsertMenu(1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(saveMenu.Detach()),
                    LangText(kTextSaveCopy));
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // Commands go to the owner window, which routes them to the On handlers.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, m_pOwner);
    menu.DestroyMenu();
}

// Sets the selection like ShowMenu without showing a menu. The LPARAM is signed, so a negative
// index is refused as well.
BOOL CRecordMenu::SelectShownRecord(LPARAM index)
{
    CDlgVideo* video = GetVideoDlg();
    const std::vector<SEARCH_FILE_RECORD>* shown = video ? video->GetFileList() : nullptr;
    if (!shown || index < 0 || index >= static_cast<LPARAM>(shown->size()))
        return FALSE;
    m_nSelRecord = static_cast<int>(index);
    m_selKey = CFolderSearch::KeyOf((*shown)[index]);
    return TRUE;
}

// Nothing is removed here: the owner is asked to filter again, and lParam carries the record's
// position plus one, so 0 names no record.
void CRecordMenu::OnRemoveRecord()
{
    SEARCH_FILE_RECORD own{};
    if (ResolveSelRecord(&own))
        m_pOwner->PostMessage(WM_FILEPANEL_COMMAND, kCmdRefilter, m_nSelRecord + 1);
}

void CRecordMenu::RemoveShownRecord(LPARAM position)
{
    CDlgVideo* video = GetVideoDlg();
    const std::vector<SEARCH_FILE_RECORD>* shown = video ? video->GetFileList() : nullptr;
    // The position is 1-based, matching the position plus one that OnRemoveRecord posts.
    if (position < 1 || !shown || position > static_cast<LPARAM>(shown->size()) || RefuseWhileBusy())
        return;
    const RECORD_KEY key = CFolderSearch::KeyOf((*shown)[position - 1]);
    // The search's copy is removed only when no record is chosen or the chosen key names this
    // record. The comparison uses path and start, and ignores bValid.
    const BOOL chosen = !m_selKey.bValid || (m_selKey.strPath == key.strPath &&
                                             CompareSystemTime(&m_selKey.stStart, &key.stStart) == 0);
    if (chosen)
        m_pSearch->RemoveRecord(key);
    m_selKey = RECORD_KEY{};
}

// The changed record replaces its copy in the shown list; a record without entries
// leaves the lists, which fill again.
void CRecordMenu::FinishDelete(const SEARCH_FILE_RECORD& changed, const RECORD_KEY& key)
{
    // A record left without entries clears the selection, and the lists are filled again.
    if (changed.group.nCount == 0) {
        m_selKey = RECORD_KEY{};
        m_pOwner->PostMessage(WM_FILEPANEL_COMMAND, kCmdRefilter, 0);
        return;
    }
    // The grid's picture worker reads the shown list; it stops before the list changes.
    if (m_pFilePage && m_pFilePage->GetPreview())
        m_pFilePage->GetPreview()->StopPreviewThread();
    if (CDlgVideo* video = GetVideoDlg()) {
        std::vector<SEARCH_FILE_RECORD>& shown = *video->GetFileList();
        // The shown copy is overwritten only if it is still at the chosen index and still matches
        // the old key.
        if (m_nSelRecord >= 0 && m_nSelRecord < static_cast<int>(shown.size()) &&
            CFolderSearch::Matches(shown[m_nSelRecord], key))
            std::memcpy(&shown[m_nSelRecord].group, &changed.group, sizeof(FILE_GROUP));
    }
    // The key is made again because deleting the first channel's file can change the record's
    // first path.
    m_selKey = CFolderSearch::KeyOf(changed);
}

void CRecordMenu::DeleteChosenFiles(const CString& question, const char* target)
{
    // The key is captured before the question so the record resolved afterwards can be checked to
    // be the same one.
    const RECORD_KEY key = m_selKey;
    if (AfxMessageBox(question, MB_OKCANCEL) != IDOK)
        return;
    // The question's loop may have let a search start or the lists change.
    SEARCH_FILE_RECORD own{};
    if (RefuseWhileBusy() || !ResolveSelRecord(&own) || !CFolderSearch::Matches(own, key))
        return;
    // A file must not be open while it is deleted.
    if (target)
        if (CDlgVideo* video = GetVideoDlg())
            video->Stop();
    SEARCH_FILE_RECORD changed{};
    const CString report = m_pSearch->DeleteRecordFiles(key, target, &changed);
    // The lists are right before the report's loop lets anything else run.
    FinishDelete(changed, key);
    AfxMessageBox(report, MB_OK);
}

// The question lists every channel's full path; a null target deletes all of the record's entries.
void CRecordMenu::OnDeleteRecordFiles()
{
    SEARCH_FILE_RECORD own{};
    if (RefuseWhileBusy() || !ResolveSelRecord(&own))
        return;
    CString question;
    for (int i = 0; i < own.group.nCount && i < STROVA_MAX_CHANNELS; ++i)
        question += ChannelLine(own.group, i, Wide(own.group.szPath[i])) + L"\r\n";
    question += L"\r\n";
    question += LangText(kTextConfirmDelete);
    DeleteChosenFiles(question, nullptr);
}

// The channel index comes back from the menu id; it must be under both kMenuChannels and the
// record's entry count.
void CRecordMenu::OnDeleteChannelFile(UINT nID)
{
    SEARCH_FILE_RECORD own{};
    const int n = static_cast<int>(nID) - ID_RECORD_DELETE_FILE;
    if (n < 0 || n >= kMenuChannels || RefuseWhileBusy() || !ResolveSelRecord(&own) || n >= own.group.nCount)
        return;
    CString question = ChannelLine(own.group, n, Wide(own.group.szPath[n])) + L"\r\n\r\n";
    question += LangText(kTextConfirmDelete);
    // DeleteRecordFiles matches entries against this copied path, so only the entries holding it
    // are deleted.
    char target[STROVA_PATH_SIZE];
    std::memcpy(target, own.group.szPath[n], sizeof(target));
    DeleteChosenFiles(question, target);
}

// Saving a copy only reads the record, so it is not refused while a worker runs.
void CRecordMenu::OnSaveChannelFileAs(UINT nID)
{
    SEARCH_FILE_RECORD own{};
    const int n = static_cast<int>(nID) - ID_RECORD_SAVE_FILE;
    if (n < 0 || n >= kMenuChannels || !ResolveSelRecord(&own) || n >= own.group.nCount)
        return;
    // The path is taken now: the dialog's loop may change the lists.
    const std::string source = own.group.szPath[n];
    const CString name = FileNameOf(source.c_str());
    CString proposed = name;
    for (;;) {
        const CString target = AskCopyTarget(proposed);
        // Cancel gives an empty target. A target equal to the bare name or to the source path ends
        // the loop without copying.
        if (target.IsEmpty() || target == name || target == Wide(source.c_str()))
            return;
        // A copy never replaces a file, so a taken name is refused and the dialog comes back.
        if (!::PathFileExistsW(target)) {
            CopyChannelFile(source, target);
            return;
        }
        AfxMessageBox(NameTakenText(target), MB_OK);
        // Only the part after the last '/' is proposed again; a target without '/' makes
        // ReverseFind return -1, so the whole target is proposed.
        proposed = target.Mid(target.ReverseFind(L'/') + 1);
    }
}

CString CRecordMenu::AskCopyTarget(const CString& proposed)
{
    CString filter;
    // MFC filter format: display text, pattern, and a closing double bar.
    filter.Format(L"%s|*.*||", LangText(kTextAllFiles).GetString());
    // No replace question: the copy would refuse the existing file anyway.
    CFileDialog dialog(FALSE, nullptr, proposed, OFN_HIDEREADONLY, filter, m_pOwner);
    // lpstrTitle points into title's buffer, so title must live until DoModal returns.
    const CString title = LangText(kTextSaveTitle);
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.nFilterIndex = 1;
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}

// Failures, including a target name a record cannot hold, are reported in a message box.
void CRecordMenu::CopyChannelFile(const std::string& source, const CString& target)
{
    // A name cut to fit a record would put the copy under another name than the one chosen.
    std::string ansiTarget;
    if (!CFolderSearch::FitsRecord(target, L"CRecordMenu::CopyChannelFile copy not made", &ansiTarget)) {
        AfxMessageBox(LangText(kTextNotCopied), MB_OK);
        return;
    }
    const PLUGIN_NAME plugin = m_pSearch->GetPluginName();
    // The plugin name is copied under the search's lock, and a result of 0 means the copy was
    // made.
    const int result = STROVA_CopyFile(&plugin, source.c_str(), ansiTarget.c_str(), 0);
    // A file made under the name meanwhile is kept, and said so.
    if (result != 0 && ::PathFileExistsW(target))
        AfxMessageBox(NameTakenText(target), MB_OK);
    else
        AfxMessageBox(LangText(result == 0 ? kTextCopied : kTextNotCopied), MB_OK);
}

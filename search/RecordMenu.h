#pragma once

// The record menu of the file and video pages and its commands: remove a record from
// the lists, delete one channel's file or all of them, save a copy of one.
//
// A record index names a position in the list the sender shows (the video dialog's
// list of the day's filtered records). The menu keeps the record's identity (first
// channel path and start) with it, and every command finds the record again by that
// identity, so a list that changed while a question was open never lets a command act
// on another record. Commands that change files refuse while the folder search or a
// list fill runs. UI thread only.

#include <string>
#include <vector>

#include "platform/afx/String.h"
#include "platform/win/Win32.h"

#include "libs/strova/strova_types.h"
#include "search/FolderSearch.h"

class CWnd;
class CDlgPanelFile;
class CDlgPanelVideo;
class CDlgVideo;

class CRecordMenu
{
public:
    enum
    {
        // The menu's commands; they reach the owner window as WM_COMMAND.
        ID_RECORD_DELETE_FILE = 32789,
        ID_RECORD_DELETE_ALL = 32798,
        ID_RECORD_REMOVE = 32799,
        ID_RECORD_SAVE_FILE = 32800,
        kMenuChannels = 8,
        // The WM_FILEPANEL_COMMAND code that takes a record out of the lists and fills them again.
        kCmdRefilter = 1032,
    };

    // The pages are the owner's members and live as long as it.
    CRecordMenu(CFolderSearch* search, CWnd* owner, CDlgPanelFile* filePage, CDlgPanelVideo* videoPage);

    // Opens the menu of the shown record at index at the cursor.
    void ShowMenu(WPARAM index);
    // Makes the record at this index of the shown list the menu's; FALSE for an index
    // outside it.
    BOOL SelectShownRecord(LPARAM index);
    void OnRemoveRecord();
    void OnDeleteRecordFiles();
    void OnDeleteChannelFile(UINT nID);
    void OnSaveChannelFileAs(UINT nID);
    // The refilter's removal: the record at this 1-based position of the shown list
    // leaves the search's lists, when it is the menu's record (or none is chosen).
    void RemoveShownRecord(LPARAM position);
    int GetSelRecord() const { return m_nSelRecord; }

private:
    using RECORD_KEY = CFolderSearch::RECORD_KEY;

    // Null while the video dialog has no window.
    CDlgVideo* GetVideoDlg();
    // The menu's record, found again in the shown list (its index then updated) and
    // copied from the day's records; FALSE when either list lost it.
    BOOL ResolveSelRecord(SEARCH_FILE_RECORD* pOwn);
    BOOL RefuseWhileBusy();
    // Asks with the question, then deletes the menu's record's files (target's only, when given).
    void DeleteChosenFiles(const CString& question, const char* target);
    void FinishDelete(const SEARCH_FILE_RECORD& changed, const RECORD_KEY& key);
    // The save dialog for a copy; empty when cancelled.
    CString AskCopyTarget(const CString& proposed);
    void CopyChannelFile(const std::string& source, const CString& target);

    CFolderSearch* m_pSearch;
    CWnd* m_pOwner;
    CDlgPanelFile* m_pFilePage;
    CDlgPanelVideo* m_pVideoPage;
    int m_nSelRecord = -1;
    RECORD_KEY m_selKey;
};

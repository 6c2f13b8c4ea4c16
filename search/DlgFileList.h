#pragma once

// CDlgFileList: the file-list view of the file page, a file list and an alarm list under
// two tab buttons, with buttons to open a folder and to find files. A click in the file
// list selects a record of the main window's list, a double-click plays it.
// UI thread only.

#include <vector>

#include "platform/afx/Dialog.h"
#include "platform/afx/ListCtrl.h"
#include "libs/strova/strova_types.h"
#include "uikit/CxOrvexButton.h"

class CDlgFileList : public CDialog
{
public:
    enum
    {
        IDD = 159
    };
    // WM_FILELIST_ITEM codes.
    static constexpr WPARAM kItemSelect = 1020;
    static constexpr WPARAM kItemPlay = 1021;
    // The main window's commands of buttons 1137 and 1138.
    static constexpr WPARAM kCmdFileOpen = 57601;
    static constexpr WPARAM kCmdFindFiles = 32776;

    explicit CDlgFileList(CWnd* pParent = nullptr);
    ~CDlgFileList() override;

    BOOL OnInitDialog() override;
    // One row per shown record (its row is its position in the shown list) and one per
    // event of the day; null lists empty them.
    void SetRecords(const std::vector<SEARCH_FILE_RECORD>* records);
    void SetEvents(const std::vector<EVENT_RECORD>* events, int year, int month, int day);
    CListCtrl& GetFileList() { return m_lstFiles; }
    CListCtrl& GetAlarmList() { return m_lstAlarms; }

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnSize(UINT nType, int cx, int cy);
    void OnFilesTab();
    void OnAlarmsTab();
    void OnOpenFolder();
    void OnFindFiles();
    void OnClickFile(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDblclkFile(NMHDR* pNMHDR, LRESULT* pResult);
    void OnCustomDrawList(NMHDR* pNMHDR, LRESULT* pResult);

private:
    void InitTabs();
    void InitList(CListCtrl& list);
    void PostToMain(UINT message, WPARAM wParam, LPARAM lParam) const;

    CListCtrl m_lstFiles;
    CListCtrl m_lstAlarms;
    CCxOrvexButton m_btnFilesTab;
    CCxOrvexButton m_btnAlarmsTab;
};

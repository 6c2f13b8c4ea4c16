#pragma once

// CDlgSearchFile: the find-files dialog. The user picks a drive, one of its day folders
// (folders named like a date), a start and an end time and the I/O inputs to consider.
// Its only opener is a button of the file-list view, which the file page never shows.
// UI thread only.

#include <string>
#include <vector>

#include "platform/afx/ComboBox.h"
#include "platform/afx/DateTimeCtrl.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/ListCtrl.h"
#include "platform/afx/OleDateTime.h"

class CDlgSearchFile : public CDialog
{
public:
    enum
    {
        IDD = 137
    };
    static constexpr int kMaxItems = 12;
    static constexpr int kMaxDriveChars = 64;

    explicit CDlgSearchFile(CWnd* pParent = nullptr);
    ~CDlgSearchFile() override;

    // The names and check states (1 checked) of the I/O rows; at most kMaxItems are kept.
    void SetItems(const CString names[], const int states[], int count);
    void SetTimes(const COleDateTime& start, const COleDateTime& end);
    // After OK: the state of each named row, and the chosen day folder.
    const int* GetCheckStates() const { return m_nStates; }
    CString GetResult() const { return m_strResult; }

    // Runs the dialog for today, 00:00:01 to 23:59:59, with the given rows; the main
    // window's find-files command.
    static INT_PTR ShowForToday(CWnd* pParent, const CString names[kMaxItems], const int states[kMaxItems]);
    // The folders of a drive whose names have the form of a date, in the order found.
    static std::vector<std::wstring> ListDayFolders(const CString& drive);
    // "//" made single and a trailing separator added: "/mnt//data" gives "/mnt/data/".
    static CString NormaliseFolder(CString text);

    BOOL OnInitDialog() override;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnDriveChanged();
    void OnDayChanged();
    void OnIoItemChanged(NMHDR* pNMHDR, LRESULT* pResult);

private:
    void FillDrives();
    void FillDayFolders();
    void FillIoList();
    void FillIoNames();
    void ComposeResult();
    CString DriveText() const;

    CComboBox m_cmbDay;
    CListCtrl m_lstIo;
    CDateTimeCtrl m_dtStart;
    CDateTimeCtrl m_dtEnd;
    CComboBox m_cmbDrive;
    COleDateTime m_timeEnd;
    COleDateTime m_timeStart;
    CString m_strDrive;
    CString m_strDayFolder;
    CString m_strNames[kMaxItems];
    int m_nItemCount = 11;
    std::vector<std::wstring> m_vecDayFolders;
    int m_bAllChecked = 0;
    CString m_strResult;
    int m_nStates[kMaxItems] = {};
};

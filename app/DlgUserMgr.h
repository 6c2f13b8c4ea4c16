#pragma once

#include "platform/afx/ListCtrl.h"

#include "uikit/CxTextButton.h"
#include "uikit/DlgPopupBase.h"

// The user list of the master account: names only, with add, modify and delete.
class CDlgUserMgr : public CDlgPopupBase
{
public:
    explicit CDlgUserMgr(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The add button (id 1).
    void OnOK() override;
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
    void OnModify();
    void OnDelete();
    void FillList();
    // The selected row's name; empty with message 20108 when none is selected.
    CString SelectedName();

    CListCtrl m_list;
    CCxTextButton m_btnAdd;
    CCxTextButton m_btnDelete;
    CCxTextButton m_btnModify;
};

#pragma once

#include <vector>

#include "platform/afx/ListCtrl.h"
#include "libs/strova/strova_types.h"

#include "uikit/CxTextButton.h"
#include "uikit/DlgPopupBase.h"

// The association list of the options dialog: one row per recording type with a
// check box, ticked when the player opens it; OK registers the ticked types and
// removes the player as the handler of the unticked ones.
class CDlgFileRelation : public CDlgPopupBase
{
public:
    explicit CDlgFileRelation(CWnd* pParent = nullptr);

    // The found recordings whose types are listed besides the fixed ones.
    void SetRecordList(const std::vector<SEARCH_FILE_RECORD>* pRecords) { m_pRecords = pRecords; }
    const std::vector<CString>& GetExtensions() const { return m_vecExt; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
    void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void FillList();
    void AddRow(const CString& extension);

    CListCtrl m_list;
    CCxTextButton m_btnOK;
    CCxTextButton m_btnCancel;
    const std::vector<SEARCH_FILE_RECORD>* m_pRecords = nullptr;
    std::vector<CString> m_vecExt;
};

// The extension of a recording's first channel file (from its last "."), empty
// without one or when it is not a recording type the player can open.
CString RecordingExtensionOf(const SEARCH_FILE_RECORD& record);

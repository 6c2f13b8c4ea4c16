#pragma once

// CDlgAlarmType: the alarm-type chooser of the file page's filter bar, a themed popup
// around a check-box tree with one box per alarm type the language file names. The
// filter bar runs it modally with its mask and takes the mask back on OK. UI thread only.

#include "platform/afx/ImageList.h"
#include "uikit/CxButton.h"
#include "uikit/DGTreeCtrl.h"
#include "uikit/DlgPopupBase.h"

class CDlgAlarmType : public CDlgPopupBase
{
    DECLARE_DYNAMIC(CDlgAlarmType)
public:
    enum
    {
        IDD = 187,
        IDC_TREE = 1211,
    };
    // Alarm types 1 to 31; bit n of a mask stands for type n, bit 0 is always set, and -1
    // means every type.
    static constexpr int kLastType = 31;

    explicit CDlgAlarmType(CWnd* pParent = nullptr);
    ~CDlgAlarmType() override;

    // Before the dialog runs: the types whose boxes start checked.
    void SetAlarmMask(int mask) { m_nAlarmMask = mask; }
    // After OK: 1 plus the bits of the checked types, or -1 when no type box is unchecked.
    int GetAlarmMask() const { return m_nAlarmMask; }

    BOOL OnInitDialog() override;
    CDGTreeCtrl& GetTree() { return m_tree; }

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    LRESULT OnTreeCheckChanged(WPARAM wParam, LPARAM lParam);

private:
    CCxButton m_btnOK;
    CDGTreeCtrl m_tree;
    CImageList m_imgState;
    int m_nAlarmMask = 1;
};

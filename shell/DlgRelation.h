#pragma once

#include "uikit/CxTextButton.h"
#include "uikit/DlgPopupBase.h"

// The start-up question whether the player opens the recording types: OK makes it
// their handler; the check box (whether to ask at every start) is stored at each click.
class CDlgRelation : public CDlgPopupBase
{
public:
    CDlgRelation();

    // The recording extensions OK registers, in order.
    static const wchar_t* const kExtensions[6];
    // Shows the question modally; the settings load calls it through its hook.
    static void Ask();

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnCheckAutoCheck();
    void InitTexts();

    CCxTextButton m_btnOK;
    CCxTextButton m_btnCancel;
};

#pragma once

#include "uikit/CxTextButton.h"
#include "uikit/DlgPopupBase.h"

// The about box: the program's icon, its version (from ver.ini beside the program,
// else the program's own version) and one line of text.
class CAboutDlg : public CDlgPopupBase
{
public:
    CAboutDlg();

    // [FILE] VERSION of the program folder's ver.ini; empty without one.
    static CString GetIniVersion();
    // The program's own file version; 1 when it was copied into buffer. capacity
    // (in characters) comes back as the length of the found text.
    static int GetFileVersionText(wchar_t* buffer, int* capacity);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void InitTexts();

    CCxTextButton m_btnOK;
};

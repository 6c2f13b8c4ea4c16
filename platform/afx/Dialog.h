#pragma once

// CDialog: a window made from a dialog template. DoModal disables the owner
// and runs a nested event loop until EndDialog; Create makes a modeless one.
// Keys inside the dialog work as on the desktop: Tab and Shift+Tab move between
// tab stops, Enter is the focused push button or the default (IDOK), Esc and
// closing the window are IDCANCEL.

#include "platform/afx/DialogTemplate.h"
#include "platform/afx/Wnd.h"

class CDataExchange;
class QEventLoop;

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    using CWnd::Create;
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;
    // Dialog-style key handling for a message inside this dialog.
    BOOL IsDialogMessage(LPMSG lpMsg);

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
    LRESULT HandleInitDialog(WPARAM, LPARAM);
    LRESULT HandleGetDefID(WPARAM, LPARAM);
    LRESULT HandleSetDefID(WPARAM, LPARAM);
    void OnOkCommand();
    void OnCancelCommand();

private:
    BOOL CreateFromTemplate(HWND owner, bool modal);
    BOOL CreateControls(const DIALOG_RESOURCE& tpl);

    int m_nModalResult = -1;
    bool m_bEnded = false;
    QEventLoop* m_pModalLoop = nullptr;
    UINT m_nDefID = IDOK;
    HFONT m_hFont = nullptr;
    WORD m_nFontPoints = 8;
};

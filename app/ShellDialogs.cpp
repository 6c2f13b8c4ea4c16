#include "app/ShellDialogs.h"

#include "shell/ConfigDlg.h"
#include "telemetry/DlgStautsWndSetup.h"

#include "app/AboutDlg.h"
#include "app/DlgUserMgr.h"

namespace
{
// The one status-item setup, made on first use and kept, hidden, until the title bar goes.
CDlgStautsWndSetup* s_pStatusSetup = nullptr;
} // namespace

INT_PTR RunOptionsDialog(CWnd* pParent)
{
    CConfigDlg dlg(pParent);
    return dlg.DoModal();
}

void RunAboutBox(CWnd*)
{
    CAboutDlg dlg;
    dlg.DoModal();
}

void RunUserList(CWnd* pParent)
{
    CDlgUserMgr dlg(pParent);
    dlg.DoModal();
}

BOOL HasStatusSetup()
{
    return TRUE;
}

void ShowStatusSetup(CWnd* pParent)
{
    if (!s_pStatusSetup) {
        auto* dlg = new CDlgStautsWndSetup;
        if (!dlg->Create(CDlgStautsWndSetup::IDD, pParent)) {
            delete dlg;
            return;
        }
        s_pStatusSetup = dlg;
    }
    // Over the main window, not over the title bar that owns it.
    if (!s_pStatusSetup->IsWindowVisible())
        s_pStatusSetup->CenterWindow(pParent ? pParent->GetTopLevelParent() : nullptr);
    s_pStatusSetup->ShowWindow(SW_SHOW);
}

void CloseStatusSetup()
{
    if (!s_pStatusSetup)
        return;
    if (s_pStatusSetup->GetSafeHwnd())
        s_pStatusSetup->DestroyWindow();
    delete s_pStatusSetup;
    s_pStatusSetup = nullptr;
}

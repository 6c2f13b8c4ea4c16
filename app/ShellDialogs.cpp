#include "app/ShellDialogs.h"

#include "shell/ConfigDlg.h"

#include "app/AboutDlg.h"
#include "app/DlgUserMgr.h"

// The status-item setup arrives with the search views; until then its menu entry is
// greyed and these calls do nothing.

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
    return FALSE;
}

void ShowStatusSetup(CWnd*)
{
}

void CloseStatusSetup()
{
}

#include "app/ShellDialogs.h"

// The options, about and user dialogs and the status-item setup arrive with their own
// windows; until then their menu entries open nothing and the status entry is greyed.

INT_PTR RunOptionsDialog(CWnd*)
{
    return IDCANCEL;
}

void RunAboutBox(CWnd*)
{
}

void RunUserList(CWnd*)
{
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

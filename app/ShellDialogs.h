#pragma once

// The dialogs the title bar's system menu opens, reached through these calls so the
// title bar does not depend on their details.

#include "platform/afx/Wnd.h"

// The options dialog, modal; IDOK when settings changed.
INT_PTR RunOptionsDialog(CWnd* pParent);
void RunAboutBox(CWnd* pParent);
void RunUserList(CWnd* pParent);

// The status-item setup dialog: one modeless dialog made on first use.
BOOL HasStatusSetup();
void ShowStatusSetup(CWnd* pParent);
void CloseStatusSetup();

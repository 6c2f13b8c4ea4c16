#pragma once

// The desktop's folder chooser: modal over its owner, starting at a folder.

#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

// Shows the chooser titled lpszTitle. An initial folder that exists is
// preselected; one that does not is ignored. TRUE with the chosen folder's path
// (no trailing separator), FALSE when the user cancels.
BOOL AfxBrowseForFolder(HWND hWndOwner, LPCTSTR lpszTitle, LPCTSTR lpszInitial, CString& strChosen);

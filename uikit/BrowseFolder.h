#pragma once

// CBrowseFolder: lets the user pick a folder with the desktop's folder chooser,
// starting at the folder given now or at an earlier call.

#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

class CBrowseFolder
{
public:
    // Language text that titles the chooser.
    static constexpr int kTitleText = 10101;

    CBrowseFolder();
    virtual ~CBrowseFolder();

    // The chosen folder's path without a trailing separator; empty on cancel.
    // A null initial folder keeps the one of an earlier call.
    CString Browse(LPCTSTR lpszInitialFolder, HWND hWndOwner);
    CString GetLastFolder() const { return m_strLast; }
    CString GetInitialFolder() const { return m_strInitial; }

private:
    CString m_strLast;
    CString m_strInitial;
};

#pragma once

// WM_HELP: F1 asks the window with the keyboard focus (else the active
// window) for help; the default procedure passes the request to the parent
// of a child window or the owner of a popup.

#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"

#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002

struct HELPINFO
{
    UINT cbSize;
    int iContextType;   // HELPINFO_WINDOW
    int iCtrlId;        // the control id of the window asked first
    HANDLE hItemHandle; // that window
    DWORD_PTR dwContextId;
    POINT MousePos; // screen coordinates
};
using LPHELPINFO = HELPINFO*;

namespace vantor::win
{
// Sends WM_HELP for an F1 that reached hwnd; the window layer calls it.
void SendHelpRequest(HWND hwnd);
} // namespace vantor::win

/*
 * Sends a live window a WM_HELP whose HELPINFO names that window as the help target, with its
 * control id and the cursor position.
 */
#include "platform/win/WinHelpInfo.h"

namespace vantor::win
{
void SendHelpRequest(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return;
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = GetDlgCtrlID(hwnd);
    info.hItemHandle = reinterpret_cast<HANDLE>(hwnd);
    GetCursorPos(&info.MousePos);
    SendMessage(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}
} // namespace vantor::win

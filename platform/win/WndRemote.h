#pragma once

// Top-level windows of other processes of the same user, for FindWindow and
// PostMessage: how a second start of the program finds the running one and
// hands it a message. Each process with top-level windows lists them in a
// file of a private per-user folder and listens on a local socket beside it;
// a window of another process is known here by a handle of its own.
// Only posted messages cross; their parameters travel as plain numbers.

#include "platform/win/WinUser.h"

namespace vantor::win
{
// Rewrites this process's list of top-level windows (UI thread).
void PublishTopLevelWindows();
HWND FindRemoteWindow(LPCTSTR className, LPCTSTR windowName);
bool IsRemoteWindow(HWND hwnd);
// FALSE when the handle is not a remote window or its process does not answer.
BOOL PostRemoteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
} // namespace vantor::win

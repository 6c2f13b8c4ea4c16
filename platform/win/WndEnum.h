#pragma once

// Listing of the top-level windows of this process. Only windows of this
// process exist in the table, so the listing is the whole desktop as far as
// the program can see it.

#include "platform/win/WinUser.h"

typedef BOOL(CALLBACK* WNDENUMPROC)(HWND hwnd, LPARAM lParam);

// Calls proc for every top-level (not WS_CHILD) window in creation order until
// proc returns FALSE. The list is taken before the first call, so proc may
// destroy windows; a window destroyed meanwhile is skipped. FALSE for a null
// proc or when proc stopped the walk.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);

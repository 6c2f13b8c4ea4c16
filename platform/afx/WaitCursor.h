#pragma once

// CWaitCursor: the wait cursor for as long as the object lives.

#include "platform/afx/CmdTarget.h"

class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    // Shows the wait cursor again after something (a message box) replaced it.
    void Restore();
};

// 1 begins, -1 ends and 0 restores a wait cursor (what CWinApp::DoWaitCursor does).
void AfxDoWaitCursor(int nCode);
// How many wait cursors are active (for tests).
int AfxWaitCursorDepth();

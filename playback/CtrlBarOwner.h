#pragma once

// What the control bar asks of the video dialog that owns it: the rate it shows, the
// A and B marks it draws, and the open recording's time span for the position tip.

#include "libs/strova/strova_types.h"

class CCtrlBarOwner
{
public:
    virtual ~CCtrlBarOwner() = default;
    // The current rate step, -6 to 6; 0 is normal speed.
    virtual int GetPlayRate() const = 0;
    // The A and B marks in seconds from the recording's start; -1 when unset.
    virtual void GetClipMarks(int* pA, int* pB) const = 0;
    virtual void GetFileInfo(FILE_INFO* pInfo) const = 0;
    virtual BOOL IsOpen() const = 0;
};

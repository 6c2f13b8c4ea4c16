#pragma once

#include "platform/win/Win32.h"

// A critical section: recursive for its owning thread, blocking without time-out.
// Guards the short sections around data shared between the workers and the UI thread.
class CMutexLock
{
public:
    CMutexLock();
    virtual ~CMutexLock();
    CMutexLock(const CMutexLock&) = delete;
    CMutexLock& operator=(const CMutexLock&) = delete;

    void Lock();
    void Unlock();

private:
    CRITICAL_SECTION m_cs;
};

/*
 * Owns one critical section for its lifetime; Lock enters it, Unlock leaves it.
 */
#include "common/MutexLock.h"

CMutexLock::CMutexLock()
{
    InitializeCriticalSection(&m_cs);
}

CMutexLock::~CMutexLock()
{
    DeleteCriticalSection(&m_cs);
}

void CMutexLock::Lock()
{
    EnterCriticalSection(&m_cs);
}

void CMutexLock::Unlock()
{
    LeaveCriticalSection(&m_cs);
}

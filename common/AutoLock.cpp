/*
 * Locks a non-null CMutexLock on construction; Unlock releases it once and clears it, so the
 * destructor then does nothing.
 */
#include "common/AutoLock.h"

#include "common/MutexLock.h"

CAutoLock::CAutoLock() : m_pLock(nullptr)
{
}

CAutoLock::CAutoLock(CMutexLock* lock) : m_pLock(lock)
{
    if (m_pLock)
        m_pLock->Lock();
}

CAutoLock::~CAutoLock()
{
    Unlock();
}

void CAutoLock::Unlock()
{
    if (m_pLock) {
        m_pLock->Unlock();
        m_pLock = nullptr;
    }
}

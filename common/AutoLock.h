#pragma once

class CMutexLock;

// Holds a CMutexLock for one scope; Unlock lets it go early, after which the
// destructor does nothing.
class CAutoLock
{
public:
    CAutoLock();
    explicit CAutoLock(CMutexLock* lock);
    virtual ~CAutoLock();
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

    void Unlock();

private:
    CMutexLock* m_pLock;
};

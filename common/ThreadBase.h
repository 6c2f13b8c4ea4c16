#pragma once

#include "platform/win/Win32.h"

// One worker thread started with a callback and a parameter. The worker polls the
// manual-reset stop event (WaitForSingleObject(GetStopEvent(), 0)) between steps and
// returns when it is signalled. A thread is never killed: Stop signals and waits, and a
// worker that does not end in time is reported and left to finish.
class CThreadBase
{
public:
    CThreadBase();
    // Stops a running thread. One that does not end within DestructorWaitMs is
    // detached: it keeps its stop event (signalled) and finishes on its own.
    virtual ~CThreadBase();
    CThreadBase(const CThreadBase&) = delete;
    CThreadBase& operator=(const CThreadBase&) = delete;

    // FALSE, changing nothing, while a thread is held (also one that has returned but
    // was not stopped). TRUE when the thread was created.
    BOOL Start(LPTHREAD_START_ROUTINE callback, LPVOID param);
    // FALSE when no thread is held, or when the thread did not end within timeoutMs:
    // then it stays held and signalled, and a later Stop waits for it again.
    BOOL Stop(DWORD timeoutMs);

    // Id of the running thread; 0 when none is held.
    DWORD GetThreadId() const { return m_dwThreadId; }
    // Id of the current run, from a process-wide counter, so it is never reused the way
    // a thread id may be; results stamped with an older run id are stale. 0 when idle.
    DWORD GetRunId() const { return m_dwRunId; }
    HANDLE GetStopEvent() const { return m_hStopEvent; }
    // TRUE while a thread is held, running or returned but not yet stopped.
    BOOL IsStarted() const { return m_hThread != nullptr; }

    static constexpr DWORD DestructorWaitMs = 10000;

protected:
    // The thread body when no callback is given.
    virtual DWORD Run();

private:
    static DWORD WINAPI ThreadEntry(LPVOID self);

    HANDLE m_hThread;
    DWORD m_dwThreadId;
    HANDLE m_hStopEvent;
    LPTHREAD_START_ROUTINE m_pfnCallback;
    LPVOID m_pParam;
    DWORD m_dwRunId;
};

#include "common/ThreadBase.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<DWORD> g_lastRunId{0};

DWORD NextRunId()
{
    DWORD id = ++g_lastRunId;
    while (id == 0) // 0 means idle; skip it when the counter wraps
        id = ++g_lastRunId;
    return id;
}

// What a thread needs to run, owned by the thread itself, so that a detached thread
// never touches its CThreadBase again.
struct THREAD_START
{
    LPTHREAD_START_ROUTINE callback;
    LPVOID param;
    CThreadBase* owner; // used only without a callback, to call Run
};
} // namespace

CThreadBase::CThreadBase()
    : m_hThread(nullptr), m_dwThreadId(0), m_hStopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_pfnCallback(nullptr), m_pParam(nullptr), m_dwRunId(0)
{
}

CThreadBase::~CThreadBase()
{
    if (m_hThread && !Stop(DestructorWaitMs)) {
        std::fprintf(stderr, "CThreadBase::~CThreadBase---1 thread %u detached while still running\n",
                     static_cast<unsigned>(m_dwThreadId));
        // The worker may still poll its stop event: leave the event open for it.
        CloseHandle(m_hThread);
        return;
    }
    if (m_hStopEvent)
        CloseHandle(m_hStopEvent);
}

BOOL CThreadBase::Start(LPTHREAD_START_ROUTINE callback, LPVOID param)
{
    if (m_hThread || !m_hStopEvent)
        return FALSE;
    m_pfnCallback = callback;
    m_pParam = param;
    ResetEvent(m_hStopEvent);
    auto* start = new THREAD_START{callback, param, this};
    // The body may ask for its run id at once: it is set before the thread exists.
    m_dwRunId = NextRunId();
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, &CThreadBase::ThreadEntry, start, 0, &id);
    if (!thread) {
        delete start;
        m_dwRunId = 0;
        return FALSE;
    }
    m_hThread = thread;
    m_dwThreadId = id;
    return TRUE;
}

BOOL CThreadBase::Stop(DWORD timeoutMs)
{
    if (!m_hThread)
        return FALSE;
    SetEvent(m_hStopEvent);
    if (WaitForSingleObject(m_hThread, timeoutMs) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "CThreadBase::Stop---1 thread %u did not stop within %u ms; left to finish\n",
                     static_cast<unsigned>(m_dwThreadId), static_cast<unsigned>(timeoutMs));
        return FALSE;
    }
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_dwThreadId = 0;
    m_dwRunId = 0;
    m_pfnCallback = nullptr;
    m_pParam = nullptr;
    return TRUE;
}

DWORD CThreadBase::Run()
{
    return 0;
}

DWORD WINAPI CThreadBase::ThreadEntry(LPVOID arg)
{
    THREAD_START start = *static_cast<THREAD_START*>(arg);
    delete static_cast<THREAD_START*>(arg);
    return start.callback ? start.callback(start.param) : start.owner->Run();
}

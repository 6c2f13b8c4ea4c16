/*
 * Maps the Win32 thread calls onto detached POSIX threads, each backed by a ThreadObject in the
 * handle table that waits treat as signalled once the thread has finished. CreateThread hands the
 * object, routine and parameter to Entry in a Start block. Entry adopts the layer's thread id,
 * waits while the thread is suspended, runs the routine, and publishes the exit code under the
 * dispatcher lock before waking waiters. ExitThread unwinds back to Entry through an exception.
 * Priorities of other threads are only recorded.
 */
#include "platform/win/WinThread.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/win/WinDebug.h"
#include "platform/win/WinError.h"
#include "platform/win/WinHandles.h"
#include "platform/win/WinThreadIds.h"

using namespace vantor::win;
using vantor::win::detail::KernelObject;
using vantor::win::detail::ObjectKind;

namespace
{
class ThreadObject : public KernelObject
{
public:
    explicit ThreadObject(DWORD id) : KernelObject(ObjectKind::Thread), id(id) {}
    bool IsWaitable() const override { return true; }
    // Waits complete once Entry sets finished.
    bool IsSignalled(DWORD) override { return finished; }

    const DWORD id;
    // Guarded by the dispatcher lock.
    bool finished = false;
    DWORD exitCode = STILL_ACTIVE;
    // Guarded by startMutex.
    std::mutex startMutex;
    std::condition_variable startCondition;
    // Set by CREATE_SUSPENDED and cleared by ResumeThread; Entry does not call the routine while
    // it is true.
    bool suspended = false;
    int priority = THREAD_PRIORITY_NORMAL;
};

// Owned and freed by Entry; its shared_ptr keeps the object alive for the thread's whole run.
struct Start
{
    std::shared_ptr<ThreadObject> thread;
    LPTHREAD_START_ROUTINE routine;
    LPVOID parameter;
};

// Thrown by ExitThread and caught at the thread's entry, so the stack unwinds.
struct ExitThreadRequest
{
    DWORD code;
};

// Set only in Entry, so ExitThread knows an Entry frame is on the stack to catch its exception.
thread_local bool t_madeByCreateThread = false;

void* Entry(void* arg)
{
    std::unique_ptr<Start> start(static_cast<Start*>(arg));
    ThreadObject& self = *start->thread;
    // Done before the routine runs, so GetCurrentThreadId inside it returns the id CreateThread
    // reported.
    detail::AdoptThreadId(self.id);
    t_madeByCreateThread = true;
    // A stack overflow on this thread still reaches the crash report.
    vantor::win::EnsureCrashStack();
    {
        std::unique_lock lock(self.startMutex);
        self.startCondition.wait(lock, [&] { return !self.suspended; });
    }
    DWORD code = 0;
    try {
        code = start->routine(start->parameter);
    } catch (const ExitThreadRequest& exit) {
        code = exit.code;
    }
    {
        // Written under the lock that GetExitCodeThread reads under, so finished is never seen
        // with a stale code.
        std::lock_guard lock(detail::DispatchMutex());
        self.exitCode = code;
        self.finished = true;
    }
    detail::NotifyWaiters();
    return nullptr;
}

std::shared_ptr<ThreadObject> ThreadOf(HANDLE h)
{
    return detail::Find<ThreadObject>(h, ObjectKind::Thread);
}
} // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE routine,
                    LPVOID parameter, DWORD flags, LPDWORD threadId)
{
    if (!routine) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // suspended is set before pthread_create, so the new thread cannot pass its start wait first.
    auto thread = std::make_shared<ThreadObject>(detail::NextThreadId());
    thread->suspended = (flags & CREATE_SUSPENDED) != 0;
    auto start = std::make_unique<Start>(Start{thread, routine, parameter});

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // A smaller nonzero request is raised to PTHREAD_STACK_MIN; 0 keeps the library default.
    if (stackSize > 0)
        pthread_attr_setstacksize(&attr, std::max<SIZE_T>(stackSize, PTHREAD_STACK_MIN));
    pthread_t tid;
    const int err = pthread_create(&tid, &attr, Entry, start.get());
    pthread_attr_destroy(&attr);
    // On failure start still owns the block and frees it.
    if (err != 0) {
        SetLastError(err == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : ErrorFromErrno(err));
        return nullptr;
    }
    start.release(); // the thread owns it now
    if (threadId)
        *threadId = thread->id;
    return detail::AddObject(thread);
}

// Returns the previous suspend count, 0 or 1 because suspensions do not nest, or -1 for an unknown
// handle.
DWORD ResumeThread(HANDLE h)
{
    if (h == detail::CurrentThreadPseudo())
        return 0;
    auto thread = ThreadOf(h);
    if (!thread)
        return static_cast<DWORD>(-1);
    std::lock_guard lock(thread->startMutex);
    const DWORD previous = thread->suspended ? 1 : 0;
    thread->suspended = false;
    thread->startCondition.notify_all();
    return previous;
}

HANDLE GetCurrentThread()
{
    return detail::CurrentThreadPseudo();
}

DWORD GetThreadId(HANDLE h)
{
    if (h == detail::CurrentThreadPseudo())
        return GetCurrentThreadId();
    auto thread = ThreadOf(h);
    return thread ? thread->id : 0;
}

BOOL GetExitCodeThread(HANDLE h, LPDWORD exitCode)
{
    if (!exitCode)
        return Fail(ERROR_INVALID_PARAMETER);
    if (h == detail::CurrentThreadPseudo()) {
        *exitCode = STILL_ACTIVE;
        return TRUE;
    }
    auto thread = ThreadOf(h);
    if (!thread)
        return FALSE;
    std::lock_guard lock(detail::DispatchMutex());
    *exitCode = thread->finished ? thread->exitCode : STILL_ACTIVE;
    return TRUE;
}

// On any other thread pthread_exit ends it and the code is dropped.
void ExitThread(DWORD exitCode)
{
    if (t_madeByCreateThread)
        throw ExitThreadRequest{exitCode};
    pthread_exit(nullptr);
}

BOOL TerminateThread(HANDLE h, DWORD)
{
    // An unknown handle returns FALSE before the ERROR_NOT_SUPPORTED reply.
    if (h != detail::CurrentThreadPseudo() && !ThreadOf(h))
        return FALSE;
    // Threads stop cooperatively; killing one would leave its locks and data broken.
    return Fail(ERROR_NOT_SUPPORTED);
}

BOOL SetThreadPriority(HANDLE h, int priority)
{
    if (priority < THREAD_PRIORITY_IDLE || priority > THREAD_PRIORITY_TIME_CRITICAL)
        return Fail(ERROR_INVALID_PARAMETER);
    if (h == detail::CurrentThreadPseudo()) {
        // The calling thread's own nice value (Linux keeps one per thread; threads it starts
        // inherit it). Only a lower priority is taken: raising one needs a privilege, and a
        // thread asking for more keeps the normal share.
        const int nice = priority == THREAD_PRIORITY_IDLE    ? 19
                         : priority < THREAD_PRIORITY_NORMAL ? -4 * priority
                                                             : 0;
        // LOWEST (-2) gives nice 8, BELOW_NORMAL 4, IDLE 19, NORMAL and above 0; the value is
        // applied to this thread's kernel id.
        const auto tid = static_cast<id_t>(::gettid());
        // getpriority may legitimately return -1, so errno is what tells a failure apart.
        errno = 0;
        const int now = ::getpriority(PRIO_PROCESS, tid);
        if (errno == 0 && nice > now)
            ::setpriority(PRIO_PROCESS, tid, nice);
        return TRUE;
    }
    auto thread = ThreadOf(h);
    if (!thread)
        return FALSE;
    std::lock_guard lock(thread->startMutex);
    thread->priority = priority;
    return TRUE;
}

// INT_MAX marks an unknown handle; the calling thread always reports NORMAL, whatever its nice
// value is.
int GetThreadPriority(HANDLE h)
{
    constexpr int kErrorReturn = INT_MAX;
    if (h == detail::CurrentThreadPseudo())
        return THREAD_PRIORITY_NORMAL;
    auto thread = ThreadOf(h);
    if (!thread)
        return kErrorReturn;
    std::lock_guard lock(thread->startMutex);
    return thread->priority;
}

BOOL SwitchToThread()
{
    sched_yield();
    return TRUE;
}

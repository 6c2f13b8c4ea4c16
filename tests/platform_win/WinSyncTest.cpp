/*
 * Tests a Win32-style layer of events, waits, mutexes, critical sections, interlocked calls and
 * threads running on POSIX threads, checking the return values and last-error codes a Windows
 * caller would see. Each test makes its own handles and closes them; some handles are used once
 * more after closing to check that a stale handle fails. Short timeouts prove that a wait blocks,
 * and 30-second ones only guard against a hang. The two pump tests share a global queue and a call
 * counter, and each test removes the pump before it ends.
 */
#include "platform/win/Win32.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

// Truncates to whole milliseconds, so a wait that returns at exactly its timeout still passes the
// >= check.
long long ElapsedMs(Clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// Sets an event from another thread after a delay.
std::thread SetLater(HANDLE event, int ms)
{
    // The lambda copies the handle and the delay, so the thread does not depend on the caller's
    // frame. The caller must join it before closing the event.
    return std::thread([event, ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        SetEvent(event);
    });
}

TEST(Events, ManualResetStaysSignalledAutoResetWakesOne)
{
    HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // This event is auto-reset and starts signalled, so its first zero-timeout wait succeeds and
    // uses up the signal.
    HANDLE autoReset = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(manual, nullptr);
    ASSERT_NE(autoReset, nullptr);

    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    ASSERT_TRUE(SetEvent(manual));
    // Two successful waits in a row show that a manual-reset event stays signalled until
    // ResetEvent.
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoReset, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    const auto start = Clock::now();
    // Nothing sets the event, so the wait must run its full 60 ms and then report WAIT_TIMEOUT.
    EXPECT_EQ(WaitForSingleObject(autoReset, 60), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_GE(ElapsedMs(start), 60);

    std::thread setter = SetLater(autoReset, 30);
    // The setter fires after 30 ms and wakes this wait. The auto-reset event clears itself on that
    // wake, so the zero wait after the join times out.
    EXPECT_EQ(WaitForSingleObject(autoReset, 30000), WAIT_OBJECT_0);
    setter.join();
    EXPECT_EQ(WaitForSingleObject(autoReset, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    CloseHandle(manual);
    CloseHandle(autoReset);
    // The handle value is stale after CloseHandle: the wait fails with ERROR_INVALID_HANDLE and
    // SetEvent returns FALSE.
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(manual));
}

TEST(Events, WaitForMultipleAnyAndAll)
{
    HANDLE a = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE b = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE both[] = {a, b};
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 20), static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(b);
    // Wait-any returns WAIT_OBJECT_0 plus the index of the signalled handle, and b is at index 1.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    // Wait-all needs both handles signalled; only b is set, so it times out.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 20), static_cast<DWORD>(WAIT_TIMEOUT));
    std::thread setter = SetLater(a, 20);
    // Both events are manual-reset and stay set, so once a is set the wait-all succeeds and
    // returns WAIT_OBJECT_0.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 30000), WAIT_OBJECT_0);
    setter.join();
    // A handle count of zero is rejected with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(WaitForMultipleObjects(0, both, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    CloseHandle(a);
    const HANDLE stale[] = {b, a};
    // One stale handle fails the whole wait, even though b comes first and is signalled.
    EXPECT_EQ(WaitForMultipleObjects(2, stale, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(b);
}

TEST(Mutexes, RecursiveOwnershipAndNames)
{
    // The creator owns the mutex from the start. The name is new, so GetLastError is
    // ERROR_SUCCESS, and the zero wait enters a second time.
    HANDLE m = CreateMutexW(nullptr, TRUE, L"vantor-test-mutex");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0); // the owner enters again

    HANDLE same = CreateMutexW(nullptr, FALSE, L"vantor-test-mutex");
    // Creating it again by name returns a handle to the existing mutex and reports
    // ERROR_ALREADY_EXISTS.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    HANDLE opened = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, L"vantor-test-mutex");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, L"vantor-no-such-mutex"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Mutexes and events share one namespace, so an event cannot take a name a mutex already
    // holds.
    EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, L"vantor-test-mutex"), nullptr);

    DWORD otherResult = 0;
    BOOL otherRelease = TRUE;
    // A thread that does not own the mutex cannot take it within 30 ms, and its ReleaseMutex
    // fails.
    std::thread other([&] {
        otherResult = WaitForSingleObject(same, 30);
        otherRelease = ReleaseMutex(same);
    });
    other.join();
    EXPECT_EQ(otherResult, static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_FALSE(otherRelease);

    // Owned twice: released twice before another thread gets it.
    EXPECT_TRUE(ReleaseMutex(m));
    std::thread stillOwned([&] { otherResult = WaitForSingleObject(same, 0); });
    stillOwned.join();
    EXPECT_EQ(otherResult, static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(ReleaseMutex(m));
    // The two releases have matched the two entries, so a third release fails with
    // ERROR_NOT_OWNER.
    EXPECT_FALSE(ReleaseMutex(m));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    std::thread taker([&] {
        // The mutex is now free, so another thread can take it through a handle opened separately.
        otherResult = WaitForSingleObject(opened, 1000);
        ReleaseMutex(opened);
    });
    taker.join();
    EXPECT_EQ(otherResult, WAIT_OBJECT_0);

    CloseHandle(m);
    CloseHandle(same);
    CloseHandle(opened);
    // The name goes with the last handle.
    EXPECT_EQ(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, L"vantor-test-mutex"), nullptr);
}

TEST(CriticalSections, RecursiveForTheOwnerExclusiveForOthers)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // The owner's TryEnter succeeds, and RecursionCount counts both entries.
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    EXPECT_EQ(cs.RecursionCount, 2);

    BOOL otherGot = TRUE;
    std::thread other([&] { otherGot = TryEnterCriticalSection(&cs); });
    other.join();
    EXPECT_FALSE(otherGot);

    // One leave brings the count down to 1, so other threads are still shut out.
    LeaveCriticalSection(&cs);
    std::thread stillHeld([&] { otherGot = TryEnterCriticalSection(&cs); });
    stillHeld.join();
    EXPECT_FALSE(otherGot);

    LeaveCriticalSection(&cs);
    // The thread leaves again only if it got in, so the section is free for the counting below.
    std::thread free([&] {
        otherGot = TryEnterCriticalSection(&cs);
        if (otherGot)
            LeaveCriticalSection(&cs);
    });
    free.join();
    EXPECT_TRUE(otherGot);

    // Counting under the lock from several threads loses no update.
    long counter = 0;
    std::vector<std::thread> workers;
    // Four threads each add 10000 under the section, so any lost update would show as less than
    // 40000.
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                EnterCriticalSection(&cs);
                ++counter;
                LeaveCriticalSection(&cs);
            }
        });
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(counter, 40000);
    DeleteCriticalSection(&cs);
}

TEST(Interlocked, ReturnValuesAsOnWindows)
{
    LONG v = 5;
    // Increment and decrement return the new value; Exchange and ExchangeAdd return the old one.
    // Here 5 becomes 6 and then 5, exchanging 9 returns 5, and adding 2 returns 9 and leaves 11.
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedExchange(&v, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&v, 2), 9);
    // The arguments are target, exchange, comparand. The old value always comes back, and the
    // target changes only when it equals the comparand, as with 11 below.
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 0), 11); // no match: unchanged
    EXPECT_EQ(v, 11);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 11), 11);
    EXPECT_EQ(v, 1);
    // 2^40 does not fit in 32 bits, so this checks that the 64-bit form does not truncate.
    LONGLONG big = 1LL << 40;
    EXPECT_EQ(InterlockedIncrement64(&big), (1LL << 40) + 1);
}

DWORD ReturnParameter(LPVOID p)
{
    // The parameter is a pointer that carries a small integer, and it comes back as the exit code,
    // 7 below.
    return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(p));
}

DWORD WaitForStop(LPVOID p)
{
    // This thread returns 42 only after the stop event is set, so it is still running for the
    // checks made before that.
    WaitForSingleObject(static_cast<HANDLE>(p), INFINITE);
    return 42;
}

DWORD EndEarly(LPVOID)
{
    // ExitThread does not return, so code 9 reaches the exit code without a return statement.
    ExitThread(9);
}

TEST(Threads, ExitCodesIdsAndWaits)
{
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE worker = CreateThread(nullptr, 0, WaitForStop, stop, 0, &id);
    ASSERT_NE(worker, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(GetThreadId(worker), id);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(worker, &code));
    // A thread that is still running reports STILL_ACTIVE as its exit code.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(worker, 30), static_cast<DWORD>(WAIT_TIMEOUT));
    // A thread is never killed.
    EXPECT_FALSE(TerminateThread(worker, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));

    // Setting the event lets WaitForStop return 42, and the thread handle becomes signalled.
    SetEvent(stop);
    EXPECT_EQ(WaitForSingleObject(worker, 30000), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(worker, &code));
    EXPECT_EQ(code, 42u);
    CloseHandle(worker);
    CloseHandle(stop);

    // Ids are never reused; the parameter and ExitThread reach the exit code.
    DWORD id2 = 0;
    // The 64 KiB stack size shows that an explicit size is accepted, because the thread still
    // finishes with code 7.
    HANDLE second = CreateThread(nullptr, 64 * 1024, ReturnParameter, reinterpret_cast<LPVOID>(7), 0, &id2);
    HANDLE third = CreateThread(nullptr, 0, EndEarly, nullptr, 0, nullptr);
    const HANDLE both[] = {second, third};
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 30000), WAIT_OBJECT_0);
    EXPECT_NE(id2, id);
    GetExitCodeThread(second, &code);
    EXPECT_EQ(code, 7u);
    GetExitCodeThread(third, &code);
    EXPECT_EQ(code, 9u);
    CloseHandle(second);
    CloseHandle(third);
    // A closed thread handle no longer gives its exit code and reports ERROR_INVALID_HANDLE.
    EXPECT_FALSE(GetExitCodeThread(third, &code));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Threads, SuspendedUntilResumed)
{
    HANDLE t =
        CreateThread(nullptr, 0, ReturnParameter, reinterpret_cast<LPVOID>(3), CREATE_SUSPENDED, nullptr);
    ASSERT_NE(t, nullptr);
    // A suspended thread does not run, so its handle stays unsignalled for the 50 ms.
    EXPECT_EQ(WaitForSingleObject(t, 50), static_cast<DWORD>(WAIT_TIMEOUT));
    // ResumeThread returns the previous suspend count, which is 1 for a thread created suspended;
    // at zero the thread runs.
    EXPECT_EQ(ResumeThread(t), 1u);
    EXPECT_EQ(WaitForSingleObject(t, 30000), WAIT_OBJECT_0);
    CloseHandle(t);
}

// A thread lowers its own priority for the scheduler, and the threads it starts share it; a
// thread asking for more than normal keeps the normal share.
TEST(Threads, ALowerPriorityReachesTheScheduler)
{
    // Pairs a Win32 priority with the nice value the thread should then have.
    struct Case
    {
        int priority;
        int nice;
    };
    // A test run that is niced already starts from there: a thread only ever goes lower.
    const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    // The expected value is max(base, nice). With base 0 the rows expect 4, 8, 19 and 0; with base
    // 5 they expect 5, 8, 19 and 5, so HIGHEST never raises a thread above normal.
    for (const Case c : {Case{THREAD_PRIORITY_BELOW_NORMAL, 4}, Case{THREAD_PRIORITY_LOWEST, 8},
                         Case{THREAD_PRIORITY_IDLE, 19}, Case{THREAD_PRIORITY_HIGHEST, 0}}) {
        int own = -1;
        int child = -1;
        // The priority is set on a new thread so the test thread is left alone. Its own child
        // reads its nice value to show that the setting is inherited, and the joins order the
        // reads before the checks.
        std::thread([&] {
            EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), c.priority));
            own = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
            std::thread([&] { child = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }).join();
        }).join();
        EXPECT_EQ(own, std::max(base, c.nice)) << c.priority;
        EXPECT_EQ(child, std::max(base, c.nice)) << c.priority;
    }
    // The test's own thread is left as it was.
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), base);
}

// A stand-in for the window platform: calls carried from workers to the UI
// thread wait in a queue until the UI thread serves them.
std::mutex g_queueMutex;
// The queue is guarded by g_queueMutex. g_pumpCalls counts every pump call, so a test can tell
// whether the pump ran.
std::deque<std::function<void()>> g_queue;
std::atomic<int> g_pumpCalls{0};

// Swaps the queue out under the lock and runs the calls after unlocking, so a call that queues
// more work cannot deadlock. Calls queued in the meantime wait for the next pump.
void ServeCarriedCalls()
{
    ++g_pumpCalls;
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard lock(g_queueMutex);
        calls.swap(g_queue);
    }
    for (auto& call : calls)
        call();
}

// A worker that carries a call to the UI thread and waits until it ran.
DWORD CarryCallToUi(LPVOID)
{
    // The lambda copies the event handle. The worker returns 1 if the UI thread ran the call
    // within 30 s, otherwise 0.
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    {
        std::lock_guard lock(g_queueMutex);
        g_queue.emplace_back([done] { SetEvent(done); });
    }
    const DWORD r = WaitForSingleObject(done, 30000);
    CloseHandle(done);
    return r == WAIT_OBJECT_0 ? 1 : 0;
}

TEST(WaitPump, UiThreadServesCarriedCallsWhileWaiting)
{
    // The test thread counts as the UI thread once the pump is set, so its waits can run
    // ServeCarriedCalls.
    vantor::win::SetUiThreadWaitPump(ServeCarriedCalls);
    EXPECT_TRUE(vantor::win::IsUiThread());
    HANDLE worker = CreateThread(nullptr, 0, CarryCallToUi, nullptr, 0, nullptr);
    // Without the pump this wait and the worker's would hold each other up.
    const DWORD r = WaitForSingleObject(worker, 30000);
    // The pump is removed before any assertion, so a failed check cannot leave it installed for
    // later tests.
    vantor::win::SetUiThreadWaitPump(nullptr);
    ASSERT_EQ(r, WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(worker, &code);
    EXPECT_EQ(code, 1u);
    EXPECT_GT(g_pumpCalls.load(), 0);
    CloseHandle(worker);
}

TEST(WaitPump, OnlyTheUiThreadPumps)
{
    // The count is taken after the pump is set. A 40 ms wait on another thread must leave the
    // count unchanged.
    vantor::win::SetUiThreadWaitPump(ServeCarriedCalls);
    const int before = g_pumpCalls.load();
    bool workerIsUi = true;
    std::thread other([&] {
        workerIsUi = vantor::win::IsUiThread();
        HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        WaitForSingleObject(e, 40);
        CloseHandle(e);
    });
    other.join();
    const int after = g_pumpCalls.load();
    vantor::win::SetUiThreadWaitPump(nullptr);
    EXPECT_FALSE(workerIsUi);
    EXPECT_EQ(after, before);
    // With the pump removed, even this thread no longer counts as the UI thread.
    EXPECT_FALSE(vantor::win::IsUiThread());
}
} // namespace

namespace
{
DWORD TakeAndEnd(LPVOID mutex)
{
    // The thread returns while still owning the mutex, so it ends as the owner. It returns 1 only
    // if it got the mutex.
    return WaitForSingleObject(static_cast<HANDLE>(mutex), 30000) == WAIT_OBJECT_0 ? 1 : 0;
}

TEST(Mutexes, AMutexLeftByAnEndedThreadIsAbandoned)
{
    HANDLE m = CreateMutexW(nullptr, FALSE, nullptr);
    HANDLE t = CreateThread(nullptr, 0, TakeAndEnd, m, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(t, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, 1u);
    // The thread ended owning it: the next owner is told, then owns it normally.
    EXPECT_EQ(WaitForSingleObject(m, 30000), WAIT_ABANDONED_0);
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(m));
    CloseHandle(t);
    CloseHandle(m);
}
} // namespace

/*
 * Emulates Win32 events, mutexes, waits, critical sections and interlocked operations inside one
 * process. Events and mutexes are KernelObject subclasses reached through the layer's handle
 * table. Their wait state is kept under the dispatcher lock. Each change that can free a waiter is
 * followed by NotifyWaiters, which wakes WaitImpl's condition wait so it tests the objects again.
 * Named objects go through a process-wide name map that holds weak references. Thread ids are
 * numbers handed out by this layer, a thread that ends gives up the mutexes it still owns as
 * abandoned, and on the UI thread waits wake every few milliseconds to run the installed pump.
 */
#include "platform/win/WinSync.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/WinError.h"
#include "platform/win/WinHandles.h"
#include "platform/win/WinThread.h"
#include "platform/win/WinThreadIds.h"

using namespace vantor::win;
using vantor::win::detail::KernelObject;
using vantor::win::detail::ObjectKind;

namespace
{
// How often a wait on the UI thread serves the pump, and how often a wait on an
// object that does not notify (another user's process) looks again.
constexpr auto kPumpSlice = std::chrono::milliseconds(5);
constexpr auto kPollSlice = std::chrono::milliseconds(20);

// Written together by SetUiThreadWaitPump. WaitImpl reads the pump only when the calling thread is
// the recorded UI thread.
std::atomic<WaitPump> g_pump{nullptr};
std::atomic<DWORD> g_uiThread{0};
// Starts at 1 so that 0 never names a thread: a mutex owner of 0 means free, and a t_threadId of 0
// means no id has been given yet.
std::atomic<DWORD> g_nextThreadId{1};
// This thread's id in the layer. GetCurrentThreadId sets it lazily, or AdoptThreadId sets it ahead
// of time.
thread_local DWORD t_threadId = 0;

class EventObject : public KernelObject
{
public:
    EventObject(bool manual, bool signalled)
        : KernelObject(ObjectKind::Event), manual(manual), signalled(signalled)
    {
    }
    bool IsWaitable() const override { return true; }
    bool IsSignalled(DWORD) override { return signalled; }
    // A successful wait clears an auto-reset event, so only one waiter gets through per SetEvent;
    // a manual-reset event stays set. An event is never abandoned, so this always returns false.
    bool Acquire(DWORD) override
    {
        if (!manual)
            signalled = false;
        return false;
    }
    const bool manual;
    bool signalled; // guarded by the dispatcher lock
};

class MutexObject;

// The mutexes a thread owns, released as abandoned when the thread ends, so
// their next owner is told (WAIT_ABANDONED) instead of waiting for ever.
struct OwnedMutexes
{
    // Set by MutexObject::Acquire, so the destructor can match mutex owners without asking for the
    // thread's id.
    DWORD threadId = 0;
    // Weak, so an entry here does not keep a closed mutex alive. Expired entries are pruned on
    // this thread's next first acquire.
    std::vector<std::weak_ptr<MutexObject>> mutexes;
    ~OwnedMutexes();
};
// Its destructor runs as the thread ends, and that is what turns still-held mutexes into abandoned
// ones.
thread_local OwnedMutexes t_owned;

class MutexObject : public KernelObject, public std::enable_shared_from_this<MutexObject>
{
public:
    MutexObject() : KernelObject(ObjectKind::Mutex) {}
    bool IsWaitable() const override { return true; }
    // A mutex is signalled when it is free, or when this thread already holds it, which makes it
    // recursive for its owner.
    bool IsSignalled(DWORD threadId) override { return owner == 0 || owner == threadId; }
    // Called on the acquiring thread with the dispatcher lock held.
    bool Acquire(DWORD threadId) override
    {
        // Only the first acquire records the owner and registers the mutex with the thread; later
        // acquires just count up. For example, two waits by the owner need two ReleaseMutex calls
        // before owner goes back to 0.
        if (count++ == 0) {
            owner = threadId;
            t_owned.threadId = threadId;
            std::erase_if(t_owned.mutexes, [](const auto& m) { return m.expired(); });
            t_owned.mutexes.push_back(weak_from_this());
        }
        // The abandoned flag is reported once, to the first thread that takes the mutex after its
        // owner ended, and is then cleared.
        const bool wasAbandoned = abandoned;
        abandoned = false;
        return wasAbandoned;
    }
    // Guarded by the dispatcher lock.
    DWORD owner = 0;
    LONG count = 0;
    bool abandoned = false;
};

// Frees every mutex this thread still holds, whatever its recursion count, and marks it abandoned.
// Waiters are woken only after the dispatcher lock has been released.
OwnedMutexes::~OwnedMutexes()
{
    bool any = false;
    {
        std::lock_guard lock(detail::DispatchMutex());
        for (auto& weak : mutexes)
            if (auto m = weak.lock(); m && m->owner == threadId && m->count > 0) {
                m->owner = 0;
                m->count = 0;
                m->abandoned = true;
                any = true;
            }
    }
    if (any)
        detail::NotifyWaiters();
}

// Named events and mutexes, shared within the process.
struct Names
{
    std::mutex mutex;
    // Weak references: a name resolves only while its object is still alive elsewhere. Once lock()
    // fails, the next create puts a new object under the same name.
    std::map<std::wstring, std::weak_ptr<KernelObject>> objects;
};

Names& TheNames()
{
    // Allocated and never freed, so the map stays usable from destructors that run late.
    static Names* names = new Names;
    return *names;
}

// Returns a handle to the named object, making it with create() when there is
// none. ERROR_ALREADY_EXISTS is set when it existed, ERROR_INVALID_HANDLE when the
// name belongs to an object of another kind.
template <class Make> HANDLE OpenOrCreate(LPCWSTR name, ObjectKind kind, Make create, bool mayCreate)
{
    // An unnamed object is never registered, so each create gives a distinct object; opening one
    // needs a name.
    if (!name || !*name) {
        if (!mayCreate) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        HANDLE h = detail::AddObject(create());
        SetLastError(ERROR_SUCCESS);
        return h;
    }
    Names& names = TheNames();
    std::lock_guard lock(names.mutex);
    auto it = names.objects.find(name);
    if (it != names.objects.end()) {
        // An expired entry falls through as if the name were absent.
        if (auto existing = it->second.lock()) {
            if (existing->Kind() != kind) {
                SetLastError(ERROR_INVALID_HANDLE);
                return nullptr;
            }
            HANDLE h = detail::AddObject(existing);
            // Only a create reports ERROR_ALREADY_EXISTS; an open that finds the object succeeds
            // with ERROR_SUCCESS.
            SetLastError(mayCreate ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
            return h;
        }
    }
    if (!mayCreate) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    std::shared_ptr<KernelObject> object = create();
    names.objects[name] = object;
    HANDLE h = detail::AddObject(object);
    SetLastError(ERROR_SUCCESS);
    return h;
}

// Resolves every handle before waiting, so one bad handle fails the whole call up front. The
// objects are held by shared_ptr for the length of the wait. The loop tests the objects, sleeps on
// the dispatcher condition until a notify, the deadline, or a pump or poll slice, and then tests
// again. An ms of 0 tests once and returns WAIT_TIMEOUT.
DWORD WaitImpl(DWORD count, const HANDLE* handles, bool waitAll, DWORD ms)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<KernelObject>> objects;
    bool polling = false;
    for (DWORD i = 0; i < count; ++i) {
        auto object = detail::FindObject(handles[i]);
        if (!object || !object->IsWaitable()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        polling = polling || object->NeedsPolling();
        objects.push_back(std::move(object));
    }
    const DWORD self = GetCurrentThreadId();
    const WaitPump pump = IsUiThread() ? g_pump.load() : nullptr;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::milliseconds(ms);

    std::unique_lock lock(detail::DispatchMutex());
    for (;;) {
        // Wait-all acquires nothing until every object is signalled at once, then acquires them
        // all within the same lock hold. The result names the lowest abandoned index: a free event
        // plus an abandoned mutex at index 1 gives WAIT_ABANDONED_0 + 1.
        if (waitAll) {
            if (std::all_of(objects.begin(), objects.end(), [&](auto& o) { return o->IsSignalled(self); })) {
                DWORD result = WAIT_OBJECT_0;
                for (DWORD i = 0; i < count; ++i)
                    if (objects[i]->Acquire(self) && result == WAIT_OBJECT_0)
                        result = WAIT_ABANDONED_0 + i;
                return result;
            }
        } else {
            // Wait-any takes the lowest-indexed signalled object and acquires only that one.
            for (DWORD i = 0; i < count; ++i)
                if (objects[i]->IsSignalled(self))
                    return objects[i]->Acquire(self) ? WAIT_ABANDONED_0 + i : WAIT_OBJECT_0 + i;
        }
        const auto now = std::chrono::steady_clock::now();
        if (ms != INFINITE && now >= deadline)
            return WAIT_TIMEOUT;
        // An INFINITE wait still wakes at least every 24 hours and simply loops.
        auto until = ms == INFINITE ? now + std::chrono::hours(24) : deadline;
        if (pump)
            until = std::min(until, now + kPumpSlice);
        if (polling)
            until = std::min(until, now + kPollSlice);
        // Spurious or shared wake-ups do no harm, because the loop tests every object again.
        detail::DispatchCondition().wait_until(lock, until);
        if (pump) {
            // Serve calls carried to this thread; never with the dispatcher locked.
            lock.unlock();
            pump();
            lock.lock();
        }
    }
}
} // namespace

namespace vantor::win
{
void SetUiThreadWaitPump(WaitPump pump)
{
    // Installing a pump records the caller as the UI thread; passing nullptr clears it, so that no
    // thread counts as the UI thread.
    g_uiThread = pump ? GetCurrentThreadId() : 0;
    g_pump = pump;
}

bool IsUiThread()
{
    const DWORD ui = g_uiThread.load();
    return ui != 0 && ui == GetCurrentThreadId();
}

namespace detail
{
DWORD NextThreadId()
{
    return g_nextThreadId.fetch_add(1);
}

void AdoptThreadId(DWORD id)
{
    t_threadId = id;
}
} // namespace detail
} // namespace vantor::win

// Ids come from this layer's counter, not from the system, and stay the same for the thread's
// whole life.
DWORD GetCurrentThreadId()
{
    if (t_threadId == 0)
        t_threadId = detail::NextThreadId();
    return t_threadId;
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD access,
                     BOOL inherit, DWORD options)
{
    // Only duplication within the current process, named by its pseudo handle on both sides, is
    // handled.
    if (sourceProcess != detail::CurrentProcessPseudo() || targetProcess != detail::CurrentProcessPseudo() ||
        !target)
        return Fail(ERROR_INVALID_PARAMETER);
    auto object = detail::FindObject(source);
    if (!object)
        return FALSE;
    *target = detail::AddObject(object);
    // With DUPLICATE_CLOSE_SOURCE, the source handle is dropped only after the copy exists.
    if (options & DUPLICATE_CLOSE_SOURCE)
        detail::RemoveObject(source);
    return TRUE;
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    // The lambda captures by reference, which works because OpenOrCreate calls it before
    // returning.
    return OpenOrCreate(
        name, ObjectKind::Event,
        [&] { return std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE); }, true);
}

HANDLE OpenEventW(DWORD access, BOOL inherit, LPCWSTR name)
{
    // The maker is never called, since mayCreate is false: a missing name fails with
    // ERROR_FILE_NOT_FOUND.
    return OpenOrCreate(
        name, ObjectKind::Event, [] { return std::shared_ptr<KernelObject>(); }, false);
}

namespace
{
BOOL SetEventState(HANDLE event, bool state)
{
    auto e = detail::Find<EventObject>(event, ObjectKind::Event);
    if (!e)
        return FALSE;
    {
        std::lock_guard lock(detail::DispatchMutex());
        e->signalled = state;
    }
    // Only setting can free a waiter, so a reset wakes nobody.
    if (state)
        detail::NotifyWaiters();
    return TRUE;
}
} // namespace

BOOL SetEvent(HANDLE event)
{
    return SetEventState(event, true);
}

BOOL ResetEvent(HANDLE event)
{
    return SetEventState(event, false);
}

BOOL PulseEvent(HANDLE event)
{
    // As unreliable as on Windows: a waiter that is not waiting at this moment misses it.
    if (!SetEventState(event, true))
        return FALSE;
    std::this_thread::yield();
    return SetEventState(event, false);
}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name)
{
    HANDLE h = OpenOrCreate(
        name, ObjectKind::Mutex, [] { return std::make_shared<MutexObject>(); }, true);
    // Saved here and restored below, so the caller sees OpenOrCreate's code, ERROR_ALREADY_EXISTS
    // included, whatever the calls in between leave.
    const DWORD error = GetLastError();
    // Initial ownership is taken only for a mutex this call made. Naming an existing mutex returns
    // a handle without taking it.
    if (h && initialOwner && error != ERROR_ALREADY_EXISTS) {
        auto m = detail::Find<MutexObject>(h, ObjectKind::Mutex);
        std::lock_guard lock(detail::DispatchMutex());
        m->Acquire(GetCurrentThreadId());
    }
    SetLastError(error);
    return h;
}

HANDLE OpenMutexW(DWORD access, BOOL inherit, LPCWSTR name)
{
    return OpenOrCreate(
        name, ObjectKind::Mutex, [] { return std::shared_ptr<KernelObject>(); }, false);
}

BOOL ReleaseMutex(HANDLE mutex)
{
    auto m = detail::Find<MutexObject>(mutex, ObjectKind::Mutex);
    if (!m)
        return FALSE;
    {
        std::lock_guard lock(detail::DispatchMutex());
        // Only the owner may release. Each release undoes one acquire, and the mutex becomes free
        // when the count reaches 0.
        if (m->owner != GetCurrentThreadId())
            return Fail(ERROR_NOT_OWNER);
        if (--m->count == 0)
            m->owner = 0;
    }
    detail::NotifyWaiters();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms)
{
    return WaitImpl(1, &handle, false, ms);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms)
{
    return WaitImpl(count, handles, waitAll != FALSE, ms);
}

namespace
{
struct CriticalSectionImpl
{
    std::recursive_mutex mutex;
};

CriticalSectionImpl* ImplOf(LPCRITICAL_SECTION cs)
{
    return static_cast<CriticalSectionImpl*>(cs->impl);
}
} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION cs)
{
    cs->impl = new CriticalSectionImpl;
    cs->RecursionCount = 0;
    cs->OwningThread = 0;
}

// The spin count is ignored.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD)
{
    InitializeCriticalSection(cs);
    return TRUE;
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs)
{
    delete ImplOf(cs);
    cs->impl = nullptr;
}

// The record's fields change only while the mutex is held, so they describe the current owner.
void EnterCriticalSection(LPCRITICAL_SECTION cs)
{
    ImplOf(cs)->mutex.lock();
    cs->OwningThread = GetCurrentThreadId();
    ++cs->RecursionCount;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs)
{
    if (!ImplOf(cs)->mutex.try_lock())
        return FALSE;
    cs->OwningThread = GetCurrentThreadId();
    ++cs->RecursionCount;
    return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs)
{
    // The fields are updated before the unlock, while this thread still holds the section.
    if (--cs->RecursionCount == 0)
        cs->OwningThread = 0;
    ImplOf(cs)->mutex.unlock();
}

LONG InterlockedIncrement(LONG volatile* target)
{
    return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(LONG volatile* target)
{
    return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchange(LONG volatile* target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

// Returns the value before the add, whereas InterlockedIncrement returns the value after it.
LONG InterlockedExchangeAdd(LONG volatile* target, LONG value)
{
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}

// On failure, __atomic_compare_exchange_n writes the current value into comparand; on success
// comparand already equals it, so either way the old value is returned. For example, with *target
// 5, comparand 5 and exchange 9, target becomes 9 and 5 is returned; with comparand 3, target
// stays 5 and 5 is returned.
LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand)
{
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

LONGLONG InterlockedIncrement64(LONGLONG volatile* target)
{
    return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}

LONGLONG InterlockedDecrement64(LONGLONG volatile* target)
{
    return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}

LONGLONG InterlockedExchange64(LONGLONG volatile* target, LONGLONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

LONGLONG InterlockedExchangeAdd64(LONGLONG volatile* target, LONGLONG value)
{
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}

LONGLONG InterlockedCompareExchange64(LONGLONG volatile* target, LONGLONG exchange, LONGLONG comparand)
{
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

PVOID InterlockedCompareExchangePointer(PVOID volatile* target, PVOID exchange, PVOID comparand)
{
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

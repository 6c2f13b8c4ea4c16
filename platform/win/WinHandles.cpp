/*
 * Keeps kernel objects in one process-wide table keyed by handle value, guarded by a mutex so any
 * thread may add, find or close handles. AddObject hands out the next id under that mutex.
 * FindObject returns a shared pointer, so an object stays alive while a caller uses it even after
 * another thread closes its handle. Threads that wait share one dispatcher mutex and condition
 * variable, and NotifyWaiters wakes all of them together.
 */
#include "platform/win/WinHandles.h"

#include "platform/win/WinSync.h"

#include <unordered_map>

namespace vantor::win::detail
{
namespace
{
struct Table
{
    std::mutex mutex;
    // Ids are never reused, so a stale handle can never name a newer object.
    ULONG_PTR next = 0x1000;
    std::unordered_map<ULONG_PTR, std::shared_ptr<KernelObject>> objects;
};

Table& TheTable()
{
    static Table* table = new Table; // outlives threads still running at exit
    return *table;
}
} // namespace

HANDLE AddObject(std::shared_ptr<KernelObject> object)
{
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    const ULONG_PTR id = t.next;
    // Steps of 4 from 0x1000 give 0x1000, 0x1004, 0x1008 and so on, so neither pseudo handle (-1
    // or -2) can ever equal a table id.
    t.next += 4;
    t.objects.emplace(id, std::move(object));
    return reinterpret_cast<HANDLE>(id);
}

std::shared_ptr<KernelObject> FindObject(HANDLE handle)
{
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<ULONG_PTR>(handle));
    if (it == t.objects.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

bool RemoveObject(HANDLE handle)
{
    // The object's destructor runs only after the non-recursive mutex is released, so a destructor
    // that uses the table cannot deadlock on it.
    std::shared_ptr<KernelObject> doomed; // destroyed outside the table's lock
    Table& t = TheTable();
    {
        std::lock_guard lock(t.mutex);
        auto it = t.objects.find(reinterpret_cast<ULONG_PTR>(handle));
        if (it == t.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        doomed = std::move(it->second);
        t.objects.erase(it);
    }
    return true;
}

std::mutex& DispatchMutex()
{
    // Created on first use and never deleted, like the table, so waiters still running at exit can
    // reach it.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::condition_variable& DispatchCondition()
{
    static std::condition_variable* cv = new std::condition_variable;
    return *cv;
}

void NotifyWaiters()
{
    DispatchCondition().notify_all();
}
} // namespace vantor::win::detail

BOOL CloseHandle(HANDLE handle)
{
    using namespace vantor::win::detail;
    if (handle == CurrentProcessPseudo() || handle == CurrentThreadPseudo())
        return TRUE; // closing a pseudo handle does nothing, as on Windows
    return RemoveObject(handle) ? TRUE : FALSE;
}

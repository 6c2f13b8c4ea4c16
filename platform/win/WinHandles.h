#pragma once

// The layer's private table of kernel objects. Not for the program's code.

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/win/WinError.h"
#include "platform/win/WinTypes.h"

namespace vantor::win::detail
{
enum class ObjectKind
{
    File,
    Find,
    Event,
    Mutex,
    Thread,
    Process,
    Snapshot,
    RegistryKey
};

// Waitable objects keep their state under the one dispatcher lock, so a wait on
// several objects sees them all at one moment.
class KernelObject
{
public:
    explicit KernelObject(ObjectKind kind) : m_kind(kind) {}
    virtual ~KernelObject() = default;
    ObjectKind Kind() const { return m_kind; }
    virtual bool IsWaitable() const { return false; }
    // Both called with the dispatcher lock held.
    virtual bool IsSignalled(DWORD threadId) { return false; }
    // Takes what a satisfied wait takes: an auto-reset event's signal, a mutex.
    // True when the object was a mutex left behind by a thread that ended.
    virtual bool Acquire(DWORD threadId) { return false; }
    // An object whose state changes without notifying the dispatcher (a process
    // that is not our child): waits on it re-check every few milliseconds.
    virtual bool NeedsPolling() const { return false; }

private:
    ObjectKind m_kind;
};

HANDLE AddObject(std::shared_ptr<KernelObject> object);
// The object when handle names one of that kind; else null with ERROR_INVALID_HANDLE.
std::shared_ptr<KernelObject> FindObject(HANDLE handle);
template <class T> std::shared_ptr<T> Find(HANDLE handle, ObjectKind kind)
{
    auto object = FindObject(handle);
    if (!object || object->Kind() != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return std::static_pointer_cast<T>(object);
}
// Removes the handle; false with ERROR_INVALID_HANDLE when it names nothing.
bool RemoveObject(HANDLE handle);

std::mutex& DispatchMutex();
// Wakes every waiter to re-check; call after changing a waitable's state (with
// or without the dispatcher lock held).
void NotifyWaiters();
std::condition_variable& DispatchCondition();

// Pseudo handles of the calling process and thread.
inline HANDLE CurrentProcessPseudo()
{
    return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
}
inline HANDLE CurrentThreadPseudo()
{
    return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));
}
} // namespace vantor::win::detail

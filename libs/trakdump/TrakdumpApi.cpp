// The C calls: a table of open jobs behind 32-bit handles.

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "libs/trakdump/ExportJob.h"
#include "libs/trakdump/trakdump.h"

namespace
{
// g_lock guards both the job table and the handle counter.
std::mutex g_lock;
std::map<TRAKDUMP_HANDLE, std::shared_ptr<trakdump::CExportJob>> g_jobs;
TRAKDUMP_HANDLE g_next = 1;

// The job is returned as a shared owner, so a call that already holds it can finish even if the
// job is closed in the meantime.
std::shared_ptr<trakdump::CExportJob> Find(TRAKDUMP_HANDLE handle)
{
    std::lock_guard lk(g_lock);
    auto it = g_jobs.find(handle);
    return it == g_jobs.end() ? nullptr : it->second;
}
} // namespace

extern "C" {

int Trakdump_Initialize(void)
{
    return 0;
}

int Trakdump_UnInitialize(void)
{
    std::map<TRAKDUMP_HANDLE, std::shared_ptr<trakdump::CExportJob>> jobs;
    {
        std::lock_guard lk(g_lock);
        // The table is emptied under the lock and the jobs are stopped only after it is released,
        // so other calls are not held up while jobs stop.
        jobs.swap(g_jobs);
    }
    for (auto& [handle, job] : jobs)
        job->Stop();
    return 0;
}

int Trakdump_OpenFileEx(const PLUGIN_NAME* plugin, const FILE_GROUP* group, const int* channels, int count,
                        const char* passwords, int passwordCount, TRAKDUMP_HANDLE* handle)
{
    (void)plugin; // every plug-in's recordings carry the same telemetry
    if (!group || !handle)
        return TRAKDUMP_ERR_ARGUMENT;
    auto job = std::make_shared<trakdump::CExportJob>();
    // The job is opened before the lock is taken, so a slow open does not block calls on other
    // handles; a job that fails to open is dropped and no handle is written.
    const int err = job->Open(*group, channels, count, passwords, passwordCount);
    if (err != 0)
        return err;
    std::lock_guard lk(g_lock);
    // 0 means no job, so the counter skips it after it wraps around.
    if (g_next == 0)
        ++g_next;
    *handle = g_next++;
    g_jobs[*handle] = std::move(job);
    return 0;
}

int Trakdump_OpenFile(const PLUGIN_NAME* plugin, const FILE_GROUP* group, const int* channels, int count,
                      TRAKDUMP_HANDLE* handle)
{
    return Trakdump_OpenFileEx(plugin, group, channels, count, nullptr, 0, handle);
}

int Trakdump_ExportFile(TRAKDUMP_HANDLE handle, int type, char* path)
{
    auto job = Find(handle);
    return job ? job->Export(type, path) : TRAKDUMP_ERR_HANDLE;
}

int Trakdump_GetFilePath(TRAKDUMP_HANDLE handle, char* path, int size)
{
    auto job = Find(handle);
    if (!job)
        return TRAKDUMP_ERR_HANDLE;
    if (!path || size <= 0)
        return TRAKDUMP_ERR_ARGUMENT;
    const std::string out = job->Path();
    // The path is cut so that it fits along with its NUL: with a size of 5, the path abcdef comes
    // back as abcd.
    const std::size_t n = std::min(out.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(path, out.data(), n);
    path[n] = 0;
    return 0;
}

int Trakdump_SetBFrameCallBack(TRAKDUMP_HANDLE handle, void* user, TRAKDUMP_FRAME_CALLBACK callback)
{
    auto job = Find(handle);
    if (!job)
        return TRAKDUMP_ERR_HANDLE;
    job->SetFrameCallback(user, callback);
    return 0;
}

int Trakdump_SetEndCallBack(TRAKDUMP_HANDLE handle, void* user, TRAKDUMP_END_CALLBACK callback)
{
    auto job = Find(handle);
    if (!job)
        return TRAKDUMP_ERR_HANDLE;
    job->SetEndCallback(user, callback);
    return 0;
}

int Trakdump_Start(TRAKDUMP_HANDLE handle, int startMs, int endMs)
{
    auto job = Find(handle);
    return job ? job->Start(startMs, endMs) : TRAKDUMP_ERR_HANDLE;
}

int Trakdump_Stop(TRAKDUMP_HANDLE handle)
{
    auto job = Find(handle);
    if (!job)
        return TRAKDUMP_ERR_HANDLE;
    job->Stop();
    return 0;
}

int Trakdump_CloseFile(TRAKDUMP_HANDLE handle)
{
    std::shared_ptr<trakdump::CExportJob> job;
    {
        std::lock_guard lk(g_lock);
        auto it = g_jobs.find(handle);
        if (it == g_jobs.end())
            return TRAKDUMP_ERR_HANDLE;
        // The job leaves the table before it is stopped, so no later Find can reach it; Stop then
        // runs outside the lock.
        job = std::move(it->second);
        g_jobs.erase(it);
    }
    job->Stop();
    return 0;
}
}

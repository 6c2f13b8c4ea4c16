// The conversion calls: a table of open conversions, each with its own thread.

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "libs/strova/ConvertRun.h"
#include "libs/strova/ConvertWriter.h"
#include "libs/strova/strova_convert.h"

namespace
{
using strova::ConvertPlan;

struct Conversion
{
    ConvertPlan plan;
    std::mutex mutex; // thread and callback registration
    std::thread worker;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{false};

    // Reports run under this lock; a stop takes it, so no report is under way once it returned
    // and none starts after. Recursive: the callback may stop its own conversion.
    std::recursive_mutex reportMutex;
    bool bSilenced = false;
    STROVA_CONVERT_CALLBACK callback = nullptr;
    void* user = nullptr;

    ~Conversion()
    {
        stop = true;
        if (worker.joinable()) {
            if (worker.get_id() == std::this_thread::get_id())
                worker.detach();
            else
                worker.join();
        }
    }

    void Report(int type, int value)
    {
        std::lock_guard lock(reportMutex);
        if (!bSilenced && callback)
            callback(type, value, user);
    }
};

std::mutex g_tableMutex;
std::map<STROVA_HCONVERT, std::shared_ptr<Conversion>> g_table;
STROVA_HCONVERT g_nextHandle = 1;

STROVA_HCONVERT Insert(std::shared_ptr<Conversion> c)
{
    std::lock_guard lock(g_tableMutex);
    while (g_nextHandle == 0 || g_table.count(g_nextHandle))
        ++g_nextHandle;
    const STROVA_HCONVERT h = g_nextHandle++;
    g_table.emplace(h, std::move(c));
    return h;
}

std::shared_ptr<Conversion> Find(STROVA_HCONVERT h)
{
    std::lock_guard lock(g_tableMutex);
    const auto it = g_table.find(h);
    return it == g_table.end() ? nullptr : it->second;
}

// Ends the run of `c`: silences its reports and waits for its thread, unless called on it.
void StopRun(Conversion& c)
{
    {
        // Silenced before the stop is seen, so the stopped run's end is not reported either.
        std::lock_guard lock(c.reportMutex);
        c.bSilenced = true;
    }
    c.stop = true;
    std::lock_guard lock(c.mutex);
    if (c.worker.joinable()) {
        if (c.worker.get_id() == std::this_thread::get_id())
            c.worker.detach(); // it ends by itself once the callback returns
        else
            c.worker.join();
    }
}
} // namespace

extern "C" {

int STROVA_OpenConvert(const PLUGIN_NAME* /*plugin*/, const FILE_GROUP* group, const int* channels, int count,
                       int mp4, int audioIndex, const char* passwords, int passwordCount, int* widths,
                       int* heights, STROVA_HCONVERT* handle)
{
    if (!group || !channels || !handle)
        return STROVA_ERR_FAILED;
    auto c = std::make_shared<Conversion>();
    const int rc = strova::MakeGroupPlan(*group, channels, count, mp4 != 0, audioIndex, passwords,
                                         passwordCount, widths, heights, c->plan);
    if (rc != 0)
        return rc;
    *handle = Insert(std::move(c));
    return 0;
}

int STROVA_OpenConvertMerge(const PLUGIN_NAME* /*plugin*/, const char* paths, int channel, int n, int mp4,
                            const char* passwords, int passwordCount, STROVA_HCONVERT* handle)
{
    if (!paths || n < 1 || !handle)
        return STROVA_ERR_FAILED;
    std::vector<std::string> list;
    for (int i = 0; i < n; ++i)
        list.push_back(strova::NormalisePath(paths + static_cast<std::size_t>(i) * 260, 260));
    auto c = std::make_shared<Conversion>();
    const int rc = strova::MakeMergePlan(list, channel, mp4 != 0, passwords, passwordCount, c->plan);
    if (rc != 0)
        return rc;
    *handle = Insert(std::move(c));
    return 0;
}

int STROVA_SetConvertCallBack(STROVA_HCONVERT handle, void* user, STROVA_CONVERT_CALLBACK callback)
{
    const auto c = Find(handle);
    if (!c)
        return STROVA_ERR_CONVERT_HANDLE;
    std::lock_guard lock(c->reportMutex);
    c->callback = callback;
    c->user = user;
    return 0;
}

int STROVA_StartConvert(STROVA_HCONVERT handle, int startMs, int endMs, const char* path, int gapMs)
{
    const auto c = Find(handle);
    if (!c)
        return STROVA_ERR_CONVERT_HANDLE;
    // A merge's end counts from its last file, so the order shows only on the recording clock.
    if (!path || c->plan.llEndOriginUs + endMs * std::int64_t{1000} <
                     c->plan.llStartOriginUs + startMs * std::int64_t{1000})
        return STROVA_ERR_FAILED;
    std::lock_guard lock(c->mutex);
    if (c->running)
        return STROVA_ERR_CONVERT_BUSY;
    if (c->worker.joinable())
        c->worker.join();
    const std::size_t length = strnlen(path, 260);
    if (length == 0 || length >= 260)
        return STROVA_ERR_FAILED;

    auto writer = std::make_unique<strova::CConvertWriter>();
    if (const int rc = writer->Create(strova::NormalisePath(path, 260), c->plan.bMp4, &c->stop); rc != 0)
        return rc;
    c->stop = false;
    {
        std::lock_guard reportLock(c->reportMutex);
        c->bSilenced = false;
    }
    c->running = true;
    // The thread holds its own reference: a conversion closed from its callback lives until it ends.
    c->worker = std::thread([c, w = std::move(writer), startMs, endMs, gapMs]() mutable {
        c->Report(STROVA_CONVERT_PROGRESS, 0);
        const int rc = strova::RunConversion(c->plan, startMs, endMs, gapMs, *w, c->stop, [&](int percent) {
            c->Report(STROVA_CONVERT_PROGRESS, percent);
        });
        if (rc != 0)
            w->Abort();
        w.reset();
        if (rc == 0)
            c->Report(STROVA_CONVERT_PROGRESS, 100);
        c->Report(STROVA_CONVERT_FINISHED, rc);
        c->running = false;
    });
    return 0;
}

int STROVA_StopConvert(STROVA_HCONVERT handle)
{
    const auto c = Find(handle);
    if (!c)
        return STROVA_ERR_CONVERT_HANDLE;
    StopRun(*c);
    return 0;
}

int STROVA_CloseConvert(STROVA_HCONVERT handle)
{
    std::shared_ptr<Conversion> c;
    {
        std::lock_guard lock(g_tableMutex);
        const auto it = g_table.find(handle);
        if (it == g_table.end())
            return STROVA_ERR_CONVERT_HANDLE;
        c = it->second;
        g_table.erase(it);
    }
    StopRun(*c);
    return 0;
}
}

// The conversion calls: a table of open conversions, each with its own thread.

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "libs/strova/ConvertRun.h"
#include "libs/strova/ConvertWriter.h"
#include "libs/strova/strova_convert.h"

namespace
{
using strova::ConvertPlan;

// Threads of conversions closed from their own callback: they cannot wait for themselves, so
// they are joined later by whoever comes next, and at the latest when the library unloads.
class Graveyard
{
public:
    ~Graveyard()
    {
        std::vector<Grave> all;
        {
            std::lock_guard lock(m_mutex);
            all.swap(m_graves);
        }
        for (auto& g : all)
            g.thread.join();
    }

    void Bury(std::thread thread, std::shared_ptr<std::atomic<bool>> ended)
    {
        std::lock_guard lock(m_mutex);
        m_graves.push_back({std::move(thread), std::move(ended)});
    }

    // Joins the threads that have left their conversion; never waits for a running one.
    void Reap()
    {
        std::vector<Grave> ended;
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_graves.begin(); it != m_graves.end();) {
                if (it->ended->load() && it->thread.get_id() != std::this_thread::get_id()) {
                    ended.push_back(std::move(*it));
                    it = m_graves.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& g : ended)
            g.thread.join();
    }

private:
    struct Grave
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    std::mutex m_mutex;
    std::vector<Grave> m_graves;
};

Graveyard g_graveyard;

// One open conversion. Its state is guarded by one lock, which is never held while the callback
// runs: a callback may call any conversion function, on its own handle too, and no thread ever
// waits for one lock while holding another.
struct Conversion
{
    ConvertPlan plan;
    std::atomic<bool> stop{false};

    std::mutex mutex;
    std::condition_variable idle; // signalled when a report ends
    std::thread worker;
    std::shared_ptr<std::atomic<bool>> workerEnded; // set as the worker's last act
    bool running = false;
    bool silenced = false;
    std::string failedSource; // of the last run; empty when no source failed
    int reportsUnderWay = 0;
    STROVA_CONVERT_CALLBACK callback = nullptr;
    void* user = nullptr;

    ~Conversion()
    {
        stop = true;
        if (!worker.joinable())
            return;
        if (worker.get_id() == std::this_thread::get_id())
            g_graveyard.Bury(std::move(worker), workerEnded);
        else
            worker.join();
    }

    // Calls the callback outside the lock; a stop waits until no report is under way.
    void Report(int type, int value)
    {
        STROVA_CONVERT_CALLBACK cb;
        void* u;
        {
            std::lock_guard lock(mutex);
            if (silenced || !callback)
                return;
            cb = callback;
            u = user;
            ++reportsUnderWay;
        }
        cb(type, value, u);
        std::lock_guard lock(mutex);
        --reportsUnderWay;
        idle.notify_all();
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
    g_graveyard.Reap();
    std::lock_guard lock(g_tableMutex);
    const auto it = g_table.find(h);
    return it == g_table.end() ? nullptr : it->second;
}

// Ends the run of `c`: no report is under way once this returns and none starts after. Called on
// the worker itself (from the callback), the worker cannot be waited for: it ends once the
// callback returns, and the graveyard joins it.
void StopRun(Conversion& c)
{
    std::thread worker;
    {
        std::unique_lock lock(c.mutex);
        // Silenced before the stop is seen, so the stopped run's end is not reported either.
        c.silenced = true;
        c.stop = true;
        if (!c.worker.joinable())
            return;
        if (c.worker.get_id() == std::this_thread::get_id()) {
            g_graveyard.Bury(std::move(c.worker), c.workerEnded);
            return;
        }
        c.idle.wait(lock, [&] { return c.reportsUnderWay == 0; });
        worker = std::move(c.worker);
    }
    worker.join();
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
    std::lock_guard lock(c->mutex);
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
    const std::size_t length = strnlen(path, 260);
    if (length == 0 || length >= 260)
        return STROVA_ERR_FAILED;

    std::thread previous;
    {
        std::lock_guard lock(c->mutex);
        if (c->running)
            return STROVA_ERR_CONVERT_BUSY;
        auto writer = std::make_unique<strova::CConvertWriter>();
        if (const int rc = writer->Create(strova::NormalisePath(path, 260), c->plan.bMp4, &c->stop); rc != 0)
            return rc;
        // The run before has ended (it cleared `running` as its last act under this lock).
        previous = std::move(c->worker);
        c->stop = false;
        c->silenced = false;
        c->running = true;
        c->failedSource.clear();
        auto ended = std::make_shared<std::atomic<bool>>(false);
        c->workerEnded = ended;
        // The thread holds its own reference: a conversion closed from its callback lives until it ends.
        c->worker = std::thread([self = std::shared_ptr<Conversion>(c), ended, w = std::move(writer), startMs,
                                 endMs, gapMs]() mutable {
            self->Report(STROVA_CONVERT_PROGRESS, 0);
            std::string failedSource;
            const int rc = strova::RunConversion(
                self->plan, startMs, endMs, gapMs, *w, self->stop,
                [&](int percent) { self->Report(STROVA_CONVERT_PROGRESS, percent); }, failedSource);
            if (rc != 0)
                w->Abort();
            {
                // Known before the finished report, so that its receiver can ask for it.
                std::lock_guard lock(self->mutex);
                self->failedSource = std::move(failedSource);
            }
            w.reset();
            if (rc == 0)
                self->Report(STROVA_CONVERT_PROGRESS, 100);
            self->Report(STROVA_CONVERT_FINISHED, rc);
            {
                std::lock_guard lock(self->mutex);
                self->running = false;
            }
            self.reset(); // may be the last reference: the conversion ends here, on its own thread
            ended->store(true);
        });
    }
    if (previous.joinable())
        previous.join();
    return 0;
}

int STROVA_GetConvertFailedSource(STROVA_HCONVERT handle, char* path, int size)
{
    const auto c = Find(handle);
    if (!c)
        return STROVA_ERR_CONVERT_HANDLE;
    std::lock_guard lock(c->mutex);
    if (c->failedSource.empty())
        return STROVA_ERR_NOTHING;
    if (!path || size < 1 || c->failedSource.size() >= static_cast<std::size_t>(size))
        return STROVA_ERR_FAILED;
    std::memcpy(path, c->failedSource.c_str(), c->failedSource.size() + 1);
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

/*
 * Emulates the Win32 message calls on top of Qt's event loop. PostMessage wraps a MSG in a
 * PostedEvent for one Dispatcher that lives on the application's thread, and the Dispatcher hands
 * it to RouteMessage: the filter first, then DispatchMessage to the window procedure. Worker
 * threads that call SendMessage, SetTimer or KillTimer go through RunOnUiThread, which queues a
 * CarriedCall in g_carried, wakes the Dispatcher with a kCarryType event and waits on g_carryDone.
 * Timers are QTimers keyed by window and id, and each tick arrives as a WM_TIMER message.
 * EnsureMessageMachinery must run on the UI thread to record its id and install ServeCarriedCalls
 * as the wait pump.
 */
#include "platform/win/MsgQueue.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QVariant>

#include "platform/win/WinThread.h"
#include "platform/win/WndRemote.h"
#include "platform/win/WndTable.h"

#include "platform/win/WinSync.h"

namespace vantor::win
{
namespace
{
// Two distinct event types: the first carries a posted MSG, the second only wakes the Dispatcher
// to serve g_carried.
const QEvent::Type kPostedType = static_cast<QEvent::Type>(QEvent::User + 0x3a1);
const QEvent::Type kCarryType = static_cast<QEvent::Type>(QEvent::User + 0x3a2);

struct PostedEvent : QEvent
{
    explicit PostedEvent(const MSG& m) : QEvent(kPostedType), msg(m) {}
    MSG msg;
};

// Lives on the waiting worker's stack while g_carried holds a pointer to it, so it must leave the
// queue, served or withdrawn, before RunOnUiThread returns; done is read and written under
// g_carryLock.
struct CarriedCall
{
    std::function<void()> call;
    bool done = false;
};

std::mutex g_carryLock;
std::condition_variable g_carryDone;
std::deque<CarriedCall*> g_carried;
std::atomic<bool> g_shuttingDown{false};
MessageFilter g_filter = nullptr;
// A stack, so a procedure that dispatches another message gets the outer message back as current
// when the inner one returns.
std::vector<const MSG*> g_current;

DWORD Now()
{
    // Milliseconds of this process; any thread stamps the messages it posts.
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
}

// Receives posted messages and wake-ups for carried calls on the UI thread.
class Dispatcher : public QObject
{
public:
    bool event(QEvent* e) override
    {
        if (e->type() == kPostedType) {
            MSG msg = static_cast<PostedEvent*>(e)->msg;
            // A window destroyed after the post gets nothing, as its queue is gone.
            if (!msg.hwnd || Lookup(msg.hwnd))
                RouteMessage(msg);
            return true;
        }
        if (e->type() == kCarryType) {
            ServeCarriedCalls();
            return true;
        }
        return QObject::event(e);
    }
};

// Built lazily, under the lock, once a QCoreApplication exists; before that it returns null, so
// PostMessage gives FALSE and RunOnUiThread returns without running the call. moveToThread
// delivers its events on the application's thread whichever thread built it.
Dispatcher* TheDispatcher()
{
    static std::mutex lock;
    static Dispatcher* dispatcher = nullptr;
    std::lock_guard<std::mutex> guard(lock);
    if (!dispatcher && QCoreApplication::instance()) {
        dispatcher = new Dispatcher;
        dispatcher->moveToThread(QCoreApplication::instance()->thread());
    }
    return dispatcher;
}

struct TimerKey
{
    HWND hwnd;
    UINT_PTR id;
    // Orders by window, then id, so all timers of one window sit together and KillWindowTimers can
    // walk them from lower_bound({hwnd, 0}).
    bool operator<(const TimerKey& o) const { return hwnd != o.hwnd ? hwnd < o.hwnd : id < o.id; }
};

std::map<TimerKey, QTimer*>& Timers()
{
    static std::map<TimerKey, QTimer*> timers;
    return timers;
}

// Thread timers (null hwnd) ignore the id passed in and take the next value of this counter, so
// each such SetTimer makes a new timer.
UINT_PTR g_nextThreadTimer = 0x7000;

// A timer that outlived its window kills itself instead of firing; the TIMERPROC rides in lParam
// so DispatchMessage can call it directly.
void FireTimer(HWND hwnd, UINT_PTR id, TIMERPROC proc)
{
    if (hwnd && !Lookup(hwnd)) {
        KillTimer(hwnd, id);
        return;
    }
    MSG msg{hwnd, WM_TIMER, id, reinterpret_cast<LPARAM>(proc), Now(), POINT{0, 0}};
    GetCursorPos(&msg.pt);
    RouteMessage(msg);
}
} // namespace

namespace
{
std::atomic<DWORD> g_uiThreadId{0};
}

DWORD UiThreadId()
{
    return g_uiThreadId.load();
}

void EnsureMessageMachinery()
{
    static bool pumpInstalled = false;
    TheDispatcher();
    if (IsGuiThread() && !g_uiThreadId)
        g_uiThreadId = GetCurrentThreadId();
    // The waits of this thread serve the calls that workers carry to it.
    if (!pumpInstalled && IsGuiThread()) {
        SetUiThreadWaitPump(&ServeCarriedCalls);
        pumpInstalled = true;
    }
}

void SetMessageFilter(MessageFilter filter)
{
    g_filter = filter;
}

const MSG* CurrentMessage()
{
    return g_current.empty() ? nullptr : g_current.back();
}

// A message with time 0 is stamped now; FALSE when the filter consumes it or its window no longer
// exists.
BOOL RouteMessage(MSG& msg)
{
    if (msg.time == 0)
        msg.time = Now();
    if (g_filter && g_filter(&msg))
        return FALSE;
    if (msg.hwnd && !Lookup(msg.hwnd))
        return FALSE;
    DispatchMessage(&msg);
    return TRUE;
}

// Takes one call at a time and runs it outside the lock, so the call may carry or post more work;
// the loop ends only on an empty queue, so calls queued meanwhile are served in the same pass.
// notify_all wakes every waiter and each checks its own done flag.
void ServeCarriedCalls()
{
    for (;;) {
        CarriedCall* call = nullptr;
        {
            std::lock_guard<std::mutex> guard(g_carryLock);
            if (g_carried.empty())
                return;
            call = g_carried.front();
            g_carried.pop_front();
        }
        call->call();
        {
            std::lock_guard<std::mutex> guard(g_carryLock);
            call->done = true;
        }
        g_carryDone.notify_all();
    }
}

// Dropped silently when there is no dispatcher yet.
void PostToUiThread(std::function<void()> call)
{
    if (Dispatcher* dispatcher = TheDispatcher())
        QMetaObject::invokeMethod(dispatcher, std::move(call), Qt::QueuedConnection);
}

void SetShuttingDown(bool down)
{
    g_shuttingDown = down;
    // Wakes waiting workers at once so they can see the flag and withdraw their calls.
    g_carryDone.notify_all();
}

void RunOnUiThread(const std::function<void()>& fn)
{
    // On the UI thread the call runs in place; queueing it there would wait for itself.
    if (IsGuiThread()) {
        fn();
        return;
    }
    Dispatcher* dispatcher = TheDispatcher();
    if (!dispatcher || g_shuttingDown)
        return;
    CarriedCall call{fn, false};
    {
        std::lock_guard<std::mutex> guard(g_carryLock);
        g_carried.push_back(&call);
    }
    // Posted after the push, so the Dispatcher finds the call; an event that finds the queue
    // already emptied returns at once.
    QCoreApplication::postEvent(dispatcher, new QEvent(kCarryType));
    std::unique_lock<std::mutex> lock(g_carryLock);
    while (!call.done) {
        // Waiting in 50 ms slices rechecks done and the shutdown flag even if a notification is
        // missed. If the UI thread has already taken the call, the worker keeps waiting for done,
        // because the call lives on this stack.
        g_carryDone.wait_for(lock, std::chrono::milliseconds(50));
        if (g_shuttingDown && !call.done) {
            // The UI thread will not serve it any more: withdraw the call.
            for (auto it = g_carried.begin(); it != g_carried.end(); ++it)
                if (*it == &call) {
                    g_carried.erase(it);
                    return;
                }
        }
    }
}

void KillWindowTimers(HWND hwnd)
{
    auto& timers = Timers();
    for (auto it = timers.lower_bound(TimerKey{hwnd, 0}); it != timers.end() && it->first.hwnd == hwnd;) {
        it->second->stop();
        // deleteLater, not delete, because the timer may be the one whose timeout is being handled
        // right now.
        it->second->deleteLater();
        it = timers.erase(it);
    }
}
} // namespace vantor::win

using namespace vantor::win;

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // From a worker the result comes back through the capture; it stays 0 when the call is never
    // run (no dispatcher, or shutting down). On the UI thread the procedure is called directly,
    // skipping the filter and the queue.
    if (!IsGuiThread()) {
        LRESULT result = 0;
        RunOnUiThread([&] { result = SendMessage(hwnd, message, wParam, lParam); });
        return result;
    }
    WndEntry* e = Lookup(hwnd);
    if (!e || !e->proc)
        return 0;
    return e->proc(hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handle unknown to the local table goes to PostRemoteMessage.
    if (hwnd && !Lookup(hwnd))
        return PostRemoteMessage(hwnd, message, wParam, lParam);
    Dispatcher* dispatcher = TheDispatcher();
    if (!dispatcher)
        return FALSE;
    MSG msg{hwnd, message, wParam, lParam, Now(), POINT{0, 0}};
    GetCursorPos(&msg.pt);
    QCoreApplication::postEvent(dispatcher, new PostedEvent(msg));
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); },
            Qt::QueuedConnection);
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    // A WM_TIMER with a TIMERPROC in lParam calls that procedure, with the message time, instead
    // of the window procedure.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    WndEntry* e = Lookup(msg->hwnd);
    if (!e || !e->proc)
        return 0;
    g_current.push_back(msg);
    const LRESULT r = e->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    g_current.pop_back();
    return r;
}

BOOL TranslateMessage(const MSG*)
{
    // Characters come with the key event already; nothing to generate.
    return FALSE;
}

DWORD GetMessagePos()
{
    if (const MSG* m = CurrentMessage())
        return static_cast<DWORD>(MAKELONG(m->pt.x, m->pt.y));
    POINT p;
    GetCursorPos(&p);
    return static_cast<DWORD>(MAKELONG(p.x, p.y));
}

LONG GetMessageTime()
{
    if (const MSG* m = CurrentMessage())
        return static_cast<LONG>(m->time);
    return static_cast<LONG>(Now());
}

UINT RegisterWindowMessage(LPCTSTR name)
{
    static std::mutex lock;
    static std::map<std::wstring, UINT> ids;
    if (!name)
        return 0;
    std::lock_guard<std::mutex> guard(lock);
    // emplace keeps an existing entry, so a name registered again gets its first id; new names
    // count up: the first gets 0xC000, the second 0xC001.
    auto [it, added] = ids.emplace(name, static_cast<UINT>(0xC000 + ids.size()));
    return it->second;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (!IsGuiThread()) {
        UINT_PTR result = 0;
        RunOnUiThread([&] { result = SetTimer(hwnd, id, elapse, proc); });
        return result;
    }
    if (hwnd && !Lookup(hwnd))
        return 0;
    if (!hwnd)
        id = g_nextThreadTimer++;
    Dispatcher* dispatcher = TheDispatcher();
    if (!dispatcher)
        return 0;
    // The system's shortest interval; 0 would spin the loop.
    const int interval = static_cast<int>(std::max<UINT>(elapse, 10));
    auto& timers = Timers();
    // For a window, a timer with the same id is reused: it restarts with the new interval and
    // proc, and is not connected twice.
    QTimer*& timer = timers[TimerKey{hwnd, id}];
    if (!timer) {
        timer = new QTimer(dispatcher);
        QObject::connect(timer, &QTimer::timeout, dispatcher, [hwnd, id, timer] {
            auto it = Timers().find(TimerKey{hwnd, id});
            // A killed timer can still deliver one timeout before deleteLater runs, so the map
            // entry must still be this timer.
            if (it != Timers().end() && it->second == timer)
                FireTimer(hwnd, id, reinterpret_cast<TIMERPROC>(timer->property("proc").value<quintptr>()));
        });
    }
    // The proc is kept as a property so a restart can replace it without reconnecting.
    timer->setProperty("proc", QVariant::fromValue(reinterpret_cast<quintptr>(proc)));
    timer->start(interval);
    // For a window the id is returned, or 1 when the id is 0; for a thread timer the id is the one
    // made above.
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    if (!IsGuiThread()) {
        BOOL result = FALSE;
        RunOnUiThread([&] { result = KillTimer(hwnd, id); });
        return result;
    }
    auto& timers = Timers();
    auto it = timers.find(TimerKey{hwnd, id});
    if (it == timers.end())
        return FALSE;
    it->second->stop();
    it->second->deleteLater();
    timers.erase(it);
    return TRUE;
}

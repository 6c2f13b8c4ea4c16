/*
 * Tests the thread wrapper's lifecycle: a body runs either as a callback given to Start or as an
 * overridden Run, and the object stays started, refusing a second Start, until a Stop succeeds.
 * Worker functions report back through atomics that the test polls, and WaitFor bounds each such
 * wait at 60 seconds. The polling worker records the owner's stop event state and run id as it
 * begins, then spins until the event is signalled, so tests can tell whether Stop signalled and
 * waited. Other tests cover a timed-out Stop, destruction while running, and run ids across many
 * starts of two objects.
 */
#include "common/ThreadBase.h"

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include <gtest/gtest.h>

namespace
{
// A worker that polls its stop event as the program's workers do.
struct POLLING_WORK
{
    // Set before Start; the worker reaches its owner's stop event and run id through it.
    CThreadBase* owner = nullptr;
    std::atomic<bool> started{false};
    std::atomic<bool> sawStop{false};
    std::atomic<bool> eventWasReset{false};
    std::atomic<DWORD> seenRunId{0};
};

DWORD WINAPI PollUntilStopped(LPVOID arg)
{
    auto* work = static_cast<POLLING_WORK*>(arg);
    // Checked with a zero timeout at entry: the event must not still be signalled from the
    // previous run's Stop.
    work->eventWasReset = WaitForSingleObject(work->owner->GetStopEvent(), 0) != WAIT_OBJECT_0;
    work->seenRunId = work->owner->GetRunId();
    // Stored after the two reads above, so a test that has waited on started sees them already
    // written.
    work->started = true;
    // Polls every 2 ms instead of blocking, as the program's workers do, and ends only once Stop
    // signals the event.
    while (WaitForSingleObject(work->owner->GetStopEvent(), 0) != WAIT_OBJECT_0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    work->sawStop = true;
    return 0;
}

DWORD WINAPI ReturnAtOnce(LPVOID arg)
{
    // Counts every run of the body, so tests can prove that a refused Start never ran it.
    static_cast<std::atomic<int>*>(arg)->fetch_add(1);
    return 7;
}

// Ignores the stop event until the test lets it go.
DWORD WINAPI WaitForRelease(LPVOID arg)
{
    // Watches only this flag, so a Stop with a finite timeout cannot end this body.
    auto* release = static_cast<std::atomic<bool>*>(arg);
    while (!*release)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 0;
}

void WaitFor(const std::atomic<bool>& flag)
{
    // On timeout it returns quietly, and the test's later expectations fail instead of the test
    // hanging.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!flag && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class CCountingThread : public CThreadBase
{
public:
    std::atomic<int> runs{0};

protected:
    // Used as the body when Start gets no callback; counts how often it ran.
    DWORD Run() override
    {
        ++runs;
        return 0;
    }
};
} // namespace

TEST(ThreadBase, StopWithoutStartFails)
{
    CThreadBase thread;
    // A fresh object has no thread, so Stop fails and both ids read zero, yet the stop event
    // already exists.
    EXPECT_FALSE(thread.Stop(INFINITE));
    EXPECT_EQ(thread.GetThreadId(), 0u);
    EXPECT_EQ(thread.GetRunId(), 0u);
    EXPECT_NE(thread.GetStopEvent(), nullptr);
}

TEST(ThreadBase, SecondStartRefusedWhileRunning)
{
    CThreadBase thread;
    POLLING_WORK work;
    work.owner = &thread;
    ASSERT_TRUE(thread.Start(PollUntilStopped, &work));
    WaitFor(work.started);
    EXPECT_NE(thread.GetThreadId(), 0u);
    std::atomic<int> other{0};
    // The refused Start must not run its body, which other staying 0 below confirms.
    EXPECT_FALSE(thread.Start(ReturnAtOnce, &other));
    EXPECT_FALSE(work.sawStop) << "the first thread keeps running";
    EXPECT_TRUE(thread.Stop(INFINITE));
    EXPECT_TRUE(work.sawStop) << "Stop waits until the worker has noticed";
    EXPECT_EQ(other, 0);
    EXPECT_EQ(thread.GetThreadId(), 0u);
    EXPECT_EQ(thread.GetRunId(), 0u);
}

TEST(ThreadBase, FinishedThreadHeldUntilStopped)
{
    CThreadBase thread;
    std::atomic<int> calls{0};
    ASSERT_TRUE(thread.Start(ReturnAtOnce, &calls));
    // Waits until the body has run and returned, so the thread has finished before the checks.
    while (calls == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A finished body still leaves the object started; only Stop frees it for the next Start.
    EXPECT_TRUE(thread.IsStarted());
    EXPECT_FALSE(thread.Start(ReturnAtOnce, &calls));
    EXPECT_TRUE(thread.Stop(INFINITE));
    EXPECT_TRUE(thread.Start(ReturnAtOnce, &calls));
    EXPECT_TRUE(thread.Stop(INFINITE));
    // Two, not three: the Start refused while the finished thread was still held never ran.
    EXPECT_EQ(calls, 2);
}

TEST(ThreadBase, EveryRunSeesAResetStopEventAndAFreshRunId)
{
    CThreadBase first;
    CThreadBase second;
    std::set<DWORD> runIds;
    // Many runs, since a body that asks for its id at once races the thread's start.
    const int runs = 40;
    // Both objects start afresh each round, so 40 rounds give 80 run ids, all expected distinct
    // and nonzero.
    for (int run = 0; run < runs; ++run) {
        POLLING_WORK a, b;
        a.owner = &first;
        b.owner = &second;
        ASSERT_TRUE(first.Start(PollUntilStopped, &a));
        ASSERT_TRUE(second.Start(PollUntilStopped, &b));
        WaitFor(a.started);
        WaitFor(b.started);
        EXPECT_TRUE(a.eventWasReset) << "run " << run;
        // The body sees the id its owner reports, so its messages can carry it.
        EXPECT_EQ(a.seenRunId.load(), first.GetRunId()) << "run " << run;
        EXPECT_EQ(b.seenRunId.load(), second.GetRunId()) << "run " << run;
        runIds.insert(first.GetRunId());
        runIds.insert(second.GetRunId());
        EXPECT_TRUE(first.Stop(INFINITE));
        EXPECT_TRUE(second.Stop(INFINITE));
    }
    EXPECT_EQ(runIds.size(), 2u * runs) << "run ids are never reused";
    EXPECT_EQ(runIds.count(0), 0u);
}

TEST(ThreadBase, TimedOutStopLeavesTheThreadRunningAndHeld)
{
    CThreadBase thread;
    std::atomic<bool> release{false};
    ASSERT_TRUE(thread.Start(WaitForRelease, &release));
    const DWORD runId = thread.GetRunId();
    // Times out after 20 ms because the body ignores the stop event; the thread, its run id and
    // the signalled event all stay.
    EXPECT_FALSE(thread.Stop(20));
    EXPECT_TRUE(thread.IsStarted());
    EXPECT_EQ(thread.GetRunId(), runId);
    EXPECT_EQ(WaitForSingleObject(thread.GetStopEvent(), 0), WAIT_OBJECT_0) << "still asked to stop";
    EXPECT_FALSE(thread.Start(WaitForRelease, &release));
    // Once released the body returns, so an unbounded Stop now succeeds and clears the started
    // state.
    release = true;
    EXPECT_TRUE(thread.Stop(INFINITE));
    EXPECT_FALSE(thread.IsStarted());
}

TEST(ThreadBase, DestructorStopsARunningThread)
{
    // Declared outside the block so it outlives the thread object and can be read after the
    // destructor ran.
    POLLING_WORK work;
    {
        CThreadBase thread;
        work.owner = &thread;
        ASSERT_TRUE(thread.Start(PollUntilStopped, &work));
        WaitFor(work.started);
    }
    // True only if the destructor signalled the event and waited for the worker to notice it.
    EXPECT_TRUE(work.sawStop);
}

TEST(ThreadBase, RunIsTheBodyWithoutACallback)
{
    CCountingThread thread;
    // No callback and no argument: the overridden Run is expected to be the body, run exactly
    // once.
    ASSERT_TRUE(thread.Start(nullptr, nullptr));
    EXPECT_TRUE(thread.Stop(INFINITE));
    EXPECT_EQ(thread.runs, 1);
}

/*
 * Tests CMutexLock together with the scoped CAutoLock. Four threads each increment a plain counter
 * 20,000 times under two nested locks, and reaching 80,000 shows both mutual exclusion and
 * re-entry. A second test checks that an early Unlock on a scoped lock releases only its own hold.
 */
#include "common/AutoLock.h"
#include "common/MutexLock.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

TEST(MutexLock, SerialisesThreadsAndIsRecursive)
{
    CMutexLock lock;
    long counter = 0; // deliberately not atomic
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                CAutoLock outer(&lock);
                CAutoLock inner(&lock); // the same thread may lock again
                ++counter;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 80000);
}

TEST(AutoLock, EarlyUnlockIsNotRepeated)
{
    CMutexLock lock;
    lock.Lock(); // held once outside the scoped lock
    {
        CAutoLock scoped(&lock);
        scoped.Unlock();
        // This Unlock and the destructor must do nothing, since this object already released its
        // hold.
        scoped.Unlock();
    } // a second unlock here would release the outer hold

    std::atomic<bool> entered{false};
    std::thread other([&] {
        CAutoLock scoped(&lock);
        entered = true;
    });
    // The pause gives the other thread time to try; a double release here would have let it in.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(entered) << "the outer hold must still keep the other thread out";
    lock.Unlock();
    other.join();
    EXPECT_TRUE(entered);

    // A null lock and the default constructor must survive Unlock and destruction.
    CAutoLock none(nullptr);
    none.Unlock();
    CAutoLock empty;
}

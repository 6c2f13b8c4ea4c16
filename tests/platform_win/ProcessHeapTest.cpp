#include "platform/win/ProcessHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <sys/resource.h>

namespace
{
long FaultsOfThisThread()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt;
}

// Page faults taken while a block of that size is allocated and written whole.
long FaultsToFill(std::size_t bytes, void** block)
{
    const long before = FaultsOfThisThread();
    *block = std::malloc(bytes);
    if (*block)
        std::memset(*block, 0x5a, bytes);
    return FaultsOfThisThread() - before;
}

// A picture-sized block freed and asked for again is the same memory: writing it costs no page
// faults (without the setting, the second block is fresh memory: over a thousand of them).
TEST(ProcessHeap, AFreedPictureBlockIsReusedWithoutPageFaults)
{
    vantor::win::KeepFreedMemoryForReuse();
    constexpr std::size_t kPicture = 6u << 20;
    void* block = nullptr;
    FaultsToFill(kPicture, &block);
    ASSERT_NE(nullptr, block);
    std::free(block);
    const long again = FaultsToFill(kPicture, &block);
    ASSERT_NE(nullptr, block);
    std::free(block);
    EXPECT_LT(again, 64);
}
} // namespace

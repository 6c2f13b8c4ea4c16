#include "platform/win/ProcessHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <sys/resource.h>

// AddressSanitizer brings its own heap: it ignores the C library's settings and holds freed
// blocks back on purpose, so that a later use of one is caught.
#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_HEAP_IS_GLIBC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_HEAP_IS_GLIBC 0
#endif
#endif
#ifndef VANTOR_HEAP_IS_GLIBC
#define VANTOR_HEAP_IS_GLIBC 1
#endif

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
    if (!VANTOR_HEAP_IS_GLIBC)
        GTEST_SKIP() << "the sanitizer's heap replaces the C library's, whose habits this test checks";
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

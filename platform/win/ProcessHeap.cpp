/*
 * Tunes the C heap so that blocks up to 16 MB, and up to 32 MB of free space at its end, are kept
 * for reuse.
 */
#include "platform/win/ProcessHeap.h"

#include <malloc.h>

namespace vantor::win
{
void KeepFreedMemoryForReuse()
{
    constexpr int kLargestFromHeap = 16 << 20;
    constexpr int kFreeKeptAtEnd = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargestFromHeap);
    mallopt(M_TRIM_THRESHOLD, kFreeKeptAtEnd);
}
} // namespace vantor::win

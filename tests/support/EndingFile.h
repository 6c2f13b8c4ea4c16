#pragma once

// A mount that drops under an open recording (a network share, a FUSE file system): the file
// keeps its size on disk, but every further read of it finds its end at once. Each descriptor
// this process holds on the file is swapped for one on /dev/null, whose reads return nothing,
// so no hook in the reading code is needed.

#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "tests/support/FailingFile.h"

namespace vantor::test
{
// Makes every further read of the open file `path` end at once; the number of descriptors
// changed (0: the file was not open).
inline int EndReadsOf(const std::string& path)
{
    const int empty = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (empty < 0)
        return 0;
    int ended = 0;
    for (const int fd : DescriptorsOf(path))
        ended += ::dup3(empty, fd, O_CLOEXEC) == fd;
    ::close(empty);
    return ended;
}
} // namespace vantor::test

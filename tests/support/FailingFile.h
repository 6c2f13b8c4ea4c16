#pragma once

// A disk that goes bad under an open recording: every descriptor this process holds on a file is
// swapped for one whose reads fail with EIO, as they do when a card or disk is pulled. The
// stand-in is the master side of a pseudo-terminal whose other side has closed: a real read of
// it fails with EIO, so no hook in the reading code is needed.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace vantor::test
{
// Descriptors of this process open on `path`.
inline std::vector<int> DescriptorsOf(const std::string& path)
{
    std::vector<int> fds;
    std::error_code ec;
    const auto target = std::filesystem::canonical(path, ec);
    if (ec)
        return fds;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError) == target)
            fds.push_back(std::stoi(entry.path().filename().string()));
    }
    return fds;
}

// How far the reads of descriptor `fd` have come, in bytes; -1 when it is not open.
inline std::int64_t ReadOffsetOf(int fd)
{
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    std::string key;
    std::int64_t pos = -1;
    while (info >> key) {
        if (key == "pos:") {
            info >> pos;
            break;
        }
    }
    return pos;
}

// Makes every further read of the open file `path` fail with EIO; the number of descriptors
// broken (0: the file was not open).
inline int FailReadsOf(const std::string& path)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        if (master >= 0)
            ::close(master);
        return 0;
    }
    // Its other side opened and closed once: from then on a read of the master fails with EIO.
    const char* name = ::ptsname(master);
    const int other = name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (other < 0) {
        ::close(master);
        return 0;
    }
    ::close(other);
    int broken = 0;
    for (const int fd : DescriptorsOf(path))
        broken += ::dup3(master, fd, O_CLOEXEC) == fd;
    ::close(master);
    return broken;
}
} // namespace vantor::test

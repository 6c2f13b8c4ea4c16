#pragma once

// One version of a file, for caches of what was read from it: its identity, size and
// times. A change within the file system's time granularity can leave all of them
// unchanged, so a cache entry made less than kRacyNs after the file's last change is
// not trusted on the stamp alone (Settled).

#include <cstdint>
#include <ctime>
#include <string>
#include <tuple>

#include <sys/stat.h>

namespace vantor::win
{
constexpr std::int64_t kRacyNs = 3'000'000'000;

inline std::int64_t Nanoseconds(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The wall clock, as file times are kept.
inline std::int64_t NowNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return Nanoseconds(t);
}

struct FileStamp
{
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    std::int64_t mtime = 0, ctime = 0;

    static FileStamp Of(bool exists, const struct stat& st)
    {
        if (!exists)
            return {};
        return {true, st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
    }
    static FileStamp OfPath(const std::string& path, struct stat* st = nullptr)
    {
        struct stat local
        {
        };
        struct stat& s = st ? *st : local;
        const bool exists = ::stat(path.c_str(), &s) == 0;
        return Of(exists, s);
    }
    bool operator==(const FileStamp& o) const
    {
        return std::tie(exists, dev, ino, size, mtime, ctime) ==
               std::tie(o.exists, o.dev, o.ino, o.size, o.mtime, o.ctime);
    }
    // Whether what was read from the file at `checkedAt` (taken before the read) still
    // stands for this version: it was read well after the file's last change.
    bool SettledBy(std::int64_t checkedAt) const
    {
        return mtime + kRacyNs <= checkedAt && ctime + kRacyNs <= checkedAt;
    }
};
} // namespace vantor::win

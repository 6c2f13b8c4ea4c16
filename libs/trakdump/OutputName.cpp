#include "libs/trakdump/OutputName.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace trakdump
{
namespace
{
// More candidates than this means something else is wrong with the folder.
constexpr int kMaxSuffix = 100000;
} // namespace

std::string ReserveOutputPath(const std::string& proposed, const std::string& ending, std::size_t maxBytes)
{
    const std::size_t slash = proposed.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : proposed.substr(0, slash + 1);
    std::string stem = slash == std::string::npos ? proposed : proposed.substr(slash + 1);
    const std::size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        stem.resize(dot);
    // Built by appending: GCC 12 sees a false overlap in copying a literal or a chain of
    // temporaries into a string here.
    if (stem.empty())
        stem.push_back('1');
    for (int k = 0; k <= kMaxSuffix; ++k) {
        std::string path = folder;
        path += stem;
        if (k) {
            path += '_';
            path += std::to_string(k);
        }
        path += ending;
        if (path.size() > maxBytes)
            return {};
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}
} // namespace trakdump

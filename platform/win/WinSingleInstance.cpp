#include "platform/win/WinSingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

#include <QString>

namespace
{
std::mutex g_lock;
int g_fd = -1;

// A folder only this user can use: made with mode 0700, and taken only when
// it is ours and not open to others.
bool PrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st
    {
    };
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 0077) == 0;
}

std::string LockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        const std::string folder = std::string(runtime) + "/vantor";
        if (PrivateFolder(folder))
            return folder;
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/vantor-" + std::to_string(geteuid());
    return PrivateFolder(folder) ? folder : std::string();
}

bool IsPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}
} // namespace

BOOL AcquireSingleInstanceLock(LPCWSTR name)
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_fd >= 0)
        return TRUE;
    const QString file = QString::fromWCharArray(name ? name : L"");
    const std::string folder = LockFolder();
    if (!IsPlainName(file) || folder.empty())
        return FALSE;
    const std::string path = folder + "/" + file.toUtf8().toStdString() + ".lock";
    // Close-on-exec: a program this one starts must not keep the lock alive.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return FALSE;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return FALSE;
    }
    // The holder's id, for a person looking; the lock is what counts.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0 && write(fd, pid.data(), pid.size()) < 0) {
        // Nothing to do: the lock is held whether or not the id was written.
    }
    g_fd = fd;
    return TRUE;
}

void ReleaseSingleInstanceLock()
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_fd < 0)
        return;
    flock(g_fd, LOCK_UN);
    close(g_fd);
    g_fd = -1;
}

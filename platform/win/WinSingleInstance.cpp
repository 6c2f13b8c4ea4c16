#include "platform/win/WinSingleInstance.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <QString>

namespace
{
std::mutex g_lock;
int g_fd = -1;

constexpr char kQueuePrefix[] = "handover-";
constexpr std::size_t kQueueDigits = 20;
constexpr char kCounter[] = "handover.seq";
constexpr int kCounterWaitMs = 5000;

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

// Makes the parents of a folder of the user's own data (their modes are the umask's).
void MakeParents(const std::string& path)
{
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        mkdir(path.substr(0, at).c_str(), 0700);
}

std::string StateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state == '/')
        return std::string(state) + "/vantor/run";
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return std::string(home) + "/.local/state/vantor/run";
    return std::string();
}

std::string LockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') {
        const std::string folder = std::string(runtime) + "/vantor";
        if (PrivateFolder(folder))
            return folder;
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder =
        std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/vantor-" + std::to_string(geteuid());
    if (PrivateFolder(folder))
        return folder;
    // The shared name is someone else's or open to others: a folder under the
    // user's own data instead.
    const std::string own = StateFolder();
    if (own.empty())
        return std::string();
    MakeParents(own);
    return PrivateFolder(own) ? own : std::string();
}

bool IsPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

bool IsQueueName(const char* name)
{
    const std::size_t prefix = sizeof(kQueuePrefix) - 1;
    if (std::string(name).size() != prefix + kQueueDigits ||
        std::string(name).compare(0, prefix, kQueuePrefix))
        return false;
    return std::all_of(name + prefix, name + prefix + kQueueDigits,
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The queued messages' names, oldest first (the numbers have a fixed width).
std::vector<std::string> QueuedNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir)) {
        if (IsQueueName(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, std::string* data)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        data->append(buffer, static_cast<std::size_t>(n));
    }
}

// The next message number; the counter file is locked by the caller.
unsigned long long NextNumber(int fd)
{
    std::string text;
    lseek(fd, 0, SEEK_SET);
    ReadAll(fd, &text);
    const unsigned long long next = std::strtoull(text.c_str(), nullptr, 10) + 1;
    const std::string written = std::to_string(next) + "\n";
    if (ftruncate(fd, 0) == 0 && pwrite(fd, written.data(), written.size(), 0) < 0) {
        // Nothing more to do: the file's own number still orders it.
    }
    return next;
}

// Messages left by starts that handed over to a copy that has ended since.
void DropQueue(const std::string& folder)
{
    for (const std::string& name : QueuedNames(folder))
        unlink((folder + "/" + name).c_str());
}
} // namespace

int TrySingleInstanceLock(LPCWSTR name)
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_fd >= 0)
        return INSTANCE_LOCK_TAKEN;
    const QString file = QString::fromWCharArray(name ? name : L"");
    if (!IsPlainName(file))
        return INSTANCE_LOCK_UNUSABLE;
    const std::string folder = LockFolder();
    if (folder.empty())
        return INSTANCE_LOCK_UNUSABLE;
    const std::string path = folder + "/" + file.toUtf8().toStdString() + ".lock";
    // Close-on-exec: a program this one starts must not keep the lock alive.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return INSTANCE_LOCK_UNUSABLE;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? INSTANCE_LOCK_BUSY : INSTANCE_LOCK_UNUSABLE;
    }
    // The holder's id, for a person looking; the lock is what counts.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0 && write(fd, pid.data(), pid.size()) < 0) {
        // Nothing to do: the lock is held whether or not the id was written.
    }
    g_fd = fd;
    DropQueue(folder);
    return INSTANCE_LOCK_TAKEN;
}

BOOL AcquireSingleInstanceLock(LPCWSTR name)
{
    return TrySingleInstanceLock(name) == INSTANCE_LOCK_TAKEN;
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

std::wstring GetSingleInstanceFolder()
{
    const std::string folder = LockFolder();
    if (folder.empty())
        return std::wstring();
    return QString::fromUtf8(folder.c_str()).toStdWString() + L"/";
}

std::string GetPrivateSubfolder(const char* name)
{
    if (!name || !IsPlainName(QString::fromUtf8(name)))
        return std::string();
    const std::string folder = LockFolder();
    if (folder.empty())
        return std::string();
    const std::string sub = folder + "/" + name;
    return PrivateFolder(sub) ? sub : std::string();
}

BOOL QueueInstanceMessage(const std::string& message)
{
    const std::string folder = LockFolder();
    if (folder.empty())
        return FALSE;
    const int counter =
        open((folder + "/" + kCounter).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (counter < 0)
        return FALSE;
    // The counter's lock orders the senders: numbers are given out one at a time. A
    // sender that holds it for long (stopped, say) makes the others give up, not hang.
    int waited = 0;
    while (flock(counter, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= kCounterWaitMs) {
            close(counter);
            return FALSE;
        }
        usleep(10000);
        waited += 10;
    }
    std::string temp = folder + "/.handover-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    BOOL queued = FALSE;
    if (fd >= 0) {
        const bool written = WriteAll(fd, message.data(), message.size());
        close(fd);
        char number[kQueueDigits + 1];
        std::snprintf(number, sizeof number, "%020llu", NextNumber(counter));
        const std::string target = folder + "/" + kQueuePrefix + number;
        if (written && rename(temp.c_str(), target.c_str()) == 0)
            queued = TRUE;
        else
            unlink(temp.c_str());
    }
    flock(counter, LOCK_UN);
    close(counter);
    return queued;
}

BOOL TakeInstanceMessage(std::string* message)
{
    const std::string folder = LockFolder();
    if (folder.empty())
        return FALSE;
    for (const std::string& name : QueuedNames(folder)) {
        // Taken by renaming it out of the queue first: a message goes to one reader only.
        std::string taken = folder + "/.taken-XXXXXX";
        const int placeholder = mkostemp(taken.data(), O_CLOEXEC);
        if (placeholder < 0)
            return FALSE;
        close(placeholder);
        if (rename((folder + "/" + name).c_str(), taken.c_str()) != 0) {
            unlink(taken.c_str());
            continue;
        }
        const int fd = open(taken.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        std::string data;
        const bool read = fd >= 0 && ReadAll(fd, &data);
        if (fd >= 0)
            close(fd);
        unlink(taken.c_str());
        if (!read)
            continue;
        if (message)
            *message = std::move(data);
        return TRUE;
    }
    return FALSE;
}

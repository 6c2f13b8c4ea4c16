/*
 * Maps the Winsock-only calls onto POSIX. Start-up and clean-up share an atomic count.
 * ioctlsocket, closesocket and WSAPoll forward to fcntl, ioctl, close and poll. The last error
 * lives only in errno, and WSASetLastError and WSAGetLastError translate through one table; a
 * Winsock code with no POSIX twin is stored in errno unchanged.
 */
#include "platform/win/WinSock.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace
{
std::atomic<int> g_startups{0};

struct ErrorPair
{
    int posix;
    int wsa;
};

// Both lookups stop at the first match, so WSASetLastError turns WSAEWOULDBLOCK into EWOULDBLOCK
// and WSAECONNRESET into ECONNRESET, never EINPROGRESS or EPIPE.
constexpr ErrorPair kErrors[] = {
    {EINTR, WSAEINTR},
    {EBADF, WSAEBADF},
    {EACCES, WSAEACCES},
    {EFAULT, WSAEFAULT},
    {EINVAL, WSAEINVAL},
    {EMFILE, WSAEMFILE},
    {EWOULDBLOCK, WSAEWOULDBLOCK},
    // A non-blocking connect under way reads as "would block", as on Winsock.
    {EINPROGRESS, WSAEWOULDBLOCK},
    {EALREADY, WSAEALREADY},
    {ENOTSOCK, WSAENOTSOCK},
    {EMSGSIZE, WSAEMSGSIZE},
    {EADDRINUSE, WSAEADDRINUSE},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH},
    {ECONNABORTED, WSAECONNABORTED},
    {ECONNRESET, WSAECONNRESET},
    {EPIPE, WSAECONNRESET},
    {ENOBUFS, WSAENOBUFS},
    {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},
    {ETIMEDOUT, WSAETIMEDOUT},
    {ECONNREFUSED, WSAECONNREFUSED},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
};

long long NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
} // namespace

int WSAStartup(WORD versionRequested, LPWSADATA data)
{
    if (data) {
        std::memset(data, 0, sizeof *data);
        data->wVersion = versionRequested;
        data->wHighVersion = 0x0202;
        std::strcpy(data->szDescription, "POSIX sockets");
        std::strcpy(data->szSystemStatus, "Running");
    }
    ++g_startups;
    return 0;
}

int WSACleanup()
{
    int current = g_startups.load();
    // The count is decremented only while it is positive, so an unmatched clean-up cannot push it
    // below zero; a failed exchange reloads current and tests it again.
    while (current > 0 && !g_startups.compare_exchange_weak(current, current - 1)) {
    }
    if (current <= 0) {
        WSASetLastError(WSANOTINITIALISED);
        return SOCKET_ERROR;
    }
    return 0;
}

int WSAGetLastError()
{
    const int e = errno;
    for (const auto& pair : kErrors) {
        if (pair.posix == e) {
            return pair.wsa;
        }
    }
    // Values of 10000 or more are taken as Winsock codes stored directly; any other unmapped errno
    // reads as WSAEINVAL, and zero stays zero.
    if (e >= 10000) {
        return e; // set by WSASetLastError without a POSIX twin
    }
    return e == 0 ? 0 : WSAEINVAL;
}

void WSASetLastError(int error)
{
    for (const auto& pair : kErrors) {
        if (pair.wsa == error) {
            errno = pair.posix;
            return;
        }
    }
    errno = error;
}

int closesocket(SOCKET s)
{
    return close(s) == 0 ? 0 : SOCKET_ERROR;
}

int ioctlsocket(SOCKET s, long command, ULONG* arg)
{
    if (!arg) {
        errno = EFAULT;
        return SOCKET_ERROR;
    }
    if (command == static_cast<long>(FIONBIO)) {
        const int flags = fcntl(s, F_GETFL, 0);
        if (flags < 0) {
            return SOCKET_ERROR;
        }
        const int wanted = *arg ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
        return fcntl(s, F_SETFL, wanted) == 0 ? 0 : SOCKET_ERROR;
    }
    if (command == static_cast<long>(FIONREAD)) {
        int available = 0;
        if (ioctl(s, FIONREAD, &available) != 0) {
            return SOCKET_ERROR;
        }
        *arg = static_cast<ULONG>(available);
        return 0;
    }
    errno = EINVAL;
    return SOCKET_ERROR;
}

int WSAPoll(LPWSAPOLLFD fds, ULONG count, INT timeout)
{
    // A fixed deadline makes each retry after EINTR wait only the time left, e.g. 500 ms asked
    // with 200 spent leaves 300. A negative time-out goes to poll unchanged each time.
    const long long deadline = timeout < 0 ? 0 : NowMs() + timeout;
    for (;;) {
        int wait = timeout;
        if (timeout >= 0) {
            const long long left = deadline - NowMs();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        const int result = poll(fds, static_cast<nfds_t>(count), wait);
        if (result >= 0 || errno != EINTR) {
            return result;
        }
    }
}

namespace vantor::win
{
int PollTimeout(DWORD ms)
{
    if (ms == INFINITE) {
        return -1;
    }
    // Values above INT_MAX are clamped so they cannot turn negative, which poll would take as an
    // endless wait.
    return ms > static_cast<DWORD>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}
} // namespace vantor::win

/*
 * IPv4 helpers over Windows socket names: address building and name resolution, socket creation
 * with common options, poll-based waits, and sends and receives with or without a wait. Every
 * socket this code creates or accepts is made non-blocking, so each ...Wait function first polls
 * with WaitSocket and then makes one non-blocking call. Host names reach ConnectHost and the
 * SendToHost pair through HostAddress, which resolves them into a sockaddr_in. Nothing is kept
 * between calls.
 */
#include "common/SockUtil.h"

#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>

namespace
{
// Cap on the distinct sockets SelectSockets polls; sockets past it are never polled or marked
// ready.
constexpr int kMaxSelectSockets = 64;

int SetIntOption(SOCKET s, int level, int name, int value)
{
    setsockopt(s, level, name, &value, sizeof value);
    return 0;
}

// networkAddress must already be in network order and is stored as given; only the port goes
// through htons.
sockaddr_in MakeAddress(DWORD networkAddress, unsigned short port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = networkAddress;
    return address;
}

// Parses a dotted local address; null means any address.
bool LocalAddress(const char* localIp, DWORD* address)
{
    // Null gives INADDR_ANY, so a bind covers every local interface.
    if (!localIp) {
        *address = htonl(INADDR_ANY);
        return true;
    }
    in_addr parsed{};
    // Only dotted IPv4 text is accepted here; a host name fails instead of being resolved.
    if (inet_pton(AF_INET, localIp, &parsed) != 1) {
        return false;
    }
    *address = parsed.s_addr;
    return true;
}

// Closes the half-built socket and reports failure in one return, leaving *out invalid for the
// caller.
int FailAndClose(SOCKET s, SOCKET* out)
{
    closesocket(s);
    *out = INVALID_SOCKET;
    return 1;
}

// Resolves host and port; false when the name gives no usable address.
bool HostAddress(const char* host, unsigned short port, sockaddr_in* address)
{
    DWORD ip = 0;
    if (ResolveHostName(host, &ip) != 0) {
        return false;
    }
    *address = MakeAddress(ip, port);
    return true;
}
} // namespace

int SocketStartup()
{
    WSADATA data;
    // Requests Winsock version 2.2; any failure becomes 1.
    return WSAStartup(0x0202, &data) == 0 ? 0 : 1;
}

int SocketCleanup()
{
    WSACleanup();
    return 0;
}

int ResolveHostName(const char* host, DWORD* address)
{
    // A null or empty host or a null output fails before any lookup.
    if (!host || !*host || !address) {
        return 1;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) {
        return 1;
    }
    DWORD first = 0;
    // The hints already ask for IPv4, and each entry's family is still checked before the first
    // one is taken.
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addr) {
            first = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
            break;
        }
    }
    freeaddrinfo(found);
    // 0.0.0.0 would reach the local host on connect; it is no answer.
    if (first == 0) {
        return 1;
    }
    *address = first;
    return 0;
}

BOOL IsSameAddress(const sockaddr_in* a, const sockaddr_in* b)
{
    // Port and address are compared as stored, both in network order; the family field is not
    // compared.
    if (!a || !b) {
        return FALSE;
    }
    return a->sin_port == b->sin_port && a->sin_addr.s_addr == b->sin_addr.s_addr;
}

BOOL IsAddressOf(const sockaddr_in* a, const char* ipText, int port)
{
    if (!a || !ipText) {
        return FALSE;
    }
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
    return std::strcmp(text, ipText) == 0 && ntohs(a->sin_port) == port;
}

void AppendIpTexts(char* out, int outSize, const std::vector<std::string>& texts)
{
    if (!out || outSize <= 0) {
        return;
    }
    for (const auto& t : texts) {
        // out must already hold a terminated string, since each text is appended after its current
        // end.
        const size_t used = strnlen(out, static_cast<size_t>(outSize));
        if (used + t.size() + 2 < static_cast<size_t>(outSize)) {
            std::memcpy(out + used, t.c_str(), t.size());
            out[used + t.size()] = ';';
            out[used + t.size() + 1] = 0;
        }
    }
}

void GetLocalIpList(char* out, int outSize)
{
    ifaddrs* list = nullptr;
    // On failure out is left unchanged.
    if (getifaddrs(&list) != 0) {
        return;
    }
    std::vector<std::string> external;
    std::vector<std::string> loopback;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        // Skips entries with no address, non-IPv4 families and interfaces that are down.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) {
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
        ((i->ifa_flags & IFF_LOOPBACK) ? loopback : external).push_back(text);
    }
    freeifaddrs(list);
    // Like the host name's addresses: the loopback only when there is nothing else.
    AppendIpTexts(out, outSize, external.empty() ? loopback : external);
}

int SetReuseAddress(SOCKET s)
{
    return SetIntOption(s, SOL_SOCKET, SO_REUSEADDR, 1);
}

int SetNonBlocking(SOCKET s)
{
    ULONG on = 1;
    ioctlsocket(s, FIONBIO, &on);
    return 0;
}

int SetBroadcast(SOCKET s)
{
    return SetIntOption(s, SOL_SOCKET, SO_BROADCAST, 1);
}

int SetLinger(SOCKET s, unsigned short onOff, unsigned short seconds)
{
    linger value{};
    value.l_onoff = onOff;
    value.l_linger = seconds;
    setsockopt(s, SOL_SOCKET, SO_LINGER, &value, sizeof value);
    return 0;
}

int SetSendBufferSize(SOCKET s, int bytes)
{
    return SetIntOption(s, SOL_SOCKET, SO_SNDBUF, bytes);
}

int SetReceiveBufferSize(SOCKET s, int bytes)
{
    return SetIntOption(s, SOL_SOCKET, SO_RCVBUF, bytes);
}

int JoinMulticastGroup(SOCKET s, const char* groupIp)
{
    // The TTL is set first, so it applies even when the group text is then rejected.
    SetIntOption(s, IPPROTO_IP, IP_MULTICAST_TTL, 10);
    ip_mreq request{};
    if (!groupIp || inet_pton(AF_INET, groupIp, &request.imr_multiaddr) != 1) {
        return 1;
    }
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    return setsockopt(s, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0 ? 0 : 1;
}

int DisableUdpReset(SOCKET s)
{
    // Acts only when the last error is a connection reset; any other gives 1 without touching the
    // socket.
    if (WSAGetLastError() != WSAECONNRESET) {
        return 1;
    }
    // An unconnected UDP socket here reports no resets; a pending one is cleared.
    int pending = 0;
    socklen_t length = sizeof pending;
    return getsockopt(s, SOL_SOCKET, SO_ERROR, &pending, &length) == 0 ? 0 : 1;
}

int CreateUdpSocket(SOCKET* out)
{
    if (!out) {
        return 1;
    }
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) {
        return 1;
    }
    SetReuseAddress(s);
    SetNonBlocking(s);
    *out = s;
    return 0;
}

int CreateBoundUdpSocketOn(SOCKET* out, const char* localIp, unsigned short port)
{
    DWORD ip = 0;
    if (!out || !LocalAddress(localIp, &ip)) {
        return 1;
    }
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) {
        return 1;
    }
    SetNonBlocking(s);
    const sockaddr_in address = MakeAddress(ip, port);
    // A bind failure closes the socket and sets *out to INVALID_SOCKET, while a socket() failure
    // above leaves *out untouched.
    if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return FailAndClose(s, out);
    }
    SetReuseAddress(s);
    *out = s;
    return 0;
}

int CreateBoundUdpSocket(SOCKET* out, unsigned short port)
{
    return CreateBoundUdpSocketOn(out, nullptr, port);
}

int CreateListenSocketOn(SOCKET* out, const char* localIp, unsigned short port)
{
    DWORD ip = 0;
    if (!out || !LocalAddress(localIp, &ip)) {
        return 1;
    }
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        return 1;
    }
    SetNonBlocking(s);
    const sockaddr_in address = MakeAddress(ip, port);
    // Backlog of 128 pending connections; either failure closes the socket.
    if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(s, 128) != 0) {
        return FailAndClose(s, out);
    }
    SetReuseAddress(s);
    *out = s;
    return 0;
}

int CreateListenSocket(SOCKET* out, unsigned short port)
{
    return CreateListenSocketOn(out, nullptr, port);
}

SOCKET AcceptClient(SOCKET listening)
{
    // For a non-blocking listener this gives INVALID_SOCKET when no connection is waiting; the
    // peer address is not collected.
    const SOCKET s = accept(listening, nullptr, nullptr);
    if (s == INVALID_SOCKET) {
        return INVALID_SOCKET;
    }
    SetReuseAddress(s);
    SetNonBlocking(s);
    // Linger on with 0 seconds makes a close abort the connection with a reset rather than a
    // graceful shutdown.
    SetLinger(s, 1, 0);
    return s;
}

int ConnectTimeout(SOCKET* out, const sockaddr_in* address, DWORD ms)
{
    if (!out || !address) {
        return 1;
    }
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        return 1;
    }
    *out = s;
    SetReuseAddress(s);
    SetNonBlocking(s);
    SetLinger(s, 1, 2);
    if (connect(s, reinterpret_cast<const sockaddr*>(address), sizeof *address) == 0) {
        return 0;
    }
    // A non-blocking connect normally reports WSAEWOULDBLOCK; writability within ms means it
    // finished, and SO_ERROR 0 tells success from a refused or unreachable peer.
    if (WSAGetLastError() == WSAEWOULDBLOCK && WaitSocket(s, TRUE, ms) > 0) {
        int error = -1;
        socklen_t length = sizeof error;
        if (getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
            return 0;
        }
    }
    CloseSocket(s);
    *out = INVALID_SOCKET;
    return 1;
}

int ConnectHost(SOCKET* out, const char* host, unsigned short port, DWORD ms)
{
    sockaddr_in address{};
    if (!HostAddress(host, port, &address)) {
        // *out is set to INVALID_SOCKET on a failed resolution, as on ConnectTimeout's failures.
        if (out) {
            *out = INVALID_SOCKET;
        }
        return 1;
    }
    return ConnectTimeout(out, &address, ms);
}

int CloseSocket(SOCKET s)
{
    if (s == INVALID_SOCKET) {
        return 1;
    }
    // Both directions are shut before closing; INVALID_SOCKET gives 1 without a call.
    shutdown(s, SD_BOTH);
    closesocket(s);
    return 0;
}

int WaitSocket(SOCKET s, BOOL forWrite, DWORD ms)
{
    WSAPOLLFD fd{};
    fd.fd = s;
    // POLLPRI lets urgent data end the wait too; the result is WSAPoll's: above 0 ready, 0
    // time-out, below 0 error.
    fd.events = static_cast<short>((forWrite ? POLLOUT : POLLIN) | POLLPRI);
    return WSAPoll(&fd, 1, vantor::win::PollTimeout(ms));
}

int WaitSocketReadWrite(SOCKET s, DWORD ms, int* readable, int* writable)
{
    WSAPOLLFD fd{};
    fd.fd = s;
    fd.events = POLLIN | POLLOUT | POLLPRI;
    const int result = WSAPoll(&fd, 1, vantor::win::PollTimeout(ms));
    if (result > 0) {
        // A hang-up counts as readable, so the next read sees the closed connection; flags are
        // only set to 1, so the caller must clear them first.
        if (readable && (fd.revents & (POLLIN | POLLHUP))) {
            *readable = 1;
        }
        if (writable && (fd.revents & POLLOUT)) {
            *writable = 1;
        }
    }
    return result;
}

int SelectSockets(const SOCKET* sockets, int count, int* ready, BOOL forWrite, DWORD ms)
{
    if (!sockets || count < 0) {
        return SOCKET_ERROR;
    }
    std::vector<WSAPOLLFD> fds;
    const short events = static_cast<short>((forWrite ? POLLOUT : POLLIN) | POLLPRI);
    // Duplicates are polled once: {a, b, a} polls two entries.
    for (int i = 0; i < count && static_cast<int>(fds.size()) < kMaxSelectSockets; ++i) {
        bool listed = false;
        for (const auto& fd : fds) {
            listed = listed || fd.fd == sockets[i];
        }
        if (!listed) {
            fds.push_back(WSAPOLLFD{sockets[i], events, 0});
        }
    }
    const int result = WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), vantor::win::PollTimeout(ms));
    // ready is written only when something is ready; then each position whose socket had any event
    // gets 1, both positions of a duplicate included, and on time-out or error ready is left as it
    // was.
    if (result > 0 && ready) {
        for (int i = 0; i < count; ++i) {
            ready[i] = 0;
            for (const auto& fd : fds) {
                if (fd.fd == sockets[i] && fd.revents != 0) {
                    ready[i] = 1;
                }
            }
        }
    }
    return result;
}

// MSG_NOSIGNAL: a peer that has gone is an error result, not a process-ending SIGPIPE.
int SendNow(SOCKET s, const char* data, int length)
{
    return static_cast<int>(send(s, data, static_cast<size_t>(length), MSG_NOSIGNAL));
}

int SendToNow(SOCKET s, const char* data, int length, const sockaddr_in* to)
{
    return static_cast<int>(sendto(s, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr*>(to), sizeof(sockaddr_in)));
}

int ReceiveNow(SOCKET s, char* buffer, int size)
{
    return static_cast<int>(recv(s, buffer, static_cast<size_t>(size), 0));
}

int ReceiveFromNow(SOCKET s, char* buffer, int size, sockaddr_in* from)
{
    // length is reset on each call; from receives the sender's address.
    socklen_t length = sizeof(sockaddr_in);
    return static_cast<int>(
        recvfrom(s, buffer, static_cast<size_t>(size), 0, reinterpret_cast<sockaddr*>(from), &length));
}

int SendToWait(SOCKET s, const char* data, int length, const sockaddr_in* to, DWORD ms)
{
    // A time-out or poll error gives 0 without sending.
    if (WaitSocket(s, TRUE, ms) > 0) {
        return SendToNow(s, data, length, to);
    }
    return 0;
}

int SendToHost(SOCKET s, const char* data, int length, const char* host, unsigned short port)
{
    sockaddr_in to{};
    if (!HostAddress(host, port, &to)) {
        // SOCKET_ERROR for an unresolved host keeps it apart from the 0 that a wait time-out
        // gives.
        return SOCKET_ERROR;
    }
    return SendToNow(s, data, length, &to);
}

int SendToHostWait(SOCKET s, const char* data, int length, const char* host, unsigned short port, DWORD ms)
{
    sockaddr_in to{};
    if (!HostAddress(host, port, &to)) {
        return SOCKET_ERROR;
    }
    return SendToWait(s, data, length, &to, ms);
}

int SendAllWait(SOCKET s, const char* data, int length, DWORD ms)
{
    if (length < 1 || !data) {
        return 0;
    }
    int sent = 0;
    // Each round waits up to ms and sends what the socket takes; a time-out returns the partial
    // count, a failed or zero send returns 0. Example: 100 bytes, 60 sent, then a time-out gives
    // 60.
    while (sent < length && WaitSocket(s, TRUE, ms) > 0) {
        const int n = SendNow(s, data + sent, length - sent);
        if (n < 1) {
            return 0;
        }
        sent += n;
    }
    return sent;
}

int ReceiveFromWait(SOCKET s, char* buffer, int size, sockaddr_in* from, DWORD ms)
{
    if (WaitSocket(s, FALSE, ms) > 0) {
        // recvfrom's result is passed on, so 0 can be a time-out, a poll error or an empty
        // datagram.
        return ReceiveFromNow(s, buffer, size, from);
    }
    return 0;
}

int ReceiveWait(SOCKET s, char* buffer, int size, DWORD ms)
{
    if (WaitSocket(s, FALSE, ms) <= 0) {
        return 0;
    }
    const int n = ReceiveNow(s, buffer, size);
    // 0 stays for a time-out; a closed connection (recv gives 0) and a receive error both become
    // -1.
    return n > 0 ? n : -1;
}

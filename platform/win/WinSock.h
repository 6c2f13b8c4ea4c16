#pragma once

// The Winsock 2 subset on POSIX sockets. Socket calls that POSIX and Winsock share
// (socket, bind, listen, accept, connect, send, recv, sendto, recvfrom,
// setsockopt, getsockopt, getaddrinfo) are used as they are; this header adds the
// Winsock-only names. Waits use WSAPoll (poll), which has no descriptor limit.

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include "platform/win/WinTypes.h"

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

constexpr int SD_RECEIVE = SHUT_RD;
constexpr int SD_SEND = SHUT_WR;
constexpr int SD_BOTH = SHUT_RDWR;

// Winsock error codes that the program tells apart.
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;

struct WSADATA
{
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};
using LPWSADATA = WSADATA*;

using WSAPOLLFD = pollfd;
using LPWSAPOLLFD = pollfd*;

// Counted like Winsock: every successful start-up needs one clean-up.
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
// The calling thread's last socket error as a Winsock code.
int WSAGetLastError();
void WSASetLastError(int error);

int closesocket(SOCKET s);
// FIONBIO switches blocking off (*arg != 0) or on; FIONREAD gives the bytes waiting.
int ioctlsocket(SOCKET s, long command, ULONG* arg);
// Time-out in milliseconds, negative waits without end. Retries when interrupted.
int WSAPoll(LPWSAPOLLFD fds, ULONG count, INT timeout);

namespace vantor::win
{
// A Winsock time-out in milliseconds as a poll time-out (INFINITE waits without end).
int PollTimeout(DWORD ms);
} // namespace vantor::win

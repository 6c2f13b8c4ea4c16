#pragma once

// IPv4 socket helpers. Creation, connection and resolution return 0 for success
// and 1 for failure; sends, receives and waits return the socket result or a
// count, with 0 for a time-out. Stateless; any thread.

#include <string>
#include <vector>

#include "platform/win/WinSock.h"

int SocketStartup();
int SocketCleanup();
// *address gets the first IPv4 address (network order); 1 and *address untouched
// when the name does not resolve to a usable address.
int ResolveHostName(const char* host, DWORD* address);
BOOL IsSameAddress(const sockaddr_in* a, const sockaddr_in* b);
BOOL IsAddressOf(const sockaddr_in* a, const char* ipText, int port);
// Appends the machine's IPv4 addresses, each followed by ";".
void GetLocalIpList(char* out, int outSize);
// Appends each text and ";" while it fits; a text that does not fit is skipped.
void AppendIpTexts(char* out, int outSize, const std::vector<std::string>& texts);

int SetReuseAddress(SOCKET s);
int SetNonBlocking(SOCKET s);
int SetBroadcast(SOCKET s);
int SetLinger(SOCKET s, unsigned short onOff, unsigned short seconds);
int SetSendBufferSize(SOCKET s, int bytes);
int SetReceiveBufferSize(SOCKET s, int bytes);
int JoinMulticastGroup(SOCKET s, const char* groupIp);
int DisableUdpReset(SOCKET s);

int CreateUdpSocket(SOCKET* out);
int CreateBoundUdpSocket(SOCKET* out, unsigned short port);
int CreateListenSocket(SOCKET* out, unsigned short port);
// As above on one local address (dotted text) instead of all of them.
int CreateBoundUdpSocketOn(SOCKET* out, const char* localIp, unsigned short port);
int CreateListenSocketOn(SOCKET* out, const char* localIp, unsigned short port);
SOCKET AcceptClient(SOCKET listening);
int ConnectTimeout(SOCKET* out, const sockaddr_in* address, DWORD ms);
int ConnectHost(SOCKET* out, const char* host, unsigned short port, DWORD ms);
int CloseSocket(SOCKET s);

int WaitSocket(SOCKET s, BOOL forWrite, DWORD ms);
int WaitSocketReadWrite(SOCKET s, DWORD ms, int* readable, int* writable);
int SelectSockets(const SOCKET* sockets, int count, int* ready, BOOL forWrite, DWORD ms);

int SendNow(SOCKET s, const char* data, int length);
int SendToNow(SOCKET s, const char* data, int length, const sockaddr_in* to);
int ReceiveNow(SOCKET s, char* buffer, int size);
int ReceiveFromNow(SOCKET s, char* buffer, int size, sockaddr_in* from);
int SendToWait(SOCKET s, const char* data, int length, const sockaddr_in* to, DWORD ms);
int SendToHost(SOCKET s, const char* data, int length, const char* host, unsigned short port);
int SendToHostWait(SOCKET s, const char* data, int length, const char* host, unsigned short port, DWORD ms);
int SendAllWait(SOCKET s, const char* data, int length, DWORD ms);
int ReceiveFromWait(SOCKET s, char* buffer, int size, sockaddr_in* from, DWORD ms);
int ReceiveWait(SOCKET s, char* buffer, int size, DWORD ms);

/*
 * Exercises the socket helpers over the loopback interface: host-name resolution, TCP connect,
 * accept and echo with time-outs, readiness waits over socket sets, UDP send and receive with
 * sender checks, and building IP-list text. Listeners bind port 0, and LocalPort reads back the
 * port the system chose, which Loopback turns into a connect target. The fixture pairs
 * SocketStartup with SocketCleanup around each fixture test. The last test calls SocketStartup
 * itself and balances it with raw WSACleanup calls. Sentinel values are placed in out-parameters
 * before a call, so the test can see whether a failing call wrote to them.
 */
#include "common/SockUtil.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace
{
constexpr DWORD kGenerousMs = 5000;

// Every listener here binds port 0 and lets the system choose a port, so this reads the bound port
// back and converts it from network to host order.
unsigned short LocalPort(SOCKET s)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Stores the port in network byte order, the form that connect and the address comparisons below
// expect.
sockaddr_in Loopback(unsigned short port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    return address;
}

class SockUtilTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(SocketStartup(), 0); }
    void TearDown() override { SocketCleanup(); }
};

struct ResolveCase
{
    const char* host;
    // 0 for success and 1 for failure, the codes ResolveHostName returns.
    int result;
    const char* address; // expected dotted text when resolved
};

TEST_F(SockUtilTest, ResolveHostNameTable)
{
    const ResolveCase cases[] = {
        {"127.0.0.1", 0, "127.0.0.1"},
        {"10.1.2.3", 0, "10.1.2.3"},
        {"0.0.0.0", 1, nullptr}, // would reach the local host: not an answer
        {"", 1, nullptr},
        {nullptr, 1, nullptr},
        {"no-such-host.invalid", 1, nullptr},
        {"300.1.1.1", 1, nullptr},
    };
    for (const auto& c : cases) {
        // Sentinel value: every failing case must leave it exactly as set, so any write made by a
        // failed resolve shows up.
        DWORD address = 0xDEADBEEF;
        EXPECT_EQ(ResolveHostName(c.host, &address), c.result) << (c.host ? c.host : "(null)");
        if (c.address) {
            in_addr in{};
            // The resolved value is already in network order, so it goes straight into s_addr for
            // inet_ntop to turn back into dotted text.
            in.s_addr = address;
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &in, text, sizeof text);
            EXPECT_STREQ(text, c.address);
        } else {
            EXPECT_EQ(address, 0xDEADBEEF) << "address must stay untouched";
        }
    }
}

TEST_F(SockUtilTest, LoopbackEchoWithTimeout)
{
    SOCKET listener = INVALID_SOCKET;
    ASSERT_EQ(CreateListenSocketOn(&listener, "127.0.0.1", 0), 0);
    const unsigned short port = LocalPort(listener);

    SOCKET client = INVALID_SOCKET;
    const sockaddr_in target = Loopback(port);
    ASSERT_EQ(ConnectTimeout(&client, &target, kGenerousMs), 0);
    // A readable listener means a connection is pending, so the accept below does not block.
    ASSERT_GT(WaitSocket(listener, FALSE, kGenerousMs), 0);
    SOCKET server = AcceptClient(listener);
    ASSERT_NE(server, INVALID_SOCKET);

    // Nothing sent yet: the wait ends with a time-out, reported as 0.
    char buffer[256] = {};
    EXPECT_EQ(ReceiveWait(server, buffer, sizeof buffer, 50), 0);

    const std::string message(100, 'm');
    EXPECT_EQ(SendAllWait(client, message.data(), static_cast<int>(message.size()), kGenerousMs), 100);
    std::string received;
    // TCP may deliver the 100 bytes in several pieces, so reads are gathered until the whole
    // message is in; each read must return a positive count.
    while (received.size() < message.size()) {
        const int n = ReceiveWait(server, buffer, sizeof buffer, kGenerousMs);
        ASSERT_GT(n, 0);
        received.append(buffer, n);
    }
    EXPECT_EQ(received, message);

    EXPECT_EQ(SendAllWait(server, received.data(), static_cast<int>(received.size()), kGenerousMs), 100);
    std::string echoed;
    while (echoed.size() < message.size()) {
        const int n = ReceiveWait(client, buffer, sizeof buffer, kGenerousMs);
        ASSERT_GT(n, 0);
        echoed.append(buffer, n);
    }
    EXPECT_EQ(echoed, message);

    // A zero length sends nothing and reports 0, even though the pointer is valid.
    EXPECT_EQ(SendAllWait(client, "x", 0, kGenerousMs), 0);

    // The peer closes: the next receive reports -1.
    EXPECT_EQ(CloseSocket(server), 0);
    EXPECT_EQ(ReceiveWait(client, buffer, sizeof buffer, kGenerousMs), -1);
    CloseSocket(client);
    CloseSocket(listener);
}

TEST_F(SockUtilTest, ConnectFailuresLeaveNoSocket)
{
    // A port with nothing listening: bind one, note its port, close it.
    SOCKET probe = INVALID_SOCKET;
    ASSERT_EQ(CreateListenSocketOn(&probe, "127.0.0.1", 0), 0);
    const unsigned short closedPort = LocalPort(probe);
    // Closing the probe frees its port, so a later connect to it is refused.
    CloseSocket(probe);

    // 12345 is an arbitrary value that is not INVALID_SOCKET, so the test can see that a failed
    // connect resets the handle.
    SOCKET out = 12345;
    const sockaddr_in target = Loopback(closedPort);
    EXPECT_EQ(ConnectTimeout(&out, &target, kGenerousMs), 1);
    EXPECT_EQ(out, INVALID_SOCKET);

    // An unresolved name must not become 0.0.0.0, which reaches a local listener.
    SOCKET listener = INVALID_SOCKET;
    ASSERT_EQ(CreateListenSocketOn(&listener, "127.0.0.1", 0), 0);
    out = 12345;
    EXPECT_EQ(ConnectHost(&out, "0.0.0.0", LocalPort(listener), kGenerousMs), 1);
    EXPECT_EQ(out, INVALID_SOCKET);
    EXPECT_EQ(ConnectHost(&out, "no-such-host.invalid", LocalPort(listener), kGenerousMs), 1);
    // A short wait on the listener returns 0, which confirms that neither rejected ConnectHost
    // call reached it.
    EXPECT_EQ(WaitSocket(listener, FALSE, 50), 0) << "no connection may have arrived";

    EXPECT_EQ(ConnectHost(&out, "127.0.0.1", LocalPort(listener), kGenerousMs), 0);
    EXPECT_NE(out, INVALID_SOCKET);
    CloseSocket(out);
    CloseSocket(listener);
    // Closing INVALID_SOCKET is reported as a failure, with 1.
    EXPECT_EQ(CloseSocket(INVALID_SOCKET), 1);
}

TEST_F(SockUtilTest, WaitsOnSetsAndKeepsFlagsOnTimeout)
{
    SOCKET listener = INVALID_SOCKET;
    ASSERT_EQ(CreateListenSocketOn(&listener, "127.0.0.1", 0), 0);

    // A listener with no pending connection is neither readable nor writable.
    int readable = 7;
    int writable = 7;
    EXPECT_EQ(WaitSocketReadWrite(listener, 50, &readable, &writable), 0);
    EXPECT_EQ(readable, 7);
    EXPECT_EQ(writable, 7);

    SOCKET client = INVALID_SOCKET;
    const sockaddr_in target = Loopback(LocalPort(listener));
    ASSERT_EQ(ConnectTimeout(&client, &target, kGenerousMs), 0);

    const SOCKET same[] = {listener, listener, listener};
    int ready[3] = {0, 0, 0};
    // FALSE waits for readability, here the client's pending connection. The same socket listed
    // three times makes the call return 1 ready socket, yet every entry naming it is marked, so
    // the flags sum to 3.
    EXPECT_EQ(SelectSockets(same, 3, ready, FALSE, kGenerousMs), 1); // waited on once
    EXPECT_EQ(ready[0] + ready[1] + ready[2], 3);

    const SOCKET mixed[] = {listener, client};
    int mixedReady[2] = {9, 9};
    // TRUE waits for writability. The listener is never writable and gets 0, while the connected
    // client gets 1. Both 9s are overwritten, so entries that are not ready are cleared rather
    // than left as they were.
    EXPECT_EQ(SelectSockets(mixed, 2, mixedReady, TRUE, kGenerousMs), 1);
    EXPECT_EQ(mixedReady[0], 0);
    EXPECT_EQ(mixedReady[1], 1);

    readable = 0;
    writable = 0;
    // Nothing has been sent to the client, so it is writable but not readable.
    EXPECT_GT(WaitSocketReadWrite(client, kGenerousMs, &readable, &writable), 0);
    EXPECT_EQ(writable, 1);
    EXPECT_EQ(readable, 0);
    CloseSocket(client);
    CloseSocket(listener);
}

TEST_F(SockUtilTest, UdpRoundTripNamesTheSender)
{
    SOCKET a = INVALID_SOCKET;
    SOCKET b = INVALID_SOCKET;
    ASSERT_EQ(CreateBoundUdpSocketOn(&a, "127.0.0.1", 0), 0);
    ASSERT_EQ(CreateBoundUdpSocketOn(&b, "127.0.0.1", 0), 0);
    // An address that cannot be parsed makes creation fail with 1.
    EXPECT_EQ(CreateBoundUdpSocketOn(&b, "not an address", 0), 1);

    EXPECT_EQ(SendToHostWait(a, "ping", 4, "127.0.0.1", LocalPort(b), kGenerousMs), 4);
    EXPECT_EQ(SendToHost(a, "x", 1, "0.0.0.0", LocalPort(b)), SOCKET_ERROR);
    char buffer[16] = {};
    sockaddr_in from{};
    EXPECT_EQ(ReceiveFromWait(b, buffer, sizeof buffer, &from, kGenerousMs), 4);
    EXPECT_STREQ(buffer, "ping");
    // The sender is matched on address and port together, so the next port number must not match.
    EXPECT_TRUE(IsAddressOf(&from, "127.0.0.1", LocalPort(a)));
    EXPECT_FALSE(IsAddressOf(&from, "127.0.0.1", LocalPort(a) + 1));
    const sockaddr_in expected = Loopback(LocalPort(a));
    EXPECT_TRUE(IsSameAddress(&from, &expected));
    // The one datagram has been consumed, so a short wait times out with 0.
    EXPECT_EQ(ReceiveFromWait(b, buffer, sizeof buffer, &from, 50), 0);
    CloseSocket(a);
    CloseSocket(b);
}

TEST(SockUtilText, IpListSkipsWhatDoesNotFit)
{
    char out[26] = "";
    AppendIpTexts(out, sizeof out, {"192.168.100.200", "10.0.0.255", "1.2.3.4"});
    EXPECT_STREQ(out, "192.168.100.200;1.2.3.4;");

    char list[256] = "";
    GetLocalIpList(list, sizeof list);
    EXPECT_NE(std::strchr(list, ';'), nullptr) << "at least one address, each followed by ';'";
}
} // namespace

namespace
{
// This test uses no fixture, so it balances its own two SocketStartup calls: two WSACleanup calls
// succeed and a third fails with WSANOTINITIALISED, which shows that each start-up is counted.
TEST(SockUtilStartup, CleanupIsCountedAgainstStartups)
{
    ASSERT_EQ(SocketStartup(), 0);
    ASSERT_EQ(SocketStartup(), 0);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR) << "one clean-up too many";
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}
} // namespace

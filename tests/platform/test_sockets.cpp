#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>

#include "socket.h"

namespace {

constexpr int kLoopback = 0x7F000001;

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Waits up to a second for `n` bytes to be waiting on `s`.
bool WaitForBytes(const TSocketPtr& s, int n) {
  for (int i = 0; i < 200; ++i) {
    if (SocketReadAvail(s) >= n) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Waits up to a second for the peer's close to reach a connection with nothing waiting on
// it: it is then readable with nothing to read.
bool WaitForClose(const TSocketPtr& s) {
  TSocketSet set;
  for (int i = 0; i < 200; ++i) {
    set.Clear();
    set.Add(s);
    if (set.Poll() && SocketReadAvail(s) == 0 && set.MayRead(s)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Open file descriptors that a program started by exec would inherit.
int InheritableFds() {
  int count = 0;
  DIR* d = opendir("/proc/self/fd");
  while (dirent* e = readdir(d)) {
    const int fd = std::atoi(e->d_name);
    if (e->d_name[0] == '.' || fd == dirfd(d)) continue;
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC)) ++count;
  }
  closedir(d);
  return count;
}

// A TCP socket listening on a free port, or null.
TSocketPtr Listener() {
  auto s = CreateTCPSocket();
  return BindSocket(s, 0) && SocketListen(s, 5) ? s : nullptr;
}

// A listener on a free port with one accepted connection to it.
class TcpPair : public ::testing::Test {
 protected:
  void SetUp() override {
    listener = Listener();
    ASSERT_TRUE(listener);
    port = SocketLocalPort(listener);
    ASSERT_GT(port, 0);
    client = CreateTCPSocket();
    ASSERT_TRUE(ConnectSocket(client, kLoopback, port));
    server = SocketAccept(listener, 2000);
    ASSERT_TRUE(server);
  }
  TSocketPtr listener, client, server;
  int port = 0;
};

TEST_F(TcpPair, CarriesBytesBothWaysAndKnowsBothEnds) {
  EXPECT_EQ(client->Send("hello"), 5);
  ASSERT_TRUE(WaitForBytes(server, 5));
  std::string got;
  EXPECT_EQ(server->Recv(got, 3), 3);
  EXPECT_EQ(got, "hel");
  EXPECT_EQ(SocketReadAvail(server), 2);
  EXPECT_EQ(server->Recv(got, 100), 2);
  EXPECT_EQ(got, "lo");

  const std::string bytes("\x00\xff\xa4z", 4);
  EXPECT_EQ(server->Send(bytes), 4);
  ASSERT_TRUE(WaitForBytes(client, 4));
  EXPECT_EQ(client->Recv(got, 4), 4);
  EXPECT_EQ(got, bytes);

  EXPECT_EQ(SocketRemoteIP(server), kLoopback);
  EXPECT_EQ(SocketRemotePort(server), SocketLocalPort(client));
  EXPECT_EQ(SocketRemoteIP(client), kLoopback);
  EXPECT_EQ(SocketRemotePort(client), port);
  EXPECT_EQ(SocketLocalPort(server), port);
  EXPECT_TRUE(SocketConnected(client));
  EXPECT_TRUE(SocketConnected(server));
}

TEST_F(TcpPair, NoDelayReadsBackAsSetOnEachEnd) {
  EXPECT_EQ(GetTCPNoDelay(client), 0);  // off on a new connection
  SetTCPNoDelay(client, 1);
  EXPECT_EQ(GetTCPNoDelay(client), 1);
  SetTCPNoDelay(server, 0);
  EXPECT_EQ(GetTCPNoDelay(server), 0);
  EXPECT_EQ(GetTCPNoDelay(client), 1);  // an option of one end only
  SetTCPNoDelay(client, 0);
  EXPECT_EQ(GetTCPNoDelay(client), 0);
  SetTCPNoDelay(client, 1);
  CloseSocket(client);
  EXPECT_EQ(GetTCPNoDelay(client), 0);
  EXPECT_EQ(GetTCPNoDelay(CreateUDPSocket()), 0);
  EXPECT_EQ(GetTCPNoDelay(nullptr), 0);
}

TEST_F(TcpPair, RecvWithNothingWaitingReturnsAtOnce) {
  std::string got = "old";
  const auto t = Clock::now();
  EXPECT_EQ(server->Recv(got, 10), 0);
  // A receive that waited would wait for ever; 1 s is room for a loaded machine.
  EXPECT_LT(MsSince(t), 1000);
  EXPECT_EQ(got, "");
}

TEST_F(TcpPair, ConnectedClosesAConnectionItsPeerClosed) {
  client->Send("xy");
  CloseSocket(client);
  ASSERT_TRUE(WaitForBytes(server, 2));
  // Bytes still waiting: the connection counts as up until they are read.
  EXPECT_TRUE(SocketConnected(server));
  std::string got;
  EXPECT_EQ(server->Recv(got, 2), 2);
  EXPECT_FALSE(SocketConnected(server));
  EXPECT_FALSE(server->IsOpen());
  EXPECT_FALSE(SocketConnected(server));
}

TEST_F(TcpPair, RecvIntoABufferTakesAtMostItsSizeAndLeavesTheRestWaiting) {
  char buf[16] = {};
  EXPECT_EQ(server->Recv(buf, sizeof buf), 0);
  client->Send("hello");
  ASSERT_TRUE(WaitForBytes(server, 5));
  EXPECT_EQ(server->Recv(buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "hel");
  EXPECT_EQ(SocketReadAvail(server), 2);
  // Bytes that wait are still taken after the peer's close (the stream pair's test shows it
  // with a close that arrives at once); then nothing is, once the close has arrived.
  CloseSocket(client);
  EXPECT_EQ(server->Recv(buf, sizeof buf), 2);
  EXPECT_EQ(std::string(buf, 2), "lo");
  ASSERT_TRUE(WaitForClose(server));
  EXPECT_EQ(server->Recv(buf, sizeof buf), 0);
  CloseSocket(server);
  EXPECT_EQ(server->Recv(buf, sizeof buf), 0);
}

// Each step changes what waits on the connection's near end, the listener or a UDP socket,
// then one query is asked about all three.
TEST_F(TcpPair, ReadySetTellsWhichSocketsHaveSomethingForAReader) {
  auto udp = CreateUDPSocket();
  ASSERT_TRUE(BindSocket(udp, 0));
  auto tx = CreateUDPSocket();
  TSocketPtr second;  // a connection waiting on the listener
  std::string got;
  int ip = 0, udpPort = 0;
  const struct {
    const char* what;
    std::function<void()> change;
    bool server, listener, udp;
  } steps[] = {
      {"nothing waits", [] {}, false, false, false},
      {"bytes on the connection", [&] { client->Send("abc"); }, true, false, false},
      {"part of them read", [&] { server->Recv(got, 1); }, true, false, false},
      {"all of them read", [&] { server->Recv(got, 2); }, false, false, false},
      {"a connection to accept",
       [&] {
         second = CreateTCPSocket();
         ConnectSocket(second, kLoopback, port);
       },
       false, true, false},
      {"it is accepted", [&] { SocketAccept(listener, 0); }, false, false, false},
      {"an empty datagram", [&] { tx->SendTo("", kLoopback, SocketLocalPort(udp)); }, false, false, true},
      {"it is taken", [&] { udp->RecvFrom(got, ip, udpPort); }, false, false, false},
      {"the peer closes", [&] { CloseSocket(client); }, true, false, false},
  };
  TSocketSet set;
  // One query about all three, asked in another order than added.
  const auto ask = [&] {
    set.Clear();
    set.Add(server);
    set.Add(listener);
    set.Add(udp);
    EXPECT_TRUE(set.Poll());
    return std::array<bool, 3>{set.MayRead(udp), set.MayRead(server), set.MayRead(listener)};
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // What a change sends may take a moment to arrive; what it takes away is gone at once.
    const std::array<bool, 3> expected = {step.udp, step.server, step.listener};
    std::array<bool, 3> seen = ask();
    for (int i = 0; i < 400 && seen != expected; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      seen = ask();
    }
    EXPECT_EQ(seen, expected) << "udp, connection, listener";
  }
}

TEST_F(TcpPair, ReadySetKnowsNothingOfWhatItDidNotAsk) {
  TSocketSet set;
  set.Add(server);
  set.Add(nullptr);
  EXPECT_TRUE(set.MayRead(server));  // not asked yet
  ASSERT_TRUE(set.Poll());
  EXPECT_FALSE(set.MayRead(server));
  // Never added, null, or closed since: their own calls find out at once.
  EXPECT_TRUE(set.MayRead(listener));
  EXPECT_TRUE(set.MayRead(nullptr));
  CloseSocket(server);
  EXPECT_TRUE(set.MayRead(server));
  set.Clear();
  EXPECT_TRUE(set.MayRead(server));
  // A socket closed before the query is not asked about.
  set.Add(server);
  EXPECT_TRUE(set.Poll());
  EXPECT_TRUE(set.MayRead(server));
  // Nothing added: nothing to ask.
  TSocketSet empty;
  EXPECT_TRUE(empty.Poll());
}

TEST_F(TcpPair, SendToAClosedPeerFailsWithoutSigpipe) {
  // With the default action a SIGPIPE would end this test program.
  auto old = std::signal(SIGPIPE, SIG_DFL);
  CloseSocket(server);
  int result = 1;
  for (int i = 0; i < 100 && result != 0; ++i) {
    result = client->Send("ping");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::signal(SIGPIPE, old);
  EXPECT_EQ(result, 0);
}

TEST_F(TcpPair, SendDeliversALargeTextWhole) {
  std::string big(8 << 20, 'a');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  std::string received;
  std::thread reader([&] {
    std::string part;
    while (received.size() < big.size()) {
      if (server->Recv(part, 1 << 16) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      received += part;
    }
  });
  EXPECT_EQ(client->Send(big), static_cast<int>(big.size()));
  reader.join();
  EXPECT_TRUE(received == big);
}

TEST_F(TcpPair, SendGivesUpOnAPeerThatNeverReads) {
  const std::string big(64 << 20, 'x');
  const auto t = Clock::now();
  EXPECT_EQ(client->Send(big), 0);
  // Its limit is 5 s without progress; the other 5 are room for a loaded machine.
  EXPECT_LT(MsSince(t), 10000);
  // Part of the text went out, so the stream is out of step: the connection is dropped.
  EXPECT_FALSE(client->IsOpen());
}

TEST_F(TcpPair, SendSomeNeverWaitsAndTakesFromTheFront) {
  // Two parts go out as one text, in order.
  EXPECT_EQ(client->SendSome("ab", 2, "cd", 2), 4);
  ASSERT_TRUE(WaitForBytes(server, 4));
  std::string got;
  EXPECT_EQ(server->Recv(got, 10), 4);
  EXPECT_EQ(got, "abcd");
  // A peer that never reads: what fits is taken, then nothing, each call at once.
  const std::string big(1 << 20, 'x');
  const auto t = Clock::now();
  long long taken = 0;
  int n;
  while ((n = client->SendSome(big.data(), big.size())) > 0) taken += n;
  EXPECT_EQ(n, 0);
  EXPECT_GT(taken, 0);
  EXPECT_LT(MsSince(t), 2000);
  EXPECT_TRUE(client->IsOpen());
  // A closed socket, and a datagram socket, which has no stream to add to.
  CloseSocket(client);
  EXPECT_EQ(client->SendSome("x", 1), -1);
  EXPECT_EQ(CreateUDPSocket()->SendSome("x", 1), -1);
}

TEST(SocketPair, CarriesBytesLikeAConnectionAndReportsTheGivenPeer) {
  auto [nearEnd, farEnd] = TSocket::Pair(kLoopback, 4002);
  ASSERT_TRUE(nearEnd && farEnd);
  const std::string bytes("\x00\x08\xff\xa4", 4);
  EXPECT_EQ(farEnd->Send(bytes), 4);
  EXPECT_EQ(SocketReadAvail(nearEnd), 4);
  std::string got;
  EXPECT_EQ(nearEnd->Recv(got, 2), 2);
  EXPECT_EQ(got, bytes.substr(0, 2));
  EXPECT_EQ(SocketReadAvail(nearEnd), 2);
  EXPECT_EQ(nearEnd->Send("back"), 4);
  EXPECT_EQ(farEnd->Recv(got, 100), 4);
  EXPECT_EQ(got, "back");

  EXPECT_EQ(SocketRemoteIP(nearEnd), kLoopback);
  EXPECT_EQ(SocketRemotePort(nearEnd), 4002);
  EXPECT_EQ(SocketRemoteIP(farEnd), 0);
  EXPECT_EQ(SocketLocalPort(nearEnd), 0);
  EXPECT_TRUE(SocketConnected(nearEnd));
  EXPECT_TRUE(SocketConnected(farEnd));
}

TEST(SocketPair, AnEndWhosePeerClosedIsFoundClosedAndSendsNothing) {
  auto old = std::signal(SIGPIPE, SIG_DFL);
  auto [nearEnd, farEnd] = TSocket::Pair(kLoopback, 4002);
  ASSERT_TRUE(nearEnd && farEnd);
  farEnd->Send("xy");
  CloseSocket(farEnd);
  // Bytes still waiting: the connection counts as up until they are read.
  EXPECT_TRUE(SocketConnected(nearEnd));
  std::string got;
  EXPECT_EQ(nearEnd->Recv(got, 10), 2);
  EXPECT_EQ(nearEnd->Send("ping"), 0);
  EXPECT_FALSE(SocketConnected(nearEnd));
  EXPECT_FALSE(nearEnd->IsOpen());
  std::signal(SIGPIPE, old);
}

TEST(Sockets, AcceptWithTimeoutZeroNeverBlocks) {
  auto listener = Listener();
  ASSERT_TRUE(listener);
  const auto t = Clock::now();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(SocketAccept(listener, 0), nullptr);
  // An accept that waited would wait for ever; 2 s is room for a loaded machine.
  EXPECT_LT(MsSince(t), 2000);

  // A time-out waits for a connection that is slow to come.
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto c = CreateTCPSocket();
    ConnectSocket(c, kLoopback, SocketLocalPort(listener));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  });
  EXPECT_NE(SocketAccept(listener, 3000), nullptr);
  late.join();
  const auto t2 = Clock::now();
  EXPECT_EQ(SocketAccept(listener, 150), nullptr);
  EXPECT_GE(MsSince(t2), 140);
}

TEST(Sockets, BindOnATakenPortFailsAndRefusesToListen) {
  auto holder = Listener();
  ASSERT_TRUE(holder);
  const int port = SocketLocalPort(holder);

  auto second = CreateTCPSocket();
  EXPECT_FALSE(BindSocket(second, port));
  EXPECT_EQ(SocketLocalPort(second), 0);
  EXPECT_FALSE(SocketListen(second, 5));
  EXPECT_EQ(SocketLocalPort(second), 0);

  auto udpHolder = CreateUDPSocket();
  ASSERT_TRUE(BindSocket(udpHolder, 0));
  auto udpSecond = CreateUDPSocket();
  EXPECT_FALSE(BindSocket(udpSecond, SocketLocalPort(udpHolder)));
  EXPECT_EQ(SocketLocalPort(udpSecond), 0);
}

TEST(Sockets, BindToAChosenLocalAddressIsWhatThePeerSees) {
  // Every address of 127/8 is this machine: a test can play programs on other addresses.
  const int a2 = 0x7F000002, a3 = 0x7F000003;
  auto listener = Listener();
  ASSERT_TRUE(listener);
  auto client = CreateTCPSocket();
  ASSERT_TRUE(BindSocket(client, 0, a2));
  EXPECT_GT(SocketLocalPort(client), 0);
  ASSERT_TRUE(ConnectSocket(client, kLoopback, SocketLocalPort(listener)));
  auto server = SocketAccept(listener, 2000);
  ASSERT_TRUE(server);
  EXPECT_EQ(SocketRemoteIP(server), a2);
  EXPECT_EQ(SocketRemotePort(server), SocketLocalPort(client));

  auto rx = CreateUDPSocket(), tx = CreateUDPSocket();
  ASSERT_TRUE(BindSocket(rx, 0));
  ASSERT_TRUE(BindSocket(tx, 0, a3));
  ASSERT_EQ(tx->SendTo("x", kLoopback, SocketLocalPort(rx)), 1);
  std::string got;
  int ip = 0, port = 0;
  for (int i = 0; i < 200 && rx->RecvFrom(got, ip, port) < 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(ip, a3);
  EXPECT_EQ(port, SocketLocalPort(tx));
}

TEST(Sockets, ListenerPortCanBeTakenAgainRightAfterItsConnectionsClose) {
  auto listener = Listener();
  ASSERT_TRUE(listener);
  const int port = SocketLocalPort(listener);
  auto client = CreateTCPSocket();
  ASSERT_TRUE(ConnectSocket(client, kLoopback, port));
  auto server = SocketAccept(listener, 2000);
  ASSERT_TRUE(server);
  // The side that closes first keeps the port in TIME_WAIT.
  CloseSocket(server);
  CloseSocket(listener);
  CloseSocket(client);

  auto again = CreateTCPSocket();
  EXPECT_TRUE(BindSocket(again, port));
  EXPECT_TRUE(SocketListen(again, 5));
}

TEST(Sockets, ConnectToAClosedPortFailsQuickly) {
  auto probe = CreateTCPSocket();
  ASSERT_TRUE(BindSocket(probe, 0));
  const int port = SocketLocalPort(probe);  // bound, never listening: nobody answers there
  auto s = CreateTCPSocket();
  const auto t = Clock::now();
  EXPECT_FALSE(ConnectSocket(s, kLoopback, port));
  // Refused at once, not given up after the connect's limit of 21 s; the rest is room for a
  // loaded machine.
  EXPECT_LT(MsSince(t), 5000);
  EXPECT_FALSE(SocketConnected(s));
}

TEST(Sockets, ClosedSocketStaysClosedAndEveryCallFailsAtOnce) {
  auto listener = Listener();
  ASSERT_TRUE(listener);
  auto s = CreateTCPSocket();
  CloseSocket(s);
  CloseSocket(s);
  const auto t = Clock::now();
  EXPECT_FALSE(s->IsOpen());
  EXPECT_FALSE(ConnectSocket(s, kLoopback, SocketLocalPort(listener)));
  EXPECT_FALSE(BindSocket(s, 0));
  EXPECT_FALSE(SocketListen(s, 5));
  EXPECT_EQ(SocketAccept(s, 1000), nullptr);
  EXPECT_EQ(s->Send("abc"), 0);
  std::string got;
  EXPECT_EQ(s->Recv(got, 10), 0);
  EXPECT_FALSE(SocketConnected(s));
  EXPECT_EQ(SocketReadAvail(s), 0);
  EXPECT_EQ(SocketLocalPort(s), 0);
  EXPECT_EQ(SocketRemoteIP(s), 0);
  // Below the accept's time-out of 1 s, which a call that did not fail at once would wait.
  EXPECT_LT(MsSince(t), 500);
  EXPECT_EQ(SocketAccept(listener, 0), nullptr);  // the refused attempt never reached it

  auto u = CreateUDPSocket();
  CloseSocket(u);
  int ip = 0, port = 0;
  EXPECT_EQ(u->SendTo("x", kLoopback, 9), 0);
  EXPECT_EQ(u->RecvFrom(got, ip, port), -1);
  EXPECT_FALSE(SocketConnected(u));
}

TEST(Sockets, NullSocketsFailInTheFreeFunctions) {
  TSocketPtr none;
  EXPECT_FALSE(BindSocket(none, 0));
  EXPECT_FALSE(ConnectSocket(none, kLoopback, 1));
  EXPECT_FALSE(SocketListen(none, 1));
  EXPECT_EQ(SocketAccept(none, 0), nullptr);
  EXPECT_FALSE(SocketConnected(none));
  EXPECT_EQ(SocketReadAvail(none), 0);
  EXPECT_EQ(SocketLocalPort(none), 0);
  EXPECT_EQ(SocketRemoteIP(none), 0);
  EXPECT_EQ(SocketRemotePort(none), 0);
  SetTCPNoDelay(none, 1);
  CloseSocket(none);
}

TEST(Sockets, NeverConnectedTcpSocketIsNotConnectedButStaysOpen) {
  auto s = CreateTCPSocket();
  EXPECT_FALSE(SocketConnected(s));
  EXPECT_TRUE(s->IsOpen());
  auto listener = Listener();
  ASSERT_TRUE(listener);
  auto c = CreateTCPSocket();
  ASSERT_TRUE(ConnectSocket(c, kLoopback, SocketLocalPort(listener)));
  // A listener with a connection waiting is readable with 0 bytes: it must not be closed.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(SocketConnected(listener));
  EXPECT_NE(SocketAccept(listener, 1000), nullptr);
}

TEST(Sockets, EmptyDatagramIsTakenAndTheNextOneFollows) {
  auto rx = CreateUDPSocket();
  ASSERT_TRUE(BindSocket(rx, 0));
  auto tx = CreateUDPSocket();
  ASSERT_TRUE(BindSocket(tx, 0));
  const int rxPort = SocketLocalPort(rx);
  std::string got = "old";
  int ip = 0, port = 0;
  EXPECT_EQ(rx->RecvFrom(got, ip, port), -1);

  EXPECT_EQ(tx->SendTo("", kLoopback, rxPort), 0);
  EXPECT_EQ(tx->SendTo("abc", kLoopback, rxPort), 3);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(SocketReadAvail(rx), 0);  // the empty one is first: nothing counted
  EXPECT_EQ(rx->RecvFrom(got, ip, port), 0);
  EXPECT_EQ(got, "");
  EXPECT_EQ(ip, kLoopback);
  EXPECT_EQ(port, SocketLocalPort(tx));
  EXPECT_EQ(SocketReadAvail(rx), 3);
  EXPECT_EQ(rx->RecvFrom(got, ip, port), 3);
  EXPECT_EQ(got, "abc");
  EXPECT_EQ(rx->RecvFrom(got, ip, port), -1);
  // An empty datagram does not close a UDP socket through the connected test.
  tx->SendTo("", kLoopback, rxPort);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(SocketConnected(rx));
}

TEST(Sockets, LargestDatagramArrivesWhole) {
  auto rx = CreateUDPSocket();
  ASSERT_TRUE(BindSocket(rx, 0));
  auto tx = CreateUDPSocket();
  std::string big(65507, 'q');
  big.back() = 'z';
  ASSERT_EQ(tx->SendTo(big, kLoopback, SocketLocalPort(rx)), 65507);
  std::string got;
  int ip = 0, port = 0;
  for (int i = 0; i < 100 && rx->RecvFrom(got, ip, port) < 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(got == big);
  EXPECT_EQ(tx->SendTo(std::string(70000, 'q'), kLoopback, SocketLocalPort(rx)), 0);
}

TEST(Sockets, SocketsAreNotInheritedByPrograms) {
  const int before = InheritableFds();
  auto listener = Listener();
  ASSERT_TRUE(listener);
  auto client = CreateTCPSocket();
  ASSERT_TRUE(ConnectSocket(client, kLoopback, SocketLocalPort(listener)));
  auto server = SocketAccept(listener, 2000);
  ASSERT_TRUE(server);
  auto udp = CreateUDPSocket();
  EXPECT_EQ(InheritableFds(), before);
}

TEST(Sockets, HostIpResolvesNamesDottedTextAndThisMachine) {
  EXPECT_EQ(HostIp("127.0.0.1"), kLoopback);
  EXPECT_EQ(HostIp("192.0.2.20"), -1073741292);
  EXPECT_EQ(HostIp("localhost"), kLoopback);
  EXPECT_EQ(HostIp("127.0.0.1", 1), 0);
  EXPECT_EQ(HostIp("127.0.0.1", -1), 0);
  const int mine = HostIp("");
  ASSERT_NE(mine, 0);
  // Either an address others can reach, or loopback itself when there is none.
  EXPECT_TRUE((static_cast<unsigned>(mine) >> 24) != 127 || mine == kLoopback) << DottedIP(mine);
}

TEST(Sockets, DottedIPWritesFourDecimalBytes) {
  const struct {
    int ip;
    const char* text;
  } cases[] = {{kLoopback, "127.0.0.1"}, {0, "0.0.0.0"}, {-1, "255.255.255.255"},
               {-1073741292, "192.0.2.20"}, {167772162, "10.0.0.2"}, {1684605445, "100.105.10.5"}};
  for (const auto& c : cases) EXPECT_EQ(DottedIP(c.ip), c.text);
}

}  // namespace

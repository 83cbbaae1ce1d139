// Helpers of the session tests: whole frames and datagrams read off raw sockets, the update
// cycle pumped until something holds, a library host on a free port, and a raw joiner that
// speaks the wire byte for byte.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "OxNet_Commands_Basic.h"
#include "oxnet_fixture.h"

namespace oxtest {

inline void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Calls the update cycle until pred holds; false after about two seconds of real time.
template <class Pred>
bool PumpUntil(Pred pred, int ms = 2000) {
  for (int i = 0; i < ms; ++i) {
    OxNet->Update();
    if (pred()) return true;
    SleepMs(1);
  }
  return false;
}

// A few cycles with a pause after each, for what should arrive and be handled.
inline void Pump(int cycles = 5) {
  for (int i = 0; i < cycles; ++i) {
    OxNet->Update();
    SleepMs(2);
  }
}

// One whole frame, length field included, taken off a connection; "" when none comes
// within two seconds.
inline std::string ReadFrame(const TSocketPtr& s) {
  if (!WaitForBytes(s, 2)) return "";
  std::string length;
  s->Recv(length, 2);
  const int payload = OxNetPack::StringToShort(length);
  if (payload <= 0) return length;
  if (!WaitForBytes(s, payload)) return "";
  std::string rest;
  s->Recv(rest, payload);
  return length + rest;
}

// One datagram; "" when none comes within two seconds.
inline std::string ReadDatagram(const TSocketPtr& s, int* fromPort = nullptr) {
  for (int i = 0; i < 400; ++i) {
    std::string got;
    int ip = 0, port = 0;
    if (s->RecvFrom(got, ip, port) >= 0) {
      if (fromPort) *fromPort = port;
      return got;
    }
    SleepMs(5);
  }
  return "";
}

// Waits up to two seconds until what `from` has sent on loopback has been queued for its
// receivers: loopback hands on one socket's datagrams in the order sent, so one more to a
// probe marks the end. False when the probe never came.
inline bool DatagramsArrived(const TSocketPtr& from) {
  TSocketPtr probe = MakeUdp();
  from->SendTo("", kLoopback, SocketLocalPort(probe));
  std::string got;
  int ip = 0, port = 0;
  for (int i = 0; i < 2000; ++i) {
    if (probe->RecvFrom(got, ip, port) >= 0) return true;
    SleepMs(1);
  }
  return false;
}

// Whether anything at all waits on s after a short pause (a datagram or stream bytes).
inline bool Silent(const TSocketPtr& s) {
  SleepMs(30);
  if (s->kind() == TSocket::Kind::TCP) return SocketReadAvail(s) == 0;
  std::string got;
  int ip = 0, port = 0;
  return s->RecvFrom(got, ip, port) < 0;
}

// Whether the host closed this end's connection (what it sent before is read and dropped);
// false when it is still open after about a second.
inline bool ClosedByHost(const TSocketPtr& s) {
  for (int i = 0; i < 200; ++i) {
    std::string unread;
    s->Recv(unread, 1 << 16);
    if (!SocketConnected(s)) return true;
    SleepMs(5);
  }
  return false;
}

// A frame as a joiner writes it: length field, ToID, type, FromID, then the data.
inline std::string Frame(int toID, int type, int fromID, const std::string& data) {
  const std::string payload = OxNetPack::ZInt(toID) + OxNetPack::ZInt(type) + OxNetPack::ZInt(fromID) + data;
  return OxNetPack::ShortToString(static_cast<int>(payload.size())) + payload;
}

// The packed integer number n of a frame's payload (after its length field).
inline int FrameInt(const std::string& frame, int n) { return OxNetPack::GetIntNR(frame.substr(2), n); }

// A joiner program played with raw sockets: a connection to the host and a UDP socket on the
// same port number, as the library's own joiners hold them.
struct RawJoiner {
  TSocketPtr tcp, udp;
  int id = 0;
  std::string welcome;

  // localIP: the loopback address that the program seems to be on (0: the system's choice).
  bool Connect(int port, int localPort = 0, int localIP = 0) {
    tcp = CreateTCPSocket();
    if (!BindSocket(tcp, localPort, localIP) || !ConnectSocket(tcp, kLoopback, port)) return false;
    SetTCPNoDelay(tcp, 1);
    udp = CreateUDPSocket();
    BindSocket(udp, SocketLocalPort(tcp), localIP);
    return true;
  }
  int Port() const { return SocketLocalPort(tcp); }
  bool Send(const std::string& bytes) { return tcp->Send(bytes) == static_cast<int>(bytes.size()); }
  void Request(const std::string& name, const std::string& info = "") {
    Send(Frame(1, OrvexNet::MSG_NewClient, -1, OxNetPack::ZString(name) + OxNetPack::ZString(info)));
  }
};

// A library host over TCP on a port whose TCP and UDP numbers are both free.
class TcpHostSession : public OxNetTest {
 protected:
  void SetUp() override {
    OxNetTest::SetUp();
    OxNet_SetName("Player");
    for (int p = 23000 + (static_cast<int>(::getpid()) * 37) % 20000, tries = 0; tries < 200; ++p, ++tries) {
      if (OxNet_HostTCP(p) == 1 && OxNetMy->UDP_Socket) {
        port = p;
        break;
      }
    }
    ASSERT_NE(port, 0);
    log.clear();
  }

  // A raw joiner that asked to join and was welcomed; its id is the welcome's type.
  RawJoiner Admit(const std::string& name) {
    RawJoiner j;
    EXPECT_TRUE(j.Connect(port));
    PumpUntil([&] { return !OxNet->PendingTCP.empty(); });
    j.Request(name);
    PumpUntil([&] { return SocketReadAvail(j.tcp) > 0; });
    j.welcome = ReadFrame(j.tcp);
    j.id = FrameInt(j.welcome, 1);
    return j;
  }

  int port = 0;
};

}  // namespace oxtest

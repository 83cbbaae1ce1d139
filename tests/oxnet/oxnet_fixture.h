// Shared helpers of the networking library's tests: byte texts, a captured debug log, a
// fake clock with fresh module globals, and loopback sockets.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "OxNet_Core.h"
#include "clock.h"
#include "debuglog.h"
#include "socket.h"

namespace oxtest {

constexpr int kLoopback = 0x7F000001;

// A text from byte values.
inline std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s;
}

// Upper-case hex bytes separated by blanks, for readable failures ("00 08 80").
inline std::string Hex(const std::string& s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Every module global fresh, the fake clock installed and the debug log captured.
class OxNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OxNet_ResetModule();
    SetClock(&clock);
    SetDebugLogSink([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    OxNet_ResetModule();
    SetDebugLogSink(nullptr);
    SetClock(nullptr);
  }
  // The network object with its own record, ready for records to be made.
  OrvexNet& Net() {
    OrvexNet::OpenNetworkInterface();
    return *OxNet;
  }
  // Payloads waiting on the public list, newest first.
  static std::vector<std::string> PublicData() {
    std::vector<std::string> out;
    for (const auto& m : OxNetList) out.push_back(m->Data);
    return out;
  }

  FakeClock clock{5000};
  std::vector<std::string> log;
};

// Waits up to two seconds for n bytes to be waiting on s.
inline bool WaitForBytes(const TSocketPtr& s, int n) {
  for (int i = 0; i < 400; ++i) {
    if (SocketReadAvail(s) >= n) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Everything waiting on a connection, after a short wait for it to arrive.
inline std::string Drain(const TSocketPtr& s, int expected) {
  WaitForBytes(s, expected);
  std::string out;
  s->Recv(out, 1 << 16);
  return out;
}

// A connected TCP pair on loopback: `near` is the side the library reads or writes.
struct TcpPair {
  TSocketPtr near, far;
};

inline TcpPair MakeTcpPair() {
  TcpPair p;
  TSocketPtr listener = CreateTCPSocket();
  if (!BindSocket(listener, 0) || !SocketListen(listener, 5)) return p;
  p.far = CreateTCPSocket();
  if (!ConnectSocket(p.far, kLoopback, SocketLocalPort(listener))) return p;
  p.near = SocketAccept(listener, 2000);
  CloseSocket(listener);
  return p;
}

// A UDP socket bound to a free loopback port.
inline TSocketPtr MakeUdp() {
  TSocketPtr s = CreateUDPSocket();
  BindSocket(s, 0);
  return s;
}

// A TCP host (own id 1) with joiners 2 and 3 (records 1, 2, 3). Each joiner's record holds
// the host's end of a loopback connection; pairs[i].far is that joiner program's end.
class TcpHostWithTwoJoiners : public OxNetTest {
 protected:
  void SetUp() override {
    OxNetTest::SetUp();
    Net();
    OxNetMy->Net_ID = 1;
    OxNetMy->IP = kLoopback;
    OxNet->Host = OxNet->Me;
    OxNetHost = OxNet->Host;
    OxNet->MeHost = 1;
    OxNet->Allow_TCP = 1;
    for (int i = 0; i < 2; ++i) {
      pairs[i] = MakeTcpPair();
      ASSERT_TRUE(pairs[i].near && pairs[i].far);
      rec[i] = OxNetClient::Create(i + 2, kLoopback, SocketLocalPort(pairs[i].far), "", "");
      rec[i]->TCP_Socket = pairs[i].near;
    }
  }

  TcpPair pairs[2];
  OxNetClientPtr rec[2];
};

}  // namespace oxtest

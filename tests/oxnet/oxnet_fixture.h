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
  bool Logged(const std::string& line) const {
    for (const auto& l : log)
      if (l == line) return true;
    return false;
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

}  // namespace oxtest

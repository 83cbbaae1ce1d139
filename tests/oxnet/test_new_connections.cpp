// A TCP host's new connections: read side by side until their first frame, which must be a
// join request; closed when their peer goes or stays silent; bounded per address and in all,
// so that silent connections, however many, keep no joiner from another address waiting.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "session_fixture.h"

using oxtest::Bytes;
using oxtest::kLoopback;

namespace {

// 127.0.0.n: every address of 127/8 is this machine, so each can play another program's.
int Loopback(int n) { return 0x7F000000 + n; }

class NewConnections : public oxtest::TcpHostSession {
 protected:
  // A connection from `ip` that sends nothing.
  TSocketPtr Silent(int ip) {
    TSocketPtr s = CreateTCPSocket();
    EXPECT_TRUE(BindSocket(s, 0, ip) && ConnectSocket(s, kLoopback, port));
    return s;
  }
  // Cycles until the host holds `n` new connections; false when it never does.
  static bool Waiting(size_t n) {
    return oxtest::PumpUntil([n] { return OxNet->PendingTCP.size() == n; });
  }
  // Cycles until the host has closed this end's connection; false when it never does.
  static bool ClosedByHost(const TSocketPtr& s) {
    return oxtest::PumpUntil([&s] { return !SocketConnected(s); });
  }
};

// The join request that RawJoiner::Request sends, as bytes.
std::string JoinRequest(const std::string& name) {
  return oxtest::Frame(1, OrvexNet::MSG_NewClient, -1, OxNetPack::ZStrings({name, ""}));
}

TEST_F(NewConnections, FirstFrameIsReadNoEarlierThanTheCycleAfterItsAccept) {
  oxtest::RawJoiner a;
  ASSERT_TRUE(a.Connect(port));
  a.Request("Ann");
  oxtest::SleepMs(20);  // the request waits before the host has accepted
  ASSERT_TRUE(Waiting(1));
  ASSERT_TRUE(oxtest::WaitForBytes(OxNet->PendingTCP[0].Socket, static_cast<int>(JoinRequest("Ann").size())));
  EXPECT_EQ(OxNetClient::ClientCount, 1);  // the accept's own cycle did not read it
  OxNet->Update();
  EXPECT_TRUE(OxNet->PendingTCP.empty());
  EXPECT_FALSE(OxNet->NewTCP);  // taken over by the new record
  EXPECT_EQ(OxNetClient::ClientCount, 2);
  EXPECT_EQ(oxtest::FrameInt(oxtest::ReadFrame(a.tcp), 1), 2);
}

TEST_F(NewConnections, FramesRightBehindTheJoinRequestAreTheNewPeersFirst) {
  oxtest::RawJoiner a;
  ASSERT_TRUE(a.Connect(port));
  ASSERT_TRUE(Waiting(1));
  // One write: the receive that takes the request takes the frames behind it too. The
  // second one is cut, and its last byte comes later.
  const std::string second = oxtest::Frame(1, 5, 2, "y");
  a.Send(JoinRequest("Ann") + oxtest::Frame(1, 5, 2, "x") + second.substr(0, 5));
  ASSERT_TRUE(oxtest::PumpUntil([] { return OxNetList.Count() == 2; }));  // the event and "x"
  a.Send(second.substr(5));
  ASSERT_TRUE(oxtest::PumpUntil([] { return OxNetList.Count() == 3; }));
  std::vector<std::string> got;
  for (const auto& m : OxNetList) got.push_back(std::to_string(m->MType) + ":" + m->Data);
  EXPECT_EQ(got, (std::vector<std::string>{"5:y", "5:x", "-3:Ann"}));
}

TEST_F(NewConnections, AnIncompleteFirstFrameHoldsUpNoOtherJoiner) {
  oxtest::RawJoiner a, b;
  ASSERT_TRUE(a.Connect(port));
  ASSERT_TRUE(Waiting(1));
  // Its length field is taken, so a payload length waits for this connection alone.
  a.Send(JoinRequest("Ann").substr(0, 4));
  oxtest::Pump(3);
  ASSERT_TRUE(b.Connect(port));
  b.Request("Bob");
  ASSERT_TRUE(oxtest::PumpUntil([] { return OxNetClient::ClientCount == 2; }));
  EXPECT_EQ(OxNetClient::GetNamebyID(2), "Bob");

  a.Send(JoinRequest("Ann").substr(4));
  ASSERT_TRUE(oxtest::PumpUntil([] { return OxNetClient::ClientCount == 3; }));
  EXPECT_EQ(OxNetClient::GetNamebyID(3), "Ann");
  EXPECT_EQ(oxtest::FrameInt(oxtest::ReadFrame(a.tcp), 1), 3);
}

TEST_F(NewConnections, ASilentConnectionIsClosedOnlyAfterTheDisconnectTime) {
  oxtest::RawJoiner silent;
  ASSERT_TRUE(silent.Connect(port));
  ASSERT_TRUE(Waiting(1));
  clock.Advance(OxNet->DisconnectTime);
  oxtest::Pump(5);
  ASSERT_EQ(OxNet->PendingTCP.size(), 1u);  // exactly the limit: kept
  EXPECT_EQ(SocketRemotePort(OxNet->PendingTCP[0].Socket), silent.Port());
  clock.Advance(1);
  EXPECT_TRUE(Waiting(0));
  EXPECT_TRUE(ClosedByHost(silent.tcp));
  EXPECT_EQ(OxNetClient::ClientCount, 1);
}

TEST_F(NewConnections, PeerThatClosesOrSpeaksFirstWithAnotherTypeIsDropped) {
  const struct {
    const char* what;
    std::string bytes;  // empty: the peer closes
  } cases[] = {
      {"peer closes before its first frame", ""},
      {"first frame of an application type", oxtest::Frame(1, 5, -1, "abc")},
      {"first frame of another internal type", oxtest::Frame(1, -55, -1, "Eve")},
      {"first frame of a refusal code", oxtest::Frame(1, -8, -1, "")},
      {"first frame without a whole header", Bytes({0x00, 0x04, 0x82, 0x01})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    oxtest::RawJoiner j;
    ASSERT_TRUE(j.Connect(port));
    ASSERT_TRUE(Waiting(1));
    if (c.bytes.empty())
      j.tcp->Close();
    else
      j.Send(c.bytes);
    EXPECT_TRUE(Waiting(0));
    if (!c.bytes.empty()) {
      EXPECT_TRUE(ClosedByHost(j.tcp));
    }
    EXPECT_EQ(OxNetClient::ClientCount, 1);
    EXPECT_TRUE(OxNetList.IsEmpty());
    EXPECT_TRUE(OxNet->InternalMsgList.IsEmpty());
  }
  oxtest::RawJoiner ok = Admit("Ann");
  EXPECT_EQ(ok.id, 2);
}

TEST_F(NewConnections, FourProgramsOnOneAddressJoinAtOnceAndAFifthPushesOutTheOldest) {
  // Older than all of them, from another address: not theirs to push out.
  TSocketPtr other = Silent(Loopback(2));
  ASSERT_TRUE(Waiting(1));
  oxtest::RawJoiner j[5];
  for (auto& one : j) ASSERT_TRUE(one.Connect(port, 0, Loopback(1)));
  ASSERT_TRUE(ClosedByHost(j[0].tcp));
  EXPECT_EQ(OxNet->PendingTCP.size(), 5u);
  EXPECT_TRUE(SocketConnected(other));
  for (int i = 1; i < 5; ++i) j[i].Request("P" + std::to_string(i));
  ASSERT_TRUE(oxtest::PumpUntil([] { return OxNetClient::ClientCount == 5; }));
  for (int i = 1; i < 5; ++i) {
    SCOPED_TRACE(i);
    const int id = oxtest::FrameInt(oxtest::ReadFrame(j[i].tcp), 1);
    EXPECT_GE(id, 2);
    EXPECT_EQ(OxNetClient::GetNamebyID(id), "P" + std::to_string(i));
  }
}

TEST_F(NewConnections, PastTheBoundInAllTheOldestOfAllIsClosed) {
  // One connection from each of more addresses than the host reads at once.
  std::vector<TSocketPtr> silent;
  for (int n = 2; n < 2 + OrvexNet::MaxPendingTCP; ++n) {
    silent.push_back(Silent(Loopback(n)));
    OxNet->Update();  // keeps the listen queue from filling
  }
  ASSERT_TRUE(Waiting(OrvexNet::MaxPendingTCP));
  oxtest::RawJoiner late;
  ASSERT_TRUE(late.Connect(port, 0, Loopback(2 + OrvexNet::MaxPendingTCP)));
  late.Request("Late");
  EXPECT_TRUE(ClosedByHost(silent[0]));
  ASSERT_TRUE(oxtest::PumpUntil([] { return OxNetClient::ClientCount == 2; }));
  EXPECT_EQ(OxNetClient::GetNamebyID(2), "Late");
  // Only the oldest went: the next oldest is still read.
  EXPECT_TRUE(SocketConnected(silent[1]));
  EXPECT_EQ(OxNet->PendingTCP.size(), silent.size() - 1);
}

// Real time is the point here: the fake clock never reaches the disconnect time, so only the
// bounds keep the silent connections from holding the joiners up.
TEST_F(NewConnections, SilentFloodFromOneAddressKeepsNoJoinerFromAnotherWaiting) {
  using Wall = std::chrono::steady_clock;
  constexpr int kSilentPerCycle = 3, kSilentInAll = 240, kJoiners = 5;
  std::vector<TSocketPtr> silent;
  std::vector<oxtest::RawJoiner> joiners(kJoiners);
  std::vector<Wall::time_point> started(kJoiners);
  std::vector<long long> waitedMs(kJoiners, -1);
  int begun = 0, welcomed = 0;
  const Wall::time_point end = Wall::now() + std::chrono::seconds(15);
  for (int cycle = 0; welcomed < kJoiners && Wall::now() < end; ++cycle) {
    // More connections each cycle than one accept a cycle could ever keep up with.
    for (int i = 0; i < kSilentPerCycle && static_cast<int>(silent.size()) < kSilentInAll; ++i)
      silent.push_back(Silent(Loopback(1)));
    // A joiner from the next address every 12 cycles, while the flood runs.
    if (begun < kJoiners && cycle == 10 + 12 * begun) {
      started[begun] = Wall::now();
      ASSERT_TRUE(joiners[begun].Connect(port, 0, Loopback(2 + begun)));
      joiners[begun].Request("J" + std::to_string(begun));
      ++begun;
    }
    OxNet->Update();
    for (int k = 0; k < begun; ++k) {
      if (waitedMs[k] >= 0 || SocketReadAvail(joiners[k].tcp) == 0) continue;
      waitedMs[k] = std::chrono::duration_cast<std::chrono::milliseconds>(Wall::now() - started[k]).count();
      joiners[k].id = oxtest::FrameInt(oxtest::ReadFrame(joiners[k].tcp), 1);
      ++welcomed;
    }
    oxtest::SleepMs(2);
  }
  for (int k = 0; k < kJoiners; ++k) {
    SCOPED_TRACE("joiner from 127.0.0." + std::to_string(2 + k));
    EXPECT_GE(waitedMs[k], 0) << "never welcomed";
    // A welcome takes a few cycles (tens of ms here); behind silent connections a joiner would
    // wait the 10 s that they are given. 3 s leave room for a loaded machine or the sanitizer
    // build.
    EXPECT_LE(waitedMs[k], 3000);
    EXPECT_EQ(joiners[k].id, 2 + k);
  }
  RecordProperty("LongestWaitMs", static_cast<int>(*std::max_element(waitedMs.begin(), waitedMs.end())));
  // What stays waiting is the silent address's own few.
  for (const auto& p : OxNet->PendingTCP) EXPECT_EQ(p.IP, Loopback(1));
  EXPECT_LE(OxNet->PendingTCP.size(), static_cast<size_t>(OrvexNet::MaxPendingPerIP));
}

}  // namespace

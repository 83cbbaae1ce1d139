// The update cycle: rate windows, the dispatch of internal messages (and what no handler
// keeps), the datagram count trace, and a host whose listener could not be made.
#include <gtest/gtest.h>

#include <algorithm>

#include "session_fixture.h"

using oxtest::Bytes;
using oxtest::Hex;
using oxtest::kLoopback;

namespace {

// The group is built directly in the module's globals rather than by a handshake, so a test can
// queue an internal message from a chosen id and see what a cycle makes of it.
class Cycle : public oxtest::OxNetTest {
 protected:
  // A joiner (own id 2) or a host (own id 1) over TCP, with records 1 to 3 and no sockets.
  void Group(bool host) {
    Net();
    OxNet->Allow_TCP = 1;
    OxNet->MeHost = host ? 1 : 0;
    OxNetMy->Net_ID = host ? 1 : 2;
    // The own record already exists, so the loop adds two and the group has the three that the
    // tests count. It has to run before Host is set, because a joiner looks up record 1 there.
    for (int id = 1; id <= 3; ++id)
      if (id != OxNetMy->Net_ID) OxNetClient::Create(id, kLoopback, 4000 + id, "P" + std::to_string(id), "");
    OxNet->Host = host ? OxNet->Me : OxNetClient::GetbyID(1);
    OxNetHost = OxNet->Host;
  }
  static void Internal(int type, int from, const std::string& data) {
    // AddInternal only queues the message; it is handled in the next OxNet->Update(). The sender's
    // port, 4000 + from, matches the one Group gives that record.
    OxNetMessage::Create(type, from, 0, 0, data, kLoopback, 4000 + from)->AddInternal();
  }
};

TEST_F(Cycle, RateWindowsCloseEveryTwoSecondsWithBytesASecondRoundedUp) {
  Net();
  OxNet->Update();  // the first cycle closes both windows at once
  EXPECT_EQ(OxNet->BytesReceivedLastSec, 0);
  // Both windows now end at 7000, which is the time of this cycle, 5000, plus 2000.
  EXPECT_EQ(OxNet->BytesReceiveTime, 7000);
  EXPECT_EQ(OxNet->BytesSendTime, 7000);
  const struct {
    int advance, received, sent;
    int receiveRate, sendRate, mostReceived;
  } cases[] = {
      {1999, 5, 4, 0, 0, 0},  // the window is still open
      {1, 0, 0, 3, 2, 3},     // 5 bytes: 3 a second; 4 bytes: 2
      {2000, 2, 1, 1, 1, 3},  // the highest stays
      {2500, 9, 0, 5, 0, 5},  // a late cycle closes the window and starts one from itself
  };
  for (const auto& c : cases) {
    // Counts are added, not set, so bytes carry over while a window stays open: the 5 received in
    // the first case give (5 + 1) / 2 = 3 when the second closes it.
    OxNet->BytesReceiveCount += c.received;
    OxNet->BytesSentCount += c.sent;
    clock.Advance(c.advance);
    OxNet->Update();
    EXPECT_EQ(OxNet->BytesReceivedLastSec, c.receiveRate);
    EXPECT_EQ(OxNet->BytesSentLastSec, c.sendRate);
    EXPECT_EQ(OxNet->MostBytesReceivedSec, c.mostReceived);
  }
  // The last cycle runs at 11500 for a window that ended at 11000, so the next one ends at 13500
  // and not at 13000.
  EXPECT_EQ(OxNet->BytesReceiveTime, MilliSecs() + 2000);
  EXPECT_EQ(OxNet->BytesReceiveCount, 0);
}

TEST_F(Cycle, MessagesThatNoHandlerKeepsAreLoggedOnceAndDropped) {
  Group(false);
  const struct {
    const char* what;
    int type, from;
    std::string data;
    std::string line;
  } cases[] = {
      {"a type without a handler", -53, 3, "", "Internal message of type -53 from ID 3 has no handler; dropped"},
      {"a drop notice from a joiner", -61, 3, OxNetPack::ZInt(1), "Disconnect from someone who is not really the host"},
      {"a leave on a joiner from a joiner", -63, 3, OxNetPack::ZInt(1),
       "Disconnect from someone who is not really the host"},
      {"a ping answer whose record is gone", -58, 7, OxNetPack::ZInt(2), "Cannot find clientID 7 this ping was from"},
  };
  // The answer matches a pending ping to 7, whose record has gone since.
  OxNetClientPtr seven = OxNetClient::Create(7, kLoopback, 4007, "", "");
  OxNetPing::SendPing(7, 0);
  // Removed only after the ping went out, so the ping is still pending when the answer's sender
  // can no longer be found.
  seven->Remove();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    Internal(c.type, c.from, c.data);
    OxNet->Update();
    // A message still queued after the first cycle would be logged again here, and the exact
    // comparison of the log would fail.
    OxNet->Update();
    EXPECT_TRUE(OxNet->InternalMsgList.IsEmpty());
    EXPECT_EQ(log, std::vector<std::string>{c.line});
    EXPECT_EQ(OxNetClient::ClientCount, 3);
  }
}

TEST_F(Cycle, DispatchByTypeAndRole) {
  const struct {
    const char* what;
    bool host;
    int type, from;
    std::string data;
    int event, eventFrom;  // 0: no event
    int recordsLeft;
  } cases[] = {
      {"drop notice from the host, on a joiner", false, -61, 1, OxNetPack::ZInt(3), -4, 3, 2},
      {"drop notice on a host goes to the same handler", true, -61, 1, OxNetPack::ZInt(3), -4, 3, 2},
      {"leave on a host: the sender leaves", true, -63, 3, "", -1, 3, 2},
      {"leave on a joiner: the host names who left", false, -63, 1, OxNetPack::ZInt(3), -1, 3, 2},
      {"announcement on a joiner", false, -64, 1, OxNetPack::ZInts({4, kLoopback, 4004}) + "\x80\x80", -3, 4, 4},
      {"join request on a TCP host outside a new connection", true, -64, 2, "\x80\x80", 0, 0, 3},
      {"new host", false, -60, 3, "", -2, 3, 3},
      {"name update", false, -55, 3, "Zed", 0, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases remove and add records and leave events behind, so each starts from a fresh module.
    OxNet_ResetModule();
    Group(c.host);
    Internal(c.type, c.from, c.data);
    OxNet->Update();
    EXPECT_TRUE(OxNet->InternalMsgList.IsEmpty());
    if (c.event != 0) {
      ASSERT_EQ(OxNetList.Count(), 1);
      EXPECT_EQ(OxNetList.First()->MType, c.event);
      // The event names who it is about, not who sent the message: a drop notice from 1 carrying 3
      // is reported from 3.
      EXPECT_EQ(OxNetList.First()->From, c.eventFrom);
    } else {
      EXPECT_TRUE(OxNetList.IsEmpty());
    }
    EXPECT_EQ(OxNet->ClientList.Count(), c.recordsLeft);
  }
}

TEST_F(Cycle, WalkSurvivesAHandlerThatEmptiesTheList) {
  Group(false);
  Internal(-62, 1, "");  // kicked: the group is left and the list emptied
  // Queued behind the kick, so the walk still has a message ahead of it when the handler empties
  // the list.
  Internal(-55, 3, "late");
  OxNet->Update();
  EXPECT_TRUE(OxNet->InternalMsgList.IsEmpty());
  EXPECT_TRUE(OxNet->ClientList.IsEmpty());
}

TEST_F(Cycle, DatagramCountTraceOnlyFromTwoDatagrams) {
  Group(false);
  OxNetMy->UDP_Socket = oxtest::MakeUdp();
  OxNetDebugReceive = 1;
  TSocketPtr peer = oxtest::MakeUdp();
  OxNetClient::GetbyID(3)->IP = kLoopback;
  const std::string datagram = Bytes({0x84, 0x8A, 0x86, 0x80, 'x'});
  for (int n : {1, 2, 3}) {
    SCOPED_TRACE(n);
    log.clear();
    for (int i = 0; i < n; ++i) peer->SendTo(datagram, kLoopback, SocketLocalPort(OxNetMy->UDP_Socket));
    // Real time has to pass for the sockets, so that a single cycle finds all n datagrams.
    oxtest::SleepMs(20);
    OxNet->Update();
    const std::string line = "[Update] Got " + std::to_string(n) + " Messages this frame!";
    EXPECT_EQ(std::count(log.begin(), log.end(), line), n >= 2 ? 1 : 0);
    EXPECT_EQ(OxNetList.Count(), n);
    OxNetList.Clear();
  }
}

TEST_F(Cycle, HostOnAPortInUseFailsAndItsCyclesAcceptNothing) {
  TSocketPtr holder = CreateTCPSocket();
  // Port 0 lets the system pick a free port, which the listening holder then keeps occupied for
  // HostTCP.
  ASSERT_TRUE(BindSocket(holder, 0));
  ASSERT_TRUE(SocketListen(holder, 1));
  Net();
  EXPECT_EQ(OxNet->HostTCP(SocketLocalPort(holder)), 0);
  EXPECT_FALSE(OxNetMy->TCP_Socket);
  OxNet_Update();
  EXPECT_TRUE(OxNet->PendingTCP.empty());
}

}  // namespace

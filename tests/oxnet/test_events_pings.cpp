// Library events and pings: the handlers of kicks, new hosts, names, drops and leaves with
// their log lines and events; ping numbers, round trips and latency; routed pings; and the
// liveness test on a fake clock.
#include <gtest/gtest.h>

#include "session_fixture.h"

using oxtest::Bytes;
using oxtest::Hex;
using oxtest::kLoopback;

namespace {

// A joiner (own id 2, named Me) with the host record 1 and a record of peer 3.
class JoinerEvents : public oxtest::OxNetTest {
 protected:
  void SetUp() override {
    OxNetTest::SetUp();
    Net();
    OxNetMy->Net_ID = 2;
    OxNetMy->Name = "Me";
    OxNet->Allow_TCP = 1;
    host = OxNetClient::Create(1, kLoopback, 22233, "Host", "");
    OxNet->Host = host;
    OxNetHost = host;
    three = OxNetClient::Create(3, kLoopback, 4003, "Cy", "");
  }
  static void Handle(int type, int from, const std::string& data) {
    OxNetMessage::Create(type, from, 2, 0, data, kLoopback, 22233)->AddInternal();
    OxNet->ReadInternalMessages();
  }
  // The event at the front of the public list, as "type from data".
  static std::string Event() {
    if (OxNetList.IsEmpty()) return "none";
    const OxNetMessagePtr m = OxNetList.First();
    return std::to_string(m->MType) + " " + std::to_string(m->From) + " " + m->Data;
  }
  OxNetClientPtr host, three;
};

TEST_F(JoinerEvents, HandlersTheirLinesAndEvents) {
  const struct {
    const char* what;
    int type, from;
    std::string data;
    std::vector<std::string> lines;
    std::string event;
    int records;  // 3 to begin with
  } cases[] = {
      {"drop notice from the host", -61, 1, OxNetPack::ZInt(3),
       {"2. Someone Disconnected (by timeout).  He's ID ; 3"}, "-4 3 Cy", 2},
      {"drop notice of an id without a record", -61, 1, OxNetPack::ZInt(9),
       {"2. Someone Disconnected (by timeout).  He's ID ; 9"}, "-4 9 ", 3},
      {"drop notice of the host", -61, 1, OxNetPack::ZInt(1),
       {"2. Someone Disconnected (by timeout).  He's ID ; 1", "Host Disconnected"}, "-4 1 Host", 2},
      {"drop notice of the own id", -61, 1, OxNetPack::ZInt(2),
       {"2. Someone Disconnected (by timeout).  He's ID ; 2"}, "-4 2 Me", 2},
      {"drop notice from a joiner", -61, 3, OxNetPack::ZInt(1), {"Disconnect from someone who is not really the host"},
       "none", 3},
      {"leave passed on by the host", -63, 1, OxNetPack::ZInt(3), {" Someone Left the Game.  ID : 3 Port : 22233"},
       "-1 3 Cy", 2},
      {"the host leaves", -63, 1, OxNetPack::ZInt(1), {" Someone Left the Game.  ID : 1 Port : 22233", "Host left"},
       "-1 1 Host", 2},
      {"leave from a joiner", -63, 3, OxNetPack::ZInt(1), {"Disconnect from someone who is not really the host"},
       "none", 3},
      {"kick from a joiner", -62, 3, "", {"Kick from someone who is not really the host"}, "none", 3},
      {"name update from an id without a record", -55, 7, "X", {}, "none", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OxNet_ResetModule();
    SetUp();
    log.clear();
    Handle(c.type, c.from, c.data);
    EXPECT_EQ(log, c.lines);
    EXPECT_EQ(Event(), c.event);
    EXPECT_EQ(OxNet->ClientList.Count(), c.records);
    EXPECT_TRUE(OxNet->InternalMsgList.IsEmpty());
  }
}

TEST_F(JoinerEvents, KickFromTheHostLeavesTheGroup) {
  OxNetMy->UDP_Socket = oxtest::MakeUdp();
  TSocketPtr hostUdp = oxtest::MakeUdp();
  host->UDP_Port = SocketLocalPort(hostUdp);
  oxtest::TcpPair conn = oxtest::MakeTcpPair();
  host->TCP_Socket = conn.near;
  Handle(-62, 1, "");
  EXPECT_EQ(log, std::vector<std::string>{"2. I was kicked! M from ID ; 1"});
  EXPECT_EQ(Hex(oxtest::ReadDatagram(hostUdp)), "82 FD 84 80");
  EXPECT_TRUE(OxNet->ClientList.IsEmpty());
  EXPECT_FALSE(OxNetMy->UDP_Socket);
  EXPECT_FALSE(SocketConnected(host->TCP_Socket));
  EXPECT_TRUE(OxNetList.IsEmpty());
}

TEST_F(JoinerEvents, ConnectionOfARemovedRecordIsClosedThoughTheRecordIsStillHeld) {
  oxtest::TcpPair conn = oxtest::MakeTcpPair();
  host->TCP_Socket = conn.near;
  Handle(-63, 1, OxNetPack::ZInt(1));  // the host leaves; OxNetHost still holds its record
  EXPECT_FALSE(OxNetClient::GetbyID(1));
  EXPECT_FALSE(SocketConnected(conn.far));
}

TEST_F(JoinerEvents, NewHostLeavesTwoRecordsWithIdOne) {
  Handle(-60, 3, "");
  EXPECT_EQ(log, std::vector<std::string>{"2. We have a New Host!! ID; 3"});
  EXPECT_EQ(Event(), "-2 3 3");
  EXPECT_EQ(three->Net_ID, 1);
  EXPECT_EQ(host->Net_ID, 1);
  EXPECT_EQ(OxNetHost, three);
  EXPECT_EQ(OxNet->Host, host);
}

TEST_F(JoinerEvents, NewHostRenamesThePeerAndItsPingsGoWithTheOldId) {
  OxNetPing::SendPing(3, 1);
  OxNetPing::SendPing(1, 1);
  // The handler alone: no peer's new-host message is taken from the network.
  Handle(-60, 3, "");
  EXPECT_EQ(Event(), "-2 3 3");
  EXPECT_EQ(three->Net_ID, 1);
  EXPECT_EQ(OxNetHost, three);
  ASSERT_EQ(OxNetPing::PendingPings->Count(), 1);
  EXPECT_EQ(OxNetPing::PendingPings->First()->ToID, 1);
}

TEST_F(JoinerEvents, OnlyTheNewestPingsToOnePeerWait) {
  OxNetPing::SendPing(1, 1);
  for (int i = 0; i < 10; ++i) OxNetPing::SendPing(3, 1);  // numbers 2 to 20
  std::vector<int> waiting;
  for (const auto& p : *OxNetPing::PendingPings) waiting.push_back(p->ToID * 100 + p->Count);
  EXPECT_EQ(waiting, (std::vector<int>{102, 314, 316, 318, 320}));
  Handle(-58, 3, OxNetPack::ZInt(4));  // answers a ping that no longer waits
  EXPECT_EQ(OxNetPing::ReturnedPings->Count(), 0);
  Handle(-58, 3, OxNetPack::ZInt(20));
  EXPECT_EQ(OxNetPing::ReturnedPings->Count(), 1);
  EXPECT_EQ(three->WaitingPing, 0);
}

TEST_F(JoinerEvents, NameAndInfoUpdatesRenameEveryRecordOfTheSender) {
  OxNetClientPtr again = OxNetClient::Create(3, kLoopback, 4003, "Dup", "");
  Handle(-55, 3, "Bob");
  Handle(-54, 3, "info");
  EXPECT_EQ(three->Name, "Bob");
  EXPECT_EQ(again->Name, "Bob");
  EXPECT_EQ(again->Info, "info");
  EXPECT_EQ(host->Name, "Host");
  EXPECT_TRUE(OxNetList.IsEmpty());
}

TEST_F(JoinerEvents, PingsAreNumberedInStepsOfTwo) {
  std::vector<int> numbers;
  for (int i = 0; i < 33; ++i) {
    ASSERT_EQ(OxNetPing::SendPing(3, 1), 1);
    numbers.push_back(OxNetPing::PendingPings->Last()->Count);
  }
  EXPECT_EQ(numbers.front(), 2);
  EXPECT_EQ(numbers[30], 62);
  EXPECT_EQ(numbers[31], 0);
  EXPECT_EQ(numbers[32], 2);
  EXPECT_EQ(three->PingsTo, 66);
  EXPECT_EQ(OxNetPing::SendPing(9, 1), 0);
}

TEST_F(JoinerEvents, RoundTripHalvedAndRoundedUpAndLatencyFromTheLastTenAnswers) {
  const auto pingAnsweredAfter = [this](int id, int ms) {
    OxNetPing::SendPing(id, 1);
    const int number = OxNetPing::PendingPings->Last()->Count;
    clock.Advance(ms);
    Handle(-58, id, OxNetPack::ZInt(number) + "\xA4");
    return OxNetPing::ReturnedPings->Last()->Ping;
  };
  EXPECT_EQ(pingAnsweredAfter(3, 5), 3);
  EXPECT_EQ(pingAnsweredAfter(3, 4), 2);
  EXPECT_EQ(pingAnsweredAfter(3, 0), 0);
  EXPECT_EQ(three->Latency, 1);  // (3 + 2 + 0) / 3
  EXPECT_EQ(three->WaitingPing, 0);
  EXPECT_EQ(three->PingsReturnedby, 3);

  OxNetPing::Reset();
  for (int ms : {6, 4, 8}) pingAnsweredAfter(3, ms);  // 3, 2 and 4
  EXPECT_EQ(three->Latency, 3);
  OxNetPing::Reset();
  for (int ms : {4, 6}) pingAnsweredAfter(3, ms);  // 2 and 3
  EXPECT_EQ(three->Latency, 2);

  // Ten answers of the host push out the oldest, which was 3's; 3's latency is then its
  // only answer left.
  for (int i = 0; i < 9; ++i) pingAnsweredAfter(1, 20);
  EXPECT_EQ(OxNetPing::ReturnedPings->Count(), 10);
  EXPECT_EQ(OxNetPing::ReturnedPings->First()->ToID, 3);
  pingAnsweredAfter(3, 2);
  EXPECT_EQ(OxNetPing::ReturnedPings->Count(), 10);
  EXPECT_EQ(OxNetPing::ReturnedPings->First()->ToID, 1);
  EXPECT_EQ(three->Latency, 1);
  EXPECT_EQ(host->Latency, 10);
  EXPECT_EQ(OxNet_GetLatency(1), 10);
}

TEST_F(JoinerEvents, AnswerMatchingNoPendingPingChangesNothing) {
  OxNetPing::SendPing(3, 1);
  Handle(-58, 3, OxNetPack::ZInt(40));
  EXPECT_EQ(three->WaitingPing, 1);
  EXPECT_EQ(OxNetPing::PendingPings->Count(), 1);
  Handle(-58, 1, OxNetPack::ZInt(2));  // the number matches, the peer does not
  EXPECT_EQ(three->WaitingPing, 1);
  EXPECT_EQ(OxNetPing::ReturnedPings->Count(), 0);
}

TEST_F(JoinerEvents, PendingPingsOfARemovedRecordGoWithIt) {
  OxNetPing::SendPing(3, 1);
  OxNetPing::SendPing(1, 1);
  Handle(-61, 1, OxNetPack::ZInt(3));
  ASSERT_EQ(OxNetPing::PendingPings->Count(), 1);
  EXPECT_EQ(OxNetPing::PendingPings->First()->ToID, 1);
}

// The host (own id 1) with joiners 2 and 3 on loopback connections, on the fake clock.
class HostLiveness : public oxtest::TcpHostWithTwoJoiners {
 protected:
  // The frames that reached joiner id, as hex, until it is silent.
  std::vector<std::string> At(int id) {
    std::vector<std::string> out;
    while (!oxtest::Silent(pairs[id - 2].far)) out.push_back(Hex(oxtest::ReadFrame(pairs[id - 2].far)));
    return out;
  }
  void Cycle(int advance) {
    clock.Advance(advance);
    OxNet->Update();
  }
};

TEST_F(HostLiveness, PingAfterMoreThanPingTimeDropAfterMoreThanDisconnectTime) {
  rec[1]->Name = "Cy";
  Cycle(1000);  // exactly PingTime: not yet
  EXPECT_TRUE(At(2).empty());
  Cycle(1);
  EXPECT_EQ(At(2), std::vector<std::string>{"00 07 84 F5 82 84 A4"});
  EXPECT_EQ(At(3), std::vector<std::string>{"00 07 86 F5 82 84 A4"});
  Cycle(0);  // a pinged peer is not pinged again
  EXPECT_TRUE(At(3).empty());

  // Joiner 2 answers; joiner 3 stays silent.
  ASSERT_EQ(pairs[0].far->Send(Bytes({0x00, 0x07, 0x82, 0xF3, 0x84, 0x84, 0xA4})), 7);
  ASSERT_TRUE(oxtest::WaitForBytes(pairs[0].near, 7));
  Cycle(0);
  EXPECT_EQ(rec[0]->WaitingPing, 0);
  EXPECT_EQ(rec[0]->LastHeardFrom, 6001);

  Cycle(8999);  // 3 heard from exactly DisconnectTime ago
  EXPECT_TRUE(OxNetClient::GetbyID(3));
  At(2);  // 2 was pinged again meanwhile
  Cycle(1);
  EXPECT_FALSE(OxNetClient::GetbyID(3));
  // Both are told, the dropped one included (its record was still listed).
  EXPECT_EQ(At(2), std::vector<std::string>{"00 06 84 F9 82 86"});
  EXPECT_EQ(At(3), std::vector<std::string>{"00 06 86 F9 82 86"});
  ASSERT_EQ(OxNet_ClientDisconnect(), 1);
  EXPECT_EQ(OxNet->ID, 3);
  EXPECT_EQ(OxNet->Data, "Cy");
  EXPECT_FALSE(SocketConnected(pairs[1].far));  // its connection was closed
  for (const auto& p : *OxNetPing::PendingPings) EXPECT_NE(p->ToID, 3);
}

TEST_F(HostLiveness, AMarkedButUnsentPingLeadsToADropWithoutAnyPing) {
  EXPECT_EQ(OxNetPing::SendPing(2, 0), 0);
  EXPECT_EQ(rec[0]->WaitingPing, 1);
  Cycle(10001);
  EXPECT_FALSE(OxNetClient::GetbyID(2));
  const std::vector<std::string> frames = At(2);
  for (const auto& f : frames) EXPECT_NE(f.substr(9, 2), "F5");  // no ping among them
}

TEST_F(JoinerEvents, JoinerDropsASilentPeerQuietlyAndCountsTheHostsNoticeAgain) {
  oxtest::TcpPair conn = oxtest::MakeTcpPair();
  host->TCP_Socket = conn.near;
  host->LastHeardFrom += 20000;  // the host stays heard from
  clock.Advance(1001);
  OxNet->Update();  // 3 is pinged, through the host
  EXPECT_EQ(Hex(oxtest::ReadFrame(conn.far)), "00 07 86 F5 84 84 A4");
  clock.Advance(9000);
  OxNet->Update();
  EXPECT_EQ(Event(), "-4 3 Cy");
  EXPECT_TRUE(oxtest::Silent(conn.far));  // a joiner tells nobody
  OxNetList.Clear();
  Handle(-61, 1, OxNetPack::ZInt(3));
  EXPECT_EQ(Event(), "-4 3 ");
}

TEST_F(HostLiveness, RoutedPingsArePassedOnAndAnswered) {
  const auto handle = [](int type, int from, const std::string& data) {
    OxNetMessage::Create(type, from, 1, -12345, data, kLoopback, 0)->AddInternal();
    OxNet->ReadInternalMessages();
  };
  // From 2 to 3, number 4: passed on to the target unchanged.
  handle(-57, 2, Bytes({0x86, 0x84, 0x88}));
  EXPECT_EQ(At(3), std::vector<std::string>{"00 08 86 F1 82 86 84 88"});
  // 3's answer comes back: the origin gets a ping answer with the number.
  handle(-56, 3, Bytes({0x86, 0x84, 0x88}));
  EXPECT_EQ(At(2), std::vector<std::string>{"00 06 84 F3 82 88"});
  // A target or an origin of 0 would reach everybody: dropped.
  handle(-57, 2, Bytes({0x80, 0x84, 0x88}));
  handle(-56, 3, Bytes({0x86, 0x80, 0x88}));
  handle(-57, 2, "");
  EXPECT_TRUE(At(2).empty());
  EXPECT_TRUE(At(3).empty());
  EXPECT_TRUE(OxNet->InternalMsgList.IsEmpty());
}

TEST_F(JoinerEvents, PingsAreEchoedToKnownPeersOnly) {
  oxtest::TcpPair conn = oxtest::MakeTcpPair();
  host->TCP_Socket = conn.near;
  Handle(-59, 1, Bytes({0x84, 0xA4}));
  EXPECT_EQ(Hex(oxtest::ReadFrame(conn.far)), "00 07 82 F3 84 84 A4");
  EXPECT_EQ(host->PingsFrom, 1);
  Handle(-59, 9, Bytes({0x84, 0xA4}));
  EXPECT_TRUE(oxtest::Silent(conn.far));
  // A routed ping reaching its target is answered to the host with the same payload.
  Handle(-57, 3, Bytes({0x84, 0x86, 0x88}));
  EXPECT_EQ(Hex(oxtest::ReadFrame(conn.far)), "00 08 82 EF 84 84 86 88");
}

TEST_F(HostLiveness, LeaveOfAJoinerIsLoggedAndReportedWithItsName) {
  rec[1]->Name = "Cy";
  OxNetMessage::Create(-63, 3, 1, 0, "", kLoopback, 0)->AddInternal();
  OxNet->ReadInternalMessages();
  EXPECT_EQ(log, std::vector<std::string>{"1. Someone Left the Game.  ID : 3"});
  EXPECT_FALSE(OxNetClient::GetbyID(3));
  ASSERT_EQ(OxNet_ClientLeft(), 1);
  EXPECT_EQ(OxNet->ID, 3);
  EXPECT_EQ(OxNet->Data, "Cy");
}

TEST_F(JoinerEvents, CountOfPingsFromAPeerWrapsRatherThanOverflows) {
  host->PingsFrom = 2147483647;
  Handle(-59, 1, Bytes({0x84, 0xA4}));
  EXPECT_EQ(host->PingsFrom, -2147483647 - 1);
}

TEST_F(HostLiveness, LeaveIsIgnoredFromTheHostsOwnIdAndBelow) {
  for (int from : {1, 0, -1}) {
    OxNetMessage::Create(-63, from, 1, 0, "", kLoopback, 0)->AddInternal();
    OxNet->ReadInternalMessages();
  }
  EXPECT_EQ(OxNet->ClientList.Count(), 3);
  EXPECT_TRUE(OxNetList.IsEmpty());
  EXPECT_TRUE(OxNet->InternalMsgList.IsEmpty());
}

}  // namespace

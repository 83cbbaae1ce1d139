// The OxNet_ commands: what they give before the network object exists, taking messages and
// events off the public list, the liveness settings, the counts and the client list drawing.
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics.h"
#include "session_fixture.h"

using oxtest::kLoopback;

namespace {

// Public() puts a ready-made record straight on the public list, so the taking commands can be
// tested without anything being sent. New records go to the front, which is why the latest one of
// a type is found first.
class Commands : public oxtest::OxNetTest {
 protected:
  static void Public(int type, int from, const std::string& data) {
    OxNetMessage::Create(type, from, 0, 0, data, kLoopback, 1)->AddPublic();
  }
};

TEST_F(Commands, BeforeTheNetworkObjectExistsNothingHappens) {
  // With a message waiting, a 0 from the taking commands below comes from the absent network
  // object and not from an empty list.
  Public(5, 2, "waiting");
  const struct {
    const char* what;
    int result;
  } ints[] = {
      {"update", OxNet_Update()},
      {"send by TCP", OxNet_SendTCP(5, "x", 0, 0)},
      {"send by UDP", OxNet_SendUDP(5, "x", 0, 0)},
      {"send", OxNet_Send(5, "x", 0, 0)},
      {"send reliable", OxNet_SendReliable(5, "x", 0, 0)},
      {"send reliable UDP", OxNet_SendReliableUDP(5, "x", 0, 0)},
      {"send to self", OxNet_SendSelf(5, "x")},
      {"take a message", OxNet_GetMsg(5)},
      {"receive", OxNet_Receive(5)},
      {"new client", OxNet_NewClient()},
      {"client left", OxNet_ClientLeft()},
      {"client dropped", OxNet_ClientDisconnect()},
      {"ping", OxNet_Ping(1)},
      {"time since connect", OxNet_TimeSinceConnect()},
      {"latency", OxNet_GetLatency(1)},
      {"liveness times", OxNet_SetDisconnectTime(1, 1)},
      {"join step", OxNet_JoinUpdate(1)},
      {"draw the client list", OxNet_DrawClientList(0, 0)},
  };
  // The commands already ran, in the order listed, while the array was being initialised; this
  // loop only compares the stored results.
  for (const auto& c : ints) EXPECT_EQ(c.result, 0) << c.what;
  EXPECT_EQ(OxNet_GetName(1), "");
  EXPECT_EQ(OxNet_GetInfo(1), "");
  EXPECT_FALSE(OxNet);
  EXPECT_EQ(OxNetList.Count(), 1);  // the waiting message was not taken
}

TEST_F(Commands, TakingGivesTheNewestOfATypeAndKeepsTheLastTakeOtherwise) {
  Net();
  Public(5, 2, "older");
  Public(8, 3, "other");
  Public(5, 4, "newer");
  EXPECT_EQ(OxNet_Receive(5), 4);
  EXPECT_EQ(OxNet->ID, 4);
  EXPECT_EQ(OxNet->Data, "newer");
  EXPECT_EQ(OxNetID, 4);
  EXPECT_EQ(OxNetData, "newer");
  EXPECT_EQ(OxNet_GetQuickMsg(5), 2);
  EXPECT_EQ(OxNet->Data, "older");
  EXPECT_EQ(OxNet_GetMsg(5), 0);
  EXPECT_EQ(OxNet->ID, 2);  // as the previous take left it
  EXPECT_EQ(OxNet->Data, "older");
  EXPECT_EQ(OxNetList.Count(), 1);  // type 8 was not disturbed

  Public(6, 0, "from nobody");  // taken, but reported as none
  // The result is the sender's id, so a message from id 0 looks like no message at all. Only Data
  // and the list count show that it was taken.
  EXPECT_EQ(OxNet_GetMsg(6), 0);
  EXPECT_EQ(OxNet->Data, "from nobody");
  EXPECT_EQ(OxNetList.Count(), 1);

  // A record that someone still holds keeps its text after the take.
  const OxNetMessagePtr held = OxNetMessage::Create(7, 3, 0, 0, "held", kLoopback, 1);
  held->AddPublic();
  EXPECT_EQ(OxNet_GetMsg(7), 3);
  EXPECT_EQ(OxNetData, "held");
  EXPECT_EQ(held->Data, "held");
}

TEST_F(Commands, EventCommandsTakeTheirEventType) {
  Net();
  const struct {
    int type;
    int (*command)();
  } cases[] = {{-3, OxNet_NewClient}, {-1, OxNet_ClientLeft}, {-4, OxNet_ClientDisconnect}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Public(c.type, 3, "Cy");
    // Queued after the event and so in front of it: the command has to pick by type, not by
    // position.
    Public(5, 4, "not an event");
    // Unlike the taking commands, these return 1 for success, and the sender's id is found in
    // OxNet->ID.
    EXPECT_EQ(c.command(), 1);
    EXPECT_EQ(OxNet->ID, 3);
    EXPECT_EQ(OxNet->Data, "Cy");
    EXPECT_EQ(c.command(), 0);
    // Taking this one too leaves the list empty for the next case.
    EXPECT_EQ(OxNet_Receive(5), 4);
  }
}

TEST_F(Commands, LivenessTimesInMilliseconds) {
  Net();
  EXPECT_EQ(OxNet->DisconnectTime, 10000);
  EXPECT_EQ(OxNet->PingTime, 1000);
  // Times go in as seconds and are kept as whole milliseconds. A ping time still negative after
  // that conversion is replaced by 0.7 of the disconnect time: -0.001 becomes -1, so a disconnect
  // time of 1000 gives 699.
  const struct {
    float time, ping;
    int disconnectMs, pingMs;
  } cases[] = {
      {10, 0, 10000, 0},
      {10, -1, 10000, 6999},  // 0.7 in single precision is just below 0.7
      {2.5f, 0.5f, 2500, 500},
      {0.0015f, 0.0019f, 1, 1},  // truncated toward zero
      {1, -0.001f, 1000, 699},
      {1, -0.0001f, 1000, 0},  // -0.1 ms truncates to 0, which is not negative
  };
  for (const auto& c : cases) {
    OxNet_SetDisconnectTime(c.time, c.ping);
    EXPECT_EQ(OxNet->DisconnectTime, c.disconnectMs) << c.time << " " << c.ping;
    EXPECT_EQ(OxNet->PingTime, c.pingMs) << c.time << " " << c.ping;
  }
}

TEST_F(Commands, CountsNamesAndTimes) {
  OxNet_SetInfo("me");
  // Nobody has joined yet: the count includes the own record.
  EXPECT_EQ(OxNet_ClientsConnected(), 1);
  OxNetClient::Create(2, kLoopback, 1, "Bob", "X");
  EXPECT_EQ(OxNet_Connections(), 2);
  EXPECT_EQ(OxNet_GetName(2), "Bob");
  EXPECT_EQ(OxNet_GetInfo(2), "X");
  // An unknown id gives this text once the network object exists, but an empty string before that;
  // the numeric queries give 0 in both cases.
  EXPECT_EQ(OxNet_GetName(7), "NoClientWithID 7");
  EXPECT_EQ(OxNet_GetInfo(7), "NoClientWithID 7");
  EXPECT_EQ(OxNet_GetLatency(7), 0);
  EXPECT_EQ(OxNet_Ping(7), 0);
  OxNetMy->StartTime = MilliSecs();
  clock.Advance(1234);
  EXPECT_EQ(OxNet_TimeSinceConnect(), 1234);
}

TEST_F(Commands, SendToSelfQueuesAsFromTheOwnRecord) {
  Net();
  // The own record gets values unlike the defaults and unlike the earlier message, so the checks
  // below show where each field was copied from.
  OxNetMy->Net_ID = 3;
  OxNetMy->IP = kLoopback;
  OxNetMy->UDP_Port = 4003;
  Public(5, 2, "earlier");
  OxNet_SendSelf(5, "mine");
  const OxNetMessagePtr m = OxNetList.First();
  EXPECT_EQ(m->Data, "mine");
  EXPECT_EQ(m->From, 3);
  EXPECT_EQ(m->Receiver, 0);
  EXPECT_EQ(m->IP, kLoopback);
  EXPECT_EQ(m->Port, 4003);
  EXPECT_EQ(OxNet->BytesSent, 0);
  EXPECT_EQ(OxNet_Receive(5), 3);
}

// The drawing of the client list, compared with the same texts drawn where they belong.
class ClientListDrawing : public Commands {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(Graphics(1024, 768, 16, 0, 0)); }
  static void TearDownTestSuite() { EndGraphics(); }
  static std::vector<uint32_t> Frame() {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(GrabFrame(px, w, h));
    return px;
  }
};

TEST_F(ClientListDrawing, HeaderAboveOneLinePerRecord) {
  OxNet_SetName("Ann");
  OxNetClientPtr bob = OxNetClient::Create(2, kLoopback, 1, "Bob", "");
  bob->Latency = 42;
  Cls();
  OxNet_DrawClientList(10, 0);
  const std::vector<uint32_t> drawn = Frame();

  Cls();
  const std::vector<uint32_t> blank = Frame();
  // For y = 0 the header is at 6 and the records follow from 20 in steps of 14. The own record
  // counts towards the 2 and shows a marker in place of a latency.
  DrawText("-- ClientList -- Count: 2", 10, 6);
  DrawText(" Ann <-- This is you!", 10, 20);
  DrawText(" Bob    Latency: 42", 10, 34);
  // Without this check the test would also pass if neither side drew anything.
  EXPECT_NE(drawn, blank);
  EXPECT_EQ(drawn, Frame());
}

TEST_F(ClientListDrawing, PingListOneLinePerAnswerOldestFirst) {
  Net();
  OxNetClient::Create(2, kLoopback, 1, "Bob", "");
  for (int ms : {6, 9}) {
    OxNetPing::SendPing(2, 0);
    clock.Advance(ms);
    // The answer must carry the number of the ping just sent, the last one pending, since an
    // answer that matches no pending ping is ignored.
    OxNetMessage::Create(-58, 2, 1, 0, OxNetPack::ZInt(OxNetPing::PendingPings->Last()->Count), kLoopback, 1)
        ->AddInternal();
    OxNet->ReadInternalMessages();
  }
  Cls();
  OrvexNet::DrawPingList(5, 50);
  const std::vector<uint32_t> drawn = Frame();
  Cls();
  // Half the round trip, rounded up: 6 ms gives 3 and 9 ms gives 5. There is no header here, so
  // the first line is at the given y itself.
  DrawText("Ping 3", 5, 50);
  DrawText("Ping 5", 5, 64);
  EXPECT_EQ(drawn, Frame());
}

}  // namespace

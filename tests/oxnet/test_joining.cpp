// Joining a host over TCP and UDP with the blocking join commands: a host that welcomes,
// one that refuses, none at all (the time limit counted from the end of the connection
// attempt, on the fake clock), Escape held, a second join after a failed one, replies that
// are not a welcome, and the join's log lines.
#include <gtest/gtest.h>

#include <atomic>

#include "input.h"
#include "input_inject.h"
#include "session_fixture.h"

using oxtest::Bytes;
using oxtest::Hex;
using oxtest::kLoopback;

namespace {

// A fake clock whose sleeps also pass a little real time, so that a raw host on another
// thread can answer while a join waits in turns of Delay(5).
class SteppingClock : public FakeClock {
 public:
  using FakeClock::FakeClock;
  void Sleep(int ms) override {
    FakeClock::Sleep(ms);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
};

// A host played with raw sockets on another thread: it accepts one connection, reads the
// join request and writes the replies given.
class RawHost {
 public:
  RawHost() {
    listener = CreateTCPSocket();
    BindSocket(listener, 0);
    SocketListen(listener, 5);
    port = SocketLocalPort(listener);
  }
  ~RawHost() {
    if (thread.joinable()) thread.join();
  }
  void Answer(std::vector<std::string> replies) {
    thread = std::thread([this, replies] {
      conn = SocketAccept(listener, 5000);
      if (!conn) return;
      request = oxtest::ReadFrame(conn);
      for (const auto& r : replies) conn->Send(r);
    });
  }
  std::string Request() {
    if (thread.joinable()) thread.join();
    return request;
  }

  TSocketPtr listener, conn;
  int port = 0;
  std::thread thread;
  std::string request;
};

// A welcome for id `id` from a host named Boss that lists itself and peer 3 (Cy).
std::string Welcome(int id) {
  const std::string list = OxNetPack::ZInt(2) + OxNetPack::ZInts({1, kLoopback, 22233}) +
                           OxNetPack::ZStrings({"Boss", ""}) + OxNetPack::ZInts({3, 0x0A000003, 4003}) +
                           OxNetPack::ZStrings({"Cy", "c"});
  return oxtest::Frame(id, id, 1, "CCC" + list);
}

// A port on loopback where nobody listens: bound but never listening, and held while it
// lives, so that no other test takes it and no connection is made to itself on it.
struct ClosedPort {
  TSocketPtr holder = CreateTCPSocket();
  int port = BindSocket(holder, 0) ? SocketLocalPort(holder) : 0;
};

class Joining : public oxtest::OxNetTest {
 protected:
  void SetUp() override {
    OxNetTest::SetUp();
    SetClock(&stepping);
  }
  SteppingClock stepping{5000};
  FakeClock fake{5000};  // for the tests that must not pass real time
};

TEST_F(Joining, HostThatWelcomesAfterTheRequest) {
  RawHost host;
  host.Answer({Welcome(2)});
  OxNet_SetName("Ann");
  OxNetDebugJoin = 1;
  ASSERT_EQ(OxNet_JoinTCP("127.0.0.1", host.port, 0, 1, 25.0f), 1);
  EXPECT_EQ(Hex(host.Request()), "00 0A 82 FF 81 86 41 6E 6E 80");
  EXPECT_EQ(OxNetMy->Net_ID, 2);
  EXPECT_EQ(OxNet->ONLINE, 1);
  EXPECT_EQ(OxNet->MeHost, 0);
  EXPECT_EQ(OxNet->Allow_TCP, 1);
  EXPECT_EQ(OxNet_ClientsConnected(), 3);  // own record, the host and peer 3
  EXPECT_EQ(OxNet_GetName(1), "Boss");
  EXPECT_EQ(OxNet_GetInfo(3), "c");
  EXPECT_EQ(OxNetHost->IP, kLoopback);
  EXPECT_EQ(OxNetHost->String_IP, "127.0.0.1");
  EXPECT_EQ(OxNetHost->TCP_Port, host.port);
  EXPECT_EQ(OxNetHost->UDP_Port, host.port);
  EXPECT_EQ(OxNetMy->UDP_Port, OxNetMy->TCP_Port);
  EXPECT_EQ(OxNetMy->StartTime, MilliSecs());
  // Small frames to the host go out at once.
  EXPECT_EQ(GetTCPNoDelay(OxNetHost->TCP_Socket), 1);
  const std::string own = std::to_string(OxNetMy->TCP_Port);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "[JoinStartTCP] My TCP Port: " + own,
                     "[JoinStartTCP] Connected to Host! (Time took 0 ms )",
                     "[JoinStartTCP] My UDP Port: " + own,
                     "[JoinUpdateTCP] Joindata To Host have been sent -->   Ann",
                     "[FixJoinMessage] You Connected to Host, Your ID = 2",
                 }));
  // The host's frames are read by the update cycle from now on.
  host.conn->Send(oxtest::Frame(2, 5, 1, "hi"));
  ASSERT_TRUE(oxtest::PumpUntil([] { return OxNetList.Count() == 1; }));
  EXPECT_EQ(OxNet_Receive(5), 1);
  EXPECT_EQ(OxNet->Data, "hi");
}

TEST_F(Joining, DefaultNameBecomesTheIdOnceKnown) {
  RawHost host;
  host.Answer({Welcome(4)});
  ASSERT_EQ(OxNet_JoinTCP("127.0.0.1", host.port, 0, 1, 25.0f), 1);
  std::string request = host.Request().substr(5);
  EXPECT_EQ(OxNetPack::XString(request), "New Ox-net User");
  EXPECT_EQ(OxNetMy->Name, "Ox-net User 4");
}

TEST_F(Joining, RefusalEndsOnlyAtTheLimit) {
  const struct {
    int code;
    std::string reason, stored;
  } cases[] = {
      {-8, "Unkown reason", "Unkown reason"},
      {-2, "2. Can't join - Host don't allow more clients!", "None"},  // only -8 is read as a refusal
      {-3, "1. You are Banned by host! You cannot join!", "None"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    OxNet_ResetModule();
    RawHost host;
    host.Answer({oxtest::Frame(-8, c.code, 1, c.reason)});
    const int start = MilliSecs();
    EXPECT_EQ(OxNet_JoinTCP("127.0.0.1", host.port, 0, 1, 2.0f), 0);
    EXPECT_GT(MilliSecs() - start, 2000);
    EXPECT_EQ(OxNetMy->Net_ID, c.code);
    EXPECT_EQ(OxNet->ReasonNotAllowed, c.stored);
    host.Request();
  }
}

TEST_F(Joining, NoHostFailsAtTheLimitCountedFromTheEndOfTheConnectionAttempt) {
  SetClock(&fake);
  OxNetDebugJoin = 1;
  // 3000 ms pass before the start returns, here while it writes its failure.
  SetDebugLogSink([&](const std::string& line) {
    log.push_back(line);
    if (line.rfind("[JoinStartTCP] Cannot Connect", 0) == 0) fake.Advance(3000);
  });
  const ClosedPort closed;
  const int port = closed.port;
  EXPECT_EQ(OxNet_JoinTCP("127.0.0.1", port, 0, 1, 25.0f), 0);
  // Deadline 8000 + 25000; the first turn after it ends the wait.
  EXPECT_EQ(MilliSecs(), 33005);
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[1], "[JoinStartTCP] Cannot Connect to Host (Time took 0 ms )");
  EXPECT_EQ(log[2], "[JoinStartTCP] HostIP: 127.0.0.1, HostPort: " + std::to_string(port) + " ");
  EXPECT_EQ(OxNet->SentRequest, 0);
}

TEST_F(Joining, EscapeHeldGivesUpAfterTheFirstTurn) {
  SetClock(&fake);
  RawHost host;
  ASSERT_TRUE(InjectKeyDown(KEY_ESCAPE));
  const int result = OxNet_JoinTCP("127.0.0.1", host.port, 0, 1, 25.0f);
  ASSERT_TRUE(InjectKeyUp(KEY_ESCAPE));
  KeyDown(KEY_ESCAPE);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(MilliSecs(), 5005);
  // Connected, but no request was sent.
  TSocketPtr conn = SocketAccept(host.listener, 2000);
  ASSERT_TRUE(conn);
  EXPECT_TRUE(oxtest::Silent(conn));
}

TEST_F(Joining, WithoutAutoTheStartsResultIsReported) {
  EXPECT_EQ(OxNet_JoinTCP("127.0.0.1", ClosedPort().port, 0, 0, 25.0f), 0);
  RawHost host;
  EXPECT_EQ(OxNet_JoinTCP("127.0.0.1", host.port, 0, 0, 25.0f), 1);
  // The request waits for the first join step.
  TSocketPtr conn = SocketAccept(host.listener, 2000);
  EXPECT_TRUE(oxtest::Silent(conn));
  EXPECT_EQ(OxNet->JoinUpdateTCP(), 0);
  EXPECT_EQ(oxtest::FrameInt(oxtest::ReadFrame(conn), 1), -64);
}

TEST_F(Joining, SecondJoinAfterAFailedOrRefusedOneWorks) {
  EXPECT_EQ(OxNet_JoinTCP("127.0.0.1", ClosedPort().port, 0, 1, 0.5f), 0);
  {
    RawHost refusing;
    refusing.Answer({oxtest::Frame(-8, -8, 1, "no")});
    EXPECT_EQ(OxNet_JoinTCP("127.0.0.1", refusing.port, 0, 1, 0.5f), 0);
    refusing.Request();
  }
  RawHost host;
  host.Answer({Welcome(2)});
  ASSERT_EQ(OxNet_JoinTCP("127.0.0.1", host.port, 0, 1, 25.0f), 1);
  EXPECT_EQ(oxtest::FrameInt(host.Request(), 1), -64);
  EXPECT_EQ(OxNetMy->Net_ID, 2);
  EXPECT_EQ(OxNet_ClientsConnected(), 3);  // one host record, made once
}

TEST_F(Joining, RepliesThatAreNotAWelcomeAreReadAndPassedOver) {
  const struct {
    const char* what;
    std::string reply;
  } cases[] = {
      {"a payload of 2 bytes", Bytes({0x00, 0x04, 0x82, 0x84})},
      {"an empty payload", Bytes({0x00, 0x02})},
      {"a reply without the marker", oxtest::Frame(2, 2, 1, "XYZ")},
      {"a marked reply under the host's own id", oxtest::Frame(1, 1, 1, "CCC" + OxNetPack::ZInt(0))},
      {"a marked reply under id 0", oxtest::Frame(0, 0, 1, "CCC" + OxNetPack::ZInt(0))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OxNet_ResetModule();
    RawHost host;
    host.Answer({c.reply, Welcome(5)});
    EXPECT_EQ(OxNet_JoinTCP("127.0.0.1", host.port, 0, 1, 25.0f), 1);
    EXPECT_EQ(OxNetMy->Net_ID, 5);
    EXPECT_EQ(OxNet_ClientsConnected(), 3);
    host.Request();
  }
}

TEST_F(Joining, FramesRightBehindTheWelcomeComeOneACycleAfterTheJoin) {
  RawHost host;
  // One write: the join's receive takes the frames behind the welcome with it.
  host.Answer({Welcome(2) + oxtest::Frame(2, 5, 1, "a") + oxtest::Frame(2, 5, 1, "b")});
  ASSERT_EQ(OxNet_JoinTCP("127.0.0.1", host.port, 0, 1, 25.0f), 1);
  host.Request();
  // Nothing more arrives, yet each cycle hands on one of them.
  OxNet->Update();
  EXPECT_EQ(PublicData(), std::vector<std::string>{"a"});
  OxNet->Update();
  EXPECT_EQ(PublicData(), (std::vector<std::string>{"b", "a"}));
  OxNet->Update();
  EXPECT_EQ(OxNetList.Count(), 2);
}

TEST_F(Joining, WelcomeMakesTheHostHeardFromSoASlowJoinIsNotDropped) {
  RawHost host;
  ASSERT_EQ(OxNet_JoinTCP("127.0.0.1", host.port, 0, 0, 25.0f), 1);
  stepping.Advance(20000);
  const std::string welcome = Welcome(2).substr(2);
  ASSERT_EQ(OxNet->FixJoinMessage(welcome), "1");
  EXPECT_EQ(OxNetHost->LastHeardFrom, MilliSecs());
  OxNet->Update();
  EXPECT_EQ(OxNetHost->WaitingPing, 0);
  EXPECT_TRUE(OxNetClient::GetbyID(1));
}

TEST_F(Joining, FailedStartsAndTheirLines) {
  OxNetDebugJoin = 1;
  TSocketPtr taken = CreateTCPSocket();
  ASSERT_TRUE(BindSocket(taken, 0) && SocketListen(taken, 1));
  const int takenPort = SocketLocalPort(taken);
  EXPECT_EQ(OxNet_JoinTCP("0.0.0.0", 22233, 0, 0, 1.0f), 0);
  EXPECT_EQ(log, std::vector<std::string>{"[JoinStartTCP] Invalid IP :0.0.0.0 - 0"});
  log.clear();
  EXPECT_EQ(OxNet_JoinTCP("127.0.0.1", 22233, takenPort, 0, 1.0f), 0);
  EXPECT_EQ(log, std::vector<std::string>{"[JoinStartTCP] Socket Failed to Bind - Try another local Port"});
  EXPECT_EQ(OxNet->JoinUpdateTCP(), 0);  // the steps report 0 for good

  // The own UDP socket cannot take the TCP port's number: the start still succeeds.
  RawHost host;
  TSocketPtr udpHolder = oxtest::MakeUdp();
  const int local = SocketLocalPort(udpHolder);
  log.clear();
  if (OxNet_JoinTCP("127.0.0.1", host.port, local, 0, 1.0f) == 1) {
    EXPECT_EQ(log.at(2), "[JoinStartTCP] UDP Socket Failed to Bind - Try another local Port");
    EXPECT_EQ(log.at(3), "[JoinStartTCP] UDP Port Failed. Port: 0");
  }  // else the TCP port of that number was taken meanwhile: nothing to see
}

TEST_F(Joining, LinesOfTheRepliesRead) {
  const struct {
    std::string reply;  // a payload as the host sends it
    std::string result;
    std::vector<std::string> lines;
  } cases[] = {
      {oxtest::Frame(-8, -8, 1, "Go away").substr(2), "0",
       {"[FixJoinMessage] Error in ID! -8", "[FixJoinMessage] You can't Join. Go away"}},
      {oxtest::Frame(0, 0, 1, "").substr(2), "0", {"[JoinUpdateUDP] Error NO ID  ID=0 "}},
      {oxtest::Frame(3, 3, 1, "XYZ").substr(2), "0",
       {"[FixJoinMessage] Got a reply but it was not any Clients in it - Let's wait a little longer",
        "[FixJoinMessage] Data: XYZ"}},
      {oxtest::Frame(1001, 1001, 1, "CCC" + OxNetPack::ZInt(0)).substr(2), "1",
       {"[FixJoinMessage] Error in ID! 1001", "[FixJoinMessage] You Connected to Host, Your ID = 1001"}},
  };
  Net();
  OxNetDebugJoin = 1;
  for (const auto& c : cases) {
    log.clear();
    EXPECT_EQ(OxNet->FixJoinMessage(c.reply), c.result);
    EXPECT_EQ(log, c.lines);
  }
}

// A UDP host played with raw sockets on another thread.
class UdpJoining : public Joining {
 protected:
  void SetUp() override {
    Joining::SetUp();
    host = oxtest::MakeUdp();
    stranger = oxtest::MakeUdp();
  }
  // Reads n requests and answers the last, from the stranger first when asked, then from
  // the host.
  void Answer(int n, bool stranger_first) {
    thread = std::thread([this, n, stranger_first] {
      for (int i = 1; i <= n; ++i) {
        int from = 0;
        const std::string r = oxtest::ReadDatagram(host, &from);
        if (r.empty()) return;
        requests.push_back(r);
        ports.push_back(from);
        if (i < n) continue;
        const std::string welcome = Welcome(2).substr(2);
        const std::string datagram = welcome.substr(0, 3) + OxNetPack::ZInt(0) + welcome.substr(3);
        if (stranger_first) {
          stranger->SendTo(datagram, kLoopback, from);
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        host->SendTo(datagram, kLoopback, from);
      }
    });
  }
  void TearDown() override {
    if (thread.joinable()) thread.join();
    Joining::TearDown();
  }
  TSocketPtr host, stranger;
  std::thread thread;
  std::vector<std::string> requests;
  std::vector<int> ports;
};

TEST_F(UdpJoining, WelcomeOnlyFromTheHostsAddressThenAPing) {
  OxNet_SetName("Ann");
  Answer(1, true);
  ASSERT_EQ(OxNet_JoinUDP("127.0.0.1", SocketLocalPort(host), 0, 1, 25.0f, 0.0f), 1);
  thread.join();
  EXPECT_EQ(Hex(requests.at(0)), "82 FF 81 80 86 41 6E 6E 80");
  EXPECT_EQ(OxNetMy->Net_ID, 2);
  EXPECT_EQ(OxNet->Allow_TCP, 0);
  EXPECT_EQ(OxNet_ClientsConnected(), 3);
  // The host is pinged at once: the second datagram to it, signature 1.
  EXPECT_EQ(Hex(oxtest::ReadDatagram(host)), "82 F5 84 82 84 A4");
  EXPECT_EQ(OxNet->JoinUpdateUDP(0.0f), 1);
}

TEST_F(UdpJoining, LinesOfAUdpJoin) {
  OxNet_SetName("Ann");
  OxNetDebugJoin = 1;
  Answer(1, false);
  const std::string port = std::to_string(SocketLocalPort(host));
  ASSERT_EQ(OxNet_JoinUDP("127.0.0.1", SocketLocalPort(host), 0, 1, 25.0f, 0.0f), 1);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "[JoinStartUDP(127.0.0.1," + port + ",0)] Joindata To Host have been sent -->   Ann",
                     "[FixJoinMessage] You Connected to Host, Your ID = 2",
                     "We got Clients - Ready to start game",
                 }));
  log.clear();
  OxNet->JoinStartUDP("127.0.0.1", 0, 0);
  EXPECT_EQ(log.front(), "[JoinStartUDP] Port Failed. Port: 0");
}

TEST_F(UdpJoining, UnansweredRequestIsSentAgainFromANewSocket) {
  // Each resend closes the socket before, so the answer must come within the retry time.
  Answer(2, false);
  ASSERT_EQ(OxNet_JoinUDP("127.0.0.1", SocketLocalPort(host), 0, 1, 25.0f, 2.0f), 1);
  thread.join();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& r : requests) EXPECT_EQ(OxNetPack::GetIntNR(r, 1), -64);
  EXPECT_NE(ports[0], ports[1]);
}

}  // namespace

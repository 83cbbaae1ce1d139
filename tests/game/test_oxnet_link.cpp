// The program's link over the networking library, on loopback: hosting admits four players
// at most, the lobby reaches a joiner through it, and a join given up on Escape leaves that
// press for the connection screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../oxnet/session_fixture.h"
#include "game_state.h"
#include "input.h"
#include "input_inject.h"
#include "lobby.h"
#include "messages.h"
#include "oxnet_link.h"
#include "roster.h"
#include "screen_state.h"
#include "startup.h"

namespace {

using oxtest::RawJoiner;

// A host program on a free port through the link, with the display and images of the
// program, as after its network start.
class OxNetLinkTest : public oxtest::TcpHostSession {
 protected:
  void SetUp() override {
    oxtest::OxNetTest::SetUp();
    ASSERT_TRUE(StartUp());
    FlushKeys();
    SetGameNet(&link);
    link.SetName("Host");
    for (int p = 24000 + (static_cast<int>(::getpid()) * 41) % 20000, tries = 0; tries < 200; ++p, ++tries) {
      if (link.HostTCP(p) == 1 && OxNetMy->UDP_Socket) {
        port = p;
        break;
      }
    }
    ASSERT_NE(port, 0);
    LanInit();
    Screens.WantToHost = 1;
    Game.PlayerNumber = "1";
    Game.LanType[1] = lan{"1", "Host", "Ready", 1, 0, 0, 0};
    log.clear();
  }
  void TearDown() override {
    FlushKeys();
    SetGameNet(nullptr);
    oxtest::TcpHostSession::TearDown();
  }

  // Connects and asks to join; the host's reply frame, "" when none came.
  std::string Ask(RawJoiner& j, const std::string& name) {
    EXPECT_TRUE(j.Connect(port));
    oxtest::PumpUntil([&] { return !OxNet->PendingTCP.empty(); });
    j.Request(name);
    oxtest::PumpUntil([&] { return SocketReadAvail(j.tcp) > 0; });
    return oxtest::ReadFrame(j.tcp);
  }
  // Lobby frames until pred holds; false after about two seconds.
  template <class Pred>
  static bool LobbyUntil(Pred pred) {
    for (int i = 0; i < 400; ++i) {
      LobbyFrame();
      if (pred()) return true;
      oxtest::SleepMs(5);
    }
    return false;
  }

  OxNetLink link;
};

TEST_F(OxNetLinkTest, AHostTakesThreeJoinersAndRefusesTheFifthPlayerAsFull) {
  EXPECT_EQ(OxNet->Max_Allowed_Clients, MAX_PLAYERS);
  std::vector<RawJoiner> joiners;
  for (const char* name : {"a", "b", "c"}) joiners.push_back(Admit(name));
  EXPECT_EQ(joiners[0].id, 2);
  EXPECT_EQ(joiners[1].id, 3);
  EXPECT_EQ(joiners[2].id, 4);
  RawJoiner fifth;
  const std::string reply = Ask(fifth, "e");
  EXPECT_EQ(oxtest::Hex(reply), "00 33 8F 83 82 " + oxtest::Hex("2. Can't join - Host don't allow more clients!"));
  EXPECT_EQ(OxNet_ClientsConnected(), 4);
}

TEST_F(OxNetLinkTest, TheLobbyGivesAJoinerItsNumberAndTheRosterOverTheLibrary) {
  EXPECT_EQ(link.HostAddress(), OxNetHost->String_IP);
  EXPECT_FALSE(link.HostAddress().empty());
  RawJoiner j = Admit("New Ox-net User");  // a joiner without a name
  ASSERT_EQ(j.id, 2);
  ASSERT_TRUE(j.Send(oxtest::Frame(0, JOIN_SEND, 2, "Anna")));
  ASSERT_TRUE(LobbyUntil([] { return Game.LanType[2].Name == "Anna"; }));
  EXPECT_EQ(link.GetName(2), "Ox-net User 2");
  // What the joiner got: its number to it alone, the roster, then the roster with its name.
  std::vector<std::string> frames;
  for (int k = 0; k < 3; ++k) frames.push_back(oxtest::ReadFrame(j.tcp));
  EXPECT_EQ(oxtest::Hex(frames[0]), "00 06 84 8E 82 32");
  const std::string empty = "0,Not Connected,None,0,0,0,0; ";
  const std::string host = "1,Host,Ready,1,0,0,0; ";
  const std::string head = oxtest::Hex(oxtest::Frame(2, STAT_SEND, 1, "").substr(2));
  EXPECT_EQ(oxtest::Hex(frames[1].substr(2)), head + " " + oxtest::Hex(host + "2,Ox-net User 2,Ready,0,0,0,0; " + empty + empty));
  EXPECT_EQ(oxtest::Hex(frames[2].substr(2)), head + " " + oxtest::Hex(host + "2,Anna,Ready,2,0,0,0; " + empty + empty));
  EXPECT_EQ(link.ID(), 2);
  EXPECT_EQ(link.Data(), "Anna");

  // The joiner's team choice reaches the host's roster.
  ASSERT_TRUE(j.Send(oxtest::Frame(0, TEAM_SEND, 2, "2,Anna,Ready,3,0,0,0; ")));
  EXPECT_TRUE(LobbyUntil([] { return Game.LanType[2].Team == 3; }));
}

TEST_F(OxNetLinkTest, AJoinGivenUpOnEscapeLeavesThePressForTheConnectionScreen) {
  // A port where nobody listens.
  TSocketPtr probe = CreateTCPSocket();
  ASSERT_TRUE(BindSocket(probe, 0));
  const int closed = SocketLocalPort(probe);
  CloseSocket(probe);
  ASSERT_TRUE(InjectKeyDown(KEY_ESCAPE));
  const int before = MilliSecs();
  EXPECT_EQ(link.JoinTCP("127.0.0.1", closed, 0, 1, 25.0f), 0);
  // Not the 25 seconds of the join's wait; the 5 s are room for a loaded machine.
  EXPECT_LT(MilliSecs() - before, 5000);
  ASSERT_TRUE(InjectKeyUp(KEY_ESCAPE));
  EXPECT_EQ(KeyHit(KEY_ESCAPE), 1);
  EXPECT_EQ(GetChar(), 27);
}

}  // namespace

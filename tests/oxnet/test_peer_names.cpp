// Names and infos from the network are cut to a bound, so that no joiner can make the
// welcome of the next one too long to send; and a welcome that is still too long (a host
// that raised Max_Allowed_Clients) refuses the joiner as full, with no record, announcement
// or event. A library host; the joiners are raw.
#include <gtest/gtest.h>

#include <algorithm>

#include "session_fixture.h"

using oxtest::kLoopback;

namespace {

constexpr size_t kBound = OxNetClient::MaxNameLength;

class PeerNames : public oxtest::TcpHostSession {
 protected:
  // A raw joiner that sent this join request payload and read the host's reply.
  oxtest::RawJoiner Ask(const std::string& request, std::string& reply) {
    oxtest::RawJoiner j;
    EXPECT_TRUE(j.Connect(port));
    oxtest::PumpUntil([&] { return !OxNet->PendingTCP.empty(); });
    j.Send(oxtest::Frame(1, OrvexNet::MSG_NewClient, -1, request));
    oxtest::PumpUntil([&] { return SocketReadAvail(j.tcp) > 0; });
    reply = oxtest::ReadFrame(j.tcp);
    j.id = Type(reply);
    return j;
  }
  // A frame's type; 0 for no frame.
  static int Type(const std::string& frame) { return frame.empty() ? 0 : oxtest::FrameInt(frame, 1); }
  static std::string Payload(const std::string& frame) {
    std::string rest = frame.substr(std::min<size_t>(2, frame.size()));
    for (int i = 0; i < 3; ++i) OxNetPack::XInt(rest);
    return rest;
  }
};

TEST_F(PeerNames, NoJoinerLocksOutTheNextAndNoWelcomeMeansNoPeer) {
  // Each long enough, with the rest of the list, to make a welcome too long for a frame.
  const std::string longName(65000, 'n'), longInfo(520, 'i'), longRename(65500, 'n');
  const struct {
    const char* what;
    std::string request;   // Eve's join request
    std::string rename;    // then a name update from Eve ("" none)
    bool renameByDatagram;
    int fill;              // records named at the bound added to the host's list
    std::string eveName;   // as the host keeps it
    bool halWelcomed;      // the next honest joiner
  } cases[] = {
      {"a name that is only its packed length 65533", OxNetPack::ZInt(65533), "", false, 0,
       std::string(kBound, ' '), true},
      {"a name of 65000 characters", OxNetPack::ZStrings({longName, longInfo}), "", false, 0,
       std::string(kBound, 'n'), true},
      {"a rename to 65500 characters, in a frame", OxNetPack::ZStrings({"Eve", ""}), longRename, false, 0,
       std::string(kBound, 'n'), true},
      {"a rename to 65500 characters, in a datagram", OxNetPack::ZStrings({"Eve", ""}), longRename, true, 0,
       std::string(kBound, 'n'), true},
      {"a list too long for a welcome", OxNetPack::ZStrings({"Eve", ""}), "", false, 600, "Eve", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OxNet_ResetModule();
    SetUp();
    oxtest::RawJoiner olga = Admit("Olga");  // hears every announcement
    std::string reply;
    oxtest::RawJoiner eve = Ask(c.request, reply);
    ASSERT_EQ(Payload(reply).substr(0, 3), "CCC");
    EXPECT_EQ(Type(oxtest::ReadFrame(olga.tcp)), OrvexNet::MSG_NewClient);
    OxNetClientPtr eveRecord = OxNetClient::GetbyID(eve.id);
    ASSERT_TRUE(eveRecord);
    if (!c.rename.empty()) {
      if (c.renameByDatagram)
        eve.udp->SendTo(OxNetPack::ZInts({1, OrvexNet::MSG_ClientName, eve.id, 0}) + c.rename, kLoopback, port);
      else
        eve.Send(oxtest::Frame(1, OrvexNet::MSG_ClientName, eve.id, c.rename));
      oxtest::PumpUntil([&] { return eveRecord->Name != "Eve"; });
    }
    EXPECT_EQ(eveRecord->Name, c.eveName);
    EXPECT_LE(eveRecord->Info.size(), kBound);
    if (c.fill > 0) {
      for (int i = 0; i < c.fill; ++i) OxNetClient::Create(100 + i, kLoopback, 6000 + i, std::string(kBound, 'f'), "");
      OxNet->Max_Allowed_Clients = OxNetClient::ClientCount + 10;
    }
    while (OxNet_NewClient() == 1) {
    }
    const int records = OxNet->ClientList.Count();
    log.clear();

    oxtest::RawJoiner hal = Ask(OxNetPack::ZStrings({"Hal", ""}), reply);
    if (c.halWelcomed) {
      EXPECT_GE(hal.id, 2);
      EXPECT_EQ(Payload(reply).substr(0, 3), "CCC");
      EXPECT_EQ(OxNet->ClientList.Count(), records + 1);
      EXPECT_EQ(Type(oxtest::ReadFrame(olga.tcp)), OrvexNet::MSG_NewClient);
      EXPECT_EQ(OxNet_NewClient(), 1);
      EXPECT_EQ(OxNet->Data, "Hal");
    } else {
      EXPECT_EQ(hal.id, OrvexNet::ID_FULL);
      EXPECT_EQ(Payload(reply), OxNet->ReasonNotAllow_Full);
      EXPECT_TRUE(oxtest::ClosedByHost(hal.tcp));
      EXPECT_EQ(OxNet->ClientList.Count(), records);
      // The host's next message to all is the next Olga hears: no announcement came first.
      OxNet_SendTCP(5, "marker", 0, 0);
      EXPECT_EQ(Payload(oxtest::ReadFrame(olga.tcp)), "marker") << "an announcement of a peer never welcomed";
      oxtest::Pump();
      EXPECT_EQ(OxNet_NewClient(), 0);
      EXPECT_NE(std::find(log.begin(), log.end(), "Welcome to ID 4 too long to send; refused as full"), log.end());
    }
  }
}

}  // namespace

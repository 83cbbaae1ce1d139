// Who receives a message, and how, in each role: a UDP group's host and joiner, a TCP host
// and a TCP joiner, for every kind of OnlyToID and NotToID; the datagram signatures; the own
// name and info by UDP.
#include <gtest/gtest.h>

#include <map>

#include "session_fixture.h"

using oxtest::Hex;
using oxtest::kLoopback;

namespace {

enum class Role { UdpHost, UdpJoiner, TcpHost, TcpJoiner };

// Records 1 to 4, the own one being 1 (a host) or 2 (a joiner). Every other record has the
// far end of what the library sends to it: a raw UDP socket, or on a TCP host a connection.
// A TCP joiner's only connection is its host's.
class Group : public oxtest::OxNetTest {
 protected:
  void Make(Role role) {
    OxNet_ResetModule();
    far.clear();
    const bool host = role == Role::UdpHost || role == Role::TcpHost;
    const bool tcp = role == Role::TcpHost || role == Role::TcpJoiner;
    Net();
    OxNet->Allow_TCP = tcp ? 1 : 0;
    OxNet->MeHost = host ? 1 : 0;
    OxNetMy->Net_ID = host ? 1 : 2;
    OxNetMy->IP = kLoopback;
    OxNetMy->UDP_Socket = oxtest::MakeUdp();
    for (int id = 1; id <= 4; ++id) {
      if (id == OxNetMy->Net_ID) continue;
      OxNetClientPtr c = OxNetClient::Create(id, kLoopback, 0, "", "");
      if (id == 1) OxNet->Host = c;
      if (!tcp) {
        far[id] = oxtest::MakeUdp();
        c->UDP_Port = c->TCP_Port = SocketLocalPort(far[id]);
      } else if (host || id == 1) {
        oxtest::TcpPair p = oxtest::MakeTcpPair();
        c->TCP_Socket = p.near;
        far[id] = p.far;
      }
    }
    if (host) OxNet->Host = OxNet->Me;
    OxNetHost = OxNet->Host;
  }

  // "endpoint:ToID" for everything that arrived, endpoints in id order; `want` in the same
  // form says how much to wait for at each endpoint.
  std::string Arrived(const std::string& want) {
    std::map<int, int> expected;
    for (size_t i = 0; i < want.size(); i = want.find(' ', i) == std::string::npos ? want.size() : want.find(' ', i) + 1)
      ++expected[std::stoi(want.substr(i))];
    std::string out;
    for (auto& [id, s] : far) {
      if (!s) continue;
      const bool udp = s->kind() == TSocket::Kind::UDP;
      for (int n = 0; n < expected[id] || !oxtest::Silent(s); ++n) {
        const std::string m = udp ? oxtest::ReadDatagram(s) : oxtest::ReadFrame(s);
        if (m.empty() || n > expected[id] + 4) break;
        EXPECT_EQ(udp ? OxNetPack::GetIntNR(m, 2) : oxtest::FrameInt(m, 2), OxNetMy->Net_ID);
        out += (out.empty() ? "" : " ") + std::to_string(id) + ":" +
               std::to_string(udp ? OxNetPack::GetIntNR(m, 0) : oxtest::FrameInt(m, 0));
      }
    }
    return out;
  }

  std::map<int, TSocketPtr> far;
};

TEST_F(Group, RoutingTableOfEveryRole) {
  const struct {
    int only, notTo;
    std::string udpHost, udpJoiner, tcpHost, tcpJoiner;
  } cases[] = {
      {0, 0, "2:2 3:3 4:4", "1:1 3:3 4:4", "2:2 3:3 4:4", "1:0"},
      {3, 0, "3:3", "3:3", "3:3", "1:3"},
      {3, 2, "3:3", "3:3", "3:3", "1:3"},
      {0, 2, "3:3 4:4", "1:1 3:3 4:4", "3:3 4:4", "1:1 1:3 1:4"},
      {0, 3, "2:2 4:4", "1:1 4:4", "2:2 4:4", "1:1 1:4"},
      {1, 0, "", "1:1", "", "1:1"},
      {0, -1, "", "", "", ""},
      {9, 0, "", "", "", ""},
  };
  for (const auto& c : cases) {
    for (Role role : {Role::UdpHost, Role::UdpJoiner, Role::TcpHost, Role::TcpJoiner}) {
      const std::string& want = role == Role::UdpHost     ? c.udpHost
                                : role == Role::UdpJoiner ? c.udpJoiner
                                : role == Role::TcpHost   ? c.tcpHost
                                                          : c.tcpJoiner;
      SCOPED_TRACE("only " + std::to_string(c.only) + ", not " + std::to_string(c.notTo) + ", role " +
                   std::to_string(static_cast<int>(role)));
      Make(role);
      OxNet->Message(5, "x", c.only, c.notTo);
      EXPECT_EQ(Arrived(want), want);
    }
  }
}

TEST_F(Group, TransportOfEachSendOperation) {
  // Message follows the group; UDPMessage and TCPMessage go their own way whatever it is.
  Make(Role::TcpHost);
  OxNetClientPtr two = OxNetClient::GetbyID(2);
  TSocketPtr udpOfTwo = oxtest::MakeUdp();
  two->UDP_Port = SocketLocalPort(udpOfTwo);
  OxNet->Message(5, "a", 2, 0);
  EXPECT_EQ(Hex(oxtest::ReadFrame(far[2])), "00 06 84 8A 82 61");
  OxNet->UDPMessage(5, "b", 2, 0);
  EXPECT_EQ(Hex(oxtest::ReadDatagram(udpOfTwo)), "84 8A 82 80 62");
  EXPECT_TRUE(oxtest::Silent(far[2]));

  Make(Role::UdpHost);
  OxNet->Message(5, "c", 2, 0);
  EXPECT_EQ(Hex(oxtest::ReadDatagram(far[2])), "84 8A 82 80 63");
}

TEST_F(Group, DatagramsToOneRecordCountTheirSignatures) {
  Make(Role::UdpJoiner);
  for (int i = 0; i < 3; ++i) OxNet->UDPMessage(5, "", 1, 0);
  for (int sign = 0; sign < 3; ++sign) EXPECT_EQ(OxNetPack::GetIntNR(oxtest::ReadDatagram(far[1]), 3), sign);
  // The other records' counts did not move.
  EXPECT_EQ(OxNetClient::GetbyID(3)->CurrentSignCount, 0);
}

TEST_F(Group, OwnNameAndInfoGoToEveryPeerByUdp) {
  Make(Role::TcpJoiner);
  far[3] = oxtest::MakeUdp();
  OxNetClient::GetbyID(3)->UDP_Port = SocketLocalPort(far[3]);
  far[1].reset();
  TSocketPtr hostUdp = oxtest::MakeUdp();
  OxNet->Host->UDP_Port = SocketLocalPort(hostUdp);
  OxNet_SetName("Bob");
  // The worked example: joiner 2 to the host, signature 0.
  EXPECT_EQ(Hex(oxtest::ReadDatagram(hostUdp)), "82 ED 84 80 42 6F 62");
  EXPECT_EQ(Hex(oxtest::ReadDatagram(far[3])), "86 ED 84 80 42 6F 62");
  OxNet_SetInfo("i");
  EXPECT_EQ(Hex(oxtest::ReadDatagram(hostUdp)), "82 EB 84 82 69");
  EXPECT_EQ(OxNetMy->Name, "Bob");
  EXPECT_EQ(OxNetMy->Info, "i");
}

TEST_F(Group, NameBeforeAnyPeerMakesTheNetworkObjectAndSendsNothing) {
  OxNet_ResetModule();
  OxNet_SetName("Solo");
  ASSERT_TRUE(OxNet);
  EXPECT_EQ(OxNetMy->Name, "Solo");
  EXPECT_EQ(OxNet->BytesSent, 0);
}

}  // namespace

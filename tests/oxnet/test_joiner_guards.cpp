// A joiner among hostile peers: no message makes a peer its host, a datagram speaks for the
// host only from the host's own address and port, and nothing from the network gives it a
// second record of an id or more records than its Max_Allowed_Clients. The joiner is the
// library's; its host is played with raw sockets, and so is peer 3, the attacker.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "session_fixture.h"

using oxtest::kLoopback;

namespace {

constexpr int kElsewhere = 0x7F000002;  // another program's address on this machine
constexpr int kBatch = 64;              // datagrams the joiner's socket surely holds at once

// Where a hostile message comes from.
enum class Via {
  Peer3,      // a datagram from peer 3's socket, at the host's address on another port
  Elsewhere,  // a datagram from another address, on the host's port number
  HostFrame,  // a frame on the host's connection, as the host relays or sends it
};

struct Send {
  Via via;
  int from, type;
  std::string (*data)(int n);  // the payload of copy n
  int copies;
};

std::string Nothing(int) { return ""; }
std::string DropTheHost(int) { return OxNetPack::ZInt(1); }
std::string Announce(int n) { return OxNetPack::ZInts({4 + n, kLoopback, 5000}) + OxNetPack::ZStrings({"Fake", ""}); }

std::string Entry(int id, int port) { return OxNetPack::ZInts({id, kLoopback, port}) + OxNetPack::ZStrings({"X", ""}); }

// Welcome entries beyond the host and peer 3: the own id, peer 3 again, ids 0 and -5.
std::string Doubles() { return Entry(2, 6002) + Entry(3, 6003) + Entry(0, 6000) + Entry(-5, 6005); }
std::string FourHundredPeers() {
  std::string s;
  for (int id = 4; id < 404; ++id) s += Entry(id, 6000 + id);
  return s;
}

// Calls the update cycle, without pausing, until done() holds; false after ms of real time.
template <class Done>
bool Spin(Done done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    OxNet->Update();
    if (done()) return true;
  }
  return false;
}

class JoinerGuards : public oxtest::OxNetTest {
 protected:
  // Joins as id 2 a raw host whose welcome lists itself, peer 3 and `extra` (count entries).
  void Join(const std::string& extra, int count) {
    OxNet_ResetModule();
    log.clear();
    listener = CreateTCPSocket();
    hostUdp = CreateUDPSocket();
    ASSERT_TRUE(BindSocket(listener, 0, kLoopback) && SocketListen(listener, 5));
    port = SocketLocalPort(listener);
    ASSERT_TRUE(BindSocket(hostUdp, port, kLoopback));
    peer3 = CreateUDPSocket();
    elsewhere = CreateUDPSocket();
    ASSERT_TRUE(BindSocket(peer3, 0, kLoopback) && BindSocket(elsewhere, port, kElsewhere));

    OxNet_SetName("Joe");
    ASSERT_EQ(OxNet_JoinTCP("127.0.0.1", port, 0, 0, 25.0f), 1);
    conn = SocketAccept(listener, 2000);
    ASSERT_TRUE(conn);
    OxNet->JoinUpdateTCP();  // sends the request
    ASSERT_NE(oxtest::ReadFrame(conn), "");
    const std::string list = OxNetPack::ZInt(2 + count) + Entry(1, port) + Entry(3, SocketLocalPort(peer3)) + extra;
    ASSERT_TRUE(conn->Send(oxtest::Frame(2, 2, 1, "CCC" + list)) > 0);
    bool joined = false;
    for (int i = 0; i < 2000 && !joined; ++i, oxtest::SleepMs(1)) joined = OxNet->JoinUpdateTCP() == 1;
    ASSERT_TRUE(joined);
    ASSERT_EQ(OxNetMy->Net_ID, 2);
    host = OxNetHost;
  }

  void Emit(const Send& s, int n) {
    const std::string data = s.data(n);
    if (s.via == Via::HostFrame) {
      conn->Send(oxtest::Frame(2, s.type, s.from, data));
      return;
    }
    const std::string d = OxNetPack::ZInts({2, s.type, s.from, 0}) + data;
    (s.via == Via::Peer3 ? peer3 : elsewhere)->SendTo(d, kLoopback, OxNetMy->UDP_Port);
  }

  // Sends every copy in batches; after each batch the host sends a frame and a datagram of
  // its own, and the joiner runs until it has taken both: what came before is handled then.
  bool Deliver(const Send& s) {
    for (int first = 0; first < s.copies; first += kBatch) {
      for (int n = first; n < s.copies && n < first + kBatch; ++n) Emit(s, n);
      const std::string mark = std::to_string(++marks);
      conn->Send(oxtest::Frame(2, 5, 1, "tcp " + mark));
      hostUdp->SendTo(OxNetPack::ZInts({2, 5, 1, 0}) + "udp " + mark, kLoopback, OxNetMy->UDP_Port);
      bool tcp = false, udp = false;
      const bool both = Spin(
          [&] {
            while (OxNet_Receive(5) == 1) {
              tcp = tcp || OxNet->Data == "tcp " + mark;
              udp = udp || OxNet->Data == "udp " + mark;
            }
            return tcp && udp;
          },
          5000);
      if (!both) return false;
    }
    return true;
  }

  TSocketPtr listener, hostUdp, conn, peer3, elsewhere;
  int port = 0, marks = 0;
  OxNetClientPtr host;
};

TEST_F(JoinerGuards, KeepsItsHostItsConnectionAndItsRecordsWhateverPeersSay) {
  constexpr int kNewHost = OrvexNet::MSG_NewHost, kDrop = OrvexNet::MSG_Disconnect, kNew = OrvexNet::MSG_NewClient;
  const int kMax = OrvexNet::DefaultMaxAllowedClients;
  const struct {
    const char* what;
    std::string extra;  // welcome entries beyond the host and peer 3
    int extraCount;
    std::vector<Send> sends;
    int records;
  } cases[] = {
      {"a new host from peer 3, by datagram", "", 0, {{Via::Peer3, 3, kNewHost, Nothing, 1}}, 3},
      {"a new host from peer 3, relayed in a frame", "", 0, {{Via::HostFrame, 3, kNewHost, Nothing, 1}}, 3},
      {"the host dropped, said as the host from its address on another port", "", 0,
       {{Via::Peer3, 1, kDrop, DropTheHost, 1}}, 3},
      {"the host dropped, said as the host from another address on its port", "", 0,
       {{Via::Elsewhere, 1, kDrop, DropTheHost, 1}}, 3},
      {"the host dropped, said by peer 3", "", 0, {{Via::Peer3, 3, kDrop, DropTheHost, 1}}, 3},
      {"a new host, 20000 announcements and the host dropped, all from peer 3's socket", "", 0,
       {{Via::Peer3, 3, kNewHost, Nothing, 1}, {Via::Peer3, 1, kNew, Announce, 20000}, {Via::Peer3, 1, kDrop, DropTheHost, 1}},
       3},
      {"the host's connection announces 20000 peers", "", 0, {{Via::HostFrame, 1, kNew, Announce, 20000}}, kMax},
      {"a welcome that lists the own id, peer 3 again, ids 0 and -5", Doubles(), 4, {}, 3},
      {"a welcome that lists 400 more peers", FourHundredPeers(), 400, {}, kMax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Join(c.extra, c.extraCount);
    if (HasFatalFailure()) return;
    for (const Send& s : c.sends) EXPECT_TRUE(Deliver(s)) << "the host's messages stopped coming through";
    EXPECT_TRUE(OxNetHost == host) << "another record became the host";
    EXPECT_EQ(host->Net_ID, 1);
    EXPECT_EQ(host->IP, kLoopback);
    EXPECT_EQ(host->UDP_Port, port);
    EXPECT_TRUE(SocketConnected(host->TCP_Socket));
    EXPECT_EQ(OxNet->ClientList.Count(), c.records);
    std::set<int> ids;
    for (const auto& r : OxNet->ClientList) ids.insert(r->Net_ID);
    EXPECT_EQ(static_cast<int>(ids.size()), OxNet->ClientList.Count()) << "two records of one id";
  }
}

}  // namespace

// Hosting over TCP and UDP, admission and refusal with their bytes, ids given and given
// again, the announcement and the new-client event, leaving, and a joiner's handling of an
// announcement.
#include <gtest/gtest.h>

#include "session_fixture.h"

using oxtest::Bytes;
using oxtest::Hex;
using oxtest::kLoopback;

namespace {

// Each test starts with a TCP host already running on `port`. Raw joiners speak to it over real
// sockets, so bytes can be compared as they travel.
class Hosting : public oxtest::TcpHostSession {
 protected:
  // A raw joiner whose request was answered; the answer's frame in `reply`.
  oxtest::RawJoiner Ask(const std::string& name, std::string& reply) {
    // Admit keeps the host's answer whether it is a welcome or a refusal. The joiner is handed
    // back because its sockets have to stay open for the checks that follow.
    oxtest::RawJoiner j = Admit(name);
    reply = j.welcome;
    return j;
  }
};

TEST_F(Hosting, OwnRecordAndTraceWhenHostingStarts) {
  EXPECT_EQ(OxNetMy->Net_ID, 1);
  EXPECT_EQ(OxNet->MeHost, 1);
  EXPECT_EQ(OxNet->Allow_TCP, 1);
  EXPECT_EQ(OxNet->ONLINE, 1);
  // A host is its own host: Host, Me and OxNetHost are all one record.
  EXPECT_EQ(OxNet->Host, OxNet->Me);
  EXPECT_EQ(OxNetHost, OxNet->Me);
  EXPECT_EQ(OxNetMy->TCP_Port, port);
  EXPECT_EQ(OxNetMy->UDP_Port, port);
  EXPECT_EQ(OxNetMy->Name, "Player");
  EXPECT_EQ(OxNetMy->String_IP, DottedIP(OxNetMy->IP));
  EXPECT_NE(OxNetMy->IP, 0);

  // Drops the fixture's session, so that the second host starts without the name set there. The
  // trace switch is set after it, since a reset clears it.
  OxNet_ResetModule();
  OxNetDebugHost = 1;
  ASSERT_EQ(OxNet_HostTCP(0), 1);
  // The name a host gets when none was set, trailing spaces included.
  EXPECT_EQ(OxNetMy->Name, "OxNet_Host   ");
  // The system's choice of port holds for both: joiners take datagrams from that port only.
  EXPECT_NE(OxNetMy->TCP_Port, 0);
  EXPECT_EQ(OxNetMy->UDP_Port, OxNetMy->TCP_Port);
  EXPECT_EQ(log.back(), "[HostTCP( 0 )] Initiated HOST - IP: " + OxNetMy->String_IP +
                            "  TCP_Port: " + std::to_string(OxNetMy->TCP_Port));
}

TEST_F(Hosting, ListenerAndEveryAcceptedConnectionSendWithoutDelay) {
  EXPECT_EQ(GetTCPNoDelay(OxNetMy->TCP_Socket), 1);
  // An accepted connection may take the listener's setting over: with it off, only the host's
  // own setting can switch it on.
  SetTCPNoDelay(OxNetMy->TCP_Socket, 0);
  // Both connections are accepted after the listener was switched off, so a 1 on either of them
  // was set by the host itself.
  oxtest::RawJoiner a = Admit("a");
  oxtest::RawJoiner b = Admit("b");
  for (int id : {a.id, b.id}) {
    ASSERT_TRUE(OxNetClient::GetbyID(id)) << id;
    EXPECT_EQ(GetTCPNoDelay(OxNetClient::GetbyID(id)->TCP_Socket), 1) << id;
  }
}

TEST_F(Hosting, PortInUseIsReportedAsFailure) {
  // These two sockets hold their ports until the test ends; the host then has to fail on exactly
  // those numbers.
  TSocketPtr listener = CreateTCPSocket(), udp = CreateUDPSocket();
  ASSERT_TRUE(BindSocket(listener, 0) && SocketListen(listener, 1));
  ASSERT_TRUE(BindSocket(udp, 0));
  const int tcpTaken = SocketLocalPort(listener), udpTaken = SocketLocalPort(udp);

  OxNet_ResetModule();
  // A failed start returns 0, leaves no socket behind and does not go online.
  EXPECT_EQ(OxNet_HostTCP(tcpTaken), 0);
  EXPECT_EQ(log.back(), "TCP Socket Failed to Bind or Listen - Port: " + std::to_string(tcpTaken));
  EXPECT_FALSE(OxNetMy->TCP_Socket);
  EXPECT_EQ(OxNet->ONLINE, 0);

  OxNet_ResetModule();
  EXPECT_EQ(OxNet_HostUDP(udpTaken), 0);
  EXPECT_EQ(log.back(), "UDP Socket Failed to Bind - Port: " + std::to_string(udpTaken));
  EXPECT_FALSE(OxNetMy->UDP_Socket);
  EXPECT_EQ(OxNet->MeHost, 1);  // the role was taken before the socket failed
}

TEST_F(Hosting, HostChannelLinesOfAnAdmission) {
  OxNetDebugHost = 1;
  oxtest::RawJoiner j = Admit("Ann");
  // The first three lines belong to the host channel. The last one is written with the switch off
  // too, as the next test shows.
  EXPECT_EQ(log, (std::vector<std::string>{"[Update - Accept] Got new Connection",
                                            "[Update - Accept] You have established a new TCP Connection!",
                                            "[Update - NewTCP Recv] Got Reply From Unkown (New?) Client ",
                                            "HOST - new player joined! ID: 2 "}));
}

TEST_F(Hosting, WelcomeAndAnnouncementBytes) {
  // The worked examples: a host named Player at 127.0.0.1, port 22233.
  OxNetMy->IP = kLoopback;
  // Changes only what the record says, and with it the listed bytes; the sockets stay on the
  // fixture's port, where joiners still connect.
  OxNetMy->UDP_Port = 22233;
  // A request names FromID -1 (81), since the joiner has no id yet. Strings carry their length
  // first: 86 is 3, then "Ann", and 80 is an empty info text.
  EXPECT_EQ(Hex(oxtest::Frame(1, -64, -1, OxNetPack::ZStrings({"Ann", ""}))), "00 0A 82 FF 81 86 41 6E 6E 80");
  std::string welcome;
  oxtest::RawJoiner ann = Ask("Ann", welcome);
  // The length 1A is 26. After the three header integers and three more bytes comes a count of 1,
  // then the host's entry: id, IP, port 22233 as 02 5B B2, name and info.
  EXPECT_EQ(Hex(welcome), "00 1A 84 84 82 43 43 43 82 82 0F 70 00 00 82 02 5B B2 8C 50 6C 61 79 65 72 80");
  EXPECT_EQ(log, std::vector<std::string>{"HOST - new player joined! ID: 2 "});
  // Takes the waiting event; ID and Data then describe that newcomer.
  ASSERT_EQ(OxNet_NewClient(), 1);
  EXPECT_EQ(OxNet->ID, 2);
  EXPECT_EQ(OxNet->Data, "Ann");
  OxNetClientPtr two = OxNetClient::GetbyID(2);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->IP, kLoopback);
  // Both ports come from the TCP connection, so a joiner has to open its UDP socket on the same
  // number to be reached.
  EXPECT_EQ(two->UDP_Port, ann.Port());
  EXPECT_EQ(two->TCP_Port, ann.Port());

  oxtest::RawJoiner bob;
  // Port 50000 may be in use, so any other will do, and the expected bytes are built from the real
  // one. The announcement has 16 bytes besides the port; 50000 packs into 3, which makes a length
  // of 19.
  ASSERT_TRUE(bob.Connect(port, 50000) || bob.Connect(port));
  ASSERT_TRUE(oxtest::PumpUntil([] { return !OxNet->PendingTCP.empty(); }));
  bob.Request("Bob");
  // The count includes the host, so 3 means that Ann and Bob are both in.
  ASSERT_TRUE(oxtest::PumpUntil([] { return OxNetClient::ClientCount == 3; }));
  // To Ann, from the host: newcomer 3 named Bob at 127.0.0.1, its port (50000 in the example).
  EXPECT_EQ(Hex(oxtest::ReadFrame(ann.tcp)), "00 " + Hex(Bytes({16 + static_cast<int>(OxNetPack::ZInt(bob.Port()).size())})) +
                                                 " 84 FF 82 86 0F 70 00 00 82 " + Hex(OxNetPack::ZInt(bob.Port())) +
                                                 " 86 42 6F 62 80");
  // Bob's welcome lists the host and Ann, not Bob.
  std::string list = oxtest::ReadFrame(bob.tcp).substr(8);
  // The eight bytes cut off are length field, header and the three bytes ahead of the count. Each
  // XInt or XString takes its value off the front of `list`, so the calls must follow the order of
  // an entry: id, IP, port, name, info.
  EXPECT_EQ(OxNetPack::XInt(list), 2);
  EXPECT_EQ(OxNetPack::XInt(list), 1);
  OxNetPack::XInt(list);
  OxNetPack::XInt(list);
  EXPECT_EQ(OxNetPack::XString(list), "Player");
  OxNetPack::XString(list);
  EXPECT_EQ(OxNetPack::XInt(list), 2);
  // Ann hears of Bob once, and is sent nothing further.
  EXPECT_TRUE(oxtest::Silent(ann.tcp));
}

TEST_F(Hosting, DefaultJoinerNameIsReplacedButReportedAsSent) {
  oxtest::RawJoiner first = Admit("New Ox-net User");
  EXPECT_EQ(OxNetClient::GetNamebyID(2), "Ox-net User 2");
  ASSERT_EQ(OxNet_NewClient(), 1);
  // The event is filled with the name from the request, while the record and the announcement have
  // the replaced one.
  EXPECT_EQ(OxNet->Data, "New Ox-net User");
  oxtest::RawJoiner second = Admit("New Ox-net User");
  std::string announcement = oxtest::ReadFrame(first.tcp).substr(5);
  // Skips id, IP and port; the name comes next.
  for (int i = 0; i < 3; ++i) OxNetPack::XInt(announcement);
  EXPECT_EQ(OxNetPack::XString(announcement), "Ox-net User 3");
}

TEST_F(Hosting, IdsFromTwoUpAndTheLowestFreedIdAgain) {
  // The three are admitted in the order written, which is what fixes their ids.
  oxtest::RawJoiner j2 = Admit("a"), j3 = Admit("b"), j4 = Admit("c");
  EXPECT_EQ(j2.id, 2);
  EXPECT_EQ(j3.id, 3);
  EXPECT_EQ(j4.id, 4);
  oxtest::ReadFrame(j2.tcp);  // announcements of 3 and 4
  oxtest::ReadFrame(j2.tcp);
  // Sets the signature that the next datagram to record 2 will carry, 5, so its bytes are known
  // beforehand.
  OxNetClient::GetbyID(2)->CurrentSignCount = 5;

  // Joiner 3 leaves by UDP, to the host's UDP socket on the listener's port number.
  j3.udp->SendTo(Bytes({0x82, 0xFD, 0x86, 0x80}), kLoopback, port);
  ASSERT_TRUE(oxtest::PumpUntil([] { return !OxNetClient::GetbyID(3); }));
  ASSERT_EQ(OxNet_ClientLeft(), 1);
  EXPECT_EQ(OxNet->ID, 3);
  EXPECT_EQ(OxNet->Data, "b");
  // Passed on to the others by UDP: the worked example with signature 5.
  EXPECT_EQ(Hex(oxtest::ReadDatagram(j2.udp)), "84 FD 82 8A 86");
  // Index 4, counted from 0, is the last of the five integers: the id of the peer that left. The
  // signature before it differs from one receiver to the next and is not compared here.
  EXPECT_EQ(OxNetPack::GetIntNR(oxtest::ReadDatagram(j4.udp), 4), 3);
  EXPECT_TRUE(oxtest::ClosedByHost(j3.tcp));

  oxtest::RawJoiner again = Admit("d");
  // 3 is free again while 4 is in use, so the newcomer gets the gap and not 5.
  EXPECT_EQ(again.id, 3);
}

TEST_F(Hosting, RefusalsWithTheirCodesAndTexts) {
  const struct {
    const char* what;
    // The maximum includes the host's own record, so 1 leaves no room for a joiner.
    int allow, max;
    bool banned;
    // The type is the refusal code: 8F is -8, 83 is -2 and 85 is -3. The length is 5 plus the
    // text, so "Unkown reason" with 13 characters gives 18, or 12 in hex.
    std::string head;  // length field and header
    std::string reason;
  } cases[] = {
      {"new joiners not allowed", 0, 250, false, "00 12 8F 8F 82", "Unkown reason"},
      // The tests run in this order and the first that holds answers.
      {"not allowed, full and banned: not allowed", 0, 1, true, "00 12 8F 8F 82", "Unkown reason"},
      {"full and banned: full", 1, 1, true, "00 33 8F 83 82", "2. Can't join - Host don't allow more clients!"},
      {"host full", 1, 1, false, "00 33 8F 83 82", "2. Can't join - Host don't allow more clients!"},
      {"not allowed after a full refusal: the code stays", 0, 250, false, "00 12 8F 83 82", "Unkown reason"},
      {"banned address", 1, 250, true, "00 30 8F 85 82", "1. You are Banned by host! You cannot join!"},
  };
  // One host goes through all rows without a reset, and the fifth row depends on that: it expects
  // the code the full refusals left behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OxNet->AllowNewClients = c.allow;
    OxNet->Max_Allowed_Clients = c.max;
    OxNet->BanList.Clear();
    // Create also puts the banned record into the client list, under id 0. That is why the records
    // are counted only after this line.
    if (c.banned) OxNet->BanList.AddLast(OxNetClient::Create(0, kLoopback, 0, "", ""));
    const int records = OxNet->ClientList.Count();
    log.clear();
    std::string reply;
    oxtest::RawJoiner j = Ask("Eve", reply);
    EXPECT_EQ(Hex(reply), c.head + " " + Hex(c.reason));
    EXPECT_EQ(log, std::vector<std::string>{"Sent denial id back. Because  " + c.reason});
    // A refused joiner leaves nothing behind: no record, no event, and a connection closed by the
    // host.
    EXPECT_EQ(OxNet->ClientList.Count(), records);
    EXPECT_EQ(OxNet->ReasonNotAllowed, c.reason);
    EXPECT_TRUE(OxNetList.IsEmpty());
    EXPECT_TRUE(oxtest::ClosedByHost(j.tcp));
    OxNet->BanList.Clear();
    // Takes the banned record out of the client list as well; clearing the ban list does not do
    // that.
    if (c.banned) OxNetClient::GetbyID(0)->Remove();
  }
}

TEST_F(Hosting, NoFreeIdRefusesAsFull) {
  oxtest::RawJoiner first = Admit("a");
  ASSERT_EQ(first.id, 2);
  OxNetClient::ClientCount = 1;  // so that ids 2 to 2 are all taken
  log.clear();
  std::string reply;
  oxtest::RawJoiner second = Ask("b", reply);
  EXPECT_EQ(Hex(reply.substr(0, 5)), "00 33 8F 83 82");
  // 0 stands for no id found. The joiner is then refused with the code for a full host, and no
  // record is made under 0.
  EXPECT_EQ(log.front(), "Error when allocationg free ID - newID: 0");
  EXPECT_FALSE(OxNetClient::GetbyID(0));
  EXPECT_EQ(OxNet->ClientList.Count(), 2);
}

TEST_F(Hosting, HostLeaveAndJoinerLeaveBytes) {
  oxtest::RawJoiner j = Admit("a");
  OxNet->Leave();
  // The host's notice ends with the id of the one leaving, 82 for itself, in the same form in
  // which it passes on a joiner's leaving.
  EXPECT_EQ(Hex(oxtest::ReadDatagram(j.udp)), "84 FD 82 80 82");

  OxNet_ResetModule();
  Net();
  OxNetMy->Net_ID = 2;
  OxNetMy->UDP_Socket = oxtest::MakeUdp();
  TSocketPtr host = oxtest::MakeUdp();
  OxNet->Host = OxNetClient::Create(1, kLoopback, SocketLocalPort(host), "", "");
  OxNetClient::Create(3, kLoopback, SocketLocalPort(oxtest::MakeUdp()), "", "");
  OxNet->Leave();
  // A joiner's own notice has no id after the signature: FromID 84 already tells the host who
  // leaves.
  EXPECT_EQ(Hex(oxtest::ReadDatagram(host)), "82 FD 84 80");
  EXPECT_EQ(OxNet->ClientList.Count(), 3);  // nothing else changes
}

TEST_F(Hosting, EndUdpLeavesTheGroupButKeepsTheCount) {
  oxtest::RawJoiner j = Admit("a");
  OxNetPing::SendPing(2, 0);
  // Taken before the call because EndUDP empties the client list without lowering this count.
  const int count = OxNetClient::ClientCount;
  OxNet->EndUDP();
  EXPECT_TRUE(OxNetPing::PendingPings->IsEmpty());
  // No id follows the signature here, unlike the notice that Leave sends as host.
  EXPECT_EQ(Hex(oxtest::ReadDatagram(j.udp)), "84 FD 82 80");
  EXPECT_TRUE(OxNet->ClientList.IsEmpty());
  EXPECT_TRUE(OxNet->InternalMsgList.IsEmpty());
  EXPECT_EQ(OxNetClient::ClientCount, count);
  EXPECT_EQ(OxNet->ONLINE, 1);
  EXPECT_FALSE(OxNetMy->UDP_Socket);
  EXPECT_TRUE(oxtest::ClosedByHost(j.tcp));
  // The own record stays in use as Me although the list no longer holds it.
  EXPECT_EQ(OxNet->Me, OxNetMy);
}

// A UDP host answers requests that come as datagrams, from the datagram's address.
class UdpHosting : public oxtest::OxNetTest {
 protected:
  // Address and port are overwritten after hosting has filled them in. The socket keeps the port
  // the system chose; only the welcome names 22233.
  void SetUp() override {
    OxNetTest::SetUp();
    OxNet_SetName("Player");
    ASSERT_EQ(OxNet_HostUDP(0), 1);
    OxNetMy->IP = kLoopback;
    OxNetMy->UDP_Port = 22233;  // as listed in the welcome
  }
  // Asks the socket, since the record's port no longer tells where to send.
  int HostPort() { return SocketLocalPort(OxNetMy->UDP_Socket); }
};

TEST_F(UdpHosting, HostChannelLineWhenHostingStarts) {
  OxNet_ResetModule();
  OxNetDebugHost = 1;
  ASSERT_EQ(OxNet_HostUDP(0), 1);
  EXPECT_EQ(OxNetMy->Name, "OxNet_Host   ");
  // Asked for port 0, the host records the port it really got, so that the welcome can list it.
  EXPECT_EQ(OxNetMy->UDP_Port, SocketLocalPort(OxNetMy->UDP_Socket));
  EXPECT_EQ(log, std::vector<std::string>{"[HostUDP( 0 )] Initiated HOST - IP: " + OxNetMy->String_IP +
                                          "  UDP_Port: " + std::to_string(OxNetMy->UDP_Port)});
}

TEST_F(UdpHosting, RequestByDatagramIsWelcomedByDatagram) {
  TSocketPtr ann = oxtest::MakeUdp();
  // As over TCP, with FromID -1, but without a length field and with a signature, 80, as the
  // fourth integer.
  ann->SendTo(Bytes({0x82, 0xFF, 0x81, 0x80, 0x86, 'A', 'n', 'n', 0x80}), kLoopback, HostPort());
  ASSERT_TRUE(oxtest::PumpUntil([] { return OxNetClient::ClientCount == 2; }));
  EXPECT_EQ(Hex(oxtest::ReadDatagram(ann)),
            "84 84 82 80 43 43 43 82 82 0F 70 00 00 82 02 5B B2 8C 50 6C 61 79 65 72 80");
  // The record's port is the one the datagram came from; the request itself names none.
  EXPECT_EQ(OxNetClient::GetbyID(2)->UDP_Port, SocketLocalPort(ann));
  ASSERT_EQ(OxNet_NewClient(), 1);
  EXPECT_EQ(OxNet->Data, "Ann");

  OxNet->AllowNewClients = 0;
  TSocketPtr eve = oxtest::MakeUdp();
  eve->SendTo(Bytes({0x82, 0xFF, 0x81, 0x80, 0x80, 0x80}), kLoopback, HostPort());
  ASSERT_TRUE(oxtest::PumpUntil([&] { return SocketReadAvail(eve) > 0; }));
  // Eleven characters of hex are the four header bytes: ToID and type -8, FromID 1, signature 0.
  EXPECT_EQ(Hex(oxtest::ReadDatagram(eve)).substr(0, 11), "8F 8F 82 80");
  // Runs the host a little longer, so that a record made late would still be seen in the count.
  oxtest::Pump();
  EXPECT_EQ(OxNetClient::ClientCount, 2);
}

// A joiner (own id 2) told of new peers.
class Announcements : public oxtest::OxNetTest {
 protected:
  // Three records to begin with: the own one, the host and peer 3, whose old name and address one
  // row replaces.
  void SetUp() override {
    OxNetTest::SetUp();
    Net();
    OxNetMy->Net_ID = 2;
    OxNet->Host = OxNetClient::Create(1, kLoopback, 22233, "Host", "");
    OxNetHost = OxNet->Host;
    OxNetClient::Create(3, kLoopback, 4003, "Old", "");
  }
};

TEST_F(Announcements, OnlyTheHostAnnouncesAndAListedIdIsUpdated) {
  // Queues an announcement as though it had arrived and dispatches it at once, so its effects can
  // be checked on return.
  const auto announce = [](int from, int id, int ip, int port, const std::string& name) {
    OxNetMessage::Create(-64, from, 2, 0, OxNetPack::ZInts({id, ip, port}) + OxNetPack::ZStrings({name, "i"}), kLoopback,
                         22233)
        ->AddInternal();
    OxNet->ReadInternalMessages();
  };
  const struct {
    const char* what;
    int from, id, ip, port;
    // The rows build on each other: the first adds peer 4, and from then on the count has to stay
    // at 4.
    int records;  // 3 to begin with
    // For an id without a record GetNamebyID gives "NoClientWithID" and the id, which shows here
    // that none was made.
    std::string nameOfId;
    bool event;
  } cases[] = {
      {"a new peer", 1, 4, kLoopback, 4004, 4, "Dan", true},
      {"from a joiner", 3, 5, kLoopback, 4005, 4, "NoClientWithID 5", false},
      {"the host's own id", 1, 1, kLoopback, 1, 4, "Host", false},
      {"id 0", 1, 0, kLoopback, 1, 4, "NoClientWithID 0", false},
      {"the own id", 1, 2, kLoopback, 1, 4, "", false},
      {"an id already listed", 1, 3, 0x0A000003, 5003, 4, "New", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OxNetList.Clear();
    announce(c.from, c.id, c.ip, c.port, c.id == 3 ? "New" : "Dan");
    EXPECT_EQ(OxNet->ClientList.Count(), c.records);
    // An announcement that is turned down is still taken off the queue, so it is not dispatched
    // again.
    EXPECT_TRUE(OxNet->InternalMsgList.IsEmpty());
    EXPECT_EQ(OxNetClient::GetNamebyID(c.id), c.nameOfId);
    EXPECT_EQ(OxNetList.Count(), c.event ? 1 : 0);
    if (c.event) {
      EXPECT_EQ(OxNetList.First()->MType, -3);
      // The event is filed under the peer it is about, not under the host that announced it.
      EXPECT_EQ(OxNetList.First()->From, c.id);
    }
  }
  // The listed id kept its record, with address, port and info replaced; the count of 4 rules out
  // a second record under 3.
  OxNetClientPtr three = OxNetClient::GetbyID(3);
  EXPECT_EQ(three->IP, 0x0A000003);
  EXPECT_EQ(three->TCP_Port, 5003);
  EXPECT_EQ(three->Info, "i");
}

TEST_F(Announcements, LogLinesOfAnAnnouncement) {
  OxNetMessage::Create(-64, 1, 2, 0, OxNetPack::ZInts({4, kLoopback, 0}) + OxNetPack::ZStrings({"Dan", ""}), kLoopback,
                       22233)
      ->AddInternal();
  OxNet->ReadInternalMessages();
  // Port 0 brings the error line, but the announcement is carried out all the same and the record
  // is made.
  EXPECT_EQ(log, (std::vector<std::string>{" Error receiveing Data from NewClientData package! ",
                                            "2. New Client (from host 1) >> Net_Id: 4   IP: 127.0.0.1    Port: 0"}));
  EXPECT_TRUE(OxNetClient::GetbyID(4));
}

}  // namespace

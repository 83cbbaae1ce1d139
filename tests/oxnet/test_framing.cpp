// Frames and datagrams: parsing, refusals, relaying on a TCP host, building and sending,
// traffic figures and the trace lines of both channels.
#include <gtest/gtest.h>

#include "OxNet_Commands_Basic.h"
#include "OxNet_Core.h"
#include "oxnet_fixture.h"

using oxtest::Bytes;
using oxtest::Hex;
using oxtest::kLoopback;

namespace {

// Number of bytes written in a Hex text.
int HexBytes(const std::string& hex) { return static_cast<int>(hex.size() + 1) / 3; }

// The host of records 1, 2 and 3, given frames as they arrive on a joiner's connection.
class HostWithThreeRecords : public oxtest::TcpHostWithTwoJoiners {
 protected:
  // The frame as it arrived on record id's connection.
  int Arrive(int id, const std::string& payload) {
    // Joiners have ids 2 and 3, so id - 2 indexes both rec and pairs. The last argument stands for
    // the connection the frame came in on; a FromID other than that record's own is refused on a
    // host.
    const OxNetClient& via = *rec[id - 2];
    return OxNet->FixTCPMessage(payload, via.IP, via.TCP_Port, via);
  }
  // What reached peer id, waiting for `expected` bytes.
  std::string At(int id, int expected) { return oxtest::Drain(pairs[id - 2].far, expected); }
};

// A payload starts with ToID, type and FromID as packed integers. Seven bits go in a byte, the
// high bit marks the last byte, n is stored as 2n and -n as 2n - 1: 2 is 84, 5 is 8A, -55 is ED.
// Relaying rewrites ToID to the receiver's id, so 80 (everyone) leaves as 86 (3).
TEST_F(HostWithThreeRecords, RelayTable) {
  const struct {
    const char* what;
    std::string payload;  // arriving on record 2's connection
    // 1 when the frame is handled on this host, 0 when it is refused, dropped or only passed on.
    int result;
    std::string to2, to3;  // frames passed on
    // Whether the message ends up in either queue, public or internal; being passed on alone
    // queues nothing.
    bool queued;
  } cases[] = {
      {"to all: passed on to 3 with its id, FromID kept, and handled here",
       Bytes({0x80, 0x8A, 0x84, 'a', 'b', 'c'}), 1, "", "00 08 86 8A 84 61 62 63", true},
      {"to 3 only: passed on, not handled here", Bytes({0x86, 0x8A, 0x84, 'a', 'b', 'c'}), 0, "",
       "00 08 86 8A 84 61 62 63", false},
      {"to the host: handled here only", Bytes({0x82, 0x8A, 0x84, 'a', 'b', 'c'}), 1, "", "", true},
      {"to an id no record has: dropped", Bytes({0x8E, 0x8A, 0x84, 'a', 'b', 'c'}), 0, "", "", false},
      {"to the sender itself: back on its own connection", Bytes({0x84, 0x8A, 0x84, 'x'}), 0, "00 06 84 8A 84 78", "",
       false},
      {"FromID 1 on record 2's connection: refused", Bytes({0x80, 0x8A, 0x82, 'a', 'b', 'c'}), 0, "", "", false},
      {"FromID 3 on record 2's connection: refused", Bytes({0x86, 0x8A, 0x86, 'a', 'b', 'c'}), 0, "", "", false},
      {"internal type to all: passed on and queued internally", Bytes({0x80, 0xED, 0x84, 'n'}), 1, "",
       "00 06 86 ED 84 6E", true},
      {"new host to all: neither passed on nor handled", Bytes({0x80, 0xF7, 0x84}), 0, "", "", false},
      {"new host to 3: not passed on", Bytes({0x86, 0xF7, 0x84}), 0, "", "", false},
  };
  // The rows share one host, so both queues are emptied before each frame and the count at the end
  // belongs to that frame alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OxNetList.Clear();
    OxNet->InternalMsgList.Clear();
    EXPECT_EQ(Arrive(2, c.payload), c.result);
    if (!c.to2.empty()) {
      // A hex text has two digits a byte and a space between bytes: 8 bytes make 23 characters,
      // and (23 + 1) / 3 is 8 again.
      EXPECT_EQ(Hex(At(2, HexBytes(c.to2))), c.to2);
    }
    if (!c.to3.empty()) {
      EXPECT_EQ(Hex(At(3, HexBytes(c.to3))), c.to3);
    }
    // Bytes passed on by mistake need a moment to cross the loopback connection. Without this
    // pause the two checks for 0 could pass before such bytes arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(SocketReadAvail(pairs[0].far), 0);
    EXPECT_EQ(SocketReadAvail(pairs[1].far), 0);
    // One message at most, whichever queue its type belongs to. A frame relayed to everyone must
    // not be queued twice.
    EXPECT_EQ(OxNetList.Count() + OxNet->InternalMsgList.Count(), c.queued ? 1 : 0);
  }
}

// One frame to everyone moves two sets of figures at once: the received ones for the frame from 2,
// and the sent ones for the copy relayed to 3.
TEST_F(HostWithThreeRecords, HandledFrameCarriesItsOriginAndCreditsTheSender) {
  clock.Advance(40);
  EXPECT_EQ(Arrive(2, Bytes({0x80, 0x8A, 0x84, 'a', 'b', 'c'})), 1);
  OxNetMessagePtr m = OxNetList.First();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->MType, 5);
  EXPECT_EQ(m->From, 2);
  // The queued message keeps the ToID that was sent, 0 for everyone, although the copy for 3 was
  // readdressed.
  EXPECT_EQ(m->Receiver, 0);
  // A frame has no signature integer, so the message gets this fixed figure instead. A datagram's
  // message has the signature it carried.
  EXPECT_EQ(m->Signature, -12345);
  EXPECT_EQ(m->Data, "abc");
  EXPECT_EQ(m->IP, kLoopback);
  EXPECT_EQ(m->Port, rec[0]->TCP_Port);

  // BytesReceived includes the two bytes of the length field (2 + 6), BytesReceiveCount only the
  // payload of 6, and DataReceived what remains after three one-byte header integers.
  EXPECT_EQ(OxNet->BytesReceived, 8);
  EXPECT_EQ(OxNet->BytesReceiveCount, 6);
  EXPECT_EQ(OxNet->DataReceived, 3);
  // The fixture's clock starts at 5000, and the frame was handled 40 later.
  EXPECT_EQ(rec[0]->LastHeardFrom, 5040);
  EXPECT_EQ(rec[0]->BytesReceivedFrom, 6);
  EXPECT_EQ(rec[0]->DataReceivedFrom, 3);
  EXPECT_EQ(rec[0]->MessagesFrom, 1);
  // Record 3 was only a destination; the credit goes to the connection the frame came from.
  EXPECT_EQ(rec[1]->MessagesFrom, 0);
  // The copy passed on to 3 counts as sent.
  EXPECT_EQ(OxNet->BytesSent, 8);
  // The sent figures split as the received ones do: 8 with the length field, 6 without it, 3 of
  // data.
  EXPECT_EQ(OxNet->BytesSentCount, 6);
  EXPECT_EQ(OxNet->DataSent, 3);
}

TEST_F(HostWithThreeRecords, RefusedInputTable) {
  // Each refusal writes its reason only while this switch is set; the table relies on it to tell
  // one cause of a 0 from another.
  OxNetDebugReceive = 1;
  const struct {
    std::string payload;
    int ip, port;
    // The one line expected. It also shows which test answered: address and port come first, then
    // the length, the header and last the type.
    std::string trace;
  } cases[] = {
      {Bytes({0x82, 0x8A, 0x84, 'a'}), 0, 5, "[GetMessage] FromIP = 0"},
      {Bytes({0x82, 0x8A, 0x84, 'a'}), kLoopback, 0, "[GetMessage] FromPort = 0"},
      {"", kLoopback, 5, "[GetMessage] Data length =0"},
      {Bytes({0x82}), kLoopback, 5, "[GetMessage] Data length =1"},
      {Bytes({0x82, 0x8A}), kLoopback, 5, "[GetMessage] Data length =2"},
      {"abc", kLoopback, 5, "[GetMessage] Malformed header"},
      {Bytes({0x82, 0x8A, 0x04}), kLoopback, 5, "[GetMessage] Malformed header"},
      {Bytes({0x82, 0x01, 0x02, 0x03, 0x04, 0x05, 0x84}), kLoopback, 5, "[GetMessage] Malformed header"},
      // Events are raised only by the library.
      {Bytes({0x82, 0x81, 0x84}), kLoopback, 5, "[GetMessage] Type -1 is not taken from the network"},
      {Bytes({0x82, 0x85, 0x84}), kLoopback, 5, "[GetMessage] Type -3 is not taken from the network"},
      {Bytes({0x82, 0x87, 0x84}), kLoopback, 5, "[GetMessage] Type -4 is not taken from the network"},
      // Internal types without a handler.
      {Bytes({0x82, 0xCF, 0x84}), kLoopback, 5, "[GetMessage] Type -40 is not taken from the network"},
      {Bytes({0x82, 0xE9, 0x84}), kLoopback, 5, "[GetMessage] Type -53 is not taken from the network"},
      {Bytes({0x82, 0x01, 0x81, 0x84}), kLoopback, 5, "[GetMessage] Type -65 is not taken from the network"},
      // Nobody takes a new host from the network.
      {Bytes({0x82, 0xF7, 0x84}), kLoopback, 5, "[GetMessage] Type -60 is not taken from the network"},
  };
  // In the header rows, "abc" has no byte with the high bit set, so no integer ends; 01 02 03 04
  // 05 84 does end but runs to six bytes, more than one integer may take.
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.payload));
    log.clear();
    EXPECT_EQ(OxNet->FixTCPMessage(c.payload, c.ip, c.port, *rec[0]), 0);
    // Comparing the whole log, not just its last line, also proves that nothing else was written
    // for the refused frame.
    EXPECT_EQ(log, std::vector<std::string>{c.trace});
    EXPECT_TRUE(OxNetList.IsEmpty());
    EXPECT_TRUE(OxNet->InternalMsgList.IsEmpty());
    // The same datagram (with a signature where it has a header) is refused the same way.
    log.clear();
    // Frame and datagram share their first three integers. The rows refused for their type get a
    // fourth, 80, which is signature 0; the other rows fail before a signature matters and go in
    // unchanged.
    std::string datagram = c.payload;
    if (c.payload.size() >= 3 && c.trace.find("Type") != std::string::npos) datagram += Bytes({0x80});
    EXPECT_EQ(OxNet->FixUDPMessage(datagram, c.ip, c.port), 0);
    EXPECT_EQ(log, std::vector<std::string>{c.trace});
    EXPECT_TRUE(OxNetList.IsEmpty());
  }
  // Checked after the whole table: no refusal, by either reader, credits the sender's record or
  // the count of messages.
  EXPECT_EQ(rec[0]->MessagesFrom, 0);
  EXPECT_EQ(OxNet->MsgReceivedCount, 0);
}

// The type alone picks the queue. Types from 0 up, and -5 and -39 among the negative ones, wait
// for the program; -54, -59 and -64 wait for the library's own dispatch.
TEST_F(HostWithThreeRecords, TypesTakenFromTheNetworkAndTheirQueue) {
  const struct {
    int type;
    bool isPublic;
  } cases[] = {{0, true}, {5, true}, {-39, true}, {-5, true}, {1000, true},
               {-54, false}, {-59, false}, {-64, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    OxNetList.Clear();
    OxNet->InternalMsgList.Clear();
    // ToID 1 is the host, so nothing is relayed. ZInts builds the header because 1000 needs two
    // bytes, unlike the one-byte types in the other tables.
    EXPECT_EQ(Arrive(2, OxNetPack::ZInts({1, c.type, 2}) + "d"), 1);
    // The two counts are checked together: a type must land in its own queue and stay out of the
    // other.
    EXPECT_EQ(OxNetList.Count(), c.isPublic ? 1 : 0);
    EXPECT_EQ(OxNet->InternalMsgList.Count(), c.isPublic ? 0 : 1);
  }
}

TEST_F(HostWithThreeRecords, ReceiveTraceOfAFrame) {
  OxNetDebugReceive = 1;
  // The system picks the joiner's port, so the expected trace is built from the record's figure.
  const int port = rec[0]->TCP_Port;
  Arrive(2, Bytes({0x82, 0x8A, 0x84, 'a', 'b', 'c'}));
  EXPECT_EQ(log, (std::vector<std::string>{" Received TCP <-- Type: Type 5 <---- ", "     FromID: 2, ToID: 1",
                                            "     Length: 6,  FromIP: 127.0.0.1,  FromPort: " + std::to_string(port),
                                            "     Data: abc, DataSize: 6", ""}));
  log.clear();
  // The switch is read for each message, so the same frame now leaves no line at all.
  OxNetDebugReceive = 0;
  Arrive(2, Bytes({0x82, 0x8A, 0x84, 'a', 'b', 'c'}));
  EXPECT_TRUE(log.empty());
}

TEST_F(HostWithThreeRecords, FramesOfTheWorkedExamples) {
  const struct {
    const char* what;
    // The ids are written as given: the third row sends FromID 2 from the host, as relaying does.
    int type, to, from;
    std::string data, bytes;
  } cases[] = {
      {"joiner 2 to every peer", 5, 0, 2, "abc", "00 08 80 8A 84 61 62 63"},
      {"the host to joiner 2", 5, 2, 1, "abc", "00 08 84 8A 82 61 62 63"},
      {"joiner 2's frame passed on to joiner 3", 5, 3, 2, "abc", "00 08 86 8A 84 61 62 63"},
      {"a 300-byte payload", -59, 2, 1, std::string(297, 'x'), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Two bytes of length field and three one-byte integers: "abc" gives 8, and the 297 characters
    // give 302.
    const int size = static_cast<int>(c.data.size()) + 5;
    // The result is the number of bytes sent, as text. Each row goes out on record 2's connection
    // whatever its ToID, so it is read back there.
    EXPECT_EQ(OxNet->SendTCPData(c.type, c.data, rec[0].get(), c.to, c.from), std::to_string(size));
    const std::string got = At(2, size);
    // For the long row only the start is compared. The length field counts itself: a payload of
    // 300 gives 302, which is 01 2E.
    if (c.bytes.empty()) {
      EXPECT_EQ(Hex(got.substr(0, 5)), "01 2E 84 F5 82");
    } else {
      EXPECT_EQ(Hex(got), c.bytes);
    }
  }
}

TEST_F(HostWithThreeRecords, SendingAFrameCountsAndTraces) {
  OxNetDebugSend = 1;
  EXPECT_EQ(OxNet->SendTCPData(5, "abc", rec[0].get(), 2, 1), "8");
  EXPECT_EQ(Hex(At(2, 8)), "00 08 84 8A 82 61 62 63");
  // The length in a send trace includes the two length bytes, 8 here, while the receive trace of
  // such a frame says 6.
  EXPECT_EQ(log, (std::vector<std::string>{" Sent --> Type: Type 5 ---> ", "     FromID: 1, ToID: 2",
                                            "     Length: 8,  DestIP: 127.0.0.1,  DestPort: " +
                                                std::to_string(SocketLocalPort(pairs[0].far)),
                                            "  "}));
  EXPECT_EQ(OxNet->DataSent, 3);
  EXPECT_EQ(OxNet->BytesSent, 8);
  EXPECT_EQ(OxNet->BytesSentCount, 6);
}

// The figures go up before the socket is looked at. A null socket therefore gives "0" and a trace
// line, yet the totals read as after a real send.
TEST_F(HostWithThreeRecords, FrameWithoutASocketIsCountedButNotSent) {
  OxNetDebugSend = 1;
  EXPECT_EQ(OxNet->SendTCPData(5, "abc", nullptr, 2, 1), "0");
  EXPECT_EQ(log, std::vector<std::string>{"[SendTCPData] Local TCP Socket not found = null!"});
  EXPECT_EQ(OxNet->DataSent, 3);
  EXPECT_EQ(OxNet->BytesSent, 8);
  EXPECT_EQ(OxNet->BytesSentCount, 6);
}

// The length field holds 16 bits and counts its own two bytes, so a payload may have at most 65535
// - 2 = 65533 bytes. This test comes ahead of the counting, unlike the one for a null socket.
TEST_F(HostWithThreeRecords, PayloadOverTheLargestIsRefusedBeforeAnythingCounts) {
  OxNetDebugSend = 1;
  // Three header bytes plus 65531: one over the largest payload.
  EXPECT_EQ(OxNet->SendTCPData(5, std::string(65531, 'x'), rec[0].get(), 2, 1), "0");
  EXPECT_EQ(log, std::vector<std::string>{"[SendTCPData] Message too long to send: 65534 bytes of payload"});
  EXPECT_EQ(OxNet->BytesSent, 0);
  EXPECT_EQ(OxNet->DataSent, 0);
  // Gives a frame sent in spite of the refusal time to show up at the far end.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(SocketReadAvail(pairs[0].far), 0);

  // The largest payload goes out whole, with the length field FF FF.
  std::string received;
  // The frame may not fit into the connection's buffers, so another thread reads while this one
  // sends. With both on one thread the send could wait for a reader that never comes.
  std::thread reader([&] {
    while (received.size() < 65535) {
      std::string part;
      // Recv gives 0 while nothing has arrived; the short sleep keeps the loop from spinning.
      if (pairs[0].far->Recv(part, 65536) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      received += part;
    }
  });
  EXPECT_EQ(OxNet->SendTCPData(5, std::string(65530, 'y'), rec[0].get(), 2, 1), "65535");
  // The thread writes to `received` until it ends, so the string may be looked at only after the
  // join.
  reader.join();
  EXPECT_EQ(Hex(received.substr(0, 5)), "FF FF 84 8A 82");
  // StringToShort takes the field's own two bytes off again: FF FF is 65535 and gives the
  // payload's 65533.
  EXPECT_EQ(OxNetPack::StringToShort(received.substr(0, 2)), 65533);
}

// The same limits seen through the calls a program makes. For a frame, 65530 + 3 is 65533; for a
// datagram, 65503 + 4 is 65507, the most that UDP over IPv4 can carry.
TEST_F(HostWithThreeRecords, AMessageTooLongForItsFrameOrDatagramIsReportedToTheSender) {
  // The host of this fixture has only TCP connections; without a UDP socket the datagram rows
  // could not be sent.
  OxNetMy->UDP_Socket = oxtest::MakeUdp();
  // Headers: a frame's three integers, a datagram's four, one byte each here.
  const struct {
    const char* what;
    // Both send functions share one signature, so a plain function pointer lets one loop serve
    // them.
    int (*send)(int, const std::string&, int, int);
    size_t size;
    // 0 when the message was taken for sending, TooLong when it was refused for its size.
    int result;
  } cases[] = {
      {"frame: the largest payload", OxNet_SendTCP, 65530, 0},
      {"frame: one byte over", OxNet_SendTCP, 65531, OrvexNet::TooLong},
      {"datagram: the largest", OxNet_SendUDP, 65503, 0},
      {"datagram: one byte over", OxNet_SendUDP, 65504, OrvexNet::TooLong},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int sentBefore = OxNet->BytesSent;
    EXPECT_EQ(c.send(5, std::string(c.size, 'x'), 2, 0), c.result);
    // A refused message counts nothing: it went nowhere.
    EXPECT_EQ(OxNet->BytesSent == sentBefore, c.result == OrvexNet::TooLong);
    // Empties the connection between rows, so that one large frame does not fill the buffers the
    // next one needs. The content is not checked.
    std::string drained;
    pairs[0].far->Recv(drained, 1 << 17);
  }
}

// A joiner (own id 2) over TCP: its only connection is to the host.
class Joiner : public oxtest::OxNetTest {
 protected:
  // Builds the joiner by hand, without sockets: Net() first, since the next lines use OxNetMy and
  // OxNet, then the own id and the host's record. That record's address and port are what
  // datagrams naming id 1 are held against.
  void SetUp() override {
    OxNetTest::SetUp();
    Net();
    OxNetMy->Net_ID = 2;
    OxNet->Allow_TCP = 1;
    host = OxNetClient::Create(1, kLoopback, 22233, "Host", "");
    // The host is held in two places, and both must name the same record.
    OxNet->Host = host;
    OxNetHost = host;
  }
  OxNetClientPtr host;
};

// No record 3 exists here. On the host's connection that is no reason to refuse, whereas a
// datagram with an unknown FromID is dropped.
TEST_F(Joiner, FramesFromTheHostKeepTheOriginatorsId) {
  // Relayed by the host from joiner 3: FromID is not the host's id, and that is expected.
  EXPECT_EQ(OxNet->FixTCPMessage(Bytes({0x84, 0x8A, 0x86, 'a', 'b', 'c'}), kLoopback, 22233, *host), 1);
  ASSERT_TRUE(OxNetList.First());
  EXPECT_EQ(OxNetList.First()->From, 3);
  // IP and port are those of the host's connection, so an answer to joiner 3 cannot be addressed
  // from them.
  EXPECT_EQ(OxNetList.First()->Port, 22233);
}

TEST_F(Joiner, DatagramSentFromTheOwnUdpSocketWithTheWorkedBytes) {
  OxNetMy->UDP_Socket = oxtest::MakeUdp();
  // A second socket passed to the call, only to show that it is not the one used.
  TSocketPtr other = oxtest::MakeUdp();
  TSocketPtr receiver = oxtest::MakeUdp();
  const int to = SocketLocalPort(receiver);
  OxNetDebugSend = 1;
  // The arguments end with signature 7 and ToID 1. The 7 returned is the size: four one-byte
  // integers and three characters, with no length field.
  EXPECT_EQ(OxNet->SendUDPData(5, "abc", kLoopback, to, other, 7, 1), "7");
  ASSERT_TRUE(oxtest::WaitForBytes(receiver, 7));
  std::string got;
  int ip = 0, port = 0;
  ASSERT_EQ(receiver->RecvFrom(got, ip, port), 7);
  EXPECT_EQ(Hex(got), "82 8A 84 8E 61 62 63");
  EXPECT_EQ(ip, kLoopback);
  EXPECT_EQ(port, SocketLocalPort(OxNetMy->UDP_Socket));  // not the socket passed in
  EXPECT_EQ(log, (std::vector<std::string>{" Sent --> Type: Type 5 ---> ", "     FromID: 2, ToID: 1",
                                            "     Length: 7,  DestIP: 127.0.0.1,  DestPort: " + std::to_string(to),
                                            "  "}));
  EXPECT_EQ(OxNet->DataSent, 3);
  // Without a length field the two byte totals agree, unlike a frame's 8 and 6.
  EXPECT_EQ(OxNet->BytesSent, 7);
  EXPECT_EQ(OxNet->BytesSentCount, 7);
}

// A usable socket is passed in, but only the joiner's own one counts. As with frames, the totals
// have already gone up: four integers and "Bob" make 7.
TEST_F(Joiner, DatagramWithoutAnOwnUdpSocketIsCountedButNotSent) {
  OxNetDebugSend = 1;
  EXPECT_EQ(OxNet->SendUDPData(-55, "Bob", kLoopback, 22233, oxtest::MakeUdp(), 0, 1), "0");
  EXPECT_EQ(log, std::vector<std::string>{"[SendUDPData] Local UDP Socket not found = null!"});
  EXPECT_EQ(OxNet->BytesSent, 7);
  EXPECT_EQ(OxNet->DataSent, 3);
}

// A datagram has no connection to prove who sent it, so its source is compared with the record
// that FromID names. For the host the port must match too: 999 instead of 22233 is refused.
TEST_F(Joiner, DatagramIdentityTable) {
  OxNetClient::Create(3, 0x0A000003, 4000, "", "");
  OxNetDebugReceive = 1;
  const struct {
    const char* what;
    int from, ip, port;
    int result;
    std::string trace;
  } cases[] = {
      {"from the host's address", 1, kLoopback, 22233, 1, ""},
      {"from the host's address, another port", 1, kLoopback, 999, 0,
       "[GetMessage] FromID 1 does not send from the host's address and port"},
      {"naming the host from elsewhere", 1, 0x0A000009, 22233, 0,
       "[GetMessage] FromID 1 does not send from 10.0.0.9"},
      {"naming the own id", 2, kLoopback, 22233, 0, "[GetMessage] FromID 2 is the own ID"},
      {"from peer 3's address", 3, 0x0A000003, 4000, 1, ""},
      {"naming an id without a record", 9, 0x0A000009, 4000, 0, "[GetMessage] FromID 9 has no record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OxNetList.Clear();
    log.clear();
    EXPECT_EQ(OxNet->FixUDPMessage(OxNetPack::ZInts({2, 5, c.from, 0}) + "x", c.ip, c.port), c.result);
    // Type 5 is public, so a result of 1 must mean exactly one waiting message, and 0 none.
    EXPECT_EQ(OxNetList.Count(), c.result);
    // A refusal writes its one line; an accepted datagram its five receive lines.
    if (c.result == 0) {
      EXPECT_EQ(log, std::vector<std::string>{c.trace});
    } else {
      EXPECT_EQ(log.size(), 5u);
    }
  }
}

TEST_F(Joiner, AcceptedDatagramFiguresAndTrace) {
  OxNetDebugReceive = 1;
  clock.Advance(30);
  // The smallest whole datagram: four one-byte integers, no data.
  EXPECT_EQ(OxNet->FixUDPMessage(Bytes({0x84, 0x8A, 0x82, 0x8E}), kLoopback, 22233), 1);
  OxNetMessagePtr m = OxNetList.First();
  ASSERT_TRUE(m);
  // The fourth byte is 8E: without its mark 14, halved 7.
  EXPECT_EQ(m->Signature, 7);
  EXPECT_EQ(m->Data, "");
  EXPECT_EQ(m->From, 1);
  EXPECT_EQ(m->Receiver, 2);
  EXPECT_EQ(m->Port, 22233);
  EXPECT_EQ(log, (std::vector<std::string>{" Received UDP <-- Type: Type 5 <---- ", "     FromID: 1, ToID: 2",
                                            "     Length: 4, FromIP: 127.0.0.1,  FromPort: 22233", "     SIGN  : 7",
                                            "  "}));
  EXPECT_EQ(OxNet->FixUDPMessage(Bytes({0x84, 0xED, 0x82, 0x80, 'B', 'o', 'b'}), kLoopback, 22233), 1);
  EXPECT_EQ(OxNet->InternalMsgList.First()->Data, "Bob");
  // Both datagrams together: 4 + 7 bytes, of which 0 + 3 are data. The second, of type -55, went
  // to the internal queue and counts just the same.
  EXPECT_EQ(OxNet->BytesReceived, 11);
  EXPECT_EQ(OxNet->BytesReceiveCount, 11);
  EXPECT_EQ(OxNet->DataReceived, 3);
  EXPECT_EQ(OxNet->MsgReceivedCount, 2);
  EXPECT_EQ(host->BytesReceivedFrom, 11);
  EXPECT_EQ(host->DataReceivedFrom, 3);
  EXPECT_EQ(host->MessagesFrom, 2);
  // 5000 on the fixture's clock, plus the 30 from the start of the test.
  EXPECT_EQ(host->LastHeardFrom, 5030);

  // Three bytes end after FromID: signature 0 and no data.
  log.clear();
  EXPECT_EQ(OxNet->FixUDPMessage(Bytes({0x84, 0x8C, 0x82}), kLoopback, 22233), 1);
  // The list has its newest message first, so this is the one of type 6 and not the earlier type
  // 5.
  m = OxNetList.First();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->MType, 6);
  EXPECT_EQ(m->Signature, 0);
  EXPECT_EQ(m->Data, "");
  EXPECT_EQ(m->From, 1);
  EXPECT_EQ(log.at(3), "     SIGN  : 0");
  EXPECT_EQ(OxNet->MsgReceivedCount, 3);
  // A fourth byte that is no whole integer is still no signature.
  log.clear();
  EXPECT_EQ(OxNet->FixUDPMessage(Bytes({0x84, 0x8C, 0x82, 0x01}), kLoopback, 22233), 0);
  EXPECT_EQ(log, std::vector<std::string>{"[GetMessage] Malformed header"});
}

TEST_F(Joiner, DatagramIsHandledWhateverIdItIsAddressedTo) {
  // The own id, everyone, a peer without a record, another such id, and the -8 that a host puts in
  // its refusals. ToID is stored as Receiver and decides nothing on this path.
  for (int to : {2, 0, 3, 9, -8}) {
    SCOPED_TRACE(to);
    OxNetList.Clear();
    EXPECT_EQ(OxNet->FixUDPMessage(OxNetPack::ZInts({to, 5, 1, 0}) + "x", kLoopback, 22233), 1);
    ASSERT_EQ(OxNetList.Count(), 1);
    EXPECT_EQ(OxNetList.First()->Receiver, to);
    EXPECT_EQ(OxNetList.First()->Data, "x");
  }
}

TEST(TypeNames, DisplayNameOfEveryKindOfType) {
  // Names depend on the type alone, so a bare object does, without records or a running session.
  OrvexNet net;
  const struct {
    int type;
    const char* name;
  } cases[] = {
      {-64, "New Client"}, {-61, "Client Disconnected"}, {-56, "Ping Route Return"}, {-50, "Some New Syncs"},
      {-45, "Time Check"}, {-44, ""},                   {-40, ""},                  {-4, "Public: Disconnect"},
      {-1, "Public: Left"}, {0, "Type 0"},              {-65, "Type -65"},          {22, "Type 22"},
  };
  // Types between -64 and -1 that have no name give an empty text; those outside, such as -65 and
  // 22, give "Type" and the number. The failing type is printed with the row.
  for (const auto& c : cases) EXPECT_EQ(net.GetMsgTypeName(c.type), c.name) << c.type;
}

TEST(TraceChannels, EachWritesOnlyWhileItsSwitchIsSet) {
  std::vector<std::string> lines;
  // The sink holds a reference to the local `lines`, so it must be taken off before the test ends.
  SetDebugLogSink([&](const std::string& l) { lines.push_back(l); });
  // Resetting switches all four channels off, which the first round of calls relies on.
  OxNet_ResetModule();
  OrvexNet::DebugJoin("j", "F");
  OrvexNet::DebugHost("h", "F");
  OrvexNet::DebugSend("s", "F");
  OrvexNet::DebugReceive("r", "F");
  EXPECT_TRUE(lines.empty());
  OxNetDebugJoin = OxNetDebugHost = OxNetDebugSend = OxNetDebugReceive = 1;
  OrvexNet::DebugJoin("j", "F");
  // With an empty function name the line has no bracketed prefix.
  OrvexNet::DebugHost("h", "");
  OrvexNet::DebugSend("s", "F");
  OrvexNet::DebugReceive("Got 3 Messages this frame!", "Update");
  EXPECT_EQ(lines, (std::vector<std::string>{"[F] j", "h", "[F] s", "[Update] Got 3 Messages this frame!"}));
  // The switches are global; left on, they would add lines to the tests that follow.
  OxNet_ResetModule();
  SetDebugLogSink(nullptr);
}

}  // namespace

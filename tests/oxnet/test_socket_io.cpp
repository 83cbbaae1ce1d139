// The frame and datagram readers over real loopback sockets: length fields before their
// payloads, short frames, one frame per call, per-connection pending lengths, empty
// datagrams, and the socket wrappers.
#include <gtest/gtest.h>

#include "OxNet_Core.h"
#include "session_fixture.h"

using oxtest::Bytes;
using oxtest::Hex;
using oxtest::kLoopback;

namespace {

// The host of records 1, 2 and 3 reading what the joiners' programs write.
class HostReader : public oxtest::TcpHostWithTwoJoiners {
 protected:
  // Joiner id writes raw bytes, and the host's side sees them before the call returns.
  void Write(int id, const std::string& bytes) {
    const int before = SocketReadAvail(pairs[id - 2].near);
    ASSERT_EQ(pairs[id - 2].far->Send(bytes), static_cast<int>(bytes.size()));
    ASSERT_TRUE(oxtest::WaitForBytes(pairs[id - 2].near, before + static_cast<int>(bytes.size())));
  }
  int Read(int id) { return OxNet->GetTCPMessage(*rec[id - 2]); }
  // Update cycles of a host that has just heard from both joiners, so that no ping goes out.
  void Cycles(int n) {
    for (int i = 0; i < n; ++i) {
      for (const auto& r : rec) r->LastHeardFrom = MilliSecs();
      OxNet->Update();
    }
  }
};

TEST_F(HostReader, LengthFieldBeforeItsPayloadWaitsForTheWholeFrame) {
  OxNetClient& r = *rec[0];
  clock.Advance(100);
  Write(2, Bytes({0x00, 0x08}));
  EXPECT_EQ(Read(2), 0);
  EXPECT_EQ(r.LastHeardFrom, 5100);
  EXPECT_EQ(r.BytesReceivedFrom, 2);
  EXPECT_EQ(r.NextTCPMsgLength, 6);
  EXPECT_TRUE(OxNetList.IsEmpty());

  Write(2, Bytes({0x82, 0x8A}));  // part of the payload: nothing is taken
  clock.Advance(100);
  Read(2);
  EXPECT_TRUE(OxNetList.IsEmpty());
  EXPECT_EQ(r.LastHeardFrom, 5100);
  EXPECT_EQ(r.BytesReceivedFrom, 2);
  EXPECT_EQ(r.NextTCPMsgLength, 6);

  Write(2, Bytes({0x84, 'a', 'b', 'c'}));
  Read(2);
  EXPECT_EQ(PublicData(), std::vector<std::string>{"abc"});
  EXPECT_EQ(r.NextTCPMsgLength, -1);
  EXPECT_EQ(OxNet->MsgReceivedCount, 1);
  // 2 for the length field, 6 for the payload taken, 6 for the message handled.
  EXPECT_EQ(r.BytesReceivedFrom, 14);
  EXPECT_EQ(r.LastHeardFrom, 5200);
  EXPECT_EQ(OxNet->BytesReceived, 8);
}

TEST_F(HostReader, FramePassedOnCountsAsReceivedButNotAsHandled) {
  Write(2, Bytes({0x00, 0x08, 0x86, 0x8A, 0x84, 'a', 'b', 'c'}));  // for joiner 3 only
  Read(2);
  EXPECT_EQ(Hex(oxtest::Drain(pairs[1].far, 8)), "00 08 86 8A 84 61 62 63");
  EXPECT_TRUE(OxNetList.IsEmpty());
  EXPECT_EQ(OxNet->MsgReceivedCount, 1);
  EXPECT_EQ(OxNet->DataReceived, 3);
  EXPECT_EQ(OxNet->BytesReceived, 8);
  EXPECT_EQ(rec[0]->BytesReceivedFrom, 8);  // the connection's bytes only
  EXPECT_EQ(rec[0]->MessagesFrom, 0);
  EXPECT_EQ(rec[0]->DataReceivedFrom, 0);
}

TEST_F(HostReader, OneFramePerCallEvenWhenMoreWait) {
  Write(2, Bytes({0x00, 0x06, 0x82, 0x8A, 0x84, '1', 0x00, 0x06, 0x82, 0x8A, 0x84, '2'}));
  Read(2);
  EXPECT_EQ(PublicData(), std::vector<std::string>{"1"});
  Read(2);
  EXPECT_EQ(PublicData(), (std::vector<std::string>{"2", "1"}));
  Read(2);
  EXPECT_EQ(OxNet->MsgReceivedCount, 2);
}

TEST_F(HostReader, GetMsgFromSocketLeavesTheWaitingFrameToTheFrameReader) {
  const std::string frame = Bytes({0x00, 0x06, 0x82, 0x8A, 0x84, 'x'});
  Write(2, frame);
  const int before = rec[0]->BytesReceivedFrom;
  EXPECT_EQ(OxNet->GetMsgFromSocket(*rec[0]), 0);
  EXPECT_EQ(SocketReadAvail(pairs[0].near), static_cast<int>(frame.size()));
  EXPECT_EQ(rec[0]->NextTCPMsgLength, 0);
  EXPECT_EQ(rec[0]->BytesReceivedFrom, before);
  EXPECT_EQ(OxNet->MsgReceivedCount, 0);
  EXPECT_TRUE(OxNetList.IsEmpty());
  Read(2);
  EXPECT_EQ(PublicData(), std::vector<std::string>{"x"});
}

TEST_F(HostReader, ShortLengthFieldsAndShortPayloads) {
  OxNetDebugReceive = 1;
  const struct {
    const char* what;
    std::string bytes;
    int calls;  // reads until the input is used up
    std::vector<std::string> trace;
    int messages;  // complete frames taken
    bool queued;
  } cases[] = {
      {"00 02: taken and ignored", Bytes({0x00, 0x02}), 1, {}, 0, false},
      {"00 00: taken and ignored", Bytes({0x00, 0x00}), 1, {}, 0, false},
      {"00 03: one byte, refused", Bytes({0x00, 0x03, 0x82}), 1, {"[GetMessage] Data length =1"}, 1, false},
      {"00 04: two bytes, refused", Bytes({0x00, 0x04, 0x82, 0x8A}), 1, {"[GetMessage] Data length =2"}, 1, false},
      {"00 05: three one-byte integers, accepted", Bytes({0x00, 0x05, 0x82, 0x8A, 0x84}), 1, {}, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OxNetList.Clear();
    OxNet->MsgReceivedCount = 0;
    log.clear();
    Write(2, c.bytes);
    for (int i = 0; i < c.calls; ++i) Read(2);
    EXPECT_EQ(SocketReadAvail(pairs[0].near), 0);
    EXPECT_EQ(OxNet->MsgReceivedCount, c.messages);
    EXPECT_EQ(OxNetList.Count(), c.queued ? 1 : 0);
    if (!c.queued) {
      EXPECT_EQ(log, c.trace);
    }
  }
  // After all of them the stream is still in step.
  Write(2, Bytes({0x00, 0x06, 0x82, 0x8A, 0x84, 'z'}));
  Read(2);
  EXPECT_EQ(OxNetList.First()->Data, "z");
}

TEST_F(HostReader, HalfFramesOnTwoConnectionsAreEachCompletedFromTheirOwn) {
  Write(2, Bytes({0x00, 0x0A}));  // joiner 2 announces an 8-byte payload...
  Read(2);
  EXPECT_EQ(rec[0]->NextTCPMsgLength, 8);
  // ...while joiner 3 sends a whole frame of its own, and then half of another.
  Write(3, Bytes({0x00, 0x07, 0x82, 0x8A, 0x86, 'c', '3', 0x00, 0x09}));
  Read(3);
  ASSERT_EQ(PublicData(), std::vector<std::string>{"c3"});
  EXPECT_EQ(OxNetList.First()->From, 3);
  Read(3);
  EXPECT_EQ(rec[1]->NextTCPMsgLength, 7);
  EXPECT_EQ(rec[0]->NextTCPMsgLength, 8);

  Write(3, Bytes({0x82, 0x8A, 0x86, 'l', 'a', 't', 'e'}));
  Write(2, Bytes({0x82, 0x8A, 0x84, 'j', 'o', 'i', 'n', '2'}));
  Read(2);
  Read(3);
  EXPECT_EQ(PublicData(), (std::vector<std::string>{"late", "join2", "c3"}));
  std::vector<int> from;
  for (const auto& m : OxNetList) from.push_back(m->From);
  EXPECT_EQ(from, (std::vector<int>{3, 2, 3}));
}

TEST_F(HostReader, APeerThatClosedDeliversNothing) {
  Write(2, Bytes({0x00, 0x08, 0x82}));
  CloseSocket(pairs[0].far);
  for (int i = 0; i < 3; ++i) Read(2);
  EXPECT_TRUE(OxNetList.IsEmpty());
  EXPECT_EQ(rec[0]->NextTCPMsgLength, 6);
}

// The cycle receives on a connection only when the system reports something on it, and then
// takes all that waits at once; every frame must still come whole, in step and one a cycle,
// whatever its size and however its bytes arrive.
TEST_F(HostReader, CycleTakesFramesOfEverySizeHoweverTheirBytesArrive) {
  // Data lengths; the frame adds 5 bytes (length field, ToID, MType, FromID).
  const int sizes[] = {0, 95, 5000, OxNet_MaxPayload - 3};
  for (int size : sizes) {
    std::string data(static_cast<size_t>(size), '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + size);
    const std::string frame = Bytes({(size + 5) >> 8, (size + 5) & 255, 0x82, 0x8A, 0x84}) + data;
    // Where the bytes are cut in two writes, with cycles in between: none, inside the length
    // field, after it, inside the payload, before the last byte.
    const size_t cuts[] = {frame.size(), 1, 2, 5 + data.size() / 2, frame.size() - 1};
    for (size_t cut : cuts) {
      SCOPED_TRACE("data of " + std::to_string(size) + " bytes, cut after " + std::to_string(cut));
      OxNetList.Clear();
      Write(2, frame.substr(0, cut));
      if (cut < frame.size()) {
        Cycles(2);
        EXPECT_TRUE(OxNetList.IsEmpty());
        EXPECT_EQ(rec[0]->NextTCPMsgLength, cut >= 2 ? size + 3 : -1);
        Write(2, frame.substr(cut));
      }
      Cycles(1);
      ASSERT_EQ(OxNetList.Count(), 1);
      EXPECT_TRUE(OxNetList.First()->Data == data);
      EXPECT_EQ(SocketReadAvail(pairs[0].near), 0);
    }
  }
}

TEST_F(HostReader, CycleTakesOneFrameAConnectionAndTheRestInLaterCycles) {
  Write(2, Bytes({0x00, 0x06, 0x82, 0x8A, 0x84, '1', 0x00, 0x06, 0x82, 0x8A, 0x84, '2', 0x00, 0x07}));
  Write(3, Bytes({0x00, 0x06, 0x82, 0x8A, 0x86, 'a'}));
  Cycles(1);
  EXPECT_EQ(PublicData(), (std::vector<std::string>{"a", "1"}));
  Cycles(1);
  EXPECT_EQ(PublicData(), (std::vector<std::string>{"2", "a", "1"}));
  Cycles(1);
  EXPECT_EQ(rec[0]->NextTCPMsgLength, 5);
  Write(2, Bytes({0x82, 0x8A, 0x84, '3', '!'}));
  Cycles(1);
  EXPECT_EQ(PublicData(), (std::vector<std::string>{"3!", "2", "a", "1"}));
}

// However much one peer sends at once, its connection holds at most one frame that has not
// come whole and one receive, and still hands on one frame a cycle, each whole and in order.
TEST_F(HostReader, AFloodOverOneConnectionIsHeldToAFrameAndAReceive) {
  constexpr int kFrames = 600;
  // Every third frame large, so that receives end inside frames of every size.
  const auto data = [](int i) {
    std::string d = std::to_string(i);
    d.resize(i % 3 == 1 ? 60000 : 100, '.');
    return d;
  };
  std::string all;
  for (int i = 0; i < kFrames; ++i) all += oxtest::Frame(1, 5, 2, data(i));
  std::thread writer([&] { pairs[0].far->Send(all); });
  // Joined on every way out, a failed assertion's too: the writer's send gives up within
  // seconds once nothing reads.
  struct Joined {
    std::thread& t;
    ~Joined() {
      if (t.joinable()) t.join();
    }
  } joined{writer};
  int next = 0;
  size_t most = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (next < kFrames && std::chrono::steady_clock::now() < end) {
    Cycles(1);
    most = std::max(most, rec[0]->TCPReceived.Size());
    if (OxNetMessagePtr m = OrvexNet::GetMessageType(5)) {
      ASSERT_TRUE(m->Data == data(next)) << "frame " << next;
      ++next;
    }
    ASSERT_EQ(OrvexNet::GetMessageType(5), nullptr) << "two frames in one cycle";
  }
  writer.join();
  EXPECT_EQ(next, kFrames);
  EXPECT_LE(most, static_cast<size_t>(2 + OxNet_MaxPayload + OrvexNet::ReceiveChunk));
  // Emptied, it gives the large frames' room back.
  EXPECT_EQ(rec[0]->TCPReceived.Size(), 0u);
  EXPECT_LE(rec[0]->TCPReceived.Capacity(), OxNetReceiveBuffer::KeptCapacity);
}

TEST_F(HostReader, CycleTakesTheFramesOfAPeerThatClosedAndKeepsItsRecord) {
  Write(2, Bytes({0x00, 0x06, 0x82, 0x8A, 0x84, 'x', 0x00, 0x06, 0x82, 0x8A, 0x84, 'y', 0x00, 0x08, 0x82}));
  CloseSocket(pairs[0].far);
  // Cycles until the host has taken every byte and its end has seen the close: readable with
  // nothing to read. Then one cycle more, which meets the close.
  const TSocketPtr near = rec[0]->TCP_Socket;
  TSocketSet closed;
  const auto closeSeen = [&] {
    closed.Clear();
    closed.Add(near);
    closed.Poll();
    return SocketReadAvail(near) == 0 && closed.MayRead(near);
  };
  for (int i = 0; i < 2000 && !closeSeen(); ++i) {
    Cycles(1);
    if (SocketReadAvail(near) == 0) oxtest::SleepMs(1);
  }
  ASSERT_TRUE(closeSeen());
  Cycles(2);
  EXPECT_EQ(PublicData(), (std::vector<std::string>{"y", "x"}));
  EXPECT_EQ(rec[0]->NextTCPMsgLength, 6);
  // Its loss is for the liveness check to find.
  EXPECT_EQ(OxNet->ClientList.Count(), 3);
  EXPECT_TRUE(rec[0]->TCP_Socket->IsOpen());
}

// Datagrams on the own UDP socket of a UDP host (own id 1) with joiner 2 listed.
class DatagramReader : public oxtest::OxNetTest {
 protected:
  void SetUp() override {
    OxNetTest::SetUp();
    Net();
    OxNetMy->Net_ID = 1;
    OxNetMy->UDP_Socket = oxtest::MakeUdp();
    OxNet->Allow_TCP = 0;
    port = SocketLocalPort(OxNetMy->UDP_Socket);
    sender = oxtest::MakeUdp();
    OxNetClient::Create(2, kLoopback, SocketLocalPort(sender), "", "");
  }
  void SendDatagram(const std::string& d) {
    ASSERT_EQ(sender->SendTo(d, kLoopback, port), static_cast<int>(d.size()));
  }
  // Waits until what the sender sent is queued on the own socket.
  void Settle() { ASSERT_TRUE(oxtest::DatagramsArrived(sender)); }

  int port = 0;
  TSocketPtr sender;
};

TEST_F(DatagramReader, AcceptedDatagramIsQueuedWithItsSource) {
  SendDatagram(Bytes({0x82, 0x8A, 0x84, 0x8E, 'a', 'b', 'c'}));
  Settle();
  EXPECT_EQ(OxNet->GetUDPMessage(), 1);
  OxNetMessagePtr m = OxNetList.First();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Data, "abc");
  EXPECT_EQ(m->Signature, 7);
  EXPECT_EQ(m->IP, kLoopback);
  EXPECT_EQ(m->Port, SocketLocalPort(sender));
  EXPECT_EQ(OxNet->GetUDPMessage(), 0);  // nothing waits
}

TEST_F(DatagramReader, EmptyDatagramDoesNotHoldUpTheOneBehindIt) {
  SendDatagram("");
  SendDatagram(Bytes({0x82, 0x8A, 0x84, 0x80, 'x'}));
  Settle();
  EXPECT_EQ(OxNet->GetUDPMessage(), 0);  // the empty one is taken and gives nothing
  EXPECT_EQ(OxNet->GetUDPMessage(), 1);
  EXPECT_EQ(OxNetList.First()->Data, "x");
}

TEST_F(DatagramReader, RefusedDatagramEndsTheReadingAndTheNextOneWaits) {
  SendDatagram(Bytes({0x82, 0x8A}));
  SendDatagram(Bytes({0x82, 0x8A, 0x84, 0x80, 'y'}));
  Settle();
  EXPECT_EQ(OxNet->GetUDPMessage(), 0);
  EXPECT_TRUE(OxNetList.IsEmpty());
  EXPECT_EQ(OxNet->GetUDPMessage(), 1);
  EXPECT_EQ(OxNetList.First()->Data, "y");
  EXPECT_EQ(OxNet->MsgReceivedCount, 1);
}

TEST_F(DatagramReader, ACycleReadsOnPastRefusedDatagramsWithinItsBound) {
  // Refused ones (empty, too short, from an id without a record) in front of an accepted one.
  const struct {
    const char* what;
    int refused;
    int takenInTheFirstCycle;
  } cases[] = {
      {"a few refused", 3, 1},
      {"one below the bound", OrvexNet::MaxRefusedPerCycle - 1, 1},
      {"past the bound: the next cycle reads on", OrvexNet::MaxRefusedPerCycle, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OxNetList.Clear();
    const std::string refused[] = {"", Bytes({0x82, 0x8A}), Bytes({0x82, 0x8A, 0x8E, 0x80, 'n'})};
    for (int i = 0; i < c.refused; ++i) SendDatagram(refused[i % 3]);
    SendDatagram(Bytes({0x82, 0x8A, 0x84, 0x80, 'y'}));
    Settle();
    OxNet->Update();
    EXPECT_EQ(OxNetList.Count(), c.takenInTheFirstCycle);
    ASSERT_TRUE(oxtest::PumpUntil([] { return OxNetList.Count() == 1; }));
    EXPECT_EQ(OxNetList.First()->Data, "y");
  }
}

TEST_F(DatagramReader, WithoutAnOwnUdpSocketNothingIsRead) {
  OxNetMy->UDP_Socket = nullptr;
  EXPECT_EQ(OxNet->GetUDPMessage(), 0);
}

class SocketWrappers : public ::testing::Test {
 protected:
  void SetUp() override {
    pair = oxtest::MakeTcpPair();
    ASSERT_TRUE(pair.near && pair.far);
  }
  oxtest::TcpPair pair;
};

TEST_F(SocketWrappers, RecvTakesExactlyWhatWasAskedOnceItWaits) {
  std::string data = "keep";
  EXPECT_EQ(OrvexNet::SocketRecv(pair.near, data, 3, 0), 0);
  EXPECT_EQ(data, "keep");
  ASSERT_EQ(OrvexNet::SocketSend(pair.far, "abcde", 0), 5);
  ASSERT_TRUE(oxtest::WaitForBytes(pair.near, 5));
  EXPECT_EQ(OrvexNet::SocketRecv(pair.near, data, 6, 0), 0);
  EXPECT_EQ(data, "keep");
  EXPECT_EQ(OrvexNet::SocketRecv(pair.near, data, 2, 0), 2);
  EXPECT_EQ(data, "ab");
  EXPECT_EQ(OrvexNet::SocketRecv(pair.near, data, 0, 0), 0);
  EXPECT_EQ(data, "");
  EXPECT_EQ(OrvexNet::SocketRecv(pair.near, data, -1, 0), 3);  // everything that waits
  EXPECT_EQ(data, "cde");
  EXPECT_EQ(OrvexNet::SocketRecv(nullptr, data, 1, 0), 0);
}

TEST_F(SocketWrappers, NullSocketsAndReceiveBytes) {
  std::string data;
  int ip = 0, port = 0;
  EXPECT_EQ(OrvexNet::SocketSend(nullptr, "abc", 0), 0);
  EXPECT_EQ(OrvexNet::SocketSendTo(nullptr, "abc", kLoopback, 1, 0), 0);
  EXPECT_EQ(OrvexNet::SocketRecvFrom(nullptr, data, ip, port, 0), 0);
  EXPECT_EQ(OrvexNet::ReceiveBytes(nullptr, data, 4), 0);
  EXPECT_EQ(OrvexNet::ReceiveBytes(pair.near, data, -1), 0);

  ASSERT_EQ(OrvexNet::SocketSend(pair.far, "xy", 0), 2);
  ASSERT_TRUE(oxtest::WaitForBytes(pair.near, 2));
  EXPECT_EQ(OrvexNet::ReceiveBytes(pair.near, data, 4), 4);
  EXPECT_EQ(Hex(data), "78 79 00 00");
}

TEST_F(SocketWrappers, SendOnAClosedConnectionFails) {
  CloseSocket(pair.near);
  EXPECT_EQ(OrvexNet::SocketSend(pair.near, "abc", 0), 0);
}

}  // namespace

// Peers that read too slowly or send too much cannot hold up a host or the others: no send
// waits inside the update cycle, a peer whose output cannot drain is dropped as a silent one,
// and what one peer makes the host pass on stays within its reading allowance. A library host
// in this process; its peers are raw sockets that write without ever waiting.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "session_fixture.h"

namespace {

using Steady = std::chrono::steady_clock;

// The clock of a game frame: each cycle of these tests is one.
constexpr int kFrameMs = 16;
constexpr int kHonestCode = 24, kFloodCode = 5;
constexpr size_t kLargeData = 60000;

// A peer's end that writes whole frames as fast as its connection takes them and never
// waits: a frame that does not fit stays half written until the next call.
struct Writer {
  TSocketPtr s;
  std::string unsent;
  // Writes what waits, then new frames from `make` while they go out whole.
  template <class Make>
  void Pump(Make make) {
    for (;;) {
      if (unsent.empty()) unsent = make();
      const int n = s->SendSome(unsent.data(), unsent.size());
      if (n <= 0) return;
      unsent.erase(0, static_cast<size_t>(n));
      if (!unsent.empty()) return;
    }
  }
};

// What a peer's end has read, cut into frames.
struct Reader {
  TSocketPtr s;
  std::string bytes;
  // Reads all that waits (false once the connection has ended) and gives the whole frames.
  bool Read(std::vector<std::string>& frames) {
    std::string part;
    bool open = true;
    while (s->Recv(part, 1 << 16) > 0) bytes += part;
    if (!SocketConnected(s)) open = false;
    while (bytes.size() >= 2) {
      const size_t size = 2 + static_cast<size_t>(std::max(OxNetPack::StringToShort(bytes.substr(0, 2)), 0));
      if (bytes.size() < size) break;
      frames.push_back(bytes.substr(0, size));
      bytes.erase(0, size);
    }
    return open;
  }
};

class SlowPeers : public oxtest::TcpHostSession {
 protected:
  // One frame's time on the host: the clock moves on, then the cycle runs; its real time is
  // kept.
  void Cycle() {
    clock.Advance(kFrameMs);
    const auto start = Steady::now();
    OxNet->Update();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start).count();
    longestCycleMs = std::max<long long>(longestCycleMs, took);
  }
  // The host application's timestamped message to all: its send time in the data.
  void Stamp() { OxNet_SendTCP(kHonestCode, std::to_string(MilliSecs()), 0, 0); }
  // What the honest joiner read: each of the host's stamps with its delay, on the host's
  // clock; the other frames' payload bytes in `otherBytes`.
  void Take(Reader& honest, std::vector<int>& delays, long long& otherBytes) {
    std::vector<std::string> frames;
    honest.Read(frames);
    for (const auto& f : frames) {
      if (oxtest::FrameInt(f, 1) == kHonestCode && oxtest::FrameInt(f, 2) == 1)
        delays.push_back(MilliSecs() - std::stoi(OxNetPack::GetStringAfterInts(f.substr(2), 3)));
      else
        otherBytes += static_cast<long long>(f.size());
    }
  }
  // Records of these ids still listed.
  static int Listed(std::initializer_list<int> ids) {
    int n = 0;
    for (int id : ids) n += OxNetClient::GetbyID(id) ? 1 : 0;
    return n;
  }

  long long longestCycleMs = 0;
};

// A cycle takes about a millisecond here; one that waited for a peer would take seconds. The
// rest is room for a loaded machine or the sanitizer build.
constexpr long long kCycleBoundMs = 250;

TEST_F(SlowPeers, PeersThatStopReadingAreDroppedWhileTheHostAndAnHonestJoinerGoOn) {
  // Two joined peers send 60,000-byte frames without end and read nothing; the honest joiner
  // speaks every cycle and reads everything.
  const struct {
    const char* what;
    int toID, type;
    bool overfilled;  // each stalled peer's output, before nothing leaving it for too long
  } cases[] = {
      // The host's echoes pile up until their output overfills.
      {"pings to the host", 1, OrvexNet::MSG_PING, true},
      // What is passed on to each other fills the outputs only as far as passing on may, and
      // then nothing leaves them.
      {"frames to all", 0, kFloodCode, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OxNet_SetDisconnectTime(2.0f, 1.0f);
    oxtest::RawJoiner stalled[2] = {Admit("Stall1"), Admit("Stall2")};
    oxtest::RawJoiner honestJoiner = Admit("Honest");
    const int honestId = honestJoiner.id;
    Writer writers[2] = {{stalled[0].tcp, ""}, {stalled[1].tcp, ""}};
    Writer honestWriter{honestJoiner.tcp, ""};
    Reader honest{honestJoiner.tcp, ""};
    std::vector<int> delays;
    long long otherBytes = 0;
    int stamps = 0, cycles = 0;
    const std::string data(kLargeData, '\xA4');
    for (; cycles < 20000 && Listed({stalled[0].id, stalled[1].id}) > 0; ++cycles) {
      for (int i = 0; i < 2; ++i)
        writers[i].Pump([&, i] { return oxtest::Frame(c.toID, c.type, stalled[i].id, data); });
      bool spoke = false;
      honestWriter.Pump([&] {
        if (spoke) return std::string();
        spoke = true;
        return oxtest::Frame(1, kHonestCode, honestId, "here");
      });
      if (cycles % 6 == 0) {
        Stamp();
        ++stamps;
      }
      Cycle();
      Take(honest, delays, otherBytes);
    }
    EXPECT_EQ(Listed({stalled[0].id, stalled[1].id}), 0) << "after " << cycles << " cycles";
    EXPECT_LE(longestCycleMs, kCycleBoundMs);
    // The honest joiner kept its place and had every stamp, each within a few frames.
    EXPECT_TRUE(OxNetClient::GetbyID(honestId));
    for (int i = 0; i < 10 && static_cast<int>(delays.size()) < stamps; ++i) {
      Cycle();
      Take(honest, delays, otherBytes);
    }
    ASSERT_EQ(static_cast<int>(delays.size()), stamps);
    ASSERT_GT(stamps, 0);
    EXPECT_LE(*std::max_element(delays.begin(), delays.end()), 3 * kFrameMs);
    // Each stalled peer was told of as a drop, and got frames in step until its connection
    // ended (the last may be cut by the close).
    std::vector<int> dropped;
    while (OxNet_ClientDisconnect()) dropped.push_back(OxNet->ID);
    std::sort(dropped.begin(), dropped.end());
    EXPECT_EQ(dropped, (std::vector<int>{stalled[0].id, stalled[1].id}));
    const auto logged = [this](const std::string& line) {
      return std::find(log.begin(), log.end(), line) != log.end();
    };
    for (const auto& s : stalled) {
      const std::string output = "Output to ID " + std::to_string(s.id);
      EXPECT_TRUE(logged(output + " could not drain; dropped"));
      EXPECT_EQ(logged(output + " is over 262144 bytes; the connection is to be closed"), c.overfilled);
      // What the other sent it stopped at the room for passing on, and said so once.
      const std::string full = output + " is full; frames from ID ";
      EXPECT_EQ(std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(full, 0) == 0; }),
                c.overfilled ? 0 : 1);
    }
    for (auto& s : stalled) {
      Reader r{s.tcp, ""};
      std::vector<std::string> frames;
      for (int i = 0; i < 2000 && r.Read(frames); ++i) oxtest::SleepMs(1);
      EXPECT_FALSE(r.Read(frames)) << "its connection was not closed";
      for (const auto& f : frames) {
        const int type = oxtest::FrameInt(f, 1);
        ASSERT_TRUE(type == OrvexNet::MSG_PING_RETURN || type == kHonestCode || type == kFloodCode ||
                    type == OrvexNet::MSG_NewClient || type == OrvexNet::MSG_PING)
            << "a frame out of step: type " << type;
      }
    }
    // The next case starts from a fresh host.
    TearDown();
    SetUp();
  }
}

TEST_F(SlowPeers, TwoFloodersOfLargeFramesSlowOnlyThemselves) {
  // Two joined peers send 60,000-byte frames to all as fast as the host takes them and read
  // everything; the host's application stamps a message to all every 96 ms.
  oxtest::RawJoiner flooders[2] = {Admit("Flood1"), Admit("Flood2")};
  oxtest::RawJoiner honestJoiner = Admit("Honest");
  Writer writers[2] = {{flooders[0].tcp, ""}, {flooders[1].tcp, ""}};
  Reader drains[2] = {{flooders[0].tcp, ""}, {flooders[1].tcp, ""}};
  Reader honest{honestJoiner.tcp, ""};
  const std::string data(kLargeData, 'f');
  std::vector<int> delays;
  long long floodBytes = 0;
  int stamps = 0;
  const int start = MilliSecs();
  constexpr int kCycles = 1000;  // 16 s of the host's clock
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    for (int i = 0; i < 2; ++i) {
      writers[i].Pump([&, i] { return oxtest::Frame(0, kFloodCode, flooders[i].id, data); });
      std::vector<std::string> ignored;
      drains[i].Read(ignored);
    }
    if (cycle % 6 == 0) {
      Stamp();
      ++stamps;
    }
    Cycle();
    // The honest joiner's liveness is not under test: it has just been heard from.
    const OxNetClientPtr listed = OxNetClient::GetbyID(honestJoiner.id);
    ASSERT_TRUE(listed) << "the honest joiner was dropped";
    listed->LastHeardFrom = MilliSecs();
    Take(honest, delays, floodBytes);
    // The host's application takes the flooded code as the game takes a code: once a frame.
    OxNet_Receive(kFloodCode);
  }
  EXPECT_LE(longestCycleMs, kCycleBoundMs);
  ASSERT_EQ(static_cast<int>(delays.size()), stamps);
  EXPECT_LE(*std::max_element(delays.begin(), delays.end()), 3 * kFrameMs);
  // What reached the honest joiner of the floods is what two allowances let through.
  const long long allowed = 2 * (static_cast<long long>(OxNetReadBudget::BytesPerSecond) * (MilliSecs() - start) / 1000 +
                                 OxNetReadBudget::Cap + 2 * static_cast<long long>(kLargeData));
  EXPECT_GT(floodBytes, allowed / 4);  // the floods did flow
  EXPECT_LE(floodBytes, allowed);
  EXPECT_EQ(OxNet->ClientList.Count(), 4);  // nobody was dropped
}

}  // namespace

namespace {

TEST_F(SlowPeers, AFloodOfSmallFramesIsPassedOnAtFortyASecondAndGameTrafficAtOnce) {
  // One joined peer sends 100-byte frames to all as fast as its connection takes them; the
  // honest one sends a game's traffic to all: a move every 6 frames, and every second a
  // landing's four frames at once. Both read everything.
  oxtest::RawJoiner flooder = Admit("Flood"), honestJoiner = Admit("Honest");
  Writer flood{flooder.tcp, ""}, honestWriter{honestJoiner.tcp, ""};
  Reader atFlooder{flooder.tcp, ""}, atHonest{honestJoiner.tcp, ""};
  const std::string small(100, 's');
  long floodPassedOn = 0;
  std::map<int, int> sentAt;  // the honest peer's frame number, and its cycle
  int worstWait = 0, next = 0;
  constexpr int kCycles = 1000;  // 16 s of the host's clock
  const int start = MilliSecs();
  for (int cycle = 0; cycle < kCycles + 10; ++cycle) {
    if (cycle < kCycles) {
      flood.Pump([&] { return oxtest::Frame(0, kFloodCode, flooder.id, small); });
      const int frames = cycle % 60 == 0 ? 4 : cycle % 6 == 0 ? 1 : 0;
      for (int i = 0; i < frames; ++i) {
        sentAt[next] = cycle;
        const std::string f = oxtest::Frame(0, kHonestCode, honestJoiner.id, std::to_string(next++));
        ASSERT_EQ(honestJoiner.tcp->Send(f), static_cast<int>(f.size()));
      }
    }
    Cycle();
    std::vector<std::string> frames;
    atHonest.Read(frames);
    for (const auto& f : frames) floodPassedOn += oxtest::FrameInt(f, 2) == flooder.id ? 1 : 0;
    frames.clear();
    atFlooder.Read(frames);
    for (const auto& f : frames) {
      if (oxtest::FrameInt(f, 2) != honestJoiner.id) continue;
      const int n = std::stoi(OxNetPack::GetStringAfterInts(f.substr(2), 3));
      worstWait = std::max(worstWait, cycle - sentAt[n]);
      sentAt.erase(n);
    }
  }
  // Every honest frame went on as soon as one frame a cycle allows: a landing's four take
  // four cycles; a loaded machine may deliver a cycle late.
  EXPECT_TRUE(sentAt.empty()) << sentAt.size() << " honest frames never passed on";
  EXPECT_LE(worstWait, 5);
  const double seconds = (MilliSecs() - start) / 1000.0;
  EXPECT_GT(floodPassedOn, 30 * seconds);  // the flood did flow
  EXPECT_LE(floodPassedOn, 40 * seconds + OxNetReadBudget::Cap / OxNetReadBudget::MinFrameCost + 1);
}

// A joiner whose host passes on one frame of each flooder a cycle, beside its own stamps:
// the joiner takes a frame of each sender a cycle, so it keeps up, and never two of one
// sender in one cycle, so the application still sees each peer's messages one a cycle.
class FloodedJoiner : public oxtest::OxNetTest {
 protected:
  // Joins as id 2 a raw host that lists itself and peers 3 and 4.
  void Join() {
    listener = CreateTCPSocket();
    ASSERT_TRUE(BindSocket(listener, 0, oxtest::kLoopback) && SocketListen(listener, 5));
    const int port = SocketLocalPort(listener);
    ASSERT_EQ(OxNet_JoinTCP("127.0.0.1", port, 0, 0, 25.0f), 1);
    conn = SocketAccept(listener, 2000);
    ASSERT_TRUE(conn);
    OxNet->JoinUpdateTCP();  // sends the request
    ASSERT_NE(oxtest::ReadFrame(conn), "");
    std::string list = OxNetPack::ZInt(3);
    for (int id : {1, 3, 4}) list += OxNetPack::ZInts({id, oxtest::kLoopback, 5000 + id}) + OxNetPack::ZStrings({"", ""});
    ASSERT_GT(conn->Send(oxtest::Frame(2, 2, 1, "CCC" + list)), 0);
    bool joined = false;
    for (int i = 0; i < 2000 && !joined; ++i, oxtest::SleepMs(1)) joined = OxNet->JoinUpdateTCP() == 1;
    ASSERT_TRUE(joined);
  }
  TSocketPtr listener, conn;
};

TEST_F(FloodedJoiner, KeepsUpWithFloodsPassedOnAFrameACycleAndTakesOneFrameOfEachSenderACycle) {
  const struct {
    const char* what;
    std::vector<int> flooders;
  } cases[] = {
      {"one flooder", {3}},
      {"two flooders", {3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OxNet_ResetModule();
    Join();
    // What the host passed on over 300 of its cycles, all of it waiting before the joiner's
    // first: a frame of each flooder a cycle, and every sixth cycle the host's stamp.
    constexpr int kCycles = 300;
    std::string stream;
    for (int k = 0; k < kCycles; ++k) {
      for (int f : c.flooders) stream += oxtest::Frame(2, kFloodCode, f, "x");
      if (k % 6 == 0) stream += oxtest::Frame(2, kHonestCode, 1, std::to_string(k));
    }
    ASSERT_EQ(conn->Send(stream), static_cast<int>(stream.size()));
    ASSERT_TRUE(oxtest::WaitForBytes(OxNetHost->TCP_Socket, static_cast<int>(stream.size())));
    int worstLag = 0, stamps = 0;
    for (int cycle = 0; cycle < kCycles + 10; ++cycle) {
      OxNet->Update();
      std::map<int, int> taken;  // by sender, this cycle
      while (const int from = OxNet_Receive(kFloodCode)) ++taken[from];
      while (OxNet_Receive(kHonestCode) == 1) {
        ++taken[1];
        ++stamps;
        worstLag = std::max(worstLag, cycle - std::stoi(OxNet->Data));
      }
      for (const auto& t : taken) ASSERT_LE(t.second, 1) << "two frames of " << t.first << " in cycle " << cycle;
      // The joiner's liveness is not under test.
      OxNetHost->LastHeardFrom = MilliSecs();
    }
    EXPECT_EQ(stamps, kCycles / 6);
    EXPECT_LE(worstLag, 1);
  }
}

}  // namespace

// What one peer can leave waiting in the public list: a count and a byte total for its
// messages, and for each kind of event about it; past them its oldest go, with one log
// line a burst. Other peers' messages and events stay, over TCP and over UDP.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "session_fixture.h"

using oxtest::kLoopback;

namespace {

constexpr int kMaxCount = OxNetPublicList::MaxCount;
constexpr int kNewHost = OrvexNet::MSG_NewHost;

// Records of the public list of that type from (for an event: about) an id, newest first.
std::vector<std::string> Waiting(int type, int from) {
  std::vector<std::string> out;
  for (const auto& m : OxNetList)
    if (m->MType == type && m->From == from) out.push_back(m->Data);
  return out;
}

// The oldest record of that type from (about) an id; "" when none waits.
std::string OldestWaiting(int type, int from) {
  const std::vector<std::string> all = Waiting(type, from);
  return all.empty() ? "" : all.back();
}

// A text of `size` characters that begins with n.
std::string Numbered(int n, size_t size) {
  std::string s = std::to_string(n);
  if (s.size() < size) s.resize(size, '.');
  return s;
}

// A program with records 1, 2 (a flooder) and 3 (Cy), host or joiner, without sockets.
class Allowances : public oxtest::OxNetTest {
 protected:
  void Make(bool host) {
    OxNet_ResetModule();
    Net();
    OxNetMy->Net_ID = host ? 1 : 2;
    OxNetMy->IP = kLoopback;
    OxNet->MeHost = host ? 1 : 0;
    for (int id = 1; id <= 3; ++id)
      if (id != OxNetMy->Net_ID) OxNetClient::Create(id, kLoopback, 4000 + id, id == 3 ? "Cy" : "", "");
    OxNet->Host = host ? OxNet->Me : OxNetClient::GetbyID(1);
    OxNetHost = OxNet->Host;
    log.clear();
  }
  // A message as the frame and datagram readers queue it.
  static void Queue(int from, int type, const std::string& data) {
    OxNetMessage::Create(type, from, 0, -12345, data, kLoopback, 4000)->AddPublic();
  }
  // An internal message, dispatched as the update cycle does.
  static void Handle(int from, int type, const std::string& data) {
    OxNetMessage::Create(type, from, 0, -12345, data, kLoopback, 4000)->AddInternal();
    OxNet->ReadInternalMessages();
  }
  std::vector<std::string> DropLines() const {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.rfind("Public list: ", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(Allowances, OldestGoPastTheCountOrTheByteTotalOfOneSender) {
  const struct {
    const char* what;
    int firstId;  // the senders are firstId, firstId + 1, ... when `spread`
    bool spread;
    int sent;
    size_t size;
    int kept;
  } cases[] = {
      {"count: the newest 256 stay", 2, false, 300, 1, kMaxCount},
      {"exactly at both limits: all stay", 2, false, kMaxCount, 1024, kMaxCount},
      {"byte total: 5 of 60000 bytes leave the newest 4", 2, false, 5, 60000, 4},
      {"ids without a record share one allowance", 100, true, 300, 1, kMaxCount},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Make(true);
    Queue(3, 99, "honest");
    for (int i = 0; i < c.sent; ++i) Queue(c.spread ? c.firstId + i : c.firstId, 99, Numbered(i, c.size));
    EXPECT_EQ(OxNetList.Count(), c.kept + 1);
    EXPECT_EQ(Waiting(99, 3), std::vector<std::string>{"honest"});
    // What went was the oldest; one sender's are taken newest first (spread ones in turn).
    std::vector<std::string> taken, newest;
    while (OxNetMessagePtr m = OrvexNet::GetMessageType(99))
      if (m->From != 3) taken.push_back(m->Data);
    for (int i = c.sent - 1; i >= c.sent - c.kept; --i) newest.push_back(Numbered(i, c.size));
    if (c.spread) {
      std::sort(taken.begin(), taken.end());
      std::sort(newest.begin(), newest.end());
    }
    EXPECT_EQ(taken, newest);
  }
}

TEST_F(Allowances, AFloodPushesOutNothingOfOtherPeersNorEventsAboutItself) {
  Make(true);
  for (int type : {5, 7, 8, 20}) Queue(3, type, "from Cy");
  OxNetMessage::Create(OrvexNet::PUBLIC_MSG_NewClient, 2, 0, 0, "flooder", 0, 0)->AddPublic();
  for (int i = 0; i < 3000; ++i) Queue(2, 99, Numbered(i, 100));
  EXPECT_EQ(static_cast<int>(Waiting(99, 2).size()), kMaxCount);
  for (int type : {5, 7, 8, 20}) EXPECT_EQ(Waiting(type, 3), std::vector<std::string>{"from Cy"});
  EXPECT_EQ(Waiting(OrvexNet::PUBLIC_MSG_NewClient, 2), std::vector<std::string>{"flooder"});
}

TEST_F(Allowances, AnEventAboutAPeerThatWentOutlastsFloodsUnderItsFreedId) {
  // The host: 3 leaves; then leaves and messages under ids that no record has any more,
  // 3 among them, come by the thousand.
  Make(true);
  Handle(3, OrvexNet::MSG_ClientLeft, "");
  for (int i = 0; i < 1000; ++i) {
    Handle(3 + i, OrvexNet::MSG_ClientLeft, "");
    Queue(3, 99, "after");
  }
  EXPECT_EQ(OldestWaiting(OrvexNet::PUBLIC_MSG_ClientLeft, 3), "Cy");
  EXPECT_LE(OxNetList.Count(), 2 * kMaxCount + 1);

  // A joiner: its own liveness test drops 3; then notices of drops of ids without a record
  // and new hosts under made-up ids.
  Make(false);
  clock.Advance(1001);
  OxNet->Update();  // 3 and the host are pinged (no connection: nothing goes out)
  OxNetClient::GetbyID(1)->LastHeardFrom = MilliSecs() + 20000;
  clock.Advance(9000);
  OxNet->Update();
  ASSERT_EQ(Waiting(OrvexNet::PUBLIC_MSG_Disconnect, 3), std::vector<std::string>{"Cy"});
  for (int i = 0; i < 1000; ++i) {
    Handle(1, OrvexNet::MSG_Disconnect, OxNetPack::ZInt(3 + i));
    Handle(50 + i, kNewHost, "");
  }
  EXPECT_EQ(OldestWaiting(OrvexNet::PUBLIC_MSG_Disconnect, 3), "Cy");
  EXPECT_LE(OxNetList.Count(), 2 * kMaxCount + 1);
}

TEST_F(Allowances, OneLogLineForEachBurstOfDrops) {
  Make(true);
  const auto flood = [](int n) {
    for (int i = 0; i < n; ++i) Queue(2, 99, "x");
  };
  flood(kMaxCount);
  EXPECT_TRUE(DropLines().empty());
  flood(500);
  clock.Advance(1000);
  flood(10);  // less than a second after the last drop: the same burst
  const std::string line = "Public list: messages from ID 2 over 256 waiting or 262144 bytes; the oldest are dropped";
  EXPECT_EQ(DropLines(), std::vector<std::string>{line});
  clock.Advance(1001);
  flood(10);
  for (int i = 0; i < 300; ++i) Queue(500 + i, 99, "y");
  EXPECT_EQ(DropLines(),
            (std::vector<std::string>{
                line, line,
                "Public list: messages from IDs without a record over 256 waiting or 262144 bytes; the oldest are "
                "dropped"}));
}

// The host with joiners 2 (the flooder) and 3 (honest) on loopback connections, and its own
// UDP socket; each joiner also has a UDP socket of its own.
class FloodedHost : public oxtest::TcpHostWithTwoJoiners {
 protected:
  void SetUp() override {
    TcpHostWithTwoJoiners::SetUp();
    OxNetMy->UDP_Socket = oxtest::MakeUdp();
    for (int i = 0; i < 2; ++i) udp[i] = oxtest::MakeUdp();
  }
  void Datagram(int via, int from, int type, const std::string& data) {
    const std::string d = OxNetPack::ZInts({1, type, from, 0}) + data;
    udp[via - 2]->SendTo(d, kLoopback, SocketLocalPort(OxNetMy->UDP_Socket));
  }
  void Frame(int via, int type, const std::string& data) {
    const std::string f = oxtest::Frame(0, type, via, data);
    ASSERT_EQ(pairs[via - 2].far->Send(f), static_cast<int>(f.size()));
  }
  TSocketPtr udp[2];
};

TEST_F(FloodedHost, AFloodOverTcpAndUdpStaysBoundedAndTheHonestPeersMessagesAllArrive) {
  // The flooder sends frames and datagrams of a code nobody takes, under its own id and under
  // made-up ones, which are refused without holding up the datagrams behind them. The honest
  // peer sends codes 5, 7 and 8 first, which wait as in a match, then the match's codes, one
  // frame and one datagram each cycle; the host takes each of the match's codes once a
  // cycle, as the game does, and the others at the end. Each cycle is a game frame's time.
  std::vector<std::string> sent, arrived;
  const auto take = [&](int code) {
    if (OxNet_Receive(code) != 3) return false;
    arrived.push_back(std::to_string(code) + " " + OxNet->Data);
    return true;
  };
  const int matchCodes[] = {6, 9, 11, 20, 21, 22, 23, 24}, lobbyCodes[] = {5, 7, 8};
  int largest = 0;
  for (int cycle = 0; cycle < 600; ++cycle) {
    // One frame a cycle, as fast as the host reads them: more would only wait in the socket.
    Frame(2, 99, Numbered(cycle, 200));
    for (int i = 0; i < 10; ++i) Datagram(2, i % 2 ? 2 : 1000 + cycle * 10 + i, 99, Numbered(i, 500));
    const int code = cycle < 3 ? lobbyCodes[cycle] : 20 + cycle % 4;
    Frame(3, code, "tcp " + std::to_string(cycle));
    Datagram(3, 3, 24, "udp " + std::to_string(cycle));
    sent.push_back(std::to_string(code) + " tcp " + std::to_string(cycle));
    sent.push_back("24 udp " + std::to_string(cycle));
    clock.Advance(16);
    OxNet->Update();
    for (int c : matchCodes) take(c);
    largest = std::max(largest, OxNetList.Count());
  }
  // Frames left waiting on the connections, and the lobby's codes, until all have arrived.
  for (int i = 0; i < 1000 && arrived.size() < sent.size(); ++i) {
    clock.Advance(16);
    OxNet->Update();
    for (int c : matchCodes)
      while (take(c)) {
      }
    for (int c : lobbyCodes)
      while (take(c)) {
      }
    if (arrived.size() < sent.size()) oxtest::SleepMs(1);
  }
  std::sort(sent.begin(), sent.end());
  std::sort(arrived.begin(), arrived.end());
  std::vector<std::string> lost;
  std::set_difference(sent.begin(), sent.end(), arrived.begin(), arrived.end(), std::back_inserter(lost));
  EXPECT_EQ(lost, std::vector<std::string>{});
  EXPECT_EQ(arrived.size(), sent.size());
  // The flood ran far past the allowance it could reach, its own id's.
  EXPECT_GT(OxNet->MsgReceivedCount, 4 * kMaxCount);
  EXPECT_LE(largest, 2 * kMaxCount + 4);
  EXPECT_EQ(static_cast<int>(Waiting(99, 2).size()), kMaxCount);
}

}  // namespace

// Taking one code once a cycle, as the game does, while others send that code as fast as
// they can: a stranger's datagrams are refused where they are read, and a joined flooder is
// served in turn with the honest joiner, whose every message is taken once, within a few
// cycles. A library host; the joiners and the stranger are raw.
#include <gtest/gtest.h>

#include <map>

#include "session_fixture.h"

using oxtest::kLoopback;

namespace {

constexpr int kCode = 5;
constexpr int kCycles = 240;
constexpr int kHonestEvery = 6;  // cycles between two of the honest joiner's messages
constexpr int kFewCycles = 5;    // from the cycle of sending to the cycle of taking

class FairTaking : public oxtest::TcpHostSession {
 protected:
  void Datagram(const TSocketPtr& from, int id, const std::string& data) {
    from->SendTo(OxNetPack::ZInts({1, kCode, id, 0}) + data, kLoopback, port);
  }
};

TEST_F(FairTaking, EveryHonestMessageOfACodeIsTakenOnceWithinAFewCycles) {
  const struct {
    const char* what;
    int strangerId;    // the id a stranger's datagrams name (0: no stranger)
    bool newIdEach;    // the stranger names a new, higher id in every datagram
    int flooderFrames, flooderDatagrams;  // a joined flooder's, every cycle
  } cases[] = {
      {"a stranger under one made-up id", 77, false, 0, 0},
      {"a stranger under a new id every datagram", 1000, true, 0, 0},
      {"a joined flooder, by frame and datagram", 0, false, 1, 5},
      {"a stranger and a joined flooder", 1000, true, 1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OxNet_ResetModule();
    SetUp();
    oxtest::RawJoiner honest = Admit("Hal"), flooder = Admit("Flo");
    TSocketPtr stranger = oxtest::MakeUdp();
    while (OxNet_NewClient() == 1) {
    }

    std::map<std::string, int> sentAt;  // honest message -> cycle sent
    std::map<std::string, std::vector<int>> takenAt;
    int others = 0;  // taken from anybody but the two joiners
    for (int cycle = 0; cycle < kCycles + 40; ++cycle) {
      if (cycle < kCycles) {
        if (c.strangerId != 0) Datagram(stranger, c.strangerId + (c.newIdEach ? cycle : 0), "stranger");
        for (int i = 0; i < c.flooderFrames; ++i) flooder.Send(oxtest::Frame(1, kCode, flooder.id, "flood"));
        for (int i = 0; i < c.flooderDatagrams; ++i) Datagram(flooder.udp, flooder.id, "flood");
        if (cycle % kHonestEvery == 0) {
          const std::string m = "honest " + std::to_string(cycle);
          // By frame and by datagram in turn, as the game's messages and the library's own go.
          // Cycles count from its arrival at the host, not from a loaded machine's delivery.
          if (cycle % (2 * kHonestEvery) == 0) {
            const std::string f = oxtest::Frame(1, kCode, honest.id, m);
            ASSERT_TRUE(honest.Send(f));
            ASSERT_TRUE(oxtest::WaitForBytes(OxNetClient::GetbyID(honest.id)->TCP_Socket, static_cast<int>(f.size())));
          } else {
            Datagram(honest.udp, honest.id, m);
            ASSERT_TRUE(oxtest::DatagramsArrived(honest.udp));
          }
          sentAt[m] = cycle;
        }
      }
      oxtest::SleepMs(1);
      OxNet->Update();
      const int from = OxNet_Receive(kCode);
      if (from == honest.id)
        takenAt[OxNet->Data].push_back(cycle);
      else if (from != 0 && from != flooder.id)
        ++others;
    }
    EXPECT_EQ(others, 0) << "a stranger's message was taken";
    for (const auto& [m, sent] : sentAt) {
      SCOPED_TRACE(m);
      const auto taken = takenAt.find(m);
      if (taken == takenAt.end()) {
        ADD_FAILURE() << "never taken";
        continue;
      }
      EXPECT_EQ(taken->second.size(), 1u);
      EXPECT_LE(taken->second[0] - sent, kFewCycles);
    }
    EXPECT_EQ(takenAt.size(), sentAt.size());
  }
}

}  // namespace

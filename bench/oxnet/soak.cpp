// The soak run, by hand: a host and three joiners, each a process of its own on 127.0.0.1,
// play game-like traffic for a number of minutes (10 when none is given):
//   build/bench/oxnet/bench_oxnet_soak [minutes]
// It prints each process's resident memory at the start, every minute and at the end, and
// for every sender what each other peer received (every message exactly once). Then it kills
// one joiner, times how long the host takes to drop it and checks that the others go on.
// Exit code 0 when every goal is met: memory growth under 1 MiB a process, nothing lost or
// doubled, the drop within DisconnectTime plus 1 s, and the survivors' messages all arriving.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "peer_process.h"

namespace {

constexpr long kGrowthGoalKb = 1024;
constexpr int kJoiners = 3;

void PrintMemory(const char* when, const std::vector<PeerProcess*>& peers, const std::vector<int>& ids) {
  std::printf("%s:", when);
  for (size_t i = 0; i < peers.size(); ++i)
    std::printf("  %d: %ld KiB (%ld anonymous)", ids[i], peers[i]->ResidentKb(), peers[i]->AnonymousKb());
  std::printf("\n");
  std::fflush(stdout);
}

// The time in ns that an "event <kind> <id> <ns>" line gives for `id`, waiting up to ms; -1
// when none came.
int64_t EventTime(PeerProcess& p, const std::string& kind, int id, int ms) {
  std::istringstream in(p.Expect("event " + kind + " " + std::to_string(id) + " ", ms));
  std::string event, what;
  int who = 0;
  int64_t ns = -1;
  in >> event >> what >> who >> ns;
  return ns;
}

}  // namespace

int main(int argc, char** argv) {
  const double minutes = RunLength(argc, argv, 10.0, 600, "minutes");
  if (minutes < 0) return 2;
  const int runMs = static_cast<int>(minutes * 60000);
  const RunLimits limits = LimitRun(runMs);

  PeerProcess host;
  std::vector<PeerProcess> joiners(kJoiners);
  int disconnectMs = 0;
  const int port = StartHost(host, limits, &disconnectMs);
  std::vector<PeerProcess*> peers = {&host};
  std::vector<int> ids = {1};
  for (PeerProcess& j : joiners) {
    const int id = port ? StartJoiner(j, PeerRole::Joiner, port, "Player", limits) : 0;
    if (id == 0) {
      std::fprintf(stderr, "the host could not start or a joiner could not join\n");
      return 1;
    }
    peers.push_back(&j);
    ids.push_back(id);
  }
  for (size_t i = 1; i < ids.size(); ++i) host.Expect("event new " + std::to_string(ids[i]) + " ", 5000);
  std::printf("soak: a host and %d joiners on 127.0.0.1:%d for %.1f min; DisconnectTime %d ms\n", kJoiners, port,
              minutes, disconnectMs);
  // A first report pages in the code that writes it, which would otherwise count as growth.
  Settle(peers, ids, 1000);

  std::vector<long> start, startAnonymous;
  for (PeerProcess* p : peers) {
    start.push_back(p->ResidentKb());
    startAnonymous.push_back(p->AnonymousKb());
  }
  PrintMemory("resident memory at the start", peers, ids);
  for (PeerProcess* p : peers) p->Tell("play");
  const int64_t began = SteadyMs();
  for (int m = 1; SteadyMs() - began < runMs; ++m) {
    SleepMs(static_cast<int>(std::min<int64_t>(began + m * 60000LL, began + runMs) - SteadyMs()));
    PrintMemory(("after " + std::to_string((SteadyMs() - began + 500) / 1000) + " s").c_str(), peers, ids);
  }
  for (PeerProcess* p : peers) p->Tell("hush");
  const std::vector<PeerReport> played = Settle(peers, ids, 30000);

  bool ok = true;
  std::printf("resident memory, start -> end (growth):\n");
  for (size_t i = 0; i < peers.size(); ++i) {
    const long end = peers[i]->ResidentKb(), growth = end - start[i], anonymous = peers[i]->AnonymousKb();
    ok = ok && growth < kGrowthGoalKb;
    std::printf("  %d: %ld -> %ld KiB (%+ld KiB); anonymous %ld -> %ld KiB (%+ld KiB)%s\n", ids[i], start[i], end,
                growth, startAnonymous[i], anonymous, anonymous - startAnonymous[i],
                growth < kGrowthGoalKb ? "" : "  OVER THE GOAL");
  }
  std::printf("messages, per sender and receiver:\n");
  ok = CheckAllPairs(played, ids) && ok;
  for (size_t i = 0; i < peers.size(); ++i) PrintPeerState(i == 0 ? "host" : "joiner", ids[i], played[i]);

  // One joiner goes without a word, in the middle of a match.
  for (PeerProcess* p : peers) p->Tell("play");
  SleepMs(2000);
  PeerProcess& victim = joiners.back();
  const int victimId = ids.back();
  victim.Kill();
  const int64_t killed = SteadyNs();
  const int64_t dropped = EventTime(host, "drop", victimId, disconnectMs + 10000);
  const double dropMs = dropped < 0 ? -1 : (dropped - killed) / 1e6;
  const bool dropInTime = dropped >= 0 && dropMs <= disconnectMs + 1000;
  ok = ok && dropInTime;
  std::printf("joiner %d killed: the host dropped it %s (goal: within %d ms)%s\n", victimId,
              dropped < 0 ? "never" : ("after " + std::to_string(std::lround(dropMs)) + " ms").c_str(),
              disconnectMs + 1000, dropInTime ? "" : "  MISSED");
  peers.pop_back();
  ids.pop_back();
  for (size_t i = 1; i < peers.size(); ++i) {
    const bool told = EventTime(*peers[i], "drop", victimId, 3000) >= 0;
    ok = ok && told;
    std::printf("  joiner %d %s\n", ids[i], told ? "was told of the drop" : "WAS NOT TOLD of the drop");
  }
  SleepMs(5000);
  for (PeerProcess* p : peers) p->Tell("hush");
  const std::vector<PeerReport> after = Settle(peers, ids, 30000);
  std::printf("after the drop, every message since the start:\n");
  ok = CheckAllPairs(after, ids) && ok;
  for (size_t i = 0; i < peers.size(); ++i) {
    const long more = TotalSent(after[i]) - TotalSent(played[i]);
    ok = ok && more > 0;
    std::printf("  %d sent %ld more after the soak%s\n", ids[i], more, more > 0 ? "" : "  NOTHING");
  }
  for (size_t i = 0; i < peers.size(); ++i) PrintPeerState(i == 0 ? "host" : "joiner", ids[i], after[i]);
  std::printf("soak %s\n", ok ? "met every goal" : "FAILED a goal");
  return ok ? 0 : 1;
}

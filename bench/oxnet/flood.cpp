// The flood run, by hand: a host and an honest joiner play game-like traffic while other
// joiners flood, for a number of seconds for each kind of flood (60 when none is given):
//   build/bench/oxnet/bench_oxnet_flood [seconds]
// The kinds, each with a host and joiners of their own:
// - datagrams and frames: one flooder sends datagrams of a code that nothing reads and of
//   MSG_NewHost, and frames of that code on its connection;
// - stalled readers: two joiners stop reading and send the host 60,000-byte pings;
// - large frames: two joiners send 60,000-byte frames to all as fast as the host takes them,
//   and read everything;
// - small frames: the same with 100-byte frames.
// For each kind the run prints the host's resident memory at the start, every 10 s and at
// the end, the host's longest update cycle, and what the host and the honest joiner sent and
// received, with the honest joiner's worst delay for the host's stamps (one every 100 ms).
// Goals: everything arrives; the host's longest cycle is at most 50 ms; the worst delay is at
// most 100 ms; the host grows by less than 16 MiB. Exit code 0 when every kind met them all.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "peer_process.h"

namespace {

constexpr long kGrowthGoalKb = 16 * 1024;
constexpr long kLongestCycleGoalUs = 50 * 1000;
constexpr long kWorstDelayGoalUs = 100 * 1000;
constexpr int kSampleMs = 10000;

struct FloodKind {
  const char* name;
  PeerRole role;
  int flooders;
};

bool RunKind(const FloodKind& kind, int runMs, const RunLimits& limits) {
  std::printf("== %s, for %d s\n", kind.name, runMs / 1000);
  PeerProcess host, honest;
  std::vector<PeerProcess> flooders(static_cast<size_t>(kind.flooders));
  const int port = StartHost(host, limits);
  const int honestId = port ? StartJoiner(honest, PeerRole::Joiner, port, "Honest", limits) : 0;
  bool joined = honestId != 0;
  for (size_t i = 0; joined && i < flooders.size(); ++i)
    joined = StartJoiner(flooders[i], kind.role, port, "Flooder" + std::to_string(i + 1), limits) != 0;
  if (!joined) {
    std::printf("the host could not start or a joiner could not join\n");
    return false;
  }
  const std::vector<PeerProcess*> players = {&host, &honest};
  const std::vector<int> ids = {1, honestId};
  // A first report pages in the code that writes it, which would otherwise count as growth.
  Settle(players, ids, 1000);

  const long start = host.ResidentKb(), startAnonymous = host.AnonymousKb();
  std::printf("host resident memory at the start: %ld KiB (%ld anonymous)\n", start, startAnonymous);
  std::fflush(stdout);
  for (PeerProcess* p : players) p->Tell("play");
  for (PeerProcess& f : flooders) f.Tell("flood");
  const int64_t began = SteadyMs();
  for (int n = 1; SteadyMs() - began < runMs; ++n) {
    SleepMs(std::min<int64_t>(began + n * kSampleMs, began + runMs) - SteadyMs());
    const long now = host.ResidentKb();
    std::printf("  after %3lld s: %ld KiB (%+ld KiB; %ld anonymous)\n",
                static_cast<long long>((SteadyMs() - began + 500) / 1000), now, now - start, host.AnonymousKb());
    std::fflush(stdout);
  }
  for (PeerProcess& f : flooders) f.Tell("calm");
  const long end = host.ResidentKb(), growth = end - start;
  std::printf("host resident memory at the end: %ld KiB: %+ld KiB over the run\n", end, growth);

  for (PeerProcess* p : players) p->Tell("hush");
  const std::vector<PeerReport> reports = Settle(players, ids, 60000);
  long floodFrames = 0, floodDatagrams = 0;
  for (PeerProcess& f : flooders) {
    const PeerReport r = f.Report(10000);
    floodFrames += r.floodFrames;
    floodDatagrams += r.floodDatagrams;
  }
  std::printf("the flooders sent %ld datagrams and %ld frames\n", floodDatagrams, floodFrames);
  std::printf("the honest traffic:\n");
  const bool delivered = CheckAllPairs(reports, ids);
  const PeerReport& h = reports[0];
  const PeerReport& j = reports[1];
  std::printf("  host's longest update cycle: %.1f ms\n", h.longestUpdateUs / 1000.0);
  std::printf("  host's stamps: %ld sent, %ld taken by the honest joiner, worst delay %.1f ms\n", h.stampsSent,
              j.stampsTaken, j.worstStampUs / 1000.0);
  PrintPeerState("host", 1, h);
  PrintPeerState("joiner", honestId, j);
  for (PeerProcess* p : players)
    for (std::string e; !(e = p->Expect("event ", 0)).empty();)
      std::printf("  %s saw: %s\n", p == &host ? "the host" : "the honest joiner", e.c_str());
  const bool ok = delivered && j.stampsTaken == h.stampsSent && h.stampsSent > 0 && growth < kGrowthGoalKb &&
                  h.longestUpdateUs <= kLongestCycleGoalUs && j.worstStampUs <= kWorstDelayGoalUs;
  std::printf("%s %s\n\n", kind.name, ok ? "met every goal" : "FAILED a goal");
  std::fflush(stdout);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = RunLength(argc, argv, 60.0, 3600, "seconds for each kind of flood");
  if (seconds < 0) return 2;
  const int runMs = static_cast<int>(seconds * 1000);
  const FloodKind kinds[] = {
      {"datagrams and frames", PeerRole::Flooder, 1},
      {"stalled readers", PeerRole::Staller, 2},
      {"large frames", PeerRole::LargeFlooder, 2},
      {"small frames", PeerRole::SmallFlooder, 2},
  };
  bool ok = true;
  for (const FloodKind& kind : kinds) {
    // Each kind's peers end by themselves after their lifetime; the alarm covers them all.
    const RunLimits limits = LimitRun(runMs * 3);
    ok = RunKind(kind, runMs, limits) && ok;
  }
  std::printf("flood %s\n", ok ? "met every goal" : "FAILED a goal");
  return ok ? 0 : 1;
}

// The flood run, by hand: a host and an honest joiner play game-like traffic while a second
// joiner floods the host as fast as it can, for a number of seconds (60 when none is given):
//   build/bench/oxnet/bench_oxnet_flood [seconds]
// The flooder sends datagrams of a code that nothing reads and of MSG_NewHost, and frames of
// that code on its connection. The run prints the host's resident memory at the start, every
// 10 s and at the end, and what the host and the honest joiner sent and received (all must
// arrive). Exit code 0 when all arrived and the host grew by less than 16 MiB.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "peer_process.h"

namespace {

constexpr long kGrowthGoalKb = 16 * 1024;
constexpr int kSampleMs = 10000;

}  // namespace

int main(int argc, char** argv) {
  const double seconds = RunLength(argc, argv, 60.0, 3600, "seconds");
  if (seconds < 0) return 2;
  const int runMs = static_cast<int>(seconds * 1000);
  const RunLimits limits = LimitRun(runMs);

  PeerProcess host, honest, flooder;
  const int port = StartHost(host, limits);
  const int honestId = port ? StartJoiner(honest, PeerRole::Joiner, port, "Honest", limits) : 0;
  const int flooderId = honestId ? StartJoiner(flooder, PeerRole::Flooder, port, "Flooder", limits) : 0;
  if (flooderId == 0) {
    std::fprintf(stderr, "the host could not start or a joiner could not join\n");
    return 1;
  }
  std::printf("flood: host on 127.0.0.1:%d, honest joiner %d, flooder %d, for %.0f s\n", port, honestId, flooderId,
              seconds);
  const std::vector<PeerProcess*> players = {&host, &honest};
  const std::vector<int> ids = {1, honestId};
  // A first report pages in the code that writes it, which would otherwise count as growth.
  Settle(players, ids, 1000);

  const long start = host.ResidentKb(), startAnonymous = host.AnonymousKb();
  std::printf("host resident memory at the start: %ld KiB (%ld anonymous)\n", start, startAnonymous);
  std::fflush(stdout);
  for (PeerProcess* p : players) p->Tell("play");
  flooder.Tell("flood");
  const int64_t began = SteadyMs();
  long firstSample = 0;
  for (int n = 1; SteadyMs() - began < runMs; ++n) {
    SleepMs(std::min<int64_t>(began + n * kSampleMs, began + runMs) - SteadyMs());
    const long now = host.ResidentKb();
    if (n == 1) firstSample = now;
    std::printf("  after %3lld s: %ld KiB (%+ld KiB; %ld anonymous)\n",
                static_cast<long long>((SteadyMs() - began + 500) / 1000), now, now - start, host.AnonymousKb());
    std::fflush(stdout);
  }
  flooder.Tell("calm");
  const long end = host.ResidentKb(), growth = end - start;
  std::printf("host resident memory at the end: %ld KiB: %+ld KiB over the run, %+ld KiB after the first sample\n",
              end, growth, end - firstSample);

  for (PeerProcess* p : players) p->Tell("hush");
  const std::vector<PeerReport> reports = Settle(players, ids, 60000);
  const PeerReport flood = flooder.Report(10000);
  std::printf("the flooder sent %ld datagrams and %ld frames\n", flood.floodDatagrams, flood.floodFrames);
  std::printf("the honest traffic:\n");
  const bool delivered = CheckAllPairs(reports, ids);
  PrintPeerState("host", 1, reports[0]);
  PrintPeerState("joiner", honestId, reports[1]);
  for (PeerProcess* p : players)
    for (std::string e; !(e = p->Expect("event ", 0)).empty();)
      std::printf("  %s saw: %s\n", p == &host ? "the host" : "the honest joiner", e.c_str());
  const bool ok = delivered && growth < kGrowthGoalKb;
  std::printf("flood %s\n", ok ? "met every goal" : "FAILED a goal");
  return ok ? 0 : 1;
}

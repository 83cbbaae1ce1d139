// The library on loopback, each peer a process of its own with OxNet_Update in a tight loop:
// - the round trip of a 100-byte message from a joiner through the host, whose application
//   sends it straight back, next to the same bytes echoed over plain TCP sockets in the same
//   run, one after the other in each iteration (counters library_us, plain_us and ratio are
//   medians of the iterations, which a busy machine's preemptions move least; mean_ratio is
//   the ratio of the means);
// - the messages a second one host takes from three joiners and passes on to the other two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "OxNet_Commands_Basic.h"
#include "bench_child.h"
#include "bench_host.h"
#include "debuglog.h"

namespace {

// The library's log lines would be timed with the rest; children inherit the silence.
void Quiet() { SetDebugLogSink([](const std::string&) {}); }

using Steady = std::chrono::steady_clock;

const std::string kPayload(100, 'p');
constexpr int kLoopback = 0x7F000001;

// The middle of the values (the upper middle of an even count).
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

// No pings during a measurement.
void QuietLiveness() { OxNet_SetDisconnectTime(600.0f, 300.0f); }

// A host whose application sends every message of type 5 back to its sender. The port goes
// back through a pipe.
pid_t EchoHost(int& port) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = Child([&] {
    OxNet_ResetModule();
    OxNet_SetName("Host");
    QuietLiveness();
    const int p = HostOnFreePort();
    if (write(fds[1], &p, sizeof p) != sizeof p) return;
    for (;;) {
      OxNet_Update();
      while (const int from = OxNet_Receive(5)) OxNet_SendTCP(5, OxNet->Data, from, 0);
    }
  });
  port = 0;
  if (read(fds[0], &port, sizeof port) != sizeof port) port = 0;
  close(fds[0]);
  close(fds[1]);
  return pid;
}

// A plain TCP echo: whatever arrives goes straight back, polled without blocking. Each poll
// asks for no more than a message, so that it pays for the receive call and not for clearing
// a large buffer.
pid_t PlainEcho(int& port) {
  TSocketPtr listener = CreateTCPSocket();
  BindSocket(listener, 0);
  SocketListen(listener, 1);
  port = SocketLocalPort(listener);
  const pid_t pid = Child([&] {
    TSocketPtr c = SocketAccept(listener, 10000);
    if (!c) return;
    SetTCPNoDelay(c, 1);
    std::string got;
    for (;;)
      if (c->Recv(got, static_cast<int>(kPayload.size())) > 0) c->Send(got);
  });
  CloseSocket(listener);
  return pid;
}

void BM_RoundTripThroughTheHostAgainstPlainTcp(benchmark::State& state) {
  Quiet();
  int hostPort = 0, echoPort = 0;
  const pid_t host = EchoHost(hostPort);
  const pid_t echo = PlainEcho(echoPort);
  OxNet_ResetModule();
  TSocketPtr plain = CreateTCPSocket();
  if (hostPort == 0 || OxNet_JoinTCP("127.0.0.1", hostPort, 0, 1, 5.0f) != 1 ||
      !ConnectSocket(plain, kLoopback, echoPort)) {
    state.SkipWithError("no host or echo");
  } else {
    QuietLiveness();
    SetTCPNoDelay(plain, 1);
    std::vector<double> library, direct;
    for (auto _ : state) {
      auto t0 = Steady::now();
      OxNet_SendTCP(5, kPayload, 1, 0);
      do OxNet_Update();
      while (OxNet_Receive(5) == 0);
      auto t1 = Steady::now();
      plain->Send(kPayload);
      std::string back, part;
      while (back.size() < kPayload.size())
        if (plain->Recv(part, static_cast<int>(kPayload.size() - back.size())) > 0) back += part;
      auto t2 = Steady::now();
      library.push_back(std::chrono::duration<double>(t1 - t0).count());
      direct.push_back(std::chrono::duration<double>(t2 - t1).count());
      state.SetIterationTime(library.back());
    }
    const double libraryTotal = std::accumulate(library.begin(), library.end(), 0.0);
    const double directTotal = std::accumulate(direct.begin(), direct.end(), 0.0);
    const double libraryMedian = Median(library), directMedian = Median(direct);
    state.counters["library_us"] = libraryMedian * 1e6;
    state.counters["plain_us"] = directMedian * 1e6;
    state.counters["ratio"] = libraryMedian / directMedian;
    state.counters["mean_ratio"] = libraryTotal / directTotal;
  }
  Stop(host);
  Stop(echo);
  OxNet_ResetModule();
}
BENCHMARK(BM_RoundTripThroughTheHostAgainstPlainTcp)->UseManualTime()->MinTime(2.0);

// A joiner that sends 100-byte messages to all as fast as the others keep up: never more than
// 64 ahead of what it has received from them (each message of another comes once).
void BusyJoiner(int port) {
  OxNet_ResetModule();
  if (OxNet_JoinTCP("127.0.0.1", port, 0, 1, 10.0f) != 1) return;
  QuietLiveness();
  long sent = 0, got = 0;
  for (;;) {
    OxNet_Update();
    while (OxNet_Receive(5) != 0) ++got;
    if (sent < got / 2 + 64) {
      OxNet_SendTCP(5, kPayload, 0, 0);
      ++sent;
    }
  }
}

void BM_HostRelaysBetweenThreeJoiners(benchmark::State& state) {
  Quiet();
  OxNet_ResetModule();
  OxNet_SetName("Host");
  QuietLiveness();
  const int port = HostOnFreePort();
  std::vector<pid_t> joiners;
  for (int i = 0; i < 3; ++i) joiners.push_back(Child([port] { BusyJoiner(port); }));
  const auto deadline = Steady::now() + std::chrono::seconds(10);
  while (OxNet_ClientsConnected() < 4 && Steady::now() < deadline) {
    OxNet_Update();
    while (OxNet_NewClient() != 0) {
    }
  }
  if (OxNet_ClientsConnected() < 4) {
    state.SkipWithError("joiners did not join");
  } else {
    const int before = OxNet->MsgReceivedCount;
    for (auto _ : state) {
      OxNet_Update();
      while (OxNet_Receive(5) != 0) {
      }
    }
    const int relayed = OxNet->MsgReceivedCount - before;
    state.SetItemsProcessed(relayed);
    state.counters["frames_out_per_second"] =
        benchmark::Counter(2.0 * relayed, benchmark::Counter::kIsRate);
  }
  for (pid_t j : joiners) Stop(j);
  OxNet_ResetModule();
}
BENCHMARK(BM_HostRelaysBetweenThreeJoiners)->UseRealTime()->MinTime(3.0);

}  // namespace

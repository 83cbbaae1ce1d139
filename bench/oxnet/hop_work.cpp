// The library's own work for one hop of a 100-byte message, for counting instructions: a host
// and a joiner, each a process of its own on loopback, pass one message back and forth. Each
// side waits (outside the measured function) until the whole frame waits on its connection;
// then MeasuredHop runs one update cycle, which takes the frame, takes the message with
// OxNet_Receive and sends it back with OxNet_SendTCP. Run by hand under callgrind:
//   valgrind --tool=callgrind --toggle-collect='MeasuredHop*' build/bench/oxnet/bench_oxnet_hop [hops]
// and divide each process's instructions by its hops (printed at the end; 2000 by default).
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "OxNet_Commands_Basic.h"
#include "bench_child.h"
#include "bench_host.h"
#include "debuglog.h"

namespace {

constexpr int kType = 5;
const std::string kPayload(100, 'p');
// Length field, one-byte ToID, MType and FromID, and the payload.
constexpr int kFrameBytes = 2 + 3 + 100;

// Until a whole frame waits for the record's connection (in the system or already taken into
// the record's buffer), or the other side has gone.
bool WaitForFrame(const OxNetClient& peer) {
  const TSocketPtr& s = peer.TCP_Socket;
  for (long spins = 0; spins < 200000000L; ++spins) {
    if (peer.TCPReceived.Size() + static_cast<size_t>(SocketReadAvail(s)) >= kFrameBytes) return true;
    if (!SocketConnected(s)) return false;
    sched_yield();
  }
  return false;
}

}  // namespace

// One hop's library work: the cycle that takes the frame, the take and the send back to
// `to`. False when the cycle did not give the message.
__attribute__((noinline)) bool MeasuredHop(int to) {
  OxNet_Update();
  if (OxNet_Receive(kType) == 0) return false;
  OxNet_SendTCP(kType, OxNet->Data, to, 0);
  return true;
}

namespace {

// Passes the message back to `peer` until `hops` are done; the hops done.
int PingPong(const OxNetClient& peer, int hops) {
  int done = 0;
  while (done < hops && WaitForFrame(peer) && MeasuredHop(peer.Net_ID)) ++done;
  return done;
}

}  // namespace

int main(int argc, char** argv) {
  const int hops = argc > 1 ? std::atoi(argv[1]) : 2000;
  if (hops <= 0) return 2;
  SetDebugLogSink([](const std::string&) {});
  // The host's port, then its word that it has admitted the joiner: the first message goes
  // out only then, so that no cycle outside the measured ones takes it.
  int fds[2];
  if (pipe(fds) != 0) return 1;
  const pid_t host = Child([&] {
    OxNet_ResetModule();
    OxNet_SetName("Host");
    OxNet_SetDisconnectTime(600.0f, 300.0f);
    const int port = HostOnFreePort();
    if (write(fds[1], &port, sizeof port) != sizeof port) return;
    while (OxNet_NewClient() == 0) OxNet_Update();
    if (write(fds[1], &port, sizeof port) != sizeof port) return;
    const int done = PingPong(*OxNetClient::GetbyID(2), hops);
    std::printf("host: %d hops\n", done);
    std::fflush(stdout);
  });
  int port = 0;
  if (read(fds[0], &port, sizeof port) != sizeof port || port == 0) {
    Stop(host);
    return 1;
  }
  OxNet_ResetModule();
  if (OxNet_JoinTCP("127.0.0.1", port, 0, 1, 10.0f) != 1) {
    Stop(host);
    return 1;
  }
  OxNet_SetDisconnectTime(600.0f, 300.0f);
  if (read(fds[0], &port, sizeof port) != sizeof port) {
    Stop(host);
    return 1;
  }
  OxNet_SendTCP(kType, kPayload, 1, 0);
  const int done = PingPong(*OxNet->Host, hops);
  // The host ends by itself after its last hop, which came before this side's last.
  if (done == hops)
    waitpid(host, nullptr, 0);
  else
    Stop(host);
  std::printf("joiner: %d hops\n", done);
  return done == hops ? 0 : 1;
}

// From a landing on one program to its board redrawn on another, each program a process of
// its own on loopback with the networking library: the landing sends the board (code 20),
// the receiver takes it with OxNet_Update and OxNet_Receive, stores it with remotepalya and
// draws the remote boards' cells. Direct from the host to a joiner, and from a joiner
// through the host to another joiner. The programs here poll in a tight loop; in the game
// each polls once a frame, which adds up to a frame per program on the way.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "OxNet_Commands_Basic.h"
#include "bench_child.h"
#include "board.h"
#include "debuglog.h"
#include "falling_piece.h"
#include "game_state.h"
#include "graphics.h"
#include "messages.h"
#include "oxnet_link.h"
#include "remote_boards.h"
#include "roster.h"
#include "startup.h"

namespace {

using Steady = std::chrono::steady_clock;

int64_t NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count(); }

// The library's log lines stay out of the figures; no pings during a measurement.
void QuietNetwork() {
  SetDebugLogSink([](const std::string&) {});
  OxNet_SetDisconnectTime(600.0f, 300.0f);
}

int HostOnFreePort(GameNet& net) {
  for (int p = 41000 + static_cast<int>(getpid()) % 9000, tries = 0; tries < 200; ++p, ++tries)
    if (net.HostTCP(p) == 1) return p;
  return 0;
}

// A host that only relays: the library passes a joiner's messages on inside OxNet_Update.
pid_t RelayHost(int& port) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = Child([&] {
    OxNet_ResetModule();
    OxNetLink link;
    link.SetName("Host");
    const int p = HostOnFreePort(link);
    QuietNetwork();
    if (write(fds[1], &p, sizeof p) != sizeof p) return;
    for (;;) {
      OxNet_Update();
      while (OxNet_NewClient() != 0) {
      }
      for (int code : {PALYA_SEND, ELEM_SEND}) while (OxNet_Receive(code) != 0) {
        }
    }
  });
  port = 0;
  if (read(fds[0], &port, sizeof port) != sizeof port) port = 0;
  close(fds[0]);
  close(fds[1]);
  return pid;
}

// The receiving program, player `own`: joins, then stores and draws every board it gets and
// writes into the pipe the clock when the board was taken and when it was drawn.
pid_t Receiver(int port, int own, int out) {
  return Child([=] {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (chdir(VELMORA_BUILD_DIR) != 0 || !StartUp()) return;
    OxNet_ResetModule();
    OxNetLink link;
    SetGameNet(&link);
    if (link.JoinTCP("127.0.0.1", port, 0, 1, 10.0f) != 1) return;
    QuietNetwork();
    LanInit();
    init();
    Game.PlayerNumber = std::to_string(own);
    playerossze();
    for (;;) {
      link.Update();
      while (link.Receive(ELEM_SEND) != 0) {
      }
      const int from = link.Receive(PALYA_SEND);
      if (from == 0) continue;
      const int64_t taken = NowNs();
      remotepalya(link.Data(), from);
      Cls();
      for (int N = 2; N <= 4; ++N)
        for (const auto& cell : RemotePool(N))
          if (cell && cell->Foglalt == 1) DrawImage(cell->ElementImage, float(cell->x), float(cell->y), 0);
      const int64_t t[2] = {taken, NowNs()};
      if (write(out, t, sizeof t) != sizeof t) return;
    }
  });
}

// The sending program's own piece, an O, falls to the floor of an empty board; the clock
// just before the step down that lands it.
int64_t DropToTheFloor() {
  for (int r = 0; r < PALYA_H; ++r)
    for (int c = 0; c < PALYA_W; ++c) Game.Palya1[c][r] = " ";
  PalyaDraw(Game.Palya1Elem, 0, Game.Palya1);
  Game.VegeJel = 0;
  Game.AktRaceDarab = 1;
  NextElem();
  for (;;) {
    Game.rx = Game.ElemX;
    Game.ry = Game.ElemY;
    Game.ElemY += 1;
    if (utkozes() == 1) break;
    ElemMove(MOVE_DOWN);
  }
  Game.ElemY = Game.ry;
  // The piece messages of the fall are spread over many frames in a match: the receiver
  // has taken them before the landing comes.
  usleep(3000);
  const int64_t t0 = NowNs();
  Game.ElemY += 1;
  ElemMove(MOVE_DOWN);  // lands: the board goes out
  return t0;
}

void LandingToRedraw(benchmark::State& state, bool relayed) {
  int fds[2];
  if (pipe(fds) != 0) return state.SkipWithError("no pipe");
  OxNet_ResetModule();
  OxNetLink link;
  SetGameNet(&link);
  pid_t host = -1, receiver = -1;
  bool ok = false;
  if (relayed) {
    int port = 0;
    host = RelayHost(port);
    link.SetName("Sender");
    ok = port != 0 && link.JoinTCP("127.0.0.1", port, 0, 1, 10.0f) == 1;
    Game.PlayerNumber = "2";
    if (ok) receiver = Receiver(port, 3, fds[1]);
  } else {
    link.SetName("Sender");
    const int port = HostOnFreePort(link);
    Game.PlayerNumber = "1";
    ok = port != 0;
    if (ok) receiver = Receiver(port, 2, fds[1]);
    // The host admits the receiver in its own update cycle.
    const auto deadline = Steady::now() + std::chrono::seconds(10);
    while (ok && OxNet_ClientsConnected() < 2 && Steady::now() < deadline) {
      OxNet_Update();
      while (OxNet_NewClient() != 0) {
      }
    }
    ok = ok && OxNet_ClientsConnected() == 2;
  }
  QuietNetwork();
  Game.KellKuldeni = 1;
  Game.RaceString = std::string(RACE_LEN, 'O');
  init();
  Game.RaceString = std::string(RACE_LEN, 'O');
  if (ok) {
    // The receiver's join is over once its first board is drawn.
    int64_t t1[2] = {0, 0};
    ok = false;
    for (int k = 0; k < 200 && !ok; ++k) {
      DropToTheFloor();
      for (int w = 0; w < 100 && !ok; ++w) {
        OxNet_Update();
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fds[0], &set);
        timeval tv{0, 10000};
        ok = select(fds[0] + 1, &set, nullptr, nullptr, &tv) == 1 && read(fds[0], t1, sizeof t1) == sizeof t1;
      }
    }
  }
  if (!ok) {
    state.SkipWithError("the programs did not meet");
  } else {
    double total = 0, network = 0;
    for (auto _ : state) {
      const int64_t t0 = DropToTheFloor();
      int64_t t1[2] = {0, 0};
      if (read(fds[0], t1, sizeof t1) != sizeof t1) {
        state.SkipWithError("the receiver stopped");
        break;
      }
      const double s = static_cast<double>(t1[1] - t0) * 1e-9;
      total += s;
      network += static_cast<double>(t1[0] - t0) * 1e-9;
      state.SetIterationTime(s);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["mean_us"] = total / n * 1e6;
    // From the landing until the receiver has taken the board, and its storing and drawing.
    state.counters["taken_us"] = network / n * 1e6;
    state.counters["redraw_us"] = (total - network) / n * 1e6;
  }
  Stop(receiver);
  Stop(host);
  close(fds[0]);
  close(fds[1]);
  SetGameNet(nullptr);
  OxNet_ResetModule();
}

void BM_LandingToRedrawHostToJoiner(benchmark::State& state) { LandingToRedraw(state, false); }
void BM_LandingToRedrawJoinerThroughHost(benchmark::State& state) { LandingToRedraw(state, true); }
BENCHMARK(BM_LandingToRedrawHostToJoiner)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_LandingToRedrawJoinerThroughHost)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

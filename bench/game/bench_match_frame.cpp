// One match frame as the busiest match draws it: four players, every board filled but for a
// gap in each row, the own piece in the air, the power-up bar, and in each frame a board, a
// piece and a status record from the others. Against the 16.7 ms of a frame at 60 Hz, and
// against its floor measured in the same run: copying the frame's pixels once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board.h"
#include "clock.h"
#include "game_state.h"
#include "graphics.h"
#include "lobby.h"
#include "match.h"
#include "messages.h"
#include "net_recorder.h"
#include "remote_boards.h"
#include "roster.h"
#include "screen_state.h"
#include "startup.h"

namespace {

// A board message of player n: rows 2 to 17 filled with its blocks but for one gap a row,
// the top two left for the falling piece.
std::string FullBoard(int n) {
  std::string text = std::to_string(n);
  for (int r = 0; r < PALYA_H; ++r)
    for (int c = 0; c < PALYA_W; ++c) text += r < 2 || c == (r + n) % PALYA_W ? ' ' : "IJLOSTZU"[(r + c) % 8];
  return text;
}

bool Ready(FakeClock& clock, RecordingNet& net) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (chdir(VELMORA_BUILD_DIR) != 0) return false;
  // The frame's pacing sleeps on this clock, so only the work is timed.
  SetClock(&clock);
  SetGameNet(&net);
  if (!StartUp() || !BuyerSetup()) return false;
  Screens.BuyerMode = 1;
  Screens.WantToHost = 1;
  Screens.GetNameText = "Anna";
  NetworkStart();
  for (int i = 2; i <= 4; ++i)
    Game.LanType[i] = lan{std::to_string(i), "Player" + std::to_string(i), "Ready", i, 0, 0, 0};
  MatchStart();
  const std::string own = FullBoard(1);
  for (int k = 0; k < POOL_MADE; ++k) Game.Palya1[k % PALYA_W][k / PALYA_W] = own.substr(k + 1, 1);
  PalyaDraw(Game.Palya1Elem, 0, Game.Palya1);
  for (int n = 2; n <= 4; ++n) remotepalya(FullBoard(n), n);
  MatchFrame();    // the first piece
  Game.PauseNyom = 2;  // and it stays in the air
  return Game.VegeJel == 0;
}

void BM_MatchFrameFourFullBoards(benchmark::State& state) {
  FakeClock clock(5000);
  RecordingNet net;
  if (!Ready(clock, net)) return state.SkipWithError("no display or images");
  const std::string piece = "3\xA4T\xA4" "1\xA4" "4\xA4" "0\xA4" "5\xA4-1\xA4" "5\xA4" "0\xA4" "5\xA4" "1";
  const std::string board = FullBoard(2), status = LanRecord("", Game.LanType[4]);
  for (auto _ : state) {
    net.Queue(PALYA_SEND, 2, board);
    net.Queue(ELEM_SEND, 3, piece);
    net.Queue(STATUS_SEND, 4, status);
    MatchFrame();
    net.ClearSent();
  }
  SetGameNet(nullptr);
  SetClock(nullptr);
}
BENCHMARK(BM_MatchFrameFourFullBoards)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: one copy of a frame's pixels (1024 by 768, four bytes each), which no frame
// that is shown can avoid.
void BM_FloorCopyOneFrame(benchmark::State& state) {
  const std::vector<uint32_t> frame(1024 * 768, 0xFF203040u);
  std::vector<uint32_t> copy(frame.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), frame.data(), frame.size() * sizeof frame[0]);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloorCopyOneFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

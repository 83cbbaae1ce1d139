// The cost of a match frame's drawing, and what an idle screen loop takes of a core.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <vector>

#include "graphics.h"
#include "image.h"

namespace {

bool OpenDisplay() {
  static const bool open = Graphics(1024, 768, 16, 0, 0);
  return open;
}

// Draws are painted when the frame is needed; reading it back makes each benchmark pay
// for the painting (and for a copy of the frame, the same in every one).
void FinishFrame() {
  static std::vector<uint32_t> pixels;
  int w, h;
  GrabFrame(pixels, w, h);
}

// A 24 by 24 block with a transparent rim, like the game's cells.
TImagePtr Block(uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool rim = x == 0 || y == 0 || x == 23 || y == 23;
      px.insert(px.end(), {r, g, b, uint8_t(rim ? 0 : x == 1 || y == 1 ? 160 : 255)});
    }
  return CreateImageFromPixels(24, 24, px);
}

// Four boards of 162 cells and 40 lines of text: more than any match frame draws.
void DrawMatchFrame(const std::vector<TImagePtr>& blocks) {
  Cls();
  for (int slot = 0; slot < 4; ++slot)
    for (int i = 0; i < 162; ++i)
      DrawImage(blocks[(slot + i) % blocks.size()], float(slot * 240 + (i % 9) * 24), float((i / 9) * 24));
  for (int line = 0; line < 40; ++line)
    DrawText("Line " + std::to_string(line) + ": 1:In game 2:Lost 3:Ready 4:Winner", 0, float(line * 19));
}

void BM_DrawMatchFrame(benchmark::State& state) {
  if (!OpenDisplay()) return state.SkipWithError("no display");
  const std::vector<TImagePtr> blocks = {Block(200, 40, 40), Block(40, 200, 40), Block(40, 40, 200)};
  for (auto _ : state) {
    DrawMatchFrame(blocks);
    FinishFrame();
  }
}
BENCHMARK(BM_DrawMatchFrame)->Unit(benchmark::kMillisecond);

// What FinishFrame adds to each of the others: clearing and copying the frame.
void BM_ClearAndReadFrame(benchmark::State& state) {
  if (!OpenDisplay()) return state.SkipWithError("no display");
  for (auto _ : state) {
    Cls();
    FinishFrame();
  }
}
BENCHMARK(BM_ClearAndReadFrame)->Unit(benchmark::kMillisecond);

// The same frame, shown at once (texture upload and present, no pacing).
void BM_DrawAndShowMatchFrame(benchmark::State& state) {
  if (!OpenDisplay()) return state.SkipWithError("no display");
  const std::vector<TImagePtr> blocks = {Block(200, 40, 40), Block(40, 200, 40), Block(40, 40, 200)};
  for (auto _ : state) {
    DrawMatchFrame(blocks);
    Flip(0);
  }
}
BENCHMARK(BM_DrawAndShowMatchFrame)->Unit(benchmark::kMillisecond);

// Title pieces turned and doubled, as the connection screen draws them.
void BM_DrawTurnedPieces(benchmark::State& state) {
  if (!OpenDisplay()) return state.SkipWithError("no display");
  const auto piece = CreateImageFromPixels(96, 24, std::vector<uint8_t>(96 * 24 * 4, 200));
  for (auto _ : state) {
    Cls();
    for (int i = 0; i < state.range(0); ++i) {
      SetTransform(float(i * 37 % 360), 2, 2);
      DrawImage(piece, float(100 + i * 7 % 800), float(300 + i * 13 % 300));
    }
    SetTransform(0, 1, 1);
    FinishFrame();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawTurnedPieces)->Arg(100)->Unit(benchmark::kMillisecond);

// A big title piece: cells of 24 by 24 pixels, opaque where the piece has a cell and
// transparent elsewhere, as the game's images are. `cells` gives the rows of the shape.
TImagePtr BigPiece(const std::vector<std::string>& cells) {
  const int w = static_cast<int>(cells[0].size()) * 24, h = static_cast<int>(cells.size()) * 24;
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool on = cells[y / 24][x / 24] == '#';
      px.insert(px.end(), {uint8_t(on ? 40 + x : 0), uint8_t(on ? 90 + y : 0), uint8_t(on ? 200 : 0), uint8_t(on ? 255 : 0)});
    }
  return CreateImageFromPixels(w, h, px);
}

// The late title animation: 1000 pieces of the seven kinds, each turned and drawn at
// scale 1 or 2, piled over the lower half of the screen.
void BM_DrawTitlePile(benchmark::State& state) {
  if (!OpenDisplay()) return state.SkipWithError("no display");
  const std::vector<TImagePtr> kinds = {
      BigPiece({"####"}),     BigPiece({".#", ".#", "##"}), BigPiece({"###", "#.."}), BigPiece({"##", "##"}),
      BigPiece({".##", "##."}), BigPiece({"#.", "##", "#."}), BigPiece({"##.", ".##"})};
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  struct Piece {
    float x, y, angle, size;
    int kind;
  };
  std::vector<Piece> pile;
  for (int i = 0; i < 1000; ++i)
    pile.push_back({float(100 + next(800)), float(250 + next(250)), float(next(360)), float(1 + next(2)), int(next(7))});
  for (auto _ : state) {
    Cls();
    for (const Piece& p : pile) {
      SetTransform(p.angle, p.size, p.size);
      DrawImage(kinds[p.kind], p.x, p.y);
    }
    SetTransform(0, 1, 1);
    FinishFrame();
  }
}
BENCHMARK(BM_DrawTitlePile)->Unit(benchmark::kMillisecond);

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// An idle screen: Cls and Flip(-1) only. Reports frames a second and the share of one
// core the whole process used meanwhile.
void BM_IdleScreenLoop(benchmark::State& state) {
  if (!OpenDisplay()) return state.SkipWithError("no display");
  const double cpu0 = ProcessCpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  int64_t frames = 0;
  for (auto _ : state) {
    Cls();
    Flip(-1);
    ++frames;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  state.counters["fps"] = frames / wall;
  state.counters["cpu_share_%"] = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
}
BENCHMARK(BM_IdleScreenLoop)->MinTime(3.0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

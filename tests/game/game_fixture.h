// Shared set-up of the game tests: the game's state as after the network start of a
// host, a fake clock in place of the system's, and a recorder in place of the network.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board.h"
#include "clock.h"
#include "game_state.h"
#include "input.h"
#include "messages.h"
#include "net_recorder.h"
#include "pieces.h"
#include "roster.h"

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClock(&clock);
    SetGameNet(&net);
    ResetGameState();
    FlushKeys();
    LanInit();
    init();
    Game.PlayerNumber = "1";
    Game.KellKuldeni = 1;
  }
  void TearDown() override {
    FlushKeys();
    SetGameNet(nullptr);
    SetClock(nullptr);
  }

  // Fills row r of the own board from a 9-character text ("." for an empty cell).
  static void SetRow(int r, const std::string& cells, PalyaGrid& grid = Game.Palya1) {
    for (int c = 0; c < PALYA_W; ++c) grid[c][r] = cells[c] == '.' ? " " : std::string(1, cells[c]);
  }
  // Row r of a grid as 9 characters, "." for an empty cell.
  static std::string Row(int r, const PalyaGrid& grid = Game.Palya1) {
    std::string s;
    for (int c = 0; c < PALYA_W; ++c) s += grid[c][r] == " " ? "." : grid[c][r];
    return s;
  }
  // The falling piece's board cells as (column, row) pairs.
  static std::vector<std::pair<int, int>> PieceCells() {
    std::vector<std::pair<int, int>> out;
    for (const auto& cell : Game.Elem)
      if (cell) out.push_back({cell->EltolX + Game.ElemX, cell->EltolY + Game.ElemY});
    return out;
  }
  // Makes the piece of letter `tip` in `frame` fall at (x, y), as after a successful move.
  static void PutPiece(const std::string& tip, int frame, int x, int y) {
    Game.AktTip = tip;
    Game.ElemFrame = frame;
    ElemTolt(Game.AktElem, tip, frame);
    Game.Elem = CreateElem(Game.AktElem, tip, 1);
    Game.ElemX = Game.rx = x;
    Game.ElemY = Game.ry = y;
    for (auto& cell : Game.Elem) {
      cell->x = (cell->EltolX + x) * CELL_PX;
      cell->y = (cell->EltolY + y) * CELL_PX;
    }
    Game.NincsElem = 0;
  }

  FakeClock clock{5000};
  RecordingNet net;
};

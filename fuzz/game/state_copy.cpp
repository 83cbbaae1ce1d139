/*
 * Saves and restores the globals Game and Screens by whole assignment, and judges whether Game is
 * sound. StateSound fills its look-up tables on the first call, then checks grids, pools, remote
 * cells, own number and sequence in turn, stopping at the first failure. Screens is put back but
 * not checked.
 */
#include "state_copy.h"

#include <cstdint>
#include <string>

#include "messages.h"

namespace {

// The game's own answers for every byte, asked once, so that a check of a whole board
// costs a table look-up per cell.
struct CellTables {
  bool board[256];
  bool piece[256];
  bool race[256] = {};  // the seven piece letters, named here rather than asked of the game
  CellTables() {
    for (int c = 0; c < 256; ++c) {
      board[c] = IsBoardCell(static_cast<char>(c));
      piece[c] = IsPieceLetter(std::string(1, static_cast<char>(c)));
    }
    for (const char c : std::string("IJLOSTZ")) race[static_cast<uint8_t>(c)] = true;
  }
  // The size test rejects an empty or longer string before the look-up. The cast matters where
  // char is signed: byte 0xE1 would be -31 and index before the table.
  bool Piece(const std::string& s) const { return s.size() == 1 && piece[static_cast<uint8_t>(s[0])]; }
};

bool GridSound(const PalyaGrid& g, const CellTables& t) {
  for (const auto& col : g)
    for (const std::string& cell : col)
      if (cell.size() != 1 || !t.board[static_cast<uint8_t>(cell[0])]) return false;
  return true;
}

bool PoolSound(const ElemPool& pool) {
  for (int i = 0; i < POOL_SLOTS; ++i) {
    const auto& slot = pool[i];
    if (!slot) continue;
    // A null slot passes at any index, but from POOL_MADE up nothing else does.
    if (i >= POOL_MADE) return false;
    // Only the length is tested, and only while Foglalt is 1; otherwise ElementType may hold
    // anything.
    if (slot->Foglalt == 1 && slot->ElementType.size() != 1) return false;
  }
  return true;
}

bool CellsSound(const ElemCells& cells, const CellTables& t) {
  for (const auto& cell : cells)
    if (cell && !t.Piece(cell->ElementType)) return false;
  return true;
}

}  // namespace

StateCopy::StateCopy() : game_(Game), screen_(Screens) {}

void StateCopy::PutBack() const {
  Game = game_;
  Screens = screen_;
}

bool StateSound() {
  static const CellTables t;
  for (const PalyaGrid* g : {&Game.Palya1, &Game.RPalya2, &Game.RPalya3, &Game.RPalya4})
    if (!GridSound(*g, t)) return false;
  for (const ElemPool* p : {&Game.Palya1Elem, &Game.Palya2Elem, &Game.Palya3Elem, &Game.Palya4Elem})
    if (!PoolSound(*p)) return false;
  for (const ElemCells* c : {&Game.RemoteElements2, &Game.RemoteElements3, &Game.RemoteElements4})
    if (!CellsSound(*c, t)) return false;
  const std::string& own = Game.PlayerNumber;
  // Without the size test, "12" would pass on its first character.
  if (!own.empty() && !(own.size() == 1 && own[0] >= '1' && own[0] <= '4')) return false;
  if (Game.RaceString.size() != RACE_LEN) return false;
  for (const char c : Game.RaceString)
    if (!t.race[static_cast<uint8_t>(c)]) return false;
  return true;
}

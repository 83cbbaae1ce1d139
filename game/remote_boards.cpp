/*
 * Keeps the boards and falling pieces that the other players send, and draws the frames and names
 * of all four slots. playerossze fills the table from slot to player at a match start. Each
 * incoming message is checked completely, then written to the slot that the table gives for its
 * sender; a sender without a slot changes no grid. Slot N lies kSlotCells * (N - 1) columns to the
 * right.
 */
#include "remote_boards.h"

#include "StringModules.h"
#include "bitmap_font.h"
#include "board.h"
#include "graphics.h"
#include "messages.h"
#include "pieces.h"
#include "text.h"

namespace {

constexpr int kSlotPx = 240;        // width of one board slot on screen
// One more than a board's 9 columns, which leaves a free column between neighbours.
constexpr int kSlotCells = 10;      // the same in cells
constexpr int kPieceFields = 11;    // number, letter, frame, four column-row pairs
constexpr int kTopRow = -2;         // a new piece's frame starts two rows above the board

// Slots 2 to 4 that show player `id`.
template <class Fn>
void ForSlotsOf(const std::string& id, Fn fn) {
  for (int s = 1; s <= 4; ++s) {
    // The range test below matters because the Remote functions treat any number other than 2 or 3
    // as slot 4.
    const int N = Game.PalyaToPlayer[s].Palya;
    if (Game.PalyaToPlayer[s].Id == id && N >= 2 && N <= 4) fn(N);
  }
}

bool ValidBoard(const std::string& text, int from) {
  // The length is tested first, so text[0] exists, and the player number before '0' + from, so
  // that it is a single digit.
  if (text.size() != 1 + POOL_MADE || !IsPlayerId(from) || text[0] != '0' + from) return false;
  for (size_t k = 1; k < text.size(); ++k)
    if (!IsBoardCell(text[k])) return false;
  return true;
}

}  // namespace

PalyaGrid& RemotePalya(int slot) { return slot == 2 ? Game.RPalya2 : slot == 3 ? Game.RPalya3 : Game.RPalya4; }
ElemPool& RemotePool(int slot) { return slot == 2 ? Game.Palya2Elem : slot == 3 ? Game.Palya3Elem : Game.Palya4Elem; }
ElemGrid& RemotePieceGrid(int slot) {
  return slot == 2 ? Game.RemoteElem2 : slot == 3 ? Game.RemoteElem3 : Game.RemoteElem4;
}
ElemCells& RemotePieceCells(int slot) {
  return slot == 2 ? Game.RemoteElements2 : slot == 3 ? Game.RemoteElements3 : Game.RemoteElements4;
}

void playerossze() {
  const int own = TextToInt(Game.PlayerNumber);
  if (Game.PlayerNumber.size() != 1 || !IsPlayerId(own)) return;
  int s = 1;
  Game.PalyaToPlayer[s] = {Game.PlayerNumber, Game.LanType[own].Name, s};
  // With own number 3, slots 1 to 4 show players 3, 1, 2 and 4.
  for (int n = 1; n <= 4; ++n) {
    if (n == own) continue;
    ++s;
    Game.PalyaToPlayer[s] = {std::to_string(n), Game.LanType[n].Name, s};
  }
}

void remotepalya(const std::string& text, int from) {
  const std::string sender = Left(text, 1);
  if (sender == Game.PlayerNumber) return;
  if (!ValidBoard(text, from)) return;
  ForSlotsOf(sender, [&](int N) {
    PalyaGrid& grid = RemotePalya(N);
    // Cells travel row by row after the sender's digit: k = 10 is text[11] and goes to column 1,
    // row 1.
    for (int k = 0; k < POOL_MADE; ++k) grid[k % PALYA_W][k / PALYA_W].assign(1, text[k + 1]);
  });
  for (int N = 2; N <= 4; ++N) PalyaDraw(RemotePool(N), kSlotCells * (N - 1), RemotePalya(N));
}

void RemoteElemDraw(const std::string& text, int from) {
  if (DaraboloDarab(text, ELEM_SEP) != kPieceFields) return;
  const int P = TextToInt(darabolo(text, ELEM_SEP, 1));
  if (std::to_string(P) == Game.PlayerNumber) return;
  const std::string letter = darabolo(text, ELEM_SEP, 2);
  const int F = TextToInt(darabolo(text, ELEM_SEP, 3));
  if (!IsPlayerId(P) || P != from || !IsPieceLetter(letter) || F < 1 || F > 4) return;
  int cols[4], rows[4];
  for (int i = 0; i < 4; ++i) {
    // The pairs follow number, letter and frame: i = 0 reads fields 4 and 5, i = 3 reads 10 and
    // 11.
    cols[i] = TextToInt(darabolo(text, ELEM_SEP, 2 * i + 4));
    rows[i] = TextToInt(darabolo(text, ELEM_SEP, 2 * i + 5));
    // All four pairs are checked before anything is stored, so a bad one cannot leave half a piece
    // in the slot.
    if (cols[i] < 0 || cols[i] >= PALYA_W || rows[i] < kTopRow || rows[i] >= PALYA_H) return;
  }
  ForSlotsOf(std::to_string(P), [&](int N) {
    ElemGrid& grid = RemotePieceGrid(N);
    ElemTolt(grid, letter, F);
    ElemCells& cells = RemotePieceCells(N);
    cells = CreateElem(grid, letter, 1);
    for (int i = 0; i < 4; ++i) {
      if (!cells[i]) continue;
      // The sender's own columns and rows are used, not the frame offsets from CreateElem: column
      // 4 in slot 3 becomes screen column 24.
      cells[i]->x = (cols[i] + kSlotCells * (N - 1)) * CELL_PX;
      cells[i]->y = rows[i] * CELL_PX;
    }
  });
}

void PalyaKi() {
  for (int p = 1; p <= 4; ++p) {
    const int x = (p - 1) * kSlotPx;
    if (Game.Palya1Image) DrawImage(Game.Palya1Image, x, 0, 0);
    if (Game.PrevImage) DrawImage(Game.PrevImage, x, 456, 0);
    HVKPrint(Game.PalyaToPlayer[p].Name, x, 550);
  }
}

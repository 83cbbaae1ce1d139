#include "board.h"

#include "messages.h"
#include "pieces.h"
#include "random.h"

namespace {

constexpr int kParked = -100;

void Park(t_elements& slot) {
  slot.x = kParked;
  slot.y = kParked;
  slot.Foglalt = 0;
}

int FirstFree(const ElemPool& pool, int from) {
  for (int i = from; i < POOL_SLOTS; ++i)
    if (!pool[i] || pool[i]->Foglalt == 0) return i;
  return -1;
}

// The first free slot at or after `from`, and `from` moved past it; null when the pool has
// none to give (slot 162 is never made and -1 means full), so no cell is ever put outside
// slots 0 to 161.
t_elements* FreeSlot(ElemPool& pool, int& from) {
  const int i = FirstFree(pool, from);
  if (i < 0 || i >= POOL_MADE) return nullptr;
  from = i + 1;
  if (!pool[i]) pool[i].emplace();
  return &*pool[i];
}

t_elements* FreeSlot(ElemPool& pool) {
  int from = 0;
  return FreeSlot(pool, from);
}

// Full when the row's cells, read as one text, hold something and no space. Most rows
// have a space in their first cells, so the look stops there.
bool RowFull(int r) {
  bool any = false;
  for (int c = 0; c < PALYA_W; ++c) {
    const std::string& cell = Game.Palya1[c][r];
    for (const char ch : cell)
      if (ch == ' ') return false;
    any = any || !cell.empty();
  }
  return any;
}

void AppendPalyaText(std::string& out, const PalyaGrid& grid) {
  for (int r = 0; r < PALYA_H; ++r)
    for (int c = 0; c < PALYA_W; ++c) out += grid[c][r];
}

}  // namespace

int SzabadKeres(const ElemPool& BePalya) { return FirstFree(BePalya, 0); }

ElemPool& PalyaClear(ElemPool& BePalya) {
  for (int i = 0; i < POOL_MADE; ++i) {
    if (!BePalya[i]) continue;
    Park(*BePalya[i]);
    BePalya[i]->ElementType.clear();
  }
  return BePalya;
}

ElemPool& PalyaDraw(ElemPool& BePalya, int eltol, const PalyaGrid& BePalyaString) {
  for (int i = 0; i < POOL_MADE; ++i)
    if (BePalya[i]) Park(*BePalya[i]);
  // Every slot is free after the park and each cell takes the first free one, so the
  // search goes on from the slot after the last one taken rather than from slot 0.
  int next = 0;
  for (int r = 0; r < PALYA_H; ++r) {
    for (int c = 0; c < PALYA_W; ++c) {
      const std::string& cell = BePalyaString[c][r];
      // Only block letters are drawn; anything else a board may hold is an empty cell.
      if (cell.size() != 1 || cell[0] == ' ' || !IsBoardCell(cell[0])) continue;
      t_elements* slot = FreeSlot(BePalya, next);
      if (!slot) continue;
      slot->Foglalt = 1;
      slot->x = (c + eltol) * CELL_PX;
      slot->y = r * CELL_PX;
      slot->ElementImage = BlockImage(cell);
      slot->ElementType = cell;
    }
  }
  return BePalya;
}

ElemPool& AddElemToPalya(ElemPool& BePalya, PalyaGrid& BePalyaString, int eltolas) {
  for (const auto& cell : Game.Elem) {
    if (!cell) continue;
    const int X = cell->EltolX + Game.ElemX;
    const int Y = cell->EltolY + Game.ElemY;
    if (t_elements* slot = FreeSlot(BePalya)) {
      slot->Foglalt = 1;
      slot->x = X * CELL_PX;
      slot->y = Y * CELL_PX;
      slot->ElementImage = cell->ElementImage;
      slot->ElementType = cell->ElementType;
    }
    if (X >= 0 && X < PALYA_W && Y >= 0 && Y < PALYA_H) {
      BePalyaString[X][Y] = cell->ElementType;
      if (eltolas == 0) Game.Palya1[X][Y] = cell->ElementType;
    }
  }
  Game.NincsElem = 1;
  return BePalya;
}

int sorvane(ElemPool&) {
  int count = 0;
  // From the top, each full row removed at once: a removal moves only rows already seen.
  for (int r = 0; r < PALYA_H; ++r) {
    if (RowFull(r)) {
      ++count;
      Sorvan(r);
    }
  }
  if (count >= 2) SendToAll(SZOPATAS_SEND, std::to_string(count));
  return count > 0 ? 1 : 0;
}

void Sorvan(int BeSor) {
  if (BeSor < 0 || BeSor >= PALYA_H) return;
  PalyaClear(Game.Palya1Elem);
  for (int r = BeSor; r >= 1; --r)
    for (int c = 0; c < PALYA_W; ++c) Game.Palya1[c][r] = Game.Palya1[c][r - 1];
  for (int c = 0; c < PALYA_W; ++c) Game.Palya1[c][0] = " ";
  PalyaDraw(Game.Palya1Elem, 0, Game.Palya1);
}

void szopatas(int Hanysor) {
  // Only this program's own range is taken; a peer's bad count changes nothing.
  if (Hanysor < 0 || Hanysor > PALYA_H) return;
  const int n = Hanysor;
  for (int j = n; j < PALYA_H; ++j)
    for (int c = 0; c < PALYA_W; ++c) Game.Palya1[c][j - n] = Game.Palya1[c][j];
  // One gap for all rows of this penalty, never in the first or the last column.
  const int h = static_cast<int>(Rnd(1, 8));
  for (int r = PALYA_H - n; r < PALYA_H; ++r)
    for (int c = 0; c < PALYA_W; ++c) Game.Palya1[c][r] = c == h ? " " : "U";
  PalyaDraw(Game.Palya1Elem, 0, Game.Palya1);
  SendToAll(PALYA_SEND, PalyaMessage());
}

void init() {
  ElemInit();
  Game.RaceString = NewRaceString();
  int k = 0;
  for (int r = 0; r < PALYA_H; ++r) {
    for (int c = 0; c < PALYA_W; ++c) {
      for (PalyaGrid* g : {&Game.Palya1, &Game.RPalya2, &Game.RPalya3, &Game.RPalya4}) (*g)[c][r] = " ";
      for (ElemPool* pool : {&Game.Palya1Elem, &Game.Palya2Elem, &Game.Palya3Elem, &Game.Palya4Elem}) {
        if ((*pool)[k]) continue;
        t_elements slot;
        slot.ElementType = " ";
        Park(slot);
        (*pool)[k] = slot;
      }
      ++k;
    }
  }
  PalyaDraw(Game.Palya1Elem, 0, Game.Palya1);
  PalyaDraw(Game.Palya2Elem, 10, Game.RPalya2);
  PalyaDraw(Game.Palya3Elem, 20, Game.RPalya3);
  PalyaDraw(Game.Palya4Elem, 30, Game.RPalya4);
  Game.ElemX = 0;
  Game.ElemY = 0;
  Game.ElemFrame = 1;
  Game.NincsElem = 1;
  Game.AktRaceDarab = 0;
  Game.VegeJel = 0;
  Game.OsszSzopas = 0;
  Game.PauseNyom = 0;
  Game.PlayerPause = "0";
  Game.AktTip.clear();
  for (int i = 1; i <= 4; ++i) Game.LanType[i].GameMode = 0;
}

std::string PalyaText(const PalyaGrid& grid) {
  std::string text;
  text.reserve(POOL_MADE);
  AppendPalyaText(text, grid);
  return text;
}

std::string PalyaMessage() {
  std::string msg;
  msg.reserve(Game.PlayerNumber.size() + POOL_MADE);
  msg += Game.PlayerNumber;
  AppendPalyaText(msg, Game.Palya1);
  return msg;
}

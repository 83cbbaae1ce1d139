/*
 * Turns a piece letter and a rotation frame into drawable cells in two steps: ElemTolt copies the
 * frame's 16 characters into a grid, and CreateElem makes a cell for each filled square.
 * CreateElem sets only the offsets within the frame; screen positions are left to the caller, as
 * NextElemDraw does for the preview. The letters come from the race string, which RaceLetter
 * reads.
 */
#include "pieces.h"

#include "messages.h"
#include "random.h"
#include "clock.h"
#include "text.h"

// The J piece's text holds "L" in its filled cells and the L piece's "J"; neither is read.
const std::string Istring = "##I###I###I###I#####IIII##########I###I###I###I#####IIII########";
const std::string JString = "######L#LLL#####LL###L###L##########LLL#L########L###L###LL#####";
// Frame 1 splits into the columns "##J#", "##J#", "#JJ#" and "####": row 2 is filled in columns 0
// to 2, and row 1 in column 2.
const std::string LString = "##J###J##JJ##########JJJ###J#####JJ##J###J###########J###JJJ####";
const std::string OString = "#####OO##OO##########OO##OO##########OO##OO##########OO##OO#####";
const std::string SString = "#S###SS###S###########SS#SS######S###SS###S###########SS#SS#####";
const std::string TString = "#####T##TTT######T##TT###T##########TTT##T#######T###TT##T######";
const std::string ZString = "##Z##ZZ##Z###########ZZ###ZZ######Z##ZZ##Z###########ZZ###ZZ####";

namespace {

struct PieceKind {
  char letter;
  const std::string* shape;
  ElemGrid* ownGrid;
};

const PieceKind* KindOf(const std::string& letter) {
  static const PieceKind kinds[] = {{'I', &Istring, &Game.IElem}, {'J', &JString, &Game.JElem},
                                    {'L', &LString, &Game.LElem}, {'O', &OString, &Game.OElem},
                                    {'S', &SString, &Game.SElem}, {'T', &TString, &Game.TElem},
                                    {'Z', &ZString, &Game.ZElem}};
  if (letter.size() != 1) return nullptr;
  for (const PieceKind& k : kinds)
    if (k.letter == letter[0]) return &k;
  return nullptr;
}

}  // namespace

TImagePtr BlockImage(const std::string& letter) {
  // Asked for every cell of every board drawn: a switch, with no text compared.
  if (letter.size() != 1) return nullptr;
  switch (letter[0]) {
    case 'I': return Game.IImage;
    case 'J': return Game.JImage;
    case 'L': return Game.LImage;
    case 'O': return Game.OImage;
    case 'S': return Game.SImage;
    case 'T': return Game.TBlockImage;
    case 'Z': return Game.ZImage;
    case 'U': return Game.UImage;
    default: return nullptr;
  }
}

// Each cell is written twice, to the caller's grid and to the piece's own grid in Game. The own
// grid therefore holds the frame read last, whether for the preview or a remote piece.
ElemGrid& ElemTolt(ElemGrid& AktElem, const std::string& BeMit, int BeFrame) {
  const PieceKind* kind = KindOf(BeMit);
  if (!kind) return AktElem;
  const std::string& shape = *kind->shape;
  // Frame 2 starts at p = 16; its cell in column 1, row 2 is the seventh read, so p is 23 and the
  // character is shape[22].
  int p = (BeFrame - 1) * 16;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      ++p;
      // The p-th character of the shape; none for a frame outside it.
      std::string& cell = AktElem[c][r];
      if (p >= 1 && p <= static_cast<int>(shape.size()))
        cell.assign(1, shape[p - 1]);
      else
        cell.clear();
      (*kind->ownGrid)[c][r] = cell;
    }
  }
  return AktElem;
}

ElemCells CreateElem(const ElemGrid& AktElem, const std::string& BeMit, int BeForgat) {
  ElemCells cells;
  const TImagePtr image = BlockImage(BeMit);
  int k = 0;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      // A grid with more than four filled squares (one no frame was read into) gives
      // its first four: a piece has four cells.
      if (CellIs(AktElem[c][r], '#') || k >= 4) continue;
      t_elements cell;
      cell.Used = 1;
      cell.EltolX = c;
      cell.EltolY = r;
      cell.ElementImage = image;
      cell.ElementType = BeMit;
      cells[k++] = cell;
    }
  }
  // Previews and remote pieces pass 1, as a 0 would throw the own falling piece back to its start.
  if (BeForgat == 0) {
    Game.rx = Game.ElemX = 3;
    Game.ry = Game.ElemY = -2;
  }
  return cells;
}

void ElemInit() {
  for (const char* letter : {"I", "J", "L", "O", "S", "T", "Z"}) ElemTolt(Game.AktElem, letter, 1);
}

void NextElemDraw() {
  const std::string letter = RaceLetter(Game.AktRaceDarab + 1);
  ElemTolt(Game.Next1Elem, letter, 1);
  Game.Next1Elements = CreateElem(Game.Next1Elem, letter, 1);
  for (auto& cell : Game.Next1Elements) {
    if (!cell) continue;
    cell->x = cell->EltolX * CELL_PX;
    // Row 19 leaves one row free below the board, whose last row is 17.
    cell->y = (cell->EltolY + 19) * CELL_PX;
  }
}

std::string RaceLetter(int k) {
  const int len = Len(Game.RaceString);
  if (len == 0) return std::string();
  // With 1000 letters, k = 1000 gives index 999 and k = 1001 gives 0. Adding len keeps the index
  // from going negative when k is below 1.
  const int i = ((k - 1) % len + len) % len;
  return Mid(Game.RaceString, i + 1, 1);
}

// StartRead refuses a sequence that is not exactly RACE_LEN piece letters, so the length and the
// letters used here must stay in step with it.
std::string NewRaceString() {
  std::string race;
  race.reserve(RACE_LEN);
  SeedRnd(MilliSecs());
  for (int i = 0; i < RACE_LEN; ++i) {
    const int n = static_cast<int>(Rnd(1, 8));  // 1 to 7: Rnd never gives its upper bound
    race += "IJLOSTZ"[n - 1];
  }
  return race;
}

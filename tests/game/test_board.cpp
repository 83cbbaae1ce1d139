/*
 * Each test puts the shared Game state into a known shape, mostly through row texts, calls one
 * board routine such as landing, row clearing, penalty or drawing, and reads back what changed.
 * Results are seen in three places: the grid as text, the slots in use in the drawing pool, and
 * the messages recorded by the network double. Loops over several cases call init() first so that
 * no case inherits the board of the one before, and clear the recorded messages where those are
 * checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "game_fixture.h"
#include "random.h"

namespace {

class Board : public GameTest {
 protected:
  // Penalty rows are made of U cells, so a finished one counts 8 here: nine columns less the gap.
  static int Garbage(int r) {
    const std::string row = Row(r);
    return static_cast<int>(std::count(row.begin(), row.end(), 'U'));
  }
};

// Positions come out in slot order, so comparing the list also checks which slots were filled
// first. Null entries are skipped because a pool may hold slots not made yet.
std::vector<std::pair<int, int>> InUse(const ElemPool& pool) {
  std::vector<std::pair<int, int>> out;
  for (const auto& slot : pool)
    if (slot && slot->Foglalt == 1) out.push_back({slot->x, slot->y});
  return out;
}

TEST_F(Board, InitEmptiesEveryGridAndParksEveryMadeSlot) {
  // Everything set before init() differs from its reset value, otherwise the checks below would
  // pass even if init() did nothing.
  SetRow(17, "IIIIIIII.");
  SetRow(3, "U........", Game.RPalya3);
  Game.VegeJel = 2;
  Game.PauseNyom = 3;
  Game.AktTip = "T";
  Game.LanType[2].GameMode = 1;
  init();
  for (PalyaGrid* g : {&Game.Palya1, &Game.RPalya2, &Game.RPalya3, &Game.RPalya4})
    for (int r = 0; r < PALYA_H; ++r) EXPECT_EQ(Row(r, *g), ".........");
  for (ElemPool* pool : {&Game.Palya1Elem, &Game.Palya2Elem, &Game.Palya3Elem, &Game.Palya4Elem}) {
    for (int i = 0; i < POOL_MADE; ++i) {
      ASSERT_TRUE((*pool)[i]) << i;
      EXPECT_EQ((*pool)[i]->Foglalt, 0);
      EXPECT_EQ((*pool)[i]->x, -100);
      EXPECT_EQ((*pool)[i]->y, -100);
    }
    // Nine columns by 18 rows need slots 0 to 161; the entry after them stays null.
    EXPECT_FALSE((*pool)[162]);
  }
  EXPECT_EQ(Game.RaceString.size(), 1000u);
  EXPECT_EQ(std::vector<int>({Game.ElemX, Game.ElemY, Game.ElemFrame, Game.NincsElem, Game.AktRaceDarab, Game.VegeJel,
                              Game.OsszSzopas, Game.PauseNyom}),
            std::vector<int>({0, 0, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(Game.PlayerPause, "0");
  EXPECT_EQ(Game.AktTip, "");
  EXPECT_EQ(Game.LanType[2].GameMode, 0);
}

TEST_F(Board, LandedTPieceFillsItsCellsAndTheFirstSlots) {
  PutPiece("T", 1, 0, 15);
  AddElemToPalya(Game.Palya1Elem, Game.Palya1, 0);
  // Positions are column * 24 and row * 24, so cell (2,15) lies at (48,360). After the redraw just
  // four slots are in use, even though the landing also looks for slots.
  PalyaDraw(Game.Palya1Elem, 0, Game.Palya1);
  EXPECT_EQ(Row(15), "..T......");
  EXPECT_EQ(Row(16), ".TT......");
  EXPECT_EQ(Row(17), "..T......");
  EXPECT_EQ(Game.NincsElem, 1);
  // Row order: (2,15), then (1,16), (2,16), then (2,17).
  EXPECT_EQ(InUse(Game.Palya1Elem), (std::vector<std::pair<int, int>>{{48, 360}, {24, 384}, {48, 384}, {48, 408}}));
}

TEST_F(Board, CellsAboveTheTopRowAreDroppedOnLanding) {
  PutPiece("I", 2, 4, -2);  // column 5, rows -2 to 1
  AddElemToPalya(Game.Palya1Elem, Game.Palya1, 0);
  EXPECT_EQ(Row(0), ".....I...");
  EXPECT_EQ(Row(1), ".....I...");
  EXPECT_EQ(Row(2), ".........");
}

TEST_F(Board, FullRows15And17GoTogetherAndTheRowsAboveMoveDown) {
  SetRow(13, "T........");
  SetRow(14, ".S.......");
  SetRow(15, "IIIIIIIII");
  SetRow(16, "ZZZZ.ZZZZ");
  SetRow(17, "UUUUUUUUU");
  // The result is a flag, not a count: two rows went and it is still 1. The count travels in the
  // message. Row 16 has one removed row below it and drops by one; rows 13 and 14 have two and
  // drop to 15 and 16.
  EXPECT_EQ(sorvane(Game.Palya1Elem), 1);
  EXPECT_EQ(Row(17), "ZZZZ.ZZZZ");
  EXPECT_EQ(Row(16), ".S.......");
  EXPECT_EQ(Row(15), "T........");
  for (int r = 0; r < 15; ++r) EXPECT_EQ(Row(r), ".........") << r;
  EXPECT_EQ(net.SentCodes(), std::vector<int>({SZOPATAS_SEND}));
  EXPECT_EQ(net.SentData(SZOPATAS_SEND), std::vector<std::string>({"2"}));
  EXPECT_EQ(InUse(Game.Palya1Elem).size(), 8u + 1 + 1);
}

// A row is full when its cells, joined, hold no blank and are not empty.
TEST_F(Board, WhichRowsAreFull) {
  using Cells = std::array<std::string, PALYA_W>;
  const Cells blank = {" ", " ", " ", " ", " ", " ", " ", " ", " "};
  const struct {
    const char* what;
    Cells cells;
    bool full;
  } cases[] = {
      {"nine blocks", {"I", "J", "L", "O", "S", "T", "Z", "U", "I"}, true},
      {"one blank", {"I", "I", "I", "I", " ", "I", "I", "I", "I"}, false},
      {"all blank", blank, false},
      {"all empty texts", {"", "", "", "", "", "", "", "", ""}, false},
      {"blocks among empty texts", {"", "U", "", "", "T", "", "", "", ""}, true},
      {"a blank inside a longer text", {"UU", "U ", "U", "U", "U", "U", "U", "U", "U"}, false},
  };
  for (const auto& c : cases) {
    init();
    // Cells are written directly because empty and two-letter texts cannot be given as a row text
    // with one character per column.
    for (int col = 0; col < PALYA_W; ++col) Game.Palya1[col][17] = c.cells[col];
    EXPECT_EQ(sorvane(Game.Palya1Elem), c.full ? 1 : 0) << c.what;
    Cells after;
    for (int col = 0; col < PALYA_W; ++col) after[col] = Game.Palya1[col][17];
    // A full row went and the empty one above came down; any other row stays.
    EXPECT_EQ(after, c.full ? blank : c.cells) << c.what;
  }
}

TEST_F(Board, PenaltyCountFollowsTheRowsRemoved) {
  const struct {
    int rows;
    std::vector<std::string> sent;
  } cases[] = {{0, {}}, {1, {}}, {2, {"2"}}, {3, {"3"}}, {4, {"4"}}};
  for (const auto& c : cases) {
    init();
    net.ClearSent();
    for (int r = 0; r < c.rows; ++r) SetRow(17 - r, "JJJJJJJJJ");
    EXPECT_EQ(sorvane(Game.Palya1Elem), c.rows > 0 ? 1 : 0);
    EXPECT_EQ(net.SentData(SZOPATAS_SEND), c.sent) << c.rows << " rows";
    // The total is checked too, so clearing rows may send no board message of its own; a single
    // row sends nothing at all.
    EXPECT_EQ(net.SentAll().size(), c.sent.size());
  }
}

TEST_F(Board, AFullTopRowIsBlanked) {
  SetRow(0, "OOOOOOOOO");
  SetRow(1, "O........");
  // Nothing lies above row 0 to move down, so it has to be blanked on its own, and row 1 below it
  // must not move.
  Sorvan(0);
  EXPECT_EQ(Row(0), ".........");
  EXPECT_EQ(Row(1), "O........");
}

TEST_F(Board, PenaltyOfThreeRowsLeavesOneGapColumnInAllThree) {
  for (int round = 0; round < 50; ++round) {
    init();
    net.ClearSent();
    clock.Advance(1);
    SeedRnd(round);
    szopatas(3);
    const std::string bottom = Row(17);
    const size_t gap = bottom.find('.');
    ASSERT_NE(gap, std::string::npos);
    EXPECT_GE(gap, 1u);
    EXPECT_LE(gap, 7u);
    EXPECT_EQ(Garbage(17), 8);
    EXPECT_EQ(Row(16), bottom);
    EXPECT_EQ(Row(15), bottom);
    EXPECT_EQ(Row(14), ".........");
    const auto boards = net.SentData(PALYA_SEND);
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].size(), 163u);
    // The expected text is built after the call, so the message must have been sent once the grid
    // already held the new rows.
    EXPECT_EQ(boards[0], PalyaMessage());
    EXPECT_EQ(InUse(Game.Palya1Elem).size(), 24u);
  }
}

TEST_F(Board, GapColumnTakesEveryInnerColumn) {
  std::set<size_t> gaps;
  for (int seed = 0; seed < 200; ++seed) {
    init();
    SeedRnd(seed);
    szopatas(1);
    // The seeds are fixed, so the outcome repeats. A row without a gap would add npos to the set
    // and fail the comparison as well.
    gaps.insert(Row(17).find('.'));
  }
  EXPECT_EQ(gaps, (std::set<size_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(Board, PenaltyPushesTheTopRowsOff) {
  SetRow(0, "LLLL.....");
  SetRow(1, "....JJJJ.");
  SetRow(2, "S........");
  szopatas(2);
  EXPECT_EQ(Row(0), "S........");
  // Row 2 rose by two to row 0, and the old rows 0 and 1 are lost. The loop stops at 15 because 16
  // and 17 now hold the penalty.
  for (int r = 1; r < 16; ++r) EXPECT_EQ(Row(r), ".........") << r;
}

TEST_F(Board, PenaltyIsSentWhateverKellKuldeni) {
  Game.KellKuldeni = 0;
  // Zero is a valid count: no row is added, yet the board is still sent.
  szopatas(0);
  EXPECT_EQ(net.SentCodes(), std::vector<int>({PALYA_SEND}));
  // 18 is the largest valid count and replaces the whole board.
  szopatas(18);
  for (int r = 0; r < PALYA_H; ++r) EXPECT_EQ(Garbage(r), 8) << r;
}

TEST_F(Board, PenaltyOutsideZeroTo18ChangesAndSendsNothing) {
  SetRow(17, "T........");
  // The smallest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied.
  for (int n : {-1, 19, 1000, -2147483647 - 1}) {
    szopatas(n);
    EXPECT_EQ(Row(17), "T........") << n;
    EXPECT_TRUE(net.SentAll().empty()) << n;
  }
}

TEST_F(Board, BoardMessageIsThePlayerNumberThenTheRowsFromTheTop) {
  Game.PlayerNumber = "3";
  EXPECT_EQ(PalyaMessage(), "3" + std::string(162, ' '));
  // The grid is indexed column first, while the message runs along each row in turn.
  Game.Palya1[4][17] = "U";
  Game.Palya1[0][0] = "I";
  const std::string msg = PalyaMessage();
  EXPECT_EQ(msg[1], 'I');
  EXPECT_EQ(msg[158], 'U');  // character 2 + 17 * 9 + 4 = 159, counted from 1
}

TEST_F(Board, PalyaDrawSkipsCellsThatAreNoBlockLetter) {
  PalyaGrid grid = Game.RPalya2;
  grid[0][0] = "?";
  grid[1][0] = "I";
  grid[2][0] = "";
  grid[3][0] = "#";
  grid[4][0] = "U";
  PalyaDraw(Game.Palya2Elem, 10, grid);
  EXPECT_EQ(InUse(Game.Palya2Elem), (std::vector<std::pair<int, int>>{{264, 0}, {336, 0}}));
  EXPECT_EQ(Game.Palya2Elem[0]->ElementType, "I");
  EXPECT_EQ(Game.Palya2Elem[1]->ElementType, "U");
}

TEST_F(Board, PoolUsesOnlySlots0To161) {
  for (int r = 0; r < PALYA_H; ++r) SetRow(r, "ZZZZZZZZZ");
  PalyaDraw(Game.Palya1Elem, 0, Game.Palya1);
  EXPECT_EQ(InUse(Game.Palya1Elem).size(), 162u);
  // On a full pool the search returns 162, the index of a null entry, so a caller must check the
  // result before using the slot.
  EXPECT_EQ(SzabadKeres(Game.Palya1Elem), 162);
  // A landing on a full pool finds no slot it may use, and still writes the grid.
  PutPiece("O", 1, 3, 10);
  // This blanks the grid alone; the pool is not redrawn and stays full for the landing, whose O
  // covers columns 4 and 5 in rows 11 and 12.
  Game.Palya1[4][11] = " ";
  AddElemToPalya(Game.Palya1Elem, Game.Palya1, 0);
  EXPECT_FALSE(Game.Palya1Elem[162]);
  EXPECT_EQ(Game.Palya1[4][11], "O");
}

TEST_F(Board, PalyaDrawMakesMissingSlotsBeforeTheFirstInit) {
  ElemPool pool;
  PalyaGrid grid;
  grid[8][17] = "S";
  // Drawing makes a slot when it needs one: the single block fills slot 0, and slot 1 stays null.
  PalyaDraw(pool, 0, grid);
  ASSERT_TRUE(pool[0]);
  EXPECT_EQ(pool[0]->x, 192);
  EXPECT_EQ(pool[0]->y, 408);
  EXPECT_FALSE(pool[1]);
}

}  // namespace

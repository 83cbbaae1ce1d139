/*
 * Checks the seven pieces from their shape tables to the sequence that deals them. ElemTolt writes
 * a letter's frame into a 4 by 4 grid, and CreateElem turns the filled grid positions into cells
 * with offsets, letter and image. NewRaceString produces a thousand letters seeded from the clock,
 * RaceLetter reads them by a position counted from 1, and NextElemDraw builds the preview from the
 * letter after the current one. Pieces and sequence live in the shared Game state, which the tests
 * set before each call.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "game_fixture.h"
#include "pieces.h"
#include "random.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

// The offsets of a frame's cells in the order CreateElem makes them: column by column, rows
// downwards. Since the vectors are compared in order, the tables must be sorted that way too.
// Passing 1 as the last argument leaves the piece's position in Game alone, and empty slots are
// skipped, so a missing cell shows as a shorter list.
Cells FrameCells(const std::string& letter, int frame) {
  ElemGrid grid;
  ElemTolt(grid, letter, frame);
  Cells out;
  for (const auto& cell : CreateElem(grid, letter, 1))
    if (cell) out.push_back({cell->EltolX, cell->EltolY});
  return out;
}

class Pieces : public GameTest {};

TEST_F(Pieces, EveryFrameHasTheCellsOfTheShapeTable) {
  // I, S and Z have two distinct shapes, so their frames 3 and 4 repeat 1 and 2; O looks the same
  // in all four.
  const Cells I1{{0, 2}, {1, 2}, {2, 2}, {3, 2}}, I2{{1, 0}, {1, 1}, {1, 2}, {1, 3}};
  const Cells S1{{0, 1}, {1, 1}, {1, 2}, {2, 2}}, S2{{1, 2}, {1, 3}, {2, 1}, {2, 2}};
  const Cells Z1{{0, 2}, {1, 1}, {1, 2}, {2, 1}}, Z2{{1, 1}, {1, 2}, {2, 2}, {2, 3}};
  const Cells O{{1, 1}, {1, 2}, {2, 1}, {2, 2}};
  const std::map<std::string, std::vector<Cells>> table = {
      {"I", {I1, I2, I1, I2}},
      {"J", {{{1, 2}, {2, 0}, {2, 1}, {2, 2}}, {{0, 0}, {0, 1}, {1, 1}, {2, 1}},
             {{1, 0}, {1, 1}, {1, 2}, {2, 0}}, {{0, 1}, {1, 1}, {2, 1}, {2, 2}}}},
      {"L", {{{0, 2}, {1, 2}, {2, 1}, {2, 2}}, {{1, 1}, {1, 2}, {1, 3}, {2, 3}},
             {{0, 1}, {0, 2}, {1, 1}, {2, 1}}, {{1, 1}, {2, 1}, {2, 2}, {2, 3}}}},
      {"O", {O, O, O, O}},
      {"S", {S1, S2, S1, S2}},
      {"T", {{{1, 1}, {2, 0}, {2, 1}, {2, 2}}, {{0, 1}, {1, 0}, {1, 1}, {2, 1}},
             {{1, 0}, {1, 1}, {1, 2}, {2, 1}}, {{0, 1}, {1, 1}, {1, 2}, {2, 1}}}},
      {"Z", {Z1, Z2, Z1, Z2}},
  };
  for (const auto& [letter, frames] : table)
    for (int f = 1; f <= 4; ++f) EXPECT_EQ(FrameCells(letter, f), frames[f - 1]) << letter << " frame " << f;
}

TEST_F(Pieces, ElemToltFillsTheGridAndTheLettersOwnGrid) {
  ElemTolt(Game.AktElem, "I", 2);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(Game.AktElem[c][r], c == 1 ? "I" : "#") << c << "," << r;
      EXPECT_EQ(Game.IElem[c][r], Game.AktElem[c][r]);
    }
}

TEST_F(Pieces, ElemToltLeavesTheGridForAnyOtherLetter) {
  ElemTolt(Game.AktElem, "T", 1);
  const ElemGrid before = Game.AktElem;
  // "IJ" shows that the whole string must match, not just its first letter. Starting from a T
  // makes a cleared or overwritten grid visible.
  for (const char* letter : {"U", "", "X", "IJ"}) EXPECT_EQ(ElemTolt(Game.AktElem, letter, 2), before) << letter;
}

TEST_F(Pieces, CellsCarryThePiecesOwnLetterAndImage) {
  // Two separate image objects, so comparing pointers tells whether the cell got the one of its
  // own letter.
  Game.TBlockImage = std::make_shared<TImage>(1, 1, std::vector<uint8_t>(4, 255));
  Game.JImage = std::make_shared<TImage>(1, 1, std::vector<uint8_t>(4, 255));
  ElemTolt(Game.AktElem, "T", 1);
  const ElemCells cells = CreateElem(Game.AktElem, "T", 1);
  for (const auto& cell : cells) {
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->ElementType, "T");
    EXPECT_EQ(cell->ElementImage, Game.TBlockImage);
    EXPECT_EQ(cell->Used, 1);
    EXPECT_EQ(cell->x, 0);
    EXPECT_EQ(cell->Foglalt, 0);
  }
  // The J text holds "L" in its cells; the cells are still "J".
  ElemTolt(Game.AktElem, "J", 1);
  for (const auto& cell : CreateElem(Game.AktElem, "J", 1)) EXPECT_EQ(cell->ElementType, "J");
}

// With 1 as the last argument the piece stays at (6, 9), as a turn needs; with 0 it goes to the
// starting place (3, -2), and rx and ry follow ElemX and ElemY.
TEST_F(Pieces, CreateElemPlacesANewPieceOnlyWhenNotRotating) {
  Game.ElemX = Game.rx = 6;
  Game.ElemY = Game.ry = 9;
  ElemTolt(Game.AktElem, "L", 1);
  CreateElem(Game.AktElem, "L", 1);
  EXPECT_EQ(std::vector<int>({Game.ElemX, Game.ElemY, Game.rx, Game.ry}), std::vector<int>({6, 9, 6, 9}));
  CreateElem(Game.AktElem, "L", 0);
  EXPECT_EQ(std::vector<int>({Game.ElemX, Game.ElemY, Game.rx, Game.ry}), std::vector<int>({3, -2, 3, -2}));
}

TEST_F(Pieces, CreateElemNeverMakesMoreThanFourCells) {
  ElemGrid full;
  for (auto& col : full) col.fill("X");
  const ElemCells cells = CreateElem(full, "X", 1);
  for (const auto& cell : cells) {
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->ElementImage, nullptr);
  }
  // All 16 positions are filled, yet the four slots are used up by column 0, so the last cell is
  // its row 3. "X" has no image of its own, hence the null above.
  EXPECT_EQ(cells[3]->EltolX, 0);
  EXPECT_EQ(cells[3]->EltolY, 3);
}

TEST_F(Pieces, ElemInitLeavesFrameOneOfEveryPieceAndZInAktElem) {
  ElemInit();
  ElemGrid z;
  ElemTolt(z, "Z", 1);
  EXPECT_EQ(Game.AktElem, z);
  EXPECT_EQ(Game.SElem[0][1], "S");
  EXPECT_EQ(Game.OElem[1][1], "O");
}

TEST_F(Pieces, SequenceHasAThousandOfTheSevenLettersInAboutEqualShares) {
  std::map<char, int> counts;
  for (int round = 0; round < 20; ++round) {
    // A new clock value gives each round another seed. Without it the same thousand letters would
    // be counted 20 times, and the spread would far exceed the tolerance.
    clock.Advance(7);
    const std::string race = NewRaceString();
    ASSERT_EQ(race.size(), 1000u);
    for (char c : race) ++counts[c];
  }
  ASSERT_EQ(counts.size(), 7u);
  for (const auto& [letter, n] : counts) {
    EXPECT_EQ(std::string("IJLOSTZ").find(letter) != std::string::npos, true) << letter;
    EXPECT_NEAR(n, 20000 / 7, 300) << letter;  // about 6 standard deviations
  }
}

TEST_F(Pieces, SequenceIsSeededFromTheClock) {
  clock.Set(123456);
  const std::string a = NewRaceString();
  EXPECT_EQ(RndSeed(), 123456);
  EXPECT_EQ(NewRaceString(), a);
  clock.Set(123457);
  EXPECT_NE(NewRaceString(), a);
}

TEST_F(Pieces, SequenceWrapsAfterItsLastLetter) {
  Game.RaceString = std::string(999, 'I') + "Z";
  const struct {
    int k;
    std::string letter;
  } cases[] = {{1, "I"}, {1000, "Z"}, {1001, "I"}, {2000, "Z"}, {2001, "I"}};
  // Positions count from 1 and wrap every 1000: 1000 is the closing "Z", 1001 is the first "I"
  // again.
  for (const auto& c : cases) EXPECT_EQ(RaceLetter(c.k), c.letter) << c.k;

  // With the last letter as the current piece, the preview has to take position 1001 and so wraps
  // to "I".
  Game.AktRaceDarab = 1000;
  NextElemDraw();
  ASSERT_TRUE(Game.Next1Elements[0]);
  EXPECT_EQ(Game.Next1Elements[0]->ElementType, "I");
}

TEST_F(Pieces, PreviewShowsTheNextPieceInFrameOneFrom0And456) {
  Game.RaceString = "TL" + std::string(998, 'O');
  // The current piece is letter 1, "T", so the preview shows letter 2, "L". Its row 2 cells land
  // at y (2 + 19) * 24 = 504.
  Game.AktRaceDarab = 1;
  NextElemDraw();
  const std::vector<std::pair<int, int>> expected{{0, 504}, {24, 504}, {48, 480}, {48, 504}};
  std::vector<std::pair<int, int>> got;
  for (const auto& cell : Game.Next1Elements) got.push_back({cell->x, cell->y});
  EXPECT_EQ(got, expected);  // L frame 1: (2, 1) sits at x 48, y (1 + 19) * 24
  EXPECT_EQ(Game.Next1Elements[0]->ElementType, "L");
}

}  // namespace

// The rules the end-to-end test plans with: the rotation frames as the rule table gives them,
// a straight drop, and plans that clear two rows at once for any piece sequence, so that the
// match test fails only for what the game does.
#include <gtest/gtest.h>

#include <random>

#include "e2e_pieces.h"

namespace {

using namespace e2e;

// Frame f + 1 is frame f turned a quarter turn clockwise (up to its place in the square).
TEST(PlanRules, EachFrameIsThePreviousTurnedClockwise) {
  for (char letter : std::string("IJLOSTZ")) {
    for (int f = 1; f <= 4; ++f) {
      Cells turned;
      for (const auto& [c, r] : FrameCells(letter, f)) turned.push_back({-r, c});
      EXPECT_EQ(Normalized(turned), Normalized(FrameCells(letter, f % 4 + 1))) << letter << " frame " << f;
      EXPECT_EQ(FrameCells(letter, f).size(), 4u);
    }
  }
  EXPECT_TRUE(FrameCells('U', 1).empty());
  EXPECT_TRUE(FrameCells('T', 5).empty());
}

TEST(PlanRules, ADroppedPieceRestsOnTheFloorOrOnLandedCells) {
  // A T in frame 1 at column 0 rests with its square on row 15.
  int restY = 0;
  std::optional<Board> b = Drop(Board(), {'T', 1, 0}, kSpawnY, &restY);
  ASSERT_TRUE(b);
  EXPECT_EQ(restY, 15);
  EXPECT_EQ(b->rows[15], "  T      ");
  EXPECT_EQ(b->rows[16], " TT      ");
  EXPECT_EQ(b->rows[17], "  T      ");
  // An O on top of it rests on the T's top cell.
  b = Drop(*b, {'O', 1, 1}, kSpawnY, &restY);
  ASSERT_TRUE(b);
  EXPECT_EQ(restY, 12);
  EXPECT_EQ(b->rows[13], "  OO     ");
  EXPECT_EQ(b->rows[14], "  OO     ");
  // Out of the board's columns it does not fit.
  EXPECT_FALSE(Drop(Board(), {'I', 1, 6}));
  EXPECT_FALSE(Drop(Board(), {'I', 2, -2}));
}

TEST(PlanRules, BoardsAndMessagesReadBack) {
  std::string cells(162, ' ');
  cells[161] = 'U';
  const std::optional<Board> b = Board::FromCells(cells);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->At(8, 17), 'U');
  EXPECT_EQ(b->Cells(), cells);
  EXPECT_FALSE(Board::FromCells(cells.substr(1)));
  EXPECT_FALSE(Board::FromCells(std::string(161, ' ') + "x"));

  const std::optional<PieceMessage> m = ParsePieceMessage("2\xA4T\xA4" "1\xA4" "4\xA4" "0\xA4" "5\xA4-1\xA4" "5\xA4" "0\xA4" "5\xA4" "1");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->sender, 2);
  EXPECT_EQ(m->letter, 'T');
  EXPECT_EQ(m->frame, 1);
  EXPECT_EQ(m->cells, (Cells{{4, 0}, {5, -1}, {5, 0}, {5, 1}}));
  EXPECT_FALSE(ParsePieceMessage("2\xA4T\xA4" "1"));

  const std::optional<Record> r = ParseRecord("3,Player,Winner,2,4,1,1; ");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->id, "3");
  EXPECT_EQ(r->state, "Winner");
  EXPECT_EQ(r->team, 2);
  EXPECT_EQ(r->wins, 4);
  EXPECT_EQ(r->losses, 1);
  EXPECT_EQ(r->gameMode, 1);
  EXPECT_EQ(MakeRecord(*r), "3,Player,Winner,2,4,1,1; ");
}

// Replays a plan: no landing but the last completes a row, the last completes two.
void ExpectDoubleClear(const Board& start, const std::string& letters, const std::vector<Placement>& plan) {
  Board b = start;
  for (size_t i = 0; i < plan.size(); ++i) {
    ASSERT_EQ(plan[i].letter, letters[i]);
    const std::optional<Board> next = Drop(b, plan[i]);
    ASSERT_TRUE(next) << "piece " << i << " of " << letters;
    b = *next;
    EXPECT_EQ(b.FullRows(), i + 1 == plan.size() ? 2 : 0) << "after piece " << i << " of " << letters << "\n"
                                                          << b.Picture();
  }
}

TEST(PlanRules, EverySequenceGetsADoubleClearPlan) {
  std::mt19937 rng(12345);
  for (int n = 0; n < 150; ++n) {
    std::string letters;
    for (int i = 0; i < 20; ++i) letters += "IJLOSTZ"[rng() % 7];
    const std::optional<std::vector<Placement>> plan = PlanDoubleClear(Board(), letters);
    ASSERT_TRUE(plan) << letters;
    ExpectDoubleClear(Board(), letters, *plan);
  }
}

TEST(PlanRules, APlanGoesOnFromABoardAlreadyStarted) {
  Board b;
  b.rows[17] = "JJJ    OO";
  b.rows[16] = "  J    OO";
  const std::string letters = "TLIZSOJ";
  const std::optional<std::vector<Placement>> plan = PlanDoubleClear(b, letters);
  ASSERT_TRUE(plan);
  ExpectDoubleClear(b, letters, *plan);
}

}  // namespace

#include <gtest/gtest.h>

#include "falling_piece.h"
#include "game_fixture.h"
#include "input_inject.h"
#include "StringModules.h"

namespace {

class FallingPiece : public GameTest {
 protected:
  void TearDown() override {
    for (int key : {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_P}) InjectKeyUp(key);
    GameTest::TearDown();
  }
  // The match's placing step: the next piece of the sequence at the top.
  static void Spawn() {
    Game.AktRaceDarab += 1;
    ElemInit();
    NextElem();
    Game.NincsElem = 0;
  }
  static void Press(int key) {
    InjectKeyDown(key);
    InjectKeyUp(key);
  }
  static std::vector<std::pair<int, int>> ScreenCells() {
    std::vector<std::pair<int, int>> out;
    for (const auto& cell : Game.Elem) out.push_back({cell->x, cell->y});
    return out;
  }
  // Field n of the last piece message.
  std::string LastPieceField(int n) const {
    const auto pieces = net.SentData(ELEM_SEND);
    return pieces.empty() ? "" : darabolo(pieces.back(), ELEM_SEP, n);
  }
};

TEST_F(FallingPiece, PlacingPutsTheNextPieceAtColumn3Row2AboveAndSendsIt) {
  Game.RaceString = "TL" + std::string(998, 'I');
  Spawn();
  EXPECT_EQ(Game.AktTip, "T");
  EXPECT_EQ(std::vector<int>({Game.ElemX, Game.ElemY, Game.rx, Game.ry, Game.ElemFrame}),
            std::vector<int>({3, -2, 3, -2, 1}));
  EXPECT_EQ(PieceCells(), (std::vector<std::pair<int, int>>{{4, -1}, {5, -2}, {5, -1}, {5, 0}}));
  EXPECT_EQ(ScreenCells(), (std::vector<std::pair<int, int>>{{96, -24}, {120, -48}, {120, -24}, {120, 0}}));
  EXPECT_EQ(net.SentData(ELEM_SEND), std::vector<std::string>({"1\xA4T\xA4" "1\xA4" "4\xA4-1\xA4" "5\xA4-2\xA4" "5\xA4-1\xA4" "5\xA4" "0"}));
  ASSERT_TRUE(Game.Next1Elements[0]);
  EXPECT_EQ(Game.Next1Elements[0]->ElementType, "L");
}

TEST_F(FallingPiece, FirstMessageOfAPieceCarriesTheFrameThePieceBeforeEndedIn) {
  Game.RaceString = "TS" + std::string(998, 'I');
  Spawn();
  EXPECT_EQ(LastPieceField(3), "1");
  Game.ElemFrame = 3;
  Game.NincsElem = 1;
  Spawn();
  EXPECT_EQ(LastPieceField(2), "S");
  EXPECT_EQ(LastPieceField(3), "3");
  EXPECT_EQ(PieceCells(), (std::vector<std::pair<int, int>>{{3, -1}, {4, -1}, {4, 0}, {5, 0}}));  // frame 1
  EXPECT_EQ(Game.ElemFrame, 1);
}

TEST_F(FallingPiece, RightPressAtTheWallChangesNothing) {
  PutPiece("O", 1, 6, 5);  // cells in columns 7 and 8
  const auto before = ScreenCells();
  Press(KEY_RIGHT);
  BillNyom();
  EXPECT_EQ(Game.ElemX, 6);
  EXPECT_EQ(ScreenCells(), before);
  EXPECT_TRUE(net.SentAll().empty());
}

TEST_F(FallingPiece, SideMovesIntoFilledCellsFallBack) {
  PutPiece("O", 1, 2, 5);  // columns 3 and 4, rows 6 and 7
  Game.Palya1[5][7] = "Z";
  Press(KEY_RIGHT);
  BillNyom();
  EXPECT_EQ(Game.ElemX, 2);
  EXPECT_TRUE(net.SentAll().empty());
  Press(KEY_LEFT);
  BillNyom();
  EXPECT_EQ(Game.ElemX, 1);
  EXPECT_EQ(net.SentCodes(), std::vector<int>({ELEM_SEND}));
}

TEST_F(FallingPiece, StandingIAtTheRightWallTurnsFlatPushedBackTwoColumns) {
  PutPiece("I", 2, 7, 5);  // column 8
  Press(KEY_UP);
  BillNyom();
  EXPECT_EQ(Game.ElemFrame, 3);
  EXPECT_EQ(Game.ElemX, 5);
  EXPECT_EQ(PieceCells(), (std::vector<std::pair<int, int>>{{5, 7}, {6, 7}, {7, 7}, {8, 7}}));
  EXPECT_EQ(net.SentCodes(), std::vector<int>({ELEM_SEND}));
}

TEST_F(FallingPiece, FreeRotationSendsTwoIdenticalPieceMessages) {
  PutPiece("T", 1, 3, 5);
  Press(KEY_UP);
  BillNyom();
  EXPECT_EQ(Game.ElemFrame, 2);
  const auto pieces = net.SentData(ELEM_SEND);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], pieces[1]);
  EXPECT_EQ(darabolo(pieces[0], ELEM_SEP, 3), "2");
}

TEST_F(FallingPiece, RotationAgainstFilledCellsKeepsTheOldFrame) {
  PutPiece("I", 1, 2, 5);  // flat in row 7, columns 2 to 5
  Game.Palya1[3][5] = "U";  // frame 2 would stand in column 3, rows 5 to 8
  Press(KEY_UP);
  BillNyom();
  EXPECT_EQ(Game.ElemFrame, 1);
  EXPECT_EQ(PieceCells(), (std::vector<std::pair<int, int>>{{2, 7}, {3, 7}, {4, 7}, {5, 7}}));
  EXPECT_EQ(net.SentCodes(), std::vector<int>({ELEM_SEND}));
}

TEST_F(FallingPiece, FlatIOnTheFloorTurnedLandsStandingOnFreeCells) {
  PutPiece("I", 1, 2, 15);  // flat in row 17
  Press(KEY_UP);
  BillNyom();
  for (int r = 14; r <= 17; ++r) EXPECT_EQ(Row(r), "...I.....") << r;
  EXPECT_EQ(Game.NincsElem, 1);
  EXPECT_EQ(net.SentCodes(), std::vector<int>({PALYA_SEND}));
  EXPECT_EQ(net.SentData(PALYA_SEND)[0], PalyaMessage());
}

TEST_F(FallingPiece, RotationOffTheFloorOntoFilledCellsIsRefused) {
  PutPiece("I", 1, 2, 15);  // flat in row 17, columns 2 to 5
  // Frame 2 pushed off the floor would stand in column 3, rows 14 to 17.
  SetRow(14, "...J.....");
  const PalyaGrid before = Game.Palya1;
  Press(KEY_UP);
  BillNyom();
  EXPECT_EQ(Game.Palya1, before);
  EXPECT_EQ(Game.NincsElem, 0);
  EXPECT_EQ(Game.ElemFrame, 1);
  EXPECT_EQ(PieceCells(), (std::vector<std::pair<int, int>>{{2, 17}, {3, 17}, {4, 17}, {5, 17}}));
  EXPECT_EQ(net.SentCodes(), std::vector<int>({ELEM_SEND}));
}

TEST_F(FallingPiece, RotationThatFitsOnlyBesideTheWallIsRefused) {
  PutPiece("I", 2, -1, 5);  // standing in column 0, rows 5 to 8
  Game.Palya1[3][7] = "U";  // frame 3 one column right, flat in row 7, would cover it
  Press(KEY_RIGHT);
  Press(KEY_UP);
  BillNyom();
  // Frame 3 back at the column the call began in would stick out beside the wall; pushed
  // inside it would lie on the block. The old frame stays there instead.
  EXPECT_EQ(Game.ElemFrame, 2);
  EXPECT_EQ(PieceCells(), (std::vector<std::pair<int, int>>{{0, 5}, {0, 6}, {0, 7}, {0, 8}}));
  EXPECT_EQ(ScreenCells(), (std::vector<std::pair<int, int>>{{0, 120}, {0, 144}, {0, 168}, {0, 192}}));
  EXPECT_EQ(net.SentCodes(), std::vector<int>({ELEM_SEND, ELEM_SEND}));
  EXPECT_EQ(net.SentData(ELEM_SEND).back(), ElemMessage());
}

TEST_F(FallingPiece, ARefusedRotationThatCannotCompleteLeavesThePieceWhereItIsDrawn) {
  PutPiece("S", 4, -1, 5);  // cells (0,7), (0,8), (1,6), (1,7)
  Game.Palya1[2][7] = "Z";  // blocks frame 1 pushed off the wall and frame 4 at the pushed column
  const auto before = ScreenCells();
  Press(KEY_UP);
  BillNyom();
  EXPECT_EQ(std::vector<int>({Game.ElemFrame, Game.ElemX, Game.ElemY}), std::vector<int>({4, -1, 5}));
  EXPECT_EQ(ScreenCells(), before);
  EXPECT_TRUE(net.SentAll().empty());
}

TEST_F(FallingPiece, FirstStepDownOntoFilledCellsTopsOut) {
  Game.RaceString = std::string(1000, 'T');
  Game.Palya1[5][1] = "Z";
  Spawn();
  clock.Advance(500);
  net.ClearSent();
  StartDrop();
  EXPECT_EQ(Game.VegeJel, 1);
  EXPECT_EQ(Game.NincsElem, 1);
  EXPECT_EQ(Row(0), ".....T...");  // only the cell in row 0 was written
  EXPECT_EQ(Row(1), ".....Z...");
  EXPECT_EQ(net.SentCodes(), std::vector<int>({PALYA_SEND}));
}

TEST_F(FallingPiece, PlacingOntoFilledCellsFailsSilentlyUntilTheFirstStep) {
  Game.RaceString = std::string(1000, 'T');
  Game.Palya1[5][0] = "Z";
  Spawn();
  EXPECT_EQ(Game.VegeJel, 0);
  EXPECT_TRUE(net.SentAll().empty());
  // Drawn where it stands (its frame at column 3, row -2), not piled up in the screen's corner.
  EXPECT_EQ(ScreenCells(), (std::vector<std::pair<int, int>>{{96, -24}, {120, -48}, {120, -24}, {120, 0}}));
}

TEST_F(FallingPiece, SecondStepDownOntoFilledCellsLandsWithoutToppingOut) {
  PutPiece("O", 1, 3, -1);  // rows 0 and 1
  Game.Palya1[4][2] = "L";
  Game.ElemY += 1;
  ElemMove(MOVE_DOWN);
  EXPECT_EQ(Game.VegeJel, 0);
  EXPECT_EQ(Game.NincsElem, 1);
  EXPECT_EQ(Row(0), "....OO...");
  EXPECT_EQ(Row(1), "....OO...");
}

TEST_F(FallingPiece, ATopedOutBoardPlacesNoPieceAndTakesNoStep) {
  Game.RaceString = std::string(1000, 'O');
  Spawn();
  Game.VegeJel = 1;
  const int y = Game.ElemY;
  net.ClearSent();
  Spawn();
  clock.Advance(1000);
  StartDrop();
  EXPECT_EQ(Game.ElemY, y);
  EXPECT_TRUE(net.SentAll().empty());
  EXPECT_EQ(Game.AktRaceDarab, 2);
  EXPECT_EQ(Game.AktTip, "O");
}

struct LandingCase {
  const char* name;
  int fullRows;
  int kell;
  std::vector<int> afterLanding;
  std::vector<int> afterPlacing;
};

TEST_F(FallingPiece, MessagesAfterALandingFollowTheRowsItCompleted) {
  const LandingCase cases[] = {
      {"no row", 0, 1, {PALYA_SEND}, {ELEM_SEND}},
      {"one row", 1, 1, {PALYA_SEND}, {ELEM_SEND, PALYA_SEND}},
      {"two rows", 2, 1, {PALYA_SEND}, {ELEM_SEND, SZOPATAS_SEND, PALYA_SEND}},
      {"four rows", 4, 1, {PALYA_SEND}, {ELEM_SEND, SZOPATAS_SEND, PALYA_SEND}},
      {"one row, board not sent", 1, 0, {}, {ELEM_SEND}},
      {"two rows, board not sent", 2, 0, {}, {ELEM_SEND, SZOPATAS_SEND}},
  };
  for (const LandingCase& c : cases) {
    SCOPED_TRACE(c.name);
    init();
    Game.KellKuldeni = c.kell;
    Game.RaceString = std::string(1000, 'O');
    for (int r = 0; r < c.fullRows; ++r) SetRow(17 - r, ".UUUUUUUU");
    PutPiece("I", 2, -1, 14);  // standing in column 0 on the floor
    net.ClearSent();
    clock.Advance(500);
    StartDrop();  // pushed back off the floor: lands where it stood
    EXPECT_EQ(Game.NincsElem, 1);
    EXPECT_EQ(net.SentCodes(), c.afterLanding);
    net.ClearSent();
    Spawn();
    EXPECT_EQ(net.SentCodes(), c.afterPlacing);
    if (c.fullRows >= 2) {
      EXPECT_EQ(net.SentData(SZOPATAS_SEND)[0], std::to_string(c.fullRows));
    }
    if (c.kell == 1 && c.fullRows > 0) {
      EXPECT_EQ(net.SentData(PALYA_SEND).back(), PalyaMessage());
    }
    for (int r = 0; r < c.fullRows; ++r) EXPECT_NE(Row(17 - r), "IUUUUUUUU");
  }
}

TEST_F(FallingPiece, GravityStepsOnceATimerTickAndRemakesTheTimer) {
  PutPiece("O", 1, 3, 2);
  clock.Advance(499);
  StartDrop();
  EXPECT_EQ(Game.ElemY, 2);
  clock.Advance(1);
  StartDrop();
  EXPECT_EQ(Game.ElemY, 3);
  StartDrop();
  EXPECT_EQ(Game.ElemY, 3);
  clock.Advance(2000);  // four ticks piled up
  StartDrop();
  StartDrop();
  EXPECT_EQ(Game.ElemY, 4);
  clock.Advance(500);
  StartDrop();
  EXPECT_EQ(Game.ElemY, 5);
  EXPECT_EQ(net.SentData(ELEM_SEND).size(), 3u);
}

TEST_F(FallingPiece, PauseStopsGravityButNotTheKeys) {
  PutPiece("O", 1, 3, 2);
  Game.PauseNyom = 2;
  clock.Advance(1500);
  StartDrop();
  EXPECT_EQ(Game.ElemY, 2);
  Press(KEY_LEFT);
  BillNyom();
  EXPECT_EQ(Game.ElemX, 2);
  Press(KEY_UP);
  BillNyom();
  EXPECT_EQ(net.SentData(ELEM_SEND).size(), 3u);
  Game.PauseNyom = 0;
  StartDrop();
  EXPECT_EQ(Game.ElemY, 3);  // the ticks of the pause give one step
}

TEST_F(FallingPiece, HeldRightRepeatsOnTheKeyTimer) {
  PutPiece("O", 1, -1, 2);  // columns 0 and 1
  InjectKeyDown(KEY_RIGHT);
  std::vector<int> movedAt;
  for (int t = 0; t <= 500; t += 16) {
    const int x = Game.ElemX;
    BillNyom();
    if (Game.ElemX != x) movedAt.push_back(t);
    clock.Advance(16);
  }
  // The press moves at once, then a held move in the first frame after each tick of
  // the timer re-made by the move before (1/11 s).
  EXPECT_EQ(movedAt, std::vector<int>({0, 96, 192, 288, 384, 480}));
}

TEST_F(FallingPiece, TwoPressesInOneFrameMoveOnce) {
  PutPiece("O", 1, 2, 2);
  Press(KEY_RIGHT);
  Press(KEY_RIGHT);
  BillNyom();
  EXPECT_EQ(Game.ElemX, 3);
}

TEST_F(FallingPiece, APressMoveLeavesNoHeldMoveInTheSameFrame) {
  PutPiece("O", 1, 2, 2);
  clock.Advance(200);  // the key timer has ticked
  InjectKeyDown(KEY_RIGHT);
  BillNyom();  // press of right: one move
  EXPECT_EQ(Game.ElemX, 3);
  clock.Advance(200);
  Press(KEY_LEFT);
  BillNyom();  // press of left while right is held: only the press moves
  EXPECT_EQ(Game.ElemX, 2);
}

TEST_F(FallingPiece, DownMovesOnlyWhileHeldAndOnlyAfterATick) {
  PutPiece("O", 1, 2, 2);
  Press(KEY_DOWN);
  clock.Advance(200);
  BillNyom();
  EXPECT_EQ(Game.ElemY, 2);  // no press move for down
  InjectKeyDown(KEY_DOWN);
  BillNyom();
  EXPECT_EQ(Game.ElemY, 3);
  clock.Advance(50);
  BillNyom();
  EXPECT_EQ(Game.ElemY, 3);
  clock.Advance(50);
  BillNyom();
  EXPECT_EQ(Game.ElemY, 4);
}

TEST_F(FallingPiece, ABlockedRotationFallsBackToWhereTheCallBegan) {
  PutPiece("T", 1, 2, 5);
  Game.Palya1[1][6] = "U";  // frame 2 one column left would cover it
  Press(KEY_LEFT);
  Press(KEY_UP);
  BillNyom();
  // The left move is undone by the rotation's fall-back; the new frame fits there.
  EXPECT_EQ(Game.ElemX, 2);
  EXPECT_EQ(Game.ElemFrame, 2);
  EXPECT_EQ(net.SentData(ELEM_SEND).size(), 2u);
}

TEST_F(FallingPiece, KeysDoNothingBeforeTheFirstPieceOfAMatch) {
  PutPiece("T", 1, 3, 5);  // the last piece of the previous match
  init();
  clock.Advance(200);
  InjectKeyDown(KEY_DOWN);
  Press(KEY_UP);
  Press(KEY_RIGHT);
  Press(KEY_P);
  BillNyom();
  EXPECT_TRUE(net.SentAll().empty());
  EXPECT_EQ(Game.PauseNyom, 0);

  // Those presses are spent: they do not act on the first piece either.
  InjectKeyUp(KEY_DOWN);
  Game.RaceString = std::string(1000, 'T');
  Spawn();
  net.ClearSent();
  BillNyom();
  EXPECT_TRUE(net.SentAll().empty());
  EXPECT_EQ(std::vector<int>({Game.ElemX, Game.ElemY, Game.ElemFrame, Game.PauseNyom}),
            std::vector<int>({3, -2, 1, 0}));
}

struct PauseCase {
  const char* name;
  std::string own;
  int pausedBy;  // 0: running
  std::vector<std::string> sent;
  int pauseAfter;
};

TEST_F(FallingPiece, PauseKeyPausesAndOnlyThePauserOrPlayer1Resumes) {
  const PauseCase cases[] = {
      {"player 3 pauses", "3", 0, {"3"}, 3},
      {"player 3 resumes its pause", "3", 3, {"0"}, 0},
      {"player 2 cannot resume player 3's pause", "2", 3, {}, 3},
      {"player 1 resumes anyone's pause", "1", 3, {"0"}, 0},
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(c.name);
    init();
    net.ClearSent();
    PutPiece("O", 1, 3, 3);
    Game.PlayerNumber = c.own;
    if (c.pausedBy) PauseRead(std::to_string(c.pausedBy));
    Press(KEY_P);
    BillNyom();
    EXPECT_EQ(net.SentData(PAUSE_SEND), c.sent);
    EXPECT_EQ(Game.PauseNyom, c.pauseAfter);
  }
}

TEST_F(FallingPiece, CollisionIgnoresSquaresAboveTheBoardButNotBesideOrBelowIt) {
  const struct {
    const char* name;
    bool fullBoard;
    int frame, x, y;
    int hit;
  } cases[] = {
      {"above the top row", true, 1, 0, -3, 0},  // row 2 of the frame is row -1
      {"on a filled cell", true, 2, 7, 5, 1},
      {"inside an empty board", false, 2, 7, 14, 0},
      {"left of the board", false, 2, -2, 5, 1},
      {"right of the board", false, 2, 8, 5, 1},
      {"below the floor", false, 2, 7, 15, 1},
  };
  for (const auto& c : cases) {
    for (auto& col : Game.Palya1) col.fill(c.fullBoard ? "U" : " ");
    ElemTolt(Game.AktElem, "I", c.frame);
    Game.ElemX = c.x;
    Game.ElemY = c.y;
    EXPECT_EQ(utkozes(), c.hit) << c.name;
  }
}

TEST_F(FallingPiece, EsheteTellsWhetherTheCellsBelowThePieceAreFree) {
  const struct {
    const char* name;
    int y;
    bool blockBelow;
    int result;
  } cases[] = {{"free below", 5, false, 1}, {"a block below", 5, true, 0}, {"on the floor", 15, false, 0}};
  for (const auto& c : cases) {
    init();
    PutPiece("O", 1, 3, c.y);  // columns 4 and 5, rows y + 1 and y + 2
    if (c.blockBelow) Game.Palya1[5][c.y + 3] = "U";
    testing::internal::CaptureStdout();
    EXPECT_EQ(eshete(), c.result) << c.name;
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.size(), 18u * 10) << c.name;
  }
}

}  // namespace

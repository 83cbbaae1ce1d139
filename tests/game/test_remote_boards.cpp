/*
 * Drives board and falling-piece messages from other players into the game's globals and checks
 * which cells end up drawn, and where. The fixture fills the roster, then playerossze maps players
 * to board slots; remotepalya and RemoteElemDraw use that mapping to choose the drawing area.
 * Board contents land in RPalya2 to RPalya4 and the element pools, pieces in RemoteElements2 to
 * RemoteElements4. Rejected messages are checked by comparing snapshots of this shared state, so a
 * valid message is drawn first to give the snapshot something to lose.
 */
#include <gtest/gtest.h>

#include "falling_piece.h"
#include "game_fixture.h"
#include "remote_boards.h"

namespace {

class RemoteBoards : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (int i = 1; i <= 4; ++i) {
      Game.LanType[i].Id = std::to_string(i);
      Game.LanType[i].Name = "P" + std::to_string(i);
    }
    // The slots take their names from the roster, so this must follow the loop that fills it.
    playerossze();
  }
  // A board message is one sender digit plus 162 cells, 9 columns by 18 rows, stored row by row.
  // Cell index is row * 9 + column, so 40 means row 4, column 4; the default -1 leaves the board
  // empty.
  static std::string Board(char sender, int cell = -1, char what = ' ') {
    std::string text(1, sender);
    text += std::string(162, ' ');
    if (cell >= 0) text[1 + cell] = what;
    return text;
  }
  static std::string Piece(const std::vector<std::string>& fields) {
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i) text += (i ? ELEM_SEP : "") + fields[i];
    return text;
  }
  // Foglalt tells a slot in use from one that merely exists, so cleared slots drop out of the
  // list. The positions are pixels, in pool order.
  static std::vector<std::pair<int, int>> InUse(const ElemPool& pool) {
    std::vector<std::pair<int, int>> out;
    for (const auto& slot : pool)
      if (slot && slot->Foglalt == 1) out.push_back({slot->x, slot->y});
    return out;
  }
  static std::vector<std::pair<int, int>> Cells(const ElemCells& cells) {
    std::vector<std::pair<int, int>> out;
    for (const auto& cell : cells)
      if (cell) out.push_back({cell->x, cell->y});
    return out;
  }
  // Everything a board or piece message may change.
  struct Snapshot {
    PalyaGrid b2, b3, b4;
    std::vector<std::pair<int, int>> p2, p3, p4, e2, e3, e4;
    bool operator==(const Snapshot& o) const {
      return b2 == o.b2 && b3 == o.b3 && b4 == o.b4 && p2 == o.p2 && p3 == o.p3 && p4 == o.p4 && e2 == o.e2 &&
             e3 == o.e3 && e4 == o.e4;
    }
  };
  static Snapshot Take() {
    return {Game.RPalya2, Game.RPalya3, Game.RPalya4,
            InUse(Game.Palya2Elem), InUse(Game.Palya3Elem), InUse(Game.Palya4Elem),
            Cells(Game.RemoteElements2), Cells(Game.RemoteElements3), Cells(Game.RemoteElements4)};
  }
  // Eleven fields: sender, block letter, frame, then four column and row pairs, here (4,0),
  // (5,-1), (5,0) and (5,1). A negative row lies above the board.
  const std::vector<std::string> kT{"2", "T", "1", "4", "0", "5", "-1", "5", "0", "5", "1"};
};

TEST_F(RemoteBoards, OwnPlayerTakesSlot1AndTheOthersFollowAscending) {
  const struct {
    std::string own;
    std::vector<std::string> slots;
  } cases[] = {{"1", {"1", "2", "3", "4"}}, {"2", {"2", "1", "3", "4"}}, {"3", {"3", "1", "2", "4"}},
               {"4", {"4", "1", "2", "3"}}};
  for (const auto& c : cases) {
    Game.PlayerNumber = c.own;
    playerossze();
    for (int s = 1; s <= 4; ++s) {
      EXPECT_EQ(Game.PalyaToPlayer[s].Id, c.slots[s - 1]) << "own " << c.own << " slot " << s;
      EXPECT_EQ(Game.PalyaToPlayer[s].Name, "P" + c.slots[s - 1]);
      EXPECT_EQ(Game.PalyaToPlayer[s].Palya, s);
    }
  }
}

TEST_F(RemoteBoards, UnknownOwnNumberLeavesTheSlotsAsTheyAre) {
  // The own number is matched as exact text, so even " 1" with its leading blank finds no player,
  // and the mapping made in SetUp stays.
  for (const char* own : {"", "5", "0", "12", " 1"}) {
    Game.PlayerNumber = own;
    playerossze();
    EXPECT_EQ(Game.PalyaToPlayer[2].Id, "2") << own;
    EXPECT_EQ(Game.PalyaToPlayer[0].Palya, 0);
  }
}

TEST_F(RemoteBoards, EmptyEntriesStillGetTheirSlotsAndRosterNames) {
  LanInit();
  Game.LanType[1] = {"1", "Host", "Ready", 1, 0, 0, 0};
  Game.LanType[2] = {"2", "Bo", "Ready", 2, 0, 0, 0};
  playerossze();
  // LanInit left entry 3 with Id "0" and emptied the slots, so this "3" comes from the entry's
  // position in the roster, not from its Id field.
  EXPECT_EQ(Game.PalyaToPlayer[3].Id, "3");
  EXPECT_EQ(Game.PalyaToPlayer[3].Name, "Not Connected");
  EXPECT_EQ(Game.PalyaToPlayer[4].Name, "Not Connected");
}

TEST_F(RemoteBoards, BoardCellsArePlacedAtTheSendersSlot) {
  // Own number 3 gives the slot order 3, 1, 2, 4. Player 1 therefore moves to slot 2, while player
  // 4 stays in slot 4.
  Game.PlayerNumber = "3";
  playerossze();
  remotepalya(Board('4', 0, 'I'), 4);
  remotepalya(Board('4', 8, 'J'), 4);  // replaces the whole grid
  remotepalya(Board('1', 0, 'L'), 1);
  EXPECT_EQ(InUse(Game.Palya4Elem), (std::vector<std::pair<int, int>>{{912, 0}}));  // player 4 in slot 4
  EXPECT_EQ(InUse(Game.Palya2Elem), (std::vector<std::pair<int, int>>{{240, 0}}));  // player 1 in slot 2
  EXPECT_EQ(Game.RPalya4[8][0], "J");
  EXPECT_EQ(Game.RPalya4[0][0], " ");
}

TEST_F(RemoteBoards, GarbageCellOfTheBottomRowIsDrawnAt336And408) {
  // Index 157 is row 17, column 4. Slot 2 starts at x 240 and cells are 24 pixels wide, so x is
  // 240 + 4 * 24 = 336 and y is 17 * 24 = 408.
  remotepalya(Board('2', 17 * 9 + 4, 'U'), 2);
  EXPECT_EQ(InUse(Game.Palya2Elem), (std::vector<std::pair<int, int>>{{336, 408}}));
  EXPECT_EQ(Game.Palya2Elem[0]->ElementType, "U");
  remotepalya(Board('2'), 2);
  EXPECT_TRUE(InUse(Game.Palya2Elem).empty());
}

TEST_F(RemoteBoards, BadBoardMessagesChangeNothing) {
  // Puts a block on the board first, so that a bad message that wrongly cleared the board would
  // show up as well as one that drew.
  remotepalya(Board('3', 100, 'Z'), 3);
  const Snapshot before = Take();
  // Where possible a case breaks a single rule: numbers 5 and 0 agree with their sender, so it is
  // the range that rejects them, and the 162 and 164 character texts sit one either side of the
  // valid length of 163.
  const struct {
    const char* name;
    std::string text;
    int from;
  } cases[] = {
      {"the own number", Board('1', 5, 'S'), 1},
      {"162 characters", Board('3', 5, 'S').substr(0, 162), 3},
      {"164 characters", Board('3', 5, 'S') + " ", 3},
      {"empty", "", 3},
      {"number 5", Board('5', 5, 'S'), 5},
      {"number 0", Board('0', 5, 'S'), 0},
      {"not the sender's number", Board('2', 5, 'S'), 3},
      {"a cell that is no block", Board('3', 5, '#'), 3},
      {"a zero byte", Board('3', 5, '\0'), 3},
      {"a lower-case cell", Board('3', 5, 'i'), 3},
  };
  for (const auto& c : cases) {
    remotepalya(c.text, c.from);
    EXPECT_TRUE(Take() == before) << c.name;
  }
}

TEST_F(RemoteBoards, PieceCellsArePlacedByTheirOwnCoordinates) {
  // The pairs of kT become pixels in slot 2: column 4 gives 240 + 96 = 336, column 5 gives 360,
  // and row -1 gives y -24.
  RemoteElemDraw(Piece(kT), 2);
  EXPECT_EQ(Cells(Game.RemoteElements2), (std::vector<std::pair<int, int>>{{336, 0}, {360, -24}, {360, 0}, {360, 24}}));
  for (const auto& cell : Game.RemoteElements2) EXPECT_EQ(cell->ElementType, "T");
  EXPECT_EQ(Game.RemoteElem2[2][0], "T");  // the piece grid holds the frame
}

TEST_F(RemoteBoards, PieceSenderFieldIsReadAsANumber) {
  std::vector<std::string> fields = kT;
  // A blank before the digit is accepted here because the field is converted to a number before it
  // is compared with the sender.
  fields[0] = " 2";
  RemoteElemDraw(Piece(fields), 2);
  EXPECT_EQ(Cells(Game.RemoteElements2).size(), 4u);
}

TEST_F(RemoteBoards, OwnPiecesMessagesAreNotDrawn) {
  Game.PlayerNumber = "2";
  playerossze();
  RemoteElemDraw(Piece(kT), 2);
  EXPECT_TRUE(Cells(Game.RemoteElements2).empty());
  EXPECT_TRUE(Cells(Game.RemoteElements3).empty());
}

TEST_F(RemoteBoards, BadPieceMessagesChangeNothing) {
  RemoteElemDraw(Piece(kT), 2);
  const Snapshot before = Take();
  // Replaces one field of the valid piece, counting fields from 1: field 4 is the first column, 7
  // the second cell's row, 10 and 11 the last column and row.
  auto with = [&](int field, const std::string& value) {
    std::vector<std::string> f = kT;
    f[field - 1] = value;
    return Piece(f);
  };
  const struct {
    const char* name;
    std::string text;
    int from;
  } cases[] = {
      {"ten fields", Piece({"2", "T", "1", "4", "0", "5", "-1", "5", "0", "5"}), 2},
      {"twelve fields", Piece(kT) + ELEM_SEP + "1", 2},
      {"empty", "", 2},
      {"not the sender", Piece(kT), 3},
      {"sender 5", with(1, "5"), 5},
      {"sender 0", with(1, "0"), 0},
      {"garbage letter", with(2, "U"), 2},
      {"empty letter", with(2, ""), 2},
      {"frame 0", with(3, "0"), 2},
      {"frame 5", with(3, "5"), 2},
      {"column -1", with(4, "-1"), 2},
      {"column 9", with(10, "9"), 2},
      {"row -3", with(7, "-3"), 2},
      {"row 18", with(11, "18"), 2},
      {"huge row", with(11, "99999999999"), 2},
  };
  for (const auto& c : cases) {
    RemoteElemDraw(c.text, c.from);
    EXPECT_TRUE(Take() == before) << c.name;
  }
}

TEST_F(RemoteBoards, PiecesAtTheEdgesOfTheirRangeAreTaken) {
  // Column 8 and row -2 are the extremes on this side. Slot 4 starts at x 720, so column 8 gives
  // 720 + 192 = 912, and row -2 gives y -48.
  RemoteElemDraw(Piece({"4", "I", "2", "8", "-2", "8", "-1", "8", "0", "8", "1"}), 4);
  EXPECT_EQ(Cells(Game.RemoteElements4),
            (std::vector<std::pair<int, int>>{{912, -48}, {912, -24}, {912, 0}, {912, 24}}));
  // Column 0 and row 17 are the opposite extremes: slot 3 starts at x 480, and 17 * 24 = 408. One
  // step further, column -1 or row 18, is refused.
  RemoteElemDraw(Piece({"3", "O", "4", "0", "16", "0", "17", "1", "16", "1", "17"}), 3);
  EXPECT_EQ(Cells(Game.RemoteElements3),
            (std::vector<std::pair<int, int>>{{480, 384}, {480, 408}, {504, 384}, {504, 408}}));
}

TEST_F(RemoteBoards, InitBlanksRemoteBoardsButKeepsTheirPieces) {
  remotepalya(Board('2', 40, 'S'), 2);
  RemoteElemDraw(Piece(kT), 2);
  // Clears the drawn boards but leaves the four cells of the falling piece, so a caller that wants
  // those gone has to remove them separately.
  init();
  EXPECT_TRUE(InUse(Game.Palya2Elem).empty());
  EXPECT_EQ(Cells(Game.RemoteElements2).size(), 4u);
}

}  // namespace

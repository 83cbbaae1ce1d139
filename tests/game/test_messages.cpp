/*
 * Checks the bytes a move sends and which received messages may change the game state. Outgoing
 * traffic is read back from the recording network, while the readers are called directly with a
 * payload and a sender number. Most tables set near misses beside an accepted payload and then
 * look at the state, so a refused message must leave it as it was. The last test covers the order
 * in which the recorder hands out queued messages.
 */
#include <gtest/gtest.h>

#include "falling_piece.h"
#include "game_fixture.h"

namespace {

class Messages : public GameTest {};

TEST_F(Messages, PieceMessageTravelsAsItsWorkedBytes) {
  Game.PlayerNumber = "2";
  PutPiece("T", 1, 3, -1);
  net.ClearSent();
  ElemMove(MOVE_TURN);
  // Byte 0xA4 separates the fields: sender "2", letter "T", frame "1", then column and row of each
  // cell. T's frame 1 has cells (1,1), (2,0), (2,1), (2,2); from (3,-1) they become (4,0), (5,-1),
  // (5,0), (5,1), so a negative row travels as "-1".
  const std::vector<uint8_t> expected{0x32, 0xA4, 0x54, 0xA4, 0x31, 0xA4, 0x34, 0xA4, 0x30, 0xA4, 0x35,
                                      0xA4, 0x2D, 0x31, 0xA4, 0x35, 0xA4, 0x30, 0xA4, 0x35, 0xA4, 0x31};
  ASSERT_EQ(net.SentAll().size(), 1u);
  const auto& sent = net.SentAll()[0];
  EXPECT_EQ(sent.code, ELEM_SEND);
  EXPECT_EQ(std::vector<uint8_t>(sent.data.begin(), sent.data.end()), expected);
  EXPECT_EQ(sent.onlyTo, 0);
  EXPECT_EQ(sent.notTo, 0);
}

TEST_F(Messages, StartIsTakenOnlyFromTheHostAsAThousandPieceLetters) {
  // Holds no 'O', so an accepted sequence differs from the thousand 'O's preset before each case.
  // The bad-letter rows replace the first letter and keep the length at 1000, leaving the letter
  // as the sole reason for refusal.
  const std::string good = std::string(500, 'S') + std::string(500, 'Z');
  const struct {
    const char* name;
    std::string payload;
    int from;
    bool taken;
  } cases[] = {
      {"the host's sequence", good, 1, true},
      {"from a joiner", good, 2, false},
      {"from nobody", good, 0, false},
      {"999 letters", good.substr(1), 1, false},
      {"1001 letters", good + "I", 1, false},
      {"a garbage letter", "U" + good.substr(1), 1, false},
      {"a lower-case letter", "i" + good.substr(1), 1, false},
      {"a zero byte", std::string(1, '\0') + good.substr(1), 1, false},
      {"empty", "", 1, false},
  };
  for (const auto& c : cases) {
    Game.RaceString = std::string(1000, 'O');
    EXPECT_EQ(StartRead(c.payload, c.from), c.taken) << c.name;
    EXPECT_EQ(Game.RaceString, c.taken ? c.payload : std::string(1000, 'O')) << c.name;
  }
}

// Number 1 is the host's own, so it is refused even when the host sends it. The text must be the
// bare digit, without blanks or a sign.
TEST_F(Messages, PlayerNumberIsTakenOnlyFromTheHostAs2To4) {
  const struct {
    std::string payload;
    int from;
    bool taken;
  } cases[] = {{"2", 1, true}, {"4", 1, true}, {"3", 2, false}, {"1", 1, false}, {"5", 1, false},
               {"0", 1, false}, {" 2", 1, false}, {"2 ", 1, false}, {"", 1, false}, {"-2", 1, false}};
  for (const auto& c : cases) {
    Game.PlayerNumber = "";
    EXPECT_EQ(PlayerNumberRead(c.payload, c.from), c.taken) << '"' << c.payload << "\" from " << c.from;
    EXPECT_EQ(Game.PlayerNumber, c.taken ? c.payload : "") << '"' << c.payload << '"';
  }
}

TEST_F(Messages, PenaltyComesOnlyFromAnotherTeamWhileTheOwnBoardPlays) {
  const struct {
    const char* name;
    int from;
    int vegeJel;
    std::string payload;
    bool applied;
  } cases[] = {
      {"another team", 2, 0, "2", true},
      {"a team mate", 3, 0, "2", false},
      {"after topping out", 2, 1, "2", false},
      {"after winning", 2, 2, "2", false},
      {"sender 0", 0, 0, "2", false},
      {"sender 5", 5, 0, "2", false},
      {"sender -1", -1, 0, "2", false},
      {"a count above 18", 2, 0, "19", false},
      {"a negative count", 2, 0, "-3", false},
      {"a huge count", 2, 0, "99999999999", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh board for each case keeps a penalty row added by an earlier case from showing up in
    // row 17.
    init();
    net.ClearSent();
    Game.LanType[1].Team = 1;
    Game.LanType[2].Team = 2;
    Game.LanType[3].Team = 1;
    Game.VegeJel = c.vegeJel;
    SzopatasRead(c.payload, c.from);
    EXPECT_EQ(Row(17) != ".........", c.applied);
    EXPECT_EQ(net.SentCodes(), c.applied ? std::vector<int>({PALYA_SEND}) : std::vector<int>());
    EXPECT_EQ(Game.OsszSzopas, 0);
  }
}

TEST_F(Messages, PauseMessageSetsWhoPausedAndZeroResumes) {
  PauseRead("3");
  EXPECT_EQ(Game.PauseNyom, 3);
  EXPECT_EQ(Game.PlayerPause, "3");
  PauseRead("0");
  EXPECT_EQ(Game.PauseNyom, 0);
  EXPECT_EQ(Game.PlayerPause, "0");
}

TEST_F(Messages, RecorderServesTheNewestMessageOfACodeFirst) {
  net.Queue(PAUSE_SEND, 2, "2");
  net.Queue(PALYA_SEND, 3, "board");
  net.Queue(PAUSE_SEND, 3, "0");
  EXPECT_EQ(net.Receive(PAUSE_SEND), 3);
  EXPECT_EQ(net.Data(), "0");
  EXPECT_EQ(net.Receive(PAUSE_SEND), 2);
  EXPECT_EQ(net.Data(), "2");
  // Both pause messages are taken by now, so this returns 0, and the board message queued between
  // them is still waiting.
  EXPECT_EQ(net.Receive(PAUSE_SEND), 0);
  EXPECT_EQ(net.ID(), 2);  // kept from the last take
  EXPECT_EQ(net.Waiting(PALYA_SEND), 1);
}

}  // namespace

// The match on the recording network: its start, the frame's messages, pieces and boards,
// penalties, top-out and the win rule as tables of rosters, the status texts, and the end of
// a match by Escape in every state.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "StringModules.h"
#include "falling_piece.h"
#include "input.h"
#include "pieces.h"
#include "remote_boards.h"
#include "startup.h"
#include "test_match_fixture.h"

namespace {

// A roster entry at the match start: its state ("" for an entry without a player) and team.
struct Entry {
  std::string state;
  // Never copied for an entry with an empty state, since Begin() skips those.
  int team = 0;
};
using Entries = std::array<Entry, 4>;

// Runs the match frame by frame against the recording network. Begin() sets up the roster and
// starts the match, Says() lets another player's record arrive, and each MatchFrame() takes
// waiting messages and works out the result from the own copy of the roster. Game is shared by all
// cases of a table, so each case calls Begin() again before it touches anything.
class Match_ : public LobbyMatchTest {
 protected:
  void TearDown() override {
    // The hook may capture local variables of a test by reference, so it must be gone before
    // anything could call it after the test has ended.
    SetMatchFrameHook({});
    LobbyMatchTest::TearDown();
  }

  // The match of player `own` starts with the roster given; what the start sent is dropped.
  void Begin(int own, const Entries& entries) {
    // Every match is set up as a host first; for another own number, the host's marks are taken
    // back below.
    StartAsHost("P1");
    for (int i = 1; i <= 4; ++i) {
      const Entry& e = entries[i - 1];
      // An empty state leaves the entry as the network start left it, without a player.
      if (!e.state.empty()) Game.LanType[i] = lan{std::to_string(i), "P" + std::to_string(i), e.state, e.team, 0, 0, 0};
    }
    if (own != 1) {
      Screens.WantToHost = 0;
      Game.HVK_HostIP.clear();
    }
    // Must be set before MatchStart(), which puts the entry of this number into the match and
    // sends its record.
    Game.PlayerNumber = std::to_string(own);
    // Replaces the sequence drawn by the network start with one of O pieces only, so each run sees
    // the same pieces.
    Game.RaceString = std::string(1000, 'O');
    MatchStart();
    net.ClearSent();
  }
  // Player i's record with a new state arrives (as the match of i sends it) and a frame takes it.
  void Says(int i, const std::string& state) {
    // A copy is changed, not the roster: the entry takes the new state only when the frame reads
    // the message, as it would for a real player.
    lan e = Game.LanType[i];
    e.State = state;
    // Only "Ready" means being back in the lobby; "In game", "Lost" and "Winner" all belong to a
    // running match.
    e.GameMode = state == "Ready" ? 0 : 1;
    // The sender must be i itself, because a record for an entry other than the sender's is
    // ignored.
    net.Queue(STATUS_SEND, i, LanRecord("", e));
    MatchFrame();
  }
  static void Frames(int n) {
    for (int k = 0; k < n; ++k) MatchFrame();
  }
  // The own state records sent with code 24, by their state field.
  std::vector<std::string> OwnStatesSent() const {
    std::vector<std::string> out;
    // Fields count from 1: in "1,P1,In game,1,0,0,1; " the third is "In game".
    for (const std::string& r : net.SentData(STATUS_SEND)) out.push_back(darabolo(r, ",", 3));
    return out;
  }
  // Leaves out cells that hold nothing, so an empty result means that no piece is there to be
  // drawn.
  static std::vector<std::pair<int, int>> Drawn(const ElemCells& cells) {
    std::vector<std::pair<int, int>> out;
    for (const auto& c : cells)
      if (c) out.push_back({c->x, c->y});
    return out;
  }
};

TEST_F(Match_, TheStartCountsTheReadyEntriesAndPutsTheOwnPlayerInTheMatch) {
  StartAsHost("P1");
  Game.LanType[2] = lan{"2", "Anna", "Ready", 2, 1, 0, 0};
  Game.LanType[3] = lan{"0", "None", "Disconnected", 0, 0, 0, 1};
  Game.LanType[4] = lan{"4", "Dan", "In game", 4, 0, 0, 1};  // still in a match of its own
  MatchStart();
  // Only the host and Anna were "Ready". The disconnected entry and the one still in a match of
  // its own do not count.
  EXPECT_EQ(Game.PlayerNumbers, 2);
  EXPECT_EQ(Game.LanType[1].State, "In game");
  EXPECT_EQ(Game.LanType[1].GameMode, 1);
  EXPECT_EQ(net.SentAll().size(), 1u);
  EXPECT_EQ(net.SentData(STATUS_SEND), std::vector<std::string>{"1,P1,In game,1,0,0,1; "});
  EXPECT_EQ(Game.PalyaToPlayer[2].Id, "2");
  EXPECT_EQ(Game.PalyaToPlayer[2].Name, "Anna");
  // A host that was not "Ready" itself does not count itself.
  Game.LanType[1].State = "Lost";
  MatchStart();
  // Anna alone is counted now.
  EXPECT_EQ(Game.PlayerNumbers, 1);
}

// Each row: the own number, the roster at the start, what happens in order (a player's new
// state arriving, or "top" for the own board topping out), and the outcome on the own program.
struct ResultCase {
  const char* what;
  int own;
  Entries entries;
  std::vector<std::pair<int, std::string>> events;
  std::string state;
  // vegeJel is 0 while playing, 1 after the own top-out and 2 after a win. The others are the
  // expected LostPlayer, InGameMembers and TeamMembers.
  int vegeJel, lost, inGame, team;
};

TEST_F(Match_, WhoWinsFollowsTheOwnCopyOfTheRoster) {
  const Entry r1{"Ready", 1}, r2{"Ready", 2}, none{};
  // In these rows inGame is the number of players at the start less those lost, and the own player
  // wins exactly when it equals team. With three players and one opponent lost, 3 - 1 = 2 matches
  // two team members; if the team mate is lost instead, 2 stands against 1 and nobody wins. A solo
  // match has 1 against 0, so it never ends in a win.
  const ResultCase cases[] = {
      {"two teams, the other player tops out", 1, {r1, r2, none, none}, {{2, "In game"}, {2, "Lost"}},
       "Winner", 2, 1, 1, 1},
      {"two teams, the own board tops out", 1, {r1, r2, none, none}, {{2, "In game"}, {1, "top"}},
       "Lost", 1, 1, 1, 0},
      {"the other's record not yet in", 1, {r1, r2, none, none}, {}, "In game", 0, 0, 2, 1},
      {"two on team 1, the player of team 2 tops out", 1, {r1, r1, r2, none},
       {{2, "In game"}, {3, "In game"}, {3, "Lost"}}, "Winner", 2, 1, 2, 2},
      {"two on team 1, the team mate tops out first: nobody wins", 1, {r1, r1, r2, none},
       {{2, "In game"}, {3, "In game"}, {2, "Lost"}}, "In game", 0, 1, 2, 1},
      {"... then the player of team 2 too", 1, {r1, r1, r2, none},
       {{2, "In game"}, {3, "In game"}, {2, "Lost"}, {3, "Lost"}}, "Winner", 2, 2, 1, 1},
      {"a topped-out team mate stays lost when the other team loses", 2, {r1, r1, r2, none},
       {{1, "In game"}, {3, "In game"}, {2, "top"}, {3, "Lost"}}, "Lost", 1, 2, 1, 0},
      {"a solo match is never won", 1, {r1, none, none, none}, {}, "In game", 0, 0, 1, 0},
      {"all on one team, before the other's record", 1, {r1, r1, none, none}, {}, "In game", 0, 0, 2, 1},
      {"all on one team win once the others are in the match", 1, {r1, r1, none, none}, {{2, "In game"}},
       "Winner", 2, 0, 2, 2},
      {"one who left with Escape keeps the other team from winning", 1, {r1, r2, r2, none},
       {{2, "In game"}, {3, "In game"}, {2, "Ready"}, {3, "Lost"}}, "In game", 0, 1, 2, 1},
      {"2 against 2, the other team tops out", 3, {r1, r1, r2, r2},
       {{1, "In game"}, {2, "In game"}, {4, "In game"}, {1, "Lost"}, {2, "Lost"}}, "Winner", 2, 2, 2, 2},
      {"entries not ready at the start are no players", 1, {r1, r2, Entry{"Disconnected", 0}, Entry{"In game", 3}},
       {{2, "In game"}, {2, "Lost"}}, "Winner", 2, 1, 1, 1},
      {"one still lost in the previous match is no loser of this one", 1, {r1, r2, Entry{"Lost", 3}, none},
       {{2, "In game"}}, "In game", 0, 0, 2, 1},
      {"a winner stays the winner when another of its team tops out later", 1, {r1, r1, r2, none},
       {{2, "In game"}, {3, "In game"}, {3, "Lost"}, {2, "Lost"}}, "Winner", 2, 2, 1, 1},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(c.own, c.entries);
    for (const auto& [who, state] : c.events) {
      if (state == "top") {
        Game.VegeJel = 1;  // as the falling-piece control sets it
        MatchFrame();
      } else {
        Says(who, state);
      }
    }
    // Extra frames give a result that has already been announced the chance to be sent again,
    // which the counts below would show.
    Frames(2);
    EXPECT_EQ(Game.LanType[c.own].State, c.state);
    EXPECT_EQ(Game.VegeJel, c.vegeJel);
    EXPECT_EQ(Game.LostPlayer, c.lost);
    EXPECT_EQ(Game.InGameMembers, c.inGame);
    EXPECT_EQ(Game.TeamMembers, c.team);
    const std::vector<std::string> states = OwnStatesSent();
    // The state alone would not reveal a result sent in every frame, so the announcements are
    // counted.
    EXPECT_EQ(std::count(states.begin(), states.end(), "Winner"), c.state == "Winner" ? 1 : 0);
    EXPECT_EQ(std::count(states.begin(), states.end(), "Lost"), c.vegeJel == 1 ? 1 : 0);
  }
}

TEST_F(Match_, TheLoserMarkComesInTheFrameOfTheRecordAndTheWinnerMarkInTheNext) {
  Begin(1, {Entry{"Ready", 1}, Entry{"Ready", 2}, Entry{}, Entry{}});
  Says(2, "In game");
  // This one frame takes the record, draws the loser's mark and turns the own state to "Winner",
  // but the winner's mark does not appear until the following frame.
  Says(2, "Lost");
  Shot s = Grab();
  EXPECT_TRUE(ImageAt(s, Screens.LooserImage, 240, 100));
  EXPECT_FALSE(ImageAt(s, Screens.WinnerImage, 0, 100));
  EXPECT_TRUE(TextAt(s, "Lostplayer:1 ", 900, 600));
  EXPECT_TRUE(TextAt(s, "InGameMembers:1", 900, 650));
  EXPECT_TRUE(TextAt(s, "TeamMembers:1 ", 900, 585));
  EXPECT_EQ(Game.LanType[1].State, "Winner");
  MatchFrame();
  s = Grab();
  EXPECT_TRUE(ImageAt(s, Screens.WinnerImage, 0, 100));
  EXPECT_TRUE(ImageAt(s, Screens.LooserImage, 240, 100));
  // Slot 3 has no player, so the loser's mark must not appear there as well.
  EXPECT_FALSE(ImageAt(s, Screens.LooserImage, 480, 100));
}

TEST_F(Match_, ResultMarksLieOverTheSlotThatShowsThePlayer) {
  struct Case {
    // The own board lies at 0, and the other players follow in ascending order at 240, 480 and
    // 720. For own number 4, player 1 is at 240 and player 3 at 720; for own number 2, player 3 is
    // at 480.
    int own, loser, x;
  } cases[] = {{1, 2, 240}, {2, 1, 240}, {3, 4, 720}, {4, 3, 720}, {4, 1, 240}, {2, 3, 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE("own " + std::to_string(c.own) + ", loser " + std::to_string(c.loser));
    Entries all{Entry{"Ready", 1}, Entry{"Ready", 2}, Entry{"Ready", 3}, Entry{"Ready", 4}};
    Begin(c.own, all);
    Says(c.loser, "Lost");
    const Shot s = Grab();
    EXPECT_TRUE(ImageAt(s, Screens.LooserImage, c.x, 100));
    // The three other places are checked too, so a mark drawn over more than one slot is found.
    for (int x : {0, 240, 480, 720})
      if (x != c.x) {
        EXPECT_FALSE(ImageAt(s, Screens.LooserImage, x, 100)) << x;
      }
  }
}

TEST_F(Match_, TheWinIsAnnouncedOnceAndAgainOnlyAfterARecordOverwroteIt) {
  Begin(2, {Entry{"Ready", 1}, Entry{"Ready", 2}, Entry{}, Entry{}});
  Says(1, "In game");
  Says(1, "Lost");
  // Enough frames to show that the win is not sent again while the own entry still says "Winner".
  Frames(20);
  EXPECT_EQ(OwnStatesSent(), std::vector<std::string>{"Winner"});
  // The host's roster, sent from its lobby, holds an older state of the own entry.
  net.Queue(STAT_SEND, 1,
            Record("1", "P1", "Lost", 1, 0, 1, 1) + Record("2", "P2", "In game", 2, 0, 0, 1) +
                Record("0", "Not Connected", "None", 0) + Record("0", "Not Connected", "None", 0));
  Frames(20);
  // The roster put the own entry back to "In game", so the win was found and announced a second
  // time. After that the entry said "Winner" again and the remaining frames sent nothing.
  EXPECT_EQ(OwnStatesSent(), (std::vector<std::string>{"Winner", "Winner"}));
  EXPECT_EQ(Game.LanType[2].State, "Winner");
}

TEST_F(Match_, ATopOutIsAnnouncedOnceAndTheOwnPieceStops) {
  Begin(1, {Entry{"Ready", 1}, Entry{"Ready", 2}, Entry{}, Entry{}});
  Says(2, "In game");
  // Every row filled but column 0: no piece can enter, none is full.
  for (int r = 0; r < PALYA_H; ++r)
    for (int c = 1; c < PALYA_W; ++c) Game.Palya1[c][r] = "U";
  // The board was written directly, so its drawn cells have to be rebuilt from it.
  PalyaDraw(Game.Palya1Elem, 0, Game.Palya1);
  // The limit of 200 frames lets the test fail at the assertion below, where it would otherwise
  // run forever if the top-out never came.
  for (int k = 0; k < 200 && Game.VegeJel == 0; ++k) {
    clock.Advance(100);
    MatchFrame();
  }
  ASSERT_EQ(Game.VegeJel, 1);
  const int piece = Game.AktRaceDarab;
  const auto cells = Drawn(Game.Elem);
  // Far longer than a fall step takes, so a piece that could still move would have done so.
  clock.Advance(5000);
  Frames(30);
  EXPECT_EQ(Game.AktRaceDarab, piece);
  EXPECT_EQ(Drawn(Game.Elem), cells);
  EXPECT_EQ(OwnStatesSent(), std::vector<std::string>{"Lost"});
  EXPECT_EQ(Game.LanType[1].State, "Lost");
  EXPECT_TRUE(ImageAt(Grab(), Screens.LooserImage, 0, 100));
}

// Each row: the team of the player who sends 2 rows, the own state of play, whether they come.
struct PenaltyCase {
  const char* what;
  // 5 is no valid player number and 0 means no sender; both must bring no rows.
  int from;
  int vegeJel;
  bool applied;
};

TEST_F(Match_, PenaltyRowsComeOnlyFromAnotherTeamWhileTheOwnBoardPlays) {
  const PenaltyCase cases[] = {
      {"another team, playing", 3, 0, true},
      {"a team mate", 2, 0, false},
      {"another team after the own top-out", 3, 1, false},
      {"another team after the own win", 3, 2, false},
      {"no player", 5, 0, false},
      {"nobody", 0, 0, false},
  };
  for (const PenaltyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(1, {Entry{"Ready", 1}, Entry{"Ready", 1}, Entry{"Ready", 2}, Entry{}});
    // Lets the first piece and its messages pass, so that the sent messages checked later come
    // only from the penalty.
    MatchFrame();
    net.ClearSent();
    Game.VegeJel = c.vegeJel;
    // A marker text, to tell whether the frame stored the message's payload.
    Game.uzi = "none";
    net.Queue(SZOPATAS_SEND, c.from, "2");
    MatchFrame();
    // The payload is stored even when the rows are refused; only a message without a sender leaves
    // the marker in place.
    EXPECT_EQ(Game.uzi, c.from != 0 ? "2" : "none");
    EXPECT_EQ(net.Waiting(SZOPATAS_SEND), 0);
    int garbage = 0;
    for (int r = 0; r < PALYA_H; ++r)
      for (int c2 = 0; c2 < PALYA_W; ++c2) garbage += Game.Palya1[c2][r] == "U" ? 1 : 0;
    // Each penalty row fills 8 of the 9 columns, so two rows give 16 blocks.
    EXPECT_EQ(garbage, c.applied ? 16 : 0);
    if (c.applied) {
      // The rows come in at the bottom, 16 and 17. Both edge columns are filled, so the gap lies
      // somewhere between them.
      for (int r : {16, 17}) {
        EXPECT_EQ(Game.Palya1[0][r], "U");
        EXPECT_EQ(Game.Palya1[8][r], "U");
      }
      EXPECT_EQ(net.SentData(PALYA_SEND), std::vector<std::string>{PalyaMessage()});
      // Drawn in this very frame.
      EXPECT_TRUE(ImageAt(Grab(), Game.UImage, 0, 17 * 24));
    } else {
      EXPECT_TRUE(net.SentData(PALYA_SEND).empty());
    }
  }
}

TEST_F(Match_, TheFirstFrameSpawnsThePieceAndEveryCellIsDrawnWhereItIs) {
  Begin(1, {Entry{"Ready", 1}, Entry{"Ready", 2}, Entry{"Ready", 3}, Entry{}});
  // Set after Begin(), which fills in a sequence of its own. The first two letters give the
  // current piece and the next one different shapes.
  Game.RaceString = "TI" + std::string(998, 'O');
  MatchFrame();
  EXPECT_EQ(Game.AktRaceDarab, 1);
  EXPECT_EQ(Game.AktTip, "T");
  ASSERT_FALSE(net.SentData(ELEM_SEND).empty());
  EXPECT_EQ(darabolo(net.SentData(ELEM_SEND)[0], ELEM_SEP, 2), "T");
  // Let it fall onto the screen.
  for (int k = 0; k < 4; ++k) {
    clock.Advance(600);
    MatchFrame();
  }
  // Player 2's piece and board, and player 3's board with one garbage block at the bottom.
  net.Queue(ELEM_SEND, 2, "2\xA4T\xA4" "1\xA4" "4\xA4" "0\xA4" "5\xA4-1\xA4" "5\xA4" "0\xA4" "5\xA4" "1");
  std::string board3 = "3" + std::string(162, ' ');
  // After the leading player number, cells run row by row, 9 to a row, so this is column 4 of row
  // 17.
  board3[1 + 17 * 9 + 4] = 'U';
  net.Queue(PALYA_SEND, 3, board3);
  MatchFrame();
  const Shot s = Grab();
  for (const auto& cells : {Game.Elem, Game.Next1Elements, Game.RemoteElements2}) {
    for (const auto& c : cells) {
      ASSERT_TRUE(c);
      // Cells above the top edge have a negative y and leave nothing in the picture to compare.
      if (c->y >= 0) {
        EXPECT_TRUE(ImageAt(s, c->ElementImage, c->x, c->y)) << c->x << "," << c->y;
      }
    }
  }
  // The message holds the column and row pairs 4,0 then 5,-1 then 5,0 then 5,1. Player 2's board
  // starts at x = 240 and a cell is 24 wide, so column 4 gives 240 + 96 = 336 and row -1 gives
  // -24.
  EXPECT_EQ(Drawn(Game.RemoteElements2), (std::vector<std::pair<int, int>>{{336, 0}, {360, -24}, {360, 0}, {360, 24}}));
  EXPECT_TRUE(ImageAt(s, Game.UImage, 480 + 4 * 24, 17 * 24));
  // The board was the last message taken, so its text is the one kept.
  EXPECT_EQ(Game.uzi, board3);
}

TEST_F(Match_, APieceMessageOfTheOwnNumberIsNotDrawn) {
  Begin(2, {Entry{"Ready", 1}, Entry{"Ready", 2}, Entry{}, Entry{}});
  net.Queue(ELEM_SEND, 2, "2\xA4T\xA4" "1\xA4" "4\xA4" "0\xA4" "5\xA4-1\xA4" "5\xA4" "0\xA4" "5\xA4" "1");
  MatchFrame();
  // The own piece comes from the own control; a message under the own number must not put a second
  // copy into any of the three remote slots.
  for (int slot = 2; slot <= 4; ++slot) EXPECT_TRUE(Drawn(RemotePieceCells(slot)).empty()) << slot;
}

TEST_F(Match_, APauseFromAnyPlayerStopsTheOwnGravityAndShowsNothing) {
  Begin(1, {Entry{"Ready", 1}, Entry{"Ready", 2}, Entry{}, Entry{}});
  MatchFrame();
  // From an id that is no player: taken, nothing paused.
  net.Queue(PAUSE_SEND, 7, "7");
  MatchFrame();
  EXPECT_EQ(net.Waiting(PAUSE_SEND), 0);
  EXPECT_EQ(Game.PauseNyom, 0);
  net.Queue(PAUSE_SEND, 2, "2");
  MatchFrame();
  // The mark holds the number of the player who paused, not just a yes or no.
  EXPECT_EQ(Game.PauseNyom, 2);
  const int y = Game.ElemY;
  // Ten periods in which a running match would have moved the piece down each time.
  for (int k = 0; k < 10; ++k) {
    clock.Advance(600);
    MatchFrame();
  }
  EXPECT_EQ(Game.ElemY, y);
  // Resumed: the time that went by while paused gives one step, not one per period.
  net.Queue(PAUSE_SEND, 2, "0");
  MatchFrame();
  EXPECT_EQ(Game.PauseNyom, 0);
  EXPECT_EQ(Game.ElemY, y + 1);
  clock.Advance(600);
  MatchFrame();
  // Gravity is back to its normal pace: one period, one row.
  EXPECT_EQ(Game.ElemY, y + 2);
}

TEST_F(Match_, StatusTextsSayWhoIsInTheMatchAndWhere) {
  Begin(1, {Entry{"Ready", 1}, Entry{"Ready", 2}, Entry{}, Entry{}});
  Game.HVK_HostIP = "10.0.0.5";
  MatchFrame();
  Shot s = Grab();
  EXPECT_TRUE(TextAt(s, "HostIp:10.0.0.5 ", 0, 600));
  EXPECT_TRUE(TextAt(s, "PlayerNum:1 ", 0, 700));
  EXPECT_TRUE(TextAt(s, "TeamMembers:1 ", 900, 585));
  EXPECT_TRUE(TextAt(s, "Lostplayer:0 ", 900, 600));
  // Player 2 still says "Ready", yet counts here, because the number comes from the start of the
  // match less those lost.
  EXPECT_TRUE(TextAt(s, "InGameMembers:2", 900, 650));
  EXPECT_TRUE(TextAt(s, "1:In game ", 900, 670));
  EXPECT_TRUE(TextAt(s, "1 ", 1000, 670));
  EXPECT_TRUE(TextAt(s, "2:Ready ", 900, 690));
  EXPECT_TRUE(TextAt(s, "Null", 1000, 690));
  EXPECT_TRUE(TextAt(s, "0:None ", 900, 710));
  EXPECT_TRUE(TextAt(s, "0:None ", 900, 730));

  // On a joiner the host's address is not known.
  Begin(2, {Entry{"Ready", 1}, Entry{"Ready", 2}, Entry{}, Entry{}});
  MatchFrame();
  s = Grab();
  // Begin() clears the address for any own number but 1, which leaves only the label.
  EXPECT_TRUE(TextAt(s, "HostIp: ", 0, 600));
  EXPECT_TRUE(TextAt(s, "PlayerNum:2 ", 0, 700));
}

TEST_F(Match_, ThePowerUpBarIsShownOnlyInTheBuyerMode) {
  ASSERT_TRUE(BuyerSetup());
  Begin(1, {Entry{"Ready", 1}, Entry{}, Entry{}, Entry{}});
  MatchFrame();
  // The last argument, 8, leaves the top rows of the icon out of the comparison.
  EXPECT_FALSE(ImageAt(Grab(), Screens.WormImage, 420, 708, 716 - 708));
  Screens.BuyerMode = 1;
  MatchFrame();
  const Shot s = Grab();
  const std::pair<TImagePtr, int> bar[] = {
      {Screens.BlindImage, 0},  {Screens.AntiBlindImage, 60}, {Screens.SlowerImage, 120},  {Screens.FasterImage, 180},
      {Screens.WindImage, 240}, {Screens.ConfuseImage, 300},  {Screens.NotMoreImage, 360}, {Screens.WormImage, 420}};
  // Below the line "PlayerNum:", which is written over the bar's top.
  for (const auto& [image, x] : bar) EXPECT_TRUE(ImageAt(s, image, x, 708, 716 - 708)) << x;
}

TEST_F(Match_, LobbyMessagesAndClientEventsWaitForTheLobby) {
  Begin(1, {Entry{"Ready", 1}, Entry{"Ready", 2}, Entry{}, Entry{}});
  net.Queue(START_SEND, 1, std::string(1000, 'I'));
  net.Queue(PLAYERNUMBER_SEND, 1, "3");
  net.Queue(JOIN_SEND, 3, "Cleo");
  net.QueueNewClient(3, "Cleo");
  net.QueueDisconnect(2);
  Frames(3);
  // The casts give all elements of the braced list one type, which the loop needs to deduce it.
  for (int code : {START_SEND, PLAYERNUMBER_SEND, JOIN_SEND, int(RecordingNet::NEW_CLIENT),
                   int(RecordingNet::DISCONNECT)})
    EXPECT_EQ(net.Waiting(code), 1) << code;
  EXPECT_EQ(Game.PlayerNumber, "1");
}

// Each row: how the match stood when Escape came, and what the own entry books.
struct EndCase {
  const char* what;
  std::string state;
  int vegeJel;
  // What the end of the match adds to each count, not the totals.
  int wins, losses;
};

TEST_F(Match_, EscapeBooksTheResultAnnouncesItAndResetsForTheNextMatch) {
  // Leaving while still playing counts as a loss, just like a top-out.
  const EndCase cases[] = {
      {"still playing", "In game", 0, 0, 1},
      {"after winning", "Winner", 2, 1, 0},
      {"after topping out", "Lost", 1, 0, 1},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(1, {Entry{"Ready", 1}, Entry{"Ready", 2}, Entry{}, Entry{}});
    // Starting from 4 and 5 shows that the results are added to and survive the reset: a win gives
    // 5 and 5, a loss 4 and 6.
    Game.LanType[1].WinNumber = 4;
    Game.LanType[1].LostNumber = 5;
    // Another player's match mark is set so that the reset can be seen to cover the whole roster.
    Game.LanType[2].GameMode = 1;
    MatchFrame();
    Game.LanType[1].State = c.state;
    Game.VegeJel = c.vegeJel;
    MatchFrame();
    net.ClearSent();
    const std::string race = Game.RaceString;
    // Several presses waiting before Match() count as one: they end the match but must not carry
    // over and end the program.
    PressKey(KEY_ESCAPE);
    PressKey(KEY_ESCAPE);
    PressKey(KEY_ESCAPE);
    const int updates = net.updates;
    Match();
    EXPECT_EQ(net.updates, updates);  // no frame ran
    EXPECT_EQ(EndOfMatch(), SCREEN_DONE);
    const auto& sent = net.SentAll();
    // The order matters: the first record books the result with the match's final state and
    // GameMode still 1, the second reports "Ready" with GameMode 0 and the same totals.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, WIN_SEND);
    EXPECT_EQ(sent[0].data, Record("1", "P1", c.state, 1, 4 + c.wins, 5 + c.losses, 1));
    EXPECT_EQ(sent[1].code, STATUS_SEND);
    EXPECT_EQ(sent[1].data, Record("1", "P1", "Ready", 1, 4 + c.wins, 5 + c.losses, 0));
    EXPECT_EQ(Game.VegeJel, 0);
    EXPECT_EQ(Game.NincsElem, 1);
    EXPECT_EQ(Game.AktRaceDarab, 0);
    // The match ran on a sequence of O pieces only, so a different one shows that the reset drew
    // anew.
    EXPECT_NE(Game.RaceString, race);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(Game.LanType[i].GameMode, 0) << i;
    for (int r = 0; r < PALYA_H; ++r)
      for (int col = 0; col < PALYA_W; ++col) EXPECT_EQ(Game.Palya1[col][r], " ");
  }
}

TEST_F(Match_, AFurtherEscapeDuringTheEndOfTheMatchEndsTheProgram) {
  Begin(1, {Entry{"Ready", 1}, Entry{}, Entry{}, Entry{}});
  MatchFrame();
  PressKey(KEY_ESCAPE);
  Match();
  // Pressed after Match() has returned, so it is not swallowed with the press that ended the
  // match.
  PressKey(KEY_ESCAPE);  // while the result is booked
  EXPECT_EQ(EndOfMatch(), SCREEN_ENDS_PROGRAM);
  // The loss is booked and sent in full before the program ends.
  EXPECT_EQ(Game.LanType[1].LostNumber, 1);
  EXPECT_EQ(net.SentData(WIN_SEND).size(), 1u);
}

TEST_F(Match_, TheProgramGoesFromLobbyToMatchAndBackUntilEscapeInTheLobby) {
  StartAsHost("P1");
  int lobbyFrames = 0, matchFrames = 0;
  SetMenuFrameHook([&] {
    ++lobbyFrames;
    // Clicked while the first frame is shown, so the second frame handles it and starts the match.
    if (lobbyFrames == 1) Click(On(Screens.StartGomb, 100, 650));
    if (lobbyFrames == 3) PressKey(KEY_ESCAPE);
  });
  SetMatchFrameHook([&] {
    if (++matchFrames == 3) PressKey(KEY_ESCAPE);
  });
  LobbyAndMatchLoop();
  EXPECT_EQ(lobbyFrames, 3);  // two before the match, one after
  EXPECT_EQ(matchFrames, 3);
  EXPECT_EQ(Game.LanType[1].LostNumber, 1);  // a solo match counts as a loss
  EXPECT_EQ(Game.LanType[1].State, "Ready");
  const std::vector<int> codes = net.SentCodes();
  // Guards the positions read below, and asks for at least one message from play between the two
  // at the start and the two at the end.
  ASSERT_GE(codes.size(), 5u);
  EXPECT_EQ(codes.front(), START_SEND);
  // The own "In game" record follows the sequence at once; at the end the result comes before the
  // return to "Ready".
  EXPECT_EQ(codes[1], STATUS_SEND);
  EXPECT_EQ(codes[codes.size() - 2], WIN_SEND);
  EXPECT_EQ(codes.back(), STATUS_SEND);
}

}  // namespace

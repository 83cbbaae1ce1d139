// The network start and the lobby on the recording network: the host's roster work, every
// player's messages, the table as drawn, teams, Start and Reset, and Escape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input.h"
#include "test_match_fixture.h"

namespace {

// Drives the lobby against a recording network and checks three results: the roster in
// Game.LanType, the messages sent and the picture drawn. A test first enters as host or joiner,
// then queues messages or clicks, and runs single frames with Frames() or the whole Lobby() loop.
// Queued input takes effect only when a frame runs, so the checks come after it. The roster is
// shared state that tests may also write directly to set up a situation, and rows in the table and
// in clicks follow from the entry's index.
class Lobby_ : public LobbyMatchTest {
 protected:
  // Runs n lobby frames, none of which may start the match.
  static void Frames(int n) {
    // A failed ASSERT_EQ returns from Frames only, so the calling test still goes on to its own
    // checks.
    for (int i = 0; i < n; ++i) ASSERT_EQ(LobbyFrame(), FRAME_GOES_ON) << "frame " << i;
  }
  static std::pair<int, int> StartButton() { return On(Screens.StartGomb, 100, 650); }
  static std::pair<int, int> ResetButton() { return On(Screens.ResetGomb, 700, 100); }
  // The icon's picture depends on the current team, so this must be called again after each change
  // of team. The row is taken at 50 * number, while the checks of the drawn icon use 50 * number -
  // 5: 50 and 45 for player 1.
  static std::pair<int, int> OwnTeamIcon() {
    const int team = Game.LanType[OwnNumber()].Team;
    return On(Screens.TeamImage[team], 400, 50 * OwnNumber());
  }
  static std::vector<int> Teams() {
    std::vector<int> t;
    for (int i = 1; i <= 4; ++i) t.push_back(Game.LanType[i].Team);
    return t;
  }
};

TEST_F(Lobby_, NetworkStartOfAHostOpensThePortAndEntersItAsPlayer1) {
  net.hostAddress = "192.168.1.7";
  StartAsHost("Zoe");
  EXPECT_EQ(net.namesSet, std::vector<std::string>{"Zoe"});
  EXPECT_EQ(net.hostPorts, std::vector<int>{22233});
  EXPECT_EQ(Game.HVK_HostIP, "192.168.1.7");
  EXPECT_EQ(Game.PlayerNumber, "1");
  EXPECT_EQ(Game.KellKuldeni, 1);
  // Comparing the record strings checks all seven fields at once: id, name, state, team, wins,
  // losses and GameMode.
  EXPECT_EQ(Record("1", "Zoe", "Ready", 1), LanRecord("", Game.LanType[1]));
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(LanRecord("", Game.LanType[i]), "0,Not Connected,None,0,0,0,0; ") << i;
  // The new-match reset ran: a sequence is drawn and the first piece is due.
  EXPECT_EQ(Game.RaceString.size(), 1000u);
  EXPECT_EQ(Game.NincsElem, 1);
  EXPECT_EQ(Game.AktRaceDarab, 0);
  EXPECT_TRUE(net.SentAll().empty());
}

TEST_F(Lobby_, AFailedHostingStillEntersTheHostAsPlayer1) {
  // Even when hosting reports failure, the host's number and its "Ready" entry are set, so neither
  // depends on that result.
  net.hostResult = 0;
  StartAsHost();
  EXPECT_EQ(Game.PlayerNumber, "1");
  EXPECT_EQ(Game.LanType[1].State, "Ready");
}

TEST_F(Lobby_, NetworkStartOfAJoinerOnlyNamesItself) {
  Screens.start = 1;
  StartAsJoiner("Anna");
  EXPECT_EQ(net.namesSet, std::vector<std::string>{"Anna"});
  EXPECT_TRUE(net.hostPorts.empty());
  EXPECT_EQ(Game.HVK_HostIP, "");
  EXPECT_EQ(Game.PlayerNumber, "");
  // Index 0 is checked too: a joiner has no number yet, and an empty number must not lead to a
  // write into that entry.
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(LanRecord("", Game.LanType[i]), "0,Not Connected,None,0,0,0,0; ") << i;
  // A joiner draws a sequence of its own as well; the one the host sends at Start replaces it.
  EXPECT_EQ(Game.RaceString.size(), 1000u);
}

TEST_F(Lobby_, ALoneHostSeesItselfReadyOnTeam1AndThreeEmptyEntries) {
  StartAsHost("Player");
  Frames(1);
  EXPECT_EQ(net.updates, 1);
  const Shot s = Grab();
  // The first element names std::pair so that the type of the braced list can be deduced; the
  // others convert to it. Without it the loop would not compile.
  for (auto [text, x] : {std::pair{"ID", 10}, {"Name", 50}, {"Win/Lost", 210}, {"State", 320}})
    EXPECT_TRUE(TextAt(s, text, x, 20));
  EXPECT_TRUE(TextAt(s, "1 ", 10, 50));
  EXPECT_TRUE(TextAt(s, "Player ", 50, 50));
  EXPECT_TRUE(TextAt(s, "0/0 ", 230, 50));
  EXPECT_TRUE(TextAt(s, "Ready ", 320, 50));
  EXPECT_TRUE(ImageAt(s, Screens.TeamImage[1], 400, 45));
  for (int i = 2; i <= 4; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_TRUE(TextAt(s, "0 ", 10, 50 * i));
    EXPECT_TRUE(TextAt(s, "Not Connected ", 50, 50 * i));
    EXPECT_TRUE(TextAt(s, "0/0 ", 230, 50 * i));
    EXPECT_TRUE(TextAt(s, "None ", 320, 50 * i));
    // The team of an empty entry is 0, so all four icons are tried in its row to show that none
    // stands in for it.
    for (int t = 1; t <= 4; ++t) EXPECT_FALSE(ImageAt(s, Screens.TeamImage[t], 400, 50 * i - 5)) << "team " << t;
  }
  // The second list shows id and state at y = 600 + 20 * i: 620 for the host and 640 to 680 for
  // the three empty entries.
  EXPECT_TRUE(TextAt(s, "1:Ready ", 900, 620));
  for (int y : {640, 660, 680}) EXPECT_TRUE(TextAt(s, "0:None ", 900, y));
  EXPECT_TRUE(ImageAt(s, Screens.StartGomb, 100, 650));
  EXPECT_TRUE(ImageAt(s, Screens.ResetGomb, 700, 100));
}

TEST_F(Lobby_, ATeamIconIsDrawnOnlyForAnEntryThatIsReady) {
  StartAsHost("Player");
  // "Ready" comes last as the counter-check: the icons then appear at the places where the other
  // states found nothing.
  const struct {
    const char* state;
    bool icon;
  } cases[] = {{"In game", false}, {"Lost", false}, {"Winner", false}, {"Disconnected", false}, {"Ready", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    // Entry i is put on team i, so each row expects a different picture and an icon drawn in the
    // wrong row is noticed.
    for (int i = 2; i <= 4; ++i) Game.LanType[i] = lan{std::to_string(i), "P", c.state, i, 0, 0, 0};
    Frames(1);
    const Shot s = Grab();
    for (int i = 2; i <= 4; ++i)
      EXPECT_EQ(static_cast<bool>(ImageAt(s, Screens.TeamImage[i], 400, 50 * i - 5)), c.icon) << i;
    EXPECT_TRUE(ImageAt(s, Screens.TeamImage[1], 400, 45));
  }
}

TEST_F(Lobby_, TheTableBackgroundIsBlendedAtFourFifthsAndTheDrawingStateRestored) {
  StartAsHost();
  // Known values are set first, because the check after the frame only means something if the
  // table's own blending differs from them.
  SetBlend(SOLIDBLEND);
  SetAlpha(1.0f);
  Frames(1);
  EXPECT_EQ(GetBlend(), SOLIDBLEND);
  EXPECT_EQ(GetAlpha(), 1.0f);
  // A spot of the table with no text and nothing behind it but black.
  const int ix = 440, iy = 150;
  // The point must be fully opaque. With partial alpha in the image itself, the factor would no
  // longer be 0.8 alone.
  ASSERT_EQ(Screens.ConnectTableImage->Alpha(ix, iy), 255);
  // The table lies at 1,1 on the screen, so image point 440,150 is read back at 441,151.
  const uint32_t want = ColourOf(Screens.ConnectTableImage, ix, iy), got = Grab().At(1 + ix, 1 + iy);
  for (int shift : {16, 8, 0}) {
    // Over black only the table's share remains: a channel of 200 should come out as 160, with 2
    // allowed for rounding.
    const int w = (want >> shift) & 255, g = (got >> shift) & 255;
    EXPECT_NEAR(g, w * 0.8, 2.0) << "channel at bit " << shift;
  }
}

TEST_F(Lobby_, AJoinerHasNoButtonsAndNoIconBeforeItsNumber) {
  StartAsJoiner();
  // A click where the own icon would be tested without a number: entry 0's place.
  Click(420, 20);
  Frames(1);
  const Shot s = Grab();
  EXPECT_FALSE(ImageAt(s, Screens.StartGomb, 100, 650));
  EXPECT_FALSE(ImageAt(s, Screens.ResetGomb, 700, 100));
  EXPECT_TRUE(TextAt(s, "0:None ", 900, 620));
  // A team choice would have sent a record, so silence shows that the click did not reach entry 0.
  EXPECT_TRUE(net.SentAll().empty());
}

TEST_F(Lobby_, TheOwnTeamIconCyclesThroughTheFourTeamsSendingEachChoice) {
  StartAsHost("Player");
  std::vector<int> teams;
  for (int k = 0; k < 4; ++k) {
    // The point is worked out anew for each click, because the previous one changed the picture
    // that has to be hit.
    Click(OwnTeamIcon());
    Frames(1);
    teams.push_back(Game.LanType[1].Team);
    MoveTo(1010, 5);  // the cursor off the icon
    Frames(1);
    EXPECT_TRUE(ImageAt(Grab(), Screens.TeamImage[Game.LanType[1].Team], 400, 45)) << "click " << k;
  }
  EXPECT_EQ(teams, (std::vector<int>{2, 3, 4, 1}));
  // Eight frames ran but only four records went out: a click counts for one frame, and a frame
  // without one sends nothing.
  EXPECT_EQ(net.SentData(TEAM_SEND),
            (std::vector<std::string>{Record("1", "Player", "Ready", 2), Record("1", "Player", "Ready", 3),
                                      Record("1", "Player", "Ready", 4), Record("1", "Player", "Ready", 1)}));
  // A click beside the icon changes nothing.
  Click(OnTransparent(Screens.TeamImage[1], 400, 50));
  Frames(1);
  // The click fell on a transparent point of the icon, so the hit test goes by the picture's
  // visible pixels and not by its rectangle.
  EXPECT_EQ(Game.LanType[1].Team, 1);
  EXPECT_EQ(net.SentData(TEAM_SEND).size(), 4u);
}

TEST_F(Lobby_, AJoinersIconIsTestedInItsOwnRowAndATeamWithoutAnIconCannotBeClicked) {
  StartAsJoiner();
  net.Queue(PLAYERNUMBER_SEND, 1, "3");
  Frames(1);
  ASSERT_EQ(Game.PlayerNumber, "3");
  // The number alone fills no entry; until a roster arrives the entry is empty, so the test writes
  // it to have an icon in row 3.
  Game.LanType[3] = lan{"3", "Anna", "Ready", 3, 0, 0, 0};
  Click(On(Screens.TeamImage[3], 400, 150));
  Frames(1);
  EXPECT_EQ(Game.LanType[3].Team, 4);
  EXPECT_EQ(net.SentData(TEAM_SEND), std::vector<std::string>{Record("3", "Anna", "Ready", 4)});

  // A team number that no icon shows, as a peer's record may carry: no icon, nothing to click.
  net.ClearSent();
  Game.LanType[3].Team = 9;
  // The point is taken from icon 1, since OwnTeamIcon() would look up a picture for team 9.
  Click(On(Screens.TeamImage[1], 400, 150));
  Frames(1);
  EXPECT_EQ(Game.LanType[3].Team, 9);
  EXPECT_TRUE(net.SentAll().empty());
  for (int t = 1; t <= 4; ++t) EXPECT_FALSE(ImageAt(Grab(), Screens.TeamImage[t], 400, 145)) << t;
}

TEST_F(Lobby_, ANewcomerGetsItsNumberThenTheRosterThenTheRosterWithItsName) {
  StartAsHost("Player");
  // The library's name differs from the name the player sends, so the two rosters show which one
  // was used at each step.
  net.names[2] = "Ox-net User 2";
  net.QueueNewClient(2, "Anna");
  net.Queue(JOIN_SEND, 2, "Anna");
  // Cleared by hand so that the check after the frame shows the newcomer's arrival setting it
  // again.
  Game.KellKuldeni = 0;
  Frames(1);
  const auto& sent = net.SentAll();
  // One frame handles both the arrival and the name, in that order: the number and a first roster
  // for the arrival, then a second roster for the name.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].code, PLAYERNUMBER_SEND);
  EXPECT_EQ(sent[0].data, "2");
  EXPECT_EQ(sent[0].onlyTo, 2);
  EXPECT_EQ(sent[0].notTo, 0);
  const std::string empty = "0,Not Connected,None,0,0,0,0; ";
  const std::string host = Record("1", "Player", "Ready", 1);
  EXPECT_EQ(sent[1].code, STAT_SEND);
  // The arrival leaves the team as it was, here 0; the name message then sets it to the player's
  // number, 2. A roster carries all four entries, empty ones included.
  EXPECT_EQ(sent[1].data, host + "2,Ox-net User 2,Ready,0,0,0,0; " + empty + empty);
  EXPECT_EQ(sent[2].code, STAT_SEND);
  EXPECT_EQ(sent[2].data, host + "2,Anna,Ready,2,0,0,0; " + empty + empty);
  for (const auto& m : {sent[1], sent[2]}) EXPECT_EQ(m.onlyTo + m.notTo, 0);
  EXPECT_EQ(Game.KellKuldeni, 1);
  EXPECT_TRUE(TextAt(Grab(), "Anna ", 50, 100));
}

TEST_F(Lobby_, ANewcomerTakingAFreedNumberStartsWithNoResultsAndKeepsTheEntrysTeamUntilItsName) {
  StartAsHost();
  Game.LanType[3] = lan{"0", "None", "Disconnected", 0, 0, 0, 1};
  Game.LanType[2] = lan{"2", "Bob", "Ready", 2, 5, 1, 0};
  net.names[2] = "Cleo";
  net.QueueNewClient(2, "Cleo");
  Frames(1);
  // The 5 wins and 1 loss of the former player are gone, but team 2 stays, because only the name
  // message sets a team.
  EXPECT_EQ(LanRecord("", Game.LanType[2]), "2,Cleo,Ready,2,0,0,0; ");
  EXPECT_EQ(Game.LanType[3].GameMode, 1);  // untouched
}

TEST_F(Lobby_, ANameIsCleanedAndAnEmptyOneBecomesTheLibrarysName) {
  // Commas and semicolons separate the fields and records of a roster, so they are dropped from
  // names, as is the control character. If nothing is left, the library's name is cleaned the same
  // way ("Ox,net" gives "Oxnet"), and if that is empty too, "Player" is used.
  struct Case {
    std::string sent, library, shown;
  } cases[] = {
      {"A,n;na", "x", "Anna"},
      {"", "Ox-net User 3", "Ox-net User 3"},
      {",;\x01", "Ox,net", "Oxnet"},
      {"", "", "Player"},
  };
  StartAsHost();
  for (const Case& c : cases) {
    net.names[3] = c.library;
    net.Queue(JOIN_SEND, 3, c.sent);
    Frames(1);
    EXPECT_EQ(Game.LanType[3].Name, c.shown) << "sent \"" << c.sent << "\"";
    // The name message fills id and team by itself: no arrival event was queued for player 3 here.
    EXPECT_EQ(Game.LanType[3].Id, "3");
    EXPECT_EQ(Game.LanType[3].Team, 3);
  }
}

TEST_F(Lobby_, ADisconnectEmptiesTheEntryButKeepsItsMatchMark) {
  StartAsHost("Player");
  Game.LanType[4] = lan{"4", "Dan", "In game", 2, 3, 4, 1};
  net.QueueDisconnect(4);
  Frames(1);
  // GameMode stays 1 while the other six fields go back to the values of a disconnected entry.
  EXPECT_EQ(LanRecord("", Game.LanType[4]), "0,None,Disconnected,0,0,0,1; ");
  EXPECT_EQ(net.SentData(STAT_SEND), std::vector<std::string>{Roster()});
  EXPECT_TRUE(TextAt(Grab(), "0:Disconnected ", 900, 680));
}

TEST_F(Lobby_, EventsAndNamesOfIdsOutsideTheJoinersNumbersAreTakenAndIgnored) {
  StartAsHost("Player");
  const auto before = Game.LanType;
  // 1 is the host itself, and the others lie outside 2 to 4. Using such an id as an index would
  // reach past the roster.
  for (int id : {1, 5, 9, -8, 250}) {
    net.names[id] = "Eve";
    net.QueueNewClient(id, "Eve");
    net.Queue(JOIN_SEND, id, "Eve");
    net.QueueDisconnect(id);
  }
  // Five frames, one for each id, are enough to take all fifteen queued events.
  Frames(5);
  EXPECT_TRUE(net.SentAll().empty());
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(LanRecord("", Game.LanType[i]), LanRecord("", before[i])) << i;
  EXPECT_EQ(net.Waiting(RecordingNet::NEW_CLIENT) + net.Waiting(JOIN_SEND) + net.Waiting(RecordingNet::DISCONNECT), 0);
}

TEST_F(Lobby_, AJoinerTakesNoHostWork) {
  StartAsJoiner();
  net.QueueNewClient(2, "x");
  net.Queue(JOIN_SEND, 2, "x");
  net.QueueDisconnect(3);
  Frames(2);
  EXPECT_TRUE(net.SentAll().empty());
  // The name message is left in the queue, not taken and dropped: a joiner does not read that
  // code.
  EXPECT_EQ(net.Waiting(JOIN_SEND), 1);
}

TEST_F(Lobby_, TheOwnNumberComesOnlyFromTheHost) {
  struct Case {
    int from;
    // The rows build on one another. Four bad messages leave the number empty, "3" from the host
    // is accepted, and the last one, from player 2, must not replace it. "1" is refused because
    // that number is the host's.
    std::string payload, number;
  } cases[] = {{3, "3", ""}, {1, "5", ""}, {1, "1", ""}, {1, "x", ""}, {1, "3", "3"}, {2, "2", "3"}};
  StartAsJoiner();
  for (const Case& c : cases) {
    net.Queue(PLAYERNUMBER_SEND, c.from, c.payload);
    Frames(1);
    EXPECT_EQ(Game.PlayerNumber, c.number) << "\"" << c.payload << "\" from " << c.from;
  }
}

TEST_F(Lobby_, RosterMessagesAreReadOneOfEachCodeAFrameInTheirOrder) {
  StartAsJoiner();
  Game.PlayerNumber = "2";
  Game.LanType[1] = lan{"1", "Host", "Ready", 1, 0, 0, 0};
  // In one frame: the host's roster (6), then the record of player 3 (24), which is read
  // after the roster and so overwrites its entry; a record of 9 and 11 for entry 4 before it.
  net.Queue(TEAM_SEND, 4, Record("4", "Dan", "Ready", 1));
  net.Queue(WIN_SEND, 4, Record("4", "Dan", "Ready", 2, 1, 0));
  net.Queue(STAT_SEND, 1,
            Record("1", "Host", "Ready", 1) + Record("2", "Anna", "Ready", 2) + Record("3", "Cleo", "Ready", 3) +
                Record("4", "Dan", "Ready", 4));
  net.Queue(STATUS_SEND, 3, Record("3", "Cleo", "Lost", 3, 0, 0, 1));
  Frames(1);
  EXPECT_EQ(LanRecord("", Game.LanType[3]), Record("3", "Cleo", "Lost", 3, 0, 0, 1));
  // Entry 4 went through team 1, then team 2 with one win, and ends with the roster's team 4 and
  // no wins, since the roster was read last of the three.
  EXPECT_EQ(LanRecord("", Game.LanType[4]), Record("4", "Dan", "Ready", 4));
  // A record for an entry not the sender's own, and a roster not from the host, change nothing.
  net.Queue(STATUS_SEND, 3, Record("2", "Mallory", "Winner", 2));
  net.Queue(STAT_SEND, 3, Record("1", "X", "None", 0) + Record("2", "X", "None", 0) + Record("3", "X", "None", 0) +
                              Record("4", "X", "None", 0));
  Frames(1);
  EXPECT_EQ(Game.LanType[2].Name, "Anna");
  EXPECT_EQ(Game.LanType[1].Name, "Host");
}

TEST_F(Lobby_, LeftoverBoardPiecePenaltyAndPauseMessagesAreDiscardedOneOfEachAFrame) {
  StartAsHost();
  Game.LanType[2] = lan{"2", "Anna", "In game", 2, 0, 0, 1};
  for (int k = 0; k < 2; ++k) {
    net.Queue(SZOPATAS_SEND, 2, "4");
    // The literal is split after \xA4 wherever a digit follows, because a hex escape would take
    // that digit as part of itself.
    net.Queue(ELEM_SEND, 2, "2\xA4T\xA4" "1\xA4" "4\xA4" "0\xA4" "5\xA4-1\xA4" "5\xA4" "0\xA4" "5\xA4" "1");
    // The sender's number is followed by 162 cells, row by row, 9 to a row. The last one is column
    // 8 of row 17, the cell checked below.
    net.Queue(PALYA_SEND, 2, "2" + std::string(161, ' ') + "U");
    net.Queue(PAUSE_SEND, 2, "2");
  }
  Frames(1);
  for (int code : {SZOPATAS_SEND, ELEM_SEND, PALYA_SEND, PAUSE_SEND}) EXPECT_EQ(net.Waiting(code), 1) << code;
  Frames(1);
  for (int code : {SZOPATAS_SEND, ELEM_SEND, PALYA_SEND, PAUSE_SEND}) EXPECT_EQ(net.Waiting(code), 0) << code;
  EXPECT_EQ(Game.PauseNyom, 0);
  EXPECT_EQ(Game.PlayerPause, "0");
  // Four penalty rows would have filled most of the bottom row, so blanks there show that the
  // penalty was dropped and not applied.
  for (int c = 0; c < PALYA_W; ++c) EXPECT_EQ(Game.Palya1[c][17], " ");
  EXPECT_EQ(Game.RPalya2[8][17], " ");
  EXPECT_TRUE(net.SentAll().empty());
}

TEST_F(Lobby_, ResetClearsEveryonesResultsAndSendsTheRoster) {
  StartAsHost("Player");
  Game.LanType[1].WinNumber = 3;
  Game.LanType[1].LostNumber = 2;
  Game.LanType[2] = lan{"2", "Anna", "Ready", 2, 2, 3, 0};
  Click(ResetButton());
  Frames(1);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Game.LanType[i].WinNumber + Game.LanType[i].LostNumber, 0) << i;
  EXPECT_EQ(net.SentData(STAT_SEND), std::vector<std::string>{Roster()});
  // The table is drawn before the buttons are tested: the next frame shows it.
  EXPECT_TRUE(TextAt(Grab(), "2/3 ", 230, 100));
  Frames(1);
  EXPECT_TRUE(TextAt(Grab(), "0/0 ", 230, 100));
}

TEST_F(Lobby_, StartSendsTheSequenceOnceAndTheLobbyEndsAfterThatFrame) {
  StartAsHost();
  // Saved before the lobby runs, to show that Start sends the sequence drawn at the network start
  // and does not draw another.
  const std::string race = Game.RaceString;
  AfterFrames({[] {}});
  Click(StartButton());
  EXPECT_EQ(Lobby(), SCREEN_DONE);
  // The click is handled in the first frame, which is still shown in full before the loop ends.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Game.HostStarted, 1);
  ASSERT_EQ(net.SentAll().size(), 1u);
  EXPECT_EQ(net.SentAll()[0].code, START_SEND);
  EXPECT_EQ(net.SentAll()[0].data, race);
  EXPECT_EQ(net.SentAll()[0].onlyTo + net.SentAll()[0].notTo, 0);
}

TEST_F(Lobby_, AJoinersLobbyEndsInTheFrameThatTakesTheHostsSequence) {
  StartAsJoiner();
  const std::string race(1000, 'T');
  // Not from the host, or not a sequence: no match.
  net.Queue(START_SEND, 2, race);
  net.Queue(START_SEND, 1, std::string(999, 'T'));
  net.Queue(START_SEND, 1, std::string(999, 'T') + "X");
  // The three refused messages take one frame each. The valid one is queued after the third frame,
  // so the fourth ends the lobby, which gives the count of 4.
  AfterFrames({[] {}, [] {}, [&] { net.Queue(START_SEND, 1, race); }});
  EXPECT_EQ(Lobby(), SCREEN_DONE);
  EXPECT_EQ(shown, 4);
  EXPECT_EQ(Game.RaceString, race);
  EXPECT_TRUE(net.SentAll().empty());
}

TEST_F(Lobby_, EscapeEndsTheLobbyBeforeTheNextFrameButAPressWaitingFromBeforeIsDropped) {
  StartAsHost();
  PressKey(KEY_ESCAPE);  // from the match just ended, say: the lobby turn flushes it
  AfterFrames({[] {}, [] { PressKey(KEY_ESCAPE); }});
  EXPECT_EQ(Lobby(), SCREEN_ENDS_PROGRAM);
  // The early press would have ended the lobby at once. Two frames show that only the later press
  // counted and that no third frame followed it.
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Game.HostStarted, 0);
}

TEST_F(Lobby_, EscapeInTheFrameThatStartsTheMatchLeadsIntoTheMatch) {
  StartAsHost();
  // The press arrives while the frame of the Start click is shown.
  SetMenuFrameHook([] { PressKey(KEY_ESCAPE); });
  Click(StartButton());
  // Start and Escape fall in the same frame, and the start of the match takes precedence over
  // ending the program.
  EXPECT_EQ(Lobby(), SCREEN_DONE);
  // It went with the lobby: nothing is left to end the match before its first frame.
  EXPECT_EQ(KeyHit(KEY_ESCAPE), 0);
}

TEST_F(Lobby_, TheWholeLoopEndsOnEscapeInTheLobby) {
  StartAsHost();
  AfterFrames({[] { PressKey(KEY_ESCAPE); }});
  LobbyAndMatchLoop();
  EXPECT_EQ(shown, 1);
  // Nothing was sent, not even the start sequence, so the loop left without entering a match.
  EXPECT_TRUE(net.SentAll().empty());
}

}  // namespace

/*
 * Checks how the player roster is written as text, sent, and read back into Game.LanType. Outgoing
 * tests set entries and compare what the recording network captured; incoming ones queue a
 * message, receive it, and then let StatRead or lantyperead parse the message just received.
 * Entries 1 to 4 belong to players, and entry 0 must survive untouched when messages arrive. Much
 * of the checking concerns who may write what: the whole roster is accepted from sender 1, a
 * single record from the player it describes.
 */
#include <gtest/gtest.h>

#include "game_fixture.h"

// Found by argument lookup, so they stand beside the record type.
bool operator==(const lan& a, const lan& b) {
  return a.Id == b.Id && a.Name == b.Name && a.State == b.State && a.Team == b.Team && a.WinNumber == b.WinNumber &&
         a.LostNumber == b.LostNumber && a.GameMode == b.GameMode;
}
// Lets a failed comparison print the entry's fields; without it the test library would fall back
// to dumping the object's bytes.
std::ostream& operator<<(std::ostream& os, const lan& e) {
  return os << e.Id << "," << e.Name << "," << e.State << "," << e.Team << "," << e.WinNumber << "," << e.LostNumber
            << "," << e.GameMode;
}

namespace {

class Roster : public GameTest {
 protected:
  static lan Entry(const std::string& id, const std::string& name, const std::string& state, int team, int win,
                   int lost, int mode) {
    return lan{id, name, state, team, win, lost, mode};
  }
  // Receive makes the queued message the current one, which the read functions then parse, so it
  // must run before them. A failed assertion here leaves this helper but not the calling test.
  void Take(int code, int from, const std::string& data) {
    net.Queue(code, from, data);
    ASSERT_EQ(net.Receive(code), from);
  }
};

// One 24-character record for the host and three empty ones of 30 characters: 24 + 3 * 30 = 114.
const std::string kLoneHost =
    "1,Player,Ready,1,0,0,0; 0,Not Connected,None,0,0,0,0; 0,Not Connected,None,0,0,0,0; "
    "0,Not Connected,None,0,0,0,0; ";

TEST_F(Roster, LanInitEmptiesEveryEntryAndTheBoardSlots) {
  // Dirties an entry and a slot first, so that the checks prove a reset rather than a fresh start.
  Game.LanType[3] = Entry("3", "x", "Lost", 2, 5, 6, 1);
  Game.PalyaToPlayer[2] = {"2", "y", 2};
  LanInit();
  for (const lan& e : Game.LanType) EXPECT_EQ(e, Entry("0", "Not Connected", "None", 0, 0, 0, 0));
  for (const PalyaToPlayerType& s : Game.PalyaToPlayer) {
    EXPECT_EQ(s.Id, "");
    EXPECT_EQ(s.Palya, 0);
  }
}

TEST_F(Roster, RecordsAreJoinedWithCommasAndEndWithSemicolonBlank) {
  // The cases also show that blanks around the Id are trimmed, and that a name left empty by
  // cleaning, such as ",;", becomes "Player".
  const struct {
    lan entry;
    std::string record;
  } cases[] = {
      {Entry("2", "Player", "Ready", 3, 1, 0, 0), "2,Player,Ready,3,1,0,0; "},
      {Entry(" 1 ", "Anna", "In game", 1, 12, 3, 1), "1,Anna,In game,1,12,3,1; "},
      {Entry("0", "Not Connected", "None", 0, 0, 0, 0), "0,Not Connected,None,0,0,0,0; "},
      // Separators and control codes would break the record; they leave the name.
      {Entry("3", "a,b;c\td", "Ready", 3, 0, 0, 0), "3,abcd,Ready,3,0,0,0; "},
      {Entry("3", ",;", "Ready", 3, 0, 0, 0), "3,Player,Ready,3,0,0,0; "},
      {Entry("4", "", "Ready", 4, 0, 0, 0), "4,Player,Ready,4,0,0,0; "},
      {Entry("4", "\xC9va \xA4", "Ready", 4, 0, 0, 0), "4,\xC9va \xA4,Ready,4,0,0,0; "},
      // An empty State writes no field, as every peer's records do.
      {Entry("2", "Bo", "", 2, 0, 0, 0), "2,Bo,2,0,0,0; "},
  };
  for (const auto& c : cases) EXPECT_EQ(LanRecord("", c.entry), c.record) << c.entry;
}

TEST_F(Roster, LoneHostRosterTravelsAs114Characters) {
  Game.LanType[1] = Entry("1", "Player", "Ready", 1, 0, 0, 0);
  StatSend();
  ASSERT_EQ(net.SentCodes(), std::vector<int>({STAT_SEND}));
  EXPECT_EQ(net.SentData(STAT_SEND)[0], kLoneHost);
  EXPECT_EQ(kLoneHost.size(), 114u);
}

TEST_F(Roster, OwnRecordGoesOutAsStatusWinAndTeam) {
  // The own number selects which entry is sent; all three messages carry the same record and
  // differ in their code.
  Game.PlayerNumber = "3";
  Game.LanType[3] = Entry("3", "Cyd", "Winner", 2, 4, 1, 1);
  OnePlayerStatusSend();
  WinSend();
  TeamSend();
  EXPECT_EQ(net.SentCodes(), std::vector<int>({STATUS_SEND, WIN_SEND, TEAM_SEND}));
  for (const auto& s : net.SentAll()) {
    EXPECT_EQ(s.data, "3,Cyd,Winner,2,4,1,1; ");
    EXPECT_EQ(s.onlyTo, 0);
  }
}

TEST_F(Roster, StatReadTakesTheHostsRosterIntoEntries1To4) {
  // A marker in entry 0 shows that the first record goes to entry 1 and that nothing is written
  // below it.
  Game.LanType[0] = Entry("9", "keep", "me", 1, 1, 1, 1);
  Take(STAT_SEND, 1, kLoneHost);
  StatRead();
  EXPECT_EQ(Game.LanType[1], Entry("1", "Player", "Ready", 1, 0, 0, 0));
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(Game.LanType[i], Entry("0", "Not Connected", "None", 0, 0, 0, 0)) << i;
  EXPECT_EQ(Game.LanType[0], Entry("9", "keep", "me", 1, 1, 1, 1));
}

TEST_F(Roster, StatReadReadsMissingFieldsAsTheLastOne) {
  // Record 1 has three fields, so its numbers are read from the last one, "Ready", and come out as
  // 0. For the absent records the single field is a blank, which is trimmed to "" for the Id but
  // kept in Name and State.
  Take(STAT_SEND, 1, "2,Bo,Ready; ");
  StatRead();
  // Record 1 lacks its numbers; records 2 to 4 are the last record, the blank after ";".
  EXPECT_EQ(Game.LanType[1], Entry("2", "Bo", "Ready", 0, 0, 0, 0));
  EXPECT_EQ(Game.LanType[4], Entry("", " ", " ", 0, 0, 0, 0));
}

TEST_F(Roster, RosterFromAJoinerIsIgnored) {
  const std::array<lan, 5> before = Game.LanType;
  // The ids cover joiners as well as numbers outside the roster; a roster counts when its sender
  // is 1.
  for (int from : {2, 3, 4, 0, 7}) {
    Take(STAT_SEND, from, "3,Mallory,Winner,1,99,0,1; 3,M,Winner,1,99,0,1; ");
    StatRead();
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(Game.LanType[i], before[i]) << "from " << from;
  }
}

TEST_F(Roster, OneRecordWritesTheEntryOfItsSender) {
  Take(STATUS_SEND, 3, "3,Player,Winner,2,4,1,1; ");
  lantyperead();
  EXPECT_EQ(Game.LanType[3], Entry("3", "Player", "Winner", 2, 4, 1, 1));
  // The blank before the 2 neither prevents the match with the sender nor reaches the stored Id.
  Take(TEAM_SEND, 2, " 2,Bo,Ready,4,0,0,0; ");
  lantyperead();
  EXPECT_EQ(Game.LanType[2], Entry("2", "Bo", "Ready", 4, 0, 0, 0));
}

TEST_F(Roster, RecordsForAnotherEntryOrOutsideTheRosterAreIgnored) {
  // The record's Id must be a number from 1 to 4 and equal the sender. "5" from 5 and "0" from 0
  // do match, so the range alone refuses them; 99999999999 does not fit a 32-bit int.
  const struct {
    int from;
    std::string record;
  } cases[] = {
      {2, "3,Player,Lost,2,0,9,1; "},   // another player's entry
      {1, "0,Ghost,Ready,1,0,0,0; "},   // entry 0 is never a player
      {5, "5,Fifth,Ready,1,0,0,0; "},   // no such entry
      {0, "0,Nobody,Ready,1,0,0,0; "},
      {4, "-4,Neg,Ready,1,0,0,0; "},
      {4, "x,Bad,Ready,1,0,0,0; "},
      {4, "99999999999,Big,Ready,1,0,0,0; "},
      {4, ""},
  };
  const std::array<lan, 5> before = Game.LanType;
  for (const auto& c : cases) {
    Take(WIN_SEND, c.from, c.record);
    lantyperead();
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(Game.LanType[i], before[i]) << '"' << c.record << "\" from " << c.from;
  }
}

TEST_F(Roster, LanToltEntersANewPeerWithACleanName) {
  net.names[3] = "Dee;,\x01";
  net.names[2] = ",";
  net.QueueNewClient(3, "Dee");
  ASSERT_EQ(net.NewClient(), 1);
  LanTolt();
  EXPECT_EQ(Game.LanType[3].Id, "3");
  EXPECT_EQ(Game.LanType[3].Name, "Dee");
  // The message says "x", yet the entry becomes "Player": the name is taken from net.names, where
  // "," cleans to nothing and falls back.
  net.QueueNewClient(2, "x");
  ASSERT_EQ(net.NewClient(), 1);
  LanTolt();
  EXPECT_EQ(Game.LanType[2].Name, "Player");
}

TEST_F(Roster, LanToltIgnoresIdsOutsideTheRoster) {
  const std::array<lan, 5> before = Game.LanType;
  // NewClient still reports these arrivals, so it is LanTolt that has to keep them from indexing
  // past the roster.
  for (int id : {5, 250, -1}) {
    net.QueueNewClient(id, "Extra");
    ASSERT_EQ(net.NewClient(), 1);
    LanTolt();
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(Game.LanType[i], before[i]) << id;
  }
}

TEST_F(Roster, CleanNameKeepsOtherBytesAndFallsBack) {
  // The literal is split because a hex escape takes in every hex digit that follows, and the "f"
  // of "fi" would otherwise be read as part of it.
  EXPECT_EQ(CleanName("Zs\xF3" "fi \xA4"), "Zs\xF3" "fi \xA4");
  EXPECT_EQ(CleanName("\x1F,;"), "Player");
  EXPECT_EQ(CleanName("", "Ox-net User 3"), "Ox-net User 3");
}

}  // namespace

// Peer records: the client list and its count, ids, admission tests, the client-list text,
// comparison and sorting, removal, and the small timing classes.
#include <gtest/gtest.h>

#include <climits>

#include "OxNet_Core.h"
#include "oxnet_fixture.h"

using oxtest::Bytes;
using oxtest::Hex;

namespace {

// Ids and Names give the records in list order, so comparing them checks the order as well as the
// contents. A test must call Net or EmptyNet first, since both helpers read through OxNet.
class PeerRecords : public oxtest::OxNetTest {
 protected:
  // A network object without an own record, so a test lists exactly the records it makes.
  void EmptyNet() { OxNet = std::make_shared<OrvexNet>(); }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const auto& c : OxNet->ClientList) ids.push_back(c->Net_ID);
    return ids;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& c : OxNet->ClientList) names.push_back(c->Name);
    return names;
  }
};

// Net makes the program's own record with id 0, which is why the count is already 1 before a peer
// is added.
TEST_F(PeerRecords, MakingARecordListsAndCountsIt) {
  Net();
  ASSERT_TRUE(OxNetMy);
  EXPECT_EQ(OxNet->My, OxNet->Me);
  EXPECT_EQ(OxNetMe, OxNetMy);
  EXPECT_EQ(OxNetMy->Net_ID, 0);
  EXPECT_EQ(OxNetClient::ClientCount, 1);

  // The fixture's clock starts at 5000, so a record made now is stamped 5250 in both time fields.
  // The single port argument fills the UDP and the TCP port.
  clock.Advance(250);
  OxNetClientPtr c = OxNetClient::Create(2, 167772162, 1050, "Bob", "X");
  EXPECT_EQ(OxNet->ClientList.Last(), c);
  EXPECT_EQ(OxNetClient::ClientCount, 2);
  EXPECT_EQ(c->UDP_Port, 1050);
  EXPECT_EQ(c->TCP_Port, 1050);
  EXPECT_EQ(c->StartTime, 5250);
  EXPECT_EQ(c->LastHeardFrom, 5250);

  // A second interface call changes nothing.
  OrvexNet::OpenNetworkInterface();
  EXPECT_EQ(OxNet->ClientList.Count(), 2);
}

// Neither Net nor EmptyNet is called here, so there is no list to join. The record is still
// returned to the caller, and the static queries answer null or 0.
TEST_F(PeerRecords, WithoutANetworkObjectARecordIsNeitherListedNorCounted) {
  OxNetClientPtr c = OxNetClient::Create(5, 1, 2, "a", "b");
  ASSERT_TRUE(c);
  EXPECT_EQ(OxNetClient::ClientCount, 0);
  EXPECT_EQ(OxNetClient::GetbyID(5), nullptr);
  EXPECT_EQ(OxNetClient::GetAvailID(), 0);
  EXPECT_EQ(OxNetClient::IsServerFull(), 0);
}

// Ids need not be unique in the list: the earlier of two records with id 2 answers. An unknown id
// gives a text naming that id, not an empty one.
TEST_F(PeerRecords, LookupsByIdTakeTheFirstRecord) {
  EmptyNet();
  OxNetClientPtr bob = OxNetClient::Create(2, 0, 0, "Bob", "X");
  OxNetClient::Create(2, 0, 0, "Second", "Y");
  EXPECT_EQ(OxNetClient::GetbyID(2), bob);
  EXPECT_EQ(OxNetClient::GetNamebyID(2), "Bob");
  EXPECT_EQ(OxNetClient::GetInfobyID(2), "X");
  EXPECT_EQ(OxNetClient::GetbyID(7), nullptr);
  EXPECT_EQ(OxNetClient::GetNamebyID(7), "NoClientWithID 7");
  EXPECT_EQ(OxNetClient::GetInfobyID(7), "NoClientWithID 7");
  EXPECT_EQ(OxNetClient::GetNamebyID(-3), "NoClientWithID -3");
}

// With ids 1, 2 and 4 the count is 3, so 2 to 4 are tried and 3 is free. An empty list leaves only
// the range 2 to 1, so the answer is 0, meaning no id.
TEST_F(PeerRecords, FreeIdIsTheLowestFromTwoUpToCountPlusOne) {
  const struct {
    std::vector<int> ids;
    int free;
  } cases[] = {
      {{1, 2, 4}, 3}, {{1, 2, 3}, 4}, {{}, 0}, {{1, 3}, 2}, {{1}, 2}, {{1, 4, 3, 2}, 5},
  };
  for (const auto& c : cases) {
    OxNet_ResetModule();
    EmptyNet();
    for (int id : c.ids) OxNetClient::Create(id, 0, 0, "", "");
    EXPECT_EQ(OxNetClient::GetAvailID(), c.free) << ::testing::PrintToString(c.ids);
  }
}

TEST_F(PeerRecords, FullWhenTheCountReachesTheLimit) {
  Net();
  // Setting the count by hand stands in for making 249 records, as the test for a full host reads
  // ClientCount and not the list. A refusal also leaves its code and reason in the network object,
  // while a pass leaves them as they were.
  OxNetClient::ClientCount = 249;
  EXPECT_EQ(OxNetClient::IsServerFull(), 0);
  EXPECT_EQ(OxNet->ID_Rejected, -8);
  EXPECT_EQ(OxNet->ReasonNotAllowed, "None");

  OxNetClient::ClientCount = 250;
  EXPECT_EQ(OxNetClient::IsServerFull(), 1);
  EXPECT_EQ(OxNet->ID_Rejected, OrvexNet::ID_FULL);
  EXPECT_EQ(OxNet->ReasonNotAllowed, "2. Can't join - Host don't allow more clients!");
}

TEST_F(PeerRecords, BannedWhenABanListEntryHasTheAddress) {
  Net();
  // The entry has id 0 and port 0, so only its address can match.
  auto banned = OxNetClient::Create(0, 167772170, 0, "", "");
  OxNet->BanList.AddLast(banned);
  EXPECT_EQ(OxNetClient::IsIPBanned(167772171), 0);
  EXPECT_EQ(OxNet->ID_Rejected, -8);
  EXPECT_EQ(OxNetClient::IsIPBanned(167772170), 1);
  EXPECT_EQ(OxNet->ID_Rejected, OrvexNet::ID_BANNED);
  EXPECT_EQ(OxNet->ReasonNotAllowed, "1. You are Banned by host! You cannot join!");
}

TEST_F(PeerRecords, ClientListTextOfTheWorkedExample) {
  Net();
  OxNetMy->Net_ID = 1;
  OxNetMy->IP = 167772161;
  OxNetMy->UDP_Port = 22233;
  OxNetMy->Name = "Ann";
  OxNetClient::Create(2, 167772162, 1050, "Bob", "");
  // The text must still begin with a count of 2. That count takes 1 byte, Ann's entry 14 and Bob's
  // 13, which makes the 28 checked below.
  OxNetClient::ClientCount = 9;  // the text counts the list itself
  const std::string text = OxNetClient::PutToString();
  EXPECT_EQ(Hex(text),
            "84 "
            "82 01 20 00 00 82 02 5B B2 86 41 6E 6E 80 "
            "84 01 20 00 00 84 10 B4 86 42 6F 62 80");
  EXPECT_EQ(text.size(), 28u);
}

TEST_F(PeerRecords, RebuildingTakesTheHostEntryAsNameAndInfoOnly) {
  Net();
  // The host's record exists before the text is read, so the entry with id 1 updates it and makes
  // no second one. Its address and port differ from the entry's on purpose, to show that they are
  // kept. Own record, host and two new peers give the count of 4.
  OxNetHost = OxNetClient::Create(1, 2130706433, 22233, "", "");
  const std::string text = Bytes({0x86}) +                                                   // three entries
                           OxNetPack::ZInts({1, 167772161, 4000}) + OxNetPack::ZStrings({"Ann", "host"}) +
                           OxNetPack::ZInts({2, 167772162, 1050}) + OxNetPack::ZStrings({"Bob", ""}) +
                           OxNetPack::ZInts({3, -1073741292, 50000}) + OxNetPack::ZStrings({"Cy", "i"});
  OxNetClient::CreateFromString(text);
  EXPECT_EQ(OxNetHost->Name, "Ann");
  EXPECT_EQ(OxNetHost->Info, "host");
  EXPECT_EQ(OxNetHost->IP, 2130706433);
  EXPECT_EQ(OxNetHost->UDP_Port, 22233);
  EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2, 3}));
  OxNetClientPtr cy = OxNetClient::GetbyID(3);
  EXPECT_EQ(cy->IP, -1073741292);
  EXPECT_EQ(cy->UDP_Port, 50000);
  EXPECT_EQ(cy->TCP_Port, 50000);
  EXPECT_EQ(cy->Info, "i");
  EXPECT_EQ(OxNetClient::ClientCount, 4);
}

// A record is made only once its entry has been read to the end, so a cut entry leaves nothing
// half filled. The count is an upper bound: a huge one ends with the text, and a small one leaves
// later entries unread.
TEST_F(PeerRecords, RebuildingStopsAtTheFirstEntryThatCannotBeReadWhole) {
  const std::string bob = OxNetPack::ZInts({2, 167772162, 1050}) + OxNetPack::ZStrings({"Bob", ""});
  const std::string cy = OxNetPack::ZInts({3, 167772163, 1051}) + OxNetPack::ZStrings({"Cy", ""});
  const struct {
    const char* what;
    std::string text;
    std::vector<int> made;
  } cases[] = {
      {"count above the entries", OxNetPack::ZInt(3) + bob + cy, {2, 3}},
      {"count of 2^31 - 1", OxNetPack::ZInt(INT_MAX) + bob, {2}},
      {"count below the entries", OxNetPack::ZInt(1) + bob + cy, {2}},
      {"second entry cut in its name", OxNetPack::ZInt(2) + bob + cy.substr(0, cy.size() - 3), {2}},
      {"second entry without its info", OxNetPack::ZInt(2) + bob + cy.substr(0, cy.size() - 1), {2}},
      {"name longer than the text", OxNetPack::ZInt(1) + OxNetPack::ZInts({2, 1, 1}) + Bytes({0x8C, 'a'}), {}},
      {"address not a packed integer", OxNetPack::ZInt(1) + OxNetPack::ZInt(2) + "\x01\x02", {}},
      {"negative count", OxNetPack::ZInt(-2) + bob, {}},
      {"no count", "abc", {}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    // Each case needs an empty list and a zero count, or records of the case before would show up
    // in Ids.
    OxNet_ResetModule();
    EmptyNet();
    OxNetClient::CreateFromString(c.text);
    EXPECT_EQ(Ids(), c.made) << c.what;
    EXPECT_EQ(OxNetClient::ClientCount, static_cast<int>(c.made.size())) << c.what;
  }
}

// After 63 the number goes back to 31, not 0, so 0 to 30 occur once and the cycle is 33 long:
// index 64 gives 31, and so does 64 + 33.
TEST_F(PeerRecords, SignaturesRunToSixtyThreeThenFromThirtyOne) {
  Net();
  OxNetClientPtr c = OxNetClient::Create(2, 0, 0, "", "");
  std::vector<int> seen;
  for (int i = 0; i < 100; ++i) {
    seen.push_back(c->CurrentSignCount);
    c->IncreaseReliableSignCount();
  }
  EXPECT_EQ(seen[0], 0);
  EXPECT_EQ(seen[63], 63);
  EXPECT_EQ(seen[64], 31);
  EXPECT_EQ(seen[65], 32);
  EXPECT_EQ(seen[64 + 32], 63);
  EXPECT_EQ(seen[64 + 33], 31);
  for (int v : seen) EXPECT_TRUE(v >= 0 && v <= 63);
}

TEST_F(PeerRecords, ComparisonByIdAndByName) {
  EmptyNet();
  auto a = OxNetClient::Create(3, 0, 0, "Bob", "");
  auto b = OxNetClient::Create(1, 0, 0, "Ann", "");
  auto twin = OxNetClient::Create(9, 0, 0, "Bob", "");
  auto lowest = OxNetClient::Create(INT_MIN, 0, 0, "", "");
  auto highest = OxNetClient::Create(INT_MAX, 0, 0, "", "");
  // The result is the difference of the ids, 3 - 1 = 2, not just a sign.
  EXPECT_EQ(a->CompareID(*b), 2);
  EXPECT_EQ(b->CompareID(*a), -2);
  EXPECT_EQ(a->CompareID(*a), 0);
  // Ids come from the wire: extreme ones still compare by their sign.
  EXPECT_GT(highest->CompareID(*lowest), 0);
  EXPECT_LT(lowest->CompareID(*highest), 0);

  EXPECT_EQ(a->CompareName(*b), 1);
  EXPECT_EQ(b->CompareName(*a), -1);
  EXPECT_EQ(a->CompareName(*twin), -1);  // never 0, whichever is asked
  EXPECT_EQ(twin->CompareName(*a), -1);

  // The two results tell which comparison ran: by name gives 1, by id gives 2. Mode 2 picks names,
  // and the unlisted mode 7 falls back to ids.
  OxNetClient::SortMode = 2;
  EXPECT_EQ(a->Compare(*b), 1);
  OxNetClient::SortMode = 7;
  EXPECT_EQ(a->Compare(*b), 2);
}

TEST_F(PeerRecords, SortByIdDescendingAndByNameAscendingBothStable) {
  EmptyNet();
  OxNetClient::Create(1, 0, 0, "Cy", "");
  OxNetClient::Create(3, 0, 0, "Ann", "first");
  OxNetClient::Create(2, 0, 0, "Bob", "");
  OxNetClient::Create(3, 0, 0, "Ann", "second");
  OxNetClient::SortID();
  EXPECT_EQ(OxNetClient::SortMode, 1);
  EXPECT_EQ(Ids(), (std::vector<int>{3, 3, 2, 1}));
  // Both records with id 3 are named Ann, so only Info shows that equal ones kept their order.
  EXPECT_EQ(OxNet->ClientList.First()->Info, "first");

  OxNetClient::SortName();
  EXPECT_EQ(OxNetClient::SortMode, 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Ann", "Bob", "Cy"}));
  EXPECT_EQ(OxNet->ClientList.First()->Info, "first");

  OxNet.reset();  // without a network object both do nothing
  OxNetClient::SortID();
  // SortID would have set the mode to 1, so a mode still at 2 shows that it returned early.
  EXPECT_EQ(OxNetClient::SortMode, 2);
}

// Both records have id 2, so removing by id would take the wrong one. Remove also puts SortMode
// back to 1.
TEST_F(PeerRecords, RemoveTakesThisVeryRecordAndCountsOnlyWhatItRemoved) {
  EmptyNet();
  auto first = OxNetClient::Create(2, 0, 0, "First", "");
  auto second = OxNetClient::Create(2, 0, 0, "Second", "");
  OxNetClient::SortMode = 2;
  second->Remove();
  EXPECT_EQ(OxNetClient::SortMode, 1);
  ASSERT_EQ(OxNet->ClientList.Count(), 1);
  EXPECT_EQ(OxNet->ClientList.First(), first);
  EXPECT_EQ(OxNetClient::ClientCount, 1);
  EXPECT_TRUE(log.empty());

  // The second removal finds nothing: the count stays at 1 and two lines are logged. The record is
  // 3999 ms old, which is shown as 3 whole seconds.
  clock.Advance(3999);
  second->Remove();
  EXPECT_EQ(OxNetClient::ClientCount, 1);
  EXPECT_EQ(OxNet->ClientList.Count(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"This client was not found in that List!?!?!",
                                            "Name: Second ID 2  Time 3 Sec"}));
}

TEST_F(PeerRecords, FramesPerSecond) {
  clock.Set(5000);
  EXPECT_EQ(FPS::Calc(), 1);  // the first call counts itself
  for (int i = 0; i < 4; ++i) {
    clock.Advance(250);
    EXPECT_EQ(FPS::Calc(), 1);  // up to and at 6000
  }
  // The second closes only when more than 1000 ms have passed, at 6001. The four calls before and
  // this one make 5; until then the previous result is returned.
  clock.Advance(1);
  EXPECT_EQ(FPS::Calc(), 5);  // the frame that closes a second counts in it
  clock.Advance(500);
  EXPECT_EQ(FPS::Calc(), 5);

  // Across the clock's wrap and with the clock reading negative.
  OxNet_ResetModule();
  // The clock starts 256 ms before its wrap, so the next readings are 344 and 844. Elapsed time is
  // 600 and then 1100 ms, and the second call closes the period with 2 frames.
  clock.Set(0xFFFFFF00u);
  EXPECT_EQ(FPS::Calc(), 1);
  clock.Advance(600);
  FPS::Calc();
  clock.Advance(500);
  EXPECT_EQ(FPS::Calc(), 2);
}

// The ticks are added at 5000 and 5050 and end at 5100 and 5150. Frequency is 2 at 5100, 1 at 5101
// and 0 at 5151, and it is read after Update each time.
TEST_F(PeerRecords, FrequencyCheckerCountsTicksForTheirLifetime) {
  auto f = FrequencyChecker::Start();
  f->Add(100);
  clock.Advance(50);
  f->Add(100);
  clock.Advance(50);
  f->Update();
  EXPECT_EQ(f->Frequency, 2);  // the first at its EndTime still counts
  clock.Advance(1);
  f->Update();
  EXPECT_EQ(f->Frequency, 1);
  clock.Advance(50);
  f->Update();
  EXPECT_EQ(f->Frequency, 0);

  auto t = Tick::Create(40);
  EXPECT_EQ(t->LifeTime, 40);
  EXPECT_EQ(t->EndTime, static_cast<int>(clock.Millis()) + 40);
}

}  // namespace

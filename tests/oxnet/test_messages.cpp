// Message records and the two queues: internal oldest first, public newest first.
#include <gtest/gtest.h>

#include "OxNet_Commands_Basic.h"
#include "OxNet_Core.h"
#include "oxnet_fixture.h"

namespace {

// Checks how message records enter, move between and leave the internal and public queues, and how
// a flood of records is bounded. Records come from OxNetMessage::Create, which queues nothing
// itself; AddInternal, AddPublic and SwitchToPublic place them, and GetMessageType takes them out
// by type. Net() has to run before a test looks into the internal list, which belongs to the
// network object, while OxNetList is reachable without one. Msg fixes the sender at 2, so its
// records differ only in type and data.
class Queues : public oxtest::OxNetTest {
 protected:
  OxNetMessagePtr Msg(int type, const std::string& data) { return OxNetMessage::Create(type, 2, 0, 0, data, 1, 1); }
};

TEST_F(Queues, CreateFillsTheRecordAndQueuesNothing) {
  Net();
  // The clock is set before Create, since the record takes its ReceiveTime at creation and not
  // when it is queued.
  clock.Set(7777);
  OxNetMessagePtr m = OxNetMessage::Create(5, 2, 3, -12345, "abc", 2130706433, 50000);
  EXPECT_EQ(m->MType, 5);
  EXPECT_EQ(m->From, 2);
  EXPECT_EQ(m->Receiver, 3);
  EXPECT_EQ(m->Signature, -12345);
  EXPECT_EQ(m->Data, "abc");
  EXPECT_EQ(m->IP, 2130706433);
  EXPECT_EQ(m->Port, 50000);
  EXPECT_EQ(m->ReceiveTime, 7777);
  EXPECT_TRUE(OxNetList.IsEmpty());
  EXPECT_TRUE(OxNet->InternalMsgList.IsEmpty());
}

TEST_F(Queues, PublicListGivesTheNewestOfATypeFirst) {
  Net();
  Msg(5, "A")->AddPublic();
  Msg(8, "other")->AddPublic();
  Msg(5, "B")->AddPublic();
  EXPECT_EQ(PublicData(), (std::vector<std::string>{"B", "other", "A"}));

  OxNetMessagePtr m = OrvexNet::GetMessageType(5);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Data, "B");
  EXPECT_EQ(PublicData(), (std::vector<std::string>{"other", "A"}));
  // The search skips "other" at the front, and each hit leaves the list, so the third call for
  // type 5 gives null.
  EXPECT_EQ(OrvexNet::GetMessageType(5)->Data, "A");
  EXPECT_EQ(OrvexNet::GetMessageType(5), nullptr);
  EXPECT_EQ(PublicData(), (std::vector<std::string>{"other"}));  // the other type waits where it was
  EXPECT_EQ(OrvexNet::GetMessageType(8)->Data, "other");
  EXPECT_EQ(OrvexNet::GetMessageType(8), nullptr);
}

TEST_F(Queues, InternalListIsOldestFirstAndSwitchMovesToThePublicFront) {
  Net();
  auto first = Msg(-55, "1");
  auto second = Msg(-54, "2");
  first->AddInternal();
  second->AddInternal();
  EXPECT_EQ(OxNet->InternalMsgList.First(), first);
  // A public record is there first, so that the check on OxNetList.First() tells a move to the
  // front from one to the back.
  Msg(5, "public")->AddPublic();

  second->SwitchToPublic();
  EXPECT_EQ(OxNetList.First(), second);
  EXPECT_FALSE(OxNet->InternalMsgList.Contains(second.get()));
  EXPECT_EQ(OxNet->InternalMsgList.Count(), 1);

  first->RemoveInternal();
  first->RemoveInternal();  // not listed any more: nothing happens
  EXPECT_TRUE(OxNet->InternalMsgList.IsEmpty());
  second->Remove();
  second->Remove();
  EXPECT_EQ(PublicData(), (std::vector<std::string>{"public"}));
}

TEST_F(Queues, AnAllowanceOverItsBoundDropsItsOwnOldestPastOlderRecordsOfOthers) {
  // Older than every flood: the application's own message (counted against nothing), a
  // listed peer's message and an event about an id without a record. Peer 2's allowance
  // empties once before the floods and comes back.
  Net();
  OxNetMy->Net_ID = 1;
  for (int id : {2, 3}) OxNetClient::Create(id, 1, 1, "", "");
  OxNet_SendSelf(5, "own");
  OxNetMessage::Create(5, 3, 0, 0, "from 3", 1, 1)->AddPublic();
  OxNetMessage::Create(OrvexNet::PUBLIC_MSG_ClientLeft, 900, 0, 0, "left", 1, 1)->AddPublic();
  OxNetMessage::Create(5, 2, 0, 0, "early", 1, 1)->AddPublic();
  ASSERT_EQ(OrvexNet::GetMessageType(5)->Data, "early");
  // Each made-up id sends once, yet together they keep only MaxCount records: ids without a record
  // share one allowance, beside peer 2's own.
  for (int i = 0; i < 300; ++i) {
    OxNetMessage::Create(5, 1000 + i, 0, 0, "made-up", 1, 1)->AddPublic();
    OxNetMessage::Create(5, 2, 0, 0, "flood", 1, 1)->AddPublic();
  }
  int own = 0, from3 = 0, left = 0, madeUp = 0, flood = 0;
  for (const auto& m : OxNetList) {
    own += m->Data == "own";
    from3 += m->Data == "from 3";
    left += m->Data == "left";
    madeUp += m->Data == "made-up";
    flood += m->Data == "flood";
  }
  EXPECT_EQ(std::vector<int>({own, from3, left, madeUp, flood}),
            std::vector<int>({1, 1, 1, OxNetPublicList::MaxCount, OxNetPublicList::MaxCount}));
  EXPECT_EQ(OxNetList.Count(), 3 + 2 * OxNetPublicList::MaxCount);
}

TEST_F(Queues, ARecordQueuedTwiceWaitsOnceAtTheFront) {
  Net();
  auto m = Msg(5, "twice");
  m->AddPublic();
  Msg(8, "other")->AddPublic();
  // Adding a listed record moves it: the order goes from "other", "twice" to "twice", "other",
  // with no second entry.
  m->AddPublic();
  EXPECT_EQ(PublicData(), (std::vector<std::string>{"twice", "other"}));
  EXPECT_EQ(OrvexNet::GetMessageType(5), m);
  EXPECT_EQ(OrvexNet::GetMessageType(5), nullptr);
}

TEST_F(Queues, WithoutANetworkObjectTheInternalListIsOutOfReach) {
  auto m = Msg(-59, "");
  m->AddInternal();
  m->RemoveInternal();
  // There is no internal list to leave here, yet the record still reaches the public one.
  m->SwitchToPublic();
  EXPECT_EQ(OxNetList.First(), m);
}

TEST_F(Queues, DebugWritesSevenLinesPerInternalMessage) {
  Net();
  clock.Set(10000);
  OxNetMessage::Create(-59, 2, 1, 0, "ping", 2130706433, 4000)->AddInternal();
  clock.Set(10500);
  OxNetMessage::Create(-53, 3, 0, 7, "", -1073741292, 5)->AddInternal();
  clock.Set(11000);
  // Ages are taken from the clock at this call: 11000 - 10000 = 1000 and 11000 - 10500 = 500.
  OxNetMessage::Debug();
  const std::string dashes(37, '-');
  EXPECT_EQ(log, (std::vector<std::string>{dashes, "Type: -59", "From: 2", "Data: ping", "Port: 4000",
                                            "IP: 2130706433", "Time Since Received: 1000", dashes, "Type: -53",
                                            "From: 3", "Data: ", "Port: 5", "IP: -1073741292",
                                            "Time Since Received: 500"}));
}

}  // namespace

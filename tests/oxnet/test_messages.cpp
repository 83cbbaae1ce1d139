// Message records and the two queues: internal oldest first, public newest first.
#include <gtest/gtest.h>

#include "OxNet_Core.h"
#include "oxnet_fixture.h"

namespace {

class Queues : public oxtest::OxNetTest {
 protected:
  OxNetMessagePtr Msg(int type, const std::string& data) { return OxNetMessage::Create(type, 2, 0, 0, data, 1, 1); }
};

TEST_F(Queues, CreateFillsTheRecordAndQueuesNothing) {
  Net();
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

TEST_F(Queues, WithoutANetworkObjectTheInternalListIsOutOfReach) {
  auto m = Msg(-59, "");
  m->AddInternal();
  m->RemoveInternal();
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
  OxNetMessage::Debug();
  const std::string dashes(37, '-');
  EXPECT_EQ(log, (std::vector<std::string>{dashes, "Type: -59", "From: 2", "Data: ping", "Port: 4000",
                                            "IP: 2130706433", "Time Since Received: 1000", dashes, "Type: -53",
                                            "From: 3", "Data: ", "Port: 5", "IP: -1073741292",
                                            "Time Since Received: 500"}));
}

}  // namespace

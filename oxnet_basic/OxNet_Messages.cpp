#include "OxNet_Messages.h"

#include "OxNet_Core.h"
#include "OxNet_Counters.h"
#include "clock.h"
#include "debuglog.h"

OxNetPublicList OxNetList;

namespace {

// Messages count against their sender, events against the peer they are about, each kind
// apart: neither a peer's flood nor another kind of event can push out an event that the
// application needs. Ids that no record carries share one allowance, or every made-up id
// would bring a fresh one.
OxNetPublicList::Allowance AllowanceOf(const OxNetMessage& m, bool listed) {
  const bool event = m.MType >= OrvexNet::PUBLIC_MSG_Disconnect && m.MType <= OrvexNet::PUBLIC_MSG_ClientLeft;
  return {event ? m.MType : 0, listed, listed ? m.From : 0};
}

}  // namespace

OxNetMessagePtr OxNetMessage::Create(int MsgType, int MsgFrom, int MsgTo, int MsgSignature, std::string MsgData,
                                     int FromIP, int FromPort) {
  auto m = std::make_shared<OxNetMessage>();
  m->ReceiveTime = MilliSecs();
  m->MType = MsgType;
  m->From = MsgFrom;
  m->Receiver = MsgTo;
  m->Signature = MsgSignature;
  m->Data = std::move(MsgData);
  m->IP = FromIP;
  m->Port = FromPort;
  return m;
}

void OxNetMessage::AddInternal() {
  if (OxNet) OxNet->InternalMsgList.AddLast(shared_from_this());
}

void OxNetMessage::AddPublic() { AddPublic(OxNetClient::GetbyID(From) != nullptr); }

void OxNetMessage::AddPublic(bool SenderListed) {
  OxNetList.Add(shared_from_this(), AllowanceOf(*this, SenderListed));
}

void OxNetMessage::RemoveInternal() {
  if (OxNet) OxNet->InternalMsgList.RemoveExact(this);
}

void OxNetMessage::Remove() { OxNetList.RemoveExact(this); }

void OxNetMessage::SwitchToPublic() {
  AddPublic();
  RemoveInternal();
}

void OxNetMessage::BecomeEvent(int EventType, int EventFrom, const std::string& EventData) {
  MType = EventType;
  From = EventFrom;
  Data = EventData;
  SwitchToPublic();
}

void OxNetMessage::Debug() {
  if (!OxNet) return;
  for (const auto& m : OxNet->InternalMsgList) {
    DebugLog("-------------------------------------");
    DebugLog("Type: " + std::to_string(m->MType));
    DebugLog("From: " + std::to_string(m->From));
    DebugLog("Data: " + m->Data);
    DebugLog("Port: " + std::to_string(m->Port));
    DebugLog("IP: " + std::to_string(m->IP));
    DebugLog("Time Since Received: " + std::to_string(OxNet_ElapsedMs(m->ReceiveTime)));
  }
}

OxNetMessagePtr OrvexNet::GetMessageType(int MsgType) { return OxNetList.TakeNewest(MsgType); }

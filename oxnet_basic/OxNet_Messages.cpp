#include "OxNet_Messages.h"

#include "OxNet_Core.h"
#include "OxNet_Counters.h"
#include "clock.h"
#include "debuglog.h"

TList<OxNetMessage> OxNetList;

OxNetMessagePtr OxNetMessage::Create(int MsgType, int MsgFrom, int MsgTo, int MsgSignature, const std::string& MsgData,
                                     int FromIP, int FromPort) {
  auto m = std::make_shared<OxNetMessage>();
  m->ReceiveTime = MilliSecs();
  m->MType = MsgType;
  m->From = MsgFrom;
  m->Receiver = MsgTo;
  m->Signature = MsgSignature;
  m->Data = MsgData;
  m->IP = FromIP;
  m->Port = FromPort;
  return m;
}

void OxNetMessage::AddInternal() {
  if (OxNet) OxNet->InternalMsgList.AddLast(shared_from_this());
}

void OxNetMessage::AddPublic() { OxNetList.AddFirst(shared_from_this()); }

void OxNetMessage::RemoveInternal() {
  if (OxNet) OxNet->InternalMsgList.RemoveExact(this);
}

void OxNetMessage::Remove() { OxNetList.RemoveExact(this); }

void OxNetMessage::SwitchToPublic() {
  AddPublic();
  RemoveInternal();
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

OxNetMessagePtr OrvexNet::GetMessageType(int MsgType) {
  for (const auto& m : OxNetList) {
    if (m->MType == MsgType) {
      OxNetMessagePtr taken = m;
      taken->Remove();
      return taken;
    }
  }
  return nullptr;
}

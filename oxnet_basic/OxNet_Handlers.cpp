// Handlers of the internal messages about peers (kick, new host, names and info, drops and
// leaves) and the events that they raise for the application.
#include "OxNet_Core.h"
#include "OxNet_Pings.h"
#include "debuglog.h"

namespace {

std::string Dec(long long v) { return std::to_string(v); }

std::string OwnIdText() { return Dec(OxNetMy ? OxNetMy->Net_ID : 0); }

// The message becomes an event about id with the name of its first record, which is then
// dropped (the name is empty when none has it). The event is queued while the record is
// still listed, so that it counts as about that peer.
void PublishAndDrop(OxNetMessage& m, int type, int id) {
  OxNetClientPtr c = OxNetClient::GetbyID(id);
  m.BecomeEvent(type, id, c ? c->Name : std::string());
  OrvexNet::DropClient(c);
}

}  // namespace

void OrvexNet::DropClient(const OxNetClientPtr& C) {
  if (!C) return;
  C->Remove();
  // The own record's socket is the host's listener, which the group still needs.
  if (!OxNet || C.get() != OxNet->Me.get()) CloseSocket(C->TCP_Socket);
  if (!OxNetClient::GetbyID(C->Net_ID)) OxNetPing::ForgetPending(C->Net_ID);
}

void OxNetMessage::YouGotKicked() {
  // Only the host removes peers from the group.
  if (From != OrvexNet::ID_Host) {
    DebugLog("Kick from someone who is not really the host");
    RemoveInternal();
    return;
  }
  DebugLog(OwnIdText() + ". I was kicked! M from ID ; " + Dec(From));
  RemoveInternal();
  if (OxNet) OxNet->EndUDP();
}

void OxNetMessage::ThisClientIsNewHost() {
  const int p = From;
  DebugLog(OwnIdText() + ". We have a New Host!! ID; " + Dec(p));
  // Queued before the renaming, while p is still a listed peer's id.
  BecomeEvent(OrvexNet::PUBLIC_MSG_NewHost, p, Dec(p));
  if (OxNet) {
    for (const auto& c : OxNet->ClientList) {
      if (c->Net_ID != p) continue;
      c->Net_ID = OrvexNet::ID_Host;
      OxNetHost = c;
    }
  }
  // Pings to p can no longer be answered under that id.
  if (!OxNetClient::GetbyID(p)) OxNetPing::ForgetPending(p);
}

void OxNetMessage::ClientNameUpdate() {
  if (OxNet)
    for (const auto& c : OxNet->ClientList)
      if (c->Net_ID == From) c->Name = OxNetClient::CutName(Data);
  RemoveInternal();
}

void OxNetMessage::ClientInfoUpdate() {
  if (OxNet)
    for (const auto& c : OxNet->ClientList)
      if (c->Net_ID == From) c->Info = OxNetClient::CutName(Data);
  RemoveInternal();
}

void OxNetMessage::ClientDisconnect() {
  if (From != OrvexNet::ID_Host) {
    DebugLog("Disconnect from someone who is not really the host");
    // Logged once: kept, it would be handled and logged again every cycle.
    RemoveInternal();
    return;
  }
  const int l = OxNetPack::GetIntNR(Data, 0);
  DebugLog(OwnIdText() + ". Someone Disconnected (by timeout).  He's ID ; " + Dec(l));
  if (l == OrvexNet::ID_Host) DebugLog("Host Disconnected");
  PublishAndDrop(*this, OrvexNet::PUBLIC_MSG_Disconnect, l);
}

void OxNetMessage::ThisClientLeftHost() {
  // Ids 1 and below are the host itself and nobody: no joiner can leave under them.
  if (From <= OrvexNet::ID_Host) {
    DebugLog("Leave from ID " + Dec(From) + " ignored");
    RemoveInternal();
    return;
  }
  DebugLog(OwnIdText() + ". Someone Left the Game.  ID : " + Dec(From));
  PublishAndDrop(*this, OrvexNet::PUBLIC_MSG_ClientLeft, From);
  if (OxNet) OxNet->UDPMessage(OrvexNet::MSG_ClientLeft, OxNetPack::ZInts({From}), 0, 0);
}

void OxNetMessage::ThisClientLeft() {
  if (From != OrvexNet::ID_Host) {
    DebugLog("Disconnect from someone who is not really the host");
    RemoveInternal();
    return;
  }
  const int l = OxNetPack::GetIntNR(Data, 0);
  DebugLog(" Someone Left the Game.  ID : " + Dec(l) + " Port : " + Dec(Port));
  if (l == OrvexNet::ID_Host) DebugLog("Host left");
  PublishAndDrop(*this, OrvexNet::PUBLIC_MSG_ClientLeft, l);
}

// Pings and liveness: the ping handlers, the latency from the last answers of all peers, and
// the test that pings silent peers and drops those that stay silent.
#include "OxNet_Pings.h"

#include "OxNet_Core.h"
#include "clock.h"
#include "debuglog.h"

std::shared_ptr<TList<OxNetPing>> OxNetPing::PendingPings;
std::shared_ptr<TList<OxNetPing>> OxNetPing::ReturnedPings;
int OxNetPing::ReturnedPingsMax = 10;

namespace {

std::string Dec(long long v) { return std::to_string(v); }

// A peer that never answers, or a record whose id another record shares, would otherwise
// pile up pings without end: only the newest few to one id wait.
void KeepNewestPending(int id) {
  int waiting = 0;
  for (const auto& p : *OxNetPing::PendingPings)
    if (p->ToID == id) ++waiting;
  for (const auto& p : *OxNetPing::PendingPings) {
    if (waiting <= OxNetPing::PendingPerPeerMax) break;
    if (p->ToID != id) continue;
    OxNetPing::PendingPings->RemoveExact(p.get());
    --waiting;
  }
}

// A routed ping names its target and origin first; 0 in either would turn its forwarding
// into a message to every peer.
bool RouteNamesBothEnds(const std::string& data) {
  return OxNetPack::GetIntNR(data, 0) != 0 && OxNetPack::GetIntNR(data, 1) != 0;
}

}  // namespace

OxNetPingPtr OxNetPing::Create() {
  auto p = std::make_shared<OxNetPing>();
  if (!PendingPings) PendingPings = std::make_shared<TList<OxNetPing>>();
  if (!ReturnedPings) ReturnedPings = std::make_shared<TList<OxNetPing>>();
  PendingPings->AddLast(p);
  p->FromID = OxNetMy ? OxNetMy->Net_ID : 0;
  p->Time = MilliSecs();
  return p;
}

int OxNetPing::SendPing(int ID, int Direct) {
  OxNetClientPtr c = OxNetClient::GetbyID(ID);
  if (!c) return 0;
  c->WaitingPing = 1;
  ++c->PingsTo;
  OxNetPingPtr p = Create();
  ++c->PingsTo;
  // Two steps per ping: the numbers run 2, 4, ... 62, 0.
  p->Count = c->PingsTo & 63;
  p->ToID = ID;
  KeepNewestPending(ID);
  if (Direct != 1) return 0;
  const std::string filler(static_cast<size_t>(OxNet->PingPacketOverHead + 1), '\xA4');
  OxNet->Message(OrvexNet::MSG_PING, OxNetPack::ZInts({p->Count}) + filler, ID, 0);
  return 1;
}

void OxNetPing::ForgetPending(int ID) {
  if (!PendingPings) return;
  for (const auto& p : *PendingPings)
    if (p->ToID == ID) PendingPings->RemoveExact(p.get());
}

void OxNetPing::Reset() {
  PendingPings.reset();
  ReturnedPings.reset();
  ReturnedPingsMax = 10;
}

void OxNetMessage::PingEcho() {
  if (OxNet) {
    for (const auto& c : OxNet->ClientList) {
      if (c->Net_ID != From) continue;
      // A peer may ping without end: the count wraps like the traffic figures.
      c->PingsFrom = static_cast<int>(static_cast<unsigned>(c->PingsFrom) + 1u);
      OxNet->Message(OrvexNet::MSG_PING_RETURN, Data, From, 0);
    }
  }
  RemoveInternal();
}

void OxNetMessage::PingReturn() {
  const int n = OxNetPack::GetIntNR(Data, 0);
  if (OxNetPing::PendingPings) {
    for (const auto& p : *OxNetPing::PendingPings) {
      if (p->ToID != From || p->Count != n) continue;
      OxNetClientPtr c = OxNetClient::GetbyID(From);
      if (!c) {
        DebugLog("Cannot find clientID " + Dec(From) + " this ping was from");
        break;
      }
      c->WaitingPing = 0;
      p->Ping = (OxNet_ElapsedMs(p->Time) + 1) / 2;
      ++c->PingsReturnedby;
      const OxNetPingPtr answered = p;
      OxNetPing::ReturnedPings->AddLast(answered);
      OxNetPing::PendingPings->RemoveExact(answered.get());
      if (OxNetPing::ReturnedPings->Count() > OxNetPing::ReturnedPingsMax) OxNetPing::ReturnedPings->RemoveFirst();
      long long sum = 0;
      int count = 0;
      for (const auto& r : *OxNetPing::ReturnedPings) {
        if (r->ToID != c->Net_ID) continue;
        sum += r->Ping;
        ++count;
      }
      if (count > 0) c->Latency = static_cast<int>(sum / count);
    }
  }
  // Also an answer whose peer is gone: logged once above, not offered again.
  RemoveInternal();
}

void OxNetMessage::PingRoute() {
  if (OxNet && RouteNamesBothEnds(Data)) {
    if (OxNet->MeHost == 1)
      OxNet->Message(OrvexNet::MSG_PING_ROUTE, Data, OxNetPack::GetIntNR(Data, 0), 0);
    else
      OxNet->Message(OrvexNet::MSG_PING_ROUTE_RETURN, Data, OrvexNet::ID_Host, 0);
  }
  RemoveInternal();
}

void OxNetMessage::PingRouteReturn() {
  if (OxNet && RouteNamesBothEnds(Data)) {
    const int origin = OxNetPack::GetIntNR(Data, 1);
    const int number = OxNetPack::GetIntNR(Data, 2);
    OxNet->Message(OrvexNet::MSG_PING_RETURN, OxNetPack::ZInts({number}), origin, 0);
  }
  RemoveInternal();
}

int OrvexNet::CheckDisconnects() {
  if (!OxNet) return 0;
  OrvexNet& net = *OxNet;
  const int now = MilliSecs();
  for (const auto& c : net.ClientList) {
    if (c.get() == net.Me.get()) continue;
    // A peer that reads nothing of what it is sent is as gone as one that says nothing.
    const bool stalled = c->TCPOutput.Stalled(now, net.DisconnectTime);
    if (stalled) {
      DebugLog("Output to ID " + Dec(c->Net_ID) + " could not drain; dropped");
    } else {
      const int t = OxNet_ElapsedMs(c->LastHeardFrom, now);
      if (c->WaitingPing == 0) {
        if (t > net.PingTime) OxNetPing::SendPing(c->Net_ID, 1);
        continue;
      }
      if (t <= net.DisconnectTime) continue;
    }
    // Held here: the drop takes the record out of the list that the walk stands on.
    const OxNetClientPtr dropped = c;
    const int id = dropped->Net_ID;
    // The dropped peer is told too: its record is still listed.
    if (net.MeHost != 0) net.Message(MSG_Disconnect, OxNetPack::ZInts({id}), 0, 0);
    // Queued while c is still listed, so that it counts as about that peer.
    OxNetMessage::Create(PUBLIC_MSG_Disconnect, id, 0, 0, OxNetClient::GetNamebyID(id), 0, 0)->AddPublic();
    DropClient(dropped);
  }
  return 0;
}

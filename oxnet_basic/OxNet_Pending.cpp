// A TCP host's new connections: accepted while the listen queue holds any, read side by side
// until their first frame, and handed to admission when that frame is a join request.
#include <string_view>

#include "OxNet_Core.h"
#include "clock.h"

void OrvexNet::ClosePending(size_t Index, const std::string& Why, const std::string& FunctionName) {
  DebugHost(Why, FunctionName);
  CloseSocket(PendingTCP[Index].Socket);
  PendingTCP.erase(PendingTCP.begin() + static_cast<std::ptrdiff_t>(Index));
}

void OrvexNet::PendingStep() {
  for (size_t i = 0; i < PendingTCP.size();) {
    PendingConnection& p = PendingTCP[i];
    // A connection with nothing for a reader has neither bytes nor a gone peer: only its time
    // can run out.
    const bool stirred = Readiness.MayRead(p.Socket);
    FrameStep step = TakeFrame(p.Socket, p.MsgLength, p.Received);
    if (step.PayloadTaken) {
      const TSocketPtr s = p.Socket;
      OxNetReceiveBuffer behind = std::move(p.Received);
      PendingTCP.erase(PendingTCP.begin() + static_cast<std::ptrdiff_t>(i));
      FirstFrame(s, step.Payload, behind);
    } else if ((stirred && !p.Received.HoldsStep(p.MsgLength) && !SocketConnected(p.Socket)) ||
               OxNet_ElapsedMs(p.Since) > DisconnectTime) {
      // Its peer has gone (what it sent before is all read), or it has said nothing whole for
      // too long.
      ClosePending(i, "Closed a new connection that sent no join request", "Update - NewTCP Recv");
    } else {
      ++i;
    }
  }
}

void OrvexNet::FirstFrame(const TSocketPtr& Socket, const std::string& Payload, OxNetReceiveBuffer& Behind) {
  std::string_view rest(Payload);
  int toID = 0, mType = 0, fromID = 0;
  const bool whole = OxNetPack::TakeHeader(rest, toID, mType, fromID);
  // Only a join request opens a connection; anything else would speak for a peer that the
  // host never admitted.
  if (!whole || mType != MSG_NewClient) {
    DebugHost("First frame of a new connection is not a join request; closed", "Update - NewTCP Recv");
    CloseSocket(Socket);
    return;
  }
  DebugHost("Got Reply From Unkown (New?) Client ", "Update - NewTCP Recv");
  NewTCP = Socket;
  OxNetMessagePtr m = OxNetMessage::Create(mType, fromID, toID, TCP_Signature, std::string(rest),
                                           SocketRemoteIP(Socket), SocketRemotePort(Socket));
  // Not queued: admitted or refused at once, and NewTCP goes with the outcome.
  m->GotNewClient();
  // The frames that came right behind the request are the new peer's first.
  for (const auto& c : ClientList)
    if (c->TCP_Socket == Socket) c->TCPReceived = std::move(Behind);
}

void OrvexNet::AcceptStep() {
  // A host whose listener could not be made has nothing to accept on.
  if (!My || !My->TCP_Socket || !Readiness.MayRead(My->TCP_Socket)) return;
  // Every connection that waits is taken, so that the listen queue never fills with
  // connections that a silent one keeps out.
  for (int n = 0; n < MaxAcceptsPerCycle; ++n) {
    TSocketPtr s = SocketAccept(My->TCP_Socket, 0);
    if (!s) return;
    DebugHost("Got new Connection", "Update - Accept");
    // A peer that has already gone is closed by the test: nothing to keep.
    if (!SocketConnected(s)) continue;
    DebugHost("You have established a new TCP Connection!", "Update - Accept");
    SetTCPNoDelay(s, 1);
    const int ip = SocketRemoteIP(s);
    // Past an address's bound its own oldest goes, so one address cannot crowd out the
    // others; past the bound in all, the oldest of all, which has had the longest to speak.
    size_t fromIP = 0, oldestOfIP = 0;
    for (size_t i = 0; i < PendingTCP.size(); ++i)
      if (PendingTCP[i].IP == ip && fromIP++ == 0) oldestOfIP = i;
    if (fromIP >= static_cast<size_t>(MaxPendingPerIP))
      ClosePending(oldestOfIP, "Closed the oldest new connection from " + DottedIP(ip) + ": too many wait from it",
                   "Update - Accept");
    else if (PendingTCP.size() >= static_cast<size_t>(MaxPendingTCP))
      ClosePending(0, "Closed the oldest new connection: too many wait", "Update - Accept");
    PendingTCP.push_back({s, ip, 0, MilliSecs()});
  }
}

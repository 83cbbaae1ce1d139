// The update cycle: rate windows, what waits to go out, liveness, the TCP host's new
// connections, one frame per connection, every waiting datagram, then the dispatch of
// internal messages.
#include <cstdint>

#include "OxNet_Core.h"
#include "clock.h"
#include "debuglog.h"

namespace {

// Whether the clock reading `now` has reached `end`, across the 32-bit wrap. An end of 0 is
// the state before the first window, which the first cycle closes.
bool Reached(int now, int end) {
  return end == 0 || static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(end)) >= 0;
}

// Closes a rate window of 2000 ms: the rate in bytes a second, rounded up.
void CloseWindow(int now, int& end, int& count, int& lastSec, int& most) {
  if (!Reached(now, end)) return;
  const long long c = count;
  lastSec = static_cast<int>(c >= 0 ? (c + 1) / 2 : c / 2);
  if (lastSec > most) most = lastSec;
  end = OxNet_ClockPlus(now, 2000);
  count = 0;
}

}  // namespace

int OrvexNet::Update() {
  const int now = MilliSecs();
  CloseWindow(now, BytesReceiveTime, BytesReceiveCount, BytesReceivedLastSec, MostBytesReceivedSec);
  CloseWindow(now, BytesSendTime, BytesSentCount, BytesSentLastSec, MostBytesSentSec);

  // What waited for room goes first, so that the liveness test sees whether any of it left.
  FlushOutputs();
  CheckDisconnects();

  AskReadiness();
  int datagrams = 0;
  if (Allow_TCP != 0 && IsHost()) {
    // Read before accepting: a connection's first frame is read no earlier than the cycle
    // after its accept.
    PendingStep();
    AcceptStep();
  }

  // The frame reader receives only on connections that the query saw stirring, but also
  // serves those that hold a whole frame from an earlier receive.
  if (Allow_TCP != 0) {
    for (const auto& c : ClientList) {
      if (c.get() == Me.get()) continue;
      if (IsHost())
        GetTCPMessage(*c);
      else
        TakeFramesOfSenders(*c);
    }
  }

  if (!My || Readiness.MayRead(My->UDP_Socket)) {
    for (int refused = 0; refused < MaxRefusedPerCycle;) {
      const DatagramRead read = ReadDatagram();
      if (read == DatagramRead::None) break;
      if (read == DatagramRead::Accepted)
        ++datagrams;
      else
        ++refused;
    }
  }
  Readiness.Clear();

  ReadInternalMessages();

  if (datagrams >= 2 && OxNetDebugReceive)
    DebugReceive("Got " + std::to_string(datagrams) + " Messages this frame!", "Update");
  return 0;
}

void OrvexNet::AskReadiness() {
  Readiness.Clear();
  if (Allow_TCP != 0) {
    if (IsHost()) {
      for (const auto& p : PendingTCP) Readiness.Add(p.Socket);
      if (My) Readiness.Add(My->TCP_Socket);
    }
    for (const auto& c : ClientList)
      if (c.get() != Me.get()) Readiness.Add(c->TCP_Socket);
  }
  if (My) Readiness.Add(My->UDP_Socket);
  Readiness.Poll();
}

int OrvexNet::ReadInternalMessages() {
  for (const auto& entry : InternalMsgList) {
    // The handler may take this message (or the whole list) away while it runs.
    const OxNetMessagePtr m = entry;
    const bool host = MeHost != 0;
    switch (m->MType) {
      case MSG_NewClient:
        if (!host) {
          m->NewClientFromHost();
        } else if (Allow_TCP != 0) {
          // A TCP host admits only on a new connection's first frame: a request that comes
          // by datagram or on an admitted connection would open a record without a connection.
          DebugLog("Join request from ID " + std::to_string(m->From) + " outside a new connection; dropped");
          m->RemoveInternal();
        } else {
          m->GotNewClient();
        }
        break;
      case MSG_ClientLeft:
        if (host)
          m->ThisClientLeftHost();
        else
          m->ThisClientLeft();
        break;
      case MSG_ClientKicked: m->YouGotKicked(); break;
      case MSG_Disconnect: m->ClientDisconnect(); break;
      case MSG_NewHost: m->ThisClientIsNewHost(); break;
      case MSG_PING: m->PingEcho(); break;
      case MSG_PING_RETURN: m->PingReturn(); break;
      case MSG_PING_ROUTE: m->PingRoute(); break;
      case MSG_PING_ROUTE_RETURN: m->PingRouteReturn(); break;
      case MSG_ClientName: m->ClientNameUpdate(); break;
      case MSG_ClientInfo: m->ClientInfoUpdate(); break;
      default:
        // Offered again every cycle it would only grow the list.
        DebugLog("Internal message of type " + std::to_string(m->MType) + " from ID " + std::to_string(m->From) +
                 " has no handler; dropped");
        m->RemoveInternal();
        break;
    }
  }
  return 0;
}

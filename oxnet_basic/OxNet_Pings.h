// Pings: each one waits in PendingPings until its answer moves it to ReturnedPings, the
// last ten answers of all peers, from which every peer's latency is taken.
#pragma once
#include <memory>

#include "list.h"

class OxNetPing;
using OxNetPingPtr = std::shared_ptr<OxNetPing>;

class OxNetPing {
 public:
  int ToID = 0;    // the pinged peer
  int FromID = 0;  // the own id when made
  int Count = 0;   // ping number: even, 0 to 62
  int Time = 0;    // clock when made
  int Ping = 0;    // half the round trip, rounded up, once answered

  // Made by the first ping of the program.
  static std::shared_ptr<TList<OxNetPing>> PendingPings;
  static std::shared_ptr<TList<OxNetPing>> ReturnedPings;
  static int ReturnedPingsMax;
  // Pings that may wait for one peer's answers; a newer one pushes out the oldest.
  static constexpr int PendingPerPeerMax = 4;

  // A new ping stamped with the clock, already at the end of PendingPings.
  static OxNetPingPtr Create();
  // Pings peer ID (Direct 1 sends it; any other value only marks it pending). 1 when a ping
  // was sent; 0 when none was or no record has that id.
  static int SendPing(int ID, int Direct);
  // Drops the pending pings to ID (its record is gone).
  static void ForgetPending(int ID);
  // Both lists gone, as at program start.
  static void Reset();
};

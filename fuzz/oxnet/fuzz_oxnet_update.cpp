// Arbitrary bytes on a connection into the whole update cycle of a TCP host (id 1) with
// joiners 2 and 3: the stream reader, the frame parser and relaying, admission, the
// handlers, pings and drops, on a fake clock. The connections are socket pairs kept from one
// input to the next, so no port is ever taken, however long or wide the run.
//
// Input: one byte, then the bytes that arrive. Bit 0 of the first byte sends them as the
// first frames of a new connection instead of on joiner 2's; the other bits move the clock
// by 0 to 2540 ms between cycles (so pings go out and silent peers are dropped).
#include <algorithm>
#include <initializer_list>

#include "clock.h"
#include "oxnet_fuzz.h"

namespace {

constexpr int kCycles = 8;
constexpr size_t kMaxBody = 1 << 16;
// What a kept connection's end gives at one read between inputs: mostly all that waits.
constexpr int kDrainChunk = 4096;

// A connection kept for the whole run, whose far end is read only between inputs: what the
// host writes to it in one input (its relays of that input's bytes, pings, a welcome) stays
// far below a socket's buffer, so no send waits for room.
struct Link {
  explicit Link(int port) : port(port) {}
  int port;
  TSocketPtr nearEnd, farEnd;
};

// Readies the links for an input as fresh pairs would be: a pair that the host closed (a
// dropped peer) is made again, and whatever the last input left in a kept one is read away,
// so that no byte of one input reaches the next. One query finds the ends that hold any.
void Ready(std::initializer_list<Link*> links) {
  static TSocketSet waiting;
  for (Link* link : links) {
    if (!link->nearEnd || !link->nearEnd->IsOpen() || !link->farEnd->IsOpen()) {
      auto ends = TSocket::Pair(kLoopback, link->port);
      link->nearEnd = ends.first;
      link->farEnd = ends.second;
      Check(link->nearEnd && link->farEnd);
    }
    waiting.Add(link->nearEnd);
    waiting.Add(link->farEnd);
  }
  waiting.Poll();
  std::string scrap;
  for (Link* link : links)
    for (const TSocketPtr* end : {&link->nearEnd, &link->farEnd})
      if (waiting.MayRead(*end))
        while ((*end)->Recv(scrap, kDrainChunk) == kDrainChunk) {
        }
  waiting.Clear();
}

// What every cycle must leave: nothing internal waiting, no record without a proper id but
// the own one, every record made or removed counted. Leaving the group (a kick from a peer
// that took the host's id) empties the list but keeps the count of records made, so
// `uncounted`, the difference, may change only in a cycle that took the own record away.
// No new connection is left half handed over, and no more wait than the bound.
void CheckCycleLeftASoundState(int& uncounted) {
  Check(OxNet->InternalMsgList.IsEmpty());
  Check(OxNet->NewTCP == nullptr);
  Check(OxNet->PendingTCP.size() <= static_cast<size_t>(OrvexNet::MaxPendingTCP));
  for (const auto& m : OxNetList) Check(m->MType > OrvexNet::OxNet_MSG_Start);
  bool ownListed = false;
  for (const auto& c : OxNet->ClientList) {
    Check(c == OxNet->Me || c->Net_ID >= 1);
    ownListed = ownListed || c == OxNet->Me;
  }
  const int difference = OxNetClient::ClientCount - OxNet->ClientList.Count();
  if (difference != uncounted) Check(!ownListed);
  uncounted = difference;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLog();
  static FakeClock clock;
  clock.Set(100000);
  SetClock(&clock);
  static Link two(4002), three(4003), pending(4004);
  Ready({&two, &three, &pending});
  MakeGroup(true);
  OxNet->Allow_TCP = 1;
  OxNet_SetDisconnectTime(2.0f, 0.5f);
  OxNetClient::GetbyID(2)->TCP_Socket = two.nearEnd;
  OxNetClient::GetbyID(3)->TCP_Socket = three.nearEnd;

  const unsigned mode = size > 0 ? data[0] : 0;
  const bool asNewConnection = (mode & 1) != 0;
  const int step = static_cast<int>(mode >> 1) * 20;
  if (asNewConnection) {
    OxNet->PendingTCP.push_back({pending.nearEnd, SocketRemoteIP(pending.nearEnd), 0, MilliSecs()});
  }
  // Cut to a frame's worth: with what the host relays of it, it still fits the buffers of
  // the pairs, so no send waits for room.
  const size_t body = std::min<size_t>(size > 0 ? size - 1 : 0, kMaxBody);
  if (body > 0) (asNewConnection ? pending : two).farEnd->Send(std::string(reinterpret_cast<const char*>(data + 1), body));

  int uncounted = 0;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    OxNet->Update();
    CheckCycleLeftASoundState(uncounted);
    clock.Advance(step);
  }
  while (OxNet_Receive(5) != 0 || OxNet_NewClient() != 0 || OxNet_ClientDisconnect() != 0 || OxNet_ClientLeft() != 0) {
  }
  OxNet_ResetModule();
  SetClock(nullptr);
  return 0;
}

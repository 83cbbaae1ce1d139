// The peers of the soak and flood runs, each a process of its own on 127.0.0.1 with the
// networking library in it, and the parent's side of them.
//
// A peer hosts (as player 1) or joins by TCP, then runs a frame loop at about 60 Hz like the
// game's: OxNet_Update (which also runs the library's own pings), every code of the game's
// traffic taken with OxNet_Receive until none is left, then what its TrafficPlayer has due.
// A flooder joins like any peer and, when told, sends as fast as it can: datagrams of a code
// that nothing reads and of MSG_NewHost from a second UDP socket, and frames of that code on
// its connection. A staller, when told, stops reading and sends the host 60,000-byte pings
// whenever its last one has left. A large flooder, when told, sends 60,000-byte frames of
// code 5 to all whenever its last one has left, and reads all it gets; a small flooder does
// the same with 100-byte frames.
// The host also stamps a message to all every 100 ms with the monotonic clock; every peer
// takes them and keeps the worst delay.
//
// The parent talks to a peer in lines. To the peer: "play", "hush" (stop sending), "flood",
// "calm" (stop flooding), "report". From the peer: "hosting <port> <disconnect ms>", "joined
// <id>" or "failed", events "event new|left|drop <id> <monotonic ns>" as they happen, and a
// report as lines "r ..." ending with "r end". A peer ends when its parent does, and by
// itself at the end of its lifetime.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game_traffic.h"

enum class PeerRole { Host, Joiner, Flooder, Staller, LargeFlooder, SmallFlooder };

struct PeerSpec {
  PeerRole role = PeerRole::Joiner;
  int port = 0;          // the host's port, for a joiner or flooder
  std::string name;      // the library name
  int lifetimeMs = 0;    // the peer ends by itself after this long, whatever happens
  long capacity = 1024;  // sequence numbers per sender and code that its tally holds up front
};

// A peer's report, read back by the parent.
struct PeerReport {
  bool complete = false;
  std::map<int, long> sent;                                      // by code
  std::map<std::pair<int, int>, TrafficTally::Count> received;  // by (sender, code)
  long corrupt = 0, stray = 0;
  long frames = 0, longestFrameUs = 0, longestGapUs = 0, longestUpdateUs = 0;
  long stampsSent = 0, stampsTaken = 0, worstStampUs = 0;
  // What the library holds: the public list, the internal list, pending pings, records.
  long publicList = 0, internalList = 0, pendingPings = 0, records = 0;
  long logLines = 0;
  std::string lastLog;
  std::vector<std::string> pings;  // "<id> <pings to> <answered> <latency ms>", per record
  long floodDatagrams = 0, floodFrames = 0;
};

class PeerProcess {
 public:
  PeerProcess() = default;
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;
  ~PeerProcess() { Kill(); }

  // Forks the peer; false when it could not be started.
  bool Start(const PeerSpec& spec);
  pid_t Pid() const { return pid_; }
  // One command line to the peer; false when it is gone.
  bool Tell(const std::string& command);
  // The first line from the peer that begins with `prefix`, waiting up to ms; "" when none
  // came. Lines that do not match are kept for later calls.
  std::string Expect(const std::string& prefix, int ms);
  // Asks for a report and reads it, waiting up to ms.
  PeerReport Report(int ms);
  // Resident memory in KiB, 0 when the process is gone: all of it, and the anonymous part
  // (heap and stacks, without the pages of program and libraries it has touched). Counted
  // from the page tables: the kernel's running counters lag by hundreds of KiB.
  long ResidentKb() const { return Rollup("Rss:"); }
  long AnonymousKb() const { return Rollup("Anonymous:"); }
  // Ends the process at once and reaps it.
  void Kill();

 private:
  bool ReadMore(int ms);
  long Rollup(const std::string& field) const;

  pid_t pid_ = -1;
  int control_ = -1, lines_ = -1;
  std::string partial_;
  std::deque<std::string> pending_;
};

// The length of a run from the command line (argv[1], in `unit`), `fallback` without one;
// -1, with the usage written, for anything but one number above 0 and at most `most`.
double RunLength(int argc, char** argv, double fallback, double most, const char* unit);

// What bounds a run: each peer ends itself after lifetimeMs, and its tally holds `capacity`
// sequence numbers per sender and code up front.
struct RunLimits {
  int lifetimeMs = 0;
  long capacity = 0;
};
// The limits of a run of runMs and what follows it (checks, a drop), with room to spare; arms
// the alarm that ends this process, and so its peers, after them.
RunLimits LimitRun(int runMs);
// Starts a host: its port, with its DisconnectTime in *disconnectMs; 0 when it could not host.
int StartHost(PeerProcess& p, const RunLimits& limits, int* disconnectMs = nullptr);
// Starts a joiner or a flooder: its id; 0 when it could not join.
int StartJoiner(PeerProcess& p, PeerRole role, int port, const std::string& name, const RunLimits& limits);

// Sleeps ms (nothing for 0 or less).
void SleepMs(int64_t ms);
// Milliseconds on the monotonic clock that all processes share.
int64_t SteadyMs();
// The same in nanoseconds.
int64_t SteadyNs();

// Whether every message that `sender` (id senderId) sent reached `receiver` exactly once and
// unchanged; with `print`, one line for the pair, with the codes that fell short.
bool CheckDelivery(const PeerReport& sender, int senderId, const PeerReport& receiver, int receiverId,
                   bool print = true);
// Total of a report's sent counts.
long TotalSent(const PeerReport& r);

// Reports of the peers (ids[i] is the id of peers[i]) once every message that one of them
// sent has reached each of the others, asking again each second; after maxMs, the last
// reports as they are.
std::vector<PeerReport> Settle(const std::vector<PeerProcess*>& peers, const std::vector<int>& ids, int maxMs);
// Checks every pair of the reports (with `print`, one line each); true when all arrived
// exactly once and no peer took a payload that did not read back.
bool CheckAllPairs(const std::vector<PeerReport>& reports, const std::vector<int>& ids, bool print = true);
// One line of what a peer's library holds and how its frames ran.
void PrintPeerState(const char* who, int id, const PeerReport& r);

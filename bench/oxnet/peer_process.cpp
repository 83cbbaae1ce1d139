/*
 * Runs benchmark peers as child processes and, in the parent, drives them and judges their
 * results. The two sides talk in lines of text over a pair of pipes: commands go down, while
 * announcements, events and report lines starting with "r " come back. In the child one frame loop
 * updates the library, takes and tallies messages, sends what is due and then obeys commands; a
 * flooder adds a thread that sends datagrams from its own socket. The parent starts the host
 * first, because a joiner needs the port the host announces. Delivery is then checked by comparing
 * the senders' counts with the receivers' tallies.
 */
#include "peer_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "OxNet_Commands_Basic.h"
#include "bench_child.h"
#include "bench_host.h"
#include "clock.h"
#include "debuglog.h"

using Steady = std::chrono::steady_clock;

int64_t SteadyNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count(); }
int64_t SteadyMs() { return SteadyNs() / 1000000; }

namespace {

constexpr int kLoopback = 0x7F000001;
// A game code that nothing polls.
constexpr int kUnreadCode = 99;
// The host's timestamps, and how often they go out.
constexpr int kStampCode = 98;
constexpr int64_t kStampEveryNs = 100 * 1000 * 1000;
// The large flooders' code, which every peer takes, and the size of their frames and pings.
constexpr int kLargeFloodCode = 5;
constexpr size_t kLargeData = 60000, kSmallData = 100;

// ---------------------------------------------------------------------------------------
// The peer's side

class Peer {
 public:
  Peer(const PeerSpec& spec, int in, int out) : spec_(spec), in_(in), out_(out), tally_(spec.capacity) {}
  [[noreturn]] void Run();

 private:
  void Say(const std::string& line);
  bool Connect();
  void Frame();
  void TakeEvents();
  void Commands();
  void Report();
  void StartFloodThread();
  void FloodFrame();
  // A frame of `size` bytes to `to` whenever the last one has left the connection.
  void FloodFrameTo(int type, int to, size_t size);
  void Stamps();

  PeerSpec spec_;
  int in_, out_;
  // The start of a command whose newline has not arrived yet.
  std::string partial_;
  TrafficTally tally_;
  std::unique_ptr<TrafficPlayer> player_;
  int ownId_ = 0, hostPort_ = 0;
  long logLines_ = 0;
  std::string lastLog_;
  long frames_ = 0, longestFrameUs_ = 0, longestGapUs_ = 0, longestUpdateUs_ = 0;
  bool stamping_ = false;
  int64_t nextStampNs_ = 0;
  long stampsSent_ = 0, stampsTaken_ = 0, worstStampUs_ = 0;
  // 0 until the first frame has begun, so that no gap is measured before it.
  int64_t lastFrameNs_ = 0;
  // The flood: the datagram thread runs while `flooding_` is set; frames go out from the
  // frame loop, which owns the library.
  std::atomic<bool> flooding_{false};
  // Atomic because the datagram thread counts here while the frame loop reads it for a report.
  std::atomic<long> floodDatagrams_{0};
  long floodFrames_ = 0;
  std::vector<std::string> floodDatagramFill_, floodFrameFill_;
  std::string floodFrameData_;
};

void Peer::Say(const std::string& line) {
  const std::string l = line + "\n";
  // The parent has gone: nothing is left to do.
  if (write(out_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) std::_Exit(0);
}

bool Peer::Connect() {
  OxNet_ResetModule();
  OxNet_SetName(spec_.name);
  // The first words of these lines are what StartHost and StartJoiner wait for, and the numbers
  // are read there in this order.
  if (spec_.role == PeerRole::Host) {
    hostPort_ = HostOnFreePort(42000);
    if (hostPort_ == 0) return false;
    Say("hosting " + std::to_string(hostPort_) + " " + std::to_string(OxNet->DisconnectTime));
  } else {
    hostPort_ = spec_.port;
    if (OxNet_JoinTCP("127.0.0.1", hostPort_, 0, 1, 10.0f) != 1) return false;
    Say("joined " + std::to_string(OxNetMy->Net_ID));
  }
  ownId_ = OxNetMy->Net_ID;
  return true;
}

void Peer::Run() {
  // Set before connecting, so that log lines from a failed or slow connection count too.
  SetDebugLogSink([this](const std::string& line) {
    ++logLines_;
    lastLog_ = line;
  });
  // Commands reads once a frame; a blocking read would stop the whole loop until the parent spoke.
  fcntl(in_, F_SETFL, O_NONBLOCK);
  if (!Connect()) {
    Say("failed");
    std::_Exit(1);
  }
  // The other roles have no player, so "play" and "hush" start and stop nothing in them.
  if (spec_.role == PeerRole::Host || spec_.role == PeerRole::Joiner)
    player_ = std::make_unique<TrafficPlayer>(ownId_, spec_.role == PeerRole::Host, [](int code, const std::string& p) {
      OxNet_SendTCP(code, p, 0, 0);
    });
  else if (spec_.role == PeerRole::Flooder)
    StartFloodThread();

  // A peer ends by itself after its lifetime, even if the parent never stops it.
  const int64_t end = SteadyMs() + spec_.lifetimeMs;
  const auto period = std::chrono::microseconds(16667);
  auto next = Steady::now();
  for (;;) {
    Frame();
    if (SteadyMs() > end) std::_Exit(0);
    if (flooding_) continue;  // as fast as it can
    next += period;
    const auto now = Steady::now();
    // After a long frame, or a flood that did not sleep at all, the schedule restarts from now.
    // Otherwise the missed frames would be run off in a burst without pauses.
    if (next < now) next = now;
    std::this_thread::sleep_until(next);
  }
}

void Peer::Frame() {
  const int64_t start = SteadyNs();
  // Measured from start to start, so it includes the sleep: about 16.7 ms is normal for a paced
  // peer, and only more than that shows a delay.
  if (lastFrameNs_ != 0) longestGapUs_ = std::max<long>(longestGapUs_, (start - lastFrameNs_) / 1000);
  lastFrameNs_ = start;

  // A staller that floods reads nothing at all.
  if (!(flooding_ && spec_.role == PeerRole::Staller)) {
    OxNet_Update();
    longestUpdateUs_ = std::max<long>(longestUpdateUs_, (SteadyNs() - start) / 1000);
    TakeEvents();
    // With the newest of a code taken first, one take per frame could fall behind: take all.
    for (int code : kTrafficCodes)
      while (const int from = OxNet_Receive(code)) tally_.Take(from, code, OxNet->Data);
    Stamps();
    // These are taken and dropped without a tally, so that a flood does not pile up among the
    // messages waiting to be received.
    while (OxNet_Receive(kLargeFloodCode)) {
    }
  }
  if (player_) player_->Step(SteadyMs());
  if (flooding_) {
    if (spec_.role == PeerRole::Flooder) FloodFrame();
    if (spec_.role == PeerRole::Staller) FloodFrameTo(OrvexNet::MSG_PING, OrvexNet::ID_Host, kLargeData);
    if (spec_.role == PeerRole::LargeFlooder) FloodFrameTo(kLargeFloodCode, 0, kLargeData);
    if (spec_.role == PeerRole::SmallFlooder) FloodFrameTo(kLargeFloodCode, 0, kSmallData);
  }
  // Obeyed last, so a report includes what this frame took and sent. The frame itself is not yet
  // in the frame count or the longest frame, and the time spent writing the report shows up in the
  // next one.
  Commands();

  ++frames_;
  longestFrameUs_ = std::max<long>(longestFrameUs_, (SteadyNs() - start) / 1000);
}

void Peer::TakeEvents() {
  // The ID is read straight after the call that reported the event, before another call can
  // replace it. The time is when this loop noticed the event.
  const auto at = [] { return " " + std::to_string(OxNet->ID) + " " + std::to_string(SteadyNs()); };
  while (OxNet_NewClient()) Say("event new" + at());
  while (OxNet_ClientLeft()) Say("event left" + at());
  while (OxNet_ClientDisconnect()) Say("event drop" + at());
}

void Peer::Commands() {
  char buf[256];
  // At most 256 bytes are taken per frame; what is left in the pipe waits for the next one.
  const ssize_t n = read(in_, buf, sizeof buf);
  // The parent has gone.
  if (n == 0) std::_Exit(0);
  if (n < 0) return;
  partial_.append(buf, static_cast<size_t>(n));
  size_t at;
  // One read may hold several commands or part of one: "play\nrep" starts the player and keeps
  // "rep" until the rest comes.
  while ((at = partial_.find('\n')) != std::string::npos) {
    const std::string c = partial_.substr(0, at);
    partial_.erase(0, at + 1);
    if (c == "play" && player_) player_->Start(SteadyMs());
    if (c == "hush" && player_) player_->Stop();
    // Only the host sends timestamps, and only between "play" and "hush".
    if (c == "play" || c == "hush") stamping_ = c == "play" && spec_.role == PeerRole::Host;
    // A host or joiner ignores this command, so the measured traffic never comes from a flooding
    // peer.
    if (c == "flood") flooding_ = spec_.role != PeerRole::Host && spec_.role != PeerRole::Joiner;
    if (c == "calm") flooding_ = false;
    if (c == "report") Report();
  }
}

// The figures are totals since the peer started, not since the last report. PeerProcess::Report
// reads the fields by position, so a change of order or number here needs the same change there.
void Peer::Report() {
  if (player_)
    for (const auto& s : player_->Sent()) Say("r sent " + std::to_string(s.first) + " " + std::to_string(s.second));
  for (const auto& g : tally_.Counts())
    Say("r got " + std::to_string(g.first.first) + " " + std::to_string(g.first.second) + " " +
        std::to_string(g.second.unique) + " " + std::to_string(g.second.duplicate) + " " +
        std::to_string(g.second.highest));
  Say("r bad " + std::to_string(tally_.Corrupt()) + " " + std::to_string(tally_.Stray()));
  Say("r frames " + std::to_string(frames_) + " " + std::to_string(longestFrameUs_) + " " +
      std::to_string(longestGapUs_) + " " + std::to_string(longestUpdateUs_));
  Say("r stamps " + std::to_string(stampsSent_) + " " + std::to_string(stampsTaken_) + " " +
      std::to_string(worstStampUs_));
  const long pending = OxNetPing::PendingPings ? OxNetPing::PendingPings->Count() : 0;
  Say("r library " + std::to_string(OxNetList.Count()) + " " + std::to_string(OxNet->InternalMsgList.Count()) + " " +
      std::to_string(pending) + " " + std::to_string(OxNet->ClientList.Count()));
  // The peer's own record is left out, since the lines are about pings to others.
  for (const auto& c : OxNet->ClientList)
    if (c.get() != OxNet->Me.get())
      Say("r ping " + std::to_string(c->Net_ID) + " " + std::to_string(c->PingsTo / 2) + " " +
          std::to_string(c->PingsReturnedby) + " " + std::to_string(c->Latency));
  Say("r flood " + std::to_string(floodDatagrams_) + " " + std::to_string(floodFrames_));
  // The log text stands last on its line because it may contain spaces; the parent reads it to the
  // end of the line.
  Say("r log " + std::to_string(logLines_) + " " + lastLog_);
  // Tells the parent that nothing is missing; without this line the report does not count as
  // complete.
  Say("r end");
}

void Peer::StartFloodThread() {
  // Payloads from a few bytes to large, so that a bound on counts and one on bytes are both
  // reached; made before the thread starts, read only afterwards.
  for (size_t s : {16, 400, 8000}) floodDatagramFill_.emplace_back(s, 'f');
  for (size_t s : {163, 4000, 60000}) floodFrameFill_.emplace_back(s, 'f');
  // Copied so that the thread does not read members the frame loop owns. Using `this` in a
  // detached thread holds because Run never returns: the Peer lasts as long as the process.
  const int id = ownId_, port = hostPort_;
  std::thread([this, id, port] {
    // From a socket of its own: the host takes a datagram from any port of the sender's address.
    TSocketPtr s = CreateUDPSocket();
    BindSocket(s, 0);
    for (long i = 0;; ++i) {
      // The thread lives on between floods and looks at the flag once a millisecond.
      if (!flooding_) {
        usleep(1000);
        continue;
      }
      // The type changes with each datagram and the size with every second one, so each type gets
      // each size: 0 and 1 carry 16 bytes of filling, 2 and 3 carry 400, 4 and 5 carry 8000.
      const int type = i % 2 == 0 ? kUnreadCode : OrvexNet::MSG_NewHost;
      const std::string d = OxNetPack::ZInt(OrvexNet::ID_Host) + OxNetPack::ZInt(type) + OxNetPack::ZInt(id) +
                            OxNetPack::ZInt(static_cast<int>(i % 64)) + floodDatagramFill_[(i / 2) % 3];
      // Counts what the system accepted for sending, which is not proof that the host received it.
      if (s->SendTo(d, kLoopback, port) > 0) ++floodDatagrams_;
    }
  }).detach();
}

void Peer::Stamps() {
  // One reading serves both for sending and for judging arrivals. The difference between two
  // processes is meaningful because they read the same machine's steady clock; it includes the
  // wait for the receiver's next frame.
  const int64_t now = SteadyNs();
  if (stamping_ && now >= nextStampNs_) {
    OxNet_SendTCP(kStampCode, std::to_string(now), 0, 0);
    ++stampsSent_;
    // Counted from now and not from the planned time, so a late frame does not lead to several
    // stamps in a row.
    nextStampNs_ = now + kStampEveryNs;
  }
  while (OxNet_Receive(kStampCode) == OrvexNet::ID_Host) {
    ++stampsTaken_;
    worstStampUs_ = std::max<long>(worstStampUs_, static_cast<long>((now - std::stoll(OxNet->Data)) / 1000));
  }
}

void Peer::FloodFrameTo(int type, int to, size_t size) {
  // A peer's role fixes the size, so the large buffer is filled once and then reused.
  if (floodFrameData_.size() != size) floodFrameData_.assign(size, '\xA4');
  // At most one frame waits at a time. The flood thus runs at the pace the connection takes it,
  // and this peer's own memory does not grow with a backlog.
  if (!OxNetHost || !OxNetHost->TCPOutput.Empty()) {
    // Without the update cycle, what waits goes on only from here.
    if (OxNetHost && OxNetHost->TCP_Socket) OxNetHost->TCPOutput.Flush(*OxNetHost->TCP_Socket);
    return;
  }
  if (OxNet->SendTCPData(type, floodFrameData_, OxNetHost.get(), to, ownId_) != "0") ++floodFrames_;
}

void Peer::FloodFrame() {
  // The size follows the number of frames sent, so a failed send tries the same size again and the
  // three sizes stay evenly mixed.
  const std::string& payload = floodFrameFill_[floodFrames_ % 3];
  // As fast as the host takes them: the next frame once the last has left.
  if (OxNetHost && !OxNetHost->TCPOutput.Empty()) return;
  if (OxNet->SendTCPData(kUnreadCode, payload, OxNetHost.get(), OrvexNet::ID_Host, ownId_) != "0")
    ++floodFrames_;
  else
    usleep(1000);  // the connection is gone
}

// ---------------------------------------------------------------------------------------
// The parent's side

long Field(std::istringstream& in) {
  // A missing or unreadable field gives 0, and so do the ones after it, because the stream stays
  // failed.
  long v = 0;
  in >> v;
  return v;
}

}  // namespace

bool PeerProcess::Start(const PeerSpec& spec) {
  // A peer that is gone must not take the parent with it when it is told something.
  signal(SIGPIPE, SIG_IGN);
  // ctl carries commands to the child and lines carries its answers back; index 0 is the reading
  // end of each.
  int ctl[2], lines[2];
  if (pipe(ctl) != 0) return false;
  if (pipe(lines) != 0) {
    close(ctl[0]);
    close(ctl[1]);
    return false;
  }
  pid_ = Child([&] {
    // Only its own ends stay open: another peer's pipe held here would keep that peer from
    // seeing its parent go.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != ctl[0] && fd != lines[1]) close(fd);
    Peer(spec, ctl[0], lines[1]).Run();
  });
  // The parent must give up the child's ends. If it kept the writing end of lines, it would never
  // see the end of the pipe when the peer exits, and would wait out each timeout.
  close(ctl[0]);
  close(lines[1]);
  control_ = ctl[1];
  lines_ = lines[0];
  // The descriptors are stored before this test so that Kill can close them here.
  if (pid_ < 0) {
    Kill();
    return false;
  }
  return true;
}

bool PeerProcess::Tell(const std::string& command) {
  const std::string l = command + "\n";
  // False when there is no peer or its pipe is closed. True means only that the command is in the
  // pipe, not that the peer has acted on it.
  return control_ >= 0 && write(control_, l.data(), l.size()) == static_cast<ssize_t>(l.size());
}

bool PeerProcess::ReadMore(int ms) {
  if (lines_ < 0) return false;
  pollfd p{lines_, POLLIN, 0};
  // A negative time would make poll wait without limit, so a deadline already passed becomes a
  // plain look at what is there.
  if (poll(&p, 1, std::max(ms, 0)) <= 0) return false;
  char buf[4096];
  const ssize_t n = read(lines_, buf, sizeof buf);
  // The end of the pipe and an error look the same to the caller as a timeout.
  if (n <= 0) return false;
  partial_.append(buf, static_cast<size_t>(n));
  size_t at;
  while ((at = partial_.find('\n')) != std::string::npos) {
    pending_.push_back(partial_.substr(0, at));
    partial_.erase(0, at + 1);
  }
  return true;
}

// Gives the oldest line that starts with the prefix. Lines that do not match stay in pending_ in
// their order, so an event that arrives while a report is read can still be asked for later. An
// empty string means that none came in time or the peer has gone.
std::string PeerProcess::Expect(const std::string& prefix, int ms) {
  const int64_t end = SteadyMs() + ms;
  for (;;) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      if (it->compare(0, prefix.size(), prefix) != 0) continue;
      std::string line = *it;
      pending_.erase(it);
      return line;
    }
    if (!ReadMore(static_cast<int>(end - SteadyMs()))) return std::string();
  }
}

PeerReport PeerProcess::Report(int ms) {
  PeerReport r;
  if (!Tell("report")) return r;
  const int64_t end = SteadyMs() + ms;
  for (;;) {
    // All lines share one deadline. If it passes, the caller gets the fields read so far with
    // `complete` still unset.
    const std::string line = Expect("r ", static_cast<int>(end - SteadyMs()));
    if (line.empty()) return r;
    std::istringstream in(line.substr(2));
    std::string what;
    in >> what;
    if (what == "end") {
      r.complete = true;
      return r;
    } else if (what == "sent") {
      // The code needs a statement of its own: in a single assignment the right side may be read
      // first, which would swap code and count.
      const long code = Field(in);
      r.sent[static_cast<int>(code)] = Field(in);
    } else if (what == "got") {
      // The two declarations run from left to right, so the sender is read before the code.
      const int from = static_cast<int>(Field(in)), code = static_cast<int>(Field(in));
      TrafficTally::Count& c = r.received[{from, code}];
      c.unique = Field(in);
      c.duplicate = Field(in);
      c.highest = Field(in);
    } else if (what == "bad") {
      r.corrupt = Field(in);
      r.stray = Field(in);
    } else if (what == "frames") {
      r.frames = Field(in);
      r.longestFrameUs = Field(in);
      r.longestGapUs = Field(in);
      r.longestUpdateUs = Field(in);
    } else if (what == "stamps") {
      r.stampsSent = Field(in);
      r.stampsTaken = Field(in);
      r.worstStampUs = Field(in);
    } else if (what == "library") {
      r.publicList = Field(in);
      r.internalList = Field(in);
      r.pendingPings = Field(in);
      r.records = Field(in);
    } else if (what == "ping") {
      std::string rest;
      std::getline(in >> std::ws, rest);
      r.pings.push_back(rest);
    } else if (what == "flood") {
      r.floodDatagrams = Field(in);
      r.floodFrames = Field(in);
    } else if (what == "log") {
      r.logLines = Field(in);
      std::getline(in >> std::ws, r.lastLog);
    }
  }
}

// A figure in kB from the kernel's memory summary of the peer. The field must be written as it
// stands there, colon included, as in "Rss:". The result is 0 when there is no process, no such
// file or no such field.
long PeerProcess::Rollup(const std::string& field) const {
  if (pid_ <= 0) return 0;
  std::ifstream status("/proc/" + std::to_string(pid_) + "/smaps_rollup");
  std::string name;
  long kb = 0;
  while (status >> name)
    if (name == field && status >> kb) return kb;
  return 0;
}

void PeerProcess::Kill() {
  Stop(pid_);
  // With the pid and both descriptors at -1, later calls of Tell, Report and Rollup fail at once
  // and do not touch a reused number.
  pid_ = -1;
  for (int* fd : {&control_, &lines_})
    if (*fd >= 0) {
      close(*fd);
      *fd = -1;
    }
}

void SleepMs(int64_t ms) {
  // A negative time would turn into a very long one in the unsigned argument.
  if (ms > 0) usleep(static_cast<useconds_t>(ms * 1000));
}

double RunLength(int argc, char** argv, double fallback, double most, const char* unit) {
  const double length = argc > 1 ? std::atof(argv[1]) : fallback;
  // Text that is not a number reads as 0 and ends in the usage message, as does an extra argument.
  // Callers must take -1 as a reason to stop.
  if (argc <= 2 && length > 0 && length <= most) return length;
  std::fprintf(stderr, "usage: %s [%s, more than 0 and at most %g; %g by default]\n", argv[0], unit, most, fallback);
  return -1;
}

RunLimits LimitRun(int runMs) {
  RunLimits limits;
  limits.lifetimeMs = runMs + 180000;
  // The peers' own end comes first and the parent's alarm five seconds later. A run of 60000 ms
  // gives a lifetime of 240000 ms, an alarm after 245 s and room for 241 * 12 = 2892 numbers,
  // above the 2640 moves possible in that time.
  alarm(static_cast<unsigned>(limits.lifetimeMs / 1000 + 5));
  // The most frequent code goes out 11 times a second.
  limits.capacity = (limits.lifetimeMs / 1000 + 1) * 12L;
  return limits;
}

int StartHost(PeerProcess& p, const RunLimits& limits, int* disconnectMs) {
  int port = 0, disconnect = 0;
  std::string word;
  // If the start or the wait fails, there is nothing to read and the port stays 0, which is the
  // sign of failure.
  if (p.Start({PeerRole::Host, 0, "Host", limits.lifetimeMs, limits.capacity}))
    std::istringstream(p.Expect("hosting ", 10000)) >> word >> port >> disconnect;
  if (disconnectMs) *disconnectMs = disconnect;
  return port;
}

int StartJoiner(PeerProcess& p, PeerRole role, int port, const std::string& name, const RunLimits& limits) {
  int id = 0;
  std::string word;
  // A peer that cannot join says "failed" and exits. That line does not match, but the closed pipe
  // then ends the wait early, and the id stays 0.
  if (p.Start({role, port, name, limits.lifetimeMs, limits.capacity}))
    std::istringstream(p.Expect("joined ", 15000)) >> word >> id;
  return id;
}

long TotalSent(const PeerReport& r) {
  long n = 0;
  for (const auto& s : r.sent) n += s.second;
  return n;
}

bool CheckDelivery(const PeerReport& sender, int senderId, const PeerReport& receiver, int receiverId, bool print) {
  // An incomplete report fails the check even where its numbers agree.
  bool ok = sender.complete && receiver.complete;
  long got = 0;
  std::string shortfall;
  for (const auto& s : sender.sent) {
    const auto it = receiver.received.find({senderId, s.first});
    const TrafficTally::Count c = it == receiver.received.end() ? TrafficTally::Count{} : it->second;
    got += c.unique;
    // As many different numbers as were sent, all below the count sent: each exactly once.
    if (c.unique == s.second && c.duplicate == 0 && c.highest < s.second) continue;
    ok = false;
    shortfall += " [code " + std::to_string(s.first) + ": sent " + std::to_string(s.second) + ", got " +
                 std::to_string(c.unique) + " different, " + std::to_string(c.duplicate) + " again, highest " +
                 std::to_string(c.highest) + "]";
  }
  for (const auto& g : receiver.received)
    if (g.first.first == senderId && !sender.sent.count(g.first.second)) {
      ok = false;
      shortfall += " [code " + std::to_string(g.first.second) + " never sent]";
    }
  if (print)
    std::printf("  %d -> %d: sent %ld, received %ld: %s%s\n", senderId, receiverId, TotalSent(sender), got,
                ok ? "each exactly once, unchanged" : "SHORT", shortfall.c_str());
  return ok;
}

// Entry i of ids belongs to entry i of reports.
bool CheckAllPairs(const std::vector<PeerReport>& reports, const std::vector<int>& ids, bool print) {
  bool ok = true;
  for (size_t s = 0; s < reports.size(); ++s)
    for (size_t r = 0; r < reports.size(); ++r)
      if (s != r) ok = CheckDelivery(reports[s], ids[s], reports[r], ids[r], print) && ok;
  for (size_t r = 0; r < reports.size(); ++r)
    if (reports[r].corrupt != 0 || reports[r].stray != 0) {
      ok = false;
      if (print)
        std::printf("  %d took %ld payloads that did not read back and %ld from unknown senders\n", ids[r],
                    reports[r].corrupt, reports[r].stray);
    }
  return ok;
}

// Asks again each second until every message has arrived or the time is up, and returns the last
// reports either way, so the caller still has to check them. Sending should have been stopped
// before: the peers report one after another, and counts that keep moving would not match.
std::vector<PeerReport> Settle(const std::vector<PeerProcess*>& peers, const std::vector<int>& ids, int maxMs) {
  const int64_t end = SteadyMs() + maxMs;
  std::vector<PeerReport> reports;
  for (;;) {
    reports.clear();
    // Each peer gets at least a second to answer, so the last round may run past maxMs.
    for (PeerProcess* p : peers) reports.push_back(p->Report(std::max<int>(1000, static_cast<int>(end - SteadyMs()))));
    if (CheckAllPairs(reports, ids, false) || SteadyMs() >= end) return reports;
    usleep(1000 * 1000);
  }
}

void PrintPeerState(const char* who, int id, const PeerReport& r) {
  // The times are kept in microseconds, so 16667 prints as 16.7 ms.
  std::printf("  %s %d: %ld frames, longest %.1f ms of work, longest %.1f ms between two; library holds %ld public, "
              "%ld internal messages, %ld pending pings, %ld records; %ld log lines%s%s\n",
              who, id, r.frames, r.longestFrameUs / 1000.0, r.longestGapUs / 1000.0, r.publicList, r.internalList,
              r.pendingPings, r.records, r.logLines, r.logLines ? ", last: " : "", r.lastLog.c_str());
  for (const std::string& p : r.pings) std::printf("    pings to peer (id, sent, answered, latency ms): %s\n", p.c_str());
}

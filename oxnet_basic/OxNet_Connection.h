// What the library keeps for each TCP connection besides its socket: the bytes received and
// not yet taken as frames, the frames that the system has not taken yet, and, on a host,
// the allowance of bytes it reads from the peer.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

class TSocket;

// Bytes taken off a connection that the frame reader has not handed on yet: a receive takes
// what waits (within the room asked for), and the frames in it go on from here.
class OxNetReceiveBuffer {
 public:
  size_t Size() const { return end_ - start_; }
  const char* Data() const { return bytes_.get() + start_; }
  // Whether the frame reader's next step is all here: the payload of the pending length
  // (Pending > 0), or else a length field with the whole payload it states.
  bool HoldsStep(int Pending) const;
  // How many more bytes that step needs (a length field's two when not even they are here).
  size_t Missing(int Pending) const;
  // The sender of the frame that the next step completes, when that step is all here and
  // its header reads whole.
  bool NextSender(int Pending, int& FromID) const;
  // One receive from s of up to `room` bytes onto the end; the count taken (0 for none).
  // Once emptied, the buffer keeps the room of `keep` bytes for the next one and gives back
  // any more.
  int ReceiveFrom(TSocket& s, size_t room, size_t keep);
  // The first n bytes held, taken off (n at most Size()).
  std::string Take(size_t n);
  void Clear();
  // Room that a host's buffers keep: a large frame leaves no large buffer behind on every
  // connection of a full host.
  static constexpr size_t KeptCapacity = 4096;
  size_t Capacity() const { return capacity_; }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t capacity_ = 0;
  size_t start_ = 0;  // bytes before it are handed on
  size_t end_ = 0;
  size_t keep_ = KeptCapacity;
};

// Whole frames on their way out of a connection: what the system does not take at once waits
// here, in order, and leaves before anything newer, so a frame is never cut and nothing
// ever waits for the peer to read.
class OxNetOutput {
 public:
  size_t Size() const { return bytes_.size() - start_; }
  bool Empty() const { return Size() == 0; }
  // Hands on a frame, its head and then its body: what waits goes first, then as much of
  // the frame as s takes; the rest waits. False when the connection has failed (all that
  // waited is then dropped: the stream can carry nothing more), and, taking nothing, once
  // the connection has failed or the output was overfull.
  bool Put(TSocket& s, const char* head, size_t headSize, const std::string& body);
  // Sends as much of what waits as s takes now. False when the connection has failed.
  bool Flush(TSocket& s);
  // How long the output has waited without a byte leaving (0 while empty).
  int Waited(int now) const;
  // A frame did not fit: what waits is dropped and nothing more is taken, since a stream
  // that lost a frame is out of step; the connection is to be closed.
  void MarkOverfull();
  // Whether the connection is to be closed for its output: overfull, or nothing of it has
  // left for more than limit ms.
  bool Stalled(int now, int limit) const { return overfull_ || (!Empty() && Waited(now) > limit); }
  // Frames passed on for others that did not fit are dropped; the first of a run of drops
  // says true, so that a run is logged once.
  bool StartsDropRun() {
    const bool first = !dropping_;
    dropping_ = true;
    return first;
  }
  void EndDropRun() { dropping_ = false; }
  // Empty and open again, for a new connection.
  void Clear();

 private:
  // Takes off the front what the system took; the clock is read only when something waits.
  void Sent(size_t n);
  void Drop();
  std::string bytes_;
  size_t start_ = 0;  // bytes before it have left
  int moved_ = 0;     // clock when a byte last left, or when the output began to wait
  bool failed_ = false;
  bool overfull_ = false;
  bool dropping_ = false;
  // Room that an emptied output keeps: a backlog's is given back.
  static constexpr size_t KeptCapacity = 4096;
};

// The bytes that a host passes on for one peer: an allowance that fills with time up to a
// cap. A frame is taken off the peer's connection while the allowance is above 0, and one to
// pass on costs its bytes, at least MinFrameCost, so a peer that sends the others more than
// its share waits in its own socket, and TCP slows it down; what it sends the host alone is
// held to one frame a cycle.
class OxNetReadBudget {
 public:
  // Far above what a player's game sends (boards, pieces, pings: a few KiB a second), and
  // enough for a 64 KiB frame every quarter of a second.
  static constexpr int BytesPerSecond = 256 * 1024;
  static constexpr int Cap = 64 * 1024;
  // 40 frames a second at most, with bursts of 10: a player sends some 15 a second (moves,
  // boards), and one frame a cycle from each peer is what a joiner takes, so a flooder of
  // small frames cannot keep a joiner behind.
  static constexpr int MinFrameCost = BytesPerSecond / 40;
  // Whether a frame may be taken now; fills the allowance for the time since the last call.
  bool Allows(int now);
  void Spend(size_t bytes);

 private:
  long long allowance_ = Cap;
  int last_ = 0;
  bool started_ = false;
};

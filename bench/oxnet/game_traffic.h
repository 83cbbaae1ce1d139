// Game-like traffic for the soak and flood runs: the game's messages at the game's rates and
// sizes, each carrying a sequence number so that a receiver can tell every message apart
// whatever order the library hands them over in, and the tally of what arrived.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The codes a player sends, in the order a receiver polls them.
constexpr std::array<int, 5> kTrafficCodes = {6, 24, 21, 22, 20};
// Player ids the tally keeps apart: the host 1 and joiners 2 to 4 (and a few more).
constexpr int kMaxPlayerId = 8;

// Message `seq` of `code` from player `player`. A board (20) is the player's number and the
// 162 cells, with the number written in piece letters into the top row, where a real board
// is empty; the others are the game's text with the number after a last "¤" field, which
// the game's readers never reach.
std::string TrafficPayload(int code, int player, long seq);
// The sequence number of a payload that is exactly what TrafficPayload gives for it; -1 for
// anything else.
long TrafficSequence(int code, int player, const std::string& payload);

// One player's sending, driven by its frame loop: a match of kMatchMs, then a lobby of
// kLobbyMs, over and over. In a match the falling piece moves 11 times a second (code 21);
// every 14th move is a landing, whose board (20) goes out before the next piece's 21; every
// 3rd landing also clears a row (20 again after the 21), every 5th two rows (22, then 20).
// Each phase starts with the player's status (24), and the host's roster (6) goes out then
// and every 5 s of a match. The lobby is silent besides: only the library's pings flow.
class TrafficPlayer {
 public:
  static constexpr int kMatchMs = 50000;
  static constexpr int kLobbyMs = 10000;

  using SendFn = std::function<void(int code, const std::string& payload)>;
  TrafficPlayer(int player, bool host, SendFn send) : player_(player), host_(host), send_(std::move(send)) {}

  // A match begins now (ms on a steady clock).
  void Start(int64_t nowMs);
  void Stop() { playing_ = false; }
  // Sends whatever has come due by nowMs.
  void Step(int64_t nowMs);
  // Messages sent so far, by code.
  const std::map<int, long>& Sent() const { return sent_; }

 private:
  void Send(int code);
  void EnterPhase(bool match, int64_t at);
  void Move();

  int player_;
  bool host_;
  SendFn send_;
  bool playing_ = false;
  bool inMatch_ = false;
  int64_t phaseStart_ = 0, phaseEnd_ = 0, nextRoster_ = 0;
  long movesInPhase_ = 0, moves_ = 0, landings_ = 0;
  std::map<int, long> sent_;
};

// What one receiver took, by sender and code: each sequence number seen once, more than
// once, and the highest. Room for `capacity` numbers per sender and code is made up front,
// so that the receiver's own bookkeeping does not show as growth of its memory.
class TrafficTally {
 public:
  struct Count {
    long unique = 0, duplicate = 0, highest = -1;
  };
  explicit TrafficTally(long capacity);

  void Take(int from, int code, const std::string& payload);
  // Payloads that did not read back as sent, and senders outside 1 to kMaxPlayerId.
  long Corrupt() const { return corrupt_; }
  long Stray() const { return stray_; }
  // Every (sender, code) with at least one message.
  std::map<std::pair<int, int>, Count> Counts() const;

 private:
  std::array<std::array<std::vector<uint8_t>, kTrafficCodes.size()>, kMaxPlayerId + 1> seen_;
  std::array<std::array<Count, kTrafficCodes.size()>, kMaxPlayerId + 1> counts_{};
  long corrupt_ = 0, stray_ = 0;
};

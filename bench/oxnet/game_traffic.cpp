/*
 * Builds the text of numbered game messages and reads the number back on arrival, so that code,
 * sender and payload are enough to check a message. TrafficPayload depends on nothing but its
 * arguments, which lets TrafficSequence prove a payload unchanged by building it again and
 * comparing. TrafficPlayer decides from the clock when a payload goes out and numbers each code
 * from 0 by its own count. TrafficTally files what arrives under sender and code, by the number it
 * reads back.
 */
#include "game_traffic.h"

#include <algorithm>
#include <cstring>

#include "messages.h"

namespace {

const char kSep = '\xA4';
const char* const kLetters = "IJLOSTZ";
// Base-8 digits of a board's top row: a blank and the seven piece letters.
const char* const kCellDigits = " IJLOSTZ";
constexpr int kCols = 9, kRows = 18;
// The top row holds nine base-8 digits.
constexpr long kMaxSequence = 8L * 8 * 8 * 8 * 8 * 8 * 8 * 8 * 8;

int CodeIndex(int code) {
  for (size_t i = 0; i < kTrafficCodes.size(); ++i)
    if (kTrafficCodes[i] == code) return static_cast<int>(i);
  return -1;
}

// Here seq only varies two digits, and 0 and 35 give the same text, so the callers append the
// whole number after a separator.
std::string Record(int player, const std::string& state, long seq) {
  const std::string name = player == 1 ? "Host" : "Player " + std::to_string(player);
  return std::to_string(player) + "," + name + "," + state + "," + std::to_string(player) + "," +
         std::to_string(seq % 7) + "," + std::to_string(seq % 5) + ",0; ";
}

std::string Board(int player, long seq) {
  std::string b(1, static_cast<char>('0' + player));
  // The lowest digit comes first: 10 is 2 + 1 * 8, so the row starts with "JI" and the other seven
  // cells stay blank.
  for (int c = 0; c < kCols; ++c, seq /= 8) b += kCellDigits[seq % 8];
  for (int r = 1; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      // A pile of landed blocks and garbage in the lower third, one gap per row.
      const bool filled = r >= 12 && c != (r * 4) % kCols;
      b += filled ? "IJLOSTZU"[(r * 3 + c * 5) % 8] : ' ';
    }
  return b;
}

std::string Piece(int player, long seq) {
  // A T in one of its frames, a few columns either side of the middle, on its way down.
  const int col = 3 + static_cast<int>(seq % 3), row = static_cast<int>(seq % 11) - 1;
  const int cells[8] = {col, row, col + 1, row - 1, col + 1, row, col + 1, row + 1};
  std::string p = std::to_string(player) + kSep + kLetters[(seq / 11) % 7] + kSep + std::to_string(1 + seq % 4);
  for (int v : cells) p += kSep + std::to_string(v);
  return p;
}

}  // namespace

std::string TrafficPayload(int code, int player, long seq) {
  switch (code) {
    case PALYA_SEND: return Board(player, seq);
    case ELEM_SEND: return Piece(player, seq) + kSep + std::to_string(seq);
    case SZOPATAS_SEND: return std::to_string(2 + seq % 3) + kSep + std::to_string(seq);
    case STATUS_SEND: return Record(player, seq % 2 == 0 ? "In game" : "Ready", seq) + kSep + std::to_string(seq);
    case STAT_SEND: {
      std::string roster;
      for (int p = 1; p <= 4; ++p) roster += Record(p, "In game", seq);
      return roster + kSep + std::to_string(seq);
    }
    default: return std::string();
  }
}

long TrafficSequence(int code, int player, const std::string& payload) {
  long seq = 0;
  if (code == PALYA_SEND) {
    if (payload.size() != 1 + kCols * kRows) return -1;
    // Board wrote the lowest digit first, so reading runs from the last column back.
    for (int c = kCols - 1; c >= 0; --c) {
      const char* d = std::strchr(kCellDigits, payload[1 + c]);
      // strchr also finds the terminating zero of kCellDigits, which would pass as a digit 8
      // without the second test.
      if (!d || payload[1 + c] == '\0') return -1;
      seq = seq * 8 + (d - kCellDigits);
    }
  } else {
    const size_t at = payload.rfind(kSep);
    // At most nine digits may follow the separator, so the sum below stays under a thousand
    // million and cannot overflow.
    if (at == std::string::npos || at + 1 == payload.size() || payload.size() - at > 10) return -1;
    for (size_t i = at + 1; i < payload.size(); ++i) {
      if (payload[i] < '0' || payload[i] > '9') return -1;
      seq = seq * 10 + (payload[i] - '0');
    }
  }
  // Building the payload again catches a change in any other field, and a number written as "007",
  // which would come back as "7".
  return seq < kMaxSequence && payload == TrafficPayload(code, player, seq) ? seq : -1;
}

// The counts of messages, moves and landings carry on from an earlier match, so no number is used
// twice.
void TrafficPlayer::Start(int64_t nowMs) {
  playing_ = true;
  EnterPhase(true, nowMs);
}

void TrafficPlayer::Send(int code) {
  // The count before sending is the message's number: after n messages the numbers 0 to n - 1 have
  // gone out.
  long& n = sent_[code];
  send_(code, TrafficPayload(code, player_, n));
  ++n;
}

void TrafficPlayer::EnterPhase(bool match, int64_t at) {
  inMatch_ = match;
  phaseStart_ = at;
  phaseEnd_ = at + (match ? kMatchMs : kLobbyMs);
  movesInPhase_ = 0;
  nextRoster_ = at + 5000;
  Send(STATUS_SEND);
  if (host_) Send(STAT_SEND);
}

void TrafficPlayer::Move() {
  ++movesInPhase_;
  ++moves_;
  const bool landing = moves_ % 14 == 0;
  if (landing) {
    ++landings_;
    Send(PALYA_SEND);
  }
  Send(ELEM_SEND);
  if (!landing) return;
  // Five is tested before three, so the 15th landing sends 22 and 20 and not a second 20 alone.
  if (landings_ % 5 == 0) {
    Send(SZOPATAS_SEND);
    Send(PALYA_SEND);
  } else if (landings_ % 3 == 0) {
    Send(PALYA_SEND);
  }
}

void TrafficPlayer::Step(int64_t nowMs) {
  if (!playing_) return;
  // What came due is sent, also after a late frame, and each phase ends on its schedule.
  for (;;) {
    // The instant a phase ends belongs to the next one. Move 550 would fall at exactly 50000 ms,
    // so a match has 549 moves.
    const int64_t until = std::min(nowMs, phaseEnd_ - 1);
    if (inMatch_) {
      // The game's key-repeat timer: 11 moves a second.
      while (phaseStart_ + (movesInPhase_ + 1) * 1000 / 11 <= until) Move();
      for (; host_ && nextRoster_ <= until; nextRoster_ += 5000) Send(STAT_SEND);
    }
    if (nowMs < phaseEnd_) return;
    EnterPhase(!inMatch_, phaseEnd_);
  }
}

TrafficTally::TrafficTally(long capacity) {
  for (auto& byCode : seen_)
    for (auto& v : byCode) v.assign(static_cast<size_t>(capacity), 0);
}

void TrafficTally::Take(int from, int code, const std::string& payload) {
  const int i = CodeIndex(code);
  if (from < 1 || from > kMaxPlayerId || i < 0) {
    ++stray_;
    return;
  }
  const long seq = TrafficSequence(code, from, payload);
  if (seq < 0) {
    ++corrupt_;
    return;
  }
  std::vector<uint8_t>& seen = seen_[from][i];
  // Numbers beyond the prepared room still count: 1000 in a table of 1000 grows it to 2001.
  if (static_cast<size_t>(seq) >= seen.size()) seen.resize(static_cast<size_t>(seq) * 2 + 1, 0);
  Count& c = counts_[from][i];
  if (seen[seq]++ == 0)
    ++c.unique;
  else
    ++c.duplicate;
  c.highest = std::max(c.highest, seq);
}

std::map<std::pair<int, int>, TrafficTally::Count> TrafficTally::Counts() const {
  std::map<std::pair<int, int>, Count> out;
  for (int from = 1; from <= kMaxPlayerId; ++from)
    for (size_t i = 0; i < kTrafficCodes.size(); ++i)
      if (counts_[from][i].unique + counts_[from][i].duplicate > 0) out[{from, kTrafficCodes[i]}] = counts_[from][i];
  return out;
}

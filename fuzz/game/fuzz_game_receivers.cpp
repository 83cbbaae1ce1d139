// Feeds arbitrary messages of every code the game takes (5, 6, 7, 9, 11, 20 to 24) to
// their receivers, between steps of the own falling piece, and checks after the last record
// that the state is one the game can draw and send. The check runs once per input rather
// than after every record, which cost more than the records did: a bad state that a later
// record would mend is found all the same in the input cut short after the record that
// made it, which the fuzzer's mutations make.
//
// Input: one byte for the own player number and teams, then records of
// [code selector][sender id, signed][payload length, 2 bytes little-endian][payload ...].
//
// Every input starts from one state, made once: the game's state after the start of a
// match, on a fixed clock and random seed. Resetting and re-initialising the whole state
// for each input cost more than most inputs do, so after each input the whole state is
// copied back from that one.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board.h"
#include "clock.h"
#include "game_state.h"
#include "match.h"
#include "messages.h"
#include "net_recorder.h"
#include "random.h"
#include "remote_boards.h"
#include "roster.h"
#include "state_copy.h"

namespace {

const int kCodes[] = {START_SEND,    STAT_SEND,     PLAYERNUMBER_SEND, TEAM_SEND, WIN_SEND, PALYA_SEND,
                      ELEM_SEND,     SZOPATAS_SEND, PAUSE_SEND,        STATUS_SEND};
constexpr int kCodeCount = sizeof kCodes / sizeof kCodes[0];

constexpr uint32_t kStartMs = 1000;

void Check(bool ok) {
  if (!ok) abort();
}

void Take(int code, int from) {
  const std::string data = Net().Data();
  switch (code) {
    case START_SEND: StartRead(data, from); break;
    case STAT_SEND: StatRead(); break;
    case PLAYERNUMBER_SEND: PlayerNumberRead(data, from); break;
    case TEAM_SEND:
    case WIN_SEND:
    case STATUS_SEND: lantyperead(); break;
    case PALYA_SEND: remotepalya(data, from); break;
    case ELEM_SEND: RemoteElemDraw(data, from); break;
    case SZOPATAS_SEND: SzopatasRead(data, from); break;
    case PAUSE_SEND: PauseRead(data); break;
  }
}

// The state every input starts from, made on the first call.
StateCopy& Start(FakeClock& clock, RecordingNet& net) {
  static StateCopy* start = [&] {
    SetClock(&clock);
    SetGameNet(&net);
    clock.Set(kStartMs);
    ResetGameState();
    LanInit();
    init();
    Game.KellKuldeni = 1;
    return new StateCopy();
  }();
  return *start;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FakeClock clock;
  static RecordingNet net;
  StateCopy& start = Start(clock, net);
  SeedRnd(static_cast<int>(kStartMs));

  const uint8_t setup = size > 0 ? data[0] : 0;
  Game.PlayerNumber = std::string(1, static_cast<char>('1' + setup % 4));
  for (int i = 1; i <= 4; ++i) {
    Game.LanType[i].Id = std::to_string(i);
    Game.LanType[i].Team = 1 + ((setup >> (i + 1)) & 1);
  }
  playerossze();

  size_t at = 1;
  while (at + 4 <= size) {
    const int selector = data[at];
    const int from = static_cast<int8_t>(data[at + 1]);
    const size_t len = std::min<size_t>(data[at + 2] | data[at + 3] << 8, size - at - 4);
    const char* payload = reinterpret_cast<const char*>(data + at + 4);
    at += 4 + len;
    if (selector % (kCodeCount + 1) == kCodeCount) {
      clock.Advance(500);  // gravity's step is due
      OwnPiece();
    } else {
      const int code = kCodes[selector % (kCodeCount + 1)];
      net.Queue(code, from, std::string(payload, len));
      Check(net.Receive(code) == from);
      Take(code, from);
      if (selector & 0x80) playerossze();
    }
  }
  Check(StateSound());

  net.ClearSent();
  clock.Set(kStartMs);
  start.PutBack();
  ResetTimers();  // the copy's timers keep their time inside
  return 0;
}

// Feeds arbitrary messages of every code the game takes (5, 6, 7, 9, 11, 20 to 24) to
// their receivers, between steps of the own falling piece, and checks that the state
// stays one the game can draw and send.
//
// Input: one byte for the own player number and teams, then records of
// [code selector][sender id, signed][payload length, 2 bytes little-endian][payload ...].
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board.h"
#include "clock.h"
#include "falling_piece.h"
#include "game_state.h"
#include "messages.h"
#include "net_recorder.h"
#include "pieces.h"
#include "remote_boards.h"
#include "roster.h"

namespace {

const int kCodes[] = {START_SEND,    STAT_SEND,     PLAYERNUMBER_SEND, TEAM_SEND, WIN_SEND, PALYA_SEND,
                      ELEM_SEND,     SZOPATAS_SEND, PAUSE_SEND,        STATUS_SEND};
constexpr int kCodeCount = sizeof kCodes / sizeof kCodes[0];

void Check(bool ok) {
  if (!ok) abort();
}

// The harness's own checks run after every record; their branches are not the game's, so
// they give the fuzzer no coverage to chase and are left out of its instrumentation.
#define HARNESS_CHECK __attribute__((no_sanitize("coverage")))

HARNESS_CHECK bool GridSound(const PalyaGrid& g) {
  for (const auto& col : g)
    for (const std::string& cell : col)
      if (cell.size() != 1 || !IsBoardCell(cell[0])) return false;
  return true;
}

HARNESS_CHECK bool PoolSound(const ElemPool& pool) {
  for (int i = 0; i < POOL_SLOTS; ++i) {
    const auto& slot = pool[i];
    if (!slot) continue;
    if (i >= POOL_MADE) return false;
    if (slot->Foglalt == 1 && slot->ElementType.size() != 1) return false;
  }
  return true;
}

HARNESS_CHECK bool CellsSound(const ElemCells& cells) {
  for (const auto& cell : cells)
    if (cell && !IsPieceLetter(cell->ElementType)) return false;
  return true;
}

HARNESS_CHECK void CheckState() {
  for (const PalyaGrid* g : {&Palya1, &RPalya2, &RPalya3, &RPalya4}) Check(GridSound(*g));
  for (const ElemPool* p : {&Palya1Elem, &Palya2Elem, &Palya3Elem, &Palya4Elem}) Check(PoolSound(*p));
  for (const ElemCells* c : {&RemoteElements2, &RemoteElements3, &RemoteElements4}) Check(CellsSound(*c));
  Check(PlayerNumber.empty() || (PlayerNumber.size() == 1 && PlayerNumber[0] >= '1' && PlayerNumber[0] <= '4'));
  Check(RaceString.size() == RACE_LEN);
  for (const char c : RaceString) Check(c == 'I' || c == 'J' || c == 'L' || c == 'O' || c == 'S' || c == 'T' || c == 'Z');
}

// One frame of the own piece, as the match runs it.
void PieceStep(FakeClock& clock) {
  if (VegeJel != 0) return;
  BillNyom();
  if (NincsElem == 1) {
    AktRaceDarab += 1;
    ElemInit();
    NextElem();
    NincsElem = 0;
  }
  clock.Advance(500);
  StartDrop();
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FakeClock clock;
  static RecordingNet net;
  SetClock(&clock);
  SetGameNet(&net);
  net.ClearSent();

  ResetGameState();
  LanInit();
  init();
  KellKuldeni = 1;
  const uint8_t setup = size > 0 ? data[0] : 0;
  PlayerNumber = std::string(1, static_cast<char>('1' + setup % 4));
  for (int i = 1; i <= 4; ++i) {
    LanType[i].Id = std::to_string(i);
    LanType[i].Team = 1 + ((setup >> (i + 1)) & 1);
  }
  playerossze();

  size_t at = 1;
  while (at + 4 <= size) {
    const int selector = data[at];
    const int from = static_cast<int8_t>(data[at + 1]);
    const size_t len = std::min<size_t>(data[at + 2] | data[at + 3] << 8, size - at - 4);
    const std::string payload(reinterpret_cast<const char*>(data + at + 4), len);
    at += 4 + len;
    if (selector % (kCodeCount + 1) == kCodeCount) {
      PieceStep(clock);
    } else {
      const int code = kCodes[selector % (kCodeCount + 1)];
      net.Queue(code, from, payload);
      Check(net.Receive(code) == from);
      Take(code, from);
      if (selector & 0x80) playerossze();
    }
    CheckState();
  }
  SetGameNet(nullptr);
  SetClock(nullptr);
  return 0;
}

#include "match.h"

#include <utility>

#include "StringModules.h"
#include "board.h"
#include "falling_piece.h"
#include "game_state.h"
#include "graphics.h"
#include "input.h"
#include "lobby.h"
#include "messages.h"
#include "net_link.h"
#include "pieces.h"
#include "remote_boards.h"
#include "roster.h"
#include "screen_state.h"
#include "text.h"

int PlayerNumbers = 0;
int LostPlayer = 0;
int InGameMembers = 0;
int TeamMembers = 0;
std::string uzi;

namespace {

constexpr int kSlotPx = 240;
constexpr int kResultY = 100;

std::function<void()> g_frameHook;

lan& Own() { return LanType[OwnNumber()]; }

void DrawCell(const std::optional<t_elements>& cell) {
  if (cell && cell->ElementImage) DrawImage(cell->ElementImage, static_cast<float>(cell->x), static_cast<float>(cell->y), 0);
}

// A remote pool's cell is drawn only when it holds a block.
void DrawRemoteCell(const std::optional<t_elements>& cell) {
  if (cell && cell->Foglalt == 1 && !CellIs(cell->ElementType, '#') && !CellIs(cell->ElementType, ' '))
    DrawCell(cell);
}

void PowerUpBar() {
  for (const BuyerArray* kind : {&WormElements, &NotMoreElements, &ConfuseElements, &WindElements, &FasterElements,
                                 &SlowerElements, &AntiBlindElements, &BlindElements}) {
    const auto& e = (*kind)[0];
    if (e) DrawImage(e->ElementImage, static_cast<float>(e->x), static_cast<float>(e->y), 0);
  }
}

void RosterMessages() {
  if (Net().Receive(STATUS_SEND)) lantyperead();
  if (Net().Receive(WIN_SEND)) lantyperead();
  if (Net().Receive(STAT_SEND)) StatRead();
  if (Net().Receive(TEAM_SEND)) lantyperead();
}

void OwnPiece() {
  if (VegeJel != 0) return;
  BillNyom();
  if (NincsElem == 1) {
    AktRaceDarab += 1;
    ElemInit();
    NextElem();
    NincsElem = 0;
  }
  StartDrop();
}

void RemotePiece() {
  if (!Net().Receive(ELEM_SEND)) return;
  uzi = Net().Data();
  if (std::to_string(TextToInt(darabolo(uzi, ELEM_SEP, 1))) != PlayerNumber) RemoteElemDraw(uzi, Net().ID());
}

void PieceCells() {
  for (int i = 0; i < 4; ++i) {
    DrawCell(Elem[i]);
    DrawCell(Next1Elements[i]);
    DrawCell(RemoteElements2[i]);
    DrawCell(RemoteElements3[i]);
    DrawCell(RemoteElements4[i]);
  }
}

void BoardCells() {
  for (int i = 0; i < POOL_MADE; ++i) {
    const auto& own = Palya1Elem[i];
    if (own && own->Foglalt == 1) DrawCell(own);
    DrawRemoteCell(Palya2Elem[i]);
    DrawRemoteCell(Palya3Elem[i]);
    DrawRemoteCell(Palya4Elem[i]);
  }
}

void TopOut() {
  if (VegeJel != 1 || Own().State == "Lost") return;
  Own().State = "Lost";
  OnePlayerStatusSend();
}

// The board slot that shows the entry; 0 when none does.
int SlotOf(const lan& e) {
  int PalyaID = 0;
  for (int j = 1; j <= 4; ++j)
    if (PalyaToPlayer[j].Id == e.Id) PalyaID = j;
  return PalyaID;
}

void Results() {
  LostPlayer = 0;
  TeamMembers = 0;
  for (int i = 1; i <= 4; ++i) {
    const lan& e = LanType[i];
    if (e.GameMode != 1) continue;
    const int PalyaID = SlotOf(e);
    const bool lost = e.State == "Lost";
    if (lost) ++LostPlayer;
    if (PalyaID == 0 || (!lost && e.State != "Winner")) continue;
    const float x = static_cast<float>((PalyaToPlayer[PalyaID].Palya - 1) * kSlotPx);
    DrawImage(lost ? LooserImage : WinnerImage, x, kResultY, 0);
  }
  InGameMembers = PlayerNumbers - LostPlayer;
}

void WinTest() {
  if ((VegeJel != 0 && VegeJel != 2) || PlayerNumbers <= 1) return;
  const int team = Own().Team;
  for (int i = 1; i <= 4; ++i) {
    const lan& e = LanType[i];
    if ((e.State == "In game" || e.State == "Winner") && e.Team == team) ++TeamMembers;
  }
  if (InGameMembers > 1 && TeamMembers != InGameMembers) return;
  // Announced once; again only when a received record overwrote the own state.
  if (Own().State != "Winner") {
    Own().State = "Winner";
    OnePlayerStatusSend();
  }
  VegeJel = 2;
}

void StatusTexts() {
  DrawText("TeamMembers:" + std::to_string(TeamMembers), 900, 585);
  DrawText("Lostplayer:" + std::to_string(LostPlayer), 900, 600);
  DrawText("InGameMembers:" + std::to_string(InGameMembers), 900, 650);
  for (int i = 1; i <= 4; ++i) {
    const lan& e = LanType[i];
    const float y = static_cast<float>(650 + 20 * i);
    DrawText(e.Id + ":" + e.State, 900, y);
    DrawText(e.GameMode == 0 ? std::string("Null") : std::to_string(e.GameMode), 1000, y);
  }
}

}  // namespace

void MatchStart() {
  PlayerNumbers = 0;
  for (int i = 1; i <= 4; ++i)
    if (LanType[i].State == "Ready") ++PlayerNumbers;
  Own().State = "In game";
  Own().GameMode = 1;
  OnePlayerStatusSend();
  playerossze();
}

void MatchFrame() {
  Cls();
  if (BuyerMode == 1) PowerUpBar();
  Net().Update();
  RosterMessages();
  DrawText("HostIp:" + HVK_HostIP, 0, 600);
  DrawText("PlayerNum:" + PlayerNumber, 0, 700);
  // Only a player pauses; a sender the roster has no entry for is none.
  if (Net().Receive(PAUSE_SEND) && IsPlayerId(Net().ID())) PauseRead(Net().Data());
  PalyaKi();
  OwnPiece();
  RemotePiece();
  PieceCells();
  if (Net().Receive(SZOPATAS_SEND)) {
    uzi = Net().Data();
    SzopatasRead(uzi, Net().ID());
  }
  if (Net().Receive(PALYA_SEND)) {
    uzi = Net().Data();
    remotepalya(uzi, Net().ID());
  }
  BoardCells();
  TopOut();
  Results();
  WinTest();
  StatusTexts();
  Flip(-1);
  if (g_frameHook) g_frameHook();
}

void Match() {
  while (KeyHit(KEY_ESCAPE) == 0) MatchFrame();
}

ScreenResult EndOfMatch() {
  if (Own().State == "Winner") {
    Own().WinNumber += 1;
  } else {
    Own().LostNumber += 1;
  }
  WinSend();
  init();
  Own().State = "Ready";
  OnePlayerStatusSend();
  return KeyHit(KEY_ESCAPE) > 0 ? SCREEN_ENDS_PROGRAM : SCREEN_DONE;
}

void SetMatchFrameHook(std::function<void()> hook) { g_frameHook = std::move(hook); }

void ResetMatchState() {
  PlayerNumbers = 0;
  LostPlayer = 0;
  InGameMembers = 0;
  TeamMembers = 0;
  uzi.clear();
}

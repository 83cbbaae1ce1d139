/*
 * Runs one match frame by frame and books its result. MatchStart counts the ready players and
 * marks the own entry, Match repeats MatchFrame until Escape, and EndOfMatch updates the own win
 * or loss count and resets for the lobby. Within a frame, received messages and the own piece
 * change the shared Game state, then the roster's states decide the win. VegeJel links these
 * steps: 0 plays, 1 has topped out, 2 has won.
 */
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

namespace {

constexpr int kSlotPx = 240;
constexpr int kResultY = 100;

// While the own number is unknown this is entry 0, which the loops over entries 1 to 4 skip.
lan& Own() { return Game.LanType[OwnNumber()]; }

void DrawCell(const std::optional<t_elements>& cell) {
  if (cell && cell->ElementImage) DrawImage(cell->ElementImage, static_cast<float>(cell->x), static_cast<float>(cell->y), 0);
}

// A remote pool's cell is drawn only when it holds a block.
void DrawRemoteCell(const std::optional<t_elements>& cell) {
  if (cell && cell->Foglalt == 1 && !CellIs(cell->ElementType, '#') && !CellIs(cell->ElementType, ' '))
    DrawCell(cell);
}

void PowerUpBar() {
  for (const BuyerArray* kind :
       {&Screens.WormElements, &Screens.NotMoreElements, &Screens.ConfuseElements, &Screens.WindElements,
        &Screens.FasterElements, &Screens.SlowerElements, &Screens.AntiBlindElements, &Screens.BlindElements}) {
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

void RemotePiece() {
  if (!Net().Receive(ELEM_SEND)) return;
  Game.uzi = Net().Data();
  if (std::to_string(TextToInt(darabolo(Game.uzi, ELEM_SEP, 1))) != Game.PlayerNumber)
    RemoteElemDraw(Game.uzi, Net().ID());
}

void PieceCells() {
  for (int i = 0; i < 4; ++i) {
    DrawCell(Game.Elem[i]);
    DrawCell(Game.Next1Elements[i]);
    DrawCell(Game.RemoteElements2[i]);
    DrawCell(Game.RemoteElements3[i]);
    DrawCell(Game.RemoteElements4[i]);
  }
}

void BoardCells() {
  for (int i = 0; i < POOL_MADE; ++i) {
    const auto& own = Game.Palya1Elem[i];
    if (own && own->Foglalt == 1) DrawCell(own);
    DrawRemoteCell(Game.Palya2Elem[i]);
    DrawRemoteCell(Game.Palya3Elem[i]);
    DrawRemoteCell(Game.Palya4Elem[i]);
  }
}

void TopOut() {
  if (Game.VegeJel != 1 || Own().State == "Lost") return;
  Own().State = "Lost";
  OnePlayerStatusSend();
}

// The board slot that shows the entry; 0 when none does.
int SlotOf(const lan& e) {
  int PalyaID = 0;
  for (int j = 1; j <= 4; ++j)
    if (Game.PalyaToPlayer[j].Id == e.Id) PalyaID = j;
  return PalyaID;
}

void Results() {
  Game.LostPlayer = 0;
  Game.TeamMembers = 0;
  for (int i = 1; i <= 4; ++i) {
    const lan& e = Game.LanType[i];
    if (e.GameMode != 1) continue;
    const int PalyaID = SlotOf(e);
    const bool lost = e.State == "Lost";
    // Counted before the slot test, so a loser that no board slot shows still lowers
    // InGameMembers.
    if (lost) ++Game.LostPlayer;
    if (PalyaID == 0 || (!lost && e.State != "Winner")) continue;
    // Palya counts from 1: a value of 3 gives x = (3 - 1) * 240 = 480.
    const float x = static_cast<float>((Game.PalyaToPlayer[PalyaID].Palya - 1) * kSlotPx);
    DrawImage(lost ? Screens.LooserImage : Screens.WinnerImage, x, kResultY, 0);
  }
  Game.InGameMembers = Game.PlayerNumbers - Game.LostPlayer;
}

void WinTest() {
  // A topped-out board (1) cannot win, nor can a lone player: with one member in game, the test
  // below would pass in the first frame.
  if ((Game.VegeJel != 0 && Game.VegeJel != 2) || Game.PlayerNumbers <= 1) return;
  const int team = Own().Team;
  for (int i = 1; i <= 4; ++i) {
    const lan& e = Game.LanType[i];
    if ((e.State == "In game" || e.State == "Winner") && e.Team == team) ++Game.TeamMembers;
  }
  // The win needs at most one player left, or all who are left on the own team: with 3 left, 2
  // team members play on and 3 win.
  if (Game.InGameMembers > 1 && Game.TeamMembers != Game.InGameMembers) return;
  // Announced once; again only when a received record overwrote the own state.
  if (Own().State != "Winner") {
    Own().State = "Winner";
    OnePlayerStatusSend();
  }
  // A value other than 0 stops OwnPiece, so the winner's piece takes no more keys or gravity.
  Game.VegeJel = 2;
}

void StatusTexts() {
  DrawText("TeamMembers:" + std::to_string(Game.TeamMembers), 900, 585);
  DrawText("Lostplayer:" + std::to_string(Game.LostPlayer), 900, 600);
  DrawText("InGameMembers:" + std::to_string(Game.InGameMembers), 900, 650);
  for (int i = 1; i <= 4; ++i) {
    const lan& e = Game.LanType[i];
    const float y = static_cast<float>(650 + 20 * i);
    DrawText(e.Id + ":" + e.State, 900, y);
    DrawText(e.GameMode == 0 ? std::string("Null") : std::to_string(e.GameMode), 1000, y);
  }
}

}  // namespace

// A piece landed by a soft drop in BillNyom is followed by the next one in the same frame; after a
// landing in StartDrop it comes a frame later. AktRaceDarab moves on first because NextElem reads
// the letter at that index.
void OwnPiece() {
  if (Game.VegeJel != 0) return;
  BillNyom();
  if (Game.NincsElem == 1) {
    Game.AktRaceDarab += 1;
    ElemInit();
    NextElem();
    Game.NincsElem = 0;
  }
  StartDrop();
}

void MatchStart() {
  // Counted while the own entry is still "Ready"; changing its state first would leave the own
  // player out of PlayerNumbers.
  Game.PlayerNumbers = 0;
  for (int i = 1; i <= 4; ++i)
    if (Game.LanType[i].State == "Ready") ++Game.PlayerNumbers;
  Own().State = "In game";
  Own().GameMode = 1;
  OnePlayerStatusSend();
  playerossze();
}

void MatchFrame() {
  Cls();
  if (Screens.BuyerMode == 1) PowerUpBar();
  Net().Update();
  RosterMessages();
  DrawText("HostIp:" + Game.HVK_HostIP, 0, 600);
  DrawText("PlayerNum:" + Game.PlayerNumber, 0, 700);
  // Only a player pauses; a sender the roster has no entry for is none.
  if (Net().Receive(PAUSE_SEND) && IsPlayerId(Net().ID())) PauseRead(Net().Data());
  PalyaKi();
  OwnPiece();
  RemotePiece();
  PieceCells();
  if (Net().Receive(SZOPATAS_SEND)) {
    Game.uzi = Net().Data();
    SzopatasRead(Game.uzi, Net().ID());
  }
  if (Net().Receive(PALYA_SEND)) {
    Game.uzi = Net().Data();
    remotepalya(Game.uzi, Net().ID());
  }
  BoardCells();
  // Runs before Results so that an own loss counts in the frame it happens; WinTest then relies on
  // those fresh counts.
  TopOut();
  Results();
  WinTest();
  StatusTexts();
  Flip(-1);
  if (Screens.MatchFrameHook) Screens.MatchFrameHook();
}

void Match() {
  while (KeyHit(KEY_ESCAPE) == 0) MatchFrame();
}

ScreenResult EndOfMatch() {
  // The state is read before it turns to "Ready" below. Anything but "Winner" counts as a loss, a
  // match left early with Escape included.
  if (Own().State == "Winner") {
    Own().WinNumber += 1;
  } else {
    Own().LostNumber += 1;
  }
  WinSend();
  init();
  Own().State = "Ready";
  OnePlayerStatusSend();
  // The press that ended Match is already used up, so only a further one ends the program.
  return KeyHit(KEY_ESCAPE) > 0 ? SCREEN_ENDS_PROGRAM : SCREEN_DONE;
}

void SetMatchFrameHook(std::function<void()> hook) { Screens.MatchFrameHook = std::move(hook); }

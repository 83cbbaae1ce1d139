#include "lobby.h"

#include "game_state.h"
#include "graphics.h"
#include "input.h"
#include "match.h"
#include "messages.h"
#include "net_link.h"
#include "roster.h"
#include "screen_state.h"
#include "text.h"

namespace {

// Ids the host gives to joiners; an event naming any other is no player of the roster.
bool IsJoinerId(int id) { return id >= 2 && id <= 4; }
// A team that has an icon; a team number from a peer's record may be any.
bool HasTeamIcon(int team) { return team >= 1 && team <= 4; }

void HostEvents() {
  if (Net().NewClient()) {
    const int id = Net().ID();
    if (IsJoinerId(id)) {
      LanTolt();
      lan& e = Game.LanType[id];
      e.State = "Ready";
      e.WinNumber = 0;
      e.LostNumber = 0;
      Net().SendTCP(PLAYERNUMBER_SEND, std::to_string(id), id, 0);
      Game.KellKuldeni = 1;
      StatSend();
    }
  }
  if (Net().Receive(JOIN_SEND)) {
    const int id = Net().ID();
    if (IsJoinerId(id)) {
      lan& e = Game.LanType[id];
      e.Id = std::to_string(id);
      // A name that is empty once cleaned falls back to the one the library holds.
      e.Name = CleanName(Net().Data(), CleanName(Net().GetName(id)));
      e.Team = id;
      StatSend();
    }
  }
  if (Net().ClientDisconnect()) {
    const int id = Net().ID();
    if (IsJoinerId(id)) {
      lan& e = Game.LanType[id];
      e.Id = "0";
      e.Name = "None";
      e.State = "Disconnected";
      e.Team = 0;
      e.WinNumber = 0;
      e.LostNumber = 0;
      StatSend();
    }
  }
}

void PlayerMessages() {
  if (Net().Receive(PLAYERNUMBER_SEND)) PlayerNumberRead(Net().Data(), Net().ID());
  // Left over from a match that still runs elsewhere, or from the one just ended: a pause
  // kept until the next match would stop its gravity.
  for (int code : {SZOPATAS_SEND, ELEM_SEND, PALYA_SEND, PAUSE_SEND}) Net().Receive(code);
  if (Net().Receive(TEAM_SEND)) lantyperead();
  if (Net().Receive(WIN_SEND)) lantyperead();
  if (Net().Receive(STAT_SEND)) StatRead();
  if (Net().Receive(STATUS_SEND)) lantyperead();
  if (Net().Receive(START_SEND) && StartRead(Net().Data(), Net().ID())) Game.HostStarted = 1;
}

void TableBackground() {
  const int blend = GetBlend();
  const float alpha = GetAlpha();
  SetBlend(ALPHABLEND);
  SetAlpha(0.8f);
  DrawImage(Screens.ConnectTableImage, 1, 1, 0);
  SetBlend(blend);
  SetAlpha(alpha);
}

void TeamChoice() {
  const int own = OwnNumber();
  lan& e = Game.LanType[own];
  if (!HasTeamIcon(e.Team)) return;
  if (!ButtonHit(Screens.TeamImage[e.Team], 400, 50 * own)) return;
  e.Team = e.Team == 4 ? 1 : e.Team + 1;
  TeamSend();
}

void Table() {
  DrawText("ID", 10, 20);
  DrawText("Name", 50, 20);
  DrawText("Win/Lost", 210, 20);
  DrawText("State", 320, 20);
  for (int i = 1; i <= 4; ++i) {
    const lan& e = Game.LanType[i];
    const float y = static_cast<float>(50 * i);
    DrawText(Trim(e.Id), 10, y);
    DrawText(e.Name, 50, y);
    DrawText(std::to_string(e.WinNumber) + "/" + std::to_string(e.LostNumber), 230, y);
    DrawText(e.State, 320, y);
    if (Instr(e.State, "Ready") > 0 && HasTeamIcon(e.Team)) DrawImage(Screens.TeamImage[e.Team], 400, y - 5, 0);
  }
  for (int i = 1; i <= 4; ++i)
    DrawText(Game.LanType[i].Id + ":" + Game.LanType[i].State, 900, static_cast<float>(600 + 20 * i));
}

void HostButtons() {
  DrawImage(Screens.StartGomb, 100, 650, 0);
  DrawImage(Screens.ResetGomb, 700, 100, 0);
  if (ButtonHit(Screens.ResetGomb, 700, 100)) {
    for (int i = 1; i <= 4; ++i) Game.LanType[i].WinNumber = Game.LanType[i].LostNumber = 0;
    StatSend();
  }
  if (ButtonHit(Screens.StartGomb, 100, 650)) {
    SendToAll(START_SEND, Game.RaceString);
    Game.HostStarted = 1;
  }
}

}  // namespace

FrameResult LobbyFrame() {
  Cls();
  DrawImage(Screens.BackImage1, 0, 200, 0);
  Net().Update();
  if (Screens.WantToHost == 1) HostEvents();
  PlayerMessages();
  TableBackground();
  TeamChoice();
  Table();
  if (Screens.WantToHost == 1) HostButtons();
  EndMenuFrame();
  return Game.HostStarted == 1 ? FRAME_LAST : FRAME_GOES_ON;
}

ScreenResult Lobby() {
  FlushKeys();
  Game.HostStarted = 0;
  for (;;) {
    // Asked also after the frame that starts the match, so that a press waiting then goes
    // with the lobby and cannot end the new match before its first frame.
    const bool escape = KeyHit(KEY_ESCAPE) > 0;
    if (Game.HostStarted == 1) return SCREEN_DONE;
    if (escape) return SCREEN_ENDS_PROGRAM;
    LobbyFrame();
  }
}

void LobbyAndMatchLoop() {
  if (KeyHit(KEY_ESCAPE) > 0) return;
  for (;;) {
    if (Lobby() == SCREEN_ENDS_PROGRAM) return;
    MatchStart();
    Match();
    if (EndOfMatch() == SCREEN_ENDS_PROGRAM) return;
  }
}

#include "board.h"
#include "game_state.h"
#include "lobby.h"
#include "net_link.h"
#include "roster.h"
#include "screen_state.h"

void NetworkStart() {
  LanInit();
  Net().SetName(Screens.GetNameText);
  if (Screens.WantToHost == 1) {
    // A failed hosting is not fatal: the host plays alone and nobody can reach it.
    Net().HostTCP(GAME_PORT);
    Game.HVK_HostIP = Net().HostAddress();
    lan& host = Game.LanType[1];
    host.Id = "1";
    host.Name = Screens.GetNameText;
    host.State = "Ready";
    host.Team = 1;
    Game.PlayerNumber = "1";
    Game.KellKuldeni = 1;
  }
  init();
}

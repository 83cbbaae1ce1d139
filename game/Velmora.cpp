// The program: start-up, main menu, the Buyer mode's bar, connection screen, then lobby
// and match until the player leaves.
#include "connect_screen.h"
#include "graphics.h"
#include "lobby.h"
#include "menus.h"
#include "net_link.h"
#include "oxnet_link.h"
#include "screen_state.h"
#include "startup.h"

namespace {

// 0 when the player ended the program, 1 when it could not start.
int Velmora() {
  if (!StartUp()) return 1;
  if (Fomenu() == SCREEN_ENDS_PROGRAM) return 0;
  if (Screens.BuyerMode == 1 && !BuyerSetup()) return 1;
  if (ConnectScreen() == SCREEN_ENDS_PROGRAM) return 0;
  NetworkStart();
  LobbyAndMatchLoop();
  return 0;
}

}  // namespace

int main() {
  OxNetLink link;
  SetGameNet(&link);
  const int status = Velmora();
  SetGameNet(nullptr);
  EndGraphics();
  return status;
}

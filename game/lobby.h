// After the connection screen: the network start, then lobby, match and end of match in
// turn until the player leaves with Escape.
#pragma once

#include "menus.h"

// Resets the roster, gives the library the player's name and, on a host, opens the
// listening port and enters the host as player 1; then the new-match reset.
void NetworkStart();

// One frame of the lobby: the host's new players, names and disconnects, every player's
// messages, the table, the team icon, the host's Start and Reset. FRAME_LAST once the match
// starts (the frame is still shown), else FRAME_GOES_ON.
FrameResult LobbyFrame();
// One lobby turn until the match starts (SCREEN_DONE) or Escape (SCREEN_ENDS_PROGRAM).
ScreenResult Lobby();

// Lobby, match and end of match in turn until the player leaves with Escape.
void LobbyAndMatchLoop();

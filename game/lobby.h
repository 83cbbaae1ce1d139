// After the connection screen: the network start, then lobby and match in turn.
#pragma once

// Resets the roster, gives the library the player's name and, on a host, opens the
// listening port and enters the host as player 1.
void NetworkStart();
// Lobby, match and end of match in turn until the player leaves with Escape.
void LobbyAndMatchLoop();

// TEMPORARY: stands in until the lobby and the match exist, so that the program can be
// built and run up to the connection screen; it then ends. Delete this file when the
// network start, lobby and match define the functions of lobby.h.
#include "lobby.h"

void NetworkStart() {}

void LobbyAndMatchLoop() {}

// The roster of players: its entries, the one-record and whole-roster messages, and
// reading them back.
#pragma once
#include <string>

#include "game_state.h"

// Fills entries 0 to 4 with empty entries and makes the board-slot table anew.
void LanInit();
// Enters the peer named by Net().ID() (a player number 1 to 4) with its library name.
void LanTolt();
// Sends the whole roster (code 6).
void StatSend();
// Reads a roster message taken from the host into entries 1 to 4.
void StatRead();
// Reads one record into the entry it names, when it is the sender's own.
void lantyperead();
// Send the own entry as one record: code 24, 11 and 9.
void OnePlayerStatusSend();
void WinSend();
void TeamSend();

// One record: "Id,Name,State,Team,WinNumber,LostNumber,GameMode; ", appended to `sofar`.
std::string LanRecord(const std::string& sofar, const lan& entry);
// A name as it may stand in a record: without "," ";" and control codes; an empty
// result becomes `fallback`.
std::string CleanName(const std::string& name, const std::string& fallback = "Player");

// The game's message codes, their senders' common form and the receivers of the
// messages that no single module owns. Every payload is one byte per character.
#pragma once
#include <string>

constexpr int START_SEND = 5;          // the host's piece sequence: a match starts
constexpr int STAT_SEND = 6;           // the whole roster, from the host
constexpr int PLAYERNUMBER_SEND = 7;   // a newcomer's player number, from the host
constexpr int JOIN_SEND = 8;           // a joiner's name
constexpr int TEAM_SEND = 9;           // one roster record: a team change
constexpr int LOST_GAME = 10;          // never sent
constexpr int WIN_SEND = 11;           // one roster record: the result of a match
constexpr int PALYA_SEND = 20;         // a whole board
constexpr int ELEM_SEND = 21;          // a falling piece
constexpr int SZOPATAS_SEND = 22;      // penalty rows
constexpr int PAUSE_SEND = 23;         // pause ("0" resumes)
constexpr int STATUS_SEND = 24;        // one roster record: a state change

// Separates the fields of a falling-piece message: the single byte 0xA4.
extern const std::string ELEM_SEP;
// The length of a piece sequence.
constexpr int RACE_LEN = 1000;

// Sends to every other player.
void SendToAll(int code, const std::string& data);

// One of the seven piece letters "I", "J", "L", "O", "S", "T", "Z".
bool IsPieceLetter(const std::string& s);
// A board cell as it may travel: " " or a piece letter or "U".
bool IsBoardCell(char c);

// Code 5: a match starts with the host's sequence. Taken only from the host and only as
// 1000 piece letters; true when it was taken (RaceString then holds it).
bool StartRead(const std::string& payload, int from);
// Code 7: the own player number, "2" to "4", taken only from the host. True when taken.
bool PlayerNumberRead(const std::string& payload, int from);
// Code 22: penalty rows from a player of another team while the own board plays.
void SzopatasRead(const std::string& payload, int from);
// Code 23: the pausing player's number, or "0" to resume.
void PauseRead(const std::string& payload);

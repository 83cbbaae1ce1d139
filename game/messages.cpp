#include "messages.h"

#include "board.h"
#include "game_state.h"
#include "net_link.h"
#include "text.h"

const std::string ELEM_SEP = "\xA4";

void SendToAll(int code, const std::string& data) { Net().SendTCP(code, data, 0, 0); }

namespace {

// Asked for every cell of every board message: a switch, with no text made or searched.
bool IsLetter(char c) {
  switch (c) {
    case 'I': case 'J': case 'L': case 'O': case 'S': case 'T': case 'Z': return true;
    default: return false;
  }
}

}  // namespace

bool IsPieceLetter(const std::string& s) { return s.size() == 1 && IsLetter(s[0]); }

bool IsBoardCell(char c) { return c == ' ' || c == 'U' || IsLetter(c); }

bool StartRead(const std::string& payload, int from) {
  if (from != 1 || payload.size() != RACE_LEN) return false;
  for (char c : payload)
    if (!IsLetter(c)) return false;
  Game.RaceString = payload;
  return true;
}

bool PlayerNumberRead(const std::string& payload, int from) {
  if (from != 1 || (payload != "2" && payload != "3" && payload != "4")) return false;
  Game.PlayerNumber = payload;
  return true;
}

void SzopatasRead(const std::string& payload, int from) {
  // The sender indexes the roster, so only a player number is taken.
  if (!IsPlayerId(from)) return;
  if (Game.LanType[OwnNumber()].Team == Game.LanType[from].Team || Game.VegeJel != 0) return;
  Game.OsszSzopas = TextToInt(payload);
  szopatas(Game.OsszSzopas);
  Game.OsszSzopas = 0;
}

void PauseRead(const std::string& payload) {
  Game.PlayerPause = payload;
  Game.PauseNyom = TextToInt(Game.PlayerPause);
}

/*
 * Keeps the player table in Game.LanType and exchanges it as text. LanInit empties the table and
 * LanTolt enters a peer; the send functions write entries through LanRecord, and the two readers
 * split them again with ReadRecord. Fields are found by position alone, so LanRecord and
 * ReadRecord must keep the same order.
 */
#include "roster.h"

#include "StringModules.h"
#include "messages.h"
#include "net_link.h"
#include "text.h"

namespace {

lan EmptyEntry() { return lan{"0", "Not Connected", "None", 0, 0, 0, 0}; }

// Fields 1 to 7 of a record into an entry.
void ReadRecord(const std::string& record, lan& entry) {
  // In a whole roster, each record after the first begins with the blank that follows the previous
  // ";".
  entry.Id = Trim(darabolo(record, ",", 1));
  entry.Name = darabolo(record, ",", 2);
  entry.State = darabolo(record, ",", 3);
  entry.Team = TextToInt(darabolo(record, ",", 4));
  entry.WinNumber = TextToInt(darabolo(record, ",", 5));
  entry.LostNumber = TextToInt(darabolo(record, ",", 6));
  entry.GameMode = TextToInt(darabolo(record, ",", 7));
}

void SendOwnRecord(int code) { SendToAll(code, LanRecord("", Game.LanType[OwnNumber()])); }

}  // namespace

// The name "A,b;" becomes "Ab", and ",;" gives the fallback. The unsigned cast keeps bytes above
// 127, which a signed char would count as below 32.
std::string CleanName(const std::string& name, const std::string& fallback) {
  std::string out;
  for (char c : name) {
    // Separators would split the record; control codes have no place in a name.
    if (c == ',' || c == ';' || static_cast<unsigned char>(c) < 32) continue;
    out += c;
  }
  return out.empty() ? fallback : out;
}

std::string LanRecord(const std::string& sofar, const lan& entry) {
  std::string t = sofar + Trim(entry.Id);
  t = HozzaFuz(t, CleanName(entry.Name), ",");
  t = HozzaFuz(t, entry.State, ",");
  t = HozzaFuz(t, std::to_string(entry.Team), ",");
  t = HozzaFuz(t, std::to_string(entry.WinNumber), ",");
  t = HozzaFuz(t, std::to_string(entry.LostNumber), ",");
  t = HozzaFuz(t, std::to_string(entry.GameMode), ",");
  return HozzaFuz(t, " ", ";");
}

void LanInit() {
  for (lan& entry : Game.LanType) entry = EmptyEntry();
  for (PalyaToPlayerType& slot : Game.PalyaToPlayer) slot = PalyaToPlayerType{};
}

void LanTolt() {
  const int id = Net().ID();
  if (!IsPlayerId(id)) return;
  Game.LanType[id].Id = std::to_string(id);
  Game.LanType[id].Name = CleanName(Net().GetName(id));
}

void StatSend() {
  std::string msg;
  for (int i = 1; i <= 4; ++i) msg = LanRecord(msg, Game.LanType[i]);
  SendToAll(STAT_SEND, msg);
}

void StatRead() {
  // Identities are the host's to give.
  if (Net().ID() != 1) return;
  const std::string data = Net().Data();
  // The position picks the entry, not the Id inside it: the third record fills entry 3 even if its
  // Id is "0".
  for (int i = 1; i <= 4; ++i) ReadRecord(darabolo(data, ";", i), Game.LanType[i]);
}

void lantyperead() {
  const std::string data = Net().Data();
  // This number indexes the table, so it is checked first.
  const int n = TextToInt(Trim(darabolo(data, ",", 1)));
  // A player announces only its own entry.
  if (!IsPlayerId(n) || n != Net().ID()) return;
  ReadRecord(data, Game.LanType[n]);
}

void OnePlayerStatusSend() { SendOwnRecord(STATUS_SEND); }
void WinSend() { SendOwnRecord(WIN_SEND); }
void TeamSend() { SendOwnRecord(TEAM_SEND); }

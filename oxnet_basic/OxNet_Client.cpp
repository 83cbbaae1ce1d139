/*
 * Makes, finds, sorts and removes the peer records on OxNet->ClientList, decides who may be
 * listed, and packs the list into a text that CreateFromString turns back into records. Create and
 * Remove change the list's membership and move ClientCount with it, and GetAvailID and
 * IsServerFull build on that count. Entries from a packed text pass MayListFromNetwork and CutName
 * before they reach Create. SortID and SortName set SortMode before they sort, because Compare
 * reads it to choose its key.
 */
#include "OxNet_Client.h"

#include <string_view>

#include "OxNet_Core.h"
#include "OxNet_Packing.h"
#include "clock.h"
#include "debuglog.h"

int OxNetClient::ClientCount = 0;
int OxNetClient::SortMode = 1;

OxNetClient::OxNetClient(MadeByCreate) {
  // Both times start equal, so a new peer's silence counts from the making of its record and not
  // from clock value 0.
  StartTime = MilliSecs();
  LastHeardFrom = StartTime;
}

OxNetClientPtr OxNetClient::Create(int ClientID, int ClientIP, int ClientPort, const std::string& ClientName,
                                   const std::string& ClientInfo) {
  OxNetClientPtr c = std::make_shared<OxNetClient>(MadeByCreate{});
  c->Net_ID = ClientID;
  c->IP = ClientIP;
  c->UDP_Port = ClientPort;
  // One port stands for both transports, which is why PutToString can write UDP_Port alone and a
  // rebuilt record still has both.
  c->TCP_Port = ClientPort;
  c->Name = ClientName;
  c->Info = ClientInfo;
  if (OxNet) {
    OxNet->ClientList.AddLast(c);
    ++ClientCount;
  }
  return c;
}

void OxNetClient::Remove() {
  SortMode = 1;
  // This very record: another with the same id (a second host after a new-host message,
  // a repeated announcement) must not be taken in its place.
  if (OxNet && OxNet->ClientList.RemoveExact(this)) {
    // The list may have held the last pointer to this record, so after the removal only the static
    // count is touched.
    --ClientCount;
    return;
  }
  DebugLog("This client was not found in that List!?!?!");
  DebugLog("Name: " + Name + " ID " + std::to_string(Net_ID) + "  Time " +
           std::to_string(OxNet_ElapsedMs(StartTime) / 1000) + " Sec");
}

OxNetClientPtr OxNetClient::GetbyID(int ID) {
  if (!OxNet) return nullptr;
  for (const auto& c : OxNet->ClientList)
    if (c->Net_ID == ID) return c;
  return nullptr;
}

std::string OxNetClient::GetNamebyID(int ID) {
  const OxNetClientPtr c = GetbyID(ID);
  return c ? c->Name : "NoClientWithID " + std::to_string(ID);
}

std::string OxNetClient::GetInfobyID(int ID) {
  const OxNetClientPtr c = GetbyID(ID);
  return c ? c->Info : "NoClientWithID " + std::to_string(ID);
}

void OxNetClient::SortID() {
  if (!OxNet) return;
  SortMode = 1;
  OxNet->ClientList.Sort(false);
}

void OxNetClient::SortName() {
  if (!OxNet) return;
  SortMode = 2;
  OxNet->ClientList.Sort(true);
}

void OxNetClient::IncreaseReliableSignCount() {
  ++CurrentSignCount;
  // After 63 comes 31, not 0, so the values 0 to 30 appear once, at the start of a record's life.
  if (CurrentSignCount > 63) CurrentSignCount = 31;
}

int OxNetClient::GetAvailID() {
  if (!OxNet) return 0;
  // The range 2 to ClientCount + 1 holds as many ids as there are records, so the host's record
  // with id 1 leaves at least one free. With ids 1, 2 and 4 the bound is 4 and the result 3; with
  // 1, 2 and 3 it is 4.
  const int bound = ClientCount + 1;
  for (int id = 2; id <= bound; ++id)
    if (!GetbyID(id)) return id;
  return 0;
}

int OxNetClient::IsIPBanned(int IP) {
  if (!OxNet) return 0;
  for (const auto& b : OxNet->BanList) {
    if (b->IP == IP) {
      OxNet->ReasonNotAllowed = OxNet->ReasonNotAllow_Banned;
      OxNet->ID_Rejected = OrvexNet::ID_BANNED;
      return 1;
    }
  }
  return 0;
}

int OxNetClient::IsServerFull() {
  if (!OxNet || ClientCount < OxNet->Max_Allowed_Clients) return 0;
  OxNet->ReasonNotAllowed = OxNet->ReasonNotAllow_Full;
  OxNet->ID_Rejected = OrvexNet::ID_FULL;
  return 1;
}

std::string OxNetClient::PutToString() {
  if (!OxNet) return OxNetPack::ZInt(0);
  std::string out = OxNetPack::ZInt(OxNet->ClientList.Count());
  for (const auto& c : OxNet->ClientList) {
    out += OxNetPack::ZInt(c->Net_ID);
    out += OxNetPack::ZInt(c->IP);
    out += OxNetPack::ZInt(c->UDP_Port);
    out += OxNetPack::ZString(c->Name);
    out += OxNetPack::ZString(c->Info);
  }
  return out;
}

void OxNetClient::CreateFromString(const std::string& AllClientsData) {
  std::string_view rest(AllClientsData);
  int count = 0;
  if (!OxNetPack::TakeInt(rest, count)) return;
  // The count is only an upper bound: the entries that can be read whole decide.
  for (int i = 0; i < count; ++i) {
    int id = 0, ip = 0, port = 0;
    std::string name, info;
    // Nothing is made from an entry until all five fields are read; records made from earlier
    // entries stay when a later one is cut short.
    if (!OxNetPack::TakeInt(rest, id) || !OxNetPack::TakeInt(rest, ip) || !OxNetPack::TakeInt(rest, port) ||
        !OxNetPack::TakeString(rest, name, false) || !OxNetPack::TakeString(rest, info, false))
      return;
    if (id == OrvexNet::ID_Host) {
      if (OxNetHost) {
        OxNetHost->Name = CutName(std::move(name));
        OxNetHost->Info = CutName(std::move(info));
      }
    } else if (MayListFromNetwork(id)) {
      Create(id, ip, port, CutName(std::move(name)), CutName(std::move(info)));
    }
  }
}

// Asked afresh for every entry, so a record just made counts against the limit and blocks a second
// entry with its id.
bool OxNetClient::MayListFromNetwork(int ID) {
  return OxNet && ID >= 2 && ID != OxNet->OwnID() && !GetbyID(ID) &&
         OxNet->ClientList.Count() < OxNet->Max_Allowed_Clients;
}

std::string OxNetClient::CutName(std::string Text) {
  if (Text.size() > MaxNameLength) Text.resize(MaxNameLength);
  return Text;
}

namespace {

// Bytes of the length in front of a packed text of n bytes: a name of 120 bytes takes 2 more, 122
// in all.
constexpr size_t PackedLength(size_t n) { return n < 64 ? 1 : n < 8192 ? 2 : n < 1048576 ? 3 : 4; }

// The longest welcome of a group that a host admits by default: the header (a datagram's
// with its signature), "CCC", the count, and every record with each number at its longest
// packed form and its name and info at the bound.
constexpr size_t kLongestEntry =
    3 * OxNetPack::MaxIntLength + 2 * (PackedLength(OxNetClient::MaxNameLength) + OxNetClient::MaxNameLength);
constexpr size_t kLongestWelcome = 4 * OxNetPack::MaxIntLength + 3 + OxNetPack::MaxIntLength +
                                   OrvexNet::DefaultMaxAllowedClients * kLongestEntry;
static_assert(kLongestWelcome <= static_cast<size_t>(OxNet_MaxPayload) &&
                  kLongestWelcome <= static_cast<size_t>(OxNet_MaxDatagram),
              "a full group's welcome must fit one frame and one datagram");

}  // namespace

int OxNetClient::Compare(const OxNetClient& O) const { return SortMode == 2 ? CompareName(O) : CompareID(O); }

int OxNetClient::CompareID(const OxNetClient& O) const {
  // Ids come off the wire: the difference is taken wide and kept within an Int.
  const long long d = static_cast<long long>(Net_ID) - O.Net_ID;
  if (d > 2147483647LL) return 2147483647;
  // The lower bound is -2147483647, so the result can be negated without overflow. Ids 2147483647
  // and -1 differ by 2147483648, which becomes 2147483647.
  if (d < -2147483647LL) return -2147483647;
  return static_cast<int>(d);
}

// Plain byte order, so capitals come first: "Zed" sorts before "adam".
int OxNetClient::CompareName(const OxNetClient& O) const { return O.Name < Name ? 1 : -1; }

/*
 * Forwards each network call to the library's command with its arguments unchanged. ID, Data and
 * HostAddress read the library's global objects instead, and answer 0 or empty text while those
 * are null.
 */
#include "oxnet_link.h"

#include "OxNet_Commands_Basic.h"

int OxNetLink::HostTCP(int port) {
  // Hosting runs first because the player limit is a field of the library's object, which must
  // exist to be set; the result is kept so that the limit does not affect what the caller gets.
  const int hosting = OxNet_HostTCP(port);
  // The roster has entries for four players only.
  if (OxNet) OxNet->Max_Allowed_Clients = MAX_PLAYERS;
  return hosting;
}

int OxNetLink::JoinTCP(const std::string& hostIp, int hostPort, int localPort, int autoJoin, float timeoutSec) {
  return OxNet_JoinTCP(hostIp, hostPort, localPort, autoJoin, timeoutSec);
}

void OxNetLink::SetName(const std::string& name) { OxNet_SetName(name); }

void OxNetLink::Update() { OxNet_Update(); }

void OxNetLink::SendTCP(int MsgType, const std::string& MsgData, int OnlyToID, int NotToID) {
  OxNet_SendTCP(MsgType, MsgData, OnlyToID, NotToID);
}

int OxNetLink::Receive(int MsgType) { return OxNet_Receive(MsgType); }

int OxNetLink::NewClient() { return OxNet_NewClient(); }

int OxNetLink::ClientDisconnect() { return OxNet_ClientDisconnect(); }

int OxNetLink::ID() const { return OxNet ? OxNet->ID : 0; }

std::string OxNetLink::Data() const { return OxNet ? OxNet->Data : std::string(); }

std::string OxNetLink::GetName(int id) { return OxNet_GetName(id); }

std::string OxNetLink::HostAddress() { return OxNetHost ? OxNetHost->String_IP : std::string(); }

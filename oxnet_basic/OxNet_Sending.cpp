// Sending: the receivers and the transport of every message that the library or the
// application sends, and the own name and info, which go to every peer by UDP.
#include "OxNet_Core.h"

int OrvexNet::Message(int MessageType, const std::string& MessageData, int OnlyToID, int NotToID) {
  if (Allow_TCP == 1) return TCPMessage(MessageType, MessageData, OnlyToID, NotToID);
  return UDPMessage(MessageType, MessageData, OnlyToID, NotToID);
}

int OrvexNet::UDPMessage(int MessageType, const std::string& MessageData, int OnlyToID, int NotToID) {
  return SendMsg(MessageType, MessageData, OnlyToID, NotToID, 1, 0);
}

int OrvexNet::TCPMessage(int MessageType, const std::string& MessageData, int OnlyToID, int NotToID) {
  return SendMsg(MessageType, MessageData, OnlyToID, NotToID, 0, 0);
}

namespace {

// The kinds of a send, made once rather than for every message.
const std::string kPublic = "Public", kPrivate = "Private", kProtected = "Protected";

}  // namespace

int OrvexNet::SendMsg(int MessageType, const std::string& MessageData, int OnlyToID, int NotToID, int UDP,
                      int Reliable) {
  for (const auto& c : ClientList) {
    const std::string* sort = nullptr;
    // A TCP joiner sends "to all" once, to the host, which passes it on.
    if (OnlyToID == 0 && NotToID == 0 && (UDP != 0 || IsHost() || c.get() == Host.get()))
      sort = &kPublic;
    else if (OnlyToID != 0 && c->Net_ID == OnlyToID)
      sort = &kPrivate;
    else if (NotToID > 0 && OnlyToID == 0 && c->Net_ID != NotToID)
      sort = &kProtected;
    if (sort) SendToClient(*c, *sort, MessageType, MessageData, UDP, Reliable);
  }
  return 0;
}

int OrvexNet::SendToClient(OxNetClient& C, const std::string& MsgSort, int MessageType,
                           const std::string& MessageData, int UDP, int /*Reliable*/) {
  if (C.Net_ID == OwnID()) return 0;
  if (UDP != 0) {
    SendUDPData(MessageType, MessageData, C.IP, C.UDP_Port, C.UDP_Socket, C.CurrentSignCount, C.Net_ID);
    C.IncreaseReliableSignCount();
  } else if (IsHost()) {
    SendTCPData(MessageType, MessageData, C.TCP_Socket, C.Net_ID, OwnID());
  } else {
    // Everything of a joiner goes through the host; ToID tells the host where it goes on to.
    static const TSocketPtr none;
    SendTCPData(MessageType, MessageData, Host ? Host->TCP_Socket : none, MsgSort == kPublic ? 0 : C.Net_ID,
                OwnID());
  }
  return 0;
}

void OxNetClient::SetName(const std::string& Name) {
  OrvexNet::OpenNetworkInterface();
  OxNet->My->Name = Name;
  if (ClientCount > 1) OxNet->UDPMessage(OrvexNet::MSG_ClientName, Name, 0, 0);
}

void OxNetClient::SetInfo(const std::string& Info) {
  OrvexNet::OpenNetworkInterface();
  OxNet->My->Info = Info;
  if (ClientCount > 1) OxNet->UDPMessage(OrvexNet::MSG_ClientInfo, Info, 0, 0);
}

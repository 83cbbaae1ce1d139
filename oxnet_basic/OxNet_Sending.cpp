// Sending: the receivers and the transport of every message that the library or the
// application sends, the frames and datagrams built for them, the sending socket wrappers,
// and the own name and info, which go to every peer by UDP.
#include "OxNet_Core.h"
#include "clock.h"
#include "debuglog.h"

namespace {

std::string Dec(long long v) { return std::to_string(v); }

// The kinds of a send, made once rather than for every message.
const std::string kPublic = "Public", kPrivate = "Private", kProtected = "Protected";

}  // namespace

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

int OrvexNet::SendMsg(int MessageType, const std::string& MessageData, int OnlyToID, int NotToID, int UDP,
                      int Reliable) {
  int result = 0;
  for (const auto& c : ClientList) {
    const std::string* sort = nullptr;
    // A TCP joiner sends "to all" once, to the host, which passes it on.
    if (OnlyToID == 0 && NotToID == 0 && (UDP != 0 || IsHost() || c.get() == Host.get()))
      sort = &kPublic;
    else if (OnlyToID != 0 && c->Net_ID == OnlyToID)
      sort = &kPrivate;
    else if (NotToID > 0 && OnlyToID == 0 && c->Net_ID != NotToID)
      sort = &kProtected;
    if (sort && SendToClient(*c, *sort, MessageType, MessageData, UDP, Reliable) == TooLong) result = TooLong;
  }
  return result;
}

int OrvexNet::SendToClient(OxNetClient& C, const std::string& MsgSort, int MessageType,
                           const std::string& MessageData, int UDP, int /*Reliable*/) {
  if (C.Net_ID == OwnID()) return 0;
  int sent;
  if (UDP != 0) {
    sent = SendDatagram(MessageType, MessageData, C.IP, C.UDP_Port, C.CurrentSignCount, C.Net_ID);
    C.IncreaseReliableSignCount();
  } else if (IsHost()) {
    sent = SendFrame(MessageType, MessageData, &C, C.Net_ID, OwnID());
  } else {
    // Everything of a joiner goes through the host; ToID tells the host where it goes on to.
    sent = SendFrame(MessageType, MessageData, Host.get(), MsgSort == kPublic ? 0 : C.Net_ID, OwnID());
  }
  return sent == TooLong ? TooLong : 0;
}

std::string OrvexNet::SendTCPData(int MType, const std::string& MessageData, OxNetClient* Via, int ToID,
                                  int FromID) {
  const int sent = SendFrame(MType, MessageData, Via, ToID, FromID);
  return Dec(sent < 0 ? 0 : sent);
}

int OrvexNet::SendFrame(int MType, const std::string& MessageData, OxNetClient* Via, int ToID, int FromID,
                        bool Relay) {
  // The length field, written last, then the header.
  char head[2 + 3 * OxNetPack::MaxIntLength];
  size_t n = 2;
  n += OxNetPack::PutInt(head + n, ToID);
  n += OxNetPack::PutInt(head + n, MType);
  n += OxNetPack::PutInt(head + n, FromID);
  const size_t payload = n - 2 + MessageData.size();
  // The two-byte length field cannot state more: a longer frame would desynchronise the
  // receiver's stream, so it is refused before anything counts or goes out.
  if (payload > static_cast<size_t>(OxNet_MaxPayload)) {
    DebugSend("Message too long to send: " + Dec(static_cast<long long>(payload)) + " bytes of payload",
              "SendTCPData");
    return TooLong;
  }
  OxNetPack::PutShort(head, static_cast<int>(payload));
  const size_t frame = n + MessageData.size();
  const TSocketPtr socket = Via ? Via->TCP_Socket : nullptr;
  OxNetOutput* out = Via ? &Via->TCPOutput : nullptr;
  // A peer that sends faster than another reads loses its own frames to that reader, and the
  // reader keeps its place.
  if (Relay && socket && out->Size() + frame > RelayRoom) {
    if (out->StartsDropRun())
      DebugLog("Output to ID " + Dec(Via->Net_ID) + " is full; frames from ID " + Dec(FromID) +
               " and others are not passed on to it");
    return 0;
  }
  if (Relay && out) out->EndDropRun();
  OxNet_AddTo(DataSent, MessageData.size());
  OxNet_AddTo(BytesSent, frame);
  OxNet_AddTo(BytesSentCount, payload);
  if (!socket) {
    DebugSend("Local TCP Socket not found = null!", "SendTCPData");
    return 0;
  }
  TraceSent(MType, ToID);
  int sent = 0;
  if (out->Size() + frame > OutputBound) {
    // Its peer reads far slower than the group talks: it goes as one gone silent.
    DebugLog("Output to ID " + Dec(Via->Net_ID) + " is over " + Dec(static_cast<long long>(OutputBound)) +
             " bytes; the connection is to be closed");
    out->MarkOverfull();
  } else if (out->Put(*socket, head, n, MessageData)) {
    sent = static_cast<int>(frame);
  }
  if (OxNetDebugSend) {
    DebugSend("     Length: " + Dec(sent) + ",  DestIP: " + DottedIP(SocketRemoteIP(socket)) +
                  ",  DestPort: " + Dec(SocketRemotePort(socket)),
              "");
    DebugSend("  ", "");
  }
  return sent;
}

void OrvexNet::TraceSent(int MType, int ToID) const {
  if (!OxNetDebugSend) return;
  DebugSend(" Sent --> Type: " + GetMsgTypeName(MType) + " ---> ", "");
  DebugSend("     FromID: " + Dec(OwnID()) + ", ToID: " + Dec(ToID), "");
}

void OrvexNet::FlushOutputs() {
  for (const auto& c : ClientList)
    if (c->TCP_Socket && !c->TCPOutput.Empty()) c->TCPOutput.Flush(*c->TCP_Socket);
}

std::string OrvexNet::SendUDPData(int MType, const std::string& MessageData, int IP, int Port,
                                  const TSocketPtr& /*NotinUse_Socket*/, int ReliableSignature, int ToWhoID) {
  const int sent = SendDatagram(MType, MessageData, IP, Port, ReliableSignature, ToWhoID);
  return Dec(sent < 0 ? 0 : sent);
}

int OrvexNet::SendDatagram(int MType, const std::string& MessageData, int IP, int Port, int ReliableSignature,
                           int ToWhoID) {
  const std::string datagram = OxNetPack::ZInt(ToWhoID) + OxNetPack::ZInt(MType) + OxNetPack::ZInt(OwnID()) +
                               OxNetPack::ZInt(ReliableSignature) + MessageData;
  // More than one IPv4 datagram carries could never leave; refused before anything counts.
  if (datagram.size() > static_cast<size_t>(OxNet_MaxDatagram)) {
    DebugSend("Message too long to send: " + Dec(static_cast<long long>(datagram.size())) + " bytes of datagram",
              "SendUDPData");
    return TooLong;
  }
  OxNet_AddTo(DataSent, MessageData.size());
  OxNet_AddTo(BytesSent, datagram.size());
  OxNet_AddTo(BytesSentCount, datagram.size());
  // Always the own UDP socket: receivers take the sender's port from the datagram.
  const TSocketPtr socket = My ? My->UDP_Socket : nullptr;
  if (!socket) {
    DebugSend("Local UDP Socket not found = null!", "SendUDPData");
    return 0;
  }
  TraceSent(MType, ToWhoID);
  return SocketSendTo(socket, datagram, IP, Port, 0);
}

int OrvexNet::SocketSend(const TSocketPtr& Socket, const std::string& Data, int /*Flags*/) {
  if (!Socket) return 0;
  // One send that never waits; what it does not take is not sent.
  const int sent = Socket->SendSome(Data.data(), Data.size());
  return sent > 0 ? sent : 0;
}

int OrvexNet::SocketSendTo(const TSocketPtr& Socket, const std::string& Data, int Dest_IP, int Dest_Port,
                           int /*Flags*/) {
  if (!Socket) return 0;
  int sent = Socket->SendTo(Data, Dest_IP, Dest_Port);
  if (sent != static_cast<int>(Data.size())) sent = 0;
  if (OxNetDebugSend) {
    DebugSend("     Length: " + Dec(sent) + ",  DestIP: " + DottedIP(Dest_IP) + ",  DestPort: " + Dec(Dest_Port), "");
    DebugSend("  ", "");
  }
  return sent;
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

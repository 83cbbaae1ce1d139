// Wire framing: TCP frames (two-byte length, then ToID, MType, FromID and the data) and UDP
// datagrams (ToID, MType, FromID, Signature and the data), their readers, parsers and
// senders, and the socket wrappers under them.
#include <cstdint>
#include <string_view>

#include "OxNet_Core.h"
#include "clock.h"

namespace {

// Traffic figures are Ints that wrap on a long run rather than overflow.
void AddTo(int& figure, size_t n) {
  figure = static_cast<int>(static_cast<uint32_t>(figure) + static_cast<uint32_t>(n));
}

std::string Dec(long long v) { return std::to_string(v); }

}  // namespace

bool OrvexNet::AcceptedFromNetwork(int MType) const {
  if (MType > OxNet_MSG_Start) return MType < PUBLIC_MSG_Disconnect || MType > PUBLIC_MSG_ClientLeft;
  if (MType == MSG_NewHost) return !IsHost();
  return MType >= MSG_NewClient && MType <= MSG_ClientInfo;
}

bool OrvexNet::Refuse(const std::string& Why) {
  DebugReceive(Why, "GetMessage");
  return false;
}

// ---------------------------------------------------------------------------------------
// Socket wrappers

int OrvexNet::SocketSend(const TSocketPtr& Socket, const std::string& Data, int /*Flags*/) {
  if (!Socket) return 0;
  const int sent = Socket->Send(Data);
  // Part of a frame on the stream would put every later frame out of step.
  return sent == static_cast<int>(Data.size()) ? sent : 0;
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

int OrvexNet::SocketRecv(const TSocketPtr& Socket, std::string& Data, int BytesToReceive, int /*flags*/) {
  if (!Socket) return 0;
  const int waiting = Socket->ReadAvail();
  const int want = BytesToReceive < 0 ? waiting : BytesToReceive;
  if (waiting < want) return 0;
  if (want <= 0) {
    Data.clear();
    return 0;
  }
  return TakeWaiting(*Socket, Data, want);
}

int OrvexNet::TakeWaiting(TSocket& Socket, std::string& Data, int Count) {
  Socket.Recv(Data, Count);
  std::string part;
  while (static_cast<int>(Data.size()) < Count && Socket.Recv(part, Count - static_cast<int>(Data.size())) > 0)
    Data += part;
  return static_cast<int>(Data.size());
}

int OrvexNet::SocketRecvFrom(const TSocketPtr& Socket, std::string& Data, int& Sender_IP, int& Sender_Port,
                             int /*flags*/) {
  if (!Socket) return 0;
  std::string got;
  int ip = 0, port = 0;
  // One receive takes the next datagram whatever its size, so an empty one cannot stay
  // in front of the datagrams behind it.
  const int n = Socket->RecvFrom(got, ip, port);
  if (n < 0) return 0;
  Data = std::move(got);
  Sender_IP = ip;
  Sender_Port = port;
  return n;
}

int OrvexNet::ReceiveBytes(const TSocketPtr& Socket, std::string& Data, int Length) {
  if (!Socket || Length < 0) return 0;
  std::string got;
  Socket->Recv(got, Length);
  got.resize(static_cast<size_t>(Length), '\0');
  Data = std::move(got);
  return Length;
}

// ---------------------------------------------------------------------------------------
// Receiving

OrvexNet::FrameStep OrvexNet::TakeFrame(const TSocketPtr& Socket, int& Pending) {
  FrameStep step;
  if (Pending <= 0 && Socket) {
    // One look at what waits gives the length field and whether the frame behind it has
    // come whole; a whole frame is then taken in one receive. A longer frame than the look
    // takes its payload below, once all of it waits.
    char seen[FramePeek];
    const int waiting = Socket->Peek(seen, FramePeek);
    if (waiting >= 2) {
      const int length = OxNetPack::StringToShort(std::string_view(seen, 2));
      std::string frame;
      if (length > 0 && 2 + length <= waiting) {
        if (TakeWaiting(*Socket, frame, 2 + length) < 2 + length) return step;
        step.LengthTaken = step.PayloadTaken = true;
        step.Payload.assign(frame, 2, std::string::npos);
        Pending = -1;
        return step;
      }
      if (TakeWaiting(*Socket, frame, 2) < 2) return step;
      step.LengthTaken = true;
      // A length field of 2 or less holds no payload: it is taken and ignored.
      if (length > 0) Pending = length;
    }
  }
  if (Pending > 0 && SocketRecv(Socket, step.Payload, Pending, 0) == Pending) {
    Pending = -1;
    step.PayloadTaken = true;
  }
  return step;
}

int OrvexNet::GetTCPMessage(OxNetClient& Client) {
  FrameStep step = TakeFrame(Client.TCP_Socket, Client.NextTCPMsgLength);
  if (step.LengthTaken) {
    Client.LastHeardFrom = MilliSecs();
    AddTo(Client.BytesReceivedFrom, 2);
  }
  if (step.PayloadTaken) {
    FixTCPMessage(step.Payload, Client.IP, Client.TCP_Port, Client);
    AddTo(MsgReceivedCount, 1);
    AddTo(Client.BytesReceivedFrom, step.Payload.size());
  }
  return 0;
}

int OrvexNet::GetMsgFromSocket(OxNetClient& /*Client*/) { return 0; }

int OrvexNet::GetUDPMessage() {
  if (!My) return 0;
  std::string data;
  int ip = 0, port = 0;
  if (SocketRecvFrom(My->UDP_Socket, data, ip, port, 0) <= 0) return 0;
  return FixUDPMessage(data, ip, port);
}

bool OrvexNet::ParseInput(const std::string& NewData, int FromIP, int FromPort, bool Datagram, Header& h) {
  if (FromIP == 0) return Refuse("FromIP = 0");
  if (FromPort == 0) return Refuse("FromPort = 0");
  if (NewData.size() <= 2) return Refuse("Data length =" + Dec(static_cast<long long>(NewData.size())));
  // A frame's length field counts in the bytes received, but not in the window's count.
  AddTo(BytesReceived, NewData.size() + (Datagram ? 0 : 2));
  AddTo(BytesReceiveCount, NewData.size());

  std::string_view rest(NewData);
  h.Signature = Datagram ? 0 : TCP_Signature;
  if (!OxNetPack::TakeInt(rest, h.ToID) || !OxNetPack::TakeInt(rest, h.MType) || !OxNetPack::TakeInt(rest, h.FromID))
    return Refuse("Malformed header");
  // A datagram that ends after its FromID carries signature 0 and no data, as the reader of
  // an empty text gives 0.
  if (Datagram && !rest.empty() && !OxNetPack::TakeInt(rest, h.Signature)) return Refuse("Malformed header");
  h.Data.assign(rest);
  AddTo(DataReceived, h.Data.size());
  if (!AcceptedFromNetwork(h.MType)) return Refuse("Type " + Dec(h.MType) + " is not taken from the network");
  return true;
}

void OrvexNet::Deliver(const OxNetMessagePtr& m, size_t Length) {
  if (m->MType > OxNet_MSG_Start)
    m->AddPublic();
  else
    m->AddInternal();
  const int now = MilliSecs();
  for (const auto& c : ClientList) {
    if (c->Net_ID != m->From) continue;
    c->LastHeardFrom = now;
    AddTo(c->BytesReceivedFrom, Length);
    AddTo(c->DataReceivedFrom, m->Data.size());
    AddTo(c->MessagesFrom, 1);
  }
}

int OrvexNet::FixTCPMessage(const std::string& NewData, int FromIP, int FromPort, const OxNetClient& Via) {
  Header h;
  if (!ParseInput(NewData, FromIP, FromPort, false, h)) return 0;
  // On a host each connection speaks only for its own peer. Relayed frames keep FromID, so
  // the receivers can trust it only if the host checked it here.
  if (IsHost() && h.FromID != Via.Net_ID)
    return Refuse("FromID " + Dec(h.FromID) + " is not the ID of its connection, " + Dec(Via.Net_ID));

  const int own = OwnID();
  if (h.ToID != own) {
    if (h.ToID == ID_None && IsHost()) {
      for (const auto& c : ClientList)
        if (c.get() != Me.get() && c->Net_ID != h.FromID)
          SendTCPData(h.MType, h.Data, c->TCP_Socket, c->Net_ID, h.FromID);
    } else {
      for (const auto& c : ClientList)
        if (c->Net_ID == h.ToID) SendTCPData(h.MType, h.Data, c->TCP_Socket, h.ToID, h.FromID);
      return 0;
    }
  }

  if (OxNetDebugReceive) {
    const std::string length = Dec(static_cast<long long>(NewData.size()));
    DebugReceive(" Received TCP <-- Type: " + GetMsgTypeName(h.MType) + " <---- ", "");
    DebugReceive("     FromID: " + Dec(h.FromID) + ", ToID: " + Dec(own), "");
    DebugReceive("     Length: " + length + ",  FromIP: " + DottedIP(FromIP) + ",  FromPort: " + Dec(FromPort), "");
    DebugReceive("     Data: " + h.Data + ", DataSize: " + length, "");
    DebugReceive("", "");
  }
  Deliver(OxNetMessage::Create(h.MType, h.FromID, h.ToID, h.Signature, h.Data, FromIP, FromPort), NewData.size());
  return 1;
}

int OrvexNet::FixUDPMessage(const std::string& NewData, int FromIP, int FromPort) {
  Header h;
  if (!ParseInput(NewData, FromIP, FromPort, true, h)) return 0;
  // Anyone can send a datagram naming any id: it must at least come from that peer's address.
  const int own = OwnID();
  if (h.FromID == own) return Refuse("FromID " + Dec(h.FromID) + " is the own ID");
  bool listed = false, sameAddress = false;
  for (const auto& c : ClientList) {
    if (c->Net_ID != h.FromID) continue;
    listed = true;
    if (c->IP == FromIP) sameAddress = true;
  }
  if (listed && !sameAddress) return Refuse("FromID " + Dec(h.FromID) + " does not send from " + DottedIP(FromIP));

  if (OxNetDebugReceive) {
    DebugReceive(" Received UDP <-- Type: " + GetMsgTypeName(h.MType) + " <---- ", "");
    DebugReceive("     FromID: " + Dec(h.FromID) + ", ToID: " + Dec(own), "");
    DebugReceive("     Length: " + Dec(static_cast<long long>(NewData.size())) + ", FromIP: " + DottedIP(FromIP) +
                     ",  FromPort: " + Dec(FromPort),
                 "");
    DebugReceive("     SIGN  : " + Dec(h.Signature), "");
    DebugReceive("  ", "");
  }
  Deliver(OxNetMessage::Create(h.MType, h.FromID, h.ToID, h.Signature, h.Data, FromIP, FromPort), NewData.size());
  AddTo(MsgReceivedCount, 1);
  return 1;
}

// ---------------------------------------------------------------------------------------
// Sending

std::string OrvexNet::SendTCPData(int MType, const std::string& MessageData, const TSocketPtr& Socket, int ToID,
                                  int FromID) {
  std::string payload = OxNetPack::ZInt(ToID) + OxNetPack::ZInt(MType) + OxNetPack::ZInt(FromID);
  // The two-byte length field cannot state more: a longer frame would desynchronise the
  // receiver's stream, so it is refused before anything counts or goes out.
  if (payload.size() + MessageData.size() > static_cast<size_t>(OxNet_MaxPayload)) {
    DebugSend("Message too long to send: " + Dec(static_cast<long long>(payload.size() + MessageData.size())) +
                  " bytes of payload",
              "SendTCPData");
    return "0";
  }
  payload += MessageData;
  const std::string frame = OxNetPack::ShortToString(static_cast<int>(payload.size())) + payload;
  AddTo(DataSent, MessageData.size());
  AddTo(BytesSent, frame.size());
  AddTo(BytesSentCount, payload.size());
  if (!Socket) {
    DebugSend("Local TCP Socket not found = null!", "SendTCPData");
    return "0";
  }
  if (OxNetDebugSend) {
    DebugSend(" Sent --> Type: " + GetMsgTypeName(MType) + " ---> ", "");
    DebugSend("     FromID: " + Dec(OwnID()) + ", ToID: " + Dec(ToID), "");
  }
  const int sent = SocketSend(Socket, frame, 0);
  if (OxNetDebugSend) {
    DebugSend("     Length: " + Dec(sent) + ",  DestIP: " + DottedIP(SocketRemoteIP(Socket)) +
                  ",  DestPort: " + Dec(SocketRemotePort(Socket)),
              "");
    DebugSend("  ", "");
  }
  return Dec(sent);
}

std::string OrvexNet::SendUDPData(int MType, const std::string& MessageData, int IP, int Port,
                                  const TSocketPtr& /*NotinUse_Socket*/, int ReliableSignature, int ToWhoID) {
  const std::string datagram = OxNetPack::ZInt(ToWhoID) + OxNetPack::ZInt(MType) + OxNetPack::ZInt(OwnID()) +
                               OxNetPack::ZInt(ReliableSignature) + MessageData;
  AddTo(DataSent, MessageData.size());
  AddTo(BytesSent, datagram.size());
  AddTo(BytesSentCount, datagram.size());
  // Always the own UDP socket: receivers take the sender's port from the datagram.
  const TSocketPtr socket = My ? My->UDP_Socket : nullptr;
  if (!socket) {
    DebugSend("Local UDP Socket not found = null!", "SendUDPData");
    return "0";
  }
  if (OxNetDebugSend) {
    DebugSend(" Sent --> Type: " + GetMsgTypeName(MType) + " ---> ", "");
    DebugSend("     FromID: " + Dec(OwnID()) + ", ToID: " + Dec(ToWhoID), "");
  }
  return Dec(SocketSendTo(socket, datagram, IP, Port, 0));
}

// Wire framing, the reading side: TCP frames (two-byte length, then ToID, MType, FromID and
// the data) and UDP datagrams (ToID, MType, FromID, Signature and the data), their readers
// and parsers, and the receiving socket wrappers under them.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "OxNet_Core.h"
#include "clock.h"

namespace {

std::string Dec(long long v) { return std::to_string(v); }

}  // namespace

bool OrvexNet::AcceptedFromNetwork(int MType) {
  if (MType > OxNet_MSG_Start) return MType < PUBLIC_MSG_Disconnect || MType > PUBLIC_MSG_ClientLeft;
  // Nothing sends a new host: taken from a peer, it would let that peer speak as the host.
  if (MType == MSG_NewHost) return false;
  return MType >= MSG_NewClient && MType <= MSG_ClientInfo;
}

bool OrvexNet::Refuse(const std::string& Why) {
  DebugReceive(Why, "GetMessage");
  return false;
}

// ---------------------------------------------------------------------------------------
// Socket wrappers

int OrvexNet::SocketRecv(const TSocketPtr& Socket, std::string& Data, int BytesToReceive, int /*flags*/) {
  if (!Socket) return 0;
  const int waiting = Socket->ReadAvail();
  const int want = BytesToReceive < 0 ? waiting : BytesToReceive;
  if (waiting < want) return 0;
  if (want <= 0) {
    Data.clear();
    return 0;
  }
  Socket->Recv(Data, want);
  std::string part;
  while (static_cast<int>(Data.size()) < want && Socket->Recv(part, want - static_cast<int>(Data.size())) > 0)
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

OrvexNet::FrameStep OrvexNet::TakeFrame(const TSocketPtr& Socket, int& Pending, OxNetReceiveBuffer& Received) {
  FrameStep step;
  // One receive takes what waits, so a frame costs one system call however it is cut, and the
  // frames behind it are handed on in later cycles without any.
  if (Socket && !Received.HoldsStep(Pending) && Readiness.MayRead(Socket)) {
    const size_t room = IsHost() ? OxNetReceiveBuffer::KeptCapacity : ReceiveChunk;
    const size_t ask = std::max(Received.Missing(Pending), room > Received.Size() ? room - Received.Size() : 0);
    // A length field that came with that receive may state more than the room held: its
    // rest is asked for once, while it may still be waiting.
    if (Received.ReceiveFrom(*Socket, ask, room) == static_cast<int>(ask) && !Received.HoldsStep(Pending))
      Received.ReceiveFrom(*Socket, Received.Missing(Pending), room);
  }
  if (Pending <= 0 && Received.Size() >= 2) {
    const int length = OxNetPack::StringToShort(Received.Take(2));
    step.LengthTaken = true;
    // A length field of 2 or less holds no payload: it is taken and ignored.
    if (length > 0) Pending = length;
  }
  if (Pending > 0 && Received.Size() >= static_cast<size_t>(Pending)) {
    step.Payload = Received.Take(static_cast<size_t>(Pending));
    Pending = -1;
    step.PayloadTaken = true;
  }
  return step;
}

int OrvexNet::GetTCPMessage(OxNetClient& Client) {
  ReadTCPStep(Client);
  return 0;
}

void OrvexNet::TakeFramesOfSenders(OxNetClient& HostLink) {
  CycleSenders.clear();
  // The first step brings the cycle's receive.
  for (FrameStep step = ReadTCPStep(HostLink);; step = ReadTCPStep(HostLink)) {
    int from = 0;
    std::string_view header(step.Payload);
    int to = 0, type = 0;
    if (step.PayloadTaken && OxNetPack::TakeHeader(header, to, type, from)) CycleSenders.push_back(from);
    if (CycleSenders.size() >= MaxSendersPerCycle || !HostLink.TCPReceived.HoldsStep(HostLink.NextTCPMsgLength))
      return;
    // In the order they came: a sender's second frame ends the cycle's taking.
    if (HostLink.TCPReceived.NextSender(HostLink.NextTCPMsgLength, from) &&
        std::find(CycleSenders.begin(), CycleSenders.end(), from) != CycleSenders.end())
      return;
  }
}

OrvexNet::FrameStep OrvexNet::ReadTCPStep(OxNetClient& Client) {
  // A peer's frames are taken no faster than its allowance for what the host passes on: the
  // rest waits in its socket, where TCP slows it down, and what it makes the others receive
  // stays within its share.
  if (IsHost() && !Client.ReadBudget.Allows(MilliSecs())) return {};
  FrameStep step = TakeFrame(Client.TCP_Socket, Client.NextTCPMsgLength, Client.TCPReceived);
  if (step.LengthTaken) {
    Client.LastHeardFrom = MilliSecs();
    OxNet_AddTo(Client.BytesReceivedFrom, 2);
  }
  if (step.PayloadTaken) {
    std::string_view header(step.Payload);
    int toID = 0;
    if (IsHost() && OxNetPack::TakeInt(header, toID) && toID != OwnID())
      Client.ReadBudget.Spend(2 + step.Payload.size());
    FixTCPMessage(step.Payload, Client.IP, Client.TCP_Port, Client);
    OxNet_AddTo(MsgReceivedCount, 1);
    OxNet_AddTo(Client.BytesReceivedFrom, step.Payload.size());
  }
  return step;
}

int OrvexNet::GetMsgFromSocket(OxNetClient& /*Client*/) { return 0; }

int OrvexNet::GetUDPMessage() { return ReadDatagram() == DatagramRead::Accepted ? 1 : 0; }

OrvexNet::DatagramRead OrvexNet::ReadDatagram() {
  if (!My || !My->UDP_Socket) return DatagramRead::None;
  std::string data;
  int ip = 0, port = 0;
  // The socket's own receive, which tells an empty datagram (refused below) from none.
  if (My->UDP_Socket->RecvFrom(data, ip, port) < 0) return DatagramRead::None;
  return FixUDPMessage(data, ip, port) ? DatagramRead::Accepted : DatagramRead::Refused;
}

bool OrvexNet::ParseInput(const std::string& NewData, int FromIP, int FromPort, bool Datagram, Header& h) {
  if (FromIP == 0) return Refuse("FromIP = 0");
  if (FromPort == 0) return Refuse("FromPort = 0");
  if (NewData.size() <= 2) return Refuse("Data length =" + Dec(static_cast<long long>(NewData.size())));
  // A frame's length field counts in the bytes received, but not in the window's count.
  OxNet_AddTo(BytesReceived, NewData.size() + (Datagram ? 0 : 2));
  OxNet_AddTo(BytesReceiveCount, NewData.size());

  std::string_view rest(NewData);
  h.Signature = Datagram ? 0 : TCP_Signature;
  if (!OxNetPack::TakeHeader(rest, h.ToID, h.MType, h.FromID))
    return Refuse("Malformed header");
  // A datagram that ends after its FromID carries signature 0 and no data, as the reader of
  // an empty text gives 0.
  if (Datagram && !rest.empty() && !OxNetPack::TakeInt(rest, h.Signature)) return Refuse("Malformed header");
  h.Data.assign(rest);
  OxNet_AddTo(DataReceived, h.Data.size());
  if (!AcceptedFromNetwork(h.MType)) return Refuse("Type " + Dec(h.MType) + " is not taken from the network");
  return true;
}

void OrvexNet::Deliver(const OxNetMessagePtr& m, size_t Length) {
  const int now = MilliSecs();
  bool listed = false;
  for (const auto& c : ClientList) {
    if (c->Net_ID != m->From) continue;
    listed = true;
    c->LastHeardFrom = now;
    OxNet_AddTo(c->BytesReceivedFrom, Length);
    OxNet_AddTo(c->DataReceivedFrom, m->Data.size());
    OxNet_AddTo(c->MessagesFrom, 1);
  }
  // The walk above has looked the sender up already.
  if (m->MType > OxNet_MSG_Start)
    m->AddPublic(listed);
  else
    m->AddInternal();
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
          SendFrame(h.MType, h.Data, c.get(), c->Net_ID, h.FromID, Relayed);
    } else {
      for (const auto& c : ClientList)
        if (c->Net_ID == h.ToID) SendFrame(h.MType, h.Data, c.get(), h.ToID, h.FromID, Relayed);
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
  Deliver(OxNetMessage::Create(h.MType, h.FromID, h.ToID, h.Signature, std::move(h.Data), FromIP, FromPort),
          NewData.size());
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
  // A stranger has nothing to say but a join request; under ids of its own choosing it
  // could crowd the application's messages out.
  if (!listed && !(h.MType == MSG_NewClient && IsHost() && Allow_TCP == 0))
    return Refuse("FromID " + Dec(h.FromID) + " has no record");
  if (listed && !sameAddress) return Refuse("FromID " + Dec(h.FromID) + " does not send from " + DottedIP(FromIP));
  // The host's word goes furthest, and other programs may share its address: only its own
  // socket speaks for it.
  if (h.FromID == ID_Host && !(Host && Host != Me && FromIP == Host->IP && FromPort == Host->UDP_Port))
    return Refuse("FromID 1 does not send from the host's address and port");

  if (OxNetDebugReceive) {
    DebugReceive(" Received UDP <-- Type: " + GetMsgTypeName(h.MType) + " <---- ", "");
    DebugReceive("     FromID: " + Dec(h.FromID) + ", ToID: " + Dec(own), "");
    DebugReceive("     Length: " + Dec(static_cast<long long>(NewData.size())) + ", FromIP: " + DottedIP(FromIP) +
                     ",  FromPort: " + Dec(FromPort),
                 "");
    DebugReceive("     SIGN  : " + Dec(h.Signature), "");
    DebugReceive("  ", "");
  }
  Deliver(OxNetMessage::Create(h.MType, h.FromID, h.ToID, h.Signature, std::move(h.Data), FromIP, FromPort),
          NewData.size());
  OxNet_AddTo(MsgReceivedCount, 1);
  return 1;
}

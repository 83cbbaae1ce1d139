// Joining a host: the join starts (TCP connection or UDP socket), the join steps that send the
// request and read the host's reply, and the reading of that reply.
#include "OxNet_Core.h"
#include "OxNet_Pings.h"
#include "clock.h"
#include "debuglog.h"

namespace {

const char* const kDefaultJoinerName = "New Ox-net User";

std::string Dec(long long v) { return std::to_string(v); }

// The host record of a join: a record of its own, made again only when the own record had
// been the host record.
void EnsureHostRecord(OrvexNet& net) {
  if (net.Host && net.Host != net.Me) return;
  net.Host = OxNetClient::Create(0, 0, 0, "", "");
  OxNetHost = net.Host;
}

}  // namespace

int OrvexNet::JoinStartUDP(const std::string& HostsIP, int HostPort, int Port) {
  EnsureHostRecord(*this);
  MeHost = 0;
  Allow_TCP = 0;
  if (My->UDP_Socket) CloseSocket(My->UDP_Socket);
  My->UDP_Socket = CreateUDPSocket();
  if (!My->UDP_Socket) {
    DebugJoin("Socket Failed to be Created", "JoinStartUDP");
    return 0;
  }
  BindSocket(My->UDP_Socket, Port);
  Host->UDP_Port = HostPort;
  My->UDP_Port = Port;
  if (Host->UDP_Port < 1) DebugJoin("Port Failed. Port: " + Dec(Host->UDP_Port), "JoinStartUDP");
  Host->Net_ID = ID_Host;
  Host->String_IP = HostsIP;
  Host->IP = HostIp(HostsIP, 0);
  My->Net_ID = -1;
  if (My->Name.empty()) My->Name = kDefaultJoinerName;
  UDPMessage(MSG_NewClient, OxNetPack::ZStrings({My->Name, My->Info}), Host->Net_ID, 0);
  DebugJoin("Joindata To Host have been sent -->   " + My->Name,
            "JoinStartUDP(" + HostsIP + "," + Dec(HostPort) + "," + Dec(Port) + ")");
  return 1;
}

int OrvexNet::JoinUpdateUDP(float RetryEach) {
  if (ONLINE != 0) return 1;
  std::string data;
  int ip = 0, port = 0;
  // Only the host answers a join: a datagram from anywhere else is read and dropped.
  if (SocketRecvFrom(My->UDP_Socket, data, ip, port, 0) > 0 && ip == Host->IP && port == Host->UDP_Port &&
      FixJoinMessage(data) == "1") {
    ONLINE = 1;
    OxNetPing::SendPing(ID_Host, 1);
    DebugJoin("We got Clients - Ready to start game", "");
    return 1;
  }
  const int now = MilliSecs();
  if (UpdateTime == 0) UpdateTime = OxNet_ClockPlus(now, OxNet_SecondsToMs(RetryEach));
  // UpdateTime 0 stands for "not set"; the clock itself may be negative as an Int.
  if (OxNet_ElapsedMs(UpdateTime) > 0 && RetryEach > 0 && UpdateTime != 0) {
    JoinStartUDP(OxNetHost->String_IP, OxNetHost->UDP_Port, My->UDP_Port);
    UpdateTime = OxNet_ClockPlus(MilliSecs(), OxNet_SecondsToMs(RetryEach));
  }
  return 0;
}

int OrvexNet::JoinStartTCP(const std::string& HostsIP, int HostPort, int Port) {
  EnsureHostRecord(*this);
  // What an earlier join left: its connection, its UDP socket, a request already sent and a
  // half-read reply would all stand in the way of this one.
  CloseSocket(Host->TCP_Socket);
  Host->TCP_Socket = nullptr;
  Host->NextTCPMsgLength = 0;
  Host->TCPReceived.Clear();
  Host->TCPOutput.Clear();
  CloseSocket(My->UDP_Socket);
  My->UDP_Socket = nullptr;
  SentRequest = 0;
  UpdateTime = 0;

  Host->IP = HostIp(HostsIP, 0);
  Host->String_IP = HostsIP;
  if (Host->IP == 0) {
    DebugJoin("Invalid IP :" + HostsIP + " - " + Dec(Host->IP), "JoinStartTCP");
    return 0;
  }
  Host->TCP_Socket = CreateTCPSocket();
  if (!Host->TCP_Socket) {
    DebugJoin("Socket Failed to be Created", "JoinStartTCP");
    return 0;
  }
  if (!BindSocket(Host->TCP_Socket, Port)) {
    DebugJoin("Socket Failed to Bind - Try another local Port", "JoinStartTCP");
    CloseSocket(Host->TCP_Socket);
    return 0;
  }
  My->TCP_Port = SocketLocalPort(Host->TCP_Socket);
  if (My->TCP_Port < 1)
    DebugJoin("Port Failed. Port: " + Dec(My->TCP_Port), "JoinStartTCP");
  else
    DebugJoin("My TCP Port: " + Dec(My->TCP_Port), "JoinStartTCP");

  Host->TCP_Port = HostPort;
  const int started = MilliSecs();
  const bool made = ConnectSocket(Host->TCP_Socket, Host->IP, Host->TCP_Port);
  const std::string took = Dec(OxNet_ElapsedMs(started));
  if (!made) {
    DebugJoin("Cannot Connect to Host (Time took " + took + " ms )", "JoinStartTCP");
    DebugJoin("HostIP: " + Host->String_IP + ", HostPort: " + Dec(Host->TCP_Port) + " ", "JoinStartTCP");
    CloseSocket(Host->TCP_Socket);
    return 0;
  }
  DebugJoin("Connected to Host! (Time took " + took + " ms )", "JoinStartTCP");
  SetTCPNoDelay(Host->TCP_Socket, 1);

  MeHost = 0;
  Allow_TCP = 1;
  Host->Net_ID = ID_Host;
  My->Net_ID = -1;
  Host->TCP_Port = HostPort;
  Host->UDP_Port = HostPort;
  if (My->Name.empty()) My->Name = kDefaultJoinerName;

  // The host takes the connection's remote port as this program's UDP port.
  My->UDP_Socket = CreateUDPSocket();
  if (!BindSocket(My->UDP_Socket, My->TCP_Port))
    DebugJoin("UDP Socket Failed to Bind - Try another local Port", "JoinStartTCP");
  My->UDP_Port = SocketLocalPort(My->UDP_Socket);
  if (My->UDP_Port < 1)
    DebugJoin("UDP Port Failed. Port: " + Dec(My->UDP_Port), "JoinStartTCP");
  else
    DebugJoin("My UDP Port: " + Dec(My->UDP_Port), "JoinStartTCP");
  return 1;
}

int OrvexNet::JoinUpdateTCP() {
  if (!Host || !Host->TCP_Socket) return 0;
  if (!SocketConnected(Host->TCP_Socket)) {
    Host->TCP_Socket->Connect(Host->IP, Host->TCP_Port);
    return 0;
  }
  if (SentRequest == 0) {
    TCPMessage(MSG_NewClient, OxNetPack::ZString(My->Name) + OxNetPack::ZString(My->Info), Host->Net_ID, 0);
    DebugJoin("Joindata To Host have been sent -->   " + My->Name, "JoinUpdateTCP");
    SentRequest = 1;
    return 0;
  }
  // A request that the system could not take whole at once goes on from its output.
  Host->TCPOutput.Flush(*Host->TCP_Socket);
  // What comes behind the reply stays with the host's record for the update cycle.
  FrameStep step = TakeFrame(Host->TCP_Socket, Host->NextTCPMsgLength, Host->TCPReceived);
  if (!step.PayloadTaken) return 0;
  // Three bytes cannot hold a reply's header and anything after it; left waiting, such a
  // frame would hold up the welcome behind it.
  if (step.Payload.size() <= 3) {
    DebugJoin("Reply too short: " + Dec(static_cast<long long>(step.Payload.size())) + " bytes", "JoinUpdateTCP");
    return 0;
  }
  if (FixJoinMessage(step.Payload) != "1") return 0;
  ONLINE = 1;
  return 1;
}

std::string OrvexNet::FixJoinMessage(const std::string& NewData) {
  std::string rest = NewData;
  OxNetPack::XInt(rest);  // receiver id
  const int type = OxNetPack::XInt(rest);
  const int sender = OxNetPack::XInt(rest);
  if (Allow_TCP == 0) OxNetPack::XInt(rest);  // signature
  if (sender != ID_Host) DebugStop();
  if (type < 0 || type > 1000) DebugJoin("Error in ID! " + Dec(type), "FixJoinMessage");
  My->Net_ID = type;
  if (My->Net_ID == 0) {
    DebugJoin("Error NO ID  ID=0 ", "JoinUpdateUDP");
    return "0";
  }
  if (My->Net_ID == ID_Rejected) {
    ReasonNotAllowed = rest;
    DebugJoin("You can't Join. " + ReasonNotAllowed, "FixJoinMessage");
    return "0";
  }
  // Ids 0 and 1 are nobody and the host: a welcome under either cannot be right.
  if (My->Net_ID >= 2 && rest.compare(0, 3, "CCC") == 0) {
    OxNetClient::CreateFromString(rest.substr(3));
    const int now = MilliSecs();
    My->StartTime = now;
    if (OxNetHost) {
      OxNetHost->StartTime = now;
      // The join may have taken long: the host must not count as silent since before it.
      OxNetHost->LastHeardFrom = now;
      OxNetHost->WaitingPing = 0;
    }
    if (My->Name == kDefaultJoinerName) My->Name = "Ox-net User " + Dec(My->Net_ID);
    DebugJoin("You Connected to Host, Your ID = " + Dec(My->Net_ID), "FixJoinMessage");
    return "1";
  }
  DebugJoin("Got a reply but it was not any Clients in it - Let's wait a little longer", "FixJoinMessage");
  DebugJoin("Data: " + rest, "FixJoinMessage");
  return "0";
}

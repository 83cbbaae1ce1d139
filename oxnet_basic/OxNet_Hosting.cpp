// Hosting over UDP or TCP, the host's admission or refusal of a joiner (welcome, announcement,
// event), a joiner's handling of an announcement, and leaving.
#include "OxNet_Core.h"
#include "OxNet_Pings.h"
#include "clock.h"
#include "debuglog.h"

namespace {

const char* const kDefaultHostName = "OxNet_Host   ";
const char* const kDefaultJoinerName = "New Ox-net User";

std::string Dec(long long v) { return std::to_string(v); }

// The role of host, set before any socket is made (it stays set when one fails).
void TakeHostRole(OrvexNet& net, int tcp) {
  net.Host = net.Me;
  OxNetHost = net.Host;
  net.MeHost = 1;
  net.Allow_TCP = tcp;
}

// The host's own record once its sockets are up: id 1, its ports, name and address.
void BecomeHost(OxNetClient& me) {
  me.Net_ID = OrvexNet::ID_Host;
  me.StartTime = MilliSecs();
  if (me.Name.empty()) me.Name = kDefaultHostName;
  me.IP = HostIp("", 0);
  me.String_IP = DottedIP(me.IP);
}

// Refuses the join request m: the refusal goes to the requester alone, through a short-lived
// record that holds the request's connection, which is closed once the refusal is out.
void SendRefusal(OrvexNet& net, const OxNetMessage& m, TSocketPtr connection) {
  OxNetClientPtr temp = OxNetClient::Create(0, 0, 0, "", "");
  temp->UDP_Port = m.Port;
  temp->IP = m.IP;
  temp->String_IP = DottedIP(m.IP);
  temp->Net_ID = OrvexNet::ID_UNKOWN;
  temp->TCP_Socket = std::move(connection);
  net.Message(net.ID_Rejected, net.ReasonNotAllowed, OrvexNet::ID_UNKOWN, 0);
  OrvexNet::DropClient(temp);
  DebugLog("Sent denial id back. Because  " + net.ReasonNotAllowed);
}

// A socket that could not take its port is of no use: a listener would not listen, and a
// UDP socket would send from a port that nobody answers to.
void Discard(TSocketPtr& s) {
  CloseSocket(s);
  s = nullptr;
}

}  // namespace

int OrvexNet::HostUDP(int Port) {
  TakeHostRole(*this, 0);
  My->UDP_Socket = CreateUDPSocket();
  if (!My->UDP_Socket) return 0;
  if (!BindSocket(My->UDP_Socket, Port)) {
    DebugLog("UDP Socket Failed to Bind - Port: " + Dec(Port));
    Discard(My->UDP_Socket);
    return 0;
  }
  My->UDP_Port = SocketLocalPort(My->UDP_Socket);
  BecomeHost(*My);
  DebugHost("Initiated HOST - IP: " + My->String_IP + "  UDP_Port: " + Dec(My->UDP_Port), "HostUDP( " + Dec(Port) + " )");
  ONLINE = 1;
  return 1;
}

int OrvexNet::HostTCP(int Port) {
  TakeHostRole(*this, 1);
  My->TCP_Socket = CreateTCPSocket();
  My->UDP_Socket = CreateUDPSocket();
  if (!My->TCP_Socket) {
    DebugHost("TCP Socket Failed to initiate?!", "");
    return 0;
  }
  if (!My->UDP_Socket) DebugHost("UDP Socket Failed to initiate?!", "");
  if (!BindSocket(My->TCP_Socket, Port) || !SocketListen(My->TCP_Socket, ListenBacklog)) {
    // Another program holds the port: joiners would reach it, not this host.
    DebugLog("TCP Socket Failed to Bind or Listen - Port: " + Dec(Port));
    Discard(My->TCP_Socket);
    Discard(My->UDP_Socket);
    return 0;
  }
  SetTCPNoDelay(My->TCP_Socket, 1);
  // The port number that the listener took, also when the system chose it: joiners take
  // the host's datagrams only from the port they connected to.
  if (My->UDP_Socket && !BindSocket(My->UDP_Socket, SocketLocalPort(My->TCP_Socket))) {
    // The group runs over TCP; only leaves and name updates would be lost, as without a socket.
    DebugLog("UDP Socket Failed to Bind - Port: " + Dec(Port));
    Discard(My->UDP_Socket);
  }
  My->TCP_Port = SocketLocalPort(My->TCP_Socket);
  My->UDP_Port = SocketLocalPort(My->UDP_Socket);
  BecomeHost(*My);
  DebugHost("Initiated HOST - IP: " + My->String_IP + "  TCP_Port: " + Dec(My->TCP_Port), "HostTCP( " + Dec(Port) + " )");
  ONLINE = 1;
  return 1;
}

int OrvexNet::Leave() {
  if (MeHost != 0)
    UDPMessage(MSG_ClientLeft, OxNetPack::ZInts({OwnID()}), 0, 0);
  else
    UDPMessage(MSG_ClientLeft, "", ID_Host, 0);
  return 0;
}

int OrvexNet::EndUDP() {
  UDPMessage(MSG_ClientLeft, "", 0, 0);
  if (My && My->UDP_Socket) Discard(My->UDP_Socket);
  InternalMsgList.Clear();
  // The group is left: no connection to it stays open (the own listener excepted).
  for (const auto& c : ClientList)
    if (c.get() != Me.get()) CloseSocket(c->TCP_Socket);
  ClientList.Clear();
  // Pings to peers that are no longer listed can never be answered.
  if (OxNetPing::PendingPings) OxNetPing::PendingPings->Clear();
  return 0;
}

void OxNetMessage::GotNewClient() {
  if (!OxNet) return;
  OrvexNet& net = *OxNet;
  net.ReasonNotAllowed = "Unkown reason";
  bool refused = net.AllowNewClients == 0 || OxNetClient::IsServerFull() != 0 || OxNetClient::IsIPBanned(IP) != 0;
  int NewID = 0;
  if (!refused) {
    NewID = OxNetClient::GetAvailID();
    if (NewID == 0) {
      DebugLog("Error when allocationg free ID - newID: " + Dec(NewID));
      DebugStop();
      // Id 0 means "nobody" and "everybody": such a peer could not be told apart, so the
      // host counts as full.
      net.ReasonNotAllowed = net.ReasonNotAllow_Full;
      net.ID_Rejected = OrvexNet::ID_FULL;
      refused = true;
    }
  }

  if (refused) {
    SendRefusal(net, *this, std::move(net.NewTCP));
    net.NewTCP = nullptr;
    RemoveInternal();
    return;
  }

  std::string rest = Data;
  // Cut as the reader gives them, padding included: every later welcome lists them.
  const std::string name = OxNetClient::CutName(OxNetPack::XString(rest));
  const std::string info = OxNetClient::CutName(OxNetPack::XString(rest));
  // Taken before the newcomer's record exists: the welcome lists everybody else.
  const std::string welcome = "CCC" + OxNetClient::PutToString();
  OxNetClientPtr c = OxNetClient::Create(NewID, IP, Port, name, info);
  c->TCP_Socket = net.NewTCP;
  net.NewTCP = nullptr;
  DebugLog("HOST - new player joined! ID: " + Dec(NewID) + " ");
  if (net.Message(NewID, welcome, NewID, 0) == OrvexNet::TooLong) {
    // Only a raised Max_Allowed_Clients lets the list outgrow a welcome: the group is full.
    // A peer that never heard of its id must not be counted, announced or reported.
    DebugLog("Welcome to ID " + Dec(NewID) + " too long to send; refused as full");
    c->Remove();
    net.ReasonNotAllowed = net.ReasonNotAllow_Full;
    net.ID_Rejected = OrvexNet::ID_FULL;
    SendRefusal(net, *this, std::move(c->TCP_Socket));
    c->TCP_Socket = nullptr;
    RemoveInternal();
    return;
  }
  if (c->Name == kDefaultJoinerName) c->Name = "Ox-net User " + Dec(NewID);
  const std::string announcement =
      OxNetPack::ZInts({NewID, c->IP, c->UDP_Port}) + OxNetPack::ZStrings({c->Name, c->Info});
  net.Message(OrvexNet::MSG_NewClient, announcement, 0, NewID);
  // The name as the joiner sent it, before the default name was replaced.
  BecomeEvent(OrvexNet::PUBLIC_MSG_NewClient, NewID, name);
  if (net.MeHost == 0) DebugStop();
}

void OxNetMessage::NewClientFromHost() {
  if (!OxNet) return;
  // Only the host announces peers; anybody else could plant records under any id.
  if (From != OrvexNet::ID_Host) {
    DebugLog("New client announced by ID " + Dec(From) + ", who is not the host; dropped");
    RemoveInternal();
    return;
  }
  std::string rest = Data;
  const int id = OxNetPack::XInt(rest);
  const int ip = OxNetPack::XInt(rest);
  const int port = OxNetPack::XInt(rest);
  const std::string name = OxNetClient::CutName(OxNetPack::XString(rest));
  const std::string info = OxNetClient::CutName(OxNetPack::XString(rest));
  const int own = OxNet->OwnID();
  // An id already listed is a peer that took a freed id: its record starts afresh.
  OxNetClientPtr c = id < 2 || id == own ? nullptr : OxNetClient::GetbyID(id);
  if (!c && !OxNetClient::MayListFromNetwork(id)) {
    DebugLog("New client announced with ID " + Dec(id) + "; dropped");
    RemoveInternal();
    return;
  }
  if (c) {
    OxNetPing::ForgetPending(id);
    c->WaitingPing = 0;
    c->LastHeardFrom = MilliSecs();
  } else {
    c = OxNetClient::Create(0, 0, 0, "", "");
  }
  c->Net_ID = id;
  c->IP = ip;
  c->UDP_Port = port;
  c->TCP_Port = port;
  c->Name = name;
  c->Info = info;
  c->StartTime = MilliSecs();
  if (ip == 0 || port == 0) DebugLog(" Error receiveing Data from NewClientData package! ");
  DebugLog(Dec(own) + ". New Client (from host " + Dec(From) + ") >> Net_Id: " + Dec(id) + "   IP: " + DottedIP(ip) +
           "    Port: " + Dec(port));
  BecomeEvent(OrvexNet::PUBLIC_MSG_NewClient, id, name);
}

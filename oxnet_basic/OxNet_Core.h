// The network object: the one OrvexNet of the program, held in the global OxNet, with its
// settings, role, peer records, queues, traffic figures and the wire framing of messages.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "OxNet_Client.h"
#include "OxNet_Messages.h"
#include "OxNet_Packing.h"
#include "list.h"
#include "socket.h"

class OrvexNet {
 public:
  std::array<std::string, 65> MsgTypeName;  // display name of type t at index t + 64
  int AllowNewClients = 1;
  static constexpr int DefaultMaxAllowedClients = 250;
  int Max_Allowed_Clients = DefaultMaxAllowedClients;
  std::string ReasonNotAllowed = "None";
  int ID_Rejected = -8;
  std::string ReasonNotAllow_Banned = "1. You are Banned by host! You cannot join!";
  std::string ReasonNotAllow_Full = "2. Can't join - Host don't allow more clients!";
  int DisconnectTime = 10000;
  int PingTime = 1000;
  int UpdateTime = 0;
  int ONLINE = 0;
  int Allow_TCP = 1;
  int SentRequest = 0;
  TList<OxNetMessage> InternalMsgList;
  TList<OxNetClient> ClientList;
  TList<OxNetClient> BanList;
  TList<OxNetMessage> OutgoingList;    // kept, not maintained
  TList<OxNetMessage> LatencyMsgList;  // kept, not maintained
  OxNetClientPtr My;
  OxNetClientPtr Me;
  OxNetClientPtr Host;
  // The new connection whose join request is being handed to GotNewClient, which takes it over.
  TSocketPtr NewTCP;
  // A TCP host's accepted connections whose first frame has not come whole yet, oldest
  // first. They are read side by side, so that a silent one holds up nobody else.
  struct PendingConnection {
    TSocketPtr Socket;
    int IP = 0;         // its peer's address, for the bound per address
    int MsgLength = 0;  // pending payload length of its first frame
    int Since = 0;      // clock at its accept: closed when no whole frame came within DisconnectTime
    OxNetReceiveBuffer Received{};  // goes with the connection to its record
  };
  std::vector<PendingConnection> PendingTCP;
  int MeHost = 0;
  int Dedicated = 0;
  int MostPacksSentSec = 0, MostPacksReceivedSec = 0;
  int MostBytesSentSec = 0, MostBytesReceivedSec = 0;
  int BytesReceived = 0;
  int BytesReceivedLastSec = 0;
  int BytesReceiveCount = 0;
  int BytesReceiveTime = 0;
  int BytesSent = 0;
  int BytesSentLastSec = 0;
  int BytesSentCount = 0;
  int BytesSendTime = 0;
  int BytesLastSec = 0, ByteCount = 0;
  int MsgReceivedCount = 0;
  int PingPacketOverHead = 0;
  int DataReceived = 0;
  int DataReceivedLastSec = 0, DataReceiveCount = 0, DataReceiveTime = 0;
  int DataSent = 0;
  int DataSentLastSec = 0, DataSendCount = 0, DataSendTime = 0;
  int ID = 0;        // sender of the message last taken by the application
  std::string Data;  // its payload
  int Use8bit = 1;

  static constexpr float VersionNumber = 0.57f;
  static constexpr int Version = 0;
  static constexpr int MSG_NewClient = -64;
  static constexpr int MSG_ClientLeft = -63;
  static constexpr int MSG_ClientKicked = -62;
  static constexpr int MSG_Disconnect = -61;
  static constexpr int MSG_NewHost = -60;
  static constexpr int MSG_PING = -59;
  static constexpr int MSG_PING_RETURN = -58;
  static constexpr int MSG_PING_ROUTE = -57;
  static constexpr int MSG_PING_ROUTE_RETURN = -56;
  static constexpr int MSG_ClientName = -55;
  static constexpr int MSG_ClientInfo = -54;
  static constexpr int MSG_SYNCUPDATE = -53;
  static constexpr int MSG_FIRSTSYNC = -52;
  static constexpr int MSG_ALLSYNCS = -51;
  static constexpr int MSG_NEWSYNCS = -50;
  static constexpr int MSG_DELETESYNC = -49;
  static constexpr int MSG_KEYSYNC = -48;
  static constexpr int MSG_TimeCheck = -45;
  static constexpr int PUBLIC_MSG_ClientLeft = -1;
  static constexpr int PUBLIC_MSG_NewHost = -2;
  static constexpr int PUBLIC_MSG_NewClient = -3;
  static constexpr int PUBLIC_MSG_Disconnect = -4;
  static constexpr int ID_Host = 1;
  static constexpr int ID_None = 0;
  static constexpr int ID_FULL = -2;
  static constexpr int ID_BANNED = -3;
  static constexpr int ID_UNKOWN = -8;
  static constexpr int OxNet_MSG_Start = -40;
  // The signature that a message taken from a frame carries.
  static constexpr int TCP_Signature = -12345;
  // A TCP host's listen queue, and its bounds on new connections waiting for their first
  // frame: in all, and from one address (several programs on one machine may join at once).
  static constexpr int ListenBacklog = 5;
  static constexpr int MaxPendingTCP = 16;
  static constexpr int MaxPendingPerIP = 4;
  // Accepts in one cycle: more than the listen queue holds, so that every cycle empties it,
  // and fewer than MaxPendingTCP, so that newer connections cannot push one out before the
  // cycle after its accept has read it.
  static constexpr int MaxAcceptsPerCycle = 8;
  static_assert(MaxAcceptsPerCycle > ListenBacklog + 1 && MaxAcceptsPerCycle < MaxPendingTCP,
                "accepts per cycle must empty the listen queue and stay below the bound in all");

  OrvexNet();
  OrvexNet(const OrvexNet&) = delete;
  OrvexNet& operator=(const OrvexNet&) = delete;

  // Makes OxNet and the own record (id 0, no name) when OxNet does not exist yet.
  static int OpenNetworkInterface();

  // Hosts on Port (UDP socket only, or TCP listener and UDP socket on the same number):
  // 1 hosting; 0 when the socket cannot be made, bound or (TCP) set listening.
  int HostUDP(int Port);
  int HostTCP(int Port);
  // Opens the UDP socket and sends the join request; 1 sent, 0 without a socket.
  int JoinStartUDP(const std::string& HostsIP, int HostPort, int Port);
  // Connects to the host (blocking); 1 connected, 0 on failure. Drops what an earlier join
  // left behind first.
  int JoinStartTCP(const std::string& HostsIP, int HostPort, int Port);
  // One UDP join step: reads one reply from the host's address and resends the request
  // every RetryEach seconds; 1 joined, 0 not yet.
  int JoinUpdateUDP(float RetryEach);
  // Reads one reply of the host (header included): "1" welcomed, "0" not.
  std::string FixJoinMessage(const std::string& NewData);
  // One TCP join step: sends the request once, then reads at most one reply; 1 joined.
  int JoinUpdateTCP();
  // Tells the peers (host) or the host (joiner) that this program leaves, by UDP. 0.
  int Leave();
  // Announces leaving by UDP, closes the UDP socket and the peers' connections and empties
  // both lists. 0.
  int EndUDP();
  // Takes a record off the client list and closes its connection (never the own listener);
  // its pending pings go with it once no listed record carries its id.
  static void DropClient(const OxNetClientPtr& C);

  // The update cycle: rate windows, liveness, the host's accept, one frame per connection,
  // every waiting datagram, then the dispatch of internal messages.
  int ReadInternalMessages();
  int Update();

  // Display name of a message type for trace lines.
  std::string GetMsgTypeName(int MType) const;
  // Reads one datagram off the own UDP socket; 1 when one came and was accepted.
  int GetUDPMessage();
  // The same, telling a refused datagram from none. The update cycle reads on past refused
  // ones, up to MaxRefusedPerCycle: anyone can send datagrams, and those from nobody must
  // not hold up the group's behind them, nor hold the cycle.
  enum class DatagramRead { None, Accepted, Refused };
  DatagramRead ReadDatagram();
  static constexpr int MaxRefusedPerCycle = 64;
  // Takes at most one frame from Client's connection and parses it. Always 0.
  int GetTCPMessage(OxNetClient& Client);
  // A joiner's frames of one cycle from the host's connection, which carries the whole
  // group's traffic: in the order they came, at most one of each sender. An application that
  // takes each type once a cycle so sees each peer's messages one a cycle, as when one frame
  // came a cycle, while one peer's flood, which the host passes on at one frame a cycle, no
  // longer holds up everybody else's behind it.
  void TakeFramesOfSenders(OxNetClient& HostLink);
  static constexpr size_t MaxSendersPerCycle = 16;
  // Does nothing (nothing calls it); always 0.
  int GetMsgFromSocket(OxNetClient& Client);
  // Parses a datagram and queues its message; 1 accepted, 0 refused.
  int FixUDPMessage(const std::string& NewData, int FromIP, int FromPort);
  // Parses a frame that arrived on Via's connection (FromIP and FromPort are Via's address
  // and TCP port): relays it on a host, queues it when it is for this program. 1 when
  // queued here, 0 when refused or only passed on.
  int FixTCPMessage(const std::string& NewData, int FromIP, int FromPort, const OxNetClient& Via);

  // A message of that type taken off the public list, its senders served in turn and each
  // one's newest first (OxNetPublicList::TakeNewest); null when none waits.
  static OxNetMessagePtr GetMessageType(int MsgType);

  // Sending: the receivers and transport of a message (0 ids: no restriction). 0, or
  // TooLong when the message was too long for a frame or datagram to some receiver, which
  // then got none of it.
  static constexpr int TooLong = -1;
  int Message(int MessageType, const std::string& MessageData, int OnlyToID, int NotToID);
  int UDPMessage(int MessageType, const std::string& MessageData, int OnlyToID, int NotToID);
  int TCPMessage(int MessageType, const std::string& MessageData, int OnlyToID, int NotToID);
  int SendMsg(int MessageType, const std::string& MessageData, int OnlyToID, int NotToID, int UDP, int Reliable);
  int SendToClient(OxNetClient& C, const std::string& MsgSort, int MessageType, const std::string& MessageData,
                   int UDP, int Reliable);

  // Builds a datagram and sends it from the own UDP socket (never from another, so that
  // receivers see the own UDP port); the count sent in decimal, "0" without a UDP socket or
  // for a datagram over 65507 bytes (then nothing is counted or sent).
  std::string SendUDPData(int MType, const std::string& MessageData, int IP, int Port,
                          const TSocketPtr& NotinUse_Socket, int ReliableSignature, int ToWhoID);
  // Builds a frame and hands it to the connection of Via (the record whose TCP_Socket carries
  // it), never waiting: what the system does not take at once waits in Via's TCPOutput. The
  // frame's size in decimal; "0" for a missing record or socket, for a payload over 65533
  // bytes (then nothing is counted or sent), or when the connection can take nothing more.
  std::string SendTCPData(int MType, const std::string& MessageData, OxNetClient* Via, int ToID, int FromID);

  // SendTCPData and SendUDPData with the count sent as a number, or TooLong. A frame that
  // the host passes on for a peer (Relayed) is dropped, not the receiver, when it would fill
  // the receiver's output past RelayRoom; any other frame that would fill it past OutputBound
  // leaves the connection to be closed as a peer gone silent.
  static constexpr bool Relayed = true;
  int SendFrame(int MType, const std::string& MessageData, OxNetClient* Via, int ToID, int FromID,
                bool Relay = false);
  // Room that frames may take in one connection's output, a few of the largest each; what
  // the host passes on gets half, so that the host's own messages always find room.
  static constexpr size_t OutputBound = 256 * 1024;
  static constexpr size_t RelayRoom = OutputBound / 2;
  int SendDatagram(int MType, const std::string& MessageData, int IP, int Port, int ReliableSignature, int ToWhoID);
  // Sends what waits in every connection's output, as far as the system takes it.
  void FlushOutputs();
  // The first two send trace lines of a frame or datagram on its way out.
  void TraceSent(int MType, int ToID) const;

  // Socket wrappers. SocketSend is one send that never waits: the count the system took, 0
  // for a null socket or a failed send. SocketSendTo: one datagram whole, or 0.
  static int SocketSendTo(const TSocketPtr& Socket, const std::string& Data, int Dest_IP, int Dest_Port, int Flags);
  // One waiting datagram and its sender; 0 when none waits (an empty datagram is taken and
  // also gives 0), for a null socket or a failed receive.
  static int SocketRecvFrom(const TSocketPtr& Socket, std::string& Data, int& Sender_IP, int& Sender_Port, int flags);
  static int SocketSend(const TSocketPtr& Socket, const std::string& Data, int Flags);
  // Exactly BytesToReceive bytes once that many wait (negative: all that wait); else 0 and
  // Data unchanged.
  static int SocketRecv(const TSocketPtr& Socket, std::string& Data, int BytesToReceive, int flags);
  // Length bytes from one receive, unfilled ones 0; 0 for a null socket or negative length.
  static int ReceiveBytes(const TSocketPtr& Socket, std::string& Data, int Length);

  // One step of taking a frame off a connection, never waiting: the 2-byte length field
  // when no frame is half read, then, in the same call, the payload once all of it is there.
  // Pending is that connection's own pending payload length, Received its bytes taken and
  // not yet handed on. The connection is read (one receive) only when Received does not
  // hold the step already and the cycle's readiness query saw something on it.
  struct FrameStep {
    bool LengthTaken = false;   // the two length bytes were taken in this step
    bool PayloadTaken = false;  // a whole payload was taken: it is in Payload
    std::string Payload;
  };
  FrameStep TakeFrame(const TSocketPtr& Socket, int& Pending, OxNetReceiveBuffer& Received);
  // GetTCPMessage's step, given back.
  FrameStep ReadTCPStep(OxNetClient& Client);
  // The most that one receive of a joiner takes off its connection, which carries the whole
  // group's traffic. A host asks for what a frame needs, within its buffers' kept room.
  static constexpr int ReceiveChunk = 64 * 1024;

  // Liveness: pings silent peers and drops those that stay silent.
  static int CheckDisconnects();

  // Trace channels, each written only while its switch is set.
  static int DebugJoin(const std::string& DebugText, const std::string& FunctionName);
  static int DebugHost(const std::string& DebugText, const std::string& FunctionName);
  static int DebugSend(const std::string& DebugText, const std::string& FunctionName);
  static int DebugReceive(const std::string& DebugText, const std::string& FunctionName);
  // "[" + FunctionName + "] " + DebugText to the debug log (the text alone without a name).
  static int OxNetDebugLog(const std::string& DebugText, const std::string& FunctionName);

  // The client list drawn with DrawText: header at Y - 14, one line per record from Y.
  static int DrawClientList(int X, int Y);
  // One line per answered ping from Y, oldest first.
  static int DrawPingList(int X, int Y);

  // Own id (0 before the own record exists) and whether this program is the group's host.
  int OwnID() const { return My ? My->Net_ID : 0; }
  bool IsHost() const { return Me != nullptr && Me == Host; }

 private:
  // Whether a message of this type may come from the network: events are raised only by
  // the library, internal types without a handler would wait forever, and a new host could
  // only be a peer making itself host.
  static bool AcceptedFromNetwork(int MType);
  // Writes why an input is refused (receive channel, under "GetMessage"); gives false (0).
  static bool Refuse(const std::string& Why);
  // A frame's or datagram's header, read by ParseInput.
  struct Header {
    int ToID = 0, MType = 0, FromID = 0, Signature = 0;
    std::string Data;
  };
  // The checks and counts that frames and datagrams share: the source and length refusals,
  // the header's packed integers (a datagram adds the signature) and the type test.
  bool ParseInput(const std::string& NewData, int FromIP, int FromPort, bool Datagram, Header& h);
  // Queues a parsed message (public above -40, else internal) and credits its sender's records.
  void Deliver(const OxNetMessagePtr& m, size_t Length);
  // Which of the library's sockets have something, asked once at the start of each cycle's
  // reading; its steps touch only those. Empty outside the cycle, where every socket may.
  TSocketSet Readiness;
  void AskReadiness();
  // The senders of the frames that TakeFramesOfSenders has taken in this cycle.
  std::vector<int> CycleSenders;
  // The host's new connections: takes a step of each one's first frame, then accepts those
  // that wait, making room within the bounds.
  void PendingStep();
  void AcceptStep();
  // Hands a new connection's first frame to admission when it is a join request, and what
  // came behind that frame to the record admitted; else closes the connection.
  void FirstFrame(const TSocketPtr& Socket, const std::string& Payload, OxNetReceiveBuffer& Behind);
  // Closes a pending connection and forgets it, with a host trace line saying why.
  void ClosePending(size_t Index, const std::string& Why, const std::string& FunctionName);
};

// Module globals of the library.
extern std::shared_ptr<OrvexNet> OxNet;
extern OxNetClientPtr OxNetMe, OxNetMy;
extern OxNetClientPtr OxNetHost;
extern int OxNetDebugJoin, OxNetDebugHost, OxNetDebugSend, OxNetDebugReceive;
extern std::string OxNetData;
extern int OxNetID;

// Puts every global of the library back to its start value: no network object, an empty
// public list, fresh class counters. Tests call it between cases.
void OxNet_ResetModule();

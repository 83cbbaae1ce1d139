// Peer records: one OxNetClient for every peer the network object knows of (the own
// program, the host, each joiner), listed in OxNet->ClientList in the order of making.
#pragma once
#include <memory>
#include <string>

#include "OxNet_Connection.h"
#include "OxNet_Counters.h"
#include "socket.h"

class OxNetClient;
using OxNetClientPtr = std::shared_ptr<OxNetClient>;

class OxNetClient {
 public:
  int Net_ID = 0;  // 1 the host, 2 and up the joiners; -1 while joining; -8 a refused joiner
  int IP = 0;      // IPv4 in host byte order, signed
  std::string String_IP;
  int UDP_Port = 0;
  int TCP_Port = 0;
  int CurrentSignCount = 0;  // signature of the next datagram sent to this peer
  TSocketPtr TCP_Socket;
  TSocketPtr UDP_Socket;  // only the own record holds one
  // Payload length of a frame whose length field was taken from TCP_Socket and whose payload
  // was not yet (0 or below: none). Kept per connection, so a frame is only ever completed
  // from the connection that gave its length.
  int NextTCPMsgLength = 0;
  // What was received on TCP_Socket and not yet taken as frames.
  OxNetReceiveBuffer TCPReceived;
  // Frames for TCP_Socket that the system has not taken yet.
  OxNetOutput TCPOutput;
  // On a host: how fast frames for others are taken off TCP_Socket.
  OxNetReadBudget ReadBudget;
  std::string Name;
  std::string Info;
  int LastHeardFrom = 0;
  int StartTime = 0;
  OxNetObjectList SyncObjects;
  int UpdateFrequency = 0;
  std::string SyncData;
  int WaitingPing = 0;
  int PingsTo = 0;
  int PingsFrom = 0;
  int PingsReturnedby = 0;
  int Latency = 0;
  int PingMedian = 0, PingMin = 0, PingMax = 0;
  FrequencyChecker Receive, Send;
  int BytesSentTo = 0;
  int BytesReceivedFrom = 0;
  int DataSentTo = 0;
  int DataReceivedFrom = 0;
  int MessagesFrom = 0;
  int MessagesToo = 0;

  // Records made and not removed (Remove lowers it; leaving a group does not).
  static int ClientCount;
  // What Compare compares: 1 ids, 2 names.
  static int SortMode;

  // A new record, appended to OxNet->ClientList and counted. Without a network object the
  // record is made but neither listed nor counted.
  static OxNetClientPtr Create(int ClientID, int ClientIP, int ClientPort, const std::string& ClientName,
                               const std::string& ClientInfo);
  // Takes this very record off the client list; logs two lines when it was not listed.
  void Remove();
  // The own name or info; announced by UDP to every peer once there are any. Defined with
  // the sending operations of the network object.
  static void SetName(const std::string& Name);
  static void SetInfo(const std::string& Info);
  // Name or info of the first record with that id, or "NoClientWithID " + ID.
  static std::string GetNamebyID(int ID);
  static std::string GetInfobyID(int ID);
  static OxNetClientPtr GetbyID(int ID);
  // Client list by id, highest first; stable.
  static void SortID();
  // Counts the signature of the next datagram: 0 ... 63, then 31 ... 63 over and over.
  void IncreaseReliableSignCount();
  // The lowest id from 2 to ClientCount + 1 that no record carries; 0 when none is free.
  static int GetAvailID();
  // 1 (and the refusal text and code set) when a BanList entry has this address.
  static int IsIPBanned(int IP);
  // 1 (and the refusal text and code set) when ClientCount has reached the limit.
  static int IsServerFull();
  // The client-list text: the count of listed records, then id, address, port, name, info
  // of each in list order.
  static std::string PutToString();
  // Rebuilds records from a client-list text; an entry with id 1 only names the host record,
  // and one that MayListFromNetwork refuses makes none. Stops at the first entry that cannot
  // be read whole.
  static void CreateFromString(const std::string& AllClientsData);
  // Whether the network may have a record of this id made: an id from 2 up, not the own, not
  // listed yet, while the list holds fewer than Max_Allowed_Clients.
  static bool MayListFromNetwork(int ID);
  // Names and infos from the network are cut to this length: a welcome lists every record's,
  // and a full group's must fit one frame.
  static constexpr size_t MaxNameLength = 120;
  static std::string CutName(std::string Text);
  // Client list by name, ascending; stable.
  static void SortName();
  int Compare(const OxNetClient& O) const;
  int CompareID(const OxNetClient& O) const;
  // 1 when O's name comes first, else -1; never 0.
  int CompareName(const OxNetClient& O) const;

 private:
  // Only Create makes records; the key lets it make each in one allocation with its count.
  struct MadeByCreate {};

 public:
  explicit OxNetClient(MadeByCreate);
};

// Message records and the two queues: the internal list of the network object (the
// library's own messages, oldest first) and the public list OxNetList (messages and events
// for the application, newest first).
#pragma once
#include <memory>
#include <string>

#include "OxNet_PublicList.h"
#include "list.h"

class OxNetMessage;
using OxNetMessagePtr = std::shared_ptr<OxNetMessage>;

class OxNetMessage : public std::enable_shared_from_this<OxNetMessage> {
 public:
  int ReceiveTime = 0;  // clock when made
  std::string Data;
  int MType = 0;
  int From = 0;          // sender id; in an event, the peer the event is about
  int Signature = 0;     // datagram signature, or -12345 for a frame
  int Receiver = 0;      // addressee written in the frame or datagram (0 = all)
  int viaHost = 0;
  int Port = 0;          // where it came from
  int IP = 0;
  int TCP = 0, UDP = 0;

  // A new record, in no queue yet.
  // The data is taken over: a caller that is done with its text moves it in.
  static OxNetMessagePtr Create(int MsgType, int MsgFrom, int MsgTo, int MsgSignature, std::string MsgData,
                                int FromIP, int FromPort);
  // To the front of the public list, then off the internal list.
  void SwitchToPublic();
  // To the end of the network object's internal list (nothing without a network object).
  void AddInternal();
  // To the front of the public list, counted against the sender's allowance (an event's,
  // against the peer it is about).
  void AddPublic();
  // The same, for a caller that has just looked for the sender's record: whether it is listed.
  void AddPublic(bool SenderListed);
  void RemoveInternal();
  // Off the public list.
  void Remove();
  // Writes each record of the internal list to the debug log, oldest first, seven lines each.
  static void Debug();
  // Becomes an event of the public list: type, the peer it is about and data first, so
  // that it counts as about that peer.
  void BecomeEvent(int EventType, int EventFrom, const std::string& EventData);

  // Handlers of the internal messages, called by the dispatch of the update cycle; each
  // takes its message off the internal list or turns it into an event.
  void YouGotKicked();
  void ThisClientIsNewHost();
  void ClientNameUpdate();
  void ClientInfoUpdate();
  void ClientDisconnect();
  void ThisClientLeftHost();
  void ThisClientLeft();
  void NewClientFromHost();
  void GotNewClient();
  void PingReturn();
  void PingEcho();
  void PingRoute();
  void PingRouteReturn();

 private:
  friend class OxNetPublicList;
  OxNetPublicList::Links PublicLinks;
};

// The public list: made at module start, never cleared by the library.
extern OxNetPublicList OxNetList;

/*
 * Gives the application plain functions over the network object: most test that OxNet exists and
 * forward to it, while the host and join commands open it first. A join with Auto 1 blocks in
 * WaitForJoin, which repeats the transport's update step until it reports success or the wait
 * ends. Incoming messages and the join, leave and disconnect events all leave through
 * OxNet_GetMsg, which fills the result fields on OxNet and the global copies together. The drawing
 * functions at the end only read the lists.
 */
#include "OxNet_Commands_Basic.h"

#include "clock.h"
#include "graphics.h"
#include "input.h"

namespace {

// The wait of a blocking join: turns of 5 ms until the step reports 1, Escape is held or the
// deadline, counted from now, has passed.
template <class Step>
int WaitForJoin(float TimeOut, Step step) {
  // The time elapsed since a deadline is negative until it passes. With a TimeOut of 2 seconds at
  // clock 10000 the deadline is 12000: at 11995 the result is -5 and the wait goes on, at 12001 it
  // is 1 and the wait ends.
  const int deadline = OxNet_ClockPlus(MilliSecs(), OxNet_SecondsToMs(TimeOut));
  for (;;) {
    // The pause and both exits come before the step, so a TimeOut of 0 normally ends without one
    // step. A step result other than 1 just means another turn.
    Delay(5);
    if (KeyDown(KEY_ESCAPE)) return 0;
    if (OxNet_ElapsedMs(deadline) > 0) return 0;
    if (step() == 1) return 1;
  }
}

// The event or message of that type, if one waits: 1 and OxNet->ID set when its sender id
// is not 0.
int TakeEvent(int type) { return OxNet_GetMsg(type) != 0 ? 1 : 0; }

}  // namespace

int OxNet_HostUDP(int Port) {
  // Must come first: the next line uses OxNet without a null test.
  OrvexNet::OpenNetworkInterface();
  return OxNet->HostUDP(Port);
}

int OxNet_HostTCP(int Port) {
  OrvexNet::OpenNetworkInterface();
  return OxNet->HostTCP(Port);
}

int OxNet_Host(int Port) { return OxNet_HostTCP(Port); }

int OxNet_JoinUDP(const std::string& HostsIp, int HostPort, int LocalPort, int Auto, float TimeOut,
                  float RetryTime) {
  OrvexNet::OpenNetworkInterface();
  const int started = OxNet->JoinStartUDP(HostsIp, HostPort, LocalPort);
  // With Auto 1 the start's result is not looked at; only the update steps decide whether the join
  // succeeded.
  if (Auto != 1) return started;
  return WaitForJoin(TimeOut, [RetryTime] { return OxNet->JoinUpdateUDP(RetryTime); });
}

int OxNet_JoinTCP(const std::string& HostsIp, int HostPort, int LocalPort, int Auto, float TimeOut) {
  OrvexNet::OpenNetworkInterface();
  // Holds the thread for the whole connection attempt; the deadline counts from its end.
  const int started = OxNet->JoinStartTCP(HostsIp, HostPort, LocalPort);
  if (Auto != 1) return started;
  return WaitForJoin(TimeOut, [] { return OxNet->JoinUpdateTCP(); });
}

int OxNet_JoinUpdate(float RetryEach) { return OxNet ? OxNet->JoinUpdateUDP(RetryEach) : 0; }

int OxNet_Update() { return OxNet ? OxNet->Update() : 0; }

int OxNet_SendUDP(int MsgType, const std::string& MsgData, int OnlyToID, int NotToID) {
  return OxNet ? OxNet->UDPMessage(MsgType, MsgData, OnlyToID, NotToID) : 0;
}

int OxNet_Send(int MsgType, const std::string& MsgData, int OnlyToID, int NotToID) {
  return OxNet_SendUDP(MsgType, MsgData, OnlyToID, NotToID);
}

int OxNet_SendTCP(int MsgType, const std::string& MsgData, int OnlyToID, int NotToID) {
  return OxNet ? OxNet->TCPMessage(MsgType, MsgData, OnlyToID, NotToID) : 0;
}

int OxNet_SendReliable(int MsgType, const std::string& MsgData, int OnlyToID, int NotToID) {
  return OxNet ? OxNet->Message(MsgType, MsgData, OnlyToID, NotToID) : 0;
}

int OxNet_SendReliableUDP(int MsgType, const std::string& MsgData, int OnlyToID, int NotToID) {
  return OxNet_SendTCP(MsgType, MsgData, OnlyToID, NotToID);
}

int OxNet_SendSelf(int MsgType, const std::string& MsgData) {
  // The own record supplies the sender id and address, so without one nothing is queued; the
  // result is 0 either way.
  if (!OxNet || !OxNet->My) return 0;
  const OxNetClient& me = *OxNet->My;
  // Not network input: the application bounds what it sends itself.
  OxNetList.AddFirst(OxNetMessage::Create(MsgType, me.Net_ID, 0, 0, MsgData, me.IP, me.UDP_Port));
  return 0;
}

int OxNet_GetMsg(int MsgType) {
  if (!OxNet) return 0;
  const OxNetMessagePtr m = OrvexNet::GetMessageType(MsgType);
  // With no message waiting, OxNet->Data, OxNet->ID and the global copies keep the values of the
  // last one taken.
  if (!m) return 0;
  // This copy has to be made before the swap below, which leaves the message holding the old
  // OxNetData.
  OxNet->Data = m->Data;
  OxNet->ID = m->From;
  // A record that nobody else holds gives its text away instead of a second copy.
  if (m.use_count() == 1)
    OxNetData.swap(m->Data);
  else
    OxNetData = m->Data;
  OxNetID = m->From;
  return m->From;
}

int OxNet_GetQuickMsg(int MsgType) { return OxNet_GetMsg(MsgType); }

int OxNet_Receive(int MsgType) { return OxNet_GetMsg(MsgType); }

// Takes one event per call, so when several peers join between two frames, call it until it gives
// 0.
int OxNet_NewClient() { return TakeEvent(OrvexNet::PUBLIC_MSG_NewClient); }

int OxNet_ClientLeft() { return TakeEvent(OrvexNet::PUBLIC_MSG_ClientLeft); }

int OxNet_ClientDisconnect() { return TakeEvent(OrvexNet::PUBLIC_MSG_Disconnect); }

int OxNet_Ping(int ID) { return OxNet ? OxNetPing::SendPing(ID, 1) : 0; }

int OxNet_TimeSinceConnect() {
  if (!OxNet || !OxNet->My) return 0;
  return OxNet_ElapsedMs(OxNet->My->StartTime);
}

std::string OxNet_GetName(int ID) { return OxNet ? OxNetClient::GetNamebyID(ID) : std::string(); }

int OxNet_SetName(const std::string& Name) {
  // Called without a test of OxNet, because setting a name may be what first makes the network
  // object.
  OxNetClient::SetName(Name);
  return 0;
}

std::string OxNet_GetInfo(int ID) { return OxNet ? OxNetClient::GetInfobyID(ID) : std::string(); }

int OxNet_SetInfo(const std::string& Info) {
  OxNetClient::SetInfo(Info);
  return 0;
}

int OxNet_GetLatency(int ID) {
  // GetbyID gives null when there is no network object, so one test covers that case and an
  // unknown id.
  const OxNetClientPtr c = OxNetClient::GetbyID(ID);
  return c ? c->Latency : 0;
}

int OxNet_ClientsConnected() { return OxNetClient::ClientCount; }

int OxNet_Connections() { return OxNet_ClientsConnected(); }

int OxNet_SetDisconnectTime(float Time, float PTime) {
  if (!OxNet) return 0;
  // Set before the ping time, which is derived from it when PTime is negative.
  OxNet->DisconnectTime = OxNet_SecondsToMs(Time);
  OxNet->PingTime = OxNet_SecondsToMs(PTime);
  // 0.7 as a single-precision value lies just below 0.7: 10 seconds give 6999 ms.
  if (OxNet->PingTime < 0) OxNet->PingTime = OxNet_Truncate(OxNet->DisconnectTime * static_cast<double>(0.7f));
  return 0;
}

// The inner function puts its header 14 above the Y it gets: for Y = 100 the header is at 106 and
// the rows at 120, 134 and so on.
int OxNet_DrawClientList(int X, int Y) { return OrvexNet::DrawClientList(X, Y + 20); }

int OrvexNet::DrawClientList(int X, int Y) {
  if (!OxNet) return 0;
  DrawText("-- ClientList -- Count: " + std::to_string(OxNet->ClientList.Count()), static_cast<float>(X),
           static_cast<float>(Y - 14));
  int y = Y;
  for (const auto& c : OxNet->ClientList) {
    // The own row is found by record and not by id, since two records can carry the same id.
    const std::string line = c.get() == OxNet->Me.get()
                                 ? " " + c->Name + " <-- This is you!"
                                 : " " + c->Name + "    Latency: " + std::to_string(c->Latency);
    DrawText(line, static_cast<float>(X), static_cast<float>(y));
    y += 14;
  }
  return 0;
}

int OrvexNet::DrawPingList(int X, int Y) {
  // The list of returned pings may not exist yet; then nothing is drawn.
  if (!OxNetPing::ReturnedPings) return 0;
  int y = Y;
  for (const auto& p : *OxNetPing::ReturnedPings) {
    DrawText("Ping " + std::to_string(p->Ping), static_cast<float>(X), static_cast<float>(y));
    y += 14;
  }
  return 0;
}

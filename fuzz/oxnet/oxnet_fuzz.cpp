/*
 * Keeps one three-record group alive across inputs and rewrites its fields in place for each role.
 * UseGroup has to run before the parser and the queue checks, which read the module it readies.
 * ClearGroup comes after those checks, since it empties the lists they look at.
 */
#include "oxnet_fuzz.h"

#include "debuglog.h"

void QuietLog() {
  // The static's initialiser runs once, so later calls leave the sink as it is.
  static const bool quiet = [] {
    SetDebugLogSink([](const std::string&) {});
    return true;
  }();
  (void)quiet;
}

void MakeGroup(bool host) {
  OxNet_ResetModule();
  OxNetDebugReceive = OxNetDebugSend = OxNetDebugHost = 1;
  OrvexNet::OpenNetworkInterface();
  OxNetMy->IP = kLoopback;
  if (host) {
    OxNetMy->Net_ID = 1;
    OxNet->Host = OxNet->Me;
    OxNet->MeHost = 1;
    OxNetClient::Create(2, kLoopback, 4002, "", "");
    OxNetClient::Create(3, kLoopback, 4003, "", "");
  } else {
    OxNetMy->Net_ID = 2;
    OxNet->Host = OxNetClient::Create(1, kLoopback, 22233, "", "");
    OxNetClient::Create(3, 0x0A000003, 4003, "", "");
  }
  OxNetHost = OxNet->Host;
}

void UseGroup(bool host) {
  static OxNetClientPtr a, b;
  if (!OxNet || !a) {
    MakeGroup(true);
    a = OxNetClient::GetbyID(2);
    b = OxNetClient::GetbyID(3);
  }
  // For a joiner, `a` changes from id 2 on port 4002 to id 1 on port 22233, while the own record
  // takes id 2.
  const struct {
    const OxNetClientPtr& c;
    int id, ip, port;
  } records[] = {{OxNet->Me, host ? 1 : 2, kLoopback, 0},
                 {a, host ? 2 : 1, kLoopback, host ? 4002 : 22233},
                 {b, 3, host ? kLoopback : 0x0A000003, 4003}};
  for (const auto& r : records) {
    r.c->Net_ID = r.id;
    r.c->IP = r.ip;
    r.c->UDP_Port = r.c->TCP_Port = r.port;
    r.c->Name.clear();
    r.c->Info.clear();
  }
  OxNet->Host = host ? OxNet->Me : a;
  OxNet->MeHost = host ? 1 : 0;
  OxNetHost = OxNet->Host;
}

void ClearGroup() {
  // The count is lowered by hand with each removal, because a target compares ClientCount with the
  // list's length.
  while (OxNet->ClientList.Count() > 3) {
    OxNet->ClientList.RemoveLast();
    --OxNetClient::ClientCount;
  }
  OxNetList.Clear();
  OxNet->InternalMsgList.Clear();
}

bool QueuesHoldOnlyAcceptedTypes() {
  for (const auto& m : OxNetList)
    if (m->MType <= OrvexNet::OxNet_MSG_Start || (m->MType >= -4 && m->MType <= -1)) return false;
  for (const auto& m : OxNet->InternalMsgList)
    if (m->MType < OrvexNet::MSG_NewClient || m->MType > OrvexNet::MSG_ClientInfo) return false;
  return true;
}

size_t Queued() { return static_cast<size_t>(OxNetList.Count() + OxNet->InternalMsgList.Count()); }

// Arbitrary bytes into everything of the networking library that reads what peers send:
// the packed readers, the client-list text, the frame parser on a host and on a joiner,
// the datagram parser, the stream reader of a real loopback connection, and the whole
// update cycle of a TCP host whose admitted joiner (or a new connection) sends the bytes,
// with its handlers, admission, pings and drops on a fake clock. Besides the sanitizers'
// faults, it stops on any broken rule of what may be queued or made.
#include <cstddef>
#include <cstdint>
#include <string>

#include "OxNet_Commands_Basic.h"
#include "clock.h"
#include "debuglog.h"
#include "socket.h"

namespace {

constexpr int kLoopback = 0x7F000001;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void PackedReaders(const std::string& in) {
  std::string v = in;
  const size_t before = v.size();
  const int n = OxNetPack::XInt(v);
  Check(v.size() <= before && in.compare(in.size() - v.size(), v.size(), v) == 0);
  if (v.size() < before) {  // what was read writes back to the same value
    std::string again = OxNetPack::ZInt(n);
    Check(OxNetPack::XInt(again) == n && again.empty());
  }
  const std::string s = OxNetPack::XString(v);
  // Either characters of the input, or padding that stops at the largest payload.
  Check(s.size() <= in.size() || s.size() <= static_cast<size_t>(OxNet_MaxPayload));
  OxNetPack::XFloat(v);

  const std::vector<int> ints = OxNetPack::XInts(in);
  Check(ints.size() <= in.size());
  Check(OxNetPack::XInts(OxNetPack::ZInts(ints)) == ints);
  Check(OxNetPack::XFloats(in).size() <= in.size());
  Check(static_cast<size_t>(OxNetPack::XStrings(in)->Count()) <= in.size());

  const int pos = in.empty() ? 0 : static_cast<int>(static_cast<unsigned char>(in[0])) - 8;
  const int nr = OxNetPack::GetIntNR(in, pos);
  Check(pos < 0 || pos >= static_cast<int>(ints.size()) ? nr == 0 : nr == ints[static_cast<size_t>(pos)]);
  Check(OxNetPack::GetStringAfterInts(in, pos).size() <= in.size());
  OxNetPack::VarLenStrToInt(in);
  OxNetPack::VarLenStrToFloat(in);
  const int len = OxNetPack::VarLenStrLen(in);
  Check(len == -1 || (len >= 1 && len <= 5));
  const int sh = OxNetPack::StringToShort(in);
  Check(sh >= -2 && sh <= 65533);
}

// No event type and no internal type without a handler may ever be queued from input.
bool QueuesHoldOnlyAcceptedTypes() {
  for (const auto& m : OxNetList)
    if (m->MType <= OrvexNet::OxNet_MSG_Start || (m->MType >= -4 && m->MType <= -1)) return false;
  for (const auto& m : OxNet->InternalMsgList)
    if (m->MType < OrvexNet::MSG_NewClient || m->MType > OrvexNet::MSG_ClientInfo) return false;
  return true;
}

size_t Queued() { return static_cast<size_t>(OxNetList.Count() + OxNet->InternalMsgList.Count()); }

// A host (id 1) with joiners 2 and 3, or a joiner (id 2) with the host record.
void MakeGroup(bool host) {
  OxNet_ResetModule();
  OxNetDebugReceive = OxNetDebugSend = 1;  // their lines are built too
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

void Parsers(const std::string& in) {
  for (bool host : {true, false}) {
    MakeGroup(host);
    const OxNetClientPtr via = OxNetClient::GetbyID(host ? 2 : 1);
    const int queued = OxNet->FixTCPMessage(in, via->IP, via->TCP_Port, *via);
    Check(Queued() == static_cast<size_t>(queued));
    if (queued && host) Check((OxNetList.IsEmpty() ? OxNet->InternalMsgList.First() : OxNetList.First())->From == 2);
    const int accepted = OxNet->FixUDPMessage(in, kLoopback, 4002);
    Check(Queued() == static_cast<size_t>(queued + accepted));
    Check(QueuesHoldOnlyAcceptedTypes());
    if (accepted) Check(in.size() >= 3);
  }

  MakeGroup(false);
  const int before = OxNetClient::ClientCount;
  OxNetClient::CreateFromString(in);
  // Every record made needs an entry of at least five bytes behind a count of one or more.
  Check(static_cast<size_t>(OxNetClient::ClientCount - before) * 5 < in.size() + 1);
  Check(OxNetClient::ClientCount == OxNet->ClientList.Count());
}

// A loopback connection whose near end the library holds; made again once the library has
// closed it (a drop, a refusal).
struct Link {
  TSocketPtr nearEnd, farEnd;
  void Ensure() {
    if (nearEnd && nearEnd->IsOpen() && farEnd && farEnd->IsOpen()) return;
    TSocketPtr listener = CreateTCPSocket();
    BindSocket(listener, 0);
    SocketListen(listener, 1);
    farEnd = CreateTCPSocket();
    ConnectSocket(farEnd, kLoopback, SocketLocalPort(listener));
    nearEnd = SocketAccept(listener, 2000);
    CloseSocket(listener);
    Check(nearEnd != nullptr);
  }
  // Whatever the library wrote back, and whatever it left unread.
  void Drain() {
    std::string rest;
    while (farEnd->Recv(rest, 1 << 16) > 0) {
    }
    while (nearEnd->IsOpen() && nearEnd->Recv(rest, 1 << 16) > 0) {
    }
  }
};

// The stream reader on a real connection: the input arrives as it is, then is read frame by
// frame until a call takes nothing.
void Stream(const std::string& in) {
  static Link link;
  link.Ensure();
  const TSocketPtr& nearEnd = link.nearEnd;
  MakeGroup(true);
  OxNetClientPtr joiner = OxNetClient::GetbyID(2);
  joiner->TCP_Socket = nearEnd;
  if (!in.empty()) link.farEnd->Send(in);
  for (int guard = 0; guard < 10000; ++guard) {
    const int waiting = SocketReadAvail(nearEnd);
    const int pending = joiner->NextTCPMsgLength;
    OxNet->GetTCPMessage(*joiner);
    if (SocketReadAvail(nearEnd) == waiting && joiner->NextTCPMsgLength == pending) break;
  }
  Check(QueuesHoldOnlyAcceptedTypes());
  // Whatever is left is one incomplete frame; clear it for the next input.
  link.Drain();
}

// What every cycle must leave: nothing internal waiting, no record without a proper id but
// the own one, every record counted, no new connection left half handed over, and no more
// new connections waiting than the bound.
void CheckCycleLeftASoundState() {
  Check(OxNet->InternalMsgList.IsEmpty());
  for (const auto& m : OxNetList) Check(m->MType > OrvexNet::OxNet_MSG_Start);
  for (const auto& c : OxNet->ClientList) Check(c == OxNet->Me || c->Net_ID >= 1);
  Check(OxNetClient::ClientCount == OxNet->ClientList.Count());
  Check(OxNet->NewTCP == nullptr);
  Check(OxNet->PendingTCP.size() <= static_cast<size_t>(OrvexNet::MaxPendingTCP));
}

// A TCP host (id 1) with joiners 2 and 3 on real connections. The first byte chooses whether
// the bytes come from joiner 2 or as the first frame of a new connection, and how far the
// clock moves between cycles (so pings go out and silent peers are dropped).
void HostCycle(const std::string& in) {
  static Link two, three, pending;
  static FakeClock clock(100000);
  SetClock(&clock);
  two.Ensure();
  three.Ensure();
  pending.Ensure();
  MakeGroup(true);
  OxNet->Allow_TCP = 1;
  OxNet_SetDisconnectTime(2.0f, 0.5f);
  OxNetClient::GetbyID(2)->TCP_Socket = two.nearEnd;
  OxNetClient::GetbyID(3)->TCP_Socket = three.nearEnd;
  const unsigned mode = in.empty() ? 0 : static_cast<unsigned char>(in[0]);
  const bool asNewConnection = (mode & 1) != 0;
  const int step = static_cast<int>(mode >> 1) * 20;  // 0 to 2540 ms a cycle
  if (asNewConnection) {
    OxNet->PendingTCP.push_back({pending.nearEnd, SocketRemoteIP(pending.nearEnd), 0, MilliSecs()});
  }
  const std::string body = in.size() > 1 ? in.substr(1) : std::string();
  if (!body.empty()) (asNewConnection ? pending : two).farEnd->Send(body);
  for (int cycle = 0; cycle < 12; ++cycle) {
    OxNet->Update();
    CheckCycleLeftASoundState();
    clock.Advance(step);
  }
  while (OxNet_Receive(5) != 0 || OxNet_NewClient() != 0 || OxNet_ClientDisconnect() != 0 || OxNet_ClientLeft() != 0) {
  }
  OxNet_ResetModule();  // closes nothing that the links hold
  two.Drain();
  three.Drain();
  pending.Drain();
  SetClock(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    SetDebugLogSink([](const std::string&) {});
    return true;
  }();
  (void)quiet;
  const std::string in(reinterpret_cast<const char*>(data), size);
  PackedReaders(in);
  Parsers(in);
  Stream(in);
  HostCycle(in);
  return 0;
}

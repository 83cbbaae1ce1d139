// Arbitrary bytes into everything of the networking library that reads what peers send:
// the packed readers, the client-list text, the frame parser on a host and on a joiner,
// the datagram parser, and the stream reader of a real loopback connection. Besides the
// sanitizers' faults, it stops on any broken rule of what may be queued or made.
#include <cstddef>
#include <cstdint>
#include <string>

#include "OxNet_Core.h"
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
  Check(s.size() <= static_cast<size_t>(OxNet_MaxPayload));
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
    if (accepted) Check(in.size() >= 4);
  }

  MakeGroup(false);
  const int before = OxNetClient::ClientCount;
  OxNetClient::CreateFromString(in);
  // Every record made needs an entry of at least five bytes behind a count of one or more.
  Check(static_cast<size_t>(OxNetClient::ClientCount - before) * 5 < in.size() + 1);
  Check(OxNetClient::ClientCount == OxNet->ClientList.Count());
}

// The stream reader on a real connection: the input arrives as it is, then is read frame by
// frame until a call takes nothing.
void Stream(const std::string& in) {
  static TSocketPtr nearEnd, farEnd;
  if (!nearEnd) {
    TSocketPtr listener = CreateTCPSocket();
    BindSocket(listener, 0);
    SocketListen(listener, 1);
    farEnd = CreateTCPSocket();
    ConnectSocket(farEnd, kLoopback, SocketLocalPort(listener));
    nearEnd = SocketAccept(listener, 2000);
    CloseSocket(listener);
    Check(nearEnd != nullptr);
  }
  MakeGroup(true);
  OxNetClientPtr joiner = OxNetClient::GetbyID(2);
  joiner->TCP_Socket = nearEnd;
  if (!in.empty()) farEnd->Send(in);
  for (int guard = 0; guard < 10000; ++guard) {
    const int waiting = SocketReadAvail(nearEnd);
    const int pending = joiner->NextTCPMsgLength;
    OxNet->GetTCPMessage(*joiner);
    if (SocketReadAvail(nearEnd) == waiting && joiner->NextTCPMsgLength == pending) break;
  }
  Check(QueuesHoldOnlyAcceptedTypes());
  // Whatever is left is one incomplete frame; clear it for the next input.
  std::string rest;
  while (nearEnd->Recv(rest, 1 << 16) > 0) {
  }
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
  return 0;
}

// Arbitrary payload into the frame parser, as it came on joiner 2's connection to a host
// (ids 1, 2, 3) and on the host's connection to joiner 2. Relayed copies go to records
// without a connection. Besides the sanitizers' faults it stops when a frame queues other
// than it says, speaks for a peer other than its connection's, or queues a type the
// library never takes from the network.
#include "oxnet_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLog();
  const std::string in(reinterpret_cast<const char*>(data), size);
  for (bool host : {true, false}) {
    UseGroup(host);
    const OxNetClientPtr via = OxNetClient::GetbyID(host ? 2 : 1);
    const int queued = OxNet->FixTCPMessage(in, via->IP, via->TCP_Port, *via);
    Check(Queued() == static_cast<size_t>(queued));
    Check(QueuesHoldOnlyAcceptedTypes());
    if (queued && host) Check((OxNetList.IsEmpty() ? OxNet->InternalMsgList.First() : OxNetList.First())->From == 2);
    if (queued) Check(in.size() >= 3);
    ClearGroup();
  }
  return 0;
}

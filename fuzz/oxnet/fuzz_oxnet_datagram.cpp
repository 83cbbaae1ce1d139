// Arbitrary datagram into the datagram parser of a host (ids 1, 2, 3) and of a joiner
// (id 2), sent from joiner 2's address. Besides the sanitizers' faults it stops when a
// datagram queues other than it says or queues a type the library never takes from the
// network.
#include "oxnet_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLog();
  const std::string in(reinterpret_cast<const char*>(data), size);
  for (bool host : {true, false}) {
    UseGroup(host);
    const int countedBefore = OxNet->MsgReceivedCount;
    const int accepted = OxNet->FixUDPMessage(in, kLoopback, 4002);
    Check(Queued() == static_cast<size_t>(accepted));
    Check(QueuesHoldOnlyAcceptedTypes());
    Check(OxNet->MsgReceivedCount - countedBefore == accepted);
    if (accepted) Check(in.size() >= 3);
    ClearGroup();
  }
  return 0;
}

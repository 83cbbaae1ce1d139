// Arbitrary text into the client-list reader of a joiner (the host's welcome). Besides the
// sanitizers' faults it stops when a record is made from less than a whole entry or when
// the count of records and the list disagree.
#include "oxnet_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLog();
  const std::string in(reinterpret_cast<const char*>(data), size);
  UseGroup(false);
  const int before = OxNetClient::ClientCount;
  OxNetClient::CreateFromString(in);
  // Every record made needs an entry of at least five bytes behind a count of one or more.
  Check(static_cast<size_t>(OxNetClient::ClientCount - before) * 5 < in.size() + 1);
  Check(OxNetClient::ClientCount == OxNet->ClientList.Count());
  ClearGroup();
  return 0;
}

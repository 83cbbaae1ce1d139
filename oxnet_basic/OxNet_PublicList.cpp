#include "OxNet_PublicList.h"

#include <tuple>

#include "OxNet_Counters.h"
#include "OxNet_Messages.h"
#include "clock.h"
#include "debuglog.h"

bool OxNetPublicList::Allowance::operator<(const Allowance& o) const {
  return std::tie(Kind, Listed, Id) < std::tie(o.Kind, o.Listed, o.Id);
}

void OxNetPublicList::Add(Ptr m, const Allowance& who) {
  const OxNetMessage* p = m.get();
  const size_t bytes = m->Data.size();
  Forget(p);  // a record added twice counts once
  list_.AddFirst(std::move(m));
  counted_[p] = Entry{who, bytes};
  Held& held = held_[who];
  held.order.push_back(p);
  held.bytes += bytes;
  while (held.order.size() > 1 && (held.order.size() > static_cast<size_t>(MaxCount) || held.bytes > MaxBytes))
    DropOldest(who, held);
}

void OxNetPublicList::DropOldest(const Allowance& who, Held& held) {
  const int now = MilliSecs();
  if (!held.dropped || OxNet_ElapsedMs(held.lastDrop) > BurstGapMs)
    DebugLog("Public list: " + Describe(who) + " over " + std::to_string(MaxCount) + " waiting or " +
             std::to_string(MaxBytes) + " bytes; the oldest are dropped");
  held.dropped = true;
  held.lastDrop = now;
  const OxNetMessage* oldest = held.order.front();
  held.order.pop_front();
  held.bytes -= counted_[oldest].bytes;
  counted_.erase(oldest);
  list_.RemoveExact(oldest);
}

std::string OxNetPublicList::Describe(const Allowance& who) {
  const std::string whom = who.Listed ? "ID " + std::to_string(who.Id) : "IDs without a record";
  if (who.Kind == 0) return "messages from " + whom;
  return "events of type " + std::to_string(who.Kind) + " about " + whom;
}

void OxNetPublicList::Forget(const OxNetMessage* m) {
  const auto entry = counted_.find(m);
  if (entry == counted_.end()) return;
  const auto held = held_.find(entry->second.who);
  if (held != held_.end()) {
    auto& order = held->second.order;
    for (auto it = order.begin(); it != order.end(); ++it) {
      if (*it != m) continue;
      order.erase(it);
      break;
    }
    held->second.bytes -= entry->second.bytes;
    if (order.empty()) held_.erase(held);
  }
  counted_.erase(entry);
}

bool OxNetPublicList::RemoveExact(const OxNetMessage* m) {
  if (!list_.RemoveExact(m)) return false;
  Forget(m);
  return true;
}

OxNetPublicList::Ptr OxNetPublicList::RemoveLast() {
  Ptr m = list_.RemoveLast();
  if (m) Forget(m.get());
  return m;
}

void OxNetPublicList::Clear() {
  list_.Clear();
  held_.clear();
  counted_.clear();
}

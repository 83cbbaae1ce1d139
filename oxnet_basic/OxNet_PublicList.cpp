#include "OxNet_PublicList.h"

#include "OxNet_Counters.h"
#include "OxNet_Messages.h"
#include "clock.h"
#include "debuglog.h"

OxNetPublicList::Links& OxNetPublicList::LinksOf(OxNetMessage& m) { return m.PublicLinks; }

void OxNetPublicList::Link(Ptr m) {
  Links& l = LinksOf(*m);
  if (l.list) l.list->Unlink(l);
  l.self = std::move(m);
  l.list = this;
  l.newer = nullptr;
  l.older = newest_;
  if (newest_)
    newest_->newer = &l;
  else
    oldest_ = &l;
  newest_ = &l;
  ++count_;
}

OxNetPublicList::Ptr OxNetPublicList::Unlink(Links& l) {
  if (l.counted) {
    l.counted = false;
    const size_t i = Find(l.who);
    if (i < held_.size()) {
      Held& held = held_[i];
      held.bytes -= l.bytes;
      if (--held.count == 0) {
        held = held_.back();
        held_.pop_back();
      } else if (held.oldest == &l) {
        // The allowance's next oldest is newer, and mostly close by: records of one sender
        // come in runs.
        Links* next = l.newer;
        while (next && !(next->counted && next->who == held.who)) next = next->newer;
        held.oldest = next;
      }
    }
  }
  (l.newer ? l.newer->older : newest_) = l.older;
  (l.older ? l.older->newer : oldest_) = l.newer;
  l.newer = l.older = nullptr;
  l.list = nullptr;
  --count_;
  return std::move(l.self);
}

size_t OxNetPublicList::Find(const Allowance& who) const {
  size_t i = 0;
  while (i < held_.size() && !(held_[i].who == who)) ++i;
  return i;
}

void OxNetPublicList::Add(Ptr m, const Allowance& who) {
  const size_t bytes = m->Data.size();
  Links& l = LinksOf(*m);
  Link(std::move(m));
  l.counted = true;
  l.who = who;
  l.bytes = bytes;
  size_t i = Find(who);
  // Records join at the newest end, so an allowance's oldest changes only when it leaves.
  if (i == held_.size()) held_.push_back(Held{who, &l});
  Held& held = held_[i];
  ++held.count;
  held.bytes += bytes;
  // Dropping an older record never empties this allowance, so its place in held_ stays.
  while (held.count > 1 && (held.count > MaxCount || held.bytes > MaxBytes))
    if (!DropOldest(i)) break;
}

void OxNetPublicList::AddFirst(Ptr m) { Link(std::move(m)); }

bool OxNetPublicList::DropOldest(size_t i) {
  Held& held = held_[i];
  const int now = MilliSecs();
  if (!held.dropped || OxNet_ElapsedMs(held.lastDrop) > BurstGapMs)
    DebugLog("Public list: " + Describe(held.who) + " over " + std::to_string(MaxCount) + " waiting or " +
             std::to_string(MaxBytes) + " bytes; the oldest are dropped");
  held.dropped = true;
  held.lastDrop = now;
  if (!held.oldest) return false;
  Unlink(*held.oldest);
  return true;
}

std::string OxNetPublicList::Describe(const Allowance& who) {
  const std::string whom = who.Listed ? "ID " + std::to_string(who.Id) : "IDs without a record";
  if (who.Kind == 0) return "messages from " + whom;
  return "events of type " + std::to_string(who.Kind) + " about " + whom;
}

OxNetPublicList::Ptr OxNetPublicList::TakeNewest(int MType) {
  auto served = served_.begin();
  while (served != served_.end() && served->MType != MType) ++served;
  const bool remembered = served != served_.end();
  // One walk, newest first, so that the first record met of a sender is its newest: the
  // next sender in turn and the smallest, or with nobody remembered the newest of all.
  Links* next = nullptr;
  Links* smallest = nullptr;
  int ofType = 0;
  for (Links* l = newest_; l; l = l->older) {
    const OxNetMessage& m = *l->self;
    if (m.MType != MType) continue;
    ++ofType;
    if (!remembered) {
      if (ofType == 1) next = l;
      // Whether more of the type wait is all that is still to learn.
      if (ofType == 2) break;
      continue;
    }
    if (m.From > served->From && (!next || m.From < next->self->From)) next = l;
    if (!smallest || m.From < smallest->self->From) smallest = l;
  }
  Links* take = next ? next : smallest;
  if (!take) {
    if (remembered) served_.erase(served);
    return nullptr;
  }
  const int from = take->self->From;
  // A type of which nothing waits any more is forgotten, so the memory stays as small as
  // the list.
  if (ofType == 1) {
    if (remembered) served_.erase(served);
  } else if (remembered) {
    served->From = from;
  } else {
    served_.push_back({MType, from});
  }
  return Unlink(*take);
}

bool OxNetPublicList::RemoveExact(OxNetMessage* m) {
  if (!m) return false;
  Links& l = LinksOf(*m);
  if (l.list != this) return false;
  Unlink(l);
  return true;
}

OxNetPublicList::Ptr OxNetPublicList::RemoveLast() { return oldest_ ? Unlink(*oldest_) : nullptr; }

void OxNetPublicList::Clear() {
  // One record at a time from the oldest end: releasing one never reaches another.
  while (oldest_) Unlink(*oldest_);
  held_.clear();
  served_.clear();
}

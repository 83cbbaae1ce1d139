// The public list OxNetList: messages and events for the application, newest first. What
// the library queues there counts against an allowance (the messages of one sender, or one
// kind of event about one peer); past an allowance's count or byte total its oldest records
// are dropped, so a flooding peer can only push out what it left waiting itself.
#pragma once
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "list.h"

class OxNetMessage;

class OxNetPublicList {
 public:
  using Ptr = std::shared_ptr<OxNetMessage>;
  using iterator = TList<OxNetMessage>::iterator;

  // Far above what the game leaves waiting from one player (a few records of each code),
  // and still a small list to walk for every code the application polls.
  static constexpr int MaxCount = 256;
  static constexpr size_t MaxBytes = 256 * 1024;
  // Drops less than this apart belong to one burst, which is logged once.
  static constexpr int BurstGapMs = 1000;

  // Whom a record counts against. Kind is 0 for a message (Id its sender) or the event type
  // (Id the peer it is about). Every id that no record carries shares one allowance
  // (Listed false, Id 0).
  struct Allowance {
    int Kind = 0;
    bool Listed = false;
    int Id = 0;
    bool operator<(const Allowance& o) const;
  };

  iterator begin() const { return list_.begin(); }
  iterator end() const { return list_.end(); }
  int Count() const { return list_.Count(); }
  bool IsEmpty() const { return list_.IsEmpty(); }
  Ptr First() const { return list_.First(); }

  // At the front, counted against `who`; then that allowance's oldest records go while it
  // is over its count or byte total (never the record just added).
  void Add(Ptr m, const Allowance& who);
  // At the front, counted against nothing: the application's own messages are its to bound.
  void AddFirst(Ptr m) { list_.AddFirst(std::move(m)); }
  // Takes this very record out; true when it was listed.
  bool RemoveExact(const OxNetMessage* m);
  Ptr RemoveLast();
  void Clear();

 private:
  struct Held {
    std::deque<const OxNetMessage*> order;  // oldest first
    size_t bytes = 0;
    bool dropped = false;  // a burst of drops has begun
    int lastDrop = 0;
  };
  struct Entry {
    Allowance who;
    size_t bytes = 0;
  };
  // Takes the record out of its allowance's books, if it is counted.
  void Forget(const OxNetMessage* m);
  void DropOldest(const Allowance& who, Held& held);
  static std::string Describe(const Allowance& who);

  TList<OxNetMessage> list_;
  std::map<Allowance, Held> held_;
  std::unordered_map<const OxNetMessage*, Entry> counted_;
};

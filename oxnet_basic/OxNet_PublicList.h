// The public list OxNetList: messages and events for the application, newest first. What
// the library queues there counts against an allowance (the messages of one sender, or one
// kind of event about one peer); past an allowance's count or byte total its oldest records
// are dropped, so a flooding peer can only push out what it left waiting itself.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class OxNetMessage;

class OxNetPublicList {
 public:
  using Ptr = std::shared_ptr<OxNetMessage>;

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
    bool operator==(const Allowance& o) const { return Kind == o.Kind && Listed == o.Listed && Id == o.Id; }
  };

  // What the list keeps in each record: the record is its own list node, so that queuing and
  // taking a message allocate nothing. A copy of a record is in no list.
  struct Links {
    Links() = default;
    Links(const Links&) {}
    Links& operator=(const Links&) { return *this; }

   private:
    friend class OxNetPublicList;
    Ptr self;  // the list's hold on its record while listed
    OxNetPublicList* list = nullptr;
    Links* newer = nullptr;
    Links* older = nullptr;
    bool counted = false;  // against `who`, with `bytes`
    Allowance who;
    size_t bytes = 0;
  };

  // A walk from the newest record to the oldest. Taking off the record that a walk stands on
  // ends what that walk may do.
  class iterator {
   public:
    explicit iterator(const Links* at = nullptr) : at_(at) {}
    const Ptr& operator*() const { return at_->self; }
    const Ptr* operator->() const { return &at_->self; }
    iterator& operator++() {
      at_ = at_->older;
      return *this;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }
    bool operator!=(const iterator& o) const { return at_ != o.at_; }

   private:
    const Links* at_;
  };

  OxNetPublicList() = default;
  OxNetPublicList(const OxNetPublicList&) = delete;
  OxNetPublicList& operator=(const OxNetPublicList&) = delete;
  ~OxNetPublicList() { Clear(); }

  iterator begin() const { return iterator(newest_); }
  iterator end() const { return iterator(); }
  int Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  Ptr First() const { return newest_ ? newest_->self : nullptr; }

  // At the front, counted against `who`; then that allowance's oldest records go while it
  // is over its count or byte total (never the record just added). A record that is listed
  // already moves to the front.
  void Add(Ptr m, const Allowance& who);
  // At the front, counted against nothing: the application's own messages are its to bound.
  void AddFirst(Ptr m);
  // A record of that type, taken off; null when none waits. Senders (for an event, the peers
  // it is about) are served in turn: the one with the smallest id above the sender served
  // last for the type, else the smallest; of that sender, the newest record. With no sender
  // remembered for the type, the newest record of all.
  Ptr TakeNewest(int MType);
  // Takes this very record out; true when it was listed.
  bool RemoveExact(OxNetMessage* m);
  Ptr RemoveLast();
  void Clear();

 private:
  // An allowance that has records waiting.
  struct Held {
    Allowance who;
    Links* oldest = nullptr;  // the allowance's oldest listed record
    int count = 0;
    size_t bytes = 0;
    bool dropped = false;  // a burst of drops has begun
    int lastDrop = 0;
  };
  static Links& LinksOf(OxNetMessage& m);
  void Link(Ptr m);
  // Takes a listed record out, and out of its allowance's books; the list's hold on it.
  Ptr Unlink(Links& l);
  // Index in held_ of the allowance, or held_.size().
  size_t Find(const Allowance& who) const;
  // False when the books name no record, so that a fault in them cannot hold the caller in a
  // loop.
  bool DropOldest(size_t held);
  static std::string Describe(const Allowance& who);

  Links* newest_ = nullptr;
  Links* oldest_ = nullptr;
  int count_ = 0;
  // Few at a time: one per sender and per kind of event about a peer that has records waiting.
  std::vector<Held> held_;
  // The sender served last, for each type taken that still had records waiting after the
  // take: a few, the types that the application polls.
  struct Served {
    int MType = 0;
    int From = 0;
  };
  std::vector<Served> served_;
};

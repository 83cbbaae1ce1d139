// Object lists: a doubly linked list of shared objects. A walk survives the removal
// of any element (the current one included) and the clearing of the whole list.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

template <class T>
class TList {
 public:
  using Ptr = std::shared_ptr<T>;
  // Element comparison for Remove and Sort: negative, 0 or positive.
  using CompareFn = std::function<int(const T&, const T&)>;

 private:
  struct Node {
    Ptr value;
    std::shared_ptr<Node> next;  // kept after removal so a walk standing here can go on
    Node* prev = nullptr;
    bool removed = false;
    // Frees a chain of nodes that only this one still holds one at a time: a walk left
    // standing on a long cleared list would otherwise free it by deep recursion.
    ~Node() {
      std::shared_ptr<Node> n = std::move(next);
      while (n && n.use_count() == 1) n = std::move(n->next);
    }
  };

 public:
  class iterator {
   public:
    explicit iterator(std::shared_ptr<Node> n = nullptr) : node_(std::move(n)) { skip(); }
    const Ptr& operator*() const { return node_->value; }
    const Ptr* operator->() const { return &node_->value; }
    iterator& operator++() {
      node_ = node_->next;
      skip();
      return *this;
    }
    bool operator==(const iterator& o) const { return node_ == o.node_; }
    bool operator!=(const iterator& o) const { return node_ != o.node_; }

   private:
    void skip() {
      while (node_ && node_->removed) node_ = node_->next;
    }
    std::shared_ptr<Node> node_;
  };

  // An empty list holds no memory of its own: peers and messages carry lists that mostly
  // stay empty.
  TList() = default;
  ~TList() { Clear(); }
  TList(const TList&) = delete;
  TList& operator=(const TList&) = delete;

  iterator begin() const { return iterator(head_.next); }
  iterator end() const { return iterator(); }

  void AddLast(Ptr v) { InsertAfter(last_, std::move(v)); }
  void AddFirst(Ptr v) { InsertAfter(&head_, std::move(v)); }

  int Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  Ptr First() const { return count_ ? head_.next->value : nullptr; }
  Ptr Last() const { return count_ ? last_->value : nullptr; }

  Ptr RemoveFirst() {
    if (!count_) return nullptr;
    Ptr v = head_.next->value;
    Unlink(head_.next.get());
    return v;
  }
  Ptr RemoveLast() {
    if (!count_) return nullptr;
    Ptr v = last_->value;
    Unlink(last_);
    return v;
  }

  // Removes the first element that compares equal to `v` by the element's own Compare
  // (or by `cmp` when given). True when one was removed.
  bool Remove(const T& v, const CompareFn& cmp = nullptr) {
    for (Node* n = head_.next.get(); n; n = n->next.get()) {
      const int c = cmp ? cmp(*n->value, v) : n->value->Compare(v);
      if (c == 0) {
        Unlink(n);
        return true;
      }
    }
    return false;
  }
  // Removes this very object (identity, not comparison). True when it was listed.
  bool RemoveExact(const T* p) {
    for (Node* n = head_.next.get(); n; n = n->next.get()) {
      if (n->value.get() == p) {
        Unlink(n);
        return true;
      }
    }
    return false;
  }
  bool Contains(const T* p) const {
    for (Node* n = head_.next.get(); n; n = n->next.get())
      if (n->value.get() == p) return true;
    return false;
  }

  void Clear() {
    // Iteratively, so a long chain is not freed by deep recursion.
    while (count_) Unlink(head_.next.get());
  }

  // Stable merge sort by Compare (or `cmp`). Ascending takes the right element first only
  // when the left compares above it; descending only when below. So elements comparing
  // equal keep their order, and a comparison that never gives 0 still gives a sound order.
  void Sort(bool ascending = true, const CompareFn& cmp = nullptr) {
    std::vector<Ptr> items = ToVector();
    std::vector<Ptr> tmp(items.size());
    auto before = [&](const Ptr& right, const Ptr& left) {
      const int c = cmp ? cmp(*left, *right) : left->Compare(*right);
      return ascending ? c > 0 : c < 0;
    };
    for (size_t width = 1; width < items.size(); width *= 2) {
      for (size_t lo = 0; lo < items.size(); lo += 2 * width) {
        size_t mid = std::min(lo + width, items.size()), hi = std::min(lo + 2 * width, items.size());
        size_t i = lo, j = mid, k = lo;
        while (i < mid && j < hi) tmp[k++] = before(items[j], items[i]) ? items[j++] : items[i++];
        while (i < mid) tmp[k++] = items[i++];
        while (j < hi) tmp[k++] = items[j++];
      }
      items.swap(tmp);
    }
    Clear();
    for (auto& v : items) AddLast(v);
  }

  std::vector<Ptr> ToVector() const {
    std::vector<Ptr> out;
    out.reserve(count_);
    for (Node* n = head_.next.get(); n; n = n->next.get()) out.push_back(n->value);
    return out;
  }

 private:
  void InsertAfter(Node* p, Ptr v) {
    auto n = std::make_shared<Node>();
    n->value = std::move(v);
    n->next = p->next;
    n->prev = p;
    if (n->next)
      n->next->prev = n.get();
    else
      last_ = n.get();
    p->next = std::move(n);
    ++count_;
  }
  void Unlink(Node* n) {
    Node* p = n->prev;
    std::shared_ptr<Node> keep = p->next;  // n itself
    p->next = n->next;
    if (n->next)
      n->next->prev = p;
    else
      last_ = p;
    n->removed = true;  // n->next stays, for a walk that stands on n
    n->prev = nullptr;
    --count_;
  }

  // The chain hangs from head_, which no walk ever stands on, so it lives in the list
  // itself; a walk ends where a next is missing.
  Node head_;
  Node* last_ = &head_;
  int count_ = 0;
};

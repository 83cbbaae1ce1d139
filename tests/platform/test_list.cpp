/*
 * Checks a list of shared elements at its ends, in removal, in sorting and in walks that change
 * it. Item's Compare gives the default order and equality by id alone, so names tell apart
 * elements that compare equal. The fixture gives each test a fresh list, which Ids or Names read
 * back as a whole. Tests that change the list inside a loop note each visited id in seen, so both
 * the path of the walk and what remains are checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "list.h"

namespace {

struct Item {
  int id;
  std::string name;
  // The subtraction cannot overflow here, since the ids are small and not negative.
  int Compare(const Item& o) const { return id - o.id; }
};
using ItemList = TList<Item>;

std::shared_ptr<Item> Make(int id, const std::string& name = "") { return std::make_shared<Item>(Item{id, name}); }

std::vector<int> Ids(const ItemList& list) {
  std::vector<int> out;
  for (const auto& p : list) out.push_back(p->id);
  return out;
}

std::string Names(const ItemList& list) {
  std::string out;
  for (const auto& p : list) out += p->name;
  return out;
}

// A list holding the ids given, in order.
class Listed : public ::testing::Test {
 protected:
  void Fill(std::initializer_list<int> ids) {
    for (int id : ids) list.AddLast(Make(id));
  }
  ItemList list;
};

TEST_F(Listed, AddsAtBothEndsAndTakesFromTheFront) {
  Fill({2, 3});
  list.AddFirst(Make(1));
  list.AddLast(Make(4));
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.First()->id, 1);
  EXPECT_EQ(list.Last()->id, 4);
  EXPECT_EQ(list.RemoveFirst()->id, 1);
  EXPECT_EQ(list.RemoveLast()->id, 4);
  EXPECT_EQ(Ids(list), (std::vector<int>{2, 3}));
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.RemoveFirst(), nullptr);
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.begin(), list.end());
}

TEST_F(Listed, RemoveTakesOnlyTheFirstElementThatComparesEqual) {
  list.AddLast(Make(1, "a"));
  list.AddLast(Make(2, "b"));
  list.AddLast(Make(2, "c"));
  EXPECT_TRUE(list.Remove(Item{2, "c"}));  // equal by id: "b" goes, though "c" was asked
  EXPECT_EQ(Names(list), "ac");
  EXPECT_FALSE(list.Remove(Item{9, ""}));
  // The given comparison replaces Compare: no element has id 0, but the name "a" matches.
  EXPECT_TRUE(list.Remove(Item{0, "a"}, [](const Item& x, const Item& y) { return x.name.compare(y.name); }));
  EXPECT_EQ(Names(list), "c");
  // Holding the element here keeps the raw pointer valid after the list has let go of it, so the
  // second RemoveExact can be asked about it.
  auto c = list.First();
  EXPECT_TRUE(list.Contains(c.get()));
  EXPECT_TRUE(list.RemoveExact(c.get()));
  EXPECT_FALSE(list.RemoveExact(c.get()));
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(Listed, WalkSurvivesRemovalOfTheCurrentElement) {
  Fill({1, 2, 3, 4, 5, 6});
  std::vector<int> seen;
  for (const auto& p : list) {
    seen.push_back(p->id);
    // Removes 2, 4, 5 and 6, which covers neighbours in a row and the last element.
    if (p->id % 2 == 0 || p->id == 5) list.RemoveExact(p.get());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 3}));
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(Listed, WalkSkipsElementsRemovedAheadOfIt) {
  Fill({1, 2, 3, 4, 5});
  std::vector<int> seen;
  for (const auto& p : list) {
    seen.push_back(p->id);
    // Standing on 2, the walk loses the elements on both sides of its next step and its own place,
    // and must still find 5.
    if (p->id == 2) {
      list.Remove(Item{3, ""});
      list.Remove(Item{2, ""});  // the current one after the one ahead
      list.Remove(Item{4, ""});
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 5}));
}

TEST_F(Listed, WalkEndsWhenTheListIsClearedUnderIt) {
  Fill({1, 2, 3});
  std::vector<int> seen;
  for (const auto& p : list) {
    seen.push_back(p->id);
    if (p->id == 2) list.Clear();
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_TRUE(list.IsEmpty());
  // A list cleared during a walk must still take new elements.
  Fill({7});
  EXPECT_EQ(Ids(list), (std::vector<int>{7}));
}

TEST_F(Listed, WalkSeesElementsAddedAheadOfIt) {
  Fill({1, 2});
  std::vector<int> seen;
  for (const auto& p : list) {
    seen.push_back(p->id);
    // 1 adds 3, 2 adds 4 and 3 adds 5, after which nothing is added and the walk can end.
    if (p->id < 4) list.AddLast(Make(p->id + 2));
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(Listed, SortIsStableBothWays) {
  const char* names = "abcdefgh";
  const int ids[] = {3, 1, 3, 2, 1, 3, 2, 1};
  for (int i = 0; i < 8; ++i) list.AddLast(Make(ids[i], std::string(1, names[i])));
  list.Sort(true);
  // Id 1 has b, e, h; id 2 has d, g; id 3 has a, c, f. Sorting downwards reverses the groups but
  // not the order inside them.
  EXPECT_EQ(Names(list), "behdgacf");
  list.Sort(false);
  EXPECT_EQ(Names(list), "acfdgbeh");
  EXPECT_EQ(list.Count(), 8);
}

TEST_F(Listed, SortDescendingPutsTheHighestFirst) {
  Fill({1, 3, 2});
  list.Sort(false);
  EXPECT_EQ(Ids(list), (std::vector<int>{3, 2, 1}));
}

TEST_F(Listed, SortStaysSoundWhenTheComparisonNeverGivesZero) {
  // 1 when the other's name comes first, otherwise -1: equal names give -1 both ways.
  const auto byName = [](const Item& self, const Item& other) { return other.name < self.name ? 1 : -1; };
  const char* names[] = {"m", "b", "m", "a", "b", "z", "m"};
  for (int i = 0; i < 7; ++i) list.AddLast(Make(i, names[i]));
  list.Sort(true, byName);
  EXPECT_EQ(Names(list), "abbmmmz");
  // The ids are the places of insertion, so equal names must keep them rising: b as 1, 4 and m as
  // 0, 2, 6.
  EXPECT_EQ(Ids(list), (std::vector<int>{3, 1, 4, 0, 2, 6, 5}));
}

TEST_F(Listed, SortMatchesAStableSortOnManyElements) {
  // The fixed seed gives the same numbers on each run. With 50 ids for 1000 elements, ties are
  // plentiful.
  std::mt19937 rng(7);
  std::vector<std::pair<int, int>> ref;
  for (int i = 0; i < 1000; ++i) {
    const int id = static_cast<int>(rng() % 50);
    ref.push_back({id, i});
    list.AddLast(Make(id, std::to_string(i) + ","));
  }
  list.Sort();
  std::stable_sort(ref.begin(), ref.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::string want;
  for (auto& r : ref) want += std::to_string(r.second) + ",";
  EXPECT_EQ(Names(list), want);
}

TEST(List, DroppingAWalkOverALongClearedListDoesNotExhaustTheStack) {
  auto list = std::make_unique<ItemList>();
  for (int i = 0; i < 1000000; ++i) list->AddLast(Make(i));
  auto walk = list->begin();
  list->Clear();  // the walk alone now holds the chain of removed elements
  list.reset();
  // Drops the last hold on a million linked elements. If each one released the next from its own
  // destructor, the calls would nest that deep; reaching SUCCEED is the test.
  walk = ItemList::iterator();
  SUCCEED();
}

}  // namespace

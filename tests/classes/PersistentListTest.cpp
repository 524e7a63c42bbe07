/*
 * Tests TPzPersistentList: how its capacity grows, which changes it notifies, the texts of its
 * range errors, and who frees the entries. TRecordingList keeps the Notify calls in order for
 * comparison, and ListErrorText turns a raised EListError into its text.
 */
#include <gtest/gtest.h>

#include "uPzPersistentList.h"

namespace {

class TRecordingList : public TPzPersistentList {
public:
  std::vector<std::pair<TPersistent *, TListNotification>> Calls;

protected:
  void Notify(TPersistent *item, TListNotification action) override {
    Calls.emplace_back(item, action);
  }
};

std::string ListErrorText(const std::function<void()> &f) {
  try {
    f();
  } catch (const EListError &e) {
    return e.what();
  }
  // Matches none of the expected texts, so a call that raises nothing fails its comparison.
  return "no error";
}

TEST(PzPersistentList, CapacityGrowsByFourThenSixteenThenAQuarter) {
  TPzPersistentList list;
  std::vector<int> capacities;
  for (int i = 0; i < 100; ++i) {
    // The capacity is noted each time the list is full, just before the Add that makes it grow.
    if (list.Count() == list.Capacity())
      capacities.push_back(list.Capacity());
    list.Add(nullptr);
  }
  capacities.push_back(list.Capacity());
  // Steps of 4 lead to 12 and steps of 16 to 76; then a quarter is added, rounded down: 76 + 19 =
  // 95 and 95 + 23 = 118.
  EXPECT_EQ(capacities, (std::vector<int>{0, 4, 8, 12, 28, 44, 60, 76, 95, 118}));
}

TEST(PzPersistentList, NotifiesNonEmptyItemsOnAddAndDelete) {
  TRecordingList list;
  TPersistent a, b;
  EXPECT_EQ(list.Add(&a), 0);
  EXPECT_EQ(list.Add(nullptr), 1);
  EXPECT_EQ(list.Add(&b), 2);
  // Removes the null entry, which causes no notification. Deleting index 0 then removes a, and b
  // moves down to index 0.
  list.Delete(1);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0), &b);
  using N = TListNotification;
  const std::vector<std::pair<TPersistent *, N>> expected = {
      {&a, N::lnAdded}, {&b, N::lnAdded}, {&a, N::lnDeleted}};
  EXPECT_EQ(list.Calls, expected);

  // A larger count adds empty entries; a smaller one deletes from the end, last first.
  list.Calls.clear();
  list.SetCount(3);
  EXPECT_EQ(list.Items(1), nullptr);
  list.Add(&a);
  // Drops a at index 3 and the two null entries before it, yet only a is notified.
  list.SetCount(1);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Calls, (std::vector<std::pair<TPersistent *, N>>{{&a, N::lnAdded}, {&a, N::lnDeleted}}));
  list.Clear();
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(PzPersistentList, RangeErrorsCarryTheirTexts) {
  TPzPersistentList list;
  list.Add(nullptr);
  list.Add(nullptr);
  struct Case {
    std::function<void()> call;
    const char *text;
  };
  // The list holds two entries, so index 2 is the first one past the end and a capacity of 1 is
  // too small for the contents.
  const Case cases[] = {
      {[&] { list.Items(2); }, "List index out of bounds (2)"},
      {[&] { list.Items(-1); }, "List index out of bounds (-1)"},
      {[&] { list.Delete(5); }, "List index out of bounds (5)"},
      {[&] { list.SetCapacity(1); }, "List capacity out of bounds (1)"},
      {[&] { list.SetCapacity(134217728); }, "List capacity out of bounds (134217728)"},
      {[&] { list.SetCount(-1); }, "List count out of bounds (-1)"},
      {[&] { list.SetCount(134217728); }, "List count out of bounds (134217728)"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ListErrorText(c.call), c.text);
  // The refused calls have left the list as it was.
  EXPECT_EQ(list.Count(), 2);
}

TEST(PzPersistentList, AnOwningListFreesWhatItDeletes) {
  // Counts its living objects through a reference to the test's counter, which makes each deletion
  // visible.
  struct TCounted : TPersistent {
    explicit TCounted(int &live) : Live(live) { ++Live; }
    ~TCounted() override { --Live; }
    int &Live;
  };
  int live = 0;
  {
    TPzPersistentList list(true);
    for (int i = 0; i < 5; ++i)
      list.Add(new TCounted(live));
    list.Delete(0);
    EXPECT_EQ(live, 4);
    // Cutting four entries to two frees two objects; the end of the scope frees the rest.
    list.SetCount(2);
    EXPECT_EQ(live, 2);
  }
  EXPECT_EQ(live, 0);
  // Lives on the stack, so a list that freed it would be wrong; the count has to stay at 1.
  TCounted kept(live);
  {
    TPzPersistentList list;
    list.Add(&kept);
  }
  EXPECT_EQ(live, 1) << "a plain list leaves its entries alone";
}

} // namespace

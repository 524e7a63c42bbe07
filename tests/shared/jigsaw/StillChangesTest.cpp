// Where a new frame of the pieces lying still differs from the kept one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "uPzStillChanges.h"

namespace {

/// Five pieces of 10 x 10 in a row, 20 apart, the first two overlapping, back to front.
std::vector<TStillPlace> Row() {
  std::vector<TStillPlace> row;
  // The lefts come out as 0, 5, 40, 60 and 80, so pieces 0 and 1 share the columns 5 to 9 and the
  // other three stand alone.
  for (uint32_t i = 0; i < 5; ++i)
    row.push_back({i, Bounds(int(i) * 20 - (i == 1 ? 15 : 0), 0, 10, 10), 0, 0});
  return row;
}

// One single rectangle has to contain r whole. Two that cover it only between them do not count.
bool Covers(const std::vector<TRect> &rects, const TRect &r) {
  return std::any_of(rects.begin(), rects.end(), [&](const TRect &d) {
    return d.Left <= r.Left && d.Top <= r.Top && d.Right >= r.Right && d.Bottom >= r.Bottom;
  });
}

} // namespace

TEST(StillChanges, EveryChangeThatShowsIsFound) {
  struct TCase {
    const char *What;
    std::function<void(std::vector<TStillPlace> &)> Change;
    std::vector<TRect> Changed; // each covered by the answer
  };
  const TRect at3 = Bounds(60, 0, 10, 10), overlap = Bounds(5, 0, 5, 10); // of the first two
  // A moved piece must be reported at both its old and its new place. In the two order cases no
  // rectangle changes: the first rotation takes piece 0 to the end of the list, which is the
  // front, and the second swaps pieces 0 and 1.
  const TCase cases[] = {
      {"nothing", [](auto &) {}, {}},
      {"moved", [](auto &v) { v[3].Rect = Bounds(63, 40, 10, 10); }, {at3, Bounds(63, 40, 10, 10)}},
      {"turned", [](auto &v) { v[3].Rotation = 2; }, {at3}},
      {"marked", [](auto &v) { v[3].Pass = 1; }, {at3}},
      {"went", [](auto &v) { v.erase(v.begin() + 3); }, {at3}},
      {"came", [](auto &v) { v.push_back({9, Bounds(200, 5, 10, 10), 0, 0}); }, {Bounds(200, 5, 10, 10)}},
      // The order of the two that overlap changes where they overlap.
      {"to the front", [](auto &v) { std::rotate(v.begin(), v.begin() + 1, v.end()); }, {overlap}},
      {"to the back", [](auto &v) { std::rotate(v.begin(), v.begin() + 1, v.begin() + 2); }, {overlap}},
  };
  for (const TCase &c : cases) {
    // A new object for each case, so that the kept frame is the plain row whatever the case before
    // did.
    TPzStillChanges changes;
    changes.Record(Row());
    std::vector<TStillPlace> now = Row();
    c.Change(now);
    const std::vector<TRect> got = changes.Compare(now);
    for (const TRect &r : c.Changed)
      EXPECT_TRUE(Covers(got, r)) << c.What;
    // Emptiness is asked only of the unchanged frame, as the other answers may be larger than the
    // places that changed.
    if (c.Changed.empty())
      EXPECT_TRUE(got.empty()) << c.What;
    // Compare also keeps the frame it is given, so asking again with the same one finds nothing.
    EXPECT_TRUE(changes.Compare(now).empty()) << c.What << ": the new frame was recorded";
  }
}

TEST(StillChanges, ManyChangesAreJoinedIntoAFewRectanglesCoveringThemAll) {
  std::vector<TStillPlace> many;
  for (uint32_t i = 0; i < 30; ++i)
    many.push_back({i, Bounds(int(i % 6) * 100, int(i / 6) * 100, 10, 10), 0, 0});
  TPzStillChanges changes;
  changes.Record(many);
  std::vector<TStillPlace> moved = many;
  // The step of 50 down takes each piece clear of its old place and short of the next row 100
  // below, so old and new places are 60 separate squares.
  for (TStillPlace &p : moved)
    p.Rect = OffsetRect(p.Rect, 3, 50);
  const std::vector<TRect> got = changes.Compare(moved);
  EXPECT_LE(got.size(), TPzStillChanges::kMaxRects);
  for (size_t i = 0; i < many.size(); ++i) {
    EXPECT_TRUE(Covers(got, many[i].Rect)) << i;
    EXPECT_TRUE(Covers(got, moved[i].Rect)) << i;
  }
}

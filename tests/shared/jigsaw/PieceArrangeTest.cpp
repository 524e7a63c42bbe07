// Planning the finding helpers: spreading pieces apart over the free area, and laying
// the border pieces in a band along the edges, at every size up to 10,000 pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "uPzPieceArrange.h"

namespace {

TRect BoxAt(TPoint at, TPieceSize size) { return Bounds(at.X, at.Y, size.Width, size.Height); }

// Edges may coincide: a piece flush with the area's border counts as inside.
bool Inside(const TRect &outer, const TRect &inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

/// Pieces as the generator cuts them: a cell and, on some sides, a tab; some turned.
std::vector<TPieceSize> PieceSizes(int count, int cell) {
  std::vector<TPieceSize> sizes;
  // Whole-number division: a cell of 40 gives a tab of 15, a cell of 20 gives 7.
  const int tab = cell * 3 / 8;
  for (int i = 0; i < count; ++i) {
    // Each side gets no, one or two tabs in a fixed pattern, so a failure repeats exactly. With a
    // cell of 40, piece 4 is 55 wide (28 % 3 = 1) and 40 high (20 / 3 = 6, 6 % 3 = 0).
    const int w = cell + tab * ((i * 7) % 3), h = cell + tab * ((i * 5 / 3) % 3);
    sizes.push_back(i % 5 == 0 ? TPieceSize{h, w} : TPieceSize{w, h});
  }
  return sizes;
}

/// What every plan must hold: each piece inside the area and clear of what is kept
/// clear and of every other piece. A cell grid finds the pairs that might meet.
void ExpectApart(const TRect &area, const std::vector<TRect> &keep, const std::vector<TPieceSize> &sizes,
                 const std::vector<TPoint> &places) {
  // The loop indexes both lists by the same i, so a plan of the wrong length ends the check here.
  ASSERT_EQ(places.size(), sizes.size());
  constexpr int kCell = 64;
  // The extra column and row take the remainder when the area is not a multiple of kCell.
  const int columns = area.Width() / kCell + 1, rows = area.Height() / kCell + 1;
  std::vector<std::vector<size_t>> grid(size_t(columns * rows));
  // Stops the check after a handful of failures, so that a broken plan for 10,000 pieces does not
  // flood the output.
  int faults = 0;
  for (size_t i = 0; i < places.size() && faults < 5; ++i) {
    const TRect box = BoxAt(places[i], sizes[i]);
    if (!Inside(area, box)) {
      ADD_FAILURE() << "piece " << i << " leaves the area at " << box.Left << ", " << box.Top;
      ++faults;
      // A piece outside the area must not reach the grid below, where its cell numbers could fall
      // outside the vector.
      continue;
    }
    for (const TRect &k : keep)
      if (RectsMeet(box, k)) {
        ADD_FAILURE() << "piece " << i << " lies on a part kept clear";
        ++faults;
      }
    // A box is entered in every cell it touches, so two overlapping boxes share at least one.
    // Right and bottom are exclusive, hence the - 1: a box ending at 128 touches cells 0 and 1,
    // not 2.
    for (int gy = (box.Top - area.Top) / kCell; gy <= (box.Bottom - 1 - area.Top) / kCell; ++gy)
      for (int gx = (box.Left - area.Left) / kCell; gx <= (box.Right - 1 - area.Left) / kCell; ++gx) {
        auto &cell = grid[size_t(gy * columns + gx)];
        for (size_t j : cell)
          if (RectsMeet(box, BoxAt(places[j], sizes[j])) && faults++ < 5)
            ADD_FAILURE() << "pieces " << j << " and " << i << " overlap";
        // Added after the comparison, so a piece is never tested against itself and each pair is
        // met from the later piece only.
        cell.push_back(i);
      }
  }
}

struct TSpreadCase {
  // Becomes part of the test's name through the lambda below, so it may hold only letters, digits
  // and underscores.
  std::string Name;
  TRect Area;
  std::vector<TRect> Keep;
  int Count;
  int Cell;
};

class SpreadCases : public testing::TestWithParam<TSpreadCase> {};

TEST_P(SpreadCases, PiecesLieApartInsideTheFreeArea) {
  const TSpreadCase &c = GetParam();
  const std::vector<TPieceSize> sizes = PieceSizes(c.Count, c.Cell);
  ExpectApart(c.Area, c.Keep, sizes, PlanSpread(c.Area, c.Keep, sizes));
}

// The cases differ in how full they are. The 2,000 pieces are the tightest of the large ones: they
// average 27 x 27, about 1.46 million pixels in all, on about 1.82 million free ones.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SpreadCases,
    testing::Values(TSpreadCase{"one", {0, 0, 200, 100}, {}, 1, 40},
                    TSpreadCase{"nine_around_a_group", {0, 0, 400, 300}, {{100, 80, 260, 200}}, 9, 20},
                    TSpreadCase{"an_area_not_at_the_origin", {50, 40, 650, 500}, {{40, 30, 200, 160}}, 60, 30},
                    TSpreadCase{"preview_and_groups", {0, 0, 1280, 960},
                                {{20, 20, 330, 266}, {500, 300, 800, 520}, {900, 700, 1000, 760}}, 300, 38},
                    TSpreadCase{"two_thousand", {0, 0, 1900, 1000}, {{20, 20, 330, 266}}, 2000, 20},
                    TSpreadCase{"ten_thousand", {0, 0, 3800, 2400}, {{20, 20, 330, 266}, {1000, 800, 2000, 1400}},
                                10000, 14}),
    [](const testing::TestParamInfo<TSpreadCase> &info) { return info.param.Name; });

TEST(PieceArrange, AFewPiecesAreSpacedOverTheWholeArea) {
  const TRect area{0, 0, 800, 600};
  const std::vector<TPieceSize> sizes(6, TPieceSize{40, 40});
  const std::vector<TPoint> places = PlanSpread(area, {}, sizes);
  ExpectApart(area, {}, sizes, places);
  int bottom = 0, nearest = 1 << 20;
  for (size_t i = 0; i < places.size(); ++i) {
    bottom = std::max(bottom, places[i].Y + 40);
    // The distance is the larger of the two offsets between corners. The pieces are 40 wide and
    // high, so more than 150 means a gap of over 110 in at least one direction.
    for (size_t j = 0; j < i; ++j)
      nearest = std::min(nearest, std::max(std::abs(places[i].X - places[j].X), std::abs(places[i].Y - places[j].Y)));
  }
  EXPECT_GT(nearest, 150) << "spaced apart, not packed into a corner";
  EXPECT_GT(bottom, 400) << "the lower part of the area is used too";
}

TEST(PieceArrange, PiecesThatJustFitLieEdgeToEdge) {
  const TRect area{0, 0, 200, 160};
  const std::vector<TRect> keep{{0, 0, 40, 40}};
  // 200 x 160 less the 40 x 40 corner is 30,400 pixels, which is exactly 76 pieces of 400. There
  // is no slack, so a single wasted strip would force an overlap.
  const std::vector<TPieceSize> sizes(76, TPieceSize{20, 20});
  ExpectApart(area, keep, sizes, PlanSpread(area, keep, sizes));
}

TEST(PieceArrange, PartsToAvoidAreGivenUpBeforeThePiecesOverlap) {
  const TRect area{0, 0, 400, 300};
  const std::vector<TRect> keep{{0, 0, 100, 100}};
  const std::vector<TPieceSize> sizes(30, TPieceSize{30, 30});
  std::vector<TRect> few{{150, 150, 250, 250}}, many;
  // The boxes repeat every 60 pixels and are 35 wide, which leaves gaps of 25. A piece of 30
  // cannot lie anywhere without touching one.
  for (int y = 0; y < 300; y += 60)
    for (int x = 0; x < 400; x += 60)
      many.push_back(Bounds(x + 10, y + 10, 35, 35));
  // The planner gets the few as parts it may give up, but the check treats them like parts kept
  // clear: with this much room they must be respected.
  std::vector<TRect> keepAndFew = keep;
  keepAndFew.insert(keepAndFew.end(), few.begin(), few.end());
  ExpectApart(area, keepAndFew, sizes, PlanSpread(area, keep, sizes, few));
  // No room between the many: the pieces lie on them rather than on each other.
  ExpectApart(area, keep, sizes, PlanSpread(area, keep, sizes, many));
}

TEST(PieceArrange, TooManyPiecesOverlapEvenlyInsideTheArea) {
  const TRect area{0, 0, 300, 200};
  const std::vector<TRect> keep{{0, 0, 60, 60}};
  const std::vector<TPieceSize> sizes(200, TPieceSize{30, 30}); // three times the area
  const std::vector<TPoint> places = PlanSpread(area, keep, sizes);
  // One counter for each pixel. The area starts at 0, 0, so a pixel's coordinates give its index
  // directly.
  std::vector<int> cover(size_t(area.Width() * area.Height()));
  for (const TPoint &p : places) {
    // Has to come before the counting, which would write outside cover for a piece that leaves the
    // area.
    ASSERT_TRUE(Inside(area, BoxAt(p, {30, 30}))) << p.X << ", " << p.Y;
    for (int y = p.Y; y < p.Y + 30; ++y)
      for (int x = p.X; x < p.X + 30; ++x)
        ++cover[size_t(y * area.Width() + x)];
  }
  int most = 0, kept = 0, empty = 0;
  for (int y = 0; y < area.Height(); ++y)
    for (int x = 0; x < area.Width(); ++x) {
      const int n = cover[size_t(y * area.Width() + x)];
      most = std::max(most, n);
      kept += (x < 60 && y < 60) ? n : 0;
      empty += n == 0 ? 1 : 0;
    }
  // 180,000 pixels of pieces on 56,400 free ones are about 3.2 layers on average, so 6 allows not
  // quite twice that.
  EXPECT_LE(most, 6) << "no pile: the pieces share the area";
  EXPECT_EQ(kept, 0) << "the part kept clear stays clear";
  // The 3,600 pixels kept clear count as empty too, so fewer than 11,400 of the others may stay
  // bare.
  EXPECT_LT(empty, area.Width() * area.Height() / 4) << "the rest is used";
}

TEST(PieceArrange, EveryPieceStaysInsideEvenWhenNothingFits) {
  const std::vector<TPieceSize> sizes(50, TPieceSize{40, 30});
  for (const TRect &area : {TRect{0, 0, 35, 20}, TRect{10, 10, 12, 12}}) {
    // The part to keep clear is the whole area, and the pieces are larger than the area as well,
    // so neither wish can be met.
    const std::vector<TRect> all{area};
    for (const TPoint &p : PlanSpread(area, all, sizes)) {
      EXPECT_GE(p.X, area.Left);
      EXPECT_GE(p.Y, area.Top);
      // Where the piece is wider than the area the limit falls back to the left edge: 35 - 40 is
      // below 0, so X must be exactly 0.
      EXPECT_LE(p.X, std::max(area.Left, area.Right - 40));
    }
    for (const TPoint &p : PlanEdgeBand(area, all, std::vector<TBorderPiece>(50, {{40, 30}, 0.5})).Places) {
      EXPECT_GE(p.X, area.Left);
      EXPECT_GE(p.Y, area.Top);
    }
  }
}

/// Border pieces of a columns x rows grid in clockwise order, with their places along
/// the border.
std::vector<TBorderPiece> BorderOf(int columns, int rows, int cell) {
  std::vector<TBorderPiece> pieces;
  // Each corner belongs to a row and a column of the border but is one piece, hence the - 4: 3 x 3
  // gives 8.
  const int n = 2 * (columns + rows) - 4;
  const std::vector<TPieceSize> sizes = PieceSizes(n, cell);
  for (int i = 0; i < n; ++i)
    pieces.push_back({sizes[size_t(i)], (i + 0.5) / n});
  return pieces;
}

struct TBandCase {
  std::string Name;
  TRect Area;
  std::vector<TRect> Keep;
  int Columns, Rows, Cell;
};

class BandCases : public testing::TestWithParam<TBandCase> {};

TEST_P(BandCases, BorderPiecesLieApartInABandAlongTheEdges) {
  const TBandCase &c = GetParam();
  const std::vector<TBorderPiece> pieces = BorderOf(c.Columns, c.Rows, c.Cell);
  // Places follows the order of pieces, and Inside is the free rectangle that the band encloses.
  const TEdgeBand band = PlanEdgeBand(c.Area, c.Keep, pieces);
  std::vector<TPieceSize> sizes;
  for (const TBorderPiece &p : pieces)
    sizes.push_back(p.Size);
  ExpectApart(c.Area, c.Keep, sizes, band.Places);
  ASSERT_TRUE(Inside(c.Area, band.Inside));
  EXPECT_GT(band.Inside.Width() * band.Inside.Height(), c.Area.Width() * c.Area.Height() / 4)
      << "the band leaves the middle free";
  for (size_t i = 0; i < pieces.size(); ++i)
    EXPECT_FALSE(RectsMeet(BoxAt(band.Places[i], sizes[i]), band.Inside)) << "piece " << i << " is in the middle";
}

// Columns and rows are those of the whole picture: 100 x 100 is 10,000 pieces, of which 396 lie on
// the border. In the last case 96 pieces averaging 27 pixels need about 2,590 along an edge of
// 2,400, so one ring cannot hold them.
INSTANTIATE_TEST_SUITE_P(
    Sizes, BandCases,
    testing::Values(TBandCase{"three_by_three", {0, 0, 400, 300}, {}, 3, 3, 20},
                    TBandCase{"beside_the_preview", {0, 0, 1280, 960}, {{20, 20, 330, 266}}, 12, 9, 44},
                    TBandCase{"two_thousand", {0, 0, 1900, 1000}, {{20, 20, 330, 266}}, 51, 39, 20},
                    TBandCase{"ten_thousand", {0, 0, 3800, 2400}, {{20, 20, 330, 266}}, 100, 100, 14},
                    TBandCase{"more_than_one_ring", {0, 0, 700, 500}, {}, 30, 20, 20}),
    [](const testing::TestParamInfo<TBandCase> &info) { return info.param.Name; });

TEST(PieceArrange, BorderPiecesTooManyForOneRingOfLargePiecesLeaveTheMiddleFree) {
  // 80 pieces of about 120 pixels on a board that holds only 26 of them along its edge.
  const TRect area{0, 0, 1280, 984};
  const std::vector<TRect> keep{{20, 20, 250, 210}};
  const std::vector<TBorderPiece> pieces = BorderOf(10, 8, 90);
  const TEdgeBand band = PlanEdgeBand(area, keep, pieces);
  EXPECT_GE(band.Inside.Width(), area.Width() / 2);
  EXPECT_GE(band.Inside.Height(), area.Height() / 2);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const TRect box = BoxAt(band.Places[i], pieces[i].Size);
    EXPECT_TRUE(Inside(area, box)) << "piece " << i;
    EXPECT_FALSE(RectsMeet(box, band.Inside)) << "piece " << i << " is in the middle";
    // Overlaps are accepted here, unlike in the cases above; only two pieces at the very same
    // place would hide one another.
    for (size_t j = 0; j < i; ++j)
      EXPECT_NE(band.Places[i], band.Places[j]) << "pieces " << j << " and " << i << " share a place";
  }
}

/// Where a point near the area's edge lies along the edge, clockwise from the top-left
/// corner, as a fraction of the edge's length.
double AlongEdge(const TRect &area, double x, double y) {
  const double w = area.Width(), h = area.Height();
  const double toTop = y - area.Top, toRight = area.Right - x, toBottom = area.Bottom - y, toLeft = x - area.Left;
  // This is a copy of one of the four distances, so the comparisons below match exactly. In a
  // corner a tie goes to the first in the order top, right, bottom, left.
  const double nearest = std::min({toTop, toRight, toBottom, toLeft});
  // Adds the edges already passed to the way along the nearest one. On 1000 x 800 the point (990,
  // 400) is nearest the right edge: 1000 + 400 = 1400 of 3600, about 0.39.
  const double along = nearest == toTop ? x - area.Left
                       : nearest == toRight ? w + y - area.Top
                       : nearest == toBottom ? w + h + area.Right - x
                                             : 2 * w + h + area.Bottom - y;
  return along / (2 * (w + h));
}

TEST(PieceArrange, TheBandFollowsThePicturesBorderClockwise) {
  const TRect area{0, 0, 1000, 800};
  const std::vector<TBorderPiece> pieces = BorderOf(8, 6, 40);
  const TEdgeBand band = PlanEdgeBand(area, {}, pieces);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const TRect box = BoxAt(band.Places[i], pieces[i].Size);
    const double at = AlongEdge(area, (box.Left + box.Right) / 2.0, (box.Top + box.Bottom) / 2.0);
    const double off = std::abs(at - pieces[i].Along);
    // The border is a loop, so 0.99 and 0.01 are 0.02 apart, not 0.98. The tolerance of 0.05 is
    // 180 of this area's 3,600 pixels of edge.
    EXPECT_LT(std::min(off, 1 - off), 0.05) << "piece " << i << " belongs at " << pieces[i].Along << ", lies at " << at;
  }
}

} // namespace

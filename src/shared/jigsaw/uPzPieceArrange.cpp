// Planning the finding helpers: shelves over the free area for spreading pieces out,
// rings of places along the edges for the border pieces.
#include "uPzPieceArrange.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

/// Footprint scales are in 64ths of a piece's size.
constexpr int kFullScale = 64;

/// The keep-clear rectangles inside the area, sorted by their tops, so that a band of
/// rows looks only at those near it.
class TKeepClear {
public:
  TKeepClear(std::span<const TRect> rects, const TRect &area) {
    for (const TRect &r : rects) {
      const TRect inside = IntersectRect(r, area);
      if (!inside.IsEmpty())
        FRects.push_back(inside);
    }
    std::sort(FRects.begin(), FRects.end(), [](const TRect &a, const TRect &b) { return a.Top < b.Top; });
    for (const TRect &r : FRects)
      FTallest = std::max(FTallest, r.Height());
  }

  /// Calls visit for every rectangle that meets the rows top to bottom - 1.
  template <class F> void InRows(int top, int bottom, F &&visit) const {
    // A rectangle that starts more than the tallest one's height above top ends above it.
    auto it = std::lower_bound(FRects.begin(), FRects.end(), top - FTallest,
                               [](const TRect &r, int y) { return r.Top < y; });
    for (; it != FRects.end() && it->Top < bottom; ++it)
      if (it->Bottom > top)
        visit(*it);
  }

  bool Hits(const TRect &box) const {
    bool hit = false;
    InRows(box.Top, box.Bottom, [&](const TRect &r) { hit = hit || (r.Left < box.Right && box.Left < r.Right); });
    return hit;
  }

  /// The columns blocked in the rows top to bottom - 1: sorted, merged [left, right) runs.
  void Blocked(int top, int bottom, std::vector<std::pair<int, int>> &runs) const {
    runs.clear();
    InRows(top, bottom, [&](const TRect &r) { runs.emplace_back(r.Left, r.Right); });
    std::sort(runs.begin(), runs.end());
    size_t kept = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
      if (kept > 0 && runs[i].first <= runs[kept - 1].second)
        runs[kept - 1].second = std::max(runs[kept - 1].second, runs[i].second);
      else
        runs[kept++] = runs[i];
    }
    runs.resize(kept);
  }

private:
  std::vector<TRect> FRects;
  int FTallest = 0;
};

/// The largest value from lo to hi for which ok holds, given that ok(lo) holds (and ok
/// holds up to some value and not beyond).
template <class F> int Largest(int lo, int hi, F &&ok) {
  while (lo < hi) {
    const int mid = lo + (hi - lo + 1) / 2;
    if (ok(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

/// Fills shelves from the area's top with the footprints in the given order, each shelf
/// as high as its first footprint, passing what is kept clear; false when they do not all
/// fit. place[i] receives footprint i's top-left corner.
bool PackShelves(const TRect &area, const TKeepClear &keep, std::span<const TPieceSize> foot,
                 std::span<const size_t> order, std::vector<TPoint> &place) {
  std::vector<std::pair<int, int>> blocked;
  size_t next = 0;
  int y = area.Top;
  while (next < order.size()) {
    const int shelf = foot[order[next]].Height;
    if (y + shelf > area.Bottom)
      return false;
    keep.Blocked(y, y + std::max(shelf, 1), blocked);
    const size_t first = next;
    int x = area.Left;
    size_t run = 0;
    while (next < order.size()) {
      const int width = foot[order[next]].Width;
      for (;;) { // past every blocked run the footprint would meet
        while (run < blocked.size() && blocked[run].second <= x)
          ++run;
        if (run < blocked.size() && blocked[run].first < x + std::max(width, 1)) {
          x = blocked[run].second;
          continue;
        }
        break;
      }
      if (x + width > area.Right)
        break;
      place[order[next]] = {x, y};
      x += width;
      ++next;
    }
    // A shelf that took nothing (kept-clear parts fill it) moves down a little only.
    y += next > first ? std::max(shelf, 1) : std::max(1, shelf / 4);
  }
  return true;
}

/// Pieces scaled by scale / 64, each with gap pixels around it.
void Footprints(std::span<const TPieceSize> sizes, int scale, int gap, std::vector<TPieceSize> &foot) {
  foot.resize(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i)
    foot[i] = {(sizes[i].Width * scale + kFullScale - 1) / kFullScale + gap,
               (sizes[i].Height * scale + kFullScale - 1) / kFullScale + gap};
}

/// A square place of the edge band, with its fraction of its ring's length clockwise
/// from the ring's top-left corner.
struct TSlot {
  TPoint At;
  double Along = 0;
  int Ring = 0;
};

/// The places of one ring: side x side squares along the rectangle's edges, clockwise
/// from the top-left corner, evenly spaced on each edge.
void RingSlots(const TRect &r, int side, int ring, std::vector<TSlot> &out) {
  const int w = r.Width(), h = r.Height();
  const int nx = w / side, ny = h / side;
  if (nx < 1 || ny < 1)
    return;
  const double px = double(w) / nx, py = double(h) / ny, length = 2.0 * (w + h), half = side / 2.0;
  const auto column = [&](int i) { return r.Left + int(i * px + (px - side) / 2); };
  const auto row = [&](int j) { return r.Top + int(j * py + (py - side) / 2); };
  const auto add = [&](int x, int y, double along) { out.push_back({{x, y}, along / length, ring}); };
  // The rows and columns of the edges lie flush with the ring's outside.
  for (int i = 0; i < nx; ++i)
    add(column(i), r.Top, column(i) + half - r.Left);
  if (ny == 1)
    return;
  for (int j = 1; j < ny - 1; ++j)
    add(r.Right - side, row(j), w + row(j) + half - r.Top);
  for (int i = nx - 1; i >= 0; --i)
    add(column(i), r.Bottom - side, w + h + r.Right - column(i) - half);
  if (nx == 1)
    return; // one column: its right side was its left side
  for (int j = ny - 2; j >= 1; --j)
    add(r.Left, row(j), 2.0 * w + h + r.Bottom - row(j) - half);
}

/// The free places of rings of side x side squares from the area's edge inward until
/// there are needed of them; false when the rings run out first. The band they make
/// leaves at least half the area's width and height inside it (one ring is always
/// tried), so that the other pieces keep room in the middle; largest: the largest piece,
/// which reaches beyond a smaller place. rings: how many rings.
bool BandSlots(const TRect &area, const TKeepClear &keep, int side, int largest, size_t needed,
               std::vector<TSlot> &slots, int &rings) {
  slots.clear();
  rings = 0;
  const int depth = std::min(area.Width(), area.Height()) / 4;
  std::vector<TSlot> ring;
  for (int k = 0;; ++k) {
    const int in = k * side;
    const TRect r{area.Left + in, area.Top + in, area.Right - in, area.Bottom - in};
    if (r.Width() < side || r.Height() < side || (k > 0 && in + std::max(side, largest) > depth))
      return false;
    ring.clear();
    RingSlots(r, side, k, ring);
    for (const TSlot &slot : ring)
      if (!keep.Hits(Bounds(slot.At.X, slot.At.Y, side, side)))
        slots.push_back(slot);
    rings = k + 1;
    if (slots.size() >= needed)
      return true;
  }
}

} // namespace

TPoint KeepInside(const TRect &r, int x, int y, int width, int height) {
  return {std::max(r.Left, std::min(x, r.Right - width)), std::max(r.Top, std::min(y, r.Bottom - height))};
}

std::vector<TPoint> PlanSpread(const TRect &area, std::span<const TRect> keepClear,
                               std::span<const TPieceSize> sizes, std::span<const TRect> avoid) {
  const size_t n = sizes.size();
  std::vector<TPoint> places(n, TPoint{area.Left, area.Top});
  if (n == 0 || area.IsEmpty())
    return places;
  // Tallest first: every shelf is as high as its first footprint.
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return sizes[a].Height > sizes[b].Height; });
  int widest = 0, tallest = 0;
  for (const TPieceSize &s : sizes) {
    widest = std::max(widest, s.Width);
    tallest = std::max(tallest, s.Height);
  }
  std::vector<TRect> both(keepClear.begin(), keepClear.end());
  both.insert(both.end(), avoid.begin(), avoid.end());
  std::vector<TPieceSize> foot;
  std::vector<TPoint> slots(n);
  // Footprints smaller than the pieces are packed inside the area shrunk, and around the
  // parts kept clear grown, by the most a piece reaches beyond its footprint, so that
  // every piece lies inside the area and off those parts.
  const auto fits = [&](std::span<const TRect> clear, int scale, int gap) {
    Footprints(sizes, scale, gap, foot);
    const TPoint margin{(widest - (widest * scale + kFullScale - 1) / kFullScale + 1) / 2,
                        (tallest - (tallest * scale + kFullScale - 1) / kFullScale + 1) / 2};
    const TRect inner{area.Left + margin.X, area.Top + margin.Y, area.Right - margin.X, area.Bottom - margin.Y};
    std::vector<TRect> grown;
    for (const TRect &r : clear)
      grown.push_back({r.Left - margin.X, r.Top - margin.Y, r.Right + margin.X, r.Bottom + margin.Y});
    return !inner.IsEmpty() && PackShelves(inner, TKeepClear(grown, inner), foot, order, slots);
  };
  // Apart, as widely spaced as the area allows: off what is kept clear and what is better
  // avoided, else off what is kept clear. Then overlapping evenly, as little as they can,
  // off what is kept clear while they keep at least a quarter of their size each (less
  // would pile them into the gaps), else over the whole area.
  const std::span<const TRect> keep(keepClear), none;
  std::span<const TRect> clear = both;
  int scale = kFullScale, gap = 0;
  const auto widestGap = [&](std::span<const TRect> c) {
    return Largest(0, std::max(area.Width(), area.Height()), [&](int g) { return fits(c, kFullScale, g); });
  };
  if (fits(both, kFullScale, 0)) {
    gap = widestGap(both);
  } else if (clear = keep; fits(keep, kFullScale, 0)) {
    gap = widestGap(keep);
  } else if (fits(keep, kFullScale / 4, 0)) {
    scale = Largest(kFullScale / 4, kFullScale - 1, [&](int s) { return fits(keep, s, 0); });
  } else if (clear = none; fits(none, 1, 0)) {
    scale = Largest(1, kFullScale - 1, [&](int s) { return fits(none, s, 0); });
  } else {
    return places; // fewer pixels than pieces: a pile at the corner
  }
  fits(clear, scale, gap);
  for (size_t i = 0; i < n; ++i)
    places[i] = KeepInside(area, slots[i].X + (foot[i].Width - sizes[i].Width) / 2,
                           slots[i].Y + (foot[i].Height - sizes[i].Height) / 2, sizes[i].Width, sizes[i].Height);
  return places;
}

TEdgeBand PlanEdgeBand(const TRect &area, std::span<const TRect> keepClear,
                       std::span<const TBorderPiece> pieces) {
  TEdgeBand band;
  const size_t n = pieces.size();
  band.Places.assign(n, TPoint{area.Left, area.Top});
  band.Inside = area;
  if (n == 0 || area.IsEmpty())
    return band;
  int largest = 1;
  for (const TBorderPiece &p : pieces)
    largest = std::max({largest, p.Size.Width, p.Size.Height});
  // Square places fit a piece whichever way it is turned, with a little room between.
  const int side = largest + std::max(2, largest / 8);
  const TKeepClear keep(keepClear, area), none({}, area);
  std::vector<TSlot> slots;
  int rings = 0;
  int used = side;
  const TKeepClear *chosen = &keep;
  const auto fits = [&](const TKeepClear &k, int s) { return BandSlots(area, k, s, largest, n, slots, rings); };
  if (!fits(keep, side)) {
    // Too few places of the full size: smaller ones, so that the pieces overlap, off what
    // is kept clear while the places keep a quarter of their size, else anywhere.
    const int least = std::max(1, side / 4);
    if (fits(keep, least))
      used = Largest(least, side - 1, [&](int s) { return fits(keep, s); });
    else if (chosen = &none; fits(none, 1))
      used = Largest(1, side - 1, [&](int s) { return fits(none, s); });
    else
      return band; // fewer pixels than pieces: they all lie at the corner
  }
  fits(*chosen, used);

  // Every ring but the last is filled; the last one's places are taken evenly.
  std::vector<TSlot> taken;
  size_t lastStart = 0;
  while (lastStart < slots.size() && slots[lastStart].Ring < rings - 1)
    ++lastStart;
  taken.assign(slots.begin(), slots.begin() + std::ptrdiff_t(lastStart));
  const size_t inLast = slots.size() - lastStart, wanted = n - lastStart;
  for (size_t i = 0; i < wanted; ++i)
    taken.push_back(slots[lastStart + size_t((double(i) + 0.5) * double(inLast) / double(wanted))]);
  std::stable_sort(taken.begin(), taken.end(), [](const TSlot &a, const TSlot &b) { return a.Along < b.Along; });

  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pieces[a].Along < pieces[b].Along; });
  for (size_t i = 0; i < n; ++i) {
    const TPieceSize &size = pieces[order[i]].Size;
    const TPoint at = taken[i].At;
    band.Places[order[i]] =
        KeepInside(area, at.X + (used - size.Width) / 2, at.Y + (used - size.Height) / 2, size.Width, size.Height);
  }
  // Pieces larger than their places (squeezed) reach further in than the places do.
  const int in = (rings - 1) * used + std::max(used, largest);
  band.Inside = {area.Left + in, area.Top + in, std::max(area.Left + in, area.Right - in),
                 std::max(area.Top + in, area.Bottom - in)};
  return band;
}

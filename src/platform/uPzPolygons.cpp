/*
 * Fills polygons without antialiasing: a pixel is painted when its centre lies inside. BuildEdges
 * turns the contours into sloped edges sorted by first row, and ScanPolygons sweeps down the rows,
 * pairing the crossings into runs. The PolyPolygonFS functions supply the painting of a run, in a
 * colour or a tiled pattern. Inside is decided by the even-odd rule over all contours together, so
 * a contour within another cuts a hole.
 */
#include "uPzPolygons.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "uPzBlend.h"
#include "uPzRasterClip.h"

namespace {

struct Edge {
  double x0, y0, dxdy; ///< top end and slope
  int firstRow, lastRow; ///< rows whose centres it crosses, within the clip
};

/// The first index i with i + 0.5 >= v, clamped to [lo, hi].
int FirstCentreAtOrAfter(double v, int lo, int hi) {
  // 2.5 gives 2 and 2.6 gives 3. Clamping happens in double, so a far-off coordinate never
  // overflows the int.
  return int(std::clamp(std::ceil(v - 0.5), double(lo), double(hi)));
}

std::vector<Edge> BuildEdges(const TArrayOfArrayOfFloatPoint &contours, const TRect &clip) {
  std::vector<Edge> edges;
  std::vector<TFloatPoint> pts;
  for (const TArrayOfFloatPoint &contour : contours) {
    pts.clear();
    for (const TFloatPoint &p : contour)
      if (std::isfinite(p.X) && std::isfinite(p.Y))
        pts.push_back(p);
    // The modulo joins the last point to the first, so contours are closed without repeating a
    // point.
    for (size_t i = 0; pts.size() >= 2 && i < pts.size(); ++i) {
      TFloatPoint a = pts[i], b = pts[(i + 1) % pts.size()];
      if (a.Y == b.Y)
        continue;
      if (a.Y > b.Y)
        std::swap(a, b);
      // Crosses row centres y + 0.5 with a.Y <= y + 0.5 < b.Y.
      const int first = FirstCentreAtOrAfter(a.Y, clip.Top, clip.Bottom);
      // Leaving out the lower end counts a shared vertex once: edges from 1 to 2.5 and from 2.5 to
      // 4 cover rows 1 and 2..3. Otherwise the crossings of a row could not be paired.
      const int last = FirstCentreAtOrAfter(b.Y, clip.Top, clip.Bottom) - 1;
      if (first > last)
        continue;
      // The top end is stored unclipped, since crossings are computed from it even when the edge
      // starts above the clip.
      edges.push_back({a.X, a.Y, (double(b.X) - a.X) / (double(b.Y) - a.Y), first, last});
    }
  }
  std::sort(edges.begin(), edges.end(),
            [](const Edge &l, const Edge &r) { return l.firstRow < r.firstRow; });
  return edges;
}

/// Calls span(y, x1, x2) for each run x1..x2-1 of inside pixels, within the clip.
template <class SpanFn>
bool ScanPolygons(const TArrayOfArrayOfFloatPoint &contours, const TRect &clip, SpanFn span) {
  if (clip.IsEmpty())
    return false;
  const std::vector<Edge> edges = BuildEdges(contours, clip);
  if (edges.empty())
    return false;
  std::vector<const Edge *> active;
  std::vector<double> xs;
  size_t next = 0;
  bool any = false;
  for (int y = edges.front().firstRow; y < clip.Bottom; ++y) {
    // Relies on the edges being sorted by firstRow; next only moves forward.
    while (next < edges.size() && edges[next].firstRow <= y)
      active.push_back(&edges[next++]);
    std::erase_if(active, [y](const Edge *e) { return e->lastRow < y; });
    // No active edge means either a vertical gap between contours or the end of them all.
    if (active.empty()) {
      if (next == edges.size())
        break;
      continue;
    }
    const double cy = y + 0.5;
    xs.clear();
    for (const Edge *e : active)
      xs.push_back(e->x0 + (cy - e->y0) * e->dxdy);
    std::sort(xs.begin(), xs.end());
    // Crossings at 2, 5, 8 and 12 fill 2 to 5 and 8 to 12. Those left or right of the clip are
    // kept in the list, as dropping them would shift the pairing.
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Pixels whose centres lie in [xs[i], xs[i+1]).
      const int x1 = FirstCentreAtOrAfter(xs[i], clip.Left, clip.Right);
      // x2 is exclusive: a run from 2.5 to 5.2 gives 2 and 5, so pixels 2, 3 and 4. Neighbours
      // sharing an edge neither overlap nor leave a gap.
      const int x2 = FirstCentreAtOrAfter(xs[i + 1], clip.Left, clip.Right);
      if (x1 < x2) {
        span(y, x1, x2);
        any = true;
      }
    }
  }
  return any;
}

} // namespace

void PolyPolygonFS(TBitmap32 &dst, const TArrayOfArrayOfFloatPoint &contours, TColor32 color) {
  if (AlphaComponent(color) == 0)
    return;
  const bool any = ScanPolygons(contours, EffectiveClipRect(dst), [&](int y, int x1, int x2) {
    BlendColorLine(color, dst.ScanLine(y) + x1, x2 - x1);
  });
  if (any)
    dst.Changed();
}

void PolyPolygonFS(TBitmap32 &dst, const TArrayOfArrayOfFloatPoint &contours,
                   const TBitmap32 &pattern) {
  if (pattern.Empty() || pattern.MasterAlpha == 0)
    return;
  std::optional<TBitmap32> copy;
  const TBitmap32 *pat = &pattern;
  // A bitmap used as its own pattern is copied first, or later rows would read pixels already
  // painted.
  if (pat == &dst)
    pat = &copy.emplace(pattern);
  const int pw = pat->Width(), ph = pat->Height();
  std::vector<TColor32> buf;
  const bool any = ScanPolygons(contours, EffectiveClipRect(dst), [&](int y, int x1, int x2) {
    // Clipped coordinates are never negative, so % is the tiling offset.
    const TColor32 *prow = pat->ScanLine(y % ph);
    buf.resize(size_t(x2 - x1));
    // The tile is anchored at the bitmap's origin, not at the polygon. With a pattern 5 wide, a
    // run from x = 13 starts at column 3, takes 2 pixels and goes on from column 0.
    int px = x1 % pw;
    for (size_t i = 0; i < buf.size();) {
      const size_t n = std::min(buf.size() - i, size_t(pw - px));
      std::copy(prow + px, prow + px + n, buf.begin() + i);
      i += n;
      px = 0;
    }
    CombineLine(buf.data(), dst.ScanLine(y) + x1, x2 - x1, pat->DrawMode, pat->MasterAlpha);
  });
  if (any)
    dst.Changed();
}

void PolygonFS(TBitmap32 &dst, const TArrayOfFloatPoint &points, TColor32 color) {
  PolyPolygonFS(dst, TArrayOfArrayOfFloatPoint{points}, color);
}

void PolygonFS(TBitmap32 &dst, const TArrayOfFloatPoint &points, const TBitmap32 &pattern) {
  PolyPolygonFS(dst, TArrayOfArrayOfFloatPoint{points}, pattern);
}

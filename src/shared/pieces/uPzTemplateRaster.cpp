#include "uPzTemplateRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

TPzBevel TPzBevel::ForCellWidth(int cellWidth) {
  if (cellWidth > 100)
    return {4, 0};
  if (cellWidth >= 50)
    return {3, 50};
  return {2, 30};
}

double TPzBevel::Alpha(double distance) const {
  if (distance < 1 || distance >= Reach())
    return 0;
  const double first = Lines * 28 + Base;
  const double last = first - 28.0 * (Lines - 1);
  if (distance <= 1.5)
    return first;
  if (distance <= Lines + 0.5)
    return first - 28.0 * (distance - 1.5);
  return last * (Reach() - distance);
}

namespace {

enum TOp : uint8_t { opCut, opKeep, opOutline, opFringe, opLight, opShade };

struct TPixelOp {
  TOp Op = opKeep;
  uint8_t Alpha = 0;
};

/// Per pixel of the canonical frame (u along the cut, w across it): the distance to the
/// cut and the direction toward the nearest point of it.
struct TDistanceField {
  int Length = 0, Depth = 0;
  std::vector<double> Distance, ToCutU, ToCutW;

  TDistanceField(int length, int depth)
      : Length(length), Depth(depth), Distance(size_t(length) * size_t(depth), std::numeric_limits<double>::infinity()),
        ToCutU(Distance.size(), 0), ToCutW(Distance.size(), 0) {}

  /// Lowers the distances of pixels within reach of segment a-b.
  void AddSegment(double au, double aw, double bu, double bw, double reach) {
    const int u1 = std::max(0, int(std::floor(std::min(au, bu) - reach)));
    const int u2 = std::min(Length - 1, int(std::ceil(std::max(au, bu) + reach)));
    const int w1 = std::max(0, int(std::floor(std::min(aw, bw) - reach)));
    const int w2 = std::min(Depth - 1, int(std::ceil(std::max(aw, bw) + reach)));
    const double du = bu - au, dw = bw - aw, len2 = du * du + dw * dw;
    for (int w = w1; w <= w2; ++w)
      for (int u = u1; u <= u2; ++u) {
        const double pu = u + 0.5, pw = w + 0.5;
        double t = len2 > 0 ? ((pu - au) * du + (pw - aw) * dw) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double qu = au + t * du - pu, qw = aw + t * dw - pw;
        const double d = std::sqrt(qu * qu + qw * qw);
        const size_t i = size_t(w) * size_t(Length) + size_t(u);
        if (d < Distance[i]) {
          Distance[i] = d;
          ToCutU[i] = qu;
          ToCutW[i] = qw;
        }
      }
  }
};

/// For each pixel of the canonical frame, whether its centre lies on the far side of the
/// cut (larger w): the polygon of the cut closed far below is scanned row by row.
std::vector<uint8_t> FarSide(const std::vector<TPzCutPoint> &cut, int length, int depth) {
  const double mid = depth / 2.0;
  std::vector<std::pair<double, double>> poly; // (u, w)
  poly.reserve(cut.size() + 2);
  for (const TPzCutPoint &p : cut)
    poly.emplace_back(p.U, mid - p.V);
  const double far = depth * 4.0 + 1e4;
  poly.emplace_back(cut.back().U, far);
  poly.emplace_back(cut.front().U, far);

  std::vector<uint8_t> inside(size_t(length) * size_t(depth), 0);
  std::vector<double> xs;
  for (int w = 0; w < depth; ++w) {
    const double y = w + 0.5;
    xs.clear();
    for (size_t i = 0; i < poly.size(); ++i) {
      const auto &a = poly[i];
      const auto &b = poly[(i + 1) % poly.size()];
      if ((a.second <= y) != (b.second <= y))
        xs.push_back(a.first + (y - a.second) * (b.first - a.first) / (b.second - a.second));
    }
    std::sort(xs.begin(), xs.end());
    // Crossings to the right of a pixel centre: odd means inside.
    size_t next = 0;
    for (int u = 0; u < length; ++u) {
      const double x = u + 0.5;
      while (next < xs.size() && xs[next] <= x)
        ++next;
      inside[size_t(w) * size_t(length) + size_t(u)] = uint8_t((xs.size() - next) & 1);
    }
  }
  return inside;
}

/// Appends the codes of one row of pixel operations.
void EncodeRow(const TPixelOp *ops, int n, std::vector<uint8_t> &out) {
  int i = 0;
  while (i < n) {
    const TOp op = ops[i].Op;
    const int limit = op == opCut ? 63 : 64;
    int j = i + 1;
    while (j < n && j - i < limit && ops[j].Op == op)
      ++j;
    const int count = j - i;
    switch (op) {
    case opCut:
      // A cut also clears the pixel after it. Only a fringe replaces that pixel; before
      // anything else the run stops one short and a keep covers the already cleared pixel.
      if (j < n && ops[j].Op != opCut && ops[j].Op != opFringe && count >= 2) {
        out.push_back(uint8_t(192 + count - 1));
        out.push_back(1);
        out.push_back(0);
      } else {
        out.push_back(uint8_t(192 + count));
      }
      break;
    case opKeep:
      out.push_back(uint8_t(count));
      out.push_back(0);
      break;
    case opOutline:
      out.push_back(uint8_t(count));
      out.push_back(208);
      break;
    case opFringe:
      out.push_back(uint8_t(count));
      out.push_back(209);
      for (int k = i; k < j; ++k)
        out.push_back(ops[k].Alpha);
      break;
    case opLight:
    case opShade:
      out.push_back(uint8_t((op == opLight ? 64 : 128) + count));
      for (int k = i; k < j; ++k)
        out.push_back(ops[k].Alpha);
      break;
    }
    i = j;
  }
}

} // namespace

TPzPieceTemplate RasterizeCut(const std::vector<TPzCutPoint> &cut, int length, int depth, bool vertical,
                              const TPzBevel &bevel) {
  const double mid = depth / 2.0;
  const double reach = bevel.Reach() + 1;
  TDistanceField field(length, depth);
  for (size_t i = 0; i + 1 < cut.size(); ++i)
    field.AddSegment(cut[i].U, mid - cut[i].V, cut[i + 1].U, mid - cut[i + 1].V, reach);
  const std::vector<uint8_t> far = FarSide(cut, length, depth);

  // Drawing 0 belongs to the piece below a horizontal cut and to the piece left of a
  // vertical one; the far side (larger w) is below, or right once transposed.
  const int farDrawing = vertical ? 1 : 0;
  const int width = vertical ? depth : length, height = vertical ? length : depth;

  TPzPieceTemplate t;
  t.Width = uint16_t(width);
  t.Height = uint16_t(height);
  t.Vertical = vertical;
  std::vector<TPixelOp> row(static_cast<size_t>(width));
  for (int d = 0; d < 2; ++d) {
    std::vector<uint8_t> &codes = t.Codes[size_t(d)];
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int u = vertical ? y : x, w = vertical ? x : y;
        const size_t i = size_t(w) * size_t(length) + size_t(u);
        TPixelOp &op = row[size_t(x)];
        const bool owned = (far[i] != 0) == (d == farDrawing);
        const double dist = field.Distance[i];
        // Half the pixel's extent across the cut: coverage runs from 0 to 1 as the cut
        // moves that far either side of the pixel's centre.
        const double half = dist > 0 ? 0.5 * (std::fabs(field.ToCutU[i]) + std::fabs(field.ToCutW[i])) / dist : 0.5;
        if (!owned) {
          op = {opCut, 0};
        } else if (dist < 0.5 * half) {
          // Less than three quarters covered: the anti-aliased rim. Fuller pixels are
          // outline, so that a gently swaying cut keeps an even line.
          op = {opFringe, uint8_t(std::lround(255 * std::min(1.0, 0.5 + dist / (2 * half))))};
        } else if (dist < 0.5 * half + 1) {
          op = {opOutline, 0};
        } else {
          // Bevels keep to this edge's quarter of the cell (the triangle between the cut
          // line and the 45-degree lines through the cell's corners), so they meet the
          // neighbouring edges in a mitre as flat edges do and never reach their blanks.
          const int ring = int(std::floor(std::fabs(w + 0.5 - mid)));
          const int fromEnd = std::min(u, length - 1 - u);
          const double alpha = ring <= fromEnd ? bevel.Alpha(dist) : 0;
          // Lit from the top left: the outward normal, in screen axes, against (-1, -1).
          double nx = field.ToCutU[i], ny = field.ToCutW[i];
          if (vertical)
            std::swap(nx, ny);
          const double facing = std::clamp(-(nx + ny) / std::max(dist, 1e-9), -1.0, 1.0);
          const long a = std::lround(alpha * std::fabs(facing));
          if (a <= 0)
            op = {opKeep, 0};
          else
            op = {facing > 0 ? opLight : opShade, uint8_t(std::min(a, 255L))};
        }
      }
      EncodeRow(row.data(), width, codes);
    }
  }
  return t;
}

#include "uPzTabShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

uint64_t TPzShapeRandom::Next() {
  uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double TPzShapeRandom::Uniform(double lo, double hi) {
  const double unit = double(Next() >> 11) * 0x1.0p-53;
  return lo + (hi - lo) * unit;
}

void TPzTabShape::Scale(double factor) {
  Lean *= factor;
  Top *= factor;
  for (int i = 0; i < 2; ++i) {
    Shoulder[i] *= factor;
    Neck[i] *= factor;
    NeckHeight[i] *= factor;
    Head[i] *= factor;
    HeadHeight[i] *= factor;
  }
}

TPzTabShape RandomTabShape(TPzShapeRandom &random, int side, double boldness) {
  // A bold knob has a wider neck and head on a shorter neck: small pieces need that to
  // show a knob at all once the outline is drawn, and to keep it clear of the corners.
  const double b = std::clamp(boldness, 0.0, 1.0);
  TPzTabShape s;
  s.Side = side < 0 ? -1 : 1;
  s.Center = 0.5 + random.Uniform(-0.06, 0.06);
  s.Lean = random.Uniform(-0.03, 0.03);
  for (int i = 0; i < 2; ++i) {
    s.Neck[i] = random.Uniform(0.06, 0.095) + 0.02 * b;
    s.Shoulder[i] = s.Neck[i] + random.Uniform(0.06, 0.09);
    s.NeckHeight[i] = random.Uniform(0.05, 0.08) - 0.02 * b;
    s.Head[i] = s.Neck[i] + random.Uniform(0.045, 0.08) + 0.025 * b;
    s.HeadHeight[i] = s.NeckHeight[i] + random.Uniform(0.065, 0.1) - 0.03 * b;
    s.Wave[i] = random.Uniform(-0.012, 0.012);
  }
  const double headRadius = (s.Head[0] + s.Head[1]) / 2;
  s.Top = std::max(s.HeadHeight[0], s.HeadHeight[1]) + headRadius * random.Uniform(0.75, 1.0);
  return s;
}

namespace {

struct TVec {
  double U, V;
};
TVec operator+(TVec a, TVec b) { return {a.U + b.U, a.V + b.V}; }
TVec operator-(TVec a, TVec b) { return {a.U - b.U, a.V - b.V}; }
TVec operator*(double k, TVec a) { return {k * a.U, k * a.V}; }
double Length(TVec a) { return std::hypot(a.U, a.V); }

/// Appends the cubic p0..p3 without its first point, in pieces no longer than step.
void AddCubic(std::vector<TVec> &out, TVec p0, TVec p1, TVec p2, TVec p3, double step) {
  const double hull = Length(p1 - p0) + Length(p2 - p1) + Length(p3 - p2);
  const int n = std::max(2, int(std::ceil(hull / step)));
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, m = 1 - t;
    out.push_back(m * m * m * p0 + 3 * m * m * t * p1 + 3 * m * t * t * p2 + t * t * t * p3);
  }
}

/// Appends a straight stretch from a to b (without a) that sways by wave at its middle,
/// smoothly: the sway and its slope are zero at both ends.
void AddSway(std::vector<TVec> &out, TVec a, TVec b, double wave, double step) {
  const int n = std::max(1, int(std::ceil(Length(b - a) / step)));
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, s = std::sin(std::numbers::pi * t);
    TVec p = a + t * (b - a);
    p.V += wave * s * s;
    out.push_back(p);
  }
}

} // namespace

std::vector<TPzCutPoint> TabPolyline(const TPzTabShape &shape, double length, double extension,
                                     double step, double straightEnds) {
  const double L = length;
  const double c = shape.Center * L;
  // Magic constant of a quarter ellipse drawn with one cubic.
  constexpr double kArc = 0.5523;
  constexpr double kFillet = 0.55;
  std::vector<TVec> pts;
  pts.push_back({-extension, 0});
  pts.push_back({0, 0});
  TVec shoulder[2], neck[2], head[2];
  for (int i = 0; i < 2; ++i) {
    const double sign = i == 0 ? -1 : 1;
    shoulder[i] = {c + sign * shape.Shoulder[i] * L, 0};
    neck[i] = {c + sign * shape.Neck[i] * L, shape.NeckHeight[i] * L};
    head[i] = {c + sign * shape.Head[i] * L, shape.HeadHeight[i] * L};
  }
  const TVec top = {c + shape.Lean * L, shape.Top * L};
  const TVec up = {0, 1}, along = {1, 0};

  const double ends = std::clamp(straightEnds, 0.0, shoulder[0].U / 2);
  pts.push_back({ends, 0});
  AddSway(pts, pts.back(), shoulder[0], shape.Wave[0] * L, step);
  // Fillet from the cut line up into the neck.
  AddCubic(pts, shoulder[0], shoulder[0] + kFillet * (neck[0].U - shoulder[0].U) * along,
           neck[0] - kFillet * neck[0].V * up, neck[0], step);
  // Neck widening into the head: vertical at both ends.
  double rise = head[0].V - neck[0].V;
  AddCubic(pts, neck[0], neck[0] + 0.5 * rise * up, head[0] - 0.5 * rise * up, head[0], step);
  // Round top of the head.
  AddCubic(pts, head[0], head[0] + kArc * (top.V - head[0].V) * up,
           top - kArc * (top.U - head[0].U) * along, top, step);
  AddCubic(pts, top, top + kArc * (head[1].U - top.U) * along,
           head[1] + kArc * (top.V - head[1].V) * up, head[1], step);
  rise = head[1].V - neck[1].V;
  AddCubic(pts, head[1], head[1] - 0.5 * rise * up, neck[1] + 0.5 * rise * up, neck[1], step);
  AddCubic(pts, neck[1], neck[1] - kFillet * neck[1].V * up,
           shoulder[1] - kFillet * (shoulder[1].U - neck[1].U) * along, shoulder[1], step);
  const double endsRight = std::clamp(straightEnds, 0.0, (L - shoulder[1].U) / 2);
  AddSway(pts, shoulder[1], {L - endsRight, 0}, shape.Wave[1] * L, step);
  pts.push_back({L, 0});
  pts.push_back({L + extension, 0});

  std::vector<TPzCutPoint> out;
  out.reserve(pts.size());
  for (const TVec &p : pts)
    out.push_back({p.U, p.V * shape.Side});
  return out;
}

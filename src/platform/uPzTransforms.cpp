/*
 * Builds affine transformations and draws bitmaps through them. Translate, Scale and Rotate append
 * a step to FMatrix by way of Then, so the order of calls matters. The free function Transform
 * finds the destination box from the source corners, maps pixel centres in it back through the
 * inverse matrix, samples the source with PixelFS and blends runs of covered pixels with
 * CombineLine.
 */
#include "uPzTransforms.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "uPzBlend.h"
#include "uPzRasterClip.h"

namespace {

/// Sine and cosine of an angle in degrees, exact at multiples of 90.
void SinCosDegrees(double degrees, double &s, double &c) {
  // fmod keeps the sign, so 450 becomes 90 but -90 stays -90, which is why both forms are tested.
  // sin and cos of rounded radians could leave tiny residues instead of 0.
  const double r = std::fmod(degrees, 360.0);
  if (r == 0) {
    s = 0, c = 1;
  } else if (r == 90 || r == -270) {
    s = 1, c = 0;
  } else if (r == 180 || r == -180) {
    s = 0, c = -1;
  } else if (r == 270 || r == -90) {
    s = -1, c = 0;
  } else {
    const double rad = r * std::numbers::pi / 180.0;
    s = std::sin(rad);
    c = std::cos(rad);
  }
}

inline double Det(const TAffineMatrix &m) { return m.A * m.D - m.B * m.C; }

} // namespace

void TAffineTransformation::Then(const TAffineMatrix &s) {
  // m aliases FMatrix, but the whole new matrix is computed before it is assigned. The new step
  // acts on the result of the old ones: from the identity, Translate(10, 0) then Scale(2, 2) gives
  // E = 20 and sends (1, 0) to (22, 0).
  const TAffineMatrix &m = FMatrix;
  FMatrix = {s.A * m.A + s.C * m.B, s.B * m.A + s.D * m.B,
             s.A * m.C + s.C * m.D, s.B * m.C + s.D * m.D,
             s.A * m.E + s.C * m.F + s.E, s.B * m.E + s.D * m.F + s.F};
}

void TAffineTransformation::Translate(double dx, double dy) { Then({1, 0, 0, 1, dx, dy}); }

void TAffineTransformation::Scale(double sx, double sy) { Then({sx, 0, 0, sy, 0, 0}); }

// The last two terms keep (cx, cy) in place. About the origin, 90 degrees sends (1, 0) to (0, -1),
// which is up on screen.
void TAffineTransformation::Rotate(double cx, double cy, double angleDegrees) {
  double s, c;
  SinCosDegrees(angleDegrees, s, c);
  // With y down, counter-clockwise on screen is clockwise in the usual maths orientation.
  Then({c, -s, s, c, cx - c * cx - s * cy, cy + s * cx - c * cy});
}

bool TAffineTransformation::Invertible() const {
  // The determinant does not involve E and F, so they are checked on their own.
  const double det = Det(FMatrix);
  return std::isfinite(det) && det != 0 && std::isfinite(FMatrix.E) && std::isfinite(FMatrix.F);
}

TAffineMatrix TAffineTransformation::InverseMatrix() const {
  if (!Invertible()) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, nan, nan, nan, nan};
  }
  const TAffineMatrix &m = FMatrix;
  const double inv = 1.0 / Det(m);
  const double a = m.D * inv, b = -m.B * inv, c = -m.C * inv, d = m.A * inv;
  return {a, b, c, d, -(a * m.E + c * m.F), -(b * m.E + d * m.F)};
}

TFloatPoint TAffineTransformation::Transform(float px, float py) const {
  const TAffineMatrix &m = FMatrix;
  return {float(m.A * px + m.C * py + m.E), float(m.B * px + m.D * py + m.F)};
}

TFloatPoint TAffineTransformation::ReverseTransform(float px, float py) const {
  const TAffineMatrix m = InverseMatrix();
  return {float(m.A * px + m.C * py + m.E), float(m.B * px + m.D * py + m.F)};
}

void Transform(TBitmap32 &dst, const TBitmap32 &src, const TAffineTransformation &t) {
  if (dst.Empty() || src.Empty() || src.MasterAlpha == 0 || !t.Invertible())
    return;
  const TAffineMatrix &m = t.Matrix();
  const double w = src.Width(), h = src.Height();
  const double xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h};
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (int k = 0; k < 4; ++k) {
    const double x = m.A * xs[k] + m.C * ys[k] + m.E, y = m.B * xs[k] + m.D * ys[k] + m.F;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY))
    return;
  const TRect clip = EffectiveClipRect(dst);
  // Clamped in double before converting, so huge boxes cannot overflow.
  const int x0 = int(std::max<double>(std::floor(minX), clip.Left));
  const int x1 = int(std::min<double>(std::ceil(maxX), clip.Right));
  const int y0 = int(std::max<double>(std::floor(minY), clip.Top));
  const int y1 = int(std::min<double>(std::ceil(maxY), clip.Bottom));
  if (x0 >= x1 || y0 >= y1)
    return;
  std::optional<TBitmap32> copy;
  const TBitmap32 *from = &src;
  if (from == &dst)
    from = &copy.emplace(src);
  const TAffineMatrix inv = t.InverseMatrix();
  std::vector<TColor32> buf(size_t(x1 - x0));
  bool any = false;
  for (int y = y0; y < y1; ++y) {
    const double cy = y + 0.5;
    TColor32 *row = dst.ScanLine(y);
    int runStart = -1;
    // Runs one step past the last column, where inside stays false, so a run that reaches the edge
    // is still flushed.
    for (int x = x0; x <= x1; ++x) {
      bool inside = false;
      if (x < x1) {
        const double cx = x + 0.5;
        const double u = inv.A * cx + inv.C * cy + inv.E, v = inv.B * cx + inv.D * cy + inv.F;
        // u and v have pixel centres at .5 while PixelFS has them at whole coordinates, hence the
        // 0.5 taken off below: under the identity, column 3 gives u = 3.5 and samples at 3.
        inside = u >= 0 && u < w && v >= 0 && v < h;
        if (inside)
          buf[size_t(x - x0)] = from->PixelFS(float(u - 0.5), float(v - 0.5));
      }
      if (inside && runStart < 0) {
        runStart = x;
      } else if (!inside && runStart >= 0) {
        // Only covered pixels are combined, so the rest of the box stays untouched whatever the
        // draw mode.
        CombineLine(buf.data() + (runStart - x0), row + runStart, x - runStart, src.DrawMode,
                    src.MasterAlpha);
        runStart = -1;
        any = true;
      }
    }
  }
  if (any)
    dst.Changed();
}

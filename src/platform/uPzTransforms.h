#pragma once

// Affine maps of the plane and drawing a bitmap through one.

#include "uPzBitmap32.h"
#include "uPzGeometry.h"

/// x' = A*x + C*y + E, y' = B*x + D*y + F.
struct TAffineMatrix {
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;
  friend bool operator==(const TAffineMatrix &, const TAffineMatrix &) = default;
};

/// An affine transformation built from steps applied in call order: after Translate then
/// Rotate, a point is first translated, then rotated. Starts as the identity.
class TAffineTransformation {
public:
  /// Back to the identity.
  void Clear() { FMatrix = {}; }
  void Translate(double dx, double dy);
  void Scale(double sx, double sy);
  void Scale(double s) { Scale(s, s); }
  /// Rotates about (cx, cy). A positive angle (degrees) turns counter-clockwise as seen on
  /// screen, where y points down: the point right of the centre moves above it at 90.
  void Rotate(double cx, double cy, double angleDegrees);

  const TAffineMatrix &Matrix() const { return FMatrix; }
  void SetMatrix(const TAffineMatrix &m) { FMatrix = m; }
  /// Whether the map is one-to-one (and so has an inverse).
  bool Invertible() const;
  /// The inverse matrix; all NaN when not invertible.
  TAffineMatrix InverseMatrix() const;

  TFloatPoint Transform(float px, float py) const;
  TFloatPoint Transform(const TFloatPoint &p) const { return Transform(p.X, p.Y); }
  /// The point that Transform maps to (px, py); NaN coordinates when not invertible.
  TFloatPoint ReverseTransform(float px, float py) const;
  TFloatPoint ReverseTransform(const TFloatPoint &p) const { return ReverseTransform(p.X, p.Y); }

private:
  void Then(const TAffineMatrix &step);
  TAffineMatrix FMatrix;
};

/// Draws src through t into dst. The source covers [0, Width] x [0, Height]; each
/// destination pixel of the transformed bounding box (within ClipRect) whose centre maps
/// inside it takes the bilinear sample there (PixelFS: outside the source reads 0),
/// combined by src's draw mode and master alpha. Nothing is drawn when t is not invertible.
void Transform(TBitmap32 &dst, const TBitmap32 &src, const TAffineTransformation &t);

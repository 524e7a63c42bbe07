#pragma once

#include <cmath>

#include "uPzGeometry.h"

// Logical pixels (the game GUI's coordinates) to device pixels of a buffer that has
// `ratio` device pixels to a logical one. Every edge is rounded on its own, so rectangles
// that touch in logical pixels touch in device pixels too and nothing is left between.

/// A logical coordinate or length in device pixels, rounded to the nearest.
inline int DevicePixels(int logical, double ratio) {
  return int(std::lround(double(logical) * ratio));
}

/// A logical rectangle in device pixels, each edge rounded.
inline TRect DeviceRect(const TRect &logical, double ratio) {
  return {DevicePixels(logical.Left, ratio), DevicePixels(logical.Top, ratio),
          DevicePixels(logical.Right, ratio), DevicePixels(logical.Bottom, ratio)};
}

/// A logical distance in device pixels, at least 1 for a distance of at least 1 (a line
/// one logical pixel wide stays visible at any ratio).
inline int DeviceDistance(int logical, double ratio) {
  const int d = DevicePixels(logical, ratio);
  return logical >= 1 && d < 1 ? 1 : d;
}

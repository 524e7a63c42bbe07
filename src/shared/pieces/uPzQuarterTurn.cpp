#include "uPzQuarterTurn.h"

#include <algorithm>
#include <cstring>

namespace {

/// Tile edge for the transposing turns: a tile of source and target rows stays in cache.
constexpr int kTile = 32;

} // namespace

void TurnQuarters(const TColor32 *src, int w, int h, int quarters, TColor32 *dst) {
  if (w <= 0 || h <= 0)
    return;
  const size_t sw = size_t(w), sh = size_t(h);
  switch (quarters & 3) {
  case 0:
    std::memcpy(dst, src, sw * sh * sizeof(TColor32));
    return;
  case 2: {
    const size_t n = sw * sh;
    for (size_t i = 0; i < n; ++i)
      dst[n - 1 - i] = src[i];
    return;
  }
  default:
    break;
  }
  // Odd turns: the target is h wide; walk it in tiles.
  const bool clockwise = (quarters & 3) == 1;
  for (int ty = 0; ty < w; ty += kTile)
    for (int tx = 0; tx < h; tx += kTile) {
      const int yEnd = std::min(ty + kTile, w), xEnd = std::min(tx + kTile, h);
      for (int y = ty; y < yEnd; ++y) {
        TColor32 *out = dst + size_t(y) * sh;
        if (clockwise) // target (x', y') comes from source (y', h - 1 - x')
          for (int x = tx; x < xEnd; ++x)
            out[x] = src[size_t(h - 1 - x) * sw + size_t(y)];
        else // target (x', y') comes from source (w - 1 - y', x')
          for (int x = tx; x < xEnd; ++x)
            out[x] = src[size_t(x) * sw + size_t(w - 1 - y)];
      }
    }
}

#pragma once
// Fixtures shared by the benchmarks: a surface without a screen, synthetic piece templates
// and a test picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "HeadlessHosts.h"
#include "uPzBitmap32.h"
#include "uPzHostServices.h"
#include "uPzPieceTemplate.h"

namespace bench {

/// The benchmarks' surface: keeps its buffer and bounds and shows nothing.
using TBenchPaintBox = THeadlessPaintBox;

/// Nanoseconds of one copy of a buffer of this many pixels, the best of a few: frame
/// times are also told as a multiple of it.
inline double FullCopyNs(size_t pixels) {
  std::vector<TColor32> a(pixels, 0xFF102030u), b(pixels);
  double best = 1e18;
  for (int i = 0; i < 30; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    std::memcpy(b.data(), a.data(), pixels * sizeof(TColor32));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
    best = std::min(best, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

/// Appends the codes of one run of a pixel class: 0 cut, 1 keep, 2 outline, 3 light.
inline void AppendRun(std::vector<uint8_t> &codes, int kind, int n) {
  while (n > 0) {
    const int k = std::min(n, kind == 0 ? 63 : 64);
    switch (kind) {
    case 0: codes.push_back(uint8_t(192 + k)); break;
    case 1: codes.insert(codes.end(), {uint8_t(k), 0}); break;
    case 2: codes.insert(codes.end(), {uint8_t(k), 208}); break;
    default:
      codes.push_back(uint8_t(64 + k));
      codes.insert(codes.end(), size_t(k), 90);
      break;
    }
    n -= k;
  }
}

/// A tab across a horizontal cut (transposed for a vertical one): drawing 0 keeps the side
/// after the cut plus a knob, drawing 1 the side before it minus that knob.
inline TPzPieceTemplate TabTemplate(int cell, bool vertical, int preset, int variant) {
  const int along = cell, across = (cell * 3 / 4) & ~1;
  const double r = across / 4.0 + variant, cx = along / 2.0 + (variant - 1.5) * 2, cy = across / 2.0 - r * 0.6;
  TPzPieceTemplate t;
  t.Width = uint16_t(vertical ? across : along);
  t.Height = uint16_t(vertical ? along : across);
  t.Vertical = vertical;
  t.PresetNo = uint8_t(preset);
  for (int d = 0; d < 2; ++d) {
    std::vector<uint8_t> &codes = t.Codes[size_t(d)];
    for (int row = 0; row < t.Height; ++row) {
      int kind = -1, run = 0;
      for (int col = 0; col < t.Width; ++col) {
        const int a = vertical ? row : col, c = vertical ? col : row; // along, across
        const double dist = std::hypot(a - cx, c - cy) - r;
        const bool after = c >= across / 2 || dist < 0;
        const bool inside = d == 0 ? after : !after;
        const double edge = std::min(std::fabs(dist), std::fabs(c - across / 2.0));
        const int k = !inside ? 0 : edge < 1 ? 2 : edge < 3 ? 3 : 1;
        if (k != kind && run > 0) {
          AppendRun(codes, kind, run);
          run = 0;
        }
        kind = k;
        ++run;
      }
      AppendRun(codes, kind, run);
    }
  }
  return t;
}

/// A 1024 x 768 picture of gradients and a xor pattern.
inline TBitmap32 Photo() {
  TBitmap32 bmp(1024, 768);
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x)
      bmp.SetPixel(x, y, Color32(uint8_t(x * 255 / 1023), uint8_t(y / 3), uint8_t((x ^ y) & 0xFF)));
  return bmp;
}

} // namespace bench

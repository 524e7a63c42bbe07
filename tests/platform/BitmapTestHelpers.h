#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "uPzBitmap32.h"

/// The bitmap as text, one line per row ending in '\n', one character per pixel from the
/// legend ('?' for a colour not in it).
inline std::string Picture(const TBitmap32 &bmp, const std::map<TColor32, char> &legend) {
  std::string s;
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x) {
      const auto it = legend.find(bmp.Pixel(x, y));
      s += it == legend.end() ? '?' : it->second;
    }
    s += '\n';
  }
  return s;
}

/// Whether every channel of a and b differs by at most tolerance.
inline ::testing::AssertionResult ColorNear(TColor32 a, TColor32 b, int tolerance = 1) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tolerance) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "0x%08X vs 0x%08X", unsigned(a), unsigned(b));
      return ::testing::AssertionFailure() << buf;
    }
  }
  return ::testing::AssertionSuccess();
}

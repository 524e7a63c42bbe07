/*
 * Checks pixel blending at three levels. A fixed table pins BlendPixel to results worked out by
 * hand, random pixels then compare it with a floating-point model, and finally the row functions
 * are held to BlendPixel itself, bit for bit. Colours are 0xAARRGGBB with straight alpha. The
 * random generators have fixed seeds, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "BitmapTestHelpers.h"
#include "uPzBlend.h"

namespace {

struct BlendCase {
  const char *name;
  TColor32 src, dst;
  uint8_t master;
  TColor32 expected;
};

// Traced for the third row: the source alpha becomes 128 * 128 / 255 = 64, so red is 0x40 and blue
// keeps 255 * 191 / 255 = 0xBF. The tolerance of one in ColorNear absorbs differences in rounding.
TEST(BlendPixel, HandComputedCases) {
  const BlendCase cases[] = {
      {"half red over opaque blue", 0x80FF0000, 0xFF0000FF, 255, 0xFF80007F},
      {"master alpha scales an opaque source", 0xFFFFFFFF, 0xFF000000, 51, 0xFF333333},
      {"master alpha and source alpha multiply", 0x80FF0000, 0xFF0000FF, 128, 0xFF4000BF},
      {"onto transparent keeps the source", 0x80FF0000, 0x00000000, 255, 0x80FF0000},
      {"onto transparent with master alpha", 0xFF00FF00, 0x00000000, 128, 0x8000FF00},
      {"dst colour under alpha 0 is ignored", 0x40102030, 0x00FFFFFF, 255, 0x40102030},
      {"transparent source leaves dst", 0x00FFFFFF, 0xFF123456, 255, 0xFF123456},
      {"opaque source replaces dst", 0xFF112233, 0x80445566, 255, 0xFF112233},
      {"master alpha 0 leaves dst", 0xFF112233, 0xFF445566, 0, 0xFF445566},
      // out_a = 128 + 128*127/255 = 191.75; r = 255*128/191.75; b = 255*63.75/191.75.
      {"half over half", 0x80FF0000, 0x800000FF, 255, 0xC0AA0055},
      // out_a = 64 + 192*191/255 = 207.8; c = 255*64/207.8 = 78.5.
      {"quarter white over three-quarter black", 0x40FFFFFF, 0xC0000000, 255, 0xD04E4E4E},
  };
  for (const BlendCase &c : cases)
    EXPECT_TRUE(ColorNear(BlendPixel(c.src, c.dst, c.master), c.expected)) << c.name;
}

/// The compositing formula evaluated in floating point; the scaled source alpha is itself
/// a byte.
TColor32 ReferenceBlend(TColor32 src, TColor32 dst, uint8_t master) {
  const double sa = std::round((src >> 24) * master / 255.0), da = dst >> 24;
  const double dw = da * (255 - sa) / 255.0, oa = sa + dw;
  // Reached only when both alphas are 0, since a non-zero one makes oa at least 1. Returning here
  // avoids dividing by zero below.
  if (oa < 0.5)
    return dst;
  TColor32 out = TColor32(std::lround(oa)) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const double c = (((src >> shift) & 0xFF) * sa + ((dst >> shift) & 0xFF) * dw) / oa;
    out |= TColor32(std::lround(c)) << shift;
  }
  return out;
}

TEST(BlendPixel, MatchesTheCompositingFormulaWithinOne) {
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const TColor32 src = rng(), dst = i % 3 == 0 ? rng() | 0xFF000000u : rng();
    const uint8_t master = i % 2 ? 255 : uint8_t(rng());
    ASSERT_TRUE(ColorNear(BlendPixel(src, dst, master), ReferenceBlend(src, dst, master)))
        << std::hex << src << " over " << dst << " master " << std::dec << int(master);
  }
}

// The row functions take vectorized paths in groups of four; they must agree exactly with
// the single-pixel function on every mix of opaque, transparent and partial pixels.
TEST(BlendLines, AgreeWithBlendPixel) {
  std::mt19937 rng(11);
  // A quarter is forced opaque, a quarter has alpha 0 but leftover colour, the rest is random.
  const auto pick = [&rng]() -> TColor32 {
    switch (rng() % 4) {
    case 0: return rng() | 0xFF000000u;
    case 1: return rng() & 0x00FFFFFFu;
    default: return rng();
    }
  };
  // 1 and 3 stay below a group of four, 4 and 64 are whole groups, 7 and 67 leave three pixels
  // over.
  for (const int n : {1, 3, 4, 7, 64, 67}) {
    for (const uint8_t master : {uint8_t(255), uint8_t(200), uint8_t(1)}) {
      std::vector<TColor32> src(static_cast<size_t>(n)), dst(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        src[size_t(i)] = pick();
        // Mostly opaque destinations, so that whole groups take the fast path.
        dst[size_t(i)] = rng() % 8 ? rng() | 0xFF000000u : pick();
      }
      // Each function writes in place and so gets its own copy; dst stays untouched for the
      // expected values.
      std::vector<TColor32> blended = dst, copied = dst, filled = dst;
      BlendLine(src.data(), blended.data(), n, master);
      CopyLine(src.data(), copied.data(), n, master);
      BlendColorLine(src[0], filled.data(), n);
      for (int i = 0; i < n; ++i) {
        const TColor32 s = src[size_t(i)], d = dst[size_t(i)];
        ASSERT_EQ(blended[size_t(i)], BlendPixel(s, d, master)) << "n " << n << " i " << i;
        // At master 255 CopyLine takes the source verbatim, alpha included. Below that the source
        // counts as opaque and master alone is its alpha, so at 200 even a source pixel of alpha 0
        // contributes.
        const TColor32 copy = master == 255 ? s : BlendPixel(s | 0xFF000000u, d, master);
        ASSERT_EQ(copied[size_t(i)], copy) << "n " << n << " i " << i;
        ASSERT_EQ(filled[size_t(i)], BlendPixel(src[0], d)) << "n " << n << " i " << i;
      }
    }
  }
}

} // namespace
